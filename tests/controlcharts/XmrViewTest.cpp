// The x-MR chart from its menu tool through the real limit and x-axis dialogs, headless.
#include "ControlChartViewFixture.h"
#include "platform/chart/ReducedPictures.h"

#include "controlcharts/ControlWindowFill.h"
#include "controlcharts/XmrChart.h"

#include <random>

using namespace controlcharts::testing;

class XmrView : public ControlChartViewFixture {
protected:
    // Ten individual values in column 1 with labels in column 2; the ninth lies above the upper limit.
    void fillIndividuals()
    {
        fill({ { "5.0", "a" }, { "5.4", "b" }, { "4.8", "c" }, { "5.1", "d" }, { "5.9", "e" }, { "5.2", "f" },
            { "5.0", "g" }, { "4.9", "h" }, { "8.5", "i" }, { "5.1", "j" } });
    }
    // The chart of the first rows of column 1, its limits estimated and its points numbered in order.
    analysis::ControlForm* chartOfRows(int rows)
    {
        select(1, 1, 1, rows);
        estimatedLimits();
        orderLabels();
        click("mnuX-Rs");
        return current();
    }
};

namespace {

const QString XmrStart = QStringLiteral("x-MR control chart generation is starting");
const QString XmrCompleted = QStringLiteral("x-MR control chart generation is completed");
const QString XmrCancel = QStringLiteral("Cancel x-MR control chart generation");

} // namespace

TEST_F(XmrView, EstimatedLimitsGridChartsAndLegend)
{
    fillIndividuals();
    select(1, 1, 1, 10);
    estimatedLimits();
    QStringList offered;
    columnLabels(QStringLiteral("2"), "Angle90", &offered);
    click("mnuX-Rs");

    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(runner.shown, (QStringList { "ControlTwoLimit", "ControlData" }));
    EXPECT_EQ(offered, QStringList { "2" });
    EXPECT_EQ(transcript(), (QStringList { XmrStart, XmrCompleted }));
    EXPECT_EQ(main->state().AnalysisMode, shell::ModeXMR);

    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->caption(), QStringLiteral("x-MR control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("5"));

    // Expected numbers from an independent python3 script (decimal module, half to even): mean of the
    // ten values 5.49 unrounded, MRbar = 10.1 / 9, UCL/LCL = mean +/- 2.66 MRbar, zone lines
    // mean +/- 1.7726666666489397 MRbar, MR UCL = 3.267 MRbar, all to 8 decimals.
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxCols(), 10);
    EXPECT_EQ(g.maxRows(), 10 + 13);
    EXPECT_EQ(captions(g).join(u'|'), QStringLiteral("x|x UCL|CL|x LCL|x Code|MR|MR UCL|MR CL|MR LCL|MR Code"));
    // Row 1 has no moving range: columns 6 to 9 stay empty, and no rule reads it.
    EXPECT_EQ(gridRows(g, 1, 1).front(), QStringLiteral("5|8.47511111|5.49|2.50488889||||||"));
    // Moving ranges 2 to 8 lie below MRbar: a run of seven, each coded "A ".
    EXPECT_EQ(gridRows(g, 2, 2).front(),
        QStringLiteral("5.4|8.47511111|5.49|2.50488889||0.4|3.6663|1.12222222|0|A "));
    EXPECT_EQ(g.text(10, 8), QStringLiteral("A "));
    EXPECT_EQ(gridRows(g, 9, 9).front(),
        QStringLiteral("8.5|8.47511111|5.49|2.50488889|* {L,red}|3.6|3.6663|1.12222222|0|"));
    EXPECT_EQ(gridRows(g, 10, 10).front(),
        QStringLiteral("5.1|8.47511111|5.49|2.50488889||3.4|3.6663|1.12222222|0|"));
    for (int col : { 1, 2, 3, 4, 6, 7, 8, 9 })
        EXPECT_EQ(g.typeHAlign(col, 5), grid::HAlign::Right) << col;
    EXPECT_EQ(g.text(1, 11), QString());
    EXPECT_EQ(g.text(1, 12), QStringLiteral(" [x & MR Code] "));
    EXPECT_EQ(g.foreColor(1, 12), chart::rgb(0, 0, 255));
    EXPECT_EQ(g.text(1, 23),
        QStringLiteral(" I : at least four out of 10 successive points fall in between 2sigma and 3sigma "));

    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_EQ(points(one, 1).size(), 10);
    EXPECT_EQ(points(one, 1).front(), QStringLiteral("1:8.47511111"));
    EXPECT_EQ(points(one, 3).front(), QStringLiteral("1:5.49"));
    EXPECT_EQ(points(one, 10).front(), QStringLiteral("1:7.47932593"));
    EXPECT_EQ(points(one, 11).front(), QStringLiteral("1:3.50067407"));
    EXPECT_EQ(points(one, 7), QStringList { "9:8.5" });
    EXPECT_EQ(labels(one.axis(1)).mid(0, 2), (QStringList { "a@1", "b@2" }));
    EXPECT_EQ(one.axis(1).annotationRotation, 90);
    EXPECT_EQ(labels(one.axis(3)),
        (QStringList { "UCL= 8.47511111@8.47511111", "LCL= 2.50488889@2.50488889", "CL= 5.49@5.49" }));
    EXPECT_EQ(one.axis(2).title, QStringLiteral("x"));
    EXPECT_EQ(range(one, 1), QStringLiteral("0.95..10.05"));

    const chart::ChartModel& two = form->ChartTwo()->model();
    // The moving ranges are points 2 to 10; point 1 is a hole in every series.
    EXPECT_EQ(points(two, 4),
        (QStringList { "2:0.4", "3:0.6", "4:0.3", "5:0.8", "6:0.7", "7:0.2", "8:0.1", "9:3.6", "10:3.4" }));
    EXPECT_EQ(points(two, 1).front(), QStringLiteral("2:3.6663"));
    EXPECT_EQ(points(two, 2).size(), 9);
    EXPECT_EQ(two.group(1).style(2).line.pattern, chart::LinePattern::None);
    EXPECT_TRUE(points(two, 7).isEmpty());
    EXPECT_TRUE(points(two, 10).isEmpty());
    EXPECT_EQ(two.axis(2).title, QStringLiteral("MR"));
    // UCL, LCL, CL, as on the x chart.
    EXPECT_EQ(labels(two.axis(3)),
        (QStringList { "UCL= 3.6663@3.6663", "LCL= 0@0", "CL= 1.12222222@1.12222222222222" }));
}

