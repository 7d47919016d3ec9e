// Cancel in Open's progress, from File > Open and from the program's argument alike: the user's own Cancel
// is told nothing and changes nothing, a real failure is still told with its reason, and the progress
// offers Cancel only while something hears it (not while the open windows close and the new ones show).
#include "ProjectSafetyFixture.h"

#include "LongChartModel.h"
#include "ShellFixture.h"
#include "analysis/DataChart.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/FormRegistry.h"
#include "project/ImportSteps.h"
#include "project/ProjectFile.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexMainMDI.h"

#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>
#include <set>
#include <vector>

namespace {

// A project of one chart window whose chart is long enough that reading it and building it ask whether
// to go on; damaged, with bytes after the chart's end, which only a reading to that end finds.
QByteArray longChartProject(bool damagedAtTheEnd)
{
    QByteArray part = longchart::longChart(300000).savePacked();
    if (damagedAtTheEnd)
        part += "E";
    return project::writeProject({ { "1", "Individuals", {}, part, {}, nullptr } });
}

void writeStartUpProject(const QString& p, const QByteArray& bytes)
{
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Open's progress as the user sees it: shown, and whether its Cancel button is there to press.
struct ProgressSeen {
    bool shown = false;
    bool cancelOffered = false;
};
ProgressSeen progressOf(const QWidget& main)
{
    const auto* progress = main.findChild<QProgressDialog*>(project::ReadProgress::FormName);
    ProgressSeen seen;
    seen.shown = progress && progress->isVisible();
    if (seen.shown)
        for (const QPushButton* b : progress->findChildren<QPushButton*>())
            seen.cancelOffered = seen.cancelOffered || (b->isVisible() && b->isEnabled());
    return seen;
}

// Notes Open's progress each time one of the windows open before the open closes, and each time a new
// document window shows.
class WindowSwapWatch : public QObject {
public:
    WindowSwapWatch(const shell::OrvexMainMDI& main)
        : main_(main)
    {
        for (shell::DocumentWindow* w : main.documentWindows())
            old_.insert(w);
        qApp->installEventFilter(this);
    }
    ~WindowSwapWatch() override { qApp->removeEventFilter(this); }
    int closed = 0;
    int shown = 0;
    int cancelOffered = 0; // at how many of these Cancel could be pressed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<shell::DocumentWindow*>(watched);
        const bool old = w && old_.count(w) != 0;
        if (w && ((old && event->type() == QEvent::Close) || (!old && event->type() == QEvent::Show))) {
            ++(old ? closed : shown);
            cancelOffered += progressOf(main_).cancelOffered ? 1 : 0;
        }
        return false;
    }

private:
    const shell::OrvexMainMDI& main_;
    std::set<const QObject*> old_;
};

} // namespace

