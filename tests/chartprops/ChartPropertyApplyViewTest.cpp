// Apply and OK on charts the tools built: the chart the flags name, its kind by the window caption,
// the pages shown, a refusal's message box, and the chart redrawn with what was changed.
#include "graphs/GraphViewFixture.h"

#include "chartprops/ChartPropertyApply.h"
#include "chartprops/ChartPropertyApplyKinds.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"

#include <map>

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
