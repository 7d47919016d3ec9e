// The pie chart: items sorted by quantity, "Other" rows pooled into one last slice, labels with percents.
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

namespace PieTexts {
inline const QString Start = QStringLiteral("Pie chart generation is starting");
inline const QString Completed = QStringLiteral("Pie chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel pie chart generation");
inline const QString Improper = QStringLiteral("Improper data for pie chart");
}  // namespace PieTexts

struct PieRow {
    QString item;
    double quantity = 0;
};

struct PieResult {
    std::vector<PieRow> rows;
    double total = 0;
};

struct PieOutcome {
    std::optional<GraphRefusal> refusal;
    PieResult result;
};

// The item texts and quantity cells of the block's rows, in block order, and those rows' worksheet
// numbers (none: 1, 2, ...) for the message that names a row.
PieOutcome computePie(const std::vector<QString>& items, const std::vector<QuantityCell>& quantities,
                      std::span<const int> rows = {});
// The same from the quantity cells' texts.
PieOutcome computePie(const std::vector<QString>& items, const std::vector<QString>& quantities,
                      std::span<const int> rows = {});

// Label offsets of the slices from their percent texts: 5, and for the second and later small slices
// (at most 5 %) 20, 35, 50, ..., at most 32,767.
std::vector<double> pieLabelOffsets(const std::vector<double>& percents);

// The table rows (from 1) that become slices when the chart cannot hold every row: the largest rows
// and, when the table ends in the pooled "Other" row, that row in place of the smallest named one.
// Every row when they fit.
std::vector<int> pieChartedRows(int rows, bool lastIsOther);

void fillPieGrid(const PieResult& r, grid::SheetModel& grid);
void fillPieChart(const grid::SheetModel& grid, chart::ChartModel& chart, const QString& caption);

}  // namespace graphs
