// Gage R&R study: sheet layout, parameters and the average-and-range computation.
#include "gage/GageStudy.h"

#include "controlcharts/RangeDistribution.h"
#include "platform/basic/AccurateSums.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartTypes.h"
#include "platform/grid/SheetModel.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace gage {

namespace {

constexpr quint32 gageButtonFace = chart::rgb(240, 240, 240);
constexpr quint32 gageCaptionRed = chart::rgb(255, 0, 0);

// All rounding of the study goes through here, so one rule for ties holds for the readings, the
// averages and the report figures.
double gageRound(double v, int decimals)
{
    return basic::roundHalfEven(v, decimals);
}

void gageBold(grid::SheetModel& s, int col, int row, const QString& text)
{
    s.setText(col, row, text);
    s.setFontBold(grid::Block::cell(col, row), true);
}

// Rows m = 2..15; columns g = 1..15, then d2 for g above 15.
constexpr std::array<std::array<double, 16>, 14> gageD2Table { {
    { 1.414, 1.279, 1.231, 1.206, 1.191, 1.181, 1.173, 1.168, 1.164, 1.160, 1.157, 1.155, 1.153, 1.151, 1.150, 1.128 },
    { 1.912, 1.805, 1.769, 1.750, 1.739, 1.731, 1.726, 1.721, 1.718, 1.716, 1.714, 1.712, 1.710, 1.709, 1.708, 1.693 },
    { 2.239, 2.151, 2.120, 2.105, 2.096, 2.090, 2.085, 2.082, 2.080, 2.077, 2.076, 2.074, 2.073, 2.072, 2.071, 2.059 },
    { 2.481, 2.405, 2.379, 2.366, 2.358, 2.353, 2.349, 2.346, 2.344, 2.342, 2.340, 2.339, 2.338, 2.337, 2.337, 2.326 },
    { 2.673, 2.604, 2.581, 2.570, 2.563, 2.558, 2.555, 2.552, 2.550, 2.549, 2.547, 2.546, 2.545, 2.545, 2.544, 2.534 },
    { 2.830, 2.768, 2.747, 2.736, 2.730, 2.726, 2.723, 2.720, 2.719, 2.717, 2.716, 2.715, 2.714, 2.714, 2.713, 2.704 },
    { 2.963, 2.906, 2.886, 2.877, 2.871, 2.867, 2.864, 2.862, 2.860, 2.859, 2.858, 2.857, 2.856, 2.856, 2.855, 2.847 },
    { 3.078, 3.025, 3.006, 2.997, 2.992, 2.988, 2.986, 2.984, 2.982, 2.981, 2.980, 2.979, 2.978, 2.978, 2.977, 2.970 },
    { 3.179, 3.129, 3.112, 3.103, 3.098, 3.095, 3.092, 3.090, 3.089, 3.088, 3.087, 3.086, 3.085, 3.085, 3.084, 3.078 },
    { 3.269, 3.221, 3.205, 3.197, 3.192, 3.189, 3.187, 3.185, 3.184, 3.183, 3.182, 3.181, 3.180, 3.180, 3.179, 3.173 },
    { 3.350, 3.305, 3.289, 3.282, 3.277, 3.274, 3.272, 3.270, 3.269, 3.268, 3.267, 3.266, 3.266, 3.265, 3.265, 3.259 },
    { 3.424, 3.380, 3.366, 3.358, 3.354, 3.351, 3.349, 3.347, 3.346, 3.345, 3.344, 3.343, 3.343, 3.342, 3.342, 3.336 },
    { 3.491, 3.449, 3.435, 3.428, 3.424, 3.421, 3.419, 3.417, 3.416, 3.415, 3.415, 3.414, 3.413, 3.413, 3.412, 3.407 },
    { 3.553, 3.513, 3.499, 3.492, 3.488, 3.486, 3.484, 3.482, 3.481, 3.480, 3.479, 3.479, 3.478, 3.478, 3.477, 3.472 },
} };

} // namespace

