// The spreadsheet grid widget: its model and units, mouse selection, block drags, buttons, headers.
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewAttach.h"
#include "platform/grid/SheetViewPrivate.h"

#include <QAbstractButton>
#include <QPainter>
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/Prompter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <new>
#include <utility>

namespace grid {

// Shows a SheetModel in a table view and turns mouse gestures into calls on that model, which
// holds the selection and the active cell. A press picks a Drag mode and an anchor, moves extend
// the selection from the anchor, and the release reports a click, a block or a button, or drops a
// moved block. Model signals come back to lay out, repaint and follow the active cell. Model
// columns and rows count from 1 while Qt's sections and indexes count from 0, so the code shifts
// by one wherever the two meet.
SheetView::SheetView(QWidget* parent)
    : QTableView(parent)
    , p(std::make_unique<Private>())
{
    p->columns = new SheetHeaderView(Qt::Horizontal, this);
    p->rows = new SheetHeaderView(Qt::Vertical, this);
    setHorizontalHeader(p->columns);
    setVerticalHeader(p->rows);
    // setItemDelegate takes no ownership, so the parent given here is what frees the delegate.
    p->delegate = new SheetCellDelegate(this);
    setItemDelegate(p->delegate);
    // Selection lives in the model (drag order, -1 conventions); the view only moves the current cell.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // change over a block's border.
    viewport()->setMouseTracking(true);
    // QTableView has no accessor for its corner button, so it is found by type; the event filter
    // then paints it in eventFilter.
    p->corner = findChild<QAbstractButton*>();
    if (p->corner)
        p->corner->installEventFilter(this);

    connect(p->columns, &SheetHeaderView::sectionPressedAt, this,
        [this](int s, Qt::KeyboardModifiers m) { headerPressed(Qt::Horizontal, s, m); });
    connect(p->rows, &SheetHeaderView::sectionPressedAt, this,
        [this](int s, Qt::KeyboardModifiers m) { headerPressed(Qt::Vertical, s, m); });
    connect(p->columns, &SheetHeaderView::sectionDraggedTo, this,
        [this](int s) { headerDragged(Qt::Horizontal, s); });
    connect(
        p->rows, &SheetHeaderView::sectionDraggedTo, this, [this](int s) { headerDragged(Qt::Vertical, s); });
    connect(
        p->columns, &SheetHeaderView::sectionReleased, this, [this](int) { headerReleased(Qt::Horizontal); });
    connect(p->rows, &SheetHeaderView::sectionReleased, this, [this](int) { headerReleased(Qt::Vertical); });
    for (SheetHeaderView* header : { p->columns, p->rows }) {
        connect(header, &SheetHeaderView::mousePressedAt, this,
            [this, header](Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint& pos) {
                // Mapped from the header's viewport to this widget, so that mouseDown carries the
                // same coordinates whether a header or a cell was pressed.
                emit mouseDown(b, m, header->viewport()->mapTo(this, pos));
            });
    }
    // A width or height dragged by the user goes to the model; sizes the model set come back equal
    // and are ignored, so there is no feedback.
    connect(p->columns, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (p->model && widthToPixels(p->model->colWidth(section + 1)) != size && !isColumnHidden(section))
            p->model->setColWidth(section + 1, pixelsToWidth(size));
    });
    connect(p->rows, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Pixels become points, 72 to the inch: at 96 dpi a row dragged to 20 pixels is stored as
        // 15 points. The comparison is made in pixels, so rounding alone never writes a height
        // back.
        if (p->model && heightToPixels(p->model->rowHeight(section + 1)) != size && !isRowHidden(section))
            p->model->setRowHeight(section + 1, size * 72.0 / logicalDpiY());
    });
}

SheetView::~SheetView() = default;

