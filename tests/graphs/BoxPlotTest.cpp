// The box-plot from its tool: statistics table, boxes and marks, the shared y range and the refusals.
#include "ChartPixels.h"
#include "GraphViewFixture.h"

using namespace graphs::testing;

class BoxPlotView : public GraphViewFixture {};

namespace {

const QString BoxStart = QStringLiteral("Box-plot generation is starting");
const QString BoxCompleted = QStringLiteral("Box-plot generation is completed");

QStringList boxColumn(const grid::SheetModel& g, int col)
{
    QStringList out;
    for (int r = 1; r <= 8; ++r)
        out << g.text(col, r);
    return out;
}

}  // namespace

TEST_F(BoxPlotView, QuartilesOfSmallColumns)
{
    fill({{"1", "1", "1", "3"},
          {"2", "2", "2", "1"},
          {"3", "3", "3", "2"},
          {"4", "4", "4", ""},
          {"", "5", "5", ""},
          {"", "", "6", ""},
          {"", "", "7", ""}});
    sheet().setText(2, grid::HeaderRow2, QStringLiteral("Shift B"));
    select(1, 1, 4, 7);
    click("mnuBoxPlot");
    EXPECT_EQ(transcript(), (QStringList{BoxStart, BoxCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(chartWindow()->caption(), QStringLiteral("Box-plot"));
    EXPECT_EQ(chartWindow()->tag(), QStringLiteral("2"));
    const grid::SheetModel& g = resultGrid();
    EXPECT_EQ(g.maxCols(), 5);
    EXPECT_EQ(boxColumn(g, 1), (QStringList{"N", "Minimum", "Q1", "Median", "Q3", "Maximum", "Range",
                                            "Interquartile range(IQR)"}));
    EXPECT_EQ(g.text(2, 0), QStringLiteral("Chart 1"));
    EXPECT_EQ(boxColumn(g, 2), (QStringList{"4", "1", "1.25", "2.5", "3.75", "4", "3", "2.5"}));
    EXPECT_EQ(boxColumn(g, 3), (QStringList{"5", "1", "1.5", "3", "4.5", "5", "4", "3"}));
    EXPECT_EQ(boxColumn(g, 4), (QStringList{"7", "1", "2", "4", "6", "7", "6", "4"}));
    EXPECT_EQ(boxColumn(g, 5), (QStringList{"3", "1", "1", "2", "3", "3", "2", "2"}));

    const chart::ChartModel& m = model();
    EXPECT_EQ(m.group(1).chartType(), chart::ChartType::Candle);
    EXPECT_EQ(m.group(2).chartType(), chart::ChartType::HiLoOpenClose);
    // Column 2: high = maximum, low = minimum, open = Q3, close = Q1.
    EXPECT_EQ(m.group(1).y(1, 2), 5);
    EXPECT_EQ(m.group(1).y(2, 2), 1);
    EXPECT_EQ(m.group(1).y(3, 2), 4.5);
    EXPECT_EQ(m.group(1).y(4, 2), 1.5);
    EXPECT_EQ(seriesPoints(m, 2, 1).mid(3, 3), (QStringList{"2:1", "2:5", "2:3"}));
    EXPECT_EQ(labels(m.axis(1)), (QStringList{" 1@1", "Shift B@2", " 3@3", " 4@4"}));
    EXPECT_EQ(m.group(1).style(1).symbol.size, 118);
    EXPECT_EQ(m.group(2).style(1).symbol.size, 59);
    EXPECT_EQ(m.group(2).style(1).line.color, chart::rgb(255, 0, 0));
    // Data from 1 to 7, both whole: the step-out moves each bound by 1.
    EXPECT_EQ(range(m, 2), QStringLiteral("0..8"));
    EXPECT_EQ(range(m, 3), QStringLiteral("0..8"));
}

TEST_F(BoxPlotView, FiveHundredValuesAndANegativeColumnMatchAnIndependentComputation)
{
    for (int i = 0; i < 500; ++i) {
        const QString s = QString::number(739900 + (i * 37) % 201);
        sheet().setText(1, i + 1, s.left(2) + u'.' + s.mid(2));
    }
    for (int i = 1; i <= 41; ++i) {
        const int k = (i * 53) % 97;
        sheet().setText(2, i, QStringLiteral("-%1.%2").arg(k / 10).arg(k % 10));
    }
    select(1, 1, 2, 500);
    click("mnuBoxPlot");
    ASSERT_NE(chartWindow(), nullptr);
    // Expected from a python3 script with the (N + 1) quartile rule and decimal half-to-even rounding.
    EXPECT_EQ(boxColumn(resultGrid(), 2),
              (QStringList{"500", "73.99", "73.995", "74", "74.005075", "74.01", "0.02", "0.010075"}));
    EXPECT_EQ(boxColumn(resultGrid(), 3), (QStringList{"41", "-9.1", "-7.15", "-4.6", "-2.05", "-0.1", "9", "5.1"}));
    // The shared range steps out from both extremes by the values' last decimal place (74.01 + 0.0001 and
    // -9.1 - 0.0001), then, short of a thirtieth of the data's range (83.11 / 30 = 2.7703...) beyond each
    // extreme, room for the marks there, on to the next whole unit (the power of ten below that room)
    // beyond it: 74.01 + 2.7703 = 76.78 -> 77, -9.1 - 2.7703 = -11.87 -> -12.
    EXPECT_EQ(range(model(), 2), QStringLiteral("-12..77"));
}

TEST_F(BoxPlotView, OneOrTwoValuesShowNoQuartiles)
{
    fill({{"5", "2"}, {"", "4"}});
    select(1, 1, 2, 2);
    click("mnuBoxPlot");
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(boxColumn(resultGrid(), 2), (QStringList{"1", "5", "*", "5", "*", "5", "0", "*"}));
    EXPECT_EQ(boxColumn(resultGrid(), 3), (QStringList{"2", "2", "*", "3", "*", "4", "2", "*"}));
    // The boxes stay within the data.
    EXPECT_EQ(model().group(1).y(3, 2), 4);
    EXPECT_EQ(model().group(1).y(4, 2), 2);
}

TEST_F(BoxPlotView, Refusals)
{
    fill({{"1", "a", "3"}, {"2", "b", "4"}});
    select(1, 1, 3, 2);
    click("mnuBoxPlot");
    EXPECT_EQ(transcript(), (QStringList{BoxStart, "! Please, input valid data", "Cancel Box-plot generation"}));
    EXPECT_EQ(openResultWindows(), 0);
    EXPECT_EQ(main->state().CurrentDataChart, nullptr);

    // A quartile, median or spread past the largest double has no number to show.
    for (const QStringList& column : {QStringList{"1.5E308", "1.7E308", "1.6E308", "1.4E308"},
                                      QStringList{"1.5E308", "-1.7E308", "1.6E308", "-1.4E308"}}) {
        restartTranscript();
        sheet().clearRange(1, 1, 3, 5);
        for (int r = 0; r < column.size(); ++r)
            sheet().setText(1, r + 1, column[r]);
        select(1, 1, 1, 4);
        click("mnuBoxPlot");
        EXPECT_EQ(transcript(), (QStringList{BoxStart, "! Please, input valid data", "Cancel Box-plot generation"}))
            << column.join(u',').toStdString();
        EXPECT_EQ(openResultWindows(), 0);
    }

    restartTranscript();
    for (int c = 1; c <= 11; ++c)
        sheet().setText(c, 5, QString::number(c));
    select(1, 5, 11, 5);
    click("mnuBoxPlot");
    EXPECT_EQ(transcript(), QStringList{"! Exceed selected available columns"});

    restartTranscript();
    select(13, 1, 14, 2);
    click("mnuBoxPlot");
    EXPECT_EQ(transcript(), QStringList{"! Select valid data"});
    EXPECT_EQ(openResultWindows(), 0);
}

TEST_F(BoxPlotView, TheWindowOpensWithItsChartDrawn)
{
    fill({{"1", "2"}, {"3", "5"}, {"4", "1"}});
    // Another result window is open and in front, as after any earlier analysis.
    select(1, 1, 1, 3);
    click("mnuHistogram");
    activateWorksheet();
    select(1, 1, 2, 3);
    click("mnuBoxPlot");
    ASSERT_NE(chartWindow(), nullptr);
    QApplication::processEvents();
    // What the user sees on the first paint, not a picture drawn on request: the red marks must be there.
    const QImage shown = chartWindow()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
        }
    EXPECT_GT(red, 10);
}

// The longest whiskers end at the axis bounds, the step-out moving each bound by less than a pixel:
// values of one decimal spread over tens of units, as temperatures or pressures are, and readings of
// three decimals about 20,500 spread over a couple of hundred. Their red caps show whole there, clear of
// the axis line and the plot frame, in a window of ordinary size and in one tiled small.
TEST_F(BoxPlotView, WhiskerCapsAtTheAxisBoundsShowClearOfTheAxes)
{
    struct Case {
        double first, second;
        int decimals, spreadFirst, spreadSecond;
        QString low, high;
    };
    const Case cases[] = {
        {30.4, 40, 1, 346, 156, QStringLiteral("30.4"), QStringLiteral("65.3")},
        {20440.123, 20480.456, 3, 1600, 1300, QStringLiteral("20425.897"), QStringLiteral("20613.702")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low.toStdString());
        for (int i = 0; i < 60; ++i) {
            const double a = c.first + ((i * 37) % c.spreadFirst) / 10.0;
            const double b = c.second + ((i * 53) % c.spreadSecond) / 10.0;
            sheet().setText(1, i + 1, QString::number(a, 'f', c.decimals));
            sheet().setText(2, i + 1, QString::number(b, 'f', c.decimals));
        }
        sheet().setText(1, 3, c.low);
        sheet().setText(1, 7, c.high);
        activateWorksheet();
        select(1, 1, 2, 60);
        click("mnuBoxPlot");
        analysis::DataChart* w = chartWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(boxColumn(resultGrid(), 2).mid(1, 1), QStringList{c.low});
        ASSERT_EQ(boxColumn(resultGrid(), 2).mid(5, 1), QStringList{c.high});
        for (const QSize size : {QSize(720, 520), QSize(480, 360)}) {
            SCOPED_TRACE(size.width());
            w->resize(size);
            chart::ChartView& view = *w->DataChartView();
            const QImage image = chartpixels::picture(view);
            for (const QString& end : {c.low, c.high}) {
                SCOPED_TRACE(end.toStdString());
                const QPoint cap = view.pixelOfValue(1, end.toDouble()).toPoint();
                const QRect around(cap.x() - 12, cap.y() - 1, 25, 3);
                EXPECT_GE(testing_support::countColour(image, QColor(255, 0, 0), around, 40), 20);
            }
        }
    }
}
