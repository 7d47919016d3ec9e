// The regression's three windows and the normality test's plot, from the tools to the charts, headless.
#include "statistics/StatisticsViewFixture.h"

#include "AxisNumbers.h"
#include "ChartPixels.h"

#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "regression/Normality.h"

#include <QFont>
#include <QFontMetricsF>
#include <qcustomplot.h>

#include <random>

using namespace statistics::testing;

class RegressionCharts : public StatisticsViewFixture {
protected:
    static const chart::ChartModel& model(const analysis::DataChart* w) { return w->DataChartView()->model(); }
    // A picture of each window's pages, kept only when ORVEX_SHOTS names a folder.
    static void shoot(analysis::DataChart* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
        if (dir.isEmpty())
            return;
        for (int page = 0; page < w->DataChartTab()->count(); ++page) {
            if (!w->DataChartTab()->isTabVisible(page))
                continue;
            w->DataChartTab()->setCurrentIndex(page);
            QApplication::processEvents();
            w->grab().save(QDir(dir).filePath(name + QStringLiteral("-%1.png").arg(page)));
        }
    }
};

namespace {

// The y values series s draws, holes left out.
std::vector<double> drawnY(const chart::ChartGroup& g, int s)
{
    std::vector<double> out;
    for (int k = 1; k <= g.numPoints(s); ++k)
        if (!chart::isHole(g.y(s, k)))
            out.push_back(g.y(s, k));
    return out;
}

const QStringList PercentLabels = {"1", "5", "10", "20", "30", "40", "50", "60", "70", "80", "90", "95", "99"};

}  // namespace

