// Constructors of the grid's cell types and the column-letter rule.
#include "platform/grid/SheetTypes.h"

#include <QColor>

#include <algorithm>

namespace grid {

// Turns stored colours into Qt's, tests selection spans, builds cell types by setting a kind plus
// its own options on a default CellType, and spells column numbers as letters.
QColor toQColor(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

bool inSpan(int index, int a, int b)
{
    // The -1 marker is looked for in a only; otherwise the ends may come in either order, so index
    // 4 lies in the span 6..2.
    return a == AllCells || (index >= std::min(a, b) && index <= std::max(a, b));
}

CellType CellType::number(int decPlaces, bool showSeparator)
{
    CellType t;
    t.kind = CellKind::Number;
    t.decPlaces = decPlaces;
    t.showSeparator = showSeparator;
    return t;
}

CellType CellType::currency(int decPlaces, bool showSeparator, bool showSymbol, const QString& symbol)
{
    CellType t;
    t.kind = CellKind::Currency;
    t.decPlaces = decPlaces;
    t.showSeparator = showSeparator;
    t.showSymbol = showSymbol;
    t.currencySymbol = symbol;
    return t;
}

CellType CellType::text(CharSet charSet)
{
    CellType t;
    t.kind = CellKind::Text;
    t.charSet = charSet;
    return t;
}

CellType CellType::button(const QString& caption, int shadow)
{
    CellType t;
    t.kind = CellKind::Button;
    t.buttonText = caption;
    t.buttonShadow = shadow;
    return t;
}

CellType CellType::pictureOf(const QByteArray& imageBytes)
{
    CellType t;
    t.kind = CellKind::Picture;
    t.picture = imageBytes;
    return t;
}

QString columnLetters(int col)
{
    // Bijective base 26: there is no zero digit, so Z is followed by AA.
    QString letters;
    while (col > 0) {
        // Digits come out last first, hence the prepend: 28 gives remainder 1, "B", then col 1
        // gives "A", making "AB". Zero or less gives an empty string.
        const int rem = (col - 1) % 26;
        letters.prepend(QChar('A' + rem));
        col = (col - 1) / 26;
    }
    return letters;
}

} // namespace grid
