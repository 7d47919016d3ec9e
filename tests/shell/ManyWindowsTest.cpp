// A project of many windows: Tile Horizontally and Tile Vertically leave every window as large as its title
// bar needs and reachable, and the Window menu reaches every window, the active one marked wherever it
// stands, through "More Windows...".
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

#include <vector>

namespace {

constexpr int ManyCount = 1000;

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
        const QString p = folder.filePath(QStringLiteral("%1 windows.orx").arg(count));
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
// window the active one, Cancel and the close box leave the active window as it was.
TEST_F(ManyWindows, MoreWindowsListsEveryWindowAndActivatesTheChosenOne)
{
    const QList<shell::DocumentWindow*> windows = openWorksheets(ManyCount);
    ASSERT_EQ(windows.size(), ManyCount);
    QStringList captions;
    for (shell::DocumentWindow* w : windows)
        captions << w->caption();
    struct Case {
        const char* how; // "ok", "cancel", "close" or "activated" (a double-click or Enter on the entry)
        int chosen;
        int activeAfter;
    };
    const Case cases[] = {
        { "ok", 700, 700 },
        { "cancel", 10, 700 },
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
            else if (how == u"activated")
                emit dialog->WindowList->itemActivated(dialog->WindowList->currentItem());
            else
                dialog->close();
        });
        QAction* more = windowEntry(QStringLiteral("More Windows..."));
        ASSERT_NE(more, nullptr);
        more->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(runner.unexpected.isEmpty());
        EXPECT_EQ(listed, captions);
        EXPECT_EQ(current, active);
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), windows[c.activeAfter]);
        active = c.activeAfter;
    }
    EXPECT_EQ(runner.shown.count(shell::SelectWindow::FormName), int(std::size(cases)));
}
