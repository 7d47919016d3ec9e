// Charts of thousands of series, drawn as their pixels show them, give the picture they give drawn series
// by series in order: lines with symbols in a few colours, symbols alone, bars, a radar and high-low lines,
// with holes, pens of any width and dashes, steep lines out to the plot's edges and to points far beyond
// the axes, zoomed in, on a picture of another pixel ratio. A long group
// zoomed in on a few points is no crowd. Text labels drawn again at the same place show as the one label.
#include "platform/chart/ChartCrowd.h"
#include "platform/chart/ChartPixelCover.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include "ReducedPictures.h"
#include "TextsWritten.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace chart;
using testing_support::textsWritten;

namespace {

const quint32 crowdColours[] = { rgb(0, 0, 200), rgb(200, 0, 0), rgb(0, 140, 0), rgb(120, 0, 160) };

// series × points measurements about 75 on x 1..points, each series in one of four colours.
void crowdMeasurements(ChartModel& m, int series, int points, unsigned seed)
{
    testing_support::measurementsAbout75(m, series, points, seed, crowdColours);
}

void linesAndSymbols(ChartModel& m)
{
    crowdMeasurements(m, 2000, 50, 1);
}

void symbolsAlone(ChartModel& m)
{
    crowdMeasurements(m, 2000, 50, 2);
    for (int s = 1; s <= 2000; ++s)
        m.group(1).style(s).line.pattern = LinePattern::None;
}

void crowdBars(ChartModel& m)
{
    crowdMeasurements(m, 600, 40, 3);
    m.group(1).setChartType(ChartType::Bar);
    for (int s = 1; s <= 600; ++s)
        m.group(1).style(s).fill = { FillPattern::Solid, crowdColours[(s + 1) % 4] };
}

void crowdRadar(ChartModel& m)
{
    crowdMeasurements(m, 1500, 60, 4);
    m.group(1).setChartType(ChartType::Radar);
}

void crowdHighLow(ChartModel& m)
{
    // Four series a group of high, low, open and close; many points a pixel column.
    crowdMeasurements(m, 4, 30000, 5);
    m.group(1).setChartType(ChartType::HiLoOpenClose);
}

// Axes held at x from..to and y 0..100, so that a series' place in the picture is known.
void holdAxes(ChartModel& m, double from, double to)
{
    using B = ChartModel::Bound;
    m.setBound(1, B::Min, from);
    m.setBound(1, B::Max, to);
    m.setBound(2, B::Min, 0);
    m.setBound(2, B::Max, 100);
}

// Series s: its own x and y, a line of that width and pattern (LinePattern::None: none), symbols of that
// shape and size (Shape::None: none), all in one colour.
void setSeries(ChartGroup& g, int s, std::vector<double> xs, std::vector<double> ys, quint32 colour,
    double width, int pattern = LinePattern::Solid, int shape = Shape::None, int size = 5)
{
    g.assignX(s, std::move(xs));
    g.assignY(s, std::move(ys));
    SeriesStyle& st = g.style(s);
    st.line = { pattern, width, colour };
    st.symbol = { shape, size, colour };
}

std::vector<double> oneToN(int n)
{
    std::vector<double> xs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        xs[size_t(i)] = i + 1;
    return xs;
}

// Every `every`-th point of each series (from a point of its own) a hole.
void punchHoles(ChartModel& m, int every)
{
    ChartGroup& g = m.group(1);
    for (int s = 1; s <= g.numSeries(); ++s) {
        std::vector<double> ys(static_cast<size_t>(g.numPoints(s)));
        for (size_t i = 0; i < ys.size(); ++i)
            ys[i] = (int(i) + s) % every == 0 ? HoleValue : g.y(s, int(i) + 1);
        g.assignY(s, std::move(ys));
    }
}

// A band the last series paint over x from..to and y lo..hi: lines running up and down between lo and hi
// several times a pixel column, drawn over everything before them.
void paintBand(ChartGroup& g, int s, double from, double to, double lo, double hi, quint32 colour)
{
    const int n = 6000;
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        xs[size_t(i)] = from + (to - from) * i / (n - 1);
        ys[size_t(i)] = i % 2 == 0 ? lo : hi;
    }
    setSeries(g, s, std::move(xs), std::move(ys), colour, 1);
}

