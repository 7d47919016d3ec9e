// File > Open when memory runs out or an open window will not close: called directly it throws nothing
// and tells the user, a project whose windows cannot be built leaves the open project, its windows, data
// and caption, as it was, and whatever befalls the closing of the open windows, the windows of one
// project stand, named by the window variables.
#include "ProjectSafetyFixture.h"

#include "../FailingAllocation.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/FormRegistry.h"
#include "project/ProjectProcedures.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexDoc.h"

#include <QMdiArea>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const QString NotEnoughMemory = QStringLiteral("Not enough memory for this command.");

} // namespace

// A scripted prompter that runs `after` once a message box has been answered and recorded.
class ArmingPrompter : public ui::ScriptedPrompter {
public:
    std::function<void(const QString&)> after;

protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        const ui::Answer a = ui::ScriptedPrompter::showMessage(text, buttons, icon, title, defaultButton);
        if (after)
            after(text);
        return a;
    }
};

class OpenOutOfMemory : public ProjectSafetyFixture {
protected:
    void SetUp() override
    {
        ProjectSafetyFixture::SetUp();
        // The project that is open: a worksheet and a result window, saved as old.orx.
        sheet().setText(1, 1, QStringLiteral("open before"));
        sheet().setNumber(2, 3, 74.002);
        resultWindow(QStringLiteral("Histogram"), QStringLiteral("kept"));
        oldPath = path("old.orx");
        saveKnown(oldPath);
        ASSERT_TRUE(ordered.calls.empty()) << messages();
        oldWindows = projectWindows();
        // The project to open: other cells, one more worksheet, a result window, an X-R chart and a design
        // sheet, every kind of window Open builds, saved as new.orx.
        fill({ { "74.002", "74.011", "73.995" }, { "73.998", "74.004", "74.010" },
            { "74.001", "73.990", "74.003" } });
        sheet().setText(1, 5, QStringLiteral("in the new project"));
        activateWorksheet();
        select(1, 1, 3, 3);
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
        ASSERT_NE(current(), nullptr);
        auto* design = new shell::DOEDoc(main.get());
        design->setCaption(QStringLiteral("One-way Design"));
        design->DOESheet()->setText(1, 1, QStringLiteral("Level"));
        main->addDocumentWindow(design);
        design->show();
        main->WorkSheetNew()->OrvexSheet()->setText(2, 2, QStringLiteral("second sheet"));
        resultWindow(QStringLiteral("Scatter"), QStringLiteral("new"));
        newPath = path("new.orx");
        saveKnown(newPath);
        ASSERT_TRUE(ordered.calls.empty()) << messages();
        newWindows = projectWindows();
        ASSERT_NE(newWindows, oldWindows);
        // What the window variables name once either project is opened whole.
        openOldProject();
        ordered.clear();
        ordered.queueFile(newPath);
        ordered.queueAnswer(ui::Answer::Ok);
        project::FileOpen(*main);
        QApplication::processEvents();
        ASSERT_EQ(main->caption(), newPath);
        newVariables = windowVariables();
        openOldProject();
        ASSERT_EQ(projectWindows(), oldWindows);
        oldVariables = windowVariables();
        ASSERT_NE(newVariables, oldVariables);
    }
    void TearDown() override
    {
        failing_allocation::disarm();
        ProjectSafetyFixture::TearDown();
    }

    // File > Open of old.orx, nothing failing: the open project is the old one again.
    void openOldProject()
    {
        ordered.clear();
        ordered.answers.clear();
        ordered.files.clear();
        ordered.queueFile(oldPath);
        ordered.queueAnswer(ui::Answer::Ok);
        project::FileOpen(*main);
        QApplication::processEvents();
        EXPECT_EQ(main->caption(), oldPath);
    }
    bool showsOldProject() const
    {
        return projectWindows() == oldWindows && main->caption() == oldPath && !main->isProjectModified();
    }
    bool showsNewProject() const { return projectWindows() == newWindows && main->caption() == newPath; }
    // File > Open of new.orx called directly, as a caller outside the menu does, with the allocation
    // after `allocation` more failing: counted from the start, or from the question before the open
    // windows close, which comes before the file is read and the new windows are built (-1: none fails).
    // Whether an allocation failed on the way. Nothing may escape File > Open.
    bool openNewProjectFailingAt(long allocation, bool fromTheQuestion)
    {
        arming.calls.clear();
        arming.answers.clear();
        arming.files.clear();
        arming.queueFile(newPath);
        arming.queueAnswer(ui::Answer::Ok);
        arming.after = [allocation, fromTheQuestion](const QString& text) {
            if (fromTheQuestion && text.startsWith(QStringLiteral("By opening this windows")))
                failing_allocation::failInOwnCodeAfter(allocation);
        };
        ui::setPrompter(&arming);
        if (!fromTheQuestion)
            failing_allocation::failInOwnCodeAfter(allocation);
        bool thrown = false;
        try {
            project::FileOpen(*main);
        } catch (...) {
            thrown = true;
        }
        const bool failed = failing_allocation::disarm();
        ui::setPrompter(&ordered);
        EXPECT_FALSE(thrown) << "an exception left File > Open";
        QApplication::processEvents();
        return failed;
    }
    bool toldNotEnoughMemory() const
    {
        return std::any_of(arming.calls.begin(), arming.calls.end(),
            [](const ui::MessageCall& c) { return c.text.contains(QStringLiteral("not enough memory"), Qt::CaseInsensitive); });
    }
    // The messages of the last open and what the program shows, for a failure's note.
    std::string armedMessages() const
    {
        std::string out = arming.calls.empty() ? "no message" : "";
        for (const ui::MessageCall& c : arming.calls)
            out += (out.empty() ? "" : " | ") + c.text.toStdString();
        out += "; caption " + main->caption().toStdString() + (main->isProjectModified() ? " (modified)" : "");
        for (const Window& w : projectWindows())
            out += "; window " + w.caption.toStdString() + " of " + std::to_string(w.grid.size()) + " bytes"
                + (w.visible ? "" : " (hidden)");
        return out;
    }

