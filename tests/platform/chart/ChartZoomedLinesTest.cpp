// Lines looked at closer (an axis's scale set by hand, the points far outside the plot): their drawing is
// counted by the pixels their segments cross in the plot, not by how far they run beyond it, and they look
// as drawn point by point in order, smoothed, dashed, wide, with holes, in crowds; and the pieces a line is
// cut into before QPainter strokes it fill the pixels QPainter's stroke of the whole line fills, whatever the
// pen's joins, caps and dashes and the painter's scale.
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartLineClip.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include "ReducedPictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRectF>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace chart;

namespace {

const quint32 zoomColours[] = { rgb(0, 0, 200), rgb(200, 0, 0), rgb(0, 140, 0), rgb(120, 0, 160) };

// An axis (1 x, 2 y) held at lo..hi, as Chart Properties' Scale sets it.
void holdAxis(ChartModel& m, int axis, double lo, double hi)
{
    m.setBound(axis, ChartModel::Bound::Min, lo);
    m.setBound(axis, ChartModel::Bound::Max, hi);
}

// series x points measurements about 75 (every holeEvery-th a hole, 0: none), lines of that pattern and
// width, no symbols, an axis held at lo..hi.
std::function<void(ChartModel&)> zoomedLines(
    int series, int points, int pattern, double width, int holeEvery, int axis, double lo, double hi)
{
    return [=](ChartModel& m) {
        testing_support::measurementsAbout75(m, series, points, 21, zoomColours, holeEvery);
        for (int s = 1; s <= series; ++s) {
            m.group(1).style(s).line = { pattern, width, zoomColours[s % 4] };
            m.group(1).style(s).symbol.shape = Shape::None;
        }
        holdAxis(m, axis, lo, hi);
    };
}

// One line of 21 points at x 1..21 between 0 and 100 in turn, 2 wide, the x axis at 0..22 and the y axis
// held at 50 -+ halfSpan: each of its 20 segments crosses the plot from top to bottom, running on 50 /
// halfSpan plot heights beyond it either way.
std::function<void(ChartModel&)> zigzag(double halfSpan, int pattern = LinePattern::Solid)
{
    return [=](ChartModel& m) {
        ChartGroup& g = m.group(1);
        g.setNumSeries(1);
        std::vector<double> xs(21), ys(21);
        for (int i = 0; i < 21; ++i) {
            xs[size_t(i)] = i + 1;
            ys[size_t(i)] = i % 2 == 0 ? 0 : 100;
        }
        g.assignX(1, std::move(xs));
        g.assignY(1, std::move(ys));
        g.style(1).line = { pattern, 2, rgb(0, 0, 200) };
        g.style(1).symbol.shape = Shape::None;
        holdAxis(m, 1, 0, 22);
        holdAxis(m, 2, 50 - halfSpan, 50 + halfSpan);
    };
}

// The units of drawing counted while a chart is painted into a picture of 800 x 500, to within a question's
// worth (the questions asked, each after that many units).
qint64 unitsOfDrawing(const std::function<void(ChartModel&)>& fill)
{
    constexpr qint64 Question = 16;
    ChartView view;
    view.resize(800, 500);
    fill(view.model());
    view.toImage(QSize(800, 500)); // laid out
    QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const ScopedDrawingQuestionWork work(Question);
    qint64 questions = 0;
    {
        const DrawingPace pace(0, [&] {
            ++questions;
            return true;
        });
        QCPPainter painter(&image);
        qobject_cast<QCustomPlot*>(view.plotWidget())->toPainter(&painter, 800, 500);
    }
    return questions * Question;
}

} // namespace

// A line whose 20 segments each cross a plot zoomed in on from top to bottom is counted by the pixels its
// segments cross there: at least the fills' unit of 64 pixels for each 64 of them (its segments' length in
// the plot, its height each, times its width), and no more when the line runs on ten times farther beyond
// the plot, where nothing of it shows.
TEST(ChartZoomedLines, ALineIsCountedByThePixelsItsSegmentsCrossInThePlot)
{
    // The plot's height: the rows the line's colour shows on (each segment crosses the plot).
    ChartView view;
    view.resize(800, 500);
    zigzag(1)(view.model());
    const QImage picture = view.toImage(QSize(800, 500));
    int top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qBlue(p) > 150 && qRed(p) < 80 && qGreen(p) < 80) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    const double plotHeight = bottom - top + 1;
    ASSERT_GT(plotHeight, 300);
    const double pixels = 20 * plotHeight * 2; // worked out: each segment nearly upright across the plot
    for (const int pattern : { LinePattern::Solid, LinePattern::ShortDash }) {
        SCOPED_TRACE(pattern);
        const auto withoutLine = [&](double halfSpan) {
            return [=](ChartModel& m) {
                zigzag(halfSpan, pattern)(m);
                m.group(1).style(1).line.pattern = LinePattern::None;
            };
        };
        const qint64 near = unitsOfDrawing(zigzag(1, pattern)) - unitsOfDrawing(withoutLine(1));
        const qint64 far = unitsOfDrawing(zigzag(0.1, pattern)) - unitsOfDrawing(withoutLine(0.1));
        EXPECT_GE(near, qint64(pixels / 64));
        EXPECT_LE(near, qint64(pixels));
        EXPECT_LE(far, 2 * near + 64);
    }
}

