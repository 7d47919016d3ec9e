// A project of many windows: Tile Horizontally and Tile Vertically leave every window as large as its title
// bar needs and reachable, the Window menu reaches every window, the active one marked wherever it stands,
// through "More Windows...", and a window Open makes or the user chooses by name shows in the area, however
// far the area was scrolled.
#include "ShellFixture.h"
#include "WindowMenuEntries.h"

#include "platform/grid/SheetModel.h"
#include "project/ProjectFile.h"
#include "shell/DocumentWindow.h"
#include "shell/WindowList.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

constexpr int ManyCount = 1000;
// Enough windows that either tiling runs areas past the area's edge, which scrolls to the rest.
constexpr int ScrollingCount = 200;

// Whether the user sees the window in the area: "in sight" when it lies inside the area's viewport, or,
// larger than the viewport, shows from its top left corner (its title bar); else where it lies.
std::string sight(const QMdiArea* area, const QWidget* w)
{
    const QRect view = area->viewport()->rect();
    const QRect g = w->geometry();
    const auto fits = [](int low, int high, int viewLow, int viewHigh) {
        return high - low > viewHigh - viewLow ? low == viewLow : low >= viewLow && high <= viewHigh;
    };
    if (w->isVisible() && fits(g.left(), g.right(), view.left(), view.right())
        && fits(g.top(), g.bottom(), view.top(), view.bottom()))
        return "in sight";
    return QStringLiteral("%1 at %2,%3 %4x%5, the viewport %6x%7")
        .arg(w->isVisible() ? "shown" : "hidden")
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(view.width())
        .arg(view.height())
        .toStdString();
}

} // namespace

class ManyWindows : public ShellFixture {
protected:
    // File > Open of a project of count worksheets, each holding its number in A1; the windows of the
    // main window afterwards.
    QList<shell::DocumentWindow*> openWorksheets(int count)
    {
        std::vector<project::SavedWindow> saved;
        for (int k = 1; k <= count; ++k) {
            grid::SheetModel sheet;
            sheet.setText(1, 1, QString::number(k));
            saved.push_back({ QStringLiteral("4"), QStringLiteral("WorkSheet %1").arg(k), sheet.save(), {},
                {}, nullptr });
        }
        // A file of its own each time: the open project is not opened again.
        const QString p = folder.filePath(QStringLiteral("%1 windows, open %2.orx").arg(count).arg(++opens));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(project::writeProject(saved));
        f.close();
        main->setProjectModified(false);
        prompter.queueFile(p);
        prompter.queueAnswer(ui::Answer::Ok);
        click("mnuOpen");
        QApplication::processEvents();
        return main->documentWindows();
    }

