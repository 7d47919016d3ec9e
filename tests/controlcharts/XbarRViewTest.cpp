// The xbar-R chart from its menu tool through the real limit and x-axis dialogs, headless.
#include "ControlChartViewFixture.h"

#include "platform/grid/SheetView.h"

#include <QTabWidget>

using namespace controlcharts::testing;

class XbarRView : public ControlChartViewFixture {
protected:
    // Thirteen subgroups of three in columns 1-3 with their labels in column 4: a run of seven
    // ranges below the centre line, zone points, a mean above and one below the xbar limits and a
    // range above the R limit.
    void fillWorkedSheet()
    {
        fill({ { "9.0", "10.0", "11.0", "L1" }, { "8.5", "9.5", "10.0", "L2" }, { "9.0", "9.2", "9.4", "L3" },
            { "10.2", "10.5", "10.8", "L4" }, { "10.1", "10.4", "10.9", "L5" },
            { "10.3", "10.6", "10.6", "L6" }, { "10.0", "10.9", "10.6", "L7" },
            { "10.4", "10.2", "10.7", "L8" }, { "10.6", "10.3", "10.5", "L9" },
            { "10.2", "10.8", "10.4", "L10" }, { "13.0", "12.5", "14.0", "L11" },
            { "7.0", "6.0", "7.5", "L12" }, { "9.0", "11.0", "13.5", "L13" } });
    }
    // Builds a window successfully, so that a later refusal has an older window to leave alone.
    void buildOnePriorWindow()
    {
        fill({ { "1", "2" }, { "2", "4" }, { "3", "3" } }, 20, 1);
        select(20, 1, 21, 3);
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
        ASSERT_NE(current(), nullptr);
        sheet().clearRange(20, 1, 21, 3);
        activateWorksheet();
        restartTranscript();
    }
};

namespace {

const QString Start = QStringLiteral("xbar-R control chart generation is starting");
const QString Completed = QStringLiteral("xbar-R control chart generation is completed");
const QString Cancel = QStringLiteral("Cancel xbar-R control chart generation");

} // namespace

