// The xbar-R, xbar and R chart procedures: worksheet block in, a filled control-chart window out.
#pragma once

namespace shell {
class OrvexMainMDI;
}

namespace controlcharts {

// Called by the OK of the two-chart limit dialog: limits estimated or typed (UserLimits), the x-axis
// label dialog, then both charts over the Data page.
void XbarRView(shell::OrvexMainMDI& main);
// The commands "mnuBarX" and "mnuR": one chart with estimated limits, no dialog.
void XbarView(shell::OrvexMainMDI& main);
void RView(shell::OrvexMainMDI& main);

// Makes the three procedures callable by name.
void registerProcedures(shell::OrvexMainMDI& main);

} // namespace controlcharts
