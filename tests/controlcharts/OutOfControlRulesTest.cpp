// Rules A to I: the documented cases, ties on the centre line, and a brute-force reference on random data.
#include "controlcharts/OutOfControlRules.h"
#include "TestSupport.h"
#include "controlcharts/ControlChartContent.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace controlcharts;

namespace {

const ControlLimitSet Standard { 3, 0, -3, 2, -2 }; // UCL, CL, LCL, UpperZone, LowerZone
const ControlLimitSet Wide { 100, 4, -100, 90, -90 };
const ControlLimitSet WideAroundZero { 99, 0, -99, 98, -98 };

std::vector<std::string> codes(const std::vector<double>& x, const ControlLimitSet& lim, bool zoneRules,
    const std::vector<bool>& outside = {})
{
    const auto marks = OutOfControlRules(x, lim, zoneRules);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < marks.size(); ++i)
        out.push_back(OutOfControlCode(i < outside.size() && outside[i], marks[i]).toStdString());
    return out;
}

std::vector<double> repeat(std::initializer_list<std::pair<double, int>> runs)
{
    std::vector<double> x;
    for (auto [v, count] : runs)
        x.insert(x.end(), static_cast<std::size_t>(count), v);
    return x;
}

std::vector<std::string> same(const std::string& code, int count)
{
    return std::vector<std::string>(static_cast<std::size_t>(count), code);
}

struct RuleCase {
    const char* name;
    std::vector<double> values;
    ControlLimitSet limits;
    bool zoneRules;
    std::vector<std::string> expected;
};

// Each case states what the rules promise for these points.
std::vector<RuleCase> documentedCases()
{
    std::vector<std::string> trendWithTie = same("B ", 8);
    trendWithTie[0] = "";
    std::vector<std::string> tenOfEleven = same("C ", 11);
    std::vector<double> elevenWithOneBelow = repeat({ { 1, 11 } });
    elevenWithOneBelow[5] = -1;
    std::vector<std::string> zoneThenRun = same("A ", 7);
    zoneThenRun[0] = zoneThenRun[1] = zoneThenRun[2] = "G A ";
    std::vector<std::string> zoneRunOrder = same("G A H ", 7);
    zoneRunOrder[6] = "A G H ";
    return {
        { "seven above fire A", repeat({ { 1, 7 } }), Standard, true, same("A ", 7) },
        { "six above fire nothing", repeat({ { 1, 6 } }), Standard, true, same("", 6) },
        { "centre point ends a run of three", repeat({ { 1, 3 }, { 0, 1 }, { 1, 3 } }), Standard, true,
            same("", 7) },
        { "centre point ends a run of six", repeat({ { 1, 6 }, { 0, 1 }, { 1, 1 } }), Standard, true,
            same("", 8) },
        { "ten above mark each once", repeat({ { 1, 10 } }), Standard, true, same("A ", 10) },
        { "seven rising", { 1, 2, 3, 4, 5, 6, 7 }, Wide, true, same("B ", 7) },
        { "equal pair inside a trend", { 1, 2, 3, 3, 4, 5, 6, 7 }, Wide, true, trendWithTie },
        { "seven falling", { 7, 6, 5, 4, 3, 2, 1 }, Wide, true, same("B ", 7) },
        { "ten of eleven", elevenWithOneBelow, WideAroundZero, true, tenOfEleven },
        { "one point in each band", { 2.5, 0, -2.5 }, Standard, true, same("G ", 3) },
        { "zone rules off", { 2.5, 0, -2.5 }, Standard, false, same("", 3) },
        { "band ends included", { 3, 2, 0 }, Standard, true, same("G ", 3) },
        { "beyond the limit is in no band", { 3.5, 3.5, 0 }, Standard, true, same("", 3) },
        { "zone then run", repeat({ { 2.5, 2 }, { 1, 5 } }), Standard, true, zoneThenRun },
        { "letters in order of first flagging", repeat({ { 2.5, 7 } }), Standard, true, zoneRunOrder },
        { "no points", {}, Standard, true, {} },
        { "one point", { 2.5 }, Standard, true, same("", 1) },
        { "two points", { 2.5, 2.5 }, Standard, true, same("", 2) },
        { "centre points belong to no side", repeat({ { 0, 12 } }), Standard, true, same("", 12) },
        { "seven below fire A", repeat({ { -1, 7 } }), Standard, true, same("A ", 7) },
        { "a side switch restarts the run", repeat({ { 1, 6 }, { -1, 1 }, { 1, 3 } }), Standard, true,
            same("", 10) },
        { "switch ends A but not C", repeat({ { 1, 6 }, { -1, 1 }, { 1, 6 } }), Standard, true,
            same("C ", 13) },
    };
}

} // namespace

