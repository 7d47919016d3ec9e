// The xbar-s chart computed from worksheet subgroups: means over standard deviations, with one set of
// limits for equal subgroup sizes and each subgroup's own limits, drawn as steps, for varying sizes.
#pragma once

#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SubgroupBlock.h"
#include "controlcharts/XbarRChart.h"

#include <QStringList>

#include <optional>

namespace controlcharts {

namespace XbarSTexts {
inline const QString Start = QStringLiteral("xbar-s control chart generation is starting");
inline const QString Completed = QStringLiteral("xbar-s control chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel xbar-s control chart generation");
inline const QString ImproperData = QStringLiteral("Improper data for xbar-s control chart");
inline const QString NoBlock = QStringLiteral("Select valid data");
inline const QString OneColumn = QStringLiteral("If n=1, please select x-MR control chart");
inline const QString LegendTitle = QStringLiteral(" [xbar & s Code] ");
} // namespace XbarSTexts

struct XbarSInput {
    SubgroupBlock block; // one subgroup per row, in block order
    std::optional<TypedLimitTexts> typedLimits; // none: estimate from the data
    // The label texts of the block's rows in block order, or none to label by order. Only subgroups of
    // one size are labelled; varying sizes keep the axis's own numbers.
    std::optional<QStringList> labelTexts;
    double labelAngle = 0;
};

QStringList xbarSCaptions();

ControlWindowOutcome computeXbarSChart(const XbarSInput& input);

} // namespace controlcharts
