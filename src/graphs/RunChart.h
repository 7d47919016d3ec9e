// The run chart: every value at its subgroup number, the subgroup means joined, the overall mean dashed.
#pragma once

#include "graphs/GraphCommon.h"

#include <optional>
#include <vector>

namespace chart {
class ChartModel;
}

namespace graphs {

namespace RunTexts {
inline const QString Start = QStringLiteral("Run chart generation is starting");
inline const QString Completed = QStringLiteral("Run chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel run chart generation");
inline const QString BadSize = QStringLiteral("Please, input subgroup size");
inline const QString BadSizeTitle = QStringLiteral("Confirmation variable");
}  // namespace RunTexts

// One valid cell in reading order, with the label text of its row (empty when labelled by order).
struct RunCell {
    double value = 0;
    QString label;
};

struct RunInput {
    std::vector<RunCell> cells;
    double subgroupSize = 0;  // as typed
    bool labelByOrder = true;
    int labelAngle = 0;
};

struct RunAxisBounds {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// A refusal of a subgroup size that is not a whole number from 1 to the number of values.
std::optional<GraphRefusal> checkRunSubgroupSize(const RunInput& in);

// The subgroup means in order (the last subgroup possibly partial), rounded to 4 decimals.
std::vector<double> runSubgroupMeans(const std::vector<RunCell>& cells, int size);

// The fixed axis ranges from the values, the overall mean and the subgroup means.
RunAxisBounds runAxisBounds(const std::vector<double>& yValues, const std::vector<double>& means);

void fillRunChart(const RunInput& in, chart::ChartModel& chart, const QString& caption);

}  // namespace graphs
