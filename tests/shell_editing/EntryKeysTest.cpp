// Typing a column of measurements keeps every value: Enter commits and moves down (Shift+Enter up), Tab
// right (Shift+Tab left), with the cell editor open or not, in worksheets and design sheets alike.
#include "EditingFixture.h"

// Types lists of entries into a grid view with real key events, then compares the written cells
// and the active cell with a table of expected results. entryCases builds the table and typeCases
// plays it against whichever view it is given, so a worksheet and a design sheet must pass the
// same cases. Two further tests cover the last row of the sheet and the movement keys when no cell
// editor is open.
class EntryKeys : public EditingFixture {
public:
    // Public, like rows, because the free function entryCases names both from outside the class.
    struct Case {
        const char* what;
        int col, row; // where typing starts
        QStringList entries;
        Qt::Key end;
        Qt::KeyboardModifiers modifiers;
        QString cells; // A1:D5 afterwards, as TAB/CR LF text
        int activeCol, activeRow;
    };

    // The expected A1:D5 text from its rows (each four cells).
    static QString rows(const std::vector<QStringList>& cells)
    {
        // Empty cells keep their tabs, so a value in the wrong column changes the text: {
        // "74.001", none, none, none } becomes 74.001 followed by three tabs. There is no CR LF
        // after the last row.
        QStringList lines;
        for (const QStringList& r : cells)
            lines << r.join(QLatin1Char('\t'));
        return lines.join(QStringLiteral("\r\n"));
    }

protected:
    void typeCases(grid::SheetView* view, const std::vector<Case>& cases)
    {
        grid::SheetModel* s = view->sheetModel();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The cases share one sheet, so what the previous case typed has to go first. The
            // block cleared is the block compared below, A1:D5; a new case must stay inside it.
            s->clearRange(1, 1, 4, 5, true);
            s->setActiveCell(c.col, c.row);
            typeEntries(view, c.entries, c.end, c.modifiers);
            // Sheet rows count from 1 and the vector from 0, hence r - 1.
            std::vector<QStringList> shown(5);
            for (int r = 1; r <= 5; ++r)
                for (int col = 1; col <= 4; ++col)
                    shown[r - 1] << s->text(col, r);
            EXPECT_EQ(rows(shown), c.cells);
            EXPECT_EQ(s->activeCol(), c.activeCol);
            EXPECT_EQ(s->activeRow(), c.activeRow);
            // An editor left open here would take part in the next case's typing.
            EXPECT_FALSE(view->editorOpen());
        }
    }
};

namespace {

// Three different values, so a lost, swapped or overwritten entry shows. The last one starts with
// a minus sign, which makes "-" the key that has to open the editor.
const QStringList Column = { "74.001", "74.002", "-73.998" };

// The active cell ends one step beyond the last entry. Three entries with Enter from A1 fill rows
// 1 to 3 and end on row 4; with Shift+Enter from row 5 they fill 5, 4 and 3 and end on row 2.
std::vector<EntryKeys::Case> entryCases()
{
    using C = EntryKeys::Case;
    const QString none = QString();
    return {
        C { "Enter moves down", 1, 1, Column, Qt::Key_Return, Qt::NoModifier,
            EntryKeys::rows({ { "74.001", none, none, none }, { "74.002", none, none, none },
                { "-73.998", none, none, none }, { none, none, none, none }, { none, none, none, none } }),
            1, 4 },
        C { "the keypad's Enter too", 2, 2, Column, Qt::Key_Enter, Qt::KeypadModifier,
            EntryKeys::rows({ { none, none, none, none }, { none, "74.001", none, none },
                { none, "74.002", none, none }, { none, "-73.998", none, none }, { none, none, none, none } }),
            2, 5 },
        C { "Shift+Enter moves up", 1, 5, Column, Qt::Key_Return, Qt::ShiftModifier,
            EntryKeys::rows({ { none, none, none, none }, { none, none, none, none },
                { "-73.998", none, none, none }, { "74.002", none, none, none }, { "74.001", none, none, none } }),
            1, 2 },
        C { "Tab moves right", 1, 1, Column, Qt::Key_Tab, Qt::NoModifier,
            EntryKeys::rows({ { "74.001", "74.002", "-73.998", none }, { none, none, none, none },
                { none, none, none, none }, { none, none, none, none }, { none, none, none, none } }),
            4, 1 },
        C { "Shift+Tab moves left", 4, 3, Column, Qt::Key_Backtab, Qt::ShiftModifier,
            EntryKeys::rows({ { none, none, none, none }, { none, none, none, none },
                { none, "-73.998", "74.002", "74.001" }, { none, none, none, none }, { none, none, none, none } }),
            1, 3 },
    };
}

} // namespace