// The test is on the value and not on the text, so 0 gets the blank too: 3 gives " 3" and -2 gives
// "-2".
QString gageNumberText(double value)
{
    const QString text = basic::numberText(value);
    return value >= 0 ? QStringLiteral(" ") + text : text;
}

// The order r, P, A must stay the same as in parseGageTag, which reads the text by position. Three
// replicates, ten parts and three appraisers give " 3; 10; 3".
QString gageParameterText(const GageSize& size)
{
    return gageNumberText(size.r) + u';' + gageNumberText(size.P) + u';' + gageNumberText(size.A);
}

std::optional<GageSize> parseGageTag(const QString& tag)
{
    const QStringList parts = tag.split(u';');
    // Fields after the third are ignored; fewer than three mean that the tag holds no gage sizes.
    if (parts.size() < 3)
        return std::nullopt;
    double v[3];
    for (int i = 0; i < 3; ++i)
        if (!basic::tryNumericValue(parts[i].trimmed(), v[i]))
            return std::nullopt;
    // Each number is rounded to the nearest whole one, halves away from zero. Only the form is
    // tested here, not the range: computeGage still needs sizes of at least 1.
    GageSize s;
    s.r = int(std::llround(v[0]));
    s.P = int(std::llround(v[1]));
    s.A = int(std::llround(v[2]));
    return s;
}

void layoutGageSheet(grid::SheetModel& s, const GageSize& size)
{
    const int r = size.r, P = size.P, A = size.A;
    s.setDefaultFontSize(8.25);
    s.setMaxCols(P);
    // One row more than the readings need: the last row holds the button.
    s.setMaxRows(A * r + 1);
    s.setRowHeaderCols(2);
    s.setColHeaderRows(1);
    // Automatic header texts are turned off because the part, appraiser and replicate labels are
    // written into the headers below.
    s.setColHeadersAutoText(0);
    s.setRowHeadersAutoText(false);
    const int appraiserCol = grid::rowHeaderColumn(0);
    const int replicateCol = grid::rowHeaderColumn(1);
    // Wider than 11 units, so that the bold labels and the button's caption read in full.
    s.setColWidth(appraiserCol, 14);
    s.setColWidth(replicateCol, 15);
    s.setRowHeight(grid::HeaderRow1, 15);
    gageBold(s, appraiserCol, grid::HeaderRow1, QStringLiteral("Gage R&R"));
    for (int i = 1; i <= P; ++i) {
        gageBold(s, i, grid::HeaderRow1, QStringLiteral("Part ") + gageNumberText(i));
        // The last part column is wider because its bottom cell carries the start button.
        s.setColWidth(i, i == P ? 20 : 11);
    }
    s.setRowHeaderColMerged(0, true);
    for (int a = 1; a <= A; ++a) {
        for (int t = 1; t <= r; ++t) {
            // Appraisers follow each other in blocks of r rows: with r = 3, appraiser 2 and
            // replicate 1 fall on row 4. computeGage expects the readings of a column in this same
            // order.
            const int row = (a - 1) * r + t;
            gageBold(s, appraiserCol, row, QStringLiteral("Appraiser ") + QChar(u'A' + (a - 1)));
            gageBold(s, replicateCol, row, QStringLiteral("Replicate ") + gageNumberText(t));
            s.setRowHeight(row, 15);
        }
    }
    const int buttonRow = A * r + 1;
    s.setRowHeight(buttonRow, 25);
    for (int i = 1; i <= P; ++i) {
        const grid::Block cell = grid::Block::cell(i, buttonRow);
        // Only the last column gets a real button. The other cells of the row become empty picture
        // cells in the button's face colour, so the row looks like one strip.
        if (i != P) {
            s.setBackColor(cell, gageButtonFace);
            s.setCellType(cell, grid::CellType::pictureOf({}));
        } else {
            s.setCellType(cell, grid::CellType::button(GageStartCaption, 5));
            s.setForeColor(cell, gageCaptionRed);
        }
    }
    // The sizes travel with the sheet, so parseGageTag can recover r, P and A without the dialog's
    // parameters.
    s.setTag(gageParameterText(size));
}