TEST_F(XbarRView, WorkedSheetWithEstimatedLimitsAndColumnLabels)
{
    fillWorkedSheet();
    select(1, 1, 3, 13);
    estimatedLimits();
    QStringList offered;
    columnLabels(QStringLiteral("4"), "Angle90", &offered);
    click("mnuBarX-R");

    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(runner.shown, (QStringList { "ControlTwoLimit", "ControlData" }));
    EXPECT_EQ(offered, QStringList { "4" }); // the block's own columns are not offered
    EXPECT_EQ(transcript(), (QStringList { Start, Completed }));

    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(openControlWindows(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->caption(), QStringLiteral("xbar-R control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("5"));
    EXPECT_EQ(form->ControlTab()->currentIndex(), 0);
    EXPECT_TRUE(form->ChartOne()->isVisibleTo(form) && form->ChartTwo()->isVisibleTo(form));

    // Expected texts from an independent python3 script (standard library only) that follows the
    // documented arithmetic: grid means and ranges to 4 decimals half to even, the grand mean from means
    // rounded to 6 decimals, A2 = 1.023, D3 = 0, D4 = 2.575, limits to 8 decimals, the centre lines
    // unrounded at 15 significant digits, rules A-I from their counters and windows.
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxCols(), 10);
    EXPECT_EQ(g.maxRows(), 13 + 13);
    EXPECT_EQ(captions(g).join(u'|'),
        QStringLiteral("xbar|xbar UCL|xbar CL|xbar LCL|xbar Code|R|R UCL|R CL|R LCL|R Code"));
    const QString x = QStringLiteral("|11.44519492|10.2333333846154|9.02147185|");
    const QString r = QStringLiteral("|3.05038462|1.18461538461538|0|");
    EXPECT_EQ(gridRows(g, 1, 13),
        (QStringList {
            "10" + x + "G |2" + r,
            "9.3333" + x + "G |1.5" + r,
            "9.2" + x + "G |0.4" + r + "A ",
            "10.5" + x + "G A |0.6" + r + "A ",
            "10.4667" + x + "A |0.8" + r + "A ",
            "10.5" + x + "A |0.3" + r + "A ",
            "10.5" + x + "A |0.9" + r + "A ",
            "10.4333" + x + "A |0.5" + r + "A ",
            "10.4667" + x + "A |0.3" + r + "A ",
            "10.4667" + x + "A |0.6" + r + "A ",
            "13.1667" + x + "* A {L,red}|1.5" + r,
            "6.8333" + x + "* {L,red}|1.5" + r,
            "11.1667" + x + "|4.5" + r + "* {L,red}",
        }));
    for (int col : { 1, 2, 3, 4, 6, 7, 8, 9 })
        EXPECT_EQ(g.typeHAlign(col, 5), grid::HAlign::Right) << col;
    EXPECT_EQ(g.text(1, 14), QString());
    EXPECT_EQ(g.text(1, 15), QStringLiteral(" [xbar & R Code] "));
    EXPECT_EQ(g.foreColor(1, 15), chart::rgb(0, 0, 255));
    EXPECT_EQ(g.text(1, 16), QStringLiteral(" * : outside the control limits"));
    EXPECT_EQ(g.text(1, 26),
        QStringLiteral(" I : at least four out of 10 successive points fall in between 2sigma and 3sigma "));
    EXPECT_EQ(g.fontSize(1, 26), 11);
    EXPECT_EQ(g.colWidth(1), 15);
    EXPECT_EQ(g.colWidth(0), 7);
    // The unrounded centre lines do not fit 15 units: their columns grow, so no digit is cut off.
    const grid::SheetView& view = *form->dataViewWidget();
    for (int col : { 3, 8 }) {
        QFont font(g.style(col, 1).fontName);
        font.setPointSizeF(g.style(col, 1).fontSize);
        const QFontMetrics metrics(font);
        EXPECT_GT(g.colWidth(col), 15) << col;
        EXPECT_GE(view.columnWidth(col - 1), metrics.horizontalAdvance(g.text(col, 1))) << col;
    }
    // The legend texts are wider than their column: each row spans the block, so it reads in full.
    EXPECT_EQ(form->dataViewWidget()->columnSpan(15 - 1, 0), 10);
    EXPECT_EQ(form->dataViewWidget()->columnSpan(12 - 1, 0), 1);

    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_EQ(one.header().text, QStringLiteral("xbar-R control chart"));
    EXPECT_EQ(one.group(1).numSeries(), 11);
    EXPECT_EQ(points(one, 1).size(), 13);
    EXPECT_EQ(points(one, 1).front(), QStringLiteral("1:11.44519492"));
    EXPECT_EQ(points(one, 2).back(), QStringLiteral("13:9.02147185"));
    EXPECT_EQ(points(one, 3).front(), QStringLiteral("1:10.2333333846154"));
    EXPECT_EQ(points(one, 10).front(), QStringLiteral("1:11.04124108"));
    EXPECT_EQ(points(one, 11).front(), QStringLiteral("1:9.42542569"));
    EXPECT_EQ(points(one, 4).mid(9, 3), (QStringList { "10:10.4667", "11:13.1667", "12:6.8333" }));
    EXPECT_EQ(points(one, 7), (QStringList { "11:13.1667", "12:6.8333" }));
    EXPECT_EQ(points(one, 8), points(one, 7));
    EXPECT_EQ(points(one, 9), points(one, 7));
    EXPECT_EQ(points(one, 5).size(), 11); // every coded point is ringed, and no other
    EXPECT_EQ(points(one, 5).back(), QStringLiteral("11:13.1667"));
    EXPECT_EQ(points(one, 6), points(one, 5));
    EXPECT_EQ(one.group(1).x(7, 3), 3); // the x of series 1 is every series' x
    EXPECT_EQ(one.axis(1).annotationMethod, chart::Annotation::ValueLabels);
    EXPECT_EQ(one.axis(1).annotationRotation, 90);
    EXPECT_EQ(labels(one.axis(1)).mid(0, 2), (QStringList { "L1@1", "L2@2" }));
    EXPECT_EQ(labels(one.axis(1)).back(), QStringLiteral("L13@13"));
    EXPECT_TRUE(one.axis(3).isShowing);
    EXPECT_EQ(labels(one.axis(3)),
        (QStringList { "UCL= 11.44519492@11.44519492", "LCL= 9.02147185@9.02147185",
            "CL= 10.23333338@10.2333333846154" }));
    EXPECT_EQ(one.axis(2).title, QStringLiteral("xbar"));
    // Ranges by hand from the rescaling rules: the data run from 6.8333 to 13.1667; the top has four
    // decimals and goes up to 13.167, the bottom goes down by 0.001 to 6.8323; y2 takes the same range.
    EXPECT_EQ(range(one, 1), QStringLiteral("0.95..13.05"));
    EXPECT_EQ(range(one, 2), QStringLiteral("6.8323..13.167"));
    EXPECT_EQ(range(one, 3), range(one, 2));
    EXPECT_EQ(one.group(2).numSeries(), 1);

    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(two.footer().text, QStringLiteral("Sample"));
    EXPECT_EQ(two.header().text, QString());
    EXPECT_EQ(points(two, 4).back(), QStringLiteral("13:4.5"));
    EXPECT_EQ(points(two, 2).size(), 13); // LCL 0 is given at every point, its line undrawn
    EXPECT_EQ(two.group(1).style(2).line.pattern, chart::LinePattern::None);
    EXPECT_TRUE(points(two, 10).isEmpty());
    EXPECT_EQ(points(two, 7), QStringList { "13:4.5" });
    EXPECT_EQ(points(two, 5).front(), QStringLiteral("3:0.4"));
    EXPECT_EQ(labels(two.axis(3)),
        (QStringList { "UCL= 3.05038462@3.05038462", "CL= 1.18461538@1.18461538461538", "LCL= 0@0" }));
    EXPECT_EQ(labels(two.axis(1)).back(), QStringLiteral("L13@13"));
    EXPECT_EQ(two.axis(1).annotationRotation, 90);
    EXPECT_EQ(two.axis(2).title, QStringLiteral("R"));
    // 4.5 matches the data maximum: one decimal, rounded half to even to 4 and so one unit up to 5.
    EXPECT_EQ(range(two, 2), QStringLiteral("0..5"));
    EXPECT_EQ(range(two, 3), range(two, 2));
    EXPECT_EQ(main->state().AnalysisMode, shell::ModeXbarR);
}

TEST_F(XbarRView, TypedLimitsAndOrderLabels)
{
    fillWorkedSheet();
    select(1, 1, 3, 13);
    typedLimits({ "13", "10", "7", "3", "1.5", "0" });
    orderLabels();
    click("mnuBarX-R");
    EXPECT_EQ(transcript(), (QStringList { Start, Completed }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(gridRows(g, 11, 13),
        (QStringList { "13.1667|13|10|7|* A {L,red}|1.5|3|1.5|0|", "6.8333|13|10|7|* {L,red}|1.5|3|1.5|0|",
            "11.1667|13|10|7||4.5|3|1.5|0|* {L,red}" }));
    const chart::ChartModel& one = form->ChartOne()->model();
    // Zone lines of typed limits: 10 +/- 0.666666 x 3.
    EXPECT_EQ(points(one, 10).front(), QStringLiteral("1:11.999998"));
    EXPECT_EQ(points(one, 11).front(), QStringLiteral("1:8.000002"));
    EXPECT_EQ(one.axis(1).annotationMethod, chart::Annotation::ValueLabels);
    EXPECT_EQ(one.axis(1).annotationRotation, 0);
    EXPECT_EQ(labels(one.axis(1)).mid(0, 3), (QStringList { "1@1", "2@2", "3@3" }));
    EXPECT_EQ(labels(one.axis(3)), (QStringList { "UCL= 13@13", "LCL= 7@7", "CL= 10@10" }));
    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(labels(two.axis(3)), (QStringList { "UCL= 3@3", "CL= 1.5@1.5", "LCL= 0@0" }));
}

// Deviations from nominal lie below 0: the xbar chart takes typed limits that do too, and draws its lines at
// them; the R chart's own limits stay positive.
TEST_F(XbarRView, TypedLimitsOfNegativeDeviations)
{
    fill({ { "-0.012", "-0.008", "-0.015" }, { "-0.010", "-0.006", "-0.011" }, { "-0.009", "-0.014", "-0.020" },
        { "-0.010", "-0.013", "-0.007" } });
    select(1, 1, 3, 4);
    typedLimits({ "-0.004", "-0.011", "-0.018", "0.02", "0.008", "0" });
    orderLabels();
    click("mnuBarX-R");
    EXPECT_EQ(transcript(), (QStringList { Start, Completed }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_EQ(points(one, 1), (QStringList { "1:-0.004", "2:-0.004", "3:-0.004", "4:-0.004" }));
    EXPECT_EQ(points(one, 3).back(), QStringLiteral("4:-0.011"));
    EXPECT_EQ(points(one, 2).back(), QStringLiteral("4:-0.018"));
    EXPECT_EQ(labels(one.axis(3)), (QStringList { "UCL= -0.004@-0.004", "LCL= -0.018@-0.018", "CL= -0.011@-0.011" }));
    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(labels(two.axis(3)), (QStringList { "UCL= 0.02@0.02", "CL= 0.008@0.008", "LCL= 0@0" }));
}

TEST_F(XbarRView, BlockDrawnUpwardsIsReadAndLabelledFromItsFirstRowUp)
{
    fillWorkedSheet();
    select(3, 13, 1, 11); // from C13 up and left to A11
    estimatedLimits();
    columnLabels(QStringLiteral("4"), "Angle45");
    click("mnuBarX-R");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    // Subgroup 1 is row 13 read from column 3 leftwards; its label is that row's.
    EXPECT_EQ(form->DataView()->text(1, 1), QStringLiteral("11.1667"));
    EXPECT_EQ(form->DataView()->text(1, 3), QStringLiteral("13.1667"));
    EXPECT_EQ(labels(form->ChartOne()->model().axis(1)), (QStringList { "L13@1", "L12@2", "L11@3" }));
    EXPECT_EQ(form->ChartOne()->model().axis(1).annotationRotation, 45);
}

TEST_F(XbarRView, RefusalsBeforeTheWindow)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool labelDialog;
        QStringList transcript;
    };
    const QString improper = QStringLiteral("! Improper data for xbar-R control chart");
    const Case cases[] = {
        { "empty worksheet", [this] { select(1, 1, 3, 5); }, false, { "! Select data from worksheet" } },
        { "no block, only a current cell",
            [this] {
                fillWorkedSheet();
                sheet().setActiveCell(2, 2);
            },
            false, { "! Please, input valid data" } },
        { "one column of a few rows",
            [this] {
                fillWorkedSheet();
                select(2, 1, 2, 13);
            },
            false, { "! If n=1, please select x-MR control chart" } },
        { "one whole column",
            [this] {
                fillWorkedSheet();
                select(2, 0, 2, 0);
            },
            false, { "! If n=1, please select x-MR control chart" } },
        { "first column without a number",
            [this] {
                fillWorkedSheet();
                select(4, 1, 1, 13); // column 4 holds the labels and comes first
            },
            true, { improper } },
        { "block wholly below the data",
            [this] {
                fillWorkedSheet();
                select(1, 20, 3, 25);
            },
            true, { improper } },
        { "block wholly right of the data",
            [this] {
                fillWorkedSheet();
                select(6, 1, 8, 5);
            },
            true, { improper } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange();
        estimatedLimits();
        if (c.labelDialog)
            orderLabels();
        click("mnuBarX-R");
        EXPECT_EQ(transcript(), c.transcript);
        messages();
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
        EXPECT_TRUE(runner.unexpected.isEmpty());
        // The limit dialog is gone in every case.
        EXPECT_EQ(main->sharedForm(analysis::ControlTwoLimit::FormName), nullptr);
    }
}

TEST_F(XbarRView, CancelledLabelDialogLeavesNoTrace)
{
    fillWorkedSheet();
    select(1, 1, 3, 13);
    estimatedLimits();
    cancelLabels();
    click("mnuBarX-R");
    EXPECT_TRUE(transcript().isEmpty());
    EXPECT_EQ(openControlWindows(), 0);
    EXPECT_EQ(main->state().XLabelColumn, -2);
}

TEST_F(XbarRView, RefusalsWhileTheWindowIsFilledLeaveNoWindow)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QStringList transcript;
    };
    const QString confirm = QStringLiteral("! Confirm selected data");
    const Case cases[] = {
        { "gap in a column with data", { { "1", "2", "3" }, { "2", "", "4" }, { "3", "5", "4" } },
            { Start, confirm, Cancel } },
        { "word in place of a number", { { "1", "2", "3" }, { "2", "x", "4" }, { "3", "5", "4" } },
            { Start, confirm, Cancel } },
        { "every range zero", { { "1", "1", "1" }, { "2", "2", "2" }, { "3", "3", "3" } },
            { Start, Cancel, "! Fail xbar-R control chart generation" } },
        { "second column empty: subgroups of one", { { "1", "", "" }, { "2", "", "" }, { "4", "", "" } },
            { Start, Cancel, "! Fail xbar-R control chart generation" } },
        // Ranges beyond the largest double would put inf into the grid: refused as improper data.
        { "ranges overflow", { { "1E308", "-1E308", "0" }, { "1", "2", "3" } },
            { Start, "! Improper data for xbar-R control chart", Cancel } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        buildOnePriorWindow();
        int row = 1;
        for (const QStringList& cells : c.rows)
            fill({ cells }, 1, row++);
        select(1, 1, 3, static_cast<int>(c.rows.size()));
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
        EXPECT_EQ(transcript(), c.transcript);
        messages();
        EXPECT_EQ(openControlWindows(), 1); // only the earlier window
        EXPECT_EQ(current(), nullptr);
        for (shell::DocumentWindow* w : main->documentWindows())
            EXPECT_NE(w->tag(), QStringLiteral("-1"));
    }
}

TEST_F(XbarRView, WholeRowsBelowTheDataAreEmptySubgroups)
{
    fill({ { "1", "2", "3" }, { "2", "3", "5" }, { "3", "5", "4" } });
    select(0, 1, 0, 400000); // whole rows 1 to 400000, not cut at the data
    estimatedLimits();
    orderLabels();
    click("mnuBarX-R");
    EXPECT_EQ(transcript(), (QStringList { Start, "! Confirm selected data", Cancel }));
    EXPECT_EQ(openControlWindows(), 0);
}

TEST_F(XbarRView, WholeSheetAndWholeColumnsSkipColumnsWithoutData)
{
    fill({ { "1", "", "2" }, { "2", "", "6" } });
    for (const auto& [col, col2] : { std::pair { 0, 0 }, std::pair { 1, 3 } }) {
        SCOPED_TRACE(col);
        select(col, 0, col2, 0);
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
        analysis::ControlForm* form = current();
        ASSERT_NE(form, nullptr);
        // Subgroups 1, 2 and 2, 6 (column 2 holds nothing and is skipped): means 1.5 and 4, ranges 1 and 4.
        const grid::SheetModel& g = *form->DataView();
        EXPECT_EQ(QStringList({ g.text(1, 1), g.text(1, 2), g.text(6, 1), g.text(6, 2) }),
            (QStringList { "1.5", "4", "1", "4" }));
        form->close();
    }
}

// Twenty-five subgroups of five diameters around 74.002 (thousandths): the ranges sum to 0.576, so R-bar
// is 0.02304 exactly. Each range is a difference of two nearby binary values, which is off in its 13th
// digit; the grid and the labels show the ranges and their mean as the data give them, without those
// digits. Expected numbers from python3's fractions and decimal modules (half to even; D4 = 2.115, A2 = 0.577).
TEST_F(XbarRView, RangesOfDiametersShowNoBinaryNoise)
{
    const int base[] = { -12, -3, 4, 9, 12 };
    const int shift[] = { 0, 1, -1, 2, -2 };
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 5; ++c) {
            int v = 74002 + base[c] + (c >= 1 && c <= 3 ? shift[r % 5] : 0);
            if (c == 4 && r < 13)
                v -= 2;
            sheet().setText(c + 1, r + 1, QStringLiteral("%1.%2").arg(v / 1000).arg(v % 1000, 3, 10, QLatin1Char('0')));
        }
    }
    ASSERT_EQ(sheet().text(5, 14), QStringLiteral("74.014"));
    select(1, 1, 5, 25);
    estimatedLimits();
    orderLabels();
    click("mnuBarX-R");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    QStringList first;
    for (int col : { 1, 2, 3, 4, 6, 7, 8, 9 })
        first << g.text(col, 1);
    EXPECT_EQ(first.join(u'|'), QStringLiteral("74.0036|74.01708608|74.003792|73.99049792|0.022|0.0487296|0.02304|0"));
    EXPECT_EQ(g.text(8, 25), QStringLiteral("0.02304"));
    EXPECT_EQ(g.text(6, 25), QStringLiteral("0.024"));
    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(labels(two.axis(3)),
        (QStringList { "UCL= 0.0487296@0.0487296", "CL= 0.02304@0.02304", "LCL= 0@0" }));
}
