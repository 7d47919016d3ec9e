// Which commands the menus and toolbars offer, written when a document window is activated or deactivated.
#pragma once

namespace shell {

class OrvexMainMDI;

// Each writes absolute tool states; a tool a handler does not name keeps its state.
// userColAction: the worksheet grid's header-click sorting (the sort marks follow 0 or 1).
void worksheetActivated(OrvexMainMDI& main, int userColAction);
void worksheetDeactivated(OrvexMainMDI& main);
void designSheetActivated(OrvexMainMDI& main);
void designSheetDeactivated(OrvexMainMDI& main);
// Control-chart and result windows.
void outputWindowActivated(OrvexMainMDI& main);

// Switches the row/column, rename and find tools on again after a block selection switched them off.
void EditToolsEnable(OrvexMainMDI& main);
inline void DesignEditToolsEnable(OrvexMainMDI& main) { EditToolsEnable(main); }

}  // namespace shell
