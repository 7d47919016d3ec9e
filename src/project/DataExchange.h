// Worksheet import and export: tab-separated and comma-delimited text, and Excel 97-2003 workbooks.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

namespace grid {
class SheetModel;
}

namespace project {

// Fields of delimited text: a field in double quotes may hold the delimiter, line breaks and doubled
// quotes; lines end in CR LF, LF or CR; a last line break ends the text without another row.
std::vector<QStringList> parseDelimited(const QString& text, QChar delimiter);
// The sheet's data extent (rows 1..last data row, columns 1..last data column) as delimited text with
// CR LF line ends; a field holding the delimiter, a quote or a line break is quoted.
QString delimitedText(const grid::SheetModel& sheet, QChar delimiter);

// Loads a file into the sheet from cell A1 on, replacing its cells. The text is read as UTF-8 (a byte
// order mark skipped) and as Windows-1252 when it is no valid UTF-8. False with error leaves the sheet
// as it was.
bool loadDelimitedFile(grid::SheetModel& sheet, const QString& path, QChar delimiter, QString* error = nullptr);
// An export file is refused (the old file kept) when its text would pass this size: beyond it a
// worksheet's text is mostly the empty fields around far cells.
constexpr qint64 MaxDelimitedFileBytes = qint64(1024) * 1024 * 1024;
// The sheet's text as delimitedText makes it, written to the file as it is made.
bool saveDelimitedFile(const grid::SheetModel& sheet, const QString& path, QChar delimiter, QString* error = nullptr,
    qint64 maxBytes = MaxDelimitedFileBytes);
// The first sheet of an .xls workbook into the sheet, replacing its cells.
bool loadExcelFile(grid::SheetModel& sheet, const QString& path, QString* error = nullptr);
// The sheet's data extent as a one-sheet workbook named "Orvex 2.0"; numbers as numbers, texts as texts.
bool saveExcelFile(const grid::SheetModel& sheet, const QString& path, QString* error = nullptr);

} // namespace project
