// The analysis-of-variance procedures of the main window and their command rows.
#pragma once

namespace shell {
class CommandTable;
class OrvexMainMDI;
} // namespace shell

namespace anova {

// One-way analysis of the factor column SelectedColumn1 and the response column SelectedColumn2 over the
// data block's rows; called by the two-column selection dialog's OK.
void OnewayANOVA(shell::OrvexMainMDI& main, bool selectionConfirmed);

// Two-way analysis of factor A (SelectedColumn1), factor B (SelectedColumn2) and the response
// (XLabelColumn); called by the three-column selection dialog's OK.
void TwowayANOVA(shell::OrvexMainMDI& main, bool selectionConfirmed);

// A second two-way report on the same three columns: the ANOVA table and its decisions only. No
// command or dialog starts it.
void TwowayANOVAInfoSave(shell::OrvexMainMDI& main, bool selectionConfirmed);

void registerAnova(shell::CommandTable& table);

} // namespace anova
