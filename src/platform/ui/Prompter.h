// Every message box and common dialog goes through one Prompter: the real one, or a scripted one in tests.
#pragma once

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
};

// A font as the font dialog offers it: name, size in points and the four styles.
struct FontChoice {
    QString name;
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
};

struct FileDialogCall {
    bool save;
    QString title;
    QString filter;
    QString answer;  // empty when cancelled
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message box; the text keeps the program's own line breaks (CR LF CR makes two lines and a gap).
    virtual Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
    // File dialogs: the chosen path, empty when cancelled.
    virtual QString openFileName(const QString& title, const QString& filter, const QString& folder) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& folder) = 0;
    // Colour dialog: the 32-bit colour (red in the lowest byte), or nothing when cancelled.
    virtual std::optional<int> chooseColour(int initial) = 0;
    // Font dialog (name, style and size only), starting from initial; nothing when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
    // Print dialog: true when the user agreed to print.
    virtual bool confirmPrint(const QString& title) = 0;
};

// Shows real Qt dialogs.
class QtPrompter : public Prompter {
public:
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString openFileName(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& folder) override;
    std::optional<int> chooseColour(int initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    bool confirmPrint(const QString& title) override;
};

// Answers from queues and records every call; an empty queue gives the first button (OK, Yes, ...).
class ScriptedPrompter : public Prompter {
public:
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString openFileName(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& folder) override;
    std::optional<int> chooseColour(int initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    bool confirmPrint(const QString& title) override;

    void queueAnswer(Answer a) { answers.push_back(a); }
    void queueFile(const QString& path) { files.push_back(path); }

    std::deque<Answer> answers;
    std::deque<QString> files;
    std::deque<std::optional<int>> colours;
    std::deque<std::optional<FontChoice>> fonts;  // empty: the font dialog is cancelled
    std::vector<FontChoice> fontCalls;  // what each font dialog started from
    std::deque<bool> prints;
    std::vector<MessageCall> calls;
    std::vector<FileDialogCall> fileCalls;

    QStringList texts() const;
    void clear() { calls.clear(); fileCalls.clear(); }
};

// The program's current prompter; a QtPrompter unless a test installs another.
Prompter& prompter();
// Installs p (not owned) as the program's prompter; nullptr restores the real one.
void setPrompter(Prompter* p);

// Turns the program's CR LF separators into plain line breaks for display.
QString displayText(const QString& text);

}  // namespace ui
