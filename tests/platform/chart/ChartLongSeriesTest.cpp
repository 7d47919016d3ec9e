// Long series: whole-series writes, few readable labels on a 100,000-point axis, one drawing per
// picture, and symbols stamped from pictures that sit where their paths would be drawn.
#include "PixelCount.h"
#include "TestSupport.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace chart;
using B = ChartModel::Bound;

namespace {

constexpr double LongNaN = std::numeric_limits<double>::quiet_NaN();

// A control chart's look: the statistic with symbols, the three limits as lines, labels 1..n on x
// and the limit labels on y2.
void fillLongControlChart(ChartModel& m, int n, double centre, double spread, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(centre, spread);
    ChartGroup& g = m.group(1);
    g.setNumSeries(4);
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int p = 1; p <= n; ++p) {
        xs[size_t(p - 1)] = p;
        ys[size_t(p - 1)] = normal(gen);
    }
    g.assignX(1, xs);
    g.assignY(1, std::vector<double>(size_t(n), centre + 3 * spread));
    g.assignY(2, std::vector<double>(size_t(n), centre));
    g.assignY(3, std::vector<double>(size_t(n), centre - 3 * spread));
    g.assignY(4, ys);
    for (int s = 1; s <= 3; ++s) {
        g.style(s).symbol.shape = Shape::None;
        g.style(s).line = { s == 2 ? LinePattern::Solid : LinePattern::ShortDash, 1, rgb(255, 0, 0) };
    }
    g.style(4).symbol = { Shape::FilledCircle, 9, rgb(0, 0, 255) };
    g.style(4).line = { LinePattern::Solid, 1, rgb(0, 0, 255) };
    Axis& x = m.axis(1);
    x.annotationMethod = Annotation::ValueLabels;
    for (int p = 1; p <= n; ++p)
        x.addValueLabel(p, QString::number(p));
    Axis& y2 = m.axis(3);
    y2.annotationMethod = Annotation::ValueLabels;
    y2.addValueLabel(centre + 3 * spread, QStringLiteral("UCL= %1").arg(centre + 3 * spread));
    y2.addValueLabel(centre, QStringLiteral("CL= %1").arg(centre));
    y2.addValueLabel(centre - 3 * spread, QStringLiteral("LCL= %1").arg(centre - 3 * spread));
    m.header().text = QStringLiteral("xbar-R control chart");
    m.chartArea().plotAreaBoxed = true;
    m.setBound(1, B::Min, 0.5);
    m.setBound(1, B::Max, n + 0.5);
    m.setBound(2, B::Min, centre - 5 * spread);
    m.setBound(2, B::Max, centre + 5 * spread);
    m.setBound(3, B::Min, centre - 5 * spread);
    m.setBound(3, B::Max, centre + 5 * spread);
}

} // namespace

