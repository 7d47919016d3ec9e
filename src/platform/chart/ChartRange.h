// The axis ranges a chart can draw.
#pragma once

#include <QString>

namespace chart {

// Whether an axis can be drawn from lo to hi: both finite, hi above lo, neither beyond 1e250 either way,
// and a span above 1e-280 and below 1e250. The plot scales no other range: an axis handed one would
// silently keep the range it had, so bounds are checked here before they are taken or drawn.
bool isDrawableRange(double lo, double hi);

// Why an axis cannot be drawn from lo to hi (isDrawableRange false for them), as the end of a sentence:
// "a chart's axis reaches no further than 1E+250 either side of 0", and the like.
QString undrawableRangeReason(double lo, double hi);

} // namespace chart
