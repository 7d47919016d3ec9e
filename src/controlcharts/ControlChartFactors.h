// Shewhart factors of the xbar and R charts (A2, D3, D4) and the two-thirds zone factors.
#pragma once

#include "controlcharts/OutOfControlRules.h"

#include <QString>

#include <array>
#include <optional>

namespace controlcharts {

// The printed tables for subgroup sizes 2 to 25, at index n - 2, used exactly as printed.
namespace ControlChartFactors {
inline constexpr int FirstTableSize = 2;
inline constexpr int LastTableSize = 25;
extern const std::array<double, 24> A2;
extern const std::array<double, 24> D3;
extern const std::array<double, 24> D4;
// The standard-deviation chart factors, as printed.
extern const std::array<double, 24> A3;
extern const std::array<double, 24> B3;
extern const std::array<double, 24> B4;
} // namespace ControlChartFactors

// Two thirds as each use site writes it; the literal, not an exact 2/3, enters the result.
namespace ZoneFactor {
inline constexpr double TypedLimits = 0.666666; // zone lines from limits the user typed
inline constexpr double XbarFromA2 = 0.66666666666; // xbar zone lines from A2
inline constexpr double XbarFromA3 = 0.66666666666; // xbar zone lines from A3
inline constexpr double RFromD3D4 = 0.6666666666; // R zone lines from D3 and D4
} // namespace ZoneFactor

// Limits typed into a limit dialog (read as the dialog checked them), with zone lines two thirds out.
ControlLimitSet typedLimitSet(const QString& ucl, const QString& cl, const QString& lcl);
// Whether every line of the set is a finite number (none may reach a cell or the chart otherwise).
bool limitsFinite(const ControlLimitSet& s);

struct RangeChartFactors {
    double A2 = 0;
    double D3 = 0;
    double D4 = 0;
};

// The factors for subgroup size n: the table for 2..25; above 25, A2 = 3/(d2*sqrt(n)),
// D3 = max(0, 1 - 3*d3/d2), D4 = 1 + 3*d3/d2 from the exact moments of the normal range.
// No factors exist below 2.
std::optional<RangeChartFactors> rangeChartFactors(int n);

struct StdDevChartFactors {
    double A3 = 0;
    double B3 = 0;
    double B4 = 0;
};

// The factors of the xbar-s and s charts for subgroup size n: the table for 2..25; above 25, from the
// exact c4 of n, A3 = 3/(c4*sqrt(n)), B3 = max(0, 1 - 3*sqrt(1 - c4^2)/c4), B4 = 1 + 3*sqrt(1 - c4^2)/c4.
// No factors exist below 2.
std::optional<StdDevChartFactors> stdDevChartFactors(long long n);

} // namespace controlcharts