// Lines zoomed in on, drawn the fast way, give the picture drawing them point by point in order gives:
// smoothed and dashed lines whose elements lie wholly beyond the picture (where QPainter's dasher passes
// them its own way), wide ones, holes, a dense line, crowds; on a screen of another ratio too
// (test_chart_ratio_2 and test_chart_ratio_1_5).
TEST(ChartZoomedLines, LinesZoomedInOnLookAsDrawnPointByPointInOrder)
{
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
        int tolerance; // of a channel: smoothed edges may round differently
    };
    const Case cases[] = {
        { "smoothed lines 2 wide with holes, y zoomed in",
            zoomedLines(3, 150, LinePattern::Solid, 2, 7, 2, 74.5, 75.5), 48 },
        { "smoothed short dashes 2 wide, y zoomed in",
            zoomedLines(3, 150, LinePattern::ShortDash, 2, 0, 2, 74.8, 75.2), 48 },
        { "smoothed dots 5 wide with holes, y zoomed in",
            zoomedLines(3, 150, LinePattern::Dot, 5, 9, 2, 74.8, 75.2), 48 },
        { "long dashes 3 wide with holes, y zoomed in",
            zoomedLines(3, 150, LinePattern::LongDash, 3, 8, 2, 74.5, 75.5), 48 },
        { "long and short dashes 12 wide, x zoomed in",
            zoomedLines(3, 150, LinePattern::LongShortLongDash, 12, 0, 1, 70, 70.3), 48 },
        { "smoothed lines 20 wide, y zoomed in", zoomedLines(3, 150, LinePattern::Solid, 20, 0, 2, 74, 76),
            48 },
        { "a line of 60,000 points 2 wide, y zoomed in",
            zoomedLines(1, 60000, LinePattern::Solid, 2, 0, 2, 74.5, 75.5), 48 },
        { "a crowd of dash-dot lines 10 wide, y zoomed in",
            zoomedLines(400, 40, LinePattern::LongShortLongDash, 10, 0, 2, 74.5, 75.5), 48 },
        { "a crowd of lines 12 wide with holes, y zoomed in",
            zoomedLines(400, 40, LinePattern::Solid, 12, 6, 2, 74.5, 75.5), 48 },
    };
    const QImage empty = testing_support::chartPicture([](ChartModel&) {}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage inOrder = testing_support::chartPicture(c.fill, false);
        const QImage fast = testing_support::chartPicture(c.fill, true);
        ASSERT_EQ(inOrder.size(), fast.size());
        const testing_support::PictureDifference d
            = testing_support::pictureDifference(inOrder, fast, c.tolerance);
        EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
        // Not an empty picture compared with another: the lines cross the plot.
        EXPECT_GT(testing_support::pictureDifference(inOrder, empty, 48).pixels, 5000);
        const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
        if (!dir.isEmpty()) {
            const QString name = QString::fromLatin1(c.name).replace(
                QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
            inOrder.save(QString::fromLocal8Bit(dir) + QStringLiteral("/zoomed-%1-in-order.png").arg(name));
            fast.save(QString::fromLocal8Bit(dir) + QStringLiteral("/zoomed-%1-fast.png").arg(name));
        }
    }
}

