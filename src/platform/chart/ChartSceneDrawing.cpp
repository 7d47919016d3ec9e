// The chart scene's own drawing: chart area, grid, high-low bodies, pies, labels and markers (the radar's
// in ChartRadarDrawing.cpp).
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

namespace {

// Text labels that cannot show passed over for one unit of drawing: a look at each.
constexpr std::size_t LabelsPassedPerUnit = 64;

bool labelMayShow(const TextLabels& labels, std::size_t k)
{
    const int g = labels.group(k);
    return labels.mayShow(k) && g >= 1 && g <= ChartModel::GroupCount;
}

} // namespace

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
    const bool patternedBody
        = style.fill.pattern != FillPattern::Solid && style.fill.pattern != FillPattern::None;
    for (size_t i = 0; i < count; ++i) {
        // A drawing stopped leaves the rest: its picture is not kept. A hole looked at counts a unit, a
        // body the pixels it fills.
        const bool drawnHere = shapeOf(i, shape);
        qint64 units = PointDrawingUnits;
        if (drawnHere && shape.body)
            units += shape.lineCount * PointDrawingUnits
                + fillDrawingUnits(shape.body->width() * shape.body->height(), patternedBody);
        else if (drawnHere)
            units += shape.lineCount * PointDrawingUnits;
        if (!drawingGoesOn(units))
            return;
        if (!drawnHere)
            continue;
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

void ChartScene::paintPie(QCPPainter* p, int g) const
{
    const ChartGroup& grp = m_model->group(g);
    const PieLayout& pie = pieLayout(g);
    // A slice is a path: it costs its share of the pie's pixels and the rows it spans down a radius, and its
    // outline (two radii and its arc) a stroke's.
    const double scale = deviceScale(p);
    const double piePixels = M_PI * pie.radius * pie.radius * scale * scale;
    for (const PieSlice& slice : pie.slices) {
        const SeriesStyle style = grp.style(slice.series);
        const QPen pen = linePen(style.line);
        const double outline = pie.radius * (2 + qDegreesToRadians(std::abs(slice.spanDeg))) * scale;
        const qint64 outlineUnits = pen.style() == Qt::NoPen
            ? 0
            : strokeDrawingUnits(outline, pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale);
        const qint64 fillUnits
            = fillDrawingUnits(piePixels * std::abs(slice.spanDeg) / 360,
                  style.fill.pattern != FillPattern::Solid && style.fill.pattern != FillPattern::None)
            + qint64(pie.radius * scale / StrokeStepsPerDrawingUnit);
        if (!drawingGoesOn(PathDrawingUnits + fillUnits + outlineUnits))
            return;
        p->setPen(pen);
        p->setBrush(fillBrush(style.fill));
        p->drawPath(slicePath(pie, slice));
    }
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
    // most of its labels far out), nor are those that cannot show (not shown, without a text, of no group),
    // which a chart may hold by the million: each is passed at a small part of a unit. Looked at from the
    // top, a label is not drawn when every pixel it may touch lies under the backgrounds of labels drawn
    // after it (each background covers its inner whole pixels), or when a label drawn after it draws the same
    // at the same place. A label without a background covers nothing: its box is mostly empty, and what lies
    // under it shows between its strokes. Drawn point by point (no pixel reduction), every label is drawn in
    // order. Only the labels to draw are kept from one pass to the next.
    const QRectF visible(m_plot->viewport());
    const TextLabels& labels = m_model->labels();
    const std::size_t count = labels.size();
    const QPaintDevice* device = p->device();
    const QTransform t = p->deviceTransform();
    std::optional<PixelCover> under;
    SameLabelDrawings drawnLater(labels);
    const QRectF frame = labelFrame();
    if (count > 1 && device && t.type() <= QTransform::TxScale && pixelReduction())
        under.emplace(QSize(device->width(), device->height()));
    struct Placed {
        std::size_t label;
        QRectF box;
    };
    std::vector<Placed> drawn;
    std::size_t passed = 0;
    // Each label placed counts a few units, each drawn a text's: a drawing stopped leaves the rest.
    for (std::size_t k = count; k-- > 0;) {
        if (!labelMayShow(labels, k)) {
            if (++passed % LabelsPassedPerUnit == 0 && !drawingGoesOn(1))
                return;
            continue;
        }
        if (!drawingGoesOn(LabelPlacingUnits))
            return;
        const std::optional<QRectF> r = placeLabel(labels[k], frame);
        if (!r)
            continue;
        if (!r->adjusted(-2, -2, 2, 2).intersects(visible))
            continue;
        if (!under) {
            drawn.push_back({ k, *r });
            continue;
        }
        const QRectF reach = t.mapRect(r->adjusted(-2, -2, 2, 2));
        if (withinPixelReach(reach)) {
            if (under->covered(QRect(QPoint(int(std::floor(reach.left())), int(std::floor(reach.top()))),
                    QPoint(int(std::floor(reach.right())), int(std::floor(reach.bottom())))))
                || drawnLater.metBefore(k, *r))
                continue;
            if (labels.look(k).hasBackground) {
                const QRect opaque = opaquePixels(t.mapRect(*r));
                for (int c = opaque.left(); c <= opaque.right() && !opaque.isEmpty(); ++c)
                    under->mark(c, opaque.top(), opaque.bottom());
            }
        }
        drawn.push_back({ k, *r });
    }
    for (auto d = drawn.rbegin(); d != drawn.rend(); ++d) {
        const QRectF box = t.mapRect(d->box);
        if (!drawingGoesOn(TextDrawingUnits + fillDrawingUnits(box.width() * box.height(), false)))
            return;
        paintLabel(p, labels[d->label], d->box, visible);
    }
    // A file may hold any number of markers: each a path's worth (a pie's is its slice stroked twice).
    for (const Marker& m : m_model->markers()) {
        if (!drawingGoesOn(PathDrawingUnits))
            return;
        paintMarker(p, m);
    }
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
        if (!drawingGoesOn(TextDrawingUnits))
            return;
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
        if (!drawingGoesOn(PointDrawingUnits))
            return;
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
    for (size_t i = 0; i < shown.size() && drawingGoesOn(TextDrawingUnits); ++i) {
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
