// The scatterplot: pairs of two columns, the least-squares line and r in the header, the deviation table.
#pragma once

#include "graphs/GraphCommon.h"

#include <optional>
#include <vector>

namespace chart {
class ChartModel;
}
namespace grid {
class SheetModel;
}

namespace graphs {

namespace ScatterTexts {
inline const QString Start = QStringLiteral("Scatterplot generation is starting");
inline const QString Completed = QStringLiteral("Scatterplot generation is completed");
inline const QString Cancel = QStringLiteral("Cancel scatterplot generation");
inline const QString Fail = QStringLiteral("Fail scatterplot generation");
inline const QString SameX = QStringLiteral("Fail scatterplot generation because of same data ");
inline const QString SameY = QStringLiteral("Fail scatterplot generation because of same data");
inline const QString NoAnalysis = QStringLiteral("선택한 자료로는 분석을 수행할 수 없습니다");
inline const QString NoAnalysisTitle = QStringLiteral("자료 확인");
}  // namespace ScatterTexts

// The grid's row below the pairs: their sums.
inline constexpr int ScatterRowsAfterPairs = 1;

struct ScatterResult {
    std::vector<double> x, y;
    double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    double a = 0, b = 0, r = 0;
    // The means as the first pair and the offsets from it, unrounded by the data's magnitude.
    double shiftX = 0, shiftY = 0, meanOffsetX = 0, meanOffsetY = 0;

    // v - mx and v - my from the shifts and offsets.
    double deviationX(double v) const { return (v - shiftX) - meanOffsetX; }
    double deviationY(double v) const { return (v - shiftY) - meanOffsetY; }
    // a + b v, as my + b (v - mx): no cancellation between a and b v far from zero.
    double fittedAt(double v) const { return shiftY + (meanOffsetY + b * deviationX(v)); }
};

// The pairs from the x and y cell texts of the block's rows, in block order.
struct ScatterOutcome {
    std::optional<GraphRefusal> refusal;
    ScatterResult result;
};
ScatterOutcome computeScatter(const std::vector<QString>& xTexts, const std::vector<QString>& yTexts);

// The header text from the caption and the fitted line.
QString scatterHeader(const QString& caption, const ScatterResult& r);
// A falling line's slope as its header writes it, to the given decimals: with its minus sign even where
// it rounds to 0, so that the equation never reads as a flat line's nor loses its operator.
QString fallingSlopeText(double slope, int decimals);

void fillScatterGrid(const ScatterResult& r, grid::SheetModel& grid);
// Series 1 the pairs; series 2 the fitted line, drawn through its two ends (the least and the greatest x,
// with y = a + b x to 6 decimals): a straight line through every pair's x draws the same picture.
void fillScatterChart(const ScatterResult& r, chart::ChartModel& chart, const QString& caption,
                      const QString& xTitle, const QString& yTitle);
// The same, the pairs taken over instead of copied.
void fillScatterChart(ScatterResult&& r, chart::ChartModel& chart, const QString& caption, const QString& xTitle,
                      const QString& yTitle);

}  // namespace graphs