    ArmingPrompter arming;
    QString oldPath, newPath;
    // Every open document window: its kind, caption, grid as saved and whether it shows, in a fixed order.
    struct Window {
        QString kind, caption;
        QByteArray grid;
        bool visible = false;
        bool operator==(const Window&) const = default;
        friend void PrintTo(const Window& w, std::ostream* os)
        {
            *os << w.kind.toStdString() << " \"" << w.caption.toStdString() << "\"" << (w.visible ? "" : " (hidden)");
        }
    };
    std::vector<Window> projectWindows() const
    {
        std::vector<Window> out;
        for (shell::DocumentWindow* w : main->documentWindows()) {
            if (w->isUnloaded())
                continue;
            const grid::SheetModel* grid = nullptr;
            if (auto* d = qobject_cast<shell::OrvexDoc*>(w))
                grid = d->OrvexSheet();
            else if (auto* design = qobject_cast<shell::DOEDoc*>(w))
                grid = design->DOESheet();
            else if (auto* r = qobject_cast<analysis::DataChart*>(w))
                grid = r->DataView();
            else if (auto* c = qobject_cast<analysis::ControlForm*>(w))
                grid = c->DataView();
            out.push_back({ w->tag(), w->caption(), grid ? grid->save() : QByteArray(), w->isVisible() });
        }
        std::sort(out.begin(), out.end(), [](const Window& a, const Window& b) {
            return std::tie(a.kind, a.caption, a.grid) < std::tie(b.kind, b.caption, b.grid);
        });
        return out;
    }

    std::vector<Window> oldWindows, newWindows;

    // What the window variables name: the caption of each current window (or "none", or "not standing"
    // for one that is no open, shown window of the main window), the project's path and its folder.
    std::vector<QString> windowVariables() const
    {
        const shell::SharedState& st = main->state();
        const QList<shell::DocumentWindow*> windows = main->documentWindows();
        auto named = [&windows](const QPointer<QWidget>& w) {
            if (!w)
                return QStringLiteral("none");
            auto* d = qobject_cast<shell::DocumentWindow*>(w.data());
            const bool standing = d && windows.contains(d) && !d->isUnloaded() && d->isVisible();
            return standing ? d->caption() : QStringLiteral("not standing");
        };
        return { named(st.CurrentWorkSheet), named(st.CurrentDesignSheet), named(st.CurrentDataChart),
            named(st.CurrentControlForm), st.ProjectPath, st.ProjectFolder };
    }
    // The windows of the main window's area that are not open and shown: closed half way, given up or
    // left hidden. None may stay beside a project.
    QString windowsNotStanding() const
    {
        QString out;
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList()) {
            auto* d = qobject_cast<shell::DocumentWindow*>(w);
            if (!d || d->isUnloaded() || !d->isVisible())
                out += u' ' + w->windowTitle() + (d && d->isUnloaded() ? QStringLiteral(" (closed)") : QStringLiteral(" (hidden)"));
        }
        return out;
    }
    // Exactly one project stands, whole, alone in the area and named by the window variables: the new one
    // when its windows stand, else the old one.
    void expectOneProjectStanding(int formsWithOld) const
    {
        const bool newStands = showsNewProject();
        EXPECT_TRUE(newStands || showsOldProject()) << armedMessages();
        EXPECT_EQ(windowsNotStanding(), QString());
        EXPECT_EQ(windowVariables(), newStands ? newVariables : oldVariables);
        EXPECT_EQ(ui::FormRegistry::instance().count(),
            formsWithOld - int(oldWindows.size()) + int(newStands ? newWindows.size() : oldWindows.size()));
    }
    std::vector<QString> oldVariables, newVariables;
};