// The pieces ChartLineClip cuts a line into fill what QPainter's stroke of the whole line fills: a line far
// beyond the picture with holes, cut to a box round the clip widened by the pen's reach (its segments, or
// its dashes as QPainter's dasher places them), stroked into an outline, its curves flattened, the outline
// cut to boxes of 64 pixels and each filled within its box; with miter, bevel and round joins,
// flat, square and round caps, solid and dashed, smoothed or not, at scales 1, 1.5 and 2.
TEST(ChartLineClip, CutPiecesFillWhatQPainterStrokesOfTheWholeLine)
{
    std::mt19937 gen(5);
    std::normal_distribution<double> noise(0, 1);
    std::vector<QPointF> line;
    for (int i = 0; i < 60; ++i)
        line.emplace_back(30 + 12 * i, i % 13 == 6 ? qQNaN() : 250 + 4000 * noise(gen));
    line[20].setY(250); // a spike inside the picture between two points far away
    line[21].setY(-30000);
    line[19].setY(-30000);
    struct Pen {
        const char* name;
        Qt::PenJoinStyle join;
        Qt::PenCapStyle cap;
        QList<qreal> dashes;
        double width;
    };
    const Pen pens[] = {
        { "miter joins, square caps", Qt::MiterJoin, Qt::SquareCap, {}, 7 },
        { "bevel joins, flat caps", Qt::BevelJoin, Qt::FlatCap, {}, 12 },
        { "round joins, round caps", Qt::RoundJoin, Qt::RoundCap, {}, 20 },
        { "round joins, 2 wide", Qt::RoundJoin, Qt::SquareCap, {}, 2 },
        { "short dashes, flat caps", Qt::RoundJoin, Qt::FlatCap, { 5, 4 }, 3 },
        { "long and short dashes, miter joins", Qt::MiterJoin, Qt::FlatCap, { 12, 4, 4, 4 }, 6 },
        { "dots, round caps", Qt::RoundJoin, Qt::RoundCap, { 1.5, 2.5 }, 5 },
    };
    const QRectF clip(20, 15, 760, 470);
    for (const Pen& p : pens)
        for (const double scale : { 1.0, 1.5, 2.0 })
            for (const bool smoothed : { true, false }) {
                SCOPED_TRACE(QStringLiteral("%1 at %2, %3")
                                 .arg(QString::fromLatin1(p.name))
                                 .arg(scale)
                                 .arg(smoothed ? "smoothed" : "not smoothed")
                                 .toStdString());
                QPen pen(QColor(0, 0, 200), p.width);
                pen.setJoinStyle(p.join);
                pen.setCapStyle(p.cap);
                if (!p.dashes.isEmpty())
                    pen.setDashPattern(p.dashes);
                const QSize size(int(800 * scale), int(500 * scale));
                const auto picture = [&](const std::function<void(QPainter&)>& draw) {
                    QImage image(size, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing, smoothed);
                    painter.scale(scale, scale);
                    painter.translate(0.5, 0.5);
                    painter.setClipRect(clip);
                    draw(painter);
                    return image;
                };
                const QImage whole = picture([&](QPainter& painter) {
                    painter.setPen(pen);
                    forEachUnbroken(
                        line.data(), qsizetype(line.size()), [&](qsizetype first, qsizetype count) {
                            painter.drawPolyline(line.data() + first, int(count));
                        });
                });
                const QImage cut = picture([&](QPainter& painter) {
                    const QTransform toDevice = painter.deviceTransform(), back = toDevice.inverted();
                    const QRect pixels = toDevice.mapRect(clip).toAlignedRect();
                    const double reach = penReach(pen, p.width * scale);
                    const QRectF box = back.mapRect(QRectF(pixels).adjusted(-reach, -reach, reach, reach));
                    const QRectF device = back.mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
                    QPen solid = pen;
                    solid.setStyle(Qt::SolidLine);
                    forEachUnbroken(
                        line.data(), qsizetype(line.size()), [&](qsizetype first, qsizetype count) {
                            CutLine pieces;
                            if (p.dashes.isEmpty()) {
                                cutSolidLine(line.data() + first, count, box, pieces);
                            } else {
                                ASSERT_TRUE(dashesCanBeCut(pen, line.data() + first, count, device));
                                cutDashedLine(line.data() + first, count, pen, device, box, pieces);
                            }
                            // Nothing handed on lies wholly outside the box.
                            for (int e = 1; e < pieces.path.elementCount(); ++e) {
                                double t0 = 0, t1 = 1;
                                if (pieces.path.elementAt(e).isLineTo()) {
                                    EXPECT_TRUE(partWithin(
                                        pieces.path.elementAt(e - 1), pieces.path.elementAt(e), box, t0, t1));
                                }
                            }
                            if (!smoothed) { // filled by scan lines: each segment whole, as the chart fills
                                             // it
                                painter.fillPath(
                                    QPainterPathStroker(solid).createStroke(pieces.path), pen.brush());
                                return;
                            }
                            const Outline outline
                                = outlineOf(QPainterPathStroker(solid).createStroke(pieces.path), scale);
                            for (int y = pixels.top(); y <= pixels.bottom(); y += 64)
                                for (int x = pixels.left(); x <= pixels.right(); x += 64) {
                                    const QRect tile = QRect(x, y, 64, 64) & pixels;
                                    const Outline part = cutOutline(
                                        outline, back.mapRect(QRectF(tile).adjusted(-1, -1, 1, 1)));
                                    painter.save();
                                    painter.setClipRect(back.mapRect(QRectF(tile)), Qt::IntersectClip);
                                    painter.fillPath(outlinePath(part), pen.brush());
                                    painter.restore();
                                }
                        });
                });
                const testing_support::PictureDifference d
                    = testing_support::pictureDifference(whole, cut, 8);
                EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
                QImage blank(size, QImage::Format_ARGB32_Premultiplied);
                blank.fill(Qt::white);
                EXPECT_GT(testing_support::pictureDifference(whole, blank, 48).pixels, 2000);
            }
}
