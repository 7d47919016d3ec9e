// The property dialog's picker tables as the pickers show them, the font text and the swatch codes.
#include "chartprops/ChartPropertyFormTables.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <set>

using namespace chartprops;

// Each code selects its own item, at the position the reversed insertion gives it.
TEST(ChartPropertyLoadTables, PickersListTheTablesInOrder)
{
    // Shape items carry the same word as text and as item data, so a key read back from the data
    // also matches what the user sees.
    QComboBox shapes;
    fillShapePicker(&shapes);
    ASSERT_EQ(shapes.count(), 12);
    const QStringList shapeOrder { "Cross", "Fillcircle", "Circle", "Fillbox", "Star", "Filltri", "Tri",
                                   "Fillinvertri", "Invertri", "Filldiamond", "Diamond", "Box" };
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(shapes.itemData(i).toString(), shapeOrder[i]);
        EXPECT_EQ(shapes.itemText(i), shapeOrder[i]);
    }
    // Line items have empty text, so the key in the item data is the only way to tell which line
    // style an entry stands for.
    QComboBox lines;
    fillLinePicker(&lines);
    const QStringList lineOrder { "none", "Dot", "Longdash", "Lsldash", "Shortdash", "Solid" };
    ASSERT_EQ(lines.count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lines.itemData(i).toString(), lineOrder[i]);
        EXPECT_TRUE(lines.itemText(i).isEmpty()); // pictures only
    }

    // One expected row: the code, its place in the picker counted from 1, and the key stored at
    // that place. Code 11 has position 12, which is index 11 in the combo box and holds "Box".
    struct Case {
        int code;
        int position;
        const char* key;
    };
    for (const Case& c : { Case { 11, 12, "Box" }, Case { 16, 9, "Invertri" }, Case { 12, 8, "Fillinvertri" },
                           Case { 9, 1, "Cross" }, Case { 2, 2, "Fillcircle" }, Case { 14, 7, "Tri" } }) {
        SCOPED_TRACE(c.code);
        // The row pointer is null for a code without a row, so the test stops here before reading
        // its position.
        const PickerRow* row = shapeRowForCode(c.code);
        ASSERT_NE(row, nullptr);
        selectPosition(&shapes, row->position);
        EXPECT_EQ(row->position, c.position);
        EXPECT_EQ(selectedKey(&shapes), c.key);
        // The way back from key to code must return the same number, or a shape picked and stored
        // would reopen as another one.
        EXPECT_EQ(shapeCodeForKey(QString::fromLatin1(c.key)), c.code);
    }
    // Codes without a row give null rather than a default shape, inside the range of used codes
    // (13) as well as outside it (0, 99).
    for (int code : { 1, 7, 8, 13, 0, 99 })
        EXPECT_EQ(shapeRowForCode(code), nullptr) << code;
    // A position used twice would collapse in the set and leave fewer than 12 entries; two shapes
    // would then select the same item.
    std::set<int> positions;
    for (const PickerRow& r : SymbolShapeNames)
        positions.insert(r.position);
    EXPECT_EQ(positions.size(), 12u);

    for (const Case& c : { Case { 2, 6, "Solid" }, Case { 1, 1, "none" }, Case { 4, 2, "Dot" },
                           Case { 3, 3, "Longdash" }, Case { 6, 4, "Lsldash" }, Case { 5, 5, "Shortdash" } }) {
        SCOPED_TRACE(c.code);
        const PickerRow* row = lineRowForCode(c.code);
        ASSERT_NE(row, nullptr);
        selectPosition(&lines, row->position);
        EXPECT_EQ(selectedKey(&lines), c.key);
    }
    EXPECT_EQ(lineRowForCode(7), nullptr);
}

TEST(ChartPropertyLoadTables, FillPatternsByListIndex)
{
    // Texts and codes are paired by list index, and the codes don't follow the index: index 0 is
    // "100%" with code 2, while the last, index 7, is "None" with code 1.
    const QStringList texts { "100%", "25%", "50%", "75%", "Crossline", "Horizontal", "Vertical", "None" };
    const int codes[] = { 2, 3, 4, 5, 13, 16, 17, 1 };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(fillCodeForIndex(i), codes[i]);
        EXPECT_EQ(fillCodeForText(texts[i]), codes[i]);
        ASSERT_NE(fillRowForCode(codes[i]), nullptr);
        EXPECT_EQ(QString::fromLatin1(fillRowForCode(codes[i])->text), texts[i]);
    }
    EXPECT_EQ(fillRowForCode(7), nullptr);
    // Index 8 is one past the last pattern and yields an empty optional, so a caller has to test
    // the result before using it as a code.
    EXPECT_FALSE(fillCodeForIndex(8).has_value());
}

TEST(ChartPropertyLoadTables, FontTextAndSwatchCodes)
{
    // The four flags are bold, italic, strike and underline, and the words follow in that order.
    // Whole sizes print without decimals, while 8.25 and 10.5 keep theirs.
    EXPECT_EQ(FontText("Arial", 9, false, false, false, false), "Arial,9");
    EXPECT_EQ(FontText("Arial", 10, true, false, false, true), "Arial,10,Bold,Underline");
    EXPECT_EQ(FontText("Arial", 8.25, false, true, true, false), "Arial,8.25,Italic,Strike");
    EXPECT_EQ(FontText("Courier New", 10.5, true, true, true, true), "Courier New,10.5,Bold,Italic,Strike,Underline");

    // Swatch indexes start at 0 and each group has its own mapping: index 3 gives 14 for a line
    // but 8 for an axis.
    EXPECT_EQ(lineSwatchTarget(0), ColorTargetCode::TargetLine0);
    EXPECT_EQ(lineSwatchTarget(2), ColorTargetCode::TargetLine2);
    EXPECT_EQ(lineSwatchTarget(3), 14);
    EXPECT_EQ(axisSwatchTarget(0), ColorTargetCode::TargetAxis0);
    EXPECT_EQ(axisSwatchTarget(3), 8);
}
