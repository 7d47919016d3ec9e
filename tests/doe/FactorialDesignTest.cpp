// The factorial analysis of 2^k design sheets from their button: ANOVA table, factors effect table,
// main-effects chart, refusals.
#include "DoeFixture.h"

#include <QTabWidget>

#include <cmath>

using doe::testing::DoeFixture;

// Drives the factorial analysis through the real window: a test makes a 2^k sheet by its dialog,
// fills in the responses, runs analyse() and compares the report grid, chart, log and messages
// with known figures. Sheets hold one run per row and one replicate per column. The sheet must be
// filled or spoiled before analyse(), which restarts the log and message records and then presses
// the button. The outcome is read from the main window's current data chart, so a refused sheet
// shows up as a null result. Expected figures come from a table built on generated responses and
// from small sheets that can be worked by hand.
class FactorialDesign : public DoeFixture {
protected:
    // Returns the current result window after the press, or null when there is none. Log and
    // messages are restarted here as well as in SetUp because some tests analyse several sheets in
    // one loop.
    analysis::DataChart* analyse(shell::DOEDoc* doc)
    {
        // newLog() skips this many lines, so what was logged before the press, by earlier sheets
        // too, stays out of the comparison.
        logBefore = main->sessionText().split(u'\n').size();
        prompter.clear();
        press(doc);
        return result();
    }
};