TEST(OutOfControlRules, DocumentedCases)
{
    for (const RuleCase& c : documentedCases())
        EXPECT_EQ(codes(c.values, c.limits, c.zoneRules), c.expected) << c.name;
}

TEST(OutOfControlRules, OutsideMarkComesFirst)
{
    const std::vector<double> x = repeat({ { 3.5, 1 }, { 1, 6 } });
    std::vector<std::string> expected = same("A ", 7);
    expected[0] = "* A ";
    EXPECT_EQ(codes(x, Standard, true, { true }), expected);
}

namespace {
ControlChartOutcome loadedChart(const std::vector<double>& x, const PointLimits& limits)
{
    ControlChartSpec spec;
    spec.shown = x;
    spec.limits = limits;
    return FillControlSeries(spec);
}
} // namespace

TEST(TestRulesChart, ChartTwoRunsZoneRulesOnlyWhenAsked)
{
    const std::vector<double> x { 2.5, 2.5, 2.5 };
    ControlChartOutcome without = loadedChart(x, Standard);
    TestRulesChartTwo(without, false);
    EXPECT_EQ(without.codes[0], QString());
    ControlChartOutcome with = loadedChart(x, Standard);
    TestRulesChartTwo(with, true);
    EXPECT_EQ(with.codes[0], QStringLiteral("G "));
    ControlChartOutcome one = loadedChart(x, Standard);
    TestRulesChartOne(one);
    EXPECT_EQ(one.codes[2], QStringLiteral("G "));
}

TEST(TestRulesChart, LettersFollowTheOutsideMarkAndRingsSitOnFlaggedPointsOnly)
{
    // 3.5 lies beyond UCL 3; seven points above CL 0 make a run.
    const std::vector<double> x = repeat({ { 3.5, 1 }, { 1, 6 }, { -1, 1 } });
    ControlChartOutcome c = loadedChart(x, Standard);
    ASSERT_EQ(c.codes[0], QStringLiteral("* "));
    TestRulesChartOne(c);
    EXPECT_EQ(c.codes[0], QStringLiteral("* A "));
    EXPECT_EQ(c.codes[6], QStringLiteral("A "));
    EXPECT_EQ(c.codes[7], QString());
    const SeriesValues& outer = c.chart.y(ControlSeries::RuleMarkOuter);
    const SeriesValues& inner = c.chart.y(ControlSeries::RuleMarkInner);
    EXPECT_EQ(outer[0], 3.5);
    EXPECT_EQ(inner[6], 1);
    EXPECT_EQ(outer[7], NoPointValue);
    // Running the test again adds nothing.
    TestRulesChartOne(c);
    EXPECT_EQ(c.codes[0], QStringLiteral("* A "));
}

// Limits that follow each sample: every point is compared with its own centre line, limits and bands.
TEST(TestRulesChart, EachPointTakesItsOwnLimits)
{
    const ControlLimitSet low { 3, 0, -3, 2, -2 };
    const ControlLimitSet high { 13, 10, 7, 12, 8 };

    // Seven points of 1: above CL 0, but the fourth point's own CL is 10, so it lies below and
    // breaks the run.
    std::vector<ControlLimitSet> sets(7, low);
    sets[3] = high;
    const std::vector<double> ones(7, 1.0);
    ControlChartOutcome broken = loadedChart(ones, PointLimits::perPoint(sets));
    TestRulesChartOne(broken);
    // The fourth point is below its own LCL 7 as well.
    EXPECT_EQ(broken.codes.all(), std::vector<QString>({ "", "", "", "* ", "", "", "" }));
    ControlChartOutcome whole = loadedChart(ones, low);
    TestRulesChartOne(whole);
    EXPECT_EQ(whole.codes.all(), std::vector<QString>(7, QStringLiteral("A ")));

    // Zone rule G: 2.5 lies in the band of the low set; 12.5 in the band of the high set only.
    const std::vector<double> zoned { 2.5, 12.5, 0 };
    ControlChartOutcome g = loadedChart(zoned, PointLimits::perPoint({ low, high, low }));
    TestRulesChartOne(g);
    EXPECT_EQ(g.codes.all(), std::vector<QString>({ "G ", "G ", "G " }));
    ControlChartOutcome noBand = loadedChart(zoned, PointLimits::perPoint({ low, low, low }));
    TestRulesChartTwo(noBand, true);
    EXPECT_EQ(noBand.codes.all(), std::vector<QString>({ "", "* ", "" }));
}

