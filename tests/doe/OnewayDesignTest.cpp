// The one-way design analysis from a sheet's button: report grid, interval chart, log lines, refusals.
#include "DoeFixture.h"

#include <QTabWidget>

using doe::testing::DoeFixture;

class OnewayDesign : public DoeFixture {
protected:
    analysis::DataChart* analyse(const QList<QStringList>& columns)
    {
        shell::DOEDoc* doc = oneWay(int(columns.size()), int(columns.first().size()));
        fillColumns(doc, columns);
        logBefore = main->sessionText().split(u'\n').size();
        prompter.clear();
        press(doc);
        return result();
    }
};

namespace {

// Expected figures: tests/doe/design_expected.py (exact fractions on the stored doubles, mpmath for the
// F distribution and the 95 % t quantile).

} // namespace

TEST_F(OnewayDesign, WorkedExampleReport)
{
    analysis::DataChart* w = analyse({ { "1", "3" }, { "5", "7" } });
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(newLog(), QStringList { "One-way ANOVA is completed" });
    EXPECT_EQ(w->caption(), QStringLiteral("One-way ANOVA"));
    EXPECT_EQ(w->tag(), QStringLiteral("2"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->DataChartTab()->currentIndex(), 0);
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(g.maxCols(), 6);
    EXPECT_EQ(g.maxRows(), 15);
    const QStringList rows {
        "1. ANOVA Table|||||",
        "Source|Sum of squares(SS)|DF|Mean square(MS)|F0|p-value",
        "Factors|16|1|16|8|0.105572809000084",
        "Error|4|2|2||",
        "Total|20|3|||",
        "Test result :|(significance level 5%)|Fail to reject H0|||",
        "|(significance level 1%)|Fail to reject H0|||",
        "2. A 95% CI on the treatment mean|||||",
        "Level|Lower confidence limit|Mean|Upper confidence limit|Replicates|",
        "1|-2.302653|2|6.302653|2|",
        "2|1.697347|6|10.302653|2|",
        "Total|||||",
        "3. A 95% CI on the difference in two treatment means|||||",
        "Level|Lower confidence limit|Mean|Upper confidence limit||",
        "(1 - 2)|-10.08487|-4|2.08487||",
    };
    for (int r = 1; r <= 15; ++r)
        EXPECT_EQ(rowText(g, r), rows[r - 1]) << "row " << r;
    EXPECT_TRUE(g.rowHidden(12));
    EXPECT_FALSE(g.rowHidden(13));
    for (int r = 1; r <= 15; ++r)
        EXPECT_EQ(g.rowHeight(r), 14) << r;
    EXPECT_EQ(g.typeHAlign(1, 1), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(1, 3), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(4, 3), grid::HAlign::Right);
    EXPECT_EQ(g.typeHAlign(4, 2), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(3, 6), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(5, 9), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(1, 13), grid::HAlign::Left);
    EXPECT_EQ(g.fontSize(2, 11), 11);
    EXPECT_GE(g.colWidth(1), 15);
    EXPECT_GE(g.colWidth(6), 20);
    expectReportReadable(w, { 1, 8, 13 });
    EXPECT_TRUE(g.colHidden(0));
    EXPECT_TRUE(g.rowHidden(grid::HeaderRow1));
}

TEST_F(OnewayDesign, GaugeDataRejectsAtBothLevels)
{
    analysis::DataChart* w = analyse({ { "74.002", "74.004", "73.998", "74.001" },
        { "74.010", "74.008", "74.012", "74.009" }, { "73.995", "73.999", "73.997", "74.000" } });
    ASSERT_NE(w, nullptr);
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(rowText(g, 3, 5), QStringLiteral("Factors|0.000305|2|0.000152|32.449704"));
    EXPECT_NEAR(g.value(6, 3), 7.6772727142e-05, 1e-15);
    EXPECT_EQ(rowText(g, 4, 4), QStringLiteral("Error|0.000042|9|0.000005"));
    EXPECT_EQ(rowText(g, 5, 3), QStringLiteral("Total|0.000347|11"));
    EXPECT_EQ(g.text(3, 6), QStringLiteral("Reject H0"));
    EXPECT_EQ(g.text(3, 7), QStringLiteral("Reject H0"));
    EXPECT_EQ(rowText(g, 10, 5), QStringLiteral("1|73.998799|74.00125|74.003701|4"));
    EXPECT_EQ(rowText(g, 12, 5), QStringLiteral("3|73.995299|73.99775|74.000201|4"));
    EXPECT_EQ(rowText(g, 13, 1), QStringLiteral("Total"));
    EXPECT_EQ(rowText(g, 16, 4), QStringLiteral("(1 - 2)|-0.011966|-0.0085|-0.005034"));
    EXPECT_EQ(rowText(g, 17, 4), QStringLiteral("(1 - 3)|0.000034|0.0035|0.006966"));
    EXPECT_EQ(rowText(g, 18, 4), QStringLiteral("(2 - 3)|0.008534|0.012|0.015466"));
    EXPECT_EQ(g.maxRows(), 18);

    // The chart: means joined by a line, the intervals as bars holding the limits shown in the grid.
    const chart::ChartModel& m = w->DataChartView()->model();
    const chart::ChartGroup& means = m.group(1);
    const chart::ChartGroup& bars = m.group(2);
    EXPECT_EQ(means.chartType(), chart::ChartType::Plot);
    EXPECT_EQ(bars.chartType(), chart::ChartType::HiLoOpenClose);
    EXPECT_EQ(bars.numSeries(), 4);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(means.x(1, i), i);
        EXPECT_EQ(means.y(1, i), g.value(3, 9 + i));
        EXPECT_EQ(bars.y(1, i), g.value(2, 9 + i));
        EXPECT_EQ(bars.y(4, i), g.value(2, 9 + i));
        EXPECT_EQ(bars.y(2, i), g.value(4, 9 + i));
        EXPECT_EQ(bars.y(3, i), g.value(4, 9 + i));
    }
    EXPECT_EQ(means.seriesLabels(), QStringList { "Factor A" });
    EXPECT_EQ(bars.seriesLabels(), QStringList { "95% CI" });
    EXPECT_EQ(means.style(1).symbol.shape, chart::Shape::FilledCircle);
    EXPECT_EQ(m.legend().text, QStringLiteral("Item"));
    EXPECT_EQ(m.axis(1).title, QStringLiteral("Factor Levels"));
    EXPECT_EQ(m.axis(2).title, QStringLiteral("Individual 95% CIs for Mean"));
    EXPECT_FALSE(m.axis(3).isShowing);
    // x from 0.95 to the last level + 0.05. y: one unit of the last decimal but one below the lowest limit
    // (73.995289) would leave the lowest end cap on the frame, and the highest limit 74.012201 is the top
    // itself; both ends stand a fiftieth of the limits' span (0.016902 / 50 = 0.00033804, by hand) beyond
    // the extreme limits, on both value axes.
    EXPECT_DOUBLE_EQ(m.bound(1, chart::ChartModel::Bound::Min), 0.95);
    EXPECT_DOUBLE_EQ(m.bound(1, chart::ChartModel::Bound::Max), 3.05);
    for (int axis : { 2, 3 }) {
        EXPECT_NEAR(m.bound(axis, chart::ChartModel::Bound::Min), 73.99496096, 1e-9);
        EXPECT_NEAR(m.bound(axis, chart::ChartModel::Bound::Max), 74.01253904, 1e-9);
    }
}

