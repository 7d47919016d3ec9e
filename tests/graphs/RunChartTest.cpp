// The run chart from its tool: x-axis dialog, run dialog, points, subgroup means, ranges, refusals.
#include "GraphViewFixture.h"

#include <QMouseEvent>

#include <cmath>
#include <limits>

using namespace graphs::testing;

// Runs the run chart tool from worksheet to finished chart. A test fills cells, selects a block
// and queues answers for the x-axis dialog and then the run dialog. The queueing has to come
// before the click on mnuRun, because the handlers act while the dialogs are open. Results are
// read back from the transcript and the chart model, where group 1 holds the single values with
// their overall mean and group 2 the subgroup means.
class RunChartView : public GraphViewFixture {
protected:
    // Column 1 gets values that add up to 145 and column 3 the labels L1 to L12. Column 2 is left
    // alone, so a test can put a second data column there.
    void fillTwelve()
    {
        const char* v[] = {"10", "12", "11", "13", "14", "15", "9", "8", "12", "11", "20", "10"};
        for (int i = 0; i < 12; ++i) {
            sheet().setText(1, i + 1, QString::fromLatin1(v[i]));
            sheet().setText(3, i + 1, QStringLiteral("L%1").arg(i + 1));
        }
    }
};

namespace {

const QString RunStart = QStringLiteral("Run chart generation is starting");
const QString RunCompleted = QStringLiteral("Run chart generation is completed");

}  // namespace

