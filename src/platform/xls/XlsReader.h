// Reading the cells of one sheet of an Excel 97-2003 (.xls) workbook, on freexl.
#pragma once

#include <QString>

#include <functional>

namespace xls {

using CellSink = std::function<bool(int col, int row, const QString& text)>;

// Calls cell(col, row, text) for every cell of the sheet at sheetIndex (from 0) that holds something,
// col and row from 1, as the cells arrive; numbers come as their shortest text with at most 15 significant
// digits, dates and times as freexl gives them. False with a plain sentence in error for a file freexl
// cannot read, a missing sheet, a password-protected workbook, a text too long for freexl or a sheet larger
// than maxCols x maxRows.
// The workbook is read in a child process: a damaged file that crashes or hangs freexl is a failure with
// error, never a crash here. cell may say false to stop the reading (the child is ended; readSheet then
// returns false and leaves error to the caller). keepWaiting is asked while the child works; false
// cancels the reading.
bool readSheet(const QString& path, int sheetIndex, int maxCols, int maxRows, const CellSink& cell,
    QString* error = nullptr, const std::function<bool()>& keepWaiting = {});

// The reading the child does, done in this process without its protection: for the fuzz target, which
// must see the parsing to learn from it. A damaged workbook can crash this.
bool readSheetInProcess(const QString& path, int sheetIndex, int maxCols, int maxRows, const CellSink& cell,
    QString* error = nullptr);

} // namespace xls
