// Interval arithmetic and report layouts of the estimation analyses.
#include "statistics/EstimationIntervals.h"

#include "platform/basic/NumberRules.h"
#include "platform/statlib/CriticalValues.h"
#include "platform/statlib/Levels.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace statistics {

namespace {

using grid::HAlign;
namespace ET = EstimationTexts;

// Computes confidence intervals for means, variances and proportions and lays them out as report
// grids. Each analysis first refuses unusable input, then fills one row for each of three
// confidence levels. The mean and variance reports go on with descriptive statistics below the
// levels, while the ratio and proportion reports do not. Ends are computed unrounded and rounded
// to eight decimals only as they become text. A refusal returns its message and cancel text in
// place of the report, dropping rows already filled. No state is kept between calls.
constexpr int EstIntervalLevelCodes[3] = { 3, 4, 7 };

double estRound8(double x)
{
    return basic::roundHalfEven(x, 8);
}

bool estAllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The interval rows and columns shared by the one- and two-sample mean and variance reports.
ReportGrid estIntervalGrid(int maxRows, const QString& title, double col1Width)
{
    // Cells are addressed by column first and row second; row 0 is the header.
    ReportGrid g;
    g.maxCols = 2;
    g.maxRows = maxRows;
    g.headerRowHidden = false;
    g.set(1, 0, QStringLiteral("Confidence level"));
    g.set(2, 0, title);
    g.headerFontColumns = { 2 };
    g.columnAlign = { HAlign::Center, HAlign::Left };
    g.columnWidths = { col1Width, 35 };
    g.fontSize = 10;
    g.rowHeight = 18;
    g.rowHeightFirst = 0;
    g.rowHeightLast = maxRows;
    return g;
}

// Row 4 follows the three level rows. A one-sample report then fills rows 5 to 8; a two-sample
// report has headings in rows 5 and 10 with statistics in 6 to 9 and 11 to 14. The maxRows of 8
// and 14 passed by the callers match this layout.
void estDescriptiveTitle(ReportGrid& g)
{
    g.set(2, 4, QStringLiteral("Descriptive statistics"));
    g.align(2, 4, HAlign::Center);
    g.greyCells.push_back({ 1, 4, {} });
    g.greyCells.push_back({ 2, 4, {} });
}

// N, Mean, Standard deviation and Variance from `row` on, labels left-aligned. meanDecimals is the
// rounding the mean is shown with before its eight decimals.
void estDescriptiveRows(ReportGrid& g, int row, const SampleStats& s, int meanDecimals = 12)
{
    // The standard deviation is the root of this rounded variance, so the two shown values agree.
    // A variance of 4e-13, left by rounding noise for instance, becomes 0 and shows a deviation of
    // 0 instead of 0.00000063.
    const double variance = basic::roundHalfEven(s.variance, 12);
    const QString labels[4] = { QStringLiteral("N"), QStringLiteral("Mean"),
        QStringLiteral("Standard deviation"), QStringLiteral("Variance") };
    const QString values[4]
        = { QString::number(s.n), general(estRound8(basic::roundHalfEven(s.mean, meanDecimals))),
              general(estRound8(std::sqrt(variance))), general(estRound8(variance)) };
    for (int i = 0; i < 4; ++i) {
        g.set(1, row + i, labels[i]);
        g.set(2, row + i, values[i]);
        g.align(1, row + i, HAlign::Left);
    }
}

QString estCentredInterval(double centre, double half)
{
    return intervalText(general(estRound8(centre - half)), general(estRound8(centre + half)));
}

// mean -+ half, each end rounded once from the sample's shift and offset.
QString estMeanInterval(const SampleStats& s, double half)
{
    // The last argument is added to the mean, so the lower end passes the negative half-width.
    return intervalText(general(estRound8(meanMinus(s, 0, -half))), general(estRound8(meanMinus(s, 0, half))));
}

} // namespace

