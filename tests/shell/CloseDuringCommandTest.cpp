// A close of the main window asked while a command runs, as the window system asks it: it waits for the
// command's end, whether the command completes or is cancelled, and is then handled as any close is.
#include "graphs/GraphViewFixture.h"

#include "analysis/DataChart.h"
#include "analysis/SelectionDialogs.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartView.h"
#include "project/ImportSteps.h"
#include "shell/CommandDispatcher.h"
#include "shell/CommandWork.h"
#include "shell/SessionDoc.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

const QString ScatterStart = QStringLiteral("Scatterplot generation is starting");
const QString ScatterCompleted = QStringLiteral("Scatterplot generation is completed");
const QString ScatterCancel = QStringLiteral("Cancel scatterplot generation");
const QString UnsavedQuestion = QStringLiteral("! Save changes to Untitled?");
const QString EndQuestion = QStringLiteral(
    "! WorkSheets or Windows are still open.\r\n\rAre you sure you want to end your session?");

// A runner under which the command's progress never shows: its work lets the events through with the
// user's input held back, as it does in the program before the progress shows.
class NoProgressRunner : public ui::ScriptedDialogRunner {
public:
    int workingDelayMs() const override { return 1 << 30; }
};

// How the close reaches the main window.
enum class Route { WindowSystem, PostedEvent };

// The close asked the moment the event loop next runs: by the window system (its close of the main
// window's own window, delivered as a spontaneous event), or as a close event posted to the main window.
void askToClose(QWidget* main, Route route)
{
    if (route == Route::PostedEvent) {
        QCoreApplication::postEvent(main, new QCloseEvent);
        return;
    }
    QTimer::singleShot(0, main, [main] {
        if (QWindow* w = main->windowHandle())
            w->close();
    });
}

// The close message an X11 window manager sends a window whose close box was clicked, sent to the main
// window through the X server, and a look at the events as Qt takes them that tells when it came.
class X11Close : public QAbstractNativeEventFilter {
public:
    X11Close()
    {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11 ? x11->connection() : nullptr;
        if (!connection_)
            return;
        protocols_ = atom("WM_PROTOCOLS");
        deleteWindow_ = atom("WM_DELETE_WINDOW");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11Close() override
    {
        if (connection_)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    bool available() const { return connection_ != nullptr; }
    void send(QWidget* window)
    {
        arrived_ = false;
        window_ = quint32(window->winId());
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window_;
        event.type = protocols_;
        event.data.data32[0] = deleteWindow_;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(
            connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }
    // Lets the events through, the user's input among them, until the message came.
    bool waitForIt()
    {
        QElapsedTimer waited;
        waited.start();
        while (!arrived_ && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return arrived_;
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_client_message_event_t*>(message);
        if (eventType == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
            && event->window == window_ && event->type == protocols_
            && event->data.data32[0] == deleteWindow_)
            arrived_ = true;
        return false;
    }

private:
    quint32 atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, quint16(std::strlen(name)), name), nullptr);
        const quint32 value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    }

    xcb_connection_t* connection_ = nullptr;
    quint32 protocols_ = 0;
    quint32 deleteWindow_ = 0;
    quint32 window_ = 0;
    bool arrived_ = false;
};

} // namespace

class CloseDuringCommand : public graphs::testing::GraphViewFixture {
protected:
    void SetUp() override
    {
        GraphViewFixture::SetUp();
        for (int r = 1; r <= 200; ++r) {
            sheet().setText(1, r, QString::number(r));
            sheet().setText(2, r, QString::number(2 * r + r % 7));
        }
        // What stood in the log, with the messages in their places, as each message came; the program's
        // state at the first one.
        const auto note = ordered.before;
        ordered.before = [this, note](const QString& text) {
            note(text);
            asSeen = transcript();
            captionAtLast = main->caption();
            if (atMessage)
                atMessage();
            if (!seenFirst) {
                seenFirst = true;
                endedAtFirst = programEnded;
                windowsAtFirst = openResultWindows();
            }
        };
        ASSERT_NE(main->windowHandle(), nullptr);
    }
    // The scatterplot of columns 1 and 2, its Selection dialog answered; atOk runs as OK is pressed. With
    // settle false the events that wait are left waiting once the command returns.
    void scatterplot(ui::ScriptedDialogRunner& r, const std::function<void()>& atOk = {}, bool settle = true)
    {
        select(1, 1, 2, 200);
        activateWorksheet();
        r.expect(analysis::Selection::FormName, [atOk](QDialog* d) {
            auto* s = static_cast<analysis::Selection*>(d);
            s->SelList1->setCurrentRow(0);
            s->SelList2->setCurrentRow(1);
            if (atOk)
                atOk();
            s->SelOk->click();
        });
        if (settle)
            click("mnuDotplot");
        else
            main->dispatcher().dispatchName(QStringLiteral("mnuDotplot"));
    }
    void restart()
    {
        restartTranscript();
        ordered.answers.clear();
        asSeen.clear();
        captionAtLast.clear();
        seenFirst = false;
        endedAtFirst = -1;
        windowsAtFirst = -1;
    }

