// Painting a chart's text labels: one picture of 800x600 of a line of 1,000 points with many labels on it,
// piled at a few points or spread over all of them, with and without backgrounds, texts all different or
// a few repeated. What a label costs where it shows and where later labels hide it.
#include "BenchRun.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

enum class Pile { FewPoints, AllPoints };

// count labels over a line of 1,000 points: at 10 points (FewPoints) or at every point in turn; each text
// its own ("Lot 1", "Lot 2", ...) or one of nine ("70.5" to "78.5").
void fillLabels(chart::ChartModel& m, int count, Pile pile, bool background, bool ownTexts)
{
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    for (int p = 1; p <= 1000; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, 70 + double((p * 7919) % 1000) / 100);
    }
    m.clearLabels();
    for (int k = 0; k < count; ++k) {
        chart::ChartLabel l;
        l.text = ownTexts ? QStringLiteral("Lot %1").arg(k + 1) : QStringLiteral("%1.5").arg(70 + k % 9);
        l.point = pile == Pile::FewPoints ? 100 * (k % 10) + 50 : k % 1000 + 1;
        l.hasBackground = background;
        l.backgroundColor = chart::rgb(255, 235, 205);
        m.addLabel(l);
    }
}

void BM_PaintLabels(benchmark::State& state, Pile pile, bool background, bool ownTexts)
{
    chart::ChartView view;
    view.resize(800, 600);
    fillLabels(view.model(), int(state.range(0)), pile, background, ownTexts);
    view.refresh();
    qint64 dark = 0;
    for (auto _ : state) {
        const QImage picture = view.toImage(QSize(800, 600));
        benchmark::DoNotOptimize(picture.constBits());
        state.PauseTiming();
        dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        state.ResumeTiming();
    }
    state.counters["dark_pixels"] = double(dark); // the same before and after a change of pace
}

void PileCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK_CAPTURE(BM_PaintLabels, few_points_own_texts, Pile::FewPoints, false, true)->Apply(PileCounts);
BENCHMARK_CAPTURE(BM_PaintLabels, few_points_nine_texts, Pile::FewPoints, false, false)->Apply(PileCounts);
BENCHMARK_CAPTURE(BM_PaintLabels, few_points_backgrounds, Pile::FewPoints, true, true)->Apply(PileCounts);
BENCHMARK_CAPTURE(BM_PaintLabels, all_points_own_texts, Pile::AllPoints, false, true)->Apply(PileCounts);
BENCHMARK_CAPTURE(BM_PaintLabels, all_points_backgrounds, Pile::AllPoints, true, true)->Apply(PileCounts);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
