// The quick paths of long regressions (number runs in the report, residuals sorted on keys, plot heights from
// an estimate, rounding with the mode set once) against the plain computation they stand in for.
#include "statistics/StatisticsViewFixture.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "graphs/Scatterplot.h"
#include "regression/NormalPlot.h"
#include "regression/Normality.h"
#include "regression/RegressionFit.h"
#include "statistics/EstimationWindow.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace statistics::testing;

class RegressionLargeRun : public StatisticsViewFixture {};

namespace {

QString regLargeText(double v, int decimals)
{
    return basic::numberText(decimals < 0 ? v : basic::roundHalfEven(v, decimals));
}

// The report with every number as its own text cell, in row order per column: the plain way of writing it.
statistics::ReportGrid regLargeAsTexts(const statistics::ReportGrid& g)
{
    statistics::ReportGrid plain = g;
    plain.numberColumns.clear();
    std::vector<double> buffer;
    for (const statistics::ReportNumbers& n : g.numberColumns) {
        const std::span<const double> v = n.values(buffer);
        for (std::size_t k = 0; k < v.size(); ++k)
            plain.set(n.col, n.firstRow + static_cast<int>(k), basic::numberText(v[k]));
    }
    std::stable_sort(plain.cells.begin(), plain.cells.end(),
                     [](const statistics::ReportCell& a, const statistics::ReportCell& b) { return a.row < b.row; });
    return plain;
}

}  // namespace

TEST(RegressionQuickPaths, SortedAscendingAsStdSort)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::mt19937 gen(18);
    std::normal_distribution<double> z;
    std::uniform_int_distribution<int> pick(0, 9);
    for (int n : {0, 1, 5, 4095, 4096, 20011, 300000}) {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v) {
            switch (pick(gen)) {
            case 0: x = 0.0; break;
            case 1: x = -0.0; break;
            case 2: x = std::ldexp(z(gen), -1070); break;  // subnormal
            case 3: x = z(gen) * 1e300; break;
            case 4: x = std::round(z(gen) * 10) / 10; break;  // many equal values
            case 5: x = pick(gen) == 0 ? inf : -inf; break;
            default: x = z(gen) * 0.004;
            }
        }
        std::vector<double> expected = v;
        std::sort(expected.begin(), expected.end());
        const std::vector<double> got = regression::sortedAscending(v);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "n " << n << " at " << i;
        // Every value kept, zeros with their signs included.
        const auto negativeZeros = [](const std::vector<double>& a) {
            return std::count_if(a.begin(), a.end(), [](double x) { return x == 0 && std::signbit(x); });
        };
        EXPECT_EQ(negativeZeros(got), negativeZeros(v)) << n;
    }
}

TEST(RegressionQuickPaths, RoundingAllAsOneByOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.5e-8,  1.5e-8,  2.5e-8, -2.5e-8, 2.5,     -2.5,         0.125, 74.002123455,
                             8.99e7,  9.01e7,  9e15,   1e300,   -1e300,  inf,          -inf,  4.9999999999e-9,
                             -0.0,    0.0,     1e-320, 1.0 / 3, 2.0 / 3, 123456.123456785};
    std::mt19937 gen(3);
    std::normal_distribution<double> z;
    for (int i = 0; i < 100000; ++i)
        v.push_back(z(gen) * std::pow(10.0, i % 17 - 8));
    for (int decimals : {6, 8, 15}) {
        std::vector<double> all = v;
        regression::roundHalfEvenAll(all, decimals);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double one = basic::roundHalfEven(v[i], decimals);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(all[i]), std::bit_cast<std::uint64_t>(one))
                << v[i] << " at " << decimals;
        }
    }
    std::vector<double> nan = {std::nan("")};
    regression::roundHalfEvenAll(nan, 8);
    EXPECT_TRUE(std::isnan(nan[0]));
}

