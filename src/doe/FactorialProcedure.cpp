// The factorial analysis of a "Factorial Design" sheet: ANOVA table, factors effect table, main effects.
#include "analysis/DataChart.h"
#include "controlcharts/RescaleChartAxes.h"
#include "doe/DesignProcedures.h"
#include "doe/DesignWindows.h"
#include "doe/FactorialAnalysis.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/Prompter.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace doe {

namespace {

// Gives the decision text with a leading blank. A p exactly at the level rejects: p 0.05 at level
// 0.05 gives " Reject H0", and with the label "Factor A" it gives " Factor A Reject H0".
QString factorialDecision(double p, double level, const QString& label)
{
    const QString decision = p <= level ? QStringLiteral(" Reject H0") : QStringLiteral(" Fail to reject H0");
    return label.isEmpty() ? decision : QStringLiteral(" ") + label + decision;
}

// Writes both tables into one grid, with every row position derived from n = 2^k. For three
// factors n is 8: effects fill rows 3 to 9, the error row is 10, the total 11, the second title
// 12, its header 13, and the effects come again in rows 14 to 20. The caller must already have
// given the grid 2n + 4 rows.
void factorialAnovaTable(grid::SheetModel& g, const FactorialResult& res)
{
    const int n = res.runs;
    const int d = res.k == 4 ? 4 : 6; // the four-factor report shows its mean squares and F0 to 4 decimals
    g.setText(1, 1, QStringLiteral("1. ANOVA Table"));
    g.setBlockText(grid::Block { 1, 2, 8, 2 },
        QStringLiteral("Source\tSum of squares(SS)\tDF\tMean square(MS)\tF0\tp-value\t"
                       "Test result(significance level:0.05)\tTest result(significance level:0.01)"));
    g.setText(1, n + 4, QStringLiteral("2. Factors Effect"));
    g.setBlockText(grid::Block { 1, n + 5, 4, n + 5 },
        QStringLiteral("Factors\tFactors Effect\tSum of squares(SS)\tPercent contribution(%)"));
    // computeFactorial fills f0 and pValue together, so testing one of them covers both.
    const bool tests = !res.f0.empty();
    // There are n - 1 effects, and the labels hold one entry more, "Error", which this loop stops
    // short of.
    for (int e = 1; e < n; ++e) {
        const int row = e + 2;
        const double ss = res.ss[std::size_t(e - 1)];
        g.setText(1, row, res.labels[e - 1]);
        g.setNumber(2, row, window::round6(ss));
        g.setText(3, row, QStringLiteral("1"));
        g.setNumber(4, row, basic::roundHalfEven(ss, d));
        if (!tests)
            continue; // no error variation: the F tests are not defined, their cells stay empty
        // The p-value is rounded before it is shown and before it is compared, so both decisions
        // agree with the number in column 6.
        const double p = basic::roundHalfEven(res.pValue[std::size_t(e - 1)], 15);
        g.setNumber(5, row, basic::roundHalfEven(res.f0[std::size_t(e - 1)], d));
        g.setNumber(6, row, p);
        // A main effect names itself in its decisions.
        const QString label = e <= res.k ? res.labels[e - 1] : QString();
        // The main effects come first in the effect order, so with two factors rows 3 and 4 carry
        // a factor's name in their decisions, while the A*B row reads only " Reject H0" or " Fail
        // to reject H0".
        g.setText(7, row, factorialDecision(p, 0.05, label));
        g.setText(8, row, factorialDecision(p, 0.01, label));
    }
    g.setText(1, n + 2, QStringLiteral("Error"));
    g.setNumber(2, n + 2, basic::roundHalfEven(res.ssError, d));
    g.setText(3, n + 2, QStringLiteral(" ") + QString::number(res.dfError));
    g.setNumber(4, n + 2, window::round6(res.msError));
    g.setText(1, n + 3, QStringLiteral("Total"));
    g.setNumber(2, n + 3, basic::roundHalfEven(res.ssTotal, 12));
    g.setNumber(3, n + 3, res.dfTotal);
    for (int e = 1; e < n; ++e) {
        const int row = n + 5 + e;
        g.setText(1, row, res.labels[e - 1]);
        g.setNumber(2, row, window::round6(res.effect[std::size_t(e - 1)]));
        g.setNumber(3, row, window::round6(res.ss[std::size_t(e - 1)]));
        // The percents are missing altogether when the total sum of squares is 0; the column then
        // stays empty and no division by 0 is shown.
        if (!res.percent.empty())
            g.setNumber(4, row, window::round6(res.percent[std::size_t(e - 1)]));
    }

    const double widths[] = { 15, 18, 18, 18, 15, 22, 32, 32 };
    for (int c = 1; c <= 8; ++c) {
        const grid::Block column { c, -1, c, -1 };
        g.setTypeHAlign(column,
            c == 1       ? grid::HAlign::Center
                : c <= 6 ? grid::HAlign::Right
                         : grid::HAlign::Left);
        g.setFontSize(column, 11);
        g.setColWidth(c, widths[c - 1]);
    }
    // These alignments come after the column loop because they are exceptions to it: the two
    // titles go left in a centred column, and the header cells of row 2 are centred over right-
    // and left-aligned columns.
    window::leftText(g, 1, 1, g.text(1, 1));
    window::leftText(g, 1, n + 4, g.text(1, n + 4));
    for (int c = 2; c <= 8; ++c)
        g.setTypeHAlign(grid::Block::cell(c, 2), grid::HAlign::Center);
    for (int row = 1; row <= 2 * n + 4; ++row)
        g.setRowHeight(row, 15);
    g.setColHidden(grid::RowNumberCol, true);
    g.setRowHidden(grid::HeaderRow1, true);
}

// One unit in the last decimal place of x (1 for a whole number).
double lastDecimalStep(double x)
{
    // For example 12.25 has two decimals and gives 0.01, while 12 has none and gives 10^0 = 1.
    return std::pow(10.0, -controlcharts::fractionDigitCount(x));
}

void factorialChart(chart::ChartModel& m, const FactorialResult& res)
{
    chart::ChartGroup& g = m.group(1);
    g.setChartType(chart::ChartType::Plot);
    chart::Axis& x = m.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    m.axis(2).isShowing = true;
    m.axis(3).isShowing = false;
    x.numSpacing = { 1, false };
    x.tickSpacing = { 1, false };
    m.chartArea().borderWidth = 0;
    g.setNumSeries(res.k);
    x.annotationMethod = chart::Annotation::PointLabels;
    for (int axis : { 1, 2 })
        m.axis(axis).gridSpacing = { 0, false };
    chart::Legend& legend = m.legend();
    legend.isShowing = true;
    legend.font.name = QStringLiteral("Arial");
    legend.font.size = 10;
    legend.borderWidth = 7;
    legend.borderType = chart::Border::Shadow;
    legend.text = QStringLiteral("Factors");
    g.pointLabels() << QStringLiteral("-") << QStringLiteral("+");
    // The first factor replaces these zeros instead of being compared with them; otherwise means
    // such as 50 and 60 would drag the axis range down to 0.
    double lo = 0, hi = 0;
    for (int e = 1; e <= res.k; ++e) {
        g.seriesLabels().append(res.labels[e - 1]);
        g.setNumPoints(e, 2);
        // The rounded means are used for the points and for lo and hi alike, so the axis range is
        // worked out from exactly the values that are drawn.
        const double low = window::round6(res.lowMean[std::size_t(e - 1)]);
        const double high = window::round6(res.highMean[std::size_t(e - 1)]);
        g.setY(e, 1, low);
        g.setY(e, 2, high);
        lo = e == 1 ? std::min(low, high) : std::min({ lo, low, high });
        hi = e == 1 ? std::max(low, high) : std::max({ hi, low, high });
    }
    g.setX(1, 1, 1);
    g.setX(1, 2, 2);
    chart::SeriesStyle& style = g.style(1);
    style.symbol.shape = chart::Shape::FilledCircle;
    style.fill.color = window::randomColor();
    style.line.color = window::randomColor();
    style.line.pattern = chart::LinePattern::Solid;
    x.title = QStringLiteral("Factor Levels");
    m.header().text = QStringLiteral("Main Effects");
    // The automatic y range is the data's: each end moves out by one unit of its last decimal, on both
    // y axes; with means of many decimals that unit is too small to keep the end points off the frame,
    // so an end moves out farther where it has to. The x axis runs half a level beyond the two level marks.
    const controlcharts::AxisRange y
        = window::clearOfFrame({ lo - lastDecimalStep(lo), hi + lastDecimalStep(hi) }, lo, hi);
    // With means from 10.5 to 12.25 the ends start at 10.4 and 12.26. A fiftieth of the span is
    // 0.035, so the lower end, 0.1 away, stays, and the upper end, only 0.01 away, moves out to
    // 12.285.
    for (int axis : { 2, 3 }) {
        m.setBound(axis, chart::ChartModel::Bound::Max, y.max);
        m.setBound(axis, chart::ChartModel::Bound::Min, y.min);
    }
    m.setBound(1, chart::ChartModel::Bound::Min, 0.5);
    m.setBound(1, chart::ChartModel::Bound::Max, 2.5);
}

} // namespace

