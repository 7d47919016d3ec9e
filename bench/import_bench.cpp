// File > Import Data of a comma-delimited file of 100, 100,000 and 1,000,000 rows x 5 columns of
// 4-decimal numbers, and of a file as instruments write it (BM_ImportInstrument...: a part number, a date
// and five 4-decimal measurements with their trailing zeros, a few fields empty): the reading into a
// sheet alone, and the whole command through its tool with the worksheet window shown. The floor is what no reader of these bytes can beat by much: the file read in
// 1 MB pieces and every field parsed with std::from_chars, nothing kept.
// Yardstick (not a dependency): R's data.table::fread(f, nThread = 1) on the same file.
#include "BenchMain.h"
#include "ImportBenchFiles.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "project/DataExchange.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QThreadPool>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One file per size and kind (importbench::benchCsv) for the whole run.
const std::string& importBenchFile(int rows, int kind = 0)
{
    static QTemporaryDir folder;
    static std::map<std::pair<int, int>, std::string> files;
    auto it = files.find({ rows, kind });
    if (it == files.end()) {
        const std::string path = folder.filePath(QStringLiteral("rows%1_%2.csv").arg(rows).arg(kind)).toStdString();
        it = files.emplace(std::pair { rows, kind }, importbench::benchCsv(path, rows, kind)).first;
    }
    return it->second;
}

void BM_FromCharsFloor(benchmark::State& state)
{
    const std::string& path = importBenchFile(int(state.range(0)));
    std::vector<char> piece(std::size_t(1) << 20);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        double sum = 0;
        std::size_t fields = 0;
        std::string carry;
        for (;;) {
            const std::size_t n = std::fread(piece.data(), 1, piece.size(), f);
            if (n == 0)
                break;
            const char* p = piece.data();
            const char* end = p + n;
            // A field cut by the piece's end is finished from the carry.
            while (p < end) {
                const char* q = p;
                while (q < end && *q != ',' && *q != '\n')
                    ++q;
                if (q == end) {
                    carry.assign(p, q);
                    break;
                }
                double v = 0;
                if (!carry.empty()) {
                    carry.append(p, q);
                    std::from_chars(carry.data(), carry.data() + carry.size(), v);
                    carry.clear();
                } else {
                    std::from_chars(p, q, v);
                }
                sum += v;
                ++fields;
                p = q + 1;
            }
        }
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(fields);
    }
    state.counters["rows"] = double(state.range(0));
}

void importFile(benchmark::State& state, int kind)
{
    const int rows = int(state.range(0));
    const QString path = QString::fromStdString(importBenchFile(rows, kind));
    for (auto _ : state) {
        auto sheet = std::make_unique<grid::SheetModel>();
        QString error;
        if (!project::loadDelimitedFile(*sheet, path, u',', &error) || sheet->dataRowCnt() != rows)
            state.SkipWithError("import failed");
        state.PauseTiming(); // the sheet's cells are freed outside the timing
        sheet.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_rss_mb"] = benchsupport::processMemoryMb("VmHWM:");
}

void BM_ImportFile(benchmark::State& state)
{
    importFile(state, 0);
}

void BM_ImportInstrumentFile(benchmark::State& state)
{
    importFile(state, 1);
}

// The command as the user meets it: the tool clicked on a shown worksheet that already holds data, the
// question answered, the file read, the sheet and its view reset.
void importTool(benchmark::State& state, int kind)
{
    const int rows = int(state.range(0));
    const QString path = QString::fromStdString(importBenchFile(rows, kind));
    ui::ScriptedPrompter prompter;
    // Progress shows after the program's own delay, as for the user (a test's runner shows it at once).
    struct DelayedProgressRunner : ui::ScriptedDialogRunner {
        int workingDelayMs() const override { return ui::DialogRunner::workingDelayMs(); }
    } runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    {
        auto main = std::make_unique<shell::OrvexMainMDI>();
        main->endProgram = [] {};
        main->startUp(QString());
        main->show();
        QApplication::processEvents();
        auto* doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
        menubar::Tool* tool = main->OrvexMDI()->tool(QStringLiteral("mnuDataImport"));
        for (auto _ : state) {
            state.PauseTiming();
            // The former sheet of the last round is freed on another thread after its command returned;
            // a user never imports again within that tenth of a second, so neither does a round.
            QThreadPool::globalInstance()->waitForDone();
            doc->OrvexSheet()->setText(1, 1, QStringLiteral("old"));
            prompter.clear();
            prompter.queueFile(path);
            prompter.queueAnswer(ui::Answer::Yes);
            state.ResumeTiming();
            tool->click();
            QApplication::processEvents();
            if (doc->OrvexSheet()->dataRowCnt() != rows)
                state.SkipWithError("import failed");
        }
        main->state().CloseWithoutPrompt = true;
    }
    QApplication::processEvents();
    ui::setPrompter(nullptr);
    ui::setDialogRunner(nullptr);
    state.counters["rows"] = rows;
}

void BM_ImportTool(benchmark::State& state)
{
    importTool(state, 0);
}

void BM_ImportInstrumentTool(benchmark::State& state)
{
    importTool(state, 1);
}

BENCHMARK(BM_FromCharsFloor)->Arg(100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFile)->Arg(100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTool)->Arg(100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportInstrumentFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportInstrumentTool)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runWorkbenchBenchmarks(argc, argv);
}
