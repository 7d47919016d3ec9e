// The p, u, c and np charts from their menu tools, headless: grids, limit steps, codes, refusals.
#include "ChartPixels.h"
#include "ControlChartViewFixture.h"
#include "PixelCount.h"

#include "analysis/RunCpkNpDialogs.h"
#include "analysis/SelectionDialogs.h"
#include "controlcharts/AttributeChartProcedures.h"
#include "controlcharts/AttributeCharts.h"
#include "platform/grid/SheetModel.h"

#include <QLabel>

#include <algorithm>
#include <bit>
#include <cstdint>

using namespace controlcharts::testing;

namespace {

const QString PStart = QStringLiteral("p control chart generation is starting");
const QString PCompleted = QStringLiteral("p control chart generation is completed");
const QString PCancel = QStringLiteral("Cancel p control chart generation");
const QString PImproper = QStringLiteral("! Improper data for p control chart");
const QString UStart = QStringLiteral("u control chart generation is starting");
const QString UCompleted = QStringLiteral("u control chart generation is completed");
const QString UCancel = QStringLiteral("Cancel u control chart generation");
const QString UImproper = QStringLiteral("! Improper data for u control chart");
const QString CStart = QStringLiteral("c control chart generation is starting");
const QString CCompleted = QStringLiteral("c control chart generation is completed");
const QString CCancel = QStringLiteral("Cancel c control chart generation");
const QString CImproper = QStringLiteral("! Improper data for c control chart");
const QString NpStart = QStringLiteral("np control chart generation is starting");
const QString NpCompleted = QStringLiteral("np control chart generation is completed");
const QString NpCancel = QStringLiteral("Cancel np control chart generation");
const QString NpImproper = QStringLiteral("! Improper data for np control chart");
const QString InvalidData = QStringLiteral("! Please, input valid data");
const QString TwoColumns = QStringLiteral("! Please, select two columns");

}  // namespace

class AttributeChartViews : public ControlChartViewFixture {
protected:
    // Rows of (size, count) texts into columns A and B, the block A1:B(k) selected.
    void fillPairs(const QList<QStringList>& rows)
    {
        int r = 1;
        for (const QStringList& cells : rows)
            fill({ cells }, 1, r++);
        select(1, 1, 2, static_cast<int>(rows.size()));
    }
    void fillColumn(const QStringList& texts)
    {
        int r = 1;
        for (const QString& t : texts)
            fill({ { t } }, 1, r++);
        select(1, 1, 1, static_cast<int>(texts.size()));
    }
    void restart()
    {
        TearDown();
        SetUp();
    }
    void chooseColumns(const QString& first, const QString& second)
    {
        runner.expect(analysis::Selection::FormName, [this, first, second](QDialog* d) {
            auto* s = static_cast<analysis::Selection*>(d);
            offered.clear();
            for (int i = 0; i < s->SelList1->count(); ++i)
                offered << s->SelList1->item(i)->text();
            selCaptions = QStringList { s->Label1->text(), s->Label2->text() };
            s->SelList1->setCurrentItem(s->SelList1->findItems(first, Qt::MatchExactly).value(0));
            s->SelList2->setCurrentItem(s->SelList2->findItems(second, Qt::MatchExactly).value(0));
            s->SelOk->click();
        });
    }
    void limitsEstimated()
    {
        runner.expect(analysis::ControlLimit::FormName,
            [](QDialog* d) { static_cast<analysis::ControlLimit*>(d)->Okay->click(); });
    }
    void limitsTyped(const QString& ucl, const QString& cl, const QString& lcl)
    {
        runner.expect(analysis::ControlLimit::FormName, [ucl, cl, lcl](QDialog* d) {
            auto* dlg = static_cast<analysis::ControlLimit*>(d);
            dlg->ControlOpt->click();
            dlg->UCLtxt->setText(ucl);
            dlg->CLtxt->setText(cl);
            dlg->LCLtxt->setText(lcl);
            dlg->Okay->click();
        });
    }
    // The subgroup dialog: each size typed in turn and OK pressed; the dialog refuses all but the last.
    void subgroupSizes(const QStringList& sizes) { answerSubgroupSizes(runner, sizes); }
    // Every point of a series of chart group 2 as "x:y", holes as "x:-".
    static QStringList steps(const chart::ChartModel& m, int series)
    {
        QStringList out;
        const chart::ChartGroup& g = m.group(2);
        for (int i = 1; i <= g.numPoints(series); ++i) {
            const double y = g.y(series, i);
            out << QStringLiteral("%1:%2").arg(g.x(1, i), 0, 'g', 15).arg(
                chart::isHole(y) ? QStringLiteral("-") : QString::number(y, 'g', 15));
        }
        return out;
    }
    static QStringList codeColumn(const grid::SheetModel& g, int col, int k)
    {
        QStringList out;
        for (int r = 1; r <= k; ++r)
            out << g.text(col, r);
        return out;
    }

