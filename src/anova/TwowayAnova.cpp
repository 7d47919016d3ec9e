// Two-way analysis of variance with replication.
#include "anova/TwowayAnova.h"

#include "anova/AnovaAxisScaling.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "platform/statlib/Distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace anova {

namespace {

// Both ends count: 1 and 1000 pass, while 0, 2.5 and 1001 fail. A NaN fails the comparisons and is
// turned away too. A count of 1 passes here and is refused later, when its factor has no degrees
// of freedom.
bool twowayWholeLevelCount(double v)
{
    return v >= 1 && v <= TwowayAnovaTexts::MaxLevels && v == std::floor(v);
}

QString twowayRowsText(std::int64_t n)
{
    return n == 1 ? QStringLiteral("1 valid row") : QStringLiteral("%1 valid rows").arg(n);
}

} // namespace

QString twowayWithReason(const QString& message, const QString& reason)
{
    return message + QStringLiteral("\r\n\r") + reason;
}

// The order of the tests carries the meaning. The last text holds only for a caller that has
// already found a zero degree of freedom: with a and b both at least 2, the single replicate is
// then the one cause left. For a = 3, b = 4, r = 1 the factors and the interaction have 2, 3 and
// 6, but the error has 0.
QString twowayZeroDfReason(int a, int b)
{
    if (a < 2)
        return QStringLiteral("Factor A needs at least 2 levels");
    if (b < 2)
        return QStringLiteral("Factor B needs at least 2 levels");
    return QStringLiteral("Every cell needs at least 2 replicates; each holds 1");
}

