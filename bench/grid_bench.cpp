// Grid benchmarks: a 1,000,000 x 1,000,000 sheet holding 100,000 cells costs memory by its cells only,
// and its last data row and column are found at once.
#include "BenchRun.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <vector>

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

// A report setting the height of each of its ROWS rows and hiding every third, one call at a time, on a
// view that shows it: the view takes each changed row alone.
void BM_RowsSizedOneByOneOnAShownView(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        SheetModel m;
        m.setMaxCols(10);
        m.setMaxRows(rows);
        SheetView view;
        view.setSheetModel(&m);
        view.resize(1200, 800);
        view.show();
        QApplication::processEvents();
        state.ResumeTiming();
        for (int r = 1; r <= rows; ++r) {
            m.setRowHeight(r, 15);
            if (r % 3 == 0)
                m.setRowHidden(r, true);
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RowsSizedOneByOneOnAShownView)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A sheet of 1,000,000 rows, HIDDEN of them hidden and as many of their own height, taken whole by a view
// that shows it (as File > Open gives a worksheet its sheet).
void BM_SheetOfHiddenRowsTakenByAShownView(benchmark::State& state)
{
    const int hidden = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        SheetModel read;
        read.setMaxCols(10);
        read.setMaxRows(MaxGridSize);
        const int step = std::max(1, MaxGridSize / hidden);
        for (int r = step; r <= MaxGridSize; r += step) {
            read.setRowHidden(r, true);
            read.setRowHeight(r - step + 1, 20);
        }
        SheetModel m;
        SheetView view;
        view.setSheetModel(&m);
        view.resize(1200, 800);
        view.show();
        QApplication::processEvents();
        state.ResumeTiming();
        m.adoptContents(read);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SheetOfHiddenRowsTakenByAShownView)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Row commands on a shown sheet of 1,000,000 rows, HIDDEN of them hidden: a row inserted and deleted at the
// top (every hidden row moves), the sheet cut to half its rows and grown back.
void BM_RowCommandsOverHiddenRows(benchmark::State& state)
{
    const int hidden = int(state.range(0));
    SheetModel m;
    m.setMaxCols(10);
    m.setMaxRows(MaxGridSize);
    SheetModel read;
    read.setMaxCols(10);
    read.setMaxRows(MaxGridSize);
    const int step = std::max(1, MaxGridSize / hidden);
    for (int r = step; r <= MaxGridSize; r += step)
        read.setRowHidden(r, true);
    m.adoptContents(read);
    SheetView view;
    view.setSheetModel(&m);
    view.resize(1200, 800);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        m.insertSheetRows(1, 1);
        m.deleteRows(1, 1);
        m.setMaxRows(MaxGridSize / 2);
        m.setMaxRows(MaxGridSize);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RowCommandsOverHiddenRows)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A repaint of a 1,000,000 x 10 sheet read from a file of COUNT range formats over its first rows, each
// setting nothing (SETS 0, as a crafted file's) or bold (1): a cell's style walks the range formats
// the sheet keeps.
void BM_RepaintWithRangeFormats(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray range = state.range(1) != 0
        ? QByteArray("<Format layer=\"range\" col=\"1\" row=\"1\" col2=\"10\" row2=\"20000\" bold=\"1\" "
                     "boldAt=\"1\"/>")
        : QByteArray("<Format layer=\"range\" col=\"1\" row=\"1\" col2=\"10\" row2=\"20000\"/>");
    const QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet version=\"1\" maxCols=\"10\" "
          "maxRows=\"1000000\" lastStamp=\"1\">"
        + range.repeated(count) + "</OrvexSheet>";
    SheetModel m;
    if (!m.load(xml)) {
        state.SkipWithError("not loaded");
        return;
    }
    SheetView view;
    view.setSheetModel(&m);
    view.resize(1200, 800);
    view.show();
    QApplication::processEvents();
    for (auto _ : state)
        view.viewport()->repaint();
}
BENCHMARK(BM_RepaintWithRangeFormats)
    ->Args({ 0, 0 })
    ->Args({ 2000000, 0 })
    ->Args({ 2000000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Result columns as the analyses write them: one call per column of doubles.
void BM_SetNumbers(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int cols = int(state.range(1));
    std::vector<double> values(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        values[std::size_t(i)] = 74.0 + (i % 997) * 0.0137 / 3.0;
    double heapMB = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        SheetModel m;
        m.setMaxRows(rows);
        m.setMaxCols(cols);
        for (int c = 1; c <= cols; ++c)
            m.setNumbers(c, 1, values);
        heapMB = double(heapInUse() - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(m.dataRowCnt());
    }
    state.counters["heap_MB"] = heapMB;
}
BENCHMARK(BM_SetNumbers)->Args({ 100000, 1 })->Args({ 100000, 9 })->Args({ 1000000, 9 })
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// The same grid written one number at a time (families not yet on setNumbers).
void BM_SetNumberEach(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        SheetModel m;
        m.setMaxRows(rows);
        m.setMaxCols(9);
        const SheetModel::Batch batch(m);
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= rows; ++r)
                m.setNumber(c, r, 74.0 + (r % 997) * 0.0137 / 3.0);
        benchmark::DoNotOptimize(m.dataRowCnt());
    }
}
BENCHMARK(BM_SetNumberEach)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Tab-separated text of rows x 5 measurements near 74.000 with three decimals, as a paste brings it.
QString measurementText(int rows)
{
    QString text;
    quint64 x = 99;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 5; ++c) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            const int thousandths = int((x >> 33) % 21) - 10;
            text += QString::number(74.0 + thousandths / 1000.0, 'f', 3);
            text += QLatin1Char(c == 4 ? '\n' : '\t');
        }
    }
    return text;
}

void BM_PasteMeasurements(benchmark::State& state)
{
    const QString text = measurementText(int(state.range(0)));
    double heapMB = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        SheetModel m;
        m.pasteText(1, 1, text);
        heapMB = double(heapInUse() - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(m.dataRowCnt());
    }
    state.counters["heap_MB"] = heapMB;
}
BENCHMARK(BM_PasteMeasurements)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading a long result column back and making the texts a view would draw.
void BM_ReadNumbers(benchmark::State& state)
{
    const int rows = 1000000;
    std::vector<double> values(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        values[std::size_t(i)] = i * 0.25 + 1.0 / 3.0;
    SheetModel m;
    m.setMaxRows(rows);
    m.setNumbers(1, 1, values);
    for (auto _ : state) {
        double sum = 0;
        m.visitNumbers(1, 1, rows, [&](int, double v) { sum += v; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadNumbers)->Unit(benchmark::kMillisecond);

void BM_TextOfNumbers(benchmark::State& state)
{
    const int rows = 100000;
    std::vector<double> values(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        values[std::size_t(i)] = 74.0 + (i % 997) * 0.0137 / 3.0;
    SheetModel m;
    m.setMaxRows(rows);
    m.setNumbers(1, 1, values);
    for (auto _ : state) {
        qsizetype length = 0;
        for (int r = 1; r <= rows; ++r)
            length += m.text(1, r).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_TextOfNumbers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
