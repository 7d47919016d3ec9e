// The capability analysis and the descriptive statistics: worksheet block in, a filled result window out.
#pragma once

namespace shell {
class CommandTable;
class OrvexMainMDI;
} // namespace shell

namespace capability {

// The tool "mnuPCR": checks the selection, logs the start and shows CpkForm, whose OK runs CpkResultView.
void CpkSelect(shell::OrvexMainMDI& main);
// Reads the block with the limits and the subgroup choice of CpkForm; the report and the capability chart.
void CpkResultView(shell::OrvexMainMDI& main);
// The tool "mnuBasicStat": thirteen statistics of the selected numbers in a grid-only window.
void DescriptiveStatView(shell::OrvexMainMDI& main);

// The two tools and the procedures they start.
void registerCapability(shell::CommandTable& table);

} // namespace capability
