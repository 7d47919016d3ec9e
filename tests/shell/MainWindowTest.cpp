// The main window headless: start-up state, New, the closing questions, the last-window reset, the toggles.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "platform/grid/SheetModel.h"
#include "shell/OrvexDoc.h"
#include "shell/SessionDoc.h"
#include "shell/StartupPicture.h"

#include <QAction>
#include <QColor>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cerrno>

using shell::OrvexDoc;

namespace {
const QString CloseQuestion =
    QStringLiteral("WorkSheets or Windows are still open.\r\n\rAre you sure you want to end your session?");
const QString ExitQuestion = QStringLiteral("WorkSheets or Windows are opened.\r\n\rAre you sure you want to close?");
const QString SaveQuestion = QStringLiteral("Save changes to Untitled?");

OrvexDoc* sheetNamed(shell::OrvexMainMDI& main, const QString& caption)
{
    for (auto* w : main.documentWindows()) {
        if (w->caption() == caption)
            return qobject_cast<OrvexDoc*>(w);
    }
    return nullptr;
}

// The rows of box holding pale pixels (the banner's texts), which its dark blue background never has, top
// down.
QList<int> paleRows(const QImage& image, const QRect& box)
{
    QList<int> rows;
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() > 170) {
                rows << y;
                break;
            }
    return rows;
}
}  // namespace

using MainWindow = ShellFixture;

TEST_F(MainWindow, StartsWithWelcomeLogAndFirstWorksheet)
{
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    EXPECT_EQ(main->sessionText(), QStringLiteral("Welcome to Orvex 2.0\r\nWorkSheet 1 generation is completed"));
    EXPECT_FALSE(band("DockToBand_SessionDoc")->visible());
    EXPECT_TRUE(band("barStandard")->visible());
    EXPECT_TRUE(tool("miVStandardToolbar")->checked());
    EXPECT_TRUE(tool("mnuStandardToolbar")->checked());  // shares the identifier 301
    EXPECT_EQ(tool("mnuFormatToolbar")->checked(), band("barFormat")->visible());
    EXPECT_EQ(tool("mnuStatusBar")->checked(), band("sb")->visible());

    ASSERT_EQ(main->documentWindows().size(), 1);
    auto* doc = qobject_cast<OrvexDoc*>(main->documentWindows().first());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->caption(), QStringLiteral("WorkSheet 1"));
    EXPECT_EQ(doc->tag(), QStringLiteral("4"));
    EXPECT_EQ(main->state().CurrentWorkSheet, doc);
    grid::SheetModel* sheet = doc->OrvexSheet();
    EXPECT_EQ(sheet->maxCols(), 500);
    EXPECT_EQ(sheet->maxRows(), 1000);
    EXPECT_EQ(sheet->colHeaderRows(), 2);
    EXPECT_EQ(sheet->headerText(1, 0), QStringLiteral("A"));
    EXPECT_EQ(sheet->headerText(27, 0), QStringLiteral("AA"));
    EXPECT_EQ(sheet->fontSize(1, 1), 8.25);
    EXPECT_EQ(sheet->userColAction(), 0);
    EXPECT_EQ(sheet->colWidth(0), 6);
    // Main window, session log, start-up picture and the worksheet.
    EXPECT_EQ(loaded(), 4);
}

