// Crowds of series drawn from the last to the first, behind one another, into a layer laid over the picture.
#include "platform/chart/ChartCrowd.h"

#include "platform/basic/TouchedMemory.h"
#include "platform/chart/ChartDevicePixels.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/PixelReduction.h"

#include <QPaintEngine>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

namespace chart {

namespace {
std::atomic<std::uint64_t> crowdLayers { 0 };
} // namespace

bool isCrowd(const std::vector<std::size_t>& pointsOfSeries, int pixelsAcross)
{
    if (pointsOfSeries.size() < 2 || pixelsAcross <= 0)
        return false;
    const std::size_t across = std::size_t(pixelsAcross);
    std::size_t points = 0;
    for (std::size_t n : pointsOfSeries) {
        points += std::min(n, 4 * across);
        if (points >= CrowdPointsPerColumn * across)
            return true;
    }
    return false;
}

BehindLayer::BehindLayer(
    const QSize& device, const QRect& area, QCPPainter::PainterModes modes, const QTransform& toDevice)
    : m_layer(device, QImage::Format_ARGB32_Premultiplied)
    , m_scratch(device, QImage::Format_ARGB32_Premultiplied)
    , m_area(area)
    , m_cover(m_layer)
{
    if (m_layer.isNull() || m_scratch.isNull())
        return;
    // Two pictures of the window's size (tens of megabytes on a screen of pixel ratio 2, each fresh page
    // a fault) cleared a band of rows at a time at the drawing's pace, the band's pages asked for in one
    // call: where the drawing is to stop, or its budget cannot hold them, the layer is not made.
    constexpr int BandRows = 64;
    const qint64 width = device.width();
    if (!drawingCanHold(2 * clearedDrawingUnits(double(width) * device.height())))
        return;
    for (QImage* image : { &m_layer, &m_scratch }) {
        uchar* bits = const_cast<uchar*>(std::as_const(*image).constBits());
        const qsizetype stride = image->bytesPerLine();
        for (int row = 0; row < image->height(); row += BandRows) {
            const int rows = std::min(BandRows, image->height() - row);
            if (!drawingGoesOn(clearedDrawingUnits(double(width) * rows)))
                return;
            uchar* band = bits + stride * row;
            basic::makePagesPresent(band, size_t(stride) * size_t(rows));
            std::memset(band, 0, size_t(stride) * size_t(rows)); // transparent
        }
    }
    m_painter.begin(&m_scratch);
    m_painter.setModes(modes);
    m_painter.setTransform(toDevice);
}

BehindLayer::~BehindLayer() = default;

std::unique_ptr<BehindLayer> BehindLayer::over(QCPPainter* picture, const QRect& area)
{
    if (!pixelReduction() || !picture || !picture->isActive() || area.isEmpty()
        || picture->modes().testFlag(QCPPainter::pmVectorized))
        return nullptr;
    const QPaintDevice* device = picture->device();
    if (!device || (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap)
        || !picture->paintEngine()
        || picture->paintEngine()->type() != QPaintEngine::Raster
        || picture->compositionMode() != QPainter::CompositionMode_SourceOver || picture->opacity() != 1.0)
        return nullptr;
    // Without the half-pixel shift the chart painter takes while it smooths, the painter's coordinates are
    // the picture's pixels, moved by whole pixels, scaled where the picture is of another pixel ratio (a
    // HiDPI screen's): the layer's painter draws through the same transform.
    const bool smooth = picture->antialiasing();
    picture->save();
    picture->setAntialiasing(false);
    const QTransform t = picture->deviceTransform();
    const bool whole = t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0
        && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy())
        && withinPixelReach(QPointF(t.dx(), t.dy()));
    // The layer is the picture's size, so that QPainter clips lines at its edges as it does the picture's
    // (where a line is cut short changes the pixels it is drawn on).
    const QRectF mapped = whole ? t.mapRect(QRectF(area)) : QRectF();
    const QRect onDevice = whole && withinPixelReach(mapped)
        ? mapped.toAlignedRect().intersected(QRect(0, 0, device->width(), device->height()))
        : QRect();
    std::unique_ptr<BehindLayer> layer;
    if (!onDevice.isEmpty()) {
        layer.reset(new BehindLayer(
            QSize(device->width(), device->height()), onDevice, picture->modes(), t));
        if (!layer->m_painter.isActive())
            layer.reset();
        else
            layer->m_painter.setAntialiasing(smooth); // as the picture's painter draws
    }
    if (!layer)
        picture->restore();
    return layer;
}

void BehindLayer::moveBehind(int column, int top, int bottom)
{
    m_cover.putBehind(m_scratch, column, top, bottom);
}

void BehindLayer::moveBehind(const QRect& pixels)
{
    for (int c = pixels.left(); c <= pixels.right(); ++c)
        moveBehind(c, pixels.top(), pixels.bottom());
    clearScratch(pixels);
}

void BehindLayer::moveSegmentBehind(QPointF p, QPointF q, StrokeReach reach)
{
    forEachStrokeColumn(p, q, reach, 0, m_layer.width() - 1, [&](int column, int top, int bottom) {
        moveBehind(column, top, bottom);
        return true;
    });
}