namespace {

// The responses of run t, replicate j: a clear A effect, a B*C interaction and a little scatter
// (tests/doe/factorial_expected.py writes the same texts).
QString factorialResponse(int k, int t, int j)
{
    // The bits of t - 1 are the factor levels, with A changing fastest: t = 4 gives binary 011, so
    // A and B are high and C is low. With k = 2, t stops at 4 and c stays 0, so the B*C term drops
    // out.
    const int a = (t - 1) & 1, b = ((t - 1) >> 1) & 1, c = ((t - 1) >> 2) & 1;
    // The remainder is 0 to 22, so the scatter is at most 1.54. For k = 2, t = 1, j = 1 the sum is
    // 37 + 11 + 3 + 2 = 53, the remainder 7, and the response 50.49.
    const double v = 50 + 2.5 * a + 1.2 * b * c + ((t * 37 + j * 11 + t * t * 3 + k) % 23) * 0.07;
    return QString::number(v, 'f', 2);
}

// One effect's line in the ANOVA table. The first five cells are compared as text, so their
// rounding is checked too: the k = 4 table has four decimals in mean square and F0 where the
// others have up to six.
struct AnovaRow {
    const char* cells; // source, SS, DF, MS, F0
    // Kept apart from the text because it is compared as a number with a tolerance; the expected
    // verdicts are derived from it as well.
    double p;
};

// One design size with its whole expected report. The generated responses depend on k, so figures
// cannot be carried over from one case to another.
struct FactorialCase {
    // Factors and replicates: the sheet has 2^k rows and r response columns.
    int k, r;
    // Holds 2^k - 1 rows: main effects first, then the two-factor interactions, then the higher
    // ones.
    std::vector<AnovaRow> anova;
    // Source, SS, DF and mean square. DF is 2^k * (r - 1), so 4 * 2 = 8 for the first case, and
    // the cell text has a space before it.
    const char* error;
    // Source, SS and DF, where DF is 2^k * r - 1, so 11 for the first case. The sum of squares
    // keeps more decimals than the effect rows do.
    const char* total;
    // Same order as anova, since one index walks both lists.
    std::vector<const char*> effects; // label, effect, SS, percent contribution
    // High minus low is the factor's effect: 53.048333 - 50.665 = 2.383333 for A in the first
    // case.
    std::vector<std::pair<double, double>> means; // low and high level mean of each factor
};

// Expected figures: tests/doe/factorial_expected.py, an exact least-squares fit of the full 2^k model
// (effect = 2 x coefficient, SS = N x coefficient^2, error SS = residual SS, percent = SS / total SS x 100)
// with mpmath for the F distribution.
const FactorialCase Cases[] = {
    { 2, 3,
        {
            { "Factor A|17.040833|1|17.040833|78.444837", 2.0845266376e-05 },
            { "Factor B|0.163333|1|0.163333|0.75188", 0.411134264450705 },
            { "A*B|0.040833|1|0.040833|0.18797", 0.676065175997851 },
        },
        "Error|1.737867| 8|0.217233", "Total|18.982866666667|11",
        {
            "Factor A|2.383333|17.040833|89.769547",
            "Factor B|-0.233333|0.163333|0.860425",
            "A*B|-0.116667|0.040833|0.215106",
        },
        {
            { 50.665, 53.048333 },
            { 51.973333, 51.74 },
        } },
    { 3, 2,
        {
            { "Factor A|26.061025|1|26.061025|80.2804", 1.9148903795e-05 },
            { "Factor B|0.366025|1|0.366025|1.127532", 0.319303364962146 },
            { "Factor C|2.6244|1|2.6244|8.084405", 0.021701226552975 },
            { "A*B|0.001225|1|0.001225|0.003774", 0.952524124990941 },
            { "A*C|0.0049|1|0.0049|0.015094", 0.905249158619756 },
            { "B*C|1.7956|1|1.7956|5.531305", 0.046544990015265 },
            { "A*B*C|0|1|0|0", 1 },
        },
        "Error|2.597| 8|0.324625", "Total|33.450175|15",
        {
            "Factor A|2.5525|26.061025|77.909981",
            "Factor B|0.3025|0.366025|1.094239",
            "Factor C|0.81|2.6244|7.845699",
            "A*B|0.0175|0.001225|0.003662",
            "A*C|0.035|0.0049|0.014649",
            "B*C|0.67|1.7956|5.367984",
            "A*B*C|0|0|0",
        },
        {
            { 51.14, 53.6925 },
            { 52.265, 52.5675 },
            { 52.01125, 52.82125 },
        } },
    { 4, 2,
        {
            { "Factor A|50.878828|1|50.8788|155.0489", 1.202159e-09 },
            { "Factor B|2.359878|1|2.3599|7.1915", 0.016373827014539 },
            { "Factor C|2.755378|1|2.7554|8.3968", 0.010490518139369 },
            { "Factor D|0.128778|1|0.1288|0.3924", 0.539854992009804 },
            { "A*B|0.111628|1|0.1116|0.3402", 0.56785776983174 },
            { "A*C|0.034453|1|0.0345|0.105", 0.750115391711965 },
            { "A*D|0.232903|1|0.2329|0.7098", 0.411942757454618 },
            { "B*C|4.750903|1|4.7509|14.478", 0.001556249669443 },
            { "B*D|0.012403|1|0.0124|0.0378", 0.848297414927322 },
            { "C*D|0.003828|1|0.0038|0.0117", 0.915331613682885 },
            { "A*B*C|0.081003|1|0.081|0.2469", 0.626058959820398 },
            { "A*B*D|0.081003|1|0.081|0.2469", 0.626058959820398 },
            { "A*C*D|0.081003|1|0.081|0.2469", 0.626058959820398 },
            { "B*C*D|0.081003|1|0.081|0.2469", 0.626058959820398 },
            { "A*B*C*D|0.081003|1|0.081|0.2469", 0.626058959820398 },
        },
        "Error|5.2503| 16|0.328147", "Total|66.924346875|31",
        {
            "Factor A|2.521875|50.878828|76.024392",
            "Factor B|0.543125|2.359878|3.526188",
            "Factor C|0.586875|2.755378|4.117154",
            "Factor D|-0.126875|0.128778|0.192423",
            "A*B|0.118125|0.111628|0.166797",
            "A*C|-0.065625|0.034453|0.051481",
            "A*D|0.170625|0.232903|0.34801",
            "B*C|0.770625|4.750903|7.098916",
            "B*D|0.039375|0.012403|0.018533",
            "C*D|-0.021875|0.003828|0.00572",
            "A*B*C|0.100625|0.081003|0.121037",
            "A*B*D|-0.100625|0.081003|0.121037",
            "A*C*D|0.100625|0.081003|0.121037",
            "B*C*D|-0.100625|0.081003|0.121037",
            "A*B*C*D|-0.100625|0.081003|0.121037",
        },
        {
            { 51.06125, 53.583125 },
            { 52.050625, 52.59375 },
            { 52.02875, 52.615625 },
            { 52.385625, 52.25875 },
        } },
    { 5, 2,
        {
            { "Factor A|104.960025|1|104.960025|326.873259", 0 },
            { "Factor B|6.187656|1|6.187656|19.269997", 0.000115838729372 },
            { "Factor C|4.719756|1|4.719756|14.698568", 0.000557216346019 },
            { "Factor D|0.002756|1|0.002756|0.008584", 0.926760658636151 },
            { "Factor E|0.011025|1|0.011025|0.034335", 0.854166034332048 },
            { "A*B|0.110556|1|0.110556|0.344301", 0.561473963896155 },
            { "A*C|0.294306|1|0.294306|0.916547", 0.345560702410624 },
            { "A*D|0.015006|1|0.015006|0.046733", 0.830220274517748 },
            { "A*E|0.060025|1|0.060025|0.186934", 0.668380790319638 },
            { "B*C|12.145225|1|12.145225|37.823441", 7.03450933e-07 },
            { "B*D|0.060025|1|0.060025|0.186934", 0.66838079031964 },
            { "B*E|0.007656|1|0.007656|0.023844", 0.878253356674901 },
            { "C*D|0.099225|1|0.099225|0.309013", 0.582152815933895 },
            { "C*E|0.051756|1|0.051756|0.161183", 0.690738661881318 },
            { "D*E|0.002756|1|0.002756|0.008584", 0.926760658636151 },
            { "A*B*C|0|1|0|0", 1 },
            { "A*B*D|0|1|0|0", 1 },
            { "A*B*E|0.162006|1|0.162006|0.50453", 0.482661089121218 },
            { "A*C*D|0|1|0|0", 1 },
            { "A*C*E|0.162006|1|0.162006|0.50453", 0.482661089121218 },
            { "A*D*E|0.162006|1|0.162006|0.50453", 0.482661089121214 },
            { "B*C*D|0.162006|1|0.162006|0.50453", 0.482661089121216 },
            { "B*C*E|0|1|0|0", 0.999999999999998 },
            { "B*D*E|0|1|0|0", 0.999999999999998 },
            { "C*D*E|0|1|0|0", 0.999999999999998 },
            { "A*B*C*D|0.162006|1|0.162006|0.50453", 0.482661089121214 },
            { "A*B*C*E|0|1|0|0", 1 },
            { "A*B*D*E|0|1|0|0", 1 },
            { "A*C*D*E|0|1|0|0", 1 },
            { "B*C*D*E|0.162006|1|0.162006|0.50453", 0.482661089121216 },
            { "A*B*C*D*E|0.162006|1|0.162006|0.50453", 0.482661089121214 },
        },
        "Error|10.2753| 32|0.321103", "Total|140.1371|63",
        {
            "Factor A|2.56125|104.960025|74.8981",
            "Factor B|0.621875|6.187656|4.41543",
            "Factor C|0.543125|4.719756|3.367956",
            "Factor D|-0.013125|0.002756|0.001967",
            "Factor E|-0.02625|0.011025|0.007867",
            "A*B|-0.083125|0.110556|0.078891",
            "A*C|0.135625|0.294306|0.210013",
            "A*D|-0.030625|0.015006|0.010708",
            "A*E|-0.06125|0.060025|0.042833",
            "B*C|0.87125|12.145225|8.666674",
            "B*D|-0.06125|0.060025|0.042833",
            "B*E|-0.021875|0.007656|0.005463",
            "C*D|0.07875|0.099225|0.070806",
            "C*E|0.056875|0.051756|0.036933",
            "D*E|0.013125|0.002756|0.001967",
            "A*B*C|0|0|0",
            "A*B*D|0|0|0",
            "A*B*E|-0.100625|0.162006|0.115606",
            "A*C*D|0|0|0",
            "A*C*E|0.100625|0.162006|0.115606",
            "A*D*E|-0.100625|0.162006|0.115606",
            "B*C*D|-0.100625|0.162006|0.115606",
            "B*C*E|0|0|0",
            "B*D*E|0|0|0",
            "C*D*E|0|0|0",
            "A*B*C*D|-0.100625|0.162006|0.115606",
            "A*B*C*E|0|0|0",
            "A*B*D*E|0|0|0",
            "A*C*D*E|0|0|0",
            "B*C*D*E|0.100625|0.162006|0.115606",
            "A*B*C*D*E|-0.100625|0.162006|0.115606",
        },
        {
            { 51.048125, 53.609375 },
            { 52.017812, 52.639688 },
            { 52.057188, 52.600312 },
            { 52.335312, 52.322188 },
            { 52.341875, 52.315625 },
        } },
};

} // namespace

