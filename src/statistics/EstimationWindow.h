// How the intervals and tests show a report window or a refusal.
#pragma once

#include "statistics/EstimationReportGrid.h"

#include <QString>

#include <vector>

namespace analysis {
class DataChart;
}
namespace grid {
class SheetModel;
class SheetView;
} // namespace grid
namespace shell {
class OrvexMainMDI;
struct SharedState;
} // namespace shell

namespace statistics {

// A new grid-only result window, hidden, captioned by the analysis's tool.
analysis::DataChart* openReportWindow(shell::OrvexMainMDI& main, const QString& band, const QString& tool);
// Widens each shown column that is narrower than its longest text, so no label or number is cut off.
void fitReportColumns(grid::SheetView& view, const ReportGrid& report);
// The same for a sheet whose view is given it later: the widths are those any view of it shows. With
// gathered (what writeReportGrid kept of the report's runs), the runs are not read again for their span.
void fitReportColumns(grid::SheetModel& sheet, const ReportGrid& report, const ReportRunExtents* gathered = nullptr);
// The report written, the window shown, the completed line logged.
void showReport(shell::OrvexMainMDI& main, analysis::DataChart& window, const ReportGrid& report,
    const QString& completedLine);
// The refusal's message box ("Confirmation Data") and its cancel line; the window, if any, given up.
void refuseReport(shell::OrvexMainMDI& main, const Refusal& refusal, analysis::DataChart* window = nullptr);

} // namespace statistics
