// Bars as the chart scene draws them: clipped, each bar at the picture's whole pixels, bars a pixel wide in
// a textured or patterned fill laid into a plain picture's pixels straight, and in a crowd left out where
// the pixels their fill paints are opaque already.
#include "platform/chart/ChartPlottables.h"

#include "platform/chart/ChartDevicePixels.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartPixelCover.h"
#include "platform/chart/PixelReduction.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace chart {

namespace {

// floor and ceil of a coordinate within the picture, without a library call per bar of a million.
int wholeBelow(double v)
{
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}

int wholeAbove(double v)
{
    const int i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

// What a patterned or textured fill paints on each of the device's pixels, as QPainter lays it from brush
// origin `origin` through the painter's transform `t` (the screen's pixel ratio among it): the device's
// pixels 0..63 both ways, the fill repeating every 64 of them. False where it does not repeat so (a
// texture at a ratio its texels do not divide 64 into, a turned fill) or cannot be known.
bool deviceTile(const QBrush& fill, const QTransform& t, QPointF origin, QImage& tile)
{
    const bool qtPattern = fill.style() >= Qt::Dense1Pattern && fill.style() <= Qt::DiagCrossPattern;
    if ((fill.style() != Qt::TexturePattern && !qtPattern) || t.type() > QTransform::TxScale
        || !t.isInvertible())
        return false;
    // Drawn twice the period both ways, as the painter draws it there, and looked at for the repeat.
    QImage twice(128, 128, QImage::Format_ARGB32_Premultiplied);
    if (twice.isNull())
        return false;
    twice.fill(Qt::transparent);
    {
        QPainter p(&twice);
        p.setTransform(t);
        p.setBrushOrigin(origin);
        p.fillRect(t.inverted().mapRect(QRectF(twice.rect())), fill);
    }
    for (int y = 0; y < 64; ++y) {
        const auto* upper = reinterpret_cast<const quint32*>(twice.constScanLine(y));
        const auto* lower = reinterpret_cast<const quint32*>(twice.constScanLine(y + 64));
        for (int x = 0; x < 64; ++x)
            if (upper[x + 64] != upper[x] || lower[x] != upper[x] || lower[x + 64] != upper[x])
                return false;
    }
    tile = twice.copy(0, 0, 64, 64);
    return !tile.isNull();
}

// deviceTile, remembered for the last few fills: a chart of thousands of series would otherwise draw and
// compare a tile for each series, which took three times what the bars themselves take. A texture is
// known by its pixels (each series' brush holds a picture of its own); one of Qt's own patterns paints its
// colour or nothing, so its tile is remembered by its pattern alone and coloured.
bool rememberedDeviceTile(const QBrush& fill, const QTransform& t, QPointF origin, QImage& tile)
{
    struct Known {
        QBrush fill;
        QTransform t;
        QPointF origin;
        bool repeats = false;
        QImage tile;
    };
    constexpr std::size_t KnownMost = 16;
    thread_local std::vector<Known> known; // the latest used at the back
    const bool qtPattern = fill.style() >= Qt::Dense1Pattern && fill.style() <= Qt::DiagCrossPattern;
    QBrush key = fill;
    if (qtPattern)
        key.setColor(Qt::black);
    auto it = std::find_if(known.begin(), known.end(), [&](const Known& k) {
        return k.t == t && k.origin == origin && k.fill.style() == key.style()
            && k.fill.color() == key.color() && k.fill.transform() == key.transform()
            && (key.style() != Qt::TexturePattern || k.fill.textureImage() == key.textureImage());
    });
    if (it != known.end()) {
        std::rotate(it, it + 1, known.end());
    } else {
        QImage made;
        const bool repeats = deviceTile(key, t, origin, made);
        if (known.size() == KnownMost)
            known.erase(known.begin());
        known.push_back({ key, t, origin, repeats, repeats ? made : QImage() });
    }
    const Known& k = known.back();
    if (!k.repeats)
        return false;
    tile = k.tile;
    if (qtPattern) {
        const quint32 colour = qPremultiply(fill.color().rgba());
        for (int y = 0; y < tile.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(tile.scanLine(y));
            for (int x = 0; x < tile.width(); ++x)
                row[x] = row[x] != 0 ? colour : 0;
        }
    }
    return !tile.isNull();
}

// The rows of each pixel column a tile paints.
FillRows tileRows(const QImage& tile)
{
    FillRows out;
    for (int c = 0; c < 64; ++c) {
        std::uint64_t rows = 0;
        for (int r = 0; r < 64; ++r)
            if (reinterpret_cast<const quint32*>(tile.constScanLine(r))[c] != 0)
                rows |= std::uint64_t(1) << r;
        out.rows[c] = rows;
    }
    return out;
}

} // namespace

std::size_t ColumnBars::drawnPoints() const
{
    if (!mKeyAxis || !mValueAxis || mDataContainer->isEmpty())
        return 0;
    QCPBarsDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end);
    return std::size_t(std::max<qsizetype>(0, end - begin));
}

