// What a cell box shows of its text: a long text laid out only as far as the box can show it, and a
// number too wide for its box as the overflow mark instead of some of its digits.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringView>

class QPainter;

namespace grid {

class SheetModel;
struct CellStyle;

// The part of text a box of boxPixels pixels can show with that alignment: the start of a left-aligned
// text, the end of a right-aligned one, the middle of a centred one; text itself when it is short.
// Qt lays out every character it is handed, and a text of some hundred million characters takes
// gigabytes and minutes, or crashes it; no box shows more characters than it has pixels.
QString drawnPart(const QString& text, Qt::Alignment align, int boxPixels);

// Whether a number's text is wider than the room a cell gives it (the box less its margins).
bool numberOverflows(const QFont& font, const QString& text, int boxPixels);

// The spreadsheet's overflow mark: as many '#' as the room holds, at least one.
QString overflowMark(const QFont& font, int boxPixels);

// Whether a cell of that style shows a number, which is drawn whole or as the overflow mark, never cut;
// the number of a text cell is a text.
bool showsNumber(const SheetModel& model, const CellStyle& style, int col, int row);

// Draws a cell's text in box as every grid and print draws it: 2 pixels clear on each side, centred
// vertically, clipped to box; a number too wide for it as the overflow mark.
void drawCellText(QPainter& painter, const QRect& box, const QFont& font, Qt::Alignment hAlign,
    const QString& text, bool number);
// The same in a box just filled with the opaque colour ground, as a grid paints a cell: a number is drawn
// first and measured again only when it was drawn wider than its room (its text laid out once, not once
// to measure and once to draw); one too wide is covered with ground again and the overflow mark drawn
// instead. The same pixels, where the painter draws at the font's own resolution.
void drawCellText(QPainter& painter, const QRect& box, const QFont& font, Qt::Alignment hAlign,
    const QString& text, bool number, const QColor& ground);

// The pixels a text needs across, as the font lays it out: a long text measured only as far as a
// column could ever be wide (the answer is then at least that), so that widening a column to it stays
// cheap.
int textPixels(const QFont& font, const QString& text);

} // namespace grid
