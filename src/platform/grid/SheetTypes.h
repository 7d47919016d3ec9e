// Plain value types of the spreadsheet grid: addressing constants, blocks, cell types and resolved styles.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QtGlobal>

namespace grid {

// Addressing: cells from (1, 1); column 0 is the row-number column; -1 means "all".
inline constexpr int AllCells = -1;
inline constexpr int RowNumberCol = 0;
inline constexpr int HeaderRow1 = -1000; // first column-header row (letters on a worksheet)
inline constexpr int HeaderRow2 = -999; // second column-header row (column titles)
// The largest MaxRows and MaxCols a sheet takes; an import may set both to it.
inline constexpr int MaxGridSize = 1000000;
// Column widths (characters) and row heights (points) are kept within these; a view turns them into
// pixels, and a width from a damaged file must not overflow that.
inline constexpr double MaxColWidth = 1000.0;
inline constexpr double MaxRowHeight = 1000.0;
inline constexpr double MaxFontSize = 1000.0;
inline constexpr int MaxButtonShadow = 100; // pixels; a larger stored depth is a damaged file
// The longest text a sheet takes in one place (a cell, a title, a caption), in UTF-16 units (64 MB). A
// file, an import or a paste holding a longer one is refused. Grids, prints and charts lay out only what
// they show of a text; a list or a message that shows one whole still gets a text Qt lays out (a few
// hundred thousand characters a second, some 40 bytes each), where a thousand million crash it.
inline constexpr qsizetype MaxCellTextChars = qsizetype(1) << 25;
// The longest text the cell editor opens with (the line editor's own limit); a longer one is kept as it
// is and only replaced, cleared or copied whole.
inline constexpr int MaxEditChars = 32767;
// Row 0 addresses the first column-header row, as the result grids write their captions there.
inline constexpr int HeaderRowAlias = 0;
// A sheet may have several row-header columns; row-header column c (from 0 at the left) is addressed as
// column RowHeaderColBase + c, and column 0 is another name for the first of them.
inline constexpr int RowHeaderColBase = -1000;
inline constexpr int MaxRowHeaderCols = 8;
inline constexpr int rowHeaderColumn(int c)
{
    return c == 0 ? RowNumberCol : RowHeaderColBase + c;
}

// A rectangle of cells given by two corners in any order. A pair of -1 means all columns (col, col2)
// or all rows (row, row2). Selections keep the drag order; operations normalise where they need to.
struct Block {
    int col = 0;
    int row = 0;
    int col2 = 0;
    int row2 = 0;

    static Block cell(int col, int row) { return Block { col, row, col, row }; }
    static Block wholeSheet() { return Block { -1, -1, -1, -1 }; }
    bool allCols() const { return col == AllCells && col2 == AllCells; }
    bool allRows() const { return row == AllCells && row2 == AllCells; }
    bool operator==(const Block&) const = default;
};

enum class HAlign { Left = 0, Right = 1, Center = 2 };

enum class CellKind { General, Number, Currency, Text, Button, Picture };

// Which characters a text cell accepts while the user edits it.
enum class CharSet { Ascii = 0, Alpha = 1, Alphanumeric = 2, Numeric = 3 };

// A cell type with its options; only the options of its kind are used.
struct CellType {
    CellKind kind = CellKind::General;
    int decPlaces = 0; // number and currency
    bool showSeparator = false; // number and currency: thousands separator ","
    bool showSymbol = false; // currency
    QString currencySymbol = QStringLiteral("$");
    CharSet charSet = CharSet::Ascii; // text
    QString buttonText {}; // button caption
    int buttonShadow = 0; // button: depth of its shadow in pixels, below and to the right
    QByteArray picture {}; // picture: encoded image bytes (PNG, JPEG, BMP)

    bool operator==(const CellType&) const = default;

    static CellType general() { return CellType {}; }
    static CellType number(int decPlaces, bool showSeparator);
    static CellType currency(
        int decPlaces, bool showSeparator, bool showSymbol, const QString& symbol = QStringLiteral("$"));
    static CellType text(CharSet charSet);
    static CellType button(const QString& caption, int shadow = 0);
    static CellType pictureOf(const QByteArray& imageBytes);
};

// The style a cell shows after cell, row, column and sheet settings are resolved.
struct CellStyle {
    QString fontName;
    double fontSize = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    quint32 foreColor = 0x000000; // red in the lowest byte
    quint32 backColor = 0xFFFFFF;
    HAlign hAlign = HAlign::Left;
    CellType cellType;
    int maxTextLength = 0; // 0: no limit

    bool operator==(const CellStyle&) const = default;
};

// Options of searchCol/searchRow. The default (no flag) matches the whole cell text, letter case not
// significant, comparing texts.
enum SearchFlag : unsigned {
    SearchNone = 0,
    SearchPartialMatch = 1, // the cell text contains the search text
    SearchCaseSensitive = 2,
    SearchByValue = 4, // numeric cells compare by value with a numeric search text
};

// A stored colour value (red in the lowest byte) as Qt's colour.
QColor toQColor(quint32 c);

// Whether index lies in a selection span a..b (either order); AllCells spans everything.
bool inSpan(int index, int a, int b);

// Column letters as the first header row shows them: 1 -> "A", 26 -> "Z", 27 -> "AA".
QString columnLetters(int col);

} // namespace grid
