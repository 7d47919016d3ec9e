// Regression, correlation and the normality test on data that share a large common part (lengths near
// 10,000,000.1 um, values near 1e12): every number the windows show against the exact statistic of the
// values the worksheet holds. The expected texts are printed by shifted_reference.py beside this file
// (exact fractions of the held doubles; square roots, normal scores and p-values by mpmath).
#include "statistics/StatisticsViewFixture.h"

#include "ShiftedTexts.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "regression/Correlation.h"
#include "regression/NormalPlot.h"
#include "regression/Normality.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace statistics::testing;
using testing_support::expectShown;
using testing_support::ShiftedCase;
using testing_support::shiftedSteps;
using testing_support::shiftedTexts;

namespace {

const ShiftedCase RegShiftedRegression[] = {
    { "offset 0", 0,
        {
            { "row 1", "0.185|2.938|2.1703558|0.7676442" },
            { "row 2", "25.104|27.999|27.0912773|0.9077227" },
            { "row 3", "50.111|53.165|52.10020557|1.06479443" },
            { "row 4", "75.513|77.745|77.50416431|0.24083569" },
            { "row 5", "100.043|101.315|102.03605581|-0.72105581" },
            { "row 6", "125.773|127.351|127.76803983|-0.41703983" },
            { "SSR", "2429158.22057325" },
            { "F", "3168869.67781116" },
            { "p", "0" },
            { "SSE", "26.06335631" },
            { "MSE", "0.7665693" },
            { "Syy", "2429184.28392956" },
            { "residual header", "R^2 = 0.999989270737   Adjusted R^2 = 0.99998896" },
            { "scatter header", "Scatterplot ( fitted regression line : Y = 1.98534154 + 1.00007711 X,   correlation coefficient(r) = 0.999994635354 )" },
            { "sums", "437.943|439.962111|0|0|2428970.923802|2428783.641472" },
            { "residual W", "W = 0.950508" },
        } },
    { "offset 1e6", 1000000000,
        {
            { "row 1", "1000000.185|1000002.938|1000002.1703558|0.7676442" },
            { "row 2", "1000025.104|1000027.999|1000027.0912773|0.9077227" },
            { "row 3", "1000050.111|1000053.165|1000052.10020557|1.06479443" },
            { "row 4", "1000075.513|1000077.745|1000077.50416431|0.24083569" },
            { "row 5", "1000100.043|1000101.315|1000102.03605581|-0.72105581" },
            { "row 6", "1000125.773|1000127.351|1000127.76803983|-0.41703983" },
            { "SSR", "2429158.22057331" },
            { "F", "3168869.67783494" },
            { "p", "0" },
            { "SSE", "26.06335631" },
            { "MSE", "0.7665693" },
            { "Syy", "2429184.28392962" },
            { "residual header", "R^2 = 0.999989270737   Adjusted R^2 = 0.99998896" },
            { "scatter header", "Scatterplot ( fitted regression line : Y = -75.12417408 + 1.00007711 X,   correlation coefficient(r) = 0.999994635354 )" },
            { "sums", "1000437.943|1000439.962111|0|0|2428970.923802|2428783.641472" },
            { "residual W", "W = 0.950508" },
        } },
    { "offset 1e7 + 0.1", 10000000100,
        {
            { "row 1", "10000000.285|10000003.038|10000002.2703558|0.7676442" },
            { "row 2", "10000025.204|10000028.099|10000027.1912773|0.9077227" },
            { "row 3", "10000050.211|10000053.265|10000052.2002056|1.06479443" },
            { "row 4", "10000075.613|10000077.845|10000077.6041643|0.24083569" },
            { "row 5", "10000100.143|10000101.415|10000102.1360558|-0.72105581" },
            { "row 6", "10000125.873|10000127.451|10000127.8680398|-0.41703983" },
            { "SSR", "2429158.22057249" },
            { "F", "3168869.67670907" },
            { "p", "0" },
            { "SSE", "26.06335631" },
            { "MSE", "0.7665693" },
            { "Syy", "2429184.2839288" },
            { "residual header", "R^2 = 0.999989270737   Adjusted R^2 = 0.99998896" },
            { "scatter header", "Scatterplot ( fitted regression line : Y = -769.10982112 + 1.00007711 X,   correlation coefficient(r) = 0.999994635354 )" },
            { "sums", "10000438.043|10000440.062111|0|0|2428970.923801|2428783.641472" },
            { "residual W", "W = 0.950508" },
        } },
    { "offset 1e12", 1000000000000000,
        {
            { "row 1", "1000000000000.19|1000000000002.94|1000000000002.17|0.7675885" },
            { "row 2", "1000000000025.1|1000000000028|1000000000027.09|0.90775546" },
            { "row 3", "1000000000050.11|1000000000053.17|1000000000052.1|1.0648834" },
            { "row 4", "1000000000075.51|1000000000077.74|1000000000077.5|0.24090177" },
            { "row 5", "1000000000100.04|1000000000101.31|1000000000102.04|-0.72107411" },
            { "row 6", "1000000000125.77|1000000000127.35|1000000000127.77|-0.4170293" },
            { "SSR", "2429158.34941413" },
            { "F", "3168836.14170317" },
            { "p", "0" },
            { "SSE", "26.06363352" },
            { "MSE", "0.76657746" },
            { "Syy", "2429184.41304765" },
            { "residual header", "R^2 = 0.999989270624   Adjusted R^2 = 0.99998896" },
            { "scatter header", "Scatterplot ( fitted regression line : Y = -77165400.026299 + 1.00007717 X,   correlation coefficient(r) = 0.999994635297 )" },
            { "sums", "1000000000437.94|1000000000439.96|0|0|2428970.916897|2428783.498842" },
            { "residual W", "W = 0.95051" },
        } },
};

// These come from the same pairs as the regression table, so a change to regShiftedPairs makes
// both tables stale. The variances and the covariance divide by n - 1 = 35: the last two sums of
// the scatterplot's row give 2428970.923802 / 35 = 69399.16925 and 2428783.641472 / 35 =
// 69393.81833. The square of t is the regression's F: 1780.131927 squared is about 3168869.68.
const ShiftedCase RegShiftedCorrelation[] = {
    { "offset 0", 0,
        {
            { "r", "r = 0.99999464" },
            { "covariance", "69399.16925149" },
            { "variance 1", "69393.81832777" },
            { "variance 2", "69405.26525513" },
            { "t", "t = 1780.131927" },
            { "t p", "0.000000" },
            { "Z", "Z = 1.792632" },
            { "Z p", "0.073032" },
        } },
    { "offset 1e6", 1000000000,
        {
            { "r", "r = 0.99999464" },
            { "covariance", "69399.16925148" },
            { "variance 1", "69393.81832777" },
            { "variance 2", "69405.26525513" },
            { "t", "t = 1780.131927" },
            { "t p", "0.000000" },
            { "Z", "Z = 1.792632" },
            { "Z p", "0.073032" },
        } },
    { "offset 1e7 + 0.1", 10000000100,
        {
            { "r", "r = 0.99999464" },
            { "covariance", "69399.16925147" },
            { "variance 1", "69393.81832776" },
            { "variance 2", "69405.26525511" },
            { "t", "t = 1780.131927" },
            { "t p", "0.000000" },
            { "Z", "Z = 1.792632" },
            { "Z p", "0.073032" },
        } },
    { "offset 1e12", 1000000000000000,
        {
            { "r", "r = 0.99999464" },
            { "covariance", "69399.1690542" },
            { "variance 1", "69393.81425262" },
            { "variance 2", "69405.26894422" },
            { "t", "t = 1780.122508" },
            { "t p", "0.000000" },
            { "Z", "Z = 1.792601" },
            { "Z p", "0.073037" },
        } },
};

// The "line" entry must stay last in its case, since the test takes it with shown.back(). Its
// three numbers are the mean less 2.3263 standard deviations, the mean, and the mean plus as much:
// 0.209975 -/+ 0.12837 at offset 0, a standard deviation of about 0.05518.
const ShiftedCase RegShiftedNormality[] = {
    { "offset 0", 0,
        {
            { "W", "W = 0.95317074" },
            { "line", "0.08160516573721531|0.209975|0.33834483426278467" },
        } },
    { "offset 1e6", 1000000000,
        {
            { "W", "W = 0.95317074" },
            { "line", "1000000.0816051657|1000000.209975|1000000.3383448343" },
        } },
    { "offset 1e7 + 0.1", 10000000100,
        {
            { "W", "W = 0.95317074" },
            { "line", "10000000.181605166|10000000.309975|10000000.438344834" },
        } },
    { "offset 1e12", 1000000000000000,
        {
            { "W", "W = 0.95316903" },
            { "line", "1000000000000.0815|1000000000000.21|1000000000000.3384" },
        } },
};

// The 36 pairs of the reference: x = 25 k + 0.000..1.000, y = 2 + x + noise, k = 0..35, both offset.
void regShiftedPairs(std::int64_t offset, std::vector<QString>& x, std::vector<QString>& y)
{
    // The pairs are built as whole thousandths, so the additions below are exact and rounding
    // enters only when the finished decimal texts are turned into doubles.
    const std::vector<std::int64_t> steps = shiftedSteps(3, 36, 500, 500), noise = shiftedSteps(6, 36, 0, 1500);
    std::vector<std::int64_t> xs, ys;
    for (std::size_t k = 0; k < 36; ++k) {
        // For k = 1 the step is 104, which makes x 25000 + 104 = 25104, shown as 25.104.
        xs.push_back(25000 * static_cast<std::int64_t>(k) + steps[k]);
        // y starts from the x just pushed, so that push must come first. For k = 1: 2000 + 25104 +
        // 895 = 27999, shown as 27.999.
        ys.push_back(2000 + xs.back() + noise[k]);
    }
    // Both columns get the same offset, which leaves y - x and the spread as they were, up to the
    // rounding of the doubles. Near 1e7 neighbouring doubles are 2^-29 (about 1.9e-9) apart and
    // only last digits of the expected texts move. Near 1e12 they are 2^-13 (about 0.000122)
    // apart, so the thousandths themselves are rounded, and that case's SSR ends in .34941413
    // where offset 0 has .22057325.
    x = shiftedTexts(offset, xs);
    y = shiftedTexts(offset, ys);
}

// The report functions called directly take doubles, while the window test types the texts into
// the worksheet. Starting both from the same texts keeps the tables comparable.
std::vector<double> regShiftedValues(const std::vector<QString>& texts)
{
    std::vector<double> out;
    for (const QString& t : texts)
        out.push_back(basic::numericValue(t));
    return out;
}

}  // namespace