// Runs each case on a fresh sheet and checks the whole report by row arithmetic on n, so a change
// in the report's layout moves many of these expectations together.
TEST_F(FactorialDesign, EffectsAgainstALinearModel)
{
    for (const FactorialCase& c : Cases) {
        // Number of runs, which is also one more than the number of effects: k = 3 gives 8 runs
        // and 7 effects.
        const int n = 1 << c.k;
        shell::DOEDoc* doc = factorial(c.k, c.r);
        for (int t = 1; t <= n; ++t)
            for (int j = 1; j <= c.r; ++j)
                doc->DOESheet()->setText(j, t, factorialResponse(c.k, t, j));
        analysis::DataChart* w = analyse(doc);
        ASSERT_NE(w, nullptr) << c.k;
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(newLog(), (QStringList { "Factorial ANOVA is starting", "Factorial ANOVA is completed" }));
        EXPECT_EQ(w->caption(), QStringLiteral("Factorial ANOVA"));
        EXPECT_EQ(w->DataChartTab()->currentIndex(), 1);
        const grid::SheetModel& g = *w->DataView();
        EXPECT_EQ(g.maxCols(), 8);
        // Title, headings, n - 1 effects, error and total fill rows 1 to n + 3; the second table
        // adds a title, headings and n - 1 effects. For k = 2 that is 7 + 5 = 12 rows.
        EXPECT_EQ(g.maxRows(), 2 * n + 4);
        EXPECT_EQ(rowText(g, 2, 8),
            QStringLiteral("Source|Sum of squares(SS)|DF|Mean square(MS)|F0|p-value|"
                           "Test result(significance level:0.05)|Test result(significance level:0.01)"));
        // Stops the test before the loop below could index past the end of a table with missing
        // rows.
        ASSERT_EQ(int(c.anova.size()), n - 1);
        for (int e = 1; e < n; ++e) {
            const AnovaRow& row = c.anova[std::size_t(e - 1)];
            EXPECT_EQ(rowText(g, e + 2, 5), QString::fromLatin1(row.cells)) << "k " << c.k << " effect " << e;
            // The absolute part covers p-values at or near 0, where a relative tolerance alone
            // would vanish, as for Factor A with k = 5. The relative part takes over for larger
            // ones.
            EXPECT_NEAR(g.value(6, e + 2), row.p, 1e-13 + 1e-9 * row.p) << "k " << c.k << " effect " << e;
            // Main effects come first, so e <= k picks them out. Their verdict repeats the factor
            // name, as in " Factor A Reject H0", while an interaction shows only " Reject H0".
            const QString label = e <= c.k ? QStringLiteral(" ") + g.text(1, e + 2) : QString();
            // A p-value equal to the level counts as a rejection. Factor C with k = 3 has p =
            // 0.0217, so it is rejected here but not at 0.01 in the next column.
            EXPECT_EQ(g.text(7, e + 2), label + (row.p <= 0.05 ? " Reject H0" : " Fail to reject H0"));
            EXPECT_EQ(g.text(8, e + 2), label + (row.p <= 0.01 ? " Reject H0" : " Fail to reject H0"));
        }
        EXPECT_EQ(rowText(g, n + 2, 4), QString::fromLatin1(c.error)) << c.k;
        EXPECT_EQ(rowText(g, n + 3, 3), QString::fromLatin1(c.total)) << c.k;
        EXPECT_EQ(g.text(1, n + 4), QStringLiteral("2. Factors Effect"));
        EXPECT_EQ(rowText(g, n + 5, 4),
            QStringLiteral("Factors|Factors Effect|Sum of squares(SS)|Percent contribution(%)"));
        for (int e = 1; e < n; ++e)
            EXPECT_EQ(rowText(g, n + 5 + e, 4), QString::fromLatin1(c.effects[std::size_t(e - 1)]))
                << "k " << c.k << " effect " << e;

        const chart::ChartGroup& effects = w->DataChartView()->model().group(1);
        // Only main effects are drawn, one line per factor from its low to its high mean;
        // interactions have no series.
        EXPECT_EQ(effects.numSeries(), c.k);
        EXPECT_EQ(effects.pointLabels(), (QStringList { "-", "+" }));
        for (int f = 1; f <= c.k; ++f) {
            EXPECT_EQ(effects.seriesLabels()[f - 1], QStringLiteral("Factor %1").arg(QChar(u'A' + f - 1)));
            EXPECT_EQ(effects.numPoints(f), 2);
            // The comparison is exact, so the chart has to hold means already rounded to six
            // decimals, such as 53.048333 for a repeating 53.048333...
            EXPECT_EQ(effects.y(f, 1), c.means[std::size_t(f - 1)].first) << f;
            EXPECT_EQ(effects.y(f, 2), c.means[std::size_t(f - 1)].second) << f;
            EXPECT_EQ(effects.x(f, 2), 2);
        }
        // The two title rows are checked for their span instead of their width.
        expectReportReadable(w, { 1, n + 4 });
    }
}

