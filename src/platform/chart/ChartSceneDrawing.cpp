// The chart scene's own drawing: chart area, grid, high-low bodies, pies, radars, labels and markers.
#include "platform/chart/ChartScene.h"

#include "platform/chart/ChartCrowd.h"
#include "platform/chart/ChartDevicePixels.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartLabelCover.h"
#include "platform/chart/ChartNumberTicks.h"
#include "platform/chart/ChartPixelCover.h"
#include "platform/chart/ChartPlottables.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/PixelReduction.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace chart {

void ChartScene::paintChartArea(QCPPainter* p) const
{
    const ChartArea& c = m_model->chartArea();
    const QRectF r = m_areaGrid->outerRect();
    p->setPen(Qt::NoPen);
    p->setBrush(toQColor(c.background));
    p->drawRect(r);
    if (m_symbolRoom > 0) { // the room around the plot area belongs to the plot area
        const int room = m_symbolRoom;
        p->setBrush(toQColor(c.plotBackground));
        p->drawRect(plotAreaRect().adjusted(-room, -room, room, room));
    }
    drawBorder(p, r, c.borderType, c.borderWidth);
}

void ChartScene::paintGrid(QCPPainter* p) const
{
    if (isPolar())
        return;
    const QRectF plot = plotAreaRect();
    for (int n = 1; n <= ChartModel::AxisCount; ++n) {
        const Axis& a = m_model->axis(n);
        if (a.gridStyle.pattern == LinePattern::None)
            continue;
        QCPAxis* qa = qcpAxis(n);
        const QCPRange range = qa->range();
        QVector<double> at;
        if (a.gridSpacing.isDefault) {
            at = qa->tickVector();
        } else if (a.gridSpacing.value > 0) {
            const double step = a.gridSpacing.value;
            const double first = std::ceil(range.lower / step);
            for (double k = first; k * step <= range.upper && at.size() < 1000; k += 1)
                at << k * step;
        }
        p->setPen(linePen(a.gridStyle));
        for (double v : at) {
            if (!range.contains(v))
                continue;
            const double px = qa->coordToPixel(v);
            if (n == 1)
                p->drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
            else
                p->drawLine(QPointF(plot.left(), px), QPointF(plot.right(), px));
        }
    }
}