TEST_F(MainWindow, StartupPictureHidesAfterTwoSeconds)
{
    shell::LoddingForm* pic = main->loddingForm();
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(pic->isVisible());
    EXPECT_EQ(pic->timer()->interval(), 2000);
    EXPECT_TRUE(pic->timer()->isActive());
    const int remaining = pic->timer()->remainingTime();
    QElapsedTimer clock;
    clock.start();
    while (pic->isVisible() && clock.elapsed() < 8000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(clock.elapsed(), remaining - 50);  // not before its time, whatever the machine's load
    EXPECT_FALSE(pic->isVisible());
    EXPECT_FALSE(pic->timer()->isActive());
    EXPECT_EQ(loaded(), 4);  // hidden, still loaded
}

TEST_F(MainWindow, NewWorksheetsCountUpAndLog)
{
    click("mnuNew");
    click("mnuNew");
    ASSERT_NE(sheetNamed(*main, QStringLiteral("WorkSheet 3")), nullptr);
    EXPECT_TRUE(main->sessionText().endsWith(
        QStringLiteral("WorkSheet 2 generation is completed\r\nWorkSheet 3 generation is completed")));
    EXPECT_EQ(main->state().CurrentWorkSheet, sheetNamed(*main, QStringLiteral("WorkSheet 3")));
    EXPECT_TRUE(band("barFormat")->visible());
    EXPECT_TRUE(band("mnuFile")->tool(QStringLiteral("mnuSave"))->enabled());
}

TEST_F(MainWindow, ClosingWorksheetAsksOnlyWhenItHoldsData)
{
    click("mnuNew");
    OrvexDoc* one = sheetNamed(*main, QStringLiteral("WorkSheet 1"));
    OrvexDoc* two = sheetNamed(*main, QStringLiteral("WorkSheet 2"));
    two->OrvexSheet()->setText(3, 1, QStringLiteral("5"));

    // Cancel keeps the window and writes nothing.
    const QString logBefore = main->sessionText();
    prompter.queueAnswer(ui::Answer::Cancel);
    EXPECT_FALSE(two->close());
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("WorkSheet 2 include data\r\n\r Are you sure you want to close?"));
    EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Question);
    EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(main->sessionText(), logBefore);
    EXPECT_EQ(main->documentWindows().size(), 2);

    // OK closes with the elimination line; the older empty sheet closes silently and clears the pointer.
    prompter.queueAnswer(ui::Answer::Ok);
    EXPECT_TRUE(two->close());
    QApplication::processEvents();
    EXPECT_TRUE(main->sessionText().endsWith(QStringLiteral("\r\nWorkSheet 2 elimination is completed")));
    EXPECT_TRUE(one->close());
    QApplication::processEvents();
    EXPECT_EQ(prompter.calls.size(), 2u);
    EXPECT_TRUE(main->sessionText().endsWith(QStringLiteral("elimination is completed")));
}

TEST_F(MainWindow, ClosingAnOlderWorksheetClearsCurrentWorkSheet)
{
    click("mnuNew");
    OrvexDoc* one = sheetNamed(*main, QStringLiteral("WorkSheet 1"));
    EXPECT_NE(main->state().CurrentWorkSheet, nullptr);
    one->close();
    QApplication::processEvents();
    EXPECT_EQ(main->state().CurrentWorkSheet, nullptr);
}

TEST_F(MainWindow, LastWindowReturnsMainWindowToEmptyState)
{
    click("mnuNew");
    sheetNamed(*main, QStringLiteral("WorkSheet 1"))->close();
    QApplication::processEvents();
    // One of two closed: nothing changes but the project, which lost a window.
    EXPECT_TRUE(band("barStandard")->visible());
    EXPECT_TRUE(band("mnuFile")->tool(QStringLiteral("mnuSave"))->enabled());
    EXPECT_TRUE(main->isProjectModified());

    sheetNamed(*main, QStringLiteral("WorkSheet 2"))->close();
    QApplication::processEvents();
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    // Nothing is left that a save could keep: no modified mark.
    EXPECT_FALSE(main->isProjectModified());
    EXPECT_FALSE(band("barStandard")->visible());
    EXPECT_FALSE(band("barFormat")->visible());
    EXPECT_FALSE(tool("mnuStandardToolbar")->checked());
    EXPECT_FALSE(tool("miVFormatToolbar")->checked());
    for (const char* t : {"mnuSave", "mnuSaveAs", "mnuDataImport", "mnuDataExport", "mnuPrint"})
        EXPECT_FALSE(band("mnuFile")->tool(QString::fromLatin1(t))->enabled()) << t;
    for (const char* t : {"mnuEdit", "mnuTool", "mnuGraph", "mnuAnalysis", "mnuView", "mnuWindow"})
        EXPECT_FALSE(band("mnuMain")->tool(QString::fromLatin1(t))->enabled()) << t;

    // New brings the commands back.
    click("mnuNew");
    EXPECT_TRUE(band("mnuMain")->tool(QStringLiteral("mnuGraph"))->enabled());
    EXPECT_TRUE(band("barStandard")->visible());
}

