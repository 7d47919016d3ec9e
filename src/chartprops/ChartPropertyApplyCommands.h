// The Apply and OK buttons of the property dialog.
#pragma once

#include "chartprops/ChartPropertyApplyValues.h"

namespace shell {
class OrvexMainMDI;
}

namespace chartprops {

class ChartPropertyForm;

// What the dialog's controls show now.
ChartPropertyValues shownValues(const ChartPropertyForm& form);

// Takes the controls as loaded as the measure of what the user changes, and connects Apply and OK.
// Runs once for each loaded instance, after it was loaded from the chart.
void connectApplyCommands(shell::OrvexMainMDI& main, ChartPropertyForm& form);

// Apply: writes what changed since loading (or since the last Apply) into the edited chart; the dialog
// stays open. False when an entry was refused (the user was told, nothing was written).
bool CmdApply_Click(shell::OrvexMainMDI& main, ChartPropertyForm& form);
// OK: the same, then the dialog unloads; a refused entry keeps it open for the correction.
void CmdOk_Click(shell::OrvexMainMDI& main, ChartPropertyForm& form);

} // namespace chartprops
