// Evaluation of one press of "Calculate": tests in the dialog's order, the curve, the marker and the result
// text.
#include "distributions/DistributionCalculator.h"

#include "distributions/HypergeometricProbability.h"
#include "distributions/NormalDensityTable.h"
#include "platform/basic/NumberRules.h"
#include "platform/statlib/StatLib.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace distributions {

namespace {

class Press {
public:
    explicit Press(const CalculatorInput& input)
        : in_(input)
    {
    }

    // The value of box b: the number its text begins with.
    double value(int b) const { return basic::leadingNumber(in_.boxes[size_t(b - 1)]); }
    bool numeric(int b) const { return basic::isNumericText(in_.boxes[size_t(b - 1)]); }

    bool refuse(const QString& message, std::vector<int> reset, int focus)
    {
        result.refusal = Refusal { message, std::move(reset), focus };
        return false;
    }
    // The numeric test of the named boxes, refused with the focus on X.
    bool requireNumeric(std::initializer_list<int> boxes)
    {
        for (int b : boxes) {
            if (!numeric(b))
                return refuse(messages::InvalidData, {}, 1);
        }
        return true;
    }
    bool requireInRange(std::initializer_list<int> boxes)
    {
        for (int b : boxes) {
            if (std::fabs(value(b)) > InputLimit)
                return refuse(messages::OutOfRange, {}, b);
        }
        return true;
    }

    // The continuous distributions' curve; the marker spans the y axis as it stands after the curve.
    void plot(std::vector<QPointF> curve, std::optional<double> newMax)
    {
        if (curve.empty()) {
            // Densities the plot cannot draw: the chart is blanked and says why.
            result.blankChart = true;
            result.plotNote = messages::NoDensity;
            return;
        }
        result.plotted = true;
        result.curve = std::move(curve);
        result.yAxisMax = newMax;
        result.markerX = value(1);
        result.markerBottom = in_.yAxisMin;
        result.markerTop = newMax ? *newMax : in_.yAxisMax;
    }
    void finish(double probability)
    {
        result.hasResult = true;
        result.probability = probability;
        result.resultText = resultText(probability, in_.complement);
    }

