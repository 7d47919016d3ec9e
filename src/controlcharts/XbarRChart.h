// The xbar-R chart computed from worksheet subgroups: means, ranges, limits, codes, grid and charts.
#pragma once

#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SubgroupBlock.h"

#include <QStringList>

#include <optional>

namespace controlcharts {

namespace XbarRTexts {
inline const QString Start = QStringLiteral("xbar-R control chart generation is starting");
inline const QString Completed = QStringLiteral("xbar-R control chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel xbar-R control chart generation");
inline const QString ImproperData = QStringLiteral("Improper data for xbar-R control chart");
inline const QString ConfirmData = QStringLiteral("Confirm selected data");
inline const QString Fail = QStringLiteral("Fail xbar-R control chart generation");
inline const QString OneColumn = QStringLiteral("If n=1, please select x-MR control chart");
inline const QString NoBlock = QStringLiteral("Please, input valid data");
} // namespace XbarRTexts

// The six limits as the limit dialog stored them, after its check; chart one first.
struct TypedLimitTexts {
    QString UCL1, CL1, LCL1, UCL2, CL2, LCL2;
};

struct XbarRInput {
    SubgroupBlock block;
    std::optional<TypedLimitTexts> typedLimits; // none: estimate from the data
    // The label texts of the block's rows in block order (sampleLabelRows), or none to label by order.
    std::optional<QStringList> labelTexts;
    double labelAngle = 0;
};

ControlWindowOutcome computeXbarRChart(const XbarRInput& input);

} // namespace controlcharts