namespace {

// Slow reference written from the rules' descriptions, not from the counters: every stretch is found by
// scanning back from the point being tested, every window is counted afresh.
std::vector<std::string> referenceCodes(const std::vector<double>& x, const ControlLimitSet& l, bool zone)
{
    const long n = static_cast<long>(x.size());
    std::vector<std::string> code(static_cast<std::size_t>(n));
    auto mark = [&](long first, long last, char letter) {
        for (long j = first; j <= last; ++j) {
            std::string& c = code[static_cast<std::size_t>(j)];
            bool present = false;
            for (std::size_t p = 0; p < c.size(); p += 2)
                present = present || c[p] == letter;
            if (!present) {
                c += letter;
                c += ' ';
            }
        }
    };
    auto at = [&](long j) { return x[static_cast<std::size_t>(j)]; };
    auto side = [&](long j) { return at(j) > l.CL ? 1 : (at(j) < l.CL ? -1 : 0); };
    auto band = [&](long j) {
        const bool upper = at(j) >= l.UpperZone && at(j) <= l.UCL;
        const bool lower = at(j) >= l.LCL && at(j) <= l.LowerZone;
        return upper || lower;
    };
    for (long i = 1; i < n; ++i) {
        // A: the run of points on the side of point i that ends at i.
        if (side(i) != 0) {
            long start = i;
            while (start > 0 && side(start - 1) == side(i))
                --start;
            if (i - start + 1 >= 7)
                mark(start, i, 'A');
        }
        // B: the pairs back to the last pair going the other way; equal pairs are passed over.
        const int dir = at(i) > at(i - 1) ? 1 : (at(i) < at(i - 1) ? -1 : 0);
        if (dir != 0) {
            long moves = 0;
            for (long j = i; j >= 1; --j) {
                const int d = at(j) > at(j - 1) ? 1 : (at(j) < at(j - 1) ? -1 : 0);
                if (d == -dir)
                    break;
                moves += d == dir;
            }
            const long count = moves + 1;
            if (count >= 7)
                mark(i - count + 1, i, 'B');
        }
        const struct {
            long m;
            long k;
            char letter;
        } sides[] = { { 11, 10, 'C' }, { 14, 12, 'D' }, { 17, 14, 'E' }, { 20, 16, 'F' } },
          bands[] = { { 3, 2, 'G' }, { 7, 3, 'H' }, { 10, 4, 'I' } };
        for (const auto& r : sides) {
            if (i + 1 < r.m)
                continue;
            long up = 0, down = 0;
            for (long j = i - r.m + 1; j <= i; ++j) {
                up += side(j) > 0;
                down += side(j) < 0;
            }
            if (up >= r.k || down >= r.k)
                mark(i - r.m + 1, i, r.letter);
        }
        if (!zone)
            continue;
        for (const auto& r : bands) {
            if (i + 1 < r.m)
                continue;
            long count = 0;
            for (long j = i - r.m + 1; j <= i; ++j)
                count += band(j);
            if (count >= r.k)
                mark(i - r.m + 1, i, r.letter);
        }
    }
    return code;
}

} // namespace

