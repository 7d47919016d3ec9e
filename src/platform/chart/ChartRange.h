// The axis ranges a chart can draw, and what is said of one it cannot.
#pragma once

#include "platform/chart/ChartTypes.h"

#include <QString>

#include <vector>

namespace chart {

// Whether an axis can be drawn from lo to hi: both finite, hi above lo, neither beyond 1e250 either way,
// and a span above 1e-280 and below 1e250. The plot scales no other range: an axis handed one would
// silently keep the range it had, so bounds are checked here before they are taken or drawn.
bool isDrawableRange(double lo, double hi);

// Why an axis cannot be drawn from lo to hi (isDrawableRange false for them), as the end of a sentence:
// "a chart's axis reaches no further than 1E+250 either side of 0", and the like.
QString undrawableRangeReason(double lo, double hi);

// What a chart says in its place when its axis (1 x, 2 y, 3 y2) would have to run from lo to hi and cannot:
// "This chart is not drawn: its y axis would run from 0 to 6.534E+300, and a chart's axis reaches no
// further than 1E+250 either side of 0."
QString undrawnAxisSentence(int axis, double lo, double hi);
// The message of an analysis that refused values, and on a line of its own the sentence of the first span
// no chart's axis can be drawn over (equal ends widened by a half either way, as an axis draws them): the
// reason a chart of those values would give in its place. The message alone where every span can be drawn.
QString withUndrawnReason(const QString& message, const std::vector<AxisSpan>& spans);

} // namespace chart
