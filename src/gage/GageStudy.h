// The gage R&R study: the design-sheet layout, the study parameters in the sheet's Tag, and the
// average-and-range computation with the report's derived values.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace grid {
class SheetModel;
}

namespace gage {

inline const QString GageDesignCaption = QStringLiteral("Gage R&R Design");
inline const QString GageStartCaption = QStringLiteral("Start analysis");

struct GageSize {
    int r = 0; // replicates
    int P = 0; // parts
    int A = 0; // appraisers
};

// A number as the sheet writes it: a blank in front of a number of 0 or more.
QString gageNumberText(double value);
// " r; P; A" as the grid's Tag holds it.
QString gageParameterText(const GageSize& size);
// r, P and A from a Tag of the form above (blanks optional); none when it does not hold three numbers.
std::optional<GageSize> parseGageTag(const QString& tag);

// Lays out a new gage sheet: P part columns, A blocks of r rows and the button row, and the Tag.
void layoutGageSheet(grid::SheetModel& sheet, const GageSize& size);

// d2*(m, g): the divisor of an average of g ranges of m values. g above 15 uses d2; m above 15 (only
// with g = 1, the part count) comes from the moments of the normal range.
double gageD2Star(int m, int g);

struct GageResult {
    double Rbar = 0, Xdiff = 0, Rp = 0;
    double EV = 0, AV = 0, GRR = 0, PV = 0, TV = 0, ndc = 0;
};

// values: column by column (part j), top to bottom (A blocks of r), i.e. values[j * A * r + k].
GageResult computeGage(const std::vector<double>& values, const GageSize& size);

// Whether every figure of the report is a number; readings near the ends of the number range overflow
// the squares of the study.
bool gageReportFinite(const GageResult& res, double tolerance);

// The report's derived values (X one of the five components).
double gageVariance(double x);
double gageContribution(double x, double tv);
double gageStdDev(double x);
double gageStudyVariation(double x);
double gageStudyPercent(double x, double tv);
double gageTolerancePercent(double x, double tolerance);
// The grade by the study-variation percent of GRR, with its colour true for red.
QString gageGrade(double studyPercent, bool* red = nullptr);

} // namespace gage
