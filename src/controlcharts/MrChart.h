// The moving-range chart alone, from one worksheet column of single measurements.
#pragma once

#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SubgroupBlock.h"

namespace controlcharts {

namespace MrTexts {
inline const QString Start = QStringLiteral("MR control chart generation is starting");
inline const QString Completed = QStringLiteral("MR control chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel MR control chart generation");
inline const QString ImproperData = QStringLiteral("Improper data for MR control chart");
inline const QString InvalidData = QStringLiteral("Please, input valid data");
inline const QString NoBlock = QStringLiteral("Please, select valid data");
} // namespace MrTexts

// Cells that hold no number are passed over: each moving range joins two neighbouring numbers.
ControlWindowOutcome computeMrChart(const SubgroupBlock& block);

} // namespace controlcharts
