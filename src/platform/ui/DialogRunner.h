// Shows a dialog modally; in tests a script fills its controls and presses a button inside the modal loop.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <deque>
#include <functional>

class QDialog;

namespace ui {

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Runs the dialog's modal loop; returns its result code.
    virtual int run(QDialog* dialog) = 0;
    // Shows a dialog that has no modal loop of its own because the program works while it is up (a
    // progress dialog with Cancel), once the work has taken workingDelayMs(): early enough that, with the
    // work asking every 50 ms or so, the dialog is up within half a second of the click.
    virtual void showWorking(QDialog* dialog);
    virtual int workingDelayMs() const { return 350; }
    // The least time between two questions of a command's work that let the events through: a Cancel is
    // heard that much later at most, and the work stops for the event loop no more often than a screen
    // is drawn (a question's events cost about half a millisecond with the dialog up).
    virtual int workingPaceMs() const { return 20; }
    // Each question the work asks while its working dialog is up, after the events that waited were let
    // through and before the dialog's Cancel is looked at.
    virtual void workingAsked(QDialog* dialog) { Q_UNUSED(dialog); }
};

class QtDialogRunner : public DialogRunner {
public:
    int run(QDialog* dialog) override;
};

// A test script for one showing of a dialog: gets the shown dialog, sets controls, presses a button.
using DialogScript = std::function<void(QDialog*)>;

class ScriptedDialogRunner : public DialogRunner {
public:
    // Scripts run in order, one per modal showing, checked against the dialog's objectName.
    void expect(const QString& objectName, DialogScript script);
    int run(QDialog* dialog) override;
    // A working dialog shows at once; when the next script is for it, the script runs right away (it may
    // press Cancel). One without a script stays up until the work ends.
    void showWorking(QDialog* dialog) override;
    int workingDelayMs() const override { return 0; }
    // Every question is asked, so that a test tells the questions by the work done.
    int workingPaceMs() const override { return 0; }
    // Counts the questions and runs atQuestion, which may press the dialog's Cancel: at once (heard at
    // this question) or queued as a press the window system has not handed over yet (heard at the next
    // one, or never when there is none).
    void workingAsked(QDialog* dialog) override;
    int questions = 0;
    std::function<void(QDialog* dialog, int question)> atQuestion;

    // Names of the dialogs shown, in order, and those that found no script (closed with their close box).
    QStringList shown;
    QStringList unexpected;
    // Names of the working dialogs shown, in order.
    QStringList working;

private:
    std::deque<std::pair<QString, DialogScript>> scripts_;
};

DialogRunner& dialogRunner();
void setDialogRunner(DialogRunner* runner);

// Shows the dialog modally through the current runner.
int showModal(QDialog* dialog);

}  // namespace ui
