// Base of every document window inside the main window: Tag, form name, handle, close and unload.
#pragma once

#include <QMdiSubWindow>
#include <QString>

class QAbstractItemModel;

namespace grid {
class SheetModel;
}

namespace shell {

class OrvexMainMDI;

class DocumentWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    DocumentWindow(OrvexMainMDI* main, const QString& formName);
    ~DocumentWindow() override;

    OrvexMainMDI* mainWindow() const { return main_; }
    QString formName() const { return formName_; }
    int handle() const { return handle_; }
    // The window kind text kept in the window's Tag.
    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    QString caption() const { return windowTitle(); }
    // Renaming a window the user has seen changes the project. A maximised window's caption is in the main
    // window's title, an empty one too (the main caption alone).
    void setCaption(const QString& caption);

    // The window is part of the project once it was first shown: from then on a change to a model it
    // watches, a new caption or its closing mark the project modified. (An analysis fills its window
    // hidden; the showing itself is the change.)
    void watchForChanges(QAbstractItemModel* model);
    // Something the window shows was changed by the user (cells, formats, a chart's style).
    void contentChanged();

    bool isUnloaded() const { return unloaded_; }
    // Closes the window as a failed analysis does, also while it was never shown. A window whose close
    // is answered Cancel (a worksheet's question) stays open.
    void unloadWindow();

    // Runs when the window becomes the active child (records its handle first), and when another child
    // takes its place. Returning from a dialog or another program runs neither.
    void becameActive();
    virtual void deactivated() {}

    // A cell editor still open in the window writes its text into the cell and closes, so that no command
    // works on a sheet without what the user typed. Windows without an editable grid have nothing to do.
    virtual void commitOpenEditor() {}

    // What the Edit commands reach in windows that are not sheets: the result grid, and the window's own
    // copy to the clipboard (its chart or its grid, by the page in front), false when a grid's selection
    // was too large to copy.
    virtual grid::SheetModel* resultGrid() const { return nullptr; }
    virtual bool copyToClipboard() { return true; }

protected:
    virtual void activated() {}
    // Asked before the window closes; setting cancel keeps it open.
    virtual void queryUnload(bool& cancel) { Q_UNUSED(cancel); }
    // Runs once when the window goes, after a close that was not cancelled.
    virtual void unload() {}
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void going();

    OrvexMainMDI* main_;
    QString formName_;
    QString tag_;
    int handle_;
    bool unloaded_ = false;
    bool shown_ = false;
    bool closeRefused_ = false; // the last close was answered Cancel
};

}  // namespace shell