// A negative sigma means that it is unknown: the sample's own deviation is used with the t factor.
// Any other value, 0 included, is taken as the known deviation and used with the level's quantile.
ReportOutcome meanInterval(const std::vector<double>& values, double sigma)
{
    const SampleStats s = sampleStats(values);
    if (s.n == 0)
        return refuse(ET::NoData, ET::MeanCancel);
    // One value leaves no degrees of freedom for a variance. This is refused even when sigma is
    // given.
    if (s.n == 1)
        return refuse(ET::NotEnough, ET::MeanCancel);
    if (!statsFinite(s))
        return refuse(ET::MeanImproper, ET::MeanCancel);
    ReportOutcome o;
    o.grid = estIntervalGrid(8, QStringLiteral("CI for the mean"), 15);
    const double root = std::sqrt(static_cast<double>(s.n));
    const double spread = sigma < 0 ? std::sqrt(s.variance) : sigma;
    const int row = statlib::TTableRow(s.n - 1);
    for (int i = 0; i < 3; ++i) {
        // The same code must pick both the factor and the label, or a row would show an interval
        // under the wrong level.
        const int code = EstIntervalLevelCodes[i];
        const double factor
            = sigma < 0 ? statlib::Estt(row, code) : statlib::ConfidenceLevels::quantile(code);
        // With 25 values, a variance of 4 and sigma unknown, spread is 2 and root is 5, so the
        // half-width is 0.4 times the factor.
        const double half = factor * (spread / root);
        // One end that is not finite refuses the whole report, not just its row.
        if (!estAllFinite({ s.mean - half, s.mean + half }))
            return refuse(ET::MeanImproper, ET::MeanCancel);
        o.grid.set(1, i + 1, statlib::ConfidenceLevels::label(code));
        o.grid.set(2, i + 1, estMeanInterval(s, half));
    }
    estDescriptiveTitle(o.grid);
    estDescriptiveRows(o.grid, 5, s);
    return o;
}

ReportOutcome varianceInterval(const std::vector<double>& values)
{
    const SampleStats s = sampleStats(values);
    if (s.n == 0)
        return refuse(ET::NoData, ET::VarianceCancel);
    if (s.n == 1)
        return refuse(ET::NotEnough, ET::VarianceCancel);
    ReportOutcome o;
    o.grid = estIntervalGrid(8, QStringLiteral("CI for the variance"), 17);
    // The variance has n - 1 as its divisor, so this restores the sum of squared deviations.
    const double ss = (s.n - 1) * s.variance;
    for (int i = 0; i < 3; ++i) {
        const int code = EstIntervalLevelCodes[i];
        // The larger critical value gives the lower end.
        const double low = ss / statlib::EstChi(s.n - 2, code);
        // With a sum of squares of 20 and critical values of 10 and 4, the interval runs from 2 to
        // 5. The sample has at least two values here, so the n - 2 passed to both lookups is never
        // negative.
        const double high = ss / statlib::EstinvChi(s.n - 2, code);
        if (!estAllFinite({ low, high }))
            return refuse(ET::VarianceImproper, ET::VarianceCancel);
        o.grid.set(1, i + 1, statlib::ConfidenceLevels::label(code));
        o.grid.set(2, i + 1, intervalText(general(estRound8(low)), general(estRound8(high))));
    }
    estDescriptiveTitle(o.grid);
    estDescriptiveRows(o.grid, 5, s);
    return o;
}

// The sign of sigma2 alone chooses the method, so callers must give both sigmas as known or mark
// them unknown through sigma2. When it is negative, sigma1 is not used in the interval.
ReportOutcome twoMeanInterval(
    const std::vector<double>& a, const std::vector<double>& b, double sigma1, double sigma2)
{
    const SampleStats s1 = sampleStats(a);
    if (s1.n < 2)
        return refuse(ET::TwoMeanImproper, ET::TwoMeanCancel);
    const SampleStats s2 = sampleStats(b);
    if (s2.n < 2 || !statsFinite(s1) || !statsFinite(s2))
        return refuse(ET::TwoMeanImproper, ET::TwoMeanCancel);
    ReportOutcome o;
    o.grid = estIntervalGrid(14, QStringLiteral("CI for the difference of means"), 15);
    const double d = meanDifference(s1, s2);
    const bool estimated = sigma2 < 0;
    const int df = s1.n + s2.n - 2;
    // The pooled deviation weights each variance by its degrees of freedom. Sizes 3 and 5 with
    // variances 2 and 5 give (2 * 2 + 4 * 5) / 6 = 4, so sp is 2. Both samples have at least two
    // values, so df is at least 2 and the division is defined.
    const double sp = std::sqrt(((s1.n - 1) * s1.variance + (s2.n - 1) * s2.variance) / df);
    const int row = statlib::TTableRow(df);
    for (int i = 0; i < 3; ++i) {
        const int code = EstIntervalLevelCodes[i];
        // Known sigmas are not pooled: 3 and 4 with 25 values each give the root of 9/25 + 16/25,
        // which is 1, and the half-width is then the quantile itself.
        const double half = estimated ? statlib::Estt(row, code) * sp * std::sqrt(1.0 / s1.n + 1.0 / s2.n)
                                      : statlib::ConfidenceLevels::quantile(code)
                * std::sqrt(sigma1 * sigma1 / s1.n + sigma2 * sigma2 / s2.n);
        if (!estAllFinite({ d - half, d + half }))
            return refuse(ET::TwoMeanImproper, ET::TwoMeanCancel);
        o.grid.set(1, i + 1, statlib::ConfidenceLevels::label(code));
        o.grid.set(2, i + 1, estCentredInterval(d, half));
    }
    estDescriptiveTitle(o.grid);
    o.grid.set(1, 5, QStringLiteral("Population 1"));
    estDescriptiveRows(o.grid, 6, s1);
    o.grid.set(1, 10, QStringLiteral("Population 2"));
    estDescriptiveRows(o.grid, 11, s2);
    return o;
}

