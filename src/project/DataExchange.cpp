// Worksheet import and export of delimited text and .xls workbooks.
#include "project/DataExchange.h"

#include "platform/archive/Archive.h"
#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/xls/XlsReader.h"
#include "platform/xls/XlsWriter.h"
#include "project/ReplacingFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <functional>
#include <sys/stat.h>

namespace project {

namespace {

void setExchangeError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// A quoted field that runs over more lines than this is a quote left open by mistake, not the text of a
// cell: without the bound one stray quote swallows the rest of the file into one cell.
constexpr int MaxQuotedLines = 1000;

// Splits delimited text into fields while it is fed in pieces, so a large file is never held whole. A
// field in double quotes may hold the delimiter, line breaks and doubled quotes; a quote closed in the
// middle of a field leaves the rest of it plain; CR LF, LF and CR end a row.
class DelimitedSplitter {
public:
    struct Sink {
        std::function<bool(int col, int row, QStringView text)> field; // from 1; false stops
        std::function<bool(int row, int fields)> rowEnd;
    };
    // strict: a quote that is never closed (or closed only after MaxQuotedLines lines) is an error;
    // otherwise the field simply runs to the end of the text.
    DelimitedSplitter(QChar delimiter, bool strict, Sink sink)
        : delimiter_(delimiter)
        , strict_(strict)
        , sink_(std::move(sink))
    {
    }

    // False once the splitting stopped: a sink said so, or error() says why.
    bool feed(QStringView piece)
    {
        for (const QChar c : piece) {
            if (afterCR_) {
                afterCR_ = false;
                if (c == u'\n')
                    continue;
            }
            if (quotePending_) {
                quotePending_ = false;
                if (c == u'"') {
                    field_ += c;
                    continue;
                }
                inQuotes_ = false;
            }
            if (inQuotes_) {
                if (c == u'"') {
                    quotePending_ = true;
                    continue;
                }
                if ((c == u'\r' || (c == u'\n' && !lastWasCR_)) && strict_ && ++quotedLines_ > MaxQuotedLines)
                    return unclosedQuote();
                lastWasCR_ = c == u'\r';
                field_ += c;
                continue;
            }
            if (c == u'"' && !fieldStarted_ && field_.isEmpty()) {
                inQuotes_ = true;
                fieldStarted_ = true;
                quoteRow_ = row_;
                quotedLines_ = 0;
                lastWasCR_ = false;
            } else if (c == delimiter_) {
                if (!endField())
                    return false;
            } else if (c == u'\r' || c == u'\n') {
                afterCR_ = c == u'\r';
                if (!endRow())
                    return false;
            } else {
                field_ += c;
                fieldStarted_ = true;
            }
        }
        return true;
    }

    // The end of the text: a last row without a line break is ended.
    bool finish()
    {
        if (quotePending_)
            inQuotes_ = quotePending_ = false;
        if (inQuotes_ && strict_)
            return unclosedQuote();
        if (fieldStarted_ || !field_.isEmpty() || col_ > 1)
            return endRow();
        return true;
    }

    const QString& error() const { return error_; }

private:
    bool endField()
    {
        const bool go = sink_.field(col_, row_, field_);
        field_.resize(0);
        fieldStarted_ = false;
        if (col_ < INT_MAX)
            ++col_;
        return go;
    }
    bool endRow()
    {
        if (!endField() || !sink_.rowEnd(row_, col_ - 1))
            return false;
        if (row_ < INT_MAX)
            ++row_;
        col_ = 1;
        return true;
    }
    bool unclosedQuote()
    {
        error_ = QStringLiteral("Row %1 has a quote that is never closed.").arg(basic::countText(quoteRow_));
        return false;
    }

