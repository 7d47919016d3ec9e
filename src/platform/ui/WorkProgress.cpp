// The progress dialog of long work; see WorkProgress.h.
#include "platform/ui/WorkProgress.h"

#include "platform/ui/DialogRunner.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace ui {

WorkProgress::WorkProgress(
    QWidget* parent, const QString& title, const QString& text, const QString& formName)
    : parent_(parent)
    , title_(title)
    , text_(text)
    , formName_(formName)
{
    clock_.start();
}

WorkProgress::~WorkProgress()
{
    finish();
}

void WorkProgress::finish()
{
    delete dialog_;
}

bool WorkProgress::keepGoing()
{
    if (!dialog_ && !cancelled_ && clock_.elapsed() >= dialogRunner().workingDelayMs()) {
        dialog_ = new QProgressDialog(text_, QStringLiteral("Cancel"), 0, 0, parent_);
        dialog_->setObjectName(formName_);
        dialog_->setWindowTitle(title_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->setMinimumDuration(0);
        dialog_->setMinimumWidth(360);
        dialogRunner().showWorking(dialog_);
    }
    QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (dialog_ && dialog_->wasCanceled())
        cancelled_ = true;
    return !cancelled_;
}

} // namespace ui
