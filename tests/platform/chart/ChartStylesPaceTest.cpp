// Every style drawn the fast way gives the picture it gives drawn point by point in order: patterned bars
// left out under the bars drawn over them, crowds of dotted, dashed and wide lines that go on in order once
// leaving out no longer pays, wide smoothed lines drawn a strip of the picture at a time, wide smoothed
// dashes a tile at a time, and large symbols hidden under later ones left out; each with holes in its series.
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartPixelCover.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include "ReducedPictures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <functional>

using namespace chart;

namespace {

const quint32 colours[] = { rgb(0, 0, 200), rgb(200, 0, 0), rgb(0, 140, 0), rgb(120, 0, 160) };

// series x points measurements about 75 on x 1..points, every seventh point of a series a hole.
void measurements(ChartModel& m, int series, int points, unsigned seed)
{
    testing_support::measurementsAbout75(m, series, points, seed, colours, 7);
    for (int s = 1; s <= series; ++s) {
        m.group(1).style(s).symbol = { Shape::None, 5, colours[s % 4] };
        m.group(1).style(s).fill = { FillPattern::Solid, colours[(s + 1) % 4] };
    }
}

std::function<void(ChartModel&)> bars(int series, int points, int pattern)
{
    return [=](ChartModel& m) {
        measurements(m, series, points, 1);
        m.group(1).setChartType(ChartType::Bar);
        for (int s = 1; s <= series; ++s)
            m.group(1).style(s).fill.pattern = pattern;
    };
}

std::function<void(ChartModel&)> lines(int series, int points, int pattern, double width)
{
    return [=](ChartModel& m) {
        measurements(m, series, points, 2);
        for (int s = 1; s <= series; ++s)
            m.group(1).style(s).line = { pattern, width, colours[s % 4] };
    };
}

std::function<void(ChartModel&)> symbols(int series, int points, int shape, int size)
{
    return [=](ChartModel& m) {
        measurements(m, series, points, 3);
        for (int s = 1; s <= series; ++s) {
            m.group(1).style(s).line.pattern = LinePattern::None;
            m.group(1).style(s).symbol = { shape, size, colours[s % 4] };
        }
    };
}

} // namespace

TEST(ChartStylesPace, EachStyleDrawnFastLooksAsDrawnPointByPointInOrder)
{
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
        int tolerance; // of a channel: smoothed edges may round differently
    };
    const Case cases[] = {
        { "bars in a screen of a quarter", bars(600, 40, FillPattern::Percent25), 0 },
        { "bars in a screen of three quarters", bars(600, 40, FillPattern::Percent75), 0 },
        { "cross-hatched bars", bars(600, 40, FillPattern::CrossLine), 0 },
        { "horizontally hatched bars", bars(300, 40, FillPattern::Horizontal), 0 },
        { "dotted lines", lines(2000, 50, LinePattern::Dot, 1), 0 },
        { "long dashes", lines(2000, 50, LinePattern::LongDash, 1), 0 },
        { "long and short dashes 3 wide", lines(1000, 50, LinePattern::LongShortLongDash, 3), 0 },
        { "solid lines 12 wide", lines(1000, 50, LinePattern::Solid, 12), 0 },
        { "smoothed lines 2 wide", lines(3, 300, LinePattern::Solid, 2), 64 },
        { "smoothed lines 40 wide", lines(3, 300, LinePattern::Solid, 40), 64 },
        { "smoothed short dashes 2 wide", lines(3, 300, LinePattern::ShortDash, 2), 16 },
        { "smoothed dots 5 wide", lines(3, 300, LinePattern::Dot, 5), 16 },
        { "smoothed long and short dashes 12 wide", lines(3, 300, LinePattern::LongShortLongDash, 12), 16 },
        { "filled circles 300 across", symbols(1, 3000, Shape::FilledCircle, 300), 0 },
        { "boxes 400 across", symbols(2, 2000, Shape::Box, 400), 0 },
        { "stars 200 across", symbols(1, 2000, Shape::Star, 200), 0 },
        { "a crowd of circles 150 across", symbols(50, 300, Shape::FilledCircle, 150), 64 },
        { "a crowd of diamonds 60 across", symbols(400, 100, Shape::FilledDiamond, 60), 64 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage inOrder = testing_support::chartPicture(c.fill, false);
        const QImage fast = testing_support::chartPicture(c.fill, true);
        ASSERT_EQ(inOrder.size(), fast.size());
        const testing_support::PictureDifference d
            = testing_support::pictureDifference(inOrder, fast, c.tolerance);
        EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
        // Not an empty picture compared with another: the series fill much of the plot.
        EXPECT_GT(testing_support::pictureDifference(
                      inOrder, testing_support::chartPicture([](ChartModel&) {}, true), 48)
                      .pixels,
            5000);
    }
}

