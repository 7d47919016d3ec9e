// Worksheet import and export of delimited text and .xls workbooks.
#include "project/DataExchange.h"

#include "platform/archive/Archive.h"
#include "platform/grid/SheetModel.h"
#include "platform/xls/XlsReader.h"
#include "platform/xls/XlsWriter.h"
#include "project/ReplacingFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <functional>

namespace project {

namespace {

void setExchangeError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// Cells gathered before the sheet is touched, so a failed read leaves it as it was.
struct CellText {
    int col;
    int row;
    QString text;
};

void replaceCells(grid::SheetModel& sheet, const std::vector<CellText>& cells, int cols, int rows)
{
    sheet.clearRange(-1, -1, -1, -1, true);
    if (cols > sheet.maxCols())
        sheet.setMaxCols(cols);
    if (rows > sheet.maxRows())
        sheet.setMaxRows(rows);
    for (const CellText& c : cells)
        sheet.setText(c.col, c.row, c.text);
}

} // namespace

std::vector<QStringList> parseDelimited(const QString& text, QChar delimiter)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        rows.push_back(row);
        row.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == delimiter) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

namespace {

// A field holding the delimiter, a quote or a line break is quoted, its quotes doubled.
std::function<QString(const QString&)> delimitedField(QChar delimiter)
{
    return [delimiter](const QString& t) {
        if (!t.contains(delimiter) && !t.contains(u'"') && !t.contains(u'\r') && !t.contains(u'\n'))
            return t;
        QString q = t;
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + q + u'"';
    };
}

grid::Block dataExtent(const grid::SheetModel& sheet)
{
    return { 1, 1, sheet.dataColCnt(), sheet.dataRowCnt() };
}

} // namespace

QString delimitedText(const grid::SheetModel& sheet, QChar delimiter)
{
    QString out;
    sheet.writeDelimitedText(dataExtent(sheet), delimiter, true, delimitedField(delimiter), [&out](QStringView part) {
        out += part;
        return true;
    });
    return out;
}

bool loadDelimitedFile(grid::SheetModel& sheet, const QString& path, QChar delimiter, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setExchangeError(error, f.errorString());
        return false;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        text = cp1252.isValid() ? QString(cp1252.decode(bytes)) : QString::fromLatin1(bytes);
    }
    const std::vector<QStringList> rows = parseDelimited(text, delimiter);
    std::vector<CellText> cells;
    int maxCol = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r >= size_t(grid::MaxGridSize) || rows[r].size() > grid::MaxGridSize) {
            setExchangeError(error, QStringLiteral("the file is larger than a worksheet"));
            return false;
        }
        maxCol = std::max(maxCol, int(rows[r].size()));
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                cells.push_back({ c + 1, int(r) + 1, rows[r][c] });
    }
    replaceCells(sheet, cells, maxCol, int(rows.size()));
    return true;
}

bool saveDelimitedFile(
    const grid::SheetModel& sheet, const QString& path, QChar delimiter, QString* error, qint64 maxBytes)
{
    const grid::Block extent = dataExtent(sheet);
    auto refuse = [&] {
        setExchangeError(error,
            QStringLiteral("the worksheet's text would take more than the %1 an export file may take")
                .arg(archive::byteCountText(maxBytes)));
        return false;
    };
    // Every row holds its delimiters and a line break, filled or not: a far cell can make that alone too much.
    const qint64 rows = extent.row2;
    if (rows > 0 && rows * (qint64(extent.col2) + 1) > maxBytes)
        return refuse();
    ReplacingFile out(path);
    if (!out.open(error))
        return false;
    qint64 written = 0;
    bool tooLarge = false;
    sheet.writeDelimitedText(extent, delimiter, true, delimitedField(delimiter), [&](QStringView part) {
        const QByteArray bytes = part.toUtf8();
        tooLarge = bytes.size() > maxBytes - written;
        if (tooLarge)
            return false;
        written += bytes.size();
        return out.write(bytes);
    });
    if (tooLarge) {
        out.cancel();
        return refuse();
    }
    return out.commit(error);
}

bool loadExcelFile(grid::SheetModel& sheet, const QString& path, QString* error)
{
    std::vector<CellText> cells;
    int cols = 0, rows = 0;
    const bool ok = xls::readSheet(path, 0, grid::MaxGridSize, grid::MaxGridSize,
        [&](int c, int r, const QString& t) {
            cells.push_back({ c, r, t });
            cols = std::max(cols, c);
            rows = std::max(rows, r);
        },
        error);
    if (!ok)
        return false;
    replaceCells(sheet, cells, cols, rows);
    return true;
}

} // namespace project

namespace project {

bool saveExcelFile(const grid::SheetModel& sheet, const QString& path, QString* error)
{
    if (sheet.dataRowCnt() > xls::MaxXlsRows || sheet.dataColCnt() > xls::MaxXlsCols) {
        setExchangeError(error, QStringLiteral("the data reach beyond what a workbook sheet holds"));
        return false;
    }
    std::vector<xls::XlsCell> cells;
    sheet.forEachFilledCellByRow(dataExtent(sheet), [&](int c, int r, const QString& t, bool numeric, double value) {
        cells.push_back({ c, r, t, value, numeric });
    });
    const QByteArray bytes = xls::writeWorkbook(QStringLiteral("Orvex 2.0"), cells, error);
    if (bytes.isEmpty())
        return false;
    return replaceFileWith(path, bytes, error);
}

} // namespace project