    QMenu* windowMenu() { return band("mnuWindow")->menu(); }
    // The Window menu's entries after its window list marker as it opens, the checked one marked "*".
    QStringList windowEntries() { return testing_support::windowMenuEntries(windowMenu()); }
    // The Window menu's entry of that text as it opens, or null.
    QAction* windowEntry(const QString& text)
    {
        QMenu* menu = windowMenu();
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    QTemporaryDir folder;
    int opens = 0;
};

// Each way of tiling, over few windows and over far more than the area holds: every window at least the
// size it can take with its title bar showing, none over another, each within reach (inside the area across
// the way it is tiled, and within the scroll bar's reach along it).
TEST_F(ManyWindows, TilingLeavesEveryWindowLargeEnoughAndWithinReach)
{
    for (const int count : { 3, 40, ManyCount }) {
        const QList<shell::DocumentWindow*> windows = openWorksheets(count);
        ASSERT_EQ(windows.size(), count);
        for (const bool horizontally : { true, false }) {
            SCOPED_TRACE(QStringLiteral("%1 windows tiled %2")
                             .arg(count)
                             .arg(horizontally ? "horizontally" : "vertically")
                             .toStdString());
            click(horizontally ? "mnuTileH" : "mnuTileV");
            QMdiArea* area = main->mdiArea();
            const QRect view = area->viewport()->rect();
            QRect spread;
            qint64 covered = 0;
            for (shell::DocumentWindow* w : windows) {
                const QRect g = w->geometry();
                const QSize least = w->minimumSizeHint();
                ASSERT_TRUE(g.width() >= least.width() && g.height() >= least.height())
                    << w->caption().toStdString() << " " << g.width() << "x" << g.height();
                spread |= g;
                covered += qint64(g.width()) * g.height();
            }
            // No window over another: their areas add up to no more than the area they spread over.
            EXPECT_LE(covered, qint64(spread.width()) * spread.height());
            EXPECT_EQ(spread.topLeft(), QPoint(0, 0));
            if (horizontally) {
                EXPECT_LE(spread.bottom(), view.bottom());
                EXPECT_LE(spread.right() - view.right(), area->horizontalScrollBar()->maximum());
            } else {
                EXPECT_LE(spread.right(), view.right());
                EXPECT_LE(spread.bottom() - view.bottom(), area->verticalScrollBar()->maximum());
            }
            // While they fit, strips: each window the area's whole width (tiled horizontally) or height.
            if (count == 3) {
                for (shell::DocumentWindow* w : windows)
                    EXPECT_EQ(
                        horizontally ? w->width() : w->height(), horizontally ? view.width() : view.height());
            }
        }
    }
}

// Tiling or cascading an area scrolled along windows tiled before lays the windows out from the area's
// origin: the scroll starts there again, and the scroll bars reach the windows and nothing before or
// beyond them.
TEST_F(ManyWindows, ArrangingAScrolledAreaLeavesNoRoomBeforeTheWindows)
{
    const QList<shell::DocumentWindow*> windows = openWorksheets(ScrollingCount);
    ASSERT_EQ(windows.size(), ScrollingCount);
    QMdiArea* area = main->mdiArea();
    struct Case {
        const char* first; // the tiling scrolled to its end
        const char* then;
    };
    const Case cases[] = {
        { "mnuTileH", "mnuTileV" },
        { "mnuTileV", "mnuTileH" },
        { "mnuTileH", "mnuTileH" },
        { "mnuTileV", "mnuCascade" },
        { "mnuTileH", "mnuCascade" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.then);
        click(c.first);
        for (QScrollBar* b : { area->horizontalScrollBar(), area->verticalScrollBar() })
            b->setValue(b->maximum());
        ASSERT_GT(std::max(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()), 0);
        click(c.then);
        const QRect view = area->viewport()->rect();
        QRect spread;
        for (shell::DocumentWindow* w : windows)
            spread |= w->geometry();
        EXPECT_EQ(spread.topLeft(), QPoint(0, 0));
        EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), std::max(0, spread.right() - view.right()));
        EXPECT_EQ(area->verticalScrollBar()->maximum(), std::max(0, spread.bottom() - view.bottom()));
    }
}

// The Window menu lists the first windows and then "More Windows...", the active window checked: in its
// own place when it is among them, else in the last entry's place.
TEST_F(ManyWindows, WindowMenuListsTheFirstWindowsAndTheActiveOneWhereverItStands)
{
    const QList<shell::DocumentWindow*> windows = openWorksheets(ManyCount);
    ASSERT_EQ(windows.size(), ManyCount);
    const int first = shell::WindowMenuEntries;
    for (const int active : { ManyCount - 1, 2, first - 1, first, 500 }) {
        SCOPED_TRACE(active);
        main->mdiArea()->setActiveSubWindow(windows[active]);
        QStringList expected;
        for (int i = 0; i < first; ++i) {
            const int shown = i == first - 1 && active >= first ? active : i;
            expected << (shown == active ? QStringLiteral("*") : QString()) + windows[shown]->caption();
        }
        expected << QStringLiteral("More Windows...");
        const QStringList entries = windowEntries();
        ASSERT_EQ(entries.size(), expected.size());
        EXPECT_EQ(entries, expected);
        // An entry makes its window the active one.
        QAction* entry = windowEntry(windows[1]->caption());
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), windows[1]);
    }
}

