// The spreadsheet grid model: sparse cells, headers, formats, sizes, selection, editing and serialization.
#pragma once

#include "platform/basic/ChunkedForms.h"
#include "platform/grid/SheetTypes.h"

#include <QAbstractTableModel>
#include <QMap>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace grid {

struct SheetData;
class StagedCells;

// Cells are addressed (col, row) from 1; column 0 is the row-number column, rows HeaderRow1 (-1000) and
// HeaderRow2 (-999) the two column-header rows (row 0 is the first of them), -1 means all. Storage is
// sparse: every cost grows with the filled cells, never with maxRows x maxCols.
//
// As a Qt model, Qt row r / column c is sheet row r + 1 / column c + 1; the headers come through
// headerData (TitleRole for the second header row).
class SheetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        StyleRole = Qt::UserRole + 1, // QVariant holding a grid::CellStyle
        TitleRole, // horizontal headerData: the second header row's text
        ButtonTextRole, // caption of a button cell
    };

    explicit SheetModel(QObject* parent = nullptr);
    ~SheetModel() override;

    // --- size and data -----------------------------------------------------------------------------
    int maxCols() const;
    void setMaxCols(int cols); // shrinking drops the cells beyond
    int maxRows() const;
    void setMaxRows(int rows);
    int dataColCnt() const; // last column holding text, 0 when empty
    int dataRowCnt() const; // last row holding text, 0 when empty

    // --- cell access (header cells too: rows -1000/-999/0, column 0) --------------------------------
    QString text(int col, int row) const;
    void setText(int col, int row, const QString& text);
    void setNumber(int col, int row, double value); // shortest text, at most 15 significant digits
    // values[i] into (col, firstRow + i) as setNumber would, the views told once: result columns of
    // many thousand rows are written this way.
    void setNumbers(int col, int firstRow, std::span<const double> values);
    // Runs of numbers down several columns, written as setNumbers would write each run in turn, the
    // views told once. make(i, k, out) writes values k, k + 1, ... of runs[i] into out (at most
    // NumberRunPart of them, k a multiple of NumberRunPart). Runs in different data columns are made
    // and stored on several threads at once (a million-row report fills its columns' fresh memory in
    // parallel): make may be called for different runs and parts at the same time and must write only
    // out (and what it keeps apart per run and part).
    struct NumberRun {
        int col = 0;
        int firstRow = 1;
        std::size_t count = 0;
    };
    static constexpr std::size_t NumberRunPart = 8192;
    using NumberRunMaker = std::function<void(std::size_t run, std::size_t first, std::span<double> out)>;
    void setNumberRuns(std::span<const NumberRun> runs, const NumberRunMaker& make);
    double value(int col, int row) const; // the number rule value, 0 for a non-number
    bool isNumeric(int col, int row) const;
    // Every filled cell of column col in rows first..last (any order of the two), in increasing row
    // order: one walk instead of a look-up per row, for analyses that read long columns.
    void forEachFilledCell(int col, int first, int last,
        const std::function<void(int row, const QString& text, bool numeric, double value)>& visit) const;
    // The cells of column col in rows first..last (either order) that hold no number, in rising row
    // order, with their texts: with visitNumbers, a long column is read without making a text for
    // each of its numbers.
    void forEachTextCell(
        int col, int first, int last, const std::function<void(int row, const QString& text)>& visit) const;
    // The numeric cells of column col in rows first..last (either order), in rising row order: their
    // rows and values. Reading a long column this way costs one pass instead of a search per cell.
    void visitNumbers(
        int col, int first, int last, const std::function<void(int row, double value)>& visit) const;
    // The same numbers appended to values, their rows appended to runs as (first row, count) pairs of
    // consecutive rows (a run going on from the last one joins it): long runs of numbers are copied as
    // blocks, not handed over one by one.
    void appendNumbers(int col, int first, int last, std::vector<double>& values,
        std::vector<std::pair<int, int>>& runs) const;
    // The same, telling as well whether the cell keeps a text of its own (a number typed in another form
    // than the plain text of its value, e.g. "74.010"): such a cell's value is its text's value, while a
    // cell without one shows, and reads back as, the plain text of its value.
    void visitNumberCells(int col, int first, int last,
        const std::function<void(int row, double value, bool ownText)>& visit) const;
    QString displayText(int col, int row) const; // as drawn: cell-type number format applied
    bool acceptsText(int col, int row, const QString& text) const; // what an edit may type (cell type)

    // --- headers -----------------------------------------------------------------------------------
    int colHeaderRows() const;
    void setColHeaderRows(int rows); // 0, 1 or 2
    int colHeadersAutoText() const; // 0 blank, 1 letters A, B, ..., 2 numbers
    void setColHeadersAutoText(int mode);
    int colHeadersAutoTextIndex() const; // header row (0 or 1) that shows the automatic text
    void setColHeadersAutoTextIndex(int index);
    QString headerText(int col, int headerRow) const; // shown text: own text, else the automatic text
    // The columns (from 0, rising) where either header row holds a text of its own: a walk over those texts.
    std::vector<int> colsWithHeaderText() const;
    QString rowHeaderText(int row) const; // own text, else the row number (unless switched off)
    bool rowHeadersAutoText() const;
    void setRowHeadersAutoText(bool on);
    // Row-header columns, addressed as rowHeaderColumn(c) for c = 0 .. rowHeaderCols() - 1.
    int rowHeaderCols() const;
    void setRowHeaderCols(int count); // 1 .. MaxRowHeaderCols
    bool isRowHeaderCol(int col) const;
    // Equal neighbouring texts shown as one cell: down a row-header column c, or along a header row (0, 1).
    bool rowHeaderColMerged(int c) const;
    void setRowHeaderColMerged(int c, bool on);
    bool headerRowMerged(int headerRow) const;
    void setHeaderRowMerged(int headerRow, bool on);

    // --- layout --------------------------------------------------------------------------------------
    // Widths in characters of the default font, heights in points.
    double colWidth(int col) const;
    void setColWidth(int col, double width); // col -1: the default of every data column
    double defaultColWidth() const;
    double rowHeight(int row) const;
    void setRowHeight(int row, double height); // row -1: the default for every row
    double defaultRowHeight() const;
    // Whether a column or row has a size of its own (else it takes the default).
    bool hasOwnColWidth(int col) const;
    bool hasOwnRowHeight(int row) const;
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden); // row 0/-1000/-999 hide header rows
    // The explicitly set sizes and the hidden rows/columns, for views; the lists rise, and a view takes a
    // whole layout from them in one pass.
    QMap<int, double> customColWidths() const;
    std::vector<std::pair<int, double>> colWidthList() const;
    std::vector<std::pair<int, double>> rowHeightList() const;
    QList<int> hiddenColList() const;
    QList<int> hiddenRowList() const;
    // Marks of the row layout (row count, heights, hidden rows) and of the column layout (column count,
    // widths, hidden columns): a new value on every change of that part, never one seen before, so a
    // view re-reads only what moved.
    quint64 rowLayoutStamp() const;
    quint64 colLayoutStamp() const;
    // The one row (column) of a size or hidden state set since the mark `stamp`, when that is all that
    // changed of its part since; 0 when more changed (or nothing), and the part is to be read whole.
    int rowTouchedSince(quint64 stamp) const;
    int colTouchedSince(quint64 stamp) const;
    // Merged cells: the top-left cell's text and format are drawn across the whole block (a control
    // chart's legend reads across its columns). A merge replaces those it overlaps; unmerge drops every
    // merge that overlaps the block. Inserted and deleted rows/columns move and shrink merges.
    void mergeCells(const Block& block);
    void unmergeCells(const Block& block);
    QList<Block> mergedBlocks() const;
    int userColAction() const; // 1: a header click sorts by that column
    void setUserColAction(int action);
    bool allowDragDrop() const;
    void setAllowDragDrop(bool allow);
    int clipboardOptions() const;
    void setClipboardOptions(int options);
    QString tag() const;
    void setTag(const QString& tag);
    // Named texts a window keeps with its sheet beyond the cells (a study's settings), saved with it.
    // An empty text removes the name. At most MaxSheetValues names are kept.
    QString sheetValue(const QString& name) const;
    void setSheetValue(const QString& name, const QString& value);
    static constexpr int MaxSheetValues = 100;

    // --- selection (drag order kept; -1 pairs for whole rows, columns, sheet) -----------------------
    int selBlockCol() const;
    int selBlockCol2() const;
    int selBlockRow() const;
    int selBlockRow2() const;
    Block selection() const; // the active cell as a 1x1 block when no block is selected
    bool isBlockSelected() const;
    int selectionCount() const;
    void setSelection(int col, int row, int col2, int row2); // a pair reaching column/row 0 means all
    void clearSelection();
    int activeCol() const;
    int activeRow() const;
    // Also ends any block selection. A cell on a hidden row or column is not made active: the shown cell
    // nearest it is (the next shown row below, else the nearest above; likewise the next shown column to
    // the right, else to the left). Only when every row or every column is hidden does the active cell
    // stay on a hidden one.
    void setActiveCell(int col, int row);

    // --- editing -------------------------------------------------------------------------------------
    void clearRange(int col, int row, int col2, int row2, bool dataOnly = false);
    // Every data cell is replaced by the staged ones in one step (formats, headers and layout stay); the
    // sheet grows to staged.cols() x staged.rows() when smaller. staged is left empty. Should taking the
    // staged cells fail (memory), the sheet is as it was.
    void replaceDataCells(StagedCells& staged);
    // The worksheet's Insert Rows and Insert Columns, as deleteRows and deleteCols numbered from 1: count
    // blank rows (columns) put in before row (col), those after moving on, the sheet keeping its size;
    // the active cell and the selection stay where they are. They refuse (false, the sheet unchanged)
    // when they would push cells holding data past the largest sheet, MaxGridSize; a smaller sheet grows
    // to keep them.
    bool insertSheetRows(int row, int count);
    bool insertCols(int col, int count);
    // Qt's model interface, a caller that has the sheet as a Qt model: rows from 0, count rows put in
    // before row (rowCount() appends) and announced there, the sheet growing by count; the rows below,
    // the active cell and the selection move down together. False, the sheet unchanged, for a parent, a
    // row out of range, or a sheet that would grow past MaxGridSize.
    bool insertRows(int row, int count, const QModelIndex& parent) override;
    void deleteRows(int row, int count);
    void deleteCols(int col, int count);
    // Rows joined by CR LF, cells by TAB; -1 pairs and the block's far end stop at the data. The text is
    // made from the filled cells: an empty stretch costs its TABs and line breaks only.
    QString blockText(int col, int row, int col2, int row2) const;
    // The same, or nothing when the text would be longer than maxChars characters: refused before it is
    // made when the block's shape alone tells, else as soon as it grows past.
    std::optional<QString> blockText(int col, int row, int col2, int row2, qsizetype maxChars) const;
    // The clipboard takes the text in one piece: a selection whose text is longer is not copied.
    static constexpr qsizetype MaxClipboardChars = qsizetype(128) * 1024 * 1024;
    // Every filled data cell of rows block.row..row2 and columns block.col..col2 (a block from 1, first
    // before last) in reading order: row by row, left to right. The cost follows the filled cells, not
    // the block's area. visit must not change the sheet.
    using FilledCellVisit
        = std::function<void(int col, int row, const QString& text, bool numeric, double value)>;
    void forEachFilledCellByRow(const Block& block, const FilledCellVisit& visit) const;
    // The cells of such a block as delimited text: fields joined by delimiter, each filled cell's text
    // through field, empty cells as empty fields, rows ended by CR LF (the last one only when
    // endLastRow). The text goes to out a part at a time, in order, as it is made; when out returns false
    // the writing stops and gives false.
    bool writeDelimitedText(const Block& block, QChar delimiter, bool endLastRow,
        const std::function<QString(const QString& text)>& field,
        const std::function<bool(QStringView part)>& out) const;
    // TAB/CR LF (or CR, or LF) text written from (col, row) on; a trailing line break is ignored. The
    // block lands whole or not at all: one that would run past the largest sheet, or that holds a field
    // longer than MaxCellTextChars, is refused (false), and a failure on the way (std::bad_alloc) leaves
    // the sheet as it was.
    bool pasteText(int col, int row, const QString& text);
    // The text's fields fill the block from left to right, top to bottom, and stop at its end.
    void setBlockText(const Block& block, const QString& text);
    // First row in [rowStart, rowEnd] of column col whose text matches, or -1.
    int searchCol(int col, int rowStart, int rowEnd, const QString& text, unsigned flags = SearchNone) const;
    // First column in [colStart, colEnd] of row row whose text matches, or -1.
    int searchRow(int row, int colStart, int colEnd, const QString& text, unsigned flags = SearchNone) const;
    // Sorts rows rowFrom..rowTo (to the last data row when -1) by the column's cells: numbers before
    // texts, numbers by value, texts without letter case, empty cells last; equal keys keep their order.
    void sortRows(int keyCol, bool ascending, int rowFrom = 1, int rowTo = -1);
    // Moves a block's cells (text and cell formats) so that its top-left corner lands on (col, row).
    // Whole or not at all, as pasteText: false when the block would run past the largest sheet.
    bool moveBlock(const Block& block, int col, int row);
    // The same, leaving the block where it was too.
    bool copyBlock(const Block& block, int col, int row);
    // Whether a block of cols x rows cells with its top-left corner at (col, row) lies inside the
    // largest sheet.
    static bool blockFits(int col, int row, qint64 cols, qint64 rows);
    // Whether any cell of target (explicit bounds, either order) holds text; the cells of except, when
    // given, are left out (a moved block's own cells).
    bool holdsText(const Block& target, const std::optional<Block>& except = std::nullopt) const;

    // The system clipboard as tab-separated text, on the current selection. Copy and cut refuse (false)
    // a selection whose text passes MaxClipboardChars: the clipboard and the cells stay as they were.
    bool clipboardCopy() const;
    bool clipboardCut();
    // At the selection's top-left cell (the active cell without a block), or the shown cell nearest it as
    // setActiveCell finds it; false as pasteText refuses.
    bool clipboardPaste();
    // Why pasteText refused the text (the clipboard's when empty): a field too long, or else the block
    // running past the sheet.
    static QString pasteRefusal(const QString& text = {});

    // --- format (cell, block, or -1 for whole rows/columns/sheet; later settings win) --------------
    CellStyle style(int col, int row) const;
    CellStyle defaultStyle() const; // the whole sheet's settings, which also size the columns
    // How many range formats the look-ups of styles have walked, all told: what repaints cost.
    qint64 rangeFormatsWalked() const;
    QString fontName(int col, int row) const;
    double fontSize(int col, int row) const;
    bool fontBold(int col, int row) const;
    bool fontItalic(int col, int row) const;
    bool fontUnderline(int col, int row) const;
    quint32 foreColor(int col, int row) const;
    quint32 backColor(int col, int row) const;
    HAlign typeHAlign(int col, int row) const;
    CellType cellType(int col, int row) const;
    int maxTextLength(int col, int row) const;

    void setFontName(const Block& block, const QString& name);
    void setFontSize(const Block& block, double points);
    void setFontBold(const Block& block, bool on);
    void setFontItalic(const Block& block, bool on);
    void setFontUnderline(const Block& block, bool on);
    void setForeColor(const Block& block, quint32 color);
    void setBackColor(const Block& block, quint32 color);
    void setTypeHAlign(const Block& block, HAlign align);
    void setCellType(const Block& block, const CellType& type);
    void setMaxTextLength(const Block& block, int length);

    // The whole grid's font size (8.25 for a new worksheet) and font name.
    void setDefaultFontSize(double points);
    void setDefaultFontName(const QString& name);

    // --- batches of writes -----------------------------------------------------------------------------
    // While a Batch lives, cell texts and formats written to the model tell views nothing; when the
    // outermost one ends, they hear once about everything written. A result grid of many thousand
    // rows is filled this way instead of repainting per cell.
    class Batch {
    public:
        explicit Batch(SheetModel& model);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SheetModel& m_;
    };

    // --- serialization -------------------------------------------------------------------------------
    // Empty when the text could not be written (the caller must not store it).
    QByteArray save() const;
    // What readings of sheets may take in memory: a packed sheet is charged its XML and its cells as
    // the reader's pages and cells take them (see PackedWeights.h; a run of short decimals weighs the
    // doubles it unpacks to, a repeat of a text the text record it stands for), so that a few bytes cannot
    // stand for gigabytes of cells; a sheet in the XML form that loadFrom reads whole is charged its bytes.
    using UnpackAllowance = basic::UnpackAllowance;
    // Replaces the whole model. On failure the model is unchanged and error says why. A packed sheet
    // draws on allowance (none: no bound). keepGoing, when set, is asked now and then while a long sheet
    // is read: false stops the reading, a failure.
    bool load(const QByteArray& bytes, QString* error = nullptr, UnpackAllowance* allowance = nullptr,
        const std::function<bool()>& keepGoing = {});
    // The XML readers load can use: the sheet's own reader for files in the form save writes, with
    // QXmlStreamReader for every other input (Any, what load does); or one of them alone, so that tests
    // can compare them (Own refuses whatever it would hand on).
    enum class XmlReader { Any, Stream, Own };
    bool loadWith(XmlReader reader, const QByteArray& bytes, QString* error = nullptr);
    // The packed form project files keep a sheet in: the XML of all but the data cells, then the cells
    // column by column, runs of numbers as their doubles and other cells as their texts. It keeps every
    // cell's text and value exactly and reads back in a fraction of the XML's time. load takes both forms.
    static bool isPacked(const char* head, qint64 size);
    // The packed form handed out piece by piece while a file is written, so that no whole copy of a big
    // sheet is made; read is -1 when a text cannot be written, and hands out a piece of cells at most a
    // call, so that the caller can ask whether to go on between pieces.
    class PackedWriter : public basic::ChunkWriter {
    public:
        explicit PackedWriter(const SheetModel& sheet);
        ~PackedWriter() override;
        qint64 read(char* into, qint64 most) override;
        // The share of the cells handed out so far, 0 to 1.
        double done() const;

    private:
        struct State;
        std::unique_ptr<State> s_;
    };
    // How many bytes the packed form takes (a pass of a PackedWriter); -1 when it cannot be written.
    qint64 packedSize() const;
    // The packed form whole; keepGoing, when set, is asked between its pieces, and empty is returned once
    // it says no.
    QByteArray savePacked(const std::function<bool()>& keepGoing = {}) const;
    // What reading the packed form takes, as the reader charges it to an UnpackAllowance, from a walk
    // over the cells (nothing is written); -1 when the sheet cannot be written. shown, when given, gets
    // what the sheet's window keeps of its rows and columns (SheetXmlCharge::shown), which its reading
    // does not charge.
    qint64 packedWeight(qint64* shown = nullptr) const;
    // Replaces the whole model by a sheet in either form read from source piece by piece (source hands
    // out at most `most` bytes into `into`: how many, 0 at the end, -1 on a failure), the whole input
    // taking size bytes. On failure the model is unchanged and error says why.
    // A sheet in the XML form, which is read whole, is refused when it takes more than mostWhole bytes.
    // keepGoing, when set, is asked now and then while that XML is read, and as the packed form's cells
    // are made (after every megabyte or so of them, however few bytes they come from): false stops the
    // reading, a failure.
    bool loadFrom(const std::function<qint64(char* into, qint64 most)>& source, qint64 size,
        QString* error = nullptr, qint64 mostWhole = std::numeric_limits<qint64>::max(),
        UnpackAllowance* allowance = nullptr, const std::function<bool()>& keepGoing = {});
    // Charges allowance what loadFrom would charge for a sheet in the packed form, from a walk over its
    // records (each checked, no cell made): a project weighs all its parts before it reads any. False,
    // error set, for a part in the XML form, a damaged one, one that comes to more than the allowance's
    // most (exceeded set), or when keepGoing says no. shown, when given, gets what the sheet's window
    // keeps of its rows and columns, as packedWeight tells it.
    static bool weighPackedFrom(const std::function<qint64(char* into, qint64 most)>& source, qint64 size,
        UnpackAllowance& allowance, QString* error = nullptr, const std::function<bool()>& keepGoing = {},
        qint64* shown = nullptr);
    // Takes the whole contents of another sheet (one loaded before), as load would from its file; the
    // other sheet is left with this one's former contents.
    void adoptContents(SheetModel& other);

    // --- Qt model ------------------------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex cellIndex(int col, int row) const; // invalid for header cells and out-of-range cells

signals:
    void selectionChanged();
    void activeCellChanged(int col, int row);
    // Sizes, hidden rows/columns or header settings changed: views re-read them.
    void layoutSettingsChanged();

private:
    // After hidden rows or columns moved or changed: an active cell left on a hidden one goes to the shown
    // cell nearest it, and the views hear of it.
    void keepActiveCellShown();
    // Formats can reach any cell and both headers: every view repaints what it shows.
    void announceFormats();
    bool transferBlock(const Block& block, int col, int row, bool move);
    QByteArray saveXml(bool withCells) const;
    void takeLoaded(std::unique_ptr<SheetData> next, quint64 lastStamp);
    // loadWith, asking keepGoing (when given and set) now and then.
    bool loadXml(
        XmlReader reader, const QByteArray& bytes, QString* error, const std::function<bool()>* keepGoing);

    std::unique_ptr<SheetData> d;
};

} // namespace grid

Q_DECLARE_METATYPE(grid::CellStyle)
