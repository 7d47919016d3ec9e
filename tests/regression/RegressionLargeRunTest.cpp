// The quick paths of long regressions (number runs in the report, radix-sorted residuals, plot heights from
// an estimate, rounding with the mode set once) against the plain computation they stand in for.
#include "statistics/StatisticsViewFixture.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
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

namespace {

class RegressionLargeRun : public StatisticsViewFixture {
protected:
    std::vector<analysis::DataChart*> charts() const
    {
        std::vector<analysis::DataChart*> out;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* d = qobject_cast<analysis::DataChart*>(w); d && !d->isUnloaded())
                out.push_back(d);
        return out;
    }
};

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

// 6,000 pairs: beyond the library's normal scores, the radix sort's start and the report size whose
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
        const double dx = x[i] - fit.meanX, dy = y[i] - fit.meanY;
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
    ASSERT_EQ(plot.numPoints(1), n + 3);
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
    EXPECT_EQ(scatter.x(1, 1500), x[1499]);
    EXPECT_EQ(scatter.y(1, n), y.back());
}
