// The printed A2, D3, D4 tables and their continuation beyond subgroups of 25.
#include "controlcharts/ControlChartFactors.h"

#include "controlcharts/RangeDistribution.h"
#include "platform/basic/NumberRules.h"

#include <algorithm>
#include <cmath>

namespace controlcharts {

namespace ControlChartFactors {
const std::array<double, 24> A2 = { 1.88, 1.023, 0.729, 0.577, 0.483, 0.419, 0.373, 0.337, 0.308, 0.285,
    0.266, 0.249, 0.235, 0.223, 0.212, 0.203, 0.194, 0.187, 0.18, 0.173, 0.167, 0.162, 0.157, 0.153 };
const std::array<double, 24> D3 = { 0, 0, 0, 0, 0, 0.076, 0.136, 0.184, 0.223, 0.256, 0.284, 0.308, 0.329,
    0.348, 0.364, 0.379, 0.392, 0.404, 0.414, 0.425, 0.434, 0.443, 0.452, 0.459 };
const std::array<double, 24> D4 = { 3.267, 2.575, 2.282, 2.115, 2.004, 1.924, 1.864, 1.816, 1.777, 1.744,
    1.716, 1.692, 1.671, 1.652, 1.636, 1.621, 1.608, 1.596, 1.586, 1.575, 1.566, 1.557, 1.548, 1.541 };
} // namespace ControlChartFactors

std::optional<RangeChartFactors> rangeChartFactors(int n)
{
    using namespace ControlChartFactors;
    if (n < FirstTableSize)
        return std::nullopt;
    if (n <= LastTableSize) {
        const auto i = static_cast<std::size_t>(n - FirstTableSize);
        return RangeChartFactors { A2[i], D3[i], D4[i] };
    }
    const RangeMoments m = rangeMoments(n);
    const double spread = 3.0 * m.d3 / m.d2;
    return RangeChartFactors { 3.0 / (m.d2 * std::sqrt(static_cast<double>(n))), std::max(0.0, 1.0 - spread),
        1.0 + spread };
}

ControlLimitSet typedLimitSet(const QString& ucl, const QString& cl, const QString& lcl)
{
    ControlLimitSet s;
    s.UCL = basic::numericValue(ucl);
    s.CL = basic::numericValue(cl);
    s.LCL = basic::numericValue(lcl);
    s.UpperZone = s.CL + ZoneFactor::TypedLimits * std::fabs(s.UCL - s.CL);
    s.LowerZone = s.CL - ZoneFactor::TypedLimits * std::fabs(s.LCL - s.CL);
    return s;
}

bool limitsFinite(const ControlLimitSet& s)
{
    return std::isfinite(s.UCL) && std::isfinite(s.CL) && std::isfinite(s.LCL) && std::isfinite(s.UpperZone)
        && std::isfinite(s.LowerZone);
}

} // namespace controlcharts
