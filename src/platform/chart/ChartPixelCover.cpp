// The opaque pixels of a picture drawn from the top down, one bit a pixel by columns.
#include "platform/chart/ChartPixelCover.h"

#include <utility>

namespace chart {

namespace {

// Keeps a bit for each pixel known to be opaque, so that a caller can ask whether a drawing would
// be hidden. note reads the picture's own pixels, putBehind blends another picture underneath and
// mark takes the caller's word; all three change bits through set, which also keeps two summaries
// of words whose 64 rows are full. The covered queries clip to the picture first and use the
// summaries to pass over whole words at once. Bits are added and never cleared, so a pixel once
// noted must stay opaque.
constexpr std::uint64_t AllRows = ~std::uint64_t(0);

// The bits of rows from..to (0..63, both included) of a word.
inline std::uint64_t rowBits(int from, int to)
{
    // A shift by 64 is undefined, so to == 63 takes the full mask. For rows 2..4, upTo is 31 and
    // the result 28 (bits 2, 3 and 4).
    const std::uint64_t upTo = to == 63 ? AllRows : (std::uint64_t(1) << (to + 1)) - 1;
    return upTo & (AllRows << from);
}

} // namespace

PixelCover::PixelCover(QImage& picture)
    : PixelCover(picture.size())
{
    // Only the address is kept: the picture must outlive the cover and keep its size.
    m_picture = &picture;
}

// The members are initialised in the order the class declares them, since the sizes build on one
// another. A height of 100 gives 2 words and a stride of 3, and bits 36..63 of the second word are
// set at once.
PixelCover::PixelCover(const QSize& size)
    : m_picture(nullptr)
    , m_width(std::max(0, size.width()))
    , m_height(std::max(0, size.height()))
    , m_words((m_height + 63) / 64)
    , m_stride(m_words + 1)
    , m_bits(size_t(m_stride) * size_t(m_width), 0)
    , m_columnWords((m_width + 63) / 64)
    , m_fullWords(size_t(m_columnWords) * size_t(m_words), 0)
{
    // Rows past the picture's last count as opaque, so that the last word fills up.
    if (m_height % 64 != 0)
        for (int c = 0; c < m_width; ++c)
            set(c, m_words - 1, rowBits(m_height % 64, 63));
}

// The one place where bits change, so the summaries stay in step with the words: they are touched
// only when a word becomes full.
void PixelCover::set(int column, int word, std::uint64_t rows)
{
    std::uint64_t* col = m_bits.data() + size_t(column) * size_t(m_stride);
    std::uint64_t& w = col[1 + word];
    if (w == AllRows)
        return;
    w |= rows;
    if (w != AllRows)
        return;
    // The column's leading word has 64 bits, enough for 4096 rows. Words beyond that are left out
    // here, and the queries use this summary only where m_words is at most 64.
    if (word < 64)
        col[0] |= std::uint64_t(1) << word;
    m_fullWords[size_t(word) * size_t(m_columnWords) + size_t(column / 64)] |= std::uint64_t(1)
        << (column % 64);
}

bool PixelCover::covered(int column, int top, int bottom) const
{
    top = std::max(top, 0);
    bottom = std::min(bottom, m_height - 1);
    if (column < 0 || column >= m_width || top > bottom)
        return true;
    const std::uint64_t* col = m_bits.data() + size_t(column) * size_t(m_stride);
    const std::uint64_t* words = col + 1;
    const int first = top / 64, last = bottom / 64;
    if (first == last) {
        const std::uint64_t want = rowBits(top % 64, bottom % 64);
        return (words[first] & want) == want;
    }
    const std::uint64_t wantFirst = rowBits(top % 64, 63), wantLast = rowBits(0, bottom % 64);
    if ((words[first] & wantFirst) != wantFirst || (words[last] & wantLast) != wantLast)
        return false;
    // The whole words between, by the column's word of full words where it has one bit a word.
    if (m_words <= 64) {
        // With adjacent words nothing lies between, and the mask of 0 lets the test pass.
        const std::uint64_t full = last - 1 >= first + 1 ? rowBits(first + 1, last - 1) : 0;
        return (col[0] & full) == full;
    }
    // A taller picture has no complete summary, so its words are looked at one by one.
    for (int w = first + 1; w < last; ++w)
        if (words[w] != AllRows)
            return false;
    return true;
}

bool PixelCover::covered(const QRect& pixels) const
{
    const int left = std::max(pixels.left(), 0), right = std::min(pixels.right(), m_width - 1);
    const int top = std::max(pixels.top(), 0), bottom = std::min(pixels.bottom(), m_height - 1);
    if (pixels.isEmpty() || left > right || top > bottom)
        return true;
    // The whole words of rows round the box first: in a crowd most boxes lie where every one is full.
    bool full = true;
    // This asks for more than the box: rows 10..20 need all of word 0 full. A miss therefore
    // decides nothing, and the exact test below follows.
    for (int w = top / 64; w <= bottom / 64 && full; ++w) {
        const std::uint64_t* columns = m_fullWords.data() + size_t(w) * size_t(m_columnWords);
        for (int k = left / 64; k <= right / 64 && full; ++k) {
            // Columns 70..130 take bits 6..63 of word 1 and bits 0..2 of word 2.
            const std::uint64_t want
                = rowBits(k == left / 64 ? left % 64 : 0, k == right / 64 ? right % 64 : 63);
            full = (columns[k] & want) == want;
        }
    }
    if (full)
        return true;
    // Column by column, with the masks of its first and last words and of the full words between worked
    // out once: they are the same for every column.
    const int first = top / 64, last = bottom / 64;
    // Where the box lies within one word of rows, wantFirst holds both its ends, and wantLast and
    // between are 0, so their tests pass.
    const std::uint64_t wantFirst = rowBits(top % 64, first == last ? bottom % 64 : 63);
    const std::uint64_t wantLast = first == last ? 0 : rowBits(0, bottom % 64);
    const bool summary = m_words <= 64;
    const std::uint64_t between = summary && last - 1 >= first + 1 ? rowBits(first + 1, last - 1) : 0;
    for (int c = left; c <= right; ++c) {
        const std::uint64_t* col = m_bits.data() + size_t(c) * size_t(m_stride);
        const std::uint64_t* words = col + 1;
        if ((words[first] & wantFirst) != wantFirst || (words[last] & wantLast) != wantLast)
            return false;
        if (summary) {
            if ((col[0] & between) != between)
                return false;
        } else {
            for (int w = first + 1; w < last; ++w)
                if (words[w] != AllRows)
                    return false;
        }
    }
    return true;
}

bool PixelCover::covered(const QRect& pixels, const FillRows& fill) const
{
    // This also answers for boxes that are empty or outside, so the clipped box below has at least
    // one pixel.
    if (covered(pixels))
        return true;
    const int left = std::max(pixels.left(), 0), right = std::min(pixels.right(), m_width - 1);
    const int top = std::max(pixels.top(), 0), bottom = std::min(pixels.bottom(), m_height - 1);
    const int first = top / 64, last = bottom / 64;
    for (int c = left; c <= right; ++c) {
        // The pattern is counted from the picture's corner, not the box's. As each word starts at
        // a multiple of 64 rows, the same pattern word fits every word of the column.
        const std::uint64_t painted = fill.rows[c % 64];
        if (painted == 0)
            continue;
        const std::uint64_t* words = m_bits.data() + size_t(c) * size_t(m_stride) + 1;
        for (int w = first; w <= last; ++w) {
            const std::uint64_t want
                = painted & rowBits(w == first ? top % 64 : 0, w == last ? bottom % 64 : 63);
            if ((words[w] & want) != want)
                return false;
        }
    }
    return true;
}

void PixelCover::note(int column, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, m_height - 1);
    if (column < 0 || column >= m_width || top > bottom)
        return;
    const std::uint64_t* words = m_bits.data() + size_t(column) * size_t(m_stride) + 1;
    // Read through a const reference, so that a shared QImage is not detached and copied. Pixels
    // are taken as 4 bytes with alpha in the top byte.
    const uchar* base = std::as_const(*m_picture).constBits() + size_t(column) * 4;
    const qsizetype stride = m_picture->bytesPerLine();
    for (int w = top / 64; w <= bottom / 64; ++w) {
        const int from = std::max(top, w * 64), to = std::min(bottom, w * 64 + 63);
        // Only rows not yet known to be opaque are read from the picture; a full word costs no
        // pixel access.
        const std::uint64_t open = ~words[w] & rowBits(from % 64, to % 64);
        if (open == 0)
            continue;
        std::uint64_t opaque = 0;
        for (int row = from; row <= to; ++row) {
            const std::uint64_t bit = std::uint64_t(1) << (row % 64);
            if ((open & bit) && (*reinterpret_cast<const quint32*>(base + stride * row) >> 24) == 0xff)
                opaque |= bit;
        }
        if (opaque)
            set(column, w, opaque);
    }
}