// The layout comes from the last row, then one loop sorts the responses into cells, and a second
// pass over the kept responses gives the sums of squares. A refusal can come at any stage, so the
// result may be partly filled and is meaningful only when refusal is empty.
TwowayOutcome computeTwoway(
    const std::vector<TwowayRow>& rows, const TwowayRow& last, const TwowayTexts& texts)
{
    TwowayOutcome out;
    // Returns a copy of out, so the level counts and replicates stored up to that moment travel
    // with the refusal.
    auto refuse = [&out](const QString& message, bool exclamation) {
        out.refusal = AnovaRefusal { message, exclamation, {} };
        return out;
    };

    const double av = last.a.value, bv = last.b.value;
    const auto N = static_cast<std::int64_t>(rows.size());
    out.levelsA = av;
    out.levelsB = bv;
    // The levels are counted by whole numbers from 1: anything else in the last row gives no layout.
    if (!twowayWholeLevelCount(av) || !twowayWholeLevelCount(bv)) {
        out.replicates = 0;
        return refuse(twowayWithReason(texts.balance,
                          QStringLiteral("Levels are whole numbers from 1 to %1; the last row holds A %2 and B %3")
                              .arg(TwowayAnovaTexts::MaxLevels)
                              .arg(basic::numberText(av), basic::numberText(bv))),
            false);
    }
    // The cast is exact because both counts have just been checked as whole numbers from 1 to
    // 1000. The product below is taken in 64 bits and is at most 1,000,000.
    const int a = static_cast<int>(av), b = static_cast<int>(bv);
    const std::int64_t cells = static_cast<std::int64_t>(a) * b;
    // Stored before the divisibility test, so it can be a fraction in a refused outcome: 15 rows
    // over 2 x 3 cells give 2.5.
    out.replicates = static_cast<double>(N) / static_cast<double>(cells);
    // An empty block leaves remainder 0 and would pass the first test, hence the separate test for
    // N == 0. Past this point r is at least 1.
    if (N % cells != 0 || N == 0)
        return refuse(twowayWithReason(texts.balance,
                          QStringLiteral("%1 rows cannot give the %2 x %3 cells equal replicates").arg(N).arg(a).arg(b)),
            false);
    const std::int64_t r = N / cells;

    // One reading of every row: the response and its cell; the rows of a cell need not lie together.
    std::vector<std::int64_t> count(static_cast<std::size_t>(cells), 0);
    // The sums of the responses less the shift.
    std::vector<basic::CompensatedSum> sum(static_cast<std::size_t>(cells));
    std::vector<double> first(static_cast<std::size_t>(cells), 0);
    // A flag stays 1 while every response of its cell equals the first one exactly. It is judged
    // on the raw responses, so no rounding of a mean can blur it.
    std::vector<char> constant(static_cast<std::size_t>(cells), 1);
    std::vector<double> ys;
    std::vector<std::int32_t> cellOf;
    // Every sum is taken about the first response kept, so a large part that all responses share never
    // enters a rounded sum.
    double shift = 0;
    QString outsideLevel;
    ys.reserve(rows.size());
    cellOf.reserve(rows.size());
    for (const TwowayRow& row : rows) {
        const bool valid
            = row.a.numeric && row.a.value > 0 && row.b.numeric && row.b.value > 0 && row.y.numeric;
        if (!valid) {
            // Exactly one of A and the response is numeric. Rows with both or neither go on to the
            // tests below, so a missing B alone does not give this message.
            if (row.y.numeric != row.a.numeric)
                return refuse(twowayWithReason(texts.oneFilled,
                                  row.y.numeric ? QStringLiteral("Row %1 holds a response but no level of A").arg(row.row)
                                                : QStringLiteral("Row %1 holds a level of A but no response").arg(row.row)),
                    true);
            if (row.a.value < 0)
                return refuse(texts.negativeFactor, true);
            continue; // its cell comes out short below
        }
        // Levels are rounded, not required to be whole: 1.4 counts as 1 and 2.5 as 2. A level of
        // 0.5 is positive but rounds to 0, which is why the range test below also looks for values
        // under 1. The values stay double until that test has passed, so the later cast to int
        // fits.
        const double p = basic::roundHalfEven(row.a.value, 0), q = basic::roundHalfEven(row.b.value, 0);
        // A level outside the layout leaves some cell short; the balance refusal below names the row.
        if (p < 1 || p > a || q < 1 || q > b) {
            // Only the first such row is remembered. The refusal waits until the loop is over, so
            // a half-filled row or a negative A further down, and a zero degree of freedom, are
            // reported ahead of it.
            if (outsideLevel.isEmpty()) {
                const bool inA = p < 1 || p > a;
                outsideLevel = QStringLiteral("Row %1 holds level %2 of %3; the levels of %3 are whole numbers from 1 to %4")
                                   .arg(row.row)
                                   .arg(basic::numberText(inA ? row.a.value : row.b.value),
                                       inA ? QStringLiteral("A") : QStringLiteral("B"))
                                   .arg(inA ? a : b);
            }
            continue;
        }
        // Same order as TwowayResult::cell, with B running fastest: for b = 3, level 2 of A and
        // level 1 of B give index 3. Changing one formula means changing the other and the balance
        // check.
        const auto k = static_cast<std::size_t>((static_cast<int>(p) - 1) * b + (static_cast<int>(q) - 1));
        if (count[k] == 0)
            first[k] = row.y.value;
        else if (row.y.value != first[k])
            constant[k] = 0;
        ++count[k];
        // Must run before the push below, since an empty ys marks the first kept response. With
        // responses 1000001 and 1000003 the sums receive 0 and 2.
        if (ys.empty())
            shift = row.y.value;
        sum[k].add(row.y.value - shift);
        ys.push_back(row.y.value);
        // Runs parallel to ys, so the second pass finds the cell of each response without reading
        // the rows again.
        cellOf.push_back(static_cast<std::int32_t>(k));
    }
    TwowayResult& res = out.result;
    res.a = a;
    res.b = b;
    res.r = r;
    // The parts add up to the total: a = 2, b = 3, r = 2 gives 1 + 2 + 2 + 6 = 11, which is 12
    // responses less 1.
    res.dfT = cells * r - 1;
    res.dfA = a - 1;
    res.dfB = b - 1;
    res.dfAB = res.dfA * res.dfB;
    res.dfE = cells * (r - 1);
    // These values are divisors further down, so a zero has to be refused before any mean square
    // is formed.
    if (res.dfA == 0 || res.dfB == 0 || res.dfAB == 0 || res.dfE == 0)
        return refuse(twowayWithReason(texts.zeroDf, twowayZeroDfReason(a, b)), false);
    if (!outsideLevel.isEmpty())
        return refuse(twowayWithReason(texts.balance, outsideLevel), false);
    // A balanced layout: every cell holds exactly r valid rows, so every mean is over real observations.
    for (int i = 1; i <= a; ++i) {
        for (int j = 1; j <= b; ++j) {
            // The first failing cell is named, with A in the outer order and B in the inner.
            // Skipped rows still counted towards N, so each of them leaves some cell below r.
            const std::int64_t n = count[static_cast<std::size_t>((i - 1) * b + (j - 1))];
            if (n != r)
                return refuse(twowayWithReason(texts.balance,
                                  QStringLiteral("Cell A%1B%2 holds %3; every cell needs %4")
                                      .arg(i)
                                      .arg(j)
                                      .arg(twowayRowsText(n))
                                      .arg(r)),
                    false);
        }
    }

    // Every cell has r rows by now, so a flag still at 1 speaks of real replicates, not of an
    // empty cell.
    const bool noErrorSpread = std::all_of(constant.begin(), constant.end(), [](char c) { return c != 0; });
    if (noErrorSpread)
        return refuse(twowayWithReason(texts.zeroDf, TwowayReasons::NoErrorSpread), false);

    // Two passes about the shift: cell means, then deviations from them (corrected by their own sum).
    // The level means and the sums of squares between them come from these means about the shift.
    const double rd = static_cast<double>(r);
    res.shift = shift;
    res.cellMean.resize(static_cast<std::size_t>(cells));
    basic::CompensatedSum total;
    for (std::size_t k = 0; k < res.cellMean.size(); ++k) {
        res.cellMean[k] = sum[k].value() / rd;
        total.add(sum[k].value());
    }
    // A first estimate about the shift, like the cell means above. It is corrected below by the
    // mean of the deviations that remain, so it cannot be const.
    double grand = total.value() / static_cast<double>(N);
    std::vector<basic::CompensatedSum> dev(static_cast<std::size_t>(cells));
    std::vector<basic::CompensatedSum> sq(static_cast<std::size_t>(cells));
    basic::CompensatedSum devT, sqT;
    for (std::size_t n = 0; n < ys.size(); ++n) {
        const auto k = static_cast<std::size_t>(cellOf[n]);
        const double y = ys[n] - shift;
        const double d = y - res.cellMean[k];
        dev[k].add(d);
        sq[k].add(d * d);
        const double dT = y - grand;
        devT.add(dT);
        sqT.add(dT * dT);
    }
    basic::CompensatedSum ssE;
    for (std::size_t k = 0; k < res.cellMean.size(); ++k) {
        const double c = dev[k].value();
        // A cell of equal responses adds exactly nothing. Without the test, the rounding of its
        // mean could add a tiny error sum that the data do not hold.
        if (!constant[k])
            ssE.add(correctedSquares(sq[k].value(), c, rd));
        // What remains of the deviations is the rounding error of the first mean, and its average
        // moves the mean onto the data. The level means below need these corrected values.
        res.cellMean[k] += c / rd;
    }
    res.ssE = ssE.value();
    // Taken from its own deviations about the grand mean, not added up from the four parts.
    res.ssT = correctedSquares(sqT.value(), devT.value(), static_cast<double>(N));
    grand += devT.value() / static_cast<double>(N);
    res.grand = grand;

    // Balanced cells: a level mean is the mean of its cell means.
    res.meanA.assign(static_cast<std::size_t>(a), 0);
    res.meanB.assign(static_cast<std::size_t>(b), 0);
    for (int i = 1; i <= a; ++i) {
        basic::CompensatedSum s;
        for (int j = 1; j <= b; ++j)
            s.add(res.cell(i, j));
        // Plain averages are right only because each cell holds the same r responses; unequal
        // cells would need weights.
        res.meanA[static_cast<std::size_t>(i - 1)] = s.value() / b;
    }
    for (int j = 1; j <= b; ++j) {
        basic::CompensatedSum s;
        for (int i = 1; i <= a; ++i)
            s.add(res.cell(i, j));
        res.meanB[static_cast<std::size_t>(j - 1)] = s.value() / a;
    }
    basic::CompensatedSum ssA, ssB, ssAB;
    for (double m : res.meanA)
        ssA.add((m - grand) * (m - grand));
    for (double m : res.meanB)
        ssB.add((m - grand) * (m - grand));
    for (int i = 1; i <= a; ++i) {
        for (int j = 1; j <= b; ++j) {
            // The shift is missing from all four terms and cancels, as it would enter as +1 - 1 -
            // 1 + 1. Example: cell means 1, 2 for A1 and 3, 6 for A2 give level means 1.5 and 4.5
            // for A, 2 and 4 for B, and a grand mean of 3, so the first cell leaves 1 - 1.5 - 2 +
            // 3 = 0.5.
            const double d = res.cell(i, j) - res.meanA[static_cast<std::size_t>(i - 1)]
                - res.meanB[static_cast<std::size_t>(j - 1)] + grand;
            ssAB.add(d * d);
        }
    }
    // Each squared deviation is weighted by the responses behind its mean: b * r for a level of A,
    // a * r for a level of B, r for a cell. In the example above with r = 2 this gives 4 * 4.5 =
    // 18, 4 * 2 = 8 and 2 * 1 = 2.
    res.ssA = static_cast<double>(b) * rd * ssA.value();
    res.ssB = static_cast<double>(a) * rd * ssB.value();
    res.ssAB = rd * ssAB.value();
    // Comes before the test of ssE, because a NaN there would also fail "greater than 0" and be
    // given the wrong reason.
    if (!std::isfinite(res.ssT) || !std::isfinite(res.ssA) || !std::isfinite(res.ssB)
        || !std::isfinite(res.ssAB) || !std::isfinite(res.ssE))
        return refuse(twowayWithReason(texts.zeroDf, TwowayReasons::TooLarge), false);
    // Responses that differ can still give a sum of 0 when their squared deviations underflow. The
    // mean square would then be a zero divisor for the three F values.
    if (!(res.ssE > 0))
        return refuse(twowayWithReason(texts.zeroDf, TwowayReasons::NoErrorSpread), false);

    // The error mean square is the common denominator of the three F ratios, and the report builds
    // every interval from it.
    const double mse = res.ssE / static_cast<double>(res.dfE);
    const double dfE = static_cast<double>(res.dfE);
    res.FA = (res.ssA / static_cast<double>(res.dfA)) / mse;
    res.FB = (res.ssB / static_cast<double>(res.dfB)) / mse;
    res.FAB = (res.ssAB / static_cast<double>(res.dfAB)) / mse;
    res.pA = statlib::GetUpperDFF(res.FA, static_cast<double>(res.dfA), dfE);
    res.pB = statlib::GetUpperDFF(res.FB, static_cast<double>(res.dfB), dfE);
    res.pAB = statlib::GetUpperDFF(res.FAB, static_cast<double>(res.dfAB), dfE);
    res.t = intervalT(res.dfE);

    // Level means are averages of cell means, so the largest cell mean bounds them as well. Adding
    // t * sqrt(mse) covers each limit of the report, since the half-widths there divide mse by at
    // least r.
    double widest = 0;
    for (double m : res.cellMean)
        widest = std::max(widest, std::fabs(shift + m));
    const bool finite = std::isfinite(res.ssT) && std::isfinite(res.ssA) && std::isfinite(res.ssB)
        && std::isfinite(res.ssAB) && std::isfinite(res.ssE) && std::isfinite(res.FA) && std::isfinite(res.FB)
        && std::isfinite(res.FAB) && std::isfinite(res.pA) && std::isfinite(res.pB) && std::isfinite(res.pAB)
        && std::isfinite(res.t) && std::isfinite(widest + res.t * std::sqrt(mse));
    if (!finite)
        return refuse(twowayWithReason(texts.zeroDf, TwowayReasons::TooLarge), false);
    return out;
}