void ColumnBars::drawBehind(BehindLayer& layer)
{
    QCPPainter* painter = layer.painter();
    painter->save();
    painter->setAntialiasing(false); // the clip is set as the plot sets it, on whole pixels
    painter->setClipRect(clipRect().translated(0, -1));
    applyDefaultAntialiasingHint(painter);
    drawBars(painter, &layer);
    painter->restore();
}

void ColumnBars::drawBars(QCPPainter* painter, BehindLayer* layer)
{
    // A bar too narrow to show its fill inside its outline (thousands of bars a pixel apart) would show
    // only its outline colour; it is drawn as the pixels it touches, in its fill, as the legend shows
    // the series. Wider bars are drawn smoothed, one at a time, each counted by the pixels it fills
    // (drawWideBars).
    const QTransform scaled = painter->deviceTransform();
    const double pen = mPen.style() == Qt::NoPen ? 0
        : mPen.isCosmetic()                      ? std::max(1.0, mPen.widthF())
                                                 : std::max(1.0, mPen.widthF() * scaled.m11());
    const bool narrow = mKeyAxis && mValueAxis && mKeyAxis->orientation() == Qt::Horizontal
        && mWidthType == wtPlotCoords && scaled.type() <= QTransform::TxScale
        && std::abs(mKeyAxis->coordToPixel(mWidth) - mKeyAxis->coordToPixel(0)) * scaled.m11() < 1 + pen;
    setAntialiased(!narrow);
    // The painter's shift for smoothing goes with the hint: set first, so that the pixels are those of
    // the picture however the last drawing left the painter.
    applyDefaultAntialiasingHint(painter);
    const QTransform t = painter->deviceTransform();
    const QBrush fill = mBrush.style() != Qt::NoBrush ? mBrush
        : mPen.style() != Qt::NoPen                   ? QBrush(mPen.color())
                                                      : QBrush();
    if (!narrow || fill.style() == Qt::NoBrush || mDataContainer->isEmpty()) {
        drawWideBars(painter);
        if (layer) { // wide bars: where they are drawn is not worked out; bars this wide are never many
            layer->moveBehind(layer->pixels().rect());
            layer->tally(size_t(dataCount()), 0);
        }
        return;
    }
    QCPBarsDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The device pixels a bar touches, within the plot area. Every bar touches the row of its foot or
    // the row above it, so the bars of one column cover, together, the rows from the highest top to the
    // lowest bottom.
    const QRectF area = t.mapRect(QRectF(clipRect())).adjusted(-2, -2, 2, 2);
    const double sx = t.m11(), sy = t.m22(), dx = t.dx(), dy = t.dy();
    const auto pixels = [&](const QCPBarsDataContainer::const_iterator& it) {
        const QRectF bar = getBarRect(it->key, it->value);
        double l = bar.left() * sx + dx, r = bar.right() * sx + dx, u = bar.top() * sy + dy,
               d = bar.bottom() * sy + dy;
        if (l > r)
            std::swap(l, r);
        if (u > d)
            std::swap(u, d);
        if (!(l <= area.right() && r >= area.left() && u <= area.bottom() && d >= area.top()))
            return QRect();
        const int left = wholeBelow(std::max(l, area.left())), top = wholeBelow(std::max(u, area.top()));
        const int right = std::max(left, wholeAbove(std::min(r, area.right())) - 1);
        const int bottom = std::max(top, wholeAbove(std::min(d, area.bottom())) - 1);
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    // Device pixels are filled through the painter's own transform, which QPainter rounds back onto them:
    // the screen's pixel ratio stays in it, and the fill's pattern is laid as on any other drawing.
    const QTransform toPainter = t.inverted();
    const auto fillPixels = [&](const QRect& r) { painter->fillRect(toPainter.mapRect(QRectF(r)), fill); };
    const bool patternedFill = fill.style() != Qt::SolidPattern;
    const auto fillUnits = [&](const QRect& r) {
        return fillDrawingUnits(double(r.width()) * double(r.height()), patternedFill);
    };
    if (!pixelReduction()) {
        for (auto it = begin; it != end; ++it) {
            const QRect r = pixels(it);
            if (!drawingGoesOn(fillUnits(r)))
                break;
            fillPixels(r);
        }
        painter->restore();
        return;
    }
    // What a patterned or textured fill paints on each device pixel, where it repeats within 64 of them.
    QImage tile;
    const bool tiled
        = fill.style() != Qt::SolidPattern && rememberedDeviceTile(fill, t, painter->brushOrigin(), tile);
    // Behind what a layer holds, a column whose pixels are all covered is left out; of a patterned fill,
    // the pixels it paints.
    FillRows painted;
    const bool patterned = layer && tiled;
    if (patterned)
        painted = tileRows(tile);
    // Such a fill is laid into a plain picture's pixels straight, with QPainter's arithmetic: QPainter sets
    // up a texture and the threads it shares a fill over for each rectangle, which costs a bar a pixel wide
    // hundreds of microseconds.
    QImage* direct = nullptr;
    QRect directClip;
    if (tiled && painter->device()->devType() == QInternal::Image && painter->paintEngine()
        && painter->paintEngine()->type() == QPaintEngine::Raster
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver && painter->opacity() == 1.0) {
        auto* image = static_cast<QImage*>(painter->device());
        const DeviceClip clip = deviceClip(painter);
        if ((image->format() == QImage::Format_ARGB32_Premultiplied
                || image->format() == QImage::Format_RGB32)
            && clip.exact) {
            direct = image;
            directClip = clip.bounds & image->rect();
        }
    }
    const auto fillStraight = [&](const QRect& column) {
        const QRect r = column & directClip;
        uchar* bits = const_cast<uchar*>(std::as_const(*direct).constBits());
        const qsizetype stride = direct->bytesPerLine();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* texels = reinterpret_cast<const quint32*>(tile.constScanLine(y & 63));
            auto* row = reinterpret_cast<quint32*>(bits + stride * y);
            for (int x = r.left(); x <= r.right(); ++x) {
                const quint32 texel = texels[x & 63];
                if (texel != 0)
                    row[x] = pixelOver(row[x], texel);
            }
        }
    };
    const auto fillColumn = [&](const QRect& column) {
        if (layer && (patterned ? layer->cover().covered(column, painted) : layer->cover().covered(column))) {
            layer->tally(0, 1);
            return;
        }
        // Laid straight, a column costs its pixels; through QPainter, a patterned fill's set-up too.
        if (direct) {
            if (!drawingGoesOn(fillDrawingUnits(double(column.width()) * double(column.height()), false)))
                return;
            fillStraight(column);
        } else {
            if (!drawingGoesOn(fillUnits(column)))
                return;
            fillPixels(column);
        }
        if (layer) {
            layer->moveBehind(column);
            layer->tally(1, 0);
        }
    };
    // Consecutive bars on one pixel column are drawn as one: their union, the rows from the highest top
    // to the lowest bottom.
    // Each bar looked at counts a unit: a million of them on a few columns take their time too. A drawing
    // stopped leaves the rest; its picture is not kept.
    QRect column;
    for (auto it = begin; it != end; ++it) {
        if (!drawingGoesOn(PointDrawingUnits))
            break;
        const QRect bar = pixels(it);
        if (bar.isEmpty())
            continue;
        if (!column.isEmpty() && bar.left() == column.left() && bar.right() == column.right()
            && bar.width() == 1) {
            column.setTop(std::min(column.top(), bar.top()));
            column.setBottom(std::max(column.bottom(), bar.bottom()));
            continue;
        }
        if (!column.isEmpty())
            fillColumn(column);
        column = bar;
    }
    if (!column.isEmpty() && drawingGoesOn(0))
        fillColumn(column);
    painter->restore();
}

void ColumnBars::drawWideBars(QCPPainter* painter)
{
    // The library's own drawing, which draws every bar in one call, where a selection is to be shown.
    if (!mKeyAxis || !mValueAxis || mDataContainer->isEmpty() || !selection().isEmpty()) {
        QCPBars::draw(painter);
        return;
    }
    QCPBarsDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end);
    // A bar costs the device pixels it fills within the plot.
    const QTransform t = painter->deviceTransform();
    const QRectF area = t.mapRect(QRectF(clipRect()));
    const bool patterned = mBrush.style() != Qt::SolidPattern && mBrush.style() != Qt::NoBrush;
    for (auto it = begin; it != end; ++it) {
        const QRectF bar = getBarRect(it->key, it->value);
        const QRectF shown = t.mapRect(bar) & area;
        if (!drawingGoesOn(fillDrawingUnits(shown.width() * shown.height(), patterned)))
            return;
        painter->setBrush(mBrush);
        painter->setPen(mPen);
        applyDefaultAntialiasingHint(painter);
        painter->drawPolygon(QPolygonF(bar));
    }
}

} // namespace chart
