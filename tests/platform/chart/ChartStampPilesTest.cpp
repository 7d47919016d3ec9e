// Piles of symbols up to a thousand pixels across, of every shape, hollow and filled, opaque and
// see-through, smoothed or not, blended straight into a picture's pixels, against the same stamps drawn one
// after another by QPainter::drawImage: the same bits, many on the same pixels or not, at and across the
// clip's edges, on one core and on many.
#include "platform/basic/ParallelParts.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/ChartTypes.h"
#include "platform/chart/PixelReduction.h"

#include <QColor>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QVector>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <random>
#include <string>

using namespace chart;

namespace {

constexpr int PileWidth = 400, PileHeight = 300;
const QRect PileClip(30, 20, 340, 250);

// A chart's symbol of that shape and size, in a cosmetic pen and a brush of their own colours.
QCPScatterStyle pileStyle(int shape, int size, QColor pen, QColor brush)
{
    QPen p(pen, 1);
    p.setCosmetic(true);
    return QCPScatterStyle(
        symbolPath(shape), p, symbolIsFilled(shape) ? QBrush(brush) : QBrush(Qt::NoBrush), size);
}

// Random colours, a few see-through, most opaque, as a chart's plot holds before its symbols.
QImage pileBackground(unsigned seed)
{
    QImage image(PileWidth, PileHeight, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < PileHeight; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < PileWidth; ++x) {
            const int a = (x + y) % 11 == 0 ? byte(gen) : 255;
            std::uniform_int_distribution<int> channel(0, a);
            row[x] = quint32(a) << 24 | quint32(channel(gen)) << 16 | quint32(channel(gen)) << 8
                | quint32(channel(gen));
        }
    }
    return image;
}

// count points over the picture and as far again as a symbol reaches beyond it, by runs of `alike` one
// after another on one pixel column (y wandering, every fourth run on one pixel too), at quarter-pixel
// places and between them.
QVector<QPointF> pilePoints(int count, int alike, double reach, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> ux(-reach, PileWidth + reach), uy(-reach, PileHeight + reach);
    std::uniform_int_distribution<int> quarter(0, 7);
    QVector<QPointF> points;
    while (points.size() < count) {
        const double x = std::floor(ux(gen)) + quarter(gen) * 0.125;
        const bool onePixel = points.size() / alike % 4 == 0;
        const double y0 = uy(gen);
        for (int k = 0; k < alike && points.size() < count; ++k)
            points << QPointF(x, onePixel ? y0 : uy(gen));
    }
    return points;
}

// The points' stamps drawn over the background with the painter clipped to PileClip: straight into the
// pixels (direct), or each stamp by QPainter::drawImage in point order.
QImage pileStamped(const QImage& background, const QVector<QPointF>& points, const QCPScatterStyle& style,
    bool antialiased, bool direct)
{
    SymbolStamps::setDirectBlending(direct);
    QImage image = background.copy();
    {
        QCPPainter painter(&image);
        // Clipped before the chart painter's half-pixel shift for smoothing, as the plot clips: on whole
        // pixels.
        painter.setClipRect(PileClip);
        painter.setAntialiasing(antialiased);
        SymbolStamps stamps;
        EXPECT_TRUE(stamps.draw(&painter, points, style, QPen(Qt::black)));
    }
    SymbolStamps::setDirectBlending(true);
    return image;
}

std::string pileDifference(const QImage& a, const QImage& b)
{
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const quint32*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x] && count++ == 0)
                first = "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
    return count == 0 ? std::string() : first + " and " + std::to_string(count - 1) + " more";
}

struct PileSettings {
    ~PileSettings()
    {
        SymbolStamps::setDirectBlending(true);
        SymbolStamps::setPileStretchesMost(0);
        setPixelReduction(true);
        basic::setWorkerLimit(0);
    }
};

} // namespace

TEST(SymbolStampPiles, PilesOfEveryShapeAndSizeBlendAsThePainterDrawsThemInOrder)
{
    PileSettings restore;
    const int shapes[] = { Shape::FilledCircle, Shape::FilledBox, Shape::FilledTriangle, Shape::FilledDiamond,
        Shape::Star, Shape::VerticalLine, Shape::HorizontalLine, Shape::Cross, Shape::Circle, Shape::Box,
        Shape::FilledInvertedTriangle, Shape::DiagonalCross, Shape::Triangle, Shape::Diamond,
        Shape::InvertedTriangle };
    struct Colours {
        const char* what;
        QColor pen, brush;
    };
    // Opaque symbols hide those under them; see-through ones blended again and again on one pixel come to
    // rest on a colour of their own.
    const Colours colours[] = {
        { "opaque", QColor(20, 60, 200), QColor(20, 60, 200) },
        { "see-through", QColor(200, 30, 0, 90), QColor(0, 150, 40, 60) },
    };
    unsigned seed = 0;
    for (int size : { 5, 30, 150, 1000 })
        for (int shape : shapes)
            for (const Colours& c : colours)
                for (bool antialiased : { true, false }) {
                    ++seed;
                    const std::string what = "size " + std::to_string(size) + " shape "
                        + std::to_string(shape) + " " + c.what + (antialiased ? " smoothed" : "");
                    SCOPED_TRACE(what);
                    const QCPScatterStyle style = pileStyle(shape, size, c.pen, c.brush);
                    // Enough to cover the clip several times over, the piles of ten on a column.
                    const double area = double(size) * size;
                    const int count
                        = int(std::clamp(12.0 * PileClip.width() * PileClip.height() / area, 40.0, 6000.0));
                    const QVector<QPointF> points = pilePoints(count, 10, std::min(0.6 * size, 150.0), seed);
                    const QImage background = pileBackground(seed);
                    const QImage inOrder = pileStamped(background, points, style, antialiased, false);
                    ASSERT_NE(pileDifference(inOrder, background), "") << "nothing drawn";
                    for (unsigned cores : { 1u, 8u }) {
                        basic::setWorkerLimit(cores);
                        EXPECT_EQ(pileDifference(
                                      pileStamped(background, points, style, antialiased, true), inOrder),
                            "")
                            << "cores " << cores;
                    }
                    basic::setWorkerLimit(0);
                }
}