// The program started with a project as its argument, as main() starts it.
class OpenOnCommandLine : public ShellFixture {
protected:
    // The program ends and starts again with path as its argument; the progress is scripted beforehand.
    void restartWith(const QString& path)
    {
        main.reset();
        QApplication::processEvents();
        prompter.clear();
        main = std::make_unique<shell::OrvexMainMDI>();
        main->endProgram = [this] { ++programEnded; };
        main->startUp(path);
        QApplication::processEvents();
    }
    QStringList captions() const
    {
        QStringList out;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (!w->isUnloaded())
                out << w->caption();
        return out;
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

// Cancel pressed in the progress of the project named as the program's argument is the user's own: no
// message, and the program stands as started without a project. A project damaged at its far end, read to
// there with the progress showing, is still refused with the reason.
TEST_F(OpenOnCommandLine, CancelIsToldNothingAndAFailureItsReason)
{
    const struct {
        const char* what;
        bool damaged;
        bool pressCancel;
        const char* reason; // in the one message; none when null
    } cases[] = {
        { "Cancel pressed as the reading starts", false, true, nullptr },
        { "a project damaged at its end, read through", true, false, "bytes after the end" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = path("start up.orx");
        ASSERT_NO_FATAL_FAILURE(writeStartUpProject(p, longChartProject(c.damaged)));
        runner = ui::ScriptedDialogRunner {};
        bool pressed = false;
        if (c.pressCancel) {
            runner.expect(project::ReadProgress::FormName, [&pressed](QDialog* d) {
                auto* cancel = d->findChild<QPushButton*>();
                ASSERT_NE(cancel, nullptr);
                EXPECT_TRUE(d->isVisible());
                EXPECT_TRUE(d->isModal());
                cancel->click();
                pressed = true;
            });
        }
        restartWith(p);
        EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
        EXPECT_EQ(pressed, c.pressCancel);
        if (c.reason) {
            ASSERT_EQ(prompter.calls.size(), 1u);
            EXPECT_TRUE(prompter.calls[0].text.startsWith(
                QStringLiteral("The project file could not be opened:\r\n\r") + p + QStringLiteral("\r\n\r")))
                << prompter.calls[0].text.toStdString();
            EXPECT_TRUE(prompter.calls[0].text.contains(QString::fromLatin1(c.reason)))
                << prompter.calls[0].text.toStdString();
        } else {
            EXPECT_EQ(prompter.texts(), QStringList {});
        }
        EXPECT_EQ(captions(), QStringList { QStringLiteral("WorkSheet 1") });
        EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
        EXPECT_FALSE(main->isProjectModified());
        EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);
    }
}

// Opened from the program's argument, the project's progress is off the screen, its Cancel with it, by
// the time the start-up worksheet closes and the project's window shows.
TEST_F(OpenOnCommandLine, NoCancelIsOfferedOnceTheOpenWindowsClose)
{
    const QString p = path("start up.orx");
    ASSERT_NO_FATAL_FAILURE(writeStartUpProject(p, longChartProject(false)));
    const WindowSwapWatch watch(*main);
    main->state().ProjectPath = p;
    main->FileOpenCommandLine();
    QApplication::processEvents();
    EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
    EXPECT_EQ(prompter.texts(), QStringList {});
    EXPECT_EQ(captions(), QStringList { QStringLiteral("Individuals") });
    EXPECT_EQ(watch.closed, 1);
    EXPECT_GE(watch.shown, 1);
    EXPECT_EQ(watch.cancelOffered, 0) << "times Cancel could be pressed with nothing to hear it";
}

class OpenProgress : public ProjectSafetyFixture { };

// File > Open: the progress of the reading and the windows' building, which offers Cancel, is off the
// screen by the time the open windows close and the new ones show; the file opens whole.
TEST_F(OpenProgress, NoCancelIsOfferedOnceTheOpenWindowsClose)
{
    sheet().setText(1, 1, QStringLiteral("old"));
    main->setProjectModified(false);
    const QString p = path("individuals.orx");
    writeFile(p, longChartProject(false));
    const WindowSwapWatch watch(*main);
    runner.working.clear();
    ordered.clear();
    ordered.queueFile(p);
    ordered.queueAnswer(ui::Answer::Ok);
    click("mnuOpen");
    QApplication::processEvents();
    // The chart of 300,000 points may go on drawing afterwards as a command of its own, its Cancel heard.
    ASSERT_FALSE(runner.working.isEmpty());
    EXPECT_EQ(runner.working.front(), project::ReadProgress::FormName);
    EXPECT_EQ(runner.working.count(project::ReadProgress::FormName), 1);
    for (const QString& later : runner.working.mid(1))
        EXPECT_EQ(later, QStringLiteral("CommandProgress"));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    EXPECT_EQ(main->caption(), p);
    EXPECT_GE(watch.closed, 1);
    EXPECT_GE(watch.shown, 1);
    EXPECT_EQ(watch.cancelOffered, 0) << "times Cancel could be pressed with nothing to hear it";
    EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);
}

// File > Open with a chart window active among several, Cancel pressed in the progress of the windows'
// building once the new project's first window is built, or once its chart window is there and its
// chart being built: the open project stays as it was, its active window included.
TEST_F(OpenProgress, CancelWhileTheWindowsAreBuiltKeepsTheActiveWindow)
{
    click("mnuNew");
    click("mnuNew");
    analysis::DataChart* chartWindow = resultWindow(QStringLiteral("Chart"), QStringLiteral("old"));
    main->mdiArea()->setActiveSubWindow(chartWindow);
    QApplication::processEvents();
    ASSERT_EQ(main->activeChild(), chartWindow);
    ASSERT_EQ(main->activeChildByHandle(), chartWindow);
    main->setProjectModified(false);
    const auto before = shownWindows();
    const QString caption = main->caption();

    grid::SheetModel data;
    data.setText(1, 1, QStringLiteral("new"));
    const QString p = path("sheet and chart.orx");
    writeFile(p,
        project::writeProject({ { "4", "Data", data.save(), {}, {}, nullptr },
            { "1", "Individuals", {}, longchart::longChart(300000).savePacked(), {}, nullptr } }));
    for (const char* cancelOnceBuilt : { "Data", "Individuals" }) {
        SCOPED_TRACE(cancelOnceBuilt);
        std::set<const QObject*> old;
        for (shell::DocumentWindow* w : main->documentWindows())
            old.insert(w);
        // Cancel is pressed at the first question once a new window of that caption exists. The open asks
        // the progress at most every 50 ms: until then each question takes longer, so that the next one
        // reaches the progress.
        QTimer watch;
        runner.expect(project::ReadProgress::FormName, [&](QDialog* d) {
            QObject::connect(&watch, &QTimer::timeout, d, [&, d] {
                for (shell::DocumentWindow* w : main->documentWindows())
                    if (!old.count(w) && w->caption() == QString::fromLatin1(cancelOnceBuilt)) {
                        static_cast<QProgressDialog*>(d)->cancel();
                        return;
                    }
                QThread::msleep(60);
            });
            watch.start(0);
        });
        runner.working.clear();
        ordered.clear();
        ordered.queueFile(p);
        ordered.queueAnswer(ui::Answer::Ok);
        click("mnuOpen");
        watch.stop();
        QApplication::processEvents();
        EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
        ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
        EXPECT_EQ(shownWindows(), before);
        EXPECT_EQ(main->caption(), caption);
        EXPECT_EQ(main->activeChild(), chartWindow) << main->activeChild()->caption().toStdString();
        EXPECT_EQ(main->activeChildByHandle(), chartWindow);
    }
}