// Small enough to check by hand, this sheet fixes the exact texts, both verdict columns, the
// alignments and the chart's labels and range.
TEST_F(FactorialDesign, WorkedExampleAndItsChart)
{
    shell::DOEDoc* doc = factorial(2, 2);
    // Run totals are 4, 6, 12 and 14. A's effect is (6 + 14 - 4 - 12) / 4 = 1, with SS 8 * 0.5^2 =
    // 2; B's is (12 + 14 - 4 - 6) / 4 = 4, with SS 32.
    fillColumns(doc, { { "1", "2", "5", "6" }, { "3", "4", "7", "8" } });
    analysis::DataChart* w = analyse(doc);
    ASSERT_NE(w, nullptr);
    const grid::SheetModel& g = *w->DataView();
    // factorial_expected.py, the worked example's run: p to 15 decimals (Factor B's 0.0161300899000925 to
    // 15 digits unrounded).
    EXPECT_EQ(rowText(g, 3, 6), QStringLiteral("Factor A|2|1|2|1|0.373900966300059"));
    EXPECT_EQ(rowText(g, 4, 6), QStringLiteral("Factor B|32|1|32|16|0.016130089900093"));
    // The contrast 4 - 6 - 12 + 14 is 0, so F0 is 0 and p is exactly 1, shown without decimals.
    EXPECT_EQ(rowText(g, 5, 6), QStringLiteral("A*B|0|1|0|0|1"));
    EXPECT_EQ(g.text(7, 3), QStringLiteral(" Factor A Fail to reject H0"));
    EXPECT_EQ(g.text(7, 4), QStringLiteral(" Factor B Reject H0"));
    // B's p of 0.0161 lies between the two levels, so the two verdict columns must disagree.
    EXPECT_EQ(g.text(8, 4), QStringLiteral(" Factor B Fail to reject H0"));
    EXPECT_EQ(g.text(7, 5), QStringLiteral(" Fail to reject H0"));
    EXPECT_EQ(g.text(6, 5), QStringLiteral("1"));
    // The replicates of each run differ by 2, which adds 2 per run: 4 * 2 = 8 over 4 degrees of
    // freedom gives a mean square of 2.
    EXPECT_EQ(rowText(g, 6, 4), QStringLiteral("Error|8| 4|2"));
    EXPECT_EQ(rowText(g, 7, 3), QStringLiteral("Total|42|7"));
    EXPECT_EQ(rowText(g, 10, 4), QStringLiteral("Factor A|1|2|4.761905"));
    EXPECT_EQ(rowText(g, 11, 4), QStringLiteral("Factor B|4|32|76.190476"));
    EXPECT_EQ(rowText(g, 12, 4), QStringLiteral("A*B|0|0|0"));
    // Arguments are column, then row, as in text(). Rows 8 and 9 are the title and headings of the
    // second table.
    EXPECT_EQ(g.typeHAlign(7, 3), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(7, 2), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(2, 9), grid::HAlign::Right);
    EXPECT_EQ(g.typeHAlign(1, 8), grid::HAlign::Left);

    const chart::ChartModel& m = w->DataChartView()->model();
    const chart::ChartGroup& effects = m.group(1);
    // A is low in runs 1 and 3, so its low mean is (1 + 3 + 5 + 7) / 4 = 4.
    EXPECT_EQ(effects.y(1, 1), 4);
    EXPECT_EQ(effects.y(1, 2), 5);
    EXPECT_EQ(effects.y(2, 1), 2.5);
    EXPECT_EQ(effects.y(2, 2), 6.5);
    EXPECT_EQ(m.legend().text, QStringLiteral("Factors"));
    EXPECT_EQ(m.header().text, QStringLiteral("Main Effects"));
    EXPECT_EQ(m.axis(1).annotationMethod, chart::Annotation::PointLabels);
    // Each end of the y range moves out by one unit of its last decimal: 6.5 -> 6.6, 2.5 -> 2.4.
    EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Max), 6.6);
    EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Min), 2.4);
}

