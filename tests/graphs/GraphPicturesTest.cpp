// Pictures of every graph on realistic data, written only when ORVEX_GRAPH_SHOTS names a folder; the
// checks that every window opens with a drawn chart and a table that reads in full run always.
#include "ChartPixels.h"
#include "GraphViewFixture.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/grid/SheetView.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace graphs::testing;

class GraphPictures : public GraphViewFixture {
protected:
    void SetUp() override
    {
        GraphViewFixture::SetUp();
        // Column 1: 500 diameters around 74.002; column 2: a negative series; columns 3-4: items.
        for (int i = 0; i < 500; ++i) {
            const double d = 74.002 + 0.006 * std::sin(i * 0.37) + 0.004 * std::cos(i * 1.91);
            sheet().setText(1, i + 1, QString::number(basic::roundHalfEven(d, 4), 'g', 10));
            const double neg = -3.5 + 1.2 * std::sin(i * 0.11) - 0.4 * std::cos(i * 0.7);
            sheet().setText(2, i + 1, QString::number(basic::roundHalfEven(neg, 3), 'g', 10));
            // Two more machines for the box-plot, one of them off centre with an outlier.
            const double m2 = 74.004 + 0.005 * std::sin(i * 0.53) + (i == 17 ? 0.02 : 0.0);
            const double m3 = 73.999 + 0.003 * std::cos(i * 0.29);
            sheet().setText(7, i + 1, QString::number(basic::roundHalfEven(m2, 4), 'g', 10));
            sheet().setText(8, i + 1, QString::number(basic::roundHalfEven(m3, 4), 'g', 10));
        }
        const char* items[] = {"Scratch", "Dent", "Burr", "Crack", "Porosity", "Misalign", "Other", "Stain"};
        const char* counts[] = {"42", "17", "9", "4", "3", "2", "5", "1"};
        for (int i = 0; i < 8; ++i) {
            sheet().setText(3, i + 1, QString::fromLatin1(items[i]));
            sheet().setText(4, i + 1, QString::fromLatin1(counts[i]));
        }
    }
    // The window a graph's run opens, the worksheet in front first.
    analysis::DataChart* openWindow(const std::function<void()>& start)
    {
        activateWorksheet();
        start();
        return chartWindow();
    }
    // What the bars of a bar-type chart show, as the window draws them at 900 x 620: each bar (series 1 of
    // group 1, in point order) stands at its place, left to right inside the plot, filled with its series
    // colour from the value axis' zero up to its height (heights: the values the user entered; empty: the
    // chart's own bar values), and above it the plot shows no bar colour.
    void expectBars(const char* name, std::vector<double> heights = {})
    {
        SCOPED_TRACE(name);
        analysis::DataChart* w = chartWindow();
        ASSERT_NE(w, nullptr);
        w->resize(900, 620);
        chart::ChartView& view = *w->DataChartView();
        const QImage image = chartpixels::picture(view);
        const QRectF plot = view.plotAreaRect();
        const chart::ChartGroup& bars = view.model().group(1);
        const QColor fill = chart::toQColor(bars.style(1).fill.color);
        if (heights.empty())
            for (int p = 1; p <= bars.numPoints(1); ++p)
                heights.push_back(bars.y(1, p));
        ASSERT_EQ(bars.numPoints(1), int(heights.size()));
        // A row shows the bar at x when most of the 7 pixels round x have its colour: a thin line crossing
        // the bar (the Pareto's cumulative line) or passing above it, smoothed into a like colour, does not.
        auto isFill = [&](int x, int y) {
            return testing_support::countColour(image, fill, QRect(x - 3, y, 7, 1), 16) >= 5;
        };
        const int base = qRound(view.pixelOfValue(0, 0).y());
        EXPECT_NEAR(base, plot.bottom(), 2); // the bars stand on the plot's floor
        double lastX = plot.left();
        for (int p = 1; p <= int(heights.size()); ++p) {
            SCOPED_TRACE(p);
            const std::optional<QPointF> end = view.pixelOf(1, 1, p);
            ASSERT_TRUE(end.has_value());
            // The bar's end is where its value lies on the value axis.
            EXPECT_NEAR(end->y(), view.pixelOfValue(0, heights[std::size_t(p - 1)]).y(), 1.0);
            const int x = qRound(end->x());
            EXPECT_GT(x, lastX + 10);
            EXPECT_LT(x, plot.right());
            lastX = x;
            const int top = qRound(end->y());
            // Filled from just under its end to just over the floor.
            int unfilled = 0;
            for (int y = top + 3; y <= base - 3; ++y)
                unfilled += isFill(x, y) ? 0 : 1;
            EXPECT_EQ(unfilled, 0);
            // Nothing of the bar colour between the plot's top and the bar's end.
            int above = 0;
            for (int y = qRound(plot.top()) + 2; y <= top - 3; ++y)
                above += isFill(x, y) ? 1 : 0;
            EXPECT_EQ(above, 0);
        }
    }
    void shoot(const char* name)
    {
        analysis::DataChart* w = chartWindow();
        ASSERT_NE(w, nullptr) << name;
        const QString dir = qEnvironmentVariable("ORVEX_GRAPH_SHOTS");
        // The chart's first paint queues its drawing; let it run as the event loop of the program would.
        QApplication::processEvents();
        if (!dir.isEmpty()) {
            w->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral("-window.png")));
            if (w->DataChartTab()->isTabVisible(1)) {
                w->DataChartTab()->setCurrentIndex(1);
                QApplication::processEvents();
                w->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral("-data.png")));
                w->DataChartTab()->setCurrentIndex(0);
            }
        }
        w->resize(900, 620);
        QApplication::processEvents();
        const QImage img = w->DataChartView()->toImage(QSize(900, 560));
        // A drawn chart has more than the background: count pixels that are neither white nor grey.
        int coloured = 0;
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3) {
                const QColor c = img.pixelColor(x, y);
                if (c.saturation() > 60)
                    ++coloured;
            }
        EXPECT_GT(coloured, 20) << name;
        if (!dir.isEmpty())
            img.save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        activateWorksheet();
    }
};

