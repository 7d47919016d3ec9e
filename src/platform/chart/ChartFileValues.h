// What a chart file keeps of a point's value, a value label's value and a list's text: one rule that both
// forms follow when they write and when they read, so that a chart saved in either reopens the same.
#pragma once

#include "platform/basic/NumberRules.h"
#include "platform/basic/XmlLook.h"
#include "platform/basic/XmlText.h"
#include "platform/chart/ChartTypes.h"

#include <QString>
#include <QStringView>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

namespace chart::filevalue {

// A y value that is no finite number is drawn as a hole: it is kept as the hole value.
inline double pointY(double v)
{
    return std::isfinite(v) ? v : HoleValue;
}

// An x value of ±infinity is drawn as a hole too, and kept as the hole value, still the series' own (a
// series without an x of its own there would take series 1's). NaN stays: no x of the series' own.
inline double ownX(double v)
{
    return std::isinf(v) ? HoleValue : v;
}

// Whether a token spells an infinity or NaN as C's strtod reads them ("inf", "-Infinity", "NaN"; any case,
// a sign allowed): how writers of the XML form wrote a hole (ours once wrote "inf", "-inf" and "nan").
inline bool spellsNoFiniteNumber(std::string_view token)
{
    if (!token.empty() && (token[0] == '+' || token[0] == '-'))
        token.remove_prefix(1);
    auto is = [&token](std::string_view word) {
        if (token.size() != word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if ((token[i] | 0x20) != word[i])
                return false;
        return true;
    };
    return is("inf") || is("infinity") || is("nan");
}

// One token of a point list in the XML form, its units ASCII, by the program's one rule of what a number is
// (basic/NumberRules.h): a number beyond the doubles is the infinity of its sign and one too small for them
// zero, as any reader takes them. Infinities and NaN (spellsNoFiniteNumber) are the hole the file rule keeps
// (an infinite own x a hole of the series' own, ownX above; NaN no x of its own); in a list of own x, "-" is
// a point without one (NaN). Anything else is no number: false.
inline bool pointToken(std::string_view token, bool ownXList, double& v)
{
    if (basic::tryNumberOfAnySize(token, v)) {
        v = ownX(v);
        return true;
    }
    v = std::numeric_limits<double>::quiet_NaN();
    if (ownXList && token == "-")
        return true;
    if (!spellsNoFiniteNumber(token))
        return false;
    if ((token.back() | 0x20) != 'n')
        v = HoleValue; // an infinity, not NaN
    return true;
}

// The same for a token's units as a document holds them (bytes or UTF-16 units): a unit beyond ASCII, or
// more than units a token may have, is no number. A plain decimal, as writers write them, is read where it
// lies by std::from_chars, which reads it as the rule does; anything else goes by the rule above.
template <class Unit> bool pointToken(const Unit* units, qsizetype n, bool ownXList, double& v)
{
    char room[basic::xmllimits::MostTokenUnits];
    if (n <= 0 || n > qsizetype(sizeof room))
        return false;
    const char* ascii = nullptr;
    if constexpr (sizeof(Unit) == 1) {
        ascii = reinterpret_cast<const char*>(units);
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            if (units[i] >= 0x80)
                return false;
            room[i] = char(units[i]);
        }
        ascii = room;
    }
    if (ownXList && n == 1 && ascii[0] == '-') {
        v = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    const auto digit = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    if (digit(ascii[0]) || (ascii[0] == '-' && n > 1 && digit(ascii[1]))) {
        const auto [end, ec] = std::from_chars(ascii, ascii + n, v);
        if (ec == std::errc() && end == ascii + n) {
            v = ownX(v);
            return true;
        }
    }
    return pointToken(std::string_view(ascii, size_t(n)), ownXList, v);
}

// A value label at no finite value stands at 0, and one at -0 at 0 (the XML form writes no sign of a zero).
inline double labelValue(double v)
{
    return std::isfinite(v) && v != 0 ? v : 0.0;
}

// n values as the rule keeps them: values itself when the rule changes none of them (the common case, a
// long series is not copied), else a copy in room.
template <class Rule>
const double* keptValues(const double* values, std::size_t n, Rule rule, std::vector<double>& room)
{
    bool same = true;
    for (std::size_t i = 0; i < n; ++i)
        same &= std::bit_cast<std::uint64_t>(rule(values[i])) == std::bit_cast<std::uint64_t>(values[i]);
    if (same)
        return values;
    room.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        room[i] = rule(values[i]);
    return room.data();
}

// Hands use the text with each lone surrogate, which the XML form cannot carry, as U+FFFD. Only a text
// holding a surrogate is copied.
template <class Use> void withKeptText(QStringView text, Use&& use)
{
    if (!basic::holdsSurrogates(text)) {
        use(text);
        return;
    }
    const QString kept = basic::withoutLoneSurrogates(text.toString());
    use(QStringView(kept));
}

} // namespace chart::filevalue
