// Header of the grid widget: drawing the header rows and turning presses into section signals.
#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/CellTextFit.h"
#include "platform/grid/SheetModel.h"

#include "platform/grid/SheetViewAttach.h"

#include <QFontMetrics>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace grid {

namespace {

constexpr int EdgeGrip = 4; // pixels either side of a section edge that start a resize
constexpr int TextMargin = 3; // pixels kept clear between a header text and each section edge

// Selection forces bold, so the same style yields two fonts, and measuring code has to ask for
// both to know what painting may need.
QFont headerFont(const CellStyle& st, bool selected)
{
    QFont f(st.fontName);
    // QFont takes only point sizes above zero, so a style with a zero or negative size falls back
    // on 8.25 points.
    f.setPointSizeF(st.fontSize > 0 ? st.fontSize : 8.25);
    f.setBold(st.bold || selected);
    f.setItalic(st.italic);
    f.setUnderline(st.underline);
    return f;
}

} // namespace

// Both weights are measured because bold is not wider in every font. A text whose wider form takes
// 40 pixels gives 40 + 2 * 3 + 1 = 47; paintCell then has 41 pixels of room, so its overflow test
// does not trip. Empty text needs no room, not even the margins.
int headerTextPixels(const CellStyle& style, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const int plain = textPixels(headerFont(style, false), text);
    const int bold = textPixels(headerFont(style, true), text);
    return std::max(plain, bold) + 2 * TextMargin + 1;
}

// Columns only ever grow here; one that is already wide enough keeps its width. The range is
// clamped to 1..maxCols, so column 0, which holds the row numbers, is left alone.
void widenColumnsToTitles(SheetModel& model, int firstCol, int lastCol)
{
    for (int col = std::max(firstCol, 1); col <= lastCol && col <= model.maxCols(); ++col) {
        int needed = 0;
        // Takes the widest text among the header rows that are not hidden, each measured in the
        // style of its own header cell.
        for (int k = 0; k < model.colHeaderRows(); ++k)
            if (!model.rowHidden(HeaderRow1 + k))
                needed = std::max(needed, headerTextPixels(model.style(col, HeaderRow1 + k), model.headerText(col, k)));
        if (needed > widthToPixels(model, model.colWidth(col)))
            model.setColWidth(col, std::ceil(pixelsToWidth(model, needed)));
    }
}

// With 12000 rows the last number has five digits, so the runs 00000 to 99999 are measured and the
// widest wins. The cache is a plain static without a lock, so calls have to come from one thread.
int rowNumberPixels(const SheetModel& model)
{
    if (!model.rowHeadersAutoText() || model.maxRows() < 1)
        return 0;
    const qsizetype digits = QString::number(model.maxRows()).size();
    const CellStyle style = model.style(RowNumberCol, model.maxRows());
    // Every grid of the same font and number of digits asks the same, and each new one would lay out
    // twenty runs of digits to find it (a project brings back hundreds of grids).
    static QHash<QString, int> known;
    // The font and the digit count are all the result depends on, the bold form being derived from
    // the same font; a colour or alignment change therefore reuses the entry.
    const QString key = headerFont(style, false).key() + QLatin1Char('/') + QString::number(digits);
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    int widest = 0;
    // Digits differ in width in some fonts, so measuring the last row's number alone could give
    // too little for another row.
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, headerTextPixels(style, QString(digits, QChar(digit))));
    // Bounds the cache at 64 entries. Emptying it whole costs only a new measurement for the next
    // callers.
    if (known.size() >= 64)
        known.clear();
    known.insert(key, widest);
    return widest;
}

SheetHeaderView::SheetHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    // Qt's own highlighting stays off because paintSection works out the selected state from the
    // sheet model's selection.
    setHighlightSections(false);
    // Without this the style's minimum would apply and sections could not be made narrower than
    // it, down to zero.
    setMinimumSectionSize(0);
    setSectionResizeMode(QHeaderView::Interactive);
}

// The pointer is kept without taking ownership, so the model must outlive its use here or be
// replaced by null. With null, painting does nothing and section sizes come from the base class.
void SheetHeaderView::setSheetModel(SheetModel* model)
{
    model_ = model;
}