TEST_F(GraphPictures, EveryGraphOnRealisticData)
{
    select(1, 1, 1, 500);
    click("mnuHistogram");
    expectBars("histogram");
    shoot("histogram");

    select(1, 1, 2, 500);
    chooseColumns("1", "2");
    click("mnuDotplot");
    shoot("scatterplot");

    select(3, 1, 4, 8);
    chooseColumns("3", "4");
    click("mnuPareto");
    // Largest first, "Other" last whatever its count.
    expectBars("pareto", { 42, 17, 9, 4, 3, 2, 1, 5 });
    shoot("pareto");

    select(7, 1, 8, 500);
    click("mnuBoxPlot");
    shoot("boxplot");

    select(1, 1, 2, 500);
    click("mnuBoxPlot");
    shoot("boxplot-negative");

    select(1, 1, 1, 500);
    orderLabels();
    runChoice("1", "5");
    click("mnuRun");
    shoot("runchart");

    select(1, 1, 2, 60);
    chooseGraphColumns("1", {"2"});
    click("mnuDotGraphPlot");
    shoot("linegraph");

    select(3, 1, 4, 8);
    chooseGraphColumns("3", {"4"});
    click("mnuBarGraph");
    expectBars("barchart", { 42, 17, 9, 4, 3, 2, 5, 1 });
    shoot("barchart");

    select(3, 1, 4, 8);
    chooseColumns("3", "4");
    click("mnuPie");
    shoot("piechart");

    for (int i = 1; i <= 8; ++i) {
        sheet().setText(5, i, QString::number(3 + (i * 7) % 5));
        sheet().setText(6, i, QString::number(2 + (i * 3) % 6));
    }
    select(3, 1, 6, 8);
    chooseGraphColumns("3", {"5", "6"});
    click("mnuRader");
    shoot("radarchart");
}