// Sizes outside both cases give 0, for example m = 1, or m above 15 with g above 1. computeGage
// divides 6.0 by the result, so such a size yields no usable factor.
double gageD2Star(int m, int g)
{
    // Every g above 15 shares the sixteenth column: m = 3 with g = 3 gives 1.769, and m = 3 with g
    // = 30 gives 1.693.
    if (m >= 2 && m <= 15 && g >= 1)
        return gageD2Table[std::size_t(m - 2)][std::size_t(std::min(g, 16) - 1)];
    if (m > 15 && g == 1) {
        // The same relation the printed g = 1 column follows: d2* = sqrt(d2^2 + d3^2), to 3 decimals.
        const controlcharts::RangeMoments mo = controlcharts::rangeMoments(m);
        return gageRound(std::sqrt(mo.d2 * mo.d2 + mo.d3 * mo.d3), 3);
    }
    return 0;
}

// One pass over the readings gives the cell averages, cell ranges and part averages; a second pass
// over the appraisers gives Xdiff and Rbar. Each 6.0 / d2* factor then turns a range into a spread
// of six standard deviations. r, P and A must be at least 1 and values must hold P * A * r
// readings. With r = P = A = 2 and readings 1, 3, 2, 4, 5, 5, 6, 8, Rbar is 1.5, Xdiff 1.5 and Rp
// 3.5.
GageResult computeGage(const std::vector<double>& values, const GageSize& size)
{
    const int r = size.r, P = size.P, A = size.A;
    const int rows = A * r;
    // Readings, averages and their differences are taken less a whole-number shift (the first reading,
    // rounded): a large part that all readings share (1,000,000.x) never enters a rounded sum. As the
    // shift is whole, a reading or an average rounded to 12 decimals is its offset rounded to 12 decimals.
    const double shift = values.empty() ? 0 : std::nearbyint(values.front());
    // Cells are stored part by part, so part j and appraiser a share the index j * A + a in both
    // arrays.
    std::vector<double> cellAvg(std::size_t(P) * A), cellRange(std::size_t(P) * A), partAvg(std::size_t(P) + 0);
    for (int j = 0; j < P; ++j) {
        basic::CompensatedSum partSum;
        for (int a = 0; a < A; ++a) {
            basic::CompensatedSum sum;
            double hi = 0, lo = 0;
            for (int t = 0; t < r; ++t) {
                const double x = gageRound(values[std::size_t(j * rows + a * r + t)] - shift, 12);
                sum.add(x);
                partSum.add(x);
                // The first reading starts both extremes. Offsets from the shift can all be
                // negative or all positive, and a start at 0 would then count as a reading.
                if (t == 0 || x > hi)
                    hi = x;
                if (t == 0 || x < lo)
                    lo = x;
            }
            cellAvg[std::size_t(j * A + a)] = gageRound(sum.value() / r, 12);
            cellRange[std::size_t(j * A + a)] = gageRound(hi - lo, 12);
        }
        // The part average comes from the readings themselves, so the rounding of the cell
        // averages does not enter it.
        partAvg[std::size_t(j)] = gageRound(partSum.value() / (double(r) * A), 12);
    }
    GageResult res;
    const auto [pMin, pMax] = std::minmax_element(partAvg.begin(), partAvg.end());
    // The shift drops out of this difference, as it does out of Xdiff and the cell ranges, so it
    // is never added back.
    res.Rp = *pMax - *pMin;

    double appMax = 0, appMin = 0;
    basic::CompensatedSum rangeSum;
    for (int a = 0; a < A; ++a) {
        basic::CompensatedSum sum, ranges;
        for (int j = 0; j < P; ++j) {
            // An average times r stands for the sum of its cell, which is why the total is divided
            // by P * r and not by P.
            sum.add(gageRound(cellAvg[std::size_t(j * A + a)] * r, 12));
            ranges.add(cellRange[std::size_t(j * A + a)]);
        }
        const double avg = sum.value() / (double(P) * r);
        if (a == 0 || avg > appMax)
            appMax = avg;
        if (a == 0 || avg < appMin)
            appMin = avg;
        rangeSum.add(gageRound(ranges.value() / P, 12));
    }
    res.Xdiff = gageRound(appMax - appMin, 12);
    res.Rbar = gageRound(rangeSum.value() / A, 12);

    // Rbar is an average of P * A ranges of r readings each, hence g = P * A. Xdiff and Rp are
    // single ranges, of A and of P averages, and use g = 1.
    const double evFactor = 6.0 / gageD2Star(r, P * A);
    res.EV = gageRound(res.Rbar * evFactor, 10);
    const double avFactor = 6.0 / gageD2Star(A, 1);
    // Each appraiser average still carries the repeat error of its P * r readings, so that share
    // of EV is taken off the squared spread. When it outweighs the spread, w is negative and AV
    // becomes 0 instead of the root of a negative number.
    const double w = std::pow(res.Xdiff * avFactor, 2) - res.EV * res.EV / (double(P) * r);
    // inf - inf (readings so large that their squares overflow) is no variation of 0: it stays NaN, and
    // the study is refused.
    res.AV = w > 0 ? gageRound(std::sqrt(w), 10) : std::isnan(w) ? w : 0;
    res.GRR = (res.EV == 0 && res.AV == 0) ? 0 : gageRound(std::sqrt(res.EV * res.EV + res.AV * res.AV), 10);
    const double pvFactor = 6.0 / gageD2Star(P, 1);
    res.PV = gageRound(res.Rp * pvFactor, 10);
    res.TV = (res.GRR == 0 && res.PV == 0) ? 0 : gageRound(std::sqrt(res.GRR * res.GRR + res.PV * res.PV), 10);
    // The ratio PV / GRR times 1.41 is cut to a whole number and raised to at least 1: a ratio of
    // 1.64 gives 2.31 and so 2. With GRR = 0 there is no ratio and ndc keeps its 0.
    if (res.GRR != 0)
        res.ndc = std::max(1.0, std::trunc(((res.PV / 6.0) / (res.GRR / 6.0)) * 1.41));
    return res;
}

