// Symbol stamps: small pictures of a symbol drawn once per style and quarter-pixel phase, placed or
// blended straight into the picture's pixels.
#include "platform/chart/ChartSymbolStamps.h"

#include "platform/basic/ParallelParts.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/PixelReduction.h"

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
#include <tuple>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
quint64 lookHash(const QCPScatterStyle& style, const QPen& pen, bool antialiased)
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
    std::shared_ptr<Set> take(
        const QCPScatterStyle& style, const QPen& pen, bool antialiased, int side, bool single)
    {
        const quint64 hash = lookHash(style, pen, antialiased);
        const std::lock_guard lock(mutex_);
        if (single) {
            if (single_.pictures && single_.is(hash, style, pen, antialiased))
                return std::static_pointer_cast<Set>(single_.pictures);
            std::shared_ptr<Set> pictures;
            try {
                pictures = std::make_shared<Set>();
                // The one before is given up, unless a drawing holds it.
                if (single_.pictures.use_count() <= 1)
                    single_ = { hash, style, pen, antialiased, pictures, symbolStampBytes(side) };
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            return pictures;
        }
        for (auto it = looks_.begin(); it != looks_.end(); ++it) {
            if (it->is(hash, style, pen, antialiased)) {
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
            looks_.push_back({ hash, style, pen, antialiased, pictures, bytes });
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
        std::shared_ptr<void> pictures;
        qint64 bytes = 0;
        bool is(quint64 h, const QCPScatterStyle& s, const QPen& p, bool a) const
        {
            return hash == h && antialiased == a && pen == p && sameScatterStyle(style, s);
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
std::atomic<std::uint64_t> stampPictures { 0 };

// Where a point's stamp goes: the pixel of its centre and its quarter-pixel phase; false for a point
// that is not drawn.
inline bool stampPlace(double x, double y, int steps, int& wx, int& wy, int& fx, int& fy)
{
    if (!withinPixelReach(QPointF(x, y)))
        return false;
    const double qx = std::round(x * steps);
    const double qy = std::round(y * steps);
    const double fwx = std::floor(qx / steps);
    const double fwy = std::floor(qy / steps);
    fx = int(qx - fwx * steps);
    fy = int(qy - fwy * steps);
    wx = int(fwx);
    wy = int(fwy);
    return true;
}

// QPainter's source-over of a premultiplied pixel onto a 32-bit one, to the bit: each channel of the
// picture times (255 - source alpha) / 255 with its rounding, plus the source; an opaque source is
// copied, an all-zero one leaves the pixel.
inline quint32 stampByteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Without a branch per pixel (the pixels of a stamp's edge alternate between kinds): an opaque source
// gives s + 0, an all-zero one 0 + the pixel itself, both exactly. Four pixels at a time where SSE2 is
// at hand, with the same arithmetic in 16-bit lanes (no lane overflows: 255 * 255 + 254 + 128).
inline void stampBlendRow(quint32* dst, const quint32* src, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_sub_epi16(full, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, lowBytes), a);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), a);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half), 8);
        const __m128i scaled = _mm_or_si128(rb, _mm_slli_epi16(ag, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_add_epi32(s, scaled));
    }
#endif
    for (; i < count; ++i) {
        const quint32 s = src[i];
        dst[i] = s + stampByteMul(dst[i], 255 - (s >> 24));
    }
}

// The stamp's pixels behind the picture's (QPainter's destination-over).
inline void stampBehindRow(quint32* dst, const quint32* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = pixelBehind(dst[i], src[i]);
}

// Rows are dealt to the threads in strips of this many, in turn, so that each thread gets a share of
// the crowded rows; a thread is worth it from this many points on; points are placed this many at a
// time.
constexpr int StampStripRows = 8;
constexpr std::size_t StampThreadPoints = 16384;
constexpr std::size_t StampChunkPoints = 131072;

// Every quarter-pixel phase of a stamp, a bit each.
constexpr std::uint32_t AllPhases = 0xffff;
// Where a chunk of points' stamps go: the stamp's top left pixel, and its phase (-1 for a point not
// drawn).
struct Placed {
    qint16 x, y;
    qint16 stamp;
    qint16 from, to; // the columns of the picture it is blended on
};
// Stamps that cover the clip this many times over, together, are first looked at from the last to the
// first, for the columns of each that later ones leave showing.
constexpr double StampHidingCover = 4;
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

std::uint64_t SymbolStamps::picturesDrawn()
{
    return stampPictures.load(std::memory_order_relaxed);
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
    if (!device || (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap)
        || device->devicePixelRatioF() != 1.0)
        return false;
    // The chart painter shifts by half a pixel while antialiasing: stamps are placed in device pixels.
    t = painter->deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return false;
    const QPen pen = style.isPenDefined() ? style.pen() : defaultPen;

    // A look whose pictures would take more than a share of the cache, or a stamp larger than the area the
    // symbols are drawn in (a symbol larger than the plot), is no picture of the cache: its symbols are
    // stamped from one picture at whole pixels (an eighth of a pixel is nothing to a symbol of hundreds),
    // kept only until another such look is drawn; larger still, drawn as their paths.
    const int side = symbolStampSide(symbolReach(style, pen));
    const QRectF whole(0, 0, device->width(), device->height());
    const QRectF area
        = painter->hasClipping() ? t.mapRect(painter->clipBoundingRect()).intersected(whole) : whole;
    const bool cached = symbolLookBytes(side) <= SymbolLookMost
        && (area.isEmpty() || double(side) * side <= area.width() * area.height());
    if (!cached && symbolStampBytes(side) > SymbolStampMost)
        return false;
    m_style = style;
    m_defaultPen = defaultPen;
    m_antialiased = painter->testRenderHint(QPainter::Antialiasing);
    m_half = (side - 2) / 2;
    m_steps = cached ? Steps : 1;
    m_images = stampCache().take<StampSet>(style, pen, m_antialiased, side, !cached);
    return m_images != nullptr;
}

bool SymbolStamps::draw(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style, const QPen& defaultPen)
{
    QTransform t;
    const LookHeld<StampSet> held { m_images };
    if (!prepare(painter, style, defaultPen, t))
        return false;
    // The pictures of the phases the points take, before anything is drawn.
    std::uint32_t phases = 0;
    for (const QPointF& p : points) {
        int wx, wy, fx, fy;
        if (stampPlace(p.x() + t.dx(), p.y() + t.dy(), m_steps, wx, wy, fx, fy))
            phases |= 1u << (fy * Steps + fx);
    }
    if (!makeStamps(phases))
        return false;
    painter->save();
    painter->resetTransform();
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
            if (stampPlace(p.x() + t.dx(), p.y() + t.dy(), m_steps, wx, wy, fx, fy))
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
    painter->resetTransform();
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
    // The painter's transform is reset: its clip is in pixels. A clip of one rectangle on whole pixels
    // clips the stamps as QPainter does; any other shape, and edges between pixels (which QPainter
    // rounds its own way), go through QPainter.
    clip = image->rect();
    if (painter->hasClipping()) {
        const QRectF bounds = painter->clipBoundingRect();
        const auto whole = [](double v) { return v == std::floor(v) && std::abs(v) < 1e8; };
        if (!whole(bounds.left()) || !whole(bounds.top()) || !whole(bounds.right())
            || !whole(bounds.bottom()))
            return nullptr;
        const QRect rect(int(bounds.left()), int(bounds.top()), int(bounds.width()), int(bounds.height()));
        const QRegion region = painter->clipRegion();
        if (region.rectCount() != 1 || region.boundingRect() != rect)
            return nullptr;
        clip &= rect;
    }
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
    // The pictures of the phases the points take, before anything is drawn: every one for many points.
    std::uint32_t phases = count >= 4 * std::size_t(SymbolStampPhases) ? allPhases() : 0;
    for (std::size_t k = 0; k < count && phases != allPhases(); ++k) {
        QPointF at;
        int wx, wy, fx, fy;
        if (pointAt(k, at) && stampPlace(at.x() + t.dx(), at.y() + t.dy(), m_steps, wx, wy, fx, fy))
            phases |= 1u << (fy * Steps + fx);
    }
    if (!makeStamps(phases))
        return false;
    painter->save();
    painter->resetTransform();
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
                        && stampPlace(at.x() + t.dx(), at.y() + t.dy(), m_steps, wx, wy, fx, fy))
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
            if (!pointAt(k, at) || !stampPlace(at.x() + t.dx(), at.y() + t.dy(), m_steps, wx, wy, fx, fy))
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
                const std::pair<int, int> rows = s.inkRows[size_t(c - x)];
                const int top = std::max(y + rows.first, clip.top());
                const int bottom = std::min(y + rows.second - 1, clip.bottom());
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
                const std::pair<int, int> span = s.spans[size_t(row - y)];
                const int x0 = std::max(x + span.first, box.left());
                const int x1 = std::min(x + span.second, box.right() + 1);
                if (x0 < x1)
                    stampBehindRow(reinterpret_cast<quint32*>(bits + stride * row) + x0,
                        stampRow(s, row - y) + (x0 - x), x1 - x0);
            }
            cover.note(box);
        }
    }
    painter->restore();
    if (image)
        style.applyTo(painter, defaultPen);
    return image != nullptr;
}

