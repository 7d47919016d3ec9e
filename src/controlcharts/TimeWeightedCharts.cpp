// The computations of the time-weighted and CV control charts.
#include "controlcharts/TimeWeightedCharts.h"

#include "controlcharts/C4Factor.h"
#include "controlcharts/ControlChartContent.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartGroup.h"
#include "platform/statlib/CoefficientOfVariation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <utility>

namespace controlcharts {

namespace {

double twRound8(double v)
{
    return basic::roundHalfEven(v, 8);
}

// a + b for values of at most 8 decimals (a CUSUM's shown sum and a rounded distance): the sum of the
// decimals they stand for, as its nearest double. The sum of the doubles would add their binary errors,
// which show where the sum is much smaller than its terms (0.63404347 - 0.56390926).
double twDecimalSum(double a, double b)
{
    const double unitsA = a * 1e8, unitsB = b * 1e8;
    if (std::fabs(unitsA) < 0x1p51 && std::fabs(unitsB) < 0x1p51) {
        const double wholeA = std::nearbyint(unitsA), wholeB = std::nearbyint(unitsB);
        if (wholeA / 1e8 == a && wholeB / 1e8 == b)
            return (wholeA + wholeB) / 1e8;
    }
    return a + b;
}

} // namespace

double twShownValue(double v)
{
    // The double nearest a decimal of at most 8 places below 1e6 (at most 14 digits) has a shortest
    // form of at most 14 digits: it is its own 15-digit value, found without writing its digits.
    if (std::fabs(v) < 1e6) {
        const double n = std::nearbyint(v * 1e8);
        const double c = n / 1e8;
        if (c == v)
            return v;
        // A sum of two such values lands a unit of the last place or so off the double c nearest the
        // decimal D = n / 1e8. One unit off, v lies within two units (4.5e-16 |v|) of D, closer than half
        // a unit of v's 15th digit (above 5e-16 |v|), and D has at most 14 digits: v's 15-digit text is D,
        // which reads back as c. (n = 0 would compare v with zero, not with a nearby decimal.)
        if (n != 0 && std::nextafter(c, v) == v)
            return c;
    }
    return shownValue(v);
}

namespace {

} // namespace

std::vector<double> NumberBlock::rowMeans() const
{
    std::vector<double> means;
    means.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        basic::workDone(cols);
        const double* v = &values[static_cast<std::size_t>(r) * cols];
        // About the row's first value: means far from zero keep the digits their values share.
        means.push_back(cols > 1 ? basic::shiftedMoments(v, v + cols).mean : cols == 1 ? v[0] : 0);
    }
    return means;
}

double sampleStdDev(const double* v, int count)
{
    if (count < 2)
        return 0;
    // About the first value; equal values carry no spread at all.
    return std::sqrt(basic::shiftedMoments(v, v + count).variance());
}

double SigmaEstimate::plotted() const
{
    return fromSubgroups ? sigma / std::sqrt(static_cast<double>(subgroupSize)) : sigma;
}

SigmaEstimate EstimateProcessSigma(const NumberBlock& b)
{
    SigmaEstimate e;
    e.valueCount = b.rows * b.cols;
    if (b.cols <= 1) {
        if (b.rows < 2)
            return e;
        // The moving ranges of the x-MR chart.
        basic::CompensatedSum sum;
        basic::movingRanges(b.rows, [&](int r) { return b.at(r, 0); }, [&](int, double range) { sum.add(range); });
        e.sigma = sum.value() / (b.rows - 1) / 1.128;
        return e;
    }
    e.fromSubgroups = true;
    e.subgroupSize = b.cols;
    if (b.rows < 2)
        return e; // one subgroup row forms no estimate
    basic::CompensatedSum sum;
    for (int r = 0; r < b.rows; ++r)
        sum.add(sampleStdDev(&b.values[static_cast<std::size_t>(r) * b.cols], b.cols));
    e.sigma = sum.value() / b.rows / c4Factor(b.cols);
    return e;
}

namespace {

void twReserve(std::size_t n, std::initializer_list<std::vector<double>*> columns)
{
    for (std::vector<double>* c : columns)
        c->reserve(n);
}

} // namespace

CusumResult computeCusum(std::vector<double> means, double target, double sigma, double h, double k)
{
    const int count = static_cast<int>(means.size());
    return computeCusum(NumberBlock { count, 1, std::move(means) }, target, sigma, h, k);
}

