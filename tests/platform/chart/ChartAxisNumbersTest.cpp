// The numbers of a value axis as drawn: ticks told apart by their texts at any offset, each text naming
// its tick truthfully (the tick is the double nearest to it) with no digit of binary noise, and the
// program's 15-significant-digit texts wherever they suffice.
#include "TestSupport.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <charconv>
#include <string>

using namespace chart;
using B = ChartModel::Bound;

namespace {

__extension__ typedef __int128 Wide;

// A decimal text's number exactly: digits * 10^exponent.
struct ExactDecimal {
    Wide digits = 0;
    int exponent = 0;
    int significant = 0; // digits written, leading and trailing zeros left out
};

ExactDecimal exactDecimal(const QString& text)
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
Wide exactDifference(ExactDecimal a, ExactDecimal b)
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

std::string wideText(Wide w)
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

struct DrawnAxis {
    QVector<double> ticks;
    QVector<QString> texts;
};

// A plot with its y axis fixed at [lo, hi] and its x axis automatic over data at offset, drawn as the
// window shows it; the numbers of both axes.
void drawnAxes(double lo, double hi, DrawnAxis& y, DrawnAxis& x, double offset = 0, double spread = 1)
{
    ChartView view;
    view.resize(700, 450);
    view.show();
    ChartGroup& g = view.model().group(1);
    g.setNumSeries(1);
    for (int p = 1; p <= 20; ++p) {
        g.setX(1, p, offset + spread * (p % 7) / 6.0);
        g.setY(1, p, lo + (hi - lo) * (p % 5) / 4.0);
    }
    view.model().setBound(2, B::Min, lo);
    view.model().setBound(2, B::Max, hi);
    view.refresh();
    QApplication::processEvents();
    view.grab(); // drawn: the ticks below are those the picture shows
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    y = { plot->yAxis->tickVector(), plot->yAxis->tickVectorLabels() };
    x = { plot->xAxis->tickVector(), plot->xAxis->tickVectorLabels() };
}

// Every text different, naming its tick (the tick is the double nearest to the text), the ticks whole
// multiples of one decimal step with no digit beyond it. fifteen: whether each text is the program's
// 15-significant-digit text of its tick; otherwise some text needs more digits.
void expectToldApart(const DrawnAxis& a, bool fifteen)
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

} // namespace

TEST(ChartAxisNumbers, TicksAreToldApartAndNamedTruthfullyAtEveryOffset)
{
    struct Case {
        const char* what;
        double lo, hi;
        bool fifteen; // 15 significant digits tell the ticks apart
    };
    // 2^-13 is the unit of the last place of doubles from 2^39 to 2^40 (5.5e11 to 1.1e12).
    const double unit = std::ldexp(1.0, -13);
    const Case cases[] = {
        { "parts near 74", 73.98, 74.03, true },
        { "around zero", -0.3, 0.3, true },
        { "a trillion and a half, a few hundredths wide", 1000000000000.5, 1000000000000.53, false },
        { "minus a trillion", -1000000000000.53, -1000000000000.5, false },
        { "ten million and a few hundred-millionths", 10000000.00000001, 10000000.00000009, false },
        { "a range a few units of the last place wide", 1e12 - 6 * unit, 1e12 + 6 * unit, false },
        { "a hundred quintillion", 1e20, 1e20 + 3e5, false },
        { "a millionth of a millionth", 1e-12, 1.00001e-12, true },
        { "a millionth of a millionth, 14 digits down", 1e-12, 1.00000000000001e-12, false },
        { "wide at a trillion", 1e12, 1.5e12, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnAxis y, x;
        drawnAxes(c.lo, c.hi, y, x);
        SCOPED_TRACE(QStringList(y.texts.cbegin(), y.texts.cend()).join(QStringLiteral(" | ")).toStdString());
        expectToldApart(y, c.fifteen);
    }
}

// Hand-worked: the range 1000000000000.5 .. 1000000000000.53 over five ticks asks for a step of 0.006,
// which the ticker reads as 0.005; the ticks are .5 + 0.005 k, written with every digit (16 or 17
// significant) and without trailing zeros, as the program writes numbers.
TEST(ChartAxisNumbers, AResidualAxisAtATrillionShowsItsThousandths)
{
    DrawnAxis y, x;
    drawnAxes(1000000000000.5, 1000000000000.53, y, x);
    EXPECT_EQ(y.texts,
        (QVector<QString> { "1000000000000.5", "1000000000000.505", "1000000000000.51", "1000000000000.515",
            "1000000000000.52", "1000000000000.525", "1000000000000.53" }));
}

// The automatic x axis over data at an offset, and a typed spacing: the same rules.
TEST(ChartAxisNumbers, AutomaticAndSpacedAxesTellTheirTicksApart)
{
    DrawnAxis y, x;
    drawnAxes(0, 1, y, x, 1000000000000.5, 0.02);
    expectToldApart(x, false);
    drawnAxes(0, 1, y, x, 74.0, 0.05);
    expectToldApart(x, true);

    // A spacing of 0.1 over 0..1.5 is taken three times: 0.3, never 0.30000000000000004.
    ChartView view;
    view.resize(700, 450);
    view.show();
    ChartGroup& g = view.model().group(1);
    g.setNumSeries(1);
    g.setX(1, 1, 1);
    g.setY(1, 1, 1);
    view.model().setBound(2, B::Min, 0);
    view.model().setBound(2, B::Max, 1.5);
    view.model().axis(2).numSpacing = { 0.1, false };
    view.refresh();
    view.grab();
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    EXPECT_EQ(plot->yAxis->tickVectorLabels(), (QVector<QString> { "0", "0.3", "0.6", "0.9", "1.2", "1.5" }));
    EXPECT_EQ(plot->yAxis->tickVector(), (QVector<double> { 0, 0.3, 0.6, 0.9, 1.2, 1.5 }));
}
