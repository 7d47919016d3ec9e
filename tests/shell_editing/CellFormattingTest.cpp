// Format toolbar commands on blocks drawn in every direction, the colour tools and the two combo boxes.
#include "EditingFixture.h"

#include "shell/CellFormatting.h"

#include <QComboBox>

// Runs format, colour and font commands on a live worksheet and reads the outcome back from the
// sheet model, cell by cell. Most tests select a block, run a command, then check cells inside and
// outside the block together with the tool's mark, because for the style and alignment commands
// the mark decides what a run does. The combo helpers work without the mouse: drop() announces
// that a list is being opened, which fills it, and choose() picks an entry, so a drop has to come
// before the first choice.
class CellFormatting : public EditingFixture {
protected:
    // Within A1:F6, exactly the cells of cols c1..c2 x rows r1..r2 have the property.
    template <class Get> void expectOnlyBlock(Get get, int c1, int r1, int c2, int r2)
    {
        for (int c = 1; c <= 6; ++c) {
            for (int r = 1; r <= 6; ++r) {
                // Bounds are inclusive and must be in ascending order. An empty range such as
                // 0..-1 makes inside false for every cell, which is how a caller demands that no
                // cell has the property.
                const bool inside = c >= c1 && c <= c2 && r >= r1 && r <= r2;
                EXPECT_EQ(get(c, r), inside) << "cell " << c << "," << r;
            }
        }
    }
    void choose(const char* comboTool, const QString& item)
    {
        QComboBox* box = toolIn("barFormat", comboTool)->comboBox();
        // Entries match on their full text, so a padded one such as " 9" needs its blank. A
        // missing entry gives -1, and the assertion then leaves only this helper; the calling test
        // runs on.
        const int i = box->findText(item);
        ASSERT_GE(i, 0) << item.toStdString();
        box->setCurrentIndex(i);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit box->activated(i);
    }
    void drop(const char* comboTool) { emit main->OrvexMDI()->comboDrop(toolIn("barFormat", comboTool)); }
};

namespace {

constexpr quint32 rgb(quint32 r, quint32 g, quint32 b)
{
    // Red sits in the lowest byte, unlike in Qt's own QRgb: rgb(255, 0, 0) is 255 and rgb(0, 0,
    // 255) is 16711680. Nothing is masked, so each part must stay within 0..255.
    return r | (g << 8) | (b << 16);
}

} // namespace

TEST_F(CellFormatting, StylesCoverBlocksDrawnInAnyDirection)
{
    struct Block {
        const char* name;
        int col, row, col2, row2;
    };
    // Each covers B2:D4.
    const Block blocks[] = {
        { "top-left to bottom-right", 2, 2, 4, 4 },
        { "bottom-right to top-left", 4, 4, 2, 2 },
        { "right to left", 4, 2, 2, 4 },
        { "bottom to top", 2, 4, 4, 2 },
    };
    struct Style {
        const char* tool;
        bool (grid::SheetModel::*get)(int, int) const;
    };
    const Style styles[]
        = { { "mnuBold", &grid::SheetModel::fontBold }, { "mnuItalic", &grid::SheetModel::fontItalic },
              { "mnuUnderline", &grid::SheetModel::fontUnderline } };
    for (const Style& st : styles) {
        for (const Block& b : blocks) {
            SCOPED_TRACE(std::string(st.tool) + ", " + b.name);
            grid::SheetModel* s = sheet();
            s->clearRange(-1, -1, -1, -1);
            // The command goes by the tool's mark, so one left on would make the first run remove
            // the style instead of setting it.
            toolIn("barFormat", st.tool)->setChecked(false);
            s->setSelection(b.col, b.row, b.col2, b.row2);
            run(st.tool);
            EXPECT_TRUE(checkedIn("barFormat", st.tool));
            expectOnlyBlock([&](int c, int r) { return (s->*st.get)(c, r); }, 2, 2, 4, 4);
            run(st.tool);
            EXPECT_FALSE(checkedIn("barFormat", st.tool));
            expectOnlyBlock([&](int c, int r) { return (s->*st.get)(c, r); }, 0, 0, -1, -1); // none
        }
    }
}

