// Apply and OK on charts the tools built: the chart the flags name, its kind by the window caption,
// the pages shown, a refusal's message box, and the chart redrawn with what was changed, a long one built
// again asking whether to go on.
#include "graphs/GraphViewFixture.h"

#include "chartprops/ChartPropertyApply.h"
#include "chartprops/ChartPropertyApplyKinds.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/chart/ChartBuildBatches.h"
#include "platform/chart/ChartView.h"
#include "shell/CommandWork.h"

#include <QElapsedTimer>
#include <qcustomplot.h>

#include <map>
#include <vector>

using namespace chartprops;

class ChartPropertyApplyView : public graphs::testing::GraphViewFixture {
protected:
    // The chart clicked: its flag set, its window the one ActiveChildHwnd names.
    void editData(analysis::DataChart* w)
    {
        main->state().EditChartOne = main->state().EditChartTwo = false;
        main->state().EditDataChart = true;
        main->state().ActiveChildHwnd = w->handle();
    }
    void editControl(analysis::ControlForm* w, bool upper)
    {
        main->state().EditChartOne = upper;
        main->state().EditChartTwo = !upper;
        main->state().EditDataChart = false;
        main->state().ActiveChildHwnd = w->handle();
    }
    ApplyOutcome apply(const ChartPropertyValues& was, const ChartPropertyValues& now)
    {
        pages.clear();
        return applyToEditedChart(*main, was, now, [this](int page, bool visible) { pages[page] = visible; });
    }
    void makePie()
    {
        fill({ { "Scrap (A)", "30" }, { "Rework", "50" }, { "Other", "20" } });
        select(1, 1, 2, 3);
        chooseColumns("1", "2");
        click("mnuPie");
    }
    void makeXbarR()
    {
        fill({ { "74.002", "74.012", "73.994" }, { "73.995", "74.001", "74.008" },
            { "74.010", "73.990", "74.003" }, { "74.004", "74.006", "73.998" } });
        select(1, 1, 3, 4);
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
    }

    std::map<int, bool> pages;
};

TEST_F(ChartPropertyApplyView, PieRenameKeepsItsShareAndShowsTheLegendPage)
{
    makePie();
    analysis::DataChart* w = chartWindow();
    ASSERT_NE(w, nullptr);
    editData(w);
    EXPECT_EQ(dataChartKindOf(main->OrvexMDI(), w->caption()), DataChartKind::Pie);

    ChartPropertyValues was;
    was.subListPosition = 1; // "Scrap (A)", the second slice by size
    was.seriesTitle = QStringLiteral("Scrap (A)");
    ChartPropertyValues now = was;
    now.seriesTitle = QStringLiteral("Scrap (line 2)");
    const ApplyOutcome out = apply(was, now);
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(pages, (std::map<int, bool> { { PageIndex::Control, false }, { PageIndex::Legend, true } }));
    const chart::ChartModel& m = model();
    EXPECT_EQ(m.label(2).text, QStringLiteral("Scrap (line 2) (30%)"));
    EXPECT_EQ(m.group(1).seriesLabels().value(1), QStringLiteral("Scrap (line 2)"));
    EXPECT_TRUE(ordered.calls.empty());
}

TEST_F(ChartPropertyApplyView, RunChartOkWithoutEditsLeavesTheChartAndHidesTheLegendPage)
{
    fillColumn(1, { 74.002, 73.995, 74.010, 74.004, 73.998, 74.006, 74.001, -0.5 });
    select(1, 1, 1, 8);
    orderLabels();
    runChoice("1", "2");
    click("mnuRun");
    analysis::DataChart* w = chartWindow();
    ASSERT_NE(w, nullptr);
    editData(w);
    const QByteArray before = model().save();
    const ApplyOutcome out = apply(ChartPropertyValues {}, ChartPropertyValues {});
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(model().save(), before);
    EXPECT_EQ(pages, (std::map<int, bool> { { PageIndex::Control, false }, { PageIndex::Legend, false } }));
}

