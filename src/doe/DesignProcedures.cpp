// The design procedures: sheet generation, one-way and two-way design analyses with their report and chart.
#include "doe/DesignProcedures.h"

#include "analysis/DataChart.h"
#include "anova/TwowayAnova.h"
#include "controlcharts/RescaleChartAxes.h"
#include "doe/DesignAnalysis.h"
#include "doe/DesignDialogs.h"
#include "doe/DesignWindows.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/ProgramRandom.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/CellTextFit.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandTable.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QFont>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace doe {

using namespace window;

namespace {

// Builds design sheets and turns a filled one into an analysis report with a chart. The dialogs'
// choices live in one set of design variables per main window, from which DOEDesign lays out a
// sheet. An analysis takes the active sheet, checks its recorded size against its grid, reads the
// responses and computes, and a refusal at any of these steps ends it with a message. The helpers
// then fill grid and chart section by section at fixed row offsets, so a section's height and the
// title rows given to fitReportView must change together. Fitting comes after all text is written
// and rows are hidden, just before the window is shown.
const QString ConfirmationData = QStringLiteral("Confirmation Data");
const QString DoeBand = QStringLiteral("mnuDOEAnalysis");

// Owned by the main window as a child object, so the values last as long as that window and are
// freed with it. The class has no Q_OBJECT, so the object name is what sets it apart from the
// window's other direct children in designVariables.
class DesignVariablesHolder : public QObject {
public:
    explicit DesignVariablesHolder(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("DesignVariables"));
    }
    DesignVariables values;
};

// Cell refusals have fixed texts, while improperDesign is the caller's own wording, returned only
// for ImproperDesign. None gives an empty string. The two-way analysis words an improper design
// itself and comes here only for cell refusals.
QString refusalText(DesignRefusal refusal, const QString& improperDesign)
{
    switch (refusal) {
    case DesignRefusal::NullCell:
        return QStringLiteral("Include improper data or null cells");
    case DesignRefusal::NegativeValue:
        return QStringLiteral("Include improper input factor");
    case DesignRefusal::ImproperDesign:
        return improperDesign;
    case DesignRefusal::None:
        break;
    }
    return QString();
}

// The look every design report grid shares: centred first column, right-aligned figures, size 11,
// no grid headers.
void reportColumns(grid::SheetModel& g, const std::vector<double>& widths)
{
    // Columns count from 1 and widths from 0, so widths[0] belongs to column 1. The vector must
    // hold at least six entries, as the index is not checked.
    for (int c = 1; c <= 6; ++c) {
        const grid::Block column { c, -1, c, -1 };
        g.setTypeHAlign(column, c == 1 ? grid::HAlign::Center : grid::HAlign::Right);
        g.setFontSize(column, 11);
        g.setColWidth(c, widths[std::size_t(c - 1)]);
    }
    g.setColHidden(grid::RowNumberCol, true);
    g.setRowHidden(grid::HeaderRow1, true);
}

// The tabs in tabText split it over the columns of the row, starting at column 1. Only
// firstCentred to lastCentred are centred, so a header with four headings passes 1 and 4 and
// leaves columns 5 and 6 as they were.
void centredHeader(grid::SheetModel& g, int row, const QString& tabText, int firstCentred, int lastCentred)
{
    g.setBlockText(grid::Block { 1, row, 6, row }, tabText);
    for (int c = firstCentred; c <= lastCentred; ++c)
        g.setTypeHAlign(grid::Block::cell(c, row), grid::HAlign::Center);
}

// Fills two rows, the 5% decision in row and the 1% decision below it, so callers must step by
// two. Both test the same p-value: 0.03 lies below the first level but above the second.
void decisionRows(grid::SheetModel& g, int row, double pValue)
{
    g.setText(2, row, QStringLiteral("(significance level 5%)"));
    g.setText(2, row + 1, QStringLiteral("(significance level 1%)"));
    leftText(g, 3, row, designDecision(pValue, 0.05));
    leftText(g, 3, row + 1, designDecision(pValue, 0.01));
}

const QString IntervalHeader
    = QStringLiteral("Level\tLower confidence limit\tMean\tUpper confidence limit\tReplicates");