TEST_F(CellFormatting, BoldFollowsTheMarkNotTheCells)
{
    grid::SheetModel* s = sheet();
    s->setFontBold(grid::Block::cell(2, 2), true);
    s->setSelection(2, 2, 3, 3);
    toolIn("barFormat", "mnuBold")->setChecked(true); // the active cell B2 is bold
    // With the mark on, the run clears the whole block, although C3 was not bold before; the cells
    // are not flipped one by one.
    run("mnuBold");
    EXPECT_FALSE(s->fontBold(2, 2));
    EXPECT_FALSE(s->fontBold(3, 3));
    run("mnuBold");
    EXPECT_TRUE(s->fontBold(2, 2));
    EXPECT_TRUE(s->fontBold(3, 3));

    // Without a block only the active cell.
    s->setActiveCell(5, 5);
    // The last run left the mark on, and moving the active cell in code does not change it. E5 is
    // not bold, yet the first run switches off and only the second makes it bold.
    run("mnuBold");
    EXPECT_FALSE(s->fontBold(5, 5));
    EXPECT_TRUE(s->fontBold(2, 2));
    run("mnuBold");
    EXPECT_TRUE(s->fontBold(5, 5));
    EXPECT_FALSE(s->fontBold(5, 4));
}

TEST_F(CellFormatting, AlignmentAppliesOnlyWhenItsMarkIsClear)
{
    grid::SheetModel* s = sheet();
    s->setSelection(3, 3, 2, 2);
    run("mnuCenter");
    EXPECT_EQ(s->typeHAlign(2, 2), grid::HAlign::Center);
    EXPECT_EQ(s->typeHAlign(3, 3), grid::HAlign::Center);
    EXPECT_EQ(s->typeHAlign(4, 3), grid::HAlign::Left);
    EXPECT_FALSE(checkedIn("barFormat", "mnuLeft"));
    EXPECT_TRUE(checkedIn("barFormat", "mnuCenter"));
    EXPECT_FALSE(checkedIn("barFormat", "mnuRight"));

    // Centre again while marked: nothing, also for a left-aligned cell in the new block.
    s->setSelection(2, 2, 4, 3);
    run("mnuCenter");
    EXPECT_EQ(s->typeHAlign(4, 3), grid::HAlign::Left);

    run("mnuRight");
    EXPECT_EQ(s->typeHAlign(4, 3), grid::HAlign::Right);
    EXPECT_TRUE(checkedIn("barFormat", "mnuRight"));
    EXPECT_FALSE(checkedIn("barFormat", "mnuCenter"));
    run("mnuLeft");
    EXPECT_EQ(s->typeHAlign(2, 2), grid::HAlign::Left);
    EXPECT_TRUE(checkedIn("barFormat", "mnuLeft"));
    EXPECT_FALSE(checkedIn("barFormat", "mnuRight"));
}

