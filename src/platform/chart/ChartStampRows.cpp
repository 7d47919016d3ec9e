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
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace chart {

namespace {

// Rows are dealt to the threads in strips of StampStripRows, in turn, so that each thread gets a share of
// the crowded rows; a thread is worth it from this many rows of stamps on; points are placed this many at
// a time, a thread worth it from this many.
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
// The stretches that show are noted this many at most on every strip together (10 bytes each), or one for
// every two pixels of a larger clip: past that, the strips still looked at are blended in order (a pile of
// symbols a thousand pixels across, 100,000 of them over a plot of 1920 x 1080, shows 800,000).
constexpr std::size_t StampShownHeld = std::size_t(1) << 21;
// Such a pile is looked at a chunk of points at a time whose stamps have at most this many rows in all.
constexpr std::size_t StampLookRows = std::size_t(1) << 22;
// The drawing's pace of a pile (ChartDrawingPace.h): a unit for this many stamps looked at on a strip, for
// this many rows of them looked at, for this many stretches that show and for this many of their pixels
// blended (as a stamp blended whole counts its pixels).
constexpr qint64 StampStripLooksPerUnit = 16;
constexpr qint64 StampLooksPerUnit = 8;
constexpr qint64 StampStretchesPerUnit = 4;
constexpr qint64 StampPixelsPerUnit = 256;

// The stretch of a stamp that shows on a strip of rows in a pile: its columns from `from` to `to` on each
// of the strip's rows.
struct Shown {
    Placed placed;
    qint16 from, to;
};

std::atomic<std::size_t> pileStretchesMost { 0 };

// The opaque pixels of one row of the clip, a bit each (from the clip's left), as the stamps on it are
// looked at from the last to the first (or those of every row of a strip); beside them a bit a word that
// tells the word is full, so that a long run is looked at in a few steps.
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
    // The pixels of word w (64 from pixel 64 w), a bit each: covered or not.
    std::uint64_t word(int w) const { return m_words[size_t(w)]; }
    // Covers those of word w whose bits are set.
    void cover(int w, std::uint64_t bits) { set(w, bits); }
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

void SymbolStamps::setPileStretchesMost(std::size_t most)
{
    pileStretchesMost.store(most, std::memory_order_relaxed);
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
    // A painting's budget that cannot hold a unit for every point stops the drawing here, before anything
    // is blended for a picture that is not kept (a pile, whose earlier points are left out where later ones
    // cover the clip, may place fewer).
    if (!drawingCanHold(qint64(count)))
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
    const std::size_t units = std::size_t(stampUnits());
    // Blended in order, the stamps count count * stampUnits() in all: a budget that cannot hold them
    // stops the drawing before the first is blended.
    if (!hide && !drawingCanHold(qint64(count) * qint64(units)))
        return true;
    // What the rows of each phase's stamp are read from.
    struct PhaseRows {
        const Stamp::Line* lines;
        const Run* runs;
        const Run* strips; // null for a look of the cache
        const uchar* pixels; // the cell's top left pixel in the look's picture
    };
    PhaseRows phases[Steps * Steps] {};
    for (int k = 0; k < Steps * Steps; ++k) {
        const Stamp& s = set.stamps[k];
        if (!s.lines.empty())
            phases[k] = { s.lines.data(), s.runs.data(), set.strips.empty() ? nullptr : set.strips.data(),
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

    // Stamps are placed a chunk of points at a time (the points' parts over the threads), and ordered by
    // their top rows (in point order for one row).
    std::vector<Placed> placedAt;
    std::vector<std::uint32_t> byTop; // the stamps drawn, by their top rows
    std::vector<std::uint32_t> topStart(size_t(bottom - firstTop) + 1);
    // Places the points from chunkBegin, n of them; the number of stamps on the clip.
    const auto place = [&](std::size_t chunkBegin, std::size_t n) {
        if (placedAt.size() < n) {
            placedAt.resize(n);
            byTop.resize(n);
        }
        Placed* const placed = placedAt.data();
        basic::parallelParts(n, StampThreadPoints, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                placed[i].stamp = -1;
                QPointF at;
                int wx, wy, fx, fy;
                if (!pointAt(chunkBegin + i, at)
                    || !stampPlace(at.x() * m_scale + dx, at.y() * m_scale + dy, m_steps, wx, wy, fx, fy))
                    continue;
                const int y = wy - m_half;
                const int x = wx - m_half;
                if (y >= bottom || y + side <= top || x >= right || x + side <= left)
                    continue;
                placed[i] = { qint16(x), qint16(y), qint16(fy * Steps + fx) };
            }
        });
        std::fill(topStart.begin(), topStart.end(), 0u);
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (placed[i].stamp >= 0) {
                ++topStart[size_t(placed[i].y - firstTop) + 1];
                ++drawn;
            }
        if (drawn == 0)
            return drawn;
        for (size_t k = 1; k < topStart.size(); ++k)
            topStart[k] += topStart[k - 1];
        std::vector<std::uint32_t> next(topStart.begin(), topStart.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            if (placed[i].stamp >= 0)
                byTop[next[size_t(placed[i].y - firstTop)]++] = std::uint32_t(i);
        return drawn;
    };
    // The stamps on a strip, a bit each by point.
    using OnStrip = std::vector<std::uint64_t>;
    // Calls work(strip, first, last, on) for each strip that is `wanted`, its rows from first to the one
    // before last, with the stamps of the chunk placed (n points, drawn stamps) on it. Each share of the
    // threads takes the strips k, k + shares, k + 2 shares ... for each k of its own, from the top down: a
    // strip is worked on by one thread, each pixel blended in the same sequence however the strips are
    // dealt.
    const auto sweep = [&](std::size_t n, std::size_t drawn, const std::function<bool(int)>& wanted,
                           const std::function<void(int, int, int, const OnStrip&)>& work) {
        const std::size_t shares = std::max<std::size_t>(1,
            std::min({ std::size_t(basic::workerCount()), std::size_t(strips),
                std::size_t(double(drawn) * side / StampThreadRows) }));
        basic::parallelParts(shares, 1, [&](std::size_t firstShare, std::size_t endShare) {
            // Those whose top rows the sweep has passed from byTop[entered], and those past whose last
            // rows it has gone to byTop[gone].
            OnStrip on((n + 63) / 64, 0);
            std::size_t entered = 0, gone = 0;
            for (int strip = 0; strip < strips; ++strip) {
                if (std::size_t(strip) % shares < firstShare || std::size_t(strip) % shares >= endShare)
                    continue;
                const int first = top + strip * StampStripRows;
                const int last = std::min(bottom, first + StampStripRows); // past the strip's last row
                for (; entered < drawn && placedAt[byTop[entered]].y < last; ++entered)
                    on[byTop[entered] / 64] |= std::uint64_t(1) << (byTop[entered] % 64);
                for (; gone < entered && placedAt[byTop[gone]].y + side <= first; ++gone)
                    on[byTop[gone] / 64] &= ~(std::uint64_t(1) << (byTop[gone] % 64));
                if (wanted(strip))
                    work(strip, first, last, on);
            }
        });
    };
    // Blends the rows of a strip by every stamp on it in point order. Stamps one after another at the same
    // place whose rows are alike there (many fall on the same pixels, a hollow symbol's sides alike down its
    // height) are blended at once.
    const auto blendInOrder = [&](int, int first, int last, const OnStrip& on) {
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
                    if (a.placed && p.x == a.placed->x && p.stamp == a.placed->stamp && kind == a.kind) {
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
    // Blends the strips that are `wanted` by every stamp in point order, a chunk of points at a time.
    // Large stamps a few at a time, so that the drawing's pace can stop it between two chunks.
    const auto blendAllInOrder = [&](const std::function<bool(int)>& wanted) {
        const std::size_t chunk = std::min(count, std::max<std::size_t>(1, StampChunkPoints / units));
        for (std::size_t chunkBegin = 0; chunkBegin < count; chunkBegin += chunk) {
            const std::size_t n = std::min(chunk, count - chunkBegin);
            if (!drawingGoesOn(qint64(n * units)))
                return;
            if (const std::size_t drawn = place(chunkBegin, n); drawn > 0)
                sweep(n, drawn, wanted, blendInOrder);
        }
    };
    if (!hide) {
        blendAllInOrder([](int) { return true; });
        return true;
    }

    // A pile of opaque stamps: looked at from the last stamp to the first, a chunk of points at a time from
    // the last chunk, each strip of rows noting the opaque pixels of the stamps looked at, row by row and
    // those covered on every row of the strip, and the stretch of each stamp that they leave showing on any
    // of the strip's rows (the pixels hidden between are blended under the later stamps that hide them).
    // Once a strip's rows are covered whole, the stamps before are hidden there, and once every strip is,
    // the chunks before are never placed. Nothing is blended until every stretch that shows is known; then
    // each strip's stretches are blended in point order. Where more stretches show than are noted, the
    // strips still looked at are blended in order instead.
    struct Pile {
        unsigned open = 0; // the rows not covered whole, a bit each
        bool inOrder = false;
        RowCover all; // the pixels covered on every row of the strip
        std::vector<Shown> shown; // from the last stamp to the first
    };
    std::vector<Pile> piles(static_cast<std::size_t>(strips));
    std::vector<RowCover> covers(size_t(clip.height()));
    for (int strip = 0; strip < strips; ++strip) {
        Pile& pile = piles[size_t(strip)];
        const int rows = std::min(bottom, top + (strip + 1) * StampStripRows) - top - strip * StampStripRows;
        pile.open = (1u << rows) - 1;
        pile.all.reset(right - left);
    }
    for (RowCover& cover : covers)
        cover.reset(right - left);
    // The stretches noted, room for them taken a few at a time by each thread.
    std::size_t shownMost = pileStretchesMost.load(std::memory_order_relaxed);
    if (shownMost == 0)
        shownMost = std::max(StampShownHeld, std::size_t(clip.width()) * std::size_t(clip.height()) / 2);
    std::atomic<std::size_t> shownHeld { 0 };
    std::atomic<bool> shownFull { false };
    std::atomic<qint64> looked { 0 };
    // Notes where the strip's stamps on the chunk show, from the last to the first.
    const auto look = [&](int strip, int first, int last, const OnStrip& on) {
        Pile& pile = piles[size_t(strip)];
        qint64 stampsLooked = 0, rowsLooked = 0;
        std::size_t room = 0;
        for (size_t w = on.size(); w-- > 0 && pile.open != 0;)
            for (std::uint64_t b = on[w]; b != 0 && pile.open != 0;) {
                const int bit = 63 - std::countl_zero(b);
                b &= ~(std::uint64_t(1) << bit);
                const Placed& p = placedAt[w * 64 + size_t(bit)];
                const PhaseRows& ph = phases[p.stamp];
                const int rowBegin = std::max(first, int(p.y));
                const int rowEnd = std::min(last, p.y + side);
                ++stampsLooked;
                // A large stamp is hidden where every row of the strip is covered across all its ink there
                // (a small one is looked at row by row at once).
                if (ph.strips) {
                    const Run& ink = ph.strips[rowBegin - p.y];
                    const int h0 = std::max(p.x + ink.from, left) - left;
                    const int h1 = std::min(p.x + ink.to, right) - left;
                    if (h0 >= h1 || pile.all.firstOpen(h0, h1) == h1)
                        continue;
                }
                int shownFrom = right, shownTo = left - 1; // from the clip's left
                for (int row = rowBegin; row < rowEnd; ++row) {
                    if ((pile.open >> (row - first) & 1u) == 0)
                        continue;
                    ++rowsLooked;
                    RowCover& cover = covers[size_t(row - top)];
                    const int y = row - p.y;
                    // Hidden on the row where every pixel from its first pixel of ink to its last is covered.
                    const Stamp::Line& line = ph.lines[y];
                    if (line.ink == 0)
                        continue;
                    const Run* const inkBegin = ph.runs + line.first;
                    const Run* const inkEnd = inkBegin + line.ink;
                    const int h0 = std::max(p.x + inkBegin->from, left) - left;
                    const int h1 = std::min(p.x + (inkEnd - 1)->to, right) - left;
                    if (h0 >= h1 || cover.firstOpen(h0, h1) == h1)
                        continue;
                    // The first and the last pixel of its ink that show.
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
                    shownFrom = std::min(shownFrom, from);
                    shownTo = std::max(shownTo, to);
                    for (const Run* run = inkEnd; run != inkEnd + line.opaque; ++run) {
                        const int a = std::max(p.x + run->from, left) - left;
                        const int z = std::min(p.x + run->to, right) - left;
                        if (a >= z)
                            continue;
                        // The words of the row not covered whole yet, and (for the large stamps' test)
                        // those of them now covered on every row of the strip.
                        const int lastWord = (z - 1) / 64;
                        for (int word = cover.nextOpenWord(a / 64, lastWord); word >= 0;
                             word = cover.nextOpenWord(word + 1, lastWord)) {
                            std::uint64_t bits = ~std::uint64_t(0);
                            if (word == a / 64)
                                bits &= ~std::uint64_t(0) << (a % 64);
                            if (word == lastWord)
                                bits &= ~std::uint64_t(0) >> (63 - (z - 1) % 64);
                            cover.cover(word, bits);
                            if (!ph.strips)
                                continue;
                            std::uint64_t every = ~pile.all.word(word);
                            for (int r = first; r < last && every != 0; ++r)
                                every &= covers[size_t(r - top)].word(word);
                            if (every != 0)
                                pile.all.cover(word, every);
                        }
                    }
                    if (cover.full())
                        pile.open &= ~(1u << (row - first));
                }
                if (shownFrom > shownTo)
                    continue;
                if (room == 0) {
                    constexpr std::size_t Taken = 256;
                    if (shownFull.load(std::memory_order_relaxed)
                        || shownHeld.fetch_add(Taken, std::memory_order_relaxed) >= shownMost) {
                        // No room for more: this strip and every other one still looked at are blended in
                        // order.
                        shownFull.store(true, std::memory_order_relaxed);
                        pile.inOrder = true;
                        pile.open = 0;
                        std::vector<Shown>().swap(pile.shown);
                        break;
                    }
                    room = Taken;
                }
                --room;
                pile.shown.push_back({ p, qint16(shownFrom + left), qint16(shownTo + left) });
            }
        shownHeld.fetch_sub(room, std::memory_order_relaxed); // the room not taken
        looked.fetch_add(stampsLooked / StampStripLooksPerUnit + rowsLooked / StampLooksPerUnit,
            std::memory_order_relaxed);
    };
    // Chunks of points whose stamps have at most StampLookRows rows in all, so that the drawing's pace is
    // asked between two of them.
    const std::size_t lookChunk = std::clamp<std::size_t>(StampLookRows / size_t(side), 1, StampChunkPoints);
    std::size_t openStrips = size_t(strips);
    for (std::size_t chunkEnd = count; chunkEnd > 0 && openStrips > 0;) {
        const std::size_t n = std::min(lookChunk, chunkEnd);
        chunkEnd -= n;
        if (!drawingGoesOn(qint64(n)))
            return true;
        const std::size_t drawn = place(chunkEnd, n);
        if (drawn == 0)
            continue;
        looked.store(0, std::memory_order_relaxed);
        sweep(
            n, drawn, [&](int strip) { return piles[size_t(strip)].open != 0; }, look);
        if (!drawingGoesOn(looked.load(std::memory_order_relaxed)))
            return true;
        // Once there is no room for more stretches, the strips still looked at are blended in order.
        if (shownFull.load(std::memory_order_relaxed))
            for (Pile& pile : piles)
                if (pile.open != 0) {
                    pile.inOrder = true;
                    pile.open = 0;
                    std::vector<Shown>().swap(pile.shown);
                }
        openStrips = size_t(
            std::count_if(piles.begin(), piles.end(), [](const Pile& pile) { return pile.open != 0; }));
    }
    // What blending the stretches that show takes, and the strips blended in order; none of it begun where
    // the budget cannot hold it all.
    std::vector<qint64> stripUnits(size_t(strips), 0);
    std::vector<qint64> stripRows(size_t(strips), 0); // the rows of the stretches
    qint64 shownUnits = 0;
    bool inOrder = false;
    for (int strip = 0; strip < strips; ++strip) {
        const Pile& pile = piles[size_t(strip)];
        const int rows = std::min(bottom, top + (strip + 1) * StampStripRows) - top - strip * StampStripRows;
        inOrder = inOrder || pile.inOrder;
        qint64 pixels = 0;
        for (const Shown& shown : pile.shown)
            pixels += shown.to - shown.from + 1;
        stripRows[size_t(strip)] = qint64(pile.shown.size()) * rows;
        stripUnits[size_t(strip)]
            = qint64(pile.shown.size()) / StampStretchesPerUnit + pixels * rows / StampPixelsPerUnit;
        shownUnits += stripUnits[size_t(strip)];
    }
    if (!drawingCanHold(shownUnits + (inOrder ? qint64(count) * qint64(units) : 0)))
        return true;
    // The strips a question's work at a time, over the threads.
    for (int strip = 0; strip < strips;) {
        int end = strip;
        qint64 work = 0, rows = 0;
        while (end < strips && (end == strip || work < drawingQuestionWork())) {
            rows += stripRows[size_t(end)];
            work += stripUnits[size_t(end++)];
        }
        if (!drawingGoesOn(work))
            return true;
        // A thread for every StampThreadRows rows of stretches.
        const std::size_t minPart = std::max<std::size_t>(
            1, std::size_t(double(end - strip) * StampThreadRows / std::max<double>(double(rows), 1)));
        basic::parallelParts(std::size_t(end - strip), minPart, [&](std::size_t begin, std::size_t stop) {
            for (std::size_t k = std::size_t(strip) + begin; k < std::size_t(strip) + stop; ++k) {
                const std::vector<Shown>& shown = piles[k].shown;
                const int first = top + int(k) * StampStripRows;
                const int last = std::min(bottom, first + StampStripRows);
                for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
                    const int rowEnd = std::min(last, it->placed.y + side);
                    for (int row = std::max(first, int(it->placed.y)); row < rowEnd; ++row)
                        blendRow(row, it->placed, it->from, it->to, 1);
                }
            }
        });
        strip = end;
    }
    if (inOrder)
        blendAllInOrder([&](int strip) { return piles[size_t(strip)].inOrder; });
    return true;
}

} // namespace chart
