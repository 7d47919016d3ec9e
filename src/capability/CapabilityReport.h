// The capability report grid: the rows of the two-sided and one-sided layouts and their formatting.
#pragma once

#include "capability/CapabilityStatistics.h"

#include <QString>
#include <utility>
#include <vector>

namespace grid {
class SheetModel;
}

namespace capability {

// Label and value text of each report row, top to bottom: 16 rows for two limits, 13 for one.
std::vector<std::pair<QString, QString>> capabilityReportRows(const CapabilityStatistics& s);

// Writes the rows into a result grid and formats it: two plain columns, headers hidden, values right.
void fillCapabilityReport(grid::SheetModel& grid, const CapabilityStatistics& s);

} // namespace capability