class RegressionShifted : public StatisticsViewFixture {
protected:
    // Simple regression of the first column on the second over rows 1 to n: the windows it opened (the
    // report, the residuals, the scatter plot).
    std::vector<analysis::DataChart*> regressFirstRows(int n)
    {
        select(1, 1, 2, n);
        // Windows of earlier rounds may still be open, so the count before the command tells where
        // the new ones begin. This relies on charts() listing new windows after the old ones.
        const std::size_t before = charts().size();
        // The answer to the column choice is set up before the click, because the click runs the
        // command with its dialog.
        selection("1", "2");
        click("mnuSimpleReg");
        const std::vector<analysis::DataChart*> w = charts();
        // Should the list be shorter than before, min() keeps the start within it and the result
        // is empty. The caller's check for three windows then fails cleanly instead of an iterator
        // running past the end.
        return { w.begin() + std::ptrdiff_t(std::min(before, w.size())), w.end() };
    }
};

// The regression's three windows from its tool: report rows and ANOVA table, the residual chart's
// header, the residual W, the scatterplot's header and its row of sums.
TEST_F(RegressionShifted, RegressionWindowsShowTheExactStatistics)
{
    for (const ShiftedCase& c : RegShiftedRegression) {
        SCOPED_TRACE(c.name);
        std::vector<QString> x, y;
        regShiftedPairs(c.offset, x, y);
        // The cases share one sheet, so the previous offset's cells are cleared first; 40 rows
        // cover the 36 that are filled.
        sheet().clearRange(1, 1, 3, 40);
        for (int k = 0; k < 36; ++k) {
            // Cells are addressed by column, then row, both from 1, while the vectors count from
            // 0.
            sheet().setText(1, k + 1, x[static_cast<std::size_t>(k)]);
            sheet().setText(2, k + 1, y[static_cast<std::size_t>(k)]);
        }
        const std::vector<analysis::DataChart*> w = regressFirstRows(36);
        // An ASSERT, since w[0] to w[2] are indexed below: the report, the residuals and the
        // scatterplot, in that order.
        ASSERT_EQ(w.size(), 3u);
        const grid::SheetModel& g = *w[0]->DataView();
        std::map<std::string, QString> shown;
        for (int k = 1; k <= 6; ++k)
            shown["row " + std::to_string(k)] = QStringList{g.text(1, k), g.text(2, k), g.text(3, k), g.text(4, k)}.join(u'|');
        // The ANOVA table's title stands two rows below the last pair, here row 38. Its column
        // heads follow at t + 1, then Regression at t + 2 = 40, Error at 41 and Total at 42.
        const int t = 36 + 2;
        // The regression has one degree of freedom, so its mean square must be the same text as
        // its sum of squares.
        EXPECT_EQ(g.text(4, t + 2), g.text(2, t + 2));
        shown["SSR"] = g.text(2, t + 2);
        shown["F"] = g.text(5, t + 2);
        // The p-value is in column 8 because two blank columns follow F0 in column 5.
        shown["p"] = g.text(8, t + 2);
        shown["SSE"] = g.text(2, t + 3);
        shown["MSE"] = g.text(4, t + 3);
        shown["Syy"] = g.text(2, t + 4);
        // The line with R^2 is the header of the report window's own chart; the second window
        // supplies only W.
        shown["residual header"] = w[0]->DataChartView()->model().header().text;
        shown["residual W"] = w[1]->DataView()->text(1, 2);
        shown["scatter header"] = w[2]->DataChartView()->model().header().text;
        const grid::SheetModel& sums = *w[2]->DataView();
        QStringList sumRow;
        // Row 37 follows the 36 pairs. It holds the means of x and y, two zeros, then the sum of
        // cross products and the sum of squares of x about their means. The slope is the ratio of
        // the last two: 2428970.923802 / 2428783.641472 = 1.00007711.
        for (int col = 1; col <= 6; ++col)
            sumRow << sums.text(col, 37);
        shown["sums"] = sumRow.join(u'|');
        expectShown(shown, c);
    }
}

