// Long lines, polygons and bars drawn reduced to the pixels that show them give the picture they give
// drawn point by point: a line graph with breaks, readings by sample number with holes, a curve whose x
// runs back and forth, bars of two series and a radar with its rings and spokes, each far longer than the
// plot is wide. Bars too narrow to show their fill inside an outline show their fill, on the pixels their
// true extent touches.
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include "PixelCount.h"
#include "ReducedPictures.h"

#include <QApplication>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace chart;

namespace {

// Noise about a slow wave: a long series whose pixel columns each hold a spread of values.
std::vector<double> wavyNoise(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ys[size_t(i)] = 10 + 3 * std::sin(i * 12.0 / n) + noise(gen);
    return ys;
}

void lineGraph(ChartModel& m)
{
    const int n = 60000;
    ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    std::vector<double> xs(static_cast<size_t>(n)), ys = wavyNoise(n, 5);
    for (int i = 0; i < n; ++i)
        xs[size_t(i)] = i + 1;
    // Breaks: single holes and a run of them.
    for (int i : { 5000, 5001, 17000, 33333 })
        ys[size_t(i)] = HoleValue;
    std::fill(ys.begin() + 40000, ys.begin() + 41000, HoleValue);
    g.assignX(1, xs);
    g.assignY(1, ys);
    g.style(1).symbol.shape = Shape::None;
    g.style(1).line = { LinePattern::Solid, 2, rgb(0, 0, 255) };
    m.chartArea().plotAreaBoxed = true;
}

// Three readings per sample number, as an individuals chart of subgroups draws them, some middle
// readings missing: each hole breaks the line within its sample's pixel column.
void readingsWithHoles(ChartModel& m)
{
    const int samples = 100;
    ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    std::vector<double> xs, ys;
    for (int k = 1; k <= samples; ++k) {
        // Low, high, low again: a line across a hole would join the two lows by a vertical stroke
        // through the high one's place.
        for (double y : { 2.0, 9.0, 3.0 }) {
            xs.push_back(k);
            ys.push_back(y + (k % 3));
        }
        if (k % 4 == 0)
            ys[ys.size() - 2] = HoleValue;
    }
    g.assignX(1, xs);
    g.assignY(1, ys);
    g.style(1).symbol.shape = Shape::None;
    g.style(1).line = { LinePattern::Solid, 1, rgb(0, 120, 0) };
}

void backAndForthCurve(ChartModel& m)
{
    const int n = 40000;
    ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    std::vector<double> xs(static_cast<size_t>(n)), ys = wavyNoise(n, 6);
    std::mt19937 gen(7);
    std::normal_distribution<double> step(0, 1);
    double x = 0;
    for (int i = 0; i < n; ++i) {
        x += step(gen); // a random walk: x goes back as often as forth
        xs[size_t(i)] = x;
    }
    g.assignX(1, xs);
    g.assignY(1, ys);
    g.style(1).symbol.shape = Shape::None;
    g.style(1).line = { LinePattern::Solid, 1, rgb(200, 0, 0) };
}

void twoSeriesBars(ChartModel& m)
{
    const int n = 20000;
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Bar);
    g.setNumSeries(2);
    std::vector<double> xs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        xs[size_t(i)] = i + 1;
    std::vector<double> a = wavyNoise(n, 8), b = wavyNoise(n, 9);
    for (double& v : b)
        v -= 12; // the second series reaches below 0
    g.assignX(1, xs);
    g.assignY(1, a);
    g.assignY(2, b);
    for (int s = 1; s <= 2; ++s) {
        g.style(s).fill = { FillPattern::Solid, s == 1 ? rgb(0, 160, 0) : rgb(250, 160, 0) };
        g.style(s).line = { LinePattern::Solid, 1, s == 1 ? rgb(0, 0, 120) : rgb(120, 0, 0) };
    }
}