TEST_F(XmrView, RunOfSmallMovingRangesCountsFromTheSecondRow)
{
    // Six moving ranges of 0.1 and then large ones: read with the empty first row as 0 they would make
    // a run of seven below the centre line; tested from row 2 they are six, and no row is coded.
    fill({ { "1" }, { "1.1" }, { "1" }, { "1.1" }, { "1" }, { "1.1" }, { "1" }, { "5" }, { "1" }, { "6" },
        { "1" } });
    analysis::ControlForm* form = chartOfRows(11);
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(g.text(10, row), QString()) << row;
    EXPECT_EQ(g.text(6, 7), QStringLiteral("0.1"));
}

TEST_F(XmrView, TypedLimitsAreShownUnroundedAndMovingRangeLimitsRounded)
{
    fillIndividuals();
    select(1, 1, 1, 10);
    typedLimits({ "9", "5.5", "2", "3.123456789", "1.1", "0" });
    orderLabels();
    click("mnuX-Rs");
    EXPECT_EQ(transcript(), (QStringList { XmrStart, XmrCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(gridRows(g, 9, 9).front(), QStringLiteral("8.5|9|5.5|2||3.6|3.12345679|1.1|0|* {L,red}"));
    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_EQ(points(one, 10).front(), QStringLiteral("1:7.833331"));
    EXPECT_EQ(labels(one.axis(1)).mid(0, 2), (QStringList { "1@1", "2@2" }));
}

// Deviations from nominal, all below 0, charted against typed limits (exact differences of the decimal
// texts by hand: the moving ranges 0.004, 0.007, 0.005, 0.004, 0.005, 0.002, 0.005, 0.006, 0.01). A typed MR
// LCL is labelled rounded to 8 decimals, 0.000123456789 as 0.00012346, between UCL and CL.
TEST_F(XmrView, TypedLimitsOfNegativeDeviationsFromNominal)
{
    fill({ { "-0.012" }, { "-0.008" }, { "-0.015" }, { "-0.010" }, { "-0.006" }, { "-0.011" }, { "-0.009" },
        { "-0.014" }, { "-0.020" }, { "-0.010" } });
    select(1, 1, 1, 10);
    typedLimits({ "-0.002", "-0.010", "-0.018", "0.0098", "0.003", "0.000123456789" });
    orderLabels();
    click("mnuX-Rs");
    EXPECT_EQ(transcript(), (QStringList { XmrStart, XmrCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());

    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_EQ(points(one, 1).size(), 10);
    EXPECT_EQ(points(one, 1).front(), QStringLiteral("1:-0.002"));
    EXPECT_EQ(points(one, 3).back(), QStringLiteral("10:-0.01"));
    EXPECT_EQ(points(one, 2).back(), QStringLiteral("10:-0.018"));
    EXPECT_EQ(points(one, 7), QStringList { "9:-0.02" }); // below the typed LCL
    EXPECT_EQ(labels(one.axis(3)),
        (QStringList { "UCL= -0.002@-0.002", "LCL= -0.018@-0.018", "CL= -0.01@-0.01" }));

    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(points(two, 4).back(), QStringLiteral("10:0.01"));
    EXPECT_EQ(points(two, 7), QStringList { "10:0.01" }); // above the typed MR UCL
    EXPECT_EQ(points(two, 2).front(), QStringLiteral("2:0.000123456789"));
    EXPECT_EQ(labels(two.axis(3)),
        (QStringList { "UCL= 0.0098@0.0098", "LCL= 0.00012346@0.000123456789", "CL= 0.003@0.003" }));
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.text(9, 2), QStringLiteral("0.00012346"));
    EXPECT_EQ(g.text(5, 9), QStringLiteral("* "));
}

// Expected texts of the next two tests: moving_range_reference.py beside this file (fractions on the held
// doubles).

// A moving range finer than the 8 decimals the grid shows: MRbar is the mean of the ranges as taken
// (0.000000006), not of the ranges rounded to 0.00000001, so the limits are 0.00000002 and -0.00000001
// (0.00000003 and -0.00000002 from the rounded ranges).
TEST_F(XmrView, MovingRangesFinerThanTheGridAreAveragedUnrounded)
{
    fill({ { "0" }, { "0.000000006" } });
    analysis::ControlForm* form = chartOfRows(2);
    EXPECT_EQ(transcript(), (QStringList { XmrStart, XmrCompleted }));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gridRows(*form->DataView(), 2, 2).front(),
        QStringLiteral(
            "0.000000006|0.00000002|0.000000003|-0.00000001||0.00000001|0.00000002|0.00000001|0|"));
    EXPECT_EQ(labels(form->ChartOne()->model().axis(3)),
        (QStringList { "UCL= 0.00000002@2e-08", "LCL= -0.00000001@-1e-08", "CL= 0@3e-09" }));
    EXPECT_EQ(labels(form->ChartTwo()->model().axis(3)),
        (QStringList { "UCL= 0.00000002@2e-08", "LCL= 0@0", "CL= 0.00000001@6e-09" }));
    EXPECT_EQ(points(form->ChartTwo()->model(), 3), QStringList { "2:6e-09" });
}

// Values of 16 and 17 significant digits: 41398670208.932343 is held as 41398670208.93234, whose distance
// from 0 at 5 decimals is 4139867020893234.2529 units, a product the doubles round to the half
// 4139867020893234.5. The exact difference decides, up (0 to the value) and down (the value to 0) alike:
// both moving ranges are 41398670208.93234, not 41398670208.93235.
TEST_F(XmrView, MovingRangesOfLongValuesRoundTheirHalvesByTheExactDifference)
{
    fill({ { "0" }, { "41398670208.932343" }, { "0" } });
    analysis::ControlForm* form = chartOfRows(3);
    EXPECT_EQ(transcript(), (QStringList { XmrStart, XmrCompleted }));
    ASSERT_NE(form, nullptr);
    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.text(6, 2), QStringLiteral("41398670208.9323"));
    EXPECT_EQ(g.text(6, 3), QStringLiteral("41398670208.9323"));
    EXPECT_EQ(g.text(8, 2), QStringLiteral("41398670208.9323"));
    // The chart reads its points back from the grid's texts.
    EXPECT_EQ(
        points(form->ChartTwo()->model(), 4), (QStringList { "2:41398670208.9323", "3:41398670208.9323" }));
}

TEST_F(XmrView, Refusals)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        int col, row, col2, row2;
        bool typed;
        bool labelDialog;
        QStringList transcript;
    };
    const QString invalid = QStringLiteral("! Please, input valid data");
    const QString fail = QStringLiteral("! Fail x-MR control chart generation");
    const Case cases[] = {
        { "empty worksheet", {}, 1, 1, 1, 5, false, false, { "! Select data from worksheet" } },
        { "two columns", { { "1", "2" }, { "3", "4" } }, 1, 1, 2, 2, false, false,
            { "! If n=1, please select x-MR control chart" } },
        { "whole rows", { { "1", "2" }, { "3", "4" } }, 0, 1, 0, 2, false, false,
            { "! If n=1, please select x-MR control chart" } },
        { "no number in the block", { { "a" }, { "b" } }, 1, 1, 1, 2, false, false, { invalid } },
        // Every run past its starting line ends with its cancel line.
        { "a word among numbers", { { "1" }, { "x" }, { "3" } }, 1, 1, 1, 3, false, true,
            { XmrStart, invalid, XmrCancel } },
        { "a gap among numbers", { { "1" }, { "" }, { "3" } }, 1, 1, 1, 3, false, true,
            { XmrStart, invalid, XmrCancel } },
        { "all values equal", { { "2" }, { "2" }, { "2" } }, 1, 1, 1, 3, false, true, { XmrStart, XmrCancel, fail } },
        // A whole column holding a single value: no moving range to estimate from.
        { "one value", { { "2" } }, 1, 0, 1, 0, false, true,
            { XmrStart, XmrCancel, "! Improper data for x-MR control chart" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (!c.rows.isEmpty()) {
            for (int r = 0; r < c.rows.size(); ++r)
                for (int k = 0; k < c.rows[r].size(); ++k)
                    sheet().setText(k + 1, r + 1, c.rows[r][k]);
        }
        select(c.col, c.row, c.col2, c.row2);
        estimatedLimits();
        if (c.labelDialog)
            orderLabels();
        click("mnuX-Rs");
        EXPECT_EQ(transcript(), c.transcript);
        messages();
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
        EXPECT_TRUE(runner.unexpected.isEmpty());
    }
}

TEST_F(XmrView, HundredValuesAround74AreDrawnWithinTheirAxes)
{
    // 100 values 74.000 +/- 0.010 in a repeating pattern; ORVEX_SHOT_DIR keeps a picture of the window.
    const double steps[] = { 0.002, -0.004, 0.007, -0.001, 0.0, 0.005, -0.008, 0.003, -0.002, 0.009 };
    for (int i = 0; i < 100; ++i)
        sheet().setText(1, i + 1, QString::number(74.0 + steps[i % 10] * ((i / 10) % 2 ? -1 : 1), 'f', 3));
    analysis::ControlForm* form = chartOfRows(100);
    ASSERT_NE(form, nullptr);
    form->resize(1000, 700);
    const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
    if (!dir.isEmpty())
        form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/xmr-100.png"));
    using B = chart::ChartModel::Bound;
    const chart::ChartModel& one = form->ChartOne()->model();
    const chart::ChartModel& two = form->ChartTwo()->model();
    const double ucl = one.group(1).y(1, 1), lcl = one.group(1).y(2, 1);
    EXPECT_LT(one.bound(2, B::Min), std::min(lcl, 73.991));
    EXPECT_GT(one.bound(2, B::Max), std::max(ucl, 74.009));
    EXPECT_GT(one.bound(2, B::Min), 73.9); // not flattened towards 0
    EXPECT_GT(two.bound(2, B::Max), two.group(1).y(1, 2)); // the MR UCL is inside the range
    // One sample axis for both panels: moving range i stands under value i, the first at sample 2.
    EXPECT_EQ(range(two, 1), range(one, 1));
    EXPECT_EQ(range(one, 1), QStringLiteral("0.95..100.05"));
    form->show();
    QApplication::processEvents();
    chart::ChartView* upper = form->ChartOne();
    chart::ChartView* lower = form->ChartTwo();
    for (int i : { 2, 3, 50, 100 }) {
        const std::optional<QPointF> x = upper->pixelOf(1, 4, i);
        const std::optional<QPointF> mr = lower->pixelOf(1, 4, i);
        ASSERT_TRUE(x && mr) << i;
        const QPoint above = upper->mapTo(form, x->toPoint());
        const QPoint below = lower->mapTo(form, mr->toPoint());
        EXPECT_NEAR(above.x(), below.x(), 1) << i;
        EXPECT_LT(above.y(), below.y()) << i;
    }
    EXPECT_FALSE(lower->pixelOf(1, 4, 1).has_value()); // sample 1 has no moving range
}

// A thousand values make both panels crowds of series, drawn from the top down: the out-of-control rings
// (a series of holes but where a rule fires) and every line give the picture drawing the series in order
// gives.
TEST_F(XmrView, AThousandValuesLookTheSameDrawnTopDownAsInOrder)
{
    std::mt19937 gen(78);
    std::normal_distribution<double> spread(74.0, 0.01);
    for (int i = 0; i < 1000; ++i) {
        double v = spread(gen);
        if (i % 61 == 17)
            v += 0.06; // far above the upper limit
        else if (i % 89 == 40)
            v -= 0.05;
        sheet().setText(1, i + 1, QString::number(v, 'f', 4));
    }
    analysis::ControlForm* form = chartOfRows(1000);
    ASSERT_NE(form, nullptr);
    const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
    int panel = 0;
    for (chart::ChartView* view : { form->ChartOne(), form->ChartTwo() }) {
        SCOPED_TRACE(++panel);
        const QImage inOrder = testing_support::chartViewPicture(*view, QSize(800, 600), false);
        const QImage topDown = testing_support::chartViewPicture(*view, QSize(800, 600), true);
        EXPECT_EQ(testing_support::pictureDifference(inOrder, topDown, 48).pixels, 0);
        if (!dir.isEmpty()) {
            inOrder.save(
                QString::fromLocal8Bit(dir) + QStringLiteral("/xmr-1000-%1-in-order.png").arg(panel));
            topDown.save(
                QString::fromLocal8Bit(dir) + QStringLiteral("/xmr-1000-%1-top-down.png").arg(panel));
        }
    }
    // The chart has something to compare: rings round the far values, in the upper panel's picture.
    EXPECT_GE(form->ChartOne()->model().group(1).numSeries(), 5);
}

// The code legend takes the 13 rows after the samples and the grid ends at 1,000,000 rows: at most
// 999,987 samples leave it room. One more is refused before the label dialog and any window, with the
// cancel line. That many fill the grid with the legend in full (computed and written into a grid as
// the window writes it: drawing the window's two million-point charts takes longer than a test should).
TEST_F(XmrView, SamplesUpToTheRoomTheLegendNeeds)
{
    constexpr int largest = 999987;
    std::vector<double> v(largest + 1);
    for (int i = 0; i <= largest; ++i)
        v[static_cast<std::size_t>(i)] = 74.0 + 0.001 * ((i * 37) % 41 - 20);
    sheet().setMaxRows(largest + 1);
    sheet().setNumbers(1, 1, v);

    select(1, 1, 1, largest + 1);
    restartTranscript();
    estimatedLimits();
    click("mnuX-Rs");
    EXPECT_EQ(runner.shown, QStringList { "ControlTwoLimit" });
    EXPECT_EQ(transcript(),
        (QStringList { "! Improper data for x-MR control chart\r\n\rThe report holds at most 999987 samples.",
            XmrCancel }));
    EXPECT_EQ(openControlWindows(), 0);

    controlcharts::XmrInput in;
    in.block.rows = largest;
    in.block.cols = 1;
    for (int i = 0; i < largest; ++i)
        in.block.cells.push_back(sheet().text(1, i + 1));
    const controlcharts::ControlWindowOutcome out = controlcharts::computeXmrChart(in);
    ASSERT_FALSE(out.refused());
    grid::SheetModel g;
    controlcharts::fillControlGrid(g, out.result.grid);
    EXPECT_EQ(g.maxRows(), grid::MaxGridSize);
    // Sample 999,987: 74 + 0.001 * ((999986 * 37) mod 41 - 20) = 74 - 0.004.
    EXPECT_EQ(g.text(1, largest), QStringLiteral("73.996"));
    EXPECT_EQ(g.text(1, largest + 2), QStringLiteral(" [x & MR Code] "));
    EXPECT_EQ(g.text(1, grid::MaxGridSize),
        QStringLiteral(" I : at least four out of 10 successive points fall in between 2sigma and 3sigma "));
}
