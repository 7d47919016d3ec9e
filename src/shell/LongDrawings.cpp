// A window's chart too long to draw inside a painting; see LongDrawings.h.
#include "shell/LongDrawings.h"

#include "platform/basic/WorkQuestions.h"
#include "shell/CommandDispatcher.h"
#include "shell/CommandWork.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QWidget>

namespace shell {

chart::ChartView::LongDrawing drawLongChart(
    OrvexMainMDI& main, QWidget& view, const chart::ChartView::Drawing& draw)
{
    using chart::ChartView;
    if (commandRunning() || QApplication::activeModalWidget() || main.closeWaiting())
        return ChartView::LongDrawing::Later;
    QString caption;
    for (QWidget* w = &view; w && caption.isEmpty(); w = w->parentWidget()) {
        if (auto* window = qobject_cast<DocumentWindow*>(w))
            caption = window->caption();
    }
    bool drawn = false;
    // A close the window system asks comes to the main window while the drawing's questions let the events
    // through, and waits there for the command's end: the drawing gives way to it at once.
    const auto ask = [&main] {
        if (main.closeWaiting())
            return false;
        try {
            basic::askWhetherToGoOn();
        } catch (const basic::WorkCancelled&) {
            return false;
        }
        return !main.closeWaiting();
    };
    runCommand(main, [&] {
        nameCommandWork(caption);
        drawn = draw(ask);
        // Stopped: the command ends as a cancelled one does, its progress taken down.
        if (!drawn)
            throw basic::WorkCancelled {};
    });
    if (drawn)
        return ChartView::LongDrawing::Drawn;
    return main.closeWaiting() ? ChartView::LongDrawing::Later : ChartView::LongDrawing::Cancelled;
}

} // namespace shell