// The x axis of the design charts: plain level numbers, one mark per level, no grid lines.
void levelAxis(chart::ChartModel& m)
{
    chart::Axis& x = m.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    x.annotationMethod = chart::Annotation::Values;
    x.numSpacing = { 1, false };
    x.tickSpacing = { 1, false };
    x.title = QStringLiteral("Factor Levels");
    m.axis(2).isShowing = true;
    // With axis 3 hidden, axis 2 is the only y scale a reader sees. It holds for the intervals too
    // only while both axes get the same bounds, which onewayRescale sees to.
    m.axis(3).isShowing = false;
    for (int axis : { 1, 2 })
        m.axis(axis).gridSpacing = { 0, false };
    m.chartArea().borderWidth = 0;
}

void applyBounds(chart::ChartModel& m, int axis, const controlcharts::AxisRange& range)
{
    m.setBound(axis, chart::ChartModel::Bound::Max, range.max);
    m.setBound(axis, chart::ChartModel::Bound::Min, range.min);
}

// ------------------------------------------------------------------------------------ one-way report

void onewayTable(grid::SheetModel& g, const OnewayDesignResult& res)
{
    g.setText(1, 1, QStringLiteral("1. ANOVA Table"));
    g.setBlockText(grid::Block { 1, 2, 6, 2 },
        QStringLiteral("Source\tSum of squares(SS)\tDF\tMean square(MS)\tF0\tp-value"));
    g.setText(1, 3, QStringLiteral("Factors"));
    g.setText(1, 4, QStringLiteral("Error"));
    g.setText(1, 5, QStringLiteral("Total"));
    g.setText(1, 6, QStringLiteral("Test result :"));
    g.setNumber(2, 3, round6(res.ssFactor));
    g.setNumber(3, 3, res.dfFactor);
    g.setNumber(4, 3, round6(res.msFactor));
    g.setNumber(5, 3, round6(res.f0));
    // P-values keep 15 decimals instead of six, because a small one would otherwise print as zero:
    // 0.0000001 becomes 0 at six decimals and stays visible at 15.
    g.setNumber(6, 3, basic::roundHalfEven(res.pValue, 15));
    g.setNumber(2, 4, round6(res.ssError));
    g.setNumber(3, 4, res.dfError);
    g.setNumber(4, 4, round6(res.msError));
    g.setNumber(2, 5, round6(res.ssTotal));
    g.setNumber(3, 5, res.dfTotal);
    // The column-wide alignment comes first, then the exceptions for the title, the header row and
    // the decision texts.
    reportColumns(g, { 15, 18, 18, 18, 18, 20 });
    g.setTypeHAlign(grid::Block::cell(1, 1), grid::HAlign::Left);
    for (int c = 2; c <= 6; ++c)
        g.setTypeHAlign(grid::Block::cell(c, 2), grid::HAlign::Center);
    // Uses rows 6 and 7, the first of them beside the "Test result :" label, so the next section's
    // title goes in row 8.
    decisionRows(g, 6, res.pValue);
}

// Group 1 plots the means as one series and group 2 draws the intervals from four. Types, series
// and point counts are set here before onewayMeanIntervals writes any value. The legend labels are
// appended, not replaced, so this must run once per chart.
void onewayChartSetup(chart::ChartModel& m, int levels)
{
    chart::ChartGroup& means = m.group(1);
    chart::ChartGroup& intervals = m.group(2);
    means.setChartType(chart::ChartType::Plot);
    intervals.setChartType(chart::ChartType::HiLoOpenClose);
    means.setNumSeries(1);
    intervals.setNumSeries(4);
    means.setNumPoints(1, levels);
    intervals.setNumPoints(1, levels);
    levelAxis(m);
    chart::SeriesStyle& style = means.style(1);
    style.symbol.shape = chart::Shape::FilledCircle;
    // Each call takes three values from the program's generator, so fill and line get separate
    // colours. Adding, removing or swapping calls changes the colours drawn afterwards.
    style.fill.color = randomColor();
    style.line.color = randomColor();
    style.line.pattern = chart::LinePattern::Solid;
    m.axis(2).title = QStringLiteral("Individual 95% CIs for Mean");
    m.axis(2).titleRotation = chart::TextRotation::Rotate90;
    chart::Legend& legend = m.legend();
    legend.isShowing = true;
    legend.font.name = QStringLiteral("Arial");
    legend.font.size = 10;
    legend.borderWidth = 7;
    legend.borderType = chart::Border::Shadow;
    legend.text = QStringLiteral("Item");
    means.seriesLabels().append(QStringLiteral("Factor A"));
    intervals.seriesLabels().append(QStringLiteral("95% CI"));
}

