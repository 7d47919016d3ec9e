// Worksheet import and export: tab-separated and comma-delimited text, and Excel 97-2003 workbooks.
#pragma once

#include "platform/basic/MemoryBudget.h"
#include "platform/grid/ColumnNumberTexts.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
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

// What an import may hold in memory before the cells go into the sheet: what one Open may take now
// (projectLimits()), read from the system at each call.
std::size_t importMemoryBudget();

// How an import reads: its memory budget (a file that needs more is refused with the reason), what is
// asked while a child process reads the file (false cancels the reading), and the last question, asked
// once the whole file is read, just before its cells go into the sheet (false cancels the import).
// ownRoom: set where the process's own room is what leaves the import nothing, which its refusal then says.
// windowBytes: what the worksheet's window takes beside the cells once they are in (its headers grow to
// the rows and columns an import gives the sheet), taken from the budget before any cell; a refusal still
// names the whole budget, and what the window takes of it.
struct ImportOptions {
    std::size_t memoryBudget = importMemoryBudget();
    std::function<bool()> keepWaiting;
    std::function<bool()> lastQuestion;
    std::optional<basic::OwnRoom> ownRoom;
    std::size_t windowBytes = 0;
    // What the cells may take: the budget less windowBytes.
    std::size_t cellBudget() const { return memoryBudget > windowBytes ? memoryBudget - windowBytes : 0; }
};
// The options of an import of the file at path: its budget, with room kept for the threads a file of its
// size starts (a small file starts none).
ImportOptions importOptionsFor(const QString& path);

// The cells an import read, held compactly (their texts in a few large blocks) until the whole file was read,
// so a failed read leaves the sheet as it was and the memory the import takes is counted as it grows.
class ImportedCells {
public:
    explicit ImportedCells(
        std::size_t memoryBudget = importMemoryBudget(), const std::optional<basic::OwnRoom>& ownRoom = {});
    // Held to the options' cellBudget; a refusal names their whole budget.
    explicit ImportedCells(const ImportOptions& options);
    // False, holding nothing more, once the cells would need more than the budget.
    bool add(int col, int row, QStringView text);
    // The reason of a refused add.
    QString budgetReason() const;
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool empty() const { return cells_.empty(); }
    void extendTo(int cols, int rows);
    // These cells take the place of every data cell of the sheet in one step; the sheet grows to hold
    // them. Should memory run out on the way, the sheet is as it was (std::bad_alloc is thrown on). The
    // lengths of the numbers' texts, for SheetView::widenToNumbers.
    std::vector<grid::ColumnNumberTexts> replaceCellsOf(grid::SheetModel& sheet) const;

private:
    struct Entry {
        int col;
        int row;
        quint32 block;
        quint32 offset;
        quint32 length;
    };
    // Texts go into blocks of fixed room, never moved once written: a growing single pool would hold
    // twice its size while it is copied.
    static constexpr std::size_t BlockChars = std::size_t(1) << 20;
    std::size_t budget_;
    std::size_t named_; // the budget a refusal names
    std::size_t windowBytes_ = 0; // what the worksheet's window takes of it
    std::optional<basic::OwnRoom> ownRoom_;
    std::size_t used_ = 0;
    std::deque<Entry> cells_; // grows without moving what it holds
    std::vector<std::u16string> blocks_;
    int cols_ = 0;
    int rows_ = 0;
};

// The plain reason a path cannot be imported before anything is read (a missing file, or something
// that is no regular file: a device or a pipe would be read without end); empty when it can be opened.
QString importFileProblem(const QString& path);

// Loads a file into the sheet from cell A1 on, replacing its cells; false with a plain sentence in error
// leaves the sheet exactly as it was (also when memory runs out, or options.keepWaiting cancels). Text is
// decoded by its byte order mark (UTF-8, UTF-16 LE or BE); without one it is UTF-8, or Windows-1252 when it
// is no valid UTF-8. A file that is not text, a quote never closed, more rows or columns than a worksheet
// holds or more memory than the budget is refused, and so is a file without a single cell. What the rows read
// so far take, taken for the whole file, must be within the budget too, so that a file far beyond it is
// refused at its start, not once it has taken the budget. numbers, when given, is told the lengths of the
// numbers' texts (SheetView::widenToNumbers).
bool loadDelimitedFile(grid::SheetModel& sheet, const QString& path, QChar delimiter,
    QString* error = nullptr, const ImportOptions& options = {},
    std::vector<grid::ColumnNumberTexts>* numbers = nullptr);
// Tests only: from now on an import runs out of memory (std::bad_alloc) when it has put this many cells
// apart for the sheet; 0 ends that.
void failImportAfterCellsForTesting(std::size_t cells);
// Tests and fuzzing only: from now on a file of at least fileBytes bytes is read on all cores, in
// stretches of stretchBytes, as users' files of 2 MB or more are (in stretches of 256 KB), so that small
// files take that path; 0, 0 brings back the sizes users get.
void spreadImportForTesting(qint64 fileBytes, std::size_t stretchBytes);
// An export file is refused (the old file kept) when its text would pass this size: beyond it a
// worksheet's text is mostly the empty fields around far cells.
constexpr qint64 MaxDelimitedFileBytes = qint64(1024) * 1024 * 1024;
// The sheet's text as delimitedText makes it, written to the file as it is made.
bool saveDelimitedFile(const grid::SheetModel& sheet, const QString& path, QChar delimiter, QString* error = nullptr,
    qint64 maxBytes = MaxDelimitedFileBytes);
// The first sheet of an .xls workbook into the sheet, replacing its cells; the workbook is read in a child
// process (options.keepWaiting is asked while it works); numbers as for loadDelimitedFile.
bool loadExcelFile(grid::SheetModel& sheet, const QString& path, QString* error = nullptr,
    const ImportOptions& options = {}, std::vector<grid::ColumnNumberTexts>* numbers = nullptr);
// The sheet's data extent as a one-sheet workbook named "Orvex 2.0"; numbers as numbers, each in the number
// format of its shown form (its cell type's decimals, else its text: "74.0100" keeps its zeros), texts as
// texts.
bool saveExcelFile(const grid::SheetModel& sheet, const QString& path, QString* error = nullptr);

} // namespace project