// Reads no pixels, so it also works for a cover made from a size alone.
void PixelCover::mark(int column, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, m_height - 1);
    if (column < 0 || column >= m_width || top > bottom)
        return;
    // Rows 50..130 become bits 50..63 of word 0, all of word 1 and bits 0..2 of word 2.
    for (int w = top / 64; w <= bottom / 64; ++w)
        set(column, w, rowBits(std::max(top, w * 64) % 64, std::min(bottom, w * 64 + 63) % 64));
}

void PixelCover::note(const QRect& pixels)
{
    // An empty box runs no step, and columns outside the picture return at once.
    for (int c = pixels.left(); c <= pixels.right(); ++c)
        note(c, pixels.top(), pixels.bottom());
}

void PixelCover::putBehind(QImage& above, int column, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, m_height - 1);
    if (column < 0 || column >= m_width || top > bottom)
        return;
    const std::uint64_t* words = m_bits.data() + size_t(column) * size_t(m_stride) + 1;
    // Both pictures are drawn into by painters: their pixels are reached without a copy.
    uchar* from = const_cast<uchar*>(std::as_const(above).constBits()) + size_t(column) * 4;
    // Writing this way does not detach, so any QImage still sharing these pixels would change too.
    uchar* to = const_cast<uchar*>(std::as_const(*m_picture).constBits()) + size_t(column) * 4;
    const qsizetype fromStride = above.bytesPerLine(), toStride = m_picture->bytesPerLine();
    for (int w = top / 64; w <= bottom / 64; ++w) {
        const int first = std::max(top, w * 64), last = std::min(bottom, w * 64 + 63);
        // Taken before the word's rows are blended; set is called once after them, with what they
        // gained.
        const std::uint64_t open = ~words[w] & rowBits(first % 64, last % 64);
        if (open == 0)
            continue;
        std::uint64_t opaque = 0;
        for (int row = first; row <= last; ++row) {
            const std::uint64_t bit = std::uint64_t(1) << (row % 64);
            if (!(open & bit))
                continue;
            auto* s = reinterpret_cast<quint32*>(from + fromStride * row);
            // A premultiplied 0 is fully transparent and adds nothing, so the pixel below it is
            // not looked at either.
            if (*s == 0)
                continue;
            auto* d = reinterpret_cast<quint32*>(to + toStride * row);
            *d = pixelBehind(*d, *s);
            *s = 0;
            // Tested after blending: alpha 128 over 255 gives 128 + 127 = 255 and is noted, while
            // 128 over 128 gives 192 and stays open for later drawings. A pixel that was opaque
            // but not yet noted is picked up here as well.
            if ((*d >> 24) == 0xff)
                opaque |= bit;
        }
        if (opaque)
            set(column, w, opaque);
    }
}

} // namespace chart