// Fills section 2 and the chart in one pass. The title is in row 8, the header in row 9 and level
// i in row 9 + i; with three levels that is rows 10 to 12, and row 13 is the hidden total row. The
// level means are stored as offsets, and the shift is added back for each figure shown.
void onewayMeanIntervals(grid::SheetModel& g, chart::ChartModel& m, const OnewayDesignResult& res)
{
    leftText(g, 1, 8, QStringLiteral("2. A 95% CI on the treatment mean"));
    g.setBlockText(grid::Block { 1, 9, 6, 9 }, IntervalHeader);
    onewayChartSetup(m, res.levels);
    for (int i = 1; i <= res.levels; ++i) {
        const int row = 9 + i;
        const double offset = res.levelMeans[std::size_t(i - 1)];
        g.setNumber(1, row, i);
        g.setNumber(5, row, res.replicates);
        g.setNumber(3, row, round6(res.shift + offset));
        m.group(1).setX(1, i, i);
        m.group(1).setY(1, i, round6(res.shift + offset));
        // The chart plots exactly the limits the grid shows: each is read back from its cell.
        g.setNumber(2, row, round6(res.shift + (offset - res.meanHalfWidth)));
        m.group(2).setX(1, i, i);
        m.group(2).setY(1, i, basic::numericValue(g.text(2, row)));
        // Two limits feed four series: the lower one goes to series 1 and 4, the upper one to 2
        // and 3. A mean of 10 with half-width 2 gives 8 in the first pair and 12 in the second, so
        // the opening and closing marks sit on the ends of the bar.
        m.group(2).setY(4, i, basic::numericValue(g.text(2, row)));
        // The half-width joins the offset before the shift is added, so only one addition rounds
        // at the size of a large shift.
        g.setNumber(4, row, round6(res.shift + (offset + res.meanHalfWidth)));
        m.group(2).setY(2, i, basic::numericValue(g.text(4, row)));
        m.group(2).setY(3, i, basic::numericValue(g.text(4, row)));
    }
    // The row is hidden but still counted, so section 3 starts at levels + 11 and fitReportView
    // leaves its text out of the column widths.
    g.setText(1, res.levels + 10, QStringLiteral("Total"));
    g.setRowHidden(res.levels + 10, true);
    for (int c = 2; c <= 6; ++c)
        g.setTypeHAlign(grid::Block::cell(c, 9), grid::HAlign::Center);
}

// Writes one row for each pair i < j, so three levels give (1 - 2), (1 - 3) and (2 - 3) in rows 16
// to 18. The shift is common to both means and cancels in the difference, so it is not added here.
void onewayDifferenceIntervals(grid::SheetModel& g, const OnewayDesignResult& res)
{
    const int a = res.levels;
    const int pairs = a * (a - 1) / 2;
    // The caller sized the grid only to the end of section 2, so it has to grow before this
    // section is written. Four levels make 4 * 3 / 2 = 6 pairs and 4 + 12 + 6 = 22 rows.
    g.setMaxRows(a + 12 + pairs);
    leftText(g, 1, a + 11, QStringLiteral("3. A 95% CI on the difference in two treatment means"));
    centredHeader(
        g, a + 12, QStringLiteral("Level\tLower confidence limit\tMean\tUpper confidence limit"), 1, 4);
    int k = 0;
    for (int i = 1; i < a; ++i) {
        for (int j = i + 1; j <= a; ++j) {
            ++k;
            const int row = a + 12 + k;
            const double diff = res.levelMeans[std::size_t(i - 1)] - res.levelMeans[std::size_t(j - 1)];
            g.setText(1, row, QStringLiteral("(%1 - %2)").arg(i).arg(j));
            g.setNumber(2, row, round6(diff - res.differenceHalfWidth));
            g.setNumber(3, row, round6(diff));
            g.setNumber(4, row, round6(diff + res.differenceHalfWidth));
        }
    }
    // Sets the height of all rows from the first section down, which works because this section is
    // written last.
    for (int row = 1; row <= a + 12 + pairs; ++row)
        g.setRowHeight(row, 14);
}

