#include "platform/chart/ChartRange.h"

#include "platform/basic/NumberRules.h"

#include <qcustomplot.h>

#include <cmath>

namespace chart {

bool isDrawableRange(double lo, double hi)
{
    // The plot's own test decides, so that what is taken here is what the axis draws.
    return std::isfinite(lo) && std::isfinite(hi) && hi > lo && QCPRange::validRange(lo, hi);
}

QString undrawableRangeReason(double lo, double hi)
{
    const double reach = QCPRange::maxRange;
    if (!(std::abs(lo) < reach && std::abs(hi) < reach && std::abs(hi - lo) < reach))
        return QStringLiteral("a chart's axis reaches no further than %1 either side of 0")
            .arg(basic::numberText(reach));
    if (std::abs(hi - lo) <= QCPRange::minRange)
        return QStringLiteral("a chart's axis spans no less than %1")
            .arg(basic::numberText(QCPRange::minRange));
    // Ends of one sign whose quotient is beyond the largest number (one end nearer 0 than 1E-300 or so).
    return QStringLiteral("a chart's axis cannot span from so near 0 to so far from it");
}

} // namespace chart