void BehindLayer::moveSegmentBehindClearing(QPointF p, QPointF q, StrokeReach reach)
{
    uchar* bits = const_cast<uchar*>(std::as_const(m_scratch).constBits());
    const qsizetype stride = m_scratch.bytesPerLine();
    const int last = m_scratch.height() - 1;
    forEachStrokeColumn(p, q, reach, 0, m_layer.width() - 1, [&](int column, int top, int bottom) {
        moveBehind(column, top, bottom);
        // What lies on covered pixels was not moved: a column at a time, as it was drawn.
        uchar* at = bits + size_t(column) * 4;
        for (int row = std::max(top, 0); row <= std::min(bottom, last); ++row)
            *reinterpret_cast<quint32*>(at + stride * row) = 0;
        return true;
    });
}

void BehindLayer::clearScratch(const QRect& pixels)
{
    const QRect r = pixels & m_scratch.rect();
    if (r.isEmpty())
        return;
    uchar* bits = const_cast<uchar*>(std::as_const(m_scratch).constBits());
    for (int row = r.top(); row <= r.bottom(); ++row)
        std::memset(bits + m_scratch.bytesPerLine() * row + size_t(r.left()) * 4, 0, size_t(r.width()) * 4);
}

void BehindLayer::layOver(QCPPainter* picture, const std::function<void()>& below)
{
    m_painter.end();
    if (below) {
        picture->restore(); // as over() found it
        below();
        picture->save();
    }
    drawInDevicePixels(picture);
    picture->drawImage(m_area.topLeft(), m_layer, m_area);
    picture->restore(); // as over() found it
    crowdLayers.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t BehindLayer::layersLaid()
{
    return crowdLayers.load(std::memory_order_relaxed);
}

bool CrowdMember::drawnByCrowd(const QCPPainter* painter) const
{
    return m_crowd && m_crowd->drew(painter);
}

bool CrowdMember::inCrowd() const
{
    return m_crowd && m_crowd->crowded();
}

CrowdItem::CrowdItem(QCustomPlot* plot)
    : QCPAbstractItem(plot)
{
    setClipToAxisRect(false);
}

void CrowdItem::add(QCPAbstractPlottable* plottable, CrowdMember* member)
{
    m_members.emplace_back(plottable, member);
    member->joinCrowd(this);
}

bool CrowdItem::crowdAt(int pixelsAcross) const
{
    std::vector<std::size_t> points;
    points.reserve(m_members.size());
    for (const auto& [plottable, member] : m_members)
        if (plottable)
            points.push_back(member->drawnPoints());
    return isCrowd(points, pixelsAcross);
}

void CrowdItem::draw(QCPPainter* painter)
{
    m_drewFor = nullptr;
    m_crowded = false;
    QRect area;
    std::vector<std::size_t> points;
    points.reserve(m_members.size());
    for (const auto& [plottable, member] : m_members) {
        if (!plottable || !plottable->realVisibility())
            continue;
        area |= member->drawnArea();
        points.push_back(member->drawnPoints());
    }
    m_crowded = isCrowd(points, area.width());
    if (!m_crowded)
        return;
    const std::unique_ptr<BehindLayer> layer = BehindLayer::over(painter, area);
    if (!layer) {
        // Told to stop as the layer was made: none of them is drawn (a picture stopped is not kept).
        if (!drawingGoesOn(0))
            m_drewFor = painter;
        return;
    }
    const auto visible = [](const auto& member) { return member.first && member.first->realVisibility(); };
    // From the top down while it pays (CrowdLeftOutShare); the rest, if any, in order under the layer.
    const std::size_t across = std::size_t(std::max(1, area.width()));
    const std::size_t trial = CrowdTrialPointsPerColumn * across;
    std::size_t drawnPoints = 0, windowEnd = trial / 4;
    std::size_t shownBefore = 0, leftOutBefore = 0;
    auto it = m_members.rbegin();
    for (; it != m_members.rend(); ++it) {
        if (!visible(*it))
            continue;
        if (!drawingGoesOn(qint64(it->second->drawnPoints()))) {
            it = m_members.rend(); // a picture left unfinished is not kept: the rest need not be drawn
            break;
        }
        it->second->drawBehind(*layer);
        drawnPoints += std::min(it->second->drawnPoints(), 4 * across);
        if (drawnPoints < windowEnd)
            continue;
        // The share the members since the last look left out.
        const double shown = double(layer->shown() - shownBefore);
        const double leftOut = double(layer->leftOut() - leftOutBefore);
        if (drawnPoints >= trial && shown + leftOut > 0 && leftOut < CrowdLeftOutShare * (shown + leftOut)) {
            ++it;
            break;
        }
        shownBefore = layer->shown();
        leftOutBefore = layer->leftOut();
        windowEnd = drawnPoints + trial / 4;
    }
    if (it == m_members.rend()) {
        layer->layOver(painter);
    } else {
        const auto firstBelow = it.base(); // the members before it, in order
        layer->layOver(painter, [&] {
            for (auto m = m_members.begin(); m != firstBelow; ++m) {
                if (!visible(*m))
                    continue;
                if (!drawingGoesOn(qint64(m->second->drawnPoints())))
                    break;
                painter->save();
                painter->setAntialiasing(false); // the clip is set as the plot sets it, on whole pixels
                painter->setClipRect(m->second->drawnArea());
                m->second->drawInOrder(painter);
                painter->restore();
            }
        });
    }
    m_drewFor = painter;
}

} // namespace chart