// The y axes: the means on y, the interval limits on the hidden y2, one range for both, widened a little.
void onewayRescale(chart::ChartModel& m, const OnewayDesignResult& res)
{
    // The ranges are taken from the values already in the chart, so onewayMeanIntervals must have
    // run. That way the axes fit the rounded figures as plotted.
    controlcharts::RescaleInput in;
    const chart::ChartGroup& means = m.group(1);
    const chart::ChartGroup& intervals = m.group(2);
    in.yData = { means.y(1, 1), means.y(1, 1) };
    // Series 1 holds the lower limit and series 2 the upper one, so the first level is a valid
    // starting range for the loop to widen.
    controlcharts::AxisRange limits { intervals.y(1, 1), intervals.y(2, 1) };
    for (int i = 1; i <= res.levels; ++i) {
        in.yData.min = std::min(in.yData.min, means.y(1, i));
        in.yData.max = std::max(in.yData.max, means.y(1, i));
        for (int s = 1; s <= 4; ++s) {
            limits.min = std::min(limits.min, intervals.y(s, i));
            limits.max = std::max(limits.max, intervals.y(s, i));
        }
    }
    in.y2Data = limits;
    in.xDataMax = res.levels;
    const controlcharts::ChartAxisBounds b
        = controlcharts::RescaleChartAxes(in, controlcharts::RescaleConfig::XbarChart);
    // The rescaling widens an end only where the means reach it; the highest interval would end on the
    // frame, its end cap cut.
    const controlcharts::AxisRange y = clearOfFrame(b.y, std::min(in.yData.min, limits.min),
        std::max(in.yData.max, limits.max));
    applyBounds(m, 1, b.x);
    // The means and the intervals are drawn on different axes, so the same range must go to both
    // or a mean would not appear at the middle of its interval.
    applyBounds(m, 2, y);
    applyBounds(m, 3, y);
}

// ------------------------------------------------------------------------------------ two-way report

void twowayTable(grid::SheetModel& g, const TwowayDesignResult& res)
{
    g.setText(1, 1, QStringLiteral("1. ANOVA Table"));
    g.setBlockText(grid::Block { 1, 2, 6, 2 },
        QStringLiteral("Source\tSum of squares(SS)\tDF\tMean square(MS)\tF0\tp-value"));
    const QString names[] = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A*B"),
        QStringLiteral("Error"), QStringLiteral("Total") };
    // These arrays run in step with names: index k is table row 3 + k, in the order A, B, A*B,
    // Error, Total. Error and Total have no F0 or p-value, so the last two arrays stop after three
    // entries and the k < 3 test below must match them.
    const double ss[] = { res.ssA, res.ssB, res.ssAB, res.ssError, res.ssTotal };
    const int df[] = { res.dfA, res.dfB, res.dfAB, res.dfError, res.dfTotal };
    const double f0[] = { res.f0A, res.f0B, res.f0AB };
    const double p[] = { res.pA, res.pB, res.pAB };
    for (int k = 0; k < 5; ++k) {
        g.setText(1, 3 + k, names[k]);
        g.setNumber(2, 3 + k, round6(ss[k]));
        g.setNumber(3, 3 + k, df[k]);
        // Total gets no mean square. A zero sum of squares is written as 0 without dividing, which
        // also avoids 0 / 0 when its degrees of freedom are zero.
        if (k < 4)
            g.setNumber(4, 3 + k, ss[k] == 0 ? 0 : round6(ss[k] / df[k]));
        if (k < 3) {
            g.setNumber(5, 3 + k, round6(f0[k]));
            g.setNumber(6, 3 + k, basic::roundHalfEven(p[k], 15));
        }
    }
    g.setText(1, 8, QStringLiteral("Test result :"));
    reportColumns(g, { 17, 20, 20, 20, 20, 20 });
    g.setTypeHAlign(grid::Block::cell(1, 1), grid::HAlign::Left);
    for (int c = 2; c <= 6; ++c)
        g.setTypeHAlign(grid::Block::cell(c, 2), grid::HAlign::Center);
    // The three effects take two rows each: A in 8 and 9, B in 10 and 11, A*B in 12 and 13. The
    // next section's title therefore stands in row 14.
    for (int k = 0; k < 3; ++k)
        decisionRows(g, 8 + 2 * k, p[k]);
    // Reaches two rows past this table, to the title and header of the first interval section in
    // rows 14 and 15.
    for (int row = 1; row <= 15; ++row)
        g.setRowHeight(row, 15);
}

