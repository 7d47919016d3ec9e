// The program-wide number rules: what counts as a number, how it is read, rounded and written.
#pragma once

#include "platform/basic/PowersOfTen.h"

#include <QString>
#include <QStringView>

#include <cmath>
#include <string_view>

namespace basic {

// True when the whole text (blanks around it allowed) is one number: sign, digits, at most one
// decimal point, optional exponent. "1,000", "" and "12abc" are not numbers.
bool isNumericText(const QString& text);

// The value of a numeric text; 0 for a text that is not numeric, so test and value never disagree.
double numericValue(const QString& text);

// Like isNumericText, handing back the value as well.
bool tryNumericValue(const QString& text, double& value);
// The same for a text of ASCII bytes (a file's field, tested where it lies).
bool tryNumericValue(std::string_view ascii, double& value);
// The same, a number beyond the doubles read as the infinity of its sign (which tryNumericValue takes for no
// number); one too small for them is the zero of its sign, there as here.
bool tryNumberOfAnySize(std::string_view ascii, double& value);

// True when the text is exactly numberText of a finite number, handing that number back: the text
// of such a cell can be made again from its value whenever it is needed. Blanks, a "+", leading or
// trailing zeros, E notation and more than 15 significant digits are not that form.
bool tryNumberTextValue(QStringView text, double& value);
// The same for a text of bytes (ASCII, UTF-8 or a one-byte code page): a file's field is tested where
// it lies, without a string made for it.
bool tryNumberTextValue(std::string_view text, double& value);

// The most decimals a number's text may be carried to by trailing zeros and still be made again from its
// value (paddedNumberText); a text with more keeps its characters.
constexpr int MostPaddedDecimals = 30;

// True when the text is numberText of a finite number, or that text carried by trailing zeros to
// `decimals` places ("74.0100" is 74.01 to 4, "12.0" is 12 to 1): paddedNumberText(value, decimals) gives
// the text back. decimals is 0 for numberText's own form. "-0.0", blanks, a "+", leading zeros and E
// notation are not that form, nor are more than MostPaddedDecimals decimals.
bool tryPaddedNumberText(QStringView text, double& value, int& decimals);
bool tryPaddedNumberText(std::string_view text, double& value, int& decimals);

// The number the text starts with (leading blanks skipped), 0 when it starts with none.
double leadingNumber(const QString& text);

// Half to even on the binary double: rint(x * 10^d) / 10^d; values too large to scale stay unchanged.
double roundHalfEvenAtAnyPlaces(double x, int decimals);
// The same, inline and without a power or a change of rounding mode for 0 to 15 decimals, as the charts
// round every value of long runs: below 2^53 a double less its floor is exact, so a tie is seen as it is.
inline double roundHalfEven(double x, int decimals)
{
    if (decimals < 0 || decimals > 15 || !std::isfinite(x))
        return roundHalfEvenAtAnyPlaces(x, decimals);
    const double scale = exactPowersOfTen[decimals];
    const double scaled = x * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e15)
        return x;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    double r = whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0))
        r = whole + 1;
    // rint keeps the sign of a zero result (-0.4 gives -0); floor alone would not.
    if (r == 0)
        r = std::copysign(0.0, scaled);
    return r / scale;
}

// The decimal places of x's shortest text that reads back as x (0 for a whole number, 17 for 0.1 + 0.2).
int shortestDecimals(double x);

// a - b for data values: the exact difference of the doubles rounded half to even at the decimals of the
// two values' shortest texts, so that the binary errors of the values add no digits of their own (74.014 -
// 73.991 is 0.023, not 0.022999999999996135) and no digit the held values carry is lost, however many they
// have. Where those decimals are finer than a double's spacing (at 1e12, 4 decimals), the last one is that
// of the held doubles, which may differ by a unit from the typed texts'.
// Ranges and moving ranges are such differences.
double dataDifference(double a, double b);
// The same at `places` decimals, the larger shortestDecimals of a and b: for a run of moving ranges, which
// takes each value's decimals once.
double dataDifference(double a, double b, int places);
// The moving ranges of n values, value(i) the i-th from 0: |value(i) - value(i - 1)| as dataDifference
// takes it, handed to take(i, range) for i from 1, each value's decimals found once. The control charts
// and the sigma estimates that use moving ranges all take them here, so that they agree.
template <class Value, class Take> void movingRanges(int n, Value&& value, Take&& take)
{
    if (n < 2)
        return;
    double before = value(0);
    int placesBefore = shortestDecimals(before);
    for (int i = 1; i < n; ++i) {
        const double v = value(i);
        const int places = shortestDecimals(v);
        const double d = dataDifference(v, before, places > placesBefore ? places : placesBefore);
        take(i, std::fabs(d));
        before = v;
        placesBefore = places;
    }
}

// Shortest text with at most 15 significant digits, "." as decimal separator, E notation for very
// large or small magnitudes ("1.5E-07", "1E+20").
QString numberText(double x);

// numberText(x) with its fraction carried by zeros to `decimals` places; numberText(x) itself where it
// has that many already, or is in E notation.
QString paddedNumberText(double x, int decimals);

// x rounded half to even to `decimals` places (0..15), as numberText writes it: no trailing zeros and no
// digit past the 15th significant one (0.1 + 0.2 to 4 decimals is "0.3").
QString roundedText(double x, int decimals);

// x rounded half to even to `decimals` places (0..15) in fixed notation with exactly that many
// decimals, "." as decimal separator and no "-" on a zero. Digits past the 15th significant one,
// which a double does not hold, are written as 0 ("123456789.123457000" to 9 decimals).
QString fixedText(double x, int decimals);

// A count as messages show it, with "," between thousands whatever the user's locale ("1,048,576").
QString countText(qint64 n);

} // namespace basic
