// The hover text of a chart point, chosen by the window's caption.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace analysis {

enum class HoverChart { ControlUpper, ControlLower, Result };

// Data of chart group 1: X(series, point), Y(series, point).
struct HoverData {
    std::function<double(int series, int point)> x;
    std::function<double(int series, int point)> y;
};

// The tooltip text for a hit on (series, point) — series and point 0 for a miss. Nothing when the
// caption belongs to no kind of the chart (the tooltip then keeps its text).
std::optional<QString> chartHoverText(HoverChart chart, const QString& caption, int series, int point,
                                      const HoverData& data);

// A hit: in the chart area, series and point at least 1, within 5 pixels.
bool isHoverHit(int region, int series, int point, int distance);

}  // namespace analysis
