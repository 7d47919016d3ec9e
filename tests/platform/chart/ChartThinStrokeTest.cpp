// A crowd leaves out a segment of a thin line (a device pixel wide, not smoothed) when the pixels round its
// path are covered, looking only where QPainter can draw it: every pixel QPainter draws of such a polyline
// lies there, whatever its ends, dashes and clip, with segments steep or flat, shorter than a pixel, on
// whole and half pixels, and out beyond the picture.
#include "platform/chart/ChartPixelCover.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace chart;

namespace {

// A polyline of count points over a picture of that size and beyond: steep, flat and tiny segments, points
// on whole and half pixels, and now and then one far out.
QVector<QPointF> randomPolyline(std::mt19937& gen, int count, int width, int height)
{
    std::uniform_real_distribution<double> x(-60, width + 60), y(-60, height + 60), unit(0, 1);
    QVector<QPointF> line;
    for (int i = 0; i < count; ++i) {
        QPointF p(x(gen), y(gen));
        const double kind = unit(gen);
        if (i > 0 && kind < 0.3) // within a pixel or two of the point before
            p = line.last() + QPointF(3 * unit(gen) - 1.5, 3 * unit(gen) - 1.5);
        else if (i > 0 && kind < 0.45) // straight down or across from it
            p = unit(gen) < 0.5 ? QPointF(line.last().x(), p.y()) : QPointF(p.x(), line.last().y());
        else if (kind < 0.5)
            p.setY(unit(gen) < 0.5 ? -1e7 : 1e7);
        if (unit(gen) < 0.2)
            p.setX(std::round(p.x()) + (unit(gen) < 0.5 ? 0.5 : 0));
        if (unit(gen) < 0.2)
            p.setY(std::round(p.y()) + (unit(gen) < 0.5 ? 0.5 : 0));
        line << p;
    }
    return line;
}

} // namespace

TEST(ChartThinStroke, QPainterDrawsAThinLineOnlyWhereTheCrowdLooksForIt)
{
    struct Pen {
        const char* name;
        Qt::PenCapStyle cap;
        QList<qreal> dashes;
        bool clipped;
    };
    const Pen pens[] = {
        { "square ends", Qt::SquareCap, {}, false },
        { "round ends, clipped", Qt::RoundCap, {}, true },
        { "flat ends", Qt::FlatCap, {}, false },
        { "dots, clipped", Qt::FlatCap, { 1.5, 2.5 }, true },
        { "long dashes", Qt::FlatCap, { 12, 5 }, false },
    };
    const int width = 300, height = 200;
    const QRect clip(20, 15, width - 40, height - 30);
    const double wide = strokeReach(1);
    // Two short steps, the second a pixel long but less than that from where the first started (neither
    // draws, and the last segment starts where the first did), then a long one.
    const QVector<QPointF> shortSteps { QPointF(168.1874, 91.2716), QPointF(351.7994, 224.2823),
        QPointF(262.5, 174.0), QPointF(262.2963, 174.3924), QPointF(263.0, 173.9535),
        QPointF(281.0, -10.9023) };
    for (const Pen& pen : pens) {
        SCOPED_TRACE(pen.name);
        std::mt19937 gen(17);
        int outside = 0, drawnPixels = 0;
        for (int trial = 0; trial < 3000 && outside == 0; ++trial) {
            const QVector<QPointF> line
                = trial == 0 ? shortSteps : randomPolyline(gen, 2 + trial % 6, width, height);
            QImage drawn(width, height, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            QPen p(Qt::black, 1);
            p.setCapStyle(pen.cap);
            p.setJoinStyle(Qt::RoundJoin);
            if (!pen.dashes.isEmpty())
                p.setDashPattern(pen.dashes);
            painter.setPen(p);
            if (pen.clipped)
                painter.setClipRect(clip);
            painter.drawPolyline(line);
            painter.end();
            std::vector<char> looked(size_t(width) * size_t(height), 0);
            for (qsizetype i = 0; i + 1 < line.size(); ++i)
                forEachStrokeColumn(line[i], line[i + 1], polylineSegmentReach(line, i, true, wide), 0,
                    width - 1, [&](int column, int top, int bottom) {
                        for (int row = std::max(top, 0); row <= std::min(bottom, height - 1); ++row)
                            looked[size_t(row) * size_t(width) + size_t(column)] = 1;
                        return true;
                    });
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                    if (qAlpha(drawn.pixel(column, row)) != 0) {
                        ++drawnPixels;
                        if (!looked[size_t(row) * size_t(width) + size_t(column)]) {
                            ++outside;
                            ADD_FAILURE() << "pixel " << column << "," << row << " of polyline " << trial;
                        }
                    }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(drawnPixels, 100000); // the polylines drew something to look at
    }
}

// Where it steps, a thin line hugs its path: the pixels looked at for a long steep or flat segment are those
// it passes through and two along past either end, not a band round it.
TEST(ChartThinStroke, ASegmentIsLookedForOnlyAlongItsPath)
{
    const struct {
        const char* name;
        QPointF p, q;
        int pixels; // looked at: one a step, and the steps two past either end
    } cases[] = {
        { "steep", QPointF(100.3, 10.2), QPointF(110.6, 910.4), 905 },
        { "flat", QPointF(10.2, 100.3), QPointF(910.4, 110.6), 905 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<QPointF> line { c.p, c.q };
        int looked = 0;
        forEachStrokeColumn(c.p, c.q, polylineSegmentReach(line, 0, true, strokeReach(1)), 0, 2000,
            [&](int, int top, int bottom) {
                looked += bottom - top + 1;
                return true;
            });
        // A few more where the path crosses from one row or column to the next, within what fixed point
        // may miss: a band a few pixels wide round it would take four times as many.
        EXPECT_GE(looked, c.pixels);
        EXPECT_LE(looked, c.pixels * 8 / 7);
    }
}