TEST_F(CellFormatting, ColourToolsSetTheirLayoutColour)
{
    // The layout's colour values as red, green, blue; Gray 50% is a mid grey, not black.
    struct Case {
        const char* tool;
        quint32 colour;
    };
    const Case cases[] = {
        { "mnuAutomatic", 0 },
        { "mnuBlack", 0 },
        { "mnuGray50", rgb(128, 128, 128) },
        { "mnuDarkRed", rgb(128, 0, 0) },
        { "mnuDarkYellow", rgb(128, 128, 0) },
        { "mnuGreen", rgb(0, 128, 0) },
        { "mnuDarkBlue", rgb(0, 0, 128) },
        { "mnuViolet", rgb(128, 0, 128) },
        { "mnuWhite", rgb(255, 255, 255) },
        { "mnuGray25", rgb(224, 224, 224) },
        { "mnuRed", rgb(255, 0, 0) },
        { "mnuYellow", rgb(255, 255, 128) },
        { "mnuBrightGreen", rgb(0, 255, 0) },
        { "mnuTurquoise", rgb(0, 255, 255) },
        { "mnuBlue", rgb(0, 0, 255) },
        { "mnuPink", rgb(255, 0, 255) },
    };
    grid::SheetModel* s = sheet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // A base colour that no case uses shows that the tool really wrote its value; otherwise
        // the two cases with colour 0 could pass on cells that were black already.
        s->setForeColor(grid::Block::wholeSheet(), rgb(1, 2, 3));
        s->setSelection(3, 1, 2, 2);
        toolIn("barColor", c.tool)->click();
        QApplication::processEvents();
        EXPECT_EQ(s->foreColor(2, 1), c.colour);
        EXPECT_EQ(s->foreColor(3, 2), c.colour);
        EXPECT_EQ(s->foreColor(4, 2), rgb(1, 2, 3));
    }
}

TEST_F(CellFormatting, ComboListsFillOnceAndApplyTheChoice)
{
    auto* combos = main->findChild<shell::FontCombos*>();
    ASSERT_NE(combos, nullptr);
    menubar::Tool* names = toolIn("barFormat", "mnuFontName");
    menubar::Tool* sizes = toolIn("barFormat", "mnuFontSize");
    EXPECT_TRUE(sizes->items().isEmpty());
    EXPECT_TRUE(names->items().isEmpty());

    // Opening the size list fills the font names too, which is why they can be read below before
    // their own box is dropped.
    drop("mnuFontSize");
    const QStringList expectedSizes = { QStringLiteral(" 6"), QStringLiteral(" 7"), QStringLiteral(" 8"),
        QStringLiteral(" 9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
        QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
        QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"),
        QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72") };
    EXPECT_EQ(sizes->items(), expectedSizes);
    const QStringList fonts = names->items();
    EXPECT_FALSE(fonts.isEmpty());
    drop("mnuFontName");
    // Repeated drops must not append: a second fill would give 36 sizes instead of 18.
    drop("mnuFontSize");
    EXPECT_EQ(sizes->items().size(), 18);
    EXPECT_EQ(names->items(), fonts);
    EXPECT_TRUE(combos->fontListFilled());

    grid::SheetModel* s = sheet();
    s->setSelection(3, 3, 2, 2);
    choose("mnuFontSize", QStringLiteral(" 9"));
    EXPECT_EQ(s->fontSize(2, 2), 9);
    EXPECT_EQ(s->fontSize(3, 3), 9);
    EXPECT_EQ(s->fontSize(1, 1), 8.25);

    choose("mnuFontName", fonts.last());
    EXPECT_EQ(s->fontName(2, 3), fonts.last());
    EXPECT_EQ(s->fontName(4, 4), QStringLiteral("MS Sans Serif"));
}

// The worksheet's caption decides here: once it is changed, the bold and alignment commands leave
// cells and marks alone, while colour and font size still reach the active cell.
TEST_F(CellFormatting, RenamedWorksheetTakesFontAndColourButNoStyles)
{
    doc()->setCaption(QStringLiteral("Measurements"));
    grid::SheetModel* s = sheet();
    s->setActiveCell(2, 2);
    run("mnuBold");
    run("mnuRight");
    EXPECT_FALSE(s->fontBold(2, 2));
    EXPECT_EQ(s->typeHAlign(2, 2), grid::HAlign::Left);
    EXPECT_FALSE(checkedIn("barFormat", "mnuBold"));
    EXPECT_FALSE(checkedIn("barFormat", "mnuRight"));

    toolIn("barColor", "mnuRed")->click();
    EXPECT_EQ(s->foreColor(2, 2), rgb(255, 0, 0));
    // The lists start empty, so without this drop choose() would not find 14.
    drop("mnuFontSize");
    choose("mnuFontSize", QStringLiteral("14"));
    EXPECT_EQ(s->fontSize(2, 2), 14);
}
