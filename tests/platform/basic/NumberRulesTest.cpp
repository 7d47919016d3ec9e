// The number rules: numeric test and value agree, leading number, half-to-even rounding, number text.
#include "platform/basic/NumberRules.h"
#include "platform/basic/ProgramRandom.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace basic;

TEST(NumberRules, NumericTextAndValueAgree)
{
    struct Case { const char* text; bool numeric; double value; };
    const Case cases[] = {
        {"12", true, 12},          {" 12.5 ", true, 12.5},   {"-3", true, -3},
        {"+.5", true, 0.5},        {"5.", true, 5},          {"1.5E-07", true, 1.5e-7},
        {"2e3", true, 2000},       {"1,000", false, 0},      {"", false, 0},
        {"   ", false, 0},         {"12abc", false, 0},      {"1.2.3", false, 0},
        {"-", false, 0},           {".", false, 0},          {"1e", false, 0},
        {"n/a", false, 0},         {"1 2", false, 0},        {"-12345.678", true, -12345.678},
        // Digits of other scripts are letters to the number rules: only 0-9 make a number.
        {"１２", false, 0},        {"-１", false, 0},        {"٣", false, 0},
        {"1٣", false, 0},          {"۴.5", false, 0},        {"2.٥", false, 0},
        {"1e٣", false, 0},         {"१२", false, 0},         {"𝟗", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isNumericText(text), c.numeric);
        EXPECT_DOUBLE_EQ(numericValue(text), c.value);
        double value = -1;
        EXPECT_EQ(tryNumericValue(text, value), c.numeric);
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

TEST(NumberRules, LeadingNumber)
{
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"95", 95},   {"  7.5kg", 7.5}, {"abc", 0}, {"", 0},
        {"-2x", -2},  {"1,000", 1},     {"3e2m", 300}, {"1e", 1},
        // The read stops at the first digit of another script.
        {"１２", 0},  {" ٣kg", 0},      {"-١", 0},     {"7٣", 7},
        {"2.٥", 2},   {"3e٢", 3},       {"۴", 0},      {"१०", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(NumberRules, RoundHalfEvenOnTheBinaryDouble)
{
    EXPECT_EQ(roundHalfEven(2.5, 0), 2.0);
    EXPECT_EQ(roundHalfEven(3.5, 0), 4.0);
    EXPECT_EQ(roundHalfEven(-2.5, 0), -2.0);
    EXPECT_EQ(roundHalfEven(0.125, 2), 0.12);  // 12.5 exactly representable: to even
    EXPECT_EQ(roundHalfEven(0.375, 2), 0.38);
    EXPECT_EQ(roundHalfEven(1.23456789, 6), 1.234568);
    EXPECT_EQ(roundHalfEven(1e300, 12), 1e300);  // too large to scale: unchanged
    EXPECT_TRUE(std::isnan(roundHalfEven(NAN, 2)));
}

// The rounding against its rule worked out apart (rint(x * 10^d) / 10^d to the nearest, unchanged where the
// scaled value is not finite or not below 9e15), bit for bit, at the decimals the charts use and beyond:
// exact ties either way (to the even neighbour), signed zeros, values whose scaling leaves the exact
// range or the double range, non-finite values, decimals outside the powers it keeps, and many ordinary
// values.
TEST(NumberRules, RoundHalfEvenIsItsRuleBitForBit)
{
    const auto rule = [](double x, int decimals) {
        const double scale = std::pow(10.0, decimals);
        const double scaled = x * scale;
        if (!std::isfinite(x) || !std::isfinite(scaled) || std::fabs(scaled) >= 9.0e15)
            return x;
        const int mode = std::fegetround();
        std::fesetround(FE_TONEAREST);
        const double r = std::rint(scaled) / scale;
        std::fesetround(mode);
        return r;
    };
    std::vector<double> values = { 0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.125, 0.375, -0.625, 1e-9,
        -1e-9, 4e-9, -4e-9, 5e-9, 1.000000005, 2.000000015, -3.000000025, 0.12345678500000001,
        123456.123456785, 89999999.99999999, 90000000.000000001, 9e7, 9.1e7, -9.1e7, 1e15, 4503599627370495.5,
        1e300, -1e300, 1.7976931348623157e308, 5e-324, -5e-324, -0.49999999999999994, -0.5000000000000001,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN() };
    std::mt19937_64 gen(29);
    std::uniform_real_distribution<double> near(-2, 2);
    std::uniform_int_distribution<int> scale(-12, 12);
    for (int i = 0; i < 20000; ++i)
        values.push_back(near(gen) * std::pow(10.0, scale(gen)));
    // Ties at the decimals used: k + 0.5 units of the last place, written as decimals.
    for (int k = -20; k <= 20; ++k) {
        values.push_back((k + 0.5) / 1e8);
        values.push_back((k + 0.5) / 1e11);
    }
    for (const int decimals : { 0, 2, 4, 6, 8, 11, 12, 15, 16, -1 }) {
        for (const double v : values) {
            const double expected = rule(v, decimals);
            const double rounded = roundHalfEven(v, decimals);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(rounded)) << v << " at " << decimals;
                continue;
            }
            EXPECT_EQ(std::bit_cast<std::uint64_t>(rounded), std::bit_cast<std::uint64_t>(expected))
                << std::hexfloat << v << " at " << std::dec << decimals << ": " << rounded << " vs "
                << expected;
        }
    }
}

TEST(NumberRules, NumberTextShortestWithFifteenDigits)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0, "0"},           {1, "1"},          {-2.5, "-2.5"},     {74.0, "74"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},        {123456.789, "123456.789"},
        {1.5e-7, "0.00000015"},  {1e20, "1E+20"}, {1.5e-12, "1.5E-12"}, {100, "100"},
        {-12345.678, "-12345.678"}, {2.0 / 3 * 1e6, "666666.666666667"},
        // The ends of the plain form, a rounding that carries into a new digit, the smallest double.
        {1e15, "1E+15"}, {99999999999999.95, "100000000000000"}, {1e-10, "0.0000000001"},
        {-1e-11, "-1E-11"}, {123456789012345678.0, "1.23456789012346E+17"}, {5e-324, "5E-324"},
        {0.125, "0.125"}, {74.00200000000001, "74.002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text));
    }
}

