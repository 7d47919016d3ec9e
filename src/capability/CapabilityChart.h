// The capability chart: histogram bars, fitted normal curve, limit, centre and mean lines, data marks,
// labels, header, footer and axis ranges, written into a chart model.
#pragma once

#include "capability/CapabilityStatistics.h"

#include <QString>
#include <vector>

namespace chart {
class ChartModel;
}

namespace capability {

// Series of the overlay group (chart group 2) and the first point each one writes.
namespace CapabilitySeries {
inline constexpr int Curve = 1; // points 1..161
inline constexpr int UpperLine = 2; // 162..164
inline constexpr int LowerLine = 3; // 165..167
inline constexpr int CentreLine = 4; // 168..170
inline constexpr int DataMarks = 5; // 171..170 + N
inline constexpr int MeanMark = 6; // 171..172
inline constexpr int CurvePoints = 161;
inline constexpr int FirstUpperPoint = 162;
inline constexpr int FirstLowerPoint = 165;
inline constexpr int FirstCentrePoint = 168;
inline constexpr int FirstMarkPoint = 171;
} // namespace CapabilitySeries

// "Cp : 1.333333   Cpk : 1.1   Pp : 1.25   Ppk : 1.05": the indices to 6 decimals.
QString capabilityFooter(const CapabilityIndices& c);

// values are the data in reading order; caption becomes the header.
void fillCapabilityChart(chart::ChartModel& m, const QString& caption, const CapabilityStatistics& s,
    const HistogramClasses& h, const std::vector<double>& values);

} // namespace capability
