// The R chart alone, computed from worksheet subgroups with estimated limits.
#pragma once

#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SubgroupBlock.h"

namespace controlcharts {

namespace RTexts {
inline const QString Start = QStringLiteral("R control chart generation is starting");
inline const QString Completed = QStringLiteral("R control chart generation is completed");
inline const QString Fail = QStringLiteral("Fail R control chart generation");
inline const QString InvalidData = QStringLiteral("Please, input valid data");
inline const QString NoBlock = QStringLiteral("Select valid data");
// Only for data whose ranges overflow a double; the other refusals write no log line.
inline const QString Cancel = QStringLiteral("Cancel R control chart generation");
} // namespace RTexts

ControlWindowOutcome computeRChart(const SubgroupBlock& block);

} // namespace controlcharts
