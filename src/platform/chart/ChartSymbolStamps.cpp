// Symbol stamps: small pictures of a symbol drawn once per style and quarter-pixel phase, kept in one
// cache of every window, placed or blended straight into the picture's pixels.
#include "platform/chart/ChartSymbolStamps.h"

#include "platform/chart/ChartDevicePixels.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartStampPixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <list>
#include <mutex>
#include <new>
#include <utility>

namespace chart {

namespace {

bool sameScatterStyle(const QCPScatterStyle& a, const QCPScatterStyle& b)
{
    return a.shape() == b.shape() && a.size() == b.size() && a.pen() == b.pen() && a.brush() == b.brush()
        && a.customPath() == b.customPath();
}

// How far a symbol reaches from its centre, pen included.
double symbolReach(const QCPScatterStyle& style, const QPen& pen)
{
    double reach = style.size(); // generous for the built-in shapes (crosses and stars reach size/2 * 1.42)
    double penScale = 1;
    if (style.shape() == QCPScatterStyle::ssCustom) {
        const QRectF b = style.customPath().boundingRect();
        const double most
            = std::max({ std::abs(b.left()), std::abs(b.right()), std::abs(b.top()), std::abs(b.bottom()) });
        reach = most * style.size() / 6.0;
        penScale = pen.isCosmetic() ? 1 : std::max(1.0, style.size() / 6.0); // the path is drawn scaled
    }
    return reach + std::max(1.0, pen.widthF()) * penScale;
}

// A look's mark, to find it among the cached ones without comparing its path point by point.
quint64 lookHash(const QCPScatterStyle& style, const QPen& pen, bool antialiased, double scale)
{
    quint64 h = 0;
    const auto mix = [&h](quint64 v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const auto mixDouble = [&mix](double v) { mix(std::bit_cast<quint64>(v)); };
    mix(quint64(style.shape()));
    mixDouble(style.size());
    mix(pen.color().rgba64());
    mixDouble(pen.widthF());
    mix(quint64(pen.style()) * 2 + (pen.isCosmetic() ? 1 : 0));
    mix(style.brush().color().rgba64());
    mix(quint64(style.brush().style()) * 2 + (antialiased ? 1 : 0));
    mixDouble(scale);
    const QPainterPath& path = style.customPath();
    mix(quint64(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        mixDouble(e.x);
        mixDouble(e.y);
    }
    return h;
}

// The looks' pictures of every window, held to SymbolStampsBudget: each look is counted at what all its
// pictures take (symbolLookBytes) from the moment it is taken, so that making its pictures later never
// passes the budget. The look drawn longest ago is given up first, unless a drawing holds it. Beside them,
// the one picture of the look too large for the cache drawn last, kept for the drawings that follow of the
// same look (a series of a crowd is drawn a stretch at a time): never more than one such.
class StampCache {
public:
    // The pictures of a look, kept (the cache's) or the one too large (single); null where the cache has
    // no room for them, or memory runs out.
    template <class Set>
    std::shared_ptr<Set> take(const QCPScatterStyle& style, const QPen& pen, bool antialiased, double scale,
        int side, bool single)
    {
        const quint64 hash = lookHash(style, pen, antialiased, scale);
        const std::lock_guard lock(mutex_);
        if (single) {
            if (single_.pictures && single_.is(hash, style, pen, antialiased, scale))
                return std::static_pointer_cast<Set>(single_.pictures);
            std::shared_ptr<Set> pictures;
            try {
                pictures = std::make_shared<Set>();
                // The one before is given up, unless a drawing holds it.
                if (single_.pictures.use_count() <= 1)
                    single_ = { hash, style, pen, antialiased, scale, pictures, symbolStampBytes(side) };
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            return pictures;
        }
        for (auto it = looks_.begin(); it != looks_.end(); ++it) {
            if (it->is(hash, style, pen, antialiased, scale)) {
                looks_.splice(looks_.end(), looks_, it);
                return std::static_pointer_cast<Set>(looks_.back().pictures);
            }
        }
        const qint64 bytes = symbolLookBytes(side);
        for (auto it = looks_.begin(); it != looks_.end() && held_ + bytes > SymbolStampsBudget;) {
            if (it->pictures.use_count() > 1) { // a drawing holds it
                ++it;
                continue;
            }
            held_ -= it->bytes;
            it = looks_.erase(it);
        }
        if (held_ + bytes > SymbolStampsBudget)
            return nullptr;
        std::shared_ptr<Set> pictures;
        try {
            pictures = std::make_shared<Set>();
            looks_.push_back({ hash, style, pen, antialiased, scale, pictures, bytes });
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        held_ += bytes;
        return pictures;
    }
    // What the kept looks take, and the single picture besides.
    qint64 held()
    {
        const std::lock_guard lock(mutex_);
        return held_ + (single_.pictures ? single_.bytes : 0);
    }
    void giveBack()
    {
        const std::lock_guard lock(mutex_);
        for (auto it = looks_.begin(); it != looks_.end();) {
            if (it->pictures.use_count() > 1) {
                ++it;
                continue;
            }
            held_ -= it->bytes;
            it = looks_.erase(it);
        }
        if (single_.pictures.use_count() <= 1)
            single_ = Look {};
    }

private:
    struct Look {
        quint64 hash = 0;
        QCPScatterStyle style;
        QPen pen;
        bool antialiased = false;
        double scale = 1; // device pixels to each of the painter's own
        std::shared_ptr<void> pictures;
        qint64 bytes = 0;
        bool is(quint64 h, const QCPScatterStyle& s, const QPen& p, bool a, double sc) const
        {
            return hash == h && antialiased == a && scale == sc && pen == p && sameScatterStyle(style, s);
        }
    };
    std::mutex mutex_;
    std::list<Look> looks_; // the latest drawn at the back
    qint64 held_ = 0;
    Look single_;
};

// Never destroyed: a static cache would destroy its pens and brushes after the application is gone.
StampCache& stampCache()
{
    static auto* cache = new StampCache;
    return *cache;
}

} // namespace

namespace {

std::atomic<bool> stampsBlendDirectly { true };

// A look's pictures held for one drawing call and let go at its end, so that the cache may give them up.
template <class Set> struct LookHeld {
    std::shared_ptr<Set>& held;
    ~LookHeld() { held.reset(); }
};

} // namespace

void SymbolStamps::setDirectBlending(bool on)
{
    stampsBlendDirectly.store(on, std::memory_order_relaxed);
}

qint64 SymbolStamps::picturesHeld()
{
    return stampCache().held();
}

void SymbolStamps::giveBackPictures()
{
    stampCache().giveBack();
}

bool SymbolStamps::prepare(
    QCPPainter* painter, const QCPScatterStyle& style, const QPen& defaultPen, QTransform& t)
{
    if (style.isNone() || painter->modes().testFlag(QCPPainter::pmVectorized))
        return false;
    const QPaintDevice* device = painter->device();
    if (!device || (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap))
        return false;
    // The chart painter shifts by half a pixel while antialiasing, and a screen of another pixel ratio scales
    // it: stamps are drawn at that scale and placed in device pixels.
    t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || !(t.m11() > 0))
        return false;
    const double scale = t.m11();
    const QPen pen = style.isPenDefined() ? style.pen() : defaultPen;

    // A look whose pictures would take more than a share of the cache, or a stamp larger than the area the
    // symbols are drawn in (a symbol larger than the plot), is no picture of the cache: its symbols are
    // stamped from one picture at whole pixels (an eighth of a pixel is nothing to a symbol of hundreds),
    // kept only until another such look is drawn; larger still, drawn as their paths. That picture's bound
    // is in the painter's own pixels: a screen of pixel ratio 2 holds four times the pixels in every
    // picture, the chart's own too.
    const int side = symbolStampSide(symbolReach(style, pen) * scale);
    const QRectF area = deviceClip(painter).bounds;
    const bool cached = symbolLookBytes(side) <= SymbolLookMost
        && (area.isEmpty() || double(side) * side <= area.width() * area.height());
    if (!cached && double(symbolStampBytes(side)) > double(SymbolStampMost) * std::max(1.0, scale * scale))
        return false;
    m_style = style;
    m_defaultPen = defaultPen;
    m_antialiased = painter->testRenderHint(QPainter::Antialiasing);
    m_half = (side - 2) / 2;
    m_steps = cached ? Steps : 1;
    m_scale = scale;
    m_images = stampCache().take<StampSet>(style, pen, m_antialiased, scale, side, !cached);
    return m_images != nullptr;
}

bool SymbolStamps::draw(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style, const QPen& defaultPen)
{
    QTransform t;
    const LookHeld<StampSet> held { m_images };
    if (!prepare(painter, style, defaultPen, t))
        return false;
    if (!makeStamps())
        return false;
    painter->save();
    drawInDevicePixels(painter);
    const PointAt pointAt = [&points](std::size_t i, QPointF& pixel) {
        pixel = points[qsizetype(i)];
        return true;
    };
    if (!blendDirectly(painter, size_t(points.size()), pointAt, t.dx(), t.dy())) {
        const qint64 units = stampUnits();
        for (const QPointF& p : points) {
            if (!drawingGoesOn(units))
                break;
            int wx, wy, fx, fy;
            if (stampPlace(p.x() * m_scale + t.dx(), p.y() * m_scale + t.dy(), m_steps, wx, wy, fx, fy))
                painter->drawImage(QPoint(wx - m_half, wy - m_half), m_images->picture,
                    m_images->stamps[fy * Steps + fx].cell);
        }
    }
    painter->restore();
    style.applyTo(painter, defaultPen);
    return true;
}

bool SymbolStamps::blend(QCPPainter* painter, std::size_t count, const PointAt& pointAt,
    const QCPScatterStyle& style, const QPen& defaultPen)
{
    QTransform t;
    const LookHeld<StampSet> held { m_images };
    if (!prepare(painter, style, defaultPen, t))
        return false;
    painter->save();
    drawInDevicePixels(painter);
    const bool blended = blendDirectly(painter, count, pointAt, t.dx(), t.dy());
    painter->restore();
    if (blended)
        style.applyTo(painter, defaultPen);
    return blended;
}

QImage* SymbolStamps::directPicture(QPainter* painter, QPainter::CompositionMode mode, QRect& clip)
{
    if (!stampsBlendDirectly.load(std::memory_order_relaxed)
        || painter->device()->devType() != QInternal::Image || !painter->paintEngine()
        || painter->paintEngine()->type() != QPaintEngine::Raster || painter->compositionMode() != mode
        || painter->opacity() != 1.0)
        return nullptr;
    auto* image = static_cast<QImage*>(painter->device());
    if (image->format() != QImage::Format_ARGB32_Premultiplied
        && (image->format() != QImage::Format_RGB32 || mode != QPainter::CompositionMode_SourceOver))
        return nullptr;
    // A clip whose pixels are known clips the stamps as QPainter does; any other goes through QPainter.
    const DeviceClip deviceClipped = deviceClip(painter);
    if (!deviceClipped.exact)
        return nullptr;
    clip = image->rect() & deviceClipped.bounds;
    // Stamp positions are kept in 16 bits.
    if (image->width() > 30000 || image->height() > 30000)
        return nullptr;
    return image;
}

bool SymbolStamps::blendBehind(QCPPainter* painter, std::size_t count, const PointAt& pointAt,
    const QCPScatterStyle& style, const QPen& defaultPen, QImage& behind, PixelCover& cover)
{
    QTransform t;
    const LookHeld<StampSet> held { m_images };
    m_behindShown = 0;
    m_behindLeftOut = 0;
    if (!prepare(painter, style, defaultPen, t))
        return false;
    if (!makeStamps())
        return false;
    painter->save();
    drawInDevicePixels(painter);
    QRect clip;
    QImage* image = directPicture(painter, QPainter::CompositionMode_SourceOver, clip);
    if (image && (behind.size() != image->size() || behind.format() != QImage::Format_ARGB32_Premultiplied))
        image = nullptr;
    if (image && !clip.isEmpty()) {
        const int side = 2 * m_half + 2;
        uchar* bits = const_cast<uchar*>(std::as_const(behind).constBits());
        const qsizetype stride = behind.bytesPerLine();
        // The last first: each goes behind those after it, as each went over those before it. A block of
        // points whose stamps all lie where every pixel is covered is left out whole.
        constexpr std::size_t Block = 16;
        std::size_t blockEnd = count;
        const qint64 units = stampUnits();
        for (std::size_t k = count; k-- > 0;) {
            if (!drawingGoesOn(units))
                break;
            if (k + 1 == blockEnd) {
                const std::size_t blockBegin = k + 1 >= Block ? k + 1 - Block : 0;
                blockEnd = blockBegin;
                QRect box;
                bool known = true;
                for (std::size_t j = blockBegin; j <= k && known; ++j) {
                    QPointF at;
                    int wx, wy, fx, fy;
                    if (pointAt(j, at)
                        && stampPlace(at.x() * m_scale + t.dx(), at.y() * m_scale + t.dy(), m_steps, wx, wy, fx, fy))
                        box |= QRect(wx - m_half, wy - m_half, side, side);
                    else
                        known = false; // a point not drawn: looked at one by one
                }
                if (known && cover.covered(box & clip)) {
                    m_behindLeftOut += k + 1 - blockBegin;
                    k = blockBegin; // the loop's step takes it to the block before
                    if (k == 0)
                        break;
                    continue;
                }
            }
            QPointF at;
            int wx, wy, fx, fy;
            if (!pointAt(k, at) || !stampPlace(at.x() * m_scale + t.dx(), at.y() * m_scale + t.dy(), m_steps, wx, wy, fx, fy))
                continue;
            const int x = wx - m_half, y = wy - m_half;
            if (x >= clip.right() + 1 || y >= clip.bottom() + 1 || x + side <= clip.left()
                || y + side <= clip.top())
                continue;
            const Stamp& s = m_images->stamps[fy * Steps + fx];
            QRect box = s.ink.translated(x, y) & clip;
            if (box.isEmpty() || cover.covered(box)) {
                ++m_behindLeftOut;
                continue;
            }
            // Only the columns whose ink is not all covered change anything (a large symbol mostly
            // under those drawn shows a sliver).
            const auto hidden = [&](int c) {
                const Stamp::Line& column = s.lines[size_t(c - x)];
                const int top = std::max(y + column.firstInkRow, clip.top());
                const int bottom = std::min(y + column.endInkRow - 1, clip.bottom());
                return top > bottom || cover.covered(c, top, bottom);
            };
            int first = box.left(), last = box.right();
            while (first <= last && hidden(first))
                ++first;
            while (last > first && hidden(last))
                --last;
            if (first > last) {
                ++m_behindLeftOut;
                continue;
            }
            box.setLeft(first);
            box.setRight(last);
            ++m_behindShown;
            for (int row = box.top(); row <= box.bottom(); ++row) {
                const Run* const end = s.inkEnd(row - y);
                for (const Run* run = s.inkBegin(row - y); run != end; ++run) {
                    const int x0 = std::max(x + run->from, box.left());
                    const int x1 = std::min(x + run->to, box.right() + 1);
                    if (x0 < x1)
                        stampBehindRow(reinterpret_cast<quint32*>(bits + stride * row) + x0,
                            stampRow(s, row - y) + (x0 - x), x1 - x0);
                }
            }
            cover.note(box);
        }
    }
    painter->restore();
    if (image)
        style.applyTo(painter, defaultPen);
    return image != nullptr;
}

} // namespace chart