TEST(RegressionQuickPaths, PlotHeightsAsTheExactQuantiles)
{
    namespace S = regression::NormalPlotScale;
    for (int n : {0, 1, 2, 3, 7, 50, 5000, 5001, 100003, 1000000}) {
        const std::vector<double> h = S::heights(n);
        ASSERT_EQ(h.size(), static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(h[static_cast<std::size_t>(i - 1)], S::height(S::position(i, n))) << i << " of " << n;
    }
}

// 6,000 pairs: beyond the library's normal scores, the key sort's start and the report size whose
// columns are measured by their longest texts. A few responses reach past 10^7, where texts are written to
// count them. Every cell, width and plotted point is compared with the plain computation.
TEST_F(RegressionLargeRun, ReportAndPlotsAsThePlainComputation)
{
    const int n = 6000;
    std::mt19937 gen(18);
    std::normal_distribution<double> part(74.002, 0.01), noise(0, 0.004);
    sheet().setMaxRows(n + 10);
    for (int i = 1; i <= n; ++i) {
        const double x = part(gen);
        const double y = i % 1500 == 0 ? 12345678.12345 + i : -3.2 * (x - 74) + noise(gen);
        sheet().setText(1, i, QString::number(x, 'f', 4));
        sheet().setText(2, i, QString::number(y, 'f', 5));
    }
    select(1, 1, 2, n);
    selection("1", "2");
    click("mnuSimpleReg");
    const std::vector<analysis::DataChart*> w = charts();
    ASSERT_EQ(w.size(), 3u) << (prompter.calls.empty() ? std::string() : prompter.calls.back().text.toStdString())
                            << transcript().join(u'|').toStdString();

    std::vector<double> x, y;
    for (int i = 1; i <= n; ++i) {
        x.push_back(sheet().value(1, i));
        y.push_back(sheet().value(2, i));
    }
    regression::LineFit fit;
    ASSERT_TRUE(regression::fitLine(x, y, fit));
    std::vector<double> sorted = fit.residuals;
    std::sort(sorted.begin(), sorted.end());
    const std::vector<double> scores = regression::normalScores(n);
    const grid::SheetModel& g = *w[0]->DataView();
    for (int k = 1; k <= n; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        const double dx = fit.deviationX(x[i]), dy = fit.deviationY(y[i]);
        const QString expected[] = {regLargeText(x[i], 8),
                                    regLargeText(y[i], 8),
                                    regLargeText(fit.fitted[i], 8),
                                    regLargeText(fit.residuals[i], 8),
                                    QString(),
                                    regLargeText(dx * dy, -1),
                                    regLargeText(dx * dx, -1),
                                    QString(),
                                    regLargeText(dy, 6),
                                    regLargeText(sorted[i], -1),
                                    regLargeText(scores[i], -1)};
        for (int c = 1; c <= 11; ++c)
            ASSERT_EQ(g.text(c, k), expected[c - 1]) << c << "," << k;
    }

    // The widths as the same report written text by text gives them.
    regression::ResidualNormality res;
    ASSERT_TRUE(regression::residualNormality(fit, res));
    const statistics::ReportGrid plain = regLargeAsTexts(regression::regressionGrid(x, y, fit, res));
    grid::SheetModel plainModel;
    grid::SheetView plainView;
    plainView.setSheetModel(&plainModel);
    statistics::writeReportGrid(plainModel, plain);
    statistics::fitReportColumns(plainView, plain);
    for (int c = 1; c <= 11; ++c)
        EXPECT_EQ(g.colWidth(c), plainModel.colWidth(c)) << "column " << c;
    EXPECT_GT(g.colWidth(1), 17);  // the long values and "(significance level 5%)" widened it

    // The residuals' normal plot: ascending residuals at the exact heights of their positions.
    const chart::ChartGroup& plot = w[1]->DataChartView()->model().group(1);
    ASSERT_EQ(plot.numPoints(1), n);
    namespace S = regression::NormalPlotScale;
    for (int i = 1; i <= n; ++i) {
        ASSERT_EQ(plot.x(1, i), sorted[static_cast<std::size_t>(i - 1)]) << i;
        ASSERT_EQ(plot.y(1, i), S::height(S::position(i, n))) << i;
    }
    // A look at the long report's data page, kept only when ORVEX_SHOTS names a folder.
    if (const QString dir = qEnvironmentVariable("ORVEX_SHOTS"); !dir.isEmpty()) {
        w[0]->DataChartTab()->setCurrentIndex(1);
        QApplication::processEvents();
        w[0]->grab().save(QDir(dir).filePath(QStringLiteral("regression-6000-report.png")));
    }
    // The scatterplot still has every pair.
    const chart::ChartGroup& scatter = w[2]->DataChartView()->model().group(1);
    ASSERT_EQ(scatter.numPoints(1), n);
    for (int k = 1; k <= n; ++k) {
        ASSERT_EQ(scatter.x(1, k), x[static_cast<std::size_t>(k - 1)]) << k;
        ASSERT_EQ(scatter.y(1, k), y[static_cast<std::size_t>(k - 1)]) << k;
    }
    // Its fitted line through the two ends, to 6 decimals; every pair's fitted point, the line's points
    // when it ran through all of them, lies between the ends.
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    auto fitted6 = [&fit](double at) {
        return basic::roundHalfEven(fit.shiftY + (fit.meanOffsetY + fit.slope * fit.deviationX(at)), 6);
    };
    ASSERT_EQ(scatter.numPoints(2), 2);
    EXPECT_EQ(scatter.x(2, 1), *lo);
    EXPECT_EQ(scatter.y(2, 1), fitted6(*lo));
    EXPECT_EQ(scatter.x(2, 2), *hi);
    EXPECT_EQ(scatter.y(2, 2), fitted6(*hi));
    const double low = std::min(fitted6(*lo), fitted6(*hi)), high = std::max(fitted6(*lo), fitted6(*hi));
    for (double at : x)
        ASSERT_TRUE(fitted6(at) >= low && fitted6(at) <= high) << at;

    // The residual chart: every fitted value against its residual, unrounded, in row order.
    const chart::ChartGroup& residuals = w[0]->DataChartView()->model().group(1);
    ASSERT_EQ(residuals.numSeries(), 1);
    ASSERT_EQ(residuals.numPoints(1), n);
    for (int k = 1; k <= n; ++k) {
        ASSERT_EQ(residuals.x(1, k), fit.fitted[static_cast<std::size_t>(k - 1)]) << k;
        ASSERT_EQ(residuals.y(1, k), fit.residuals[static_cast<std::size_t>(k - 1)]) << k;
    }
    // The normal plot's line: its own three points at the 1 %, 50 % and 99 % heights.
    ASSERT_EQ(plot.numPoints(2), 3);
    const double ends[] = {res.mean - S::Z99 * res.sigma, res.mean, res.mean + S::Z99 * res.sigma};
    const double heights[] = {S::Bottom, S::Centre, S::Top};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(plot.x(2, k), ends[k - 1]) << k;
        EXPECT_EQ(plot.y(2, k), heights[k - 1]) << k;
    }
}

