// Helpers shared by the graphs: number texts with a sign place, series colours, the y-bound step-out and
// the symbols' room, block walking, and the refusal record the builders hand to their procedures.
#pragma once

#include "platform/chart/ChartTypes.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>
#include <vector>

namespace chart {
class ChartModel;
}
namespace grid {
class SheetModel;
}

namespace graphs {

// The number text with a sign place: a blank before a number that is not negative, no zero before the
// point below 1 (" .25", "-.5", " 3").
QString signedNumberText(double x);

// The data cell rule: the text is numeric and not empty; value gets its number.
bool dataValue(const QString& text, double* value = nullptr);

// A colour from the program-wide generator: red, green, blue from three successive draws.
quint32 randomColour();

// The positions a loop from first to last by step visits; none when last lies behind first.
std::vector<int> loopLine(int first, int last, int step);

// Moves a y or y2 bound that touches the extreme value drawn against its axis out by one unit of the
// last decimal place of its fraction, upper bounds first; the other y axis takes the same bound. An axis
// with nothing drawn against it takes no part. Where the data carry more decimals than the bound (a whole
// bound among values with decimals), the step is one unit of the data's last decimal place instead
// (dataUnit; without it, that of the values drawn against the y axes): a step of the bound's own would
// leave the data a strip of the plot.
void stepOutYBounds(chart::ChartModel& model);
void stepOutYBounds(chart::ChartModel& model, double dataUnit);

// The step of a bound: one unit of the last decimal digit of its fraction (single precision), 1 when whole.
double boundStep(double bound);

// One unit of the last decimal place among values, each read as boundStep reads a bound: 1 when they are
// all whole numbers.
double decimalUnitOf(const std::vector<double>& values);

// The room a point's symbol takes at an end of an axis, as a share of the range of the values drawn
// against it: a thirtieth leaves a symbol of the scatterplot's size clear of the plot area's frame from
// windows a tenth of a screen high on.
inline constexpr double SymbolRoomShare = 1.0 / 30;
// Moves the bounds in effect of the axes (which share them) out where they stand less than the symbol
// room beyond the extreme values drawn against them, so that the points at the extremes are drawn whole
// inside the plot area: to the nearest whole multiple of the power of ten below the room, so that the
// room stays a small share of the plot (less than two symbol rooms each side) whatever the bound's
// decimals. The axes take the bounds as set ones.
void leaveSymbolRoom(chart::ChartModel& model, std::initializer_list<int> axes);

// A refusal: its message box and where it comes in the run.
struct GraphRefusal {
    QString message;
    QString title = QStringLiteral("Confirmation Data");
    QString cancelLine {};  // written after the message when not empty
    bool information = false;
    // Values that overflow the analysis's numbers: what its chart would have spanned, of which the message
    // says why no chart could be drawn where none could (chart::withUndrawnReason).
    std::vector<chart::AxisSpan> spans {};
};

// A share of a whole has no negative part: the chart's data message, then the worksheet row holding the
// negative quantity, on a line of its own.
GraphRefusal negativeQuantityRefusal(const QString& message, const QString& cancelLine, int row, double quantity);

// The texts of a result-grid header row, columns from 0.
void setHeaderRow(grid::SheetModel& grid, const QStringList& texts);

// Widens columns 1..lastCol that are narrower than their longest text (header included), so that no
// caption or number is cut; the set widths stay where they are wide enough.
void fitColumnWidths(grid::SheetModel& grid, int lastCol);

// fitColumnWidths for one column whose longest data text is known: the column is widened when its
// header or that text would be cut.
void fitColumnWidth(grid::SheetModel& grid, int col, qsizetype longestData);

// The length of numberText(v), counted without making the text for whole numbers and for values of at
// most 4 decimals below 1e11 (counts, rounded percentages); other values have their text made.
qsizetype numberTextLength(double v);

// The number a cell given numberText(v) holds, to write as a number without making its text: v itself
// for a whole number below 1e15 (its text is exact) and for a value no cell keeps as a number (infinite
// or NaN, written as its text by the grid), the value of the 15-digit text otherwise.
double cellValue(double v);

// A quantity cell as the tables of shares read it: whether it holds a number and its value; the text
// only of a cell that holds no number (empty for an empty cell), so that a long column of numbers is
// read without a text for each.
struct QuantityCell {
    bool numeric = false;
    double value = 0;
    QString text;
};

// The cells of quantity texts, each read by the data cell rule.
std::vector<QuantityCell> quantityCells(const std::vector<QString>& texts);

}  // namespace graphs