// Lines and ring symbols with holes, long enough to be looked at in stretches, many of those under the
// later series and left out, the others drawn.
void ringsWithHoles(ChartModel& m)
{
    crowdMeasurements(m, 300, 400, 7);
    for (int s = 1; s <= 300; ++s)
        m.group(1).style(s).symbol = { Shape::Circle, 9, crowdColours[s % 4] };
    punchHoles(m, 7);
}

// Symbols alone, and lines twelve pixels wide, each with holes.
void symbolsWithHoles(ChartModel& m)
{
    crowdMeasurements(m, 400, 300, 8);
    for (int s = 1; s <= 400; ++s)
        m.group(1).style(s).line.pattern = LinePattern::None;
    punchHoles(m, 5);
}

void widePensWithHoles(ChartModel& m)
{
    crowdMeasurements(m, 300, 400, 9);
    for (int s = 1; s <= 300; ++s)
        m.group(1).style(s).line.width = 12;
    punchHoles(m, 6);
}

void radarWithHoles(ChartModel& m)
{
    crowdMeasurements(m, 1500, 60, 10);
    m.group(1).setChartType(ChartType::Radar);
    punchHoles(m, 9);
}

// Pens of 30 pixels (drawn at the widest a pen is drawn), round a radar.
void radarWidePens(ChartModel& m)
{
    crowdMeasurements(m, 1500, 60, 11);
    m.group(1).setChartType(ChartType::Radar);
    for (int s = 1; s <= 1500; ++s)
        m.group(1).style(s).line.width = 30;
    punchHoles(m, 13);
}

void highLowWithHoles(ChartModel& m)
{
    crowdMeasurements(m, 4, 30000, 12);
    m.group(1).setChartType(ChartType::HiLoOpenClose);
    punchHoles(m, 11);
}

// Candles of one value throughout (high, low, open and close each their own) but a stretch of measurements
// amid them, many points a pixel column: the runs of one value drawn a pixel at a time.
void candlesOfOneValueButAStretch(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Candle);
    g.setNumSeries(4);
    const double ends[] = { 90, 10, 30, 60 };
    for (int s = 1; s <= 4; ++s)
        g.fillY(s, 30000, ends[s - 1]);
    std::mt19937 gen(15);
    std::uniform_real_distribution<double> move(-6, 6);
    for (int p = 12001; p <= 15000; ++p) {
        const double open = 50 + move(gen), close = 50 + move(gen);
        g.setY(1, p, std::max(open, close) + 8);
        g.setY(2, p, std::min(open, close) - 8);
        g.setY(3, p, open);
        g.setY(4, p, close);
    }
    g.style(1).line = { LinePattern::Solid, 1, rgb(0, 0, 200) };
    g.style(1).fill = { FillPattern::Solid, rgb(0, 140, 0) };
    holdAxes(m, 0, 30001);
}

// A crowd shown zoomed in on x 100..250 of its 1,000 points: still many points a pixel column.
void zoomedInWithHoles(ChartModel& m)
{
    crowdMeasurements(m, 300, 1000, 13);
    for (int s = 1; s <= 300; ++s)
        m.group(1).style(s).symbol = { Shape::Circle, 7, crowdColours[s % 4] };
    punchHoles(m, 8);
    holdAxes(m, 100, 250);
    m.setBound(2, ChartModel::Bound::Min, 70);
    m.setBound(2, ChartModel::Bound::Max, 80);
}

