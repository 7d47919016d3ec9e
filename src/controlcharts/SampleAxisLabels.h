// The x-axis labels of the samples: the worksheet rows they come from and their texts.
#pragma once

#include "controlcharts/ControlChartContent.h"

#include <QStringList>

#include <vector>

namespace controlcharts {

// Worksheet rows of samples 1..count: sample i comes from the block's i-th row in the block's own
// direction, so a block drawn upwards is labelled by its own rows.
std::vector<int> sampleLabelRows(int blockRow, int blockRowStep, int count);

// Labels of points 1..count: the sample numbers, or the given texts unchanged (missing ones empty).
chart::ValueLabels SampleAxisLabels(int count, const QStringList* texts);

} // namespace controlcharts