// Worked example (1, 1), (2, 3), (3, 2): b1 0.5, b0 1, R^2 0.25, adjusted R^2 1 - 1.5 / 1 = -0.5 (shown
// with its sign), residuals -0.5, 1, -0.5 at fitted 1.5, 2, 2.5; residual sd sqrt(0.75); W' 0.75
// (symmetric scores); heights for n = 3: 1.579208, 2.4, 3.220792 (2.4 + z((i - 0.3) / 3.4)).
TEST_F(RegressionCharts, ThreeWindowsOfTheWorkedExample)
{
    column(1, {"1", "2", "3"});
    column(2, {"1", "3", "2"});
    select(1, 1, 2, 3);
    selection("1", "2");
    click("mnuSimpleReg");
    EXPECT_EQ(transcript(), (QStringList{"Simple linear regression generation is completed",
                                         "Scatterplot generation is starting", "Scatterplot generation is completed"}));
    const std::vector<analysis::DataChart*> w = charts();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(report(), w[2]);

    // First window: report and residuals against fitted values.
    EXPECT_EQ(w[0]->caption(), QStringLiteral("Simple linear regression"));
    EXPECT_EQ(w[0]->tag(), QStringLiteral("2"));
    EXPECT_EQ(w[0]->DataChartTab()->currentIndex(), 0);
    EXPECT_TRUE(w[0]->isVisible());
    const chart::ChartModel& r = model(w[0]);
    EXPECT_EQ(r.header().text, QStringLiteral("R^2 = 0.25   Adjusted R^2 = -0.5"));
    EXPECT_EQ(r.axis(1).title, QStringLiteral("Y hat"));
    EXPECT_EQ(r.axis(2).title, QStringLiteral("Residual"));
    ASSERT_EQ(r.group(1).numSeries(), 1);
    ASSERT_EQ(r.group(1).numPoints(1), 3);
    const double fx[] = {1.5, 2, 2.5}, fy[] = {-0.5, 1, -0.5};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(r.group(1).x(1, k), fx[k - 1], 1e-12) << k;
        EXPECT_NEAR(r.group(1).y(1, k), fy[k - 1], 1e-12) << k;
    }
    EXPECT_EQ(r.group(1).style(1).symbol.shape, chart::Shape::FilledCircle);
    EXPECT_EQ(r.group(1).style(1).symbol.color, chart::rgb(0, 0, 255));
    EXPECT_EQ(r.group(1).style(1).line.pattern, chart::LinePattern::None);
    // Working columns hidden beside the report: ascending residuals and their normal scores.
    const grid::SheetModel& g = *w[0]->DataView();
    for (int c : {6, 7, 9, 10, 11})
        EXPECT_TRUE(g.colHidden(c)) << c;
    for (int c : {1, 2, 3, 4, 5, 8})
        EXPECT_FALSE(g.colHidden(c)) << c;
    EXPECT_EQ(g.text(10, 1).toDouble(), -0.5);
    EXPECT_EQ(g.text(10, 3).toDouble(), 1.0);
    EXPECT_NEAR(g.text(11, 1).toDouble(), -0.846284375321634, 1e-12);  // E[X(1)] of 3 normals: -3/(2 sqrt(pi))
    EXPECT_TRUE(g.fontBold(1, 5));

    // Second window: the residuals' normal probability plot and W.
    EXPECT_EQ(w[1]->caption(), QStringLiteral("Normality test"));
    EXPECT_EQ(w[1]->tag(), QStringLiteral("2"));
    EXPECT_EQ(w[1]->DataChartTab()->currentIndex(), 0);
    const chart::ChartModel& p = model(w[1]);
    EXPECT_EQ(p.header().text, QStringLiteral("Normal Probability Plot for Residual"));
    EXPECT_EQ(p.axis(1).title, QStringLiteral("x"));
    EXPECT_EQ(p.axis(2).title, QStringLiteral("Percent(%)"));
    QStringList labels;
    for (const chart::ValueLabel& l : p.axis(2).valueLabels)
        labels << l.text;
    EXPECT_EQ(labels, PercentLabels);
    EXPECT_DOUBLE_EQ(p.bound(2, chart::ChartModel::Bound::Min), 0.0737);
    EXPECT_DOUBLE_EQ(p.bound(2, chart::ChartModel::Bound::Max), 4.7263);
    const chart::ChartGroup& pg = p.group(1);
    ASSERT_EQ(pg.numPoints(1), 3);
    ASSERT_EQ(pg.numPoints(2), 3);
    const double px[] = {-0.5, -0.5, 1}, py[] = {1.579208, 2.4, 3.220792};
    const double lx[] = {-2.014634896823, 0, 2.014634896823}, ly[] = {0.0737, 2.4, 4.7263};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(pg.x(1, i), px[i - 1], 1e-12) << i;
        EXPECT_NEAR(pg.y(1, i), py[i - 1], 1e-12) << i;
        // The line's own x values, not the points'.
        EXPECT_TRUE(pg.hasOwnX(2, i)) << i;
        EXPECT_NEAR(pg.x(2, i), lx[i - 1], 1e-11) << i;
        EXPECT_NEAR(pg.y(2, i), ly[i - 1], 1e-12) << i;
    }
    EXPECT_EQ(pg.style(1).symbol.color, chart::rgb(255, 0, 0));
    EXPECT_EQ(pg.style(2).line.color, chart::rgb(0, 0, 255));
    EXPECT_EQ(pg.style(2).symbol.shape, chart::Shape::None);
    // Shapiro and Wilk (1965), 5 % point for n = 3: 0.767, above 0.75.
    EXPECT_EQ(rows(*w[1]->DataView(), 1, 3),
              (QStringList{" Shapiro-Wilk Test(Normailty Test for Residual)|Test result",
                           "W = 0.75|Reject H0(=Normal distribution)", "|"}));

    // Third window: the pairs with the fitted line.
    EXPECT_EQ(w[2]->caption(), QStringLiteral("Scatterplot"));
    EXPECT_EQ(w[2]->tag(), QStringLiteral("1"));
    EXPECT_FALSE(w[2]->DataChartTab()->isTabVisible(1));
    const chart::ChartModel& s = model(w[2]);
    EXPECT_EQ(s.header().text,
              QStringLiteral("Scatterplot ( fitted regression line : Y = 1 + 0.5 X,   correlation coefficient(r) = 0.5 )"));
    EXPECT_EQ(s.axis(1).title, QStringLiteral("x"));
    EXPECT_EQ(s.axis(2).title, QStringLiteral("y"));
    const chart::ChartGroup& sg = s.group(1);
    const double sy[] = {1, 3, 2};
    ASSERT_EQ(sg.numPoints(1), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(sg.x(1, i), double(i));
        EXPECT_EQ(sg.y(1, i), sy[i - 1]);
    }
    // The fitted line from the least to the greatest x: (1, 1.5) to (3, 2.5).
    ASSERT_EQ(sg.numPoints(2), 2);
    EXPECT_EQ(sg.x(2, 1), 1.0);
    EXPECT_NEAR(sg.y(2, 1), 1.5, 1e-12);
    EXPECT_EQ(sg.x(2, 2), 3.0);
    EXPECT_NEAR(sg.y(2, 2), 2.5, 1e-12);
    EXPECT_EQ(sg.style(1).symbol.shape, chart::Shape::Circle);
    EXPECT_EQ(sg.style(2).line.color, chart::rgb(255, 0, 0));
    const grid::SheetModel& d = *w[2]->DataView();
    EXPECT_EQ(rows(d, 0, 0).value(0),
              QStringLiteral("X(i)|Y(i)|X(i) - bar X|Y(i) - bar Y|(X(i) - bar X) * (Y(i) - bar Y)|(X(i) - bar X)^2"));
    EXPECT_EQ(d.text(0, 4), QStringLiteral("Sum"));
    EXPECT_EQ(rows(d, 4, 4).value(0), QStringLiteral("2|2|0|0|1|2"));
}