    QStringList asSeen;
    QString captionAtLast;
    std::function<void()> atMessage; // what a test notes as each message comes
    bool seenFirst = false;
    int endedAtFirst = -1;
    int windowsAtFirst = -1;
    // A small block asks as often as a large one does.
    const basic::ScopedQuestionWork often { 8 };
};

// The close comes while the scatterplot is read and drawn: before its progress shows, while it shows, or
// with the progress's Cancel. Nothing is asked until the command has ended, its window made or given up;
// then the close asks what a close asks ("Save changes to Untitled?", then whether to end the session
// with windows open): Discard and OK end the program, with the analysis mode at closing and the log
// gone; Cancel keeps it running as it was, and a later close asks again, once.
TEST_F(CloseDuringCommand, TheCloseWaitsForTheCommandsEnd)
{
    struct When {
        const char* what;
        bool progress; // the command's progress shows
        bool cancel; // the progress's Cancel is pressed as the close comes
    };
    const When whens[] = {
        { "before the progress shows", false, false },
        { "while the progress shows", true, false },
        { "with the progress's Cancel", true, true },
    };
    for (const Route route : { Route::WindowSystem, Route::PostedEvent })
        for (const When& when : whens)
            for (const bool endSession : { true, false }) {
                SCOPED_TRACE(::testing::Message()
                    << when.what << (route == Route::WindowSystem ? ", window system" : ", posted")
                    << (endSession ? ", session ended" : ", close cancelled"));
                restart();
                main->show();
                if (endSession) {
                    ordered.queueAnswer(ui::Answer::Discard);
                    ordered.queueAnswer(ui::Answer::Ok);
                } else {
                    ordered.queueAnswer(ui::Answer::Cancel);
                }
                const int ended = programEnded;
                const int windows = openResultWindows();
                NoProgressRunner quiet;
                if (!when.progress) {
                    ui::setDialogRunner(&quiet);
                    scatterplot(quiet, [this, route] { askToClose(main.get(), route); });
                    ui::setDialogRunner(&runner);
                    EXPECT_TRUE(quiet.working.isEmpty());
                } else {
                    // Asked at the second question, the close comes at the third, where the Cancel is
                    // pressed.
                    runner.atQuestion = [this, route, when](QDialog* d, int question) {
                        if (question == 2)
                            askToClose(main.get(), route);
                        if (question == 3 && when.cancel)
                            static_cast<QProgressDialog*>(d)->cancel();
                    };
                    scatterplot(runner);
                    runner.atQuestion = {};
                    EXPECT_GT(runner.questions, 2);
                }
                QApplication::processEvents();

                const QString last = when.cancel ? ScatterCancel : ScatterCompleted;
                const QStringList expected = endSession
                    ? QStringList { ScatterStart, last, UnsavedQuestion, EndQuestion }
                    : QStringList { ScatterStart, last, UnsavedQuestion };
                EXPECT_EQ(asSeen, expected);
                EXPECT_EQ(endedAtFirst, ended) << "the program ended before the close's question";
                EXPECT_EQ(windowsAtFirst, windows + (when.cancel ? 0 : 1))
                    << "the command's window at the question";
                if (endSession) {
                    EXPECT_EQ(programEnded, ended + 1);
                    EXPECT_EQ(main->state().AnalysisMode, shell::ModeClosing);
                    EXPECT_EQ(main->sessionDoc(), nullptr);
                    EXPECT_FALSE(main->isVisible());
                    // The next round starts from a program still running, as a fresh start would.
                    main->AppendSessionLog(QStringLiteral("restarted"));
                    continue;
                }
                EXPECT_EQ(programEnded, ended);
                EXPECT_NE(main->state().AnalysisMode, shell::ModeClosing);
                EXPECT_NE(main->sessionDoc(), nullptr);
                EXPECT_TRUE(main->isVisible());
                EXPECT_EQ(openResultWindows(), windows + (when.cancel ? 0 : 1));
                // The close that waited was answered: the next close, with no command running, asks at once.
                restart();
                ordered.queueAnswer(ui::Answer::Cancel);
                askToClose(main.get(), route);
                QApplication::processEvents();
                QApplication::processEvents();
                EXPECT_EQ(asSeen, QStringList { UnsavedQuestion });
            }
}

