// The CUSUM, EWMA, moving-average and CV control-chart procedures and their registration.
#pragma once

namespace shell {
class CommandTable;
class OrvexMainMDI;
}

namespace controlcharts {

void CUSUMView(shell::OrvexMainMDI& main);
void EWMAView(shell::OrvexMainMDI& main);
void MAView(shell::OrvexMainMDI& main);
void CVChartView(shell::OrvexMainMDI& main);

void registerTimeWeightedCharts(shell::CommandTable& table);

} // namespace controlcharts
