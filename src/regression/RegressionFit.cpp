#include "regression/RegressionFit.h"

#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/TouchedMemory.h"
#include "regression/Normality.h"
#include "platform/statlib/Distributions.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace regression {

namespace {

QString regNum(double v, int decimals)
{
    return basic::numberText(basic::roundHalfEven(v, decimals));
}

}  // namespace

void roundHalfEvenAll(std::span<double> values, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Below 2^52 adding and taking away 2^52 rounds a magnitude to a whole number, half to even in the
    // nearest mode, exactly as rint does, without a call per value; from 2^52 on it is whole already.
    // The sign is put back, so -0.3 rounds to -0, as with rint. Non-finite values and values too large
    // to scale stay unchanged (the test is false for NaN).
    constexpr double Whole = 4503599627370496.0;  // 2^52
    constexpr double Largest = 9.0e15;
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two values at a time, the same operations on each (the compiler does not pair them by itself: the
    // division must not run for a value that stays).
    const __m128d scale2 = _mm_set1_pd(scale), whole2 = _mm_set1_pd(Whole), largest2 = _mm_set1_pd(Largest);
    const __m128d sign2 = _mm_set1_pd(-0.0);
    for (; i + 2 <= values.size(); i += 2) {
        const __m128d x = _mm_loadu_pd(values.data() + i);
        const __m128d scaled = _mm_mul_pd(x, scale2);
        const __m128d magnitude = _mm_andnot_pd(sign2, scaled);
        const __m128d below = _mm_cmplt_pd(magnitude, whole2);
        const __m128d rounded = _mm_sub_pd(_mm_add_pd(magnitude, whole2), whole2);
        const __m128d whole = _mm_or_pd(_mm_and_pd(below, rounded), _mm_andnot_pd(below, magnitude));
        const __m128d result = _mm_div_pd(_mm_or_pd(whole, _mm_and_pd(sign2, scaled)), scale2);
        const __m128d kept = _mm_cmplt_pd(magnitude, largest2);
        _mm_storeu_pd(values.data() + i, _mm_or_pd(_mm_and_pd(kept, result), _mm_andnot_pd(kept, x)));
    }
#endif
    for (; i < values.size(); ++i) {
        double& x = values[i];
        const double scaled = x * scale;
        const double magnitude = std::fabs(scaled);
        if (magnitude < Largest) {
            const double whole = magnitude < Whole ? (magnitude + Whole) - Whole : magnitude;
            x = std::copysign(whole, scaled) / scale;
        }
    }
    std::fesetround(oldMode);
}

bool fitLine(const std::vector<double>& x, const std::vector<double>& y, LineFit& fit)
{
    fit = LineFit{};
    const std::size_t n = x.size();
    if (n < 3 || y.size() != n)
        return false;
    // Means, sums of squares and cross products about the first pair, in double-double sums: data far
    // from zero keep their spread, and the error sum of squares of a close fit (the small difference of
    // two large sums) keeps its digits.
    const basic::ShiftedCoMoments m = basic::shiftedCoMoments(x.begin(), x.end(), y.begin());
    fit.n = static_cast<int>(n);
    fit.meanX = m.meanX;
    fit.meanY = m.meanY;
    fit.sxx = m.sxx.value();
    fit.syy = m.syy.value();
    fit.sxy = m.sxy.value();
    if (!(fit.sxx > 0) || !(fit.syy > 0) || !std::isfinite(fit.sxx) || !std::isfinite(fit.syy) ||
        !std::isfinite(fit.sxy))
        return false;
    const basic::WideLine line = basic::wideLine(m);
    fit.slope = line.slope.value();
    fit.intercept = line.intercept.value();
    fit.shiftX = m.shiftX;
    fit.shiftY = m.shiftY;
    fit.meanOffsetX = m.meanOffsetX;
    fit.meanOffsetY = m.meanOffsetY;
    // Reserved and appended: long columns are written once, not zeroed first; their room is made present
    // in one call rather than page by page.
    basic::reserveTouched(fit.fitted, n);
    basic::reserveTouched(fit.residuals, n);
    basic::CompensatedSum sumDevX, sumDevY;
    bool allFinite = true;
    for (std::size_t i = 0; i < n; ++i) {
        // The residual from the deviations, the fitted value as Y less it: both the exact ones rounded.
        sumDevX.add(fit.deviationX(x[i]));
        sumDevY.add(fit.deviationY(y[i]));
        const double residual = m.residual(x[i], y[i], line.slope);
        const double f = y[i] - residual;
        fit.fitted.push_back(f);
        fit.residuals.push_back(residual);
        allFinite = allFinite && std::isfinite(f) && std::isfinite(residual);
    }
    fit.sumDevX = sumDevX.value();
    fit.sumDevY = sumDevY.value();
    const basic::WideSum& ssr = line.ssr;
    const basic::WideSum& sse = line.sse;
    fit.ssr = ssr.value();
    fit.sse = sse.value();
    fit.rSquared = std::min(1.0, basic::wideQuotient(ssr, m.syy).value());
    fit.absCorrelation = std::sqrt(fit.rSquared);
    const double dfe = static_cast<double>(n) - 2;
    fit.mse = fit.sse / dfe;
    // A perfect line leaves no error variance: F and its p-value are undefined.
    if (!(fit.mse > 0) || fit.mse <= 1e-15 * fit.syy / (static_cast<double>(n) - 1))
        return false;
    // F = SSR (n - 2) / SSE: shown with as many as 15 digits, so divided to the pair's precision.
    basic::WideSum scaledSsr;
    scaledSsr.addProduct(ssr.high(), dfe);
    scaledSsr.add(ssr.low() * dfe);
    fit.f0 = basic::wideQuotient(scaledSsr, sse).value();
    fit.pValue = statlib::GetUpperDFF(fit.f0, 1, dfe);
    fit.adjustedRSquared = 1 - basic::wideQuotient(sse, m.syy).value() * ((static_cast<double>(n) - 1) / dfe);
    return std::isfinite(fit.f0) && std::isfinite(fit.pValue) && allFinite;
}

bool residualNormality(const LineFit& fit, ResidualNormality& out)
{
    out = ResidualNormality{};
    const std::size_t n = fit.residuals.size();
    if (n < 2)
        return false;
    // The sort's working run becomes the scores' run: one long run touched instead of two.
    std::vector<double> scratch;
    out.sorted = sortedAscending(fit.residuals, scratch);
    const basic::ShiftedMoments moments = basic::shiftedMoments(out.sorted.begin(), out.sorted.end());
    out.mean = moments.mean;
    out.sigma = std::sqrt(moments.variance());
    normalScores(static_cast<int>(n), scratch);
    out.scores = std::move(scratch);
    out.w = ShapiroWilkW(out.sorted, out.scores);
    return std::isfinite(out.w) && std::isfinite(out.sigma) && out.sigma > 0;
}

statistics::ReportGrid regressionGrid(const std::vector<double>& x, const std::vector<double>& y, const LineFit& fit,
                                      const ResidualNormality& res)
{
    namespace RT = RegressionTexts;
    statistics::ReportGrid g;
    const int n = fit.n;
    g.maxCols = 11;
    g.maxRows = n + RegressionRowsAfterPairs;
    g.fontSize = 11;
    g.headerRowHidden = false;
    g.rowHeightFirst = 0;
    g.rowHeightLast = n + RegressionRowsAfterPairs;
    g.columnAlign = {grid::HAlign::Center, grid::HAlign::Center, grid::HAlign::Right, grid::HAlign::Right,
                     grid::HAlign::Right,  grid::HAlign::Right,  grid::HAlign::Right, grid::HAlign::Right};
    g.columnWidths = {17, 18, 18, 18, 18, 18, 18, 20};
    g.hiddenColumns = {6, 7, 9, 10, 11};
    g.set(1, 0, QStringLiteral("X"));
    g.set(2, 0, QStringLiteral("Y"));
    g.set(3, 0, QStringLiteral("Y hat"));
    g.set(4, 0, QStringLiteral("Residual"));
    // One run of numbers per column, made when the grid is written (one buffer for them all); the shown
    // ones rounded to 8 decimals, the working values unrounded where a later reading needs the digits.
    const std::size_t count = static_cast<std::size_t>(n);
    auto rounded = [](const std::vector<double>& from, int decimals) {
        return [&from, decimals](std::size_t first, std::span<double> out) {
            std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(first), out.size(), out.begin());
            roundHalfEvenAll(out, decimals);
        };
    };
    g.makeNumbers(1, 1, count, rounded(x, 8), 8);
    g.makeNumbers(2, 1, count, rounded(y, 8), 8);
    g.makeNumbers(3, 1, count, rounded(fit.fitted, 8), 8);
    g.makeNumbers(4, 1, count, rounded(fit.residuals, 8), 8);
    g.makeNumbers(6, 1, count, [&x, &y, &fit](std::size_t first, std::span<double> out) {
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = fit.deviationX(x[first + k]) * fit.deviationY(y[first + k]);
    });
    g.makeNumbers(7, 1, count, [&x, &fit](std::size_t first, std::span<double> out) {
        for (std::size_t k = 0; k < out.size(); ++k) {
            const double dx = fit.deviationX(x[first + k]);
            out[k] = dx * dx;
        }
    });
    g.makeNumbers(9, 1, count, [&y, &fit](std::size_t first, std::span<double> out) {
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = fit.deviationY(y[first + k]);
        roundHalfEvenAll(out, 6);
    }, 6);
    g.borrowNumbers(10, 1, res.sorted);
    g.borrowNumbers(11, 1, res.scores);
    const int t = n + 2;
    auto left = [&g](int c, int r, const QString& s) {
        g.set(c, r, s);
        g.align(c, r, grid::HAlign::Left);
    };
    left(1, t, QStringLiteral(" ANOVA Table"));
    g.boldCells.push_back({1, t, {}});
    const QStringList heads = {QStringLiteral("Source"), QStringLiteral("Sum of squares(SS)"), QStringLiteral("DF"),
                               QStringLiteral("Mean square(MS)"), QStringLiteral("F0")};
    for (int c = 0; c < heads.size(); ++c)
        left(c + 1, t + 1, heads[c]);
    left(8, t + 1, QStringLiteral("p-value"));
    left(1, t + 2, QStringLiteral("Regression"));
    left(2, t + 2, regNum(fit.ssr, 8));
    left(3, t + 2, QStringLiteral("1"));
    left(4, t + 2, regNum(fit.ssr, 8));
    left(5, t + 2, regNum(fit.f0, 8));
    left(8, t + 2, regNum(fit.pValue, 15));
    left(1, t + 3, QStringLiteral("Error"));
    left(2, t + 3, regNum(fit.sse, 8));
    left(3, t + 3, QString::number(n - 2));
    left(4, t + 3, regNum(fit.mse, 8));
    left(1, t + 4, QStringLiteral("Total"));
    left(2, t + 4, regNum(fit.syy, 8));
    left(3, t + 4, QString::number(n - 1));
    g.set(1, t + 5, QStringLiteral("(significance level 5%)"));
    g.align(1, t + 5, grid::HAlign::Right);
    left(2, t + 5, fit.pValue <= 0.05 ? RT::Reject : RT::FailToReject);
    g.set(1, t + 6, QStringLiteral("(significance level 1%)"));
    g.align(1, t + 6, grid::HAlign::Right);
    left(2, t + 6, fit.pValue <= 0.01 ? RT::Reject : RT::FailToReject);
    return g;
}

}  // namespace regression
