// Symbol stamps blended straight into a picture's pixels a strip of rows at a time, over the runs of their
// ink: stamps alike on the same pixels blended at once, piles of opaque ones looked at from the last to the
// first.
#include "platform/chart/ChartSymbolStamps.h"

#include "platform/basic/ParallelParts.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartStampPixels.h"
#include "platform/chart/PixelReduction.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace chart {

namespace {

// Rows are dealt to the threads in strips of this many, in turn, so that each thread gets a share of
// the crowded rows; a thread is worth it from this many rows of stamps on; points are placed this many at
// a time, a thread worth it from this many.
constexpr int StampStripRows = 8;
constexpr double StampThreadRows = 131072;
constexpr std::size_t StampChunkPoints = 131072;
constexpr std::size_t StampThreadPoints = 16384;

// Where a chunk of points' stamps go: the stamp's top left pixel, and its phase (-1 for a point not
// drawn).
struct Placed {
    qint16 x, y;
    qint16 stamp;
};
// Stamps that cover the clip this many times over, together, and are opaque on at least half their ink (a
// hollow symbol's outline covers nothing whole), are looked at row by row from the last to the first, each
// blended only where later ones leave its ink showing.
constexpr double StampHidingCover = 4;
// The stretches of a strip that show are noted this many at most: past that, the strip is blended in order.
constexpr std::size_t StampShownMost = 65536;

// The opaque pixels of one row of the clip, a bit each (from the clip's left), as the stamps on it are
// looked at from the last to the first; beside them a bit a word that tells the word is full, so that a
// long run is looked at in a few steps.
class RowCover {
public:
    void reset(int width)
    {
        const size_t words = size_t(width + 63) / 64;
        m_words.assign(words, 0);
        m_full.assign((words + 63) / 64, 0);
        m_open = int(words);
        // The bits past the last pixel count as covered.
        if (width % 64 != 0)
            set(int(words) - 1, ~std::uint64_t(0) << (width % 64));
    }
    bool full() const { return m_open == 0; }
    // The first pixel from a to the one before b (a < b) that is not covered, else b.
    int firstOpen(int a, int b) const
    {
        int w = a / 64;
        std::uint64_t open = ~m_words[size_t(w)] & (~std::uint64_t(0) << (a % 64));
        if (open == 0) {
            w = nextOpenWord(w + 1, (b - 1) / 64);
            if (w < 0)
                return b;
            open = ~m_words[size_t(w)];
        }
        return std::min(b, w * 64 + std::countr_zero(open));
    }
    // The last pixel from a to the one before b (a < b) that is not covered, else a - 1.
    int lastOpen(int a, int b) const
    {
        int w = (b - 1) / 64;
        std::uint64_t open = ~m_words[size_t(w)] & (~std::uint64_t(0) >> (63 - (b - 1) % 64));
        if (open == 0) {
            w = lastOpenWord(a / 64, w - 1);
            if (w < 0)
                return a - 1;
            open = ~m_words[size_t(w)];
        }
        return std::max(a - 1, w * 64 + 63 - std::countl_zero(open));
    }
    // Covers the pixels from a to the one before b (a < b).
    void mark(int a, int b)
    {
        const int first = a / 64, last = (b - 1) / 64;
        if (first == last) {
            set(first, (~std::uint64_t(0) << (a % 64)) & (~std::uint64_t(0) >> (63 - (b - 1) % 64)));
            return;
        }
        set(first, ~std::uint64_t(0) << (a % 64));
        set(last, ~std::uint64_t(0) >> (63 - (b - 1) % 64));
        // The words between, those not full yet.
        for (int w = nextOpenWord(first + 1, last - 1); w >= 0; w = nextOpenWord(w + 1, last - 1))
            set(w, ~std::uint64_t(0));
    }

private:
    void set(int w, std::uint64_t bits)
    {
        std::uint64_t& word = m_words[size_t(w)];
        if (word == ~std::uint64_t(0))
            return;
        word |= bits;
        if (word == ~std::uint64_t(0)) {
            m_full[size_t(w / 64)] |= std::uint64_t(1) << (w % 64);
            --m_open;
        }
    }
    // The first word from `from` to `to` (both included) that is not full, else -1.
    int nextOpenWord(int from, int to) const
    {
        for (int k = from; k <= to; k = (k / 64 + 1) * 64) {
            const std::uint64_t open = ~m_full[size_t(k / 64)] & (~std::uint64_t(0) << (k % 64));
            if (open != 0) {
                const int w = k / 64 * 64 + std::countr_zero(open);
                return w <= to ? w : -1;
            }
        }
        return -1;
    }
    // The last word from `from` to `to` (both included) that is not full, else -1.
    int lastOpenWord(int from, int to) const
    {
        for (int k = to; k >= from; k = k / 64 * 64 - 1) {
            const std::uint64_t open = ~m_full[size_t(k / 64)] & (~std::uint64_t(0) >> (63 - k % 64));
            if (open != 0) {
                const int w = k / 64 * 64 + 63 - std::countl_zero(open);
                return w >= from ? w : -1;
            }
        }
        return -1;
    }

