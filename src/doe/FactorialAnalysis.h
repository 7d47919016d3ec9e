// The analysis of a 2^k factorial design sheet (k = 2 to 5): effects, sums of squares, F tests, level means.
#pragma once

#include "doe/DesignAnalysis.h"

#include <QStringList>

#include <vector>

namespace doe {

// The labels of the effects of a 2^k design in report order (main effects, then the interactions by
// their number of factors, each order lexicographic), and "Error" last: 2^k entries.
QStringList factorialEffectLabels(int k);
// The factors (bit j for factor j, A = bit 0) of each effect, in the order of the labels.
std::vector<unsigned> factorialEffectFactors(int k);

// The factorial parameters: r ";" k from the Tag, or from the grid (r = MaxCols, k by the row count 5, 9,
// 17, 33). Nothing when no size can be read.
std::optional<DesignSize> factorialDesignSize(const grid::SheetModel& sheet);

// The runs of a factorial sheet: responses of run t (replicate order) and its factor levels (bit j set
// when factor j stands at "+").
struct FactorialRuns {
    DesignRefusal refusal = DesignRefusal::None;
    std::vector<double> values; // run-major: values[(t - 1) * r + (j - 1)]
    std::vector<unsigned> levels; // one per run
};
// Responses must be numbers; every sign cell must hold "-" or "+", and the runs must be the 2^k
// different combinations (in any order): otherwise NullCell.
FactorialRuns readFactorialRuns(const grid::SheetModel& sheet, int k, int r);

struct FactorialResult {
    int k = 0, r = 0, runs = 0;
    QStringList labels;
    std::vector<double> contrast; // per effect
    std::vector<double> effect; // contrast / (2^(k-1) r)
    std::vector<double> ss; // per effect, unrounded
    std::vector<double> percent; // of the total sum of squares; empty when the total is 0
    std::vector<double> f0, pValue; // empty when there is no error variation (MSE = 0)
    double ssError = 0, msError = 0, ssTotal = 0;
    int dfError = 0, dfTotal = 0;
    std::vector<double> lowMean, highMean; // per factor: mean response at "-" and at "+"
};

// Sums of squares from the contrasts of the run totals (held to about 32 digits) and two passes about
// the run means; unrounded.
FactorialResult computeFactorial(const FactorialRuns& runs, int k, int r);

// Whether every figure the report and its chart show is a number: responses near the ends of the number
// range overflow the squares and sums.
bool factorialAllFinite(const FactorialResult& res);

} // namespace doe
