// Worksheet import and export of delimited text and .xls workbooks.
#include "project/DataExchange.h"

#include "platform/archive/Archive.h"
#include "platform/basic/NumberRules.h"
#include "platform/grid/CellColumn.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/StagedCells.h"
#include "platform/xls/XlsNumberFormat.h"
#include "platform/xls/XlsReader.h"
#include "platform/xls/XlsWriter.h"
#include "project/DelimitedRead.h"
#include "project/FieldSplitter.h"
#include "project/ProjectFile.h"
#include "project/ReplacingFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <functional>
#include <new>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace project {

namespace {

void setExchangeError(QString* error, const QString& why)
{
    if (error)
        *error = why;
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
            overBudget = !text.isEmpty() && !cells.add(c, r, text);
            return !overBudget;
        },
        error, keepWaiting);
    if (overBudget)
        setExchangeError(error, cells.budgetReason());
    return ok;
}

} // namespace

std::size_t importMemoryBudget()
{
    return std::size_t(std::max<qint64>(projectLimits().archive.maxTotalBytes, 0));
}

ImportOptions importOptionsFor(const QString& path)
{
    // A file smaller than this starts no thread: a run of numbers long enough to be put in on several
    // cores (four pages of them) takes two bytes a number at least, and files are split on all cores only
    // from 2 MB on.
    constexpr qint64 ThreadedFrom = 2 * 4 * qint64(grid::CellColumn::DenseMax);
    const basic::ReadingThreads threads = QFileInfo(path).size() >= ThreadedFrom
        ? basic::ReadingThreads::Started
        : basic::ReadingThreads::None;
    const ProjectLimits limits = projectLimits(threads);
    ImportOptions options;
    options.memoryBudget = std::size_t(std::max<qint64>(limits.archive.maxTotalBytes, 0));
    options.ownRoom = limits.ownRoom;
    return options;
}

ImportedCells::ImportedCells(std::size_t memoryBudget, const std::optional<basic::OwnRoom>& ownRoom)
    : budget_(memoryBudget)
    , named_(memoryBudget)
    , ownRoom_(ownRoom)
{
}

ImportedCells::ImportedCells(const ImportOptions& options)
    : budget_(options.cellBudget())
    , named_(options.memoryBudget)
    , windowBytes_(options.windowBytes)
    , ownRoom_(options.ownRoom)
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
    return beyondBudgetReason(named_, ownRoom_, windowBytes_);
}

void ImportedCells::extendTo(int cols, int rows)
{
    cols_ = std::max(cols_, cols);
    rows_ = std::max(rows_, rows);
}

