// The scatterplot on pairs that share a large common part: header, rows of deviations, the row of sums
// and the fitted line's ends against the exact statistics of the values the worksheet holds. The
// expected texts are printed by tests/regression/shifted_reference.py (its scatterplot part: exact
// fractions of the held doubles, the square root by mpmath).
#include "GraphViewFixture.h"

#include "ShiftedTexts.h"

#include <map>
#include <string>

using namespace graphs::testing;
using testing_support::ShiftedCase;
using testing_support::shiftedSteps;
using testing_support::shiftedTexts;

// Plots the same 36 pairs at four offsets, from 0 to 1e12, and compares what the chart window
// shows with tabulated texts. For each offset the test writes the pairs into the worksheet,
// selects them, runs the scatterplot tool and reads back the header, the first three grid rows,
// the sums row and the fitted line's points. Since only the offset changes between cases,
// deviations, slope and correlation should stay put except for the rounding of the held doubles.
// The window has to exist before the model or the grid is read.
class ScatterShifted : public GraphViewFixture {};

namespace {

// Offsets are in thousandths, so 10000000100 means 10000000.1. A row holds x, y, both deviations
// from the means, their product and the squared x deviation; the slope is the ratio of the last
// two sums, 2428970.923802 / 2428783.641472 = 1.000077. Near 1e12 neighbouring doubles lie about
// 0.00012 apart, hence -437.757935 there in place of -437.758.
const ShiftedCase ScShiftedCases[] = {
    { "offset 0", 0,
        {
            { "header", "Scatterplot ( fitted regression line : Y = 1.985342 + 1.000077 X,   correlation coefficient(r) = 0.999994635354 )" },
            { "row 1", "0.185|2.938|-437.758|-437.024111|191310.800832|191632.066564" },
            { "row 2", "25.104|27.999|-412.839|-411.963111|170074.438828|170436.039921" },
            { "row 3", "50.111|53.165|-387.832|-386.797111|150012.297196|150413.660224" },
            { "sums", "Sum|437.943|439.962111|0|0|2428970.923802|2428783.641472" },
            { "line", "0.185:2.170356|875.288:877.340835" },
        } },
    { "offset 1e6", 1000000000,
        {
            { "header", "Scatterplot ( fitted regression line : Y = -75.124174 + 1.000077 X,   correlation coefficient(r) = 0.999994635354 )" },
            { "row 1", "1000000.185|1000002.938|-437.758|-437.024111|191310.800832|191632.066564" },
            { "row 2", "1000025.104|1000027.999|-412.839|-411.963111|170074.438828|170436.039921" },
            { "row 3", "1000050.111|1000053.165|-387.832|-386.797111|150012.297196|150413.660224" },
            { "sums", "Sum|1000437.943|1000439.962111|0|0|2428970.923802|2428783.641472" },
            { "line", "1000000.185:1000002.170356|1000875.288:1000877.340835" },
        } },
    { "offset 1e7 + 0.1", 10000000100,
        {
            { "header", "Scatterplot ( fitted regression line : Y = -769.109821 + 1.000077 X,   correlation coefficient(r) = 0.999994635354 )" },
            { "row 1", "10000000.285|10000003.038|-437.758|-437.024111|191310.800831|191632.066564" },
            { "row 2", "10000025.204|10000028.099|-412.839|-411.963111|170074.438828|170436.039921" },
            { "row 3", "10000050.211|10000053.265|-387.832|-386.797111|150012.297196|150413.660224" },
            { "sums", "Sum|10000438.043|10000440.062111|0|0|2428970.923801|2428783.641472" },
            { "line", "10000000.285:10000002.270356|10000875.388:10000877.440835" },
        } },
    { "offset 1e12", 1000000000000000,
        {
            { "header", "Scatterplot ( fitted regression line : Y = -77165400.026299 + 1.000077 X,   correlation coefficient(r) = 0.999994635297 )" },
            { "row 1", "1000000000000.19|1000000000002.94|-437.757935|-437.024126|191310.778686|191632.009279" },
            { "row 2", "1000000000025.1|1000000000028|-412.838989|-411.963091|170074.42597|170436.031051" },
            { "row 3", "1000000000050.11|1000000000053.17|-387.832031|-386.797075|150012.295302|150413.684464" },
            { "sums", "Sum|1000000000437.94|1000000000439.96|0|0|2428970.916897|2428783.498842" },
            { "line", "1000000000000.19:1000000000002.17|1000000000875.29:1000000000877.34" },
        } },
};

}  // namespace

// The 36 pairs of the reference, x = 25 k + 0.000..1.000 and y = 2 + x + noise, both offset.
TEST_F(ScatterShifted, HeaderRowsAndLineShowTheExactStatistics)
{
    // Drawn once, outside the loop, so that every offset gets the same pairs.
    const std::vector<std::int64_t> steps = shiftedSteps(3, 36, 500, 500), noise = shiftedSteps(6, 36, 0, 1500);
    for (const ShiftedCase& c : ScShiftedCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> xs, ys;
        for (std::size_t k = 0; k < 36; ++k) {
            // Whole thousandths keep the pairs exact until they become texts: k = 2 with step 111
            // gives 50111, shown as 50.111.
            xs.push_back(25000 * static_cast<std::int64_t>(k) + steps[k]);
            ys.push_back(2000 + xs.back() + noise[k]);
        }
        const std::vector<QString> x = shiftedTexts(c.offset, xs), y = shiftedTexts(c.offset, ys);
        // Wider and longer than the block written below, so nothing from an earlier case stays
        // beside or under it.
        sheet().clearRange(1, 1, 3, 40);
        for (int k = 0; k < 36; ++k) {
            sheet().setText(1, k + 1, x[static_cast<std::size_t>(k)]);
            sheet().setText(2, k + 1, y[static_cast<std::size_t>(k)]);
        }
        select(1, 1, 2, 36);
        activateWorksheet();
        chooseColumns("1", "2");
        click("mnuDotplot");
        // A missing window ends the whole test here, later offsets included, because the reads
        // below need its model and grid.
        ASSERT_NE(chartWindow(), nullptr);
        std::map<std::string, QString> shown;
        shown["header"] = model().header().text;
        for (int k = 1; k <= 3; ++k)
            shown["row " + std::to_string(k)] = cells(resultGrid(), 1, 6, k, k).front();
        // The sums follow the 36 data rows, in row 37; column 0 is read too because it holds the
        // "Sum" label.
        shown["sums"] = cells(resultGrid(), 0, 6, 37, 37).front();
        // The second series is the fitted line, given by its two ends: at x = 0.185 it is 1.985342
        // + 1.000077 * 0.185 = 2.170356.
        shown["line"] = seriesPoints(model(), 1, 2).join(u'|');
        testing_support::expectShown(shown, c);
    }
}
