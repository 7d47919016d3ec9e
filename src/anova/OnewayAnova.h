// One-way analysis of variance of a factor column and a response column: checks, sums of squares,
// the report grid and the interval chart.
#pragma once

#include "anova/AnovaReport.h"

#include <cstdint>
#include <vector>

namespace chart {
class ChartModel;
}

namespace anova {

// One row of the block: the factor cell and the response cell.
struct OnewayRow {
    AnovaCell factor;
    AnovaCell response;
};

struct OnewayLevel {
    std::int32_t code = 0;
    std::int64_t n = 0;
    double mean = 0; // unrounded
    double offset = 0; // mean - shift of the result, free of the rounding of the shift's magnitude
};

struct OnewayResult {
    std::vector<OnewayLevel> levels; // by code, smallest first
    std::int64_t N = 0;
    double shift = 0; // the first response: means and sums of squares are taken about it
    std::int64_t dfA = 0, dfE = 0, dfT = 0;
    double ssA = 0, ssE = 0, ssT = 0; // unrounded, two-pass
    double F = 0, p = 0;
    double t = 0; // 95 % two-sided multiplier for dfE
};

struct OnewayOutcome {
    std::optional<AnovaRefusal> refusal;
    OnewayResult result;
};

namespace OnewayTexts {
inline const QString Improper = QStringLiteral("Improper data for one-way ANOVA");
inline const QString ImproperFactor = QStringLiteral("Include improper input factor");
inline const QString Cancel = QStringLiteral("Cancel one-way ANOVA");
inline const QString Completed = QStringLiteral("One-way ANOVA is completed");
// The table has room for this many levels.
inline constexpr int MaxLevels = 1000;
} // namespace OnewayTexts

// Reads the rows in block order and either refuses them or returns the analysis.
OnewayOutcome computeOneway(const std::vector<OnewayRow>& rows);

// The report: ANOVA table with decisions, the intervals on the level means and on every difference of
// two level means. MaxCols must already be 6.
void fillOnewayReport(grid::SheetModel& grid, const OnewayResult& r);

// The interval chart: the means joined by a line over the level numbers and each interval as a
// high-low-open-close item, its limits read back from the report's limit cells; then the fixed ranges.
void fillOnewayChart(chart::ChartModel& chart, const grid::SheetModel& report, const OnewayResult& r);

} // namespace anova