// "More Windows..." lists every window in the menu's order with the active one chosen; OK makes the chosen
// window the active one, Cancel, Escape and the close box leave the active window as it was.
TEST_F(ManyWindows, MoreWindowsListsEveryWindowAndActivatesTheChosenOne)
{
    const QList<shell::DocumentWindow*> windows = openWorksheets(ManyCount);
    ASSERT_EQ(windows.size(), ManyCount);
    QStringList captions;
    for (shell::DocumentWindow* w : windows)
        captions << w->caption();
    struct Case {
        // "ok", "cancel", "escape" (the key, in the list), "close" or "activated" (a double-click or Enter
        // on the entry)
        const char* how;
        int chosen;
        int activeAfter;
    };
    const Case cases[] = {
        { "ok", 700, 700 },
        { "cancel", 10, 700 },
        { "escape", 30, 700 },
        { "close", 20, 700 },
        { "activated", ManyCount - 1, ManyCount - 1 },
        { "ok", 0, 0 },
    };
    int active
        = int(windows.indexOf(qobject_cast<shell::DocumentWindow*>(main->mdiArea()->activeSubWindow())));
    ASSERT_EQ(active, ManyCount - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QStringList listed;
        int current = -1;
        bool upAfterwards = true;
        runner.expect(shell::SelectWindow::FormName, [&](QDialog* d) {
            auto* dialog = static_cast<shell::SelectWindow*>(d);
            for (int row = 0; row < dialog->WindowList->count(); ++row)
                listed << dialog->WindowList->item(row)->text();
            current = dialog->WindowList->currentRow();
            dialog->WindowList->setCurrentRow(c.chosen);
            const QString how = QLatin1String(c.how);
            if (how == u"ok")
                dialog->CmdOk->click();
            else if (how == u"cancel")
                dialog->CmdCancel->click();
            else if (how == u"escape")
                QTest::keyClick(dialog->WindowList, Qt::Key_Escape);
            else if (how == u"activated")
                emit dialog->WindowList->itemActivated(dialog->WindowList->currentItem());
            else
                dialog->close();
            upAfterwards = dialog->isVisible();
        });
        QAction* more = windowEntry(QStringLiteral("More Windows..."));
        ASSERT_NE(more, nullptr);
        more->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(runner.unexpected.isEmpty());
        EXPECT_FALSE(upAfterwards);
        EXPECT_EQ(listed, captions);
        EXPECT_EQ(current, active);
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), windows[c.activeAfter]);
        active = c.activeAfter;
    }
    EXPECT_EQ(runner.shown.count(shell::SelectWindow::FormName), int(std::size(cases)));
}

// The Window menu at the edge of its list, as a user reads it: nine windows are all listed; a tenth brings
// "More Windows...", and an active window past the ninth takes the ninth entry's place, checked.
TEST_F(ManyWindows, WindowMenuAtTheNinthWindow)
{
    struct Case {
        int count;
        int active; // the window's place in the area's order, from 1
        // The windows listed, by their places, the checked one with "*"; "More" for "More Windows...".
        const char* entries;
    };
    const Case cases[] = {
        { 8, 8, "1 2 3 4 5 6 7 *8" },
        { 8, 1, "*1 2 3 4 5 6 7 8" },
        { 9, 9, "1 2 3 4 5 6 7 8 *9" },
        { 9, 1, "*1 2 3 4 5 6 7 8 9" },
        { 10, 9, "1 2 3 4 5 6 7 8 *9 More" },
        { 10, 10, "1 2 3 4 5 6 7 8 *10 More" },
        { 10, 1, "*1 2 3 4 5 6 7 8 9 More" },
        { 11, 10, "1 2 3 4 5 6 7 8 *10 More" },
    };
    QList<shell::DocumentWindow*> windows;
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 windows, the active one %2").arg(c.count).arg(c.active).toStdString());
        if (windows.size() != c.count)
            windows = openWorksheets(c.count);
        ASSERT_EQ(windows.size(), c.count);
        main->mdiArea()->setActiveSubWindow(windows[c.active - 1]);
        QStringList expected;
        for (const QString& entry : QString::fromLatin1(c.entries).split(u' ')) {
            if (entry == u"More")
                expected << QStringLiteral("More Windows...");
            else if (entry.startsWith(u'*'))
                expected << u'*' + windows[entry.mid(1).toInt() - 1]->caption();
            else
                expected << windows[entry.toInt() - 1]->caption();
        }
        EXPECT_EQ(windowEntries(), expected);
    }
}