    std::vector<std::uint64_t> m_words;
    std::vector<std::uint64_t> m_full;
    int m_open = 0; // words not full
};

} // namespace

bool SymbolStamps::blendDirectly(
    QPainter* painter, std::size_t count, const PointAt& pointAt, double dx, double dy)
{
    QRect clip;
    QImage* image = directPicture(painter, QPainter::CompositionMode_SourceOver, clip);
    if (!image)
        return false;
    if (clip.isEmpty() || count == 0)
        return true;
    // The chunks below count count * stampUnits() in all: a painting's budget that cannot hold them stops
    // the drawing here rather than after the chunks it holds were blended for nothing.
    if (!drawingCanHold(qint64(count) * stampUnits()))
        return true;
    if (!makeStamps())
        return false;
    const StampSet& set = *m_images;
    const int side = 2 * m_half + 2;
    // The pixels the painter itself writes to (the picture is not detached from them).
    uchar* bits = const_cast<uchar*>(std::as_const(*image).constBits());
    const qsizetype stride = image->bytesPerLine();
    const int left = clip.left();
    const int right = clip.left() + clip.width(); // past the last column
    const int top = clip.top();
    const int bottom = clip.top() + clip.height(); // past the last row
    const int strips = (clip.height() + StampStripRows - 1) / StampStripRows;
    // A stamp's top row, from the first a stamp on the clip may have.
    const int firstTop = top - side + 1;
    const bool hide = pixelReduction() && count > 1 && set.opaquePixels > 0
        && 2 * set.opaquePixels >= set.inkPixels
        && double(count) * side * side > StampHidingCover * double(clip.width()) * clip.height();
    // What the rows of each phase's stamp are read from.
    struct PhaseRows {
        const Stamp::Line* lines;
        const Run* runs;
        const uchar* pixels; // the cell's top left pixel in the look's picture
    };
    PhaseRows phases[Steps * Steps] {};
    for (int k = 0; k < Steps * Steps; ++k) {
        const Stamp& s = set.stamps[k];
        if (!s.lines.empty())
            phases[k] = { s.lines.data(), s.runs.data(),
                set.picture.constBits() + set.picture.bytesPerLine() * s.cell.top()
                    + qsizetype(s.cell.left()) * 4 };
    }
    const qsizetype stampStride = set.picture.bytesPerLine();
    // Blends row `row` of a stamp on the columns from..to, `times` times over: its opaque stretches are
    // copied.
    const auto blendRow = [&](int row, const Placed& p, int from, int to, int times) {
        const PhaseRows& ph = phases[p.stamp];
        const int y = row - p.y;
        auto* dst = reinterpret_cast<quint32*>(bits + stride * row);
        const auto* src = reinterpret_cast<const quint32*>(ph.pixels + stampStride * y);
        const Stamp::Line& line = ph.lines[y];
        const Run* const end = ph.runs + line.first + line.ink;
        const Run* opaque = end;
        const Run* const opaqueEnd = end + line.opaque;
        for (const Run* run = ph.runs + line.first; run != end; ++run) {
            int x0 = std::max(p.x + run->from, from);
            const int x1 = std::min(p.x + run->to, to + 1);
            while (x0 < x1) {
                while (opaque != opaqueEnd && p.x + opaque->to <= x0)
                    ++opaque;
                const int o0 = opaque != opaqueEnd ? std::clamp(p.x + opaque->from, x0, x1) : x1;
                const int o1 = opaque != opaqueEnd ? std::clamp(p.x + opaque->to, x0, x1) : x1;
                if (x0 < o0)
                    stampBlendRow(dst + x0, src + (x0 - p.x), o0 - x0, times);
                if (o0 < o1)
                    std::memcpy(dst + o0, src + (o0 - p.x), size_t(o1 - o0) * sizeof(quint32));
                x0 = o1;
            }
        }
    };
    // Stamps are placed a chunk of points at a time (the points' parts over the threads), then blended a
    // strip of rows at a time (the strips over the threads), each row by every stamp on it in point order.
    // Large stamps a few at a time, so that the drawing's pace can stop it between two chunks.
    const std::size_t units = std::size_t(stampUnits());
    const std::size_t chunk = std::min(count, std::max<std::size_t>(1, StampChunkPoints / units));
    std::vector<Placed> placedRoom(chunk);
    std::vector<std::uint32_t> byTop(chunk); // the stamps drawn, by their top rows
    std::vector<std::uint32_t> topStart(size_t(bottom - firstTop) + 1);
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
                    || !stampPlace(at.x() * m_scale + dx, at.y() * m_scale + dy, m_steps, wx, wy, fx, fy))
                    continue;
                const int y = wy - m_half;
                const int x = wx - m_half;
                if (y >= bottom || y + side <= top || x >= right || x + side <= left)
                    continue;
                placed = { qint16(x), qint16(y), qint16(fy * Steps + fx) };
            }
        });
        // The stamps drawn in order of their top rows (in point order for one row).
        std::fill(topStart.begin(), topStart.end(), 0u);
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (placedAt[i].stamp >= 0) {
                ++topStart[size_t(placedAt[i].y - firstTop) + 1];
                ++drawn;
            }
        if (drawn == 0)
            continue;
        for (size_t k = 1; k < topStart.size(); ++k)
            topStart[k] += topStart[k - 1];
        {
            std::vector<std::uint32_t> next(topStart.begin(), topStart.end() - 1);
            for (std::size_t i = 0; i < n; ++i)
                if (placedAt[i].stamp >= 0)
                    byTop[next[size_t(placedAt[i].y - firstTop)]++] = std::uint32_t(i);
        }
        const std::size_t shares = std::max<std::size_t>(1,
            std::min({ std::size_t(basic::workerCount()), std::size_t(strips),
                std::size_t(double(drawn) * side / StampThreadRows) }));
        // Each share takes the strips k, k + shares, k + 2 shares ... for each k of its own, from the top
        // down, and blends each row by the stamps on it in point order: each pixel is blended in the same
        // sequence however the strips are dealt.
        basic::parallelParts(shares, 1, [&](std::size_t firstShare, std::size_t endShare) {
            // The stamps on the strip, a bit each by point; those whose top rows the sweep has passed from
            // byTop[entered], and those past whose last rows it has gone to byTop[gone].
            std::vector<std::uint64_t> on((n + 63) / 64, 0);
            std::size_t entered = 0, gone = 0;
            RowCover covers[StampStripRows];
            // The rows' stamps from the last to the first: the point, the row (of the strip), and the
            // columns it is blended on.
            struct Shown {
                std::uint32_t point;
                int row, from, to;
            };
            std::vector<Shown> shown;
            // Blends the rows of a strip by every stamp on it in point order. Stamps one after another at the
            // same place whose rows are alike there (many fall on the same pixels, a hollow symbol's sides
            // alike down its height) are blended at once.
            const auto blendInOrder = [&](int first, int last) {
                struct Alike {
                    const Placed* placed = nullptr;
                    int kind = 0, times = 0;
                } alike[StampStripRows];
                for (size_t w = 0; w < on.size(); ++w)
                    for (std::uint64_t b = on[w]; b != 0; b &= b - 1) {
                        const Placed& p = placedAt[w * 64 + size_t(std::countr_zero(b))];
                        const Stamp::Line* const lines = phases[p.stamp].lines;
                        const int rowEnd = std::min(last, p.y + side);
                        for (int row = std::max(first, int(p.y)); row < rowEnd; ++row) {
                            Alike& a = alike[row - first];
                            const int kind = lines[row - p.y].kind;
                            if (a.placed && p.x == a.placed->x && p.stamp == a.placed->stamp
                                && kind == a.kind) {
                                ++a.times;
                                continue;
                            }
                            if (a.placed)
                                blendRow(row, *a.placed, left, right - 1, a.times);
                            a = { &p, kind, 1 };
                        }
                    }
                for (int row = first; row < last; ++row)
                    if (const Alike& a = alike[row - first]; a.placed)
                        blendRow(row, *a.placed, left, right - 1, a.times);
            };
            // Blends the rows of a strip looking at its stamps from the last to the first, each row of each
            // where the ones after it leave its ink showing; once every row is covered whole, those before
            // are hidden. False, nothing blended, where more stretches show than are noted at once.
            const auto blendHiding = [&](int first, int last) {
                unsigned open = (1u << (last - first)) - 1; // the rows not covered whole, a bit each
                for (int row = first; row < last; ++row)
                    covers[row - first].reset(right - left);
                shown.clear();
                for (size_t w = on.size(); w-- > 0 && open != 0;)
                    for (std::uint64_t b = on[w]; b != 0 && open != 0;) {
                        const int bit = 63 - std::countl_zero(b);
                        b &= ~(std::uint64_t(1) << bit);
                        const std::uint32_t point = std::uint32_t(w * 64 + size_t(bit));
                        const Placed& p = placedAt[point];
                        const PhaseRows& ph = phases[p.stamp];
                        const int rowEnd = std::min(last, p.y + side);
                        for (int row = std::max(first, int(p.y)); row < rowEnd; ++row) {
                            if ((open >> (row - first) & 1u) == 0)
                                continue;
                            RowCover& cover = covers[row - first];
                            const int y = row - p.y;
                            // Hidden where every pixel from its first pixel of ink to its last is covered.
                            const Stamp::Line& line = ph.lines[y];
                            if (line.ink == 0)
                                continue;
                            const Run* const inkBegin = ph.runs + line.first;
                            const Run* const inkEnd = inkBegin + line.ink;
                            const int h0 = std::max(p.x + inkBegin->from, left) - left;
                            const int h1 = std::min(p.x + (inkEnd - 1)->to, right) - left;
                            if (h0 >= h1 || cover.firstOpen(h0, h1) == h1)
                                continue;
                            // The first and the last pixel of its ink that show (the hidden pixels between
                            // change nothing), from the clip's left.
                            int from = -1, to = -1;
                            for (const Run* run = inkBegin; run != inkEnd && from < 0; ++run) {
                                const int a = std::max(p.x + run->from, left) - left;
                                const int z = std::min(p.x + run->to, right) - left;
                                if (a < z && (from = cover.firstOpen(a, z)) == z)
                                    from = -1;
                            }
                            if (from < 0)
                                continue;
                            for (const Run* run = inkEnd; run != inkBegin && to < 0;) {
                                --run;
                                const int a = std::max(p.x + run->from, left) - left;
                                const int z = std::min(p.x + run->to, right) - left;
                                if (a < z && (to = cover.lastOpen(a, z)) < a)
                                    to = -1;
                            }
                            if (shown.size() == StampShownMost)
                                return false;
                            shown.push_back({ point, row, from + left, to + left });
                            for (const Run* run = inkEnd; run != inkEnd + line.opaque; ++run) {
                                const int a = std::max(p.x + run->from, left) - left;
                                const int z = std::min(p.x + run->to, right) - left;
                                if (a < z)
                                    cover.mark(a, z);
                            }
                            if (cover.full())
                                open &= ~(1u << (row - first));
                        }
                    }
                for (auto it = shown.rbegin(); it != shown.rend(); ++it)
                    blendRow(it->row, placedAt[it->point], it->from, it->to, 1);
                return true;
            };
            for (int strip = 0; strip < strips; ++strip) {
                if (std::size_t(strip) % shares < firstShare || std::size_t(strip) % shares >= endShare)
                    continue;
                const int first = top + strip * StampStripRows;
                const int last = std::min(bottom, first + StampStripRows); // past the strip's last row
                for (; entered < drawn && placedAt[byTop[entered]].y < last; ++entered)
                    on[byTop[entered] / 64] |= std::uint64_t(1) << (byTop[entered] % 64);
                for (; gone < entered && placedAt[byTop[gone]].y + side <= first; ++gone)
                    on[byTop[gone] / 64] &= ~(std::uint64_t(1) << (byTop[gone] % 64));
                if (!hide || !blendHiding(first, last))
                    blendInOrder(first, last);
            }
        });
    }
    return true;
}

} // namespace chart
