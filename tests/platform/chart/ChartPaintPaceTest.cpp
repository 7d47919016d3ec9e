// A chart's drawing counts its work at its cost in the device's pixels, whatever the screen's pixel ratio
// (test_chart_ratio_2 runs these on a screen of ratio 2): a radar's wide lines by the pixels they cover, a
// crowd's layer by the pixels it clears, a pie's slices as the paths they are; and a window's chart changed
// after it was drawn is built again asking as its long drawing asks (ChartView::setLongDrawingRunner, as
// the main window runs it), not whole inside the painting. Counted at least its real work, a drawing asks
// whether to go on at least once per question's worth of that work.
#include "platform/chart/ChartBuildBatches.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace chart;

namespace {

// A question's worth of drawing here: a small chart asks many questions.
constexpr qint64 QuestionUnits = 2000;

// Whether the chart of a shown view, drawn again as its window draws it (at the window's pixel ratio),
// counts at least that many units: given that budget, its drawing stops before it ends.
bool countsAtLeast(ChartView& view, double units)
{
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    const double ratio = view.devicePixelRatioF();
    QImage picture(plot->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QCPPainter painter(&picture);
    const DrawingPace pace(qint64(std::ceil(units)));
    plot->toPainter(&painter, plot->width(), plot->height());
    return pace.stopped();
}

// The long drawings of shown views run as the main window runs them, every question answered yes and
// counted; atQuestion, when set, looks at each as it is asked.
class CountedDrawings {
public:
    CountedDrawings()
    {
        ChartView::setLongDrawingRunner([this](QWidget&, const ChartView::Drawing& draw) {
            const bool drawn = draw([this] {
                ++questions;
                if (atQuestion)
                    atQuestion();
                return true;
            });
            return drawn ? ChartView::LongDrawing::Drawn : ChartView::LongDrawing::Cancelled;
        });
    }
    ~CountedDrawings() { ChartView::setLongDrawingRunner({}); }
    CountedDrawings(const CountedDrawings&) = delete;
    CountedDrawings& operator=(const CountedDrawings&) = delete;

    int questions = 0;
    std::function<void()> atQuestion;
};

// Shows the view (painted again where shown) and lets the events run until its drawing has ended, or a
// minute has passed.
void drawShown(ChartView& view)
{
    view.show();
    view.update();
    QElapsedTimer waited;
    waited.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while ((view.drawingWaits() || view.pictureBytes() == 0) && waited.elapsed() < 60000);
}

// Values 1..1000 spread over series x points.
std::vector<double> spread(int series, int points)
{
    std::vector<double> ys(static_cast<size_t>(points));
    for (size_t i = 0; i < ys.size(); ++i)
        ys[i] = double((i * 7919 + size_t(series) * 104729) % 1000 + 1);
    return ys;
}

// A radar of series x spokes, its lines width wide, no symbols, value(series, spoke) its values.
void makeRadar(
    ChartModel& m, int series, int spokes, double width, const std::function<double(int, int)>& value)
{
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Radar);
    g.setNumSeries(series);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> ys(static_cast<size_t>(spokes));
        for (int k = 1; k <= spokes; ++k)
            ys[size_t(k - 1)] = value(s, k);
        g.assignY(s, std::move(ys));
        g.style(s).symbol.shape = Shape::None;
        g.style(s).line = { LinePattern::Solid, width, rgb((s * 37) % 200, (s * 91) % 200, (s * 53) % 200) };
    }
}

} // namespace

// A radar of four series of 400 spokes, too few to crowd the plot: every line is stroked whole. Its drawing
// counts at least a unit per 128 device pixels its lines cover (their length times their width, at most 20
// pixels, both in the device's pixels: QPainter strokes 64 of them in well under a unit's time), however wide
// the lines.
TEST(ChartPaintPace, RadarLinesCountThePixelsTheyCover)
{
    constexpr int Series = 4, Spokes = 400;
    for (const double width : { 2.0, 30.0 }) {
        SCOPED_TRACE(width);
        ChartView view;
        view.resize(480, 360);
        // From near the centre to near the rim and back at every spoke.
        makeRadar(view.model(), Series, Spokes, width,
            [](int s, int k) { return k % 2 ? 900 + (k * 7 + s) % 100 : 1 + (k * 13 + s) % 100; });
        drawShown(view);
        ASSERT_GT(view.pictureBytes(), 0);
        // Each line closes: from its last vertex back to its first.
        const double ratio = view.devicePixelRatioF();
        const double drawnWidth = std::min(width, MaxDrawnLineWidth) * ratio;
        double pixels = 0;
        for (int s = 1; s <= Series; ++s)
            for (int k = 1; k <= Spokes; ++k) {
                const QPointF a = *view.pixelOf(1, s, k);
                const QPointF b = *view.pixelOf(1, s, k % Spokes + 1);
                pixels += std::hypot(b.x() - a.x(), b.y() - a.y()) * ratio * drawnWidth;
            }
        EXPECT_TRUE(countsAtLeast(view, pixels / 128)) << pixels << " pixels";
    }
}