bool SheetView::eventFilter(QObject* watched, QEvent* event)
{
    // Only notes whether Shift was down with Enter in the open editor; returning false lets the
    // editor still receive the key.
    if (event->type() == QEvent::KeyPress && p->editIndex.isValid() && watched == indexWidget(p->editIndex)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            p->enterGoesUp = (key->modifiers() & Qt::ShiftModifier) != 0;
        return false;
    }
    if (watched == p->corner && event->type() == QEvent::Paint && p->model) {
        QPainter painter(p->corner);
        p->rows->paintCorner(&painter, p->corner->rect(), p->columns->shownRows(), p->columns->shownHeights());
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// Passing null leaves the view empty. Everything remembered about the previous model is reset
// before the new one is laid out, and its connections are cut first so that its signals no longer
// reach this view.
void SheetView::setSheetModel(SheetModel* model)
{
    for (const auto& c : p->modelConnections)
        disconnect(c);
    p->modelConnections.clear();
    p->model = model;
    p->widenedCols.clear();
    p->delegate->setSheetModel(model);
    p->columns->setSheetModel(model);
    p->rows->setSheetModel(model);
    p->drag = Drag::None;
    // Columns count from 1, so 0 matches none and the first sorting click on a header starts
    // ascending.
    p->sortCol = 0;
    p->defaultColPx = -1;
    p->defaultRowPx = -1;
    p->colsGiven = {};
    p->rowsGiven = {};
    p->followWhenShown = false;
    p->colStamp = 0;
    p->rowStamp = 0;
    p->merges.clear();
    clearSpans();
    setModel(model);
    if (!model)
        return;
    auto repaintAll = [this] {
        viewport()->update();
        p->columns->viewport()->update();
        p->rows->viewport()->update();
    };
    // Connected after setModel because slots run in connection order: on a model reset the view's
    // own handling comes first, then applyLayout.
    p->modelConnections << connect(model, &SheetModel::layoutSettingsChanged, this, &SheetView::applyLayout)
                        << connect(model, &QAbstractItemModel::modelReset, this, &SheetView::applyLayout)
                        << connect(model, &SheetModel::selectionChanged, this, repaintAll)
                        << connect(model, &SheetModel::activeCellChanged, this, &SheetView::followActiveCell);
    applyLayout();
    // The model sends no signal for the state it already has, so its active cell is fetched once
    // here.
    followActiveCell(model->activeCol(), model->activeRow());
}

SheetModel* SheetView::sheetModel() const
{
    return p->model;
}

namespace {

// Gives a hidden view its model when the view is first shown, unless it was given one meanwhile.
class SheetAttachOnShow : public QObject {
public:
    // As a child of the view the helper cannot outlive it, and the QPointer turns null if the
    // model is destroyed before the view is shown.
    SheetAttachOnShow(SheetView* view, SheetModel* model)
        : QObject(view)
        , m_model(model)
    {
    }
    // An event filter sees the Show event before the view's own showEvent does. It works once: it
    // removes itself, and uses deleteLater because it is still running inside its own method.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* view = static_cast<SheetView*>(watched);
            if (m_model && !view->sheetModel())
                view->setSheetModel(m_model);
            view->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<SheetModel> m_model;
};

} // namespace

void setSheetModelWhenShown(SheetView& view, SheetModel* model)
{
    // A model put off before is dropped. (The helper has no meta-object of its own: found by its type.)
    std::vector<SheetAttachOnShow*> earlier;
    // Collected first and deleted afterwards, since deleting a child changes the very list being
    // walked.
    for (QObject* child : view.children())
        if (auto* pending = dynamic_cast<SheetAttachOnShow*>(child))
            earlier.push_back(pending);
    for (SheetAttachOnShow* pending : earlier) {
        view.removeEventFilter(pending);
        delete pending;
    }
    // With no model, or with the view already on screen, there is no show to wait for.
    if (!model || view.isVisible()) {
        view.setSheetModel(model);
        return;
    }
    // The helper attaches its model only if the view has none by then, so an earlier model has to
    // be taken off here.
    view.setSheetModel(nullptr);
    view.installEventFilter(new SheetAttachOnShow(&view, model));
}

// --- units -----------------------------------------------------------------------------------------------

QFont sheetDefaultFont(const SheetModel* m)
{
    const CellStyle st = m ? m->defaultStyle() : CellStyle {};
    QFont f(st.fontName);
    // Qt accepts only point sizes above zero, so any other size falls back to 8.25.
    f.setPointSizeF(st.fontSize > 0 ? st.fontSize : 8.25);
    return f;
}

namespace {

// Character widths of the model's default font (the font's own metrics, not the widget's).
int viewWidthToPixels(const SheetModel* m, double width)
{
    return width <= 0 ? 0 : widthPixels(width, QFontMetricsF(sheetDefaultFont(m)).averageCharWidth());
}

double viewPixelsToWidth(const SheetModel* m, int pixels)
{
    const double charWidth = QFontMetricsF(sheetDefaultFont(m)).averageCharWidth();
    // Takes off 4 pixels before dividing, so with characters 6 pixels wide, 64 pixels are 10
    // characters. Widths of 4 pixels or less count as 0 and never turn negative.
    return pixels <= 4 || charWidth <= 0 ? 0.0 : (pixels - 4) / charWidth;
}

} // namespace

int widthToPixels(const SheetModel& model, double width)
{
    return viewWidthToPixels(&model, width);
}

double pixelsToWidth(const SheetModel& model, int pixels)
{
    return viewPixelsToWidth(&model, pixels);
}

int SheetView::widthToPixels(double width) const
{
    return viewWidthToPixels(p->model, width);
}

double SheetView::pixelsToWidth(int pixels) const
{
    return viewPixelsToWidth(p->model, pixels);
}

int SheetView::heightToPixels(double height) const
{
    return heightPixels(height, logicalDpiY());
}

void SheetView::followActiveCell(int col, int row)
{
    if (!p->model)
        return;
    const QModelIndex idx = p->model->cellIndex(col, row);
    if (idx.isValid() && idx != currentIndex()) {
        // NoUpdate moves the current index without touching Qt's selection, as the model keeps the
        // real one. A hidden view may not have its final size yet, so its scrolling is left to
        // showEvent.
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        if (isVisible())
            scrollTo(idx);
        else
            p->followWhenShown = true;
    }
    viewport()->update();
}

void SheetView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Shown, the view has its size (its resize comes before its show).
    if (std::exchange(p->followWhenShown, false) && currentIndex().isValid())
        scrollTo(currentIndex());
}

// --- selection by mouse ----------------------------------------------------------------------------------

bool SheetView::cellUnder(const QPoint& pos, int& col, int& row, bool clampToViewport) const
{
    QPoint at = pos;
    // Clamping makes a position beyond the edge stand for the nearest visible cell. The result can
    // still be false, when the sheet ends before the viewport does; col and row are then left
    // unchanged.
    if (clampToViewport) {
        const QRect area = viewport()->rect();
        at.setX(std::clamp(at.x(), area.left(), area.right()));
        at.setY(std::clamp(at.y(), area.top(), area.bottom()));
    }
    const QModelIndex idx = indexAt(at);
    if (!idx.isValid())
        return false;
    col = idx.column() + 1;
    row = idx.row() + 1;
    return true;
}

bool SheetView::cellAt(const QPoint& viewportPos, int& col, int& row) const
{
    return cellUnder(viewportPos, col, row, false);
}

bool SheetView::onBlockBorder(const QPoint& pos) const
{
    SheetModel* m = p->model;
    if (!m || !m->allowDragDrop() || !m->isBlockSelected())
        return false;
    const Block b = m->selection();
    // Whole columns or rows have -1 in place of a corner, so there are no two cells to measure
    // between.
    if (b.allCols() || b.allRows())
        return false;
    const QRect r = visualRect(m->cellIndex(std::min(b.col, b.col2), std::min(b.row, b.row2)))
                        .united(visualRect(m->cellIndex(std::max(b.col, b.col2), std::max(b.row, b.row2))));
    // Inside the enlarged rectangle but outside the shrunken one: a band reaching BorderGrip
    // pixels to either side of the edge.
    return r.adjusted(-BorderGrip, -BorderGrip, BorderGrip, BorderGrip).contains(pos)
        && !r.adjusted(BorderGrip, BorderGrip, -BorderGrip, -BorderGrip).contains(pos);
}

namespace {

bool blockHolds(const Block& b, int col, int row)
{
    // Corners may come in any order: a block dragged from column 5, row 8 to column 2, row 3 holds
    // column 4, row 5.
    const bool inCols = b.allCols() || (col >= std::min(b.col, b.col2) && col <= std::max(b.col, b.col2));
    const bool inRows = b.allRows() || (row >= std::min(b.row, b.row2) && row <= std::max(b.row, b.row2));
    return inCols && inRows;
}

} // namespace

void SheetView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    SheetModel* m = p->model;
    int col = 0, row = 0;
    // As in spreadsheets, a right click outside the selection makes the clicked cell current first, so
    // that the context menu's commands act where the user clicked; inside the selection the block stays.
    if (m && event->button() == Qt::RightButton && cellUnder(pos, col, row, false)
        && !blockHolds(m->selection(), col, row)) {
        // leaveCell goes out before setActiveCell, while the model still names the cell being
        // left.
        if (col != m->activeCol() || row != m->activeRow())
            emit leaveCell(m->activeCol(), m->activeRow(), col, row);
        m->setActiveCell(col, row);
    }
    emit mouseDown(event->button(), event->modifiers(), viewport()->mapTo(this, pos));
    if (!m || event->button() != Qt::LeftButton || !cellUnder(pos, col, row, false))
        return;
    // The release compares with this anchor, and blockDrawn starts false so that a press without a
    // drag is reported as a click.
    p->anchorCol = col;
    p->anchorRow = row;
    p->blockDrawn = false;

    // Tested before the border and the selection, so pressing a button cell neither starts a block
    // move nor changes the active cell.
    if (m->cellType(col, row).kind == CellKind::Button) {
        p->drag = Drag::Button;
        p->delegate->setPressedButton(col, row);
        viewport()->update(visualRect(m->cellIndex(col, row)));
        return;
    }
    if (onBlockBorder(pos)) {
        p->drag = Drag::Move;
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift extends from the active cell, which stays the anchor.
        m->setSelection(m->activeCol(), m->activeRow(), col, row);
        p->anchorCol = m->activeCol();
        p->anchorRow = m->activeRow();
        // Shift may have made a block already, so a release without any move in between still
        // reports it.
        p->blockDrawn = m->isBlockSelected();
        p->drag = Drag::Cells;
        return;
    }
    if (col != m->activeCol() || row != m->activeRow())
        emit leaveCell(m->activeCol(), m->activeRow(), col, row);
    m->setActiveCell(col, row);
    p->drag = Drag::Cells;
}

