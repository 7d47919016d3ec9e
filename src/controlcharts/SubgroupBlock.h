// The selected worksheet block as subgroups: one row per subgroup, its cells the observations.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace controlcharts {

// The block read once: each cell's data-value flag and value.
struct ParsedBlock {
    int rows = 0;
    int cols = 0;
    std::vector<char> isData;
    std::vector<double> values;

    bool data(int row, int col) const { return isData[static_cast<std::size_t>(row * cols + col)] != 0; }
    double value(int row, int col) const { return values[static_cast<std::size_t>(row * cols + col)]; }
    // Rows whose first-column cell is a data value: the subgroup count the builders size everything by.
    int firstColumnCount() const;
    // Whether any row of the column holds a data value.
    std::vector<char> columnsWithData() const;
    // Whether any cell holds a data value.
    bool anyData() const;
};

// Cell texts in block order: row 0 is the block's first row and column 0 its first column, whichever
// direction the block was selected in.
struct SubgroupBlock {
    int rows = 0;
    int cols = 0;
    std::vector<QString> cells; // row-major, rows * cols texts
    // The block already read as numbers (from the worksheet, without making a text per number): then
    // cells stays empty and this is what the builders read.
    std::optional<ParsedBlock> numbers;

    const QString& text(int row, int col) const { return cells[static_cast<std::size_t>(row * cols + col)]; }
};

ParsedBlock parseBlock(const SubgroupBlock& block);

} // namespace controlcharts