    QStringList offered;
    QStringList selCaptions;
};

// Sizes 50, 100, 80, 120, 60, 100 with 4, 6, 3, 12, 2, 5 nonconforming. Expected values from
// python3 (p-bar = 32/510, limits p-bar +- 3 sqrt(p-bar (1 - p-bar) / n_i), zones +- 2 sigma, 8 decimals).
TEST_F(AttributeChartViews, PChartLimitsFollowEachSampleSize)
{
    fillPairs({ { "50", "4" }, { "100", "6" }, { "80", "3" }, { "120", "12" }, { "60", "2" }, { "100", "5" } });
    chooseColumns("1", "2");
    orderLabels();
    click("mnuP");
    ASSERT_EQ(runner.shown.value(0), analysis::Selection::FormName);
    EXPECT_EQ(offered, (QStringList { "1", "2" }));
    EXPECT_EQ(selCaptions, (QStringList { "Sample size", "Nonconformity" }));
    EXPECT_EQ(transcript(), (QStringList { PStart, PCompleted }));
    EXPECT_FALSE(main->state().SelectionConfirmed);

    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), QStringLiteral("p control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("7"));
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(captions(g).mid(5), (QStringList { "p", "UCL", "CL", "LCL", "Out-of-control Code" }));
    EXPECT_EQ(gridRows(g, 1, 6),
        (QStringList { "|||||0.08|0.1656308|0.0627451|0|", "|||||0.06|0.13549627|0.0627451|0|",
            "|||||0.0375|0.14408339|0.0627451|0|", "|||||0.1|0.12915753|0.0627451|0|",
            "|||||0.03333333333|0.15666646|0.0627451|0|", "|||||0.05|0.13549627|0.0627451|0|" }));
    EXPECT_EQ(g.maxRows(), 6 + 13);
    EXPECT_EQ(g.text(6, 8), QStringLiteral(" [Out-of-control Code] "));
    for (int c = 1; c <= 5; ++c)
        EXPECT_TRUE(g.colHidden(c)) << c;

    const chart::ChartModel& m = form->ChartTwo()->model();
    EXPECT_EQ(steps(m, 1),
        (QStringList { "0.5:0.1656308", "1.5:0.1656308", "1.5:0.13549627", "2.5:0.13549627", "2.5:0.14408339",
            "3.5:0.14408339", "3.5:0.12915753", "4.5:0.12915753", "4.5:0.15666646", "5.5:0.15666646",
            "5.5:0.13549627", "6.5:0.13549627" }));
    // Every LCL is 0: each step carries it across its whole sample, so the line at 0 is drawn.
    EXPECT_EQ(steps(m, 2),
        (QStringList { "0.5:0", "1.5:0", "1.5:0", "2.5:0", "2.5:0", "3.5:0", "3.5:0", "4.5:0", "4.5:0", "5.5:0",
            "5.5:0", "6.5:0" }));
    // The lower zone of sample 1 is drawn where it falls, below the LCL at 0.
    EXPECT_EQ(
        steps(m, 4).mid(0, 4), (QStringList { "0.5:-0.00584537", "1.5:-0.00584537", "1.5:0.01424431", "2.5:0.01424431" }));
    EXPECT_EQ(m.group(2).style(1).line.pattern, chart::LinePattern::ShortDash);
    EXPECT_EQ(m.group(2).style(3).line.pattern, chart::LinePattern::Dot);
    EXPECT_EQ(m.group(2).style(4).line.color, chart::rgb(255, 0, 0));
    EXPECT_TRUE(points(m, 1).isEmpty());
    EXPECT_TRUE(points(m, 10).isEmpty());
    EXPECT_EQ(points(m, 4),
        (QStringList { "1:0.08", "2:0.06", "3:0.0375", "4:0.1", "5:0.03333333333", "6:0.05" }));
    EXPECT_EQ(points(m, 3).value(0), QStringLiteral("1:0.0627450980392157"));
    EXPECT_EQ(labels(m.axis(3)), (QStringList { "CL= 0.0627451@0.0627450980392157" }));
    EXPECT_EQ(labels(m.axis(1)).value(5), QStringLiteral("6@6"));
    EXPECT_EQ(m.axis(2).title, QStringLiteral("p"));
    EXPECT_EQ(range(m, 1), QStringLiteral("0.5..6.5"));
    using B = chart::ChartModel::Bound;
    // The lowest line drawn is sample 1's lower zone: the axis ends below it, so it shows above the
    // plot's frame.
    EXPECT_LT(m.bound(2, B::Min), -0.00584537);
    EXPECT_GT(m.bound(2, B::Min), -0.02);
    EXPECT_GE(m.bound(2, B::Max), 0.1656308);
    EXPECT_EQ(range(m, 2), range(m, 3));
    chart::ChartView& view = *form->ChartTwo();
    form->resize(900, 600);
    form->show();
    const QImage image = chartpixels::picture(view);
    const QRectF plot = view.plotAreaRect();
    const QPointF lclAt = view.pixelOfValue(3.25, 0.0, 3);
    EXPECT_GE(plot.bottom() - lclAt.y(), 3.0);
    // The LCL's red dashes at its height, smoothed edges included, across each sample but the fifth, whose
    // lower zone (0.00013) lies on it; the ends of each sample are left out, where the zones' steps cross
    // it. A short dash shows in about half the columns.
    for (const int sample : { 1, 2, 3, 4, 6 }) {
        SCOPED_TRACE(sample);
        const chartpixels::LineShown lcl = chartpixels::horizontalLine(
            view, image, sample - 0.4, sample + 0.4, 0.0, 3, testing_support::limitRed);
        EXPECT_GT(lcl.columns, 40);
        EXPECT_GT(lcl.shown, lcl.columns / 3);
    }
}