// Both factors share one group, so points must be the larger of the two level counts: with two
// levels of A and three of B, each series gets three points. As in the one-way setup, the labels
// are appended, so this runs once per chart.
void twowayChartSetup(chart::ChartModel& m, int points)
{
    chart::ChartGroup& effects = m.group(1);
    effects.setChartType(chart::ChartType::Plot);
    effects.setNumSeries(2);
    m.legend().isShowing = true;
    m.legend().font.name = QStringLiteral("Arial");
    m.legend().font.size = 10;
    m.legend().text = QStringLiteral("Factor");
    effects.seriesLabels().append(QStringLiteral("Factor A"));
    effects.seriesLabels().append(QStringLiteral("Factor B"));
    effects.setNumPoints(1, points);
    effects.setNumPoints(2, points);
    levelAxis(m);
    chart::SeriesStyle& style = effects.style(1);
    style.symbol.shape = chart::Shape::FilledCircle;
    style.fill.color = randomColor();
    style.line.color = randomColor();
    style.line.pattern = chart::LinePattern::Solid;
    m.header().text = QStringLiteral("Main Effects");
}

// One table of intervals: level label, lower limit, mean, upper limit, replicates. The mean is
// shift + offset; each figure is rounded once at the mean's magnitude.
void intervalRow(grid::SheetModel& g, int row, double shift, double offset, double halfWidth, int replicates)
{
    g.setRowHeight(row, 15);
    // Column 1 is left to the caller, because the factor tables put a level number there and the
    // combination table a text such as A1B2.
    g.setNumber(5, row, replicates);
    g.setNumber(3, row, round6(shift + offset));
    g.setNumber(2, row, round6(shift + (offset - halfWidth)));
    g.setNumber(4, row, round6(shift + (offset + halfWidth)));
}

// Three interval tables follow one another, their rows worked out from a and b. With a = 2 and b =
// 3, A has its title in row 14 and levels in 16 and 17, B its title in 19 and levels in 20 to 22,
// and the combinations their title in 24 and rows in 26 to 31. Rows 18 and 23 are hidden spacers.
// The caller sizes the grid to a + b + a * b + 20, here 31, so an added row must be counted there
// too.
void twowayIntervals(grid::SheetModel& g, chart::ChartModel& m, const TwowayDesignResult& res)
{
    const int a = res.a, b = res.b, r = res.r;
    leftText(g, 1, 14, QStringLiteral("2-1. (Factor A) - A 95% CI on the treatment mean"));
    g.setBlockText(grid::Block { 1, 15, 6, 15 }, IntervalHeader);
    twowayChartSetup(m, std::max(a, b));
    chart::ChartGroup& effects = m.group(1);
    for (int i = 1; i <= a; ++i) {
        g.setNumber(1, 15 + i, i);
        effects.setX(1, i, i);
        effects.setY(1, i, round6(res.shift + res.meanA[std::size_t(i - 1)]));
        // A mean for one level of A covers all b levels of B, so it rests on r * b responses: 6
        // with r = 2 and b = 3. In the same way a mean for B rests on r * a, and a single
        // combination on r.
        intervalRow(g, 15 + i, res.shift, res.meanA[std::size_t(i - 1)], res.halfWidthA, r * b);
    }
    g.setRowHeight(a + 16, 15);
    g.setRowHidden(a + 16, true);
    g.setRowHeight(a + 17, 15);
    leftText(g, 1, a + 17, QStringLiteral("2-2. (Factor B) - A 95% CI on the treatment mean"));
    for (int j = 1; j <= b; ++j) {
        g.setNumber(1, a + 17 + j, j);
        // Both factors write their level numbers to the x values of series 1. Writing the same
        // number twice does no harm, and the factor with more levels fills in the rest.
        effects.setX(1, j, j);
        effects.setY(2, j, round6(res.shift + res.meanB[std::size_t(j - 1)]));
        intervalRow(g, a + 17 + j, res.shift, res.meanB[std::size_t(j - 1)], res.halfWidthB, r * a);
    }
    const int combinationTitle = a + b + 19;
    g.setRowHeight(a + b + 18, 15);
    g.setRowHidden(a + b + 18, true);
    g.setRowHeight(combinationTitle, 15);
    leftText(g, 1, combinationTitle, QStringLiteral("3. (A,B combination) - A 95% CI on the treatment mean"));
    g.setBlockText(grid::Block { 1, combinationTitle + 1, 6, combinationTitle + 1 }, IntervalHeader);
    g.setRowHeight(combinationTitle + 1, 15);
    int k = 0;
    for (int i = 1; i <= a; ++i) {
        for (int j = 1; j <= b; ++j) {
            ++k;
            const int row = combinationTitle + 1 + k;
            g.setText(1, row, QStringLiteral("A%1B%2").arg(i).arg(j));
            // Cell means are stored with B running fastest, so with b = 3 the mean of A2B1 is at
            // index 3. The loops visit them in that same order.
            const double offset = res.cellMean[std::size_t((i - 1) * b + (j - 1))];
            intervalRow(g, row, res.shift, offset, res.halfWidthCell, r);
        }
    }
}

