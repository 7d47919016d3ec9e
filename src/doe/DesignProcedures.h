// The design procedures: the sheet generator, the one-way and two-way design analyses, and their rows.
#pragma once

#include "doe/DesignSheet.h"

namespace shell {
class CommandTable;
class OrvexMainMDI;
} // namespace shell

namespace doe {

// mnuOneDesign, mnuTwoDesign and mnuFactorDesign show the design dialogs; the design sheets' buttons start
// DOEOnewayANOVA, DOETwowayANOVA and DOEFactorialANOVA.
void registerDoe(shell::CommandTable& table);

// The design variables of a main window: set by the dialogs, read by the generator, set again by the
// analyses from the sheet they read.
DesignVariables& designVariables(shell::OrvexMainMDI& main);

// A new design sheet of the kind from the design variables; it becomes CurrentDesignSheet.
void DOEDesign(shell::OrvexMainMDI& main, DesignKind kind);

// The analyses of the active design sheet.
void DOEOnewayANOVA(shell::OrvexMainMDI& main);
void DOETwowayANOVA(shell::OrvexMainMDI& main);
void DOEFactorialANOVA(shell::OrvexMainMDI& main);

} // namespace doe
