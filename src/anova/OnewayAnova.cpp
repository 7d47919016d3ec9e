// One-way analysis of variance.
#include "anova/OnewayAnova.h"

#include "anova/AnovaAxisScaling.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "platform/statlib/Distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace anova {

namespace {

// Turns rows of factor and response cells into a one-way variance table, confidence intervals and
// a chart, or into a refusal. computeOneway checks the rows and gathers sums per level in one
// walk, then goes through the kept responses again for the squared deviations. fillOnewayReport
// writes the result to a grid, and fillOnewayChart reads both the result and that grid, so the
// report must be filled first. Both rely on a result that was not refused: at least two levels, in
// ascending code order, with finite numbers.
struct OnewayLevelAcc {
    std::int32_t code = 0;
    std::int64_t n = 0;
    basic::CompensatedSum sum; // of the responses less the shift
    double first = 0;
    bool constant = true;
};

constexpr int OnewayDirectCodes = 4096;

AnovaRefusal onewayDataRefusal(const QString& message = OnewayTexts::Improper)
{
    return { message, true, OnewayTexts::Cancel };
}

// The last test refuses without an icon and without a log line.
AnovaRefusal onewayFinalRefusal()
{
    return { OnewayTexts::Improper, false, {} };
}

} // namespace

// Example: level 1 holds 10 and 12, level 2 holds 14 and 16. The shift is 10, the level means
// about it are 1 and 5, the grand mean is 3. ssE = 2 + 2 = 4, ssA = 2 * 4 + 2 * 4 = 16 and ssT =
// 20; with dfA 1 and dfE 2, F = 16 / 2 = 8.
OnewayOutcome computeOneway(const std::vector<OnewayRow>& rows)
{
    OnewayOutcome out;
    // Returns a copy of out with the refusal set; result may be partly filled by then, so test
    // refusal before reading it.
    auto refuse = [&out](AnovaRefusal r) {
        out.refusal = std::move(r);
        return out;
    };

    // Nf counts the positive numeric factors, N the numeric responses; Sf and Sy count how many of
    // them equal the first one, which exposes a column without variation.
    std::int64_t Nf = 0, Sf = 0, N = 0, Sy = 0;
    double F1 = 0, Y1 = 0;
    // Every sum is taken about the first response kept: a large part that all responses share
    // (1,000,000.x) never enters a rounded sum, and differences of nearby values are exact.
    double shift = 0;
    // Equal totals do not prove that the cells pair up: a factor 3 without a response and a
    // response beside a factor 0 still leave Nf == N, and only this flag catches them.
    bool acceptedWithoutResponse = false;
    bool tooManyLevels = false;
    std::vector<OnewayLevelAcc> levels;
    std::unordered_map<std::int32_t, int> levelOf;
    std::vector<int> directLevel(OnewayDirectCodes, -1);
    // Index of the level used last, so a run of equal codes skips the lookup; -1 until a level
    // exists.
    int current = -1;
    // Each response is read once and kept with its level for the second pass of the sums of squares.
    std::vector<double> ys;
    std::vector<int> lev;
    ys.reserve(rows.size());
    lev.reserve(rows.size());

    for (const OnewayRow& row : rows) {
        const AnovaCell& f = row.factor;
        const AnovaCell& s = row.response;
        if (s.numeric) {
            ++N;
            if (N == 1)
                Y1 = s.value;
            if (s.value == Y1)
                ++Sy;
        }
        if (f.numeric && f.value > 0) {
            // A code must fit the level table's 32-bit field.
            if (f.value >= 2147483647.5)
                return refuse(onewayDataRefusal());
            ++Nf;
            if (Nf == 1)
                F1 = f.value;
            if (f.value == F1)
                ++Sf;
            // A level whose row has no response would take a made-up 0: such a block is refused below.
            if (!s.numeric) {
                acceptedWithoutResponse = true;
                continue;
            }
            // Factors are grouped by rounded code, while Sf compares them unrounded. A column of
            // 1.6 and 2.4 therefore passes the Sf test but forms the single level 2, and is
            // refused later because dfA is 0.
            const auto code = static_cast<std::int32_t>(basic::roundHalfEven(f.value, 0));
            if (current < 0 || levels[static_cast<std::size_t>(current)].code != code) {
                // Small codes find their level in a table, others by hashing.
                const bool small = code >= 0 && code < OnewayDirectCodes;
                int found = -1;
                if (small) {
                    found = directLevel[static_cast<std::size_t>(code)];
                } else {
                    const auto it = levelOf.find(code);
                    found = it == levelOf.end() ? -1 : it->second;
                }
                if (found < 0) {
                    if (static_cast<int>(levels.size()) >= OnewayTexts::MaxLevels) {
                        tooManyLevels = true;
                        continue;
                    }
                    found = static_cast<int>(levels.size());
                    if (small)
                        directLevel[static_cast<std::size_t>(code)] = found;
                    else
                        levelOf.emplace(code, found);
                    OnewayLevelAcc acc;
                    acc.code = code;
                    acc.first = s.value;
                    levels.push_back(acc);
                }
                current = found;
            }
            if (ys.empty())
                shift = s.value;
            OnewayLevelAcc& L = levels[static_cast<std::size_t>(current)];
            ++L.n;
            L.sum.add(s.value - shift);
            if (s.value != L.first)
                L.constant = false;
            ys.push_back(s.value);
            lev.push_back(current);
            continue;
        }
        // Reached only when the factor is not a positive number. A number beside a non-number is
        // refused here, and a negative factor just below, even one read from the start of a text.
        // Two non-numeric cells are otherwise skipped, such as a blank row; a factor 0 with a
        // response passes here but makes N exceed Nf.
        if (s.numeric != f.numeric)
            return refuse(onewayDataRefusal());
        if (f.value < 0)
            return refuse(onewayDataRefusal(OnewayTexts::ImproperFactor));
    }

    if (Sf == Nf)
        return refuse(onewayDataRefusal());
    if (Sy == N)
        return refuse(onewayDataRefusal());
    // Every accepted row must carry a response and no other row may: the sums cover exactly these rows.
    if (Nf != N || N == 0 || Nf == 0 || acceptedWithoutResponse)
        return refuse(onewayDataRefusal());
    if (tooManyLevels)
        return refuse(onewayDataRefusal(OnewayTexts::Improper + QStringLiteral("\r\n\r")
            + QStringLiteral("The factor has more than %1 levels").arg(OnewayTexts::MaxLevels)));

    const auto a = static_cast<std::int64_t>(levels.size());
    OnewayResult& r = out.result;
    r.N = N;
    r.dfT = N - 1;
    r.dfA = a - 1;
    // This equals N - a: 12 responses in 3 levels give dfT 11, dfA 2 and dfE 9. It cannot be
    // negative, since a level is created only together with its first response.
    r.dfE = r.dfT - r.dfA;
    // Decided by exact comparison, because rounding could leave a tiny positive ssE where the true
    // one is 0, and F would come out huge.
    const bool noErrorSpread
        = std::all_of(levels.begin(), levels.end(), [](const OnewayLevelAcc& l) { return l.constant; });
    if (r.dfE == 0 || r.dfA == 0 || noErrorSpread)
        return refuse(onewayFinalRefusal());

    // Two passes about the shift: the level means first, then the squared deviations from them,
    // corrected by the deviations' own sum (which rounding leaves slightly off 0). The between-levels sum
    // comes from the level means about the shift, never from means that carry the shift's rounding.
    std::vector<double> mean(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        mean[i] = levels[i].sum.value() / static_cast<double>(levels[i].n);
    std::vector<basic::CompensatedSum> dev(levels.size()), sq(levels.size());
    for (std::size_t k = 0; k < ys.size(); ++k) {
        const auto i = static_cast<std::size_t>(lev[k]);
        const double d = (ys[k] - shift) - mean[i];
        dev[i].add(d);
        sq[i].add(d * d);
    }
    basic::CompensatedSum ssE, total;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double n = static_cast<double>(levels[i].n);
        const double c = dev[i].value();
        if (!levels[i].constant)
            ssE.add(correctedSquares(sq[i].value(), c, n));
        // Adds back the mean deviation that rounding left, so that the total and ssA use the
        // refined mean.
        mean[i] += c / n;
        total.add(n * mean[i]);
    }
    // The grand mean from the level means; the total sum of squares is the sum of its two parts.
    const double grand = total.value() / static_cast<double>(N);
    basic::CompensatedSum ssA;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double d = mean[i] - grand;
        ssA.add(static_cast<double>(levels[i].n) * d * d);
    }
    r.ssA = ssA.value();
    r.ssE = ssE.value();
    r.ssT = r.ssA + r.ssE;
    // Values so large that their squares overflow leave nothing to show: refuse them like other bad data.
    if (!std::isfinite(r.ssT) || !std::isfinite(r.ssA) || !std::isfinite(r.ssE))
        return refuse(onewayDataRefusal());
    // Squares of very small deviations can underflow to 0 although a level is not constant; F
    // would then divide by 0.
    if (!(r.ssE > 0))
        return refuse(onewayFinalRefusal());

    r.F = (r.ssA / static_cast<double>(r.dfA)) / (r.ssE / static_cast<double>(r.dfE));
    r.p = statlib::GetUpperDFF(r.F, static_cast<double>(r.dfA), static_cast<double>(r.dfE));
    r.t = intervalT(r.dfE);

    r.shift = shift;
    r.levels.reserve(levels.size());
    // Both forms are kept: the mean with the shift for display, the offset without it for limits
    // and differences, where the shift would cost digits.
    for (std::size_t i = 0; i < levels.size(); ++i)
        r.levels.push_back({ levels[i].code, levels[i].n, shift + mean[i], mean[i] });
    // From here the order is by code, not by first appearance, so the indices in lev no longer fit
    // r.levels.
    std::sort(r.levels.begin(), r.levels.end(),
        [](const OnewayLevel& x, const OnewayLevel& y) { return x.code < y.code; });

    const double mse = r.ssE / static_cast<double>(r.dfE);
    double widest = 0;
    for (const OnewayLevel& l : r.levels)
        widest = std::max(widest, std::fabs(l.mean));
    // The last term bounds the report's limits and differences: two means differ by at most 2 *
    // widest apart from rounding, and no standard error exceeds sqrt(2 * mse), as 1/n is at most 1
    // for each level. If it is finite, those numbers are too.
    const bool finite = std::isfinite(r.ssT) && std::isfinite(r.ssA) && std::isfinite(r.ssE)
        && std::isfinite(r.F) && std::isfinite(r.p) && std::isfinite(r.t)
        && std::isfinite(2 * widest + 2 * r.t * std::sqrt(2 * mse));
    if (!finite)
        return refuse(onewayDataRefusal());
    return out;
}

