// The result grid of a control-chart window: columns, header, code cells and the code legend.
#pragma once

#include "controlcharts/OutOfControlRules.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace controlcharts {

class PointCodes;

// Tag text of a control-chart window is the number of its kind.
enum class ControlWindowKind { TwoCharts = 5, ChartOneAndGrid = 6, ChartTwoAndGrid = 7 };

// Which block of five columns a chart fills: chart one columns 1-5, chart two 6-10.
enum class ChartBlock { One, Two };

enum class CellAlign { Default, Left, Right };

// A colour as the components keep it: red in the lowest byte.
constexpr quint32 rgbColor(quint32 r, quint32 g, quint32 b)
{
    return r | (g << 8) | (b << 16);
}
inline constexpr quint32 Red = rgbColor(255, 0, 0);
inline constexpr quint32 Blue = rgbColor(0, 0, 255);

// One written cell. Numbers carry their value as well as the plain text the grid shows for it.
struct GridCell {
    int col = 0;
    int row = 0;
    QString text;
    std::optional<double> number;
    CellAlign align = CellAlign::Default;
    std::optional<quint32> foreColor;
    std::optional<double> fontSize;
    int maxTextLength = 0; // 0: left as the grid has it
};

// A right-aligned number cell with the grid's number text.
GridCell numberCell(int col, int row, double value);

// Right-aligned numbers down one column from firstRow on, handed to the grid as numbers: the grid
// makes their texts (the plain number text) itself. One value stands for the same number on every
// one of the run's rows.
struct NumberRun {
    int col = 0;
    int firstRow = 1;
    int rows = 0;
    std::vector<double> values; // rows values, or one repeated on every row
    bool shown = false; // every value is already the value its text reads back as (its shownValue)

    double at(int i) const { return values.size() == 1 ? values.front() : values[static_cast<std::size_t>(i)]; }
};

// The code cells of one column, row = point + 1: "* " cells left-aligned and red, rule letters alone
// unformatted. Kept as the chart's codes, not as one grid cell each.
struct CodeRun {
    int col = 0;
    std::vector<PointCode> codes; // rising points
};

// Everything a procedure writes into the DataView grid: number runs, code runs, then the text cells in
// writing order. No cell is written twice.
struct ControlGridContent {
    int maxCols = 10;
    int maxRows = 0;
    int captionFirstCol = 1; // captions go into row 0 from this column on
    int rowHeaderWidth = 7; // the row-number column
    int legendRows = 0; // the code legend's rows at the bottom; 0 for a grid without one
    QStringList captions;
    std::vector<int> hiddenColumns;
    std::vector<NumberRun> numbers;
    std::vector<CodeRun> codes;
    std::vector<GridCell> cells;
};

// The number of characters of the plain number text of value, without making the text.
int numberTextLength(double value);

namespace ControlGridLayout {
inline constexpr int HeaderRowHeight = 15;
inline constexpr int RowHeaderWidth = 7;
inline constexpr int CaptionColumnWidth = 15;
inline constexpr int LegendRowCount = 13;
inline constexpr int LegendTextMaxLength = 1000;
inline constexpr double LegendFontSize = 11;

int statisticColumn(ChartBlock block);
int codeColumn(ChartBlock block);

// Captions of the xbar-R window (columns 1-10) and of a single-chart window (its five columns).
QStringList xbarRCaptions();
QStringList singleChartCaptions(const QString& statistic);

// An empty grid of the window kind with k sample rows and its header.
ControlGridContent makeGrid(ControlWindowKind kind, const QStringList& captions, int sampleCount);

// The statistic of every sample into the block's statistic column, right-aligned.
void writeStatistics(ControlGridContent& grid, ChartBlock block, std::span<const double> shown);
void writeStatistics(ControlGridContent& grid, ChartBlock block, std::vector<double>&& shown);

// A run of numbers into column col from firstRow on; one value is repeated on rows rows.
void writeNumbers(ControlGridContent& grid, int col, int firstRow, std::vector<double>&& values);
void writeRepeated(ControlGridContent& grid, int col, int firstRow, int rows, double value);
// The same as writeNumbers for values that are each their own shownValue: the grid takes them as they are.
void writeShownNumbers(ControlGridContent& grid, int col, int firstRow, std::vector<double>&& shown);

// UCL, CL, LCL on every sample row; an unset UCL leaves its cells empty.
void writeLimits(ControlGridContent& grid, ChartBlock block, int sampleCount, std::optional<double> ucl,
    double cl, double lcl);

// Each sample row's own UCL, CL and LCL (limits that follow the sample size), or one set on every row.
void writeLimits(ControlGridContent& grid, ChartBlock block, int sampleCount, const PointLimits& limits);

// The code cells that hold something: "* " cells left-aligned and red, rule letters alone unformatted.
void writeCodes(ControlGridContent& grid, ChartBlock block, std::span<const QString> codes);
void writeCodes(ControlGridContent& grid, ChartBlock block, const PointCodes& codes);
void writeCodes(ControlGridContent& grid, ChartBlock block, PointCodes&& codes);
} // namespace ControlGridLayout

// The thirteen legend rows (row n + 1 empty) with the given title.
namespace CodeLegend {
inline const QString XbarRTitle = QStringLiteral(" [xbar & R Code] ");
inline const QString SingleChartTitle = QStringLiteral(" [Out-of-control Code] ");
// The eleven explanation texts, " * : ..." to " I : ...".
QStringList explanations();
// Appends the legend below the sample rows in column 1, or 6 in a window showing only chart two.
void append(ControlGridContent& grid, ControlWindowKind kind, const QString& title);
} // namespace CodeLegend

} // namespace controlcharts
