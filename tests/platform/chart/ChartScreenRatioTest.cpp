// Charts in a window on a screen of more device pixels than the window's own (a HiDPI screen: QT_SCALE_FACTOR
// 2, as ctest's test_chart_ratio_2 runs these tests and those of ChartCrowdPictureTest.cpp): bars a device
// pixel wide or less show their data as QPainter draws them in order at that ratio, and every kind and style
// of chart drawn the fast way gives the picture it gives drawn point by point in order.
#include "platform/chart/ChartCrowd.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include "ReducedPictures.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace chart;

namespace {

const quint32 ratioColours[] = { rgb(0, 0, 200), rgb(200, 0, 0), rgb(0, 140, 0), rgb(120, 0, 160) };

// The ratio the screen was given (QT_SCALE_FACTOR), 1 when none was.
double givenRatio()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// A chart as its shown window paints it, in the screen's device pixels, and the window's pixel ratio.
struct Shown {
    QImage picture; // device pixels, its ratio 1
    double ratio = 1;
    std::function<QPointF(double, double)> pixelOfValue; // in the window's own pixels
    QRectF plot; // the plot area, in the window's own pixels
};

Shown shownChart(const std::function<void(ChartModel&)>& fill, bool reduced, QSize size)
{
    setPixelReduction(reduced);
    auto view = std::make_shared<ChartView>();
    view->resize(size);
    fill(view->model());
    view->show();
    QApplication::processEvents();
    Shown shown;
    shown.picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.ratio = shown.picture.devicePixelRatio();
    shown.picture.setDevicePixelRatio(1);
    shown.plot = view->plotAreaRect();
    shown.pixelOfValue = [view](double x, double y) { return view->pixelOfValue(x, y); };
    view->hide();
    setPixelReduction(true);
    return shown;
}

// The pixels of a picture where a channel differs by more than tolerance from another's, inside box.
int pixelsApartIn(const QImage& a, const QImage& b, const QRect& box, int tolerance)
{
    return testing_support::pictureDifference(a.copy(box), b.copy(box), tolerance).pixels;
}

void saveShots(const char* name, const QImage& expected, const QImage& drawn)
{
    const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
    if (dir.isEmpty())
        return;
    const QString stem = QString::fromLocal8Bit(dir) + QStringLiteral("/ratio-")
        + QString::fromLatin1(name).replace(
            QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    expected.save(stem + QStringLiteral("-expected.png"));
    drawn.save(stem + QStringLiteral("-drawn.png"));
}

// series x points measurements about 75 on x 1..points, in four colours, filled solid.
std::function<void(ChartModel&)> ratioMeasurements(int series, int points, unsigned seed)
{
    return [=](ChartModel& m) {
        testing_support::measurementsAbout75(m, series, points, seed, ratioColours);
        for (int s = 1; s <= series; ++s)
            m.group(1).style(s).fill = { FillPattern::Solid, ratioColours[(s + 1) % 4] };
    };
}

std::function<void(ChartModel&)> ratioBars(int series, int points, int pattern)
{
    return [=](ChartModel& m) {
        ratioMeasurements(series, points, 3)(m);
        m.group(1).setChartType(ChartType::Bar);
        for (int s = 1; s <= series; ++s)
            m.group(1).style(s).fill.pattern = pattern;
    };
}

std::function<void(ChartModel&)> ratioLines(int series, int points, int pattern, double width)
{
    return [=](ChartModel& m) {
        ratioMeasurements(series, points, 4)(m);
        for (int s = 1; s <= series; ++s) {
            m.group(1).style(s).line = { pattern, width, ratioColours[s % 4] };
            m.group(1).style(s).symbol.shape = Shape::None;
        }
    };
}

std::function<void(ChartModel&)> ratioSymbols(int series, int points, int shape, int size, bool line)
{
    return [=](ChartModel& m) {
        ratioMeasurements(series, points, 5)(m);
        for (int s = 1; s <= series; ++s) {
            if (!line)
                m.group(1).style(s).line.pattern = LinePattern::None;
            m.group(1).style(s).symbol = { shape, size, ratioColours[s % 4] };
        }
    };
}

std::function<void(ChartModel&)> ratioOfType(int type, int series, int points)
{
    return [=](ChartModel& m) {
        ratioMeasurements(series, points, 6)(m);
        m.group(1).setChartType(type);
    };
}

// A radar of 30,000 spokes, its spokes drawn solid that wide: they cover its disc.
std::function<void(ChartModel&)> spokesOfWidth(double width)
{
    return [=](ChartModel& m) {
        ratioOfType(ChartType::Radar, 1, 30000)(m);
        m.axis(1).gridStyle = { LinePattern::Solid, width, rgb(0, 0, 0) };
    };
}

// Small labels right of points, each covered whole by a larger one on a background given after it, and
// labels on their own.
void ratioLabels(ChartModel& m)
{
    ratioMeasurements(1, 20, 7)(m);
    for (int k = 1; k <= 20; ++k) {
        ChartLabel small;
        small.text = QStringLiteral("Lot %1").arg(k);
        small.point = k;
        small.anchor = Anchor::East;
        small.offset = 6;
        small.font.size = 8;
        m.addLabel(small);
        if (k % 4 == 0)
            continue; // shows
        ChartLabel large;
        large.text = QStringLiteral("Lot %1").arg(k);
        large.point = k;
        large.anchor = Anchor::East;
        large.font.size = 20;
        large.hasBackground = true;
        large.backgroundColor = rgb(255, 255, 180);
        m.addLabel(large);
    }
}

} // namespace

// Each bar, in order, fills the device pixels its extent touches with its fill, as QPainter lays the fill at
// the screen's ratio: 3,000 bars solid and in each pattern, and crowds of 600 series of 40 solid bars and
// of 320 in a screen of a quarter, through a shown window of 800 x 600.
TEST(ChartScreenRatio, BarsADevicePixelWideOrLessShowTheirDataAsQPainterDrawsThemInOrder)
{
    struct Case {
        const char* name;
        int series;
        int points;
        int pattern;
    };
    const Case cases[] = {
        { "3,000 bars in a screen of a half", 1, 3000, FillPattern::Percent50 },
        { "3,000 solid bars", 1, 3000, FillPattern::Solid },
        { "600 series of 40 solid bars", 600, 40, FillPattern::Solid },
        { "3,000 bars in a screen of a quarter", 1, 3000, FillPattern::Percent25 },
        { "3,000 bars in a screen of three quarters", 1, 3000, FillPattern::Percent75 },
        { "3,000 cross-hatched bars", 1, 3000, FillPattern::CrossLine },
        { "3,000 horizontally hatched bars", 1, 3000, FillPattern::Horizontal },
        { "3,000 vertically hatched bars", 1, 3000, FillPattern::Vertical },
        { "320 series of 40 bars in a screen of a quarter", 320, 40, FillPattern::Percent25 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Measurements from 76 to 86, on axes held at x 0..points + 1 and y -10..100.
        std::vector<std::vector<double>> values(size_t(c.series));
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> between(76, 86);
        for (auto& v : values) {
            v.resize(size_t(c.points));
            for (double& y : v)
                y = between(gen);
        }
        const auto axes = [&](ChartModel& m) {
            ChartGroup& g = m.group(1);
            g.setChartType(ChartType::Bar);
            g.setNumSeries(c.series);
            std::vector<double> xs(size_t(c.points));
            for (int i = 0; i < c.points; ++i)
                xs[size_t(i)] = i + 1;
            g.assignX(1, xs);
            for (int s = 1; s <= c.series; ++s) {
                g.assignY(s, std::vector<double>(size_t(c.points), HoleValue));
                g.style(s).line.color = rgb(0, 0, 0);
                g.style(s).fill = { c.pattern, ratioColours[s % 4] };
            }
            using B = ChartModel::Bound;
            m.setBound(1, B::Min, 0);
            m.setBound(1, B::Max, c.points + 1);
            m.setBound(2, B::Min, -10);
            m.setBound(2, B::Max, 100);
        };
        const auto withBars = [&](ChartModel& m) {
            axes(m);
            for (int s = 1; s <= c.series; ++s)
                m.group(1).assignY(s, values[size_t(s - 1)]);
        };
        const Shown empty = shownChart(axes, true, QSize(800, 600));
        const Shown drawn = shownChart(withBars, true, QSize(800, 600));
        ASSERT_EQ(drawn.ratio, givenRatio());
        ASSERT_EQ(drawn.picture.size(), empty.picture.size());

        // The bars over the chart without them: a bar of series s at x takes s's share of the 80 % of the
        // unit slot its x's bars fill, from the foot at 0 to its value; its edges worked out as the plot
        // library works them out from its middle, so that an edge on a pixel's edge falls on the same side.
        const double r = drawn.ratio;
        QImage expected = empty.picture;
        expected.setDevicePixelRatio(r);
        {
            QPainter p(&expected);
            p.setClipRect(empty.plot);
            const double cluster = 1.0 * 80 / 100.0, width = cluster / c.series;
            for (int s = 1; s <= c.series; ++s) {
                const QBrush brush = fillBrush({ c.pattern, ratioColours[s % 4] });
                for (int i = 0; i < c.points; ++i) {
                    const double middle = (i + 1) - cluster / 2 + (s - 0.5) * width;
                    const double at = empty.pixelOfValue(middle, 0).x();
                    const double left = (at + (empty.pixelOfValue(middle - width * 0.5, 0).x() - at)) * r;
                    const double right = (at + (empty.pixelOfValue(middle + width * 0.5, 0).x() - at)) * r;
                    const double foot = empty.pixelOfValue(middle, 0).y() * r;
                    const double top = empty.pixelOfValue(middle, values[size_t(s - 1)][size_t(i)]).y() * r;
                    const QRect touched(
                        QPoint(int(std::floor(std::min(left, right))), int(std::floor(std::min(top, foot)))),
                        QPoint(int(std::ceil(std::max(left, right))) - 1,
                            int(std::ceil(std::max(top, foot))) - 1));
                    p.fillRect(QRectF(QPointF(touched.topLeft()) / r, QSizeF(touched.size()) / r), brush);
                }
            }
        }
        expected.setDevicePixelRatio(1);
        saveShots(c.name, expected, drawn.picture);
        // The plot area inside its edges, where the clip of the bars and of the picture agree.
        const QRectF inner = drawn.plot.adjusted(2, 2, -2, -2);
        const QRect plot = QRectF(inner.topLeft() * r, inner.bottomRight() * r).toAlignedRect();
        EXPECT_EQ(pixelsApartIn(expected, drawn.picture, plot, 48), 0);
        // Not an empty plot compared with another: the bars paint much of it.
        EXPECT_GT(pixelsApartIn(expected, empty.picture, plot, 48), plot.width() * plot.height() / 20);
    }
}

// Each kind of chart and style, drawn the fast way (reduced to its pixels, crowds from the top down, symbols
// stamped, bars laid straight, labels left out under later ones) gives the picture it gives drawn point by
// point in order, at 800 x 500; crowds are drawn from the top down and symbols stamped at this ratio too.
TEST(ChartScreenRatio, EveryKindAndStyleLooksAsDrawnPointByPointInOrder)
{
    if (givenRatio() == 1)
        GTEST_SKIP()
            << "at a ratio of 1 the other picture tests draw these; test_chart_ratio_2 runs them at 2";
    enum Ways { InOrder = 0, Crowd = 1, Stamps = 2 }; // the fast ways that draw it
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
        int tolerance; // of a channel: smoothed edges may round differently
        int ways = InOrder;
    };
    const Case cases[] = {
        { "3,000 bars in a screen of a half", ratioBars(1, 3000, FillPattern::Percent50), 0 },
        { "600 series of 40 solid bars", ratioBars(600, 40, FillPattern::Solid), 0, Crowd },
        { "100 series of 40 bars in a screen of a quarter", ratioBars(100, 40, FillPattern::Percent25), 0 },
        { "100 series of 40 cross-hatched bars", ratioBars(100, 40, FillPattern::CrossLine), 0 },
        { "100 series of 40 horizontally hatched bars", ratioBars(100, 40, FillPattern::Horizontal), 0 },
        { "3 series of 100 vertically hatched bars", ratioBars(3, 100, FillPattern::Vertical), 0 },
        { "a crowd of solid lines", ratioLines(2000, 50, LinePattern::Solid, 1), 0, Crowd },
        { "a crowd of dotted lines", ratioLines(2000, 50, LinePattern::Dot, 1), 0, Crowd },
        { "long and short dashes 3 wide", ratioLines(1000, 50, LinePattern::LongShortLongDash, 3), 0, Crowd },
        { "lines 12 wide", ratioLines(500, 50, LinePattern::Solid, 12), 0, Crowd },
        { "smoothed lines 2 wide", ratioLines(3, 300, LinePattern::Solid, 2), 64 },
        { "smoothed dashes 2 wide", ratioLines(3, 300, LinePattern::ShortDash, 2), 48 },
        { "smoothed dots 5 wide", ratioLines(3, 300, LinePattern::Dot, 5), 48 },
        { "a line of 60,000 points", ratioLines(1, 60000, LinePattern::Solid, 2), 0 },
        { "a crowd of lines through rings", ratioSymbols(2000, 50, Shape::Circle, 7, true), 48,
            Crowd | Stamps },
        { "filled circles 300 across", ratioSymbols(1, 1000, Shape::FilledCircle, 300, false), 48, Stamps },
        { "a pile of filled circles 1000 across", ratioSymbols(1, 400, Shape::FilledCircle, 1000, false), 48,
            Stamps },
        { "a few lines through boxes", ratioSymbols(3, 100, Shape::Box, 8, true), 48, Stamps },
        { "a radar of 30,000 spokes", ratioOfType(ChartType::Radar, 1, 30000), 48, Stamps },
        { "its spokes 1 wide", spokesOfWidth(1), 48, Stamps },
        { "its spokes 3 wide", spokesOfWidth(3), 48, Stamps },
        { "high-low lines of 30,000 points", ratioOfType(ChartType::HiLoOpenClose, 4, 30000), 0 },
        { "candles", ratioOfType(ChartType::Candle, 4, 200), 0 },
        { "labels under later labels' backgrounds", ratioLabels, 0, Stamps },
    };
    const QSize size(800, 500);
    const Shown empty = shownChart([](ChartModel&) {}, true, size);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown inOrder = shownChart(c.fill, false, size);
        SymbolStamps::giveBackPictures(); // made again where the fast drawing stamps symbols
        const std::uint64_t layers = BehindLayer::layersLaid(), stamps = SymbolStamps::picturesDrawn();
        const Shown fast = shownChart(c.fill, true, size);
        EXPECT_EQ(BehindLayer::layersLaid() > layers, (c.ways & Crowd) != 0);
        EXPECT_EQ(SymbolStamps::picturesDrawn() > stamps, (c.ways & Stamps) != 0);
        ASSERT_EQ(fast.ratio, givenRatio());
        ASSERT_EQ(inOrder.picture.size(), fast.picture.size());
        saveShots(c.name, inOrder.picture, fast.picture);
        const testing_support::PictureDifference d
            = testing_support::pictureDifference(inOrder.picture, fast.picture, c.tolerance);
        EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
        // Not an empty picture compared with another.
        EXPECT_GT(testing_support::pictureDifference(inOrder.picture, empty.picture, 48).pixels, 2000);
    }
}