bool gageReportFinite(const GageResult& res, double tolerance)
{
    // The derived figures are tested as well as the components, because a finite x can still
    // overflow when squared, and a TV or tolerance of 0 makes the percents divide by zero.
    for (double x : { res.GRR, res.EV, res.AV, res.PV, res.TV }) {
        const double shown[] = { x, gageVariance(x), gageContribution(x, res.TV), gageStdDev(x),
            gageStudyPercent(x, res.TV), gageTolerancePercent(x, tolerance) };
        for (double v : shown)
            if (!std::isfinite(v))
                return false;
    }
    return std::isfinite(res.ndc);
}

// x spans six standard deviations, so x / 6 is one of them: x = 12 gives a variance of 4.
double gageVariance(double x)
{
    return gageRound(std::pow(x / 6.0, 2), 8);
}

// This is a ratio of variances, so the shares of GRR and PV add up to 100 apart from rounding. The
// study percents do not: x = 3 with tv = 5 gives 36 here and 60 in gageStudyPercent.
double gageContribution(double x, double tv)
{
    return 100 * gageRound(std::pow(x / 6.0, 2) / std::pow(tv / 6.0, 2), 10);
}

double gageStdDev(double x)
{
    return gageRound(x / 6.0, 8);
}

double gageStudyVariation(double x)
{
    return gageRound(x, 8);
}

double gageStudyPercent(double x, double tv)
{
    return 100 * gageRound(x / tv, 10);
}

double gageTolerancePercent(double x, double tolerance)
{
    return 100 * gageRound(x / tolerance, 10);
}

// A limit belongs to the worse grade: 10 is Good, 20 Marginal and 30 Unacceptable. Red starts at
// 20 and so covers the last two grades; a null pointer skips the colour.
QString gageGrade(double s, bool* red)
{
    if (red)
        *red = s >= 20;
    if (s < 10)
        return QStringLiteral(" Excellent");
    if (s < 20)
        return QStringLiteral(" Good");
    if (s < 30)
        return QStringLiteral(" Marginal");
    return QStringLiteral(" Unacceptable");
}

} // namespace gage
