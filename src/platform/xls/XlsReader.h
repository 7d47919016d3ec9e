// Reading the cells of one sheet of an Excel 97-2003 (.xls) workbook, on freexl.
#pragma once

#include <QString>

#include <functional>

namespace xls {

// Calls cell(col, row, text) for every cell of the sheet at sheetIndex (from 0) that holds something,
// col and row from 1; numbers come as their shortest text with at most 15 significant digits, dates and
// times as freexl gives them. False with error for a file freexl cannot read, a missing sheet, a
// password-protected workbook or a sheet larger than maxCols x maxRows. The workbook is read in a child
// process: a damaged file that crashes or hangs freexl is a failure with error, never a crash here.
bool readSheet(const QString& path, int sheetIndex, int maxCols, int maxRows,
    const std::function<void(int col, int row, const QString& text)>& cell, QString* error = nullptr);

} // namespace xls
