// The confidence-level tables and the table rows by which analyses address the t, chi-square and F look-ups.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace statlib {

// The eleven confidence levels of the interval analyses. The index is the level code handed to
// Estt, EstChi and EstinvChi. The normal quantiles are the rounded constants the reports have always
// used (2.575 for 99 %), not the exact quantiles.
struct ConfidenceLevels {
    static constexpr int Count = 11;
    static constexpr std::array<const char*, Count> Labels { "60.0%", "70.0%", "80.0%", "90.0%", "95.0%",
        "96.0%", "98.0%", "99.0%", "99.5%", "99.8%", "99.9%" };
    static constexpr std::array<double, Count> Quantiles { 0.84, 1.036, 1.28, 1.645, 1.96, 2.05, 2.325, 2.575,
        2.81, 3.08, 3.28 };
    // The confidence L as a fraction, the value behind the label.
    static constexpr std::array<double, Count> Fractions { 0.60, 0.70, 0.80, 0.90, 0.95, 0.96, 0.98, 0.99, 0.995,
        0.998, 0.999 };

    // An unknown code gives an empty label and a NaN quantile or fraction.
    static QString label(int code);
    static double quantile(int code);
    static double fraction(int code);
};

// The four levels of the F look-up EstF, indexed by its level code.
struct VarianceRatioLevels {
    static constexpr int Count = 4;
    static constexpr std::array<const char*, Count> Labels { "80.0%", "90.0%", "95.0%", "98.0%" };
    static constexpr std::array<double, Count> Fractions { 0.80, 0.90, 0.95, 0.98 };

    static QString label(int code);
    static double fraction(int code);
};

// Row of the t table (0..37) for df degrees of freedom: df 1..30 one row each, then bands that use the
// next tabulated df at or above their own (40, 50, 60, 80, 100, 120, 1000), and row 37 beyond 1000.
// df < 1 gives -1, which every look-up refuses.
int TTableRow(std::int64_t df);

// The degrees of freedom t-table row `row` stands for; +infinity for row 37, NaN outside 0..37.
double tTableRowDf(int row);

// Row of the F table (0..33) for df degrees of freedom: df 1..30 one row each, then 40, 60, 120 and
// infinity. df < 1 gives -1.
int FTableRow(std::int64_t df);

// The degrees of freedom F-table row `row` stands for; +infinity for row 33, NaN outside 0..33.
double fTableRowDf(int row);

}  // namespace statlib