CusumResult computeCusum(const NumberBlock& samples, double target, double sigma, double h, double k)
{
    CusumResult res;
    res.hd = twRound8(sigma * h);
    const auto n = static_cast<std::size_t>(samples.rows);
    twReserve(n, { &res.x, &res.u, &res.l, &res.cPlus, &res.cMinus, &res.nPlus, &res.nMinus });
    res.outUp.reserve(n);
    res.outDown.reserve(n);
    basic::WideSum count;
    count.add(static_cast<double>(samples.cols));
    double cp = 0, cm = 0;
    int np = 0, nm = 0;
    for (int r = 0; r < samples.rows; ++r) {
        basic::workDone(samples.cols);
        const double* v = &samples.values[static_cast<std::size_t>(r) * samples.cols];
        const double x = samples.cols > 1 ? basic::shiftedMoments(v, v + samples.cols).mean : v[0];
        // The sample's distance from the target summed exactly from its values, and less the reference
        // value rounded once: a mean far from zero keeps the digits it shares with the target, which the
        // mean as one double has lost.
        basic::WideSum distance;
        for (int c = 0; c < samples.cols; ++c) {
            distance.add(v[c]);
            distance.add(-target);
        }
        basic::WideSum above = basic::wideQuotient(distance, count);
        basic::WideSum below = basic::wideNegated(above);
        above.addProduct(-k, sigma);
        below.addProduct(-k, sigma);
        const double u = twRound8(above.value());
        const double l = twRound8(below.value());
        // The previous sums are those the grid shows.
        const double up = twShownValue(twDecimalSum(cp, u));
        const double down = twShownValue(twDecimalSum(cm, l));
        // An overflowed sum would go on as inf or, less inf, as NaN, which the tests below read as 0.
        if (!std::isfinite(res.hd) || !std::isfinite(x) || !std::isfinite(up) || !std::isfinite(down)) {
            res.finite = false;
            break;
        }
        if (up > 0) {
            cp = up;
            ++np;
        } else {
            cp = 0;
            np = 0;
        }
        if (down > 0) {
            cm = down;
            ++nm;
        } else {
            cm = 0;
            nm = 0;
        }
        res.x.push_back(x);
        res.u.push_back(u);
        res.l.push_back(l);
        res.cPlus.push_back(cp);
        res.cMinus.push_back(cm);
        res.nPlus.push_back(np);
        res.nMinus.push_back(nm);
        res.outUp.push_back(cp > res.hd);
        res.outDown.push_back(cm > res.hd);
    }
    return res;
}

EwmaResult computeEwma(const std::vector<double>& means, double target, double sigma, double l, double lambda)
{
    EwmaResult res;
    const std::size_t n = means.size();
    twReserve(n, { &res.x, &res.z, &res.ucl, &res.lcl });
    res.gridMark.reserve(n);
    res.chartMark.reserve(n);
    double z = target;
    const double factor = lambda / (2 - lambda);
    // The limits depend on the sample only through (1 - lambda)^(2i). Once that power is below 2^-60,
    // every later one is too (it falls with i, and pow errs by less than a unit of its last place),
    // and 1 less any of them rounds to 1: the width no longer changes and pow is not called again.
    // Limits of a width already met are those computed for it then.
    bool settled = false;
    double lastW = std::numeric_limits<double>::quiet_NaN(), ucl = 0, lcl = 0, uclShown = 0, lclShown = 0;
    for (std::size_t i = 0; i < n; ++i) {
        basic::workDone();
        const double x = twShownValue(means[i]);
        // lambda x + (1 - lambda) z as z + lambda x - lambda z with exact products, rounded once: x and z
        // far from zero keep the digits they share.
        basic::WideSum next;
        next.add(z);
        next.addProduct(lambda, x);
        next.addProduct(-lambda, z);
        z = twRound8(next.value());
        double w = lastW;
        if (!settled) {
            const double power = std::pow(1 - lambda, 2.0 * static_cast<double>(i + 1));
            settled = power < 0x1p-60;
            w = std::sqrt(factor * (1 - power));
        }
        if (std::bit_cast<std::uint64_t>(w) != std::bit_cast<std::uint64_t>(lastW)) {
            lastW = w;
            ucl = target + l * sigma * w;
            lcl = target - l * sigma * w;
            uclShown = twRound8(ucl);
            lclShown = twRound8(lcl);
        }
        if (!std::isfinite(z) || !std::isfinite(ucl) || !std::isfinite(lcl)) {
            res.finite = false;
            return res;
        }
        res.x.push_back(x);
        res.z.push_back(z);
        res.ucl.push_back(uclShown);
        res.lcl.push_back(lclShown);
        res.gridMark.push_back(z > ucl || z < lcl);
        res.chartMark.push_back(z > uclShown || z < lclShown);
    }
    return res;
}

