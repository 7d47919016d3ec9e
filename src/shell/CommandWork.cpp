// The progress with Cancel of a command's long work; see CommandWork.h.
#include "shell/CommandWork.h"

#include "platform/ui/DialogRunner.h"
#include "platform/ui/WorkProgress.h"
#include "shell/OrvexMainMDI.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace shell {

namespace {

CommandWork* running = nullptr;

QString progressText(const QString& caption)
{
    return QStringLiteral("Drawing %1 ...").arg(caption);
}

} // namespace

struct CommandWork::Shared {
    QString caption;
    // Since the last question that let the events through.
    QElapsedTimer sinceAsked;
    // The cancel line of the run whose start line was written last.
    QString cancelLine;
    std::unique_ptr<ui::WorkProgress> progress;
    // The last question was asked, or the work cancelled: nothing is asked any more.
    bool closed = false;
    // Cancelled, in whichever of the commands sharing this progress: every question says no from then on.
    bool cancelled = false;
};

CommandWork::CommandWork(OrvexMainMDI& main)
    : main_(main)
    , outer_(running)
    , own_(outer_ ? nullptr : std::make_unique<Shared>())
    , shared_(outer_ ? outer_->shared_ : own_.get())
{
    running = this;
}

CommandWork::~CommandWork()
{
    running = outer_;
}

bool CommandWork::keepGoing()
{
    Shared& s = *shared_;
    if (s.cancelled)
        return false;
    if (s.closed)
        return true;
    if (s.sinceAsked.isValid() && s.sinceAsked.elapsed() < ui::dialogRunner().workingPaceMs())
        return true;
    s.sinceAsked.start();
    if (!s.progress)
        s.progress = std::make_unique<ui::WorkProgress>(
            &main_, s.caption, progressText(s.caption), CommandProgressForm);
    return s.progress->keepGoing();
}

bool CommandWork::lastQuestion()
{
    Shared& s = *shared_;
    if (s.cancelled)
        return false;
    if (s.closed)
        return true;
    s.closed = true;
    if (!s.progress)
        return true;
    const bool go = s.progress->finishAsking();
    // What was under the dialog is drawn again now, before the window that follows paints (a long chart
    // takes seconds): a dialog still seen there would take a press meant for its Cancel.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return go;
}

void CommandWork::cancelled()
{
    Shared& s = *shared_;
    s.closed = true;
    s.cancelled = true;
    if (s.progress)
        s.progress->finish();
    if (!s.cancelLine.isEmpty())
        main_.AppendSessionLog(s.cancelLine);
    s.cancelLine.clear();
}

bool CommandWork::wasCancelled() const
{
    return shared_->cancelled;
}

void logRunStart(OrvexMainMDI& main, const QString& startLine, const QString& cancelLine)
{
    main.AppendSessionLog(startLine);
    if (running)
        running->shared_->cancelLine = cancelLine;
}

void nameCommandWork(const QString& caption)
{
    if (!running || caption.isEmpty())
        return;
    CommandWork::Shared& s = *running->shared_;
    s.caption = caption;
    if (s.progress)
        s.progress->setTexts(s.caption, progressText(s.caption));
}

bool commandRunning()
{
    return running != nullptr;
}

} // namespace shell
