// The xbar-R, xbar and R chart procedures: worksheet block in, a filled control-chart window out.
#pragma once

namespace shell {
class CommandTable;
class OrvexMainMDI;
}

namespace controlcharts {

// Called by the OK of the two-chart limit dialog: limits estimated or typed (UserLimits), the x-axis
// label dialog, then both charts over the Data page.
void XbarRView(shell::OrvexMainMDI& main);
// The commands "mnuBarX" and "mnuR": one chart with estimated limits, no dialog.
void XbarView(shell::OrvexMainMDI& main);
void RView(shell::OrvexMainMDI& main);

// The control-chart tools and the procedures their dialogs start by name.
void registerControlCharts(shell::CommandTable& table);

} // namespace controlcharts
