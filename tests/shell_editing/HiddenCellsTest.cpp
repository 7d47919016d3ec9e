// Hidden rows and columns of a worksheet are never where the user works: after File > Open, Find, Paste
// and the row and column deletes the current cell is the shown cell nearest where it would have been (the
// next shown row below, else the nearest above; likewise columns), and what the user types goes there;
// with every row or every column hidden nothing can be typed.
#include "EditingFixture.h"

#include "project/ProjectFile.h"
#include "shell/FindReplace.h"

#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <tuple>
#include <vector>

namespace hidden_cells_test {

// A worksheet's part as another program may write it: its hidden rows and columns by number, its cells as
// (col, row, text), and the active cell it names; with none named (no selection kept) A1 is active,
// whatever is hidden.
struct ForeignSheet {
    int maxRows = 1000;
    std::vector<int> hiddenRows;
    std::vector<int> hiddenCols;
    std::vector<std::tuple<int, int, const char*>> cells;
    int activeCol = 0; // 0: none named
    int activeRow = 0;

    QByteArray xml() const
    {
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvexSheet version=\"1\" "
                         "maxCols=\"500\" maxRows=\""
            + QByteArray::number(maxRows) + "\" colHeaderRows=\"2\">\n";
        if (activeCol > 0)
            out += "<Selection col=\"" + QByteArray::number(activeCol) + "\" row=\""
                + QByteArray::number(activeRow) + "\" col2=\"" + QByteArray::number(activeCol) + "\" row2=\""
                + QByteArray::number(activeRow) + "\" block=\"0\" activeCol=\""
                + QByteArray::number(activeCol) + "\" activeRow=\"" + QByteArray::number(activeRow)
                + "\"/>\n";
        for (const int c : hiddenCols)
            out += "<HiddenCol col=\"" + QByteArray::number(c) + "\"/>\n";
        for (const int r : hiddenRows)
            out += "<HiddenRow row=\"" + QByteArray::number(r) + "\"/>\n";
        for (const auto& [c, r, text] : cells)
            out += "<Cell col=\"" + QByteArray::number(c) + "\" row=\"" + QByteArray::number(r) + "\" text=\""
                + text + "\"/>\n";
        return out + "</OrvexSheet>\n";
    }
};

// first, first + 1, ..., last: a run of rows or columns.
std::vector<int> numbersFrom(int first, int last)
{
    std::vector<int> out;
    for (int r = first; r <= last; ++r)
        out.push_back(r);
    return out;
}

class HiddenCells : public EditingFixture {
protected:
    // Opens a project of one worksheet, "WorkSheet 1", through File > Open, whatever the project before.
    void openSheet(const ForeignSheet& s)
    {
        const QString path = folder.filePath(QStringLiteral("sheet%1.orx").arg(++opened));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(project::writeProject({ { "4", "WorkSheet 1", s.xml(), {}, {} } }));
        }
        prompter.clear();
        prompter.answers.clear();
        if (main->isProjectModified())
            prompter.queueAnswer(ui::Answer::Discard);
        prompter.queueAnswer(ui::Answer::Ok);
        prompter.queueFile(path);
        click("mnuOpen");
        QApplication::processEvents();
        ASSERT_EQ(main->caption(), path);
        prompter.clear();
    }
    grid::SheetView* view() { return doc()->sheetView(); }
    // The current cell as the grid shows it, as "col,row", and whether its row and column show.
    QString current()
    {
        const QModelIndex at = view()->currentIndex();
        if (!at.isValid())
            return QStringLiteral("none");
        QString out = QStringLiteral("%1,%2").arg(at.column() + 1).arg(at.row() + 1);
        if (view()->isRowHidden(at.row()) || view()->isColumnHidden(at.column()))
            out += QStringLiteral(" hidden");
        return out;
    }
    // The model's active cell, which the commands act on, as "col,row".
    QString active() { return QStringLiteral("%1,%2").arg(sheet()->activeCol()).arg(sheet()->activeRow()); }
    // One entry typed into the grid with real keys and ended with Return; false when no editor opened.
    bool typeEntry(const QString& entry)
    {
        QTest::keyClicks(view(), entry.left(1));
        QWidget* editor = view()->indexWidget(view()->currentIndex());
        if (!editor)
            return false;
        QTest::keyClicks(editor, entry.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    void clickColumnHeader(int col)
    {
        QHeaderView* header = view()->horizontalHeader();
        const int mid = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(mid, header->height() / 2));
        QApplication::processEvents();
    }
    QStringList messages() const
    {
        QStringList out;
        for (const ui::MessageCall& c : prompter.calls)
            out << c.title + QStringLiteral(": ") + c.text;
        return out;
    }

    QTemporaryDir folder;
    int opened = 0;
};

} // namespace hidden_cells_test

