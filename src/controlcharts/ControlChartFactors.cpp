// The printed A2, D3, D4 tables and their continuation beyond subgroups of 25.
#include "controlcharts/ControlChartFactors.h"

#include "controlcharts/C4Factor.h"
#include "controlcharts/RangeDistribution.h"
#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <cmath>

namespace controlcharts {

namespace ControlChartFactors {
// Entry i belongs to subgroup size i + 2: 0.577 at index 3 is the A2 of n = 5. All six tables
// share this order.
const std::array<double, 24> A2 = { 1.88, 1.023, 0.729, 0.577, 0.483, 0.419, 0.373, 0.337, 0.308, 0.285,
    0.266, 0.249, 0.235, 0.223, 0.212, 0.203, 0.194, 0.187, 0.18, 0.173, 0.167, 0.162, 0.157, 0.153 };
// Zero up to n = 6, where 1 - 3*d3/d2 would be negative; 0.076 for n = 7 is the first factor above
// zero.
const std::array<double, 24> D3 = { 0, 0, 0, 0, 0, 0.076, 0.136, 0.184, 0.223, 0.256, 0.284, 0.308, 0.329,
    0.348, 0.364, 0.379, 0.392, 0.404, 0.414, 0.425, 0.434, 0.443, 0.452, 0.459 };
const std::array<double, 24> D4 = { 3.267, 2.575, 2.282, 2.115, 2.004, 1.924, 1.864, 1.816, 1.777, 1.744,
    1.716, 1.692, 1.671, 1.652, 1.636, 1.621, 1.608, 1.596, 1.586, 1.575, 1.566, 1.557, 1.548, 1.541 };
const std::array<double, 24> A3 = { 2.659, 1.954, 1.628, 1.427, 1.287, 1.182, 1.099, 1.032, 0.975, 0.927,
    0.886, 0.850, 0.817, 0.789, 0.763, 0.739, 0.718, 0.698, 0.680, 0.663, 0.647, 0.633, 0.619, 0.606 };
const std::array<double, 24> B3 = { 0, 0, 0, 0, 0.030, 0.118, 0.185, 0.239, 0.284, 0.321, 0.354, 0.382, 0.406,
    0.428, 0.448, 0.466, 0.482, 0.497, 0.510, 0.523, 0.534, 0.545, 0.555, 0.565 };
const std::array<double, 24> B4 = { 3.267, 2.568, 2.266, 2.089, 1.970, 1.882, 1.815, 1.761, 1.716, 1.679,
    1.646, 1.618, 1.594, 1.572, 1.552, 1.534, 1.518, 1.503, 1.490, 1.477, 1.466, 1.455, 1.445, 1.435 };
} // namespace ControlChartFactors

std::optional<RangeChartFactors> rangeChartFactors(int n)
{
    using namespace ControlChartFactors;
    // Must come before the lookup: n = 1 would give index -1, which the cast to an unsigned type
    // turns into a huge one.
    if (n < FirstTableSize)
        return std::nullopt;
    if (n <= LastTableSize) {
        const auto i = static_cast<std::size_t>(n - FirstTableSize);
        return RangeChartFactors { A2[i], D3[i], D4[i] };
    }
    const RangeMoments m = rangeMoments(n);
    // Three standard deviations of the range as a share of its mean; D3 and D4 lie this far below
    // and above 1, until the clamp stops D3 at 0.
    const double spread = 3.0 * m.d3 / m.d2;
    return RangeChartFactors { 3.0 / (m.d2 * std::sqrt(static_cast<double>(n))), std::max(0.0, 1.0 - spread),
        1.0 + spread };
}

std::optional<StdDevChartFactors> stdDevChartFactors(long long n)
{
    using namespace ControlChartFactors;
    if (n < FirstTableSize)
        return std::nullopt;
    if (n <= LastTableSize) {
        const auto i = static_cast<std::size_t>(n - FirstTableSize);
        return StdDevChartFactors { A3[i], B3[i], B4[i] };
    }
    // Continues the table without a step: at n = 25 c4 is about 0.9896, and A3 = 3/(0.9896*5) =
    // 0.606 is the last printed value.
    const double c4 = c4Exact(n);
    // c4 carries full precision, so 1 - c4^2 keeps its digits for any subgroup a worksheet row can hold.
    const double spread = 3.0 * std::sqrt(std::max(0.0, 1.0 - c4 * c4)) / c4;
    return StdDevChartFactors { 3.0 / (c4 * std::sqrt(static_cast<double>(n))), std::max(0.0, 1.0 - spread),
        1.0 + spread };
}

ControlLimitSet typedLimitSet(const QString& ucl, const QString& cl, const QString& lcl)
{
    ControlLimitSet s;
    s.UCL = basic::numericValue(ucl);
    s.CL = basic::numericValue(cl);
    s.LCL = basic::numericValue(lcl);
    // The distance is unsigned, so the upper zone line does not fall below CL even for a UCL typed
    // under it. UCL 13 and CL 10 give 10 + 0.666666*3 = 11.999998.
    s.UpperZone = s.CL + ZoneFactor::TypedLimits * std::fabs(s.UCL - s.CL);
    s.LowerZone = s.CL - ZoneFactor::TypedLimits * std::fabs(s.LCL - s.CL);
    return s;
}

bool limitsFinite(const ControlLimitSet& s)
{
    // The zone lines need their own test: UCL 1e308 and CL -1e308 are both finite, yet their
    // difference overflows and makes UpperZone infinite.
    return std::isfinite(s.UCL) && std::isfinite(s.CL) && std::isfinite(s.LCL) && std::isfinite(s.UpperZone)
        && std::isfinite(s.LowerZone);
}

} // namespace controlcharts
