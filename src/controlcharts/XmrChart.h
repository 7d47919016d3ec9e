// The x-MR chart computed from one worksheet column: individual values over their moving ranges.
#pragma once

#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SubgroupBlock.h"
#include "controlcharts/XbarRChart.h"

#include <QStringList>

#include <optional>

namespace controlcharts {

namespace XmrTexts {
inline const QString Start = QStringLiteral("x-MR control chart generation is starting");
inline const QString Completed = QStringLiteral("x-MR control chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel x-MR control chart generation");
inline const QString Fail = QStringLiteral("Fail x-MR control chart generation");
inline const QString ImproperData = QStringLiteral("Improper data for x-MR control chart");
inline const QString InvalidData = QStringLiteral("Please, input valid data");
inline const QString NotOneColumn = QStringLiteral("If n=1, please select x-MR control chart");
inline const QString LegendTitle = QStringLiteral(" [x & MR Code] ");
} // namespace XmrTexts

struct XmrInput {
    SubgroupBlock block; // one column, in block order
    std::optional<TypedLimitTexts> typedLimits; // none: estimate from the data
    std::optional<QStringList> labelTexts; // the label texts of the block's rows, or none: by order
    double labelAngle = 0;
};

QStringList xmrCaptions();

ControlWindowOutcome computeXmrChart(const XmrInput& input);

} // namespace controlcharts