// The lists run in parallel: painting and headerRowAt read a height for each shown row, so heights
// must have at least as many entries as headerRows. The geometry update is needed because sizeHint
// sums the heights.
void SheetHeaderView::setShownRows(const QList<int>& headerRows, const QList<int>& heights)
{
    shownRows_ = headerRows;
    heights_ = heights;
    updateGeometry();
    viewport()->update();
}

void SheetHeaderView::setRowNumberWidth(int width)
{
    setRowHeaderWidths({ width });
}

void SheetHeaderView::setRowHeaderWidths(const QList<int>& widths)
{
    widths_ = widths;
    // The sum is kept for sizeHint, while painting uses the separate widths.
    width_ = std::accumulate(widths.begin(), widths.end(), 0);
    updateGeometry();
    viewport()->update();
}

QSize SheetHeaderView::sizeHint() const
{
    if (orientation() == Qt::Horizontal)
        return QSize(length(), std::accumulate(heights_.begin(), heights_.end(), 0));
    return QSize(width_, length());
}

// With rows 0 and 1 of heights 20 and 18, y = 19 gives row 0 and y = 20 gives row 1. A y below the
// last row gives the last row, a negative one the first shown, and with no rows shown the answer
// is 0.
int SheetHeaderView::headerRowAt(int y) const
{
    int top = 0;
    for (int i = 0; i < shownRows_.size(); ++i) {
        top += heights_[i];
        if (y < top)
            return shownRows_[i];
    }
    return shownRows_.isEmpty() ? 0 : shownRows_.last();
}

// Walks outward from the section while the neighbours' texts are equal: for A, B, B, B, C, section
// 2 gives {1, 3}. Empty texts never merge, so blank headers stay separate cells. Each step calls
// textOf, which is why the distance is limited in both directions.
std::pair<int, int> SheetHeaderView::mergedRun(int logical, const std::function<QString(int)>& textOf) const
{
    // Runs are looked for among nearby sections only: a merged label spans a handful of rows or columns.
    constexpr int Reach = 2000;
    const QString text = textOf(logical);
    if (text.isEmpty())
        return { logical, logical };
    int first = logical, last = logical;
    while (first > 0 && logical - first < Reach && textOf(first - 1) == text)
        --first;
    while (last + 1 < count() && last - logical < Reach && textOf(last + 1) == text)
        ++last;
    return { first, last };
}

// The cell is laid out over the whole run but clipped to its own part. Each section of a merged
// run thus paints its slice of the same label, and the slices line up only if all of them compute
// the same whole.
void SheetHeaderView::paintCell(QPainter* painter, const QRect& part, const QRect& whole, int sheetCol,
    int sheetRow, const QString& text, bool selected) const
{
    const CellStyle st = model_->style(sheetCol, sheetRow);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = whole;
    // A long title is laid out only as far as it shows; a title too wide for its section starts at
    // its left edge (below), so its first part is what shows.
    opt.text = drawnPart(text, Qt::AlignLeft, whole.width());
    opt.textAlignment = Qt::AlignVCenter
        | (st.hAlign == HAlign::Left         ? Qt::AlignLeft
                : st.hAlign == HAlign::Right ? Qt::AlignRight
                                             : Qt::AlignHCenter);
    opt.state |= QStyle::State_Enabled;
    if (selected)
        opt.state |= QStyle::State_On;
    // The clip, font and pen set below must not leak into the next cell drawn with the same
    // painter.
    painter->save();
    painter->setClipRect(part);
    const QFont f = headerFont(st, selected);
    painter->setFont(f);
    opt.fontMetrics = QFontMetrics(f);
    // Draws only the section's background and frame; the label is a separate style element, and
    // the text is drawn below with the cell's own colour and margins.
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    painter->setPen(toQColor(st.foreColor));
    const QRect room = whole.adjusted(TextMargin, 0, -TextMargin, 0);
    // A text wider than its room starts at the room's left edge: centred or right-aligned, its first
    // letters would be cut off before the section even starts.
    Qt::Alignment align = opt.textAlignment;
    if (opt.fontMetrics.horizontalAdvance(opt.text) > room.width())
        align = Qt::AlignLeft | Qt::AlignVCenter;
    painter->drawText(room, int(align), opt.text);
    painter->restore();
}