// Starts a failing allocation when the window it watches is asked to close.
class FailWhenClosing : public QObject {
public:
    explicit FailWhenClosing(long allocation) : allocation_(allocation) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close && !armed_) {
            armed_ = true;
            failing_allocation::failInOwnCodeAfter(allocation_);
        }
        return false;
    }

private:
    long allocation_;
    bool armed_ = false;
};

// Memory runs out at one allocation or another anywhere in the open, from the file dialog's answer to
// the last window shown: File > Open throws nothing, says so, and leaves either the old project whole
// or the new one whole.
TEST_F(OpenOutOfMemory, FileOpenCalledDirectlyThrowsNothingAndTellsTheUser)
{
    // Allocations one after another at first, then further and further apart, up to the first that the
    // open no longer reaches.
    for (long n = 0;; n += 1 + n / 8) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        if (!openNewProjectFailingAt(n, false)) {
            EXPECT_TRUE(showsNewProject()) << armedMessages();
            break;
        }
        EXPECT_TRUE(toldNotEnoughMemory()) << armedMessages();
        if (showsNewProject()) {
            openOldProject();
            continue;
        }
        ASSERT_TRUE(showsOldProject()) << armedMessages();
    }
}

// Memory runs out while the file is read or the new windows are built, at allocations one after another
// at first and then further apart: the old windows, their data, the caption and the window variables
// stay, no window of the new project is left loaded, and the user is told. The first allocation that
// comes after the new windows are built ends the test.
TEST_F(OpenOutOfMemory, AProjectWhoseWindowsCannotBeBuiltLeavesTheOpenProject)
{
    const int formsBefore = ui::FormRegistry::instance().count();
    const QPointer<QWidget> currentSheet = main->state().CurrentWorkSheet;
    const QPointer<QWidget> currentResult = main->state().CurrentDataChart;
    ASSERT_TRUE(currentSheet && currentResult);
    for (long n = 0;; n += 1 + n / 16) {
        SCOPED_TRACE(testing::Message() << "allocation " << n);
        const bool failed = openNewProjectFailingAt(n, true);
        if (!failed || showsNewProject()) {
            // Built whole: the old windows are closed only now, and File > Open goes on to the end.
            ASSERT_GT(n, 0) << "the first allocation after the question must be the reading's";
            EXPECT_TRUE(showsNewProject()) << armedMessages();
            break;
        }
        ASSERT_TRUE(showsOldProject()) << armedMessages();
        ASSERT_FALSE(arming.calls.empty());
        EXPECT_EQ(arming.calls.back().text, NotEnoughMemory) << armedMessages();
        EXPECT_EQ(ui::FormRegistry::instance().count(), formsBefore);
        EXPECT_EQ(main->state().CurrentWorkSheet, currentSheet);
        EXPECT_EQ(main->state().CurrentDataChart, currentResult);
        EXPECT_EQ(main->state().CurrentControlForm, nullptr);
        // Closing a worksheet of the project still asks its question.
        EXPECT_FALSE(main->state().CloseWithoutPrompt);
    }
    // The old project still works: the open goes through once memory is there.
    openOldProject();
    EXPECT_TRUE(showsOldProject());
}

// Memory runs out while one of the open windows closes, once the new windows stand beside them, at each
// allocation of its closing in turn and then further apart: the new project stands whole, or the old one,
// and no window closed half way stays beside it; the window variables, the project's path and folder name
// the project that stands, as after an open that went through.
TEST_F(OpenOutOfMemory, MemoryRunningOutWhileAWindowClosesLeavesOneProjectNamedByTheVariables)
{
    const int formsWithOld = ui::FormRegistry::instance().count();
    for (size_t closing = 0; closing < oldWindows.size(); ++closing) {
        for (long n = 0;; n += 1 + n / 8) {
            SCOPED_TRACE(testing::Message() << "window " << closing << " closing, allocation " << n);
            QList<shell::DocumentWindow*> open;
            for (shell::DocumentWindow* w : main->documentWindows())
                if (!w->isUnloaded())
                    open << w;
            ASSERT_EQ(open.size(), qsizetype(oldWindows.size()));
            FailWhenClosing failing(n);
            open[qsizetype(closing)]->installEventFilter(&failing);
            const bool failed = openNewProjectFailingAt(-1, false);
            ASSERT_NO_FATAL_FAILURE(expectOneProjectStanding(formsWithOld));
            if (failed) {
                EXPECT_TRUE(toldNotEnoughMemory()) << armedMessages();
            }
            if (showsNewProject())
                openOldProject();
            ASSERT_TRUE(showsOldProject()) << armedMessages();
            if (!failed)
                break;
        }
    }
}

