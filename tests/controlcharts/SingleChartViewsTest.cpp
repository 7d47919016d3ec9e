// The xbar chart and the R chart alone, from their menu tools, headless.
#include "ControlChartViewFixture.h"

#include "platform/grid/SheetView.h"
#include "platform/menubar/MenuBar.h"

#include <QTabWidget>

using namespace controlcharts::testing;

class SingleChartViews : public ControlChartViewFixture {
protected:
    void fillRows(const QList<QStringList>& rows)
    {
        int row = 1;
        for (const QStringList& cells : rows)
            fill({ cells }, 1, row++);
    }
    // One chart run from the worksheet of the case, after a fresh start.
    void runCase(const QList<QStringList>& rows, const char* tool, std::function<void()> selectBlock)
    {
        TearDown();
        SetUp();
        fillRows(rows);
        selectBlock();
        click(tool);
    }
    // The legend rows span the five visible columns, which together hold the longest legend text.
    static void expectLegendReadable(analysis::ControlForm& form, int legendCol)
    {
        const grid::SheetView& view = *form.dataViewWidget();
        const grid::SheetModel& g = *form.DataView();
        int spanned = 0;
        for (int col = legendCol; col < legendCol + 5; ++col)
            spanned += view.columnWidth(col - 1);
        QFont font(g.style(legendCol, g.maxRows()).fontName);
        font.setPointSizeF(11);
        for (int row = g.maxRows() - 10; row <= g.maxRows(); ++row)
            EXPECT_GE(spanned, QFontMetrics(font).horizontalAdvance(g.text(legendCol, row))) << row;
    }
    // The refusal left no window behind, cleared CurrentControlForm and kept the worksheet usable.
    void expectNothingLeft()
    {
        messages();
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
        EXPECT_TRUE(tool("mnuGraph")->enabled());
        EXPECT_TRUE(runner.shown.isEmpty()); // no dialog on the way
    }
};

namespace {

const QString XStart = QStringLiteral("xbar control chart generation is starting");
const QString XCompleted = QStringLiteral("xbar control chart generation is completed");
const QString XCancel = QStringLiteral("Cancel xbar control chart generation");
const QString XFail = QStringLiteral("! Fail xbar control chart generation");
const QString RStart = QStringLiteral("R control chart generation is starting");
const QString RCompleted = QStringLiteral("R control chart generation is completed");
const QString RFail = QStringLiteral("! Fail R control chart generation");

} // namespace

