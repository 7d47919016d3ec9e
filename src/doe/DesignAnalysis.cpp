// One-way and two-way design analyses: parameters, reading, two-pass sums of squares, tests, intervals.
#include "doe/DesignAnalysis.h"

#include "doe/DesignSheet.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/statlib/CriticalValues.h"
#include "platform/statlib/Distributions.h"
#include "platform/statlib/Levels.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace doe {

namespace {

// Turns the responses of a design sheet into the figures of a one-way or two-way analysis of
// variance. The size comes from the sheet's tag, or from the grid, in which case the tag is
// written for the next call. Responses are read into one flat vector, column after column, and the
// computations find levels and cells by position alone, so reader and computation must be given
// the same size. Both work on differences from the first response and report a design they cannot
// analyse through refusal. Check that field first: a refused result may be partly filled.
constexpr int NinetyFivePercent = 4; // level code of the 95 % intervals

// Mean and sum of squared deviations of values[first .. first + n), two compensated passes; the sum is
// exactly 0 when the values are all equal, whatever their decimals.
basic::ShiftedMoments designMoments(const std::vector<double>& values, std::size_t first, std::size_t n)
{
    // The slice must lie inside values; both computations compare the vector's length with the
    // design before they come here.
    const auto begin = values.begin() + std::ptrdiff_t(first);
    return basic::shiftedMoments(begin, begin + std::ptrdiff_t(n));
}

// The values less the first of them: differences of nearby values are exact, so means and squared
// deviations keep the digits that a large common offset (100000000.1, .2, .4) would swallow.
std::vector<double> shifted(const std::vector<double>& values, double& reference)
{
    // Sums of squares do not depend on the reference, so only the means need it added back. An
    // empty vector gives reference 0 and an empty result.
    reference = values.empty() ? 0 : values.front();
    std::vector<double> out(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        out[k] = values[k] - reference;
    return out;
}

// Values near the ends of the number range overflow a square or a sum: such a report would show
// "inf" or "NaN", so the analysis refuses it like any other design it cannot analyse. The means are
// held less the shift.
bool designAllFinite(
    std::initializer_list<double> figures, double shift, const std::vector<double>& means, double halfWidth)
{
    for (double v : figures)
        if (!std::isfinite(v))
            return false;
    // Each mean is tested at both ends of its interval with the shift put back, since a finite
    // difference can still overflow once a large shift is added.
    for (double m : means)
        if (!std::isfinite(shift + (m - halfWidth)) || !std::isfinite(shift + (m + halfWidth)))
            return false;
    return true;
}

double upperTail(double f0, int df1, int df2)
{
    return statlib::GetUpperDFF(f0, df1, df2);
}

} // namespace

// NaN, 0 and 2.5 all fail. The cap of 1e6 keeps an accepted count within the range of int.
bool isWholeCount(double v)
{
    return std::isfinite(v) && v >= 1 && v == std::floor(v) && v <= 1e6;
}

// A tag such as "3;4" gives r = 3 and a = 4, and b stays 0. The numbers are returned as read,
// without a test that they are whole or positive.
std::optional<DesignSize> onewayDesignSize(grid::SheetModel& sheet)
{
    const QString tag = sheet.tag();
    DesignSize size;
    if (tag.size() > 1) {
        const int p = tag.indexOf(u';');
        if (p < 0)
            return std::nullopt;
        size.r = basic::leadingNumber(tag.left(p));
        size.a = basic::leadingNumber(tag.mid(p + 1));
    } else {
        // The grid has one row more than there are experiments: 6 rows and 4 columns give r = 5
        // and a = 4.
        size.r = sheet.maxRows() - 1;
        size.a = sheet.maxCols();
        DesignVariables v;
        v.DesignReplicates = size.r;
        v.DesignLevelsA = size.a;
        sheet.setTag(DesignParameterText(DesignOneWay, v));
    }
    return size;
}

std::optional<DesignSize> twowayDesignSize(grid::SheetModel& sheet)
{
    const QString tag = sheet.tag();
    DesignSize size;
    if (!tag.isEmpty()) {
        const int p = tag.indexOf(u';');
        // Both separators must be present. In "3;2;4" they stand at 1 and 3, which gives r = 3, a
        // = 2, b = 4.
        const int q = p < 0 ? -1 : tag.indexOf(u';', p + 1);
        if (q < 0)
            return std::nullopt;
        size.r = basic::leadingNumber(tag.left(p));
        size.a = basic::leadingNumber(tag.mid(p + 1, q - p - 1));
        size.b = std::nearbyint(basic::leadingNumber(tag.mid(q + 1)));
        return size;
    }
    // The replicate number is read from the label's thirteenth character on, and the last
    // experiment row carries the highest one, which is r.
    const QString label = sheet.text(grid::rowHeaderColumn(1), sheet.maxRows() - 1);
    size.r = basic::leadingNumber(label.mid(12));
    size.a = sheet.maxCols();
    // Leaving here also keeps the division below from a zero divisor.
    if (size.r <= 0)
        return std::nullopt;
    // 12 experiment rows with r = 3 give b = 4. The quotient is rounded, so rows that do not
    // divide evenly still yield a whole b.
    size.b = std::nearbyint((sheet.maxRows() - 1) / size.r);
    DesignVariables v;
    v.DesignReplicates = size.r;
    v.DesignLevelsA = size.a;
    v.DesignLevelsB = size.b;
    sheet.setTag(DesignParameterText(DesignTwoWay, v));
    return size;
}

// After a refusal, values holds just the cells read before the refused one, so its length no
// longer matches the design.
DesignResponses readDesignResponses(const grid::SheetModel& sheet, int cols, int rows)
{
    DesignResponses out;
    // A negative count would become a huge unsigned number, hence the clamp to 0 before the cast.
    out.values.reserve(std::size_t(std::max(0, cols)) * std::size_t(std::max(0, rows)));
    for (int c = 1; c <= cols; ++c) {
        for (int r = 1; r <= rows; ++r) {
            double v = 0;
            if (!basic::tryNumericValue(sheet.text(c, r), v)) {
                out.refusal = DesignRefusal::NullCell;
                return out;
            }
            if (v < 0) {
                out.refusal = DesignRefusal::NegativeValue;
                return out;
            }
            out.values.push_back(v); // 0 counts as the value 0 in its own place
        }
    }
    return out;
}

int designTRow(int dfError)
{
    return statlib::TTableRow(dfError);
}

// Worked example: two levels of two replicates, 1 3 | 5 7, are held as 0 2 | 4 6 with shift 1. The
// level means are 1 and 5, the overall mean 3, ssError 2 + 2 = 4, ssFactor (4 + 4) * 2 = 16 and
// ssTotal 20. With 2 error degrees of freedom msError is 2 and f0 is 8.
OnewayDesignResult computeOnewayDesign(const std::vector<double>& values, int levels, int replicates)
{
    OnewayDesignResult res;
    res.levels = levels;
    res.replicates = replicates;
    res.dfTotal = levels * replicates - 1;
    res.dfFactor = levels - 1;
    res.dfError = res.dfTotal - res.dfFactor;
    // The counts are tested before they are cast to unsigned, and the length before any slice is
    // taken.
    if (levels < 1 || replicates < 1 || values.size() != std::size_t(levels) * std::size_t(replicates)) {
        res.refusal = DesignRefusal::ImproperDesign;
        return res;
    }
    const std::size_t r = std::size_t(replicates);
    const std::vector<double> dev = shifted(values, res.shift);
    res.levelMeans.resize(std::size_t(levels));
    basic::CompensatedSum ssError;
    for (int i = 0; i < levels; ++i) {
        const basic::ShiftedMoments m = designMoments(dev, std::size_t(i) * r, r);
        res.levelMeans[std::size_t(i)] = m.mean;
        ssError.add(m.squaredDeviations);
    }
    res.ssError = ssError.value();
    const basic::ShiftedMoments all = designMoments(dev, 0, dev.size());
    res.ssTotal = all.squaredDeviations;
    // Summed from the level means instead of taken as ssTotal - ssError, which could lose digits
    // or turn slightly negative when the error dominates.
    basic::CompensatedSum ssFactor;
    for (double m : res.levelMeans)
        ssFactor.add((m - all.mean) * (m - all.mean));
    res.ssFactor = ssFactor.value() * double(replicates);
    // One replicate leaves no error degrees of freedom, one level no factor degrees of freedom,
    // and equal values within every level no error to divide by. Means and sums of squares are
    // already filled at this point, while the F test is not.
    if (res.dfError == 0 || res.dfFactor == 0 || res.ssError == 0 || !std::isfinite(res.ssError)) {
        res.refusal = DesignRefusal::ImproperDesign;
        return res;
    }
    res.msFactor = res.ssFactor / res.dfFactor;
    res.msError = res.ssError / res.dfError;
    res.f0 = res.msFactor / res.msError;
    res.pValue = upperTail(res.f0, res.dfFactor, res.dfError);
    res.tRow = designTRow(res.dfError);
    res.tValue = statlib::Estt(res.tRow, NinetyFivePercent);
    res.meanHalfWidth = res.tValue * std::sqrt(res.msError / replicates);
    res.differenceHalfWidth = res.tValue * std::sqrt((1.0 / replicates + 1.0 / replicates) * res.msError);
    double widest = 0;
    for (double m : res.levelMeans)
        widest = std::max(widest, std::fabs(m));
    // No difference of two means exceeds twice the widest mean in size, so that one figure covers
    // the interval ends of every pair.
    if (!designAllFinite({ res.ssFactor, res.ssError, res.ssTotal, res.msFactor, res.msError, res.f0, res.pValue,
                             res.meanHalfWidth, res.differenceHalfWidth, 2 * widest + res.differenceHalfWidth },
            res.shift, res.levelMeans, res.meanHalfWidth))
        res.refusal = DesignRefusal::ImproperDesign;
    return res;
}

// Worked example with a = b = r = 2: cells 1 3, 5 7 (first column) and 2 4, 10 12 (second) have
// shifted means 1, 5, 2, 10 and overall mean 4.5. That gives ssA 18, ssB 72, ssAB 8 and ssError 8,
// which add up to ssTotal 106.
TwowayDesignResult computeTwowayDesign(const std::vector<double>& values, int a, int b, int r)
{
    TwowayDesignResult res;
    res.a = a;
    res.b = b;
    res.r = r;
    res.dfTotal = a * b * r - 1;
    res.dfA = a - 1;
    res.dfB = b - 1;
    res.dfAB = res.dfA * res.dfB;
    res.dfError = a * b * (r - 1);
    if (a < 1 || b < 1 || r < 1 || values.size() != std::size_t(a) * std::size_t(b) * std::size_t(r)) {
        res.refusal = DesignRefusal::ImproperDesign;
        return res;
    }
    const std::size_t rr = std::size_t(r), bb = std::size_t(b);
    const std::vector<double> dev = shifted(values, res.shift);
    res.cellMean.resize(std::size_t(a) * bb);
    basic::CompensatedSum ssError;
    // Cell k belongs to level k / b of A and k % b of B, counted from 0. With b = 3 and r = 2,
    // cell 4 is (1, 1) and takes entries 8 and 9.
    for (std::size_t k = 0; k < res.cellMean.size(); ++k) {
        const basic::ShiftedMoments m = designMoments(dev, k * rr, rr);
        res.cellMean[k] = m.mean;
        ssError.add(m.squaredDeviations);
    }
    res.ssError = ssError.value();
    // Balanced cells: a level mean is the mean of its cell means.
    res.meanA.assign(std::size_t(a), 0.0);
    res.meanB.assign(bb, 0.0);
    for (std::size_t i = 0; i < std::size_t(a); ++i) {
        basic::CompensatedSum s;
        for (std::size_t j = 0; j < bb; ++j)
            s.add(res.cellMean[i * bb + j]);
        res.meanA[i] = s.value() / double(b);
    }
    for (std::size_t j = 0; j < bb; ++j) {
        basic::CompensatedSum s;
        for (std::size_t i = 0; i < std::size_t(a); ++i)
            s.add(res.cellMean[i * bb + j]);
        res.meanB[j] = s.value() / double(a);
    }
    const basic::ShiftedMoments all = designMoments(dev, 0, dev.size());
    res.ssTotal = all.squaredDeviations;
    res.grandMean = all.mean;
    const double gm = res.grandMean;
    basic::CompensatedSum ssA, ssB, ssAB;
    for (double m : res.meanA)
        ssA.add((m - gm) * (m - gm));
    for (double m : res.meanB)
        ssB.add((m - gm) * (m - gm));
    for (std::size_t i = 0; i < std::size_t(a); ++i)
        for (std::size_t j = 0; j < bb; ++j) {
            // What is left of a cell mean after both main effects. The shift cancels, being
            // subtracted twice and added twice.
            const double d = res.cellMean[i * bb + j] - res.meanA[i] - res.meanB[j] + gm;
            ssAB.add(d * d);
        }
    // Each squared deviation counts once per response behind its mean: b * r for a level of A, a *
    // r for a level of B, r for a cell.
    res.ssA = ssA.value() * double(b) * r;
    res.ssB = ssB.value() * double(a) * r;
    res.ssAB = ssAB.value() * double(r);
    if (res.dfA == 0 || res.dfB == 0 || res.dfAB == 0 || res.dfError == 0 || res.ssError == 0
        || !std::isfinite(res.ssError)) {
        res.refusal = DesignRefusal::ImproperDesign;
        return res;
    }
    res.msError = res.ssError / res.dfError;
    res.f0A = (res.ssA / res.dfA) / res.msError;
    res.f0B = (res.ssB / res.dfB) / res.msError;
    res.f0AB = (res.ssAB / res.dfAB) / res.msError;
    res.pA = upperTail(res.f0A, res.dfA, res.dfError);
    res.pB = upperTail(res.f0B, res.dfB, res.dfError);
    res.pAB = upperTail(res.f0AB, res.dfAB, res.dfError);
    res.tRow = designTRow(res.dfError);
    res.tValue = statlib::Estt(res.tRow, NinetyFivePercent);
    res.halfWidthA = res.tValue * std::sqrt(res.msError / (double(r) * b));
    res.halfWidthB = res.tValue * std::sqrt(res.msError / (double(r) * a));
    res.halfWidthCell = res.tValue * std::sqrt(res.msError / r);
    // The three sets of means have different half-widths, so each needs its own call; the single
    // figures go with the first.
    const bool finite = designAllFinite({ res.ssA, res.ssB, res.ssAB, res.ssError, res.ssTotal, res.msError,
                                            res.f0A, res.f0B, res.f0AB, res.pA, res.pB, res.pAB,
                                            res.shift + res.grandMean },
                            res.shift, res.meanA, res.halfWidthA)
        && designAllFinite({}, res.shift, res.meanB, res.halfWidthB)
        && designAllFinite({}, res.shift, res.cellMean, res.halfWidthCell);
    if (!finite)
        res.refusal = DesignRefusal::ImproperDesign;
    return res;
}

// A NaN p-value compares false and would give the second text; the computations refuse such a
// result beforehand.
QString designDecision(double pValue, double level)
{
    return pValue <= level ? QStringLiteral("Reject H0") : QStringLiteral("Fail to reject H0");
}

} // namespace doe
