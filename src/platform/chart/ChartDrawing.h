// Turning the chart codes into Qt pens, brushes, fonts, symbol shapes, borders and turned texts.
#pragma once

#include "platform/chart/ChartTypes.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QPen>

#include <vector>

class QPainter;

namespace chart {

QColor toQColor(quint32 colour);
QFont toQFont(const FontSpec& font);

// The widest line drawn, in pixels: the widest the property dialog's width lists offer. A wider line
// (a typed 999, a file's 100) would paint over the plot it belongs to and hide the data.
inline constexpr double MaxDrawnLineWidth = 20;
// The longest dash of a dashed line, in pixels, however thick the line.
inline constexpr double MaxDashPixels = 36;
// A width as drawn: at least one pixel, at most MaxDrawnLineWidth.
double drawnLineWidth(double width);
// Qt::NoPen for the pattern "none"; an unknown pattern draws solid; the width as drawnLineWidth gives it.
QPen linePen(const LineStyle& line);
// Qt::NoBrush for "none"; 25/50/75 % are dot screens of the colour; an unknown pattern fills solid.
QBrush fillBrush(const FillStyle& fill);

// The outline of a symbol shape for a symbol 6 pixels across, centred on 0,0 (an empty path for
// "none"); symbolIsFilled tells whether the shape's inside is painted in the symbol colour.
QPainterPath symbolPath(int shape);
bool symbolIsFilled(int shape);
void drawSymbol(QPainter* painter, const QPointF& centre, const SymbolStyle& symbol);

// A border of the given type round rect (drawn inside it); types none and 0 draw nothing.
void drawBorder(QPainter* painter, const QRectF& rect, int borderType, double width);
// How far a border of this type reaches into its rect.
double borderInset(int borderType, double width);

// Qt turns clockwise, the chart counts counter-clockwise: the Qt angle of a chart angle, in (-180, 180].
double clockwiseDegrees(double counterClockwiseDegrees);
// Degrees (counter-clockwise) for a title or text-label rotation code.
double rotationDegrees(int rotationCode);

// A chart's text as it is measured and drawn: its first MostDrawnChars characters. Titles and labels
// come from cells, which can hold millions of characters; no chart shows more than these, and Qt lays
// out every character it is handed.
inline constexpr qsizetype MostDrawnChars = 1000;
QString drawnText(const QString& text);

// The size of text turned by degrees (counter-clockwise), as it stands on the screen.
QSizeF turnedTextSize(const QString& text, const QFont& font, double degrees);
// The sizes turnedTextSize gives, each text measured once per font: laying a text out costs
// microseconds, and a pie of thousands of slices asks for thousands of label sizes on every paint.
class TextSizes {
public:
    TextSizes() = default;
    TextSizes(const TextSizes&) = delete;
    TextSizes& operator=(const TextSizes&) = delete;
    QSizeF turned(const QString& text, const QFont& font, double degrees);

private:
    QSizeF plain(const QString& text, const QFont& font);
    QHash<QString, QHash<QString, QSizeF>> m_byFont; // by QFont::key(), then by text
    QFont m_lastFont; // the font of m_last, compared before building a key
    QHash<QString, QSizeF>* m_last = nullptr;
    qsizetype m_count = 0;
};

// Where to centre labels that stand beside points of a line (the lines of an axis), so that none covers
// its neighbour: centres (rising) and the room each label takes along the line. The labels keep their
// order, each at least half of its own and half of the next one's room plus gap from the next, and move
// as little as they can (least squares) with every centre within [lo, hi]. Labels already apart keep
// their places; where they cannot all fit between lo and hi, every label keeps its place.
std::vector<double> spreadApart(
    const std::vector<double>& centres, const std::vector<double>& extents, double gap, double lo, double hi);

// Draws text turned by degrees (counter-clockwise) so that its turned box is centred on centre.
void drawTurnedText(QPainter* painter, const QPointF& centre, const QString& text, const QFont& font,
    const QColor& colour, double degrees);

} // namespace chart
