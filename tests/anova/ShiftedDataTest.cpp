// One-way and two-way analysis of variance of responses that share a large offset (1,000,000, 10,000,000.1,
// 1,000,000,000,000): every figure the reports show is the exact statistic of the doubles the sheet holds.
#include "AnovaFixture.h"
#include "ShiftedLayout.h"

#include <array>

using namespace anovatest;

namespace {

using ShiftedData = AnovaFixture;

// Factor A at 3 levels, factor B at 2, 3 replicates: rows of A, B and the response.
std::vector<QStringList> layout(const char* whole, int base)
{
    // The level of A varies slowest and the replicate fastest, so the 3 x 2 x 3 = 18 rows end with
    // A 3, B 2. That last row matters: the two-way analysis reads the number of levels of both
    // factors from it, so reordering the loops must keep the highest levels there.
    std::vector<QStringList> rows;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j)
            for (int m = 1; m <= 3; ++m)
                rows.push_back({ QString::number(i), QString::number(j),
                    shifted::layoutResponse(whole, base, i, j, m) });
    return rows;
}

// 9 groups of 21: the group's centre, then ten pairs 0.1 below and above it; the centres are 0.1 apart.
std::vector<QStringList> nineGroups(const char* whole)
{
    // Centres are in thousandths, so 400 stands for 0.4 after the whole part. They sum to 3600,
    // which makes 400 the grand mean: group 1 sits on it and the other eight lie exactly 0.1 to
    // either side.
    const int centres[9] = { 400, 300, 500, 300, 500, 300, 500, 300, 500 };
    std::vector<QStringList> rows;
    for (int g = 1; g <= 9; ++g) {
        // Groups are numbered from 1 because the number is also the factor level written to the
        // sheet; the array counts from 0.
        const int c = centres[g - 1];
        rows.push_back({ QString::number(g), shifted::response(whole, c) });
        // Each pair is symmetric about the centre, so the group mean stays at c while the spread
        // grows: a pair adds 2 x 0.1² = 0.02, ten pairs 0.2 per group. With the centre row this
        // gives 1 + 2 x 10 = 21 rows.
        for (int k = 0; k < 10; ++k) {
            rows.push_back({ QString::number(g), shifted::response(whole, c - 100) });
            rows.push_back({ QString::number(g), shifted::response(whole, c + 100) });
        }
    }
    return rows;
}

} // namespace