// Independent computation (python3, exact fractions) for x 1..6, y 11.85 10.8 10.3 9.35 8.6 8.0:
// b0 12.49666667, b1 -0.76571429, |r| 0.99647304296, R^2 0.992958525346, adjusted 0.99119816.
// Slope exactly 0 for (1, 1), (2, 2), (3, 1): b0 4/3, adjusted R^2 1 - (2/3) / (1/3) = -1.
TEST_F(RegressionCharts, HeadersBySlopeSign)
{
    struct Case {
        const char* what;
        QStringList x, y;
        const char* residualHeader;
        const char* scatterHeader;
    };
    const Case cases[] = {
        {"negative slope", {"1", "2", "3", "4", "5", "6"}, {"11.85", "10.8", "10.3", "9.35", "8.6", "8.0"},
         "R^2 = 0.992958525346   Adjusted R^2 = 0.99119816",
         "Scatterplot ( fitted regression line : Y = 12.49666667 -0.76571429 X,   correlation coefficient(r) = "
         "-0.99647304296 )"},
        {"zero slope", {"1", "2", "3"}, {"1", "2", "1"}, "Adjusted R^2 = -1",
         "Scatterplot ( fitted regression line : Y = 1.33333333,   correlation coefficient(r) = 0 )"},
        // b = -2E-9, 0 at 8 decimals, keeps its sign; a = 4.9999999987 + 4E-9; y1 = y2 with y3 apart gives
        // |r| = sqrt(3) / 2, R^2 = 0.75 and adjusted 1 - 0.25 * 2 / 1 = 0.5.
        {"falling slope of 0 at 8 decimals", {"1", "2", "3"}, {"5", "5", "4.999999996"},
         "R^2 = 0.75   Adjusted R^2 = 0.5",
         "Scatterplot ( fitted regression line : Y = 5 -0 X,   correlation coefficient(r) = -0.866025403784 )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 10);
        column(1, c.x);
        column(2, c.y);
        select(1, 1, 2, c.x.size());
        restartTranscript();
        selection("1", "2");
        click("mnuSimpleReg");
        const std::vector<analysis::DataChart*> w = charts();
        ASSERT_GE(w.size(), 3u);
        EXPECT_EQ(model(w[w.size() - 3]).header().text, QString::fromLatin1(c.residualHeader));
        EXPECT_EQ(model(w.back()).header().text, QString::fromLatin1(c.scatterHeader));
        for (analysis::DataChart* d : w)
            d->close();
    }
}

// The scatter window's header holds the fitted line and r: in a window narrower than it, as the windows
// stand when tiled, it is drawn smaller and whole, clear of both edges of the chart.
TEST_F(RegressionCharts, LongScatterHeaderReadsWholeInNarrowWindows)
{
    for (int r = 1; r <= 30; ++r) {
        const double x = 10 + 0.1 * ((r * 37) % 50);
        sheet().setText(1, r, QString::number(x, 'f', 1));
        sheet().setText(2, r, QString::number(2.5 + 0.04 * x + 0.002 * ((r * 7919) % 21 - 10), 'f', 3));
    }
    select(1, 1, 2, 30);
    selection("1", "2");
    click("mnuSimpleReg");
    analysis::DataChart* scatter = report();
    ASSERT_NE(scatter, nullptr);
    ASSERT_EQ(scatter->caption(), QStringLiteral("Scatterplot"));
    ASSERT_GT(model(scatter).header().text.size(), 100);
    chart::ChartView& view = *scatter->DataChartView();
    for (int width : { 380, 450, 530, 600, 700 }) {
        SCOPED_TRACE(width);
        scatter->resize(width, 460);
        const QImage image = chartpixels::picture(view);
        const QRect header(0, 0, image.width(), int(view.plotAreaRect().top()) - 10);
        ASSERT_GT(header.height(), 8);
        const QList<int> ink = testing_support::inkColumns(image, header);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.front(), 2);
        EXPECT_LE(ink.back(), image.width() - 3);
        // In letters that read: on two lines where one would be too small, each line at least 9 pixels
        // high (the 12-point header is about 12).
        for (const auto& [top, bottom] : testing_support::inkBands(image, header))
            EXPECT_GE(bottom - top + 1, 9);
    }
}