// Values near digit and exponent boundaries, the texts computed in python3 ('%.14e' of the value, its
// trailing zeros dropped, written plain for decimal exponents -10 to 14; the smallest subnormal reads
// back from its one digit, repr(5e-324)). The largest double keeps its 15 digits though they overflow.
TEST(NumberRules, NumberTextAtDigitAndExponentBoundaries)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0.1 + 0.7, "0.8"}, {9.9999999999999995, "10"}, {1234567.89012345678, "1234567.89012346"},
        {0.000123456789012345678, "0.000123456789012346"}, {5e-324, "5E-324"},
        {1.7976931348623157e308, "1.79769313486232E+308"}, {999999999999999.9, "1E+15"}, {2.675, "2.675"},
        {-1.005, "-1.005"}, {74.00619422, "74.00619422"}, {73.99380578 - 74, "-0.00619421999999759"},
        {1e-10, "0.0000000001"}, {123456789012345.6, "123456789012346"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text));
    }
}

// Extremes of the exponent and of the 15 digits. Expected texts from a python3 script: the value
// printed with 15 significant digits, read back, and written in its shortest form.
TEST(NumberRules, NumberTextAtTheEdges)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {1e-100, "1E-100"},                  {1e100, "1E+100"},
        {-1.5e-11, "-1.5E-11"},              {123456789012345678.0, "1.23456789012346E+17"},
        {1e-10, "0.0000000001"},             {999999999999999.4, "999999999999999"},
        {9999999999999999.0, "1E+16"},       {5e-324, "5E-324"},
        {1.2345678e-12, "1.2345678E-12"},    {-0.1, "-0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.text));
    }
}

