// The standard-deviation chart procedures (xbar-s, s) and their tool rows.
#pragma once

namespace shell {
class CommandTable;
class OrvexMainMDI;
} // namespace shell

namespace controlcharts {

void BarXSView(shell::OrvexMainMDI& main);
void SView(shell::OrvexMainMDI& main);

void registerStdDevCharts(shell::CommandTable& table);

} // namespace controlcharts
