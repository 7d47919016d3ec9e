// The regression family's procedures and its rows in the command table.
#pragma once

namespace shell {
class CommandTable;
class OrvexMainMDI;
}  // namespace shell

namespace regression {

// OK of the column choice in mode 12: X in SelectedColumn1, Y in SelectedColumn2.
void RegressionView(shell::OrvexMainMDI& main, bool confirmed);

// OK of the column choice in mode 11: the two paired columns and the hypothesised correlation.
void CorrelationAnalysis(shell::OrvexMainMDI& main, bool confirmed);

// The normality tool: selection, NormalityVariable, the W report.
void NormalTestView(shell::OrvexMainMDI& main);

void registerRegression(shell::CommandTable& table);

}  // namespace regression