// Identical replicates make the error mean square 0, so F0 would be a division by zero. The
// analysis must still finish, with the cells that depend on F0 left blank.
TEST_F(FactorialDesign, NoErrorVariationLeavesTheTestsEmpty)
{
    shell::DOEDoc* doc = factorial(2, 2);
    fillColumns(doc, { { "2", "3", "5", "6" }, { "2", "3", "5", "6" } });
    analysis::DataChart* w = analyse(doc);
    ASSERT_NE(w, nullptr);
    const grid::SheetModel& g = *w->DataView();
    // The last four cells, F0, p-value and both verdicts, are empty; the sums of squares do not
    // need the error term and stay.
    EXPECT_EQ(rowText(g, 3, 8), QStringLiteral("Factor A|2|1|2||||"));
    EXPECT_EQ(rowText(g, 4, 8), QStringLiteral("Factor B|18|1|18||||"));
    EXPECT_EQ(rowText(g, 6, 4), QStringLiteral("Error|0| 4|0"));
    // Percentages divide by the total SS, here 2 + 18 = 20, so they remain defined without any
    // error variation.
    EXPECT_EQ(rowText(g, 10, 4), QStringLiteral("Factor A|1|2|10"));
    EXPECT_EQ(rowText(g, 11, 4), QStringLiteral("Factor B|3|18|90"));
}