void ChartScene::paintHiLo(QCPPainter* p, int g) const
{
    const ChartGroup& grp = m_model->group(g);
    const SeriesStyle style = grp.style(1); // style 1 gives the whole group its look
    const QPen pen = linePen(style.line);
    const QBrush bodyBrush = fillBrush(style.fill);
    const double size = std::max(1, style.symbol.size);
    const int type = grp.chartType();
    const ChartGroup::SeriesReader highs = grp.reader(1), lows = grp.reader(2), opens = grp.reader(3),
                                   closes = grp.reader(4);
    const size_t count = size_t(std::max(0, grp.numPoints(1)));
    QCPAxis* values = valueAxis(g);
    // Far more points than the plot has pixels across are a crowd (ChartCrowd.h): their lines, drawn
    // reduced or not, are not smoothed, and each point stands on the whole pixel its lines are drawn at (the
    // painter puts an unsmoothed line's ends on whole pixels), its ticks and body as well.
    const bool crowd = hiLoCrowd(g);
    const auto pixelX = [&](size_t i) {
        const double px = m_plot->xAxis->coordToPixel(highs.x(i));
        return crowd && withinPixelReach(px) ? std::round(px) : px;
    };
    // Point i's lines and body, in the order they are drawn; false for a point not drawn.
    struct Shape {
        QLineF lines[3];
        int lineCount = 0;
        std::optional<QRectF> body;
        bool operator==(const Shape& o) const
        {
            return lineCount == o.lineCount && body == o.body && lines[0] == o.lines[0]
                && lines[1] == o.lines[1] && lines[2] == o.lines[2];
        }
    };
    const auto shapeOf = [&](size_t i, Shape& shape) {
        if (isHole(highs.x(i)))
            return false;
        const double high = highs.y(i), low = lows.y(i), open = opens.y(i), close = closes.y(i);
        const double px = pixelX(i);
        auto py = [&](double v) { return values->coordToPixel(v); };
        const bool haveRange = !isHole(high) && !isHole(low);
        shape = Shape();
        if (type == ChartType::Candle && !isHole(open) && !isHole(close)) {
            const double top = std::min(py(open), py(close));
            const double bottom = std::max(py(open), py(close));
            if (haveRange) {
                shape.lines[shape.lineCount++]
                    = QLineF(QPointF(px, std::min(py(high), py(low))), QPointF(px, top));
                shape.lines[shape.lineCount++]
                    = QLineF(QPointF(px, bottom), QPointF(px, std::max(py(high), py(low))));
            }
            shape.body = QRectF(px - size / 2, top, size, bottom - top);
            return true;
        }
        if (haveRange)
            shape.lines[shape.lineCount++] = QLineF(QPointF(px, py(high)), QPointF(px, py(low)));
        if (type != ChartType::HiLo && !isHole(open))
            shape.lines[shape.lineCount++] = QLineF(QPointF(px - size / 2, py(open)), QPointF(px, py(open)));
        if (type != ChartType::HiLo && !isHole(close))
            shape.lines[shape.lineCount++]
                = QLineF(QPointF(px, py(close)), QPointF(px + size / 2, py(close)));
        return shape.lineCount > 0;
    };
    if (crowd)
        p->setAntialiasing(false);
    p->setPen(pen);
    // Lines of one colour, not smoothed: the picture shows where any of them lies, in whatever order they
    // are drawn. The chart's painter draws such a line between the whole pixels nearest its ends, and an
    // upright or level one on the pixels from one end to the other; one whose pixels another has drawn
    // already is left out. Bodies (candles) are drawn as they come, over the lines.
    const QPaintDevice* device = p->device();
    const QTransform t = p->deviceTransform();
    std::optional<PixelCover> drawn;
    if (crowd && pixelReduction() && type != ChartType::Candle && pen.style() == Qt::SolidLine
        && pen.widthF() <= 1 && device && !p->modes().testFlag(QCPPainter::pmVectorized) && !p->antialiasing()
        && t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx())
        && t.dy() == std::round(t.dy()))
        drawn.emplace(QSize(device->width(), device->height()));
    const auto drawLine = [&](const QLineF& line) {
        const bool onPixels = withinPixelReach(line.p1()) && withinPixelReach(line.p2());
        const QLine l = onPixels ? line.toLine().translated(int(t.dx()), int(t.dy())) : QLine();
        if (!drawn || !onPixels || (l.x1() != l.x2() && l.y1() != l.y2())) {
            p->drawLine(line);
            return;
        }
        const QRect pixels(QPoint(std::min(l.x1(), l.x2()), std::min(l.y1(), l.y2())),
            QPoint(std::max(l.x1(), l.x2()), std::max(l.y1(), l.y2())));
        if (drawn->covered(pixels))
            return;
        p->drawLine(line);
        for (int c = pixels.left(); c <= pixels.right(); ++c)
            drawn->mark(c, pixels.top(), pixels.bottom());
    };
    // A point drawn again just as the point before it was drawn changes no pixel (unsmoothed, in opaque
    // colours): a crowd leaves it out. Where every series holds its one value (outside its stored window)
    // and x is the point's number, points differ only in the pixel they stand on, so a run of them is
    // passed over a pixel at a time rather than point by point: a few bytes of file may state millions.
    const bool leaveRepeatsOut = crowd && pixelReduction();
    const auto sameValuesUntil = [&](size_t i) {
        size_t end = i < highs.numberedFrom() ? i : count;
        for (const ChartGroup::SeriesReader* r : { &highs, &lows, &opens, &closes })
            end = std::min(end, i < r->shownBegin() ? r->shownBegin() : i < r->shownEnd() ? i : end);
        return end;
    };
    // The last point of [i, end) on the pixel point i stands on (along a run pixelX only rises, or only
    // falls).
    const auto lastOnPixel = [&](size_t i, size_t end) {
        const double at = pixelX(i);
        if (!withinPixelReach(at))
            return i;
        size_t lo = i, step = 1;
        while (lo + step < end && pixelX(lo + step) == at) {
            lo += step;
            step *= 2;
        }
        size_t hi = std::min(end, lo + step); // the first known off the pixel, or end
        while (hi - lo > 1) {
            const size_t mid = lo + (hi - lo) / 2;
            (pixelX(mid) == at ? lo : hi) = mid;
        }
        return lo;
    };
    Shape shape, last;
    bool anyDrawn = false;
    for (size_t i = 0; i < count; ++i) {
        if (!shapeOf(i, shape))
            continue;
        // A drawing stopped leaves the rest: its picture is not kept.
        if (!drawingGoesOn(1 + shape.lineCount + (shape.body ? 2 : 0)))
            return;
        if (leaveRepeatsOut) {
            if (const size_t end = sameValuesUntil(i); end > i + 1)
                i = lastOnPixel(i, end);
            if (anyDrawn && shape == last)
                continue;
            last = shape;
            anyDrawn = true;
        }
        for (int k = 0; k < shape.lineCount; ++k)
            drawLine(shape.lines[k]);
        if (shape.body) {
            p->setBrush(bodyBrush);
            p->drawRect(*shape.body);
            p->setBrush(Qt::NoBrush);
        }
    }
}