// Lines running steeply up and down from y 85 to 15 every point, behind two bands that the last series
// paint over y 70..100 and 0..30: in each pixel column a line's rows run from one band across the empty
// rows between to the other, where each pixel must still be drawn.
void steepAcrossAnEmptyBand(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    const int lines = 14, n = 800;
    g.setNumSeries(lines + 2);
    for (int s = 1; s <= lines; ++s) {
        std::vector<double> ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ys[size_t(i)] = (i + s) % 2 == 0 ? 85 : 15;
        std::vector<double> xs = oneToN(n);
        for (double& x : xs)
            x += 0.37 * s; // a little apart, each its own pixels
        setSeries(g, s, std::move(xs), std::move(ys), crowdColours[s % 4], 1);
    }
    paintBand(g, lines + 1, 1, n + 8, 70, 100, rgb(230, 200, 0));
    paintBand(g, lines + 2, 1, n + 8, 0, 30, rgb(0, 190, 190));
    holdAxes(m, 1, n + 8);
}

// Dashed lines of each pattern passing behind a band over the middle of the plot: their dashes run on
// along each line, under the band and out of it.
void dashesBehindABand(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    const int lines = 40, n = 300;
    g.setNumSeries(lines + 1);
    const int patterns[] = { LinePattern::LongDash, LinePattern::Dot, LinePattern::ShortDash };
    for (int s = 1; s <= lines; ++s) {
        std::vector<double> ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ys[size_t(i)] = 10 + 2 * s + 3 * std::sin(i / 15.0 + s);
        setSeries(g, s, oneToN(n), std::move(ys), crowdColours[s % 4], 1 + s % 3, patterns[s % 3]);
    }
    paintBand(g, lines + 1, 120, 170, 0, 100, rgb(230, 200, 0));
    holdAxes(m, 1, n);
}

// Bars wide enough to be smoothed, many to each x, each series' beside the next: where two series' bars
// meet, a pixel shows some of each.
void wideBarsSideBySide(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    const int series = 5, n = 3000;
    g.setNumSeries(series);
    g.setChartType(ChartType::Bar);
    std::mt19937 gen(14);
    std::uniform_real_distribution<double> height(10, 90);
    std::vector<double> xs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        xs[size_t(i)] = 1 + i % 10;
    for (int s = 1; s <= series; ++s) {
        std::vector<double> ys(static_cast<size_t>(n));
        for (double& y : ys)
            y = height(gen);
        setSeries(g, s, xs, std::move(ys), crowdColours[s % 4], 1, LinePattern::None);
        g.style(s).fill = { FillPattern::Solid, crowdColours[s % 4] };
    }
}

// Large symbols and 20-pixel lines whose points sink slowly into a band the last series paint over
// y 40..60: near its edges, the ones whose points lie within the band still show a rim outside it.
void largeSymbolsAtABandsEdge(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    const int series = 30, n = 400;
    g.setNumSeries(series + 1);
    for (int s = 1; s <= series; ++s) {
        const bool above = s % 2 == 0;
        std::vector<double> ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double sunk = 0.02 * i + 0.1 * (s / 2); // into the band, up to about 8 units deep
            ys[size_t(i)] = above ? 60 - sunk : 40 + sunk;
        }
        if (s % 3 == 0)
            setSeries(g, s, oneToN(n), std::move(ys), crowdColours[s % 4], 30);
        else
            setSeries(g, s, oneToN(n), std::move(ys), crowdColours[s % 4], 1, LinePattern::None,
                Shape::FilledCircle, 30);
    }
    paintBand(g, series + 1, 1, n, 40, 60, rgb(230, 200, 0));
    holdAxes(m, 1, n);
}

// Lines whose every segment runs from the bottom tenth of the plot to its top tenth, the axes set to 0..100:
// steep segments whose ends lie at the plot's edges or a few pixels from them, where few others reach.
void crossingLines(ChartModel& m, double from, double to, double low, double high)
{
    const int series = 1500, n = 40;
    crowdMeasurements(m, series, n, 15);
    std::mt19937 gen(15);
    std::uniform_real_distribution<double> bottom(0, 10), top(90, 100);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> ys(static_cast<size_t>(n));
        for (size_t i = 0; i < ys.size(); ++i)
            ys[i] = i % 2 ? top(gen) : bottom(gen);
        m.group(1).assignY(s, std::move(ys));
    }
    holdAxes(m, from, to);
    m.setBound(2, ChartModel::Bound::Min, low);
    m.setBound(2, ChartModel::Bound::Max, high);
}

