// The grid widget's layout from the model: sizes and hidden rows and columns given to the headers in one
// pass over them, the header rows, the row-header columns and the merges.
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewPrivate.h"

#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/SheetModel.h"

#include <QFontMetricsF>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace grid {

namespace {

// Keeps a header from repainting while its sections change. A header that repaints finds the position of
// each section it resizes or hides, to repaint from there on: a walk over every section, so that a million
// hidden rows took a million walks. Kept from repainting, it changes a section at the same cost at any
// count, and walks once when it next paints. A header its parent keeps so already is left as it is.
class SectionsChanging {
public:
    explicit SectionsChanging(QHeaderView& header)
        : header_(header)
        , quieted_(header.updatesEnabled())
    {
        if (quieted_)
            header_.setUpdatesEnabled(false);
    }
    ~SectionsChanging()
    {
        if (quieted_)
            header_.setUpdatesEnabled(true);
    }
    SectionsChanging(const SectionsChanging&) = delete;
    SectionsChanging& operator=(const SectionsChanging&) = delete;

private:
    QHeaderView& header_;
    bool quieted_;
};

// The model's columns or rows as a header is to show them (numbered from 1, the lists rising).
struct SectionsNow {
    int count = 0;
    int defaultPx = 0;
    bool defaultChanged = false;
    std::vector<std::pair<int, int>> sizes; // the sections of a size of their own, in pixels
    std::vector<int> hidden;
    std::function<int(int)> shownPx; // the pixels of a section shown again
};

// Gives a header what changed since it was given `given`, in one walk along the old and the new lists.
void giveSections(QHeaderView& header, SectionsGiven& given, SectionsNow now)
{
    const SectionsChanging quiet(header);
    auto before = given.sizes.cbegin();
    const auto beforeEnd = given.sizes.cend();
    const auto backToDefault = [&](int index) {
        if (index <= now.count)
            header.resizeSection(index - 1, now.defaultPx);
    };
    for (const auto& [index, px] : now.sizes) {
        for (; before != beforeEnd && before->first < index; ++before)
            backToDefault(before->first);
        bool same = false;
        if (before != beforeEnd && before->first == index)
            same = (before++)->second == px;
        // A new default size has been given to every shown section: those of their own get theirs back.
        if (now.defaultChanged || !same)
            header.resizeSection(index - 1, px);
    }
    for (; before != beforeEnd; ++before)
        backToDefault(before->first);
    given.sizes = std::move(now.sizes);

    // A section shown again comes back at the size it was hidden with: it is given the model's.
    auto stillHidden = now.hidden.cbegin();
    for (const int index : given.hidden) {
        stillHidden = std::lower_bound(stillHidden, now.hidden.cend(), index);
        if ((stillHidden == now.hidden.cend() || *stillHidden != index) && index <= now.count) {
            header.setSectionHidden(index - 1, false);
            header.resizeSection(index - 1, now.shownPx(index));
        }
    }
    // Every one is hidden again: a section the header made anew (the sheet shrank and grew) is shown.
    for (const int index : now.hidden)
        header.setSectionHidden(index - 1, true);
    given.hidden = std::move(now.hidden);
}

// Gives a header one section as the model has it now: its own size (none: the default) and whether it is
// hidden, beside what the header was given of the others.
void giveSection(QHeaderView& header, SectionsGiven& given, int index, const SectionsNow& now,
    std::optional<int> ownPx, bool hidden)
{
    if (index < 1 || index > now.count)
        return;
    const SectionsChanging quiet(header);
    auto size = std::lower_bound(given.sizes.begin(), given.sizes.end(), index,
        [](const std::pair<int, int>& s, int i) { return s.first < i; });
    const bool hadSize = size != given.sizes.end() && size->first == index;
    if (ownPx && !hadSize) {
        given.sizes.insert(size, { index, *ownPx });
        header.resizeSection(index - 1, *ownPx);
    } else if (ownPx && size->second != *ownPx) {
        size->second = *ownPx;
        header.resizeSection(index - 1, *ownPx);
    } else if (!ownPx && hadSize) {
        given.sizes.erase(size);
        header.resizeSection(index - 1, now.defaultPx);
    }
    const auto wasHidden = std::lower_bound(given.hidden.begin(), given.hidden.end(), index);
    const bool hiddenBefore = wasHidden != given.hidden.end() && *wasHidden == index;
    if (hidden && !hiddenBefore) {
        given.hidden.insert(wasHidden, index);
        header.setSectionHidden(index - 1, true);
    } else if (!hidden && hiddenBefore) {
        given.hidden.erase(wasHidden);
        header.setSectionHidden(index - 1, false);
        header.resizeSection(index - 1, now.shownPx(index));
    }
}

} // namespace