// Patterned bars shown in a window on this screen and then exported (a copy, a JPEG) in the same process: the
// window's drawing remembered the tiles of its fills in its device pixels, and the picture exported at
// ratio 1 is still the one drawing the bars in order gives.
TEST(ChartScreenRatio, PatternedBarsShownThenExportedLookAsDrawnInOrder)
{
    if (givenRatio() == 1)
        GTEST_SKIP() << "the window's pixels are the export's at a ratio of 1; test_chart_ratio_2 runs it at 2";
    const QSize size(800, 500);
    for (const int pattern : { FillPattern::Percent50, FillPattern::Percent25, FillPattern::CrossLine }) {
        SCOPED_TRACE(pattern);
        const auto fill = ratioBars(1, 3000, pattern);
        setPixelReduction(true);
        ChartView shown;
        shown.resize(size);
        fill(shown.model());
        shown.show();
        QApplication::processEvents();
        ASSERT_EQ(shown.grab().devicePixelRatio(), givenRatio());
        const QImage exported = shown.toImage(size).convertToFormat(QImage::Format_RGB32);
        shown.hide();

        setPixelReduction(false);
        ChartView inOrder;
        fill(inOrder.model());
        const QImage expected = inOrder.toImage(size).convertToFormat(QImage::Format_RGB32);
        setPixelReduction(true);
        ASSERT_EQ(exported.devicePixelRatio(), 1);
        ASSERT_EQ(exported.size(), expected.size());
        saveShots("patterned bars exported after shown", expected, exported);
        const testing_support::PictureDifference d = testing_support::pictureDifference(expected, exported, 0);
        EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
    }
}