bool ChartScene::hiLoCrowd(int g) const
{
    const QRect area
        = plotAreaRect().toAlignedRect().adjusted(-m_symbolRoom, -m_symbolRoom, m_symbolRoom, m_symbolRoom);
    const ChartGroup& grp = m_model->group(g);
    const size_t count = size_t(std::max(0, grp.numPoints(1)));
    const size_t crowd = CrowdPointsPerColumn * size_t(std::max(1, area.width()));
    if (count < crowd)
        return false;
    // Counted among the points the x axis shows: zoomed in on a few of them, they are no crowd.
    const ChartGroup::SeriesReader highs = grp.reader(1);
    const QCPRange shown = m_plot->xAxis->range();
    size_t points = 0;
    for (size_t i = 0; i < count && points < crowd; ++i) {
        const double x = highs.x(i);
        points += !isHole(x) && shown.contains(x) ? 1 : 0;
    }
    return points >= crowd;
}

bool ChartScene::radarCrowd(int g, const RadarLayout& radar) const
{
    const ChartGroup& grp = m_model->group(g);
    std::vector<std::size_t> points;
    for (int s = 1; s <= grp.numSeries(); ++s)
        points.push_back(size_t(std::max(0, std::min(radar.spokes, grp.numPoints(s)))));
    return isCrowd(points, int(std::ceil(2 * radar.radius)));
}

void ChartScene::paintPie(QCPPainter* p, int g) const
{
    const ChartGroup& grp = m_model->group(g);
    const PieLayout& pie = pieLayout(g);
    for (const PieSlice& slice : pie.slices) {
        const SeriesStyle style = grp.style(slice.series);
        p->setPen(linePen(style.line));
        p->setBrush(fillBrush(style.fill));
        p->drawPath(slicePath(pie, slice));
    }
}

