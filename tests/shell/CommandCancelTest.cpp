// Cancel in the progress of a command's long work, through the real tools and dialogs: wherever it lands,
// the work's last step included, nothing of the command is kept and its run ends in the log.
#include "graphs/GraphViewFixture.h"

#include "platform/basic/WorkQuestions.h"
#include "shell/CommandWork.h"

#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <string>

namespace {
constexpr int Rows = 40;
} // namespace

class CommandCancel : public graphs::testing::GraphViewFixture {
protected:
    void SetUp() override
    {
        GraphViewFixture::SetUp();
        // Lot labels, five measurements of about 74.002 and a count a row.
        for (int r = 1; r <= Rows; ++r) {
            sheet().setText(1, r, QStringLiteral("L%1").arg(r));
            for (int c = 2; c <= 6; ++c)
                sheet().setText(
                    c, r, QString::number(74.002 + ((r * 37 + c * 11) % 21 - 10) / 1000.0, 'f', 3));
            sheet().setText(7, r, QString::number(1 + r % 5));
        }
    }
    int liveWindows() const
    {
        int n = 0;
        for (shell::DocumentWindow* w : main->documentWindows())
            n += w->isUnloaded() ? 0 : 1;
        return n;
    }
    static bool progressShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == shell::CommandProgressForm && w->isVisible())
                return true;
        return false;
    }

    // A small block asks as often as a large one does.
    const basic::ScopedQuestionWork often { 8 };
};

namespace {

// Counts the document windows shown, and those shown while the command's progress is still on the screen.
struct ShowWatch : QObject {
    ShowWatch() { QApplication::instance()->installEventFilter(this); }
    ~ShowWatch() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<shell::DocumentWindow*>(o)) {
            ++shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                shownWithProgress += w->objectName() == shell::CommandProgressForm && w->isVisible() ? 1 : 0;
        }
        return false;
    }
    int shown = 0;
    int shownWithProgress = 0;
};

struct CancelCase {
    const char* tool;
    int firstColumn, lastColumn;
    std::function<void()> answer; // the command's dialogs, answered
    QString caption, start, completed, cancel;
};

// Where the Cancel is pressed: at a question (heard there), during the step after it, as a press the
// window system has not handed over yet (heard at the next question), or held down at a question and let
// go after it.
struct Press {
    enum How { Clicked, Queued, HeldDown };
    const char* when;
    int question; // from 1; 0 is the last question, -1 the one before it
    How how;
};

} // namespace