TEST(OutOfControlRules, MatchesBruteForceOnRandomSequences)
{
    // Few distinct levels make ties, centre points, band ends and long runs common.
    const std::vector<double> levels { -3.5, -3, -2.5, -2, -1, 0, 0, 1, 2, 2.5, 3, 3.5 };
    std::mt19937 gen(20240611);
    for (int trial = 0; trial < 3000; ++trial) {
        std::uniform_int_distribution<int> lengthDist(0, trial < 2900 ? 60 : 400);
        const int length = lengthDist(gen);
        // A bias towards one side or a drift gives runs, trends and k-of-m windows a real chance.
        std::uniform_int_distribution<int> kind(0, 3);
        const int k = kind(gen);
        std::vector<double> x;
        std::uniform_int_distribution<std::size_t> pick(0, levels.size() - 1);
        std::uniform_int_distribution<int> biasPick(5, 11);
        double drift = 0;
        for (int i = 0; i < length; ++i) {
            if (k == 0)
                x.push_back(levels[pick(gen)]);
            else if (k == 1)
                x.push_back(levels[static_cast<std::size_t>(biasPick(gen))]);
            else if (k == 2) {
                drift += std::uniform_int_distribution<int>(-1, 3)(gen) * 0.5;
                x.push_back(drift);
            } else
                x.push_back(std::uniform_int_distribution<int>(-1, 1)(gen));
        }
        const bool zone = trial % 3 != 0;
        ASSERT_EQ(codes(x, Standard, zone), referenceCodes(x, Standard, zone)) << "trial " << trial;
    }
}

// A moving-range chart has no statistic at its first point: it is not drawn and the rules start at the
// second point, so the missing value is not a seventh point below the centre line.
TEST(TestRulesChart, PointsBeforeTheFirstStatisticAreNeitherDrawnNorTested)
{
    const std::vector<double> ranges { 0, 1, 1, 1, 1, 1, 1 }; // point 1: no moving range
    const ControlLimitSet mr { 6.5, 2, 0, 0, 0 };
    ControlChartSpec spec;
    spec.shown = ranges;
    spec.limits = mr;
    ControlChartOutcome fromFirst = FillControlSeries(spec);
    TestRulesChartTwo(fromFirst, false);
    EXPECT_EQ(fromFirst.codes.all(), std::vector<QString>(7, QStringLiteral("A "))); // the 0 completes a run

    spec.firstPoint = 1;
    ControlChartOutcome fromSecond = FillControlSeries(spec);
    TestRulesChartTwo(fromSecond, false);
    EXPECT_EQ(fromSecond.codes.all(), std::vector<QString>(7, QString()));
    EXPECT_EQ(fromSecond.chart.y(ControlSeries::StatPoints)[0], NoPointValue);
    EXPECT_EQ(fromSecond.chart.y(ControlSeries::UclLine)[0], NoPointValue);
    EXPECT_EQ(fromSecond.chart.y(ControlSeries::StatPoints)[1], 1);

    // Seven ranges below the centre line from the second point on do make a run, marked at points 2-8.
    const std::vector<double> eight { 0, 1, 1, 1, 1, 1, 1, 1 };
    spec.shown = eight;
    ControlChartOutcome run = FillControlSeries(spec);
    TestRulesChartTwo(run, false);
    EXPECT_EQ(run.codes[0], QString());
    EXPECT_EQ(run.codes[1], QStringLiteral("A "));
    EXPECT_EQ(run.codes[7], QStringLiteral("A "));
    EXPECT_EQ(run.chart.y(ControlSeries::RuleMarkOuter)[7], 1);
    EXPECT_EQ(run.chart.y(ControlSeries::RuleMarkOuter)[0], NoPointValue);
}

