// Control-chart computations: the rule engine over a million points and the xbar-R computation on a
// full 1,000-row by 25-column block.
#include "controlcharts/OutOfControlRules.h"
#include "controlcharts/XbarRChart.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace controlcharts;

namespace {

// Normal data with a shift halfway, so runs, trends and zone hits all occur.
std::vector<double> points(std::size_t count)
{
    std::mt19937 gen(7);
    std::normal_distribution<double> normal(0, 1);
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i)
        x[i] = normal(gen) + (i > count / 2 ? 0.8 : 0);
    return x;
}

void BM_OutOfControlRules(benchmark::State& state)
{
    const std::vector<double> x = points(static_cast<std::size_t>(state.range(0)));
    const ControlLimitSet limits { 3, 0, -3, 2, -2 };
    for (auto _ : state) {
        auto marks = OutOfControlRules(x, limits, true);
        benchmark::DoNotOptimize(marks.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OutOfControlRules)->Arg(1000000)->Unit(benchmark::kMillisecond);

XbarRInput fullBlock(int rows, int cols)
{
    std::mt19937 gen(11);
    std::normal_distribution<double> normal(50, 4);
    XbarRInput in;
    in.block.rows = rows;
    in.block.cols = cols;
    in.block.cells.reserve(static_cast<std::size_t>(rows * cols));
    for (int i = 0; i < rows * cols; ++i)
        in.block.cells.push_back(QString::number(normal(gen), 'f', 3));
    return in;
}

void BM_XbarRComputation(benchmark::State& state)
{
    const XbarRInput in = fullBlock(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ControlWindowOutcome out = computeXbarRChart(in);
        benchmark::DoNotOptimize(out.result.grid.cells.data());
    }
}
BENCHMARK(BM_XbarRComputation)->Args({ 1000, 25 })->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