TEST_F(RegressionCharts, SelectionLostBeforeTheWindowsOpen)
{
    column(1, {"1", "2", "3", "4"});
    column(2, {"2", "1", "4", "3"});
    select(1, 1, 2, 4);
    runner.expect(analysis::Selection::FormName, [this](QDialog* d) {
        auto* s = static_cast<analysis::Selection*>(d);
        s->SelList1->setCurrentRow(0);
        s->SelList2->setCurrentRow(1);
        sheet().clearSelection();
        s->SelOk->click();
    });
    click("mnuSimpleReg");
    EXPECT_EQ(transcript(), (QStringList{"! Select valid data"}));
    EXPECT_EQ(openReports(), 0);
    EXPECT_EQ(report(), nullptr);
}

// Heights for n = 2: 2.4 + z(0.7 / 2.4) and 2.4 + z(1.7 / 2.4) = 1.851478 and 2.948522 (python3
// statistics.NormalDist().inv_cdf). Estimated line: mean 5, sd sqrt(2) * 2 = 2.828427..; given: 4 and 1.
TEST_F(RegressionCharts, NormalityPlotOpensBehindItsReport)
{
    struct Case {
        const char* what;
        QString mean, sigma;
        double m, s;
    };
    const Case cases[] = {
        {"estimated", {}, {}, 5, 2.8284271247461903},
        {"given", "4", "1", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 10);
        column(1, {"7", "3"});
        select(1, 1, 1, 2);
        restartTranscript();
        normality(c.mean, c.sigma);
        click("mnuNormalTest");
        EXPECT_EQ(transcript(), (QStringList{"Normality test is completed"}));
        analysis::DataChart* w = report();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->tag(), QStringLiteral("2"));
        EXPECT_EQ(w->caption(), QStringLiteral("Normality test"));
        EXPECT_EQ(w->DataChartTab()->currentIndex(), 1);
        EXPECT_TRUE(w->DataChartTab()->isTabVisible(0));
        const chart::ChartModel& m = model(w);
        EXPECT_EQ(m.header().text, QStringLiteral("Normal Probability Plot"));
        const chart::ChartGroup& g = m.group(1);
        EXPECT_EQ(g.x(1, 1), 3.0);
        EXPECT_EQ(g.x(1, 2), 7.0);
        EXPECT_NEAR(g.y(1, 1), 1.851478, 1e-12);
        EXPECT_NEAR(g.y(1, 2), 2.948522, 1e-12);
        EXPECT_EQ(g.numPoints(1), 2);
        EXPECT_NEAR(g.x(2, 1), c.m - 2.3263 * c.s, 1e-12);
        EXPECT_NEAR(g.x(2, 2), c.m, 1e-12);
        EXPECT_NEAR(g.x(2, 3), c.m + 2.3263 * c.s, 1e-12);
        EXPECT_EQ(drawnY(g, 2), (std::vector<double>{0.0737, 2.4, 4.7263}));
        w->close();
    }
}