// Samples of 400 with p 0.15 and 0.155 lie in their own upper zone (0.14876893..0.16482007) and 0.075 in
// its lower one (0.06851327..0.0845644, python3): rule G marks samples 1 to 4. Judged by the last
// sample's wide limits (n = 20) none of them would be in a zone.
TEST_F(AttributeChartViews, PChartRulesJudgeEachSampleByItsOwnLimits)
{
    fillPairs({ { "400", "60" }, { "400", "62" }, { "400", "30" }, { "400", "35" }, { "20", "2" } });
    chooseColumns("1", "2");
    orderLabels();
    click("mnuP");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(codeColumn(*form->DataView(), 10, 5), (QStringList { "G ", "G ", "G ", "G ", "" }));
    EXPECT_EQ(points(form->ChartTwo()->model(), 5), (QStringList { "1:0.15", "2:0.155", "3:0.075", "4:0.0875" }));
}

TEST_F(AttributeChartViews, PChartRefusals)
{
    const QStringList improper { PStart, PCancel, PImproper };
    const QStringList unequal { PStart, QStringLiteral("cancel p control chart generation"),
        QStringLiteral("! p control chart must be equal valid data") };
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QStringList expected;
    };
    const QList<Case> cases {
        { "count above size", { { "10", "2" }, { "10", "11" } }, improper },
        { "size and count 0", { { "10", "2" }, { "0", "0" } }, improper },
        { "both empty", { { "10", "2" }, { "", "" }, { "10", "1" } }, improper },
        { "negative count", { { "10", "2" }, { "10", "-1" } }, improper },
        { "negative size", { { "10", "2" }, { "-5", "-6" } }, improper },
        { "size 0, negative count", { { "10", "2" }, { "0", "-1" } }, improper },
        { "count missing", { { "10", "2" }, { "10", "" } }, unequal },
        { "no nonconforming at all", { { "10", "0" }, { "20", "0" } }, improper },
        { "every unit nonconforming", { { "10", "10" }, { "20", "20" } }, improper },
        // Cells that are not numbers read as 0, except a number past the largest double, which reads
        // as its infinity: a size of +inf passes the row checks and leaves the sizes uncounted.
        { "size is text", { { "10", "2" }, { "ten", "1" } }, improper },
        { "count is text", { { "10", "2" }, { "10", "many" } }, unequal },
        { "size past the largest double", { { "10", "2" }, { "1e999", "1" } }, unequal },
        { "size below the lowest double", { { "10", "2" }, { "-1e999", "1" } }, improper },
        { "count past the largest double", { { "10", "2" }, { "10", "1e999" } }, improper },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        fillPairs(c.rows);
        chooseColumns("1", "2");
        orderLabels();
        click("mnuP");
        EXPECT_EQ(transcript(), c.expected);
        messages();
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
    }
}

