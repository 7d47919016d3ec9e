// The pace probe's worksheets of many hidden rows or rows of a height of their own.
#pragma once

#include "platform/grid/SheetModel.h"

#include <QString>

#include <algorithm>
#include <memory>

namespace pace {

// A worksheet of `rows` rows, a measurement of three decimals in the first column of each, with every
// (rows / hidden)-th row hidden and every (rows / sized)-th row 20 points high (none when 0).
inline std::unique_ptr<grid::SheetModel> rowsSheet(int rows, int hidden, int sized)
{
    auto m = std::make_unique<grid::SheetModel>();
    m->setMaxCols(10);
    m->setMaxRows(rows);
    m->setText(1, grid::HeaderRow1, QStringLiteral("Diameter"));
    for (int r = 1; r <= rows; ++r)
        m->setNumber(1, r, 70 + double((r * 7919LL) % 10000) / 1000);
    const auto every = [rows](int count) { return count > 0 ? std::max(1, rows / count) : 0; };
    if (const int step = every(hidden))
        for (int r = step; r <= rows; r += step)
            m->setRowHidden(r, true);
    if (const int step = every(sized))
        for (int r = step; r <= rows; r += step)
            m->setRowHeight(r, 20);
    return m;
}

} // namespace pace
