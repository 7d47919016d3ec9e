// The second two-way report: the ANOVA table of factor A, factor B and A*B with its decisions only.
#pragma once

#include "anova/TwowayAnova.h"

namespace anova {

namespace TwowayInfoTexts {
inline const QString Balance = QStringLiteral("Confirm experiment data");
inline const QString OneFilled = QStringLiteral("Improper data with two columns");
} // namespace TwowayInfoTexts

// The refusals of this report: its own balance and row texts, the shared factor and zero texts.
TwowayTexts twowayInfoTexts();

// Rows 1 to 13: the table with "Factor A", "Factor B", "A*B", "Error" and "Sum", every figure to 6
// decimals, and the three decision pairs. MaxCols must already be 6.
void fillTwowayInfoReport(grid::SheetModel& grid, const TwowayResult& r);

} // namespace anova