// Each case damages an otherwise accepted sheet in one way, and all must end alike: one message,
// one log line and no result window.
TEST_F(FactorialDesign, RefusedSheets)
{
    const struct {
        const char* what;
        std::function<void(shell::DOEDoc*)> spoil;
    } cases[] = {
        { "empty response", [](shell::DOEDoc* d) { d->DOESheet()->setText(1, 2, QString()); } },
        { "text response", [](shell::DOEDoc* d) { d->DOESheet()->setText(2, 3, QStringLiteral("abc")); } },
        { "odd sign",
            [](shell::DOEDoc* d) {
                // The signs of a run sit in the row header columns, and "x" is neither "-" nor
                // "+".
                d->DOESheet()->setText(grid::rowHeaderColumn(1), 3, QStringLiteral("x"));
            } },
        { "empty sign",
            [](shell::DOEDoc* d) { d->DOESheet()->setText(grid::rowHeaderColumn(0), 2, QString()); } },
        { "a run twice",
            [](shell::DOEDoc* d) {
                // Run 2 has A high and B low; turning A's sign to "-" makes it equal to run 1 and
                // leaves its own combination without a run.
                d->DOESheet()->setText(grid::rowHeaderColumn(0), 2, QStringLiteral("-"));
            } },
        { "one replicate", [](shell::DOEDoc* d) { d->DOESheet()->setTag(QStringLiteral(" 1; 2")); } },
        // Its contrast squared overflows: no sum of squares, F0 or percentage of the report is a number.
        { "a response near 1E300",
            [](shell::DOEDoc* d) { d->DOESheet()->setText(1, 1, QStringLiteral("1E300")); } },
        { "unknown size",
            [](shell::DOEDoc* d) {
                // Without a tag the size has to come from the grid, and the 7 rows set next are
                // not a power of two, so no number of factors fits.
                d->DOESheet()->setTag(QString());
                d->DOESheet()->setMaxRows(7);
            } },
    };
    for (const auto& c : cases) {
        // A new sheet for each case keeps one case's damage out of the next. These responses are
        // the worked example's, so only the spoiling can cause the refusal.
        shell::DOEDoc* doc = factorial(2, 2);
        fillColumns(doc, { { "1", "2", "5", "6" }, { "3", "4", "7", "8" } });
        // Must follow the filling, which would otherwise write over the spoiled response cells.
        c.spoil(doc);
        const int before = openResultWindows();
        EXPECT_EQ(analyse(doc), nullptr) << c.what;
        EXPECT_EQ(openResultWindows(), before) << c.what;
        EXPECT_EQ(messages(), QStringList { "Include improper data or null cells" }) << c.what;
        // Guards the index into calls on the next line.
        ASSERT_FALSE(prompter.calls.empty());
        EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Exclamation);
        // A refused sheet logs the cancellation alone, with no "is starting" line before it.
        EXPECT_EQ(newLog(), QStringList { "Cancel Factorial ANOVA" }) << c.what;
    }
}

// A sheet whose tag is lost can still be analysed when its rows and columns give a valid design: 8
// rows mean 3 factors and 4 response columns mean 4 replicates.
TEST_F(FactorialDesign, EmptyTagTakesTheSizeFromTheGrid)
{
    shell::DOEDoc* doc = factorial(3, 4);
    for (int t = 1; t <= 8; ++t)
        for (int j = 1; j <= 4; ++j)
            doc->DOESheet()->setText(j, t, factorialResponse(3, t, j));
    doc->DOESheet()->setTag(QString());
    ASSERT_NE(analyse(doc), nullptr);
    EXPECT_EQ(doe::designVariables(*main).DesignReplicates, 4);
    EXPECT_EQ(doe::designVariables(*main).DesignFactorCount, 3);
    // Two tables for n = 8 runs take 2 * 8 + 4 = 20 rows, which confirms that three factors were
    // analysed.
    EXPECT_EQ(result()->DataView()->maxRows(), 20);
}
