// What makes a chart readable on screen: empty axes out of the way, thinned labels, whole points at the
// axis ends, own colours for a second group, the radar's centre value, one drawing per change.
#include "TestSupport.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

using namespace chart;
using B = ChartModel::Bound;

class ChartReadability : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(600, 400);
        view.show();
        QApplication::processEvents();
    }
    QCustomPlot* plot() { return static_cast<QCustomPlot*>(view.plotWidget()); }
    void redraw()
    {
        view.refresh();
        view.plotWidget()->repaint();
        QApplication::processEvents();
    }
    // A line through symbols at x = 1..n in group 1.
    void fillLine(int n, double base, double step)
    {
        ChartGroup& g = view.model().group(1);
        g.setNumSeries(1);
        for (int p = 1; p <= n; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, base + step * (p % 7));
        }
        g.style(1).symbol = { Shape::FilledCircle, 9, rgb(0, 0, 255) };
        g.style(1).line = { LinePattern::Solid, 1, rgb(0, 0, 255) };
    }
    ChartView view;
};

TEST_F(ChartReadability, AValueAxisWithNothingOnItIsHiddenAndAnEmptyY2FollowsY)
{
    fillLine(20, 74.0, 0.003);
    view.model().axis(3).isShowing = true;
    redraw();
    EXPECT_TRUE(plot()->yAxis->visible());
    EXPECT_FALSE(plot()->yAxis2->visible()); // no data, no labels, no range: no -0.5..0.5 scale
    EXPECT_GT(plot()->yAxis->range().lower, 73.9);

    // Labels alone on y2 show the axis, on the range of y.
    view.model().axis(3).annotationMethod = Annotation::ValueLabels;
    view.model().axis(3).addValueLabel(74.01, QStringLiteral("UCL= 74.01"));
    redraw();
    EXPECT_TRUE(plot()->yAxis2->visible());
    EXPECT_EQ(plot()->yAxis2->range().lower, plot()->yAxis->range().lower);
    EXPECT_EQ(plot()->yAxis2->range().upper, plot()->yAxis->range().upper);
}

TEST_F(ChartReadability, OverlappingXLabelsAreThinnedToWholeSampleSteps)
{
    fillLine(500, 10, 1);
    Axis& x = view.model().axis(1);
    x.annotationMethod = Annotation::ValueLabels;
    for (int k = 1; k <= 500; ++k)
        x.addValueLabel(k, QString::number(k));
    view.model().setBound(1, B::Min, 0.95);
    view.model().setBound(1, B::Max, 500.05);
    redraw();

    const QVector<double> ticks = plot()->xAxis->tickVector();
    ASSERT_GE(ticks.size(), 3);
    ASSERT_LT(ticks.size(), 100);
    const double step = ticks[1] - ticks[0];
    const QFontMetricsF metrics(plot()->xAxis->tickLabelFont());
    const double widest = metrics.horizontalAdvance(QStringLiteral("500"));
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(std::fmod(ticks[i], step), 0) << ticks[i]; // multiples of a whole step
        if (i > 0) {
            EXPECT_EQ(ticks[i] - ticks[i - 1], step);
            const double apart
                = plot()->xAxis->coordToPixel(ticks[i]) - plot()->xAxis->coordToPixel(ticks[i - 1]);
            EXPECT_GT(apart, widest); // labels do not touch
        }
    }

    // Ten labels fit: every one is shown.
    Axis& few = view.model().axis(1);
    few.clearValueLabels();
    for (int k = 1; k <= 10; ++k)
        few.addValueLabel(k * 50, QString::number(k * 50));
    redraw();
    EXPECT_EQ(plot()->xAxis->tickVector().size(), 10);
}

// Names stand at whole positions beyond the x range as well as in it. When every name the thinning would
// keep lies beyond the range (0 and 2 around the one name inside, 1, which is wider than the plot), the
// names inside are thinned instead: one still shows.
TEST_F(ChartReadability, ThinnedXNamesKeepOneInViewWhenTheKeptOnesLieBeyondTheRange)
{
    fillLine(3, 10, 1);
    redraw();
    const QFontMetricsF metrics(plot()->xAxis->tickLabelFont());
    QString name = QStringLiteral("Operator");
    while (metrics.horizontalAdvance(name) <= 2 * view.width())
        name += QStringLiteral(" and operator");
    Axis& x = view.model().axis(1);
    x.annotationMethod = Annotation::ValueLabels;
    for (int k = 0; k <= 10; ++k)
        x.addValueLabel(k, name + QString::number(k));
    view.model().setBound(1, B::Min, 0.5);
    view.model().setBound(1, B::Max, 1.5);
    redraw();
    EXPECT_EQ(plot()->xAxis->tickVector(), QVector<double> { 1 });
    EXPECT_EQ(plot()->xAxis->tickVectorLabels(), QVector<QString> { name + QStringLiteral("1") });
}

