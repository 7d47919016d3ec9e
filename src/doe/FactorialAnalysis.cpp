// Factorial analysis: effect labels, sheet reading and validation, contrasts, sums of squares, tests.
#include "doe/FactorialAnalysis.h"

#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/statlib/Distributions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

namespace doe {

std::vector<unsigned> factorialEffectFactors(int k)
{
    std::vector<unsigned> effects;
    for (int order = 1; order <= k; ++order) {
        std::vector<unsigned> sameOrder;
        for (unsigned mask = 1; mask < (1u << k); ++mask)
            if (std::popcount(mask) == order)
                sameOrder.push_back(mask);
        // Lexicographic by the factor letters: compare the sorted letter strings.
        auto letters = [k](unsigned mask) {
            QString s;
            for (int j = 0; j < k; ++j)
                if (mask & (1u << j))
                    s += QChar(u'A' + j);
            return s;
        };
        std::sort(sameOrder.begin(), sameOrder.end(),
            [&](unsigned x, unsigned y) { return letters(x) < letters(y); });
        effects.insert(effects.end(), sameOrder.begin(), sameOrder.end());
    }
    return effects;
}

QStringList factorialEffectLabels(int k)
{
    QStringList labels;
    for (unsigned mask : factorialEffectFactors(k)) {
        QStringList letters;
        for (int j = 0; j < k; ++j)
            if (mask & (1u << j))
                letters << QString(QChar(u'A' + j));
        labels << (letters.size() == 1 ? QStringLiteral("Factor ") + letters.first() : letters.join(u'*'));
    }
    labels << QStringLiteral("Error");
    return labels;
}

std::optional<DesignSize> factorialDesignSize(const grid::SheetModel& sheet)
{
    const QString tag = sheet.tag();
    DesignSize size;
    if (!tag.isEmpty()) {
        const int p = tag.indexOf(u';');
        if (p < 0)
            return std::nullopt;
        size.r = basic::leadingNumber(tag.left(p));
        size.a = basic::leadingNumber(tag.mid(p + 1));
        return size;
    }
    size.r = sheet.maxCols();
    switch (sheet.maxRows()) {
    case 5:
        size.a = 2;
        break;
    case 9:
        size.a = 3;
        break;
    case 17:
        size.a = 4;
        break;
    case 33:
        size.a = 5;
        break;
    default:
        return std::nullopt; // no factor count of its own: never one left from an earlier sheet
    }
    return size;
}

FactorialRuns readFactorialRuns(const grid::SheetModel& sheet, int k, int r)
{
    FactorialRuns out;
    const int n = 1 << k;
    std::set<unsigned> seen;
    for (int t = 1; t <= n; ++t) {
        for (int j = 1; j <= r; ++j) {
            double v = 0;
            if (!basic::tryNumericValue(sheet.text(j, t), v)) {
                out.refusal = DesignRefusal::NullCell;
                return out;
            }
            out.values.push_back(v);
        }
        unsigned level = 0;
        for (int f = 0; f < k; ++f) {
            const QString sign = sheet.text(grid::rowHeaderColumn(f), t).trimmed();
            if (sign == QStringLiteral("+"))
                level |= 1u << f;
            else if (sign != QStringLiteral("-")) {
                out.refusal = DesignRefusal::NullCell;
                return out;
            }
        }
        if (!seen.insert(level).second) { // a combination twice leaves another one out
            out.refusal = DesignRefusal::NullCell;
            return out;
        }
        out.levels.push_back(level);
    }
    return out;
}

FactorialResult computeFactorial(const FactorialRuns& runs, int k, int r)
{
    FactorialResult res;
    res.k = k;
    res.r = r;
    res.runs = 1 << k;
    res.labels = factorialEffectLabels(k);
    const int n = res.runs;
    const std::size_t rr = std::size_t(r);
    // The run totals less the first value times r, held as double-double pairs: the difference of each
    // value from the first is added exactly, so a contrast keeps its digits when the responses share a
    // large part or the effect is small beside the others. The sums of squares within the runs and in all
    // are taken about a shift, with compensated sums.
    const double reference = runs.values.empty() ? 0 : runs.values.front();
    std::vector<basic::WideSum> total(static_cast<std::size_t>(n));
    basic::CompensatedSum ssError;
    for (int t = 0; t < n; ++t) {
        const auto first = runs.values.begin() + std::ptrdiff_t(std::size_t(t) * rr);
        for (auto it = first; it != first + std::ptrdiff_t(rr); ++it) {
            total[std::size_t(t)].add(-reference);
            total[std::size_t(t)].add(*it);
        }
        ssError.add(basic::shiftedMoments(first, first + std::ptrdiff_t(rr)).squaredDeviations);
    }
    res.ssError = ssError.value();
    res.ssTotal = basic::shiftedMoments(runs.values.begin(), runs.values.end()).squaredDeviations;

    const std::vector<unsigned> effects = factorialEffectFactors(k);
    for (unsigned mask : effects) {
        basic::WideSum sum;
        for (int t = 0; t < n; ++t) {
            // "+" as +1 and "-" as -1: the run is on the plus side when an even number of the
            // effect's factors stand at "-".
            const int minus = std::popcount(mask & ~runs.levels[std::size_t(t)]);
            const basic::WideSum& run = total[std::size_t(t)];
            sum.add(minus % 2 == 0 ? run.high() : -run.high());
            sum.add(minus % 2 == 0 ? run.low() : -run.low());
        }
        const double c = sum.value();
        res.contrast.push_back(c);
        res.effect.push_back(c / (double(n / 2) * r));
        res.ss.push_back(c * c / (double(n) * r));
    }
    res.dfError = n * (r - 1);
    res.dfTotal = n * r - 1;
    res.msError = res.ssError / res.dfError;
    if (res.ssTotal > 0)
        for (double s : res.ss)
            res.percent.push_back(s / res.ssTotal * 100);
    if (res.ssError > 0) {
        for (double s : res.ss) {
            const double f = s / res.msError;
            res.f0.push_back(f);
            res.pValue.push_back(statlib::GetUpperDFF(f, 1, res.dfError));
        }
    }
    for (int f = 0; f < k; ++f) {
        basic::WideSum low, high;
        int nLow = 0, nHigh = 0;
        for (int t = 0; t < n; ++t) {
            const basic::WideSum& run = total[std::size_t(t)];
            if (runs.levels[std::size_t(t)] & (1u << f)) {
                high.add(run);
                ++nHigh;
            } else {
                low.add(run);
                ++nLow;
            }
        }
        res.lowMean.push_back(reference + low.value() / (double(r) * nLow));
        res.highMean.push_back(reference + high.value() / (double(r) * nHigh));
    }
    return res;
}

bool factorialAllFinite(const FactorialResult& res)
{
    for (double v : { res.ssError, res.ssTotal, res.msError })
        if (!std::isfinite(v))
            return false;
    for (const std::vector<double>* figures :
        { &res.effect, &res.ss, &res.percent, &res.f0, &res.pValue, &res.lowMean, &res.highMean })
        for (double v : *figures)
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace doe