void crossingToTheEdges(ChartModel& m)
{
    crossingLines(m, 1, 40, 0, 100);
}

// The same shown zoomed in on x 10..20 and y 20..80: every line leaves the plot, through every side.
void crossingZoomedIn(ChartModel& m)
{
    crossingLines(m, 10, 20, 20, 80);
}

// Each series with one point of 1e300, far above the y axis held at 70..80, most of the others beyond it
// now and then: lines that leave the plot, one of each straight up out of sight.
void linesOutToAFarPoint(ChartModel& m)
{
    const int series = 2000, n = 100;
    crowdMeasurements(m, series, n, 16);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ys[size_t(i)] = m.group(1).y(s, i + 1);
        ys[size_t(s % n)] = 1e300;
        m.group(1).assignY(s, std::move(ys));
    }
    m.setBound(2, ChartModel::Bound::Min, 70);
    m.setBound(2, ChartModel::Bound::Max, 80);
}

// Dotted lines a pixel wide, each in a colour of its own: their dots never fill the gaps between them.
void dotsInColoursOfTheirOwn(ChartModel& m)
{
    crowdMeasurements(m, 3000, 60, 17);
    for (int s = 1; s <= 3000; ++s) {
        m.group(1).style(s).line.pattern = LinePattern::Dot;
        m.group(1).style(s).line.color = quint32(s) * 2654435761u & 0xffffffu;
    }
}

// Dashes ten pixels wide: drawn whole where any of a line shows, filled only where what shows lies.
void wideShortDashes(ChartModel& m)
{
    crowdMeasurements(m, 600, 100, 18);
    for (int s = 1; s <= 600; ++s) {
        m.group(1).style(s).line.pattern = LinePattern::ShortDash;
        m.group(1).style(s).line.width = 10;
    }
}

// Lines 30 pixels wide whose points lie a little inside a band the last series paint over y 40..60, each
// further in than the one before: those less than half a line's width in still show a rim outside the
// band, on a picture of any pixel ratio.
void wideLinesJustInsideABand(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    const int series = 40, n = 400;
    g.setNumSeries(series + 1);
    for (int s = 1; s <= series; ++s) {
        const double in = 0.1 * s; // of y; a pixel of the plot is about a fifth of that
        const bool above = s % 2 == 0;
        setSeries(g, s, oneToN(n), std::vector<double>(size_t(n), above ? 60 - in : 40 + in),
            crowdColours[s % 4], 30);
    }
    paintBand(g, series + 1, 1, n, 40, 60, rgb(230, 200, 0));
    holdAxes(m, 1, n);
}

QImage crowdPicture(const std::function<void(ChartModel&)>& fill, bool reduced)
{
    return testing_support::chartPicture(fill, reduced);
}

// Pixels where a channel differs by more than tolerance.
int pixelsApart(const QImage& a, const QImage& b, int tolerance)
{
    return testing_support::pictureDifference(a, b, tolerance).pixels;
}

} // namespace

TEST(ChartCrowdPicture, ManySeriesLookTheSameDrawnAsThePixelsShowThemOrInOrder)
{
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
    };
    // Channels may differ by a little where smoothed symbol edges round differently, drawn behind.
    const Case cases[] = {
        { "lines with symbols in four colours", linesAndSymbols },
        { "symbols alone", symbolsAlone },
        { "bars", crowdBars },
        { "radar", crowdRadar },
        { "high-low lines", crowdHighLow },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage inOrder = crowdPicture(c.fill, false);
        const QImage reduced = crowdPicture(c.fill, true);
        ASSERT_EQ(inOrder.size(), reduced.size());
        EXPECT_EQ(pixelsApart(inOrder, reduced, 48), 0);
        // Not an empty picture compared with another: the series cover much of the plot.
        EXPECT_GT(pixelsApart(inOrder, crowdPicture([](ChartModel&) {}, true), 48), 20000);
    }
}

