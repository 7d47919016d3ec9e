// Modal showing of dialogs, real and scripted.
#include "platform/ui/DialogRunner.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace ui {

namespace {
DialogRunner* currentRunner = nullptr;
}

DialogRunner& dialogRunner()
{
    static QtDialogRunner real;
    return currentRunner ? *currentRunner : real;
}

void setDialogRunner(DialogRunner* runner)
{
    currentRunner = runner;
}

int showModal(QDialog* dialog)
{
    return dialogRunner().run(dialog);
}

void DialogRunner::showWorking(QDialog* dialog)
{
    dialog->show();
}

int QtDialogRunner::run(QDialog* dialog)
{
    return dialog->exec();
}

void ScriptedDialogRunner::expect(const QString& objectName, DialogScript script)
{
    scripts_.emplace_back(objectName, std::move(script));
}

namespace {

// Runs the script once the dialog's own modal loop runs (a loop level above outside): a dialog whose showing
// lets events through (a print preview drawing its pages asks whether to go on) is not scripted, nor closed,
// before it is up.
void scriptInModalLoop(QPointer<QDialog> guard, DialogScript script, int outside, int delayMs)
{
    QTimer::singleShot(delayMs, guard, [guard, script, outside] {
        if (!guard)
            return;
        if (QThread::currentThread()->loopLevel() <= outside) {
            scriptInModalLoop(guard, script, outside, 1);
            return;
        }
        if (script)
            script(guard);
        // A script that leaves the dialog open would hang the test: close it as the close box would.
        if (guard && guard->isVisible())
            guard->close();
    });
}

} // namespace

int ScriptedDialogRunner::run(QDialog* dialog)
{
    shown << dialog->objectName();
    DialogScript script;
    if (!scripts_.empty() && scripts_.front().first == dialog->objectName()) {
        script = std::move(scripts_.front().second);
        scripts_.pop_front();
    } else {
        unexpected << dialog->objectName();
    }
    scriptInModalLoop(QPointer<QDialog>(dialog), std::move(script), QThread::currentThread()->loopLevel(), 0);
    return dialog->exec();
}

void ScriptedDialogRunner::showWorking(QDialog* dialog)
{
    working << dialog->objectName();
    dialog->show();
    if (!scripts_.empty() && scripts_.front().first == dialog->objectName()) {
        const DialogScript script = std::move(scripts_.front().second);
        scripts_.pop_front();
        if (script)
            script(dialog);
    }
}

void ScriptedDialogRunner::workingAsked(QDialog* dialog)
{
    ++questions;
    if (atQuestion)
        atQuestion(dialog, questions);
}

}  // namespace ui