EwmaResult computeMovingAverage(const std::vector<double>& means, double target, double sigma, int span)
{
    EwmaResult res;
    const std::size_t n = means.size();
    twReserve(n, { &res.z, &res.ucl, &res.lcl });
    res.gridMark.reserve(n);
    res.chartMark.reserve(n);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = twShownValue(means[i]);
    // The window's samples summed exactly as a double-double: neither samples far from zero nor a long
    // series lose a digit, so the window need not be summed afresh.
    basic::WideSum window;
    int lastM = 0; // the limits of a window size already met are those computed for it then
    double ucl = 0, lcl = 0, uclShown = 0, lclShown = 0;
    for (std::size_t i = 0; i < n; ++i) {
        basic::workDone();
        const int m = std::min(static_cast<int>(i) + 1, span);
        window.add(x[i]);
        if (static_cast<int>(i) + 1 > span)
            window.add(-x[i - static_cast<std::size_t>(span)]);
        const double z = twRound8(basic::roundedQuotient(window, m));
        if (m != lastM) {
            lastM = m;
            const double half = 3 * sigma / std::sqrt(static_cast<double>(m));
            ucl = target + half;
            lcl = target - half;
            uclShown = twRound8(ucl);
            lclShown = twRound8(lcl);
        }
        if (!std::isfinite(z) || !std::isfinite(ucl) || !std::isfinite(lcl)) {
            res.finite = false;
            break;
        }
        res.z.push_back(z);
        res.ucl.push_back(uclShown);
        res.lcl.push_back(lclShown);
        res.gridMark.push_back(z > ucl || z < lcl);
        res.chartMark.push_back(z > uclShown || z < lclShown);
    }
    x.resize(res.z.size());
    res.x = std::move(x);
    return res;
}

void loadStepSeries(chart::ChartGroup& g, int series, const std::vector<double>& perSample)
{
    const std::size_t n = perSample.size();
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const double last = n > 0 ? perSample.back() : 0;
    std::size_t settled = n; // every sample from here on has the last value, bit for bit
    while (settled > 0 && bits(perSample[settled - 1]) == bits(last))
        --settled;
    // A point write equal to the kept value is not stored: a zero of the other sign would read back
    // as the kept zero. Such steps, and limits that settle late, are written whole.
    bool whole = n == 0 || settled > n / 2 || !std::isfinite(last);
    for (std::size_t i = 0; i < settled && !whole; ++i)
        whole = perSample[i] == last;
    if (whole) {
        std::vector<double> steps;
        steps.reserve(2 * n);
        for (const double v : perSample) {
            steps.push_back(v);
            steps.push_back(v);
        }
        g.assignY(series, std::move(steps));
        return;
    }
    g.fillY(series, static_cast<int>(2 * n), last);
    for (std::size_t i = 0; i < settled; ++i) {
        const int point = static_cast<int>(2 * i + 1);
        g.setY(series, point, perSample[i]);
        g.setY(series, point + 1, perSample[i]);
    }
}

std::optional<std::vector<double>> subgroupCVs(const NumberBlock& b)
{
    std::vector<double> cvs;
    cvs.reserve(static_cast<std::size_t>(b.rows));
    for (int r = 0; r < b.rows; ++r) {
        basic::workDone(b.cols);
        const double* v = &b.values[static_cast<std::size_t>(r) * b.cols];
        const basic::ShiftedMoments m = basic::shiftedMoments(v, v + b.cols);
        const double mean = m.mean;
        const double cv = std::sqrt(m.variance()) / mean;
        if (mean == 0 || !std::isfinite(cv))
            return std::nullopt;
        cvs.push_back(basic::roundHalfEven(cv, 6));
    }
    return cvs;
}

int cvSizeColumn(int n)
{
    if (n <= 10)
        return n - 2;
    if (n <= 45)
        return 9 + (n - 11) / 5;
    if (n <= 59)
        return 16;
    if (n == 60)
        return 17;
    if (n <= 70)
        return 18;
    if (n <= 80)
        return 19;
    if (n <= 99)
        return 20;
    return 21;
}

int cvRow(double cv)
{
    const double r2 = basic::roundHalfEven(cv, 2);
    const double row = r2 > cv ? 100 * r2 - 2 : 100 * r2 - 1;
    return static_cast<int>(std::lround(row));
}