// Three close pairs near 10,000: F = SSR / MSE is shown to 8 decimals (15 digits) and needs both parts of
// the double-double SSR (its high part alone gives 1053352.13417731); p is the small upper tail of F(1, 1),
// shown to 15 decimals. Expected texts: three_pairs() of shifted_reference.py.
TEST_F(RegressionShifted, CloseFitShowsFAndPOfTheWholeRegressionSum)
{
    // The pairs are kept as decimal texts and typed as a user would type them, so the values under
    // test are the ones the worksheet makes of them.
    const char* pairs[3][2] = { { "10000.0316", "10000.096921" }, { "10000.0897", "10000.973538" },
        { "10000.0287", "10000.052127" } };
    for (int k = 0; k < 3; ++k) {
        sheet().setText(1, k + 1, QString::fromLatin1(pairs[k][0]));
        sheet().setText(2, k + 1, QString::fromLatin1(pairs[k][1]));
    }
    const std::vector<analysis::DataChart*> w = regressFirstRows(3);
    ASSERT_EQ(w.size(), 3u);
    const grid::SheetModel& g = *w[0]->DataView();
    // With three pairs the table's title is in row 5 and the Regression row is row 7. One degree
    // of freedom is left for the error, hence F(1, 1), whose upper tail is (2 / pi) * atan(1 /
    // sqrt(F)): sqrt(F) is about 1026.33, which gives about 0.00062029.
    const int t = 3 + 2;
    EXPECT_EQ(
        g.text(5, t + 2) + u'|' + g.text(8, t + 2), QStringLiteral("1053352.13417732|0.000620287737675"));
}

