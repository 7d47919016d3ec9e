// The chart scene's radar: rings, spokes and their names, series lines and symbols, a crowd of series drawn
// from the top down, at the drawing's pace.
#include "platform/chart/ChartScene.h"

#include "platform/chart/ChartCrowd.h"
#include "platform/chart/ChartDevicePixels.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartNumberTicks.h"
#include "platform/chart/ChartPlottables.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/PixelReduction.h"

#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace chart {

namespace {

// A polyline's length in the painter's device pixels.
double deviceLength(const QPainter* p, const QPointF* points, qsizetype count)
{
    double length = 0;
    for (qsizetype i = 1; i < count; ++i)
        length += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
    return length * deviceScale(p);
}

// The units of a polyline stroked with the painter's pen: its points, and a stroke of its length and the
// pen's width in the device's pixels (a line 30 wide is tens of thousands of pixels a segment).
qint64 polylineUnits(const QPainter* p, const QPointF* points, qsizetype count)
{
    const QPen pen = p->pen();
    const double width = pen.isCosmetic() ? pen.widthF() : pen.widthF() * deviceScale(p);
    return PointDrawingUnits * count + strokeDrawingUnits(deviceLength(p, points, count), width);
}

qint64 polylineUnits(const QPainter* p, const QPolygonF& line)
{
    return polylineUnits(p, line.constData(), line.size());
}

} // namespace

bool ChartScene::radarCrowd(int g, const RadarLayout& radar) const
{
    const ChartGroup& grp = m_model->group(g);
    std::vector<std::size_t> points;
    for (int s = 1; s <= grp.numSeries(); ++s)
        points.push_back(size_t(std::max(0, std::min(radar.spokes, grp.numPoints(s)))));
    return isCrowd(points, int(std::ceil(2 * radar.radius)));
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
            if (!(t > radar.lo && t < radar.hi))
                continue;
            const QPolygonF r = ring(t);
            if (!drawingGoesOn(polylineUnits(p, r)))
                return;
            p->drawPolyline(r);
        }
    }
    const QPen spokePen = spokeAxis.gridStyle.pattern != LinePattern::None ? linePen(spokeAxis.gridStyle)
                                                                           : linePen(spokeAxis.line);
    p->setPen(spokePen);
    // A spoke costs the pixels it covers, from the centre to the rim.
    const QPointF spokeEnds[] = { radar.centre, radarVertex(radar, 1, radar.hi) };
    const qint64 spokeUnits = polylineUnits(p, spokeEnds, 2);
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
        const double deviceInside = inside * deviceScale(p);
        if (!drawingGoesOn(fillDrawingUnits(M_PI * deviceInside * deviceInside, false))) {
            p->restore();
            return;
        }
        p->setPen(Qt::NoPen);
        p->setBrush(spokePen.color());
        p->drawPolygon(disc);
        p->setBrush(Qt::NoBrush);
        p->setPen(spokePen);
        // Each draws its last few pixels alone.
        const qint64 lastPixelsUnits = PointDrawingUnits + qint64(double(spokeUnits) * (1 - from));
        for (int k = 1; k <= radar.spokes && drawingGoesOn(lastPixelsUnits); ++k) {
            const QPointF end = radarVertex(radar, k, radar.hi);
            p->drawLine(radar.centre + (end - radar.centre) * from, end);
        }
    } else {
        keepBinExtremes(
            size_t(radar.spokes), [&](size_t i) { return rim.bin(int(i) + 1); }, [](size_t) { return 0.0; },
            [&](size_t i) {
                if (drawingGoesOn(spokeUnits))
                    p->drawLine(radar.centre, radarVertex(radar, int(i) + 1, radar.hi));
            });
    }
    p->restore();
    p->setPen(linePen(spokeAxis.line));
    const QPolygonF rimLine = ring(radar.hi);
    if (!drawingGoesOn(polylineUnits(p, rimLine)))
        return;
    p->drawPolyline(rimLine);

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
        for (int s = grp.numSeries(); s >= 1 && drawingGoesOn(0); --s)
            paintRadarSeries(layer->painter(), radar, rim, grp, s, true, layer.get());
        // Laid over the picture, it costs the pixels of its area.
        const QSizeF area = layer->pixels().size();
        if (!drawingGoesOn(fillDrawingUnits(area.width() * area.height(), false)))
            return;
        layer->layOver(p);
    } else {
        for (int s = 1; s <= grp.numSeries() && drawingGoesOn(0); ++s)
            paintRadarSeries(p, radar, rim, grp, s, crowd, nullptr);
    }

    // The numbers stand beside the first spoke, clear of the symbols on it, on a patch of the plot's
    // background over the series lines: the point at the largest value sits where its number is.
    const QFont valueFont = toQFont(valueAx.font);
    const QColor patch = toQColor(m_model->chartArea().plotBackground);
    for (int i = 0; i < ticks.size(); ++i) {
        if (ticks[i] < radar.lo || ticks[i] > radar.hi)
            continue;
        if (!drawingGoesOn(TextDrawingUnits))
            return;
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
        if (!drawingGoesOn(NamePlacingUnits))
            return;
        const QString name = k <= names.size() ? names[k - 1] : QString::number(k);
        const QSizeF s = m_textSizes.turned(name, spokeFont, 0);
        const QPointF rimAt = radarVertex(radar, k, radar.hi);
        const QPointF dir = (rimAt - radar.centre) / std::max(1.0, radar.radius);
        const QPointF centre
            = rimAt + QPointF(dir.x() * (s.width() / 2 + away), dir.y() * (s.height() / 2 + away));
        const QRectF box(centre.x() - s.width() / 2, centre.y() - s.height() / 2, s.width(), s.height());
        if (step > 1 && !lastBox.isNull() && (box.intersects(lastBox) || box.intersects(firstBox)))
            continue;
        if (!drawingGoesOn(TextDrawingUnits))
            return;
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
    // Its vertices cost a unit a spoke; its line the pixels it covers (below).
    if (!drawingGoesOn(PointDrawingUnits * std::max(1, points)))
        return;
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
    // A line is counted before each piece it is drawn in.
    const auto draw = [&](const QPolygonF& line) {
        forEachPiece(size_t(line.size()), dense ? pen.widthF() * deviceScale(p) : 0.0,
            [&](size_t first, size_t count) {
                if (drawingGoesOn(polylineUnits(p, line.constData() + first, qsizetype(count))))
                    p->drawPolyline(line.constData() + first, int(count));
            });
    };
    if (!behind) {
        draw(poly);
    } else if (drawingGoesOn(fillDrawingUnits(deviceLength(p, poly.constData(), poly.size()), false))) {
        // Its segments are looked over in the cover first, the pixels they cross (what it draws counts
        // as it draws). A closed line too, from its first point round to it again: drawn whole, its two ends
        // meet there as an open line's do, each with its cap, not joined, and drawn in runs they must stay
        // its ends.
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
    const qint64 units = symbolDrawingUnits(symbol.size * deviceScale(p));
    for (size_t i = 0; i < count && drawingGoesOn(units); ++i)
        drawSymbol(p, vertex(i), symbol);
}

} // namespace chart
