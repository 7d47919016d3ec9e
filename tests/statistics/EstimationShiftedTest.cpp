// The intervals and tests on samples that share a large common part (a length of 10,000,000.1 um, a
// weight near 1,000,000 g): every number the reports show against the exact statistic of the values the
// worksheet holds. The expected texts are printed by shifted_reference.py beside this file (exact
// fractions of the held doubles; t, chi-square and F points and p-values by mpmath).
#include "TestSupport.h"

#include "ShiftedTexts.h"
#include "statistics/EstimationIntervals.h"
#include "statistics/HypothesisTests.h"

#include <gtest/gtest.h>


using namespace statistics;
using testing_support::ShiftedCase;
using testing_support::shiftedSteps;
using testing_support::shiftedValues;

namespace {

// Offsets are in thousandths: 10000000100 stands for 10000000.1. The labels must match those built
// in estShownTexts. Spread figures such as the variance barely change with the offset, but they
// are not simply copied from one block to the next, since each belongs to the doubles actually
// held. Near 1e12 doubles lie 1/8192 (about 0.00012) apart, so the standard deviation there is
// 0.05736755 and not 0.05736831. The large means also show fewer decimals, as the texts stop at 15
// significant digits: 1000000000000.2.
const ShiftedCase EstShiftedCases[] = {
    { "offset 0", 0,
        {
            { "mean t 3", "(0.20006168 , 0.20603223)" },
            { "mean t 4", "(0.19948876 , 0.20660514)" },
            { "mean t 7", "(0.19836743 , 0.20772648)" },
            { "mean z 3", "(0.20044728 , 0.20564663)" },
            { "mean z 4", "(0.19994947 , 0.20614444)" },
            { "mean z 7", "(0.19897755 , 0.20711635)" },
            { "N", "1001" },
            { "Mean", "0.20304695" },
            { "Standard deviation", "0.05736831" },
            { "Variance", "0.00329112" },
            { "variance 3", "(0.00306242 , 0.00354802)" },
            { "variance 4", "(0.00302068 , 0.00359978)" },
            { "variance 7", "(0.00294127 , 0.00370387)" },
            { "two means 3", "(-0.04727674 , 0.00770398)" },
            { "two means 4", "(-0.05254316 , 0.0129704)" },
            { "two means 7", "(-0.06283609 , 0.02326333)" },
            { "sample 2 N", "12" },
            { "sample 2 Mean", "0.22283333" },
            { "sample 2 Standard deviation", "0.07228584" },
            { "sample 2 Variance", "0.00522524" },
            { "paired 3", "(-0.05243621 , 0.02476954)" },
            { "paired 4", "(-0.06114391 , 0.03347725)" },
            { "paired 7", "(-0.08059322 , 0.05292655)" },
            { "paired 1 N", "12" },
            { "paired 1 Mean", "0.209" },
            { "paired 1 Standard deviation", "0.06371528" },
            { "paired 1 Variance", "0.00405964" },
            { "paired 2 N", "12" },
            { "paired 2 Mean", "0.2228333" },
            { "paired 2 Standard deviation", "0.07228584" },
            { "paired 2 Variance", "0.00522524" },
            { "ratio 1", "(0.26137289 , 1.13260461)" },
            { "ratio 2", "(0.21792275 , 1.2632503)" },
            { "ratio 3", "(0.17432253 , 1.42689767)" },
            { "t", "t = 1.68039259" },
            { "t p", "0.093193" },
            { "z", "Z = 1.9280256" },
            { "z p", "0.053852" },
            { "chi", "Chi-Square = 967.977292" },
            { "chi p", "0.478392" },
            { "pooled", "t = -1.183895" },
            { "pooled p", "0.236733" },
            { "welch", "t = -0.944649" },
            { "welch p", "0.364830" },
            { "paired t", "t = -0.643555" },
            { "paired t p", "0.533051" },
            { "F", "F = 0.629851" },
            { "F p", "0.193638" },
        } },
    { "offset 1e6", 1000000000,
        {
            { "mean t 3", "(1000000.20006168 , 1000000.20603223)" },
            { "mean t 4", "(1000000.19948876 , 1000000.20660514)" },
            { "mean t 7", "(1000000.19836743 , 1000000.20772648)" },
            { "mean z 3", "(1000000.20044728 , 1000000.20564663)" },
            { "mean z 4", "(1000000.19994947 , 1000000.20614444)" },
            { "mean z 7", "(1000000.19897755 , 1000000.20711635)" },
            { "N", "1001" },
            { "Mean", "1000000.20304695" },
            { "Standard deviation", "0.05736831" },
            { "Variance", "0.00329112" },
            { "variance 3", "(0.00306242 , 0.00354802)" },
            { "variance 4", "(0.00302068 , 0.00359978)" },
            { "variance 7", "(0.00294127 , 0.00370387)" },
            { "two means 3", "(-0.04727674 , 0.00770398)" },
            { "two means 4", "(-0.05254316 , 0.0129704)" },
            { "two means 7", "(-0.06283609 , 0.02326333)" },
            { "sample 2 N", "12" },
            { "sample 2 Mean", "1000000.22283333" },
            { "sample 2 Standard deviation", "0.07228584" },
            { "sample 2 Variance", "0.00522524" },
            { "paired 3", "(-0.05243621 , 0.02476954)" },
            { "paired 4", "(-0.06114391 , 0.03347725)" },
            { "paired 7", "(-0.08059322 , 0.05292655)" },
            { "paired 1 N", "12" },
            { "paired 1 Mean", "1000000.209" },
            { "paired 1 Standard deviation", "0.06371528" },
            { "paired 1 Variance", "0.00405964" },
            { "paired 2 N", "12" },
            { "paired 2 Mean", "1000000.2228333" },
            { "paired 2 Standard deviation", "0.07228584" },
            { "paired 2 Variance", "0.00522524" },
            { "ratio 1", "(0.26137289 , 1.13260461)" },
            { "ratio 2", "(0.21792275 , 1.2632503)" },
            { "ratio 3", "(0.17432253 , 1.42689767)" },
            { "t", "t = 1.68039261" },
            { "t p", "0.093193" },
            { "z", "Z = 1.92802563" },
            { "z p", "0.053852" },
            { "chi", "Chi-Square = 967.977292" },
            { "chi p", "0.478392" },
            { "pooled", "t = -1.183895" },
            { "pooled p", "0.236733" },
            { "welch", "t = -0.944649" },
            { "welch p", "0.364830" },
            { "paired t", "t = -0.643555" },
            { "paired t p", "0.533051" },
            { "F", "F = 0.629851" },
            { "F p", "0.193638" },
        } },
    { "offset 1e7 + 0.1", 10000000100,
        {
            { "mean t 3", "(10000000.3000617 , 10000000.3060322)" },
            { "mean t 4", "(10000000.2994888 , 10000000.3066051)" },
            { "mean t 7", "(10000000.2983674 , 10000000.3077265)" },
            { "mean z 3", "(10000000.3004473 , 10000000.3056466)" },
            { "mean z 4", "(10000000.2999495 , 10000000.3061444)" },
            { "mean z 7", "(10000000.2989776 , 10000000.3071164)" },
            { "N", "1001" },
            { "Mean", "10000000.3030469" },
            { "Standard deviation", "0.05736831" },
            { "Variance", "0.00329112" },
            { "variance 3", "(0.00306242 , 0.00354802)" },
            { "variance 4", "(0.00302068 , 0.00359978)" },
            { "variance 7", "(0.00294127 , 0.00370387)" },
            { "two means 3", "(-0.04727674 , 0.00770398)" },
            { "two means 4", "(-0.05254316 , 0.0129704)" },
            { "two means 7", "(-0.06283609 , 0.02326333)" },
            { "sample 2 N", "12" },
            { "sample 2 Mean", "10000000.3228333" },
            { "sample 2 Standard deviation", "0.07228584" },
            { "sample 2 Variance", "0.00522524" },
            { "paired 3", "(-0.05243621 , 0.02476954)" },
            { "paired 4", "(-0.06114391 , 0.03347725)" },
            { "paired 7", "(-0.08059322 , 0.05292655)" },
            { "paired 1 N", "12" },
            { "paired 1 Mean", "10000000.309" },
            { "paired 1 Standard deviation", "0.06371528" },
            { "paired 1 Variance", "0.00405964" },
            { "paired 2 N", "12" },
            { "paired 2 Mean", "10000000.3228333" },
            { "paired 2 Standard deviation", "0.07228584" },
            { "paired 2 Variance", "0.00522524" },
            { "ratio 1", "(0.26137289 , 1.1326046)" },
            { "ratio 2", "(0.21792275 , 1.2632503)" },
            { "ratio 3", "(0.17432253 , 1.42689766)" },
            { "t", "t = 1.68039218" },
            { "t p", "0.093193" },
            { "z", "Z = 1.92802513" },
            { "z p", "0.053852" },
            { "chi", "Chi-Square = 967.977293" },
            { "chi p", "0.478392" },
            { "pooled", "t = -1.183895" },
            { "pooled p", "0.236733" },
            { "welch", "t = -0.944649" },
            { "welch p", "0.364830" },
            { "paired t", "t = -0.643555" },
            { "paired t p", "0.533051" },
            { "F", "F = 0.629851" },
            { "F p", "0.193638" },
        } },
    { "offset 1e12", 1000000000000000,
        {
            { "mean t 3", "(1000000000000.2 , 1000000000000.21)" },
            { "mean t 4", "(1000000000000.2 , 1000000000000.21)" },
            { "mean t 7", "(1000000000000.2 , 1000000000000.21)" },
            { "mean z 3", "(1000000000000.2 , 1000000000000.21)" },
            { "mean z 4", "(1000000000000.2 , 1000000000000.21)" },
            { "mean z 7", "(1000000000000.2 , 1000000000000.21)" },
            { "N", "1001" },
            { "Mean", "1000000000000.2" },
            { "Standard deviation", "0.05736755" },
            { "Variance", "0.00329104" },
            { "variance 3", "(0.00306234 , 0.00354793)" },
            { "variance 4", "(0.0030206 , 0.00359968)" },
            { "variance 7", "(0.00294119 , 0.00370377)" },
            { "two means 3", "(-0.04727272 , 0.00770752)" },
            { "two means 4", "(-0.05253909 , 0.0129739)" },
            { "two means 7", "(-0.06283193 , 0.02326674)" },
            { "sample 2 N", "12" },
            { "sample 2 Mean", "1000000000000.22" },
            { "sample 2 Standard deviation", "0.07230424" },
            { "sample 2 Variance", "0.0052279" },
            { "paired 3", "(-0.05242952 , 0.02478059)" },
            { "paired 4", "(-0.06113772 , 0.03348879)" },
            { "paired 7", "(-0.08058812 , 0.0529392)" },
            { "paired 1 N", "12" },
            { "paired 1 Mean", "1000000000000.21" },
            { "paired 1 Standard deviation", "0.0637146" },
            { "paired 1 Variance", "0.00405955" },
            { "paired 2 N", "12" },
            { "paired 2 Mean", "1000000000000.22" },
            { "paired 2 Standard deviation", "0.07230424" },
            { "paired 2 Variance", "0.0052279" },
            { "ratio 1", "(0.26123295 , 1.13199818)" },
            { "ratio 2", "(0.21780607 , 1.26257392)" },
            { "ratio 3", "(0.1742292 , 1.42613367)" },
            { "t", "t = 1.70714215" },
            { "t p", "0.088106" },
            { "z", "Z = 1.95869116" },
            { "z p", "0.050149" },
            { "chi", "Chi-Square = 967.95161" },
            { "chi p", "0.478028" },
            { "pooled", "t = -1.183679" },
            { "pooled p", "0.236818" },
            { "welch", "t = -0.944230" },
            { "welch p", "0.365035" },
            { "paired t", "t = -0.643106" },
            { "paired t p", "0.533332" },
            { "F", "F = 0.629513" },
            { "F p", "0.193141" },
        } },
};

using EstShown = std::map<std::string, QString>;

// Stores one grid cell under its reference label; the arguments are column first, then row. The
// function returns void because ASSERT_FALSE needs that, so the map is filled through a reference.
// A refused report fails the test but leaves only this function: the label stays out of the map
// and the caller carries on with the next one. A label used twice would overwrite the earlier
// text.
void estTake(EstShown& shown, const ReportOutcome& o, const std::string& label, int col, int row)
{
    ASSERT_FALSE(o.refused()) << label;
    shown[label] = o.grid.text(col, row);
}

// Reads four consecutive rows of column 2, in the order of the labels array. The prefix is joined
// on as it stands, so it must bring its own trailing space: "sample 2 " gives "sample 2 Mean",
// while an empty prefix gives plain "Mean".
void estTakeDescriptive(EstShown& shown, const ReportOutcome& o, const std::string& prefix, int firstRow)
{
    const char* labels[] = { "N", "Mean", "Standard deviation", "Variance" };
    for (int i = 0; i < 4; ++i)
        estTake(shown, o, prefix + labels[i], 2, firstRow + i);
}

// Every number the reports show, by the reference's labels. a: 1001 values, b: 12 values, the paired
// reports pair a's first 12 values with b; mu0 is the offset plus 0.2, sigma 0.05, the variance 0.0034.
EstShown estShownTexts(std::int64_t offset)
{
    // The second argument is the sample size, which the reports show back as N: 1001 here and 12
    // for b. Both samples get the same offset, so it cancels in their difference, and the two-mean
    // intervals stay near (-0.047 , 0.008) even at 1e7.
    const std::vector<double> a = shiftedValues(offset, shiftedSteps(12, 1001));
    const std::vector<double> b = shiftedValues(offset, shiftedSteps(2, 12));
    // Pairing goes by position and needs equal lengths, so a is cut to the length of b. The 12
    // here has to follow the size of b.
    const std::vector<double> x(a.begin(), a.begin() + 12);
    // The step 200 is 0.2 in thousandths. Going through shiftedValues gives mu0 the same rounding
    // as the data: at 1e12 it is held as 1e12 + 0.199951171875, since 0.2 is no multiple of
    // 1/8192. That small shift is the main reason why t rises from 1.6804 at offset 0 to 1.7071
    // there.
    const double mu0 = shiftedValues(offset, { 200 }).front();
    EstShown shown;
    // These are label suffixes, not row numbers; the rows are 1 to 3 and the intervals widen
    // downwards. For "mean z" at offset 0 the half widths are about 0.00260, 0.00310 and 0.00407,
    // which is 1.645, 1.960 and 2.576 times 0.05 / sqrt(1001), the normal points for 90, 95 and 99
    // %.
    const char* codes[] = { "3", "4", "7" };
    // The second argument picks the method: -1 gives the t interval with the sample's own standard
    // deviation, while 0.05 is taken as the known sigma and gives the z interval.
    const ReportOutcome meanT = meanInterval(a, -1), meanZ = meanInterval(a, 0.05);
    const ReportOutcome variance = varianceInterval(a), two = twoMeanInterval(a, b, -1, -1);
    const ReportOutcome paired = pairedInterval(x, b), ratio = varianceRatioInterval(a, b);
    for (int i = 0; i < 3; ++i) {
        estTake(shown, meanT, std::string("mean t ") + codes[i], 2, i + 1);
        estTake(shown, meanZ, std::string("mean z ") + codes[i], 2, i + 1);
        estTake(shown, variance, std::string("variance ") + codes[i], 2, i + 1);
        estTake(shown, two, std::string("two means ") + codes[i], 2, i + 1);
        estTake(shown, paired, std::string("paired ") + codes[i], 2, i + 1);
        // The ratio rows are labelled by plain row number, unlike the five reports above, because
        // the expected table names them so.
        estTake(shown, ratio, "ratio " + std::to_string(i + 1), 2, i + 1);
    }
    // The starting rows follow each report's layout: the mean report has its descriptive block in
    // rows 5 to 8, and the two-mean report has the second sample in rows 11 to 14. A row added to
    // a report above its block shifts these numbers.
    estTakeDescriptive(shown, meanT, "", 5);
    estTakeDescriptive(shown, two, "sample 2 ", 11);
    estTakeDescriptive(shown, paired, "paired 1 ", 6);
    // This is b again, yet its mean is expected as 0.2228333 here and as 0.22283333 under "sample
    // 2 Mean": the paired report shows seven decimals where the two-mean report shows eight.
    estTakeDescriptive(shown, paired, "paired 2 ", 11);
    // The tests: the statistic and the two-sided p-value of each block.
    const auto test = [&shown](const ReportOutcome& o, const std::string& label, int firstRow) {
        estTake(shown, o, label, 3, firstRow + 2);
        estTake(shown, o, label + " p", 3, firstRow + 3);
    };
    test(meanTest(a, mu0, -1, 5), "t", 1);
    test(meanTest(a, mu0, 0.05, 5), "z", 1);
    // The statistic is (n - 1) s^2 / 0.0034, at offset 0 about 1000 * 0.00329112 / 0.0034 =
    // 967.98.
    test(varianceTest(a, 0.0034, 5), "chi", 1);
    // One report holds both versions of the two-sample t test, so it is computed once and read
    // twice: from row 2 with the pooled variance, from row 9 with separate ones. They share the
    // mean difference of -0.01979 but divide it by about 0.01671 and 0.02095, which gives -1.1839
    // and -0.9446.
    const ReportOutcome twoTest = twoMeanTest(a, b, 1, 2, 5);
    test(twoTest, "pooled", 2);
    test(twoTest, "welch", 9);
    test(pairedTest(x, b, 0, 5), "paired t", 1);
    // F is the variance of a over that of b, 0.00329112 / 0.00522524 = 0.62985, so swapping the
    // samples would give the reciprocal.
    test(twoVarianceTest(a, b, 1, 2, 5), "F", 1);
    return shown;
}

} // namespace

TEST(ShiftedSamples, IntervalsAndTestsShowTheExactStatistics)
{
    // Each offset runs through the whole set of reports anew, and the trace adds its name to a
    // failure, since the same labels occur under every offset.
    for (const ShiftedCase& c : EstShiftedCases) {
        SCOPED_TRACE(c.name);
        testing_support::expectShown(estShownTexts(c.offset), c);
    }
}