std::vector<grid::ColumnNumberTexts> ImportedCells::replaceCellsOf(grid::SheetModel& sheet) const
{
    // Built apart and put in place whole: running out of memory half-way leaves the sheet as it was.
    grid::StagedCells staged;
    staged.extendTo(cols_, rows_);
    for (const Entry& e : cells_) {
        staged.putText(e.col, e.row,
            QString(reinterpret_cast<const QChar*>(blocks_[e.block].data() + e.offset), qsizetype(e.length)));
        if (importFailsAtCellForTesting(staged.cells()))
            throw std::bad_alloc();
    }
    std::vector<grid::ColumnNumberTexts> numbers = staged.numberTexts();
    sheet.replaceDataCells(staged);
    return numbers;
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

namespace {

// Collects the fields of text held whole, row by row.
struct RowCollector {
    std::vector<QStringList> rows;
    QStringList row;
    bool field(int, int, std::u16string_view text)
    {
        row << QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
        return true;
    }
    bool rowEnd(int, int)
    {
        rows.push_back(std::move(row));
        row.clear();
        return true;
    }
};

} // namespace

std::vector<QStringList> parseDelimited(const QString& text, QChar delimiter)
{
    RowCollector collector;
    FieldSplitter<char16_t, RowCollector> splitter(delimiter.unicode(), false, collector);
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    splitter.feed(units, units + text.size());
    splitter.finish();
    return std::move(collector.rows);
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

// A file without a single cell would only empty the sheet.
bool noData(QString* error)
{
    setExchangeError(error, QStringLiteral("The file holds no data."));
    return false;
}

// The import's last question answered no: the sheet stays as it was.
bool lastAnswerStops(const ImportOptions& options, QString* error)
{
    if (!options.lastQuestion || options.lastQuestion())
        return false;
    setExchangeError(error, QStringLiteral("The reading was cancelled."));
    return true;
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
    const ImportOptions& options, std::vector<grid::ColumnNumberTexts>* numbers)
{
    try {
        grid::StagedCells cells;
        if (!readDelimitedFile(path, delimiter, cells, error, options))
            return false;
        if (cells.empty())
            return noData(error);
        if (lastAnswerStops(options, error))
            return false;
        std::vector<grid::ColumnNumberTexts> noted = cells.numberTexts();
        sheet.replaceDataCells(cells);
        if (numbers)
            *numbers = std::move(noted);
        return true;
    } catch (const std::bad_alloc&) {
        // The cells read so far are freed by now, and the sheet was not touched.
        setExchangeError(error, QStringLiteral("There is not enough memory to read the file."));
        return false;
    } catch (...) {
        // Anything else the reading throws is no want of memory: the file could not be read.
        setExchangeError(error, QStringLiteral("The file cannot be read."));
        return false;
    }
}

bool loadExcelFile(grid::SheetModel& sheet, const QString& path, QString* error, const ImportOptions& options,
    std::vector<grid::ColumnNumberTexts>* numbers)
{
    try {
        ImportedCells cells(options);
        if (!readExcelFile(path, cells, error, options.keepWaiting))
            return false;
        if (cells.empty())
            return noData(error);
        if (lastAnswerStops(options, error))
            return false;
        std::vector<grid::ColumnNumberTexts> noted = cells.replaceCellsOf(sheet);
        if (numbers)
            *numbers = std::move(noted);
        return true;
    } catch (const std::bad_alloc&) {
        setExchangeError(error, QStringLiteral("There is not enough memory to read the file."));
        return false;
    } catch (...) {
        setExchangeError(error, QStringLiteral("The file cannot be read."));
        return false;
    }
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

namespace {

// The number format that shows a number in a spreadsheet as the worksheet shows it: in the decimals of its
// cell type, else as its text stands ("74.0100" keeps its zeros).
QString shownNumberFormat(
    const grid::SheetModel& sheet, int col, int row, const QString& text, xls::NumberFormatsOfTexts& ofTexts)
{
    const grid::CellType type = sheet.cellType(col, row);
    // The worksheet writes at most 15 decimals of a cell type.
    const int decimals = std::clamp(type.decPlaces, 0, 15);
    switch (type.kind) {
    case grid::CellKind::Number:
        return xls::fixedNumberFormat(decimals, type.showSeparator);
    case grid::CellKind::Currency:
        return xls::fixedNumberFormat(decimals, type.showSeparator, type.showSymbol ? type.currencySymbol : QString());
    default:
        return ofTexts.formatOf(text);
    }
}

} // namespace

bool saveExcelFile(const grid::SheetModel& sheet, const QString& path, QString* error)
{
    if (sheet.dataRowCnt() > xls::MaxXlsRows || sheet.dataColCnt() > xls::MaxXlsCols) {
        setExchangeError(error, QStringLiteral("the data reach beyond what a workbook sheet holds"));
        return false;
    }
    std::vector<xls::XlsCell> cells;
    xls::NumberFormatsOfTexts ofTexts;
    sheet.forEachFilledCellByRow(dataExtent(sheet), [&](int c, int r, const QString& t, bool numeric, double value) {
        cells.push_back({ c, r, t, value, numeric, numeric ? shownNumberFormat(sheet, c, r, t, ofTexts) : QString() });
    });
    const QByteArray bytes = xls::writeWorkbook(QStringLiteral("Orvex 2.0"), cells, error);
    if (bytes.isEmpty())
        return false;
    return replaceFileWith(path, bytes, error);
}

} // namespace project
