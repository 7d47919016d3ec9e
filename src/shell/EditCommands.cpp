// The editing commands of the main window, each on the grid or chart of the window it finds.
#include "shell/EditCommands.h"

#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/Prompter.h"
#include "shell/CellTypeDialog.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

namespace shell {

grid::SheetModel* editableSheet(DocumentWindow* window)
{
    if (auto* doc = qobject_cast<OrvexDoc*>(window))
        return doc->OrvexSheet();
    if (auto* design = qobject_cast<DOEDoc*>(window))
        return design->DOESheet();
    return nullptr;
}

namespace {

// The clipboard takes a text in one piece, so a selection whose text would be too long is refused
// rather than left to exhaust the memory.
void copyRefused()
{
    ui::prompter().message(QStringLiteral("The selection is too large to copy."), ui::Buttons::Ok,
        ui::Icon::Exclamation, QStringLiteral("Copy"));
}

void refused(const QString& text, const QString& title)
{
    ui::prompter().message(text, ui::Buttons::Ok, ui::Icon::Exclamation, title);
}

} // namespace

void EditCut(OrvexMainMDI& main)
{
    grid::SheetModel* sheet = editableSheet(main.activeChildByHandle());
    if (sheet && !sheet->clipboardCut())
        copyRefused();
}

void EditCopy(OrvexMainMDI& main)
{
    DocumentWindow* window = main.activeChildByHandle();
    if (grid::SheetModel* sheet = editableSheet(window)) {
        if (!sheet->clipboardCopy())
            copyRefused();
        return;
    }
    if (window && !window->copyToClipboard())
        copyRefused();
}

void EditPaste(OrvexMainMDI& main)
{
    // Worksheets only: a design sheet's layout belongs to its creator.
    auto* doc = qobject_cast<OrvexDoc*>(main.activeChildByHandle());
    if (doc && !doc->OrvexSheet()->clipboardPaste())
        refused(grid::SheetModel::pasteRefusal(), QStringLiteral("Paste"));
}

void ResultCopy(OrvexMainMDI& main)
{
    DocumentWindow* window = main.activeChildByHandle();
    grid::SheetModel* grid = window ? window->resultGrid() : nullptr;
    if (!grid)
        return;
    if (grid->selectionCount() == 0)
        grid->setSelection(0, 0, grid->maxCols(), grid->maxRows());
    if (!grid->clipboardCopy())
        copyRefused();
}

void WorkSheetDel(OrvexMainMDI& main)
{
    DocumentWindow* window = main.activeChildByHandle();
    if (auto* doc = qobject_cast<OrvexDoc*>(window)) {
        grid::SheetModel* sheet = doc->OrvexSheet();
        const grid::Block cleared { sheet->selBlockCol(), sheet->selBlockRow(), sheet->selBlockCol2(),
            sheet->selBlockRow2() };
        sheet->clearRange(cleared.col, cleared.row, cleared.col2, cleared.row2, false);
        // The worksheet's own set-up again. The alignment goes to the cleared block only: set on the
        // whole sheet it would undo the alignment of every cell the user did not clear.
        sheet->setColHeaderRows(2);
        sheet->setAllowDragDrop(true);
        sheet->setClipboardOptions(0);
        sheet->setColWidth(0, 6);
        sheet->setColHeaderRows(2);
        sheet->setColHeadersAutoText(1);
        sheet->setTypeHAlign(cleared, grid::HAlign::Left);
        sheet->setColHeadersAutoTextIndex(0);
        return;
    }
    if (auto* design = qobject_cast<DOEDoc*>(window)) {
        grid::SheetModel* sheet = design->DOESheet();
        sheet->clearRange(
            sheet->selBlockCol(), sheet->selBlockRow(), sheet->selBlockCol2(), sheet->selBlockRow2(), false);
    }
}

void RowColInsertDelete(OrvexMainMDI& main, int action)
{
    auto* doc = qobject_cast<OrvexDoc*>(main.activeChild());
    if (!doc || action < 1 || action > 4)
        return;
    grid::SheetModel* sheet = doc->OrvexSheet();
    const QString offTheSheet = QStringLiteral("Cannot shift cells that hold data off the sheet.");
    switch (action) {
    case 1:
        if (!sheet->insertSheetRows(sheet->activeRow(), 1))
            refused(offTheSheet, QStringLiteral("Insert Rows"));
        break;
    case 2:
        if (!sheet->insertCols(sheet->activeCol(), 1))
            refused(offTheSheet, QStringLiteral("Insert Columns"));
        break;
    case 3:
        sheet->deleteRows(sheet->activeRow(), 1);
        break;
    default:
        sheet->deleteCols(sheet->activeCol(), 1);
        break;
    }
}

void SortToggle(OrvexMainMDI& main)
{
    auto* doc = qobject_cast<OrvexDoc*>(main.activeChild());
    if (!doc)
        return;
    menubar::MenuBar* bar = main.OrvexMDI();
    menubar::Tool* formatMark = bar->band(QStringLiteral("barFormat"))->tool(QStringLiteral("mnuSort"));
    menubar::Tool* popupMark = bar->band(QStringLiteral("mnuWorkSheetMenu"))->tool(QStringLiteral("mnuSort"));
    const bool sorting = !formatMark->checked();
    doc->OrvexSheet()->setUserColAction(sorting ? 1 : 0);
    formatMark->setChecked(sorting);
    popupMark->setChecked(sorting);
}

void CellTypeShow(OrvexMainMDI& main)
{
    CellTypeDialogShow(main);
}

} // namespace shell
