// Charts of many series and of long series: closing one costs in proportion to its series, the symbols of
// points that fall on the same pixels are stamped once, and a chart built ahead of its first paint asks
// whether to go on as it builds and is not built again when it shows.
#include "PixelCount.h"
#include "platform/chart/ChartPlottables.h"
#include "platform/chart/ChartScene.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QChildEvent>
#include <QPointer>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>

using namespace chart;

namespace {

// A chart of `series` labelled series of `points` points each over x 1, 2, ..., each series one value.
void fillManySeries(ChartModel& m, int series, int points)
{
    ChartGroup& g = m.group(1);
    g.setNumSeries(series);
    std::vector<double> xs(static_cast<size_t>(points));
    for (int p = 1; p <= points; ++p)
        xs[size_t(p - 1)] = p;
    g.assignX(1, std::move(xs));
    QStringList& labels = g.seriesLabels();
    for (int s = 1; s <= series; ++s) {
        g.fillY(s, points, s);
        labels << QStringLiteral("Series %1").arg(s);
    }
}

// Counts the elements put into and taken out of an object (a layout adopts and releases its elements as
// their parent).
class Reparentings : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved)
            ++count;
        return false;
    }
};

// The symbols a graph draws (pixel positions), as its drawing asks for them.
template <class Graph> class SymbolsOf : public Graph {
public:
    using Graph::Graph;
    QVector<QPointF> symbols() const
    {
        QVector<QPointF> out;
        this->getScatters(&out, QCPDataRange(0, this->dataCount()));
        return out;
    }
};
using LibrarySymbols = SymbolsOf<QCPGraph>;
class ChartSymbols : public SymbolsOf<RoomyGraph> {
public:
    ChartSymbols(QCPAxis* key, QCPAxis* value)
        : SymbolsOf<RoomyGraph>(key, value, 0)
    {
    }
};

// A plot 600 x 400 pixels, x 0..points + 1, y 0..10, laid out.
void layOutPlot(QCustomPlot& plot, int points)
{
    plot.xAxis->setRange(0, points + 1);
    plot.yAxis->setRange(0, 10);
    plot.setViewport(QRect(0, 0, 600, 400));
    plot.plotLayout()->setOuterRect(plot.viewport());
    for (auto phase :
        { QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout })
        plot.plotLayout()->update(phase);
}

template <class Graph> Graph* graphOf(QCustomPlot& plot, const QVector<QCPGraphData>& points)
{
    auto* graph = new Graph(plot.xAxis, plot.yAxis);
    graph->data()->set(points, true);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 5));
    graph->setAdaptiveSampling(true);
    return graph;
}

} // namespace

// Closing a chart costs in proportion to its series: none of them stands in the plot library's own legend,
// whose every removal lays every entry left out again (a window of 10,000 series took minutes to close).
// The legend's layout is watched for the elements it adopts and releases while the chart is closed.
TEST(ChartManySeries, ClosingAChartOfManySeriesLaysOutNoLegendEntryPerSeries)
{
    constexpr int Series = 1000;
    auto view = std::make_unique<ChartView>();
    fillManySeries(view->model(), Series, 5);
    view->resize(640, 480);
    view->show();
    QApplication::processEvents();
    auto* plot = static_cast<QCustomPlot*>(view->plotWidget());
    ASSERT_EQ(plot->plottableCount(), Series);
    Reparentings layoutChanges;
    plot->legend->installEventFilter(&layoutChanges);
    // Rebuilt once, then closed.
    view->refresh();
    QApplication::processEvents();
    ASSERT_EQ(plot->plottableCount(), Series);
    view.reset();
    EXPECT_LE(layoutChanges.count, 4 * Series);
}

// Series drawn in one look share their symbol stamps, whatever their lines: a chart of 2,000 series in
// three looks draws the stamps of three looks (each stamp a painter of its own; drawn for every series,
// a chart of 10,000 series took 18 s to open).
TEST(ChartManySeries, SeriesOfOneLookShareTheirSymbolStamps)
{
    constexpr int Series = 2000;
    ChartView view;
    fillManySeries(view.model(), Series, 5);
    ChartGroup& g = view.model().group(1);
    const int shapes[] = { Shape::FilledCircle, Shape::Box, Shape::FilledDiamond };
    for (int s = 1; s <= Series; ++s) {
        g.style(s).symbol = { shapes[s % 3], 7, rgb(0, 0, 255) };
        g.style(s).line.color = rgb(s % 256, 0, 0);
    }
    view.resize(640, 480);
    const std::uint64_t before = SymbolStamps::picturesDrawn();
    view.show();
    QApplication::processEvents();
    EXPECT_LE(SymbolStamps::picturesDrawn() - before, 3u * 16u);
    const QImage shown = view.grab().toImage();
    EXPECT_GT(testing_support::countColour(shown, QColor(0, 0, 255), view.plotAreaRect().toRect(), 40), 0);
}