// Section indices count from 0 and sheet columns and rows from 1, hence the + 1. A horizontal
// header measures only its shown rows and takes the widest.
QSize SheetHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    if (!model_)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Measured here rather than by the base class, which would lay out a title whole however long.
    const int height = fontMetrics().height() + 2 * TextMargin;
    if (orientation() == Qt::Vertical)
        return QSize(headerTextPixels(model_->style(RowNumberCol, logicalIndex + 1), model_->rowHeaderText(logicalIndex + 1)),
            height);
    int widest = 0;
    for (const int headerRow : shownRows_)
        widest = std::max(widest,
            headerTextPixels(model_->style(logicalIndex + 1, HeaderRow1 + headerRow),
                model_->headerText(logicalIndex + 1, headerRow)));
    return QSize(widest, height);
}

void SheetHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!model_ || !rect.isValid())
        return;
    const Block sel = model_->selection();
    const bool horizontal = orientation() == Qt::Horizontal;
    const int index = logicalIndex + 1;
    // The selection block is in sheet coordinates, so it is compared with the 1-based index, by
    // column or by row depending on the orientation.
    const bool selected = model_->isBlockSelected()
        && (horizontal ? inSpan(index, sel.col, sel.col2) : inSpan(index, sel.row, sel.row2));
    // The pixel offset of section `logical` from this one along the header.
    auto offset = [&](int logical) { return sectionViewportPosition(logical) - sectionViewportPosition(logicalIndex); };

    if (horizontal) {
        int top = rect.top();
        for (int i = 0; i < shownRows_.size(); ++i) {
            const int headerRow = shownRows_[i];
            const QRect part(rect.left(), top, rect.width(), heights_[i]);
            QRect whole = part;
            if (model_->headerRowMerged(headerRow)) {
                const auto [first, last] = mergedRun(
                    logicalIndex, [&](int l) { return model_->headerText(l + 1, headerRow); });
                // For three merged sections 50 pixels wide, painting the middle one at left = 50
                // gives offsets -50 and 50, so whole runs from 0 to 50 + 50 + 50 - 1 = 149. The -
                // 1 is there because QRect's right edge is inclusive.
                whole.setLeft(rect.left() + offset(first));
                whole.setRight(rect.left() + offset(last) + sectionSize(last) - 1);
            }
            paintCell(painter, part, whole, index, HeaderRow1 + headerRow, model_->headerText(index, headerRow),
                selected);
            top += heights_[i];
        }
        return;
    }
    int left = rect.left();
    // Until widths are set, the section is treated as a single row-header column filling its
    // rectangle.
    const QList<int> widths = widths_.isEmpty() ? QList<int> { rect.width() } : widths_;
    for (int c = 0; c < widths.size(); ++c) {
        const int sheetCol = rowHeaderColumn(c);
        // The first row-header column shows the model's row header text; further ones show the
        // text of ordinary model cells. The same lambda serves merging and drawing, so the two
        // cannot disagree.
        auto textOf = [&](int l) { return c == 0 ? model_->rowHeaderText(l + 1) : model_->text(sheetCol, l + 1); };
        const QRect part(left, rect.top(), widths[c], rect.height());
        QRect whole = part;
        if (model_->rowHeaderColMerged(c)) {
            const auto [first, last] = mergedRun(logicalIndex, textOf);
            whole.setTop(rect.top() + offset(first));
            whole.setBottom(rect.top() + offset(last) + sectionSize(last) - 1);
        }
        paintCell(painter, part, whole, sheetCol, index, textOf(logicalIndex), selected);
        left += widths[c];
    }
}

