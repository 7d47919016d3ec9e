// Reading an .xls sheet through freexl.
#include "platform/xls/XlsReader.h"

#include "platform/basic/NumberRules.h"

#include <QFile>

#include <freexl.h>

namespace xls {

namespace {

void setXlsError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

struct XlsHandle {
    const void* h = nullptr;
    ~XlsHandle()
    {
        if (h)
            freexl_close(h);
    }
};

} // namespace

bool readSheet(const QString& path, int sheetIndex, int maxCols, int maxRows,
    const std::function<void(int, int, const QString&)>& cell, QString* error)
{
    XlsHandle book;
    const QByteArray native = QFile::encodeName(path);
    if (freexl_open(native.constData(), &book.h) != FREEXL_OK) {
        setXlsError(error, QStringLiteral("not an Excel 97-2003 workbook"));
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info != FREEXL_BIFF_PLAIN) {
        setXlsError(error, QStringLiteral("the workbook is protected by a password"));
        return false;
    }
    if (sheetIndex < 0 || freexl_select_active_worksheet(book.h, unsigned(sheetIndex)) != FREEXL_OK) {
        setXlsError(error, QStringLiteral("the workbook has no sheet %1").arg(sheetIndex + 1));
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(book.h, &rows, &cols) != FREEXL_OK) {
        setXlsError(error, QStringLiteral("the sheet's size cannot be read"));
        return false;
    }
    if (rows > unsigned(maxRows) || cols > unsigned(maxCols)) {
        setXlsError(error, QStringLiteral("the sheet is larger than a worksheet"));
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(book.h, r, c, &v) != FREEXL_OK) {
                setXlsError(error, QStringLiteral("cell %1,%2 cannot be read").arg(r + 1).arg(c + 1));
                return false;
            }
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = basic::numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
            if (!text.isEmpty())
                cell(int(c) + 1, int(r) + 1, text);
        }
    }
    return true;
}

} // namespace xls
