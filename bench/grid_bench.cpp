// Grid benchmarks: a 1,000,000 x 1,000,000 sheet holding 100,000 cells costs memory by its cells only,
// and its last data row and column are found at once.
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace grid;

namespace {

constexpr int FilledCells = 100000;

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Cells spread over the whole sheet by a fixed linear congruential sequence.
void fillSparse(SheetModel& m)
{
    m.setMaxCols(MaxGridSize);
    m.setMaxRows(MaxGridSize);
    quint64 x = 12345;
    for (int i = 0; i < FilledCells; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        m.setText(
            int((x >> 33) % MaxGridSize) + 1, int((x >> 13) % MaxGridSize) + 1, QString::number(i * 0.25));
    }
}

SheetModel& sharedSheet()
{
    static SheetModel* sheet = [] {
        auto* m = new SheetModel;
        fillSparse(*m);
        return m;
    }();
    return *sheet;
}

void BM_FillSparseSheet(benchmark::State& state)
{
    double heapMB = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        SheetModel m;
        fillSparse(m);
        heapMB = double(heapInUse() - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(m.dataRowCnt());
    }
    state.counters["heap_MB"] = heapMB; // the whole model, 100,000 cells on 10^12 addressable ones
}
BENCHMARK(BM_FillSparseSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DataRowCnt(benchmark::State& state)
{
    SheetModel& m = sharedSheet();
    for (auto _ : state)
        benchmark::DoNotOptimize(m.dataRowCnt());
}
BENCHMARK(BM_DataRowCnt)->Unit(benchmark::kNanosecond);

void BM_DataColCnt(benchmark::State& state)
{
    SheetModel& m = sharedSheet();
    for (auto _ : state)
        benchmark::DoNotOptimize(m.dataColCnt());
}
BENCHMARK(BM_DataColCnt)->Unit(benchmark::kNanosecond);

void BM_SaveSparseSheet(benchmark::State& state)
{
    SheetModel& m = sharedSheet();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray saved = m.save();
        bytes = saved.size();
    }
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveSparseSheet)->Unit(benchmark::kMillisecond);

void BM_LoadSparseSheet(benchmark::State& state)
{
    const QByteArray saved = sharedSheet().save();
    for (auto _ : state) {
        SheetModel m;
        benchmark::DoNotOptimize(m.load(saved));
    }
}
BENCHMARK(BM_LoadSparseSheet)->Unit(benchmark::kMillisecond);

// The widget over the same sheet: its headers hold one small record per row and column.
void BM_ViewOnSparseSheet(benchmark::State& state)
{
    SheetModel& m = sharedSheet();
    double heapMB = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        SheetView view;
        view.setSheetModel(&m);
        view.resize(1200, 800);
        view.show();
        QApplication::processEvents();
        heapMB = double(heapInUse() - before) / (1024.0 * 1024.0);
    }
    state.counters["heap_MB"] = heapMB;
}
BENCHMARK(BM_ViewOnSparseSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
