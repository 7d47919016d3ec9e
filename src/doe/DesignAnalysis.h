// The one-way and two-way analyses of a design sheet: reading the sheet, sums of squares, tests, intervals.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace grid {
class SheetModel;
}

namespace doe {

// Why a sheet is refused; the texts are the analyses' messages.
enum class DesignRefusal {
    None,
    NullCell, // "Include improper data or null cells" (a log line follows)
    NegativeValue, // "Include improper input factor" (a log line follows)
    ImproperDesign, // "Improper data for one-way ANOVA" / "... two-way ANOVA", no icon, no log line
};

// The size of a design as its sheet states it.
struct DesignSize {
    double r = 0;
    double a = 0;
    double b = 0;
};

// A count a sheet can have: a whole number from 1.
bool isWholeCount(double v);

// The one-way parameters: from the Tag (replicates ";" levels) when it is longer than one character, else
// from the grid, and then the Tag is written back. Nothing when the Tag holds no ";" (no size at all).
std::optional<DesignSize> onewayDesignSize(grid::SheetModel& sheet);
// The two-way parameters: from the Tag (r ";" a ";" b), or rebuilt from the grid (a = MaxCols, r from the
// last experiment row's label, b = rows / r) and the Tag written back. Nothing when no size can be read.
std::optional<DesignSize> twowayDesignSize(grid::SheetModel& sheet);

// Responses read column by column, top to bottom; the first refused cell ends the reading.
struct DesignResponses {
    DesignRefusal refusal = DesignRefusal::None;
    std::vector<double> values; // column-major: values[(col - 1) * rows + (row - 1)]
};
DesignResponses readDesignResponses(const grid::SheetModel& sheet, int cols, int rows);

// The t-table row of the 95 % intervals for the error degrees of freedom.
int designTRow(int dfError);

struct OnewayDesignResult {
    DesignRefusal refusal = DesignRefusal::None;
    int levels = 0;
    int replicates = 0;
    // The means are held less the shift (the first response), free of the rounding of its magnitude: a
    // mean is shift + its entry.
    double shift = 0;
    std::vector<double> levelMeans; // unrounded
    double ssFactor = 0, ssError = 0, ssTotal = 0;
    int dfFactor = 0, dfError = 0, dfTotal = 0;
    double msFactor = 0, msError = 0, f0 = 0, pValue = 0;
    int tRow = 0;
    double tValue = 0;
    double meanHalfWidth = 0; // of every treatment mean
    double differenceHalfWidth = 0; // of every difference of two treatment means
};

// values column-major, levels columns of replicates rows. Sums of squares by two passes about the means,
// all taken about the first value; a level whose values are all equal contributes exactly 0 to the error.
OnewayDesignResult computeOnewayDesign(const std::vector<double>& values, int levels, int replicates);

struct TwowayDesignResult {
    DesignRefusal refusal = DesignRefusal::None;
    int a = 0, b = 0, r = 0;
    // The means are held less the shift (the first response), free of the rounding of its magnitude: a
    // mean is shift + its entry.
    double shift = 0;
    std::vector<double> meanA; // a, unrounded
    std::vector<double> meanB; // b
    std::vector<double> cellMean; // (i - 1) * b + (j - 1)
    double grandMean = 0;
    double ssA = 0, ssB = 0, ssAB = 0, ssError = 0, ssTotal = 0;
    int dfA = 0, dfB = 0, dfAB = 0, dfError = 0, dfTotal = 0;
    double msError = 0;
    double f0A = 0, f0B = 0, f0AB = 0;
    double pA = 1, pB = 1, pAB = 1;
    int tRow = 0;
    double tValue = 0;
    double halfWidthA = 0, halfWidthB = 0, halfWidthCell = 0;
};

// values column-major as the sheet holds them: column i (level of A), row (j - 1) * r + m.
TwowayDesignResult computeTwowayDesign(const std::vector<double>& values, int a, int b, int r);

// "Reject H0" when p is at most the level, else "Fail to reject H0".
QString designDecision(double pValue, double level);

} // namespace doe
