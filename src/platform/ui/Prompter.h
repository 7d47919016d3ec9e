// Every message box and common dialog goes through one Prompter: the real one, or a scripted one in tests.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace ui {

enum class Icon { None, Information, Exclamation, Question, Critical };
// SaveDiscardCancel: Save / Don't Save / Cancel, the question before unsaved work would go.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, SaveDiscardCancel };
enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore, Save, Discard };

struct MessageCall {
    QString text;
    QString title;
    Icon icon;
    Buttons buttons;
    Answer answer;
    Answer defaultButton; // the button Enter presses
};

// The first button of a box (OK, Yes, Retry, Abort, Save): the one Enter presses unless told otherwise.
Answer firstButton(Buttons buttons);

// A font as the font dialog offers it: name, size in points and the four styles.
struct FontChoice {
    QString name;
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
};

// Whether a save dialog itself asks before the chosen file, when it exists, is replaced.
enum class Overwrite { DialogAsks, CallerAsks };

struct FileDialogCall {
    bool save;
    QString title;
    QString filter;
    QString folder;  // the folder the dialog started in
    QString answer;  // empty when cancelled
    int filterIndex = 0;  // the filter entry chosen, from 1; 0 when not known
    Overwrite overwrite = Overwrite::DialogAsks;
};

// A file a scripted dialog answers with, and the filter entry (from 1; 0: not told) left selected.
struct FileAnswer {
    QString path;
    int filterIndex = 0;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message box; the text keeps the program's own line breaks (CR LF CR makes two lines and a gap).
    // Enter presses defaultButton, else the first button: a question whose first answer replaces or
    // deletes data names the safe answer, so that Enter cannot destroy.
    // A progress of work still going on leaves the screen first: no message stands in front of it.
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title,
        std::optional<Answer> defaultButton = std::nullopt)
    {
        workAside();
        return showMessage(text, buttons, icon, title, defaultButton.value_or(firstButton(buttons)));
    }
    // File dialogs: the chosen path, empty when cancelled. filter is the program's own text,
    // "description|pattern|description|pattern…"; filterIndex, when given, receives the position (from 1)
    // of the entry the user left selected, 0 when it is not known. An empty folder starts the dialog in
    // the folder of the file chosen last in any file dialog, else in the user's home folder.
    QString openFileName(const QString& title, const QString& filter, const QString& folder, int* filterIndex = nullptr)
    {
        return fileName(false, title, filter, folder, filterIndex, Overwrite::DialogAsks);
    }
    QString saveFileName(const QString& title, const QString& filter, const QString& folder,
        int* filterIndex = nullptr, Overwrite overwrite = Overwrite::DialogAsks)
    {
        return fileName(true, title, filter, folder, filterIndex, overwrite);
    }
    // Colour dialog: the 32-bit colour (red in the lowest byte), or nothing when cancelled.
    virtual std::optional<int> chooseColour(int initial) = 0;
    // Font dialog (name, style and size only), starting from initial; nothing when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
    // Print dialog: true when the user agreed to print.
    virtual bool confirmPrint(const QString& title) = 0;

protected:
    virtual Answer showMessage(
        const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton)
        = 0;
    // The open (save false) or save dialog behind openFileName and saveFileName.
    virtual QString fileName(bool save, const QString& title, const QString& filter, const QString& folder,
        int* filterIndex, Overwrite overwrite)
        = 0;
    static void workAside();
    // The folder a file dialog starts in: folder, or when that is empty the one of startFolder's rule.
    QString startFolder(const QString& folder) const;
    // A file chosen in a file dialog; the next dialog starts in its folder.
    void rememberChosenFile(const QString& path);

private:
    QString m_lastFolder;
};

// Shows real Qt dialogs.
class QtPrompter : public Prompter {
public:
    std::optional<int> chooseColour(int initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    bool confirmPrint(const QString& title) override;

protected:
    Answer showMessage(
        const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton) override;

private:
    QString fileName(bool save, const QString& title, const QString& filter, const QString& folder,
        int* filterIndex, Overwrite overwrite) override;
    // The entry left selected in each filter text, selected again when a dialog with that text opens.
    QHash<QString, QString> m_chosenFilters;
};

// Answers from queues and records every call; an empty queue gives the first button (OK, Yes, ...).
class ScriptedPrompter : public Prompter {
public:
    std::optional<int> chooseColour(int initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    bool confirmPrint(const QString& title) override;

    void queueAnswer(Answer a) { answers.push_back(a); }
    // The next file dialog gives path, with the filter entry filterIndex (from 1; 0: not told) selected.
    void queueFile(const QString& path, int filterIndex = 0) { files.push_back({ path, filterIndex }); }

    std::deque<Answer> answers;
    std::deque<FileAnswer> files;
    std::deque<std::optional<int>> colours;
    std::deque<std::optional<FontChoice>> fonts;  // empty: the font dialog is cancelled
    std::vector<FontChoice> fontCalls;  // what each font dialog started from
    std::deque<bool> prints;
    std::vector<MessageCall> calls;
    std::vector<FileDialogCall> fileCalls;

    QStringList texts() const;
    void clear() { calls.clear(); fileCalls.clear(); }

protected:
    Answer showMessage(
        const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton) override;

private:
    QString fileName(bool save, const QString& title, const QString& filter, const QString& folder,
        int* filterIndex, Overwrite overwrite) override;
};

// The program's current prompter; a QtPrompter unless a test installs another.
Prompter& prompter();
// Installs p (not owned) as the program's prompter; nullptr restores the real one.
void setPrompter(Prompter* p);

// Turns the program's CR LF separators into plain line breaks for display.
QString displayText(const QString& text);

}  // namespace ui