// Expected: tests/anova/anova_shifted_reference.py (exact fractions on the held doubles; mpmath F survival
// and t point). The p-values are the F distribution's, within the accuracy of its double evaluation.
TEST_F(ShiftedData, EveryShownFigureIsTheExactStatisticOfTheHeldDoubles)
{
    // One offset with the expected figures of both analyses. The base is a further shift in
    // thousandths: with 100 the first level mean goes from 0.471167 to 10000000.571167, while sums
    // of squares and differences stay as they were.
    struct Case {
        const char* whole;
        int base;
        // Nine rows: the table, the three level means with their limits, then the three pairwise
        // differences. The middle figure of a difference is shown to four decimals, its limits to
        // six: 0.471167 - 0.5725 = -0.101333 appears as -0.1013.
        QStringList oneway;
        std::array<double, 1> onewayP;
        QStringList twoway;
        // In the order of the table rows: A, B, A*B.
        std::array<double, 3> twowayP;
    };
    // The report's figures with its p-value cells left out (they are compared as numbers).
    auto shownRows = [](const grid::SheetModel& g, std::initializer_list<std::pair<int, int>> spans) {
        // Both ends of a span are included, so { 3, 5 } yields three rows. The spans are joined in
        // the order given, which must be the order of the expected list.
        QStringList rows;
        for (const auto& [first, last] : spans)
            rows += gridRows(g, first, last);
        // Cuts behind the last separator, which drops the sixth cell but keeps the bar: "Factor
        // A|18|1|18|9|0.039942" becomes "Factor A|18|1|18|9|". Rows whose sixth cell is empty
        // already end in a bar and pass unchanged.
        for (QString& r : rows)
            r = r.left(r.lastIndexOf(u'|') + 1);
        return rows;
    };
    // Near 1,000,000,000,000 neighbouring doubles are 1/8192 (about 0.000122) apart, so responses
    // with three decimals are held rounded. That is why the last case expects 0.092465 for the
    // factor where the others expect 0.092475; taking the figures over from a smaller offset would
    // be wrong. The p-values already differ between the first two cases, by about 1.3e-12, far
    // more than the tolerance of 1e-15.
    const Case cases[] = {
        { "0", 0,
            {
                "Factor|0.092475|2|0.046237|11.668971|",
                "Error|0.059436|15|0.003962||",
                "Total|0.151911|17|||",
                "1|0.416392|0.471167|0.525941|6|",
                "2|0.517725|0.5725|0.627275|6|",
                "3|0.591225|0.646|0.700775|6|",
                "(1 - 2)|-0.178796|-0.1013|-0.02387||",
                "(1 - 3)|-0.252296|-0.1748|-0.09737||",
                "(2 - 3)|-0.150963|-0.0735|0.003963||",
            },
            { 0.00087794744732718334 },
            {
                "A|0.092475|2|0.046237|17.299017|",
                "B|0.016684|1|0.016684|6.241899|",
                "A*B|0.010679|2|0.005339|1.997651|",
                "Error|0.032074|12|0.002673||",
                "Sum|0.151911|17|||",
                "1|0.42518|0.471167|0.517153|6|",
                "2|0.526514|0.5725|0.618486|6|",
                "3|0.600014|0.646|0.691986|6|",
                "1|0.49523|0.532778|0.570326|9|",
                "2|0.556119|0.593667|0.631214|9|",
                "A1B1|0.341965|0.407|0.472035|3|",
                "A1B2|0.470299|0.535333|0.600368|3|",
                "A2B1|0.499965|0.565|0.630035|3|",
                "A2B2|0.514965|0.58|0.645035|3|",
                "A3B1|0.561299|0.626333|0.691368|3|",
                "A3B2|0.600632|0.665667|0.730701|3|",
            },
            { 0.00029166339636198984, 0.02799852070927499, 0.17829235634548518 } },
        { "1000000", 0,
            {
                "Factor|0.092475|2|0.046237|11.668971|",
                "Error|0.059436|15|0.003962||",
                "Total|0.151911|17|||",
                "1|1000000.416392|1000000.471167|1000000.525941|6|",
                "2|1000000.517725|1000000.5725|1000000.627275|6|",
                "3|1000000.591225|1000000.646|1000000.700775|6|",
                "(1 - 2)|-0.178796|-0.1013|-0.02387||",
                "(1 - 3)|-0.252296|-0.1748|-0.09737||",
                "(2 - 3)|-0.150963|-0.0735|0.003963||",
            },
            { 0.00087794744866814827 },
            {
                "A|0.092475|2|0.046237|17.299017|",
                "B|0.016684|1|0.016684|6.241899|",
                "A*B|0.010679|2|0.005339|1.997651|",
                "Error|0.032074|12|0.002673||",
                "Sum|0.151911|17|||",
                "1|1000000.42518|1000000.471167|1000000.517153|6|",
                "2|1000000.526514|1000000.5725|1000000.618486|6|",
                "3|1000000.600014|1000000.646|1000000.691986|6|",
                "1|1000000.49523|1000000.532778|1000000.570326|9|",
                "2|1000000.556119|1000000.593667|1000000.631214|9|",
                "A1B1|1000000.341965|1000000.407|1000000.472035|3|",
                "A1B2|1000000.470299|1000000.535333|1000000.600368|3|",
                "A2B1|1000000.499965|1000000.565|1000000.630035|3|",
                "A2B2|1000000.514965|1000000.58|1000000.645035|3|",
                "A3B1|1000000.561299|1000000.626333|1000000.691368|3|",
                "A3B2|1000000.600632|1000000.665667|1000000.730701|3|",
            },
            { 0.00029166339680979943, 0.027998520700586331, 0.1782923564170456 } },
        { "10000000", 100,
            {
                "Factor|0.092475|2|0.046237|11.668971|",
                "Error|0.059436|15|0.003962||",
                "Total|0.151911|17|||",
                "1|10000000.516392|10000000.571167|10000000.625941|6|",
                "2|10000000.617725|10000000.6725|10000000.727275|6|",
                "3|10000000.691225|10000000.746|10000000.800775|6|",
                "(1 - 2)|-0.178796|-0.1013|-0.02387||",
                "(1 - 3)|-0.252296|-0.1748|-0.09737||",
                "(2 - 3)|-0.150963|-0.0735|0.003963||",
            },
            { 0.00087794746212092546 },
            {
                "A|0.092475|2|0.046237|17.299017|",
                "B|0.016684|1|0.016684|6.241899|",
                "A*B|0.010679|2|0.005339|1.997651|",
                "Error|0.032074|12|0.002673||",
                "Sum|0.151911|17|||",
                "1|10000000.52518|10000000.571167|10000000.617153|6|",
                "2|10000000.626514|10000000.6725|10000000.718486|6|",
                "3|10000000.700014|10000000.746|10000000.791986|6|",
                "1|10000000.59523|10000000.632778|10000000.670326|9|",
                "2|10000000.656119|10000000.693667|10000000.731214|9|",
                "A1B1|10000000.441965|10000000.507|10000000.572035|3|",
                "A1B2|10000000.570299|10000000.635333|10000000.700368|3|",
                "A2B1|10000000.599965|10000000.665|10000000.730035|3|",
                "A2B2|10000000.614965|10000000.68|10000000.745035|3|",
                "A3B1|10000000.661299|10000000.726333|10000000.791368|3|",
                "A3B2|10000000.700632|10000000.765667|10000000.830701|3|",
            },
            { 0.00029166339913398191, 0.027998520779332736, 0.17829235357356534 } },
        { "1000000000000", 37,
            {
                "Factor|0.092465|2|0.046232|11.666924|",
                "Error|0.05944|15|0.003963||",
                "Total|0.151905|17|||",
                "1|1000000000000.45|1000000000000.51|1000000000000.56|6|",
                "2|1000000000000.55|1000000000000.61|1000000000000.66|6|",
                "3|1000000000000.63|1000000000000.68|1000000000000.74|6|",
                "(1 - 2)|-0.178784|-0.1013|-0.023853||",
                "(1 - 3)|-0.252291|-0.1748|-0.097359||",
                "(2 - 3)|-0.150972|-0.0735|0.003959||",
            },
            { 0.00087865071103311052 },
            {
                "A|0.092465|2|0.046232|17.295912|",
                "B|0.016682|1|0.016682|6.240847|",
                "A*B|0.010682|2|0.005341|1.998132|",
                "Error|0.032076|12|0.002673||",
                "Sum|0.151905|17|||",
                "1|1000000000000.46|1000000000000.51|1000000000000.55|6|",
                "2|1000000000000.56|1000000000000.61|1000000000000.66|6|",
                "3|1000000000000.64|1000000000000.68|1000000000000.73|6|",
                "1|1000000000000.53|1000000000000.57|1000000000000.61|9|",
                "2|1000000000000.59|1000000000000.63|1000000000000.67|9|",
                "A1B1|1000000000000.38|1000000000000.44|1000000000000.51|3|",
                "A1B2|1000000000000.51|1000000000000.57|1000000000000.64|3|",
                "A2B1|1000000000000.54|1000000000000.6|1000000000000.67|3|",
                "A2B2|1000000000000.55|1000000000000.62|1000000000000.68|3|",
                "A3B1|1000000000000.6|1000000000000.66|1000000000000.73|3|",
                "A3B2|1000000000000.64|1000000000000.7|1000000000000.77|3|",
            },
            { 0.00029189670104675828, 0.028009335140014542, 0.17822812539701112 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole);
        const std::vector<QStringList> rows = layout(c.whole, c.base);
        const int n = static_cast<int>(rows.size());
        sheet().clearRange(1, 1, 3, 200);
        fillRows(rows);
        // A finished run leaves its result window current. Going back to the worksheet first means
        // that a non-null current() afterwards belongs to this run and not to the one before.
        activateWorksheet();
        select(1, 1, 3, n);
        // Picks the first and third selected columns, counted from 0, so factor B is left out and
        // its variation falls into the error. The error's 15 degrees of freedom are the 1 + 2 + 12
        // that the two-way table gives to B, A*B and Error.
        chooseTwo(0, 2);
        click("mnuOneway");
        ASSERT_NE(current(), nullptr);
        const grid::SheetModel& one = *current()->DataView();
        // Rows 3 to 5 are the table, 10 to 12 the level means, 16 to 18 the differences.
        EXPECT_EQ(shownRows(one, { { 3, 5 }, { 10, 12 }, { 16, 18 } }), c.oneway);
        // Grid cells are addressed column first: column 6 of row 3 is the p-value that shownRows
        // cut off.
        EXPECT_NEAR(one.value(6, 3), c.onewayP[0], 1e-15);

        // The sheet is not refilled: both analyses must work from the very same doubles.
        activateWorksheet();
        runTwoway(1, 1, 3, n);
        ASSERT_NE(current(), nullptr);
        const grid::SheetModel& two = *current()->DataView();
        // The positions follow from the level counts: three levels of A fill rows 16 to 18, a
        // blank row and a title push B to 21 and 22, and the six cells start at 26. Other level
        // counts would move these spans.
        EXPECT_EQ(shownRows(two, { { 3, 7 }, { 16, 18 }, { 21, 22 }, { 26, 31 } }), c.twoway);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(two.value(6, 3 + k), c.twowayP[std::size_t(k)], 1e-15) << k;
    }

    // 189 responses near 1,000,000 and near 1,000,000,000,000 in nine groups whose means are 0.1 apart.
    struct Groups {
        const char* whole;
        QStringList table;
        double p;
    };
    // By hand for exact tenths: factor 21 x 8 x 0.01 = 1.68 on 8 degrees of freedom, error 9 x 0.2
    // = 1.8 on 180, so F0 = 0.21 / 0.01 = 21. At the larger offset 0.3 is held as 2458/8192 =
    // 0.300049, hence 1.680156 and 21.000812.
    const Groups groups[] = {
        { "1000000",
            {
                "Factor|1.68|8|0.21|21|",
                "Error|1.8|180|0.01||",
                "Total|3.48|188|||",
            },
            2.5832643332656849e-22 },
        { "1000000000000",
            {
                "Factor|1.680156|8|0.21002|21.000812|",
                "Error|1.800098|180|0.010001||",
                "Total|3.480254|188|||",
            },
            2.5790798901764379e-22 },
    };
    for (const Groups& c : groups) {
        SCOPED_TRACE(c.whole);
        // The sheet still holds the three-column layout of the loop above, while these rows fill
        // only two columns.
        sheet().clearRange(1, 1, 3, 200);
        fillRows(nineGroups(c.whole));
        activateWorksheet();
        // The last row is 9 x 21 = 189 and must change together with nineGroups.
        runOneway(1, 1, 2, 189);
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(shownRows(*current()->DataView(), { { 3, 5 } }), c.table);
        EXPECT_NEAR(current()->DataView()->value(6, 3), c.p, 1e-15);
    }
}
