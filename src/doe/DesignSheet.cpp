// Design-sheet layouts: one-way, two-way and 2^k factorial.
#include "doe/DesignSheet.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartTypes.h"
#include "platform/grid/SheetModel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace doe {

namespace {

// The system's button-face grey of the cells beside the start button.
constexpr quint32 ButtonFaceGrey = chart::rgb(240, 240, 240);
constexpr quint32 StartCaptionRed = chart::rgb(255, 0, 0);
constexpr quint32 SignBlue = chart::rgb(0, 0, 255);

// Rounds to the nearest whole number. A plain cast would cut 2.9999999 down to 2 and lay out one
// level or replicate too few.
int whole(double v)
{
    return static_cast<int>(std::llround(v));
}

void boldText(grid::SheetModel& s, int col, int row, const QString& text)
{
    s.setText(col, row, text);
    s.setFontBold(grid::Block::cell(col, row), true);
}

// The last row: grey blank cells, and the start button in the last data column.
void buttonRow(grid::SheetModel& s, int row, int cols)
{
    s.setRowHeight(row, 25);
    for (int i = 1; i <= cols; ++i) {
        const grid::Block cell = grid::Block::cell(i, row);
        // The button always takes the last column, so a sheet with a single data column has a
        // button row with no grey cells.
        if (i != cols) {
            s.setBackColor(cell, ButtonFaceGrey);
            s.setCellType(cell, grid::CellType::pictureOf({}));
        } else {
            s.setCellType(cell, grid::CellType::button(StartButtonCaption, 5));
            s.setForeColor(cell, StartCaptionRed);
        }
    }
}

// The sizes are set before any cell is written. Rows must include the button row, and automatic
// header texts are turned off because the layouts write their own.
void commonHeaders(grid::SheetModel& s, int rowHeaderCols, int headerRows, int cols, int rows)
{
    s.setMaxCols(cols);
    s.setMaxRows(rows);
    s.setRowHeaderCols(rowHeaderCols);
    s.setColHeaderRows(headerRows);
    s.setColHeadersAutoText(0);
    s.setRowHeadersAutoText(false);
}

// Levels of the factor run across and replicates down. Five replicates of three levels give 3
// columns and 6 rows, the sixth for the button.
void oneWay(grid::SheetModel& s, int r, int a)
{
    commonHeaders(s, 1, 1, a, r + 1);
    s.setColWidth(grid::RowNumberCol, 12);
    s.setRowHeight(grid::HeaderRow1, 17);
    boldText(s, grid::RowNumberCol, grid::HeaderRow1, QStringLiteral("Factor levels"));
    for (int i = 1; i <= a; ++i) {
        boldText(s, i, grid::HeaderRow1,
            QStringLiteral("Factor A ") + designNumberText(i) + QStringLiteral("-level "));
        s.setColWidth(i, 20);
    }
    for (int j = 1; j <= r; ++j) {
        boldText(s, grid::RowNumberCol, j, QStringLiteral("Experiment ") + designNumberText(j));
        s.setRowHeight(j, 17);
    }
    buttonRow(s, r + 1, a);
}

void twoWay(grid::SheetModel& s, int r, int a, int b)
{
    commonHeaders(s, 2, 1, a, b * r + 1);
    const int levelCol = grid::rowHeaderColumn(0);
    const int experimentCol = grid::rowHeaderColumn(1);
    s.setRowHeight(grid::HeaderRow1, 13);
    s.setColWidth(levelCol, 16);
    s.setColWidth(experimentCol, 12);
    boldText(s, levelCol, grid::HeaderRow1, QStringLiteral("Factor levels"));
    for (int i = 1; i <= a; ++i) {
        boldText(s, i, grid::HeaderRow1,
            QStringLiteral("Factor A ") + designNumberText(i) + QStringLiteral("-level "));
        s.setColWidth(i, 16);
    }
    // Neighbouring cells with equal text in this header column show as one. The loop below
    // therefore repeats the B label on each replicate row, and each level appears once beside its
    // block.
    s.setRowHeaderColMerged(0, true);
    for (int j = 1; j <= b; ++j) {
        for (int m = 1; m <= r; ++m) {
            // Each B level takes r rows in a block. With r = 3, the first replicate of level 2 is
            // in row (2 - 1) * 3 + 1 = 4.
            const int row = (j - 1) * r + m;
            boldText(s, levelCol, row,
                QStringLiteral("Factor B") + designNumberText(j) + QStringLiteral("-level "));
            s.setRowHeight(row, 17);
            boldText(s, experimentCol, row, QStringLiteral("Experiment ") + designNumberText(m));
        }
    }
    buttonRow(s, b * r + 1, a);
}

// Each of the k factors has two levels, so there are 2^k runs, one per row, with the replicates
// across. Three factors and two replicates give 8 runs, 9 rows with the button, 2 data columns and
// 4 row header columns: one sign column per factor and the treatment label.
void factorial(grid::SheetModel& s, int r, int k)
{
    const int runs = 1 << k;
    commonHeaders(s, k + 1, 2, r, runs + 1);
    const int factorWidth = k == 2 ? 12 : 8;
    const int labelCol = grid::rowHeaderColumn(k);
    s.setRowHeight(grid::HeaderRow1, 17);
    s.setRowHeight(grid::HeaderRow2, 17);
    s.setHeaderRowMerged(0, true);
    // The label column's heading is written in both header rows and merged into one. The run
    // labels below it all differ, so they stay separate.
    s.setRowHeaderColMerged(k, true);
    for (int j = 0; j < k; ++j) {
        const int col = grid::rowHeaderColumn(j);
        boldText(s, col, grid::HeaderRow1, QStringLiteral("Experiment Condition"));
        boldText(s, col, grid::HeaderRow2, QString(QChar(u'A' + j)));
        s.setColWidth(col, factorWidth);
    }
    boldText(s, labelCol, grid::HeaderRow1, QStringLiteral("Treatment combination"));
    boldText(s, labelCol, grid::HeaderRow2, QStringLiteral("Treatment combination"));
    s.setColWidth(labelCol, 12);
    for (int t = 1; t <= runs; ++t) {
        for (int j = 0; j < k; ++j) {
            const int col = grid::rowHeaderColumn(j);
            // Bit j of t - 1 is the level of factor j, so A changes on every row, B on every
            // second and C on every fourth. Row 4 gives 3, binary 011: A and B are plus, C is
            // minus, and the label is ab. treatmentLabel reads the same bits, so both must change
            // together.
            s.setText(col, t, ((t - 1) >> j) & 1 ? QStringLiteral("+") : QStringLiteral("-"));
            s.setForeColor(grid::Block::cell(col, t), SignBlue);
        }
        s.setRowHeight(t, 17);
        boldText(s, labelCol, t, treatmentLabel(t, k));
    }
    const QString dataTitle = k == 2 ? QStringLiteral("Experiment Data") : QStringLiteral("Experiment Data ");
    for (int i = 1; i <= r; ++i) {
        boldText(s, i, grid::HeaderRow1, dataTitle);
        boldText(s, i, grid::HeaderRow2, QStringLiteral("Experiment ") + designNumberText(i));
        s.setColWidth(i, 15);
    }
    buttonRow(s, runs + 1, r);
}

// Widths are in characters of the sheet's plain font; bold header texts need about a quarter more.
double neededWidth(const QString& text)
{
    return std::ceil(text.size() * 1.25) + 1;
}

// Widens a column whose own header or label text would otherwise be cut off; texts merged across
// several columns share their room and are left out.
void fitHeaderTexts(grid::SheetModel& s)
{
    auto fit = [&s](int col, const QStringList& texts) {
        double width = s.colWidth(col);
        for (const QString& t : texts)
            width = std::max(width, neededWidth(t));
        if (width != s.colWidth(col))
            s.setColWidth(col, width);
    };
    // Treats a header as merged when its row merges equal texts and a neighbour within first to
    // last has the same text. A title over a single column has no such neighbour and is measured
    // like any other.
    auto mergedAcross = [&s](int col, int headerRow, int first, int last) {
        if (!s.headerRowMerged(headerRow))
            return false;
        const QString t = s.text(col, grid::HeaderRow1 + headerRow);
        return (col > first && s.text(col - 1, grid::HeaderRow1 + headerRow) == t)
            || (col < last && s.text(col + 1, grid::HeaderRow1 + headerRow) == t);
    };
    const int firstHeader = grid::RowHeaderColBase;
    const int lastHeader = grid::RowHeaderColBase + s.rowHeaderCols() - 1;
    for (int c = 0; c < s.rowHeaderCols(); ++c) {
        const int col = grid::rowHeaderColumn(c);
        // A second number for the same header column, counted straight up from the base, so that
        // mergedAcross can reach the neighbours by adding or subtracting 1.
        const int raw = grid::RowHeaderColBase + c;
        QStringList texts;
        for (int h = 0; h < s.colHeaderRows(); ++h)
            if (!mergedAcross(raw, h, firstHeader, lastHeader))
                texts << s.text(col, grid::HeaderRow1 + h);
        // Stops before the last row, which holds the start button and no label.
        for (int row = 1; row < s.maxRows(); ++row)
            texts << s.text(col, row);
        fit(col, texts);
    }
    for (int col = 1; col <= s.maxCols(); ++col) {
        QStringList texts;
        for (int h = 0; h < s.colHeaderRows(); ++h)
            if (!mergedAcross(col, h, 1, s.maxCols()))
                texts << s.headerText(col, h);
        fit(col, texts);
    }
}

} // namespace

