// The grid widget's keyboard and in-place editing: selection keys, Enter and Tab, committing entries.
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewPrivate.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/Prompter.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <optional>

namespace grid {

namespace {

// The row or column `by` steps on from `from` (within 1..last), moved on in the same direction past hidden
// ones to the next shown; when none is shown that way, back towards `from` to the nearest shown, or `from`.
int shownStep(int from, int by, int last, const std::function<bool(int)>& shown)
{
    const int dir = by < 0 ? -1 : 1;
    int at = std::clamp(from + by, 1, last);
    for (int k = at; k >= 1 && k <= last; k += dir)
        if (shown(k))
            return k;
    for (int k = at; k != from; k -= dir)
        if (shown(k))
            return k;
    return from;
}

} // namespace

// --- keyboard --------------------------------------------------------------------------------------------

void SheetView::keyPressEvent(QKeyEvent* event)
{
    emit keyDown(event->key(), event->modifiers());
    SheetModel* m = p->model;
    if (!m || state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Clearing is the owner's command (the worksheet's Delete), never the grid's own.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        event->accept();
        return;
    }
    const bool clipboardKey = event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Paste);
    if (clipboardKey) {
        // With clipboard options 0 the owner's commands do the clipboard work.
        if (m->clipboardOptions() != 0) {
            const bool copy = event->matches(QKeySequence::Copy), cut = event->matches(QKeySequence::Cut);
            editFromEventLoop(copy ? QStringLiteral("Copy") : cut ? QStringLiteral("Cut") : QStringLiteral("Paste"), [&] {
                if (copy)
                    m->clipboardCopy();
                else if (cut)
                    m->clipboardCut();
                else if (!m->clipboardPaste())
                    ui::prompter().message(
                        SheetModel::pasteRefusal(), ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Paste"));
            });
        }
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        stepActiveCell(event->modifiers() & Qt::ShiftModifier ? MoveUp : MoveDown);
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        stepActiveCell(back ? MoveLeft : MoveRight);
        event->accept();
        return;
    }
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
        || event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_PageUp
        || event->key() == Qt::Key_PageDown;
    if (arrow && (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+arrows move the block's far end; the active cell stays its anchor. The far end passes over
        // hidden rows and columns, as the active cell does, and a page is as many rows as the default
        // height fits (the first row may be hidden, of no height).
        const Block b = m->selection();
        const bool explicitBlock = !b.allCols() && !b.allRows();
        int col = explicitBlock ? b.col2 : m->activeCol();
        int row = explicitBlock ? b.row2 : m->activeRow();
        const int page
            = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
        const auto colShown = [this](int c) { return !isColumnHidden(c - 1); };
        const auto rowShown = [this](int r) { return !isRowHidden(r - 1); };
        switch (event->key()) {
        case Qt::Key_Up:
            row = shownStep(row, -1, std::max(m->maxRows(), 1), rowShown);
            break;
        case Qt::Key_Down:
            row = shownStep(row, 1, std::max(m->maxRows(), 1), rowShown);
            break;
        case Qt::Key_Left:
            col = shownStep(col, -1, std::max(m->maxCols(), 1), colShown);
            break;
        case Qt::Key_Right:
            col = shownStep(col, 1, std::max(m->maxCols(), 1), colShown);
            break;
        case Qt::Key_PageUp:
            row = shownStep(row, -page, std::max(m->maxRows(), 1), rowShown);
            break;
        default:
            row = shownStep(row, page, std::max(m->maxRows(), 1), rowShown);
            break;
        }
        m->setSelection(m->activeCol(), m->activeRow(), col, row);
        scrollTo(m->cellIndex(col, row));
        if (m->isBlockSelected())
            emit blockSelected();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SheetView::keyboardSearch(const QString&) { }

bool SheetView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return false;
    const QModelIndex index = p->editIndex.isValid() ? QModelIndex(p->editIndex) : currentIndex();
    QWidget* editor = index.isValid() ? indexWidget(index) : nullptr;
    if (!editor)
        return false;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool SheetView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The line editor lays its whole text out at every keystroke: a longer text is not opened in it (nor
    // cut to what it takes, which would lose the rest on Enter).
    // A hidden cell takes no typing: the active cell stands on one only when every row or every column
    // is hidden, and a value typed there would go where nobody sees it.
    if (p->model && index.isValid()
        && (p->model->rowHidden(index.row() + 1) || p->model->colHidden(index.column() + 1)))
        return false;
    const bool starts = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (starts && p->model && index.isValid() && state() != EditingState && (index.flags() & Qt::ItemIsEditable)) {
        const qsizetype length = p->model->text(index.column() + 1, index.row() + 1).size();
        if (length > MaxEditChars) {
            ui::prompter().message(QStringLiteral("This cell holds a text of %1 characters; a cell is edited with "
                                                  "at most %2. The text stays as it is.")
                                       .arg(basic::countText(length), basic::countText(MaxEditChars)),
                ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Edit"));
            return false;
        }
    }
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened) {
        p->editIndex = index;
        // Seen before the delegate's own key handling, which commits on Enter but cannot tell Shift.
        if (QWidget* editor = indexWidget(index))
            editor->installEventFilter(this);
    }
    return opened;
}

void SheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // As in every spreadsheet, a committed entry moves on: Enter down (Shift+Enter up), Tab right
    // (Shift+Tab left), and the next cell waits for typing rather than opening its editor.
    std::optional<CursorAction> step;
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        step = p->enterGoesUp ? MoveUp : MoveDown;
    else if (hint == QAbstractItemDelegate::EditNextItem)
        step = MoveRight;
    else if (hint == QAbstractItemDelegate::EditPreviousItem)
        step = MoveLeft;
    p->enterGoesUp = false;
    QTableView::closeEditor(editor, step && hint != QAbstractItemDelegate::SubmitModelCache
            ? QAbstractItemDelegate::NoHint : hint);
    if (step)
        stepActiveCell(*step);
}

void SheetView::stepActiveCell(CursorAction action)
{
    if (!p->model)
        return;
    // The view's own cursor moves pass over hidden rows and columns and across merged cells.
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (!next.isValid() || next == currentIndex())
        return;
    setCurrentIndex(next);
    scrollTo(next);
}

void SheetView::commitData(QWidget* editor)
{
    const QModelIndex index = p->editIndex.isValid() && indexWidget(p->editIndex) == editor
        ? QModelIndex(p->editIndex)
        : currentIndex();
    const QString before = p->model && index.isValid() ? p->model->text(index.column() + 1, index.row() + 1) : QString();
    QTableView::commitData(editor);
    if (p->model && index.isValid() && p->model->text(index.column() + 1, index.row() + 1) != before) {
        widenToTypedNumber(index.column() + 1, index.row() + 1);
        emit cellEdited(index.column() + 1, index.row() + 1);
    }
}

void SheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    SheetModel* m = p->model;
    if (!m || !current.isValid())
        return;
    const int col = current.column() + 1;
    const int row = current.row() + 1;
    if (col == m->activeCol() && row == m->activeRow())
        return;
    emit leaveCell(m->activeCol(), m->activeRow(), col, row);
    m->setActiveCell(col, row);
}

} // namespace grid