void radar(ChartModel& m)
{
    const int n = 30000;
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Radar);
    g.setNumSeries(1);
    std::vector<double> xs(static_cast<size_t>(n)), ys = wavyNoise(n, 10);
    for (int i = 0; i < n; ++i)
        xs[size_t(i)] = i + 1;
    ys[100] = HoleValue;
    g.assignX(1, xs);
    g.assignY(1, ys);
    g.style(1).symbol.shape = Shape::None;
    g.style(1).line = { LinePattern::Solid, 2, rgb(0, 0, 255) };
    m.axis(1).gridStyle.pattern = LinePattern::Solid;
    m.axis(2).gridStyle.pattern = LinePattern::Solid;
    m.setBound(2, ChartModel::Bound::Min, 0);
}

// The same radar, its spokes black and 3 wide: their square ends make the rim's edge.
void radarWideSpokes(ChartModel& m)
{
    radar(m);
    m.axis(1).gridStyle = { LinePattern::Solid, 3, rgb(0, 0, 0) };
}

} // namespace

TEST(ChartPixelReduction, LongSeriesLookTheSameReducedOrDrawnPointByPoint)
{
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
        int differingPixels; // at most, of 400,000
    };
    // The radar's line of 30,000 points, reduced to the rim's pixels, lies a few pixels apart where it
    // crosses its spokes.
    const Case cases[] = {
        { "line graph with breaks", lineGraph, 4 },
        { "readings by sample number with holes", readingsWithHoles, 4 },
        { "curve running back and forth", backAndForthCurve, 4 },
        { "bars of two series", twoSeriesBars, 0 },
        { "radar with rings and spokes", radar, 30 },
        { "radar with spokes 3 wide", radarWideSpokes, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage pointByPoint = testing_support::chartPicture(c.fill, false);
        const QImage reduced = testing_support::chartPicture(c.fill, true);
        ASSERT_EQ(pointByPoint.size(), reduced.size());
        const testing_support::PictureDifference d
            = testing_support::pictureDifference(pointByPoint, reduced, 48);
        EXPECT_LE(d.pixels, c.differingPixels) << "largest channel difference " << d.largest;
    }
}

TEST(ChartPixelReduction, BarsNarrowerThanTheirOutlineShowEachSeriesFill)
{
    // Two series of 200,000 bars, each bar a fraction of a pixel: yellow and pink fills, as the legend
    // shows them, with magenta and dark outlines that would cover every bar.
    const QColor yellow(250, 220, 0), pink(250, 150, 200), magenta(200, 0, 200), dark(60, 0, 90);
    for (const bool reduced : { true, false }) {
        SCOPED_TRACE(reduced ? "reduced" : "point by point");
        setPixelReduction(reduced);
        ChartView view;
        view.resize(800, 500);
        ChartGroup& g = view.model().group(1);
        g.setChartType(ChartType::Bar);
        g.setNumSeries(2);
        const int n = 200000;
        std::vector<double> xs(static_cast<size_t>(n)), a = wavyNoise(n, 11), b = wavyNoise(n, 12);
        for (int i = 0; i < n; ++i)
            xs[size_t(i)] = i + 1;
        g.assignX(1, xs);
        g.assignY(1, a);
        g.assignY(2, b);
        g.style(1).fill = { FillPattern::Solid, rgb(yellow.red(), yellow.green(), yellow.blue()) };
        g.style(2).fill = { FillPattern::Solid, rgb(pink.red(), pink.green(), pink.blue()) };
        g.style(1).line = { LinePattern::Solid, 1, rgb(magenta.red(), magenta.green(), magenta.blue()) };
        g.style(2).line = { LinePattern::Solid, 1, rgb(dark.red(), dark.green(), dark.blue()) };
        const QImage image = view.toImage(QSize(800, 500)).convertToFormat(QImage::Format_RGB32);
        setPixelReduction(true);
        const QRect plot = view.plotAreaRect().toAlignedRect();
        const auto count = [&](QColor c) { return testing_support::countColour(image, c, plot, 24); };
        // The bars fill most of the plot area below the wave (values 4..16 on an axis from 0).
        EXPECT_GT(count(yellow) + count(pink), plot.width() * plot.height() / 3);
        // The two series interleave along every column run: both show.
        EXPECT_GT(count(yellow), plot.width() * plot.height() / 20);
        EXPECT_GT(count(pink), plot.width() * plot.height() / 20);
        EXPECT_EQ(count(magenta), 0);
        EXPECT_EQ(count(dark), 0);
    }
}

