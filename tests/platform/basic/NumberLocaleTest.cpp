// The number rules read and write "." whatever the C library's locale, and numbers beyond the doubles
// keep the meaning they always had.
#include "platform/basic/NumberRules.h"

#include "CommaDecimalLocale.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace basic;

namespace {

struct ReadCase {
    const char* text;
    bool numeric;
    double value; // the decimal value of the text, as the compiler reads the literal
};

// Worksheet texts of a German or French desktop's user: the decimal point is still ".".
const ReadCase PointTexts[] = {
    { "74.010", true, 74.01 },
    { "0.05", true, 0.05 },
    { "1.5e-3", true, 0.0015 },
    { " -12.345 ", true, -12.345 },
    { "2.5E+02", true, 250 },
    { "12.5e400", false, 0 }, // beyond the doubles, read past the point all the same
    { "-12.5e-400", true, 0 },
    { "74,010", false, 0 }, // a comma is no decimal point here, nor a thousands separator
    { "0,05", false, 0 },
};

} // namespace

TEST(NumberRulesUnderACommaLocale, ReadAndWriteWithAPoint)
{
    CommaDecimalLocale comma;
    REQUIRE_COMMA_DECIMAL_LOCALE(comma);
    // The hazard itself: the C library now stops reading at the point.
    ASSERT_EQ(std::strtod("74.010", nullptr), 74.0);

    for (const ReadCase& c : PointTexts) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(isNumericText(text), c.numeric);
        EXPECT_EQ(numericValue(text), c.value);
        double v = -1;
        EXPECT_EQ(tryNumericValue(text, v), c.numeric);
        if (c.numeric) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(leadingNumber(QStringLiteral("74.010 mm")), 74.01);
    EXPECT_EQ(leadingNumber(QStringLiteral("0.05%")), 0.05);
    EXPECT_EQ(leadingNumber(QStringLiteral("1.5e-3x")), 0.0015);

    EXPECT_EQ(numberText(74.01), QStringLiteral("74.01"));
    EXPECT_EQ(numberText(-0.0015), QStringLiteral("-0.0015"));
    EXPECT_EQ(numberText(1.2e-17), QStringLiteral("1.2E-17"));
}

// Beyond the doubles: a magnitude too large is no number (the value 0), one too small reads as 0 with its
// sign. The expected magnitudes are those of the texts' decimal exponents.
TEST(NumberRules, NumbersBeyondTheDoubles)
{
    const double denormalMin = std::numeric_limits<double>::denorm_min();
    const ReadCase cases[] = {
        { "1e999", false, 0 },
        { "-1e999", false, 0 },
        { "1000000e303", false, 0 }, // 1E+309
        { "100000e303", true, 1e308 },
        { "0.00001e-320", true, 0 }, // 1E-325
        { "1e-400", true, 0 },
        { "123456789e-400", true, 0 }, // 1.23456789E-392
        { "4.9406564584124654e-324", true, denormalMin },
        { "1e-99999999999999999999", true, 0 }, // an exponent past every integer type
        { "1e+99999999999999999999", false, 0 },
        { "0.0000000000000000000000000000000000000000000000000000000000000000000000000005", true, 5e-76 },
        { "-0.000000000000000000000000000000000000000000000000000000000000000000000000005e-300", true, 0 },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(isNumericText(text), c.numeric);
        EXPECT_EQ(numericValue(text), c.value);
        EXPECT_EQ(leadingNumber(text), c.value);
    }
    // A value too small keeps its sign, as the reading always did.
    double v = 1;
    ASSERT_TRUE(tryNumericValue(QStringLiteral("-1e-400"), v));
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(std::signbit(v));
}