// File > Open's reading lets the events through as well: a close asked while a project is read waits
// until it stands, and then asks whether to end the session (the project just opened has nothing to
// save).
TEST_F(CloseDuringCommand, TheCloseWaitsForAProjectToOpen)
{
    const QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.orx"));
    const QString copy = folder.filePath(QStringLiteral("copy.orx"));
    ordered.queueFile(saved);
    click("mnuSaveAs");
    ASSERT_TRUE(QFile::copy(saved, copy));
    ASSERT_FALSE(main->isProjectModified());
    for (const Route route : { Route::WindowSystem, Route::PostedEvent }) {
        SCOPED_TRACE(route == Route::WindowSystem ? "window system" : "posted");
        // Each round opens the file the main window does not hold already.
        const QString path = route == Route::WindowSystem ? copy : saved;
        restart();
        main->show();
        ordered.queueFile(path);
        ordered.queueAnswer(ui::Answer::Ok); // the open windows close
        ordered.queueAnswer(ui::Answer::Cancel); // the session goes on
        askToClose(main.get(), route);
        click("mnuOpen");
        QApplication::processEvents();
        EXPECT_EQ(main->caption(), path);
        EXPECT_EQ(asSeen,
            (QStringList {
                QStringLiteral("! By opening this windows\r\n\rcurrently opened windows will close"),
                EndQuestion }));
        EXPECT_EQ(captionAtLast, path) << "the close asked before the project stood";
        EXPECT_EQ(programEnded, 0);
        EXPECT_TRUE(main->isVisible());
    }
}

