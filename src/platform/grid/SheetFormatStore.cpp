// Layered cell formats: resolution by latest setting, and upkeep when rows and columns move.
#include "platform/grid/SheetFormatStore.h"
#include "platform/grid/SheetKeyShift.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace grid {

namespace {

template <class T> void takeNewer(Stamped<T>& mine, const Stamped<T>& other)
{
    if (other.stamp > mine.stamp)
        mine = other;
}

template <class T> void maxOf(quint64& m, const Stamped<T>& s)
{
    m = std::max(m, s.stamp);
}

template <class T> void takeNewerSource(const Stamped<T>*& mine, const Stamped<T>& other)
{
    if (other.stamp > mine->stamp)
        mine = &other;
}

// Where each field of a cell's style comes from: of the records met in turn, the first whose stamp for
// the field is the highest, as mergeNewer taking each in turn leaves it, without a value copied until
// the end (a walk of many range formats costs their stamps alone).
struct FieldSources {
    explicit FieldSources(const FormatRecord& base)
        : fontName(&base.fontName)
        , fontSize(&base.fontSize)
        , bold(&base.bold)
        , italic(&base.italic)
        , underline(&base.underline)
        , foreColor(&base.foreColor)
        , backColor(&base.backColor)
        , hAlign(&base.hAlign)
        , cellType(&base.cellType)
        , maxTextLength(&base.maxTextLength)
    {
    }
    // Takes, field by field, the sources of other records met after ours, as taking each of them would.
    void takeSources(const FieldSources& o)
    {
        takeNewerSource(fontName, *o.fontName);
        takeNewerSource(fontSize, *o.fontSize);
        takeNewerSource(bold, *o.bold);
        takeNewerSource(italic, *o.italic);
        takeNewerSource(underline, *o.underline);
        takeNewerSource(foreColor, *o.foreColor);
        takeNewerSource(backColor, *o.backColor);
        takeNewerSource(hAlign, *o.hAlign);
        takeNewerSource(cellType, *o.cellType);
        takeNewerSource(maxTextLength, *o.maxTextLength);
    }
    void take(const FormatRecord& o)
    {
        takeNewerSource(fontName, o.fontName);
        takeNewerSource(fontSize, o.fontSize);
        takeNewerSource(bold, o.bold);
        takeNewerSource(italic, o.italic);
        takeNewerSource(underline, o.underline);
        takeNewerSource(foreColor, o.foreColor);
        takeNewerSource(backColor, o.backColor);
        takeNewerSource(hAlign, o.hAlign);
        takeNewerSource(cellType, o.cellType);
        takeNewerSource(maxTextLength, o.maxTextLength);
    }
    CellStyle style() const
    {
        CellStyle s;
        s.fontName = fontName->value;
        s.fontSize = fontSize->value;
        s.bold = bold->value;
        s.italic = italic->value;
        s.underline = underline->value;
        s.foreColor = foreColor->value;
        s.backColor = backColor->value;
        s.hAlign = hAlign->value;
        s.cellType = cellType->value;
        s.maxTextLength = maxTextLength->value;
        return s;
    }
    const Stamped<QString>* fontName;
    const Stamped<double>* fontSize;
    const Stamped<bool>* bold;
    const Stamped<bool>* italic;
    const Stamped<bool>* underline;
    const Stamped<quint32>* foreColor;
    const Stamped<quint32>* backColor;
    const Stamped<HAlign>* hAlign;
    const Stamped<CellType>* cellType;
    const Stamped<int>* maxTextLength;
};

// A record that sets nothing: where the ranges' sources start.
const FormatRecord& noSetting()
{
    static const FormatRecord none;
    return none;
}

// The sources the ranges give the cells of one block, all of which the same ranges cover: the last
// look-up's, kept for the store's ranges in the state it was taken in. A repaint asks for the cells of a
// row in turn, so it walks the ranges once for each block it meets rather than once a cell. Kept for each
// thread, as look-ups may come from several.
struct RangesOverBlock {
    quint64 state = 0; // none taken
    int col = 0, col2 = -1, row = 0, row2 = -1;
    FieldSources sources { noSetting() };
};
thread_local RangesOverBlock lastRangesOver;

} // namespace

quint64 FormatStore::RangesState::next()
{
    static std::atomic<quint64> last { 0 };
    return ++last;
}