// Row positions follow from a and b. For a = 2, b = 3 the A intervals fill rows 16 and 17, the B
// intervals rows 20 to 22 and the cells rows 26 to 31, and the row limit is 6 + 2 + 3 + 20 = 31.
// Moving one section means moving all below it and the limit.
void fillTwowayReport(grid::SheetModel& g, const TwowayResult& r)
{
    using grid::Block;
    using grid::HAlign;
    const int a = r.a, b = r.b;
    g.setMaxRows(a * b + a + b + 20);
    writeAnovaTableFrame(g, QStringLiteral("1. ANOVA Table"), QStringLiteral("p-value"), 20);
    const QString sources[6] = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A*B"),
        QStringLiteral("Error"), QStringLiteral("Sum"), QStringLiteral("Test result :") };
    for (int k = 0; k < 6; ++k)
        g.setText(1, 3 + k, sources[k]);
    const double ss[5] = { r.ssA, r.ssB, r.ssAB, r.ssE, r.ssT };
    const std::int64_t df[5] = { r.dfA, r.dfB, r.dfAB, r.dfE, r.dfT };
    for (int k = 0; k < 5; ++k) {
        g.setNumber(2, 3 + k, shown(ss[k], 6));
        g.setNumber(3, 3 + k, static_cast<double>(df[k]));
    }
    // Four rows, because the "Sum" row gets no mean square. The divisors are nonzero for a result
    // that computeTwoway did not refuse.
    for (int k = 0; k < 4; ++k)
        g.setNumber(4, 3 + k, shown(ss[k] / static_cast<double>(df[k]), 6));
    const double F[3] = { r.FA, r.FB, r.FAB };
    const double p[3] = { r.pA, r.pB, r.pAB };
    for (int k = 0; k < 3; ++k) {
        g.setNumber(5, 3 + k, shown(F[k], 6));
        g.setNumber(6, 3 + k, shown(p[k], 15));
    }
    // Decisions start at rows 8, 10 and 12 for A, B and A*B, and use the unrounded p.
    for (int k = 0; k < 3; ++k)
        writeDecisionRows(g, 8 + 2 * k, decide(p[k], false));
    // Every row of the report is 15 high.
    g.setRowHeight(-1, 15);

    const double mse = r.ssE / static_cast<double>(r.dfE);
    const double rd = static_cast<double>(r.r);
    // offset: the mean less the shift; each figure is rounded once at the mean's magnitude.
    auto intervalRow = [&g, &r](int row, double offset, double se, double count) {
        g.setNumber(5, row, count);
        g.setNumber(3, row, shown(r.shift + offset, 6));
        // The half-width is combined with the small offset first and the shift is added last, so a
        // large shift does not cost digits in between.
        g.setNumber(2, row, shown(r.shift + (offset - r.t * se), 6));
        g.setNumber(4, row, shown(r.shift + (offset + r.t * se), 6));
    };
    auto title = [&g](int row, const QString& text) {
        g.setText(1, row, text);
        g.setTypeHAlign(Block::cell(1, row), HAlign::Left);
    };

    title(14, QStringLiteral("2-1. (Factor A) - A 95% CI on the treatment mean"));
    g.setBlockText(Block { 1, 15, 6, 15 },
        QStringLiteral("Level\tLower confidence limit\tMean\tUpper confidence limit\tReplicates"));
    // The error spread is pooled over all cells, so the levels of a factor share one standard
    // error. It shrinks with the b * r responses behind each mean.
    const double seA = std::sqrt(mse / (b * rd));
    for (int i = 1; i <= a; ++i) {
        g.setNumber(1, 15 + i, i);
        intervalRow(15 + i, r.meanA[static_cast<std::size_t>(i - 1)], seA, b * rd);
    }
    // The row between two sections gets no content here and is hidden.
    g.setRowHidden(a + 16, true);

    title(a + 17, QStringLiteral("2-2. (Factor B) - A 95% CI on the treatment mean"));
    const double seB = std::sqrt(mse / (a * rd));
    for (int j = 1; j <= b; ++j) {
        g.setNumber(1, a + 17 + j, j);
        intervalRow(a + 17 + j, r.meanB[static_cast<std::size_t>(j - 1)], seB, a * rd);
    }
    g.setRowHidden(a + b + 18, true);

    title(a + b + 19, QStringLiteral("3. (A,B combination) - A 95% CI on the treatment mean"));
    g.setBlockText(Block { 1, a + b + 20, 6, a + b + 20 },
        QStringLiteral("Level\tLower confidence limit\tMean\tUpper confidence limit\tExperiment data"));
    const double seAB = std::sqrt(mse / rd);
    int k = 0;
    for (int i = 1; i <= a; ++i) {
        for (int j = 1; j <= b; ++j) {
            // Counts the cells in storage order, B fastest, so the rows read A1B1, A1B2 and so on.
            ++k;
            const int row = a + b + 20 + k;
            g.setText(1, row, QStringLiteral("A%1B%2").arg(i).arg(j));
            intervalRow(row, r.cell(i, j), seAB, rd);
        }
    }
}

