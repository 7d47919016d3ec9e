// File > Save As and File > Open of a worksheet of 4-decimal numbers (100, 100,000 and 1,000,000 rows of
// five columns), beside the floors of the same numbers: a plain to_chars / from_chars pass over their
// text, and a raw libzip deflate of their doubles. BM_ImportedSheet...: the same of the sheet Import Data
// leaves from the import benchmarks' files (ImportBenchFiles.h; second argument 0: five columns of a
// fixed 4 decimals, 1: as instruments write, with a part number, a date and empty fields), as it comes.
// BM_LongCharts...: the same of three chart windows of that many points (a series of 4-decimal numbers
// over its own x, a series of zeros, a value label "1", "2", ... at each x), beside BM_ChartNumbersSheet...,
// a worksheet of the same numbers in 12 columns: a chart's points are to save and open as fast as they.
// ...Read: the file read into its models alone, as Open does before it closes or draws a window.
//   bigsheet_bench [benchmark flags]          the cases below
//   bigsheet_bench save <rows> <file>         one Save As in a fresh process (for /usr/bin/time -v)
//   bigsheet_bench save-csv <csv> <file>      one Save As of the sheet imported from the file
//   bigsheet_bench save-charts <rows> <cols> <sheets> <charts> <points> <file>
//                                             one Save As in a fresh process of that many worksheets of
//                                             rows x cols 4-decimal numbers and chart windows as above; says
//                                             when the progress showed
//   bigsheet_bench open <file>                one Open in a fresh process
//   bigsheet_bench open-close <file>          one Open in a fresh process, its windows drawn, then every
//                                             window closed: the time of each
//   bigsheet_bench open-cancel <file> <ms>|built
//                                             one Open with Cancel pressed in its progress once <ms> have
//                                             passed, or once the project's windows are being built: when
//                                             Cancel was heard, the longest stretch from the click to the
//                                             windows drawn without a look at the events, and whether the
//                                             open windows stayed as they were
//   bigsheet_bench import <csv> [<first>]     one Import Data of the file in a fresh process, as Open is
//                                             measured: the tool clicked, the worksheet shown again; with
//                                             <first>, over the sheet an import of that file left
//   bigsheet_bench csv <rows> <file>          the same numbers as a comma-separated file (for R)
#include "BenchMain.h"
#include "ImportBenchFiles.h"
#include "analysis/DataChart.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "project/DataExchange.h"
#include "project/ImportSteps.h"
#include "project/ProjectFile.h"
#include "project/ProjectProcedures.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SharedState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int BigSheetCols = 5;

// Column c's numbers as an import of their 4-decimal texts leaves them.
std::vector<std::vector<double>> bigSheetNumbers(int rows)
{
    std::mt19937 gen(11);
    std::normal_distribution<double> normal(74, 0.01);
    std::vector<std::vector<double>> cols(BigSheetCols, std::vector<double>(size_t(rows)));
    char text[64];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < BigSheetCols; ++c) {
            const auto end = std::to_chars(text, text + sizeof text, normal(gen), std::chars_format::fixed, 4).ptr;
            std::from_chars(text, end, cols[size_t(c)][size_t(r)]);
        }
    }
    return cols;
}

// The progress of a long save or open shows after the program's own delay, as for the user; when it first
// showed is noted, counted from `since`.
struct BigSheetRunner : ui::ScriptedDialogRunner {
    int workingDelayMs() const override { return ui::DialogRunner::workingDelayMs(); }
    void showWorking(QDialog* dialog) override
    {
        if (shownAfterMs < 0 && since.isValid())
            shownAfterMs = since.elapsed();
        ui::ScriptedDialogRunner::showWorking(dialog);
    }
    QElapsedTimer since;
    qint64 shownAfterMs = -1;
};

// The numbers of a long chart: point p (from 1) at x = p, y a 4-decimal number in -100..100.
double chartPointY(int chart, int p)
{
    return double((p * 7919LL + chart * 104729LL) % 2000001 - 1000000) / 10000.0;
}