    const CalculatorInput& in_;
    CalculatorResult result;
};

// Just above the highest density drawn; none when no density is a number above 0 that the factor keeps
// finite.
std::optional<double> upperEnd(double ymax)
{
    const double top = 1.001 * ymax;
    if (top > 0 && std::isfinite(top))
        return top;
    return std::nullopt;
}

// A fixed grid steps past a peak narrower than a few of its steps: chi-square with 1E9 degrees of freedom
// has its grid points 1.2E7 apart and its peak 45,000 wide, and drew nothing. Such a curve is drawn on a
// grid centred on its peak, 20 points to a standard deviation, as the normal curve is.
constexpr double StepsPerDeviation = 4;

std::vector<double> peakGrid(double peak, double sd)
{
    std::vector<double> xs;
    xs.reserve(CurvePoints);
    for (int k = 1; k <= CurvePoints; ++k)
        xs.push_back(peak + sd * (0.05 * (k - 81)));
    return xs;
}

// The densities of a continuous distribution over its grid, and the upper end of the y axis just above
// the highest; none when no density can be drawn.
template <class Density>
std::pair<std::vector<QPointF>, std::optional<double>> densityCurve(
    const std::vector<double>& xs, Density density)
{
    std::vector<QPointF> curve;
    curve.reserve(xs.size());
    double ymax = 0;
    for (const double x : xs) {
        const double y = density(x);
        curve.emplace_back(x, y);
        ymax = std::max(ymax, y);
    }
    const std::optional<double> top = upperEnd(ymax);
    if (!top)
        curve.clear();
    return { std::move(curve), top };
}

void normal(Press& p)
{
    if (!(p.value(3) > 0)) {
        p.refuse(messages::NormalSd, { 3 }, 3);
        return;
    }
    if (!p.requireNumeric({ 3, 2, 1 }) || !p.requireInRange({ 1, 2, 3 }))
        return;
    const double mean = p.value(2);
    const double sd = p.value(3);
    // The shape of the density scaled to the axis top (peak near 0.95 of it); z steps by repeated addition.
    const double top = p.in_.yAxisMax;
    std::vector<QPointF> curve;
    curve.reserve(CurvePoints);
    double z = -4;
    for (int k = 1; k <= 80; ++k) {
        curve.emplace_back(sd * z + mean, 0.95 * top * NormalDensityTable[size_t(81 - k)] / 0.4);
        z += 0.05;
    }
    z = 0;
    for (int k = 1; k <= 81; ++k) {
        curve.emplace_back(sd * z + mean, 0.95 * top * NormalDensityTable[size_t(k - 1)] / 0.4);
        z += 0.05;
    }
    p.plot(std::move(curve), std::nullopt);
    p.finish(statlib::GetDFNormal(p.value(1), mean, sd));
}

void studentT(Press& p)
{
    // The third box is not a parameter of t and is disabled in its layout, so it is not tested.
    if (!(p.value(2) > 0)) {
        p.refuse(messages::DegreesOfFreedom, { 2 }, 2);
        return;
    }
    if (!p.requireNumeric({ 2, 1 }) || !p.requireInRange({ 1, 2 }))
        return;
    const double df = p.value(2);
    // The grid holds 0, where the density peaks whatever the degrees of freedom: no peak is stepped past.
    std::vector<double> xs;
    xs.reserve(CurvePoints);
    for (int k = 1; k <= CurvePoints; ++k)
        xs.push_back(k <= 80 ? -10 + 0.125 * (k - 1) : 0.125 * (k - 81));
    // Scaled to this curve alone: the marker of the previous press must not lift the axis again.
    auto [curve, top] = densityCurve(xs, [df](double x) { return statlib::TF(x, df); });
    p.plot(std::move(curve), top);
    p.finish(statlib::GetDFT(p.value(1), df));
}

void chiSquare(Press& p)
{
    if (!(p.value(2) > 0) || !(p.value(3) > 0)) {
        p.refuse(messages::DegreesOfFreedom, { 2, 3 }, 2);
        return;
    }
    if (!p.requireNumeric({ 3, 2, 1 }) || !p.requireInRange({ 1, 2 }))
        return;
    const double df = p.value(2);
    const double h = (df + df) / CurvePoints;
    const double sd = std::sqrt(df + df);
    std::vector<double> xs;
    if (StepsPerDeviation * h > sd) {
        xs = peakGrid(df - 2, sd); // beyond 810 degrees of freedom, where the peak lies at df - 2
    } else {
        xs.reserve(CurvePoints);
        for (int k = 1; k <= CurvePoints; ++k)
            xs.push_back(k * h);
    }
    auto [curve, top] = densityCurve(xs, [df](double x) { return statlib::ChisqF(x, df); });
    p.plot(std::move(curve), top);
    p.finish(statlib::GetDFChisq(p.value(1), df));
}

void fisherF(Press& p)
{
    if (!(p.value(2) > 0)) {
        p.refuse(messages::DegreesOfFreedom, { 2 }, 2);
        return;
    }
    if (!(p.value(3) > 0)) {
        p.refuse(messages::DegreesOfFreedom, { 3 }, 3);
        return;
    }
    if (!p.requireNumeric({ 3, 2, 1 }) || !p.requireInRange({ 1, 2, 3 }))
        return;
    const double df1 = p.value(2);
    const double df2 = p.value(3);
    const auto density = [df1, df2](double x) { return statlib::FF(x, df1, df2); };
    // The spread of F where it has one (more than 4 degrees of freedom below); a narrow one needs both
    // degrees of freedom beyond about 200, and its peak lies near 1.
    const double variance = df2 > 4
        ? 2 * df2 * df2 * (df1 + df2 - 2) / (df1 * (df2 - 2) * (df2 - 2) * (df2 - 4))
        : std::numeric_limits<double>::infinity();
    const double sd = std::sqrt(variance);
    if (StepsPerDeviation * 0.025 > sd) {
        auto [curve, top] = densityCurve(peakGrid((df1 - 2) / df1 * (df2 / (df2 + 2)), sd), density);
        p.plot(std::move(curve), top);
    } else {
        std::vector<double> xs;
        xs.reserve(CurvePoints - 1);
        for (int k = 2; k <= CurvePoints; ++k)
            xs.push_back(0.025 * k);
        auto [curve, top] = densityCurve(xs, density);
        // The density is not taken at 0, where it may be infinite.
        if (!curve.empty())
            curve.insert(curve.begin(), QPointF(0, 0));
        p.plot(std::move(curve), top);
    }
    p.finish(statlib::GetDFF(p.value(1), df1, df2));
}

void binomial(Press& p)
{
    if (!(p.value(2) > 0)) {
        p.refuse(messages::BinomialN, { 2, 3 }, 2);
        return;
    }
    if (p.value(3) < 0 || p.value(3) > 1) {
        p.refuse(messages::BinomialP, { 2, 3 }, 2);
        return;
    }
    if (!p.requireNumeric({ 3, 2, 1 }) || !p.requireInRange({ 1, 2 }))
        return;
    // Every case from the distribution itself (p = 0, p = 1, X beyond n), so "1-CDF" holds for all of them.
    p.finish(statlib::GetDFBinomial(p.value(1), p.value(2), p.value(3)));
}

void poisson(Press& p)
{
    if (!(p.value(2) > 0)) {
        p.refuse(messages::PoissonMean, { 2, 3 }, 2);
        return;
    }
    if (!p.requireNumeric({ 3, 2, 1 }) || !p.requireInRange({ 1, 2 }))
        return;
    p.finish(statlib::GetDFPoisson(p.value(1), p.value(2)));
}

void hypergeometric(Press& p)
{
    const double population = p.value(2);
    if (!(population > 0)) {
        p.refuse(messages::HyperN, { 2, 3 }, 2);
        return;
    }
    if (!(p.value(4) > 0)) {
        p.refuse(messages::HyperSample, { 4 }, 4);
        return;
    }
    if (population < p.value(4)) {
        p.refuse(messages::HyperSampleAboveN, { 4 }, 4);
        return;
    }
    if (p.value(3) < 0 || p.value(3) > 1) {
        p.refuse(messages::HyperP, { 2, 3 }, 3);
        return;
    }
    // The sample size is read by its leading number only, as it always was.
    if (!p.requireNumeric({ 3, 2, 1 }) || !p.requireInRange({ 1, 2, 4 }))
        return;
    const double x = basic::roundHalfEven(p.value(1), 0);
    p.finish(hypergeometricProbability(x, population, p.value(3), p.value(4)));
}

} // namespace