ReportOutcome pairedInterval(const std::vector<double>& x, const std::vector<double>& y)
{
    // The vectors must pair up by index. The empty vectors left by a failed readPairs are refused
    // here too.
    if (x.size() < 2 || x.size() != y.size())
        return refuse(ET::PairedImproper, ET::PairedCancel);
    const PairedStats p = pairedStats(x, y);
    if (!statsFinite(p.x) || !statsFinite(p.y) || !statsFinite(p.d))
        return refuse(ET::PairedImproper, ET::PairedCancel);
    ReportOutcome o;
    o.grid = estIntervalGrid(14, QStringLiteral("CI for the difference of means"), 15);
    const int row = statlib::TTableRow(p.d.n - 1);
    // The interval rests on the differences alone; the two samples serve only the descriptive
    // rows. Four differences with a variance of 9 give 3 / 2 = 1.5.
    const double se = std::sqrt(p.d.variance) / std::sqrt(static_cast<double>(p.d.n));
    for (int i = 0; i < 3; ++i) {
        const int code = EstIntervalLevelCodes[i];
        const double half = statlib::Estt(row, code) * se;
        if (!estAllFinite({ p.d.mean - half, p.d.mean + half }))
            return refuse(ET::PairedImproper, ET::PairedCancel);
        o.grid.set(1, i + 1, statlib::ConfidenceLevels::label(code));
        o.grid.set(2, i + 1, estMeanInterval(p.d, half));
    }
    estDescriptiveTitle(o.grid);
    o.grid.set(1, 5, QStringLiteral("Population 1"));
    estDescriptiveRows(o.grid, 6, p.x);
    o.grid.set(1, 10, QStringLiteral("Smaple 2"));
    estDescriptiveRows(o.grid, 11, p.y, 7);
    return o;
}

ReportOutcome varianceRatioInterval(const std::vector<double>& a, const std::vector<double>& b)
{
    const SampleStats s1 = sampleStats(a);
    if (s1.n < 2)
        return refuse(ET::NotEnough, ET::RatioVarCancel);
    // The first sample is checked in full before the second is summarised, so its refusal is the
    // one reported when both are unusable.
    if (s1.variance == 0)
        return refuse(ET::RatioVarImproper, ET::RatioVarCancel);
    const SampleStats s2 = sampleStats(b);
    if (s2.n < 2)
        return refuse(ET::NotEnough, ET::RatioVarCancel);
    // The second variance is the divisor of the ratio, so zero must be refused before the
    // division.
    if (s2.variance == 0)
        return refuse(ET::RatioVarImproper, ET::RatioVarCancel);
    ReportOutcome o;
    ReportGrid& g = o.grid;
    g.maxCols = 2;
    g.maxRows = 3;
    g.headerRowHidden = false;
    g.set(1, 0, QStringLiteral("Confidence level"));
    g.set(2, 0, QStringLiteral("CI for the 2-sample variance "));
    g.headerFontColumns = { 2 };
    g.columnAlign = { HAlign::Center, HAlign::Left };
    g.columnWidths = { 17, 35 };
    g.rowHeight = 18;
    g.rowHeightFirst = 0;
    g.rowHeightLast = 3;
    const double ratio = s1.variance / s2.variance;
    // The code doubles as the grid row, so these levels fill rows 1 to 3. They belong to
    // VarianceRatioLevels and are not the codes used by the other intervals.
    for (int code = 1; code <= 3; ++code) {
        // The F points of the samples' own degrees of freedom, however large.
        const double f1 = statlib::EstFdf(s1.n - 1, s2.n - 1, code);
        // The degrees of freedom are swapped for the upper end. Variances 6 and 2 give a ratio of
        // 3; with f1 = 4 and f2 = 5 the interval runs from 0.75 to 15.
        const double f2 = statlib::EstFdf(s2.n - 1, s1.n - 1, code);
        const double low = ratio * (1.0 / f1);
        const double high = ratio * f2;
        if (!estAllFinite({ low, high }))
            return refuse(ET::RatioVarImproper, ET::RatioVarCancel);
        g.set(1, code, statlib::VarianceRatioLevels::label(code));
        g.set(2, code, intervalText(general(estRound8(low)), general(estRound8(high))));
    }
    return o;
}