TEST_F(MainWindow, LoadedHiddenDialogBlocksTheReset)
{
    QDialog hidden(main.get());
    ui::FormRegistry::instance().load(&hidden, QStringLiteral("Selection"));
    main->documentWindows().first()->close();
    QApplication::processEvents();
    EXPECT_TRUE(band("barStandard")->visible());
    EXPECT_TRUE(band("mnuMain")->tool(QStringLiteral("mnuGraph"))->enabled());
    ui::FormRegistry::instance().unload(&hidden);
}

TEST_F(MainWindow, ExitAsksBothQuestionsAndCancelKeepsEverything)
{
    OrvexDoc* doc = qobject_cast<OrvexDoc*>(main->documentWindows().first());
    doc->OrvexSheet()->setText(1, 1, QStringLiteral("74.0"));
    main->state().AnalysisMode = shell::ModeXbarR;
    const QString log = main->sessionText();

    // The typed value makes the save question come first; not saving leads on to the program's own two.
    prompter.queueAnswer(ui::Answer::Discard);
    prompter.queueAnswer(ui::Answer::Ok);
    prompter.queueAnswer(ui::Answer::Cancel);
    click("mnuExit");
    ASSERT_EQ(prompter.texts(), QStringList({SaveQuestion, ExitQuestion, CloseQuestion}));
    EXPECT_EQ(prompter.calls[2].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(programEnded, 0);
    // Nothing lost: the log and the mode stay, so the worksheet with data still asks before closing.
    EXPECT_EQ(main->sessionText(), log);
    EXPECT_EQ(main->state().AnalysisMode, shell::ModeXbarR);
    prompter.queueAnswer(ui::Answer::Cancel);
    doc->close();
    EXPECT_EQ(prompter.calls.size(), 4u);
}

TEST_F(MainWindow, ExitCancelledAtTheFirstQuestion)
{
    prompter.queueAnswer(ui::Answer::Cancel);
    click("mnuExit");
    EXPECT_EQ(prompter.texts(), QStringList({ExitQuestion}));
    EXPECT_EQ(programEnded, 0);
}

TEST_F(MainWindow, ExitConfirmedEndsTheProgramWithoutAskingWorksheets)
{
    qobject_cast<OrvexDoc*>(main->documentWindows().first())->OrvexSheet()->setText(1, 1, QStringLiteral("1"));
    prompter.queueAnswer(ui::Answer::Discard);
    click("mnuExit");  // the program's own questions answered OK
    EXPECT_EQ(prompter.texts(), QStringList({SaveQuestion, ExitQuestion, CloseQuestion}));
    EXPECT_EQ(programEnded, 1);
    EXPECT_EQ(main->state().AnalysisMode, shell::ModeClosing);
}

TEST_F(MainWindow, CloseBoxWithoutDocumentsAsksNothing)
{
    main->documentWindows().first()->close();
    QApplication::processEvents();
    prompter.clear();
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(programEnded, 1);
}

TEST_F(MainWindow, ToolbarAndStatusBarTogglesFollowTheirCheckMarks)
{
    struct Case { const char* tool; const char* band; const char* check; };
    for (const Case& c : {Case{"mnuStandardToolbar", "barStandard", "miVStandardToolbar"},
                          Case{"mnuFormatToolbar", "barFormat", "miVFormatToolbar"},
                          Case{"mnuStatusBar", "sb", "miVStatusBar"}}) {
        SCOPED_TRACE(c.tool);
        const bool before = band(c.band)->visible();
        click(c.tool);
        EXPECT_EQ(band(c.band)->visible(), !before);
        EXPECT_EQ(tool(c.check)->checked(), !before);
        EXPECT_EQ(tool(c.tool)->checked(), !before);
        click(c.tool);
        EXPECT_EQ(band(c.band)->visible(), before);
        EXPECT_EQ(tool(c.check)->checked(), before);
    }
}

TEST_F(MainWindow, SessionToggleShowsAndHidesTheLogKeepingItsText)
{
    const QString text = main->sessionText();
    click("mnuSession");
    EXPECT_TRUE(band("DockToBand_SessionDoc")->visible());
    click("mnuSession");
    EXPECT_FALSE(band("DockToBand_SessionDoc")->visible());
    EXPECT_EQ(main->sessionText(), text);
}

TEST_F(MainWindow, InformationDialogOpensAndUnloads)
{
    runner.expect(QStringLiteral("Information"), [](QDialog* d) {
        EXPECT_TRUE(d->windowTitle().contains(QStringLiteral("2.2.1")));
        auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("C1Tab1"));
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("S/W Information"));
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(ui::FormRegistry::instance().count(), 5);
        d->findChild<QPushButton*>(QStringLiteral("CmdOk"))->click();
    });
    click("mnuInformation");
    QApplication::processEvents();
    EXPECT_EQ(runner.shown, QStringList({QStringLiteral("Information")}));
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_EQ(loaded(), 4);
}