// From 70 values on, the outer plotting positions lie beyond 1 % and 99 %: the scale reaches out to
// them and keeps its 13 labels, and the outermost symbols are drawn whole. Lowest heights by python3
// with mpmath: 2.4 + z(0.7 / (n + 0.4)) to 6 decimals, 0.071515 for n = 70, -0.589127 for n = 500;
// the heights are symmetric about 2.4.
TEST_F(RegressionCharts, NormalPlotReachesOutToItsTails)
{
    struct Case {
        const char* what;
        int n;
        bool residuals;
        double lowest;
    };
    const Case cases[] = {
        {"70 values", 70, false, 0.071515},
        {"500 values", 500, false, -0.589127},
        {"500 residuals", 500, true, -0.589127},
    };
    const chart::SymbolStyle red{chart::Shape::FilledCircle, 10, chart::rgb(255, 0, 0)};
    const int whole = chartpixels::loneSymbolPixels(red);
    ASSERT_GT(whole, 40);
    std::mt19937 gen(11);
    std::normal_distribution<double> part(74.002, 0.01), noise(0, 0.004);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 3, 600);
        for (int r = 1; r <= c.n; ++r) {
            const double x = part(gen);
            sheet().setText(1, r, QString::number(x, 'f', 4));
            sheet().setText(2, r, QString::number(-3.2 * (x - 74) - 0.5 + noise(gen), 'f', 4));
        }
        analysis::DataChart* w = nullptr;
        if (c.residuals) {
            select(1, 1, 2, c.n);
            selection("1", "2");
            click("mnuSimpleReg");
            ASSERT_EQ(charts().size(), 3u);
            w = charts()[1];
        } else {
            select(1, 1, 1, c.n);
            normality();
            click("mnuNormalTest");
            w = report();
        }
        ASSERT_NE(w, nullptr);
        const chart::ChartModel& m = model(w);
        const chart::ChartGroup& g = m.group(1);
        ASSERT_EQ(g.numPoints(1), c.n);
        EXPECT_NEAR(g.y(1, 1), c.lowest, 1e-12);
        EXPECT_NEAR(g.y(1, c.n), 4.8 - c.lowest, 1e-12);
        for (int axis : {2, 3}) {
            const double lo = m.bound(axis, chart::ChartModel::Bound::Min);
            const double hi = m.bound(axis, chart::ChartModel::Bound::Max);
            for (int i = 1; i <= c.n; ++i) {
                EXPECT_GE(g.y(1, i), lo) << i;
                EXPECT_LE(g.y(1, i), hi) << i;
            }
            EXPECT_LE(lo, 0.0737);
            EXPECT_GE(hi, 4.7263);
        }
        QStringList labels;
        for (const chart::ValueLabel& l : m.axis(2).valueLabels)
            labels << l.text;
        EXPECT_EQ(labels, PercentLabels);

        // What the user sees: the lowest and highest points whole, inside the plot area.
        w->DataChartTab()->setCurrentIndex(0);
        w->resize(900, 620);
        QApplication::processEvents();
        chart::ChartView* view = w->DataChartView();
        const QImage image = chartpixels::picture(*view);
        const QRectF plot = view->plotAreaRect();
        for (int i : {1, c.n}) {
            const std::optional<QPointF> at = view->pixelOf(1, 1, i);
            ASSERT_TRUE(at.has_value());
            // The axis ends map to the plot area's edge pixels (a whole pixel either way).
            EXPECT_TRUE(plot.adjusted(-1.5, -1.5, 1.5, 1.5).contains(*at)) << i;
            EXPECT_GE(chartpixels::symbolPixels(image, *at, red.size, QColor(255, 0, 0)), whole * 9 / 10) << i;
        }
        shoot(w, QStringLiteral("normal-plot-%1%2").arg(c.n).arg(c.residuals ? "-residuals" : ""));
        for (analysis::DataChart* d : charts())
            d->close();
    }
}