TEST(NumberRules, NumberTextRoundTripsThroughTheNumericTest)
{
    for (double v : {0.000123456789012345, 98765.4321, -1e-9, 3.14159265358979, 1e15}) {
        const QString t = numberText(v);
        ASSERT_TRUE(isNumericText(t)) << t.toStdString();
        EXPECT_NEAR(numericValue(t), v, std::fabs(v) * 1e-14);
    }
}

// The plain way to the number text: the value printed with 15 significant digits, read back, written in
// its shortest form, then laid out as numberText lays it out (plain for decimal exponents -10 to 14).
// numberText takes shortcuts; on every kind of double it must give this text.
static QString plainNumberText(double x)
{
    if (!std::isfinite(x) || x == 0)
        return numberText(x);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    double target = 0;
    if (std::from_chars(buf, res.ptr, target).ec == std::errc {} && std::isfinite(target))
        res = std::to_chars(buf, buf + sizeof buf, target, std::chars_format::scientific);
    std::string s(buf, res.ptr);
    const bool negative = s[0] == '-';
    std::string digits;
    std::size_t i = negative ? 1 : 0;
    for (; s[i] != 'e'; ++i)
        if (s[i] != '.')
            digits += s[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int e = std::stoi(s.substr(i + 1));
    std::string out = negative ? "-" : "";
    if (e >= 15 || e < -10) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int magnitude = std::abs(e);
        out += 'E';
        out += e < 0 ? '-' : '+';
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    } else if (e < 0) {
        out += "0.";
        out.append(std::size_t(-e - 1), '0');
        out += digits;
    } else if (int(digits.size()) <= e + 1) {
        out += digits + std::string(std::size_t(e + 1) - digits.size(), '0');
    } else {
        out.append(digits, 0, std::size_t(e + 1));
        out += '.';
        out.append(digits, std::size_t(e + 1));
    }
    return QString::fromStdString(out);
}

TEST(NumberRules, NumberTextAgreesWithThePlainWay)
{
    std::mt19937_64 gen(20261213);
    std::uniform_real_distribution<double> near74(73.99, 74.01);
    std::uniform_int_distribution<int> decimals(0, 6);
    int checked = 0;
    auto check = [&](double v) {
        ++checked;
        ASSERT_EQ(numberText(v), plainNumberText(v)) << std::hexfloat << v;
    };
    for (int i = 0; i < 300000; ++i) {
        // Any bit pattern (every exponent, subnormals), measurements, their means, short decimals.
        const quint64 bits = gen();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            check(any);
        check(near74(gen));
        check((near74(gen) + near74(gen) + near74(gen)) / 3);
        const double scale = std::pow(10.0, decimals(gen));
        check(std::round(near74(gen) * scale) / scale);
        check(double(std::int64_t(gen() >> 11)) * std::pow(10.0, decimals(gen) - 12));
    }
    // Values whose digits after the 15th sit at or near a half: the rounding must follow the double.
    for (const double v : { 0.1234567890123450, 0.12345678901234549, 0.12345678901234551, 9.999999999999995,
             9.9999999999999947, 1.0000000000000049, 999999999999999.5, 2.2250738585072014e-308,
             2.2250738585072009e-308, 1.7976931348623157e308, 4.9406564584124654e-324 })
        check(v);
    EXPECT_GT(checked, 1000000);
}