void showDesignDialog(shell::OrvexMainMDI& main, analysis::OrvexDialog& dialog)
{
    Q_UNUSED(main);
    ui::showModal(&dialog);
}

} // namespace

namespace window {

void designMessage(const QString& text, ui::Icon icon)
{
    ui::prompter().message(text, ui::Buttons::Ok, icon, ConfirmationData);
}

// The sheet whose button was clicked: the active design sheet.
shell::DOEDoc* activeDesignSheet(shell::OrvexMainMDI& main)
{
    // If the first lookup gives no design sheet, the second asks for the active child by handle.
    // The result is null when neither is one, and the analyses then return without a message.
    auto* doc = qobject_cast<shell::DOEDoc*>(main.activeChild());
    return doc ? doc : qobject_cast<shell::DOEDoc*>(main.activeChildByHandle());
}

// The one precision for report figures and plotted means, which keeps grid and chart in agreement.
// P-values are rounded separately to more decimals.
double round6(double v)
{
    return basic::roundHalfEven(v, 6);
}

// A random colour: three successive values of the program's generator, one per channel (0 to 254).
quint32 randomColor()
{
    basic::ProgramRandom& random = basic::ProgramRandom::instance();
    // The three draws are separate statements because C++ does not fix the order in which function
    // arguments are evaluated; inside the call to rgb, the channels could take the values in a
    // different order.
    const int red = int(255 * random.next());
    const int green = int(255 * random.next());
    const int blue = int(255 * random.next());
    return chart::rgb(red, green, blue);
}

// Only ever widens the range: an end that already leaves room is kept. For data from 10 to 20 the
// room is 0.2, so ends of 10 and 25 become 9.8 and 25. When lo equals hi the room is zero and the
// ends are merely made to include the value.
controlcharts::AxisRange clearOfFrame(controlcharts::AxisRange ends, double lo, double hi)
{
    // A fiftieth of the plot's height is some pixels: a symbol or an interval's end cap is drawn whole.
    const double room = (hi - lo) / 50;
    return { std::min(ends.min, lo - room), std::max(ends.max, hi + room) };
}

void leftText(grid::SheetModel& g, int col, int row, const QString& text)
{
    g.setText(col, row, text);
    g.setTypeHAlign(grid::Block::cell(col, row), grid::HAlign::Left);
}

// No text of a report is cut at a column's edge: a column too narrow for its longest text widens, and
// each title row spans the six columns, as a title reads across the empty cells beside it.
void fitReportView(grid::SheetView& view, const QList<int>& titleRows)
{
    grid::SheetModel& g = *view.sheetModel();
    for (int col = 1; col <= g.maxCols(); ++col) {
        int widest = 0;
        for (int row = 1; row <= g.maxRows(); ++row) {
            const QString text = g.text(col, row);
            // Hidden rows must not widen a column for text nobody sees. Titles are skipped in
            // column 1 because they are merged across the row below; measured here, they would
            // stretch that column to the length of a sentence.
            if (text.isEmpty() || g.rowHidden(row) || (col == 1 && titleRows.contains(row)))
                continue;
            const grid::CellStyle st = g.style(col, row);
            QFont font(st.fontName);
            // Qt needs a point size above zero, so a cell without a size of its own is measured at
            // 8.25, the default size of the design sheets.
            font.setPointSizeF(st.fontSize > 0 ? st.fontSize : 8.25);
            font.setBold(st.bold);
            // The extra 8 pixels are room beside the text, so it does not touch the cell's edges.
            widest = std::max(widest, grid::textPixels(font, text) + 8);
        }
        // Rounded up, so the conversion from pixels never leaves the column a fraction too narrow.
        // Columns that are wide enough keep the width reportColumns gave them.
        const double needed = std::ceil(view.pixelsToWidth(widest));
        if (needed > g.colWidth(col))
            g.setColWidth(col, needed);
    }
    for (int row : titleRows)
        g.mergeCells(grid::Block { 1, row, g.maxCols(), row }); // in the model, so a reopened sheet keeps it
}

} // namespace window

// Creates the holder on first use and returns the same one afterwards. The reference points into
// an object owned by the window, so callers may write through it but must not keep it beyond the
// window's life.
DesignVariables& designVariables(shell::OrvexMainMDI& main)
{
    auto* holder = main.findChild<DesignVariablesHolder*>(
        QStringLiteral("DesignVariables"), Qt::FindDirectChildrenOnly);
    if (!holder)
        holder = new DesignVariablesHolder(&main);
    return holder->values;
}

