// The chart-property command: opens the property dialog on the chart clicked last.
#pragma once

namespace shell {
class CommandTable;
class OrvexMainMDI;
} // namespace shell

namespace chartprops {

// Shows the dialog modally; a fresh instance is loaded from the chart before it shows.
void showChartProperty(shell::OrvexMainMDI& main);

void registerChartProps(shell::CommandTable& table);

} // namespace chartprops
