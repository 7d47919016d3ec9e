// The x-axis labels of the samples and the label-column choices of the x-axis label dialog.
#pragma once

#include "controlcharts/ControlChartContent.h"

#include <QStringList>

#include <vector>

namespace controlcharts {

// XLabelColumn's tagged values left by the x-axis label dialog.
inline constexpr double LabelByOrder = -1;
inline constexpr double LabelCancelled = -2;

// Worksheet rows of samples 1..count: sample i comes from the block's i-th row in the block's own
// direction, so a block drawn upwards is labelled by its own rows.
std::vector<int> sampleLabelRows(int blockRow, int blockRowStep, int count);

// Labels of points 1..count: the sample numbers, or the given texts unchanged (missing ones empty).
chart::ValueLabels SampleAxisLabels(int count, const QStringList* texts);

// The dialog's column list: every column 1..dataColCount outside the block, as digits, rising.
QStringList labelColumnChoices(int dataColCount, int blockCol, int blockCol2);

} // namespace controlcharts
