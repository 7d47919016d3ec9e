// Hover texts of the output charts.
#include "analysis/ChartHoverTip.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartScene.h"

#include <QStringList>

namespace analysis {

namespace {

// Turns the chart point under the pointer into tooltip text. isHoverHit judges region, indices and
// distance, while chartHoverText picks the wording from the chart kind and then from the exact
// window caption. Point values come through the HoverData callbacks, which are called only after
// the series and point have passed the hit test. Nothing is kept between calls, so the same
// arguments and data give the same text.
QString num(double v)
{
    return basic::numberText(v);
}

QString rounded(double v, int decimals)
{
    return basic::numberText(basic::roundHalfEven(v, decimals));
}

// The number is read from series 1 whichever series holds the value: valueSeries 10 at point 3
// takes x(1, 3) and y(10, 3).
QString numberValue(const HoverData& d, int valueSeries, int p, const char* label = " | Value: ")
{
    return QStringLiteral("Number: ") + num(d.x(1, p)) + QString::fromLatin1(label) + rounded(d.y(valueSeries, p), 4);
}

// Captions must match exactly, including case and spacing, so the double space in "CV control
// chart" is significant.
bool oneOf(const QString& caption, std::initializer_list<const char*> captions)
{
    for (const char* c : captions) {
        if (caption == QString::fromUtf8(c))
            return true;
    }
    return false;
}

}  // namespace

// Series and point count from 1, so 0 fails. A distance of 5 still hits and 6 does not.
bool isHoverHit(int region, int series, int point, int distance)
{
    return region == chart::Region::ChartArea && series >= 1 && point >= 1 && distance <= 5;
}

std::optional<QString> chartHoverText(HoverChart chart, const QString& caption, int s, int p, const HoverData& d)
{
    // Only the indices are tested here; region and distance are left to isHoverHit.
    const bool hit = s >= 1 && p >= 1;
    const QString empty;
    switch (chart) {
    // Both control cases return before the result captions below are tried. Hovering a series
    // other than the one named gives an empty text, not the missing value of an unknown caption.
    case HoverChart::ControlUpper:
        if (oneOf(caption, {"xbar-R control chart", "x-MR control chart", "xbar control chart", "xbar-s control chart",
                            "np control chart", "CV control  chart"}))
            return hit && s == 4 ? numberValue(d, 4, p) : empty;
        if (caption == QLatin1String("CUSUM control chart")) {
            if (hit && s == 4)
                return numberValue(d, 4, p, " | C+: ");
            if (hit && s == 10)
                return numberValue(d, 10, p, " | C-: ");
            return empty;
        }
        return std::nullopt;
    case HoverChart::ControlLower:
        // The s-only chart is captioned from its Graph-menu tool, "s control chart".
        if (oneOf(caption, {"xbar-R control chart", "x-MR control chart", "xbar-s control chart", "S control chart",
                            "s control chart", "R control chart", "p control chart", "np control chart",
                            "c control chart", "u control chart", "EWMA control chart",
                            "Moving Average control chart", "MR control chart"}))
            return hit && s == 4 ? numberValue(d, 4, p) : empty;
        return std::nullopt;
    case HoverChart::Result:
        break;
    }

    if (caption == QLatin1String("Pareto chart")) {
        if (!hit)
            return empty;
        // Point 1 reads "0.0%" without looking at its y value; later points print their y value
        // and a percent sign.
        return p == 1 ? QStringLiteral("0.0%") : num(d.y(s, p)) + u'%';
    }
    const QString level = QStringLiteral("Level: ") + QString::number(p) + QStringLiteral(" | Mean: ");
    if (caption == QLatin1String("One-way ANOVA"))
        return hit ? QStringLiteral("Factor A - ") + level + num(d.y(s, p)) : empty;
    if (caption == QLatin1String("Two-way ANOVA")) {
        if (hit && (s == 1 || s == 2))
            return (s == 1 ? QStringLiteral("Factor A - ") : QStringLiteral("Factor B - ")) + level + num(d.y(s, p));
        return empty;
    }
    if (caption == QLatin1String("Factorial ANOVA")) {
        // The hit test guarantees s is at least 1, so s = 1 gives A and s = 5 gives E.
        if (hit && s <= 5)
            return QStringLiteral("Factor %1 - ").arg(QChar(u'A' + (s - 1))) + level + num(d.y(s, p));
        return empty;
    }
    if (caption == QLatin1String("Gage R&R")) {
        static const char* const labels[] = {"%Contribution : ", "%Study Variation : ", "%Tolerance : "};
        // With the hit test this keeps the label index between 0 and 2.
        if (hit && s <= 3)
            return QString::fromLatin1(labels[s - 1]) + num(d.y(s, p));
        return empty;
    }
    if (oneOf(caption, {"Histogram", "Process capability analysis"}))
        return hit ? QStringLiteral("Frequency : ") + num(d.y(s, p)) : empty;
    if (caption == QLatin1String("Bar chart"))
        return hit ? num(d.y(s, p)) : empty;
    if (caption == QLatin1String("Scatterplot"))
        return hit && s == 1 ? QStringLiteral("X-Axis : ") + num(d.x(1, p)) + QStringLiteral(" | Y-Axis : ") + num(d.y(1, p))
                             : empty;
    // The x value is shown as the fitted value to 2 decimals and the y value as the residual to 4.
    if (caption == QLatin1String("Simple linear regression"))
        return hit && s == 1 ? QStringLiteral("No. :") + QString::number(p) + QStringLiteral("| Y hat :")
                                   + rounded(d.x(1, p), 2) + QStringLiteral("| Residual :") + rounded(d.y(1, p), 4)
                             : empty;
    if (oneOf(caption, {"Connected line graph", "Radar chart"}))
        return hit ? QStringLiteral("Value :") + num(d.y(s, p)) : empty;
    if (caption == QLatin1String("Run chart"))
        return hit && s == 1 ? numberValue(d, 1, p) : empty;
    if (caption == QLatin1String("Pie chart"))
        return hit ? QStringLiteral("Value: ") + num(d.y(s, p)) : empty;
    return std::nullopt;
}

}  // namespace analysis
