// The confidence-level tables and the t and F table rows.
#include "platform/statlib/Levels.h"

#include "platform/statlib/detail/QuietPolicy.h"

#include <limits>

namespace statlib {

namespace {

using detail::Infinity;
using detail::NaN;

// Turns level codes into labels and numbers, and degrees of freedom into table rows and back.
// Codes outside a table end as an empty label or NaN in the two bounds-checked helpers. Each row
// function and its inverse share one band array, so a band's index there fixes its row, 30 plus
// the index.
template <typename Array>
QString labelAt(const Array& labels, int code)
{
    if (code < 0 || code >= static_cast<int>(labels.size()))
        return {};
    return QString::fromLatin1(labels[static_cast<std::size_t>(code)]);
}

template <typename Array>
double valueAt(const Array& values, int code)
{
    // The negative test has to precede the cast, which would turn -1 into a huge index.
    if (code < 0 || code >= static_cast<int>(values.size()))
        return NaN;
    return values[static_cast<std::size_t>(code)];
}

// The tabulated df of the t rows after the thirty single rows; the last row is unlimited.
constexpr std::array<int, 7> TBandDf { 40, 50, 60, 80, 100, 120, 1000 };
// Must stay ascending, and its length is tied to the literal rows 30 and 33 below.
constexpr std::array<int, 3> FBandDf { 40, 60, 120 };

}  // namespace

QString ConfidenceLevels::label(int code) { return labelAt(Labels, code); }
double ConfidenceLevels::quantile(int code) { return valueAt(Quantiles, code); }
double ConfidenceLevels::fraction(int code) { return valueAt(Fractions, code); }

QString VarianceRatioLevels::label(int code) { return labelAt(Labels, code); }
double VarianceRatioLevels::fraction(int code) { return valueAt(Fractions, code); }

int TTableRow(std::int64_t df)
{
    if (df < 1)
        return -1;
    if (df <= 30)
        return static_cast<int>(df - 1);
    // The first band not below df wins: 45 passes 40 and stops at 50, index 1, so row 31.
    for (std::size_t band = 0; band < TBandDf.size(); ++band) {
        if (df <= TBandDf[band])
            return 30 + static_cast<int>(band);
    }
    return 37;
}

double tTableRowDf(int row)
{
    if (row < 0 || row > 37)
        return NaN;
    if (row < 30)
        return row + 1;
    // Row 31 reads index 1 and gives 50, even when the row came from df 45.
    if (row < 37)
        return TBandDf[static_cast<std::size_t>(row - 30)];
    return Infinity;
}

int FTableRow(std::int64_t df)
{
    if (df < 1)
        return -1;
    if (df <= 30)
        return static_cast<int>(df - 1);
    for (std::size_t band = 0; band < FBandDf.size(); ++band) {
        if (df <= FBandDf[band])
            return 30 + static_cast<int>(band);
    }
    return 33;
}

double fTableRowDf(int row)
{
    if (row < 0 || row > 33)
        return NaN;
    if (row < 30)
        return row + 1;
    if (row < 33)
        return FBandDf[static_cast<std::size_t>(row - 30)];
    return Infinity;
}

}  // namespace statlib