// The plain form numberText writes is recognised exactly: a text is that form when numberText of its
// value gives the text back.
TEST(NumberRules, NumberTextFormIsRecognised)
{
    const char* texts[] = { "0", "-0", "74.002", "74.010", "74", "-74", "0.5", ".5", "5.", "+5", " 5", "5 ",
        "007", "0.0000000001", "0.00000000001", "1E+20", "1e20", "123456789012345", "1234567890123456",
        "100000000000000", "1000000000000000", "0.100000000000001", "0.1000000000000001", "-0.00619421999999759",
        "1.5E-07", "0.00000015", "12abc", "", "-", "1.2.3", "123456789012345.5", "12345678901234.5", "NaN",
        "１２", "٣", "7٣" };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const QString text = QString::fromUtf8(t);
        double v = 0;
        const bool form = tryNumberTextValue(text, v);
        double parsed = 0;
        const bool numeric = tryNumericValue(text, parsed);
        // Only the plain form counts (E notation is left to the full reading).
        EXPECT_EQ(form, numeric && numberText(parsed) == text && !text.contains(QLatin1Char('E')));
        if (form) {
            EXPECT_EQ(v, parsed);
        }
    }
}

// The bytes of a file's field are tested where they lie: the same answer as for the text, and the value
// std::from_chars reads from the same characters, for the table above and for random short decimals
// (zeros inside and at either end, signs, points, up to 20 digits) as files hold them.
TEST(NumberRules, NumberTextFormOfBytesAgreesWithTheText)
{
    std::vector<std::string> texts { "0", "-0", "74.002", "74.010", "1.05", "-1.05", "10.5", "100.0001", "0.05",
        "0.0000000001", "0.00000000001", "-0.0000000005", "123456789012345", "1234567890123456",
        "99999999999999.9", "9.99999999999999", "0.999999999999999", "0.9999999999999999", "1.5E-07", "+5", " 5",
        "5 ", ".5", "5.", "-", "", "1..2", "74.0123\xc3\xa9", "\xef\xbc\x91" };
    std::mt19937 gen(5);
    const char alphabet[] = "0000123456789..-";
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        const int length = 1 + int(gen() % 20);
        for (int k = 0; k < length; ++k)
            t += alphabet[gen() % (sizeof alphabet - 1)];
        texts.push_back(t);
    }
    int plain = 0;
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        double fromBytes = -1, fromText = -1;
        const bool form = tryNumberTextValue(std::string_view(t), fromBytes);
        ASSERT_EQ(form, tryNumberTextValue(QString::fromUtf8(t.data(), qsizetype(t.size())), fromText));
        if (!form)
            continue;
        ++plain;
        double expected = 0;
        ASSERT_EQ(std::from_chars(t.data() + (t[0] == '-'), t.data() + t.size(), expected).ec, std::errc {});
        ASSERT_EQ(fromBytes, t[0] == '-' ? -expected : expected);
        ASSERT_EQ(fromBytes, fromText);
    }
    EXPECT_GT(plain, 10000);
}

