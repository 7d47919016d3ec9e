// Graphs that set their own bounds spread their data over the plot, as the user opens them from the tools:
// the scatterplot's room for its symbols, the box-plot's and the line graph's step-out and room.
#include "ChartPixels.h"
#include "GraphViewFixture.h"

#include "platform/chart/ChartDrawing.h"

#include <QDir>
#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace graphs::testing;

class GraphSpread : public GraphViewFixture {
protected:
    // The chart window opened last, at the size the pictures are judged at.
    chart::ChartView& shownChart()
    {
        analysis::DataChart* w = chartWindow();
        EXPECT_NE(w, nullptr);
        w->resize(800, 600);
        return *w->DataChartView();
    }
    // The picture of the view, also saved as name.png where ORVEX_GRAPH_SHOTS names a folder.
    static QImage shot(chart::ChartView& view, const QString& name)
    {
        const QImage image = chartpixels::picture(view);
        const QString dir = qEnvironmentVariable("ORVEX_GRAPH_SHOTS");
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
        return image;
    }
    // The box round the pixels that accept takes, within area.
    static QRect inkBox(const QImage& image, const QRect& area, const std::function<bool(QColor)>& accept)
    {
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (accept(image.pixelColor(x, y)))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // Pixels that accept takes outside the plot area.
    static int outsidePlot(const QImage& image, const QRect& plot, const std::function<bool(QColor)>& accept)
    {
        return testing_support::countPixels(image, accept)
            - testing_support::countPixels(image, accept, plot);
    }
    // One column of numbers from row 1 down, selected.
    void column(const std::vector<double>& values)
    {
        activateWorksheet();
        sheet().clearRange(1, 1, 2, 1000);
        fillColumn(1, values);
        select(1, 1, 1, int(values.size()));
    }
};

// 1,000 points of x from exactly 10 to 10.05 and y from exactly 0 to 0.05 (three decimals): the room for
// the symbols is a thirtieth of the span, 0.00167, taken to the next thousandth beyond each extreme (the
// power of ten below it), so the data span 0.05 of 0.054 each way. The points fill the plot, none outside.
TEST_F(GraphSpread, TheScatterplotFillsThePlotWithItsPoints)
{
    for (int i = 0; i < 1000; ++i) {
        sheet().setText(1, i + 1, QString::number(10 + ((i * 50) / 999) / 1000.0, 'f', 3));
        sheet().setText(2, i + 1, QString::number(((i * 37) % 51) / 1000.0, 'f', 3));
    }
    select(1, 1, 2, 1000);
    chooseColumns(QStringLiteral("1"), QStringLiteral("2"));
    click("mnuDotplot");
    ASSERT_NE(chartWindow(), nullptr);
    const chart::ChartModel& m = model();
    EXPECT_EQ(range(m, 1), QStringLiteral("9.998..10.052"));
    EXPECT_EQ(range(m, 2), QStringLiteral("-0.002..0.052"));

    chart::ChartView& view = shownChart();
    const QImage image = shot(view, QStringLiteral("spread-scatterplot"));
    const QRect plot = view.plotAreaRect().toAlignedRect();
    ASSERT_GT(plot.width(), 300);
    ASSERT_GT(plot.height(), 200);
    // The view maps the data's extremes apart by nearly the whole plot.
    const QPointF low = view.pixelOfValue(10, 0), high = view.pixelOfValue(10.05, 0.05);
    EXPECT_GT(high.x() - low.x(), 0.85 * plot.width());
    EXPECT_GT(low.y() - high.y(), 0.85 * plot.height());
    // And the picture shows the points so.
    const auto blue = [](QColor c) { return testing_support::shadeOf(c, QColor(0, 0, 255)); };
    const QRect points = inkBox(image, plot, blue);
    EXPECT_GT(points.width(), 0.85 * plot.width());
    EXPECT_GT(points.height(), 0.85 * plot.height());
    EXPECT_EQ(outsidePlot(image, plot, blue), 0);
}

// Five readings about 100: the whole maximum steps out by the readings' thousandth (100.001), the minimum
// 99.99 by the same, the range of the box and its marks is 99.989..100.001 on both y axes, and the red
// marks at the minimum and the maximum span most of the plot's height, drawn whole inside it.
TEST_F(GraphSpread, TheBoxPlotOfReadingsAboutAWholeNumberFillsThePlot)
{
    column({ 99.99, 99.995, 100, 99.992, 99.998 });
    click("mnuBoxPlot");
    ASSERT_NE(chartWindow(), nullptr);
    const chart::ChartModel& m = model();
    EXPECT_EQ(range(m, 2), QStringLiteral("99.989..100.001"));
    EXPECT_EQ(range(m, 3), range(m, 2));

    chart::ChartView& view = shownChart();
    const QImage image = shot(view, QStringLiteral("spread-boxplot"));
    const QRect plot = view.plotAreaRect().toAlignedRect();
    ASSERT_GT(plot.height(), 200);
    const double minimumY = view.pixelOfValue(1, 99.99, 3).y(), maximumY = view.pixelOfValue(1, 100, 3).y();
    EXPECT_GT(minimumY - maximumY, 0.75 * plot.height());
    const auto red = [](QColor c) { return testing_support::shadeOf(c, QColor(255, 0, 0)); };
    const QRect marks = inkBox(image, plot, red);
    EXPECT_GT(marks.height(), 0.75 * plot.height());
    EXPECT_NEAR(marks.top(), maximumY, 3);
    EXPECT_NEAR(marks.bottom(), minimumY, 3);
    EXPECT_EQ(outsidePlot(image, plot, red), 0);
}

// The step-out of the line graph and the box-plot moves a bound by one unit of its last decimal place
// where the values have no more decimals than the bound: 5 -> 6 and 3 -> 2, 2.25 -> 2.26, 1.5 -> 1.4,
// 50 -> 51 and 0 -> -1, 12.25 -> 12.26, -2.3 -> -2.2, 3.5 -> 3.4 (the box-plot's room for its marks, a
// thirtieth of the span, is within these steps). A whole bound among values with decimals steps by the
// values' last decimal place.
TEST_F(GraphSpread, TheStepOutOfTheLineGraphAndTheBoxPlot)
{
    struct Case {
        const char* tool;
        std::vector<double> values;
        const char* range;
    };
    const Case cases[] = {
        { "mnuDotGraphPlot", { 3, 5, 5 }, "2..6" },
        { "mnuDotGraphPlot", { 2.25, 2.1, 1.75 }, "1.74..2.26" },
        { "mnuDotGraphPlot", { 1.5, 1.7, 2.3 }, "1.4..2.4" },
        { "mnuDotGraphPlot", { 0, 0.05, 0.025 }, "-0.001..0.051" },
        { "mnuDotGraphPlot", { 99.99, 99.995, 100, 99.992, 99.998 }, "99.989..100.001" },
        { "mnuBoxPlot", { 30, 40, 50 }, "29..51" },
        { "mnuBoxPlot", { 0, 5, 20 }, "-1..21" },
        { "mnuBoxPlot", { 12.25, 12.1, 12.2 }, "12.09..12.26" },
        { "mnuBoxPlot", { -2.3, -2.5, -2.9 }, "-3..-2.2" },
        { "mnuBoxPlot", { 3.5, 4, 4.5 }, "3.4..4.6" },
        { "mnuBoxPlot", { 7, 7.5, 8 }, "6.9..8.1" },
        // A step of 1 is lost on values near 1e300: the room for the marks, 6.7e298, to the next 1e298.
        { "mnuBoxPlot", { 1e300, 2e300, 3e300 }, "9.3e+299..3.07e+300" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.range);
        column(c.values);
        click(c.tool);
        ASSERT_NE(chartWindow(), nullptr);
        EXPECT_EQ(range(model(), 2), QString::fromLatin1(c.range));
        EXPECT_EQ(range(model(), 3), QString::fromLatin1(c.range));
    }
}

// The line graph of the readings about 100: its points from 99.99 to 100 stand most of the plot apart.
TEST_F(GraphSpread, TheLineGraphOfReadingsAboutAWholeNumberFillsThePlot)
{
    column({ 99.99, 99.995, 100, 99.992, 99.998 });
    click("mnuDotGraphPlot");
    ASSERT_NE(chartWindow(), nullptr);
    chart::ChartView& view = shownChart();
    const QImage image = shot(view, QStringLiteral("spread-linegraph"));
    const QRect plot = view.plotAreaRect().toAlignedRect();
    const std::optional<QPointF> lowest = view.pixelOf(1, 1, 1), highest = view.pixelOf(1, 1, 3);
    ASSERT_TRUE(lowest && highest);
    EXPECT_GT(lowest->y() - highest->y(), 0.75 * plot.height());
    const QColor symbol = chart::toQColor(model().group(1).style(1).symbol.color);
    for (const QPointF& at : { *lowest, *highest }) {
        EXPECT_TRUE(plot.contains(at.toPoint()));
        EXPECT_GT(chartpixels::symbolPixels(image, at, 8, symbol), 20);
    }
}