// The correlation report: r, covariance, the variances, the t test against 0 and Fisher's Z against
// 0.99999 (r is near 1: the statistics rest on 1 - r^2).
TEST(RegressionShiftedReports, CorrelationShowsTheExactStatistics)
{
    for (const ShiftedCase& c : RegShiftedCorrelation) {
        SCOPED_TRACE(c.name);
        std::vector<QString> xt, yt;
        regShiftedPairs(c.offset, xt, yt);
        const std::vector<double> x = regShiftedValues(xt), y = regShiftedValues(yt);
        // The third argument is the correlation tested against. With 0 the report gives the t
        // test; with another value, as in the next call, Fisher's Z.
        const statistics::ReportOutcome t = regression::correlationReport(x, y, 0, 5, 1, 2);
        // The float literal is part of the expected value. 0.99999f widens to about 0.99998998642,
        // and Z = (atanh(r) - atanh(rho)) * sqrt(36 - 3) is then 1.792632; the double 0.99999
        // would give about 1.7887.
        const statistics::ReportOutcome z =
            regression::correlationReport(x, y, static_cast<double>(0.99999f), 5, 1, 2);
        ASSERT_FALSE(t.refused());
        ASSERT_FALSE(z.refused());
        std::map<std::string, QString> shown;
        shown["r"] = t.grid.text(2, 2);
        // The cell holds a label before " = " and the table only the number. Without that
        // separator the section would be empty and the comparison would fail.
        shown["covariance"] = t.grid.text(2, 4).section(QStringLiteral(" = "), 1);
        shown["variance 1"] = t.grid.text(2, 7).trimmed();
        shown["variance 2"] = t.grid.text(2, 8).trimmed();
        shown["t"] = t.grid.text(3, 13);
        shown["t p"] = t.grid.text(3, 14);
        // The Z test uses the same two cells as the t test, so these must be read from z; r, the
        // covariance and the variances are taken from t.
        shown["Z"] = z.grid.text(3, 13);
        shown["Z p"] = z.grid.text(3, 14);
        expectShown(shown, c);
    }
}