void DOEDesign(shell::OrvexMainMDI& main, DesignKind kind)
{
    auto* doc = new shell::DOEDoc(&main);
    main.state().CurrentDesignSheet = doc;
    doc->setTag(shell::WindowKind::KindDesignSheet);
    main.advanceWorkSheetCount();
    // Hidden while the many single-cell writes lay it out.
    doc->sheetView()->setVisible(false);
    // The variables must already hold the counts this kind needs, as nothing is checked here. The
    // layout also writes them to the sheet's tag, the record an analysis later compares with the
    // grid.
    layoutDesignSheet(*doc->DOESheet(), kind, designVariables(main));
    doc->setCaption(designCaption(kind));
    doc->sheetView()->setVisible(true);
    main.addDocumentWindow(doc);
    doc->show();
}

void DOEOnewayANOVA(shell::OrvexMainMDI& main)
{
    shell::DOEDoc* doc = activeDesignSheet(main);
    if (!doc)
        return;
    grid::SheetModel& sheet = *doc->DOESheet();
    const QString improper = QStringLiteral("Improper data for one-way ANOVA");
    const std::optional<DesignSize> size = onewayDesignSize(sheet);
    DesignVariables& vars = designVariables(main);
    // The sheet's size replaces the dialog's values as soon as it can be read, before it is
    // compared with the grid.
    if (size) {
        vars.DesignReplicates = size->r;
        vars.DesignLevelsA = size->a;
    }
    // The Tag and the grid must describe the same design; a sheet whose rows or columns were changed
    // would otherwise be read with the wrong replicate count.
    if (!size || size->r != sheet.maxRows() - 1 || size->a != sheet.maxCols() || !isWholeCount(size->r)
        || !isWholeCount(size->a)) {
        designMessage(improper, ui::Icon::None);
        return;
    }
    // The check above makes these casts exact. Five replicates of three levels need 3 columns and
    // 6 rows, as the last row holds the start button and no data.
    const int r = int(size->r), a = int(size->a);

    // The result window is created before the responses are read, so each later refusal must give
    // it up before returning.
    analysis::DataChart* window = analysis::DataChart::create(
        main, DoeBand, QStringLiteral("mnuOneway"), shell::WindowKind::KindChartAndGrid);
    grid::SheetModel& g = *window->DataView();
    g.setMaxCols(6);

    const DesignResponses responses = readDesignResponses(sheet, a, r);
    OnewayDesignResult res;
    res.refusal = responses.refusal;
    if (res.refusal == DesignRefusal::None)
        res = computeOnewayDesign(responses.values, a, r);
    if (res.refusal != DesignRefusal::None) {
        // A bad cell is something the user can correct, so it gets an exclamation icon and a line
        // in the session log. A design refused as a whole gets the plain message only.
        const bool cellRefusal = res.refusal != DesignRefusal::ImproperDesign;
        designMessage(
            refusalText(res.refusal, improper), cellRefusal ? ui::Icon::Exclamation : ui::Icon::None);
        if (cellRefusal)
            main.AppendSessionLog(QStringLiteral("Cancel one-way ANOVA"));
        window->giveUp();
        return;
    }

    // Room for sections 1 and 2 only, as onewayDifferenceIntervals enlarges the grid for its
    // pairs. The order of the calls below matters: the intervals put the values into the chart,
    // and the rescaling reads them back.
    g.setMaxRows(a + 10);
    chart::ChartModel& m = window->DataChartView()->model();
    onewayTable(g, res);
    onewayMeanIntervals(g, m, res);
    onewayDifferenceIntervals(g, res);
    onewayRescale(m, res);
    fitReportView(*window->dataViewWidget(), { 1, 8, a + 11 });
    window->showFilled();
    main.AppendSessionLog(QStringLiteral("One-way ANOVA is completed"));
}

namespace {

// Why a two-way design refused as a whole cannot be analysed, for the message's second line.
QString twowayDesignReason(const TwowayDesignResult& res)
{
    // Tested first because a design with one replicate has no spread within its cells either; its
    // zero error sum would otherwise be reported as the cause instead of the missing degrees of
    // freedom.
    if (res.a < 2 || res.b < 2 || res.r < 2)
        return anova::twowayZeroDfReason(res.a, res.b);
    return res.ssError == 0 ? anova::TwowayReasons::NoErrorSpread : anova::TwowayReasons::TooLarge;
}

} // namespace

