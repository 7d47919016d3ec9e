#include "regression/Correlation.h"

#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/statlib/Distributions.h"

#include <algorithm>
#include <cmath>

namespace regression {

namespace {

QString corNum(double v)
{
    return basic::numberText(basic::roundHalfEven(v, 8));
}

QString corFixed(double v)
{
    return basic::fixedText(basic::roundHalfEven(v, 8), 6);
}

}  // namespace

statistics::ReportOutcome correlationReport(const std::vector<double>& x, const std::vector<double>& y, double rho0,
                                            double levelPercent, int c1, int c2)
{
    namespace CT = CorrelationTexts;
    const std::size_t n = x.size();
    // Fisher's z is defined only strictly inside (-1, 1); both tests need five pairs.
    if (n != y.size() || n < 5 || !(std::fabs(rho0) < 1))
        return statistics::refuse(CT::Improper, CT::Cancel);
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return statistics::refuse(CT::Improper, CT::Cancel);
    const double dn = static_cast<double>(n);
    // Sums of squares and cross products about the first pair, to about 32 digits: data far from zero
    // keep their spread, and 1 - r^2 (the error share of Syy) keeps its digits when r is near +-1.
    const basic::ShiftedCoMoments m = basic::shiftedCoMoments(x.begin(), x.end(), y.begin());
    const double sxx = m.sxx.value(), syy = m.syy.value(), sxy = m.sxy.value();
    if (!(sxx > 0) || !(syy > 0) || !std::isfinite(sxx) || !std::isfinite(syy) || !std::isfinite(sxy))
        return statistics::refuse(CT::Improper, CT::Cancel);
    const basic::WideLine line = basic::wideLine(m);
    const double rSquared = std::min(1.0, basic::wideQuotient(line.ssr, m.syy).value());
    const double oneLess = basic::wideQuotient(line.sse, m.syy).value();
    const double r = std::copysign(std::sqrt(rSquared), sxy);
    // A perfect line leaves no statistic to compute (division by zero, log of zero); a line that fits to
    // the last digits the values hold is one, as in the regression.
    if (!(std::fabs(r) < 1) || !(oneLess > 1e-15))
        return statistics::refuse(CT::Improper, CT::Cancel);
    const double alpha = levelPercent / 100;
    const bool tTest = rho0 == 0;
    double stat = 0, f = 0, upper = 0;
    if (tTest) {
        stat = r * std::sqrt(dn - 2) / std::sqrt(oneLess);
        f = statlib::GetDFT(stat, dn - 2);
        upper = statlib::GetUpperDFT(stat, dn - 2);
    } else {
        const float rho = static_cast<float>(rho0);
        // atanh r from 1 - r^2, which keeps its digits where 1 - |r| would cancel.
        const double fisherR = std::copysign(std::log1p(std::fabs(r)) - 0.5 * std::log(oneLess), r);
        stat = (fisherR - 0.5 * std::log((1.0 + rho) / (1.0 - rho))) / (1 / std::sqrt(dn - 3));
        f = statlib::GetDFNormal(stat, 0.0, 1.0);
        upper = statlib::GetUpperDFNormal(stat, 0.0, 1.0);
    }
    if (!std::isfinite(stat) || !std::isfinite(f) || !std::isfinite(upper))
        return statistics::refuse(CT::Improper, CT::Cancel);
    const double lower = f;
    const double two = upper > f ? 2 * f : 2 * upper;

    statistics::ReportOutcome out;
    statistics::ReportGrid& g = out.grid;
    g.maxCols = 7;
    g.maxRows = 16;
    g.fontSize = 11;
    g.rowHeightFirst = 1;
    g.rowHeightLast = 16;
    g.columnAlign = {grid::HAlign::Left,  grid::HAlign::Center, grid::HAlign::Center, grid::HAlign::Left,
                     grid::HAlign::Left,  grid::HAlign::Center, grid::HAlign::Center};
    g.columnWidths = {20, 26, 25, 0, 0, 25, 25};
    const QString a = QString::number(c1), b = QString::number(c2);
    const double cov = sxy / (dn - 1), var1 = sxx / (dn - 1), var2 = syy / (dn - 1);
    g.set(1, 1, QStringLiteral("1. Correlation coefficient"));
    g.set(2, 2, QStringLiteral("r = ") + corNum(r));
    g.set(1, 3, QStringLiteral("   Covariance"));
    g.set(2, 4, QStringLiteral("Covariance(%1,%2) = ").arg(a, b) + corNum(cov));
    g.set(2, 5, QStringLiteral("Covariance(%1,%1) = ").arg(a) + corNum(var1));
    g.set(2, 6, QStringLiteral("Covariance(%1,%1) = ").arg(b) + corNum(var2));
    // The two-pass variances: the same values as the covariance rows, never negative.
    g.set(1, 7, QStringLiteral("   Variance 1"));
    g.set(2, 7, QStringLiteral("   ") + corNum(var1));
    g.set(1, 8, QStringLiteral("   Variance 2"));
    g.set(2, 8, QStringLiteral("   ") + corNum(var2));
    g.set(1, 10, QStringLiteral("2. Correlation coefficient test"));
    g.set(1, 11, QStringLiteral("  A. Hypothesis"));
    g.set(2, 11, QStringLiteral("H0"));
    g.set(1, 12, QStringLiteral("  B. Test statistics"));
    g.set(2, 12, QStringLiteral("H1"));
    const QString cc = QStringLiteral("Correlation coefficient");
    QString h0, h1two, h1up, h1low;
    if (tTest) {
        h0 = cc + QStringLiteral(" = 0");
        h1two = cc + QStringLiteral(" >< 0");
        h1up = cc + QStringLiteral(" > 0");
        h1low = cc + QStringLiteral(" < 0");
        g.set(3, 13, QStringLiteral("t = ") + corFixed(stat));
    } else {
        // The value as typed into the single-precision box: 0.3 reads 0.3, not its double expansion.
        const QString rs = QString::number(static_cast<float>(rho0), 'g', 7);
        h0 = cc + QStringLiteral(" = ") + rs;
        h1two = cc + QStringLiteral(" >< ") + rs;
        h1up = cc + QStringLiteral(" > ") + rs;
        h1low = cc + QStringLiteral(" < ") + rs;
        g.set(3, 13, QStringLiteral("Z = ") + corFixed(stat));
    }
    for (int c : {3, 6, 7})
        g.set(c, 11, h0);
    g.set(3, 12, h1two);
    g.set(6, 12, h1up);
    g.set(7, 12, h1low);
    g.set(1, 14, QStringLiteral("  C. Test result"));
    g.set(2, 14, QStringLiteral("p-value"));
    g.set(3, 14, corFixed(two));
    g.set(6, 14, corFixed(upper));
    g.set(7, 14, corFixed(lower));
    g.set(2, 15, QStringLiteral("Result"));
    auto decide = [alpha](double p) {
        return p < alpha ? QStringLiteral("Reject H0") : QStringLiteral("Fail to reject H0");
    };
    g.set(3, 15, decide(two));
    g.set(6, 15, decide(upper));
    g.set(7, 15, decide(lower));
    g.set(2, 16, QStringLiteral("significance level"));
    const QString lv = basic::numberText(alpha * 100) + QStringLiteral("%");
    for (int c : {3, 6, 7})
        g.set(c, 16, lv);
    return out;
}

}  // namespace regression