// Crowds with holes in their series, long series looked at in stretches, pens of any width, symbols,
// radar and high-low, zoomed in or not; and the shortcuts of the top-down drawing at their edges: a steep
// line crossing rows no one has drawn, dashes that run on behind what covers them, smoothed edges that
// leave a pixel open, symbols and wide lines whose points lie just inside a covered band.
TEST(ChartCrowdPicture, CrowdsWithHolesAndAtTheEdgesOfWhatCoversThemLookAsDrawnInOrder)
{
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
    };
    const Case cases[] = {
        { "ring symbols and lines with holes, in stretches", ringsWithHoles },
        { "symbols alone with holes", symbolsWithHoles },
        { "12-pixel lines with holes", widePensWithHoles },
        { "radar with holes", radarWithHoles },
        { "radar of 30-pixel pens", radarWidePens },
        { "high-low lines with holes", highLowWithHoles },
        { "candles of one value but a stretch", candlesOfOneValueButAStretch },
        { "zoomed in, with holes", zoomedInWithHoles },
        { "steep lines across an empty band", steepAcrossAnEmptyBand },
        { "dashes behind a band", dashesBehindABand },
        { "wide bars side by side", wideBarsSideBySide },
        { "large symbols and wide lines at a band's edge", largeSymbolsAtABandsEdge },
        { "steep lines crossing to the plot's edges", crossingToTheEdges },
        { "steep lines crossing, zoomed in", crossingZoomedIn },
        { "lines out to a point far beyond the axes", linesOutToAFarPoint },
        { "dots in colours of their own", dotsInColoursOfTheirOwn },
        { "short dashes ten pixels wide", wideShortDashes },
        { "wide lines just inside a band", wideLinesJustInsideABand },
    };
    const QImage empty = crowdPicture([](ChartModel&) {}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage inOrder = crowdPicture(c.fill, false);
        const QImage reduced = crowdPicture(c.fill, true);
        ASSERT_EQ(inOrder.size(), reduced.size());
        EXPECT_EQ(pixelsApart(inOrder, reduced, 48), 0);
        EXPECT_GT(pixelsApart(inOrder, empty, 48), 20000);
        const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
        if (!dir.isEmpty()) {
            const QString name = QString::fromLatin1(c.name).replace(
                QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
            inOrder.save(QString::fromLocal8Bit(dir) + QStringLiteral("/crowd-%1-in-order.png").arg(name));
            reduced.save(QString::fromLocal8Bit(dir) + QStringLiteral("/crowd-%1-top-down.png").arg(name));
        }
    }
}

// Series of 100,000 points shown on x 1..50 are as many lines as the same series cut to their first 60
// points: no crowd, smoothed as those are. Lines in x order, lines whose x goes back once, high-low lines.
TEST(ChartCrowdPicture, AGroupIsACrowdByThePointsItsAxesShow)
{
    const auto series = [](int count, int points, bool goesBack, int type) {
        return [=](ChartModel& m) {
            ChartGroup& g = m.group(1);
            g.setNumSeries(count);
            g.setChartType(type);
            for (int s = 1; s <= count; ++s) {
                std::vector<double> xs = oneToN(points), ys(static_cast<size_t>(points));
                if (goesBack)
                    xs[9] = 8.5;
                for (int i = 0; i < points; ++i)
                    ys[size_t(i)] = 50 + 40 * std::sin(0.3 * i + s) * std::cos(0.011 * i * s);
                setSeries(g, s, std::move(xs), std::move(ys), crowdColours[s % 4], 2);
            }
            holdAxes(m, 1, 50);
        };
    };
    const struct {
        const char* name;
        int count;
        bool goesBack;
        int type;
    } cases[] = {
        { "6 lines", 6, false, ChartType::Plot },
        { "20 lines", 20, false, ChartType::Plot },
        { "6 lines whose x goes back", 6, true, ChartType::Plot },
        { "high-low lines", 4, false, ChartType::HiLo },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool reduced : { true, false }) {
            const QImage shown = crowdPicture(series(c.count, 100000, c.goesBack, c.type), reduced);
            const QImage cut = crowdPicture(series(c.count, 60, c.goesBack, c.type), reduced);
            EXPECT_EQ(pixelsApart(shown, cut, 0), 0) << reduced;
        }
    }
}