// Opened with nothing asked first (as a caller other than File > Open does), each worksheet of data asks
// whether its data may go, and a worksheet made since the old project was opened is answered Cancel: the
// windows closed before it stay closed, it and those after it stay, the new windows are given up, and the
// window variables, the project's path and folder name what stands of the old project.
TEST_F(OpenOutOfMemory, AWindowThatWillNotCloseKeepsThoseAfterItAndGivesUpTheNewProject)
{
    // After the old project's worksheet and result window, a worksheet of data and a result window made
    // since it was opened.
    shell::OrvexDoc* since = main->WorkSheetNew();
    since->OrvexSheet()->setText(1, 1, QStringLiteral("made since"));
    resultWindow(QStringLiteral("Box plot"), QStringLiteral("made since"));
    const int formsBefore = ui::FormRegistry::instance().count();
    std::vector<Window> expected;
    for (const Window& w : projectWindows())
        if (w.caption != u"Histogram" && w.caption != u"WorkSheet 1")
            expected.push_back(w);
    ASSERT_EQ(expected.size(), 2u);
    main->state().CloseWithoutPrompt = false;
    ordered.clear();
    ordered.answers.clear();
    ordered.queueAnswer(ui::Answer::Ok);
    ordered.queueAnswer(ui::Answer::Cancel);
    // The user's own answer: no failure to tell.
    EXPECT_EQ(project::openProjectFile(*main, newPath).kind, shell::OpenOutcome::Kind::Cancelled);
    QApplication::processEvents();
    ASSERT_EQ(ordered.calls.size(), 2u) << messages();
    EXPECT_TRUE(ordered.calls[0].text.startsWith(QStringLiteral("WorkSheet 1 include data"))) << messages();
    EXPECT_TRUE(ordered.calls[1].text.startsWith(since->caption() + QStringLiteral(" include data")))
        << messages();
    EXPECT_EQ(projectWindows(), expected);
    EXPECT_EQ(windowsNotStanding(), QString());
    EXPECT_EQ(ui::FormRegistry::instance().count(), formsBefore - 2);
    const std::vector<QString> named { since->caption(), QStringLiteral("none"), QStringLiteral("Box plot"),
        QStringLiteral("none"), oldPath, oldVariables[5] };
    EXPECT_EQ(windowVariables(), named);
    EXPECT_EQ(main->caption(), oldPath);
    EXPECT_FALSE(main->state().CloseWithoutPrompt);
}

// A part whose reading throws anything but memory running out is that part's damage, told with its window
// as other damage is, not as memory running out; memory running out at the same step is told as any
// command that runs out of it. The part is a chart window's of 1,000,000 points, whose room for its points
// (8 MB) is the first allocation of 4 MB or more File > Open makes. Either way the open project stays as
// it was, and with nothing failing the same file opens.
using OpenPartThrowing = ProjectSafetyFixture;

TEST_F(OpenPartThrowing, AnythingButMemoryRunningOutIsThePartsDamage)
{
    chart::ChartModel points;
    points.group(1).setNumSeries(1);
    std::vector<double> ys(1000000);
    for (size_t i = 0; i < ys.size(); ++i)
        ys[i] = 74 + double(i % 997) / 1000;
    points.group(1).assignY(1, std::move(ys));
    project::SavedWindow window { "1", QStringLiteral("Points"), {}, {}, {}, nullptr };
    window.chartOneModel = &points;
    const QString p = path("points.orx");
    project::ProjectWriter writer;
    QString why;
    ASSERT_TRUE(writer.add(window, &why)) << why.toStdString();
    ASSERT_TRUE(writer.finishTo(p, {}, &why)) << why.toStdString();

    const auto before = shownWindows();
    const std::pair<failing_allocation::Thrown, QString> cases[] = {
        { failing_allocation::Thrown::LengthError,
            QStringLiteral(
                "The project file could not be opened:\r\n\r%1\r\n\rwindow \"Points\": entry 0 is damaged")
                .arg(p) },
        { failing_allocation::Thrown::OutOfMemory, NotEnoughMemory },
    };
    for (const auto& [thrown, said] : cases) {
        SCOPED_TRACE(said.toStdString());
        main->setProjectModified(false);
        ordered.clear();
        ordered.queueFile(p);
        failing_allocation::failFirstOfAtLeast(std::size_t(4) << 20, thrown);
        click("mnuOpen");
        EXPECT_TRUE(failing_allocation::disarm());
        EXPECT_EQ(ordered.texts(), QStringList({ ClosingQuestion, said }));
        EXPECT_EQ(shownWindows(), before);
    }
    ASSERT_TRUE(reopen(p));
    expectOnlyTheClosingQuestion();
    EXPECT_EQ(main->caption(), p + QStringLiteral(".copy.orx"));
}