bool SymbolStamps::blendDirectly(
    QPainter* painter, std::size_t count, const PointAt& pointAt, double dx, double dy)
{
    QRect clip;
    QImage* image = directPicture(painter, QPainter::CompositionMode_SourceOver, clip);
    if (!image)
        return false;
    if (clip.isEmpty() || count == 0)
        return true;
    // Made here, never by the bands below.
    if (!makeStamps(allPhases()))
        return false;
    const int side = 2 * m_half + 2;
    // The pixels the painter itself writes to (the picture is not detached from them).
    uchar* bits = const_cast<uchar*>(std::as_const(*image).constBits());
    const qsizetype stride = image->bytesPerLine();
    const int left = clip.left();
    const int right = clip.left() + clip.width(); // past the last column
    const int top = clip.top();
    const int bottom = clip.top() + clip.height(); // past the last row
    const int strips = (clip.height() + StampStripRows - 1) / StampStripRows;
    std::vector<std::pair<qint16, qint16>> shown;
    if (pixelReduction() && count > 1
        && double(count) * side * side > StampHidingCover * double(clip.width()) * clip.height())
        shown = shownColumns(count, pointAt, dx, dy, clip);
    // Stamps are placed a chunk of points at a time (the points' parts over the threads), then blended
    // (the rows' strips over the threads).
    // Large stamps a few at a time, so that the drawing's pace can stop it between two chunks; blending
    // is worth a thread by the pixels it blends.
    const std::size_t units = std::size_t(stampUnits());
    const std::size_t chunk = std::min(count, std::max<std::size_t>(1, StampChunkPoints / units));
    std::vector<Placed> placedRoom(chunk);
    Placed* const placedAt = placedRoom.data();
    for (std::size_t chunkBegin = 0; chunkBegin < count; chunkBegin += chunk) {
        const std::size_t n = std::min(chunk, count - chunkBegin);
        if (!drawingGoesOn(qint64(n * units)))
            break;
        basic::parallelParts(n, StampThreadPoints, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                Placed& placed = placedAt[i];
                placed.stamp = -1;
                QPointF at;
                int wx, wy, fx, fy;
                if (!pointAt(chunkBegin + i, at)
                    || !stampPlace(at.x() + dx, at.y() + dy, m_steps, wx, wy, fx, fy))
                    continue;
                const int y = wy - m_half;
                const int x = wx - m_half;
                if (y >= bottom || y + side <= top || x >= right || x + side <= left)
                    continue;
                placed = { qint16(x), qint16(y), qint16(fy * Steps + fx), qint16(left), qint16(right - 1) };
                if (!shown.empty()) {
                    std::tie(placed.from, placed.to) = shown[chunkBegin + i];
                    if (placed.from > placed.to)
                        placed.stamp = -1;
                }
            }
        });
        const std::size_t shares = std::max<std::size_t>(1,
            std::min(
                { std::size_t(basic::workerCount()), std::size_t(strips), n * units / StampThreadPoints }));
        // Each share takes every stamp in point order and blends its rows of the strips k, k + shares,
        // k + 2 shares ... for each k of its own: each pixel is blended in the same sequence however
        // the rows are dealt.
        basic::parallelParts(shares, 1, [&](std::size_t firstShare, std::size_t endShare) {
            const auto mine = [&](int row) {
                const std::size_t share = std::size_t((row - top) / StampStripRows) % shares;
                return share >= firstShare && share < endShare;
            };
            for (std::size_t i = 0; i < n; ++i) {
                const Placed p = placedAt[i];
                if (p.stamp < 0)
                    continue;
                const Stamp& s = m_images->stamps[p.stamp];
                const int x = p.x;
                const int y = p.y;
                const int y1 = std::min(y + side, bottom);
                for (int row = std::max(y, top); row < y1;) {
                    // To the end of this strip, or of the stamp.
                    const int stripEnd
                        = std::min(y1, top + ((row - top) / StampStripRows + 1) * StampStripRows);
                    if (!mine(row)) {
                        row = stripEnd;
                        continue;
                    }
                    for (; row < stripEnd; ++row) {
                        const std::pair<int, int> span = s.spans[size_t(row - y)];
                        const int x0 = std::max(x + span.first, int(p.from));
                        const int x1 = std::min(x + span.second, p.to + 1);
                        if (x0 >= x1)
                            continue;
                        auto* dst = reinterpret_cast<quint32*>(bits + stride * row) + x0;
                        stampBlendRow(dst, stampRow(s, row - y) + (x0 - x), x1 - x0);
                    }
                }
            }
        });
    }
    return true;
}

