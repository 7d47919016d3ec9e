// The graph procedures of the Tools and Graph menus and their registration.
#pragma once

#include <QString>

namespace shell {
class CommandTable;
class OrvexMainMDI;
}  // namespace shell

namespace graphs {

void HistogramView(shell::OrvexMainMDI& main);
void ScatterSelectView(shell::OrvexMainMDI& main, bool confirmed);
void ParetoSelectView(shell::OrvexMainMDI& main, bool confirmed);
void BoxPlotView(shell::OrvexMainMDI& main);
void RunResultView(shell::OrvexMainMDI& main);
void DotPlotView(shell::OrvexMainMDI& main, bool confirmed);
void BarPlotView(shell::OrvexMainMDI& main, bool confirmed);
void PieChartRun(shell::OrvexMainMDI& main, bool confirmed);
void RaderPlotView(shell::OrvexMainMDI& main, bool confirmed);

void registerGraphs(shell::CommandTable& table);

}  // namespace graphs