// Bounds the plot cannot draw, as a file may hold them (the property dialog refuses them), are drawn as
// automatic ones, whatever range the axis showed before; bounds it can draw are drawn as they are, the
// lower one at the bottom.
TEST_F(ChartReadability, BoundsThePlotCannotDrawAreDrawnAsAutomatic)
{
    fillLine(20, 74.0, 0.003);
    ChartModel& m = view.model();
    // The automatic range is the data's: 74 to 74 + 6 x 0.003.
    const double autoLo = 74.0, autoHi = 74.018;
    struct Case {
        const char* what;
        double lo, hi;
        bool drawable;
    };
    const Case cases[] = {
        { "inside", 70, 80, true },
        { "minimum 80, maximum 70", 80, 70, true },
        { "1E+300 either way", -1e300, 1e300, false },
        { "inside again", 71, 79, true },
        { "a span of 1.02E+250", -5.1e249, 5.1e249, false },
        { "just inside", -4.9e249, 4.9e249, true },
        { "a span of 2E-300", -1e-300, 1e-300, false },
        { "both beyond 1E+250", 1.5e250, 2e250, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Through the saved form, as a project file brings the chart back.
        ChartModel copy = m;
        copy.setBound(2, B::Min, c.lo);
        copy.setBound(2, B::Max, c.hi);
        ChartModel loaded;
        ASSERT_TRUE(loaded.load(copy.save()));
        m.adopt(std::move(loaded));
        redraw();
        EXPECT_EQ(m.bound(2, B::Max), c.hi); // the model keeps what the file says
        // A pair given high to low is drawn low to high.
        EXPECT_DOUBLE_EQ(plot()->yAxis->range().lower, c.drawable ? std::min(c.lo, c.hi) : autoLo);
        EXPECT_DOUBLE_EQ(plot()->yAxis->range().upper, c.drawable ? std::max(c.lo, c.hi) : autoHi);
    }
}

TEST_F(ChartReadability, PointsAtTheAxisEndsAreDrawnWholeAndClearOfTheAxisLines)
{
    // The first and last points sit exactly on the ends of both fixed ranges.
    ChartGroup& g = view.model().group(1);
    g.setNumSeries(1);
    g.setX(1, 1, 1);
    g.setY(1, 1, 0);
    g.setX(1, 2, 10);
    g.setY(1, 2, 20);
    g.style(1).symbol = { Shape::FilledCircle, 9, rgb(0, 0, 255) };
    g.style(1).line.pattern = LinePattern::None;
    view.model().setBound(1, B::Min, 1);
    view.model().setBound(1, B::Max, 10);
    view.model().setBound(2, B::Min, 0);
    view.model().setBound(2, B::Max, 20);
    redraw();

    const QImage image = view.toImage();
    const QColor blue(0, 0, 255);
    for (int p : { 1, 2 }) {
        const QPoint c = view.pixelOf(1, 1, p)->toPoint();
        for (const QPoint d : { QPoint(-3, 0), QPoint(3, 0), QPoint(0, -3), QPoint(0, 3) })
            EXPECT_EQ(image.pixelColor(c + d), blue) << p << " " << d.x() << "," << d.y();
    }
    // The axis lines stand off: the left axis line is left of the first symbol's left edge.
    const double firstLeft = view.pixelOf(1, 1, 1)->x() - 4.5;
    EXPECT_LT(plot()->yAxis->axisRect()->left() - plot()->yAxis->offset(), firstLeft);
    EXPECT_GT(plot()->yAxis->offset(), 4);
}

TEST_F(ChartReadability, SecondGroupSeriesOneHasItsOwnDefaultLook)
{
    ChartModel m;
    m.group(1).setNumSeries(1);
    m.group(2).setNumSeries(1);
    EXPECT_NE(m.group(2).style(1).line.color, m.group(1).style(1).line.color);
    EXPECT_NE(m.group(2).style(1).symbol.color, m.group(1).style(1).symbol.color);
    // Saved and loaded, the looks stay.
    ChartModel back;
    ASSERT_TRUE(back.load(m.save()));
    EXPECT_EQ(back.group(2).style(1), m.group(2).style(1));
}

TEST_F(ChartReadability, RadarValueAxisStartsAtZeroOrARoundedMinimum)
{
    const struct {
        double values[3];
        double ratio; // distance of the first vertex from the centre over that of the largest
    } cases[] = {
        { { 5, 10, 20 }, 0.25 }, // from 0: 5 / 20
        { { -37, 10, 20 }, 3.0 / 60 }, // from -40: (-37 + 40) / (20 + 40)
    };
    for (const auto& c : cases) {
        ChartModel& m = view.model();
        ChartGroup& g = m.group(1);
        g.setChartType(ChartType::Radar);
        g.setNumSeries(1);
        for (int p = 1; p <= 3; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, c.values[p - 1]);
        }
        redraw();
        const QPointF centre = view.plotAreaRect().center();
        const double first = QLineF(centre, *view.pixelOf(1, 1, 1)).length();
        const double largest = QLineF(centre, *view.pixelOf(1, 1, 3)).length();
        EXPECT_NEAR(first / largest, c.ratio, 0.02) << c.values[0];
    }
}