// A number that is not negative gets a space where a minus sign would stand: 3 becomes " 3" and -3
// stays "-3". Labels such as "Factor B" rely on this space to separate the number from the word.
QString designNumberText(double value)
{
    const QString text = basic::numberText(value);
    return value >= 0 ? QStringLiteral(" ") + text : text;
}

// The replicates always come first, then the levels or the factor count. A two-way design with 2
// replicates, 3 levels of A and 4 of B gives " 2; 3; 4". A kind outside the three gives an empty
// string.
QString DesignParameterText(DesignKind kind, const DesignVariables& v)
{
    const QString sep = QStringLiteral(";");
    switch (kind) {
    case DesignOneWay:
        return designNumberText(v.DesignReplicates) + sep + designNumberText(v.DesignLevelsA);
    case DesignTwoWay:
        return designNumberText(v.DesignReplicates) + sep + designNumberText(v.DesignLevelsA) + sep
            + designNumberText(v.DesignLevelsB);
    case DesignFactorial:
        return designNumberText(v.DesignReplicates) + sep + designNumberText(v.DesignFactorCount);
    }
    return QString();
}

QString designCaption(DesignKind kind)
{
    switch (kind) {
    case DesignOneWay:
        return OneWayCaption;
    case DesignTwoWay:
        return TwoWayCaption;
    case DesignFactorial:
        return FactorialCaption;
    }
    return QString();
}