// Twelve pairs at a trillion: x = 1..12, y = 1000000000000.5 + 0.002 x + a deviation of at most 0.0004,
// typed to 4 decimals. The fitted values span about 0.022 at 1000000000000.5, so the residual chart's x
// axis needs thousandths, 16 and 17 significant digits, to tell its ticks apart.
TEST_F(RegressionCharts, ResidualAxisAtATrillionTellsItsTicksApart)
{
    const char* deviation[] = {"3", "-2", "4", "0", "-4", "1", "2", "-3", "0", "4", "-1", "-2"};
    QStringList xs, ys;
    for (int i = 1; i <= 12; ++i) {
        xs << QString::number(i);
        // 0.5 + 0.002 i in ten-thousandths: 5000 + 20 i, and the deviation.
        ys << QStringLiteral("1000000000000.%1").arg(5000 + 20 * i + QString::fromLatin1(deviation[i - 1]).toInt());
    }
    column(1, xs);
    column(2, ys);
    select(1, 1, 2, 12);
    selection("1", "2");
    click("mnuSimpleReg");
    const std::vector<analysis::DataChart*> w = charts();
    ASSERT_EQ(w.size(), 3u);
    chart::ChartView& view = *w[0]->DataChartView();
    ASSERT_EQ(view.model().axis(1).title, QStringLiteral("Y hat"));
    w[0]->show();
    chartpixels::picture(view);
    const auto* plot = static_cast<const QCustomPlot*>(view.plotWidget());
    const testing_support::DrawnAxis yHat{plot->xAxis->tickVector(), plot->xAxis->tickVectorLabels()};
    SCOPED_TRACE(QStringList(yHat.texts.cbegin(), yHat.texts.cend()).join(QStringLiteral(" | ")).toStdString());
    EXPECT_GE(yHat.ticks.size(), 3);
    testing_support::expectToldApart(yHat, false);
    shoot(w[0], QStringLiteral("regression-residuals-trillion"));
}

// Realistic data for a look: 500 parts near 74.002 with a negative response, and their normality.
TEST_F(RegressionCharts, FiveHundredPartsForALook)
{
    std::mt19937 gen(3);
    std::normal_distribution<double> part(74.002, 0.01), noise(0, 0.004);
    for (int r = 1; r <= 500; ++r) {
        const double x = part(gen);
        sheet().setText(1, r, QString::number(x, 'f', 4));
        sheet().setText(2, r, QString::number(-3.2 * (x - 74) - 0.5 + noise(gen), 'f', 4));
    }
    select(1, 1, 2, 500);
    selection("1", "2");
    click("mnuSimpleReg");
    const std::vector<analysis::DataChart*> w = charts();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(model(w[0]).group(1).numPoints(1), 500);
    EXPECT_EQ(model(w[1]).group(1).numPoints(1), 500);
    EXPECT_EQ(model(w[2]).group(1).numPoints(1), 500);
    // Residuals of a least-squares line sum to zero: the fitted normal passes 2.4 near x = 0.
    EXPECT_NEAR(model(w[1]).group(1).x(2, 2), 0, 1e-12);
    shoot(w[0], QStringLiteral("regression-residuals"));
    shoot(w[1], QStringLiteral("regression-normality"));
    shoot(w[2], QStringLiteral("regression-scatter"));
    select(1, 1, 1, 500);
    normality();
    click("mnuNormalTest");
    ASSERT_NE(report(), nullptr);
    EXPECT_EQ(model(report()).group(1).numPoints(1), 500);
    shoot(report(), QStringLiteral("normality"));
}

