// Reading the numbers of a drawn axis exactly: each text as a decimal, the step between neighbours, and
// the check that the texts tell their ticks apart truthfully.
#pragma once

#include "TestSupport.h"
#include "platform/basic/NumberRules.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace testing_support {

__extension__ typedef __int128 Wide;

// A decimal text's number exactly: digits * 10^exponent.
struct ExactDecimal {
    Wide digits = 0;
    int exponent = 0;
    int significant = 0; // digits written, leading and trailing zeros left out
};

inline ExactDecimal exactDecimal(const QString& text)
{
    const std::string s = text.toStdString();
    ExactDecimal d;
    bool negative = false, fraction = false, started = false;
    int trailingZeros = 0;
    size_t i = 0;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < s.size() && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            fraction = true;
            continue;
        }
        d.digits = d.digits * 10 + (s[i] - '0');
        if (fraction)
            --d.exponent;
        started = started || s[i] != '0';
        if (started) {
            ++d.significant;
            trailingZeros = s[i] == '0' ? trailingZeros + 1 : 0;
        }
    }
    d.significant -= trailingZeros;
    if (i < s.size()) {
        int e = 0;
        std::from_chars(s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0), s.data() + s.size(), e);
        d.exponent += e;
    }
    if (negative)
        d.digits = -d.digits;
    return d;
}

// b - a in units of 10^exponent (the lower of the two exponents, at most 38 digits).
inline Wide exactDifference(ExactDecimal a, ExactDecimal b)
{
    while (a.exponent > b.exponent) {
        a.digits *= 10;
        --a.exponent;
    }
    while (b.exponent > a.exponent) {
        b.digits *= 10;
        --b.exponent;
    }
    return b.digits - a.digits;
}

inline std::string wideText(Wide w)
{
    std::string s;
    const bool negative = w < 0;
    if (negative)
        w = -w;
    do {
        s.insert(s.begin(), char('0' + int(w % 10)));
        w /= 10;
    } while (w > 0);
    return negative ? "-" + s : s;
}

// The numbered ticks of an axis as drawn and their texts.
struct DrawnAxis {
    QVector<double> ticks;
    QVector<QString> texts;
};

// Every text different, naming its tick (the tick is the double nearest to the text), the ticks whole
// multiples of one decimal step with no digit beyond it. fifteen: whether each text is the program's
// 15-significant-digit text of its tick; otherwise some text needs more digits.
inline void expectToldApart(const DrawnAxis& a, bool fifteen)
{
    ASSERT_GE(a.ticks.size(), 2);
    ASSERT_EQ(a.ticks.size(), a.texts.size());
    bool longer = false;
    for (qsizetype i = 0; i < a.ticks.size(); ++i) {
        SCOPED_TRACE(a.texts[i].toStdString());
        const std::string s = a.texts[i].toStdString();
        double named = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), named);
        ASSERT_EQ(r.ec, std::errc{});
        ASSERT_EQ(r.ptr, s.data() + s.size());
        EXPECT_EQ(named, a.ticks[i]);
        if (fifteen) {
            EXPECT_EQ(a.texts[i], basic::numberText(a.ticks[i]));
        }
        longer = longer || exactDecimal(a.texts[i]).significant > 15;
        if (i > 0) {
            EXPECT_NE(a.texts[i], a.texts[i - 1]);
        }
    }
    EXPECT_EQ(longer, !fifteen);
    // One decimal step between neighbours, exactly, and no text with a digit finer than the step: noise
    // shows as a digit past it.
    const ExactDecimal first = exactDecimal(a.texts[0]), second = exactDecimal(a.texts[1]);
    const Wide step = exactDifference(first, second);
    const int stepExponent = std::min(first.exponent, second.exponent);
    ASSERT_GT(step, 0);
    for (qsizetype i = 1; i < a.texts.size(); ++i) {
        EXPECT_GE(exactDecimal(a.texts[i]).exponent, stepExponent) << a.texts[i].toStdString();
        EXPECT_EQ(wideText(exactDifference(exactDecimal(a.texts[i - 1]), exactDecimal(a.texts[i]))), wideText(step))
            << a.texts[i - 1].toStdString() << " to " << a.texts[i].toStdString();
    }
}

} // namespace testing_support