// The scatterplot's line drawn through its two ends against the line through every pair in row order
// (x running back and forth): the same course on the picture. Drawn once instead of back and forth over
// itself, its edge shading is lighter, so line pixels are compared one pixel apart.
TEST_F(RegressionLargeRun, ScatterLineThroughItsEndsTakesTheCourseOfTheLineThroughEveryPair)
{
    std::mt19937 gen(5);
    std::normal_distribution<double> part(74.002, 0.01), noise(0, 0.004);
    graphs::ScatterResult r;
    for (int i = 0; i < 2000; ++i) {
        const double xi = std::round(part(gen) * 1e4) / 1e4;
        r.x.push_back(xi);
        r.y.push_back(-3.2 * (xi - 74) + noise(gen));
    }
    r.b = -3.2;
    r.a = 3.2 * 74;
    r.r = 0.99;
    r.shiftX = 74; // the line through (74, 0)
    chart::ChartView ends, every;
    graphs::fillScatterChart(r, ends.model(), QStringLiteral("Scatterplot"), QStringLiteral("x"), QStringLiteral("y"));
    graphs::fillScatterChart(r, every.model(), QStringLiteral("Scatterplot"), QStringLiteral("x"), QStringLiteral("y"));
    // The line as it was written before: y at every pair's x, the x shared with the pairs.
    chart::ChartGroup& g = every.model().group(1);
    std::vector<double> line;
    for (double xi : r.x)
        line.push_back(basic::roundHalfEven(r.a + r.b * xi, 6));
    g.assignY(2, line);
    g.assignX(2, std::vector<double>(line.size(), std::numeric_limits<double>::quiet_NaN()));
    ASSERT_FALSE(g.hasOwnX(2, 1));
    ASSERT_EQ(g.x(2, 7), r.x[6]);
    auto isLine = [](QRgb p) { return qRed(p) - std::max(qGreen(p), qBlue(p)) > 60; };
    // Whether a line pixel lies at (px, py) or next to it.
    auto nearLine = [&isLine](const QImage& im, int px, int py) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = px + dx, y = py + dy;
                if (x >= 0 && y >= 0 && x < im.width() && y < im.height() && isLine(im.pixel(x, y)))
                    return true;
            }
        return false;
    };
    for (const QSize size : {QSize(800, 600), QSize(400, 300)}) {
        SCOPED_TRACE(size.width());
        const QImage a = ends.toImage(size).convertToFormat(QImage::Format_RGB32);
        const QImage b = every.toImage(size).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), b.size());
        if (const QString dir = qEnvironmentVariable("ORVEX_SHOTS"); !dir.isEmpty()) {
            a.save(QDir(dir).filePath(QStringLiteral("scatter-line-ends-%1.png").arg(size.width())));
            b.save(QDir(dir).filePath(QStringLiteral("scatter-line-every-%1.png").arg(size.width())));
        }
        int linePixels = 0, strays = 0, otherDiffer = 0;
        for (int py = 0; py < a.height(); ++py)
            for (int px = 0; px < a.width(); ++px) {
                const QRgb p = a.pixel(px, py), q = b.pixel(px, py);
                linePixels += isLine(p);
                if ((isLine(p) && !nearLine(b, px, py)) || (isLine(q) && !nearLine(a, px, py)))
                    ++strays;
                // Away from the line both pictures are the same pixels.
                if (p != q && !nearLine(a, px, py) && !nearLine(b, px, py))
                    ++otherDiffer;
            }
        EXPECT_GT(linePixels, size.width() / 2); // the line is there, corner to corner
        EXPECT_EQ(strays, 0);
        EXPECT_EQ(otherDiffer, 0);
    }
}

