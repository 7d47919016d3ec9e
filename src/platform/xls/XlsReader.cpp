// Reading an .xls sheet through freexl.
#include "platform/xls/XlsReader.h"

#include "platform/basic/ChildProcess.h"
#include "platform/basic/NumberRules.h"

#include <QFile>

#include <freexl.h>

#include <cstring>
#include <string>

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

bool readSheetHere(const QString& path, int sheetIndex, int maxCols, int maxRows,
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

// The child's report: per cell 'C', column, row, length, UTF-8 text; a failure 'E', length, reason.
void xlsPutInt(std::string& out, quint32 v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void xlsPutText(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    xlsPutInt(out, quint32(utf8.size()));
    out.append(utf8.constData(), size_t(utf8.size()));
}
bool xlsGetInt(const QByteArray& in, qsizetype& at, quint32& v)
{
    if (in.size() - at < qsizetype(sizeof v))
        return false;
    std::memcpy(&v, in.constData() + at, sizeof v);
    at += qsizetype(sizeof v);
    return true;
}
bool xlsGetText(const QByteArray& in, qsizetype& at, QString& text)
{
    quint32 size = 0;
    if (!xlsGetInt(in, at, size) || in.size() - at < qsizetype(size))
        return false;
    text = QString::fromUtf8(in.constData() + at, qsizetype(size));
    at += qsizetype(size);
    return true;
}

// freexl does not survive every damaged workbook (a crafted string length makes it read past its own
// buffers), so a workbook is read in a child process that may fail alone.
constexpr int XlsReadTimeoutMs = 60000;

} // namespace

bool readSheet(const QString& path, int sheetIndex, int maxCols, int maxRows,
    const std::function<void(int, int, const QString&)>& cell, QString* error)
{
    const auto report = basic::runInChild(
        [&](std::string& out) {
            QString why;
            const bool ok = readSheetHere(
                path, sheetIndex, maxCols, maxRows,
                [&out](int c, int r, const QString& text) {
                    out += 'C';
                    xlsPutInt(out, quint32(c));
                    xlsPutInt(out, quint32(r));
                    xlsPutText(out, text);
                },
                &why);
            if (!ok) {
                out += 'E';
                xlsPutText(out, why);
            }
            return true;
        },
        XlsReadTimeoutMs, error);
    if (!report)
        return false;
    struct Cell {
        int col, row;
        QString text;
    };
    std::vector<Cell> cells;
    qsizetype at = 0;
    while (at < report->size()) {
        const char what = report->at(at++);
        if (what == 'E') {
            QString why;
            xlsGetText(*report, at, why);
            setXlsError(error, why);
            return false;
        }
        quint32 c = 0, r = 0;
        QString text;
        if (what != 'C' || !xlsGetInt(*report, at, c) || !xlsGetInt(*report, at, r) || !xlsGetText(*report, at, text)
            || c < 1 || r < 1 || c > quint32(maxCols) || r > quint32(maxRows)) {
            setXlsError(error, QStringLiteral("the workbook's reader gave a damaged answer"));
            return false;
        }
        cells.push_back({ int(c), int(r), std::move(text) });
    }
    for (const Cell& c : cells)
        cell(c.col, c.row, c.text);
    return true;
}

} // namespace xls
