// Design sheets made through the design dialogs: layout, headers, the button row and the Tag.
#include "DoeFixture.h"

#include "platform/grid/SheetView.h"

using doe::testing::DoeFixture;

// Each test makes a sheet through a design dialog with oneWay, twoWay or factorial, then reads the
// sheet's model cell by cell. Two helpers hold what the designs share: expectButtonRow checks the
// last row, and expectTextsFit measures the texts against the column widths on screen. The
// remaining checks cover what differs between designs, namely row and column headers, merging,
// sizes and the Tag. The last two tests go further, one through save and load, the other through
// the analysis started from a sheet.
class DesignSheet : public DoeFixture { };

namespace {

const quint32 Grey = chart::rgb(240, 240, 240);

// The last row: grey blank cells, then the red start button in the last column.
void expectButtonRow(const grid::SheetModel& s, int row, int cols)
{
    // Stops before the last column, which holds the button. With a single column the loop does not
    // run and only the button is checked.
    for (int c = 1; c < cols; ++c) {
        EXPECT_EQ(s.cellType(c, row).kind, grid::CellKind::Picture) << c;
        EXPECT_EQ(s.backColor(c, row), Grey) << c;
    }
    EXPECT_EQ(s.cellType(cols, row).kind, grid::CellKind::Button);
    EXPECT_EQ(s.cellType(cols, row).buttonText, QStringLiteral("Start ANOVA"));
    EXPECT_EQ(s.cellType(cols, row).buttonShadow, 5);
    EXPECT_EQ(s.foreColor(cols, row), chart::rgb(255, 0, 0));
    EXPECT_EQ(s.rowHeight(row), 25);
}

// Every header and label text of a row-header column or a data column fits its column on screen.
void expectTextsFit(shell::DOEDoc* doc)
{
    const grid::SheetModel& s = *doc->DOESheet();
    auto fits = [&](int col, int row, const QString& text) {
        // The text is measured in the cell's own font, bold included, because bold letters are
        // usually wider. The 6 added pixels are the margin the column must leave.
        const grid::CellStyle st = s.style(col, row);
        QFont font(st.fontName);
        font.setPointSizeF(st.fontSize);
        font.setBold(st.bold);
        EXPECT_GE(
            doc->sheetView()->widthToPixels(s.colWidth(col)), QFontMetrics(font).horizontalAdvance(text) + 6)
            << text.toStdString();
    };
    // The last row is left out here because it is the button row.
    for (int c = 0; c < s.rowHeaderCols(); ++c) {
        const int col = grid::rowHeaderColumn(c);
        for (int row = 1; row < s.maxRows(); ++row)
            fits(col, row, s.text(col, row));
        // In a merged header row one text can spread over several columns, so it is not measured
        // against a single one.
        if (!s.headerRowMerged(0))
            fits(col, grid::HeaderRow1, s.text(col, grid::HeaderRow1));
    }
    for (int col = 1; col <= s.maxCols(); ++col)
        fits(col, grid::HeaderRow1 + s.colHeaderRows() - 1, s.headerText(col, s.colHeaderRows() - 1));
    // The start button's caption beside its shadow.
    const grid::CellType button = s.cellType(s.maxCols(), s.maxRows());
    // The button caption is read from this cell, so the check ends here if the cell is of another
    // kind.
    ASSERT_EQ(button.kind, grid::CellKind::Button);
    fits(s.maxCols(), s.maxRows(), button.buttonText + QStringLiteral("  ")); // two blanks: the shadow
}

} // namespace