TEST(ChartPixelReduction, NarrowBarsCoverThePixelsTheirTrueExtentTouches)
{
    // Forty bars, each about half a pixel wide and some 17 pixels from the next: every bar shows its fill on
    // the pixels its true rectangle touches (the columns from its left edge to its right, the rows from its
    // top to its foot at 0) and nowhere else, each in a column of its own, reduced or drawn bar by bar. Some
    // bars straddle two pixel columns, some lie within one.
    const QColor fill(0, 160, 0);
    const int n = 40;
    const double width = 0.03; // 3 % of the unit slot between the bars
    for (const bool reduced : { true, false }) {
        SCOPED_TRACE(reduced ? "reduced" : "bar by bar");
        setPixelReduction(reduced);
        ChartView view;
        view.resize(800, 500);
        ChartModel& m = view.model();
        ChartGroup& g = m.group(1);
        g.setChartType(ChartType::Bar);
        g.setNumSeries(1);
        std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            xs[size_t(i)] = i + 1;
            ys[size_t(i)] = 1 + ((i * 37) % 83) / 10.0 + 0.013 * i;
        }
        g.assignX(1, xs);
        g.assignY(1, ys);
        g.style(1).fill = { FillPattern::Solid, rgb(fill.red(), fill.green(), fill.blue()) };
        g.style(1).line = { LinePattern::Solid, 1, rgb(0, 0, 120) };
        m.chartArea().barClusterWidth = 3;
        // The foot at 0 lies inside the plot, clear of the frame.
        m.setBound(1, ChartModel::Bound::Min, 0);
        m.setBound(1, ChartModel::Bound::Max, n + 1);
        m.setBound(2, ChartModel::Bound::Min, -1);
        m.setBound(2, ChartModel::Bound::Max, 11);
        // Shown and grabbed as the window draws it: the picture's pixels are the widget's (pixelOfValue).
        view.show();
        QApplication::processEvents();
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        setPixelReduction(true);
        const QRect plot = view.plotAreaRect().toAlignedRect();
        int straddling = 0;
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i + 1);
            const double x = xs[size_t(i)];
            const QPointF top = view.pixelOfValue(x - width / 2, ys[size_t(i)]);
            const QPointF foot = view.pixelOfValue(x + width / 2, 0);
            const QRect touched(QPoint(int(std::floor(top.x())), int(std::floor(top.y()))),
                QPoint(int(std::ceil(foot.x())) - 1, int(std::ceil(foot.y())) - 1));
            ASSERT_LT(foot.x() - top.x(), 1.0);
            straddling += touched.width() == 2 ? 1 : 0;
            // The fill's pixels in a band of columns round the bar, which holds no other bar.
            const QRect band(touched.left() - 4, plot.top(), touched.width() + 8, plot.height());
            QRect shown;
            int count = 0;
            for (int py = band.top(); py <= band.bottom(); ++py)
                for (int px = band.left(); px <= band.right(); ++px)
                    if (image.pixelColor(px, py) == fill) {
                        shown |= QRect(px, py, 1, 1);
                        ++count;
                    }
            const auto text = [](const QRect& r) {
                return QStringLiteral("columns %1..%2 rows %3..%4")
                    .arg(r.left())
                    .arg(r.right())
                    .arg(r.top())
                    .arg(r.bottom());
            };
            EXPECT_EQ(text(shown), text(touched));
            EXPECT_EQ(count, touched.width() * touched.height());
        }
        EXPECT_GT(straddling, 0);
        EXPECT_LT(straddling, n);
    }
}
