// The Pareto chart: items ranked by quantity, "Other" rows gathered last, bars and the cumulative line.
#pragma once

#include "graphs/GraphCommon.h"

#include <optional>
#include <span>
#include <vector>

namespace chart {
class ChartModel;
}
namespace grid {
class SheetModel;
}

namespace graphs {

namespace ParetoTexts {
inline const QString Start = QStringLiteral("Pareto chart generation is starting");
inline const QString Completed = QStringLiteral("Pareto chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel pareto chart generation");
inline const QString Mismatch = QStringLiteral("Confirm selected columns data");
}  // namespace ParetoTexts

struct ParetoRow {
    QString item;
    double quantity = 0;
};

struct ParetoResult {
    std::vector<ParetoRow> rows;  // sorted items, then "Other" when its sum is positive
    double total = 0;
};

struct ParetoOutcome {
    std::optional<GraphRefusal> refusal;
    ParetoResult result;
};

// The item texts and quantity cells of the block's rows, in block order, and those rows' worksheet
// numbers (none: 1, 2, ...) for the message that names a row.
ParetoOutcome computePareto(const std::vector<QString>& items, const std::vector<QuantityCell>& quantities,
                            std::span<const int> rows = {});
// The same from the quantity cells' texts.
ParetoOutcome computePareto(const std::vector<QString>& items, const std::vector<QString>& quantities,
                            std::span<const int> rows = {});

// The order of the exchange sort the table uses (larger quantities first, equal ones never exchanged
// directly), found in O(n log n).
void exchangeSortDescending(std::vector<ParetoRow>& rows);

void fillParetoGrid(const ParetoResult& r, grid::SheetModel& grid);
void fillParetoChart(const ParetoResult& r, const grid::SheetModel& grid, chart::ChartModel& chart,
                     const QString& caption);

}  // namespace graphs