TEST_F(DesignSheet, OneWayLayoutHeadersAndTag)
{
    // Taken before the design is made, because both the count and the next worksheet's number are
    // checked relative to it.
    const int before = main->WorkSheetCount();
    shell::DOEDoc* doc = oneWay(3, 4);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(runner.shown, QStringList { "DOEOneFactor" });
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(doc->caption(), QStringLiteral("One-way Design"));
    EXPECT_EQ(doc->tag(), QStringLiteral("8"));
    EXPECT_EQ(main->WorkSheetCount(), before + 1);
    EXPECT_TRUE(doc->isVisible());
    const grid::SheetModel& s = *doc->DOESheet();
    // Replicates come first, then levels: 4 replicates of 3 levels give 3 columns and 4 + 1 rows,
    // the last for the button.
    EXPECT_EQ(s.tag(), QStringLiteral(" 4; 3"));
    EXPECT_EQ(s.maxCols(), 3);
    EXPECT_EQ(s.maxRows(), 5);
    EXPECT_EQ(s.rowHeaderCols(), 1);
    EXPECT_EQ(s.text(0, grid::HeaderRow1), QStringLiteral("Factor levels"));
    EXPECT_TRUE(s.fontBold(0, grid::HeaderRow1));
    // The blank at the end belongs to the header text, and the comparison fails without it.
    EXPECT_EQ(s.headerText(1, 0), QStringLiteral("Factor A  1-level "));
    EXPECT_EQ(s.headerText(3, 0), QStringLiteral("Factor A  3-level "));
    EXPECT_TRUE(s.fontBold(2, grid::HeaderRow1));
    EXPECT_EQ(s.rowHeaderText(1), QStringLiteral("Experiment  1"));
    EXPECT_EQ(s.rowHeaderText(4), QStringLiteral("Experiment  4"));
    EXPECT_EQ(s.rowHeaderText(5), QString()); // no automatic numbering on the button row
    EXPECT_GE(s.colWidth(1), 20);
    EXPECT_GE(s.colWidth(0), 12);
    EXPECT_EQ(s.rowHeight(2), 17);
    // The data cells start empty; the numbers are entered later.
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(s.text(c, r), QString());
    expectButtonRow(s, 5, 3);
    expectTextsFit(doc);

    // The next worksheet skips the number the design sheet took.
    click("mnuNew");
    // If there was 1 sheet before, the design takes number 2 and the new worksheet must be number
    // 3.
    EXPECT_EQ(main->state().CurrentWorkSheet->windowTitle(), QStringLiteral("WorkSheet %1").arg(before + 2));
}

TEST_F(DesignSheet, OneLevelOneReplicateHasOnlyTheButton)
{
    // The smallest design: one data row above a button row whose single cell is the button, with
    // no grey cells beside it.
    shell::DOEDoc* doc = oneWay(1, 1);
    const grid::SheetModel& s = *doc->DOESheet();
    EXPECT_EQ(s.maxCols(), 1);
    EXPECT_EQ(s.maxRows(), 2);
    EXPECT_EQ(s.rowHeaderText(1), QStringLiteral("Experiment  1"));
    expectButtonRow(s, 2, 1);
}

TEST_F(DesignSheet, TwoWayLevelsOfBMergeOverTheirReplicates)
{
    shell::DOEDoc* doc = twoWay(3, 2, 2);
    EXPECT_EQ(doc->caption(), QStringLiteral("Two-way Design"));
    const grid::SheetModel& s = *doc->DOESheet();
    // The arguments are levels of A, levels of B, replicates, while the Tag puts the replicates
    // first. Rows are 2 levels times 2 replicates, plus the button row.
    EXPECT_EQ(s.tag(), QStringLiteral(" 2; 3; 2"));
    EXPECT_EQ(s.maxCols(), 3);
    EXPECT_EQ(s.maxRows(), 5);
    EXPECT_EQ(s.rowHeaderCols(), 2);
    const int levelCol = grid::rowHeaderColumn(0), experimentCol = grid::rowHeaderColumn(1);
    EXPECT_EQ(s.text(levelCol, grid::HeaderRow1), QStringLiteral("Factor levels"));
    EXPECT_EQ(s.text(experimentCol, grid::HeaderRow1), QString());
    EXPECT_EQ(s.headerText(2, 0), QStringLiteral("Factor A  2-level "));
    const QString b1 = QStringLiteral("Factor B 1-level "), b2 = QStringLiteral("Factor B 2-level ");
    // Each row stores its level text, even though the column is merged for display. Reading any
    // row therefore tells its level of B.
    EXPECT_EQ(
        (QStringList { s.text(levelCol, 1), s.text(levelCol, 2), s.text(levelCol, 3), s.text(levelCol, 4) }),
        (QStringList { b1, b1, b2, b2 }));
    // Experiment numbers start again at 1 with each level of B, here on row 3.
    EXPECT_EQ((QStringList { s.text(experimentCol, 1), s.text(experimentCol, 2), s.text(experimentCol, 3) }),
        (QStringList { "Experiment  1", "Experiment  2", "Experiment  1" }));
    EXPECT_TRUE(s.fontBold(levelCol, 3));
    EXPECT_TRUE(s.fontBold(experimentCol, 3));
    EXPECT_TRUE(s.rowHeaderColMerged(0));
    EXPECT_GE(s.colWidth(levelCol), 16);
    EXPECT_GE(s.colWidth(experimentCol), 12);
    EXPECT_GE(s.colWidth(1), 16);
    EXPECT_EQ(s.rowHeight(grid::HeaderRow1), 13);
    expectButtonRow(s, 5, 3);
    expectTextsFit(doc);
}