std::vector<std::pair<qint16, qint16>> SymbolStamps::shownColumns(
    std::size_t count, const PointAt& pointAt, double dx, double dy, const QRect& clip) const
{
    std::vector<std::pair<qint16, qint16>> shown(count, { qint16(1), qint16(0) });
    PixelCover cover(clip.size()); // the clip's pixels, from its top left
    const int side = 2 * m_half + 2;
    for (std::size_t k = count; k-- > 0;) {
        QPointF at;
        int wx, wy, fx, fy;
        if (!pointAt(k, at) || !stampPlace(at.x() + dx, at.y() + dy, m_steps, wx, wy, fx, fy))
            continue;
        const int x = wx - m_half - clip.left(), y = wy - m_half - clip.top();
        if (x >= clip.width() || y >= clip.height() || x + side <= 0 || y + side <= 0)
            continue;
        const Stamp& s = m_images->stamps[fy * Steps + fx];
        if (s.ink.isEmpty())
            continue;
        const auto hidden = [&](int c) {
            const std::pair<int, int> rows = s.inkRows[size_t(c - x)];
            return rows.first >= rows.second || cover.covered(c, y + rows.first, y + rows.second - 1);
        };
        int first = std::max(x + s.ink.left(), 0);
        int last = std::min(x + s.ink.right(), clip.width() - 1);
        while (first <= last && hidden(first))
            ++first;
        while (last > first && hidden(last))
            --last;
        if (first > last)
            continue;
        shown[k] = { qint16(first + clip.left()), qint16(last + clip.left()) };
        for (int c = first; c <= last; ++c) {
            const std::pair<int, int> rows = s.opaqueRows[size_t(c - x)];
            if (rows.first < rows.second)
                cover.mark(c, y + rows.first, y + rows.second - 1);
        }
    }
    return shown;
}