    QChar delimiter_;
    bool strict_;
    Sink sink_;
    QString field_;
    bool fieldStarted_ = false;
    bool inQuotes_ = false;
    bool quotePending_ = false;
    bool afterCR_ = false;
    bool lastWasCR_ = false;
    int row_ = 1;
    int col_ = 1;
    int quoteRow_ = 0;
    int quotedLines_ = 0;
    QString error_;
};

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

// Decodes the pieces of one file; Windows-1252 falls back to Latin-1 where Qt has no such codec.
class PieceDecoder {
public:
    explicit PieceDecoder(TextEncoding encoding)
        : latin1_(encoding == TextEncoding::Windows1252)
    {
        switch (encoding) {
        case TextEncoding::Utf8:
            decoder_ = QStringDecoder(QStringDecoder::Utf8);
            break;
        case TextEncoding::Utf16LE:
            decoder_ = QStringDecoder(QStringDecoder::Utf16LE);
            break;
        case TextEncoding::Utf16BE:
            decoder_ = QStringDecoder(QStringDecoder::Utf16BE);
            break;
        case TextEncoding::Windows1252:
            decoder_ = QStringDecoder("windows-1252");
            latin1_ = !decoder_.isValid();
            break;
        }
    }
    QString decode(const QByteArray& bytes)
    {
        return latin1_ ? QString::fromLatin1(bytes) : QString(decoder_.decode(bytes));
    }
    bool hasError() const { return !latin1_ && decoder_.hasError(); }

private:
    QStringDecoder decoder_;
    bool latin1_;
};

// Control characters other than these make a text look like binary data.
bool textControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != 0x1A;
}

enum class TextRead { Done, Failed, NotUtf8 };

constexpr qint64 TextPiece = 1 << 20;

// One reading of the file's text in the given encoding into cells.
TextRead readTextAs(
    QFile& f, qint64 from, TextEncoding encoding, QChar delimiter, ImportedCells& cells, QString* error)
{
    const QString notText = QStringLiteral("The file is not text.");
    if (!f.seek(from)) {
        setExchangeError(error, QStringLiteral("The file cannot be read."));
        return TextRead::Failed;
    }
    const bool byteText = encoding == TextEncoding::Utf8 || encoding == TextEncoding::Windows1252;
    PieceDecoder decoder(encoding);
    QString why;
    DelimitedSplitter splitter(delimiter, true,
        { [&](int col, int row, QStringView text) {
             if (row > grid::MaxGridSize)
                 why = QStringLiteral("The file has more than %1 rows.")
                           .arg(basic::countText(grid::MaxGridSize));
             else if (col > grid::MaxGridSize)
                 why = QStringLiteral("The file has more than %1 columns.")
                           .arg(basic::countText(grid::MaxGridSize));
             else if (!text.isEmpty() && !cells.add(col, row, text))
                 why = cells.budgetReason();
             return why.isEmpty();
         },
            [&cells](int row, int fields) {
                cells.extendTo(fields, row);
                return true;
            } });
    qint64 characters = 0, controls = 0;
    for (;;) {
        const QByteArray bytes = f.read(TextPiece);
        if (bytes.isEmpty())
            break;
        // Text in a one-byte encoding never holds a NUL byte; UTF-16 is checked once decoded.
        if (byteText && bytes.contains('\0')) {
            setExchangeError(error, notText);
            return TextRead::Failed;
        }
        const QString piece = decoder.decode(bytes);
        if (decoder.hasError()) {
            // Only UTF-8 assumed for want of a byte order mark may be read again in another encoding.
            if (encoding == TextEncoding::Utf8 && from == 0)
                return TextRead::NotUtf8;
            setExchangeError(error, notText);
            return TextRead::Failed;
        }
        for (const QChar c : piece) {
            if (c.unicode() == 0) {
                setExchangeError(error, notText);
                return TextRead::Failed;
            }
            controls += textControl(c.unicode());
        }
        characters += piece.size();
        if (!splitter.feed(piece)) {
            setExchangeError(error, why.isEmpty() ? splitter.error() : why);
            return TextRead::Failed;
        }
    }
    if (f.error() != QFileDevice::NoError) {
        setExchangeError(error, QStringLiteral("The file cannot be read."));
        return TextRead::Failed;
    }
    // More than one control character in a hundred is binary data that happens to hold no NUL.
    if (controls * 100 > characters) {
        setExchangeError(error, notText);
        return TextRead::Failed;
    }
    if (!splitter.finish()) {
        setExchangeError(error, why.isEmpty() ? splitter.error() : why);
        return TextRead::Failed;
    }
    return TextRead::Done;
}

bool readDelimitedFile(const QString& path, QChar delimiter, ImportedCells& cells, QString* error)
{
    const QString problem = importFileProblem(path);
    if (!problem.isEmpty()) {
        setExchangeError(error, problem);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setExchangeError(error, QStringLiteral("The file cannot be opened."));
        return false;
    }
    const QByteArray head = f.peek(3);
    TextEncoding encoding = TextEncoding::Utf8;
    qint64 from = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        from = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LE;
        from = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        encoding = TextEncoding::Utf16BE;
        from = 2;
    }
    const ImportedCells empty = cells;
    switch (readTextAs(f, from, encoding, delimiter, cells, error)) {
    case TextRead::Done:
        return true;
    case TextRead::Failed:
        return false;
    case TextRead::NotUtf8:
        break;
    }
    // Text without a byte order mark that is no valid UTF-8 was written in the system's code page by
    // spreadsheet programs ("ANSI"): read as Windows-1252, which agrees with Latin-1 on every letter and
    // adds the quotes, dashes and euro sign that Latin-1 lacks. It must still be text.
    cells = empty;
    return readTextAs(f, 0, TextEncoding::Windows1252, delimiter, cells, error) == TextRead::Done;
}