void SheetView::applyLayout()
{
    SheetModel* m = p->model;
    if (!m)
        return;
    // Sizes set here must not travel back to the model as user resizes; the view's own reaction to
    // them is replaced by the geometry update at the end.
    const QSignalBlocker blockColumns(p->columns);
    const QSignalBlocker blockRows(p->rows);
    const double charWidth = QFontMetricsF(sheetDefaultFont(m)).averageCharWidth();
    const int dpiY = logicalDpiY();
    const int defCol = widthPixels(m->defaultColWidth(), charWidth);
    const int defRow = heightPixels(m->defaultRowHeight(), dpiY);
    const bool colDefaultChanged = defCol != p->defaultColPx;
    const bool rowDefaultChanged = defRow != p->defaultRowPx;
    if (colDefaultChanged) {
        const SectionsChanging quiet(*p->columns);
        p->columns->setDefaultSectionSize(defCol);
        p->defaultColPx = defCol;
    }
    if (rowDefaultChanged) {
        const SectionsChanging quiet(*p->rows);
        p->rows->setDefaultSectionSize(defRow);
        p->defaultRowPx = defRow;
    }

    // Sizes and hidden states are read again only when the model's mark for them moved (or the units
    // did): a report that sets a million row heights pays for them once, not on every widened column; and
    // where one column or row is all that changed, it is read alone.
    SectionsNow cols;
    cols.count = m->maxCols();
    cols.defaultPx = defCol;
    cols.defaultChanged = colDefaultChanged;
    cols.shownPx = [m, charWidth](int col) { return widthPixels(m->colWidth(col), charWidth); };
    const bool colUnits = !colDefaultChanged && charWidth == p->charWidth;
    if (colUnits && m->colLayoutStamp() != p->colStamp) {
        if (const int col = m->colTouchedSince(p->colStamp)) {
            giveSection(*p->columns, p->colsGiven, col, cols,
                m->hasOwnColWidth(col) ? std::optional<int>(cols.shownPx(col)) : std::nullopt,
                m->colHidden(col));
            p->colStamp = m->colLayoutStamp();
        }
    }
    if (!colUnits || m->colLayoutStamp() != p->colStamp) {
        for (const auto& [col, width] : m->colWidthList())
            if (col >= 1 && col <= cols.count)
                cols.sizes.emplace_back(col, widthPixels(width, charWidth));
        for (const int col : m->hiddenColList())
            if (col >= 1)
                cols.hidden.push_back(col);
        giveSections(*p->columns, p->colsGiven, std::move(cols));
        p->colStamp = m->colLayoutStamp();
        p->charWidth = charWidth;
    }

    SectionsNow rows;
    rows.count = m->maxRows();
    rows.defaultPx = defRow;
    rows.defaultChanged = rowDefaultChanged;
    rows.shownPx = [m, dpiY](int row) { return heightPixels(m->rowHeight(row), dpiY); };
    const bool rowUnits = !rowDefaultChanged && dpiY == p->dpiY;
    if (rowUnits && m->rowLayoutStamp() != p->rowStamp) {
        if (const int row = m->rowTouchedSince(p->rowStamp)) {
            giveSection(*p->rows, p->rowsGiven, row, rows,
                m->hasOwnRowHeight(row) ? std::optional<int>(rows.shownPx(row)) : std::nullopt,
                m->rowHidden(row));
            p->rowStamp = m->rowLayoutStamp();
        }
    }
    if (!rowUnits || m->rowLayoutStamp() != p->rowStamp) {
        for (const auto& [row, height] : m->rowHeightList())
            if (row >= 1 && row <= rows.count)
                rows.sizes.emplace_back(row, heightPixels(height, dpiY));
        for (const int row : m->hiddenRowList())
            if (row >= 1)
                rows.hidden.push_back(row);
        giveSections(*p->rows, p->rowsGiven, std::move(rows));
        p->rowStamp = m->rowLayoutStamp();
        p->dpiY = dpiY;
    }

    QList<int> shown;
    QList<int> shownHeights;
    for (int k = 0; k < m->colHeaderRows(); ++k) {
        if (!m->rowHidden(HeaderRow1 + k)) {
            shown << k;
            shownHeights << heightToPixels(m->rowHeight(HeaderRow1 + k));
        }
    }
    const QList<Block> merges = m->mergedBlocks();
    if (merges != p->merges) {
        clearSpans();
        for (const Block& b : merges)
            setSpan(b.row - 1, b.col - 1, b.row2 - b.row + 1, b.col2 - b.col + 1);
        p->merges = merges;
    }

    p->columns->setShownRows(shown, shownHeights);
    p->columns->setVisible(!shown.isEmpty());
    QList<int> headerWidths;
    for (int c = 0; c < m->rowHeaderCols(); ++c)
        headerWidths << widthToPixels(m->colWidth(rowHeaderColumn(c)));
    if (p->rowNumbersWhole && !headerWidths.isEmpty())
        headerWidths[0] = std::max(headerWidths[0], rowNumbersPixels());
    p->rows->setRowHeaderWidths(headerWidths);
    if (p->corner)
        p->corner->update();
    p->rows->setVisible(!m->colHidden(RowNumberCol));
    updateGeometries();
    viewport()->update();
}

int SheetView::rowNumbersPixels()
{
    // Measured again only when the digits or the font change: the layout is applied after every
    // change of a size, and a fill may change hundreds.
    const SheetModel& m = *p->model;
    const qsizetype digits = m.rowHeadersAutoText() ? QString::number(m.maxRows()).size() : 0;
    const CellStyle style = m.style(RowNumberCol, m.maxRows());
    if (digits != p->rowNumberDigits || !(style == p->rowNumberStyle)) {
        p->rowNumberDigits = digits;
        p->rowNumberStyle = style;
        p->rowNumberPx = rowNumberPixels(m);
    }
    return p->rowNumberPx;
}

void SheetView::setRowNumbersWhole(bool on)
{
    p->rowNumbersWhole = on;
    applyLayout();
}

} // namespace grid
