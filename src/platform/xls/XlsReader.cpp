// Reading an .xls sheet through freexl.
#include "platform/xls/XlsReader.h"

#include "platform/basic/ChildProcess.h"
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

bool xlsProtected(const void* book)
{
    unsigned int info = 0;
    return freexl_get_info(book, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info != FREEXL_BIFF_PLAIN;
}

QString cellText(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return basic::numberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(v.value.text_value);
    default:
        return QString();
    }
}

// freexl does not survive every damaged workbook (a crafted string length makes it read past its own
// buffers), so a workbook is read in a child process that may fail alone.
constexpr int XlsReadTimeoutMs = 60000;

} // namespace

bool readSheetInProcess(
    const QString& path, int sheetIndex, int maxCols, int maxRows, const CellSink& cell, QString* error)
{
    XlsHandle book;
    const QByteArray native = QFile::encodeName(path);
    const int opened = freexl_open(native.constData(), &book.h);
    // freexl says FREEXL_OK yet hands back no workbook when it gives up on a shared text that runs over
    // several CONTINUE records: a cell of many thousand characters (from about 16,400 on in one byte per
    // character). Any step after this would then blame a missing sheet.
    if (opened == FREEXL_OK && !book.h) {
        setXlsError(error, QStringLiteral("A cell's text is longer than the reader can take."));
        return false;
    }
    if (opened != FREEXL_OK) {
        // Most of an encrypted workbook does not parse; the globals alone still tell it is encrypted.
        XlsHandle info;
        if (freexl_open_info(native.constData(), &info.h) == FREEXL_OK && xlsProtected(info.h))
            setXlsError(error, QStringLiteral("The workbook is protected by a password."));
        else
            setXlsError(error, QStringLiteral("The file is not an Excel 97-2003 workbook."));
        return false;
    }
    if (xlsProtected(book.h)) {
        setXlsError(error, QStringLiteral("The workbook is protected by a password."));
        return false;
    }
    if (sheetIndex < 0 || freexl_select_active_worksheet(book.h, unsigned(sheetIndex)) != FREEXL_OK) {
        setXlsError(error, QStringLiteral("The workbook has no sheet %1.").arg(sheetIndex + 1));
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(book.h, &rows, &cols) != FREEXL_OK) {
        setXlsError(error, QStringLiteral("The sheet's size cannot be read."));
        return false;
    }
    if (rows > unsigned(maxRows)) {
        setXlsError(
            error, QStringLiteral("The file has more than %1 rows.").arg(basic::countText(maxRows)));
        return false;
    }
    if (cols > unsigned(maxCols)) {
        setXlsError(
            error, QStringLiteral("The file has more than %1 columns.").arg(basic::countText(maxCols)));
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(book.h, r, c, &v) != FREEXL_OK) {
                setXlsError(error, QStringLiteral("Row %1, column %2 cannot be read.").arg(r + 1).arg(c + 1));
                return false;
            }
            const QString text = cellText(v);
            if (!text.isEmpty() && !cell(int(c) + 1, int(r) + 1, text))
                return false;
        }
    }
    return true;
}

bool readSheet(const QString& path, int sheetIndex, int maxCols, int maxRows, const CellSink& cell,
    QString* error, const std::function<bool()>& keepWaiting)
{
    // The child's report, written as the cells are read: per cell 'C', column, row and text.
    basic::ReaderChild reader;
    reader.timeoutMs = XlsReadTimeoutMs;
    reader.keepWaiting = keepWaiting;
    reader.damaged = QStringLiteral("The workbook's reader gave a damaged answer.");
    reader.work = [&](basic::ChildOutput& out, QString& why) {
        return readSheetInProcess(
            path, sheetIndex, maxCols, maxRows,
            [&out](int c, int r, const QString& text) {
                out.append('C');
                out.appendNumber(quint32(c));
                out.appendNumber(quint32(r));
                out.appendText(text);
                return true;
            },
            &why);
    };
    reader.record = [&](char kind, basic::ChildReport& in) {
        quint32 c = 0, r = 0;
        QString text;
        if (kind != 'C')
            return basic::RecordStep::Damaged;
        if (!in.getNumber(c) || !in.getNumber(r) || !in.getText(text))
            return basic::RecordStep::Incomplete;
        if (c < 1 || r < 1 || c > quint32(maxCols) || r > quint32(maxRows))
            return basic::RecordStep::Damaged;
        return cell(int(c), int(r), text) ? basic::RecordStep::Read : basic::RecordStep::Stop;
    };
    return basic::runReaderChild(reader, error);
}

} // namespace xls
