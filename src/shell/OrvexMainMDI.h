// The main window: MDI frame with the menu bar, toolbars, status bar, session log and document windows.
#pragma once

#include "platform/ui/OrvexDialog.h"
#include "shell/OpenOutcome.h"
#include "shell/SharedState.h"
#include "shell/WindowTiling.h"

#include <QMainWindow>
#include <QPointer>
#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace menubar {
class MenuBar;
class Tool;
}  // namespace menubar

namespace shell {

class CommandDispatcher;
class DocumentWindow;
class LoddingForm;
class OrvexDoc;
class SessionDoc;
class SystemCloseRequests;

class OrvexMainMDI : public QMainWindow, public ui::DialogHost {
    Q_OBJECT
public:
    OrvexMainMDI();
    ~OrvexMainMDI() override;

    // The start-up sequence: skin, docked log, maximised window, first worksheet, start-up picture, and
    // the project named on the command line. skinPath empty: the skin file in the program folder.
    void startUp(const QString& commandLine, const QString& skinPath = QString());

    SharedState& state() { return state_; }
    // The main caption ("Orvex 2.0", or the project path); the frame may add the maximised child's title
    // and shows the modified mark, neither of which is part of it.
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    // Whether the project changed since it was last saved or opened (or since start-up). Any change to a
    // window's cells, formats or layout, a window made, closed, renamed or restyled sets it; a successful
    // save or open clears it. The caption shows it with Qt's modified mark.
    bool isProjectModified() const { return projectModified_; }
    void setProjectModified(bool modified);
    // The project file's name for the save question: "Untitled" while the project has none.
    QString projectName() const;
    // While the project is modified: "Save changes to <name>?" with Save, Don't Save and Cancel. True when
    // the work may be let go (saved, not to be saved, or nothing to save); false after Cancel, a cancelled
    // Save dialog or a failed save.
    bool askToSaveChanges();
    menubar::MenuBar* OrvexMDI() const { return bar_; }
    QMdiArea* mdiArea() const { return mdi_; }
    SessionDoc* sessionDoc() const;
    LoddingForm* loddingForm() const;
    CommandDispatcher& dispatcher() { return *dispatcher_; }

    // The session log.
    void AppendSessionLog(const QString& line) override;
    QString sessionText() const;
    void SessionToggle();

    // File and View commands.
    void FileNew();
    void FileExit();
    void StandardToolbarToggle();
    void FormatToolbarToggle();
    void StatusBarToggle();
    void ViewMenuSync();
    void WindowTileHorizontal();
    void WindowTileVertical();
    void WindowCascade();
    void WindowArrangeIcons();

    // Worksheets.
    OrvexDoc* WorkSheetNew();
    OrvexDoc* StartupWorkSheet();
    int WorkSheetCount() const { return workSheetCount_; }
    // Design and gage sheets advance the counter too, so captions are never reused.
    int advanceWorkSheetCount() { return ++workSheetCount_; }
    // The open document window with that caption other than except, or null.
    DocumentWindow* windowWithCaption(const QString& caption, const DocumentWindow* except = nullptr) const;

    // The project named on the command line.
    void FileOpenCommandLine();
    // Opens a project file; installed by the project-file commands.
    std::function<OpenOutcome(const QString& path)> projectOpener;

    // Every open cell editor writes what was typed into its cell: runs before every command, combo change
    // and close, so that none of them works on a sheet without the user's last entry.
    void commitOpenEditors();

    // The one handler of every tool click.
    void OrvexMDI_ToolClick(menubar::Tool* tool);

    // The active document window (the main window's active MDI child), or null.
    DocumentWindow* activeChild() const;
    // The document window whose handle is ActiveChildHwnd, or null.
    DocumentWindow* activeChildByHandle() const;
    QList<DocumentWindow*> documentWindows() const;
    // Whether any document window is open (not closing).
    bool hasOpenDocuments() const;
    void addDocumentWindow(DocumentWindow* window);
    // A document window is closing. When it is not the window the user is in (a window an analysis made
    // and gave up), the user's window stays the active one: the MDI area would hand the activation to
    // whichever window it likes, and the next paste would land there.
    void documentWindowGoing(DocumentWindow* window);
    // Gives the activation back to that window once the going window is gone.
    void restoreKeptWindow();
    // Shows windows of the MDI area one after another, each by showOne (its kind's own showing), as if each
    // became the active window as it showed: the activation of each and the deactivation of the one before
    // run in their order, and the last one shown is the active window. The area itself activates only that
    // last one, as its activation of a window walks every window it holds. The windows are enabled ones.
    // A failure on the way (memory running out) stops nothing: a window whose showing failed is shown as it
    // is, and the first failure is thrown once every window was shown.
    void showInTurn(const std::vector<DocumentWindow*>& windows,
        const std::function<void(DocumentWindow*)>& showOne);

    // When the closing document window is the last loaded form besides the main window, the session log and
    // the start-up picture, the main window returns to its empty state.
    void lastWindowStep();
    void enterEmptyState();

    // The single shared instance of each dialog, by form name; null when not loaded.
    QDialog* sharedForm(const QString& formName) const override;
    void setSharedForm(const QString& formName, QDialog* form) override;
    QWidget* dialogParent() override { return this; }

    // The public procedures that dialogs start by name (analyses), each given the confirmation flag.
    using Procedure = std::function<void(bool confirmed)>;
    void registerProcedure(const QString& name, Procedure procedure);
    bool hasProcedure(const QString& name) const;
    // Runs the named procedure; false when no procedure of that name exists, which the user is told.
    bool callProcedure(const QString& name, bool confirmed = true);

    // Ends the program once a close went through (tests replace it).
    std::function<void()> endProgram;
    // The outermost running command has ended (runCommand tells it): a close asked meanwhile is handled
    // from the event loop, once no dialog is up, as if it were asked that moment.
    void commandEnded();
    // A close asked while a command ran waits for the command's end.
    bool closeWaiting() const { return closeWaiting_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void toggleBand(const QString& band, const QString& checkTool);
    // The shown windows that are not minimised, tiled that way (see tiledPlaces).
    void tile(TileWay way);
    // The close that waited for a command's end, once no dialog is up.
    void closeAsWaited();
    // A new worksheet: the counter advanced past every number whose caption is in use.
    OrvexDoc* createWorkSheet();
    void dockSessionLog();
    void setDocumentToolsEnabled(bool enabled);
    void childActivated(QMdiSubWindow* window);

    SharedState state_;
    menubar::MenuBar* bar_;
    QMdiArea* mdi_;
    QPointer<SessionDoc> session_;
    QPointer<LoddingForm> lodding_;
    std::unique_ptr<CommandDispatcher> dispatcher_;
    int workSheetCount_ = 0;
    QString caption_;
    bool projectModified_ = false;
    // The close is Exit's own: Exit has asked the save question already, and the close is the command's
    // last step, so it neither asks that again nor waits for the command to end.
    bool exitCloses_ = false;
    // A close was asked while a command ran: it waits for the command's end.
    bool closeWaiting_ = false;
    // The window system's close asked while a working dialog blocks this window, which Qt would drop.
    std::unique_ptr<SystemCloseRequests> systemCloses_;
    QPointer<DocumentWindow> lastActive_;
    QPointer<DocumentWindow> keepActive_;
    std::map<QString, QPointer<QDialog>> sharedForms_;
    std::map<QString, Procedure> procedures_;
};

}  // namespace shell
