// Worksheet import and export of delimited text and .xls workbooks.
#include "project/DataExchange.h"

#include "platform/grid/SheetModel.h"
#include "platform/xls/XlsReader.h"
#include "platform/xls/XlsWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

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

QString delimitedText(const grid::SheetModel& sheet, QChar delimiter)
{
    const int cols = sheet.dataColCnt();
    const int rows = sheet.dataRowCnt();
    QString out;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (c > 1)
                out += delimiter;
            const QString t = sheet.text(c, r);
            if (t.contains(delimiter) || t.contains(u'"') || t.contains(u'\r') || t.contains(u'\n')) {
                QString q = t;
                q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                out += u'"' + q + u'"';
            } else {
                out += t;
            }
        }
        out += QStringLiteral("\r\n");
    }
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

bool saveDelimitedFile(const grid::SheetModel& sheet, const QString& path, QChar delimiter, QString* error)
{
    const QByteArray bytes = delimitedText(sheet, delimiter).toUtf8();
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        setExchangeError(error, out.errorString());
        out.cancelWriting();
        return false;
    }
    return true;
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
    for (int r = 1; r <= sheet.dataRowCnt(); ++r) {
        for (int c = 1; c <= sheet.dataColCnt(); ++c) {
            const QString t = sheet.text(c, r);
            if (t.isEmpty())
                continue;
            xls::XlsCell cell { c, r, t, sheet.value(c, r), sheet.isNumeric(c, r) };
            cells.push_back(cell);
        }
    }
    const QByteArray bytes = xls::writeWorkbook(QStringLiteral("Orvex 2.0"), cells, error);
    if (bytes.isEmpty())
        return false;
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        setExchangeError(error, out.errorString());
        out.cancelWriting();
        return false;
    }
    return true;
}

} // namespace project