// The banner of Help > Information is short (120 pixels): its subtitle and footer lines still stand
// at least 8 pixels tall (the capitals of a 12-pixel font; a line given a 22nd of the height, as on the
// tall start-up picture, would be 5), and whole in their bands: each shows the rows the same line drawn
// alone shows, with nothing cut, in the band's rows or the row beside them (a glyph stands on a whole
// pixel, so its descenders may reach below a band that ends part way through a row). That holds whatever
// font stands for Arial, whose descent differs from one to another.
TEST_F(MainWindow, InformationBannerLinesAreLegible)
{
    QImage banner;
    runner.expect(QStringLiteral("Information"), [&banner](QDialog* d) {
        auto* picture = d->findChild<QLabel*>(QStringLiteral("Picture1"));
        ASSERT_NE(picture, nullptr);
        banner = picture->pixmap().toImage();
        d->findChild<QPushButton*>(QStringLiteral("CmdOk"))->click();
    });
    click("mnuInformation");
    QApplication::processEvents();
    ASSERT_FALSE(banner.isNull());
    const shell::BannerLayout layout = shell::bannerLayout(banner.width(), banner.height());
    for (const auto& [text, band] :
        { std::pair { QStringLiteral("Statistical Process Control Workbench"), layout.subtitle },
            std::pair { QStringLiteral("Control charts \u00b7 Capability \u00b7 DOE \u00b7 Gage R&R"),
                layout.footer } }) {
        SCOPED_TRACE(text.toStdString());
        const QRect box = band.toAlignedRect().adjusted(0, -1, 0, 1);
        const QList<int> shown = paleRows(banner, box);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_GE(shown.back() - shown.front() + 1, 8);

        // The line alone, unclipped, in its colour (the palest pixel of its band) on the banner's own
        // background (its first column: the gradient runs top to bottom), with room above and below the
        // banner so that nothing the picture's edges would cut is lost.
        QColor ink(Qt::black);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (banner.rect().contains(x, y) && banner.pixelColor(x, y).lightness() > ink.lightness())
                    ink = banner.pixelColor(x, y);
        const int room = banner.height();
        QImage alone(banner.width(), banner.height() + 2 * room, QImage::Format_RGB32);
        for (int y = 0; y < alone.height(); ++y) {
            const QColor ground = banner.pixelColor(0, std::clamp(y - room, 0, banner.height() - 1));
            for (int x = 0; x < alone.width(); ++x)
                alone.setPixelColor(x, y, ground);
        }
        QPainter painter(&alone);
        painter.setFont(layout.lineFont);
        painter.setPen(ink);
        painter.drawText(band.translated(0, room), Qt::AlignCenter | Qt::TextDontClip, text);
        painter.end();
        QList<int> whole = paleRows(alone, alone.rect());
        for (int& y : whole)
            y -= room;
        EXPECT_EQ(shown, whole);
    }
}

