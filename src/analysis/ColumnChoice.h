// The column-choice steps: each checks the active worksheet's selection, records the data block, fills
// its selection dialog and shows it; the dialog's OK starts the analysis of AnalysisMode.
#pragma once

namespace shell {
class OrvexMainMDI;
}

namespace analysis {

// Two (or, in mode 14, three) columns for the scatterplot (1), the regression (12) and the one-way (13)
// and two-way (14) analyses of variance. Also keeps the worksheet's column titles in ColumnHeaders,
// indexed by worksheet column.
void VariableSelect(shell::OrvexMainMDI& main);
// Item and quantity columns of the Pareto chart.
void ParetoSelect(shell::OrvexMainMDI& main);
// Two adjacent columns, item and quantity, of the pie chart.
void PieChartSelect(shell::OrvexMainMDI& main);
// An X column and Y columns of the connected line graph (14) and the bar chart (15); one selected
// column draws the line graph in row order at once.
void DotBarPlotSelect(shell::OrvexMainMDI& main);
// An item column and value columns of the radar chart; one selected column draws it in row order.
void RaderPlotSelect(shell::OrvexMainMDI& main);
// The run chart: the x-axis labels, then the columns and the subgroup size.
void RunSelect(shell::OrvexMainMDI& main);

}  // namespace analysis
