// What a chart file keeps of a point's value, a value label's value and a list's text: one rule that both
// forms follow when they write and when they read, so that a chart saved in either reopens the same.
#pragma once

#include "platform/basic/XmlText.h"
#include "platform/chart/ChartTypes.h"

#include <QString>
#include <QStringView>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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
