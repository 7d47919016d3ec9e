// The worksheet grid's notifications turned into menu-bar states and the two keyboard commands.
#pragma once

#include <QString>
#include <Qt>

namespace grid {
class SheetModel;
}

namespace shell {

class OrvexDoc;
class OrvexMainMDI;

// A block selection switches the row/column and find tools off (worksheet and design sheet alike).
void OrvexSheet_BlockSelected(OrvexMainMDI& main);
// A cell click: the edit tools on again, then the font boxes follow the active cell.
void OrvexSheet_Click(OrvexMainMDI& main, const grid::SheetModel& sheet);
// The font-name and font-size boxes of the format toolbar show the active cell's font.
void syncFontBoxes(OrvexMainMDI& main, const grid::SheetModel& sheet);
// The bold, underline, italic and alignment marks follow the cell being entered.
void OrvexSheet_LeaveCell(OrvexMainMDI& main, const grid::SheetModel& sheet, int newCol, int newRow);
// Ctrl+Shift+K opens the developer information; Delete clears the selected block; the platform's copy, cut,
// paste and select-all keys run the Edit commands of those names.
void OrvexSheet_KeyDown(OrvexMainMDI& main, int key, Qt::KeyboardModifiers modifiers);
// The right button opens the worksheet's context menu.
void OrvexSheet_MouseDown(OrvexMainMDI& main, Qt::MouseButton button);

// The Edit command a key starts in a worksheet ("mnuCopy", "mnuCut", "mnuPaste", "mnuDel", "mnuSelectAll"),
// or empty.
QString standardEditCommand(int key, Qt::KeyboardModifiers modifiers);

// Exactly Shift+Ctrl (no Alt, no Meta) with the K key.
bool isDeveloperInfoKey(int key, Qt::KeyboardModifiers modifiers);

// Connects the worksheet's grid view to the handlers above.
void connectWorksheetEvents(OrvexDoc& doc);

} // namespace shell