void ChartScene::paintRadar(QCPPainter* p, int g) const
{
    const ChartGroup& grp = m_model->group(g);
    RadarLayout radar = radarLayout(g);
    if (radar.spokes < 1)
        return;
    // The spokes' directions worked out once for every series, where they are few enough to take no room
    // worth charging; more are worked out at each vertex.
    if (radar.spokes <= 4096) {
        radar.directions.reserve(size_t(radar.spokes));
        for (int k = 1; k <= radar.spokes; ++k)
            radar.directions.push_back(radarDirection(radar, k));
    }
    const Axis& spokeAxis = m_model->axis(1);
    const Axis& valueAx = m_model->axis(g == 2 ? 3 : 2);

    QVector<double> ticks;
    QVector<QString> tickLabels;
    NumberTicker ticker;
    ticker.generate(
        QCPRange(radar.lo, radar.hi), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &tickLabels);

    // Where spokes crowd the rim, rings, spokes and series lines are drawn as the pixels show them
    // (PixelReduction.h), spokes binned by where they end on the rim.
    const RadarRim rim = radarRim(p, radar);
    auto ring = [&](double value) {
        QPolygonF poly;
        keepBinExtremes(
            size_t(radar.spokes), [&](size_t i) { return rim.bin(int(i) + 1); }, [](size_t) { return 0.0; },
            [&](size_t i) { poly << radarVertex(radar, int(i) + 1, value); });
        poly << poly.first();
        return poly;
    };
    p->setBrush(Qt::NoBrush);
    if (valueAx.gridStyle.pattern != LinePattern::None) {
        p->setPen(linePen(valueAx.gridStyle));
        for (double t : ticks) {
            if (t > radar.lo && t < radar.hi)
                p->drawPolyline(ring(t));
        }
    }
    const QPen spokePen = spokeAxis.gridStyle.pattern != LinePattern::None ? linePen(spokeAxis.gridStyle)
                                                                           : linePen(spokeAxis.line);
    p->setPen(spokePen);
    p->save();
    if (rim.reduced && spokePen.style() == Qt::SolidLine && radar.spokes >= 2 * rim.pixels) {
        // Solid spokes less than half a pixel apart at the rim cover the disc within it in their colour.
        // Round the rim, their square ends, turned every way and each smoothed its own way, make an edge
        // no disc gives: the disc is filled to a few device pixels inside the rim, and each spoke's last few
        // pixels drawn over its edge. (Spokes of a device pixel or less, which QPainter draws its own way
        // along their length, may end a pixel apart from the whole spoke here and there.)
        const double scale = std::max(rim.pixels / (2 * M_PI * std::max(1.0, radar.radius)), 1e-9);
        const double inside = std::max(0.0, radar.radius - spokePen.widthF() / 2 - 3 / scale);
        const double from = std::max(0.0, inside - 2 / scale) / std::max(1.0, radar.radius);
        QPolygonF disc = ring(radar.hi);
        for (QPointF& v : disc)
            v = radar.centre + (v - radar.centre) * (inside / std::max(1.0, radar.radius));
        p->setPen(Qt::NoPen);
        p->setBrush(spokePen.color());
        p->drawPolygon(disc);
        p->setBrush(Qt::NoBrush);
        p->setPen(spokePen);
        for (int k = 1; k <= radar.spokes; ++k) {
            const QPointF end = radarVertex(radar, k, radar.hi);
            p->drawLine(radar.centre + (end - radar.centre) * from, end);
        }
    } else {
        keepBinExtremes(
            size_t(radar.spokes), [&](size_t i) { return rim.bin(int(i) + 1); }, [](size_t) { return 0.0; },
            [&](size_t i) { p->drawLine(radar.centre, radarVertex(radar, int(i) + 1, radar.hi)); });
    }
    p->restore();
    p->setPen(linePen(spokeAxis.line));
    p->drawPolyline(ring(radar.hi));

    // Texts keep clear of the symbols of points at the rim and on the first spoke.
    int widestSymbol = 0;
    for (int s = 1; s <= grp.numSeries(); ++s) {
        const SymbolStyle symbol = grp.style(s).symbol;
        if (symbol.shape != Shape::None)
            widestSymbol = std::max(widestSymbol, symbol.size);
    }
    const double gap = (widestSymbol + 1) / 2 + 3;

    paintSpokeNames(p, grp, radar, std::max(4.0, gap));

    // Thousands of series drawn one over another are drawn as a crowd (ChartCrowd.h): from the last to the
    // first, each behind the ones drawn, what is covered left out; their lines, drawn in order or not, are
    // not smoothed.
    const bool crowd = radarCrowd(g, radar);
    const std::unique_ptr<BehindLayer> layer = crowd ? BehindLayer::over(p, m_plot->viewport()) : nullptr;
    if (layer) {
        for (int s = grp.numSeries(); s >= 1; --s)
            paintRadarSeries(layer->painter(), radar, rim, grp, s, true, layer.get());
        layer->layOver(p);
    } else {
        for (int s = 1; s <= grp.numSeries(); ++s)
            paintRadarSeries(p, radar, rim, grp, s, crowd, nullptr);
    }

    // The numbers stand beside the first spoke, clear of the symbols on it, on a patch of the plot's
    // background over the series lines: the point at the largest value sits where its number is.
    const QFont valueFont = toQFont(valueAx.font);
    const QColor patch = toQColor(m_model->chartArea().plotBackground);
    for (int i = 0; i < ticks.size(); ++i) {
        if (ticks[i] < radar.lo || ticks[i] > radar.hi)
            continue;
        const QSizeF size = turnedTextSize(tickLabels[i], valueFont, 0);
        const QPointF at = radarVertex(radar, 1, ticks[i]);
        const QRectF box(at.x() + gap, at.y() - size.height() / 2, size.width(), size.height());
        p->setPen(Qt::NoPen);
        p->setBrush(patch);
        p->drawRect(box.adjusted(-1, 0, 1, 0));
        drawTurnedText(p, box.center(), tickLabels[i], valueFont, Qt::black, 0);
    }
}

ChartScene::RadarRim ChartScene::radarRim(const QPainter* p, const RadarLayout& radar) const
{
    RadarRim rim;
    rim.spokes = radar.spokes;
    // The rim's length in the device's pixels (a printer's are smaller than the chart's own).
    const QTransform t = p->deviceTransform();
    const double scale
        = t.type() <= QTransform::TxScale ? std::max(std::abs(t.m11()), std::abs(t.m22())) : 1.0;
    rim.pixels = 2 * M_PI * radar.radius * scale;
    rim.reduced = pixelReduction() && double(radar.spokes) > rim.pixels;
    return rim;
}