TEST_F(MainWindow, WindowArrangementKeepsEveryWorksheet)
{
    click("mnuNew");
    click("mnuNew");
    for (const char* t : {"mnuTileH", "mnuTileV", "mnuCascade", "mnuArrangeIcons"})
        click(t);
    EXPECT_EQ(main->documentWindows().size(), 3);
}

TEST_F(MainWindow, ViewMarksFollowBarsHiddenOutsideTheViewMenu)
{
    // Qt's toolbar context menu hides a bar through its toggle action.
    for (const auto& [bar, mark, command] : {std::tuple{"barStandard", "miVStandardToolbar", "mnuStandardToolbar"},
                                              std::tuple{"barFormat", "miVFormatToolbar", "mnuFormatToolbar"}}) {
        SCOPED_TRACE(bar);
        if (!band(bar)->visible())
            click(command);
        ASSERT_TRUE(tool(mark)->checked());
        band(bar)->toolBar()->toggleViewAction()->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(band(bar)->toolBar()->isVisible());
        EXPECT_FALSE(band(bar)->visible());
        EXPECT_FALSE(tool(mark)->checked());
        // The View command then shows it again rather than hiding it a second time.
        click(command);
        EXPECT_TRUE(band(bar)->toolBar()->isVisible());
        EXPECT_TRUE(tool(mark)->checked());
    }

    // The log pane's close box: the next Session command shows the log again.
    menubar::Band* log = band("DockToBand_SessionDoc");
    click("mnuSession");
    ASSERT_TRUE(log->dock()->isVisible());
    log->dock()->close();
    QApplication::processEvents();
    EXPECT_FALSE(log->visible());
    click("mnuSession");
    EXPECT_TRUE(log->dock()->isVisible());
    EXPECT_TRUE(log->visible());
}

TEST_F(MainWindow, TileVerticallyPutsTheWindowsSideBySide)
{
    click("mnuNew");
    click("mnuNew");
    click("mnuTileV");
    const QRect area = main->mdiArea()->viewport()->rect();
    const QList<shell::DocumentWindow*> windows = main->documentWindows();
    ASSERT_EQ(windows.size(), 3);
    int x = 0;
    for (shell::DocumentWindow* w : windows) {
        EXPECT_FALSE(w->isMaximized());
        EXPECT_EQ(w->geometry(), QRect(x, 0, area.width() / 3, area.height())) << w->caption().toStdString();
        x += area.width() / 3;
    }
}

TEST_F(MainWindow, CascadeKeepsEveryWindowLargeEnoughToWorkIn)
{
    for (int i = 0; i < 5; ++i)
        click("mnuNew");
    click("mnuCascade");
    const QRect area = main->mdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> windows = main->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(windows.size(), 6);
    QPoint previous(-1, -1);
    for (QMdiSubWindow* w : windows) {
        const QRect g = w->geometry();
        EXPECT_GE(g.width(), area.width() * 2 / 3);
        EXPECT_GE(g.height(), area.height() * 2 / 3);
        EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y();
        // Each one lower and further right than the one below it, so every title bar shows.
        if (previous.x() >= 0 && g.topLeft() != QPoint(0, 0)) {
            EXPECT_GT(g.x(), previous.x());
            EXPECT_GT(g.y(), previous.y());
        }
        previous = g.topLeft();
    }
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), windows.last());
}

class MissingProjectOnCommandLine : public ShellFixture {
    QString commandLine() const override { return QStringLiteral("\"/tmp/no such dir/none.orx\""); }
};

TEST_F(MissingProjectOnCommandLine, KeepsTheStartupWorksheetAndSaysWhy)
{
    EXPECT_EQ(main->state().ProjectPath, QStringLiteral("\"/tmp/no such dir/none.orx\""));
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("The project file could not be opened:\r\n\r/tmp/no such dir/none.orx\r\n\r")
            + qt_error_string(ENOENT));
    EXPECT_EQ(main->documentWindows().size(), 1);
    EXPECT_EQ(main->documentWindows().first()->caption(), QStringLiteral("WorkSheet 1"));
}
