// Scatterplot: means, sums of squares and products about the first pair over the unrounded values; only
// the shown numbers are rounded.
#include "graphs/Scatterplot.h"

#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

#include <algorithm>
#include <cmath>

namespace graphs {

// Fits a straight line to pairs of x and y, then presents it as a table and a chart.
// computeScatter reads the texts, refuses data that cannot be fitted, and stores the points,
// moments, intercept, slope and correlation unrounded in a ScatterResult. fillScatterGrid and
// fillScatterChart each work from that result alone, so either can be called without the other.
// They round as they write, and scatterHeader puts the equation and the correlation into the
// chart's title. A refused outcome can still hold part of the data, so the refusal has to be
// looked at before the result.
ScatterOutcome computeScatter(const std::vector<QString>& xTexts, const std::vector<QString>& yTexts)
{
    ScatterOutcome out;
    ScatterResult& r = out.result;
    const size_t rows = std::min(xTexts.size(), yTexts.size());
    auto fail = [&out](const QString& message) {
        out.refusal = GraphRefusal{message, QStringLiteral("Confirmation Data"), ScatterTexts::Cancel};
        return out;
    };
    // Counts the x values equal to the first one, itself included; if that reaches the number of
    // values, all are the same. For 3, 3, 3 it ends at 3, for 3, 4, 3 at 2.
    int same = 1;
    for (size_t i = 0; i < rows; ++i) {
        basic::workDone();
        double x = 0, y = 0;
        const bool yData = dataValue(yTexts[i], &y);
        if (dataValue(xTexts[i], &x)) {
            r.x.push_back(x);
            if (r.x.size() > 1 && x == r.x.front())
                ++same;
        } else if (yData) {
            return fail(ScatterTexts::Fail);
        }
    }
    // A single x value also ends here, as 1 equals 1. With no values the count stays 1 against a
    // size of 0, and the size check further down refuses.
    if (same == static_cast<int>(r.x.size()))
        return fail(ScatterTexts::SameX);
    same = 1;
    for (size_t i = 0; i < rows; ++i) {
        basic::workDone();
        double y = 0;
        if (dataValue(yTexts[i], &y)) {
            r.y.push_back(y);
            if (r.y.size() > 1 && y == r.y.front())
                ++same;
        }
    }
    if (same == static_cast<int>(r.y.size()))
        return fail(ScatterTexts::SameY);
    // The first loop refused any row with a y but no x, so equal sizes mean that every row kept
    // has both, and x[i] and y[i] come from the same row. An x without a y makes the sizes differ.
    if (r.x.size() != r.y.size() || r.x.size() <= 1)
        return fail(ScatterTexts::Fail);

    // Means, sums of squares and products about the first pair in double-double sums: data far from zero
    // keep their spread, and the line's ends and intercept every digit.
    const basic::ShiftedCoMoments m = basic::shiftedCoMoments(r.x.begin(), r.x.end(), r.y.begin());
    r.mx = m.meanX;
    r.my = m.meanY;
    r.shiftX = m.shiftX;
    r.shiftY = m.shiftY;
    r.meanOffsetX = m.meanOffsetX;
    r.meanOffsetY = m.meanOffsetY;
    // These plain doubles serve the checks and the table. The line and the correlation are worked
    // out from m itself, which keeps the extra digits.
    r.sxx = m.sxx.value();
    r.syy = m.syy.value();
    r.sxy = m.sxy.value();
    // The means can be finite while a sum of squares is not: x values of 0 and 1e200 give squares
    // near 1e400, past the largest double. This comes before the fit so that no infinity or NaN
    // reaches it.
    if (!std::isfinite(r.mx) || !std::isfinite(r.my) || !std::isfinite(r.sxx) || !std::isfinite(r.syy)
        || !std::isfinite(r.sxy)) {
        // Values near the ends of the number range: the message says whether a chart could show them.
        const auto [xLo, xHi] = std::minmax_element(r.x.begin(), r.x.end());
        const auto [yLo, yHi] = std::minmax_element(r.y.begin(), r.y.end());
        out.refusal = GraphRefusal { ScatterTexts::Fail, QStringLiteral("Confirmation Data"), ScatterTexts::Cancel,
            false, { { 1, *xLo, *xHi }, { 2, *yLo, *yHi } } };
        return out;
    }
    // The values are known to differ by now, but a tiny spread can still vanish when squared:
    // differences near 1e-200 give 1e-400, which a double holds as 0. Going on would divide by
    // that 0.
    if (r.syy == 0 || r.sxx == 0) {
        out.refusal = GraphRefusal { ScatterTexts::NoAnalysis, ScatterTexts::NoAnalysisTitle, QString() };
        return out;
    }
    const basic::WideLine line = basic::wideLine(m);
    r.b = line.slope.value();
    r.a = line.intercept.value();
    // The root drops the direction, so r.r is the size of the correlation and scatterHeader writes
    // the minus for a falling line. The cap at 1 absorbs rounding that would push a perfect fit
    // slightly above it.
    r.r = std::sqrt(std::min(1.0, basic::wideQuotient(line.ssr, m.syy).value()));
    return out;
}

// The slope rounded to 12 decimals picks the form of the equation, while the slope shown has 6. A
// slope of 1e-13 therefore counts as level and gets no X term. For an intercept of 2, a slope of
// -3 and r.r of 1 the text reads "Y = 2 -3 X" and the correlation "-1".
QString scatterHeader(const QString& caption, const ScatterResult& r)
{
    const double b12 = basic::roundHalfEven(r.b, 12);
    const QString A = basic::numberText(basic::roundHalfEven(r.a, 6));
    const QString R = basic::numberText(basic::roundHalfEven(r.r, 12));
    const QString head = caption + QStringLiteral(" ( ") + QStringLiteral("fitted regression line : Y = ") + A;
    if (b12 > 0)
        return head + QStringLiteral(" + ") + basic::numberText(basic::roundHalfEven(r.b, 6))
            + QStringLiteral(" X") + QStringLiteral(",   correlation coefficient(r) = ") + R
            + QStringLiteral(" )");
    if (b12 == 0)
        return head + QStringLiteral(",          correlation coefficient(r) = ") + R + QStringLiteral(" )");
    return head + QStringLiteral(" ") + fallingSlopeText(r.b, 6) + QStringLiteral(" X")
        + QStringLiteral(",   correlation coefficient(r) = -") + R + QStringLiteral(" )");
}

// Meant for slopes below 0, as any text without a minus gets one. A slope of -0.0000004 at 6
// decimals comes out as "-0", so the equation still shows that the line falls.
QString fallingSlopeText(double slope, int decimals)
{
    // A slope that rounds to 0 from below is -0, which numberText writes as 0.
    const QString text = basic::numberText(basic::roundHalfEven(slope, decimals));
    return text.startsWith(u'-') ? text : QStringLiteral("-") + text;
}

// Writes one row per pair and a closing row at n + 1. Deviations and products are computed from
// unrounded values and rounded only on their way into a cell, so a product may differ slightly
// from that of the two deviations shown.
void fillScatterGrid(const ScatterResult& r, grid::SheetModel& g)
{
    const int n = static_cast<int>(r.x.size());
    g.setMaxCols(6);
    g.setMaxRows(n + ScatterRowsAfterPairs);
    setHeaderRow(g, {QString(), QStringLiteral("X(i)"), QStringLiteral("Y(i)"), QStringLiteral("X(i) - X mean"),
                     QStringLiteral("Y(i) - Y mean"), QStringLiteral("(X(i) - X mean) * (Y(i) - Y mean)"),
                     QStringLiteral("(X(i) - X mean)'s square")});
    basic::CompensatedSum sdx, sdy;
    for (int i = 1; i <= n; ++i) {
        basic::workDone(6);
        const double dx = r.deviationX(r.x[i - 1]), dy = r.deviationY(r.y[i - 1]);
        sdx.add(dx);
        sdy.add(dy);
        const double cells[] = {r.x[i - 1], r.y[i - 1], dx, dy, dx * dy, dx * dx};
        for (int c = 1; c <= 6; ++c)
            g.setNumber(c, i, basic::roundHalfEven(cells[c - 1], 6));
    }
    // Columns 1 and 2 of this row hold the means, the other four hold sums. The last two come from
    // computeScatter and not from adding the cells above, so the rounded cells may add up to a
    // slightly different number.
    const double sums[] = {r.mx, r.my, sdx.value(), sdy.value(), r.sxy, r.sxx};
    for (int c = 1; c <= 6; ++c)
        g.setNumber(c, n + 1, basic::roundHalfEven(sums[c - 1], 6));
    g.setText(0, n + 1, QStringLiteral("Sum"));
    g.setForeColor(grid::Block{0, n + 1, 6, n + 1}, chart::rgb(0, 0, 128));
    const double widths[] = {10, 10, 17, 17, 18, 15};
    for (int c = 1; c <= 6; ++c)
        g.setColWidth(c, widths[c - 1]);
    g.setRowHeight(0, 15);
    g.setRowHeight(n + 1, 15);
    g.setTypeHAlign(grid::Block{1, -1, 6, -1}, grid::HAlign::Right);
    fitColumnWidths(g, 6);
}

// Works on a copy because the other overload empties the point vectors. The std::move is
// essential: without it the call would pick this overload again and recurse without end.
void fillScatterChart(const ScatterResult& r, chart::ChartModel& m, const QString& caption, const QString& xTitle,
                      const QString& yTitle)
{
    ScatterResult copy = r;
    fillScatterChart(std::move(copy), m, caption, xTitle, yTitle);
}

void fillScatterChart(ScatterResult&& r, chart::ChartModel& m, const QString& caption, const QString& xTitle,
                      const QString& yTitle)
{
    const int n = static_cast<int>(std::min(r.x.size(), r.y.size()));
    r.x.resize(static_cast<std::size_t>(n));
    r.y.resize(static_cast<std::size_t>(n));
    m.group(1).setChartType(chart::ChartType::Plot);
    m.group(2).setChartType(chart::ChartType::Plot);
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(2);
    m.axis(1).font.size = 9;
    m.axis(1).font.bold = false;
    m.chartArea().borderType = 0;
    m.axis(1).isShowing = true;
    m.axis(2).isShowing = true;
    // Nothing is drawn against the second y axis.
    m.axis(3).isShowing = false;
    m.chartArea().plotAreaBoxed = true;
    m.header().text = scatterHeader(caption, r);
    // Without points there are no extremes to dereference, so the line series is set to no points
    // instead.
    if (n > 0) {
        // Every fitted point lies on the segment between the two ends (rounding is monotone), so the
        // line and the axis ranges are those of a line through all n points.
        const auto [lo, hi] = std::minmax_element(r.x.begin(), r.x.end());
        const double ends[] = {*lo, *hi};
        g.assignY(2, {basic::roundHalfEven(r.fittedAt(ends[0]), 6), basic::roundHalfEven(r.fittedAt(ends[1]), 6)});
        g.assignX(2, {ends[0], ends[1]});
    } else {
        g.setNumPoints(2, 0);
    }
    // The moves come after the header and the line's ends, which still needed r with its points in
    // place.
    g.assignY(1, std::move(r.y));
    g.assignX(1, std::move(r.x));
    // Series 1 shows symbols without a joining line and series 2 a line without symbols, so the
    // two ends of the fitted line are not mistaken for data points.
    chart::SeriesStyle& data = g.style(1);
    data.symbol.shape = chart::Shape::Circle;
    data.symbol.color = chart::rgb(0, 0, 255);
    data.symbol.size = 9;
    data.line.pattern = chart::LinePattern::None;
    chart::SeriesStyle& line = g.style(2);
    line.symbol.shape = chart::Shape::None;
    line.line.color = chart::rgb(255, 0, 0);
    m.axis(1).annotationMethod = chart::Annotation::Values;
    m.axis(1).title = xTitle.isEmpty() ? QStringLiteral("X") : xTitle;
    m.axis(2).title = yTitle.isEmpty() ? QStringLiteral("Y") : yTitle;
    m.header().font.size = 12;
    // The points at the extremes of x and y are drawn whole inside the plot area, clear of its frame.
    leaveSymbolRoom(m, { 1 });
    leaveSymbolRoom(m, { 2 });
}

}  // namespace graphs
