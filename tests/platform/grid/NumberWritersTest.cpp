// Every writer of a number into a cell, a label or a report shows no digit the double does not hold:
// the plain text at 15 significant digits, and a rounded or fixed-decimal text with no float noise.
#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

struct WrittenNumber {
    double value;
    const char* plain; // numberText, and a cell given the number
    const char* rounded4; // roundedText to 4 decimals
    const char* fixed4; // fixedText to 4 decimals, and a number cell of 4 decimals without separator
    const char* fixed15; // fixedText to 15 decimals, and a number cell of 15 decimals
    const char* separated2; // a number cell of 2 decimals with the thousands separator
    const char* currency2; // a currency cell of 2 decimals with separator and symbol
};

} // namespace

// Expected texts from python3's decimal module: the exact binary value rounded half to even, digits past
// the 15th significant one written as 0.
TEST(NumberWriters, NoWriterShowsFloatNoise)
{
    const WrittenNumber cases[] = {
        { 0.022944, "0.022944", "0.0229", "0.0229", "0.022944000000000", "0.02", "$0.02" },
        { 0.1 + 0.2, "0.3", "0.3", "0.3000", "0.300000000000000", "0.30", "$0.30" },
        { 1e-7, "0.0000001", "0", "0.0000", "0.000000100000000", "0.00", "$0.00" },
        { 123456789.123456789, "123456789.123457", "123456789.1235", "123456789.1235",
            "123456789.123457000000000", "123,456,789.12", "$123,456,789.12" },
        { -0.0, "0", "0", "0.0000", "0.000000000000000", "0.00", "$0.00" },
        { 74.002, "74.002", "74.002", "74.0020", "74.002000000000000", "74.00", "$74.00" },
        { -74.002, "-74.002", "-74.002", "-74.0020", "-74.002000000000000", "-74.00", "-$74.00" },
        { -0.00001, "-0.00001", "0", "0.0000", "-0.000010000000000", "0.00", "$0.00" },
    };
    SheetModel sheet;
    sheet.setMaxCols(5);
    sheet.setMaxRows(20);
    CellType fixed4 { CellKind::Number, 4, false };
    CellType separated2 { CellKind::Number, 2, true };
    CellType currency2 { CellKind::Currency, 2, true, true };
    sheet.setCellType(Block { 2, 1, 2, 20 }, fixed4);
    sheet.setCellType(Block { 3, 1, 3, 20 }, separated2);
    sheet.setCellType(Block { 4, 1, 4, 20 }, currency2);
    sheet.setCellType(Block { 5, 1, 5, 20 }, CellType { CellKind::Number, 15, false });
    int row = 0;
    for (const WrittenNumber& c : cases) {
        ++row;
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(basic::numberText(c.value), QString::fromLatin1(c.plain));
        EXPECT_EQ(basic::roundedText(c.value, 4), QString::fromLatin1(c.rounded4));
        EXPECT_EQ(basic::fixedText(c.value, 4), QString::fromLatin1(c.fixed4));
        EXPECT_EQ(basic::fixedText(c.value, 15), QString::fromLatin1(c.fixed15));
        for (int col = 1; col <= 5; ++col)
            sheet.setNumber(col, row, c.value);
        EXPECT_EQ(sheet.text(1, row), QString::fromLatin1(c.plain));
        EXPECT_EQ(sheet.displayText(1, row), QString::fromLatin1(c.plain));
        EXPECT_EQ(sheet.displayText(2, row), QString::fromLatin1(c.fixed4));
        EXPECT_EQ(sheet.displayText(3, row), QString::fromLatin1(c.separated2));
        EXPECT_EQ(sheet.displayText(4, row), QString::fromLatin1(c.currency2));
        EXPECT_EQ(sheet.displayText(5, row), QString::fromLatin1(c.fixed15));
    }
}