// Rows follow from the level count a: the table takes rows 1 to 7, the level section starts at 8
// with its levels from 10, and the pairs start at a + 13. With 3 levels the levels fill rows 10 to
// 12, row 13 is hidden, and the 3 pairs fill rows 16 to 18, the last.
void fillOnewayReport(grid::SheetModel& g, const OnewayResult& r)
{
    using grid::Block;
    using grid::HAlign;
    const int a = static_cast<int>(r.levels.size());
    const int pairs = a * (a - 1) / 2;
    const int lastRow = a + 12 + pairs;
    g.setMaxRows(lastRow);

    writeAnovaTableFrame(g, QStringLiteral("1. ANOVA Table"), QStringLiteral("p-value"), 20);
    g.setText(1, 3, QStringLiteral("Factor"));
    g.setText(1, 4, QStringLiteral("Error"));
    g.setText(1, 5, QStringLiteral("Total"));
    g.setText(1, 6, QStringLiteral("Test result :"));
    const double dfA = static_cast<double>(r.dfA), dfE = static_cast<double>(r.dfE);
    g.setNumber(2, 3, shown(r.ssA, 6));
    g.setNumber(3, 3, dfA);
    g.setNumber(4, 3, shown(r.ssA / dfA, 6));
    g.setNumber(5, 3, shown(r.F, 6));
    g.setNumber(6, 3, shown(r.p, 15));
    g.setNumber(2, 4, shown(r.ssE, 6));
    g.setNumber(3, 4, dfE);
    g.setNumber(4, 4, shown(r.ssE / dfE, 6));
    g.setNumber(2, 5, shown(r.ssT, 6));
    g.setNumber(3, 5, static_cast<double>(r.dfT));
    writeDecisionRows(g, 6, decide(r.p, true));

    g.setText(1, 8, QStringLiteral("2. A 95% CI on the treatment mean"));
    g.setTypeHAlign(Block::cell(1, 8), HAlign::Left);
    g.setBlockText(Block { 1, 9, 6, 9 },
        QStringLiteral("Level\tLower confidence limit\tMean\tUpper confidence limit\tReplicates"));
    for (int c = 2; c <= 6; ++c)
        g.setTypeHAlign(Block::cell(c, 9), HAlign::Center);

    const double mse = r.ssE / dfE;
    for (int i = 1; i <= a; ++i) {
        const OnewayLevel& l = r.levels[static_cast<std::size_t>(i - 1)];
        const int row = 9 + i;
        const double se = std::sqrt(mse / static_cast<double>(l.n));
        g.setNumber(1, row, l.code);
        g.setNumber(5, row, static_cast<double>(l.n));
        g.setNumber(3, row, shown(l.mean, 6));
        // The half-width meets the small offset first and the large shift comes last. In the
        // example at computeOneway, level 1 has offset 1 and se = sqrt(2 / 2) = 1, so the limits
        // are 11 - t and 11 + t.
        g.setNumber(2, row, shown(r.shift + (l.offset - r.t * se), 6));
        g.setNumber(4, row, shown(r.shift + (l.offset + r.t * se), 6));
    }
    g.setText(1, a + 10, QStringLiteral("Total"));
    // Hidden, but it still takes a row: the positions of the third section count on it.
    g.setRowHidden(a + 10, true);

    g.setText(1, a + 11, QStringLiteral("3. A 95% CI on the difference in two treatment means"));
    g.setTypeHAlign(Block::cell(1, a + 11), HAlign::Left);
    const QString pairHeader[4] = { QStringLiteral("Level"), QStringLiteral("Lower confidence limit"),
        QStringLiteral("Mean"), QStringLiteral("Upper confidence limit") };
    for (int c = 1; c <= 4; ++c) {
        g.setText(c, a + 12, pairHeader[c - 1]);
        g.setTypeHAlign(Block::cell(c, a + 12), HAlign::Center);
    }
    int k = 0;
    for (int i = 0; i < a - 1; ++i) {
        for (int j = i + 1; j < a; ++j) {
            ++k;
            const OnewayLevel& li = r.levels[static_cast<std::size_t>(i)];
            const OnewayLevel& lj = r.levels[static_cast<std::size_t>(j)];
            const int row = a + 12 + k;
            // The shift cancels out, so the offsets give the difference directly. The higher code
            // is subtracted from the lower: offsets 1 and 5 give -4, with se = sqrt(2 * (1/2 +
            // 1/2)) = sqrt(2).
            const double d = li.offset - lj.offset;
            const double se
                = std::sqrt(mse * (1.0 / static_cast<double>(li.n) + 1.0 / static_cast<double>(lj.n)));
            g.setText(1, row,
                QStringLiteral("(%1 - %2)").arg(basic::numberText(li.code), basic::numberText(lj.code)));
            g.setNumber(2, row, shown(d - r.t * se, 6));
            g.setNumber(3, row, shown(d, 4));
            g.setNumber(4, row, shown(d + r.t * se, 6));
        }
    }
    // Every row of the report is 14 high; the report has no rows beyond them.
    g.setRowHeight(-1, 14);
}

