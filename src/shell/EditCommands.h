// Cut, copy, paste, result copy, delete, row and column insert/delete, the header-sort switch, cell type.
#pragma once

namespace grid {
class SheetModel;
}

namespace shell {

class DocumentWindow;
class OrvexMainMDI;

// The editable grid of a worksheet (OrvexSheet) or design sheet (DOESheet); null for other windows.
grid::SheetModel* editableSheet(DocumentWindow* window);

// These act on the window whose handle is ActiveChildHwnd, by its kind; another kind does nothing.
void EditCut(OrvexMainMDI& main);
void EditCopy(OrvexMainMDI& main);
void EditPaste(OrvexMainMDI& main);
void ResultCopy(OrvexMainMDI& main);
void WorkSheetDel(OrvexMainMDI& main);

// These act on the active child when it is a worksheet. action: 1 insert row, 2 insert column,
// 3 delete row, 4 delete column, each one at the active cell; other values do nothing.
void RowColInsertDelete(OrvexMainMDI& main, int action);
void SortToggle(OrvexMainMDI& main);

void CellTypeShow(OrvexMainMDI& main);

} // namespace shell