// Names the factors at their high level by lower-case letters. Run 6 gives 5, binary 101, so the
// label is ac; run 1 has no bit set and becomes (1). Runs count from 1.
QString treatmentLabel(int run, int factors)
{
    QString label;
    for (int j = 0; j < factors; ++j) {
        if (((run - 1) >> j) & 1)
            label += QChar(u'a' + j);
    }
    return label.isEmpty() ? QStringLiteral("(1)") : label;
}

void layoutDesignSheet(grid::SheetModel& sheet, DesignKind kind, const DesignVariables& v)
{
    sheet.setDefaultFontSize(8.25);
    const int r = whole(v.DesignReplicates);
    switch (kind) {
    case DesignOneWay:
        oneWay(sheet, r, whole(v.DesignLevelsA));
        break;
    case DesignTwoWay:
        twoWay(sheet, r, whole(v.DesignLevelsA), whole(v.DesignLevelsB));
        break;
    case DesignFactorial:
        factorial(sheet, r, whole(v.DesignFactorCount));
        break;
    }
    // Runs after the layout because it measures the finished texts and only widens the columns set
    // there.
    fitHeaderTexts(sheet);
    // The tag records the design the grid was built for. An analysis refuses the sheet if its rows
    // or columns no longer agree with it, so any change to a layout's size must keep the two in
    // step.
    sheet.setTag(DesignParameterText(kind, v));
}

} // namespace doe