// The report's tables stand in the nine rows after the pairs, and the grid ends at 1,000,000 rows: at
// most 999,991 pairs leave them room. That many are reported with the tables in full; one more is
// refused before any window. Pairs x = 1..n, y = 2x + 1 + (-1)^x; the degrees of freedom n - 2 and
// n - 1 are counted, not computed.
TEST_F(RegressionLargeRun, PairsUpToTheRoomTheReportNeeds)
{
    constexpr int largest = 999991;
    std::vector<double> x(largest + 1), y(largest + 1);
    for (int i = 1; i <= largest + 1; ++i) {
        x[static_cast<std::size_t>(i - 1)] = i;
        y[static_cast<std::size_t>(i - 1)] = 2.0 * i + 1 + (i % 2 == 0 ? 1 : -1);
    }
    sheet().setMaxRows(largest + 1);
    sheet().setNumbers(1, 1, x);
    sheet().setNumbers(2, 1, y);

    select(1, 1, 2, largest + 1);
    restartTranscript();
    selection("1", "2");
    click("mnuSimpleReg");
    EXPECT_EQ(transcript(), (QStringList{"! Improper data for simple linear regression\r\n\r"
                                         "The report holds at most 999991 pairs.",
                                         "Cancel simple linear regression"}));
    EXPECT_TRUE(charts().empty());

    select(1, 1, 2, largest);
    restartTranscript();
    selection("1", "2");
    click("mnuSimpleReg");
    const std::vector<analysis::DataChart*> w = charts();
    ASSERT_EQ(w.size(), 3u) << transcript().join(u'|').toStdString();
    const grid::SheetModel& g = *w[0]->DataView();
    EXPECT_EQ(g.maxRows(), grid::MaxGridSize);
    EXPECT_EQ(g.text(1, largest), QStringLiteral("999991"));
    const int t = largest + 2;
    EXPECT_EQ(g.text(1, t), QStringLiteral(" ANOVA Table"));
    EXPECT_EQ(g.text(1, t + 2), QStringLiteral("Regression"));
    EXPECT_EQ(g.text(3, t + 3), QStringLiteral("999989"));
    EXPECT_EQ(g.text(3, t + 4), QStringLiteral("999990"));
    EXPECT_EQ(g.text(1, t + 6), QStringLiteral("(significance level 1%)"));
    EXPECT_EQ(g.text(2, t + 6), QStringLiteral(" Reject H0"));
    // The scatter window's sum row follows the pairs too.
    EXPECT_EQ(w[2]->DataView()->text(grid::RowNumberCol, largest + 1), QStringLiteral("Sum"));
}