TEST_F(DesignSheet, LargeTwoWayDesignKeepsEveryRow)
{
    // 100 levels of B with 9 replicates: 900 experiment rows, well beyond a 500-row build area.
    shell::DOEDoc* doc = twoWay(2, 100, 9);
    const grid::SheetModel& s = *doc->DOESheet();
    EXPECT_EQ(s.maxRows(), 901);
    // Row 900 is replicate 9 of level 100, the last data row, so a sheet cut short would fail
    // here.
    EXPECT_EQ(s.text(grid::rowHeaderColumn(0), 900), QStringLiteral("Factor B 100-level "));
    EXPECT_EQ(s.text(grid::rowHeaderColumn(1), 900), QStringLiteral("Experiment  9"));
    expectButtonRow(s, 901, 2);
}

TEST_F(DesignSheet, FactorialRunsInStandardOrder)
{
    // In row r, factor number j (A is 0) is at "+" when bit j of r - 1 is set. Row 15 with four
    // factors gives 14, binary 1110: A is low and B, C and D are high, hence "-+++" and "bcd". Row
    // 1 has no bit set and is labelled "(1)".
    const struct {
        int k;
        int row;
        QString label;
        QString signs;
    } cases[] = {
        { 2, 1, "(1)", "--" },
        { 2, 2, "a", "+-" },
        { 2, 3, "b", "-+" },
        { 2, 4, "ab", "++" },
        { 3, 8, "abc", "+++" },
        { 4, 15, "bcd", "-+++" },
        { 4, 16, "abcd", "++++" },
        { 5, 17, "e", "----+" },
        { 5, 32, "abcde", "+++++" },
    };
    for (const auto& c : cases) {
        shell::DOEDoc* doc = factorial(c.k, 3);
        const grid::SheetModel& s = *doc->DOESheet();
        // Collected from the first header column on, so the string reads A, B, C and so forth from
        // left to right.
        QString signs;
        for (int j = 0; j < c.k; ++j)
            signs += s.text(grid::rowHeaderColumn(j), c.row);
        EXPECT_EQ(signs, c.signs) << c.k << " row " << c.row;
        EXPECT_EQ(s.text(grid::rowHeaderColumn(c.k), c.row), c.label) << c.k << " row " << c.row;
        // Signs are blue and not bold; the label in the column after them is bold.
        EXPECT_EQ(s.foreColor(grid::rowHeaderColumn(0), c.row), chart::rgb(0, 0, 255));
        EXPECT_FALSE(s.fontBold(grid::rowHeaderColumn(0), c.row));
        EXPECT_TRUE(s.fontBold(grid::rowHeaderColumn(c.k), c.row));
    }
}