// 1000 pairs in small units: x = k / 1000 with k = 74000 + (37 i mod 101), y = -(3200 (k - 74000) +
// (7919 i mod 2001) - 1000) / 10^6. Reference by python3: exact least squares on the texts
// (fractions), the F p-value by mpmath's incomplete beta (3.7e-2206, 0 in double), W' of the residuals
// with the expected normal order statistics integrated by mpmath (0.955903373616644, first score
// -3.24143576913344); the 5 % point at n = 1000 is 0.99694 (Royston 1993).
TEST_F(RegressionCharts, ThousandPairsAgainstAnIndependentComputation)
{
    const int n = 1000;
    for (int i = 1; i <= n; ++i) {
        const int k = 74000 + (i * 37) % 101;
        const int noise = (i * 7919) % 2001 - 1000;
        sheet().setText(1, i, QString::number(k / 1000.0, 'f', 3));
        sheet().setText(2, i, QString::number(-(3200.0 * (k - 74000) + noise) / 1e6, 'f', 6));
    }
    select(1, 1, 2, n);
    selection("1", "2");
    click("mnuSimpleReg");
    const std::vector<analysis::DataChart*> w = charts();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(model(w[0]).header().text, QStringLiteral("R^2 = 0.999961674326   Adjusted R^2 = 0.99996164"));
    EXPECT_EQ(model(w[2]).header().text,
              QStringLiteral("Scatterplot ( fitted regression line : Y = 236.80654269 -3.20008843 X,   "
                             "correlation coefficient(r) = -0.999980836979 )"));
    const grid::SheetModel& g = *w[0]->DataView();
    const int t = n + 2;
    EXPECT_NEAR(g.text(2, t + 2).toDouble(), 8.69628924713924, 5e-8);
    EXPECT_NEAR(g.text(5, t + 2).toDouble(), 26038987.390056062, 1e-2);
    EXPECT_EQ(g.text(8, t + 2), QStringLiteral("0"));
    EXPECT_NEAR(g.text(2, t + 3).toDouble(), 0.0003333039237908044, 5e-9);
    EXPECT_EQ(g.text(3, t + 3), QStringLiteral("998"));
    EXPECT_NEAR(g.text(4, t + 3).toDouble(), 3.339718675258561e-07, 5e-9);
    EXPECT_NEAR(g.text(2, t + 4).toDouble(), 8.696622551063031, 5e-9);
    EXPECT_NEAR(g.text(11, 1).toDouble(), -3.24143576913344, 1e-9);
    EXPECT_EQ(rows(*w[1]->DataView(), 2, 2).value(0), QStringLiteral("W = 0.955903|Reject H0(=Normal distribution)"));
    EXPECT_EQ(model(w[1]).group(1).numPoints(1), n);
}

// The residual chart turns both its titles, "Y hat" under the x axis as "Residual" beside the y axis: under
// the axis line and its numbers, the title's ink stands as tall as the level text is wide and as wide as it
// is tall (its tight box in the title's font, Arial 10), centred under the plot area.
TEST_F(RegressionCharts, ResidualChartTurnsItsXTitleAsItsYTitle)
{
    column(1, { "1", "2", "3" });
    column(2, { "1", "3", "2" });
    select(1, 1, 2, 3);
    selection("1", "2");
    click("mnuSimpleReg");
    const std::vector<analysis::DataChart*> w = charts();
    ASSERT_EQ(w.size(), 3u);
    chart::ChartView& view = *w[0]->DataChartView();
    ASSERT_EQ(view.model().axis(1).title, QStringLiteral("Y hat"));
    w[0]->show();
    const QImage image = chartpixels::picture(view);
    const QRect plot = view.plotAreaRect().toRect();
    const QRect below(plot.left(), plot.bottom() + 1, plot.width(), image.height() - plot.bottom() - 1);
    // The axis line with its ticks, the axis' numbers, then the title (the blank between its words parts it).
    const std::vector<std::pair<int, int>> bands = testing_support::inkBands(image, below);
    ASSERT_GE(bands.size(), 3u);
    const QRect title(plot.left(), bands[2].first, plot.width(), bands.back().second - bands[2].first + 1);
    const QList<int> columns = testing_support::inkColumns(image, title);
    ASSERT_FALSE(columns.isEmpty());
    const QRectF level
        = QFontMetricsF(QFont(QStringLiteral("Arial"), 10)).tightBoundingRect(QStringLiteral("Y hat"));
    // Within a fifth: the faintest smoothed pixels at the ends do not count as ink.
    EXPECT_NEAR(title.height(), level.width(), level.width() / 5);
    EXPECT_NEAR(columns.back() - columns.front() + 1, level.height(), level.height() / 5);
    EXPECT_NEAR(plot.left() + (columns.front() + columns.back()) / 2.0, plot.center().x(), 3);
    shoot(w[0], QStringLiteral("regression-residual-titles"));
}