TEST_F(EntryKeys, EveryTypedEntryKeepsItsOwnCellInAWorksheet)
{
    typeCases(doc()->sheetView(), entryCases());
}

TEST_F(EntryKeys, EveryTypedEntryKeepsItsOwnCellInADesignSheet)
{
    shell::DOEDoc* d = newDesign(QStringLiteral("One-way Design"));
    typeCases(d->sheetView(), entryCases());
}

TEST_F(EntryKeys, AtTheSheetsEdgeTheNextEntryStaysOnTheLastCell)
{
    // Row 1,000 is the worksheet's last: the entry after it replaces it, as nothing lies below.
    grid::SheetView* view = doc()->sheetView();
    // Starting on row 999 gives one normal move, to row 1000, and then one that has nowhere to go.
    sheet()->setActiveCell(1, 999);
    typeEntries(view, { "74.001", "74.002" });
    EXPECT_EQ(sheet()->text(1, 999), QStringLiteral("74.001"));
    EXPECT_EQ(sheet()->text(1, 1000), QStringLiteral("74.002"));
    EXPECT_EQ(sheet()->activeRow(), 1000);
    // Enter on the last row must not make the sheet longer.
    EXPECT_EQ(sheet()->maxRows(), 1000);
}

TEST_F(EntryKeys, WithoutAnEditorTheKeysMoveTheActiveCellAndWriteNothing)
{
    fill(QStringLiteral("74.001\t1\r\n74.002\t2"));
    // The text spans the used area, so a stray write outside A1:B2 would show as well.
    const QString before = cells();
    grid::SheetView* view = doc()->sheetView();
    sheet()->setActiveCell(2, 2);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int col, row;
    };
    // Each step starts where the one before ended, beginning at B2; col and row are the position
    // after the key.
    const Step steps[] = {
        { Qt::Key_Return, Qt::NoModifier, 2, 3 },
        { Qt::Key_Enter, Qt::KeypadModifier, 2, 4 },
        { Qt::Key_Return, Qt::ShiftModifier, 2, 3 },
        { Qt::Key_Tab, Qt::NoModifier, 3, 3 },
        { Qt::Key_Backtab, Qt::ShiftModifier, 2, 3 },
        { Qt::Key_Backtab, Qt::ShiftModifier, 1, 3 },
        { Qt::Key_Backtab, Qt::ShiftModifier, 1, 3 }, // nothing left of column A
    };
    for (const Step& s : steps) {
        // The key goes to the view itself, whereas typeEntries sends its end key to the open
        // editor.
        QTest::keyClick(view, s.key, s.modifiers);
        EXPECT_EQ(sheet()->activeCol(), s.col) << int(s.key);
        EXPECT_EQ(sheet()->activeRow(), s.row) << int(s.key);
        EXPECT_FALSE(view->editorOpen());
    }
    EXPECT_EQ(cells(), before);
    // Typing there writes that cell, not the one the moves started from.
    typeEntries(view, { "9" });
    EXPECT_EQ(sheet()->text(1, 3), QStringLiteral("9"));
    EXPECT_EQ(sheet()->text(2, 2), QStringLiteral("2"));
}
