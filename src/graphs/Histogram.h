// The histogram: classes of the numeric cells of a block, the frequency table and the touching bars.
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

namespace HistogramTexts {
inline const QString Start = QStringLiteral("Histogram generation is starting");
inline const QString Completed = QStringLiteral("Histogram generation is completed");
inline const QString AllSame = QStringLiteral("All data are same");
inline const QString NotEnough = QStringLiteral("All data are not enough to analysis");
}  // namespace HistogramTexts

struct HistogramResult {
    int n = 0;
    int decimals = 0;       // p, after the width rounds
    double width = 0;       // h
    std::vector<double> limits;  // k + 1 limits
    std::vector<int> freq;       // k counts
    int classes() const { return static_cast<int>(freq.size()); }
};

// The classes of the data values (in block order). A refusal when every value equals the first one or
// fewer than three values are given.
struct HistogramOutcome {
    std::optional<GraphRefusal> refusal;
    HistogramResult result;
};
HistogramOutcome computeHistogram(const std::vector<double>& values);

// The frequency table and the bar chart of a result.
void fillHistogramGrid(const HistogramResult& r, grid::SheetModel& grid);
void fillHistogramChart(const HistogramResult& r, const grid::SheetModel& grid, chart::ChartModel& chart,
                        const QString& caption);

}  // namespace graphs