TEST(ChartLongSeries, WholeSeriesWritesLeaveWhatPointWritesLeave)
{
    struct Case {
        const char* name;
        std::vector<double> x; // for series 1 (empty: none written)
        std::vector<double> y2; // for series 2
        int before; // points series 2 had before
    };
    const double hole = HoleValue;
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases {
        { "plain", { 1, 2, 3 }, { 5, 6, 7 }, 0 },
        { "holes and non-finite", { 1, 2, 3, 4, 5 }, { LongNaN, 6, hole, inf, -2 }, 0 },
        { "shorter than before", { 1, 2 }, { 5, 6 }, 6 },
        { "longer than x", { 1, 2 }, { 5, 6, 7, 8 }, 1 },
        { "x longer than y", { 1, 2, 3, 4 }, { 5 }, 0 },
        { "empty", {}, {}, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartGroup byPoint, whole;
        for (ChartGroup* g : { &byPoint, &whole }) {
            g->setNumSeries(2);
            g->setNumPoints(2, c.before);
        }
        // Point writes as builders make them: the count first, then every value written.
        for (size_t p = 0; p < c.x.size(); ++p)
            byPoint.setX(1, int(p + 1), c.x[p]);
        byPoint.setNumPoints(2, int(c.y2.size()));
        for (size_t p = 0; p < c.y2.size(); ++p)
            byPoint.setY(2, int(p + 1), c.y2[p]);

        whole.assignX(1, c.x);
        whole.assignY(2, c.y2);
        EXPECT_TRUE(byPoint == whole);
        ASSERT_EQ(whole.numPoints(1), int(c.x.size()));
        ASSERT_EQ(whole.numPoints(2), int(c.y2.size()));
        for (int p = 1; p <= whole.numPoints(2); ++p) {
            EXPECT_EQ(whole.y(2, p), byPoint.y(2, p)) << p;
            // Series 2 has no x of its own: it takes series 1's, and beyond them stands at its number.
            EXPECT_FALSE(whole.hasOwnX(2, p));
            EXPECT_EQ(whole.x(2, p), p <= int(c.x.size()) ? c.x[size_t(p - 1)] : double(p));
        }
    }

    // Own x values beyond a shortened series are gone, and x written later still lands.
    ChartGroup g;
    g.setNumSeries(2);
    g.assignX(2, { 10, 20, 30 });
    g.assignY(2, { 1, 2 });
    EXPECT_EQ(g.numPoints(2), 2);
    EXPECT_FALSE(g.hasOwnX(2, 3));
    g.setX(2, 4, 40);
    EXPECT_EQ(g.numPoints(2), 4);
    EXPECT_EQ(g.x(2, 2), 20);
    EXPECT_FALSE(g.hasOwnX(2, 3));
    EXPECT_EQ(g.x(2, 4), 40);
    EXPECT_EQ(g.y(2, 4), HoleValue);
}

TEST(ChartLongSeries, AHundredThousandLabelsGiveFewTicksThatDoNotOverlap)
{
    ChartView view;
    view.resize(1024, 768);
    fillLongControlChart(view.model(), 100000, 74.002, 0.01, 3);
    view.show();
    QApplication::processEvents();
    const QImage picture = view.toImage(QSize(1024, 768));
    ASSERT_FALSE(picture.isNull());

    const auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    const QVector<double> ticks = plot->xAxis->tickVector();
    const QVector<QString> labels = plot->xAxis->tickVectorLabels();
    ASSERT_GE(ticks.size(), 3);
    EXPECT_LE(ticks.size(), 30);
    ASSERT_EQ(labels.size(), ticks.size());
    const QFontMetricsF metrics(plot->xAxis->tickLabelFont());
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(labels[i], QString::number(ticks[i])); // each tick keeps its own sample's label
        if (i == 0)
            continue;
        const double apart = plot->xAxis->coordToPixel(ticks[i]) - plot->xAxis->coordToPixel(ticks[i - 1]);
        const double room
            = (metrics.horizontalAdvance(labels[i]) + metrics.horizontalAdvance(labels[i - 1])) / 2;
        EXPECT_GT(apart, room) << labels[i - 1].toStdString() << " " << labels[i].toStdString();
    }

    // Twenty-five samples keep every label.
    ChartView few;
    few.resize(1024, 768);
    fillLongControlChart(few.model(), 25, 74.002, 0.01, 4);
    few.show();
    QApplication::processEvents();
    const auto* fewPlot = static_cast<QCustomPlot*>(few.plotWidget());
    EXPECT_EQ(fewPlot->xAxis->tickVector().size(), 25);
    EXPECT_EQ(fewPlot->xAxis->tickVectorLabels().value(24), QStringLiteral("25"));
}

TEST(ChartLongSeries, DrawnOnceFromTheMomentItIsMadeAndNotAgainByExports)
{
    ChartView view;
    int draws = 0;
    QObject::connect(
        static_cast<QCustomPlot*>(view.plotWidget()), &QCustomPlot::afterReplot, [&] { ++draws; });
    fillLongControlChart(view.model(), 500, 74.002, 0.01, 5);
    view.resize(800, 500);
    view.show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(draws, 1); // the plot's own queued drawing of its empty self is not made

    for (int k = 0; k < 2; ++k)
        EXPECT_FALSE(view.toImage(QSize(1024, 768)).isNull());
    QApplication::processEvents();
    EXPECT_EQ(draws, 1);
}