TEST_F(DesignSheet, FactorialHeadersAndSize)
{
    for (int k : { 2, 3 }) {
        shell::DOEDoc* doc = factorial(k, 2);
        EXPECT_EQ(doc->caption(), QStringLiteral("Factorial Design"));
        const grid::SheetModel& s = *doc->DOESheet();
        EXPECT_EQ(s.tag(), QStringLiteral(" 2; %1").arg(k));
        EXPECT_EQ(s.maxCols(), 2);
        // Two levels per factor give 2 to the power k runs, so k = 3 needs 8 rows and one more for
        // the button.
        EXPECT_EQ(s.maxRows(), (1 << k) + 1);
        EXPECT_EQ(s.rowHeaderCols(), k + 1);
        EXPECT_EQ(s.colHeaderRows(), 2);
        EXPECT_EQ(s.text(grid::rowHeaderColumn(0), grid::HeaderRow1), QStringLiteral("Experiment Condition"));
        // The second header row names the factors by letter: for k = 3 the last sign column is C.
        EXPECT_EQ(s.text(grid::rowHeaderColumn(k - 1), grid::HeaderRow2), QString(QChar(u'A' + k - 1)));
        EXPECT_EQ(
            s.text(grid::rowHeaderColumn(k), grid::HeaderRow1), QStringLiteral("Treatment combination"));
        // The same text stands in both header rows, in a column that is merged.
        EXPECT_EQ(
            s.text(grid::rowHeaderColumn(k), grid::HeaderRow2), QStringLiteral("Treatment combination"));
        // The two texts differ only in the blank at the end, which is present for k = 3.
        EXPECT_EQ(s.headerText(1, 0),
            k == 2 ? QStringLiteral("Experiment Data") : QStringLiteral("Experiment Data "));
        EXPECT_EQ(s.headerText(2, 1), QStringLiteral("Experiment  2"));
        EXPECT_TRUE(s.headerRowMerged(0));
        EXPECT_TRUE(s.rowHeaderColMerged(k));
        EXPECT_GE(s.colWidth(grid::rowHeaderColumn(0)), k == 2 ? 12 : 8);
        EXPECT_GE(s.colWidth(grid::rowHeaderColumn(k)), 12);
        EXPECT_GE(s.colWidth(1), 15);
        // Every factor column holds as many "+" as "-".
        for (int j = 0; j < k; ++j) {
            int plus = 0;
            for (int t = 1; t <= (1 << k); ++t)
                plus += s.text(grid::rowHeaderColumn(j), t) == QStringLiteral("+");
            // Half of the runs: 2 of 4 for k = 2, 4 of 8 for k = 3.
            EXPECT_EQ(plus, 1 << (k - 1));
        }
        expectButtonRow(s, (1 << k) + 1, 2);
        expectTextsFit(doc);
    }
}

TEST_F(DesignSheet, SavedAndReloadedSheetKeepsItsLayout)
{
    shell::DOEDoc* doc = factorial(3, 2);
    grid::SheetModel copy;
    // Loading goes into a fresh model, so whatever the checks find there came from the saved data.
    ASSERT_TRUE(copy.load(doc->DOESheet()->save()));
    EXPECT_EQ(copy.rowHeaderCols(), 4);
    // Automatic header texts must stay off after loading.
    EXPECT_FALSE(copy.rowHeadersAutoText());
    EXPECT_TRUE(copy.headerRowMerged(0));
    EXPECT_TRUE(copy.rowHeaderColMerged(3));
    // Row 5 gives 4, binary 100, so only C is high. Row 6 gives 101, which is the label "ac"
    // below.
    EXPECT_EQ(copy.text(grid::rowHeaderColumn(2), 5), QStringLiteral("+"));
    EXPECT_EQ(copy.foreColor(grid::rowHeaderColumn(2), 5), chart::rgb(0, 0, 255));
    EXPECT_EQ(copy.text(grid::rowHeaderColumn(3), 6), QStringLiteral("ac"));
    EXPECT_EQ(copy.text(grid::rowHeaderColumn(1), grid::HeaderRow2), QStringLiteral("B"));
    EXPECT_EQ(copy.colWidth(grid::rowHeaderColumn(1)), doc->DOESheet()->colWidth(grid::rowHeaderColumn(1)));
    // Row 9 follows the 8 runs, and column 2 is the last, where the button stands.
    EXPECT_EQ(copy.cellType(2, 9).kind, grid::CellKind::Button);
}

TEST_F(DesignSheet, TwoSheetsEachAnalyseThemselves)
{
    shell::DOEDoc* first = oneWay(2, 2);
    shell::DOEDoc* second = oneWay(2, 2);
    // The second sheet is now the current one, yet the button pressed below is on the first.
    EXPECT_EQ(main->state().CurrentDesignSheet.data(), second);
    fillColumns(first, { { "1", "3" }, { "5", "7" } });
    press(first);
    ASSERT_NE(result(), nullptr);
    // The column means are 2 and 6 around a grand mean of 4, so the sum of squares between levels
    // is 2 * (4 + 4) = 16. The second sheet has no data and could not give this.
    EXPECT_EQ(result()->DataView()->text(2, 3), QStringLiteral("16"));
    // Closing any design sheet clears the newest-sheet variable.
    first->close();
    QApplication::processEvents();
    EXPECT_EQ(main->state().CurrentDesignSheet.data(), nullptr);
}