namespace {

ReportGrid estProportionGrid(int maxRows, const QString& estimateTitle, const QString& intervalTitle)
{
    ReportGrid g;
    g.maxCols = 3;
    g.maxRows = maxRows;
    g.headerRowHidden = false;
    // The estimate column is filled independently of the level and interval columns, so a row's
    // estimate does not belong to the level beside it.
    g.set(1, 0, estimateTitle);
    g.set(2, 0, QStringLiteral("Confidence level"));
    g.set(3, 0, intervalTitle);
    g.headerFontColumns = { 3 };
    g.columnAlign = { HAlign::Center, HAlign::Center, HAlign::Left };
    g.columnWidths = { 30, 15, 35 };
    g.rowHeight = 18;
    g.rowHeightFirst = 0;
    g.rowHeightLast = 11;
    return g;
}

// An interval end kept inside [low, high]: a proportion, or a difference of two.
QString estClippedEnd(double end, double low, double high, const QString& lowText)
{
    // Rounding comes before the comparison, so the limit applies to the value as shown. An end
    // below the range gives lowText word for word, while one above it gives high as a formatted
    // number.
    const double r = estRound8(end);
    if (r < low)
        return lowText;
    return general(std::min(r, high));
}

} // namespace

ReportOutcome proportionInterval(double n, double p)
{
    // Written as a negated comparison so that a size that is not a number is refused along with
    // zero and negative ones.
    if (!(n > 0) || !estAllFinite({ n, p }))
        return refuse(ET::ProportionImproper, ET::ProportionCancel);
    ReportOutcome o;
    o.grid = estProportionGrid(3, QStringLiteral("Estimate for the 1-sample proportion"),
        QStringLiteral("CI for the sample proportion"));
    o.grid.set(1, 1, general(estRound8(p)));
    // For n = 100 and p = 0.02 this is 0.014. A quantile of 2 would give -0.008 to 0.048, and the
    // lower end is then shown as 0.000000.
    const double se = std::sqrt(p * (1 - p) / n);
    for (int i = 0; i < 3; ++i) {
        const int code = EstIntervalLevelCodes[i];
        const double z = statlib::ConfidenceLevels::quantile(code);
        o.grid.set(2, i + 1, statlib::ConfidenceLevels::label(code));
        o.grid.set(3, i + 1,
            intervalText(estClippedEnd(p - z * se, 0, 1, QStringLiteral("0.000000")),
                estClippedEnd(p + z * se, 0, 1, QStringLiteral("0.000000"))));
    }
    return o;
}

ReportOutcome twoProportionInterval(double n1, double p1, double n2, double p2)
{
    if (!(n1 > 0) || !(n2 > 0) || !estAllFinite({ n1, n2, p1, p2 }))
        return refuse(ET::TwoProportionImproper, ET::TwoProportionCancel);
    ReportOutcome o;
    o.grid = estProportionGrid(4, QStringLiteral("Estimate for the 2-sample proportion"),
        QStringLiteral("CI for the 2-sample proportion"));
    o.grid.set(1, 1, QStringLiteral("[ Population 1 ]"));
    o.grid.set(1, 2, general(estRound8(p1)));
    o.grid.set(1, 3, QStringLiteral("[ Population 2 ]"));
    o.grid.set(1, 4, general(estRound8(p2)));
    const double d = p1 - p2;
    // The two samples' variances add, without pooling. Proportions 0.5 of 50 and 0.2 of 32
    // contribute 0.005 each, so se is 0.1 around a difference of 0.3; a quantile of 2 gives 0.1 to
    // 0.5.
    const double se = std::sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2);
    for (int i = 0; i < 3; ++i) {
        const int code = EstIntervalLevelCodes[i];
        const double z = statlib::ConfidenceLevels::quantile(code);
        o.grid.set(2, i + 1, statlib::ConfidenceLevels::label(code));
        // A difference of two proportions lies between -1 and 1, so the ends are clipped to that
        // range instead of 0 to 1.
        o.grid.set(3, i + 1,
            intervalText(estClippedEnd(d - z * se, -1, 1, QStringLiteral("-1")),
                estClippedEnd(d + z * se, -1, 1, QStringLiteral("-1"))));
    }
    return o;
}

} // namespace statistics