// Open after the area was scrolled far along many tiled windows: the new project's windows show in the
// area, not where the old windows' scroll would carry them, and no scroll is left over from the windows
// that went. A thousand windows tiled horizontally and scrolled to their end once left the new project's
// first window some 33,000 pixels to the right.
TEST_F(ManyWindows, OpenAfterTheAreaScrolledShowsTheNewWindowsInSight)
{
    QMdiArea* area = main->mdiArea();
    struct Case {
        bool horizontally;
        int count;
    };
    for (const Case& c : { Case { true, ManyCount }, Case { false, ScrollingCount } }) {
        const bool horizontally = c.horizontally;
        SCOPED_TRACE(horizontally ? "tiled horizontally" : "tiled vertically");
        ASSERT_EQ(openWorksheets(c.count).size(), c.count);
        click(horizontally ? "mnuTileH" : "mnuTileV");
        QScrollBar* bar = horizontally ? area->horizontalScrollBar() : area->verticalScrollBar();
        // The scroll bar dragged to its end, areas along.
        const int areaLength = horizontally ? area->viewport()->width() : area->viewport()->height();
        ASSERT_GT(bar->maximum(), 2 * areaLength);
        bar->setValue(bar->maximum());
        QApplication::processEvents();

        const QList<shell::DocumentWindow*> opened = openWorksheets(3);
        ASSERT_EQ(opened.size(), 3);
        EXPECT_EQ(area->activeSubWindow(), opened.back());
        for (shell::DocumentWindow* w : opened)
            EXPECT_EQ(sight(area, w), "in sight") << w->caption().toStdString();
        // Nothing lies beyond the new windows to scroll to.
        for (const QScrollBar* b : { area->horizontalScrollBar(), area->verticalScrollBar() }) {
            EXPECT_EQ(b->value(), 0);
            EXPECT_EQ(b->minimum(), 0);
        }
    }
}

// A window chosen in the Window menu or in "More Windows..." shows in the area, wherever the tiling and the
// scroll bar left it.
TEST_F(ManyWindows, AWindowChosenByNameIsScrolledIntoSight)
{
    const QList<shell::DocumentWindow*> windows = openWorksheets(ScrollingCount);
    ASSERT_EQ(windows.size(), ScrollingCount);
    QMdiArea* area = main->mdiArea();
    const int last = ScrollingCount - 1;
    enum class Scrolled { ToStart, ToEnd };
    struct Case {
        bool horizontally;
        Scrolled scrolled;
        // "menu" (its entry), "ok" or "activated" ("More Windows...": OK, or Enter on the entry).
        const char* how;
        int chosen;
    };
    const Case cases[] = {
        { true, Scrolled::ToEnd, "menu", 1 },
        // The active window in the ninth entry's place.
        { true, Scrolled::ToStart, "menu", last },
        { true, Scrolled::ToStart, "ok", last - 1 },
        { true, Scrolled::ToStart, "activated", 40 },
        { true, Scrolled::ToEnd, "ok", 0 },
        { false, Scrolled::ToEnd, "menu", 2 },
        { false, Scrolled::ToStart, "ok", last },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, scrolled to the %2, %3 %4")
                         .arg(c.horizontally ? "horizontally" : "vertically")
                         .arg(c.scrolled == Scrolled::ToEnd ? "end" : "start")
                         .arg(QLatin1String(c.how))
                         .arg(c.chosen)
                         .toStdString());
        click(c.horizontally ? "mnuTileH" : "mnuTileV");
        // The window chosen in the menu's ninth entry is the active one; any other starts elsewhere.
        area->setActiveSubWindow(windows[c.chosen == last ? last : (c.chosen + 1) % ScrollingCount]);
        QScrollBar* bar = c.horizontally ? area->horizontalScrollBar() : area->verticalScrollBar();
        bar->setValue(c.scrolled == Scrolled::ToEnd ? bar->maximum() : bar->minimum());
        QApplication::processEvents();
        shell::DocumentWindow* chosen = windows[c.chosen];
        ASSERT_NE(sight(area, chosen), "in sight");

        const QString how = QLatin1String(c.how);
        if (how == u"menu") {
            QAction* entry = windowEntry(chosen->caption());
            ASSERT_NE(entry, nullptr);
            entry->trigger();
        } else {
            runner.expect(shell::SelectWindow::FormName, [&](QDialog* d) {
                auto* dialog = static_cast<shell::SelectWindow*>(d);
                dialog->WindowList->setCurrentRow(c.chosen);
                if (how == u"ok")
                    dialog->CmdOk->click();
                else
                    emit dialog->WindowList->itemActivated(dialog->WindowList->currentItem());
            });
            QAction* more = windowEntry(QStringLiteral("More Windows..."));
            ASSERT_NE(more, nullptr);
            more->trigger();
        }
        QApplication::processEvents();
        EXPECT_TRUE(runner.unexpected.isEmpty());
        EXPECT_EQ(area->activeSubWindow(), chosen);
        EXPECT_EQ(sight(area, chosen), "in sight");
    }
}
