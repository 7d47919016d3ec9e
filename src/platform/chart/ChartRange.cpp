/*
 * Tests chart axis ranges and words the refusal of one that fails. withUndrawnReason stops at the
 * first failing span, whose sentence joins the axis name and ends to the reason from
 * undrawableRangeReason. The wording functions do not repeat the test, so they suit only ranges
 * already refused.
 */
#include "platform/chart/ChartRange.h"

#include "platform/basic/NumberRules.h"

#include <qcustomplot.h>

#include <algorithm>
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
    // Negated so that a NaN end, which fails every comparison, is answered here too; -6E+249 to
    // 6E+249 also lands here, by its span.
    if (!(std::abs(lo) < reach && std::abs(hi) < reach && std::abs(hi - lo) < reach))
        return QStringLiteral("a chart's axis reaches no further than %1 either side of 0")
            .arg(basic::numberText(reach));
    if (std::abs(hi - lo) <= QCPRange::minRange)
        return QStringLiteral("a chart's axis spans no less than %1")
            .arg(basic::numberText(QCPRange::minRange));
    // Ends of one sign whose quotient is beyond the largest number (one end nearer 0 than 1E-300 or so).
    return QStringLiteral("a chart's axis cannot span from so near 0 to so far from it");
}

QString undrawnAxisSentence(int axis, double lo, double hi)
{
    static const char* const names[] = { "x axis", "y axis", "y2 axis" };
    // An axis number outside 1 to 3 takes the nearest name: 0 reads as x, 7 as y2.
    const QLatin1StringView name(names[std::clamp(axis, 1, 3) - 1]);
    const QString values = lo == hi
        ? QStringLiteral("every value on its %1 is %2").arg(name, basic::numberText(lo))
        : QStringLiteral("its %1 would run from %2 to %3")
              .arg(name, basic::numberText(lo), basic::numberText(hi));
    return QStringLiteral("This chart is not drawn: %1, and %2.").arg(values, undrawableRangeReason(lo, hi));
}

QString withUndrawnReason(const QString& message, const std::vector<AxisSpan>& spans)
{
    for (const AxisSpan& s : spans) {
        const double lo = std::min(s.lo, s.hi), hi = std::max(s.lo, s.hi);
        // Equal ends at 3 are tested as 2.5 to 3.5; at 1E+20 the half is lost to rounding, so the
        // span stays 0 and is refused.
        if (!(lo == hi ? isDrawableRange(lo - 0.5, hi + 0.5) : isDrawableRange(lo, hi)))
            return message + QStringLiteral("\r\n\r") + undrawnAxisSentence(s.axis, lo, hi);
    }
    return message;
}

} // namespace chart