// Opens the report window first and then checks the sheet in three stages: its size, its cells,
// and the computed figures. A failure at any stage has to withdraw the window already created,
// which refuse does.
void DOEFactorialANOVA(shell::OrvexMainMDI& main)
{
    shell::DOEDoc* doc = window::activeDesignSheet(main);
    if (!doc)
        return;
    const grid::SheetModel& sheet = *doc->DOESheet();
    analysis::DataChart* w = analysis::DataChart::create(main, QStringLiteral("mnuDOEAnalysis"),
        QStringLiteral("mnuFactorialAnalysis"), shell::WindowKind::KindChartAndGrid);
    grid::SheetModel& g = *w->DataView();
    g.setMaxCols(8);

    // Only tells the user, logs the cancellation and gives the window up; it does not end the
    // procedure, so each caller must return right after it.
    auto refuse = [&] {
        window::designMessage(QStringLiteral("Include improper data or null cells"), ui::Icon::Exclamation);
        main.AppendSessionLog(QStringLiteral("Cancel Factorial ANOVA"));
        w->giveUp();
    };
    const std::optional<DesignSize> size = factorialDesignSize(sheet);
    DesignVariables& vars = designVariables(main);
    // Stored as soon as a size can be read, before its range is checked, so the size of a refused
    // sheet is kept too. When no size can be read the earlier values stay.
    if (size) {
        vars.DesignReplicates = size->r;
        vars.DesignFactorCount = size->a;
    }
    // The size must describe this grid: whole replicates from 2 (one replicate leaves no error), 2 to 5
    // factors, one row per run and one column per replicate.
    if (!size || !isWholeCount(size->r) || size->r < 2 || !isWholeCount(size->a) || size->a < 2 || size->a > 5
        || sheet.maxCols() != size->r || sheet.maxRows() != (1 << int(size->a)) + 1) {
        refuse();
        return;
    }
    // Both conversions are exact, since only whole counts get this far. A design of three factors
    // and two replicates has passed with 2 columns and 9 rows, one more than its 8 runs.
    const int r = int(size->r), k = int(size->a);
    const FactorialRuns runs = readFactorialRuns(sheet, k, r);
    if (runs.refusal != DesignRefusal::None) {
        refuse();
        return;
    }
    const FactorialResult res = computeFactorial(runs, k, r);
    // Cells can all be valid numbers and still give no usable figure: a deviation of 1e200 squares
    // to 1e400, beyond the largest double of about 1.8e308. Checking here keeps infinities and NaN
    // out of the table and the chart.
    if (!factorialAllFinite(res)) {
        refuse();
        return;
    }
    main.AppendSessionLog(QStringLiteral("Factorial ANOVA is starting"));
    // The row count depends on the number of runs, so it can be set only now, and it must be set
    // before the table is written.
    g.setMaxRows(2 * res.runs + 4);
    factorialAnovaTable(g, res);
    factorialChart(w->DataChartView()->model(), res);
    // The two title rows must match the ones factorialAnovaTable writes, 1 and n + 4.
    window::fitReportView(*w->dataViewWidget(), { 1, res.runs + 4 });
    w->showFilled();
    w->DataChartTab()->setCurrentIndex(1);
    main.AppendSessionLog(QStringLiteral("Factorial ANOVA is completed"));
}

} // namespace doe