namespace {

// The rules as one walk over the points with running counters (how the engine worked before it ran
// one pass per rule): every point's letters, in the order the walk first flagged them.
std::vector<RuleMarks> sequentialMarks(std::span<const double> x, const PointLimits& limits, std::size_t offset,
    bool zoneRules)
{
    const long n = static_cast<long>(x.size());
    std::vector<RuleMarks> marks(x.size());
    std::vector<int> side(x.size());
    std::vector<bool> band(x.size());
    for (long j = 0; j < n; ++j) {
        const double v = x[static_cast<std::size_t>(j)];
        const ControlLimitSet& l = limits.at(static_cast<std::size_t>(j) + offset);
        side[static_cast<std::size_t>(j)] = v > l.CL ? 1 : (v < l.CL ? -1 : 0);
        band[static_cast<std::size_t>(j)] = (l.UpperZone <= v && v <= l.UCL) || (l.LCL <= v && v <= l.LowerZone);
    }
    const auto sideAt = [&](long j) { return side[static_cast<std::size_t>(j)]; };
    std::array<long, 9> markedEnd;
    markedEnd.fill(-1);
    const auto mark = [&](int rule, long first, long last) {
        for (long j = std::max(first, markedEnd[static_cast<std::size_t>(rule)] + 1); j <= last; ++j)
            marks[static_cast<std::size_t>(j)].add(static_cast<char>('A' + rule));
        markedEnd[static_cast<std::size_t>(rule)] = std::max(markedEnd[static_cast<std::size_t>(rule)], last);
    };
    const long lengths[] = { 11, 14, 17, 20, 3, 7, 10 };
    const int needed[] = { 10, 12, 14, 16, 2, 3, 4 };
    std::array<int, 7> countA {}, countB {};
    long up = 0, down = 0, rise = 1, fall = 1;
    for (long i = 0; i < n; ++i) {
        for (int r = 0; r < 7; ++r) {
            if (r >= 4 && !zoneRules)
                continue;
            const auto in = [&](long j) { return r < 4 ? sideAt(j) > 0 : band[static_cast<std::size_t>(j)]; };
            countA[static_cast<std::size_t>(r)] += in(i);
            countB[static_cast<std::size_t>(r)] += r < 4 && sideAt(i) < 0;
            if (i >= lengths[r]) {
                countA[static_cast<std::size_t>(r)] -= in(i - lengths[r]);
                countB[static_cast<std::size_t>(r)] -= r < 4 && sideAt(i - lengths[r]) < 0;
            }
        }
        if (i == 0) {
            up = sideAt(0) > 0;
            down = sideAt(0) < 0;
            continue;
        }
        if (sideAt(i) > 0) {
            up = sideAt(i - 1) > 0 ? std::max(up, 1L) + 1 : 0;
            if (up >= 7)
                mark(0, i - up + 1, i);
        } else if (sideAt(i) < 0) {
            down = sideAt(i - 1) < 0 ? std::max(down, 1L) + 1 : 0;
            if (down >= 7)
                mark(0, i - down + 1, i);
        }
        const double prev = x[static_cast<std::size_t>(i - 1)], cur = x[static_cast<std::size_t>(i)];
        if (prev < cur) {
            ++rise;
            fall = 1;
            if (rise >= 7)
                mark(1, i - rise + 1, i);
        } else if (prev > cur) {
            ++fall;
            rise = 1;
            if (fall >= 7)
                mark(1, i - fall + 1, i);
        }
        for (int r = 0; r < 7; ++r) {
            if (r >= 4 && !zoneRules)
                continue;
            const int k = needed[r];
            if (i + 1 >= lengths[r] && (countA[static_cast<std::size_t>(r)] >= k || countB[static_cast<std::size_t>(r)] >= k))
                mark(2 + r, i - lengths[r] + 1, i);
        }
    }
    return marks;
}

std::string lettersOf(const RuleMarks& m)
{
    return m.text().toStdString();
}

} // namespace