long long ChartScene::RadarRim::bin(int spoke) const
{
    // Each spoke its own bin unless several spokes crowd the rim; then a bin is an eighth of a pixel of the
    // rim: the picture's pixel grid does not follow the rim, and bins that fine keep the reduced line on
    // the pixels the whole line lights.
    return reduced ? static_cast<long long>(double(spoke - 1) * pixels * 8 / spokes) : spoke;
}

void ChartScene::paintSpokeNames(
    QCPPainter* p, const ChartGroup& grp, const RadarLayout& radar, double away) const
{
    // Names round the rim that would overlap a name already written are left out, as crowded axis labels
    // are: only spokes a multiple of a round step apart are looked at (names closer than a text's height
    // overlap wherever they stand), and each of those is written when it keeps clear of the last one
    // written and of the first.
    const QFont spokeFont = toQFont(m_model->axis(1).font);
    const QStringList& names = grp.pointLabels();
    const double arc = 2 * M_PI * radar.radius / radar.spokes;
    const double height = QFontMetricsF(spokeFont).height() + 2;
    int step = 1;
    for (int unit = 1; arc * step < height && unit <= radar.spokes; unit *= 10) {
        for (int m : { 1, 2, 5 }) {
            step = unit * m;
            if (arc * step >= height)
                break;
        }
    }
    QRectF firstBox, lastBox;
    for (int k = step == 1 ? 1 : step; k <= radar.spokes; k += step) {
        const QString name = k <= names.size() ? names[k - 1] : QString::number(k);
        const QSizeF s = m_textSizes.turned(name, spokeFont, 0);
        const QPointF rimAt = radarVertex(radar, k, radar.hi);
        const QPointF dir = (rimAt - radar.centre) / std::max(1.0, radar.radius);
        const QPointF centre
            = rimAt + QPointF(dir.x() * (s.width() / 2 + away), dir.y() * (s.height() / 2 + away));
        const QRectF box(centre.x() - s.width() / 2, centre.y() - s.height() / 2, s.width(), s.height());
        if (step > 1 && !lastBox.isNull() && (box.intersects(lastBox) || box.intersects(firstBox)))
            continue;
        drawTurnedText(p, centre, name, spokeFont, Qt::black, 0);
        if (firstBox.isNull())
            firstBox = box;
        lastBox = box;
    }
}

void ChartScene::paintRadarSeries(QCPPainter* p, const RadarLayout& radar, const RadarRim& rim,
    const ChartGroup& grp, int s, bool crowd, BehindLayer* behind) const
{
    const SeriesStyle style = grp.style(s);
    const ChartGroup::SeriesReader r = grp.reader(s);
    std::vector<int> spokes; // of the points drawn, holes left out: their values and vertices as asked
    const int points = std::min(radar.spokes, grp.numPoints(s));
    spokes.reserve(size_t(std::max(0, points)));
    for (int k = 1; k <= points; ++k)
        if (!isHole(r.y(size_t(k - 1))))
            spokes.push_back(k);
    if (spokes.empty())
        return;
    const auto valueAt = [&](size_t i) { return r.y(size_t(spokes[i] - 1)); };
    const std::function<QPointF(size_t)> vertexAt
        = [&](size_t i) { return radarVertex(radar, spokes[i], valueAt(i)); };
    QPolygonF poly;
    keepBinExtremes(
        spokes.size(), [&](size_t i) { return rim.bin(spokes[i]); }, valueAt,
        [&](size_t i) { poly << vertexAt(i); });
    if (spokes.size() > 2)
        poly << poly.first();
    // Behind the ones drawn, its symbols first, then its line behind them.
    if (behind)
        paintRadarSymbols(p, grp, s, spokes.size(), vertexAt, behind);
    QPen pen = linePen(style.line);
    p->save();
    // More segments than the rim has pixels: smoothing is lost in the crowd and costs most of the time, and
    // the line is drawn in pieces.
    const bool dense = double(spokes.size()) > rim.pixels;
    if (dense || crowd)
        p->setAntialiasing(false);
    if (dense)
        pen.setCapStyle(Qt::RoundCap);
    p->setPen(pen);
    const auto draw = [&](const QPolygonF& line) {
        if (dense)
            forEachPiece(size_t(line.size()), pen.widthF() * deviceScale(p),
                [&](size_t first, size_t count) { p->drawPolyline(line.constData() + first, int(count)); });
        else
            p->drawPolyline(line);
    };
    if (!behind) {
        draw(poly);
    } else {
        // A closed line too, from its first point round to it again: drawn whole, its two ends meet there
        // as an open line's do, each with its cap, not joined, and drawn in runs they must stay its ends.
        drawLineBehind(
            *behind, poly, 0, poly.size(), [&](const QVector<QPointF>& run) { draw(QPolygonF(run)); });
    }
    p->restore();
    if (!behind)
        paintRadarSymbols(p, grp, s, spokes.size(), vertexAt, nullptr);
}