// Symbols alone of series whose x goes back once are drawn straight from the model; whether they crowd the
// plot is still told by the points the axes show, after zooming in and after the data changed, in one view.
TEST(ChartCrowdPicture, SymbolsWhoseXGoesBackAreACrowdByThePointsTheAxesShowNow)
{
    const auto setData = [](ChartModel& m, int points) {
        ChartGroup& g = m.group(1);
        g.setNumSeries(6);
        for (int s = 1; s <= 6; ++s) {
            std::vector<double> xs = oneToN(points), ys(static_cast<size_t>(points));
            xs[9] = 8.5;
            for (int i = 0; i < points; ++i)
                ys[size_t(i)] = 50 + 40 * std::sin(0.3 * i + s);
            setSeries(g, s, std::move(xs), std::move(ys), crowdColours[s % 4], 1, LinePattern::None,
                Shape::Circle, 5);
        }
    };
    ChartView view;
    view.resize(800, 500);
    const struct {
        const char* name;
        int points; // each series' points, when the data is set anew
        double to; // the x axis held at 1..to
        bool crowd;
    } steps[] = {
        { "5,000 points shown", 5000, 5000, true },
        { "zoomed in on 50", 0, 50, false },
        { "zoomed out again", 0, 5000, true },
        { "cut to 60 points", 60, 5000, false },
        { "5,000 again", 5000, 5000, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.points > 0)
            setData(view.model(), step.points);
        holdAxes(view.model(), 1, step.to);
        const std::uint64_t layers = BehindLayer::layersLaid();
        const QImage picture = view.toImage(QSize(800, 500));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(BehindLayer::layersLaid() > layers, step.crowd);
    }
}

// A crowd drawn into a picture of two device pixels to each of its own, by a painter that undoes that
// scale and so draws the device's pixels at whole-pixel offsets: the picture drawing in order gives.
TEST(ChartCrowdPicture, ACrowdOnAPictureOfAnotherPixelRatioLooksAsDrawnInOrder)
{
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
    };
    const Case cases[] = {
        { "ring symbols and lines with holes", ringsWithHoles },
        { "steep lines crossing to the plot's edges", crossingToTheEdges },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = [&](bool reduced) {
            setPixelReduction(reduced);
            ChartView view;
            view.resize(800, 500);
            c.fill(view.model());
            view.toImage(QSize(800, 500)); // laid out
            QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::white);
            QCPPainter painter(&image);
            painter.scale(0.5, 0.5);
            qobject_cast<QCustomPlot*>(view.plotWidget())->toPainter(&painter, 1600, 1000);
            painter.end();
            setPixelReduction(true);
            return image.convertToFormat(QImage::Format_RGB32);
        };
        const QImage inOrder = picture(false);
        const std::uint64_t layers = BehindLayer::layersLaid();
        const QImage reduced = picture(true);
        EXPECT_GT(BehindLayer::layersLaid(), layers); // drawn from the top down
        ASSERT_EQ(inOrder.size(), QSize(1600, 1000));
        EXPECT_EQ(pixelsApart(inOrder, reduced, 48), 0);
        QImage blank(1600, 1000, QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_GT(pixelsApart(inOrder, blank, 48), 100000); // the series fill much of it
        const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
        if (!dir.isEmpty()) {
            const QString name = QString::fromLatin1(c.name).replace(
                QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
            inOrder.save(
                QString::fromLocal8Bit(dir) + QStringLiteral("/crowd-ratio-2-%1-in-order.png").arg(name));
            reduced.save(
                QString::fromLocal8Bit(dir) + QStringLiteral("/crowd-ratio-2-%1-top-down.png").arg(name));
        }
    }
}