namespace {

struct CvBand {
    double step;
    int most;
    double correction;
    bool roundProbability;
};

CvBand cvUpperBand(int column, int row)
{
    constexpr CvBand Fine { 0.0003, 7000, 0.00005, true };
    constexpr CvBand Bands[3] = { { 0.003, 1000, 0.001, false }, { 0.1, 1000, 0.01, false },
        { 1, 1000, 0.1, false } };
    // First rows of bands 1, 2 and 3 for the columns 1..10; 100 where a band does not occur.
    constexpr int Starts[10][3] = { { 34, 49, 63 }, { 43, 66, 70 }, { 52, 72, 78 }, { 58, 78, 83 },
        { 59, 83, 89 }, { 64, 89, 95 }, { 70, 92, 100 }, { 72, 93, 100 }, { 87, 100, 100 },
        { 90, 100, 100 } };
    if (column < 1 || column > 10 || row < 0)
        return Fine;
    const int* s = Starts[column - 1];
    for (int band = 2; band >= 0; --band)
        if (row >= s[band])
            return Bands[band];
    return Fine;
}

// Steps from the start value until the probability crosses the target; the point ends a correction
// back towards the crossing.
std::optional<double> cvSearch(double start, double target, double low, double high, double step, int most,
    double correction, int decimals, int n, double cv)
{
    auto prob = [&](double b, bool rounded) {
        const double p = statlib::Simpson38(0.0, b, 10000.0, n, cv);
        return rounded ? basic::roundHalfEven(p, decimals) : p;
    };
    double b = start;
    const double r = basic::roundHalfEven(prob(b, true), decimals);
    if (r >= low && r <= high)
        return b;
    if (!std::isfinite(r))
        return std::nullopt;
    const int dir = r > high ? -1 : 1;
    const bool roundInLoop = decimals > 0;
    for (int i = 0; i < most; ++i) {
        // Each probability integrates over 10,000 subintervals.
        basic::workDone(10000);
        b += dir * step;
        const double p = prob(b, roundInLoop);
        if ((dir > 0 && p >= target) || (dir < 0 && p <= target))
            return b - dir * correction;
    }
    return std::nullopt;
}

} // namespace

CvLimits CVLimitSearch(int n, double cv)
{
    CvLimits out;
    const int column = cvSizeColumn(n);
    const int row = cvRow(cv);
    if (row < 0 || row > 99)
        return out;
    const double scale = std::sqrt(static_cast<double>(n) / (n - 1));

    const CvBand band = cvUpperBand(column, row);
    const double b0 = basic::roundHalfEven(statlib::CVHighBT(row, column), 4);
    // The probability in the loop is rounded only in the fine band; the start test always is.
    std::optional<double> b;
    {
        auto prob = [&](double x) { return statlib::Simpson38(0.0, x, 10000.0, n, cv); };
        const double r = basic::roundHalfEven(prob(b0), 6);
        if (r >= 0.99865 && r <= 0.99867) {
            b = b0;
        } else if (std::isfinite(r)) {
            const int dir = r > 0.99867 ? -1 : 1;
            double x = b0;
            for (int i = 0; i < band.most; ++i) {
                basic::workDone(10000);
                x += dir * band.step;
                double p = prob(x);
                if (band.roundProbability)
                    p = basic::roundHalfEven(p, 6);
                if ((dir > 0 && p >= 0.99865) || (dir < 0 && p <= 0.99865)) {
                    b = x - dir * band.correction;
                    break;
                }
            }
        }
    }
    const double a0 = basic::roundHalfEven(statlib::CVLowBT(row, column), 4);
    const std::optional<double> a = cvSearch(a0, 0.00135, 0.00135, 0.00137, 0.0001, 7000, 0, 7, n, cv);
    if (!b || !a)
        return out;
    out.ucl = basic::roundHalfEven(*b * scale, 5);
    out.lcl = basic::roundHalfEven(*a * scale, 8);
    out.found = std::isfinite(out.ucl) && std::isfinite(out.lcl);
    return out;
}

double meanSubgroupCV(const std::vector<double>& cvs)
{
    return basic::roundHalfEven(
        std::accumulate(cvs.begin(), cvs.end(), 0.0) / static_cast<double>(cvs.size()), 6);
}

CvChartResult computeCvChart(const std::vector<double>& cvs, double ucl, double cl, double lcl)
{
    CvChartResult r;
    r.ucl = basic::roundHalfEven(ucl, 4);
    r.cl = basic::roundHalfEven(cl, 6);
    r.lcl = basic::roundHalfEven(lcl, 4);
    r.low = std::min({ r.lcl, r.cl, r.ucl });
    r.high = std::max({ r.lcl, r.cl, r.ucl });
    r.shown.reserve(cvs.size());
    r.outside.reserve(cvs.size());
    for (const double v : cvs) {
        basic::workDone();
        const double shown = basic::roundHalfEven(v, 4);
        r.shown.push_back(shown);
        r.outside.push_back(shown > ucl || shown < lcl);
        r.low = std::min(r.low, v);
        r.high = std::max(r.high, v);
    }
    return r;
}

QString shortNumberText(double v)
{
    QString t = basic::numberText(v);
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QStringLiteral("-0.")))
        t.remove(1, 1);
    if (!t.startsWith(u'-'))
        t.prepend(u' ');
    return t;
}

} // namespace controlcharts
