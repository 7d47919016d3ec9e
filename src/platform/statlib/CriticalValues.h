// Critical values of t, chi-square and F, addressed by table row and level code.
#pragma once

namespace statlib {

// Rows and level codes arrive as doubles and are read by their whole part (floor). Each function
// returns the exact quantile of the degrees of freedom its row stands for (Levels.h); a row or level
// code outside its range, or NaN, gives NaN.

// Two-sided t point: right-tail area (1 - L) / 2. row 0..37 as TTableRow numbers them (row 37: the
// normal limit); level: ConfidenceLevels code 0..10.
double Estt(double row, double level);

// Chi-square point with right-tail area (1 - L) / 2 for row + 1 degrees of freedom (any row >= 0);
// level: ConfidenceLevels code 0..10.
double EstChi(double row, double level);

// Chi-square point with left-tail area (1 - L) / 2, otherwise as EstChi.
double EstinvChi(double row, double level);

// F point with right-tail area (1 - L) / 2 for numerator row row1 and denominator row row2, each
// 0..33 as FTableRow numbers them (row 33: unlimited df); level: VarianceRatioLevels code 0..3
// (80, 90, 95, 98 %).
double EstF(double row1, double row2, double level);

// F point with right-tail area (1 - L) / 2 for df1 and df2 degrees of freedom themselves (finite, > 0;
// fractional allowed), without the table's bands; level: VarianceRatioLevels code 0..3.
double EstFdf(double df1, double df2, double level);

}  // namespace statlib
