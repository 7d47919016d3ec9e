// Whether the x of a point list in the XML form ever go back, told from their texts as the scan meets them.
#pragma once

#include "platform/chart/ChartFileValues.h"
#include "platform/chart/ChartTypes.h"

#include <QtGlobal>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace chart::chartxml {

// The x a list's points stand at, taken in turn: a plain decimal (a sign, at most 19 digits and a point, as
// writers write them) is compared with the one before as a decimal, exactly and without reading it as a
// number, so that the order costs the scan next to nothing; any other text is read by the file rule
// (filevalue::pointToken) and compared as a double. A decimal before another never reads as a larger
// double, so the order told is the drawing's, but where two decimals apart fall on one double: told as going
// back, more than the drawing takes. Holes are passed over.
class XTextOrder {
public:
    // A point's own x; false for a text that is no number (which the reader refuses). none: the text says
    // the point has none of its own (it is not taken).
    template <class Unit> bool take(const Unit* p, qsizetype n, bool& none)
    {
        Decimal d;
        none = false;
        if (plainDecimal(p, n, d)) {
            takeDecimal(d);
            return true;
        }
        double v = 0;
        if (!filevalue::pointToken(p, n, true, v))
            return false;
        none = std::isnan(v);
        if (!none)
            takeNumber(v);
        return true;
    }
    // A plain decimal read as its digits (at most 19) and how many of them follow its point.
    struct Decimal {
        bool negative = false;
        quint64 digits = 0;
        int scale = 0;
    };
    void takeDecimal(const Decimal& d)
    {
        if (last_ == Last::Decimal) {
            // Of one scale and sign, as a list's numbers mostly are: their digits tell.
            if (d.scale == lastDecimal_.scale && !d.negative && !lastDecimal_.negative)
                back_ = back_ || d.digits < lastDecimal_.digits;
            else
                back_ = back_ || compare(d, lastDecimal_) < 0;
        } else if (last_ == Last::Number) {
            back_ = back_ || valueOf(d) < lastNumber_;
        }
        last_ = Last::Decimal;
        lastDecimal_ = d;
    }
    // A point that stands at its number (counted from 1).
    void takeNumber(qint64 number) { takeDecimal(Decimal { false, quint64(number), 0 }); }
    bool goesBack() const { return back_; }

    // The plain decimal that starts at from, read into d: where it ends (at n or at a unit that is no digit
    // and no second point), -1 when none starts there.
    template <class Unit>
    static qsizetype plainDecimalAt(const Unit* p, qsizetype from, qsizetype n, Decimal& d)
    {
        d.negative = p[from] == '-';
        qsizetype i = from + (d.negative ? 1 : 0);
        const qsizetype start = i;
        quint64 digits = 0;
        qsizetype point = -1;
        for (; i < n; ++i) {
            const unsigned digit = unsigned(p[i]) - '0';
            if (digit < 10)
                digits = 10 * digits + digit;
            else if (p[i] == '.' && point < 0)
                point = i;
            else
                break;
        }
        const qsizetype count = i - start - (point < 0 ? 0 : 1);
        if (count == 0 || count > 19)
            return -1;
        d.digits = digits;
        d.scale = point < 0 ? 0 : int(i - 1 - point);
        return i;
    }
    // Whether the text is a plain decimal, read into d.
    template <class Unit> static bool plainDecimal(const Unit* p, qsizetype n, Decimal& d)
    {
        return n > 0 && plainDecimalAt(p, 0, n, d) == n;
    }

private:
    // a - b in sign, exactly.
    static int compare(const Decimal& a, const Decimal& b)
    {
        const int sa = a.digits == 0 ? 0 : (a.negative ? -1 : 1);
        const int sb = b.digits == 0 ? 0 : (b.negative ? -1 : 1);
        if (sa != sb || sa == 0)
            return sa < sb ? -1 : (sa > sb ? 1 : 0);
        __int128 x = a.digits;
        __int128 y = b.digits;
        for (int k = a.scale; k < b.scale; ++k)
            x *= 10;
        for (int k = b.scale; k < a.scale; ++k)
            y *= 10;
        const int magnitude = x < y ? -1 : (x > y ? 1 : 0);
        return sa * magnitude;
    }
    // The double the decimal reads as, as its text would: digits and a power of ten that a double holds
    // exactly make one correctly rounded quotient; longer digits are read from their text.
    static double valueOf(const Decimal& d)
    {
        double v = 0;
        if (d.digits <= (quint64(1) << 53)) {
            v = double(d.digits) / powersOfTen[size_t(d.scale)];
        } else {
            const std::string text = std::to_string(d.digits) + "e-" + std::to_string(d.scale);
            std::from_chars(text.data(), text.data() + text.size(), v);
        }
        return d.negative ? -v : v;
    }
    static constexpr double powersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19 };
    void takeNumber(double v)
    {
        if (isHole(v))
            return;
        const double before = last_ == Last::Decimal ? valueOf(lastDecimal_) : lastNumber_;
        back_ = back_ || (last_ != Last::None && v < before);
        last_ = Last::Number;
        lastNumber_ = v;
    }

    enum class Last { None, Decimal, Number };
    Last last_ = Last::None;
    Decimal lastDecimal_;
    double lastNumber_ = -std::numeric_limits<double>::infinity();
    bool back_ = false;
};

} // namespace chart::chartxml