TEST_F(ChartReadability, DrawnOnceWhenShownAndNotAgainByAPicture)
{
    ChartView fresh;
    // The plot library draws its empty plot once after it is made; only what follows counts.
    QApplication::processEvents();
    int draws = 0;
    QObject::connect(
        static_cast<QCustomPlot*>(fresh.plotWidget()), &QCustomPlot::afterReplot, [&] { ++draws; });
    ChartGroup& g = fresh.model().group(1);
    g.setNumSeries(1);
    for (int p = 1; p <= 50; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, p % 5);
    }
    fresh.refresh();
    fresh.resize(300, 200);
    fresh.show();
    fresh.resize(500, 300);
    fresh.resize(640, 480);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(draws, 1);

    const QImage picture = fresh.toImage(QSize(1024, 768));
    EXPECT_EQ(picture.size(), QSize(1024, 768));
    QApplication::processEvents();
    EXPECT_EQ(draws, 1);
    // The window's layout is back at its own size: the point under a pixel is found there.
    const QPoint at = fresh.pixelOf(1, 1, 10)->toPoint();
    EXPECT_EQ(fresh.pointAt(at).point, 10);
}

TEST_F(ChartReadability, LegendStandsWhereItsAnchorSays)
{
    fillLine(10, 5, 1);
    view.model().group(1).seriesLabels() = QStringList { QStringLiteral("Series one") };
    const struct {
        int anchor;
        const char* side;
    } cases[] = { { Anchor::East, "right" }, { Anchor::West, "left" }, { Anchor::North, "above" },
        { Anchor::South, "below" } };
    for (const auto& c : cases) {
        view.model().legend().anchor = c.anchor;
        redraw();
        const QRectF plotArea = view.plotAreaRect();
        // Walk from the plot area's middle outwards on the anchor's side until the legend is hit.
        const QPointF mid = plotArea.center();
        bool found = false;
        for (int d = 1; d < 600 && !found; ++d) {
            QPointF at = mid;
            if (c.anchor == Anchor::East)
                at.setX(plotArea.right() + d);
            else if (c.anchor == Anchor::West)
                at.setX(plotArea.left() - d);
            else if (c.anchor == Anchor::North)
                at.setY(plotArea.top() - d);
            else
                at.setY(plotArea.bottom() + d);
            if (at.x() < 0 || at.y() < 0 || at.x() >= view.width() || at.y() >= view.height())
                break;
            found = view.pointAt(at.toPoint()).region == Region::Legend;
        }
        EXPECT_TRUE(found) << c.side;
    }
}

TEST_F(ChartReadability, TickMarksFollowTheTickSpacing)
{
    fillLine(10, 0, 10);
    Axis& y = view.model().axis(2);
    y.numSpacing = { 10, false };
    y.tickSpacing = { 2.5, false };
    view.model().setBound(2, B::Min, 0);
    view.model().setBound(2, B::Max, 60);
    redraw();
    QVector<double> ticks, subTicks;
    plot()->yAxis->ticker()->generate(
        plot()->yAxis->range(), QLocale::c(), QLatin1Char('g'), 6, ticks, &subTicks, nullptr);
    ASSERT_GE(ticks.size(), 2);
    const double step = ticks[1] - ticks[0];
    int between = 0;
    for (double s : subTicks)
        between += s > ticks[0] && s < ticks[1];
    EXPECT_EQ(between, static_cast<int>(std::round(step / 2.5)) - 1);
}

// Box bodies at the ends of an automatic x axis are drawn whole: the axis keeps half a slot beyond them,
// which on this 600-pixel chart is wider than half a 60-pixel body.
TEST_F(ChartReadability, BoxBodiesAtTheAxisEndsAreDrawnWhole)
{
    ChartGroup& g = view.model().group(1);
    g.setChartType(ChartType::Candle);
    g.setNumSeries(4);
    const double values[3][4] = { { 12, 4, 10, 6 }, { 14, 5, 11, 7 }, { 13, 3, 9, 5 } };
    for (int p = 1; p <= 3; ++p)
        for (int s = 1; s <= 4; ++s) {
            g.setX(s, p, p);
            g.setY(s, p, values[p - 1][s - 1]);
        }
    g.style(1).symbol.size = 60;
    g.style(1).fill.pattern = FillPattern::None;
    redraw();
    const QRectF area = view.plotAreaRect();
    const double first = view.pixelOfValue(1, 8).x();
    const double last = view.pixelOfValue(3, 8).x();
    EXPECT_GE(first - 30, area.left());
    EXPECT_LE(last + 30, area.right());
}