// A pixel column of a long series' points all of one value keeps one symbol: the library's sampling
// divides by the column's spread of values and, for a spread of 0, keeps every point (a million stamps on
// the same pixels). Where the values spread, the symbols are those the library's sampling keeps, and
// every column with a point drawn keeps a symbol, a column starting at a hole too.
TEST(ChartManySeries, SymbolsOfPointsOnTheSamePixelsAreKeptOncePerColumn)
{
    constexpr int Points = 1000000;
    QCustomPlot plot;
    layOutPlot(plot, Points);
    const double columns = plot.axisRect()->width();

    QVector<QCPGraphData> constant;
    constant.reserve(Points);
    for (int p = 1; p <= Points; ++p)
        constant.append(QCPGraphData(p, 5));
    const QVector<QPointF> kept = graphOf<ChartSymbols>(plot, constant)->symbols();
    EXPECT_GE(kept.size(), columns - 2);
    EXPECT_LE(kept.size(), columns + 2);

    std::mt19937 gen(7);
    std::uniform_real_distribution<double> within(0.5, 9.5);
    QVector<QCPGraphData> spread;
    spread.reserve(Points / 5);
    for (int p = 1; p <= Points; p += 5)
        spread.append(QCPGraphData(p, within(gen)));
    const QVector<QPointF> ours = graphOf<ChartSymbols>(plot, spread)->symbols();
    const QVector<QPointF> library = graphOf<LibrarySymbols>(plot, spread)->symbols();
    EXPECT_GT(ours.size(), 2 * columns);
    EXPECT_EQ(ours, library);

    // Holes (NaN, as a broken line keeps them) at the start of every fifth column, and one value between.
    QVector<QCPGraphData> holed;
    holed.reserve(Points);
    std::set<int> drawnColumns;
    for (int p = 1; p <= Points; ++p) {
        const int column = int(plot.xAxis->coordToPixel(p));
        const bool hole = column % 5 == 0 && int(plot.xAxis->coordToPixel(p - 1)) != column;
        holed.append(QCPGraphData(p, hole ? std::nan("") : 5));
        if (!hole)
            drawnColumns.insert(column);
    }
    std::set<int> shownColumns;
    for (const QPointF& at : graphOf<ChartSymbols>(plot, holed)->symbols())
        shownColumns.insert(int(at.x()));
    EXPECT_EQ(shownColumns.size(), drawnColumns.size());
}

// A chart built ahead of its first paint asks whether to go on once every so many points, and stops when
// told; built whole, it is drawn at its first paint without being built again.
TEST(ChartManySeries, BuildingAheadAsksAsItGoesAndIsNotRepeatedWhenShown)
{
    const auto questions = [](int points, int answerNoAt) {
        ChartView view;
        ChartGroup& g = view.model().group(1);
        g.setNumSeries(1);
        std::vector<double> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
        for (int p = 1; p <= points; ++p) {
            xs[size_t(p - 1)] = p;
            ys[size_t(p - 1)] = p % 7;
        }
        g.assignX(1, std::move(xs));
        g.assignY(1, std::move(ys));
        int asked = 0;
        const bool built = view.buildNow([&] { return ++asked != answerNoAt; });
        EXPECT_EQ(built, answerNoAt == 0 || answerNoAt > asked) << points << " points, no at " << answerNoAt;
        return asked;
    };
    // The points of a piece are put in between two questions.
    const size_t piece = ChartScene::PlotPiecePoints;
    const int few = questions(int(piece), 0);
    const int many = questions(int(5 * piece), 0);
    EXPECT_GE(many - few, 4);
    // Told no at any question, the build stops there.
    for (int k = 1; k <= many; ++k)
        EXPECT_EQ(questions(int(5 * piece), k), k);

    ChartView view;
    fillManySeries(view.model(), 3, 20);
    ASSERT_TRUE(view.buildNow({}));
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    ASSERT_EQ(plot->plottableCount(), 3);
    QPointer<QCPAbstractPlottable> built = plot->plottable(0);
    view.resize(500, 300);
    view.show();
    view.redraw();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(built.isNull());
    const HitResult hit = view.pointAt(view.pixelOf(1, 2, 10)->toPoint());
    EXPECT_EQ(hit.series, 2);
    EXPECT_EQ(hit.point, 10);
}

// A bar group of a million points, its x back and forth: its extents and the spacing of its bars (a sort
// of every x) are taken ahead of the bars, asking as they go, and told no at any question the build stops
// there.
TEST(ChartManySeries, ABarGroupsExtentsAndSpacingAreTakenAsking)
{
    const size_t batches = 4;
    const size_t points = batches * ChartScene::PlotPiecePoints;
    // The questions asked in all, and in *beforeBars those asked before the bars were in the plot.
    const auto build = [points](int answerNoAt, int* beforeBars) {
        ChartView view;
        ChartGroup& g = view.model().group(1);
        g.setChartType(ChartType::Bar);
        g.setNumSeries(1);
        std::vector<double> xs(points), ys(points);
        for (size_t i = 0; i < points; ++i) {
            xs[i] = double((i * 7919) % points);
            ys[i] = double(i % 7);
        }
        g.assignX(1, std::move(xs));
        g.assignY(1, std::move(ys));
        const auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
        int asked = 0;
        const bool built = view.buildNow([&] {
            ++asked;
            if (plot->plottableCount() == 0)
                *beforeBars = asked;
            return asked != answerNoAt;
        });
        EXPECT_EQ(built, answerNoAt == 0) << "no at " << answerNoAt;
        return asked;
    };
    int beforeBars = 0;
    const int all = build(0, &beforeBars);
    // Once a batch of points at least: the x and the y extents, the x gathered, sorted in batches, merged
    // twice and scanned for the smallest gap, and the bars made.
    EXPECT_GE(beforeBars, int(7 * batches));
    for (int k : { 1, beforeBars / 2, beforeBars, all })
        EXPECT_EQ(build(k, &beforeBars), k);
}
