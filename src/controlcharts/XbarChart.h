// The xbar chart alone, computed from worksheet subgroups with estimated limits.
#pragma once

#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SubgroupBlock.h"

namespace controlcharts {

namespace XbarTexts {
inline const QString Start = QStringLiteral("xbar control chart generation is starting");
inline const QString Completed = QStringLiteral("xbar control chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel xbar control chart generation");
inline const QString Fail = QStringLiteral("Fail xbar control chart generation");
inline const QString InvalidData = QStringLiteral("Please, input valid data"); // also: no block selected
} // namespace XbarTexts

ControlWindowOutcome computeXbarChart(const SubgroupBlock& block);

} // namespace controlcharts