struct BigSheetWindows {
    ui::ScriptedPrompter prompter;
    BigSheetRunner runner;
    std::unique_ptr<shell::OrvexMainMDI> main;

    explicit BigSheetWindows(int rows)
    {
        ui::setPrompter(&prompter);
        ui::setDialogRunner(&runner);
        main = std::make_unique<shell::OrvexMainMDI>();
        main->endProgram = [] {};
        main->startUp(QString());
        QApplication::processEvents();
        if (rows == 0)
            return;
        grid::SheetModel& sheet = this->sheet();
        sheet.setMaxRows(std::max(rows, sheet.maxRows()));
        const auto cols = bigSheetNumbers(rows);
        for (int c = 0; c < BigSheetCols; ++c)
            sheet.setNumbers(c + 1, 1, cols[size_t(c)]);
    }
    // The worksheet holding what Import Data makes of the comma-separated file.
    explicit BigSheetWindows(const QString& csv) : BigSheetWindows(0)
    {
        QString error;
        if (!project::loadDelimitedFile(sheet(), csv, u',', &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    grid::SheetModel& sheet() const { return *qobject_cast<shell::OrvexDoc*>(main->activeChild())->OrvexSheet(); }
    // Chart windows of points points each: an x series of its own, a series of zeros over the same x, and a
    // value label at each x, as a control chart of a long column has them.
    void addLongCharts(int charts, int points)
    {
        for (int k = 0; k < charts; ++k) {
            analysis::DataChart* w = analysis::DataChart::createWithCaption(
                *main, QStringLiteral("Chart %1").arg(k + 1), shell::WindowKind::KindChartOnly);
            chart::ChartModel& m = w->DataChartView()->model();
            chart::ChartGroup& g = m.group(1);
            g.setNumSeries(2);
            std::vector<double> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
            for (int p = 1; p <= points; ++p) {
                xs[size_t(p - 1)] = p;
                ys[size_t(p - 1)] = chartPointY(k, p);
            }
            g.assignX(1, std::move(xs));
            g.assignY(1, std::move(ys));
            g.assignY(2, std::vector<double>(size_t(points), 0.0));
            chart::Axis& x = m.axis(1);
            x.annotationMethod = chart::Annotation::ValueLabels;
            for (int p = 1; p <= points; ++p)
                x.addValueLabel(p, QString::number(p));
            w->showFilled();
        }
        QApplication::processEvents();
    }
    // The charts' numbers in a worksheet, four columns a chart: x, y, the zeros and the labels' values.
    void addChartNumbers(int charts, int points)
    {
        grid::SheetModel& s = sheet();
        s.setMaxRows(std::max(points, s.maxRows()));
        std::vector<double> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
        for (int p = 1; p <= points; ++p)
            xs[size_t(p - 1)] = p;
        for (int k = 0; k < charts; ++k) {
            for (int p = 1; p <= points; ++p)
                ys[size_t(p - 1)] = chartPointY(k, p);
            s.setNumbers(4 * k + 1, 1, xs);
            s.setNumbers(4 * k + 2, 1, ys);
            s.setNumbers(4 * k + 3, 1, std::vector<double>(size_t(points), 0.0));
            s.setNumbers(4 * k + 4, 1, xs);
        }
    }
    ~BigSheetWindows()
    {
        main.reset();
        QApplication::processEvents();
        ui::setPrompter(nullptr);
        ui::setDialogRunner(nullptr);
    }
};

// Rounds of Save As of the windows.
void saveAsRounds(benchmark::State& state, BigSheetWindows& w)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.orx"));
    for (auto _ : state) {
        QString error;
        if (!project::saveProjectFile(*w.main, path, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["file_mb"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = benchsupport::processMemoryMb("VmHWM:");
}

// Saves the windows make() gives to path, once before the rounds; false, the benchmark skipped, when
// that fails.
template <class Make> bool saveMade(benchmark::State& state, const QString& path, Make&& make)
{
    const std::unique_ptr<BigSheetWindows> w = make();
    QString error;
    if (project::saveProjectFile(*w->main, path, &error))
        return true;
    state.SkipWithError(error.toStdString().c_str());
    return false;
}

// Rounds of Open of the project the windows make() gives save to.
template <class Make> void openRounds(benchmark::State& state, Make&& make)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.orx"));
    if (!saveMade(state, path, make))
        return;
    BigSheetWindows w(0);
    w.main->state().CloseWithoutPrompt = true;
    for (auto _ : state) {
        if (const shell::OpenOutcome opened = project::openProjectFile(*w.main, path);
            opened.kind != shell::OpenOutcome::Kind::Opened)
            state.SkipWithError(opened.reason.toStdString().c_str());
        QApplication::processEvents();
    }
    state.counters["peak_rss_mb"] = benchsupport::processMemoryMb("VmHWM:");
}

// Rounds of reading the project the windows make() gives save to into its models, as Open reads it before
// any window is closed or drawn.
template <class Make> void readRounds(benchmark::State& state, Make&& make)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.orx"));
    if (!saveMade(state, path, make))
        return;
    for (auto _ : state) {
        QFile f(path);
        QString error;
        std::vector<project::LoadedParts> loaded;
        if (!f.open(QIODevice::ReadOnly) || !project::readProjectFile(f.handle(), &error, &loaded, {}))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["peak_rss_mb"] = benchsupport::processMemoryMb("VmHWM:");
}

void BM_BigSheetSaveAs(benchmark::State& state)
{
    BigSheetWindows w(int(state.range(0)));
    saveAsRounds(state, w);
}

void BM_BigSheetOpen(benchmark::State& state)
{
    openRounds(state, [&] { return std::make_unique<BigSheetWindows>(int(state.range(0))); });
}

constexpr int LongCharts = 3;

void BM_LongChartsSaveAs(benchmark::State& state)
{
    BigSheetWindows w(0);
    w.addLongCharts(LongCharts, int(state.range(0)));
    saveAsRounds(state, w);
}

// The windows of a long-charts case: the charts themselves, or the sheet of the same numbers.
std::function<std::unique_ptr<BigSheetWindows>()> longChartsWindows(int points, bool asSheet)
{
    return [points, asSheet] {
        auto w = std::make_unique<BigSheetWindows>(0);
        if (asSheet)
            w->addChartNumbers(LongCharts, points);
        else
            w->addLongCharts(LongCharts, points);
        return w;
    };
}

void BM_LongChartsOpen(benchmark::State& state)
{
    openRounds(state, longChartsWindows(int(state.range(0)), false));
}

void BM_LongChartsRead(benchmark::State& state)
{
    readRounds(state, longChartsWindows(int(state.range(0)), false));
}

void BM_ChartNumbersSheetSaveAs(benchmark::State& state)
{
    BigSheetWindows w(0);
    w.addChartNumbers(LongCharts, int(state.range(0)));
    saveAsRounds(state, w);
}

void BM_ChartNumbersSheetOpen(benchmark::State& state)
{
    openRounds(state, longChartsWindows(int(state.range(0)), true));
}

void BM_ChartNumbersSheetRead(benchmark::State& state)
{
    readRounds(state, longChartsWindows(int(state.range(0)), true));
}

// The import benchmarks' file of that many rows and kind, made once for the whole run.
QString importedSheetCsv(int rows, int kind)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rows%1_%2.csv").arg(rows).arg(kind));
    if (!QFile::exists(path))
        importbench::benchCsv(path.toStdString(), rows, kind);
    return path;
}

void BM_ImportedSheetSaveAs(benchmark::State& state)
{
    BigSheetWindows w(importedSheetCsv(int(state.range(0)), int(state.range(1))));
    saveAsRounds(state, w);
}

void BM_ImportedSheetOpen(benchmark::State& state)
{
    openRounds(state, [&] {
        return std::make_unique<BigSheetWindows>(importedSheetCsv(int(state.range(0)), int(state.range(1))));
    });
}

// The floor of any text form: every number to its 4-decimal text and back.
void BM_BigSheetFloorText(benchmark::State& state)
{
    const auto cols = bigSheetNumbers(int(state.range(0)));
    std::vector<char> text(size_t(state.range(0)) * BigSheetCols * 12);
    for (auto _ : state) {
        char* p = text.data();
        for (size_t r = 0; r < cols[0].size(); ++r)
            for (const auto& col : cols) {
                p = std::to_chars(p, text.data() + text.size(), col[r], std::chars_format::fixed, 4).ptr;
                *p++ = ',';
            }
        double sum = 0;
        for (const char* q = text.data(); q < p;) {
            double v = 0;
            q = std::from_chars(q, p, v).ptr + 1;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The floor of packing the doubles: libzip's fastest deflate of them, in memory.
void BM_BigSheetFloorDeflate(benchmark::State& state)
{
    const auto cols = bigSheetNumbers(int(state.range(0)));
    std::vector<double> all;
    for (const auto& col : cols)
        all.insert(all.end(), col.begin(), col.end());
    double packedMb = 0;
    for (auto _ : state) {
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &ze);
        zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &ze);
        zip_source_keep(out);
        zip_source_t* data = zip_source_buffer(z, all.data(), all.size() * sizeof(double), 0);
        const zip_int64_t i = zip_file_add(z, "numbers", data, 0);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
        zip_close(z);
        zip_stat_t st;
        zip_stat_init(&st);
        zip_source_stat(out, &st);
        packedMb = double(st.size) / (1024.0 * 1024.0);
        zip_source_free(out);
        zip_error_fini(&ze);
    }
    state.counters["packed_mb"] = packedMb;
}

BENCHMARK(BM_BigSheetSaveAs)->Arg(100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_BigSheetOpen)->Arg(100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ImportedSheetSaveAs)->Args({ 1000000, 0 })->Args({ 1000000, 1 })->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ImportedSheetOpen)->Args({ 1000000, 0 })->Args({ 1000000, 1 })->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_LongChartsSaveAs)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_LongChartsOpen)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_LongChartsRead)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ChartNumbersSheetSaveAs)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ChartNumbersSheetOpen)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ChartNumbersSheetRead)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_BigSheetFloorText)->Arg(100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_BigSheetFloorDeflate)->Arg(100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The empty workbench shown, its windows closing without a question, as Open finds it.
std::unique_ptr<BigSheetWindows> shownWorkbench()
{
    auto w = std::make_unique<BigSheetWindows>(0);
    w->main->state().CloseWithoutPrompt = true;
    w->main->show();
    QApplication::processEvents();
    return w;
}

// The windows shown drawn: a result window draws its chart again once it has settled.
void drawWindows()
{
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
}

// One step in this process, for a whole-process measure; 0 when it succeeded.
int bigSheetProcessStep(int argc, char** argv)
{
    basic::keepFreedMemoryForReuse(); // as the program does
    QApplication app(argc, argv);
    app::registerAllFamilies(); // as the program starts: every tool has its command
    const std::string step = argv[1];
    if (step == "csv" && argc == 4) {
        const int rows = std::atoi(argv[2]);
        const auto cols = bigSheetNumbers(rows);
        FILE* f = std::fopen(argv[3], "wb");
        if (!f)
            return 1;
        std::fputs("X1,X2,X3,X4,X5\n", f);
        char line[128];
        for (int r = 0; r < rows; ++r) {
            char* p = line;
            for (int c = 0; c < BigSheetCols; ++c) {
                p = std::to_chars(p, line + sizeof line, cols[size_t(c)][size_t(r)], std::chars_format::fixed, 4).ptr;
                *p++ = c + 1 < BigSheetCols ? ',' : '\n';
            }
            std::fwrite(line, 1, size_t(p - line), f);
        }
        return std::fclose(f) == 0 ? 0 : 1;
    }
    QString error;
    if (step == "save" && argc == 4) {
        BigSheetWindows w(std::atoi(argv[2]));
        QElapsedTimer clock;
        clock.start();
        const bool ok = project::saveProjectFile(*w.main, QString::fromLocal8Bit(argv[3]), &error);
        std::printf("save %lld ms\n", static_cast<long long>(clock.elapsed()));
        return ok ? 0 : 1;
    }
    if (step == "save-charts" && argc == 8) {
        // The worksheets of the given size, then the chart windows.
        BigSheetWindows w(0);
        const int rows = std::atoi(argv[2]), cols = std::atoi(argv[3]), sheets = std::atoi(argv[4]);
        std::vector<double> column(size_t(std::max(rows, 0)));
        for (int k = 0; k < sheets; ++k) {
            grid::SheetModel& sheet = k == 0 ? w.sheet() : *w.main->WorkSheetNew()->OrvexSheet();
            sheet.setMaxRows(std::max(rows, sheet.maxRows()));
            sheet.setMaxCols(std::max(cols, sheet.maxCols()));
            for (int c = 0; c < cols; ++c) {
                for (int r = 0; r < rows; ++r)
                    column[size_t(r)] = double((r * 7919LL + c * 104729LL + k * 15485863LL) % 2000001 - 1000000) / 10000.0;
                sheet.setNumbers(c + 1, 1, column);
            }
        }
        w.addLongCharts(std::atoi(argv[5]), std::atoi(argv[6]));
        w.runner.since.start();
        QElapsedTimer clock;
        clock.start();
        const bool ok = project::saveProjectFile(*w.main, QString::fromLocal8Bit(argv[7]), &error);
        std::printf("save %lld ms, progress shown after %lld ms\n", static_cast<long long>(clock.elapsed()),
            static_cast<long long>(w.runner.shownAfterMs));
        return ok ? 0 : 1;
    }
    if (step == "save-csv" && argc == 4) {
        BigSheetWindows w(QString::fromLocal8Bit(argv[2]));
        QElapsedTimer clock;
        clock.start();
        const bool ok = project::saveProjectFile(*w.main, QString::fromLocal8Bit(argv[3]), &error);
        std::printf("save %lld ms\n", static_cast<long long>(clock.elapsed()));
        return ok ? 0 : 1;
    }
    if (step == "import" && (argc == 3 || argc == 4)) {
        // File > Import Data clicked on the worksheet, as the user imports the file: an empty one, or one
        // holding what an import of the second file left.
        BigSheetWindows w(0);
        w.main->state().CloseWithoutPrompt = true;
        w.main->show();
        QApplication::processEvents();
        menubar::Tool* tool = w.main->OrvexMDI()->tool(QStringLiteral("mnuDataImport"));
        auto import = [&](const char* file) {
            w.prompter.clear();
            w.prompter.queueFile(QString::fromLocal8Bit(file));
            w.prompter.queueAnswer(ui::Answer::Yes);
            tool->click();
            QApplication::processEvents();
            for (const ui::MessageCall& c : w.prompter.calls)
                std::printf("said: %s\n", qPrintable(c.text.simplified()));
        };
        if (argc == 4) {
            import(argv[3]);
            std::printf("first import: %d rows\n", w.sheet().dataRowCnt());
        }
        QElapsedTimer clock;
        clock.start();
        import(argv[2]);
        std::printf("import %lld ms\n", static_cast<long long>(clock.elapsed()));
        // Imported when the sheet holds rows and the import asked at most its question: a refusal over a
        // sheet that held rows before leaves them, and says why.
        const bool onlyAsked = std::all_of(w.prompter.calls.begin(), w.prompter.calls.end(),
            [](const ui::MessageCall& c) { return c.icon == ui::Icon::Question; });
        return w.sheet().dataRowCnt() > 0 && onlyAsked ? 0 : 1;
    }
    if (step == "open" && argc == 3) {
        const std::unique_ptr<BigSheetWindows> shown = shownWorkbench();
        BigSheetWindows& w = *shown;
        QElapsedTimer clock;
        clock.start();
        const shell::OpenOutcome outcome = project::openProjectFile(*w.main, QString::fromLocal8Bit(argv[2]));
        const bool ok = outcome.kind == shell::OpenOutcome::Kind::Opened;
        QApplication::processEvents();
        std::printf("open %lld ms\n", static_cast<long long>(clock.elapsed()));
        if (!ok)
            std::printf("not opened: %s\n", qPrintable(outcome.reason.simplified()));
        return ok ? 0 : 1;
    }
    if (step == "open-close" && argc == 3) {
        const std::unique_ptr<BigSheetWindows> shown = shownWorkbench();
        BigSheetWindows& w = *shown;
        QElapsedTimer clock;
        clock.start();
        const shell::OpenOutcome outcome = project::openProjectFile(*w.main, QString::fromLocal8Bit(argv[2]));
        const bool ok = outcome.kind == shell::OpenOutcome::Kind::Opened;
        drawWindows();
        const qint64 opened = clock.elapsed();
        clock.restart();
        for (shell::DocumentWindow* d : w.main->documentWindows())
            if (!d->isUnloaded())
                d->unloadWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        std::printf("open %lld ms, close %lld ms\n", static_cast<long long>(opened),
            static_cast<long long>(clock.elapsed()));
        if (!ok)
            std::printf("not opened: %s\n", qPrintable(outcome.reason.simplified()));
        return ok ? 0 : 1;
    }
    if (step == "open-cancel" && argc == 4) {
        const std::unique_ptr<BigSheetWindows> shown = shownWorkbench();
        BigSheetWindows& w = *shown;
        const auto captions = [&] {
            QStringList out;
            for (shell::DocumentWindow* d : w.main->documentWindows())
                if (!d->isUnloaded())
                    out << d->caption();
            return out;
        };
        const QStringList before = captions();
        const bool whenBuilt = std::strcmp(argv[3], "built") == 0;
        const qint64 pressAt = whenBuilt ? 0 : std::atoll(argv[3]);
        QElapsedTimer clock;
        qint64 last = 0, longest = 0, pressed = -1;
        // A timer due at once fires each time the Open looks at the events: the stretches between are those
        // in which Cancel could not be heard.
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            if (pressed >= 0 || now < pressAt || (whenBuilt && captions().size() == before.size()))
                return;
            if (auto* progress = w.main->findChild<QProgressDialog*>(project::ReadProgress::FormName);
                progress && progress->isVisible()) {
                pressed = now;
                progress->cancel();
            }
        });
        clock.start();
        tick.start();
        const shell::OpenOutcome outcome = project::openProjectFile(*w.main, QString::fromLocal8Bit(argv[2]));
        const bool ok = outcome.kind == shell::OpenOutcome::Kind::Opened;
        const qint64 returned = clock.elapsed();
        drawWindows();
        const qint64 drawn = clock.elapsed();
        tick.stop();
        longest = std::max(longest, drawn - last);
        const bool kept = captions() == before;
        std::printf("%s after %lld ms, drawn after %lld ms; Cancel %s; events looked at most %lld ms apart; "
                    "open windows %s\n",
            ok ? "opened"
                : outcome.kind == shell::OpenOutcome::Kind::Cancelled
                ? "stopped"
                : qPrintable(outcome.reason.simplified()),
            static_cast<long long>(returned), static_cast<long long>(drawn),
            pressed < 0 ? "never pressed"
                        : qPrintable(QStringLiteral("pressed at %1 ms, heard %2 ms later")
                                         .arg(pressed)
                                         .arg(returned - pressed)),
            static_cast<long long>(longest), kept ? "kept" : "replaced");
        return !ok && kept ? 0 : 1;
    }
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strncmp(argv[1], "--", 2) != 0) {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return bigSheetProcessStep(argc, argv);
    }
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