// Draws the level means rounded as in the report, then fixes both axis ranges from the plotted
// values.
void fillMainEffectsChart(chart::ChartModel& c, const TwowayResult& r)
{
    chart::ChartGroup& g = c.group(1);
    g.setChartType(chart::ChartType::Plot);
    // A high-low-open-close group of two items per level shares the levels' x positions, prepared for the
    // levels' confidence limits; it gets no values, so it draws nothing and adds nothing to any range.
    chart::ChartGroup& limits = c.group(2);
    limits.setChartType(chart::ChartType::HiLoOpenClose);
    g.setNumSeries(2);
    limits.setNumSeries(8);
    chart::Legend& legend = c.legend();
    legend.isShowing = true;
    legend.font.name = QStringLiteral("Arial");
    legend.font.size = 10;
    legend.text = QStringLiteral("Item");
    g.seriesLabels() << QStringLiteral("Factor A") << QStringLiteral("Factor B");
    // The factor with more levels sets the length of both series. The shorter one gets no values
    // past its last level.
    const int n = std::max(r.a, r.b);
    g.setNumPoints(1, n);
    g.setNumPoints(2, n);
    limits.setNumPoints(1, n);

    chart::Axis& x = c.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    x.numSpacing = { 1, false };
    x.annotationMethod = chart::Annotation::Values;
    x.title = QStringLiteral("Factor Levels");
    for (int ax : { 1, 2 }) {
        c.axis(ax).gridSpacing = { 0, false };
        c.axis(ax).gridStyle.pattern = chart::LinePattern::None;
    }
    c.axis(2).isShowing = true;
    c.axis(2).titleRotation = chart::TextRotation::Rotate90;
    c.axis(3).isShowing = false;
    c.chartArea().borderType = chart::Border::None;
    c.chartArea().plotAreaBoxed = true;

    chart::SeriesStyle& st = g.style(1);
    st.symbol.shape = chart::Shape::FilledCircle;
    // Colours are drawn anew on each call. Marker and fill share one, the line has its own, and
    // the second series is not styled here.
    const quint32 fill = randomColor();
    const quint32 line = randomColor();
    st.symbol.color = fill;
    st.fill.color = fill;
    st.line.color = line;
    st.line.pattern = chart::LinePattern::Solid;
    c.header().text = QStringLiteral("Main Effects");

    // Starts inverted so that the first plotted value replaces both ends. lowest() is needed
    // because min() of a double is the smallest positive normal value, which would be wrong for
    // negative means.
    ValueRange range { std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest() };
    auto plot = [&g, &limits, &range, &r](int series, int point, double offset) {
        const double v = shown(r.shift + offset, 6);
        g.setX(1, point, point);
        g.setY(series, point, v);
        limits.setX(1, point, point);
        range = { std::min(range.min, v), std::max(range.max, v) };
    };
    for (int i = 1; i <= r.a; ++i)
        plot(1, i, r.meanA[static_cast<std::size_t>(i - 1)]);
    for (int j = 1; j <= r.b; ++j)
        plot(2, j, r.meanB[static_cast<std::size_t>(j - 1)]);

    // Left to the model's automatic bounds, the outer markers would stand on the frame: the chart gets
    // the interval chart's x range and the automatic value range with its margin.
    IntervalChartScaleInput in;
    // Both value axes get the same range, as the second carries no data of its own.
    in.yData = range;
    in.y2Data = range;
    in.yAuto = automaticRange(range);
    in.y2Auto = in.yAuto;
    in.xDataMax = n;
    const IntervalChartScale bounds = scaleIntervalChart(in);
    using B = chart::ChartModel::Bound;
    c.setBound(1, B::Max, bounds.x.max);
    c.setBound(1, B::Min, bounds.x.min);
    c.setBound(2, B::Max, bounds.y.max);
    c.setBound(2, B::Min, bounds.y.min);
}

} // namespace anova