// A crowd of radar series in a large window is drawn into a layer of two pictures of the window's size,
// cleared first: its drawing counts at least a unit per 24 device pixels of them (their fresh pages cost
// the process a fault each, some tens of nanoseconds a pixel).
TEST(ChartPaintPace, ACrowdsLayerCountsThePixelsItClears)
{
    ChartView view;
    view.resize(1200, 900);
    // Lines a pixel wide round the centre, one spike to the rim setting the scale: little to draw, and more
    // points than the plot has pixels across many times over.
    makeRadar(
        view.model(), 240, 60, 1, [](int s, int k) { return s == 1 && k == 1 ? 1000 : 10 + (s + k) % 10; });
    drawShown(view);
    ASSERT_GT(view.drawingScratchBytes(), 0) << "not drawn as a crowd";
    const double ratio = view.devicePixelRatioF();
    const double cleared
        = 2 * double(view.plotWidget()->width()) * view.plotWidget()->height() * ratio * ratio;
    EXPECT_TRUE(countsAtLeast(view, cleared / 24)) << cleared << " pixels";
}

// A pie of 3000 slices in a plain fill, each outlined 2 pixels wide: each slice is a path that QPainter
// fills and strokes, tens of microseconds however thin, its outline running down two radii. The drawing
// counts at least 32 units a slice, and one per 8 device pixels of the outlines' length.
TEST(ChartPaintPace, PieSlicesCountAsThePathsTheyAre)
{
    constexpr int Slices = 3000;
    ChartView view;
    view.resize(480, 360);
    ChartGroup& g = view.model().group(1);
    g.setChartType(ChartType::Pie);
    g.setNumSeries(Slices);
    for (int s = 1; s <= Slices; ++s) {
        g.assignY(s, { double(s % 17 + 1) });
        g.style(s).fill.pattern = FillPattern::Solid;
        g.style(s).line = { LinePattern::Solid, 2, rgb(0, 0, 0) };
    }
    drawShown(view);
    ASSERT_GT(view.pictureBytes(), 0);
    // No label moves the pie: it stands at the middle of the plot area, and each slice's point at the
    // middle of its rim.
    const QPointF centre = view.plotAreaRect().center();
    const QPointF rim = *view.pixelOf(1, 1, 1);
    const double radius = std::hypot(rim.x() - centre.x(), rim.y() - centre.y()) * view.devicePixelRatioF();
    ASSERT_GT(radius, 50);
    const double outlines = Slices * 2 * radius + 2 * M_PI * radius;
    EXPECT_TRUE(countsAtLeast(view, Slices * 32 + outlines / 8)) << radius << " pixels across";
}

// A bar chart changed after it was drawn is built again for its next painting: the build asks as the
// drawing does, before it ends, not whole inside the painting: at least once per 16 series put into the
// plot (tens of microseconds each), and twice per BuildBatch bars (their extents taken, the bars copied
// and sorted; a batch is a question's worth).
TEST(ChartPaintPace, AChangedBarChartIsBuiltAgainAsking)
{
    const struct {
        const char* what;
        int series;
        int bars;
        qint64 questionUnits;
        int least;
    } cases[] = {
        { "many series of a few bars", 3000, 3, QuestionUnits, 3000 / 16 },
        { "one series of many bars", 1, int(4 * BuildBatch), drawingQuestionWork(), 2 * 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartView view;
        view.resize(480, 360);
        ChartGroup& g = view.model().group(1);
        g.setChartType(ChartType::Bar);
        g.setNumSeries(1);
        g.assignY(1, { 3, 1, 4 });
        drawShown(view);
        ASSERT_GT(view.pictureBytes(), 0);

        g.setNumSeries(c.series);
        for (int s = 1; s <= c.series; ++s)
            g.assignY(s, spread(s, c.bars));
        view.refresh();
        const ScopedDrawingQuestionWork pace(c.questionUnits);
        CountedDrawings drawings;
        const auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
        int whileBuilding = 0;
        drawings.atQuestion = [&] {
            if (plot->plottableCount() < c.series)
                ++whileBuilding;
        };
        drawShown(view);
        ASSERT_GT(view.pictureBytes(), 0);
        EXPECT_EQ(plot->plottableCount(), c.series);
        EXPECT_GE(whileBuilding, c.least) << drawings.questions << " questions in all";
    }
}
