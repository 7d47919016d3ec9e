// Every entry of the printed factor tables against its exact formula, within the table's printed rounding:
// A2 = 3/(d2 sqrt n), D3 = max(0, 1 - 3 d3/d2), D4 = 1 + 3 d3/d2 from the normal range's moments, and
// c4 = sqrt(2/(n-1)) Gamma(n/2)/Gamma((n-1)/2), A3 = 3/(c4 sqrt n), B3/B4 = max(0, 1 -/+ 3 sqrt(1 - c4^2)/c4).
#include "NormalRangeMoments.h"
#include "controlcharts/C4Factor.h"
#include "controlcharts/ControlChartFactors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

double exactTableC4(int n)
{
    return std::sqrt(2.0 / (n - 1)) * std::exp(std::lgamma(n / 2.0) - std::lgamma((n - 1) / 2.0));
}

} // namespace

TEST(FactorTablesExact, EveryEntryWithinItsPrintedRounding)
{
    namespace F = controlcharts::ControlChartFactors;
    const std::vector<testing_support::NormalRange> range = testing_support::normalRangeMoments(25);
    // The quadrature itself, against closed forms: d2(2) = 2/sqrt(pi), d3(2) = sqrt(2 - 4/pi),
    // d2(3) = 3/sqrt(pi), d3(3) = sqrt(2 + 3 sqrt(3)/pi - 9/pi).
    EXPECT_NEAR(range[2].d2, 2 / std::sqrt(M_PI), 1e-12);
    EXPECT_NEAR(range[2].d3, std::sqrt(2 - 4 / M_PI), 1e-11);
    EXPECT_NEAR(range[3].d2, 3 / std::sqrt(M_PI), 1e-12);
    EXPECT_NEAR(range[3].d3, std::sqrt(2 + 3 * std::sqrt(3.0) / M_PI - 9 / M_PI), 1e-11);

    const auto spreadR = [&](int n) { return 3 * range[std::size_t(n)].d3 / range[std::size_t(n)].d2; };
    const auto spreadS = [](int n) {
        const double c4 = exactTableC4(n);
        return 3 * std::sqrt(1 - c4 * c4) / c4;
    };
    struct Table {
        const char* name;
        const std::array<double, 24>& printed;
        std::function<double(int)> exact;
        double halfUnit; // half a unit of the last printed decimal
    };
    const Table tables[] = {
        { "A2", F::A2, [&](int n) { return 3 / (range[std::size_t(n)].d2 * std::sqrt(double(n))); }, 0.0005 },
        { "D3", F::D3, [&](int n) { return std::max(0.0, 1 - spreadR(n)); }, 0.0005 },
        { "D4", F::D4, [&](int n) { return 1 + spreadR(n); }, 0.0005 },
        { "A3", F::A3, [](int n) { return 3 / (exactTableC4(n) * std::sqrt(double(n))); }, 0.0005 },
        { "B3", F::B3, [&](int n) { return std::max(0.0, 1 - spreadS(n)); }, 0.0005 },
        { "B4", F::B4, [&](int n) { return 1 + spreadS(n); }, 0.0005 },
        { "C4", F::C4, exactTableC4, 0.00005 },
    };
    // Where the printed range-chart factors depart from the formula by more than their rounding (by less
    // than 0.0015 each), the printed figure is the one that stands: each is checked against it.
    const std::map<std::pair<std::string, int>, double> printedApart = {
        { { "D4", 5 }, 2.115 },   // 2.11450
        { { "D3", 12 }, 0.284 },  { { "D4", 12 }, 1.716 }, // 0.28327, 1.71673
        { { "D3", 13 }, 0.308 },  { { "D4", 13 }, 1.692 }, // 0.30718, 1.69282
        { { "D3", 14 }, 0.329 },  { { "D4", 14 }, 1.671 }, // 0.32808, 1.67192
        { { "D3", 15 }, 0.348 },  { { "D4", 15 }, 1.652 }, // 0.34656, 1.65344
        { { "D3", 16 }, 0.364 },  { { "D4", 16 }, 1.636 }, // 0.36304, 1.63696
        { { "D3", 17 }, 0.379 },  { { "D4", 17 }, 1.621 }, // 0.37786, 1.62214
        { { "D3", 18 }, 0.392 },  { { "D4", 18 }, 1.608 }, // 0.39128, 1.60872
        { { "D3", 20 }, 0.414 },  { { "D4", 20 }, 1.586 }, // 0.41470, 1.58530
        { { "D3", 22 }, 0.434 },  { { "D4", 22 }, 1.566 }, // 0.43453, 1.56547
    };
    for (const Table& t : tables) {
        for (int n = 2; n <= 25; ++n) {
            const double printed = t.printed[std::size_t(n - 2)];
            const double exact = t.exact(n);
            const auto apart = printedApart.find({ t.name, n });
            if (apart == printedApart.end()) {
                EXPECT_NEAR(printed, exact, t.halfUnit + 1e-9) << t.name << "(" << n << ")";
            } else {
                EXPECT_EQ(printed, apart->second) << t.name << "(" << n << ")";
                EXPECT_NEAR(printed, exact, 0.0015) << t.name << "(" << n << ")";
            }
        }
    }
}