// A number's text carried by trailing zeros ("74.0100", as instruments write a fixed number of decimals)
// is recognised with its value and decimals, and made again from the two; every other text is not.
TEST(NumberRules, PaddedNumberTextIsRecognisedAndMadeAgain)
{
    struct Case {
        const char* text;
        bool form;
        double value;
        int decimals;
    };
    const std::string thirty(30, '0');
    const std::string fiveTo30 = "5." + thirty, fiveTo31 = fiveTo30 + "0";
    const Case cases[] = {
        { "74.0100", true, 74.01, 4 }, { "-74.0100", true, -74.01, 4 }, { "0.10", true, 0.1, 2 },
        { "12.00", true, 12, 2 }, { "12.0", true, 12, 1 }, { "0.000", true, 0, 3 }, { "100.50", true, 100.5, 2 },
        { "74.01", true, 74.01, 0 }, { "100", true, 100, 0 }, { "0", true, 0, 0 },
        { "0.00000000010", true, 1e-10, 11 }, { "123456789012345.0", true, 123456789012345.0, 1 },
        { "0.1000000000000010", true, 0.100000000000001, 16 },
        { fiveTo30.c_str(), true, 5, 30 },
        // Not the form: a signed zero, E notation, what numberText never writes before the zeros, blanks,
        // a text whose shortest form is E notation, more than 15 digits, more than 30 decimals.
        { "-0.0", false, 0, 0 }, { "-0.000", false, 0, 0 }, { "1.0E5", false, 0, 0 }, { "1.50E+05", false, 0, 0 },
        { "007.50", false, 0, 0 }, { "+7.50", false, 0, 0 }, { " 7.50", false, 0, 0 }, { "7.50 ", false, 0, 0 },
        { ".50", false, 0, 0 }, { "7.", false, 0, 0 }, { "7.0.0", false, 0, 0 }, { "0.000000000010", false, 0, 0 },
        { "1234567890123456.0", false, 0, 0 }, { "0.10000000000000010", false, 0, 0 }, { fiveTo31.c_str(), false, 0, 0 },
        { "74,0100", false, 0, 0 }, { "", false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -1;
        int k = -1;
        ASSERT_EQ(tryPaddedNumberText(std::string_view(c.text), v, k), c.form);
        double fromText = -1;
        int kFromText = -1;
        EXPECT_EQ(tryPaddedNumberText(QString::fromLatin1(c.text), fromText, kFromText), c.form);
        if (!c.form)
            continue;
        EXPECT_EQ(v, c.value);
        EXPECT_FALSE(std::signbit(v) && v == 0);
        EXPECT_EQ(k, c.decimals);
        EXPECT_EQ(fromText, v);
        EXPECT_EQ(kFromText, k);
        EXPECT_EQ(paddedNumberText(v, k), QString::fromLatin1(c.text));
    }
    // Random texts as files hold them: the form is exactly a number whose text without the trailing zeros
    // of its fraction is numberText's; its value is what std::from_chars reads, and the text comes back.
    std::mt19937 gen(17);
    const char alphabet[] = "000000123456789..-";
    int padded = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        const int length = 1 + int(gen() % 20);
        for (int j = 0; j < length; ++j)
            t += alphabet[gen() % (sizeof alphabet - 1)];
        SCOPED_TRACE(t);
        double v = 0;
        int k = 0;
        const bool form = tryPaddedNumberText(std::string_view(t), v, k);
        const QString text = QString::fromLatin1(t.data(), qsizetype(t.size()));
        double parsed = 0;
        const std::size_t point = t.find('.');
        QString stripped = text;
        if (point != std::string::npos && t.back() == '0') {
            while (stripped.endsWith(QLatin1Char('0')))
                stripped.chop(1);
            if (stripped.endsWith(QLatin1Char('.')))
                stripped.chop(1);
        }
        const bool expected = tryNumericValue(text, parsed) && numberText(parsed) == stripped
            && !stripped.contains(QLatin1Char('E')) && !(parsed == 0 && t[0] == '-');
        ASSERT_EQ(form, expected);
        if (!form)
            continue;
        double read = 0;
        ASSERT_EQ(std::from_chars(t.data() + (t[0] == '-'), t.data() + t.size(), read).ec, std::errc {});
        ASSERT_EQ(v, t[0] == '-' ? -read : read);
        ASSERT_EQ(k, point == std::string::npos ? 0 : stripped == text ? 0 : int(t.size() - point - 1));
        ASSERT_EQ(paddedNumberText(v, k), text);
        padded += k > 0;
    }
    EXPECT_GT(padded, 1000);
    // A value's text already as long, or in E notation, is not carried further.
    EXPECT_EQ(paddedNumberText(74.0123, 2), QStringLiteral("74.0123"));
    EXPECT_EQ(paddedNumberText(1e20, 3), QStringLiteral("1E+20"));
    EXPECT_EQ(paddedNumberText(-0.0, 2), QStringLiteral("0.00"));
}

