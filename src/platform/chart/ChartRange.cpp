#include "platform/chart/ChartRange.h"

#include <qcustomplot.h>

#include <cmath>

namespace chart {

bool isDrawableRange(double lo, double hi)
{
    // The plot's own test decides, so that what is taken here is what the axis draws.
    return std::isfinite(lo) && std::isfinite(hi) && hi > lo && QCPRange::validRange(lo, hi);
}

} // namespace chart