void ChartScene::paintRadarSymbols(QCPPainter* p, const ChartGroup& grp, int series, size_t vertices,
    const std::function<QPointF(size_t)>& vertexAt, BehindLayer* behind) const
{
    const SymbolStyle symbol = grp.style(series).symbol;
    if (symbol.shape == Shape::None || symbol.size <= 0)
        return;
    // Stamped from pictures, as the plot's own symbols are; a printer's painter draws the paths.
    const QColor c = toQColor(symbol.color);
    QPen pen(c, 1);
    pen.setCosmetic(true);
    const QCPScatterStyle style(symbolPath(symbol.shape), pen,
        symbolIsFilled(symbol.shape) ? QBrush(c) : QBrush(Qt::NoBrush), symbol.size);
    // Every point in order, and the first again where the line closes, as the polygon goes round.
    const size_t count = vertices + (vertices > 2 ? 1 : 0);
    auto vertex = [&](size_t i) { return vertexAt(i % vertices); };
    SymbolStamps stamps;
    const SymbolStamps::PointAt pointAt = [&](size_t i, QPointF& pixel) {
        pixel = vertex(i);
        return true;
    };
    p->save();
    if (behind) {
        // The last first, behind what is drawn; else drawn as below and moved behind.
        const bool blended
            = stamps.blendBehind(p, count, pointAt, style, pen, behind->pixels(), behind->cover());
        p->restore();
        if (!blended) {
            paintRadarSymbols(p, grp, series, vertices, vertexAt, nullptr);
            behind->moveBehind(behind->pixels().rect());
        }
        return;
    }
    bool stamped = stamps.blend(p, count, pointAt, style, pen);
    if (!stamped) { // a picture the stamps cannot be blended into straight: one stamp at a time
        QVector<QPointF> points(static_cast<qsizetype>(count));
        for (size_t i = 0; i < count; ++i)
            points[qsizetype(i)] = vertex(i);
        stamped = stamps.draw(p, points, style, pen);
    }
    p->restore();
    if (stamped)
        return;
    for (size_t i = 0; i < count; ++i)
        drawSymbol(p, vertex(i), symbol);
}

void ChartScene::paintOverlay(QCPPainter* p) const
{
    if (m_model->chartArea().plotAreaBoxed && !isPolar()) {
        p->setPen(QPen(Qt::black, 1));
        p->setBrush(Qt::NoBrush);
        // The box runs along the axis lines, which stand off the plot area by the symbol room.
        const int room = m_symbolRoom;
        p->drawRect(plotAreaRect().adjusted(-room, -room, room, room));
    }
    if (m_turnedXLabels)
        paintTurnedTickLabels(p);
    for (int n = 2; n <= ChartModel::AxisCount; ++n)
        if (m_spreadLabels[size_t(n)])
            paintSpreadTickLabels(p, n);
    // Labels wholly outside the picture are not laid out (a pie of thousands of small slices steps
    // most of its labels far out). Looked at from the top, a label is not drawn when every pixel it may
    // touch lies under the backgrounds of labels drawn after it (each background covers its inner whole
    // pixels), or when a label drawn after it draws the same at the same place. A label without a
    // background covers nothing: its box is mostly empty, and what lies under it shows between its strokes.
    // Drawn point by point (no pixel reduction), every label is drawn in order.
    const QRectF visible(m_plot->viewport());
    const int count = m_model->labelCount();
    std::vector<std::optional<QRectF>> placed(size_t(std::max(0, count)));
    std::vector<char> hidden(placed.size(), 0);
    const QPaintDevice* device = p->device();
    const QTransform t = p->deviceTransform();
    std::optional<PixelCover> under;
    SameLabelDrawings drawnLater;
    const QRectF frame = labelFrame();
    if (count > 1 && device && t.type() <= QTransform::TxScale && pixelReduction())
        under.emplace(QSize(device->width(), device->height()));
    for (int k = count; k >= 1; --k) {
        const ChartLabel& label = m_model->label(k);
        std::optional<QRectF>& r = placed[size_t(k - 1)];
        r = placeLabel(label, frame);
        if (!r || !r->adjusted(-2, -2, 2, 2).intersects(visible) || !under)
            continue;
        const QRectF reach = t.mapRect(r->adjusted(-2, -2, 2, 2));
        if (!withinPixelReach(reach))
            continue;
        if (under->covered(QRect(QPoint(int(std::floor(reach.left())), int(std::floor(reach.top()))),
                QPoint(int(std::floor(reach.right())), int(std::floor(reach.bottom())))))
            || drawnLater.metBefore(label, *r)) {
            hidden[size_t(k - 1)] = 1;
            continue;
        }
        if (!label.hasBackground)
            continue;
        const QRect opaque = opaquePixels(t.mapRect(*r));
        for (int c = opaque.left(); c <= opaque.right() && !opaque.isEmpty(); ++c)
            under->mark(c, opaque.top(), opaque.bottom());
    }
    for (int k = 1; k <= count; ++k)
        if (!hidden[size_t(k - 1)])
            paintLabel(p, m_model->label(k), placed[size_t(k - 1)], visible);
    for (const Marker& m : m_model->markers())
        paintMarker(p, m);
}

