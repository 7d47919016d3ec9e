// The s chart alone: the standard deviation of each worksheet subgroup, limits always estimated.
#pragma once

#include "controlcharts/ControlWindowResult.h"
#include "controlcharts/SubgroupBlock.h"

namespace controlcharts {

namespace STexts {
inline const QString Start = QStringLiteral("s control chart is generate");
inline const QString Completed = QStringLiteral("s control chart generation is completed");
inline const QString Cancel = QStringLiteral("Cancel s control chart generation");
inline const QString NoBlock = QStringLiteral("Please, select valid data");
inline const QString OneColumn = QStringLiteral("If n=1, please select x-MR control chart");
inline const QString NoSubgroups
    = QStringLiteral("Selected data include improper data in columns or sample size must be more than two");
inline const QString InvalidData = QStringLiteral("Please, input valid data");
inline const QString SampleSize = QStringLiteral("Sample size must be more than two");
} // namespace STexts

// Every cell of the block must hold a number, so all subgroups have the block's width.
ControlWindowOutcome computeSChart(const SubgroupBlock& block);

} // namespace controlcharts