TEST(ChartStylesPace, APatternedBoxIsHiddenOnceThePixelsItPaintsAreOpaque)
{
    // A screen of one pixel in four (every other column, every other row) painted opaque: a box of the
    // same screen is hidden there, a solid box is not, nor the same screen one pixel over.
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 64; y += 2)
        for (int x = 0; x < 64; x += 2)
            picture.setPixel(x, y, 0xff0000ffu);
    PixelCover cover(picture);
    cover.note(QRect(0, 0, 64, 64));
    FillRows quarter {}, shifted {};
    for (int c = 0; c < 64; ++c) {
        quarter.rows[c] = c % 2 == 0 ? 0x5555555555555555ull : 0;
        shifted.rows[c] = c % 2 == 1 ? 0x5555555555555555ull : 0;
    }
    const QRect box(3, 5, 20, 40);
    EXPECT_TRUE(cover.covered(box, quarter));
    EXPECT_FALSE(cover.covered(box));
    EXPECT_FALSE(cover.covered(box, shifted));
}

// A painting draws at once only what its budget holds, and a picture it stopped is not kept: symbols its
// budget cannot hold are not blended at all, not blended in part for nothing; those it holds are drawn.
TEST(ChartStylesPace, SymbolsAPaintingsBudgetCannotHoldAreNotBlendedInPart)
{
    constexpr int Points = 300000;
    ChartView view;
    view.resize(800, 500);
    ChartGroup& g = view.model().group(1);
    g.setNumSeries(1);
    std::vector<double> xs(Points), ys(Points);
    for (int i = 0; i < Points; ++i) {
        xs[size_t(i)] = i % 1000 + 1; // back and forth: the symbols are drawn straight from the model
        ys[size_t(i)] = 10 + (qint64(i) * 7919 % 1000) * 0.08;
    }
    g.assignX(1, std::move(xs));
    g.assignY(1, std::move(ys));
    g.style(1).line.pattern = LinePattern::None;
    g.style(1).symbol = { Shape::FilledCircle, 5, rgb(200, 0, 0) };
    view.toImage(QSize(800, 500)); // laid out
    const auto redPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
            }
        return n;
    };
    const struct {
        const char* name;
        qint64 budget;
        bool stopped;
    } cases[] = {
        { "a budget of two thirds of the symbols", 2 * Points / 3, true },
        { "a budget of just under the symbols", Points - 1, true },
        { "a budget of twice the symbols", 2 * qint64(Points) + 100000, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QCPPainter painter(&image);
        const DrawingPace pace(c.budget);
        qobject_cast<QCustomPlot*>(view.plotWidget())->toPainter(&painter, 800, 500);
        painter.end();
        EXPECT_EQ(pace.stopped(), c.stopped);
        if (c.stopped)
            EXPECT_EQ(redPixels(image), 0);
        else
            EXPECT_GT(redPixels(image), 10000);
    }
}

// A pile of large filled symbols costs what its pixels that show cost, not every stamp blended whole nor
// every symbol drawn as a path: a painting's budget holds 20,000 discs a thousand pixels across, each
// mostly under those after it, and draws the picture drawn without a budget; at pixel ratio 2 (a disc's
// one picture takes 16 MB) so does the budget of as many paintings as the picture has pixels for each of
// the window's (blended whole or drawn as paths, the discs would count some 250 times that).
TEST(ChartStylesPace, APileOfLargeFilledSymbolsIsCountedByWhatShows)
{
    constexpr int Points = 20000;
    ChartView view;
    view.resize(800, 500);
    measurements(view.model(), 1, Points, 4);
    ChartGroup& g = view.model().group(1);
    g.style(1).line.pattern = LinePattern::None;
    g.style(1).symbol = { Shape::FilledCircle, 1000, rgb(0, 120, 0) };
    view.toImage(QSize(800, 500)); // laid out
    for (int ratio : { 1, 2 }) {
        SCOPED_TRACE(ratio);
        // Into a picture of that many device pixels to each of the window's, as the window's own picture
        // on such a screen.
        const auto drawn = [&](qint64 budget, bool& stopped) {
            QImage image(800 * ratio, 500 * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QCPPainter painter(&image);
            const DrawingPace pace(budget);
            qobject_cast<QCustomPlot*>(view.plotWidget())->toPainter(&painter, 800, 500);
            painter.end();
            stopped = pace.stopped();
            return image;
        };
        bool stopped = true;
        const QImage whole = drawn(0, stopped);
        const QImage atOnce
            = drawn(qint64(ratio * ratio) * ChartView::PaintedAtOnce * drawingQuestionWork(), stopped);
        EXPECT_FALSE(stopped);
        EXPECT_TRUE(atOnce == whole);
        // The discs fill the plot.
        int green = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb p = whole.pixel(x, y);
                green += qGreen(p) > 100 && qRed(p) < 50 && qBlue(p) < 50;
            }
        EXPECT_GT(green, 150000 * ratio * ratio);
    }
}
