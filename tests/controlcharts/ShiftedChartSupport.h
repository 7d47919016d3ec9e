// Helpers of the control-chart tables on data far from zero: blocks of the shifted data sets, grid
// columns and result columns as the user reads them.
#pragma once

#include "ControlChartTestSupport.h"
#include "ShiftedData.h"
#include "controlcharts/ControlGridLayout.h"
#include "controlcharts/SubgroupBlock.h"
#include "controlcharts/TimeWeightedCharts.h"
#include "platform/basic/NumberRules.h"

#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

namespace controlcharts::testing {

// Each case: the offset, then the expected texts; a statistic of every sample is one text, its values
// joined by "|".
struct ShiftedCase {
    const char* offset;
    QStringList texts;
};

// rows x cols values, value i = r * cols + c.
inline SubgroupBlock shiftedBlock(std::string_view offset, int rows, int cols)
{
    SubgroupBlock b;
    b.rows = rows;
    b.cols = cols;
    for (int i = 0; i < rows * cols; ++i)
        b.cells.push_back(testing_shifted::shiftedValueText(offset, i));
    return b;
}

inline NumberBlock shiftedNumbers(std::string_view offset, int rows, int cols)
{
    NumberBlock b { rows, cols, {} };
    for (int i = 0; i < rows * cols; ++i)
        b.values.push_back(basic::numericValue(testing_shifted::shiftedValueText(offset, i)));
    return b;
}

// Rows first..last of a grid column as the grid shows them.
inline QString gridColumn(const ControlGridContent& grid, int col, int first, int last)
{
    QStringList cells;
    const QStringList rows = dumpRows(grid, last);
    for (int r = first; r <= last; ++r)
        cells << rows[r - 1].section(u'|', col - 1, col - 1);
    return cells.join(u'|');
}

inline QString gridCell(const ControlGridContent& grid, int col, int row)
{
    return gridColumn(grid, col, row, row);
}

// Values from `first` on as the grid writes them, joined by "|".
inline QString joinedTexts(const std::vector<double>& values, std::size_t first = 0)
{
    QStringList texts;
    for (std::size_t i = first; i < values.size(); ++i)
        texts << basic::numberText(values[i]);
    return texts.join(u'|');
}

} // namespace controlcharts::testing