TEST_F(AttributeChartViews, ColumnPairSelectionRefusals)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QString expected;
    };
    const QList<Case> cases {
        { "empty sheet", [this] { select(1, 1, 2, 3); }, QStringLiteral("! Select data from worksheet") },
        { "block right of the data",
            [this] {
                fill({ { "1", "2", "3" } });
                select(5, 1, 6, 5);
            },
            QStringLiteral("! Select data from worksheet") },
        { "one column of cells",
            [this] {
                fill({ { "1", "2" } });
                select(1, 1, 1, 5);
            },
            TwoColumns },
        { "one whole column",
            [this] {
                fill({ { "1", "2" } });
                select(1, 0, 1, 0);
            },
            TwoColumns },
        { "whole rows",
            [this] {
                fill({ { "1", "2" } });
                select(0, 1, 0, 1);
            },
            TwoColumns },
        { "whole sheet of one column",
            [this] {
                fill({ { "1" }, { "2" } });
                select(0, 0, 0, 0);
            },
            TwoColumns },
        { "block from the last data column on",
            [this] {
                fill({ { "1", "2" } });
                select(2, 1, 4, 1);
            },
            TwoColumns },
    };
    for (const char* tool : { "mnuP", "mnuU" }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tool) + ": " + c.name);
            restart();
            c.setUp();
            click(tool);
            EXPECT_EQ(transcript(), QStringList { c.expected });
            messages();
            EXPECT_TRUE(runner.shown.isEmpty());
        }
    }
    // A block reaching beyond the data is cut at it: B1:F5 over data in A1:C20 offers 2 and 3.
    restart();
    for (int r = 1; r <= 20; ++r)
        fill({ { "10", "1", "2" } }, 1, r);
    select(2, 1, 6, 5);
    chooseColumns("2", "3");
    cancelLabels();
    click("mnuP");
    EXPECT_EQ(offered, (QStringList { "2", "3" }));
    const shell::SharedState& st = main->state();
    EXPECT_EQ((QList<int> { st.BlockCol, st.BlockCol2, st.BlockRow, st.BlockRow2 }), (QList<int> { 2, 3, 1, 5 }));
    EXPECT_TRUE(transcript().isEmpty());
}

// Three samples of 10 with 3, 3, 4 nonconformities: u-bar 0.33333333, UCL 0.88105588, LCL 0 and the
// lower zone line -0.03181504 (the worked example; python3).
TEST_F(AttributeChartViews, UChartWorkedExample)
{
    fillPairs({ { "10", "3" }, { "10", "3" }, { "10", "4" } });
    chooseColumns("1", "2");
    orderLabels();
    click("mnuU");
    EXPECT_EQ(transcript(), (QStringList { UStart, UCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), QStringLiteral("u control chart"));
    EXPECT_EQ(gridRows(*form->DataView(), 1, 3),
        (QStringList { "|||||0.3|0.88105588|0.33333333|0|", "|||||0.3|0.88105588|0.33333333|0|",
            "|||||0.4|0.88105588|0.33333333|0|" }));
    const chart::ChartModel& m = form->ChartTwo()->model();
    EXPECT_EQ(steps(m, 3).value(0), QStringLiteral("0.5:0.6984817"));
    EXPECT_EQ(steps(m, 4).value(0), QStringLiteral("0.5:0")); // -0.03181504 stops at 0, as the LCL does
    EXPECT_EQ(labels(m.axis(3)), (QStringList { "CL= 0.33333333@0.33333333" }));
    EXPECT_EQ(m.axis(2).title, QStringLiteral("u"));
}

// Zero counts with u-bar 0.15 (n = 10): LCL 0, lower zone -0.09494897 (python3). A lower zone clamped to
// 0 would put every zero in the zone band and mark rule G.
TEST_F(AttributeChartViews, UChartZeroCountsAreNoZoneHits)
{
    fillPairs({ { "10", "0" }, { "10", "0" }, { "10", "0" }, { "10", "4" }, { "10", "3" }, { "10", "2" } });
    chooseColumns("1", "2");
    orderLabels();
    click("mnuU");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(codeColumn(*form->DataView(), 10, 6), (QStringList { "", "", "", "", "", "" }));
    EXPECT_TRUE(points(form->ChartTwo()->model(), 5).isEmpty());
}

TEST_F(AttributeChartViews, UChartRefusalsWriteNoLogLine)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QString expected;
    };
    const QList<Case> cases {
        { "size empty", { { "10", "2" }, { "", "1" } }, InvalidData },
        { "size not a number", { { "10", "2" }, { "ten", "1" } }, InvalidData },
        { "count empty", { { "10", "2" }, { "10", "" } }, UImproper },
        { "size 0", { { "10", "2" }, { "0", "1" } }, UImproper },
        { "negative size", { { "10", "2" }, { "-10", "1" } }, UImproper },
        { "negative count", { { "10", "2" }, { "10", "-3" } }, UImproper },
        { "all counts 0", { { "10", "0" }, { "10", "0" } }, UImproper },
        { "size past the largest double", { { "10", "2" }, { "1e999", "1" } }, InvalidData },
        { "count is text", { { "10", "2" }, { "10", "x" } }, UImproper },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        fillPairs(c.rows);
        chooseColumns("1", "2");
        orderLabels();
        click("mnuU");
        EXPECT_EQ(transcript(), QStringList { c.expected });
        messages();
        EXPECT_EQ(openControlWindows(), 0);
    }
}