TEST_F(RunChartView, SubgroupsOfFiveWithAPartialLastOne)
{
    fillTwelve();
    select(1, 1, 1, 12);
    QStringList labelColumns;
    // The handler fills labelColumns by reference during the click below, so the list must be
    // declared in the test's own scope. Column 1 holds the selected data and is not expected among
    // the label choices.
    runner.expect(analysis::ControlData::FormName, [&labelColumns](QDialog* d) {
        auto* dlg = static_cast<analysis::ControlData*>(d);
        for (int i = 0; i < dlg->DateColList->count(); ++i)
            labelColumns << dlg->DateColList->item(i)->text();
        dlg->Ok->click();
    });
    runChoice("1", "5");
    click("mnuRun");
    EXPECT_EQ(labelColumns, (QStringList{"2", "3"}));
    EXPECT_EQ(offered, QStringList{"1"});
    EXPECT_EQ(transcript(), (QStringList{RunStart, RunCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(chartWindow()->caption(), QStringLiteral("Run chart"));
    EXPECT_EQ(chartWindow()->tag(), QStringLiteral("1"));
    const chart::ChartModel& m = model();
    // A point's x is its subgroup number, not its row: twelve values cut by five give groups of 5,
    // 5 and 2.
    EXPECT_EQ(seriesPoints(m, 1, 1), (QStringList{"1:10", "1:12", "1:11", "1:13", "1:14", "2:15", "2:9", "2:8",
                                                  "2:12", "2:11", "3:20", "3:10"}));
    // Overall mean 145 / 12 to 4 decimals; subgroup means 60 / 5, 55 / 5 and 30 / 2.
    EXPECT_EQ(seriesPoints(m, 1, 2).front(), QStringLiteral("1:12.0833"));
    EXPECT_EQ(seriesPoints(m, 2, 1), (QStringList{"1:12", "2:11", "3:15"}));
    EXPECT_EQ(labels(m.axis(1)), (QStringList{"1@1", "2@2", "3@3"}));
    EXPECT_EQ(range(m, 1), QStringLiteral("0.95..3.05"));
    // The room is one per cent of each end value, not of the span: 8 * 0.99 = 7.92 and 20 * 1.01 =
    // 20.2.
    EXPECT_EQ(range(m, 2), QStringLiteral("7.92..20.2"));
    // The means alone span only 11 to 15, so this range has to come from the single values.
    EXPECT_EQ(range(m, 3), QStringLiteral("7.92..20.2"));
    EXPECT_FALSE(m.axis(3).isShowing);
    EXPECT_EQ(m.group(1).style(2).line.pattern, chart::LinePattern::ShortDash);
    EXPECT_EQ(m.group(2).style(1).symbol.shape, chart::Shape::Triangle);
}

TEST_F(RunChartView, LabelsFromAColumnAndAllColumnsRunOn)
{
    fillTwelve();
    for (int i = 1; i <= 6; ++i)
        sheet().setText(2, i, QString::number(i * 2));
    select(1, 1, 2, 6);
    columnLabels(QStringLiteral("3"), "Angle90");
    runChoice(QString(), "4");
    click("mnuRun");
    ASSERT_NE(chartWindow(), nullptr);
    const chart::ChartModel& m = model();
    // Column 1 rows 1-6, then column 2 rows 1-6: subgroup 2 takes 14, 15 and then 2, 4.
    EXPECT_EQ(seriesPoints(m, 2, 1), (QStringList{"1:11.5", "2:8.75", "3:9"}));
    // A subgroup is labelled by the row of its last value: the fourth value is in row 4, the
    // eighth in row 2 of column 2, the twelfth in row 6.
    EXPECT_EQ(labels(m.axis(1)), (QStringList{"L4@1", "L2@2", "L6@3"}));
    EXPECT_EQ(m.axis(1).annotationRotation, 90);
}

TEST_F(RunChartView, SubgroupSizesThatCannotCutTheDataAreRefused)
{
    fillTwelve();
    // Two sizes below 1, one that is not whole, and one more than the twelve values.
    for (const char* size : {"0.5", "-2", "2.5", "13"}) {
        select(1, 1, 1, 12);
        activateWorksheet();
        restartTranscript();
        orderLabels();
        runChoice("1", QString::fromLatin1(size));
        click("mnuRun");
        EXPECT_EQ(transcript(),
                  (QStringList{RunStart, "! Please, input subgroup size", "Cancel run chart generation"}))
            << size;
        EXPECT_EQ(openResultWindows(), 0) << size;
    }
    // The largest whole size is the number of values: one subgroup.
    activateWorksheet();
    // The block selected in the last pass of the loop is still in place, so it is not selected
    // again.
    orderLabels();
    runChoice("1", "12");
    click("mnuRun");
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(seriesPoints(model(), 2, 1), QStringList{"1:12.0833"});
}

TEST_F(RunChartView, CancelledDialogs)
{
    fillTwelve();
    select(1, 1, 1, 12);
    cancelLabels();
    click("mnuRun");
    EXPECT_TRUE(transcript().isEmpty());
    // Shows that the dialog did open; an empty transcript alone would also fit a click that did
    // nothing.
    EXPECT_EQ(runner.shown, QStringList{"ControlData"});

    restartTranscript();
    orderLabels();
    // The starting line is written between the two dialogs, so cancelling here leaves it in the
    // transcript, unlike the cancel above.
    runner.expect(analysis::RunSelection::FormName,
                  [](QDialog* d) { static_cast<analysis::RunSelection*>(d)->RunCancle->click(); });
    click("mnuRun");
    EXPECT_EQ(transcript(), (QStringList{RunStart, "Cancel selection of variables"}));
    EXPECT_EQ(openResultWindows(), 0);

    restartTranscript();
    // With a lone active cell the run is refused before either dialog, so no answer is queued.
    sheet().clearSelection();
    sheet().setActiveCell(1, 1);
    click("mnuRun");
    EXPECT_EQ(transcript(), QStringList{"! Please, select valid data"});
}

TEST_F(RunChartView, HoverShowsTheSubgroupMeanUnderThePointer)
{
    fillTwelve();
    select(1, 1, 1, 12);
    orderLabels();
    runChoice("1", "5");
    click("mnuRun");
    analysis::DataChart* w = chartWindow();
    ASSERT_NE(w, nullptr);
    // The new size has to be processed before a pixel position is asked for, or the position could
    // belong to the old layout.
    w->resize(800, 600);
    QApplication::processEvents();
    chart::ChartView* view = w->DataChartView();
    const std::optional<QPointF> mean = view->pixelOf(2, 1, 3);  // 15 at x = 3, far from the values 20 and 10 there
    ASSERT_TRUE(mean.has_value());
    QWidget* plot = view->plotWidget();
    // The position is in the view's coordinates, but the event goes to the plot widget, which
    // expects its own.
    const QPointF local = plot->mapFrom(view, *mean);
    QMouseEvent move(QEvent::MouseMove, local, plot->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    EXPECT_EQ(view->toolTip(), QStringLiteral("Number: 3 | Value: 15"));
}

// Values near the end of the number range: their sums overflow, yet the means are numbers (each value is
// divided first) and the axis ends at the largest double instead of running off to infinity.
TEST_F(RunChartView, ValuesNearTheLargestDoubleKeepTheirMeansAndRange)
{
    const char* v[] = {"1.2E308", "1.78E308", "1.4E308", "1.5E308"};
    for (int i = 0; i < 4; ++i)
        sheet().setText(1, i + 1, QString::fromLatin1(v[i]));
    select(1, 1, 1, 4);
    runner.expect(analysis::ControlData::FormName,
                  [](QDialog* d) { static_cast<analysis::ControlData*>(d)->Ok->click(); });
    runChoice("1", "2");
    click("mnuRun");
    EXPECT_EQ(transcript(), (QStringList{RunStart, RunCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    const chart::ChartModel& m = model();
    // Means by exact arithmetic: (1.2 + 1.78 + 1.4 + 1.5) / 4 = 1.47, (1.2 + 1.78) / 2 = 1.49, (1.4 + 1.5) / 2
    // = 1.45; the room of one per cent above 1.78E308 is past the largest double.
    EXPECT_DOUBLE_EQ(m.group(1).y(2, 1), 1.47e308);
    EXPECT_DOUBLE_EQ(m.group(2).y(1, 1), 1.49e308);
    EXPECT_DOUBLE_EQ(m.group(2).y(1, 2), 1.45e308);
    using B = chart::ChartModel::Bound;
    for (int axis : {2, 3}) {
        // 1.78E308 * 1.01 is about 1.7978E308, just past the limit of about 1.7977E308, so the
        // bound must stop exactly there.
        EXPECT_EQ(m.bound(axis, B::Max), std::numeric_limits<double>::max()) << axis;
        EXPECT_TRUE(std::isfinite(m.bound(axis, B::Min))) << axis;
        EXPECT_LE(m.bound(axis, B::Min), 1.2e308) << axis;
    }
}