CalculatorResult evaluate(const CalculatorInput& input)
{
    Press press(input);
    switch (input.distribution) {
    case NormalIndex:
        normal(press);
        break;
    case TIndex:
        studentT(press);
        break;
    case ChiSquareIndex:
        chiSquare(press);
        break;
    case FIndex:
        fisherF(press);
        break;
    case BinomialIndex:
        press.result.blankChart = true;
        binomial(press);
        break;
    case PoissonIndex:
        press.result.blankChart = true;
        poisson(press);
        break;
    case HypergeometricIndex:
        press.result.blankChart = true;
        hypergeometric(press);
        break;
    default:
        break;
    }
    return press.result;
}

QString resultText(double probability, bool complement)
{
    return probabilityText(basic::roundHalfEven(complement ? 1 - probability : probability, 10));
}

QString probabilityText(double value)
{
    if (value == 0 || !(std::fabs(value) < 1e-4))
        return basic::numberText(value);
    // Fewest significant digits (at most 15) that give the 15-digit value back; written with a point
    // whatever the desktop's locale.
    char buf[64];
    auto written = [&buf](double x, int precision) {
        return std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision).ptr;
    };
    auto readBack = [&buf](const char* end) {
        double v = 0;
        std::from_chars(buf, end, v);
        return v;
    };
    const double target = readBack(written(value, 14));
    char* end = buf;
    for (int digits = 1; digits <= 15; ++digits) {
        end = written(value, digits - 1);
        if (readBack(end) == target)
            break;
    }
    return QString::fromLatin1(buf, end - buf).replace(u'e', u'E');
}

} // namespace distributions