void DOETwowayANOVA(shell::OrvexMainMDI& main)
{
    shell::DOEDoc* doc = activeDesignSheet(main);
    if (!doc)
        return;
    grid::SheetModel& sheet = *doc->DOESheet();
    const QString improper = QStringLiteral("Improper data for two-way ANOVA");
    DesignVariables& vars = designVariables(main);
    // Cleared first, so a sheet whose size cannot be read leaves 0 here and not the count of an
    // earlier design.
    vars.DesignReplicates = 0;
    const std::optional<DesignSize> size = twowayDesignSize(sheet);
    if (size)
        vars.DesignReplicates = size->r;
    // A size that is not whole, or that does not match the grid, cannot be read cell by cell.
    if (!size || !isWholeCount(size->r) || !isWholeCount(size->a) || !isWholeCount(size->b)
        || size->a != sheet.maxCols() || size->r * size->b + 1 != sheet.maxRows()) {
        designMessage(anova::twowayWithReason(improper,
                          QStringLiteral("The sheet's replicates and levels do not match its rows and columns")),
            ui::Icon::None);
        return;
    }
    // The grid has a row for each replicate of each B level plus the button row: r = 2 and b = 3
    // need 7 rows. The product was compared as a double, before these casts.
    const int r = int(size->r), a = int(size->a), b = int(size->b);

    // Read as one block of a columns by r * b rows. The replicates of one B level lie together, so
    // with r = 2 the first level is in rows 1 and 2.
    const DesignResponses responses = readDesignResponses(sheet, a, r * b);
    TwowayDesignResult res;
    res.refusal = responses.refusal;
    if (res.refusal == DesignRefusal::None)
        res = computeTwowayDesign(responses.values, a, b, r);
    if (res.refusal != DesignRefusal::None) {
        const bool cellRefusal = res.refusal != DesignRefusal::ImproperDesign;
        designMessage(cellRefusal ? refusalText(res.refusal, improper)
                                  : anova::twowayWithReason(improper, twowayDesignReason(res)),
            cellRefusal ? ui::Icon::Exclamation : ui::Icon::None);
        if (cellRefusal)
            main.AppendSessionLog(QStringLiteral("Cancel two-way ANOVA"));
        return;
    }

    // Created only once the result is accepted, unlike in the one-way analysis, so the returns
    // above have no window to give up.
    analysis::DataChart* window = analysis::DataChart::create(
        main, DoeBand, QStringLiteral("mnuTwoway"), shell::WindowKind::KindChartAndGrid);
    grid::SheetModel& g = *window->DataView();
    g.setMaxCols(6);
    main.AppendSessionLog(QStringLiteral("Two-way ANOVA is starting"));
    g.setMaxRows(a + b + a * b + 20);
    chart::ChartModel& m = window->DataChartView()->model();
    twowayTable(g, res);
    twowayIntervals(g, m, res);
    fitReportView(*window->dataViewWidget(), { 1, 14, a + 17, a + b + 19 });
    window->showFilled();
    window->DataChartTab()->setCurrentIndex(1);
    main.AppendSessionLog(QStringLiteral("Two-way ANOVA is completed"));
}

void registerDoe(shell::CommandTable& table)
{
    table.add({
        QStringLiteral("mnuOneDesign"),
        shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { showDesignDialog(main, analysis::sharedForm<DOEOneFactor>(main)); },
    });
    table.add({
        QStringLiteral("mnuTwoDesign"),
        shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { showDesignDialog(main, analysis::sharedForm<DOETwoFactor>(main)); },
    });
    table.add({
        QStringLiteral("mnuFactorDesign"),
        shell::CommandRow::NoMode,
        [](shell::OrvexMainMDI& main) { showDesignDialog(main, analysis::sharedForm<DOESelection>(main)); },
    });
    // The lambdas below capture the window itself through this reference, not the local name, so
    // they stay valid after this function returns for as long as the window exists. The dialog
    // commands above are handed the window when they run, and fetch their form only then.
    shell::OrvexMainMDI& main = table.main();
    table.addProcedure(QStringLiteral("DOEOnewayANOVA"), [&main](bool) { DOEOnewayANOVA(main); });
    table.addProcedure(QStringLiteral("DOETwowayANOVA"), [&main](bool) { DOETwowayANOVA(main); });
    table.addProcedure(QStringLiteral("DOEFactorialANOVA"), [&main](bool) { DOEFactorialANOVA(main); });
}

} // namespace doe
