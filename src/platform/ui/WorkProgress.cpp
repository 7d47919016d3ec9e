// The progress dialog of long work; see WorkProgress.h.
#include "platform/ui/WorkProgress.h"

#include "platform/ui/DialogRunner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressDialog>

namespace ui {

namespace {
WorkProgress* alive = nullptr;
}

WorkProgress::WorkProgress(
    QWidget* parent, const QString& title, const QString& text, const QString& formName)
    : parent_(parent)
    , title_(title)
    , text_(text)
    , formName_(formName)
    , next_(alive)
{
    alive = this;
    clock_.start();
}

WorkProgress::~WorkProgress()
{
    finish();
    for (WorkProgress** p = &alive; *p; p = &(*p)->next_) {
        if (*p == this) {
            *p = next_;
            break;
        }
    }
}

void WorkProgress::finish()
{
    delete dialog_;
}

void WorkProgress::setTexts(const QString& title, const QString& text)
{
    title_ = title;
    text_ = text;
    if (dialog_) {
        dialog_->setWindowTitle(title_);
        dialog_->setLabelText(text_);
    }
}

bool WorkProgress::keepGoing()
{
    if (finished_)
        return !cancelled_;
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
    if (dialog_)
        dialogRunner().workingAsked(dialog_);
    if (dialog_ && dialog_->wasCanceled())
        cancelled_ = true;
    return !cancelled_;
}

bool WorkProgress::finishAsking()
{
    if (finished_)
        return !cancelled_;
    finished_ = true;
    if (!dialog_)
        return !cancelled_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (dialog_)
        dialogRunner().workingAsked(dialog_);
    // Cancel pressed and not let go yet: its release decides (on the button, a Cancel), as a press the
    // dialog took away with it would be lost.
    for (QPointer<QAbstractButton> cancel = dialog_ ? dialog_->findChild<QAbstractButton*>() : nullptr;
         dialog_ && cancel && cancel->isDown();)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (dialog_ && dialog_->wasCanceled())
        cancelled_ = true;
    finish();
    // The window under the dialog is drawn again now, not after what the work shows next (a long chart
    // painted); input waits for the event loop, and a press meant for the dialog finds it gone.
    return !cancelled_;
}

void WorkProgress::allAside()
{
    for (WorkProgress* p = alive; p; p = p->next_)
        p->finish();
}

} // namespace ui