// Import Data reads its file with the events let through as well: a close asked meanwhile waits until
// the cells are in, and then asks whether to save them.
TEST_F(CloseDuringCommand, TheCloseWaitsForAFileToImport)
{
    const QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("lot.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 3 MB: read a piece at a time, the events let through between the pieces.
    f.write("X1,X2\r\n" + QByteArray("74.002,73.998\r\n").repeated(200000));
    f.close();
    QString cellAtLast;
    atMessage = [this, &cellAtLast] { cellAtLast = sheet().text(1, 2); };
    for (const Route route : { Route::WindowSystem, Route::PostedEvent }) {
        SCOPED_TRACE(route == Route::WindowSystem ? "window system" : "posted");
        sheet().setText(1, 2, QStringLiteral("before"));
        restart();
        main->show();
        ordered.queueFile(csv, 3); // comma-delimited text
        ordered.queueAnswer(ui::Answer::Yes); // the worksheet's cells are replaced
        ordered.queueAnswer(ui::Answer::Cancel); // the session goes on
        askToClose(main.get(), route);
        click("mnuDataImport");
        QApplication::processEvents();
        EXPECT_EQ(sheet().text(1, 2), QStringLiteral("74.002"));
        EXPECT_EQ(asSeen,
            (QStringList {
                QStringLiteral("! WorkSheet 1 holds data. Replace its cells with the imported file?"),
                UnsavedQuestion }));
        EXPECT_EQ(cellAtLast, QStringLiteral("74.002")) << "the close asked before the cells were in";
        EXPECT_EQ(programEnded, 0);
        EXPECT_TRUE(main->isVisible());
    }
    atMessage = {};
}

// A dialog shown once the command has returned (a message of the command's caller) is answered before the
// close that waited asks anything: the window system would not close the main window under it either.
TEST_F(CloseDuringCommand, TheCloseWaitsForADialogUpOnceTheCommandEnded)
{
    ordered.queueAnswer(ui::Answer::Cancel);
    runner.atQuestion = [this](QDialog*, int question) {
        if (question == 2)
            askToClose(main.get(), Route::WindowSystem);
    };
    scatterplot(runner, {}, false);
    runner.atQuestion = {};
    QDialog later(main.get());
    later.setObjectName(QStringLiteral("Later"));
    QStringList seenWhileUp { QStringLiteral("not shown") };
    runner.expect(later.objectName(), [this, &seenWhileUp](QDialog* d) {
        QElapsedTimer up;
        up.start();
        while (up.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        seenWhileUp = asSeen;
        d->accept();
    });
    ui::showModal(&later);
    EXPECT_EQ(seenWhileUp, QStringList {}) << "asked while the dialog was up";
    QElapsedTimer waited;
    waited.start();
    while (asSeen.size() < 3 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(asSeen, (QStringList { ScatterStart, ScatterCompleted, UnsavedQuestion }));
    EXPECT_EQ(programEnded, 0);
}

// The close's own Save runs as a command: a close asked while it saves waits, and the questions of the
// close already under way answer it; nothing is asked a second time.
TEST_F(CloseDuringCommand, TheClosesOwnSaveAnswersACloseAskedMeanwhile)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("named.orx"));
    ordered.queueFile(path);
    click("mnuSaveAs");
    ASSERT_EQ(main->caption(), path);
    for (const Route route : { Route::WindowSystem, Route::PostedEvent }) {
        SCOPED_TRACE(route == Route::WindowSystem ? "window system" : "posted");
        sheet().setText(
            3, 1, route == Route::WindowSystem ? QStringLiteral("changed") : QStringLiteral("again"));
        ASSERT_TRUE(main->isProjectModified());
        restart();
        main->show();
        ordered.queueAnswer(ui::Answer::Save);
        ordered.queueAnswer(ui::Answer::Cancel); // the session goes on
        int closesAsked = 0;
        runner.expect(project::ReadProgress::FormName, [this, route, &closesAsked](QDialog*) {
            ++closesAsked;
            askToClose(main.get(), route);
        });
        askToClose(main.get(), route);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(closesAsked, 1);
        EXPECT_EQ(asSeen, (QStringList { QStringLiteral("! Save changes to named.orx?"), EndQuestion }));
        EXPECT_FALSE(main->isProjectModified());
        EXPECT_EQ(programEnded, 0);
        EXPECT_TRUE(main->isVisible());
    }
}

// The close box of the main window clicked while a command runs, on X11: the window manager's message
// comes while the command's progress blocks the main window (Qt drops a close of a blocked window), or
// before the progress shows (Qt holds it back with the user's input, and drops it once the progress
// shows, or hands it on once the command ended). Each is asked once the command has ended. Runs on an X
// server only (ctest's test_shell_x11, on a virtual one).
TEST_F(CloseDuringCommand, TheWindowManagersCloseIsHeard)
{
    X11Close x11;
    if (!x11.available())
        GTEST_SKIP() << "no X11 connection: the window manager's close message needs one";
    main->show();
    for (const bool progress : { true, false }) {
        SCOPED_TRACE(progress ? "while the progress shows" : "before the progress shows");
        restart();
        ordered.queueAnswer(ui::Answer::Cancel); // the session goes on
        bool arrived = false;
        NoProgressRunner quiet;
        if (progress) {
            runner.atQuestion = [&](QDialog*, int question) {
                if (question != 2)
                    return;
                x11.send(main.get());
                arrived = x11.waitForIt();
            };
            scatterplot(runner);
            runner.atQuestion = {};
        } else {
            ui::setDialogRunner(&quiet);
            scatterplot(quiet, [&] { x11.send(main.get()); });
            ui::setDialogRunner(&runner);
            arrived = x11.waitForIt();
            EXPECT_TRUE(quiet.working.isEmpty());
        }
        ASSERT_TRUE(arrived);
        QElapsedTimer waited;
        waited.start();
        while (asSeen.size() < 3 && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(asSeen, (QStringList { ScatterStart, ScatterCompleted, UnsavedQuestion }));
        EXPECT_EQ(programEnded, 0);
        EXPECT_TRUE(main->isVisible());
    }
}

// A chart whose drawing takes long (the scatterplot's 200 points as hollow boxes of 1,000 pixels, each
// drawn through QPainter, some milliseconds apiece) is not drawn inside the painting of its window: the
// painting draws a few questions' worth and leaves the rest, the chart saying "Drawing ..." in its place,
// and the chart is drawn from the event loop as a command's work is, its progress titled by the window.
// A close asked while it draws is heard at the drawing's next question (the drawing stops, the close
// asks); the close cancelled, the chart is drawn whole. A Cancel stops the drawing, and the chart says so
// until its window changes size.
TEST_F(CloseDuringCommand, ALongDrawingHearsACloseAndACancel)
{
    main->show();
    scatterplot(runner);
    ASSERT_NE(chartWindow(), nullptr);
    chart::ChartView* view = chartWindow()->DataChartView();
    // A window's name is words as the user gave it, "&" and dots kept: no menu entry's marks to take off.
    chartWindow()->setCaption(QStringLiteral("Lot A & B..."));
    const QString caption = chartWindow()->caption();
    ASSERT_EQ(caption, QStringLiteral("Lot A & B..."));
    struct Case {
        const char* what;
        bool cancel; // the progress's Cancel, else a close
    };
    for (const Case& c : { Case { "a close", false }, Case { "a Cancel", true } }) {
        SCOPED_TRACE(c.what);
        restart();
        if (!c.cancel)
            ordered.queueAnswer(ui::Answer::Cancel); // the session goes on
        chart::SeriesStyle& style = view->model().group(1).style(1);
        style.symbol.shape = chart::Shape::Box;
        style.symbol.size = c.cancel ? 999 : 1000;
        view->refresh();
        runner.working.clear();
        runner.questions = 0;
        int askedAt = -1; // the question at which the close or the Cancel came
        bool waitedAtQuestion = false;
        QString progressText;
        int questionsAtMessage = -1;
        bool waitedAtMessage = false;
        atMessage = [&] {
            questionsAtMessage = runner.questions;
            waitedAtMessage = view->drawingWaits();
        };
        runner.atQuestion = [&](QDialog* d, int question) {
            if (question != 2)
                return;
            askedAt = question;
            waitedAtQuestion = view->drawingWaits();
            if (auto* label = d->findChild<QLabel*>())
                progressText = label->text();
            if (c.cancel)
                static_cast<QProgressDialog*>(d)->cancel();
            else
                askToClose(main.get(), Route::PostedEvent);
        };
        // The painting, then the drawing from the event loop; a close cancelled lets it draw again.
        QElapsedTimer waited;
        waited.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        while ((view->drawingWaits() || askedAt < 0) && waited.elapsed() < 20000);
        runner.atQuestion = {};
        atMessage = {};

        EXPECT_EQ(askedAt, 2) << "the drawing asked no questions";
        EXPECT_TRUE(waitedAtQuestion);
        EXPECT_EQ(runner.working.value(0), shell::CommandProgressForm);
        EXPECT_EQ(progressText, QStringLiteral("Drawing %1 ...").arg(caption));
        if (c.cancel) {
            EXPECT_TRUE(view->drawingCancelled());
            EXPECT_EQ(asSeen, QStringList {});
            // A new size draws it again.
            runner.questions = 0;
            const QSize before = view->size();
            chartWindow()->showNormal();
            chartWindow()->resize(chartWindow()->size() - QSize(40, 30));
            QApplication::processEvents();
            ASSERT_NE(view->size(), before);
            waited.restart();
            do
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            while ((view->drawingCancelled() || view->drawingWaits()) && waited.elapsed() < 20000);
            EXPECT_FALSE(view->drawingCancelled());
            EXPECT_GT(runner.questions, 2);
        } else {
            EXPECT_EQ(asSeen, QStringList { UnsavedQuestion });
            // Asked at the second question, heard at the third: the drawing stopped there and the close
            // asked at once.
            EXPECT_EQ(questionsAtMessage, 3);
            EXPECT_TRUE(waitedAtMessage) << "the chart was drawn before the close was asked";
            EXPECT_GT(runner.questions, 4) << "drawn again once the close was cancelled";
        }
        EXPECT_FALSE(view->drawingWaits());
        EXPECT_EQ(programEnded, 0);
        EXPECT_TRUE(main->isVisible());
    }
}