// Every text of a graph's table reads in full in the window: its width in its own font, with the
// margins of a cell, is within its column. The box-plot writes its labels in 10 points, and Korean item
// names are wider than their count of characters.
TEST_F(GraphPictures, EveryTableReadsInFull)
{
    const char* items[] = {"스크래치", "치수 불량", "Burr", "찍힘", "Porosity", "기타 (외관 불량)", "Misalign", "Stain"};
    for (int i = 0; i < 8; ++i)
        sheet().setText(3, i + 1, QString::fromUtf8(items[i]));
    struct Run {
        const char* name;
        std::function<void()> start;
    };
    const Run runs[] = {
        {"histogram", [this] { select(1, 1, 1, 500); click("mnuHistogram"); }},
        {"scatterplot", [this] { select(1, 1, 2, 500); chooseColumns("1", "2"); click("mnuDotplot"); }},
        {"pareto", [this] { select(3, 1, 4, 8); chooseColumns("3", "4"); click("mnuPareto"); }},
        {"boxplot", [this] { select(7, 1, 8, 500); click("mnuBoxPlot"); }},
        {"pie", [this] { select(3, 1, 4, 8); chooseColumns("3", "4"); click("mnuPie"); }},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        analysis::DataChart* w = openWindow(run.start);
        ASSERT_NE(w, nullptr);
        w->DataChartTab()->setCurrentIndex(1);
        QApplication::processEvents();
        const grid::SheetModel& g = *w->DataView();
        const grid::SheetView& view = *w->dataViewWidget();
        int checked = 0;
        for (int c = 0; c <= g.maxCols(); ++c)
            for (int r = 0; r <= g.maxRows(); ++r) {
                const QString text = g.text(c, r);
                if (text.isEmpty())
                    continue;
                const grid::CellStyle st = g.style(c, r);
                QFont font(st.fontName);
                font.setPointSizeF(st.fontSize);
                font.setBold(st.bold);
                EXPECT_GE(view.widthToPixels(g.colWidth(c)), QFontMetrics(font).horizontalAdvance(text) + 4)
                    << c << "," << r << " " << text.toStdString();
                ++checked;
            }
        EXPECT_GT(checked, 10);
    }
}

// The points at the minimum and the maximum of a scatterplot and of a box-plot (its marks and whisker ends),
// on 500 values about 74.002 and on a negative series, are drawn whole inside the plot area at the size
// the window opens at: no pixel of the symbols' colours lies outside it, as the half of a symbol centred
// on the plot area's edge would.
TEST_F(GraphPictures, TheExtremePointsAreDrawnWholeInsideThePlotArea)
{
    struct Run {
        const char* name;
        std::function<void()> start;
        QColor symbols;
    };
    const QColor blue(0, 0, 255), red(255, 0, 0);
    const Run runs[] = {
        { "scatterplot of 74.002 against a negative series",
            [this] {
                select(1, 1, 2, 500);
                chooseColumns("1", "2");
                click("mnuDotplot");
            },
            blue },
        { "box-plot of two machines",
            [this] {
                select(7, 1, 8, 500);
                click("mnuBoxPlot");
            },
            red },
        { "box-plot of 74.002 beside a negative series",
            [this] {
                select(1, 1, 2, 500);
                click("mnuBoxPlot");
            },
            red },
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        analysis::DataChart* w = openWindow(run.start);
        ASSERT_NE(w, nullptr);
        chart::ChartView& view = *w->DataChartView();
        const QImage image = chartpixels::picture(view);
        const QRect plot = view.plotAreaRect().toAlignedRect();
        ASSERT_GT(plot.width(), 100);
        ASSERT_GT(plot.height(), 100);
        const QRect strips[] = { QRect(0, 0, image.width(), plot.top()),
            QRect(0, plot.bottom() + 1, image.width(), image.height() - plot.bottom() - 1),
            QRect(0, plot.top(), plot.left(), plot.height()),
            QRect(plot.right() + 1, plot.top(), image.width() - plot.right() - 1, plot.height()) };
        const auto shade = [&run](QColor c) { return testing_support::shadeOf(c, run.symbols); };
        EXPECT_GT(testing_support::countPixels(image, shade, plot), 100);
        int outside = 0;
        for (const QRect& strip : strips)
            outside += testing_support::countPixels(image, shade, strip);
        EXPECT_EQ(outside, 0);
    }
}
