// The label columns the x-axis label dialog offers.
#include "analysis/LabelColumnChoices.h"

#include <algorithm>

namespace analysis {

QStringList labelColumnChoices(int dataColCount, int blockCol, int blockCol2)
{
    const int low = std::min(blockCol, blockCol2);
    const int high = std::max(blockCol, blockCol2);
    QStringList list;
    for (int i = 1; i <= dataColCount; ++i)
        if (i < low || i > high)
            list << QString::number(i);
    return list;
}

} // namespace analysis