TEST_F(OnewayDesign, LargeOffsetKeepsItsSmallVariation)
{
    // A one-pass sum of squares loses everything here; the report keeps the true figures.
    analysis::DataChart* w = analyse(
        { { "100000000.1", "100000000.2", "100000000.4" }, { "100000000.3", "100000000.5", "100000000.7" } });
    ASSERT_NE(w, nullptr);
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(rowText(g, 3, 6), QStringLiteral("Factors|0.106667|1|0.106667|3.368421|0.140357394529944"));
    EXPECT_EQ(rowText(g, 4, 4), QStringLiteral("Error|0.126667|4|0.031667"));
    EXPECT_EQ(rowText(g, 5, 3), QStringLiteral("Total|0.233333|5"));
    EXPECT_EQ(rowText(g, 10, 4), QStringLiteral("1|99999999.948081|100000000.233333|100000000.518586"));
    EXPECT_EQ(rowText(g, 15, 4), QStringLiteral("(1 - 2)|-0.670075|-0.266667|0.136741"));
}

TEST_F(OnewayDesign, PValueBelowATenthShowsAllFifteenDecimals)
{
    // F0 = 12.5 on 1 and 2 degrees of freedom: p = 1 - 5 / sqrt(29) = 0.07152330911474068..., shown to 15
    // decimals (14 significant digits), not as the 15 digits 0.0715233091147407 of the unrounded value.
    analysis::DataChart* w = analyse({ { "0", "1" }, { "2.5", "3.5" } });
    ASSERT_NE(w, nullptr);
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(rowText(g, 3, 6), QStringLiteral("Factors|6.25|1|6.25|12.5|0.071523309114741"));
    EXPECT_EQ(g.text(3, 6), QStringLiteral("Fail to reject H0"));
    EXPECT_EQ(g.text(3, 7), QStringLiteral("Fail to reject H0"));
}