bool SymbolStamps::makeStamps(std::uint32_t phases)
{
    StampSet& set = *m_images;
    std::uint32_t missing = 0;
    for (int k = 0; k < Steps * Steps; ++k)
        if ((phases >> k & 1u) != 0 && set.stamps[k].cell.isEmpty())
            missing |= 1u << k;
    if (missing == 0)
        return true;
    const int side = 2 * m_half + 2;
    // Memory running out leaves the picture null, or the row spans unmade: no stamps then, and the caller
    // draws the paths.
    if (set.picture.isNull()) {
        QImage picture(m_steps * side, m_steps * side, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return false;
        picture.fill(Qt::transparent);
        set.picture = std::move(picture);
    }
    std::vector<std::vector<std::pair<int, int>>> spans;
    try {
        spans.resize(Steps * Steps);
        for (int k = 0; k < Steps * Steps; ++k)
            if ((missing >> k & 1u) != 0)
                spans[size_t(k)].assign(size_t(side), { 0, 0 });
    } catch (const std::bad_alloc&) {
        return false;
    }
    {
        QCPPainter p(&set.picture);
        p.setRenderHint(QPainter::Antialiasing, m_antialiased);
        m_style.applyTo(&p, m_defaultPen);
        // A path keeps what the painter made of it for drawing as long as it lives: drawn here from a copy
        // of its own, the series' path (a series' own, thousands of them) keeps nothing.
        QCPScatterStyle style = m_style;
        if (style.shape() == QCPScatterStyle::ssCustom) {
            QPainterPath own;
            own.addPath(m_style.customPath());
            style.setCustomPath(own);
        }
        for (int k = 0; k < Steps * Steps; ++k) {
            if ((missing >> k & 1u) == 0)
                continue;
            stampPictures.fetch_add(1, std::memory_order_relaxed);
            const int fx = k % Steps, fy = k / Steps;
            style.drawShape(
                &p, fx * side + m_half + double(fx) / Steps, fy * side + m_half + double(fy) / Steps);
        }
    }
    // A picture keeps the paint engine that drew into it, and that engine its buffers (two thirds as much
    // again as a small look's pixels): the pixels alone are kept where there is room for them.
    if (QImage pixels = set.picture.copy(); !pixels.isNull())
        set.picture = std::move(pixels);
    for (int k = 0; k < Steps * Steps; ++k) {
        if ((missing >> k & 1u) == 0)
            continue;
        Stamp& s = set.stamps[k];
        s.cell = QRect(k % Steps * side, k / Steps * side, side, side);
        s.spans = std::move(spans[size_t(k)]);
        s.ink = QRect();
        for (int y = 0; y < side; ++y) {
            const quint32* row = stampRow(s, y);
            int first = 0, last = side;
            while (first < side && row[first] == 0)
                ++first;
            while (last > first && row[last - 1] == 0)
                --last;
            s.spans[size_t(y)] = { first, last };
            if (first < last)
                s.ink |= QRect(first, y, last - first, 1);
        }
        s.inkRows.assign(size_t(side), { 0, 0 });
        s.opaqueRows.assign(size_t(side), { 0, 0 });
        for (int c = 0; c < side; ++c) {
            int first = -1, last = -1, runStart = -1;
            std::pair<int, int> longest { 0, 0 };
            for (int y = 0; y <= side; ++y) {
                const quint32 pixel = y < side ? stampRow(s, y)[c] : 0;
                if (pixel != 0) {
                    first = first < 0 ? y : first;
                    last = y;
                }
                if (y < side && (pixel >> 24) == 0xff) {
                    runStart = runStart < 0 ? y : runStart;
                } else if (runStart >= 0) {
                    if (y - runStart > longest.second - longest.first)
                        longest = { runStart, y };
                    runStart = -1;
                }
            }
            if (first >= 0)
                s.inkRows[size_t(c)] = { first, last + 1 };
            s.opaqueRows[size_t(c)] = longest;
        }
    }
    return true;
}

} // namespace chart