// The normality test of 40 values: W and the reference line of the normal probability plot (the mean
// and standard deviation of the values, at the 1 %, 50 % and 99 % points).
TEST(RegressionShiftedReports, NormalityShowsTheExactStatistics)
{
    for (const ShiftedCase& c : RegShiftedNormality) {
        SCOPED_TRACE(c.name);
        const std::vector<double> values = regShiftedValues(shiftedTexts(c.offset, shiftedSteps(5, 40)));
        // normalityReport fills this with the sorted values, the mean and the standard deviation,
        // which the plot below is built from. The report must therefore run first.
        regression::NormalitySample sample;
        const statistics::ReportOutcome o = regression::normalityReport(values, &sample);
        ASSERT_FALSE(o.refused());
        chart::ChartModel plot;
        // The sorted values are moved into the plot, so sample.sorted is not to be read after this
        // call.
        regression::fillNormalPlot(plot, std::move(sample.sorted), sample.mean, sample.sigma, QStringLiteral("plot"));
        std::map<std::string, QString> shown;
        shown["W"] = o.grid.text(1, 2);
        // The line's x values are positions, not texts: each within two units in the last place of the
        // double nearest the exact value (the mean, less and plus 2.3263 standard deviations).
        const QStringList exact = QString::fromLatin1(c.shown.back().second).split(u'|');
        ASSERT_EQ(exact.size(), 3);
        for (int k = 1; k <= 3; ++k) {
            const double want = exact[k - 1].toDouble();
            // The distance from |want| to the next double above it, so the tolerance follows the
            // size of the number: near 1e12 one step is about 0.000122 and the allowance about
            // 0.000244, while near 0.08 a step is about 1.4e-17.
            const double ulp = std::nextafter(std::fabs(want), HUGE_VAL) - std::fabs(want);
            EXPECT_NEAR(plot.group(1).x(2, k), want, 2 * ulp) << "line point " << k;
        }
        // The line has already been checked by the loop above. Its expected text is entered here
        // so that the map has an entry for the case's "line" key as well.
        shown["line"] = exact.join(u'|');
        expectShown(shown, c);
    }
}
