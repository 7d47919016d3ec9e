// The data sets of the table tests on data far from zero: value i (from 0) is an offset (0, 1000000,
// 10000000.1 or 1000000000000) plus u(i) hundredths, u(i) = (37 i^2 + 11 i + 5) mod 97, typed as its exact
// decimal text. The reference scripts beside the tests (capability_shifted_reference.py,
// controlchart_shifted_reference.py) generate the same values and compute what the windows must show.
#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace testing_shifted {

inline int pattern(int i)
{
    return static_cast<int>((37LL * i * i + 11LL * i + 5) % 97);
}

// The text of offset + hundredths / 100, for an offset of at most two decimals.
inline QString shiftedText(std::string_view offset, int hundredths)
{
    const std::size_t point = offset.find('.');
    const std::string_view whole = offset.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view {} : offset.substr(point + 1);
    long long units = 0;
    for (char c : whole)
        units = units * 10 + (c - '0');
    for (int d = 0; d < 2; ++d)
        units = units * 10 + (d < int(fraction.size()) ? fraction[std::size_t(d)] - '0' : 0);
    units += hundredths;
    return QStringLiteral("%1.%2").arg(units / 100).arg(units % 100, 2, 10, QLatin1Char('0'));
}

// Value i of the set with this offset, as typed.
inline QString shiftedValueText(std::string_view offset, int i)
{
    return shiftedText(offset, pattern(i));
}

} // namespace testing_shifted