void FormatRecord::mergeNewer(const FormatRecord& o)
{
    takeNewer(fontName, o.fontName);
    takeNewer(fontSize, o.fontSize);
    takeNewer(bold, o.bold);
    takeNewer(italic, o.italic);
    takeNewer(underline, o.underline);
    takeNewer(foreColor, o.foreColor);
    takeNewer(backColor, o.backColor);
    takeNewer(hAlign, o.hAlign);
    takeNewer(cellType, o.cellType);
    takeNewer(maxTextLength, o.maxTextLength);
}

quint64 FormatRecord::maxStamp() const
{
    quint64 m = 0;
    maxOf(m, fontName);
    maxOf(m, fontSize);
    maxOf(m, bold);
    maxOf(m, italic);
    maxOf(m, underline);
    maxOf(m, foreColor);
    maxOf(m, backColor);
    maxOf(m, hAlign);
    maxOf(m, cellType);
    maxOf(m, maxTextLength);
    return m;
}

bool FormatRecord::empty() const
{
    return maxStamp() == 0;
}

CellStyle FormatRecord::toStyle() const
{
    CellStyle s;
    s.fontName = fontName.value;
    s.fontSize = fontSize.value;
    s.bold = bold.value;
    s.italic = italic.value;
    s.underline = underline.value;
    s.foreColor = foreColor.value;
    s.backColor = backColor.value;
    s.hAlign = hAlign.value;
    s.cellType = cellType.value;
    s.maxTextLength = maxTextLength.value;
    return s;
}

FormatStore::FormatStore()
{
    // The sheet layer always holds a value; stamp 0 lets any explicit setting override it.
    sheet_.fontName.value = QStringLiteral("MS Sans Serif");
    sheet_.fontSize.value = 8.25;
    sheet_.foreColor.value = 0x000000;
    sheet_.backColor.value = 0xFFFFFF;
    sheet_.hAlign.value = HAlign::Left;
}

CellStyle FormatStore::resolve(int col, int row) const
{
    FieldSources acc(sheet_);
    const bool dataCell = col >= 1 && row >= 1;
    // Header texts stand centred unless a header cell says otherwise.
    const Stamped<HAlign> centred { HAlign::Center, 0 };
    if (!dataCell)
        acc.hAlign = &centred;
    if (row >= 1) {
        if (auto it = cols_.find(col); it != cols_.end())
            acc.take(it->second);
    }
    if (col >= 1) {
        if (auto it = rows_.find(row); it != rows_.end())
            acc.take(it->second);
    }
    if (dataCell) {
        RangesOverBlock& over = lastRangesOver;
        if (over.state != rangesState_.id() || col < over.col || col > over.col2 || row < over.row
            || row > over.row2) {
            // The block around the cell that each range either covers whole or misses whole.
            over = RangesOverBlock {};
            over.col = over.row = 1;
            over.col2 = over.row2 = std::numeric_limits<int>::max();
            rangesWalked_.add(qint64(ranges_.size()));
            for (const RangeFormat& r : ranges_) {
                if (col >= r.col && col <= r.col2 && row >= r.row && row <= r.row2) {
                    over.sources.take(r.record);
                    over.col = std::max(over.col, r.col);
                    over.col2 = std::min(over.col2, r.col2);
                    over.row = std::max(over.row, r.row);
                    over.row2 = std::min(over.row2, r.row2);
                } else if (col < r.col) {
                    over.col2 = std::min(over.col2, r.col - 1);
                } else if (col > r.col2) {
                    over.col = std::max(over.col, r.col2 + 1);
                } else if (row < r.row) {
                    over.row2 = std::min(over.row2, r.row - 1);
                } else {
                    over.row = std::max(over.row, r.row2 + 1);
                }
            }
            over.state = rangesState_.id();
        }
        acc.takeSources(over.sources);
    }
    if (auto c = cells_.find(col); c != cells_.end()) {
        if (auto it = c->second.find(row); it != c->second.end() && it->second)
            acc.take(*it->second);
    }
    return acc.style();
}

RangeFormat& FormatStore::addRange(int col, int row, int col2, int row2)
{
    rangesState_.changed();
    ranges_.push_back(RangeFormat { col, row, col2, row2, {} });
    return ranges_.back();
}

void FormatStore::dropEmptyRanges()
{
    rangesState_.changed();
    std::erase_if(ranges_, [](const RangeFormat& r) { return r.record.empty(); });
}

