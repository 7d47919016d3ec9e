// Test statistics, p-values and the three-alternative report of the hypothesis tests.
#include "statistics/HypothesisTests.h"

#include "platform/basic/NumberRules.h"
#include "platform/statlib/Distributions.h"

#include <cmath>

namespace statistics {

namespace {

using grid::HAlign;
namespace HT = HypothesisTexts;

// What one block of the report says: hypotheses, statistic line, p-values, level.
struct HypTestBlock {
    QString h0;
    QString h1[3];
    QString statistic;
    TailProbabilities p;
    double levelPercent = 5;
    QString statisticTitle = QStringLiteral("2. Test statistics");
    QString resultLabel = QStringLiteral("Result");
};

ReportGrid hypTestGrid(int maxRows, std::vector<double> widths)
{
    ReportGrid g;
    g.maxCols = 5;
    g.maxRows = maxRows;
    g.columnAlign = { HAlign::Left, HAlign::Center, HAlign::Center, HAlign::Center, HAlign::Center };
    g.columnWidths = std::move(widths);
    g.fontSize = 11;
    g.rowHeight = 15;
    g.rowHeightFirst = 1;
    g.rowHeightLast = maxRows;
    g.headerRowHidden = true;
    return g;
}

QString hypDecision(double p, double alpha)
{
    return p < alpha ? QStringLiteral("Reject H0") : QStringLiteral("Fail to reject H0");
}

void hypWriteBlock(ReportGrid& g, int firstRow, const HypTestBlock& b)
{
    const int r = firstRow;
    const double alpha = b.levelPercent / 100;
    const double p[3] = { b.p.two, b.p.greater, b.p.less };
    const QString level = general(b.levelPercent) + QStringLiteral("%");
    g.set(1, r, QStringLiteral("1. Hypothesis"));
    g.set(2, r, QStringLiteral("H0"));
    g.set(2, r + 1, QStringLiteral("H1"));
    g.set(1, r + 2, b.statisticTitle);
    g.set(3, r + 2, b.statistic);
    g.set(1, r + 3, QStringLiteral("3. Test result"));
    g.set(2, r + 3, QStringLiteral("p-value"));
    g.set(2, r + 4, b.resultLabel);
    g.set(2, r + 5, QStringLiteral("significance level"));
    for (int i = 0; i < 3; ++i) {
        g.set(3 + i, r, b.h0);
        g.set(3 + i, r + 1, b.h1[i]);
        g.set(3 + i, r + 3, fixed6(p[i], 8));
        g.set(3 + i, r + 4, hypDecision(p[i], alpha));
        g.set(3 + i, r + 5, level);
    }
}

bool hypFinite(double v)
{
    return std::isfinite(v);
}

TailProbabilities hypStudentTails(double t, double df)
{
    return fromTails(statlib::GetDFT(t, df), statlib::GetUpperDFT(t, df));
}

TailProbabilities hypNormalTails(double z)
{
    return fromTails(statlib::GetDFNormal(z, 0.0, 1.0), statlib::GetUpperDFNormal(z, 0.0, 1.0));
}

bool hypUsableTails(const TailProbabilities& p)
{
    return hypFinite(p.two) && hypFinite(p.greater) && hypFinite(p.less);
}

} // namespace

TailProbabilities fromTails(double lower, double upper)
{
    TailProbabilities p;
    p.greater = upper;
    p.less = lower;
    p.two = p.greater > p.less ? 2.0 * p.less : 2.0 * p.greater;
    return p;
}

bool usableLevel(double percent)
{
    return percent > 0 && percent < 100;
}

ReportOutcome meanTest(const std::vector<double>& values, double mu0, double sigma, double levelPercent)
{
    const SampleStats s = sampleStats(values);
    if (s.n == 0)
        return refuse(HT::NoData, HT::MeanCancel);
    if (s.n == 1)
        return refuse(HT::NotEnough, HT::MeanCancel);
    const bool tTest = sigma < 0;
    if (!usableLevel(levelPercent) || (tTest && s.constant) || (!tTest && !(sigma > 0)) || !statsFinite(s))
        return refuse(HT::MeanImproper, HT::MeanCancel);
    const double root = std::sqrt(static_cast<double>(s.n));
    const double stat = meanMinus(s, mu0) / ((tTest ? std::sqrt(s.variance) : sigma) / root);
    TailProbabilities p;
    if (tTest && stat == 0)
        p = { 1.0, 0.5, 0.5 };
    else
        p = tTest ? hypStudentTails(stat, s.n - 1) : hypNormalTails(stat);
    if (!hypFinite(stat) || !hypUsableTails(p))
        return refuse(HT::MeanImproper, HT::MeanCancel);

    ReportOutcome o;
    o.grid = hypTestGrid(6, { 12, 13, 15, 15, 15 });
    HypTestBlock b;
    const QString m = general(mu0);
    b.h0 = QStringLiteral("mu = ") + m;
    b.h1[0] = QStringLiteral("mu >< ") + m;
    b.h1[1] = QStringLiteral("mu > ") + m;
    b.h1[2] = QStringLiteral("mu < ") + m;
    b.statistic
        = (tTest ? QStringLiteral("t = ") : QStringLiteral("Z = ")) + general(basic::roundHalfEven(stat, 8));
    b.p = p;
    b.levelPercent = levelPercent;
    hypWriteBlock(o.grid, 1, b);
    return o;
}

ReportOutcome varianceTest(const std::vector<double>& values, double variance0, double levelPercent)
{
    const SampleStats s = sampleStats(values);
    if (s.n == 0)
        return refuse(HT::NoData, HT::VarianceCancel);
    if (s.n == 1)
        return refuse(HT::NotEnough, HT::VarianceCancel);
    if (!usableLevel(levelPercent) || !(variance0 > 0) || !hypFinite(variance0) || !statsFinite(s))
        return refuse(HT::VarianceImproper, HT::VarianceCancel);
    const double x = (s.n - 1) * s.variance / variance0;
    const TailProbabilities p
        = fromTails(statlib::GetDFChisq(x, s.n - 1), statlib::GetUpperDFChisq(x, s.n - 1));
    if (!hypFinite(x) || !hypUsableTails(p))
        return refuse(HT::VarianceImproper, HT::VarianceCancel);

    ReportOutcome o;
    o.grid = hypTestGrid(6, { 15, 15, 25, 25, 25 });
    HypTestBlock b;
    const QString v = general(variance0);
    b.h0 = QStringLiteral("sigma^2 = ") + v;
    b.h1[0] = QStringLiteral("sigma^2 >< ") + v;
    b.h1[1] = QStringLiteral("sigma^2 > ") + v;
    b.h1[2] = QStringLiteral("sigma^2 < ") + v;
    b.statistic = QStringLiteral("Chi-Square = ") + general(basic::roundHalfEven(x, 6));
    b.statisticTitle = QStringLiteral("2. Test statistic");
    b.p = p;
    b.levelPercent = levelPercent;
    hypWriteBlock(o.grid, 1, b);
    return o;
}

ReportOutcome twoMeanTest(
    const std::vector<double>& a, const std::vector<double>& b, int c1, int c2, double levelPercent)
{
    const SampleStats s1 = sampleStats(a);
    if (s1.n < 2)
        return refuse(HT::NotEnough, HT::TwoMeanCancel);
    const SampleStats s2 = sampleStats(b);
    if (s2.n < 2)
        return refuse(HT::NotEnough, HT::TwoMeanCancel);
    // Two constant columns leave no standard error for either statistic.
    if (!usableLevel(levelPercent) || (s1.constant && s2.constant) || !statsFinite(s1) || !statsFinite(s2))
        return refuse(HT::TwoMeanImproper, HT::TwoMeanCancel);

    const double n1 = s1.n, n2 = s2.n;
    const double diff = meanDifference(s1, s2);
    const double pooledDf = n1 + n2 - 2;
    const double sp = std::sqrt(((n1 - 1) * s1.variance + (n2 - 1) * s2.variance) / pooledDf);
    const double tPooled = diff / (sp * std::sqrt(1 / n1 + 1 / n2));
    const double a1 = s1.variance / n1, a2 = s2.variance / n2;
    const double tWelch = diff / std::sqrt(a1 + a2);
    const double welchDf = (a1 + a2) * (a1 + a2) / (a1 * a1 / (n1 - 1) + a2 * a2 / (n2 - 1));
    const TailProbabilities pPooled = hypStudentTails(tPooled, pooledDf);
    const TailProbabilities pWelch = hypStudentTails(tWelch, welchDf);
    if (!hypFinite(tPooled) || !hypFinite(tWelch) || !hypUsableTails(pPooled) || !hypUsableTails(pWelch))
        return refuse(HT::TwoMeanImproper, HT::TwoMeanCancel);

    ReportOutcome o;
    o.grid = hypTestGrid(14, { 20, 18, 25, 25, 25 });
    const QString k1 = QStringLiteral("mu") + general(c1), k2 = general(c2);
    HypTestBlock block;
    block.h0 = k1 + QStringLiteral("= mu") + k2;
    block.h1[0] = k1 + QStringLiteral(">< mu") + k2;
    block.h1[1] = k1 + QStringLiteral("> mu") + k2;
    block.h1[2] = k1 + QStringLiteral("< mu") + k2;
    block.levelPercent = levelPercent;
    o.grid.set(1, 1, QStringLiteral("(Assume equal variance)"));
    block.statistic = QStringLiteral("t = ") + fixed6(tPooled, 6);
    block.p = pPooled;
    hypWriteBlock(o.grid, 2, block);
    o.grid.set(1, 8, QStringLiteral("(Assume unequal variance)"));
    block.statistic = QStringLiteral("t = ") + fixed6(tWelch, 8);
    block.p = pWelch;
    hypWriteBlock(o.grid, 9, block);
    return o;
}

ReportOutcome pairedTest(
    const std::vector<double>& x, const std::vector<double>& y, double d0, double levelPercent)
{
    if (x.size() < 2 || x.size() != y.size())
        return refuse(HT::PairedImproper, HT::PairedCancel);
    const PairedStats s = pairedStats(x, y);
    if (!usableLevel(levelPercent) || s.d.constant || !statsFinite(s.x) || !statsFinite(s.y) || !statsFinite(s.d))
        return refuse(HT::PairedImproper, HT::PairedCancel);
    // The hypothesised difference is a single-precision number.
    const double d0Single = static_cast<float>(d0);
    const double t
        = meanMinus(s.d, d0Single) / (std::sqrt(s.d.variance) / std::sqrt(static_cast<double>(s.d.n)));
    const TailProbabilities p = hypStudentTails(t, s.d.n - 1);
    if (!hypFinite(t) || !hypUsableTails(p))
        return refuse(HT::PairedImproper, HT::PairedCancel);

    ReportOutcome o;
    o.grid = hypTestGrid(6, { 15, 15, 25, 25, 25 });
    HypTestBlock b;
    const QString text = singleText(d0);
    const QString lead = QStringLiteral("Difference of means(\u03BCD) ");
    b.h0 = lead + QStringLiteral("= ") + text;
    b.h1[0] = lead + QStringLiteral("><") + text;
    b.h1[1] = lead + QStringLiteral("> ") + text;
    b.h1[2] = lead + QStringLiteral("< ") + text;
    b.statistic = QStringLiteral("t = ") + fixed6(t, 6);
    b.p = p;
    b.levelPercent = levelPercent;
    hypWriteBlock(o.grid, 1, b);
    return o;
}

ReportOutcome twoVarianceTest(
    const std::vector<double>& a, const std::vector<double>& b, int c1, int c2, double levelPercent)
{
    const SampleStats s1 = sampleStats(a);
    if (s1.n < 2)
        return refuse(HT::NotEnough, HT::TwoVarianceCancel);
    const SampleStats s2 = sampleStats(b);
    if (s2.n < 2 || s1.variance == 0 || s2.variance == 0)
        return refuse(HT::NotEnough, HT::TwoVarianceCancel);
    if (!usableLevel(levelPercent))
        return refuse(HT::TwoVarianceImproper, HT::TwoVarianceCancel);
    const double f = s1.variance / s2.variance;
    const TailProbabilities p
        = fromTails(statlib::GetDFF(f, s1.n - 1, s2.n - 1), statlib::GetUpperDFF(f, s1.n - 1, s2.n - 1));
    if (!hypFinite(f) || !hypUsableTails(p))
        return refuse(HT::TwoVarianceImproper, HT::TwoVarianceCancel);

    ReportOutcome o;
    o.grid = hypTestGrid(6, { 15, 15, 25, 25, 25 });
    HypTestBlock block;
    const QString k1 = QStringLiteral("sigma^2_") + general(c1),
                  k2 = QStringLiteral(" sigma^2_") + general(c2);
    block.h0 = k1 + QStringLiteral("=") + k2;
    block.h1[0] = k1 + QStringLiteral("><") + k2;
    block.h1[1] = k1 + QStringLiteral(">") + k2;
    block.h1[2] = k1 + QStringLiteral("<") + k2;
    block.statistic = QStringLiteral("F = ") + fixed6(f, 6);
    block.resultLabel = QStringLiteral("Reault");
    block.p = p;
    block.levelPercent = levelPercent;
    hypWriteBlock(o.grid, 1, block);
    return o;
}

ReportOutcome proportionTest(double p0, double n, double x, double levelPercent)
{
    if (!(n > 0) || !(p0 > 0 && p0 < 1) || !usableLevel(levelPercent) || !hypFinite(n) || !hypFinite(x))
        return refuse(HT::ProportionImproper, HT::ProportionCancel);
    const double z = (x - n * p0) / std::sqrt(n * p0 * (1 - p0));
    const TailProbabilities p = hypNormalTails(z);
    if (!hypFinite(z) || !hypUsableTails(p))
        return refuse(HT::ProportionImproper, HT::ProportionCancel);

    ReportOutcome o;
    o.grid = hypTestGrid(6, { 15, 15, 25, 25, 25 });
    HypTestBlock b;
    const QString v = general(p0);
    b.h0 = QStringLiteral("p = ") + v;
    b.h1[0] = QStringLiteral("p >< ") + v;
    b.h1[1] = QStringLiteral("p > ") + v;
    b.h1[2] = QStringLiteral("p < ") + v;
    b.statistic = QStringLiteral("Z = ") + fixed6(z, 6);
    b.p = p;
    b.levelPercent = levelPercent;
    hypWriteBlock(o.grid, 1, b);
    return o;
}

ReportOutcome twoProportionTest(double n1, double x1, double n2, double x2, double d0, double levelPercent)
{
    if (!(n1 > 0) || !(n2 > 0) || !usableLevel(levelPercent) || !hypFinite(n1) || !hypFinite(n2))
        return refuse(HT::TwoProportionImproper, HT::TwoProportionCancel);
    const double pooled = (x1 + x2) / (n1 + n2);
    if (!(pooled > 0 && pooled < 1))
        return refuse(HT::TwoProportionImproper, HT::TwoProportionCancel);
    const double d0Single = static_cast<float>(d0);
    const double se = std::sqrt(pooled * (1 - pooled) * (1 / n1 + 1 / n2));
    const double z = ((x1 / n1 - x2 / n2) - d0Single) / se;
    const TailProbabilities p = hypNormalTails(z);
    if (!hypFinite(z) || !hypUsableTails(p))
        return refuse(HT::TwoProportionImproper, HT::TwoProportionCancel);

    ReportOutcome o;
    o.grid = hypTestGrid(6, { 15, 15, 25, 25, 25 });
    HypTestBlock b;
    const QString v = singleText(d0);
    b.h0 = QStringLiteral("Proportion differnce = ") + v;
    b.h1[0] = QStringLiteral("Proportion differnce >< ") + v;
    b.h1[1] = QStringLiteral("Proportion differnce > ") + v;
    b.h1[2] = QStringLiteral("Proportion differnce < ") + v;
    b.statistic = QStringLiteral("Z = ") + fixed6(z, 8);
    b.p = p;
    b.levelPercent = levelPercent;
    hypWriteBlock(o.grid, 1, b);
    return o;
}

} // namespace statistics
