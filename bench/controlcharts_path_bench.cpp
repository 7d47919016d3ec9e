// The whole path of an xbar-R chart in a fresh process, as a user meets it: comma-separated values pasted
// into the worksheet, the tool clicked (dialogs answered by script), the window shown and drawn, and
// both charts saved as 1024x768 JPEG pictures. One run per process, so nothing is warm; the program
// prints the time of each step and the peak memory. Run it several times for a median:
//   controlcharts_path_bench 1000 25; controlcharts_path_bench 100000 5
#include "ProcessFigures.h"
#include "platform/basic/MemoryReuse.h"
#include "Families.h"
#include "analysis/ControlForm.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>

#include <qcustomplot.h>
#include <sys/resource.h>

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

using benchsupport::cpuMilliseconds;
using benchsupport::peakMegabytes;

namespace {

// Makes the text for the clipboard: cells split by tabs, each row ended by a newline, the last one
// too. The fixed seed gives the same values in each run of the same size.
QString csvBlock(int rows, int cols)
{
    std::mt19937 gen(11);
    std::normal_distribution<double> normal(74.0, 0.01);
    QString text;
    // A value such as 74.003 takes six characters and its separator one, so eight per cell keep
    // the text from being reallocated as it grows.
    text.reserve(rows * cols * 8);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += u'\t';
            text += QString::number(normal(gen), 'f', 3);
        }
        text += u'\n';
    }
    return text;
}

} // namespace

// Runs the path once and times it with a single step timer, whose restart both reads one step and
// begins the next. A step that fails its check prints the reason to stderr and returns 1, so
// figures appear only for a complete path.
int main(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse();
    // Must be set before QApplication is made, which reads it; a platform already chosen in the
    // environment is kept.
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app::registerAllFamilies();
    // Other benchmarks' options (--benchmark_...) are not ours.
    const bool sized = argc > 2 && argv[1][0] != '-';
    // Sizes count only as a pair: a lone 5000 is ignored and 1000 x 25 runs. atoi gives 0 for text
    // that is no number, which the lower bounds lift to 1 row or 2 columns.
    const int rows = sized ? std::max(1, std::atoi(argv[1])) : 1000;
    const int cols = sized ? std::max(2, std::atoi(argv[2])) : 25;

    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    QElapsedTimer total;
    total.start();
    {
        shell::OrvexMainMDI main;
        main.endProgram = [] {};
        main.startUp(QString());
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
        const QString csv = csvBlock(rows, cols);
        // The start-up figure covers the main window and the making of the text, but not
        // QApplication, which was there before the timer started.
        const qint64 ready = total.elapsed();

        QElapsedTimer step;
        step.start();
        const qint64 cpuStart = cpuMilliseconds();
        QGuiApplication::clipboard()->setText(csv);
        doc->OrvexSheet()->setSelection(1, 1, 1, 1);
        main.OrvexMDI()->tool(QStringLiteral("mnuPaste"))->click();
        QApplication::processEvents();
        // Everything from here on, the size check below included, counts towards the next step.
        const qint64 paste = step.restart();
        // Both counts must match exactly, so the newline after the last row must not have added a
        // row.
        if (doc->OrvexSheet()->dataRowCnt() != rows || doc->OrvexSheet()->dataColCnt() != cols) {
            std::fprintf(stderr, "paste gave %d x %d\n", doc->OrvexSheet()->dataRowCnt(),
                doc->OrvexSheet()->dataColCnt());
            return 1;
        }

        // Columns come before rows here: the default size selects columns 1 to 25 and rows 1 to
        // 1,000.
        doc->OrvexSheet()->setSelection(1, 1, cols, rows);
        runner.expect(QStringLiteral("ControlTwoLimit"),
            [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Okay"))->click(); });
        runner.expect(QStringLiteral("ControlData"),
            [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Ok"))->click(); });
        main.OrvexMDI()->tool(QStringLiteral("mnuBarX-R"))->click();
        auto* form = qobject_cast<analysis::ControlForm*>(main.state().CurrentControlForm.data());
        // The window counts as filled only if its data page has exactly 13 rows more than the
        // block, 1,013 for 1,000 rows. If not, the messages and dialogs met on the way are printed
        // to show how far the command came.
        if (!form || form->DataView()->maxRows() != rows + 13) {
            for (const ui::MessageCall& c : prompter.calls)
                std::fprintf(stderr, "message: %s\n", qPrintable(c.text));
            for (const QString& d : runner.shown)
                std::fprintf(stderr, "dialog: %s\n", qPrintable(d));
            std::fprintf(stderr, "no filled window (%s, tool enabled %d)\n", form ? "form" : "none",
                int(main.OrvexMDI()->tool(QStringLiteral("mnuBarX-R"))->enabled()));
            return 1;
        }
        // The window as it appears: laid out at a working size and painted, charts and grid page.
        int draws = 0;
        // Counting starts only now, so replots made during the click itself are not in the printed
        // number.
        for (chart::ChartView* view : { form->ChartOne(), form->ChartTwo() })
            QObject::connect(static_cast<QCustomPlot*>(view->plotWidget()), &QCustomPlot::afterReplot,
                [&draws] { ++draws; });
        form->resize(1024, 900);
        QApplication::processEvents();
        // grab renders the window with its child widgets into a pixmap, so the painting belongs to
        // this step even on a platform without a screen.
        const QImage onScreen = form->grab().toImage();
        if (onScreen.isNull()) {
            std::fprintf(stderr, "window not drawn\n");
            return 1;
        }
        const qint64 window = step.restart();

        const QString dir = QDir::tempPath();
        // The time includes JPEG encoding and writing to the temporary directory, where each run
        // overwrites the same two files. If the first save fails, the second picture is not drawn
        // at all.
        const bool saved = form->ChartOne()
                               ->toImage(QSize(1024, 768))
                               .save(dir + QStringLiteral("/orvex_bench_1.jpg"), "JPG")
            && form->ChartTwo()
                   ->toImage(QSize(1024, 768))
                   .save(dir + QStringLiteral("/orvex_bench_2.jpg"), "JPG");
        const qint64 pictures = step.restart();
        // Read before anything is printed, so it spans the same three steps as the path figure.
        const qint64 cpu = cpuMilliseconds() - cpuStart;
        if (!saved) {
            std::fprintf(stderr, "pictures not saved\n");
            return 1;
        }
        // The path is the sum of the three steps without start-up: 40, 200 and 60 ms give 300 ms.
        std::printf(
            "%d x %d: start-up %lld ms, paste %lld ms, tool to drawn window %lld ms, two JPEGs %lld ms, "
            "path %lld ms (CPU %lld ms), peak %ld MB, %d chart draws\n",
            rows, cols, static_cast<long long>(ready), static_cast<long long>(paste),
            static_cast<long long>(window), static_cast<long long>(pictures),
            static_cast<long long>(paste + window + pictures), static_cast<long long>(cpu), peakMegabytes(),
            draws);
    }
    // Cleared only after the block has destroyed the main window, and before the two locals they
    // point to go away.
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
    return 0;
}