TEST_F(SingleChartViews, XbarWorkedExample)
{
    // The two-by-two block 1, 3 / 2, 6 of the xbar builder's worked example: means 2 and 4, grand mean
    // 3, average range 3, A2 = 1.88: UCL 8.64, LCL -2.64, zone lines 6.76 and -0.76.
    fill({ { "1", "3" }, { "2", "6" } });
    select(1, 1, 2, 2);
    click("mnuBarX");
    EXPECT_EQ(transcript(), (QStringList { XStart, XCompleted }));
    EXPECT_TRUE(runner.shown.isEmpty());
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->caption(), QStringLiteral("xbar control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("6"));
    EXPECT_TRUE(form->ChartOne()->isVisibleTo(form));
    EXPECT_FALSE(form->ChartTwo()->isVisibleTo(form));

    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxCols(), 5);
    EXPECT_EQ(g.maxRows(), 2 + 13);
    EXPECT_EQ(captions(g).join(u'|'), QStringLiteral("xbar|UCL|CL|LCL|Out-of-control Code"));
    EXPECT_EQ(gridRows(g, 1, 3), (QStringList { "2|8.64|3|-2.64|", "4|8.64|3|-2.64|", "||||" }));
    EXPECT_EQ(g.text(1, 4), QStringLiteral(" [Out-of-control Code] "));
    EXPECT_EQ(g.text(1, 15).left(4), QStringLiteral(" I :"));
    EXPECT_EQ(form->dataViewWidget()->columnSpan(4 - 1, 0), 5);
    expectLegendReadable(*form, 1);

    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_EQ(one.header().text, QStringLiteral("xbar control chart"));
    EXPECT_EQ(one.footer().text, QStringLiteral("Sample"));
    EXPECT_EQ(one.footer().font.size, 12);
    EXPECT_EQ(points(one, 4), (QStringList { "1:2", "2:4" }));
    EXPECT_EQ(points(one, 1), (QStringList { "1:8.64", "2:8.64" }));
    EXPECT_EQ(points(one, 2), (QStringList { "1:-2.64", "2:-2.64" }));
    EXPECT_EQ(points(one, 10), (QStringList { "1:6.76", "2:6.76" }));
    EXPECT_EQ(points(one, 11), (QStringList { "1:-0.76", "2:-0.76" }));
    for (int s : { 5, 6, 7, 8, 9 })
        EXPECT_TRUE(points(one, s).isEmpty()) << s;
    EXPECT_EQ(one.axis(1).annotationMethod, chart::Annotation::Values); // plain sample numbers
    EXPECT_FALSE(one.axis(1).numSpacing.isDefault); // stepping by whole samples
    EXPECT_EQ(one.axis(1).numSpacing.value, 1);
    EXPECT_TRUE(one.axis(1).valueLabels.empty());
    EXPECT_EQ(labels(one.axis(3)), (QStringList { "UCL= 8.64@8.64", "LCL= -2.64@-2.64", "CL= 3@3" }));
    // By hand: the top line 8.64 is the data maximum, two decimals, so 8.6 plus one unit; the bottom
    // line -2.64 goes down by 0.1.
    EXPECT_EQ(range(one, 1), QStringLiteral("0.95..2.05"));
    EXPECT_EQ(range(one, 2), QStringLiteral("-2.74..8.7"));
    EXPECT_EQ(range(one, 3), range(one, 2));
}

TEST_F(SingleChartViews, XbarMeansShowEightDecimals)
{
    fill({ { "1", "2", "2" }, { "1", "2", "4" } });
    select(1, 1, 3, 2);
    click("mnuBarX");
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->DataView()->text(1, 1), QStringLiteral("1.66666667"));
    EXPECT_EQ(points(current()->ChartOne()->model(), 4).front(), QStringLiteral("1:1.66666667"));
}

TEST_F(SingleChartViews, XbarRefusals)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        std::function<void()> selectBlock;
        QStringList transcript;
    };
    const QString invalid = QStringLiteral("! Please, input valid data");
    const QList<QStringList> good { { "1", "3" }, { "2", "6" }, { "4", "5" } };
    const Case cases[] = {
        { "empty worksheet", {}, [this] { select(1, 1, 2, 3); }, { "! Select data from worksheet" } },
        { "no block", good, [this] { sheet().setActiveCell(1, 1); }, { invalid } },
        { "first column without a number", { { "a", "3" }, { "b", "6" } }, [this] { select(1, 1, 2, 2); },
            { XFail } },
        { "one whole column", good, [this] { select(2, 0, 2, 0); }, { XFail } },
        { "gap in the block", { { "1", "3" }, { "2", "" }, { "4", "5" } }, [this] { select(1, 1, 2, 3); },
            { XStart, invalid, XCancel } },
        { "one column of rows: subgroups of one", good, [this] { select(1, 1, 1, 3); },
            { XStart, XCancel, XFail } },
        { "every range zero", { { "1", "1" }, { "2", "2" } }, [this] { select(1, 1, 2, 2); },
            { XStart, XCancel, XFail } },
        // Means beyond the largest double would put inf into the grid.
        { "means overflow", { { "1E308", "1E308" }, { "1", "2" } }, [this] { select(1, 1, 2, 2); },
            { XStart, XCancel, XFail } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runCase(c.rows, "mnuBarX", c.selectBlock);
        EXPECT_EQ(transcript(), c.transcript);
        expectNothingLeft();
    }
}

