// The box-plot: per column N, extremes, quartiles by the (N + 1) rule, median, range and IQR; one box
// with whiskers and red marks per column.
#pragma once

#include "graphs/GraphCommon.h"

#include <optional>
#include <vector>

namespace chart {
class ChartModel;
}
namespace grid {
class SheetModel;
}

namespace graphs {

namespace BoxPlotTexts {
inline const QString Start = QStringLiteral("Box-plot generation is starting");
inline const QString Completed = QStringLiteral("Box-plot generation is completed");
inline const QString Cancel = QStringLiteral("Cancel Box-plot generation");
inline const QString NoValues = QStringLiteral("Please, input valid data");
inline const QString TooMany = QStringLiteral("Exceed selected available columns");
}  // namespace BoxPlotTexts

struct BoxStatsRow {
    double maximum = 0, minimum = 0, q3 = 0, q1 = 0, median = 0, iqr = 0;
    int n = 0;
    // One unit of the last decimal place among the column's values (decimalUnitOf): the y bounds step
    // out by the decimals of what the user measured, not by those the quartiles take on.
    double decimalUnit = 1;
    bool quartilesDefined() const { return n >= 3; }
};

// The statistics of one column's values (any order); nothing when there are none, or when a statistic
// is past the largest double (values near the ends of the number range).
std::optional<BoxStatsRow> boxStats(std::vector<double> values);

// Body width and tick length of the boxes for K columns.
int boxBodySize(int columns);
int boxTickSize(int columns);

void fillBoxPlotGrid(const std::vector<BoxStatsRow>& stats, grid::SheetModel& grid);
void fillBoxPlotChart(const std::vector<BoxStatsRow>& stats, const QStringList& titles, chart::ChartModel& chart,
                      const QString& caption);

}  // namespace graphs