TEST_F(OnewayDesign, RefusedSheets)
{
    const struct {
        QList<QStringList> columns;
        QString message;
        ui::Icon icon;
        QStringList log;
    } cases[] = {
        { { { "1", "" }, { "5", "7" } }, "Include improper data or null cells", ui::Icon::Exclamation,
            { "Cancel one-way ANOVA" } },
        { { { "1", "2" }, { "5", "7x" } }, "Include improper data or null cells", ui::Icon::Exclamation,
            { "Cancel one-way ANOVA" } },
        // Column 1 is read first: its negative value decides before the empty cell of column 2.
        { { { "1", "-0.5" }, { "", "7" } }, "Include improper input factor", ui::Icon::Exclamation,
            { "Cancel one-way ANOVA" } },
        // Equal responses within every level, even with many decimals: no error variation.
        { { { "1.123456789", "1.123456789" }, { "5.1", "5.1" } }, "Improper data for one-way ANOVA",
            ui::Icon::None, {} },
        { { { "1", "2" } }, "Improper data for one-way ANOVA", ui::Icon::None, {} }, // one level
        { { { "1" }, { "2" } }, "Improper data for one-way ANOVA", ui::Icon::None, {} }, // one replicate
        // Responses near 1E300: their squared deviations overflow, no figure of the report is a number.
        { { { "1E300", "3E300" }, { "5E300", "9E300" } }, "Improper data for one-way ANOVA", ui::Icon::None, {} },
    };
    for (const auto& c : cases) {
        const int before = openResultWindows();
        analysis::DataChart* w = analyse(c.columns);
        EXPECT_EQ(w, nullptr) << c.message.toStdString();
        EXPECT_EQ(openResultWindows(), before);
        ASSERT_EQ(prompter.calls.size(), 1u) << c.message.toStdString();
        EXPECT_EQ(prompter.calls[0].text, c.message);
        EXPECT_EQ(prompter.calls[0].icon, c.icon) << c.message.toStdString();
        EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation Data"));
        EXPECT_EQ(newLog(), c.log) << c.message.toStdString();
    }
}

TEST_F(OnewayDesign, ZeroResponseCountsAsZero)
{
    analysis::DataChart* w = analyse({ { "0", "2" }, { "5", "7" } });
    ASSERT_NE(w, nullptr);
    // Level 1 mean 1, level 2 mean 6: SS factor 2 * (2.5^2 * 2) = 25, error 2 + 2 = 4.
    EXPECT_EQ(rowText(*w->DataView(), 3, 3), QStringLiteral("Factors|25|1"));
    EXPECT_EQ(rowText(*w->DataView(), 4, 3), QStringLiteral("Error|4|2"));
}

TEST_F(OnewayDesign, TagAndGridMustAgree)
{
    shell::DOEDoc* doc = oneWay(2, 2);
    fillColumns(doc, { { "1", "3" }, { "5", "7" } });
    // An empty Tag (as a reopened project leaves it) is rebuilt from the grid.
    doc->DOESheet()->setTag(QString());
    press(doc);
    EXPECT_EQ(doc->DOESheet()->tag(), QStringLiteral(" 2; 2"));
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->DataView()->text(2, 3), QStringLiteral("16"));

    // A Tag that names three replicates on a sheet of two is refused before anything is read.
    doc->DOESheet()->setTag(QStringLiteral(" 3; 2"));
    prompter.clear();
    const int windows = openResultWindows();
    press(doc);
    EXPECT_EQ(messages(), QStringList { "Improper data for one-way ANOVA" });
    EXPECT_EQ(openResultWindows(), windows);
}