void ChartScene::paintTurnedTickLabels(QCPPainter* p) const
{
    // The labels begin at their tick and run away from the axis, turned as the chart asks.
    QCPAxis* x = m_plot->xAxis;
    const QVector<double> ticks = x->tickVector();
    const QVector<QString> labels = x->tickVectorLabels();
    const QFont font = x->tickLabelFont();
    const QFontMetricsF fm(font);
    const double y = plotAreaRect().bottom() + x->offset() + x->tickLengthOut() + x->tickLabelPadding();
    p->setFont(font);
    p->setPen(Qt::black);
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (!x->range().contains(ticks[i]))
            continue;
        p->save();
        p->translate(x->coordToPixel(ticks[i]), y);
        p->rotate(clockwiseDegrees(m_xLabelDegrees));
        p->drawText(QRectF(0, -fm.height() / 2, fm.horizontalAdvance(labels[i]) + 2, fm.height()),
            Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
        p->restore();
    }
}

void ChartScene::paintSpreadTickLabels(QCPPainter* p, int axis) const
{
    // Where the plot library writes the labels of a y axis: beside the axis past its tick marks, each
    // level with its tick and in the box the library measures (its font a twentieth of a point larger).
    QCPAxis* a = qcpAxis(axis);
    const QVector<double> ticks = a->tickVector();
    const QVector<QString> texts = a->tickVectorLabels();
    QFont font = a->tickLabelFont();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 0.05);
    const QFontMetrics metrics(font);
    struct Shown {
        double at;
        double value;
        QString text;
        QSize size;
    };
    std::vector<Shown> shown;
    for (qsizetype i = 0; i < ticks.size() && i < texts.size(); ++i) {
        if (texts[i].isEmpty() || !a->range().contains(ticks[i]))
            continue;
        shown.push_back({ a->coordToPixel(ticks[i]), ticks[i], texts[i],
            metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignHCenter, texts[i]).size() });
    }
    // Top down; lines on one pixel (a range far wider than the limits) keep the order of their values,
    // the highest on top.
    std::sort(shown.begin(), shown.end(),
        [](const Shown& l, const Shown& r) { return l.at != r.at ? l.at < r.at : l.value > r.value; });
    std::vector<double> centres, extents;
    for (const Shown& s : shown) {
        centres.push_back(s.at);
        extents.push_back(s.size.height());
    }
    // Labels of lines closer than their height are moved apart, each as little as it can, in the order
    // of their lines, none further out than a label on an end of the axis.
    const QRect area = a->axisRect()->rect();
    centres = spreadApart(centres, extents, 1, area.top(), area.bottom());
    const double distance
        = a->offset() + std::max({ 0, a->tickLengthOut(), a->subTickLengthOut() }) + a->tickLabelPadding();
    const bool right = a->axisType() == QCPAxis::atRight;
    p->save();
    p->setAntialiasing(false); // on whole pixels, as the library's labels: no shift for smoothed lines
    p->setFont(font);
    p->setPen(Qt::black);
    for (size_t i = 0; i < shown.size(); ++i) {
        const QSize size = shown[i].size;
        const double left = right ? area.right() + distance : area.left() - distance - size.width();
        p->drawText(QRectF(left, centres[i] - size.height() / 2.0, size.width(), size.height()),
            Qt::TextDontClip | Qt::AlignHCenter, shown[i].text);
    }
    p->restore();
}

const QFont& ChartScene::labelFont(const FontSpec& spec) const
{
    if (!m_labelFont || !(m_labelFont->first == spec))
        m_labelFont.emplace(spec, toQFont(spec));
    return m_labelFont->second;
}

