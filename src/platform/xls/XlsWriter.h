// Writing one sheet as an Excel 97-2003 (.xls, BIFF8) workbook: our own small writer, no library.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace xls {

// One cell to write: a number (isNumber) or a text. A number is shown in the number format of its code
// (see XlsNumberFormat.h; empty: General).
struct XlsCell {
    int col = 0; // from 1
    int row = 0; // from 1
    QString text;
    double number = 0;
    bool isNumber = false;
    QString format = {};
};

// The limits of the format: 65,536 rows, 256 columns, and what one record holds of a text.
inline constexpr int MaxXlsRows = 65536;
inline constexpr int MaxXlsCols = 256;
inline constexpr int MaxXlsTextLength = 4000;
// How many number formats of its own a workbook holds: Excel 97-2003 takes 200 to 250 formats in all, by its
// language, its built-in ones among them. Numbers of further formats are written in General.
inline constexpr int MaxXlsNumberFormats = 160;

// The workbook bytes with one sheet of that name holding the cells (in any order); empty with error
// when a cell lies beyond the format's limits or a text is longer than MaxXlsTextLength.
QByteArray writeWorkbook(const QString& sheetName, const std::vector<XlsCell>& cells, QString* error = nullptr);

} // namespace xls
