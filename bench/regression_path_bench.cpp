// The whole path of a long regression in a fresh process, as a user meets it: pairs pasted into the
// worksheet, Regression clicked (its dialog answered by script), its three windows shown and drawn, each
// window's report page looked at, and each window's chart saved as a JPEG picture through Save Picture.
// Beside it the x-MR chart of the same rows, as a yardstick. One run per process, so nothing is warm; the
// program prints each phase's CPU time (of the process and of its main thread, steadier than the wall
// clock on a shared machine), its wall time and the peak memory. Run it several times for a median:
//   regression_path_bench [regression|xmr] [ROWS]     (999,000 rows when not given)
#include "ProcessFigures.h"
#include "Families.h"
#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "analysis/SelectionDialogs.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <ctime>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using benchsupport::cpuMilliseconds;
using benchsupport::peakMegabytes;

namespace {

// Two columns of pairs (x, and y about a line through them), or one column of individual values.
QString pastedText(int rows, int cols)
{
    std::mt19937 gen(7);
    std::normal_distribution<double> part(74.002, 0.01), noise(0, 0.004);
    QString text;
    text.reserve(rows * cols * 10);
    for (int r = 0; r < rows; ++r) {
        const double x = part(gen);
        text += QString::number(x, 'f', 4);
        if (cols == 2) {
            text += u'\t';
            text += QString::number(-3.2 * (x - 74) + noise(gen), 'f', 5);
        }
        text += u'\n';
    }
    return text;
}

// Each phase from one mark to the next: the CPU of the process (every thread), that of the main thread
// (what the user waits for where the other cores are free: the painting threads' share goes on beside it)
// and the wall time (which a shared machine's load stretches).
struct Phases {
    qint64 cpu = cpuMilliseconds();
    qint64 mainCpu = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    QElapsedTimer wall;
    QString line;
    Phases() { wall.start(); }
    void end(const char* name)
    {
        const qint64 nowCpu = cpuMilliseconds();
        const qint64 nowMain = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        line += QStringLiteral(" %1 %2 ms (main thread %3, wall %4),")
                    .arg(QLatin1String(name))
                    .arg(nowCpu - cpu)
                    .arg(nowMain - mainCpu)
                    .arg(wall.restart());
        cpu = nowCpu;
        mainCpu = nowMain;
    }
};

// The output windows the command opened, in the order they opened.
std::vector<shell::DocumentWindow*> outputWindows(
    shell::OrvexMainMDI& main, const shell::DocumentWindow* sheet)
{
    std::vector<shell::DocumentWindow*> out;
    for (shell::DocumentWindow* w : main.documentWindows())
        if (w != sheet && !w->isUnloaded() && w->isVisible())
            out.push_back(w);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse();
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app::registerAllFamilies();
    const bool xmr = argc > 1 && std::strcmp(argv[1], "xmr") == 0;
    const int rows = argc > 2 ? std::max(10, std::atoi(argv[2])) : 999000;
    const int cols = xmr ? 1 : 2;

    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    QTemporaryDir pictures;
    int status = 0;
    {
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        // ORVEX_BENCH_SKIN names the skin file to start with, as the program finds its own beside it.
        main.startUp(QString(), qEnvironmentVariable("ORVEX_BENCH_SKIN"));
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
        const QString text = pastedText(rows, cols);

        Phases phases;
        QGuiApplication::clipboard()->setText(text);
        doc->OrvexSheet()->setSelection(1, 1, 1, 1);
        main.OrvexMDI()->tool(QStringLiteral("mnuPaste"))->click();
        QApplication::processEvents();
        phases.end("paste");
        if (doc->OrvexSheet()->dataRowCnt() != rows || doc->OrvexSheet()->dataColCnt() != cols) {
            std::fprintf(stderr, "paste gave %d x %d\n", doc->OrvexSheet()->dataRowCnt(),
                doc->OrvexSheet()->dataColCnt());
            return 1;
        }

        doc->OrvexSheet()->setSelection(1, 1, cols, rows);
        if (xmr) {
            runner.expect(QStringLiteral("ControlTwoLimit"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Okay"))->click(); });
            runner.expect(QStringLiteral("ControlData"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Ok"))->click(); });
            main.OrvexMDI()->tool(QStringLiteral("mnuX-Rs"))->click();
        } else {
            runner.expect(analysis::Selection::FormName, [](QDialog* d) {
                auto* s = static_cast<analysis::Selection*>(d);
                s->SelList1->setCurrentRow(0);
                s->SelList2->setCurrentRow(1);
                s->SelOk->click();
            });
            main.OrvexMDI()->tool(QStringLiteral("mnuSimpleReg"))->click();
        }
        phases.end(xmr ? "x-MR" : "regression");
        const std::vector<shell::DocumentWindow*> windows = outputWindows(main, doc);
        if (windows.size() != (xmr ? 1u : 3u)) {
            for (const ui::MessageCall& c : prompter.calls)
                std::fprintf(stderr, "message: %s\n", qPrintable(c.text));
            std::fprintf(stderr, "%zu windows\n", windows.size());
            return 1;
        }

        // The windows as the screen shows them: each painted at its own size.
        QApplication::processEvents();
        for (shell::DocumentWindow* w : windows)
            if (w->grab().isNull())
                status = 1;
        phases.end("shown");

        // Each window's report page, as a click on its tab shows it.
        for (shell::DocumentWindow* w : windows) {
            QTabWidget* tabs = nullptr;
            if (auto* d = qobject_cast<analysis::DataChart*>(w))
                tabs = d->DataChartTab();
            else if (auto* f = qobject_cast<analysis::ControlForm*>(w))
                tabs = f->ControlTab();
            if (!tabs || !tabs->isTabVisible(1))
                continue;
            main.mdiArea()->setActiveSubWindow(w);
            tabs->setCurrentIndex(1);
            QApplication::processEvents();
            if (w->grab().isNull())
                status = 1;
            tabs->setCurrentIndex(0);
            QApplication::processEvents();
        }
        phases.end("report");

        // Each chart saved through Save Picture, its window active on its chart page.
        int saved = 0;
        for (shell::DocumentWindow* w : windows) {
            main.mdiArea()->setActiveSubWindow(w);
            const int charts = qobject_cast<analysis::ControlForm*>(w) ? 2 : 1;
            for (int c = 1; c <= charts; ++c) {
                main.state().EditChartOne = c == 1;
                main.state().EditChartTwo = c == 2;
                const QString path
                    = QDir(pictures.path()).filePath(QStringLiteral("chart%1.jpeg").arg(++saved));
                prompter.queueFile(path);
                main.OrvexMDI()->tool(QStringLiteral("mnuGraphSave"))->click();
                if (QFileInfo(path).size() == 0)
                    status = 1;
            }
        }
        phases.end("jpeg");
        if (status != 0)
            std::fprintf(stderr, "a window or a picture was not made\n");
        std::printf("%s %d:%s peak %ld MB\n", xmr ? "x-MR" : "regression", rows, qPrintable(phases.line),
            peakMegabytes());
    }
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
    return status;
}