bool readExcelFile(
    const QString& path, ImportedCells& cells, QString* error, const std::function<bool()>& keepWaiting)
{
    const QString problem = importFileProblem(path);
    if (!problem.isEmpty()) {
        setExchangeError(error, problem);
        return false;
    }
    bool overBudget = false;
    const bool ok = xls::readSheet(
        path, 0, grid::MaxGridSize, grid::MaxGridSize,
        [&](int c, int r, const QString& text) {
            overBudget = !cells.add(c, r, text);
            return !overBudget;
        },
        error, keepWaiting);
    if (overBudget)
        setExchangeError(error, cells.budgetReason());
    return ok;
}

} // namespace

ImportedCells::ImportedCells(std::size_t memoryBudget)
    : budget_(memoryBudget)
{
}

bool ImportedCells::add(int col, int row, QStringView text)
{
    const std::size_t length = std::size_t(text.size());
    const std::size_t need = used_ + sizeof(Entry) + length * sizeof(char16_t);
    if (need > budget_)
        return false;
    if (blocks_.empty() || blocks_.back().size() + length > blocks_.back().capacity()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(BlockChars, length));
    }
    std::u16string& block = blocks_.back();
    cells_.push_back({ col, row, quint32(blocks_.size() - 1), quint32(block.size()), quint32(length) });
    block.append(reinterpret_cast<const char16_t*>(text.utf16()), length);
    used_ = need;
    cols_ = std::max(cols_, col);
    rows_ = std::max(rows_, row);
    return true;
}

QString ImportedCells::budgetReason() const
{
    return QStringLiteral("The file needs more than %1 MB of memory.")
        .arg(basic::countText(qint64(budget_ >> 20)));
}

void ImportedCells::extendTo(int cols, int rows)
{
    cols_ = std::max(cols_, cols);
    rows_ = std::max(rows_, rows);
}

void ImportedCells::replaceCellsOf(grid::SheetModel& sheet) const
{
    sheet.clearRange(-1, -1, -1, -1, true);
    if (cols_ > sheet.maxCols())
        sheet.setMaxCols(cols_);
    if (rows_ > sheet.maxRows())
        sheet.setMaxRows(rows_);
    const grid::SheetModel::Batch batch(sheet);
    for (const Entry& e : cells_)
        sheet.setText(e.col, e.row,
            QString(reinterpret_cast<const QChar*>(blocks_[e.block].data() + e.offset), qsizetype(e.length)));
}

QString importFileProblem(const QString& path)
{
    // stat, not open: opening a pipe waits for a writer that may never come.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("The file cannot be opened.");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("The file is not a regular file.");
    return QString();
}

std::vector<QStringList> parseDelimited(const QString& text, QChar delimiter)
{
    std::vector<QStringList> rows;
    QStringList row;
    DelimitedSplitter splitter(delimiter, false,
        { [&row](int, int, QStringView field) {
             row << field.toString();
             return true;
         },
            [&](int, int) {
                rows.push_back(std::move(row));
                row.clear();
                return true;
            } });
    splitter.feed(text);
    splitter.finish();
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

bool loadDelimitedFile(grid::SheetModel& sheet, const QString& path, QChar delimiter, QString* error,
    const ImportOptions& options)
{
    ImportedCells cells(options.memoryBudget);
    if (!readDelimitedFile(path, delimiter, cells, error))
        return false;
    cells.replaceCellsOf(sheet);
    return true;
}

bool loadExcelFile(grid::SheetModel& sheet, const QString& path, QString* error, const ImportOptions& options)
{
    ImportedCells cells(options.memoryBudget);
    if (!readExcelFile(path, cells, error, options.keepWaiting))
        return false;
    cells.replaceCellsOf(sheet);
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