TEST(ChartLongSeries, StampedSymbolsLookLikeTheirPaths)
{
    // Red symbols on white, far apart, no lines: each symbol's pixels compared with the same symbol
    // drawn as a path by the plot library's own shape drawing, at the same place.
    for (int shape : { Shape::FilledCircle, Shape::Circle, Shape::FilledTriangle, Shape::Box }) {
        SCOPED_TRACE(shape);
        ChartView view;
        view.resize(640, 400);
        ChartGroup& g = view.model().group(1);
        g.setNumSeries(1);
        for (int p = 1; p <= 24; ++p) {
            g.setX(1, p, p + 0.13 * p);
            g.setY(1, p, std::sin(p * 0.7) * 10 + 0.37 * p);
        }
        g.style(1).symbol = { shape, 11, rgb(255, 0, 0) };
        g.style(1).line.pattern = LinePattern::None;
        ChartModel& m = view.model();
        m.chartArea().plotAreaBoxed = false;
        m.chartArea().plotBackground = White;
        m.chartArea().background = White;
        m.frame().background = White;
        for (int a : { 1, 2 })
            m.axis(a).gridStyle.pattern = LinePattern::None;
        m.setBound(1, B::Min, -2);
        m.setBound(1, B::Max, 32);
        m.setBound(2, B::Min, -20);
        m.setBound(2, B::Max, 30);
        view.show();
        QApplication::processEvents();
        const QImage shown = view.toImage().convertToFormat(QImage::Format_RGB32);

        for (int p = 1; p <= 24; ++p) {
            const QPointF at = *view.pixelOf(1, 1, p);
            // The chart's painter draws antialiased shapes half a pixel on.
            QImage path(21, 21, QImage::Format_RGB32);
            path.fill(Qt::white);
            const QPoint corner(int(std::floor(at.x())) - 10, int(std::floor(at.y())) - 10);
            {
                QCPPainter painter(&path);
                painter.setRenderHint(QPainter::Antialiasing);
                QPen pen(QColor(255, 0, 0), 1);
                pen.setCosmetic(true);
                const QCPScatterStyle style(symbolPath(shape), pen,
                    symbolIsFilled(shape) ? QBrush(QColor(255, 0, 0)) : QBrush(Qt::NoBrush), 11);
                style.applyTo(&painter, pen);
                style.drawShape(&painter, at.x() + 0.5 - corner.x(), at.y() + 0.5 - corner.y());
            }
            double inkShown = 0, inkPath = 0;
            int worst = 0;
            for (int y = 0; y < 21; ++y) {
                for (int x = 0; x < 21; ++x) {
                    const int a = qGreen(shown.pixel(corner + QPoint(x, y)));
                    const int b = qGreen(path.pixel(x, y));
                    inkShown += 255 - a;
                    inkPath += 255 - b;
                    worst = std::max(worst, std::abs(a - b));
                }
            }
            EXPECT_NEAR(inkShown, inkPath, inkPath * 0.05) << "point " << p;
            EXPECT_LE(worst, 96) << "point " << p; // an edge moves by at most an eighth of a pixel
        }
    }
}

// What a user sees of a control chart of 25 to 100,000 points, positive and negative: the limits drawn
// at their places (the axis runs over the centre +- 5 spreads, so the limits at +- 3 spreads sit 0.3 of
// the plot's height either side of the centre line), and the points spread between them as the data are,
// neither flattened nor clipped: the highest and the lowest blue pixel are where the largest and the
// smallest value lie, give or take the marker's radius. ORVEX_SHOTS keeps the pictures for a look.
TEST(ChartLongSeries, PicturesShowTheLimitsAndTheSpreadOfThePoints)
{
    struct Shot {
        const char* name;
        int n;
        double centre;
        double spread;
    };
    const Shot shots[] = { { "samples25", 25, 74.002, 0.01 }, { "samples500", 500, 74.002, 0.01 },
        { "samples100000", 100000, 74.002, 0.01 }, { "negative500", 500, -74.002, 0.01 } };
    const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        ChartView view;
        view.resize(1024, 768);
        fillLongControlChart(view.model(), s.n, s.centre, s.spread, 7);
        view.show();
        QApplication::processEvents();
        const QImage picture = view.toImage(QSize(1024, 768));
        ASSERT_EQ(picture.size(), QSize(1024, 768));
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            picture.save(dir + QStringLiteral("/chart_%1.png").arg(QLatin1String(s.name)));
        }
        // The upper and lower limits show at least where no point covers them; the centre line, where it
        // shows (100,000 points hide it), lies halfway.
        const std::vector<double> limits
            = testing_support::horizontalLines(picture, testing_support::limitRed, 150);
        ASSERT_GE(limits.size(), 2u);
        ASSERT_LE(limits.size(), 3u);
        const double upper = limits.front(), lower = limits.back(), centre = (upper + lower) / 2;
        if (limits.size() == 3) {
            EXPECT_NEAR(limits[1], centre, 1);
        }
        const double sigmaRows = (lower - upper) / 6; // one spread, in rows
        EXPECT_GT(sigmaRows, 768 * 0.6 / 6 * 0.7); // the plot takes most of the picture's height

        // The data's own extremes, from the values given to the chart.
        const ChartGroup& g = std::as_const(view).model().group(1);
        double top = -1e300, bottom = 1e300;
        for (int p = 1; p <= s.n; ++p) {
            top = std::max(top, g.y(4, p));
            bottom = std::min(bottom, g.y(4, p));
        }
        const double expectTop = centre - (top - s.centre) / s.spread * sigmaRows;
        const double expectBottom = centre + (s.centre - bottom) / s.spread * sigmaRows;
        const QList<int> blue = testing_support::rowsWithColour(picture, QColor(0, 0, 255), 1, 40);
        ASSERT_FALSE(blue.isEmpty());
        const double radius = 9 / 2.0 + 1.5;
        EXPECT_NEAR(blue.first(), expectTop - radius + 1, radius) << "highest point " << top;
        EXPECT_NEAR(blue.last(), expectBottom + radius - 1, radius) << "lowest point " << bottom;
    }
}