TEST_F(ChartPropertyApplyView, ControlChartRefusalShowsTheMessageAndWritesNothing)
{
    makeXbarR();
    analysis::ControlForm* w = current();
    ASSERT_NE(w, nullptr);
    editControl(w, false);
    EXPECT_EQ(controlChartKindOf(main->OrvexMDI(), w->caption()), ControlChartKind::XbarR);
    ordered.clear();
    const QByteArray before = w->ChartTwo()->model().save();
    ChartPropertyValues was;
    was.marker.sizeText = QStringLiteral("5");
    ChartPropertyValues now = was;
    now.marker.color = chart::rgb(0, 0, 255);
    now.marker.sizeText = QStringLiteral("99999999999999999999");
    const ApplyOutcome out = apply(was, now);
    EXPECT_FALSE(out.accepted);
    ASSERT_EQ(ordered.calls.size(), 1u);
    EXPECT_EQ(ordered.calls[0].text, QStringLiteral("Please, input numerical data"));
    EXPECT_EQ(ordered.calls[0].title, QStringLiteral("Confirmation Input"));
    EXPECT_EQ(ordered.calls[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(w->ChartTwo()->model().save(), before);
    EXPECT_TRUE(pages.empty()); // the pages of a control chart stay as they are

    // Corrected, the same Apply goes in: the lower chart only.
    const QByteArray upper = w->ChartOne()->model().save();
    now.marker.sizeText = QStringLiteral("9");
    EXPECT_TRUE(apply(was, now).accepted);
    const chart::ChartModel& m = w->ChartTwo()->model();
    EXPECT_EQ(m.group(1).style(4).symbol.size, 9);
    EXPECT_EQ(m.group(1).style(5).symbol.size, 13);
    EXPECT_EQ(m.group(1).style(4).symbol.color, chart::rgb(0, 0, 255));
    EXPECT_EQ(m.group(1).style(7).symbol.color, chart::rgb(255, 0, 0));
    EXPECT_EQ(w->ChartOne()->model().save(), upper);
}

TEST_F(ChartPropertyApplyView, NoFlagOrAGoneWindowWritesNothing)
{
    makePie();
    analysis::DataChart* w = chartWindow();
    ASSERT_NE(w, nullptr);
    const QByteArray before = model().save();
    ChartPropertyValues now;
    now.header = QStringLiteral("Changed");
    main->state().EditChartOne = main->state().EditChartTwo = main->state().EditDataChart = false;
    apply(ChartPropertyValues {}, now);
    EXPECT_EQ(model().save(), before);
    EXPECT_TRUE(pages.empty());

    editData(w);
    main->state().ActiveChildHwnd = -5;
    apply(ChartPropertyValues {}, now);
    EXPECT_EQ(model().save(), before);
    EXPECT_EQ(pages, (std::map<int, bool> { { PageIndex::Control, false } }));

    // Chart one's flag wins over the result chart's; this window has no chart one: nothing is written.
    editData(w);
    main->state().EditChartOne = true;
    apply(ChartPropertyValues {}, now);
    EXPECT_EQ(model().save(), before);
}

// Apply on a line chart of two million points: the chart is built again for its next painting, and the
// painting leaves the build to the long drawing, which asks whether to go on as a command's work does:
// questions come while the plot is still being built, about one a batch of points put into it.
TEST_F(ChartPropertyApplyView, ApplyToALongLineChartBuildsItAgainAsking)
{
    main->show();
    fill({ { "1", "3" }, { "2", "1" }, { "3", "4" } });
    runOnColumnsOneAndTwo("mnuDotplot", 1, 3);
    analysis::DataChart* w = chartWindow();
    ASSERT_NE(w, nullptr);
    w->showMaximized();
    chart::ChartView* view = w->DataChartView();
    constexpr size_t Points = 2000000;
    chart::ChartGroup& g = view->model().group(1);
    std::vector<double> ys(Points);
    for (size_t i = 0; i < Points; ++i)
        ys[i] = double(i % 1000);
    g.assignY(1, std::move(ys));
    g.style(1).line.pattern = chart::LinePattern::Solid;
    g.style(1).symbol.shape = chart::Shape::None;
    view->refresh();
    const auto untilDrawn = [view] {
        QElapsedTimer waited;
        waited.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        while ((view->drawingWaits() || view->pictureBytes() == 0) && waited.elapsed() < 60000);
    };
    untilDrawn();
    const auto* plot = static_cast<QCustomPlot*>(view->plotWidget());
    const int built = plot->plottableCount();
    ASSERT_GT(built, 0);

    editData(w);
    int whileBuilding = 0;
    runner.atQuestion = [&](QDialog* d, int) {
        if (d->objectName() == shell::CommandProgressForm && plot->plottableCount() < built)
            ++whileBuilding;
    };
    ChartPropertyValues was;
    ChartPropertyValues now = was;
    now.plotAreaColor = chart::rgb(255, 255, 224);
    EXPECT_TRUE(apply(was, now).accepted);
    untilDrawn();
    runner.atQuestion = {};
    EXPECT_EQ(model().chartArea().plotBackground, chart::rgb(255, 255, 224));
    EXPECT_FALSE(view->drawingCancelled());
    EXPECT_GT(view->pictureBytes(), 0);
    EXPECT_EQ(plot->plottableCount(), built);
    EXPECT_GE(whileBuilding, int(Points / chart::BuildBatch) - int(chart::ChartView::PaintedAtOnce));
}
