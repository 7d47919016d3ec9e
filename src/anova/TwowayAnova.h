// Two-way analysis of variance with replication of factor A, factor B and a response column: balance
// checks, sums of squares, the report grid and the Main Effects chart.
#pragma once

#include "anova/AnovaReport.h"

#include <cstdint>
#include <vector>

namespace chart {
class ChartModel;
}

namespace anova {

// One row of the block: factor A, factor B and the response, and the worksheet row a refusal names.
struct TwowayRow {
    AnovaCell a;
    AnovaCell b;
    AnovaCell y;
    int row = 0;
};

// The refusal texts of a two-way procedure: the balance message (no icon), the row with exactly one of
// its factor-A and response cells filled, the negative factor, the zero degrees of freedom (no icon).
// Every refusal but the negative factor's adds its reason on a second line.
struct TwowayTexts {
    QString balance;
    QString oneFilled;
    QString negativeFactor;
    QString zeroDf;
};

namespace TwowayAnovaTexts {
inline const QString Improper = QStringLiteral("Improper data for two-way ANOVA");
inline const QString ImproperFactor = QStringLiteral("Include improper input factor");
inline const QString Starting = QStringLiteral("Two-way ANOVA is starting");
inline const QString Completed = QStringLiteral("Two-way ANOVA is completed");
inline constexpr int MaxLevels = 1000;
} // namespace TwowayAnovaTexts

// A two-way refusal names its reason on a second line, here and in the designed experiment's analysis.
QString twowayWithReason(const QString& message, const QString& reason);
// Why no degree of freedom is left for a factor, the interaction or the error: too few levels of A or B,
// else a single replicate in every cell.
QString twowayZeroDfReason(int a, int b);
namespace TwowayReasons {
inline const QString NoErrorSpread
    = QStringLiteral("The replicates of every cell are equal: no error variation is left");
inline const QString TooLarge = QStringLiteral("The responses are too large for sums of squares");
} // namespace TwowayReasons

struct TwowayResult {
    int a = 0, b = 0;
    std::int64_t r = 0;
    // The means are held less the shift (the first response), free of the rounding of its magnitude: a
    // mean is shift + its entry.
    double shift = 0;
    std::vector<double> cellMean; // (i, j) at (i - 1) * b + (j - 1)
    std::vector<double> meanA, meanB;
    double grand = 0;
    double ssA = 0, ssB = 0, ssAB = 0, ssE = 0, ssT = 0; // unrounded, two-pass
    std::int64_t dfA = 0, dfB = 0, dfAB = 0, dfE = 0, dfT = 0;
    double FA = 0, FB = 0, FAB = 0;
    double pA = 1, pB = 1, pAB = 1;
    double t = 0;
    double cell(int i, int j) const { return cellMean[static_cast<std::size_t>((i - 1) * b + (j - 1))]; }
};

struct TwowayOutcome {
    std::optional<AnovaRefusal> refusal;
    // The levels and replicates read from the block's last row, kept in the shared state whatever the
    // outcome (0 where they have no meaning).
    double levelsA = 0, levelsB = 0, replicates = 0;
    TwowayResult result;
};

// rows: the block in reading order; last: the block's bottom row, whose factor cells give a and b.
TwowayOutcome computeTwoway(
    const std::vector<TwowayRow>& rows, const TwowayRow& last, const TwowayTexts& texts);

// The report of the two-way analysis: ANOVA table with three decision pairs, then the intervals on the
// level means of A, of B and on the cell means. MaxCols must already be 6.
void fillTwowayReport(grid::SheetModel& grid, const TwowayResult& r);

// The Main Effects chart: the level means of A and of B as two lines over the level numbers.
void fillMainEffectsChart(chart::ChartModel& chart, const TwowayResult& r);

} // namespace anova