// A graph, a control chart, an analysis without a dialog, and a chart whose run starts in its dialog: run
// once whole, counting the questions its work asks (the progress gone as its window shows); then Cancel
// pressed at the first question, during the
// last step of the work (after the question before the last) and at the last question, which comes as the
// window is about to show. Each Cancel leaves no window of the command, no window variable naming a
// window that went, no message of its own, and in the log the run's cancel line after its start line
// (a run whose start line was not written yet leaves none).
TEST_F(CommandCancel, NothingOfTheCommandIsKeptWhereverTheCancelLands)
{
    const CancelCase cases[] = {
        { "mnuRader", 1, 3,
            [this] {
                graphs::testing::answerGraphColumns(runner, "1", { "2", "3" });
            },
            "Radar chart", "Radar chart generation is starting", "Radar chart generation is completed",
            "Cancel radar chart generation" },
        { "mnuBarX-R", 2, 6,
            [this] {
                estimatedLimits();
                orderLabels();
            },
            "xbar-R control chart", "xbar-R control chart generation is starting",
            "xbar-R control chart generation is completed", "Cancel xbar-R control chart generation" },
        { "mnuBasicStat", 2, 6, {}, "Descriptive statistics", "Descriptive statistics analysis is starting",
            "Descriptive statistics analysis is completed", "Cancel descriptive statistics analysis" },
        { "mnuPareto", 1, 7, [this] { chooseColumns("1", "7"); }, "Pareto chart",
            "Pareto chart generation is starting", "Pareto chart generation is completed",
            "Cancel pareto chart generation" },
    };
    const Press presses[] = {
        { "at the first question", 1, Press::Clicked },
        { "during the last step", -1, Press::Queued },
        { "at the last question", 0, Press::Clicked },
        { "held down at the last question", 0, Press::HeldDown },
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.tool);
        const auto run = [&](const std::function<void(QDialog*, int)>& atQuestion) {
            select(c.firstColumn, 1, c.lastColumn, Rows);
            activateWorksheet();
            restartTranscript();
            if (c.answer)
                c.answer();
            runner.atQuestion = atQuestion;
            click(c.tool);
            runner.atQuestion = {};
        };

        const int windows = liveWindows();
        const int forms = loaded();
        QString title, text;
        ShowWatch watch;
        run([&](QDialog* d, int) {
            title = d->windowTitle();
            text = static_cast<QProgressDialog*>(d)->labelText();
        });
        EXPECT_EQ(watch.shownWithProgress, 0) << "the window showed while its Cancel could still be pressed";
        EXPECT_GE(watch.shown, 1);
        const int asked = runner.questions;
        ASSERT_GE(asked, 3);
        EXPECT_EQ(title, c.caption);
        EXPECT_EQ(text, QStringLiteral("Drawing %1 ...").arg(c.caption));
        const QStringList whole = transcript();
        ASSERT_EQ(whole.filter(QRegularExpression(QStringLiteral("^[^!]"))),
            (QStringList { c.start, c.completed }));
        EXPECT_EQ(liveWindows(), windows + 1);
        EXPECT_FALSE(progressShown());
        for (shell::DocumentWindow* w : main->documentWindows())
            if (!w->isUnloaded() && w->caption() == c.caption)
                w->close();
        QApplication::processEvents();

        for (const Press& p : presses) {
            SCOPED_TRACE(p.when);
            const int at = p.question > 0 ? p.question : asked + p.question;
            bool started = false;
            run([&](QDialog* d, int question) {
                if (question != at)
                    return;
                started = transcript().contains(c.start);
                auto* progress = static_cast<QProgressDialog*>(d);
                if (p.how == Press::Queued) {
                    QMetaObject::invokeMethod(progress, &QProgressDialog::cancel, Qt::QueuedConnection);
                } else if (p.how == Press::HeldDown) {
                    auto* button = progress->findChild<QPushButton*>();
                    ASSERT_NE(button, nullptr);
                    const QPointF centre = QRectF(button->rect()).center();
                    QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(button, &press);
                    QApplication::postEvent(button,
                        new QMouseEvent(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
                } else {
                    progress->cancel();
                }
            });
            EXPECT_EQ(runner.questions, p.how == Press::Queued ? at + 1 : at)
                << "heard at the question after";
            EXPECT_EQ(runner.working, QStringList { shell::CommandProgressForm });
            EXPECT_TRUE(runner.unexpected.isEmpty());
            QApplication::processEvents();
            EXPECT_EQ(liveWindows(), windows);
            EXPECT_EQ(loaded(), forms);
            EXPECT_EQ(main->state().CurrentDataChart, nullptr);
            EXPECT_EQ(main->state().CurrentControlForm, nullptr);
            EXPECT_FALSE(progressShown());
            // The run as far as it went: once its start line stands, its cancel line ends it; before that
            // nothing of it was written (the messages shown before its work stay).
            QStringList expected = whole.mid(0, whole.indexOf(c.start));
            if (started)
                expected = whole.mid(0, whole.indexOf(c.completed)) << c.cancel;
            EXPECT_EQ(transcript(), expected);
        }
    }
}

namespace {

// What a test procedure does, step by step, as an analysis does: its run's start line, questions, a
// window of its own shown with the last question, its end line.
void testRunStart(shell::OrvexMainMDI& main, const QString& name)
{
    shell::logRunStart(main, name + QStringLiteral(" is starting"), QStringLiteral("Cancel ") + name);
}
void askTimes(int times)
{
    for (int i = 0; i < times; ++i)
        basic::askWhetherToGoOn();
}
void showWindow(shell::OrvexMainMDI& main, const QString& caption)
{
    analysis::DataChart::createWithCaption(main, caption, shell::WindowKind::KindGridOnly)->showFilled();
}

} // namespace

// One Cancel ends the whole run: a command that runs another (a procedure it starts) and goes on after it
// does none of its own work once the inner one was cancelled, its first question saying no; whether it
// asks again while it works, only as its window shows, or not at all, its window goes and nothing of it is
// logged.
TEST_F(CommandCancel, ACancelWithinACommandEndsTheCommandAroundIt)
{
    shell::OrvexMainMDI* m = main.get();
    m->registerProcedure(QStringLiteral("TestInnerView"), [m](bool) {
        testRunStart(*m, QStringLiteral("inner run"));
        askTimes(5);
        showWindow(*m, QStringLiteral("Inner"));
        m->AppendSessionLog(QStringLiteral("inner run is completed"));
    });
    // The outer command works three steps, each after a question, and shows its window; shows its window
    // only; or makes a window and asks nothing at all.
    for (const int outerQuestions : { 3, 0, -1 }) {
        SCOPED_TRACE(outerQuestions);
        m->registerProcedure(QStringLiteral("TestOuterView"), [m, outerQuestions](bool) {
            m->callProcedure(QStringLiteral("TestInnerView"));
            if (outerQuestions < 0) {
                analysis::DataChart::createWithCaption(
                    *m, QStringLiteral("Outer"), shell::WindowKind::KindGridOnly);
                return;
            }
            for (int step = 1; step <= outerQuestions; ++step) {
                basic::askWhetherToGoOn();
                m->AppendSessionLog(QStringLiteral("outer step %1 is done").arg(step));
            }
            showWindow(*m, QStringLiteral("Outer"));
            m->AppendSessionLog(QStringLiteral("outer run is completed"));
        });
        const int windows = liveWindows();
        restartTranscript();
        runner.atQuestion = [](QDialog* d, int question) {
            if (question == 2)
                static_cast<QProgressDialog*>(d)->cancel();
        };
        m->callProcedure(QStringLiteral("TestOuterView"));
        runner.atQuestion = {};
        QApplication::processEvents();
        EXPECT_EQ(transcript(), (QStringList { "inner run is starting", "Cancel inner run" }));
        EXPECT_EQ(liveWindows(), windows);
        EXPECT_EQ(runner.questions, 2) << "asked again once cancelled";
        EXPECT_EQ(runner.working, QStringList { shell::CommandProgressForm });
        EXPECT_FALSE(progressShown());
    }
}

// Once the first window of a command has shown, nothing asks whether to go on and no progress shows
// again: a Cancel pressed after it would give up a window the user has seen. The regression's three
// windows; and a command whose first window (a grid) shows before it asked anything, with questions
// after it.
TEST_F(CommandCancel, NothingIsAskedOnceTheFirstWindowShowed)
{
    shell::OrvexMainMDI* m = main.get();
    m->registerProcedure(QStringLiteral("TestTwoWindowsView"), [m](bool) {
        testRunStart(*m, QStringLiteral("two windows run"));
        showWindow(*m, QStringLiteral("First"));
        askTimes(5);
        showWindow(*m, QStringLiteral("Second"));
        m->AppendSessionLog(QStringLiteral("two windows run is completed"));
    });
    struct Case {
        const char* what;
        std::function<void()> run;
        int newWindows;
        QStringList log;
    };
    const Case cases[] = {
        { "simple linear regression",
            [this] {
                select(2, 1, 3, Rows);
                activateWorksheet();
                chooseColumns("2", "3");
                click("mnuSimpleReg");
            },
            3,
            { "Simple linear regression generation is completed", "Scatterplot generation is starting",
                "Scatterplot generation is completed" } },
        { "a grid shown before any question", [m] { m->callProcedure(QStringLiteral("TestTwoWindowsView")); },
            2, { "two windows run is starting", "two windows run is completed" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int windows = liveWindows();
        restartTranscript();
        ShowWatch watch;
        int askedAfterAWindow = 0;
        // Cancel at every question that comes once a window of the command has shown.
        runner.atQuestion = [&watch, &askedAfterAWindow](QDialog* d, int) {
            if (watch.shown == 0)
                return;
            ++askedAfterAWindow;
            static_cast<QProgressDialog*>(d)->cancel();
        };
        c.run();
        runner.atQuestion = {};
        QApplication::processEvents();
        EXPECT_EQ(askedAfterAWindow, 0);
        EXPECT_GT(watch.shown, 0);
        EXPECT_EQ(liveWindows(), windows + c.newWindows);
        EXPECT_EQ(transcript().filter(QRegularExpression(QStringLiteral("^[^!]"))), c.log);
        EXPECT_LE(runner.working.size(), 1);
        EXPECT_FALSE(progressShown());
    }
}
