// Modal showing of dialogs, real and scripted.
#include "platform/ui/DialogRunner.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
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
    QPointer<QDialog> guard(dialog);
    QTimer::singleShot(0, dialog, [guard, script] {
        if (!guard)
            return;
        if (script)
            script(guard);
        // A script that leaves the dialog open would hang the test: close it as the close box would.
        if (guard && guard->isVisible())
            guard->close();
    });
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