// The code legend takes the 13 rows after the samples of a 1,000,000-row grid: 999,988 samples are
// refused before any window, naming the 999,987 that fit, and the run ends with the chart's cancel line.
TEST_F(AttributeChartViews, UChartMoreSamplesThanTheLegendLeavesRoomForEndWithTheCancelLine)
{
    constexpr int beyond = 999988;
    std::vector<double> sizes(beyond), counts(beyond);
    for (int i = 0; i < beyond; ++i) {
        sizes[static_cast<std::size_t>(i)] = 50 + i % 3;
        counts[static_cast<std::size_t>(i)] = i % 6;
    }
    sheet().setMaxRows(beyond);
    sheet().setNumbers(1, 1, sizes);
    sheet().setNumbers(2, 1, counts);
    select(1, 1, 2, beyond);
    chooseColumns("1", "2");
    orderLabels();
    click("mnuU");
    EXPECT_EQ(transcript(), (QStringList { UImproper + "\r\n\rThe report holds at most 999987 samples.", UCancel }));
    EXPECT_EQ(openControlWindows(), 0);
}

// Counts 12, 15, 9, 11, 8, 14 and 2, 3, 2, 20: the c chart's worked examples.
TEST_F(AttributeChartViews, CChartWorkedExamples)
{
    fillColumn({ "12", "15", "9", "11", "8", "14" });
    limitsEstimated();
    orderLabels();
    click("mnuC");
    EXPECT_EQ(transcript(), (QStringList { CStart, CCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), QStringLiteral("c control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("7"));
    EXPECT_EQ(gridRows(*form->DataView(), 1, 1), (QStringList { "|||||12|21.67349497|11.5|1.32650503|" }));
    const chart::ChartModel& m = form->ChartTwo()->model();
    EXPECT_EQ(labels(m.axis(3)),
        (QStringList { "UCL= 21.67349497@21.67349497", "LCL= 1.32650503@1.32650503", "CL= 11.5@11.5" }));
    EXPECT_EQ(range(m, 1), QStringLiteral("0.95..6.05"));
    EXPECT_EQ(points(m, 2).size(), 6);
    EXPECT_TRUE(points(m, 7).isEmpty());

    restart();
    fillColumn({ "2", "3", "2", "20" });
    limitsEstimated();
    orderLabels();
    click("mnuC");
    form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gridRows(*form->DataView(), 4, 4), (QStringList { "|||||20|14.54422863|6.75|0|* {L,red}" }));
    const chart::ChartModel& m2 = form->ChartTwo()->model();
    EXPECT_EQ(labels(m2.axis(3)), (QStringList { "UCL= 14.54422863@14.54422863", "CL= 6.75@6.75" }));
    EXPECT_TRUE(points(m2, 2).isEmpty());
    EXPECT_EQ(points(m2, 7), (QStringList { "4:20" }));
}

TEST_F(AttributeChartViews, CChartRefusals)
{
    struct Case {
        const char* name;
        QStringList column;
        QStringList expected;
    };
    const QList<Case> cases {
        { "column of zeros", { "0", "0", "0" }, { CStart, CCancel, CImproper } },
        { "negative count", { "4", "-1", "3" }, { CStart, CCancel, CImproper } },
        { "a cell not a number", { "4", "x", "3" }, { CStart, InvalidData, CCancel } },
        { "no number at all", { "x", "y" }, { InvalidData } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        fillColumn(c.column);
        limitsEstimated();
        orderLabels();
        click("mnuC");
        EXPECT_EQ(transcript(), c.expected);
        messages();
        EXPECT_EQ(openControlWindows(), 0);
    }
    for (auto [name, col, row, col2, row2] : { std::tuple { "two columns", 1, 1, 2, 3 },
             std::tuple { "whole rows", 0, 1, 0, 3 }, std::tuple { "whole sheet", 0, 0, 0, 0 } }) {
        SCOPED_TRACE(name);
        restart();
        fill({ { "1", "2" }, { "3", "4" }, { "5", "6" } });
        select(col, row, col2, row2);
        limitsEstimated();
        click("mnuC");
        EXPECT_EQ(transcript(), QStringList { QStringLiteral("! Please select one column only ") });
        messages();
    }
}

// Typed limits 10 / 5 / -1: the lower limit becomes 0 and the zones lie between it and the centre line,
// 5 - 0.66666 * 5 = 1.6667 on the c chart and 5 - 0.666666 * 5 = 1.66667 on the np chart (upper zones
// 8.3333 and 8.33333). The two counts of 1.5 lie in the lower zone band [0, LZ], so rule G (two of three
// points in a band) marks samples 4 to 6; from the typed -1 the zone would end at 1.00004 and mark none.
// A count of -1 lies below the limit.
TEST_F(AttributeChartViews, TypedLimitsBelowZeroGiveZonesFromZero)
{
    // c chart: the limits go to chart two and the grid's second block.
    fillColumn({ "4", "-1", "6", "5", "1.5", "1.5" });
    limitsTyped("10", "5", "-1");
    orderLabels();
    click("mnuC");
    EXPECT_EQ(transcript(), (QStringList { CStart, CCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gridRows(*form->DataView(), 2, 2), (QStringList { "|||||-1|10|5|0|* {L,red}" }));
    EXPECT_EQ(codeColumn(*form->DataView(), 10, 6), (QStringList { "", "* ", "", "G ", "G ", "G " }));
    EXPECT_EQ(labels(form->ChartTwo()->model().axis(3)), (QStringList { "UCL= 10@10", "CL= 5@5" }));
    controlcharts::AttributeCountInput in;
    in.counts = { 4, -1, 6, 5, 1.5, 1.5 };
    in.typed = controlcharts::AttributeTypedLimits { 10, 5, -1 };
    const auto out = controlcharts::computeCChart(in);
    ASSERT_FALSE(out.refused());
    EXPECT_DOUBLE_EQ(out.result.chartTwo->limits.LowerZone, 1.6667);
    EXPECT_DOUBLE_EQ(out.result.chartTwo->limits.UpperZone, 8.3333);

    // np chart: no LCL line at 0, and the zone lines drawn at the zones.
    restart();
    fillColumn({ "4", "3", "6", "5", "1.5", "1.5" });
    limitsTyped("10", "5", "-1");
    orderLabels();
    click("mnuPn");
    EXPECT_EQ(transcript(), (QStringList { NpStart, NpCompleted }));
    form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gridRows(*form->DataView(), 1, 1), (QStringList { "4|10|5|0|" }));
    EXPECT_EQ(codeColumn(*form->DataView(), 5, 6), (QStringList { "", "", "", "G ", "G ", "G " }));
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_TRUE(points(m, 2).isEmpty());
    EXPECT_EQ(points(m, 10).value(0), QStringLiteral("1:8.33333"));
    EXPECT_EQ(points(m, 11).value(0), QStringLiteral("1:1.66667"));
}

// Counts 3, 5, 2, 4, 6, 1, 3 in subgroups of 50: np-bar 24/7, s = sqrt(np-bar (1 - 24/350)); UCL
// 8.789655692952, zones 7.002627604825 and -0.145484747683, LCL 0 (python3, 12 decimals).
TEST_F(AttributeChartViews, NpChartEstimated)
{
    fillColumn({ "3", "5", "2", "4", "6", "1", "3" });
    limitsEstimated();
    orderLabels();
    subgroupSizes({ "50" });
    click("mnuPn");
    EXPECT_EQ(transcript(), (QStringList { NpStart, NpCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), QStringLiteral("np control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("6"));
    EXPECT_EQ(captions(*form->DataView()), (QStringList { "np", "UCL", "CL", "LCL", "Out-of-control Code" }));
    EXPECT_EQ(gridRows(*form->DataView(), 1, 1), (QStringList { "3|8.789655692952|3.428571428571|0|" }));
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_EQ(labels(m.axis(3)), (QStringList { "UCL= 8.78965569@8.789655692952", "CL= 3.42857143@3.428571428571" }));
    EXPECT_EQ(points(m, 10).value(0), QStringLiteral("1:7.002627604825"));
    // The lower zone is drawn where it falls, below 0; with the LCL at 0 no LCL line is drawn, so a zone
    // line at 0 would read as one.
    EXPECT_EQ(points(m, 11).value(0), QStringLiteral("1:-0.145484747683"));
    EXPECT_LT(m.bound(2, chart::ChartModel::Bound::Min), -0.145484747683);
    EXPECT_TRUE(points(m, 2).isEmpty());
    EXPECT_EQ(m.axis(2).title, QStringLiteral("np"));
    EXPECT_EQ(range(m, 1), QStringLiteral("0.95..7.05"));
}

// A subgroup size with a fraction is used unchanged: counts 3, 5, 2 in subgroups of 7.5, np-bar 10/3
// rounded to 12 decimals, s = sqrt(np-bar (1 - 10/22.5)); UCL 7.415816237971, zones 6.054988603092 and
// 0.611678063574, LCL 0 (mpmath, 40 digits; subgroups of 7 or 8 give other limits).
TEST_F(AttributeChartViews, NpChartFractionalSubgroup)
{
    fillColumn({ "3", "5", "2" });
    limitsEstimated();
    orderLabels();
    subgroupSizes({ "7.5" });
    click("mnuPn");
    EXPECT_EQ(transcript(), (QStringList { NpStart, NpCompleted }));
    EXPECT_EQ(main->state().NpSubgroupSize, 7.5);
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gridRows(*form->DataView(), 1, 1), (QStringList { "3|7.415816237971|3.333333333333|0|" }));
    const chart::ChartModel& m = form->ChartOne()->model();
    EXPECT_EQ(points(m, 10).value(0), QStringLiteral("1:6.054988603092"));
    EXPECT_EQ(points(m, 11).value(0), QStringLiteral("1:0.611678063574"));
    EXPECT_EQ(labels(m.axis(3)), (QStringList { "UCL= 7.41581624@7.415816237971", "CL= 3.33333333@3.333333333333" }));
}

// The subgroup size must cover the largest count (6), not the number of samples (7).
TEST_F(AttributeChartViews, NpSubgroupBoundIsTheLargestCount)
{
    fillColumn({ "3", "5", "2", "4", "6", "1", "3" });
    limitsEstimated();
    orderLabels();
    subgroupSizes({ "5", "6" });
    click("mnuPn");
    EXPECT_EQ(transcript(), (QStringList { NpStart, NpImproper, NpCompleted }));
    EXPECT_EQ(main->state().NpSubgroupSize, 6);
    ASSERT_NE(current(), nullptr);
}

TEST_F(AttributeChartViews, NpChartRefusals)
{
    struct Case {
        const char* name;
        QStringList column;
        QStringList sizes; // empty: typed limits 9 / 4 / 0
        QStringList expected;
    };
    const QList<Case> cases {
        { "negative count", { "3", "-1", "2" }, {}, { NpStart, NpCancel, NpImproper } },
        { "all counts 0", { "0", "0", "0" }, { "5" },
            { NpStart, NpCancel, QStringLiteral("! Control chart can't be done with selected data") } },
        { "all counts equal n", { "5", "5", "5" }, { "5" },
            { NpStart, NpCancel, QStringLiteral("! Control chart can't be done with selected data") } },
        { "a cell not a number", { "3", "x", "2" }, {}, { NpStart, InvalidData, NpCancel } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        fillColumn(c.column);
        limitsEstimated();
        orderLabels();
        if (!c.sizes.isEmpty())
            subgroupSizes(c.sizes);
        click("mnuPn");
        EXPECT_EQ(transcript(), c.expected);
        messages();
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
    }
    restart();
    fill({ { "1", "2" }, { "3", "4" } });
    select(0, 1, 0, 2);
    limitsEstimated();
    click("mnuPn");
    EXPECT_EQ(transcript(), QStringList { QStringLiteral("! Please select one column only") });
    messages();
}

// Thirty samples of varying size and a c chart, grabbed offscreen: the step lines and points show.
TEST_F(AttributeChartViews, PictureOfAPChartWithStepsAndACChart)
{
    for (int r = 1; r <= 30; ++r) {
        const int n = 40 + (r * 37) % 120;
        const int d = (r * 13) % 9 + n / 40;
        fill({ { QString::number(n), QString::number(d) } }, 1, r);
    }
    select(1, 1, 2, 30);
    chooseColumns("1", "2");
    orderLabels();
    click("mnuP");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    form->resize(1000, 650);
    QApplication::processEvents();
    const QImage p = form->ChartTwo()->grab().toImage();
    const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
    if (!dir.isEmpty())
        form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/p_chart.png"));
    int red = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            red += p.pixelColor(x, y).red() > 200 && p.pixelColor(x, y).green() < 120 ? 1 : 0;
    EXPECT_GT(red, 1000);
    // The highest point (sample 13) keeps its whole marker inside the plot.
    using B = chart::ChartModel::Bound;
    const chart::ChartModel& pm = form->ChartTwo()->model();
    const double top = form->DataView()->text(6, 13).toDouble();
    EXPECT_GT(pm.bound(2, B::Max) - top, 0.02 * (pm.bound(2, B::Max) - pm.bound(2, B::Min)));

    restart();
    fillColumn({ "12", "15", "9", "11", "8", "14", "22", "10", "7", "13" });
    limitsEstimated();
    orderLabels();
    click("mnuC");
    form = current();
    ASSERT_NE(form, nullptr);
    form->resize(1000, 650);
    QApplication::processEvents();
    if (!dir.isEmpty())
        form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/c_chart.png"));
    // The limits and the points where the counts put them: cbar = 121/10 = 12.1, limits 12.1 +- 3 sqrt(12.1)
    // = 22.5355 and 1.6645 (python3). The highest count, 22, lies 0.9487 of the way from the centre line
    // to the upper limit, the lowest, 7, 0.4887 of the way to the lower one; the marker reaches a few
    // pixels beyond.
    const QImage c = form->ChartTwo()->grab().toImage();
    const std::vector<double> lines = testing_support::horizontalLines(c, testing_support::limitRed, c.width() / 4);
    ASSERT_EQ(lines.size(), 3u);
    const QList<int> blue = testing_support::rowsWithColour(c, QColor(0, 0, 255), 1, 40);
    ASSERT_FALSE(blue.isEmpty());
    const double highest = lines[1] - 0.9487 * (lines[1] - lines[0]);
    const double lowest = lines[1] + 0.4887 * (lines[2] - lines[1]);
    EXPECT_NEAR(blue.first(), highest - 4, 4);
    EXPECT_NEAR(blue.last(), lowest + 4, 4);
}

// A block read from the top takes its number cells in one walk of the column; read from the bottom it
// goes row by row. Both read every cell alike, and as its text reads: numbers (one typed with a text
// of its own), text cells, blanks, holes, and rows beyond the data.
TEST(AttributeColumnCells, ReadFromTheTopAsRowByRow)
{
    grid::SheetModel sheet;
    sheet.setMaxCols(3);
    sheet.setMaxRows(30);
    const QStringList texts { "12", "074", "", "abc", "-5", "0.1", "1E+3", " ", "7", "", "3.5", "1e400", "0" };
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty())
            sheet.setText(2, i + 2, texts[i]);
    sheet.setText(3, 20, QStringLiteral("9")); // the data reach beyond column 2's last cell

    for (const auto& [top, bottom] : std::vector<std::pair<int, int>> { { 1, 22 }, { 3, 9 }, { 6, 6 }, { 15, 21 } }) {
        std::vector<int> down;
        for (int r = top; r <= bottom; ++r)
            down.push_back(r);
        const std::vector<int> up(down.rbegin(), down.rend());
        const std::vector<controlcharts::AttributeCell> fromTop = controlcharts::attributeColumnCells(sheet, down, 2);
        std::vector<controlcharts::AttributeCell> fromBottom = controlcharts::attributeColumnCells(sheet, up, 2);
        std::reverse(fromBottom.begin(), fromBottom.end());
        ASSERT_EQ(fromTop.size(), down.size());
        ASSERT_EQ(fromBottom.size(), down.size());
        for (std::size_t i = 0; i < down.size(); ++i) {
            const controlcharts::AttributeCell byText = controlcharts::attributeCell(sheet.text(2, down[i]));
            EXPECT_EQ(fromTop[i].data, fromBottom[i].data) << "row " << down[i];
            EXPECT_EQ(fromTop[i].data, byText.data) << "row " << down[i];
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fromTop[i].value), std::bit_cast<std::uint64_t>(fromBottom[i].value))
                << "row " << down[i];
            if (byText.data) {
                EXPECT_EQ(fromTop[i].value, byText.value) << "row " << down[i];
            }
        }
    }
    // Rows 2..14 as typed: data exactly where the text is a finite number.
    const std::vector<int> rows { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 };
    const std::vector<controlcharts::AttributeCell> cells = controlcharts::attributeColumnCells(sheet, rows, 2);
    const std::vector<bool> data { true, true, false, false, true, true, true, false, true, false, true, false, true };
    const std::vector<double> values { 12, 74, 0, 0, -5, 0.1, 1000, 0, 7, 0, 3.5, 0, 0 };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(cells[i].data, data[i]) << "row " << rows[i];
        if (data[i]) {
            EXPECT_EQ(cells[i].value, values[i]) << "row " << rows[i];
        }
    }
}