void FormatStore::clearCells(int col, int row, int col2, int row2)
{
    rangesState_.changed();
    // What is left of a range around the block is up to four rectangles: above, below, left, right.
    // They are made before anything is dropped, so a clear either happens whole or not at all.
    std::vector<RangeFormat> kept;
    for (const RangeFormat& r : ranges_) {
        const bool overlaps = r.col <= col2 && r.col2 >= col && r.row <= row2 && r.row2 >= row;
        if (!overlaps) {
            kept.push_back(r);
            continue;
        }
        const int midTop = std::max(r.row, row);
        const int midBottom = std::min(r.row2, row2);
        if (r.row < row)
            kept.push_back(RangeFormat { r.col, r.row, r.col2, row - 1, r.record });
        if (r.row2 > row2)
            kept.push_back(RangeFormat { r.col, row2 + 1, r.col2, r.row2, r.record });
        if (r.col < col)
            kept.push_back(RangeFormat { r.col, midTop, col - 1, midBottom, r.record });
        if (r.col2 > col2)
            kept.push_back(RangeFormat { col2 + 1, midTop, r.col2, midBottom, r.record });
    }
    for (auto c = cells_.lower_bound(col); c != cells_.end() && c->first <= col2;) {
        c->second.erase(c->second.lower_bound(row), c->second.upper_bound(row2));
        c = c->second.empty() ? cells_.erase(c) : std::next(c);
    }
    ranges_ = std::move(kept);
}

void FormatStore::clearColumns(int col, int col2)
{
    cols_.erase(cols_.lower_bound(col), cols_.upper_bound(col2));
}

void FormatStore::clearRows(int row, int row2)
{
    rows_.erase(rows_.lower_bound(row), rows_.upper_bound(row2));
}

void FormatStore::dropBeyond(int maxCols, int maxRows)
{
    rangesState_.changed();
    dropKeysAbove(cols_, maxCols);
    dropKeysAbove(rows_, maxRows);
    dropKeysAbove(cells_, maxCols);
    for (auto c = cells_.begin(); c != cells_.end();) {
        dropKeysAbove(c->second, maxRows);
        c = c->second.empty() ? cells_.erase(c) : std::next(c);
    }
    for (RangeFormat& r : ranges_) {
        r.col2 = std::min(r.col2, maxCols);
        r.row2 = std::min(r.row2, maxRows);
    }
    std::erase_if(ranges_, [](const RangeFormat& r) { return r.col > r.col2 || r.row > r.row2; });
}

void FormatStore::shiftRows(int at, int count)
{
    rangesState_.changed();
    shiftKeys(rows_, at, count);
    for (auto c = cells_.begin(); c != cells_.end();) {
        shiftKeys(c->second, at, count);
        c = c->second.empty() ? cells_.erase(c) : std::next(c);
    }
    // In place: a row or column shift takes no memory, so it cannot stop half done.
    for (RangeFormat& r : ranges_)
        shiftRangeEnds(r.row, r.row2, at, count);
    std::erase_if(ranges_, [](const RangeFormat& r) { return r.row > r.row2; });
}

void FormatStore::shiftCols(int at, int count)
{
    rangesState_.changed();
    shiftKeys(cols_, at, count);
    shiftKeys(cells_, at, count);
    for (RangeFormat& r : ranges_)
        shiftRangeEnds(r.col, r.col2, at, count);
    std::erase_if(ranges_, [](const RangeFormat& r) { return r.col > r.col2; });
}

FormatRecord FormatStore::takeCell(int col, int row)
{
    FormatRecord rec;
    if (auto c = cells_.find(col); c != cells_.end()) {
        if (auto it = c->second.find(row); it != c->second.end()) {
            if (it->second)
                rec = *it->second;
            c->second.erase(it);
            if (c->second.empty())
                cells_.erase(c);
        }
    }
    return rec;
}

void FormatStore::putCell(int col, int row, FormatRecord record)
{
    if (record.empty())
        return;
    setCell(col, row, record);
}

void FormatStore::setCell(int col, int row, const FormatRecord& record)
{
    std::map<int, SharedFormat>& column = cells_[col];
    // One search finds the cell's place and both neighbours; a file gives a column's cells in order,
    // so the cell above is the one just read.
    const auto at = column.lower_bound(row);
    const bool present = at != column.end() && at->first == row;
    auto equalAt = [&](std::map<int, SharedFormat>::const_iterator it, int key) {
        return it != column.end() && it->first == key && it->second && *it->second == record;
    };
    SharedFormat shared;
    if (at != column.begin() && equalAt(std::prev(at), row - 1))
        shared = std::prev(at)->second;
    else if (const auto below = present ? std::next(at) : at; equalAt(below, row + 1))
        shared = below->second;
    if (!shared)
        shared = std::make_shared<const FormatRecord>(record);
    if (present)
        at->second = std::move(shared);
    else
        column.emplace_hint(at, row, std::move(shared));
}

} // namespace grid