TEST(ChartCrowdPicture, LabelsDrawnAgainAtTheSamePlaceAreDrawnOnceAsTheLastOfThem)
{
    // Five labels at five points, each given 400 times over in turn, some on a background: the picture
    // is that of the five given once, and their texts are written five times, not 2,000.
    const auto withLabels = [](int copies) {
        return [copies](ChartModel& m) {
            crowdMeasurements(m, 1, 10, 6);
            for (int c = 0; c < copies; ++c)
                for (int k = 0; k < 5; ++k) {
                    ChartLabel l;
                    l.text = QStringLiteral("Lot %1").arg(k + 1);
                    l.point = 2 * k + 1;
                    l.hasBackground = k % 2 == 0;
                    l.backgroundColor = rgb(255, 255, 180);
                    m.addLabel(l);
                }
        };
    };
    const QImage once = crowdPicture(withLabels(1), true);
    EXPECT_EQ(pixelsApart(once, crowdPicture(withLabels(400), true), 0), 0);
    EXPECT_GT(pixelsApart(once, crowdPicture(withLabels(0), true), 48), 100);
    EXPECT_EQ(textsWritten(withLabels(1)) - textsWritten(withLabels(0)), 5);
    EXPECT_EQ(textsWritten(withLabels(400)), textsWritten(withLabels(1)));
}

// The one reach of the pixel arithmetic every drawing shortcut holds to: a coordinate strictly within a
// million pixels either way; a hole, an infinity or one at a million or more is left to QPainter, in a point
// and in a box alike.
TEST(ChartPixelReach, WithinAMillionPixelsEitherWayAndFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        bool within;
    } cases[] = { { 0, true }, { -999999.5, true }, { 999999.5, true }, { 1e6, false }, { -1e6, false },
        { 1e300, false }, { nan, false }, { inf, false }, { -inf, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(chart::withinPixelReach(c.v), c.within);
        EXPECT_EQ(chart::withinPixelReach(QPointF(c.v, 5)), c.within);
        EXPECT_EQ(chart::withinPixelReach(QPointF(5, c.v)), c.within);
        EXPECT_EQ(chart::withinPixelReach(QRectF(QPointF(0, 0), QPointF(c.v, 10))), c.within);
        EXPECT_EQ(chart::withinPixelReach(QRectF(QPointF(0, c.v), QPointF(10, 10))), c.within);
    }
}

// A crowd drawn from the top down leaves out only what lands on wholly opaque pixels. A pixel nearly
// opaque (a smoothed edge: alpha 0xf0 to 0xfe) still lets what is drawn behind it show a little: whether
// the picture held it already (noted) or it came of a drawing put behind, it counts as covered only at
// 0xff, and a red drawn behind it then gives it the red of what it lacked (255 - alpha, destination-over).
TEST(ChartPixelCover, OnlyWhollyOpaquePixelsCountAsCovered)
{
    const int column = 1, row = 66; // in the second word of rows
    for (const int alpha : { 0xf0, 0xf8, 0xfe, 0xff }) {
        SCOPED_TRACE(alpha);
        const QRgb nearly = qPremultiply(qRgba(0, 0, 255, alpha));
        for (const bool noted : { true, false }) {
            SCOPED_TRACE(noted ? "held by the picture" : "put behind it");
            QImage picture(3, 70, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QImage above(picture.size(), QImage::Format_ARGB32_Premultiplied);
            above.fill(Qt::transparent);
            chart::PixelCover cover(picture);
            if (noted) {
                picture.setPixel(column, row, nearly);
                cover.note(column, 0, 69);
            } else {
                above.setPixel(column, row, nearly);
                cover.putBehind(above, column, 0, 69);
                EXPECT_EQ(picture.pixel(column, row), nearly);
            }
            EXPECT_EQ(cover.covered(column, row, row), alpha == 0xff);
            EXPECT_EQ(cover.covered(QRect(column, row, 1, 1)), alpha == 0xff);
            above.setPixel(column, row, qRgba(255, 0, 0, 255));
            cover.putBehind(above, column, 0, 69);
            EXPECT_EQ(picture.pixel(column, row), qRgba(255 - alpha, 0, alpha, 255));
            EXPECT_TRUE(cover.covered(column, row, row));
        }
    }
}
