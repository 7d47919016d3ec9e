// Project save and open of a 1,000 x 25 worksheet with five xbar-R windows made from it (each with its
// 1,013-row grid and two 1,000-point charts), and the import of a 100,000-row comma-delimited file.
// Targets: save and open each under 200 ms (median), import under 1 s, the open project under 100 MB.
#include "BenchMain.h"
#include "Families.h"
#include "analysis/ControlForm.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "project/DataExchange.h"
#include "project/ProjectProcedures.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QToolBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <random>
#include <string>

namespace {

// Sets up what the save and open benchmarks share: a started main window with a filled sheet and
// five chart windows. The prompter and runner are members installed by plain pointer, so they have
// to outlive every use of them by the main window.
struct ProjectBenchWindows {
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    std::unique_ptr<shell::OrvexMainMDI> main;
    QTemporaryDir folder;
    QString path;

    ProjectBenchWindows()
    {
        // Both go in before the main window is made, so anything asked during startUp already
        // reaches the scripted ones.
        ui::setPrompter(&prompter);
        ui::setDialogRunner(&runner);
        main = std::make_unique<shell::OrvexMainMDI>();
        main->endProgram = [] {};
        main->startUp(QString());
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
        grid::SheetModel& sheet = *doc->OrvexSheet();
        // The fixed seed gives every run the same 25,000 values, so file sizes and times can be
        // compared.
        std::mt19937 gen(7);
        std::normal_distribution<double> normal(74, 0.01);
        for (int r = 1; r <= 1000; ++r)
            for (int c = 1; c <= 25; ++c)
                sheet.setText(c, r, QString::number(normal(gen), 'f', 4));
        menubar::Tool* tool = main->OrvexMDI()->tool(QStringLiteral("mnuBarX-R"));
        for (int i = 0; i < 5; ++i) {
            // Each pass goes back to the data sheet, since the window made by the pass before may
            // be the active one. The selection is given column first: columns 1 to 25, rows 1 to
            // 1000.
            main->mdiArea()->setActiveSubWindow(doc);
            sheet.setSelection(1, 1, 25, 1000);
            // The answers have to be queued before the click, which is what brings the dialogs up.
            runner.expect(QStringLiteral("ControlTwoLimit"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Okay"))->click(); });
            runner.expect(QStringLiteral("ControlData"),
                [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Ok"))->click(); });
            tool->click();
            QApplication::processEvents();
        }
        path = folder.filePath(QStringLiteral("bench.orx"));
    }
    ~ProjectBenchWindows()
    {
        // The main window goes while the prompter and runner are still installed; the pointers are
        // cleared before the members they point to are destroyed.
        main.reset();
        QApplication::processEvents();
        ui::setPrompter(nullptr);
        ui::setDialogRunner(nullptr);
    }
    int windows() const
    {
        int n = 0;
        for (shell::DocumentWindow* w : main->documentWindows())
            n += !w->isUnloaded();
        return n;
    }
};

void BM_ProjectSave(benchmark::State& state)
{
    ProjectBenchWindows p;
    // Six is the data sheet's window plus the five made from it. With fewer, the save would be
    // timed on a smaller project.
    if (p.windows() != 6) {
        state.SkipWithError("the five chart windows were not made");
        return;
    }
    for (auto _ : state) {
        QString error;
        if (!project::saveProjectFile(*p.main, p.path, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["file_kb"] = double(QFile(p.path).size()) / 1024.0;
}

void BM_ProjectOpen(benchmark::State& state)
{
    ProjectBenchWindows p;
    QString error;
    // Saved once, outside the timing; every iteration then opens this same file into the same main
    // window.
    if (p.windows() != 6 || !project::saveProjectFile(*p.main, p.path, &error)) {
        state.SkipWithError("no project to open");
        return;
    }
    p.main->state().CloseWithoutPrompt = true;
    for (auto _ : state) {
        // Handling the events stays inside the timed part, so work put off until the event loop
        // counts as opening.
        if (const shell::OpenOutcome opened = project::openProjectFile(*p.main, p.path);
            opened.kind != shell::OpenOutcome::Kind::Opened)
            state.SkipWithError(opened.reason.toStdString().c_str());
        // The windows of the opened project are shown as the program would show them.
        QApplication::processEvents();
        state.PauseTiming();
        // Still six, not twelve: the windows of the project opened before must count as unloaded
        // by now.
        if (p.windows() != 6)
            state.SkipWithError("the project did not reopen whole");
        state.ResumeTiming();
    }
    // Read with the last opened project still up. The peak is the whole process's, so it also
    // covers the setup and whatever ran earlier.
    state.counters["rss_mb"] = benchsupport::processMemoryMb("VmRSS:");
    state.counters["peak_rss_mb"] = benchsupport::processMemoryMb("VmHWM:");
    // Where the resident memory is: blocks in use, freed heap the allocator keeps, and large blocks
    // mapped on their own.
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_used_mb"] = double(heap.uordblks) / (1024.0 * 1024.0);
    state.counters["heap_free_mb"] = double(heap.fordblks) / (1024.0 * 1024.0);
    state.counters["mapped_mb"] = double(heap.hblkhd) / (1024.0 * 1024.0);
}

void BM_CsvImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rows.csv"));
    {
        // The inner block closes the file, and so flushes it, before the first import reads it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no file");
            return;
        }
        std::mt19937 gen(3);
        std::normal_distribution<double> normal(74, 0.01);
        f.write("Lot,X1,X2,X3,X4,Note\r\n");
        for (int r = 1; r <= rows; ++r) {
            QByteArray line = "L" + QByteArray::number(r % 97);
            for (int c = 0; c < 4; ++c)
                line += ',' + QByteArray::number(normal(gen), 'f', 4);
            // Every row has six fields like the header. Row 10 ends in a quoted note whose comma
            // must not split it; row 11 ends in an empty field.
            line += r % 10 == 0 ? ",\"checked, ok\"\r\n" : ",\r\n";
            f.write(line);
        }
    }
    for (auto _ : state) {
        grid::SheetModel sheet;
        sheet.setMaxRows(grid::MaxGridSize);
        sheet.setMaxCols(grid::MaxGridSize);
        QString error;
        // The header takes a row too, so 100,000 data rows must give 100,001.
        if (!project::loadDelimitedFile(sheet, path, u',', &error) || sheet.dataRowCnt() != rows + 1)
            state.SkipWithError("import failed");
    }
    state.counters["rows"] = rows;
}

// Each repetition runs the function anew, setup included: five repetitions of three iterations
// make 15 timed saves. The import has no fixed count, so the library picks one.
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly()->Iterations(3);
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly()->Iterations(3);
BENCHMARK(BM_CsvImport)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