TEST_F(SingleChartViews, RWorkedExample)
{
    // The R builder's worked example: ranges 3 and 6, R-bar 4.5, n = 3, D4 = 2.575, D3 = 0:
    // UCL 11.5875, LCL 0, upper zone line 9.225; no point marked.
    fill({ { "1", "4", "2" }, { "3", "3", "9" } });
    select(1, 1, 3, 2);
    click("mnuR");
    EXPECT_EQ(transcript(), (QStringList { RStart, RCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), QStringLiteral("R control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("7"));
    EXPECT_FALSE(form->ChartOne()->isVisibleTo(form));
    EXPECT_TRUE(form->ChartTwo()->isVisibleTo(form));

    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxCols(), 10);
    EXPECT_EQ(captions(g).join(u'|'), QStringLiteral("|||||R|UCL|CL|LCL|Out-of-control Code"));
    for (int col = 1; col <= 5; ++col)
        EXPECT_TRUE(g.colHidden(col)) << col;
    EXPECT_FALSE(g.colHidden(6));
    EXPECT_EQ(gridRows(g, 1, 2), (QStringList { "|||||3|11.5875|4.5|0|", "|||||6|11.5875|4.5|0|" }));
    EXPECT_EQ(g.text(6, 4), QStringLiteral(" [Out-of-control Code] "));
    EXPECT_EQ(g.text(1, 4), QString());
    EXPECT_EQ(g.maxRows(), 2 + 13);
    EXPECT_EQ(form->dataViewWidget()->columnSpan(4 - 1, 5), 5);
    expectLegendReadable(*form, 6);

    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(two.header().text, QStringLiteral("R control chart"));
    EXPECT_EQ(two.header().font.size, 12);
    EXPECT_EQ(two.footer().text, QStringLiteral("Sample"));
    EXPECT_EQ(points(two, 4), (QStringList { "1:3", "2:6" }));
    EXPECT_EQ(points(two, 1), (QStringList { "1:11.5875", "2:11.5875" }));
    EXPECT_EQ(points(two, 3), (QStringList { "1:4.5", "2:4.5" }));
    EXPECT_TRUE(points(two, 2).isEmpty()); // LCL 0: no values, and no line
    EXPECT_EQ(two.group(1).style(2).line.pattern, chart::LinePattern::None);
    for (int s : { 5, 6, 7, 8, 9, 10, 11 })
        EXPECT_TRUE(points(two, s).isEmpty()) << s;
    EXPECT_FALSE(two.axis(3).isShowing);
    EXPECT_TRUE(two.axis(3).valueLabels.empty());
    EXPECT_EQ(two.axis(2).title, QStringLiteral("R"));
    EXPECT_EQ(two.axis(1).annotationMethod, chart::Annotation::Values);
    EXPECT_EQ(two.group(2).numSeries(), 0); // the R-only chart leaves its second group alone
    // By hand: nothing is drawn on the y2 axis, so it takes no part in the range and the smallest
    // range drawn, 3, is the minimum (the R chart does not widen its lower bound); the top 11.5875 has
    // four decimals and goes up to 11.588.
    EXPECT_EQ(range(two, 2), QStringLiteral("3..11.588"));
    EXPECT_EQ(range(two, 3), range(two, 2));
}

// Ranges are taken at the data's own digits: 74.030 - 74.002 is 0.028 (in binary floating point the
// difference is 0.0280000000000058). Two subgroups of that range: R-bar 0.028, UCL 3.267 * 0.028 =
// 0.091476, LCL 0 (by hand).
TEST_F(SingleChartViews, RRangesKeepTheDigitsOfTheData)
{
    fill({ { "74.030", "74.002" }, { "74.030", "74.002" } });
    select(1, 1, 2, 2);
    click("mnuR");
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(gridRows(*current()->DataView(), 1, 2),
        (QStringList { "|||||0.028|0.091476|0.028|0|", "|||||0.028|0.091476|0.028|0|" }));
    EXPECT_EQ(points(current()->ChartTwo()->model(), 3), (QStringList { "1:0.028", "2:0.028" }));
}

TEST_F(SingleChartViews, RLowerLimitAboveZeroIsDrawn)
{
    // Subgroups of seven with ranges 5 and 7: R-bar 6, D4 = 1.924, D3 = 0.076: UCL 11.544, LCL 0.456.
    fill({ { "0", "1", "2", "3", "4", "5", "5" }, { "0", "7", "1", "1", "1", "1", "1" } });
    select(1, 1, 7, 2);
    click("mnuR");
    ASSERT_NE(current(), nullptr);
    const chart::ChartModel& two = current()->ChartTwo()->model();
    EXPECT_EQ(points(two, 2), (QStringList { "1:0.456", "2:0.456" }));
    EXPECT_EQ(points(two, 1), (QStringList { "1:11.544", "2:11.544" }));
    EXPECT_EQ(two.group(1).style(2).line.pattern, chart::LinePattern::ShortDash);
    EXPECT_EQ(gridRows(*current()->DataView(), 1, 1), QStringList { "|||||5|11.544|6|0.456|" });
}

TEST_F(SingleChartViews, RFromOneColumnHasNoLimits)
{
    fill({ { "4" }, { "5" }, { "7" } });
    select(1, 1, 1, 3);
    click("mnuR");
    EXPECT_EQ(transcript(), (QStringList { RStart, RCompleted }));
    ASSERT_NE(current(), nullptr);
    // Ranges of one value are 0: no upper limit in the grid, the centre and lower limit 0, nothing marked.
    EXPECT_EQ(gridRows(*current()->DataView(), 1, 3),
        (QStringList { "|||||0||0|0|", "|||||0||0|0|", "|||||0||0|0|" }));
    const chart::ChartModel& two = current()->ChartTwo()->model();
    EXPECT_EQ(points(two, 1), (QStringList { "1:0", "2:0", "3:0" }));
    EXPECT_TRUE(points(two, 2).isEmpty());
    EXPECT_TRUE(points(two, 5).isEmpty());
}

TEST_F(SingleChartViews, RRefusals)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        std::function<void()> selectBlock;
        QStringList transcript;
    };
    const QList<QStringList> good { { "1", "3" }, { "2", "6" }, { "4", "5" } };
    const Case cases[] = {
        { "empty worksheet", {}, [this] { select(1, 1, 2, 3); }, { "! Select data from worksheet" } },
        { "no block", good, [this] { sheet().setActiveCell(1, 1); }, { "! Select valid data" } },
        { "first column without a number", { { "a", "3" }, { "b", "6" } }, [this] { select(1, 1, 2, 2); },
            { RFail } },
        { "one whole column", good, [this] { select(2, 0, 2, 0); }, { RFail } },
        { "word in the block", { { "1", "3" }, { "2", "x" }, { "4", "5" } }, [this] { select(1, 1, 2, 3); },
            { RStart, "! Please, input valid data", "Cancel R control chart generation" } },
        // Ranges beyond the largest double would put inf into the grid.
        { "ranges overflow", { { "1E308", "-1E308" }, { "1", "2" } }, [this] { select(1, 1, 2, 2); },
            { RStart, RFail, "Cancel R control chart generation" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runCase(c.rows, "mnuR", c.selectBlock);
        EXPECT_EQ(transcript(), c.transcript);
        expectNothingLeft();
    }
}

TEST_F(SingleChartViews, RefusalClearsCurrentWindowButLeavesOlderOnesOpen)
{
    fill({ { "1", "3" }, { "2", "6" } });
    select(1, 1, 2, 2);
    click("mnuR");
    ASSERT_NE(current(), nullptr);
    activateWorksheet();
    sheet().setText(2, 2, QStringLiteral("x"));
    click("mnuR");
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(openControlWindows(), 1);
}
