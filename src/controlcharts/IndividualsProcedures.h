// The individuals chart procedures (x-MR, MR) and their tool rows.
#pragma once

namespace shell {
class CommandTable;
class OrvexMainMDI;
} // namespace shell

namespace controlcharts {

void XRsView(shell::OrvexMainMDI& main);
void MRView(shell::OrvexMainMDI& main);

void registerIndividualCharts(shell::CommandTable& table);

} // namespace controlcharts