using hidden_cells_test::ForeignSheet;
using hidden_cells_test::HiddenCells;
using hidden_cells_test::numbersFrom;

// A sheet opens with its current cell on the shown cell nearest the one its file names, and a value typed
// then goes into that cell, where the user sees it; with every row or every column hidden nothing can be
// typed at all, and the project stays unchanged.
TEST_F(HiddenCells, AnOpenedSheetStartsOnAShownCellAndTypingGoesThere)
{
    struct Case {
        const char* name;
        ForeignSheet sheet;
        const char* current; // after Open
        const char* typedInto; // the cell that holds "555" afterwards (none: nothing typed)
    };
    const Case cases[] = {
        { "first rows and first column hidden",
            { 1000, { 1, 2, 3 }, { 1 }, { { 1, 1, "lot" }, { 2, 4, "74.002" } } }, "2,4", "2,4" },
        { "active cell on a hidden row and column in the middle",
            { 1000, { 6, 7 }, { 3 }, { { 3, 6, "x" } }, 3, 6 }, "4,8", "4,8" },
        { "active cell on the trailing hidden rows", { 1000, numbersFrom(996, 1000), {}, {}, 2, 998 },
            "2,995", "2,995" },
        { "active cell on the trailing hidden columns", { 1000, {}, { 498, 499, 500 }, {}, 499, 2 }, "497,2",
            "497,2" },
        { "every row hidden", { 40, numbersFrom(1, 40), {}, { { 1, 1, "lot" } } }, "1,1 hidden", nullptr },
        { "every column hidden", { 40, {}, numbersFrom(1, 500), { { 1, 1, "lot" } } }, "1,1 hidden",
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSheet(c.sheet);
        EXPECT_EQ(current(), QString::fromLatin1(c.current));
        EXPECT_EQ(active(), QString::fromLatin1(c.current).section(u' ', 0, 0));
        EXPECT_FALSE(main->isWindowModified());

        const bool typed = typeEntry(QStringLiteral("555"));
        EXPECT_EQ(typed, c.typedInto != nullptr);
        EXPECT_EQ(main->isWindowModified(), typed);
        QStringList holding;
        sheet()->forEachFilledCellByRow(grid::Block { 1, 1, sheet()->maxCols(), sheet()->maxRows() },
            [&](int col, int row, const QString& text, bool, double) {
                if (text == QStringLiteral("555"))
                    holding << QStringLiteral("%1,%2").arg(col).arg(row);
            });
        EXPECT_EQ(holding, c.typedInto ? QStringList { QString::fromLatin1(c.typedInto) } : QStringList {});
        for (const auto& [col, row, text] : c.sheet.cells) {
            if (!c.typedInto || QStringLiteral("%1,%2").arg(col).arg(row) != QLatin1String(c.typedInto)) {
                EXPECT_EQ(sheet()->text(col, row), QString::fromLatin1(text));
            }
        }
    }
}

// A Find whose hit lies in a hidden row or column reports it and makes the shown cell nearest it current.
TEST_F(HiddenCells, FindLandsOnTheShownCellNearestAHiddenHit)
{
    struct Case {
        const char* name;
        ForeignSheet sheet;
        const char* current;
    };
    const Case cases[] = {
        { "hit on a hidden row, shown rows below", { 1000, { 3, 4 }, {}, { { 2, 3, "x" } } }, "2,5" },
        { "hit on the trailing hidden rows", { 1000, numbersFrom(998, 1000), {}, { { 2, 999, "x" } } },
            "2,997" },
        { "hit in a hidden column", { 1000, {}, { 2 }, { { 2, 6, "x" } } }, "3,6" },
        { "hit in the first rows and column, both hidden", { 1000, { 1, 2 }, { 1 }, { { 1, 1, "x" } } },
            "2,3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSheet(c.sheet);
        runner.expect(shell::FindWorkSheet::FormName, [](QDialog* d) {
            auto* f = static_cast<shell::FindWorkSheet*>(d);
            f->txtFind->setText(QStringLiteral("x"));
            f->cmdFindNext->click();
        });
        run("mnuFind");
        QApplication::processEvents();
        EXPECT_EQ(messages(), QStringList { QStringLiteral("Success Find: Find character") });
        EXPECT_EQ(current(), QString::fromLatin1(c.current));
        EXPECT_EQ(active(), QString::fromLatin1(c.current));
    }
}

// Paste over a whole column, or the whole sheet, whose first rows (and column) are hidden puts the first
// cell where the selection first shows.
TEST_F(HiddenCells, PasteStartsOnTheFirstShownCellOfTheSelection)
{
    struct Case {
        const char* name;
        std::function<void()> select;
        QString filled; // "col,row:text" of every filled cell
    };
    const Case cases[] = {
        { "column B by its header", [this] { clickColumnHeader(2); },
            QStringLiteral("2,4:74.002 2,5:73.995") },
        { "the whole sheet by Select All", [this] { run("mnuSelectAll"); },
            QStringLiteral("2,4:74.002 2,5:73.995") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSheet({ 1000, { 1, 2, 3 }, { 1 }, {} });
        c.select();
        ASSERT_TRUE(sheet()->isBlockSelected());
        QGuiApplication::clipboard()->setText(QStringLiteral("74.002\r\n73.995\r\n"));
        click("mnuPaste");
        EXPECT_TRUE(prompter.calls.empty());
        QStringList filled;
        sheet()->forEachFilledCellByRow(grid::Block { 1, 1, sheet()->maxCols(), sheet()->maxRows() },
            [&](int col, int row, const QString& text, bool, double) {
                filled << QStringLiteral("%1,%2:").arg(col).arg(row) + text;
            });
        EXPECT_EQ(filled.join(u' '), c.filled);
    }
}

// Deleting the current row or column brings the next one up (or left); when that one is hidden, the
// current cell goes on to the shown one nearest it, and a value typed next goes there.
TEST_F(HiddenCells, DeletesLeaveTheCurrentCellOnAShownCell)
{
    struct Case {
        const char* name;
        ForeignSheet sheet;
        const char* command;
        const char* current; // after the delete
    };
    const Case cases[] = {
        { "a row whose next rows are hidden", { 1000, { 5, 6 }, {}, { { 2, 7, "below" } }, 2, 4 },
            "mnuDelRow", "2,6" },
        { "a column whose next column is hidden", { 1000, {}, { 3 }, {}, 2, 4 }, "mnuDelCol", "3,4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSheet(c.sheet);
        ASSERT_EQ(active(), QStringLiteral("%1,%2").arg(c.sheet.activeCol).arg(c.sheet.activeRow));
        EXPECT_TRUE(run(c.command));
        QApplication::processEvents();
        EXPECT_EQ(current(), QString::fromLatin1(c.current));
        EXPECT_EQ(active(), QString::fromLatin1(c.current));
        ASSERT_TRUE(typeEntry(QStringLiteral("555")));
        const QStringList at = QString::fromLatin1(c.current).split(u',');
        EXPECT_EQ(sheet()->text(at[0].toInt(), at[1].toInt()), QStringLiteral("555"));
    }
}
