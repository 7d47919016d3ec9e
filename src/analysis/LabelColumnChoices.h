// What the x-axis label dialog offers and what it leaves in XLabelColumn besides a column number.
#pragma once

#include <QStringList>

namespace analysis {

// XLabelColumn's tagged values left by the x-axis label dialog.
inline constexpr int LabelByOrder = -1;
inline constexpr int LabelCancelled = -2;

// The dialog's column list: every column 1..dataColCount outside the block, as digits, rising.
QStringList labelColumnChoices(int dataColCount, int blockCol, int blockCol2);

} // namespace analysis