// The report must already be filled from the same r: the interval ends are read from its columns 2
// and 4 at rows 9 + i, so a change to that layout has to be made here too.
void fillOnewayChart(chart::ChartModel& c, const grid::SheetModel& report, const OnewayResult& r)
{
    const int a = static_cast<int>(r.levels.size());
    chart::ChartGroup& means = c.group(1);
    chart::ChartGroup& ci = c.group(2);
    means.setChartType(chart::ChartType::Plot);
    ci.setChartType(chart::ChartType::HiLoOpenClose);
    means.setNumSeries(1);
    ci.setNumSeries(4);
    means.setNumPoints(1, a);
    ci.setNumPoints(1, a);

    chart::Axis& x = c.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    x.numSpacing = { 1, false };
    x.annotationMethod = chart::Annotation::Values;
    x.title = QStringLiteral("Factor Levels");
    x.gridSpacing = { 0, false };
    x.gridStyle.pattern = chart::LinePattern::None;
    chart::Axis& y = c.axis(2);
    y.isShowing = true;
    y.title = QStringLiteral("Individual 95% CIs for Mean");
    y.titleRotation = chart::TextRotation::Rotate90;
    y.gridSpacing = { 0, false };
    y.gridStyle.pattern = chart::LinePattern::None;
    c.axis(3).isShowing = false;
    c.chartArea().borderType = chart::Border::None;
    c.chartArea().plotAreaBoxed = true;

    chart::SeriesStyle& st = means.style(1);
    st.symbol.shape = chart::Shape::FilledCircle;
    const quint32 fill = randomColor();
    const quint32 line = randomColor();
    st.symbol.color = fill;
    st.fill.color = fill;
    st.line.color = line;
    st.line.pattern = chart::LinePattern::Solid;

    chart::Legend& legend = c.legend();
    legend.isShowing = true;
    legend.font.name = QStringLiteral("Arial");
    legend.font.size = 10;
    legend.text = QStringLiteral("Item");
    means.seriesLabels() << QStringLiteral("Factor A");
    ci.seriesLabels() << QStringLiteral("95% CI");

    ValueRange meanRange { std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest() };
    ValueRange limitRange = meanRange;
    for (int i = 1; i <= a; ++i) {
        const int row = 9 + i;
        // The x value is the level's position in code order, not its code: levels 10 and 20 stand
        // at 1 and 2.
        means.setX(1, i, i);
        const double m = shown(r.levels[static_cast<std::size_t>(i - 1)].mean, 6);
        means.setY(1, i, m);
        ci.setX(1, i, i);
        // The interval ends are the numbers the report shows.
        const double lower = report.value(2, row);
        const double upper = report.value(4, row);
        // The chart type takes four values per point but an interval has two ends, so the lower
        // end fills series 1 and 4 and the upper end series 2 and 3.
        ci.setY(1, i, lower);
        ci.setY(4, i, lower);
        ci.setY(2, i, upper);
        ci.setY(3, i, upper);
        meanRange = { std::min(meanRange.min, m), std::max(meanRange.max, m) };
        limitRange
            = { std::min({ limitRange.min, lower, upper }), std::max({ limitRange.max, lower, upper }) };
    }

    // Both value axes share one scale: the means' and the interval ends' automatic ranges together.
    IntervalChartScaleInput in;
    in.yData = meanRange;
    in.y2Data = limitRange;
    in.yAuto = automaticRange(meanRange);
    in.y2Auto = automaticRange(limitRange);
    in.xDataMax = a;
    const IntervalChartScale b = scaleIntervalChart(in);
    using B = chart::ChartModel::Bound;
    c.setBound(1, B::Max, b.x.max);
    c.setBound(1, B::Min, b.x.min);
    c.setBound(2, B::Max, b.y.max);
    c.setBound(2, B::Min, b.y.min);
    // Axis 3 carries the interval ends and is hidden, so a range different from axis 2 would shift
    // the intervals against their means without any visible sign.
    c.setBound(3, B::Max, b.y.max);
    c.setBound(3, B::Min, b.y.min);
}

} // namespace anova
