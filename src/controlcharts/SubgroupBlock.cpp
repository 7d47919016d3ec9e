// Reading the subgroup block once.
#include "controlcharts/SubgroupBlock.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"

namespace controlcharts {

ParsedBlock parseBlock(const SubgroupBlock& block)
{
    // Cells are empty in this case, so going on would mark the whole block as holding no data.
    if (block.numbers)
        return *block.numbers;
    ParsedBlock p;
    p.rows = block.rows;
    p.cols = block.cols;
    // Widened before multiplying, so a large block cannot overflow int.
    const auto size = static_cast<std::size_t>(block.rows) * static_cast<std::size_t>(block.cols);
    p.isData.assign(size, 0);
    p.values.assign(size, 0.0);
    // Cells beyond a short text list, like texts that are not numeric, keep flag 0 and value 0.0.
    for (std::size_t i = 0; i < size && i < block.cells.size(); ++i) {
        basic::workDone();
        double v = 0;
        if (basic::tryNumericValue(block.cells[i], v)) {
            p.isData[i] = 1;
            p.values[i] = v;
        }
    }
    return p;
}

int ParsedBlock::firstColumnCount() const
{
    int k = 0;
    // Without columns, the read of column 0 below would index an empty vector.
    if (cols == 0)
        return 0;
    // Gaps are skipped and do not end the count: flags 1, 0, 1 give 2.
    for (int r = 0; r < rows; ++r)
        k += data(r, 0);
    return k;
}

bool ParsedBlock::anyData() const
{
    for (char d : isData)
        if (d)
            return true;
    return false;
}

std::vector<char> ParsedBlock::columnsWithData() const
{
    std::vector<char> has(static_cast<std::size_t>(cols), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (data(r, c))
                has[static_cast<std::size_t>(c)] = 1;
    return has;
}

} // namespace controlcharts