QSizeF ChartScene::labelBox(const ChartLabel& label) const
{
    const QSizeF text
        = m_textSizes.turned(label.text, labelFont(label.font), rotationDegrees(label.rotation));
    const double inset = borderInset(label.borderType, label.borderWidth) + 2;
    return QSizeF(text.width() + 2 * inset, text.height() + 2 * inset);
}

QRectF ChartScene::labelFrame() const
{
    return plotAreaRect().adjusted(-m_symbolRoom, -m_symbolRoom, m_symbolRoom, m_symbolRoom);
}

std::optional<QRectF> ChartScene::labelRect(const ChartLabel& label) const
{
    return placeLabel(label, labelFrame());
}

std::optional<QRectF> ChartScene::placeLabel(const ChartLabel& label, const QRectF& frame) const
{
    if (!label.isShowing || label.text.isEmpty() || label.group < 1 || label.group > ChartModel::GroupCount)
        return std::nullopt;
    const QSizeF box = labelBox(label);
    auto around = [&box](QPointF centre) {
        return QRectF(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height());
    };

    if (m_model->group(label.group).chartType() == ChartType::Pie) {
        const PieLayout& pie = pieLayout(label.group);
        const PieSlice* slice = pie.slice(label.series);
        if (!slice)
            return std::nullopt;
        return pieLabelRect(pie, *slice, label.offset, box);
    }
    const std::optional<QPointF> at = pixelOf(label.group, label.series, label.point);
    if (!at)
        return std::nullopt;
    const double gap = 3 + label.offset;
    auto beside = [&](int dx, int dy) {
        return around(*at + QPointF(dx * (gap + box.width() / 2), dy * (gap + box.height() / 2)));
    };
    // A label of a data point stays within the plot's frame, clear of the titles around it: an
    // automatic label without room above its point goes beside it (right, else left), and a label that
    // still reaches past the frame is moved back inside it.
    const int dx = ((label.anchor & Anchor::East) ? 1 : 0) - ((label.anchor & Anchor::West) ? 1 : 0);
    const int dy = ((label.anchor & Anchor::South) ? 1 : 0) - ((label.anchor & Anchor::North) ? 1 : 0);
    QRectF r;
    if (dx == 0 && dy == 0) {
        r = beside(0, -1);
        if (r.top() < frame.top()) {
            r = beside(1, 0);
            if (r.right() > frame.right())
                r = beside(-1, 0);
        }
    } else {
        r = beside(dx, dy);
    }
    if (r.width() <= frame.width())
        r.moveLeft(std::clamp(r.left(), frame.left(), frame.right() - r.width()));
    if (r.height() <= frame.height())
        r.moveTop(std::clamp(r.top(), frame.top(), frame.bottom() - r.height()));
    return r;
}

void ChartScene::paintLabel(
    QCPPainter* p, const ChartLabel& label, const std::optional<QRectF>& placed, const QRectF& visible) const
{
    if (!placed)
        return;
    const QRectF r = *placed;
    if (!r.adjusted(-2, -2, 2, 2).intersects(visible))
        return;
    if (label.hasBackground) {
        p->setPen(Qt::NoPen);
        p->setBrush(toQColor(label.backgroundColor));
        p->drawRect(r);
    }
    drawBorder(p, r, label.borderType, label.borderWidth);
    drawTurnedText(
        p, r.center(), label.text, labelFont(label.font), Qt::black, rotationDegrees(label.rotation));
}

void ChartScene::paintMarker(QCPPainter* p, const Marker& marker) const
{
    if (!marker.isShowing || marker.group < 1 || marker.group > ChartModel::GroupCount)
        return;
    if (m_model->group(marker.group).chartType() == ChartType::Pie) {
        const PieLayout& pie = pieLayout(marker.group);
        if (const PieSlice* slice = pie.slice(marker.series)) {
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(Qt::black, 3));
            p->drawPath(slicePath(pie, *slice));
            p->setPen(QPen(Qt::white, 1, Qt::DashLine));
            p->drawPath(slicePath(pie, *slice));
        }
        return;
    }
    const std::optional<QPointF> at = pixelOf(marker.group, marker.series, marker.point);
    if (!at)
        return;
    p->setPen(QPen(Qt::black, 1));
    p->drawLine(*at - QPointF(8, 0), *at + QPointF(8, 0));
    p->drawLine(*at - QPointF(0, 8), *at + QPointF(0, 8));
}

} // namespace chart