TEST(ProgramRandom, SameSequenceEveryStart)
{
    ProgramRandom& r = ProgramRandom::instance();
    r.restart();
    const double a = r.next(), b = r.next();
    r.restart();
    EXPECT_EQ(r.next(), a);
    EXPECT_EQ(r.next(), b);
    EXPECT_NE(a, b);
    for (int i = 0; i < 1000; ++i) {
        const double v = r.next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}

// A difference of two data values is their exact difference rounded at the decimals of the two values'
// shortest texts: the binary errors of the values add no digits, and no decimal the values carry is lost.
// Expected values from python3: repr() for the shortest texts, fractions.Fraction for the exact difference.
TEST(NumberRules, DataDifferenceKeepsTheDecimalsOfTheValues)
{
    struct Case {
        double a, b, difference;
    };
    const Case cases[] = {
        { 74.014, 73.991, 0.023 }, // plainly 0.022999999999996135
        { 74.009, 73.995, 0.014 },
        { 73.995, 74.009, -0.014 },
        { 74.03, 74.002, 0.028 }, // 3 decimals: 74.002's
        { -12.81, -12.8, -0.01 },
        { 0.3, 0.1, 0.2 }, // plainly 0.19999999999999998
        { 123456789.123456, 123456789.123455, 0.000001 },
        { 0.022944, 0.000001, 0.022943 },
        { 74.002, 74.002, 0 },
        { 1e-7, 3e-8, 7e-8 },
        { 99999999999999.9, 0.1, 99999999999999.8 },
        // Typed with five decimals at 1e12, held with four (1000000000000.1619 and .1349): the exact
        // difference 221/8192 at 4 decimals. At the 15th significant digit it was 0.03.
        { 1000000000000.16189, 1000000000000.13489, 0.027 },
        { 1000000000000.0325, 1000000000000.16189, -0.1294 },
        // An exact half at the texts' decimals (1/32 at 4) goes to the even neighbour.
        { 1000000000000.0625, 1000000000000.03125, 0.0312 },
        // A value with 17 decimals keeps them all: the plain difference.
        { 0.1 + 0.2, 0.1, 0.20000000000000004 },
        { 0.000000012345678912345, 0.000000012345678912344, 1e-21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(basic::dataDifference(c.a, c.b), c.difference) << c.b;
    }
    // Whole values, and values that are no numbers, give the plain difference.
    EXPECT_EQ(basic::dataDifference(1e20, 1), 1e20 - 1);
    EXPECT_TRUE(std::isnan(basic::dataDifference(std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::infinity())));
}

// The decimals of a value's shortest text are those std::to_chars writes, for values of every size (the
// table), and for random values of typed decimals and random bit patterns.
TEST(NumberRules, ShortestDecimalsAreThoseOfTheShortestText)
{
    struct Case {
        double x;
        int decimals;
    };
    const Case cases[] = { { 0, 0 }, { 74.03, 2 }, { 74.002, 3 }, { -0.5, 1 }, { 1000000000000.0325, 4 },
        { 1000000000000.16189, 4 }, { 0.1 + 0.2, 17 }, { 1e20, 0 }, { 1.5e-7, 8 }, { 123456789.123456, 6 },
        { 5e-324, 324 }, { std::numeric_limits<double>::infinity(), 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(basic::shortestDecimals(c.x), c.decimals) << c.x;
    const auto written = [](double x) {
        char buf[40];
        const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
        const std::string text(buf, res.ptr);
        const std::size_t e = text.find('e');
        const std::string mantissa = text.substr(0, e);
        const int digits = static_cast<int>(mantissa.size()) - (mantissa[0] == '-' ? 1 : 0)
            - (mantissa.find('.') != std::string::npos ? 1 : 0);
        return std::max(digits - 1 - std::stoi(text.substr(e + 1)), 0);
    };
    std::mt19937_64 random(51);
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::pow(10.0, static_cast<double>(random() % 16));
        const double typed = static_cast<double>(random() % 100000000) / scale * (i % 2 ? 1 : -1)
            + static_cast<double>(random() % 3) * 1e6;
        double bits = 0;
        const std::uint64_t pattern = random();
        std::memcpy(&bits, &pattern, sizeof bits);
        for (const double x : { typed, bits, 1e12 + typed }) {
            if (!std::isfinite(x))
                continue;
            ASSERT_EQ(basic::shortestDecimals(x), written(x)) << x;
        }
    }
}