// The engine's flagged points against the running-counter walk: each point's own limits, points left
// out before the first statistic, ties and centre points, values that do not compare, long runs and
// trends that keep one letter over hundreds of points, the first and last points of the series.
TEST(OutOfControlRules, FlaggedPointsMatchTheSequentialWalk)
{
    const ControlLimitSet low { 3, 0, -3, 2, -2 };
    const ControlLimitSet high { 4, 1, -2, 3, -1 };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> levels { -3.5, -3, -2.5, -2, -1, 0, 0, 1, 2, 2.5, 3, 3.5, 4 };
    std::mt19937 gen(7130);
    for (int trial = 0; trial < 2500; ++trial) {
        const int length = std::uniform_int_distribution<int>(0, trial < 2400 ? 70 : 1500)(gen);
        const int kind = std::uniform_int_distribution<int>(0, 5)(gen);
        std::vector<double> x;
        double drift = 0;
        for (int i = 0; i < length; ++i) {
            switch (kind) {
            case 0: // any level: ties, centre points, both bands and their ends
                x.push_back(levels[std::uniform_int_distribution<std::size_t>(0, levels.size() - 1)(gen)]);
                break;
            case 1: // one side mostly: runs and k-of-m windows
                x.push_back(levels[std::uniform_int_distribution<std::size_t>(6, 11)(gen)]);
                break;
            case 2: // drifting with equal steps: trends with ties
                drift += std::uniform_int_distribution<int>(-1, 3)(gen) * 0.5;
                x.push_back(drift);
                break;
            case 3: // a few values, now and then one that does not compare
                x.push_back(std::uniform_int_distribution<int>(0, 30)(gen) == 0
                        ? nan
                        : std::uniform_int_distribution<int>(-1, 1)(gen));
                break;
            case 4: // long steady stretches: one run or one trend over hundreds of points
                x.push_back(i % 300 < 250 ? (i / 300 % 2 ? 1.0 + i * 1e-3 : -1.0) : levels[static_cast<std::size_t>(i % 13)]);
                break;
            default: // the bands mostly
                x.push_back(std::uniform_int_distribution<int>(0, 1)(gen) ? 2.5 : -2.5);
                break;
            }
        }
        const bool zone = trial % 3 != 0;
        const std::size_t first = trial % 4 == 0 ? 0 : static_cast<std::size_t>(trial % 4 == 1 ? 1 : trial % 9);
        PointLimits limits = low;
        if (trial % 2 == 1) {
            std::vector<ControlLimitSet> sets;
            for (int i = 0; i < length; ++i)
                sets.push_back(std::uniform_int_distribution<int>(0, 5)(gen) == 0 ? high : low);
            limits = PointLimits::perPoint(std::move(sets));
        }
        const FlaggedPoints flagged = OutOfControlRulePoints(x, limits, zone, first);
        std::vector<std::string> got(x.size()), want(x.size());
        std::size_t previous = 0;
        for (std::size_t f = 0; f < flagged.size(); ++f) {
            const auto& [point, m] = flagged[f];
            ASSERT_LT(point, x.size()) << "trial " << trial;
            ASSERT_GE(point, first) << "trial " << trial;
            ASSERT_TRUE(f == 0 || point > previous) << "trial " << trial << ": points not rising";
            ASSERT_FALSE(m.empty()) << "trial " << trial;
            previous = point;
            got[point] = lettersOf(m);
        }
        if (first < x.size()) {
            const std::vector<RuleMarks> plain
                = sequentialMarks(std::span<const double>(x).subspan(first), limits, first, zone);
            for (std::size_t i = 0; i < plain.size(); ++i)
                want[first + i] = lettersOf(plain[i]);
        }
        ASSERT_EQ(got, want) << "trial " << trial << " kind " << kind << " first " << first;
    }
}

// The chart's rule step against the walk: codes ("* " first), rings on the flagged points only, and a
// second run (zone rules added) that keeps each point's earlier letters first and adds only new ones.
TEST(TestRulesChart, CodesAndRingsMatchTheSequentialWalkAcrossRuns)
{
    const ControlLimitSet lim { 3, 0, -3, 2, -2 };
    const std::vector<double> levels { -3.5, -2.5, -1, 0, 1, 2, 2.5, 3, 3.5 };
    std::mt19937 gen(404);
    for (int trial = 0; trial < 300; ++trial) {
        const int length = std::uniform_int_distribution<int>(1, 120)(gen);
        std::vector<double> x;
        for (int i = 0; i < length; ++i)
            x.push_back(levels[std::uniform_int_distribution<std::size_t>(trial % 2 ? 4 : 0, levels.size() - 1)(gen)]);
        ControlChartSpec spec;
        spec.shown = x;
        spec.limits = lim;
        spec.firstPoint = static_cast<std::size_t>(trial % 3);
        ControlChartOutcome c = FillControlSeries(spec);
        TestRulesChartTwo(c, false);
        TestRulesChartOne(c);

        const std::size_t first = std::min(spec.firstPoint, x.size());
        const std::span<const double> tested = std::span<const double>(x).subspan(first);
        const std::vector<RuleMarks> without = sequentialMarks(tested, lim, first, false);
        const std::vector<RuleMarks> with = sequentialMarks(tested, lim, first, true);
        for (std::size_t i = 0; i < x.size(); ++i) {
            RuleMarks m;
            if (i >= first) {
                m = without[i - first];
                const RuleMarks& more = with[i - first];
                for (int l = 0; l < more.size(); ++l)
                    m.add(more.at(l));
            }
            const bool outside = i >= first && (x[i] > lim.UCL || x[i] < lim.LCL);
            ASSERT_EQ(c.codes[i].toStdString(), OutOfControlCode(outside, m).toStdString())
                << "trial " << trial << " point " << i;
            const double ring = m.empty() ? NoPointValue : x[i];
            ASSERT_EQ(c.chart.y(ControlSeries::RuleMarkOuter)[i], ring) << "trial " << trial << " point " << i;
            ASSERT_EQ(c.chart.y(ControlSeries::RuleMarkInner)[i], ring) << "trial " << trial << " point " << i;
        }
    }
}
