// A chart File > Open shows that takes long to draw: its window's painting leaves it, saying "Drawing ..."
// in its place, and it is drawn from the event loop as a command's work is, asking whether to go on;
// memory running out while it draws is told as a command's is, and leaves the chart to be drawn whole
// once its window changes size.
#include "ProjectSafetyFixture.h"

#include "../FailingAllocation.h"
#include "PixelCount.h"

#include "analysis/DataChart.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "shell/CommandWork.h"

#include <QElapsedTimer>
#include <QImage>

#include <utility>
#include <vector>

class OpenLongDrawing : public ProjectSafetyFixture { };

// 20,000 hollow boxes of 100 pixels in blue: stamped some thousands at a time, a question between two.
TEST_F(OpenLongDrawing, ALongChartIsDrawnAskingAndMemoryRunningOutLeavesItToDrawAgain)
{
    analysis::DataChart* made = resultWindow(QStringLiteral("Boxes"), QStringLiteral("kept"));
    chart::ChartGroup& g = made->DataChartView()->model().group(1);
    g.setNumSeries(1);
    std::vector<double> xs(20000), ys(20000);
    for (size_t i = 0; i < xs.size(); ++i) {
        xs[i] = double(i + 1);
        ys[i] = double((i * 7919) % 1000);
    }
    g.assignX(1, std::move(xs));
    g.assignY(1, std::move(ys));
    chart::SymbolStyle& symbol = g.style(1).symbol;
    symbol.shape = chart::Shape::Box;
    symbol.size = 100;
    symbol.color = 0xff0000; // blue: red is the lowest byte
    const QString p = path("boxes.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty()) << messages();

    runner.working.clear();
    runner.questions = 0;
    bool waitedAtQuestion = false;
    // Open's own progress asks first; the drawing's questions are those of the command's progress.
    int drawingQuestions = 0;
    runner.atQuestion = [&](QDialog* d, int) {
        if (d->objectName() != shell::CommandProgressForm || ++drawingQuestions != 2)
            return;
        if (auto* w = qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data()))
            waitedAtQuestion = w->DataChartView()->drawingWaits();
        failing_allocation::failInOwnCodeAfter(0);
    };
    ASSERT_TRUE(reopen(p));
    auto* opened = qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    ASSERT_NE(opened, nullptr);
    chart::ChartView* view = opened->DataChartView();
    QElapsedTimer waited;
    waited.start();
    while ((drawingQuestions < 2 || view->drawingWaits()) && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    runner.atQuestion = {};
    EXPECT_TRUE(failing_allocation::disarm()) << "memory did not run out while the chart was drawn";
    EXPECT_TRUE(waitedAtQuestion) << "the chart was drawn inside its window's painting";
    EXPECT_EQ(runner.working, (QStringList { project::ReadProgress::FormName, shell::CommandProgressForm }));
    EXPECT_EQ(ordered.texts(),
        (QStringList { ClosingQuestion, QStringLiteral("Not enough memory for this command.") }))
        << messages();
    EXPECT_TRUE(view->drawingCancelled());
    EXPECT_EQ(view->pictureBytes(), 0);

    // A new size draws it again, whole: the window shows what the chart's picture at that size shows.
    const QSize before = view->size();
    opened->showNormal();
    opened->resize(opened->size() - QSize(40, 30));
    QApplication::processEvents();
    ASSERT_NE(view->size(), before);
    runner.questions = 0;
    waited.restart();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while ((view->drawingCancelled() || view->drawingWaits()) && waited.elapsed() < 20000);
    EXPECT_GT(runner.questions, 2);
    ASSERT_GT(view->pictureBytes(), 0);
    const QImage shown = view->grab().toImage();
    const QImage whole = view->toImage(view->size());
    const int wanted = testing_support::countColour(whole, QColor(0, 0, 255), {}, 60);
    EXPECT_GT(wanted, 1000);
    EXPECT_EQ(testing_support::countColour(shown, QColor(0, 0, 255), {}, 60), wanted);
}