void SheetView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // With no drag under way a move only sets the cursor, showing where a press would pick up the
    // block.
    if (p->drag == Drag::None) {
        viewport()->setCursor(onBlockBorder(pos) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    if (p->drag != Drag::Cells)
        return;
    // Past the edge the sheet scrolls one step, so a drag can reach cells out of sight.
    const QRect area = viewport()->rect();
    if (pos.y() > area.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    else if (pos.y() < area.top())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (pos.x() > area.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
    else if (pos.x() < area.left())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);
    int col = 0, row = 0;
    if (!cellUnder(pos, col, row, true))
        return;
    p->model->setSelection(p->anchorCol, p->anchorRow, col, row);
    // Read afresh on each move, so the release goes by what is selected at the end, not by a block
    // that existed on the way.
    p->blockDrawn = p->model->isBlockSelected();
}

void SheetView::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before anything else: dropBlock may put up a message, and by then the gesture must
    // be over.
    const Drag drag = std::exchange(p->drag, Drag::None);
    SheetModel* m = p->model;
    if (!m || event->button() != Qt::LeftButton)
        return;
    int col = 0, row = 0;
    // Only a move is clamped, so a block released past the edge lands at the nearest visible cell,
    // while a button released outside the viewport is not clicked.
    const bool onCell = cellUnder(event->position().toPoint(), col, row, drag == Drag::Move);
    switch (drag) {
    case Drag::Button:
        // Cells start at (1, 1), so (0, 0) means that no button is pressed.
        p->delegate->setPressedButton(0, 0);
        viewport()->update();
        if (onCell && col == p->anchorCol && row == p->anchorRow)
            emit buttonClicked(col, row);
        break;
    case Drag::Move:
        if (onCell && (col != p->anchorCol || row != p->anchorRow)) {
            const Block b = m->selection();
            // Keeps the grabbed cell under the mouse: columns 3 to 5 grabbed at 4 and released at
            // 7 start at 3 + 7 - 4 = 6. A result left of column 1 or above row 1 drops nothing.
            const int left = std::min(b.col, b.col2) + col - p->anchorCol;
            const int top = std::min(b.row, b.row2) + row - p->anchorRow;
            if (left >= 1 && top >= 1)
                dropBlock(b, left, top, (event->modifiers() & Qt::ControlModifier) != 0);
        }
        break;
    case Drag::Cells:
        if (p->blockDrawn)
            emit blockSelected();
        else
            emit cellClicked(p->anchorCol, p->anchorRow);
        break;
    default:
        break;
    }
}

void SheetView::dropBlock(const Block& block, int left, int top, bool copy)
{
    SheetModel* m = p->model;
    // These are distances between corners, one less than the counts: columns 3 to 5 give 2, so a
    // target from 6 ends at 8. blockFits takes counts, hence the + 1, added in 64 bits.
    const int width = std::abs(block.col2 - block.col);
    const int height = std::abs(block.row2 - block.row);
    const Block target { left, top, left + width, top + height };
    const QString title = QStringLiteral("Confirmation");
    if (!SheetModel::blockFits(left, top, qint64(width) + 1, qint64(height) + 1)) {
        ui::prompter().message(QStringLiteral("The moved cells would run past the end of the sheet."),
            ui::Buttons::Ok, ui::Icon::Exclamation, title);
        return;
    }
    // A moved block's own cells are no data in its way; a copy would overwrite them too.
    const bool overwrites = copy ? m->holdsText(target) : m->holdsText(target, block);
    // Any answer but Yes leaves the sheet as it was, and No is the preset one.
    if (overwrites
        && ui::prompter().message(QStringLiteral("There is already data here. Replace it?"),
               ui::Buttons::YesNo, ui::Icon::Question, title, ui::Answer::No)
            != ui::Answer::Yes)
        return;
    editFromEventLoop(title, [&] {
        if (copy)
            m->copyBlock(block, left, top);
        else
            m->moveBlock(block, left, top);
    });
}

void SheetView::mouseDoubleClickEvent(QMouseEvent* event)
{
    int col = 0, row = 0;
    if (event->button() != Qt::LeftButton || !p->model
        || !cellUnder(event->position().toPoint(), col, row, false))
        return;
    if (p->model->cellType(col, row).kind == CellKind::Button) {
        mousePressEvent(event); // a quick second click on a button is another press
        return;
    }
    // The first click has already made the cell current. No drag is started here, so the release
    // that follows finds Drag::None and reports nothing.
    edit(p->model->cellIndex(col, row));
}

// --- header selection and sorting ------------------------------------------------------------------------

void SheetView::headerPressed(Qt::Orientation orientation, int section, Qt::KeyboardModifiers modifiers)
{
    SheetModel* m = p->model;
    if (!m)
        return;
    const int index = section + 1;
    p->drag = Drag::Header;
    const Block sel = m->selection();
    const bool extend = (modifiers & Qt::ShiftModifier) != 0;
    if (orientation == Qt::Horizontal) {
        // Shift extends only from selected whole columns: with 2 to 4 selected from 2, Shift on 6
        // gives 2 to 6. With the whole sheet selected, sel.col is -1 and no anchor, so the pressed
        // column becomes one.
        p->headerAnchor = extend && sel.allRows() && !sel.allCols() ? sel.col : index;
        if (m->userColAction() == 1 && !extend) {
            // Pressing the column sorted last turns the order round; another column starts
            // ascending. With Shift the press only extends the selection.
            p->sortAscending = p->sortCol == index ? !p->sortAscending : true;
            p->sortCol = index;
            editFromEventLoop(QStringLiteral("Confirmation"), [&] { m->sortRows(index, p->sortAscending); });
        }
        m->setSelection(p->headerAnchor, AllCells, index, AllCells);
    } else {
        // The same rule for rows, which have no sorting.
        p->headerAnchor = extend && sel.allCols() && !sel.allRows() ? sel.row : index;
        m->setSelection(AllCells, p->headerAnchor, AllCells, index);
    }
}

void SheetView::headerDragged(Qt::Orientation orientation, int section)
{
    // The anchor is valid only after headerPressed, so drags that did not begin there are ignored.
    if (!p->model || p->drag != Drag::Header)
        return;
    if (orientation == Qt::Horizontal)
        p->model->setSelection(p->headerAnchor, AllCells, section + 1, AllCells);
    else
        p->model->setSelection(AllCells, p->headerAnchor, AllCells, section + 1);
}

void SheetView::headerReleased(Qt::Orientation)
{
    if (p->drag != Drag::Header)
        return;
    p->drag = Drag::None;
    emit blockSelected();
}

// Qt's own selection is switched off in the constructor, so selecting everything means giving the
// model a block of four -1 values, then reporting it like a block drawn by mouse.
void SheetView::selectAll()
{
    if (!p->model)
        return;
    p->model->setSelection(AllCells, AllCells, AllCells, AllCells);
    emit blockSelected();
}

} // namespace grid