// Three hundred hollow boxes a thousand pixels across, the runs of ten alike on the same pixels, and
// filled discs of as many: with pixel reduction (the piles looked at from the last to the first) and
// without, each blended as the painter draws them one after another.
TEST(SymbolStampPiles, LongPilesOfLargeSymbolsBlendAsThePainterDrawsThemInOrder)
{
    PileSettings restore;
    struct Case {
        const char* what;
        QCPScatterStyle style;
        int alike;
    };
    const Case cases[] = {
        { "hollow boxes", pileStyle(Shape::Box, 1000, QColor(200, 0, 0), Qt::transparent), 10 },
        { "see-through hollow boxes", pileStyle(Shape::Box, 1000, QColor(0, 0, 200, 70), Qt::transparent),
            40 },
        { "filled discs", pileStyle(Shape::FilledCircle, 1000, QColor(0, 120, 0), QColor(0, 120, 0)), 10 },
        { "filled diamonds, one at a time",
            pileStyle(Shape::FilledDiamond, 999, QColor(90, 0, 120), QColor(90, 0, 120)), 1 },
    };
    unsigned seed = 100;
    for (const Case& c : cases)
        for (bool reduced : { true, false }) {
            SCOPED_TRACE(std::string(c.what) + (reduced ? ", reduced" : ", point by point"));
            setPixelReduction(reduced);
            const QVector<QPointF> points = pilePoints(300, c.alike, 600, ++seed);
            const QImage background = pileBackground(seed);
            const QImage inOrder = pileStamped(background, points, c.style, true, false);
            EXPECT_EQ(pileDifference(pileStamped(background, points, c.style, true, true), inOrder), "");
        }
}

// Piles of opaque symbols whose last stamps leave some of the clip showing: looked at from the last chunk
// of points to the first (a chunk's stamps have a few million rows in all), what the later chunks cover
// hidden in the earlier ones, and the chunks before left out where the later ones cover the clip; and piles
// where more stretches show than are noted (a limit set low here), the strips still looked at then blended
// in order. Each as the painter draws them one after another, smoothed and not, on one core and on many.
TEST(SymbolStampPiles, PilesLookedAtChunkByChunkOrPastTheStretchesNotedBlendAsThePainterDrawsThemInOrder)
{
    PileSettings restore;
    std::mt19937 gen(7);
    // count points anywhere over the clip and a symbol's reach beyond it, then `later` points on the
    // columns from the clip's left to `band` beyond it.
    const auto spreadThenBand = [&gen](int count, int later, double reach, double band) {
        std::uniform_real_distribution<double> ux(PileClip.left() - reach, PileClip.right() + reach),
            uy(PileClip.top() - reach, PileClip.bottom() + reach),
            onBand(PileClip.left() - 10, PileClip.left() + band);
        QVector<QPointF> points;
        for (int i = 0; i < count; ++i)
            points << QPointF(ux(gen), uy(gen));
        for (int i = 0; i < later; ++i)
            points << QPointF(onBand(gen), uy(gen));
        return points;
    };
    struct Case {
        const char* what;
        int size;
        QVector<QPointF> points;
        std::size_t stretchesMost; // 0: as the picture allows
    };
    const Case cases[] = {
        { "discs 60 across, the last chunk on the left", 60, spreadThenBand(6000, 64000, 35, 90), 0 },
        { "discs 10 across, the last chunk on the left", 10, spreadThenBand(12000, 140000, 8, 90), 0 },
        { "discs 60 across, the last chunk over the whole clip", 60,
            spreadThenBand(6000, 64000, 35, PileClip.width() + 20), 0 },
        { "discs 30 across, a thousand stretches noted", 30, pilePoints(3000, 10, 20, 11), 1000 },
        { "discs 150 across, a hundred stretches noted", 150, pilePoints(400, 10, 90, 12), 100 },
    };
    for (const Case& c : cases)
        for (bool antialiased : { true, false }) {
            SCOPED_TRACE(std::string(c.what) + (antialiased ? ", smoothed" : ""));
            const QCPScatterStyle style
                = pileStyle(Shape::FilledCircle, c.size, QColor(20, 60, 200), QColor(20, 60, 200));
            const QImage background = pileBackground(unsigned(c.size));
            const QImage inOrder = pileStamped(background, c.points, style, antialiased, false);
            SymbolStamps::setPileStretchesMost(c.stretchesMost);
            for (unsigned cores : { 1u, 8u }) {
                basic::setWorkerLimit(cores);
                EXPECT_EQ(
                    pileDifference(pileStamped(background, c.points, style, antialiased, true), inOrder), "")
                    << "cores " << cores;
            }
            SymbolStamps::setPileStretchesMost(0);
            basic::setWorkerLimit(0);
        }
}