// Each corner cell works out the merged area it belongs to and paints its own slice of it. Only
// the vertical header does this, as it holds the row-header widths. A non-empty rows list needs a
// height for each entry.
void SheetHeaderView::paintCorner(
    QPainter* painter, const QRect& rect, QList<int> rows, QList<int> heights) const
{
    if (!model_ || orientation() != Qt::Vertical)
        return;
    const QList<int> widths = widths_.isEmpty() ? QList<int> { rect.width() } : widths_;
    // With no header rows shown, the corner is drawn as header row 0 over its full height, and the
    // heights passed in are replaced.
    if (rows.isEmpty()) {
        rows = { 0 };
        heights = { rect.height() };
    }
    auto textAt = [&](int c, int i) { return model_->text(rowHeaderColumn(c), HeaderRow1 + rows[i]); };
    // An index equal to the number of columns is valid and gives the right end of the last one:
    // widths 30 and 40 from left 0 give xOf(2) = 70, so whole ends at pixel 69.
    auto xOf = [&](int c) { return rect.left() + std::accumulate(widths.begin(), widths.begin() + c, 0); };
    auto yOf = [&](int i) { return rect.top() + std::accumulate(heights.begin(), heights.begin() + i, 0); };
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < widths.size(); ++c) {
            const QRect part(xOf(c), yOf(i), widths[c], heights[i]);
            const QString text = textAt(c, i);
            int c1 = c, c2 = c, i1 = i, i2 = i;
            // A merging header row lets the label spread sideways, a merging row-header column
            // lets it spread up and down, and with both set it can do both. Neighbours are
            // compared only along this cell's own row and column.
            if (!text.isEmpty() && model_->headerRowMerged(rows[i])) {
                while (c1 > 0 && textAt(c1 - 1, i) == text)
                    --c1;
                while (c2 + 1 < widths.size() && textAt(c2 + 1, i) == text)
                    ++c2;
            }
            if (!text.isEmpty() && model_->rowHeaderColMerged(c)) {
                while (i1 > 0 && textAt(c, i1 - 1) == text)
                    --i1;
                while (i2 + 1 < rows.size() && textAt(c, i2 + 1) == text)
                    ++i2;
            }
            const QRect whole(QPoint(xOf(c1), yOf(i1)), QPoint(xOf(c2 + 1) - 1, yOf(i2 + 1) - 1));
            paintCell(painter, part, whole, rowHeaderColumn(c), HeaderRow1 + rows[i], text, false);
        }
    }
}

bool SheetHeaderView::onSectionEdge(const QPoint& pos) const
{
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    const int logical = logicalIndexAt(p);
    if (logical < 0)
        return false;
    const int start = sectionViewportPosition(logical);
    const int end = start + sectionSize(logical);
    // For a section from 100 to 180, positions 100 to 103 and 176 to 179 count as edge. The first
    // section has no grip at its start, as there is no section before it to resize.
    return (p - start < EdgeGrip && logical > 0) || end - p <= EdgeGrip;
}

// Every press is announced first, whatever the button. After that a left press either starts a
// resize, handled by the base class, or a section selection, handled here; resizing_ and
// selecting_ carry that choice to the move and release handlers.
void SheetHeaderView::mousePressEvent(QMouseEvent* event)
{
    emit mousePressedAt(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    if (onSectionEdge(event->position().toPoint())) {
        resizing_ = true;
        QHeaderView::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(orientation() == Qt::Horizontal ? pos.x() : pos.y());
    // A press beyond the last section sets neither flag, so the drag and release that follow emit
    // nothing.
    if (logical < 0)
        return;
    selecting_ = true;
    // Remembering the pressed section keeps a move within it silent and lets a release without a
    // drag report it.
    lastDragged_ = logical;
    emit sectionPressedAt(logical, event->modifiers());
}

void SheetHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    if (resizing_ || (!selecting_ && event->buttons() == Qt::NoButton)) {
        QHeaderView::mouseMoveEvent(event); // resize drags and the resize cursor
        return;
    }
    if (!selecting_)
        return;
    const QPoint pos = event->position().toPoint();
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    int logical = logicalIndexAt(p);
    // While selecting, a pointer outside the sections is brought back to the start of the header
    // or to its last visible pixel. If there is no section there either, the index stays negative
    // and nothing is emitted.
    if (logical < 0)
        logical = p < 0 ? visualIndexAt(0)
                        : logicalIndexAt(orientation() == Qt::Horizontal ? width() - 1 : height() - 1);
    // The signal goes out once per section entered, not once per mouse move.
    if (logical >= 0 && logical != lastDragged_) {
        lastDragged_ = logical;
        emit sectionDraggedTo(logical);
    }
}

void SheetHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release goes to the base class only if the press did, so its resize state is opened and
    // closed in pairs.
    if (resizing_) {
        resizing_ = false;
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    if (selecting_) {
        selecting_ = false;
        emit sectionReleased(lastDragged_);
    }
}

// The second press runs the normal path, so the press signals are emitted again and a double click
// on an edge starts an ordinary resize.
void SheetHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press; the base class's resize-to-contents would measure every row
    // of a large sheet.
    mousePressEvent(event);
}

} // namespace grid
