// The compact paths of a control chart against the plain ones: series kept as one value or as their
// marked points against one value per point, the chart model loaded by whole series against point
// writes, and the worksheet block read as numbers against reading every cell's text.
#include "ControlChartTestSupport.h"
#include "controlcharts/ControlChartContent.h"
#include "controlcharts/ControlChartWindow.h"
#include "controlcharts/ControlWindowFill.h"
#include "controlcharts/SubgroupBlock.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "shell/SharedState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <span>

using namespace controlcharts;
using namespace controlcharts::testing;

namespace {

// Each test builds a plain reference by hand, runs the compact path on the same input and compares
// the two point by point. Series cases go through expectSameSeries, which reads a SeriesValues in
// every form it offers here. The fill test uses that helper too, then loads the result into chart
// models and compares them with one written point by point. The worksheet test parses one block
// twice, from texts and from numbers. Holes are found with ==, so Hole has to be a number equal to
// itself, which NaN would not be.
constexpr double Hole = NoPointValue;

// The same writes on a compact series and on a plain vector, then every way of reading both.
struct SeriesCase {
    const char* name;
    // Both sides are functions, so each case builds its values afresh when it runs and a failing
    // case cannot disturb the next.
    std::function<SeriesValues()> compact;
    std::function<std::vector<double>()> plain;
};

// Reads s by index, by iterator, as a copied and as a moved-out vector, by its range and by
// forEachValue, and compares each with v. A failed ASSERT leaves just this helper, so the calling
// test goes on with its next case.
void expectSameSeries(const SeriesValues& s, const std::vector<double>& v)
{
    // Sizes come first because the loops below index both sides by the positions of v.
    ASSERT_EQ(s.size(), v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(s[i], v[i]) << "point " << i;
    EXPECT_EQ(s[v.size()], Hole); // beyond the end: a hole
    const std::vector<double> iterated(s.begin(), s.end());
    EXPECT_EQ(iterated, v);
    EXPECT_EQ(s.toVector(), v);
    // s is const and is still read below, so the rvalue form of toVector is tried on a copy.
    SeriesValues moved = s;
    EXPECT_EQ(std::move(moved).toVector(), v);

    // The range: the first of equal extremes, as a walk over every point keeps them (0 and -0 differ).
    bool any = false;
    // The reference for valueRange. std::min and std::max return their first argument when both
    // are equal, so the earlier value stays: for -0, 0, Hole, 1 the low end is -0 and the high end
    // is 1.
    double lo = 0, hi = 0;
    for (double x : v) {
        if (x == Hole)
            continue;
        if (!any) {
            lo = hi = x;
            any = true;
        } else {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    double low = 0, high = 0;
    // The return value tells whether the series has a point that is not a hole. Without one, low
    // and high are not compared.
    ASSERT_EQ(s.valueRange(low, high), any);
    if (any) {
        EXPECT_EQ(low, lo);
        // == takes 0 and -0 as equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(low), std::signbit(lo));
        EXPECT_EQ(high, hi);
        EXPECT_EQ(std::signbit(high), std::signbit(hi));
    }
    // Starting from holes, a value that forEachValue leaves out shows up as a difference, while it
    // may either skip holes or report them.
    std::vector<double> visited(v.size(), Hole);
    s.forEachValue([&](std::size_t i, double x) { visited[i] = x; });
    EXPECT_EQ(visited, v);
}

// Builds the plain form of a line: holes before from, value from there to the end. holesThen(6, 1,
// -2.5) is one hole and five times -2.5; a from at or past count leaves holes alone.
std::vector<double> holesThen(std::size_t count, std::size_t from, double value)
{
    std::vector<double> v(count, Hole);
    for (std::size_t i = from; i < count; ++i)
        v[i] = value;
    return v;
}

} // namespace

TEST(SeriesValues, EveryFormReadsAsItsPlainVector)
{
    const std::vector<SeriesCase> cases = {
        { "holes", [] { return SeriesValues::holes(5); }, [] { return std::vector<double>(5, Hole); } },
        { "empty", [] { return SeriesValues::holes(0); }, [] { return std::vector<double>(); } },
        { "a line from point 0", [] { return SeriesValues::constant(6, 0, 74.25); },
            [] { return holesThen(6, 0, 74.25); } },
        { "a line from point 1", [] { return SeriesValues::constant(6, 1, -2.5); },
            [] { return holesThen(6, 1, -2.5); } },
        { "a line starting past the end", [] { return SeriesValues::constant(3, 3, 1); },
            [] { return std::vector<double>(3, Hole); } },
        { "a line of holes", [] { return SeriesValues::constant(3, 0, Hole); },
            [] { return std::vector<double>(3, Hole); } },
        { "a line of -0", [] { return SeriesValues::constant(3, 1, -0.0); }, [] { return holesThen(3, 1, -0.0); } },
        { "whole values with holes and both zeros",
            [] { return SeriesValues::whole({ 0.0, Hole, -0.0, 3, -7, 3, Hole }); },
            [] { return std::vector<double> { 0.0, Hole, -0.0, 3, -7, 3, Hole }; } },
        { "marks written rising",
            [] {
                // Each new mark lies behind the earlier ones: points 1, 4, 5 and 9 get 0.5, 2, 2.5
                // and 4.5.
                SeriesValues s = SeriesValues::holes(10);
                for (std::size_t i : { 1, 4, 5, 9 })
                    s.set(i, 0.5 * static_cast<double>(i));
                return s;
            },
            [] {
                std::vector<double> v(10, Hole);
                for (std::size_t i : { 1, 4, 5, 9 })
                    v[i] = 0.5 * static_cast<double>(i);
                return v;
            } },
        { "marks written falling, again, and taken back",
            [] {
                SeriesValues s = SeriesValues::holes(10);
                // Marks 6, 2 and 0 have to go in before ones already there, and the second write
                // to 6 must replace the first, not add another.
                for (std::size_t i : { 8, 6, 2, 6, 0 })
                    s.set(i, static_cast<double>(i) + 0.25);
                // Takes back an existing mark, 6.25; the next line takes back a point that never
                // had one, which must change nothing. Points 0, 2 and 8 are left.
                s.set(6, Hole);
                s.set(3, Hole);
                s.set(11, 4); // beyond the end: ignored
                return s;
            },
            [] {
                std::vector<double> v(10, Hole);
                for (std::size_t i : { 8, 2, 0 })
                    v[i] = static_cast<double>(i) + 0.25;
                return v;
            } },
        { "every mark taken back", [] {
             SeriesValues s = SeriesValues::holes(4);
             // Taking back the sole mark must bring the series back to reading as holes with its
             // size of 4 kept.
             s.set(2, 1);
             s.set(2, Hole);
             return s;
         },
            [] { return std::vector<double>(4, Hole); } },
        { "many marks, then some put between them",
            [] {
                SeriesValues s = SeriesValues::holes(1000);
                for (std::size_t i = 0; i < 1000; i += 7)
                    s.set(i, static_cast<double>(i));
                // Points 3, 53, ... 953 are 20 writes among 143 marks. Three of them, 203, 553 and
                // 903, are multiples of 7 and replace a mark; the other 17 go in between, which
                // gives 160 marks.
                for (std::size_t i = 3; i < 1000; i += 50)
                    s.set(i, -static_cast<double>(i));
                return s;
            },
            [] {
                std::vector<double> v(1000, Hole);
                for (std::size_t i = 0; i < 1000; i += 7)
                    v[i] = static_cast<double>(i);
                for (std::size_t i = 3; i < 1000; i += 50)
                    v[i] = -static_cast<double>(i);
                return v;
            } },
        { "marks on more than half the points",
            [] {
                SeriesValues s = SeriesValues::holes(9);
                // Eight of the nine points get a value and point 4 stays a hole. Point 0 gets 0,
                // which must read as a value and not as a hole.
                for (std::size_t i = 0; i < 9; i += 1)
                    if (i != 4)
                        s.set(i, static_cast<double>(i * i));
                return s;
            },
            [] {
                std::vector<double> v(9, Hole);
                for (std::size_t i = 0; i < 9; ++i)
                    if (i != 4)
                        v[i] = static_cast<double>(i * i);
                return v;
            } },
        { "a line with points of its own",
            [] {
                // Starts as two holes and four times 5. Setting point 0 to Hole changes nothing; 9
                // at point 1 and the hole at point 4 differ from the line, so from then on it
                // cannot be held as one value.
                SeriesValues s = SeriesValues::constant(6, 2, 5);
                s.set(3, 5); // the same value: stays a line
                s.set(0, Hole);
                s.set(1, 9);
                s.set(4, Hole);
                return s;
            },
            [] { return std::vector<double> { Hole, 9, 5, 5, Hole, 5 }; } },
        { "filled, then written point by point through its begin and end",
            [] {
                SeriesValues s = SeriesValues::whole({ 1, 2, 3, 4 });
                s.fill(Hole);
                SeriesValues t = SeriesValues::constant(4, 1, 8);
                // Writes through the iterators must reach the series itself, including point 0,
                // which was a hole in the line. Then point 2 is made a hole again.
                std::fill(t.begin(), t.end(), 6.5);
                *(t.begin() + 2) = Hole;
                // Assigns over a series that was already filled with holes; nothing of its earlier
                // contents may remain.
                s = t;
                return s;
            },
            [] { return std::vector<double> { 6.5, 6.5, Hole, 6.5 }; } },
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameSeries(c.compact(), c.plain());
    }
}

TEST(PointCodes, SparseCodesReadAsEveryPointsText)
{
    PointCodes codes(6);
    codes.set(4, QStringLiteral("* "));
    codes.set(1, QStringLiteral("A "));
    // One call mixes the cases: 0 is new and goes in front, 1 is replaced, 4 is removed by its
    // empty text, 5 goes to the end, and 9 lies beyond the six points.
    codes.set({ { 0, QStringLiteral("G ") }, { 1, QStringLiteral("A B ") }, { 4, QString() },
        { 5, QStringLiteral("* C ") }, { 9, QStringLiteral("ignored") } });
    // An empty text for a point without a code must not leave an entry; the count of three below,
    // for points 0, 1 and 5, would show it.
    codes.set(2, QString());
    EXPECT_EQ(codes.all(), std::vector<QString>({ "G ", "A B ", "", "", "", "* C " }));
    EXPECT_EQ(codes[3], QString());
    EXPECT_EQ(codes[5], QStringLiteral("* C "));
    ASSERT_EQ(codes.entries().size(), 3u);
    EXPECT_EQ(codes.entries()[1].point, 1u);
}

namespace {

// The loaded series as they were made before they were kept compactly: one value per point.
struct PlainSeries {
    // Indexed by the ControlSeries number minus 1, as that numbering starts at 1.
    std::array<std::vector<double>, ControlSeriesCount> y;
    std::vector<QString> codes;
};

// Works out each point straight from the spec and its limits. marks needs one entry per point of
// spec.shown, counted from the start and not from firstPoint.
PlainSeries plainSeries(const ControlChartSpec& spec, const std::vector<RuleMarks>& marks)
{
    const std::size_t k = spec.shown.size();
    // With firstPoint at or past the end the loop does not run, and every series stays holes, as
    // in the case of one point and firstPoint 1.
    const std::size_t first = std::min(spec.firstPoint, k);
    PlainSeries p;
    for (auto& s : p.y)
        s.assign(k, Hole);
    p.codes.resize(k);
    auto at = [&](ControlSeries s) -> std::vector<double>& { return p.y[static_cast<std::size_t>(s) - 1]; };
    for (std::size_t i = first; i < k; ++i) {
        const ControlLimitSet& l = spec.limits.at(i);
        const double v = spec.shown[i];
        at(ControlSeries::UclLine)[i] = l.UCL;
        // An LCL of 0 is drawn under WhenNotNegative but not under WhenPositive; an LCL of -0.5 is
        // drawn under neither, and EveryPoint draws both.
        const bool lcl = spec.lclSeries == LclSeriesRule::EveryPoint
            || (spec.lclSeries == LclSeriesRule::WhenNotNegative && l.LCL >= 0)
            || (spec.lclSeries == LclSeriesRule::WhenPositive && l.LCL > 0);
        if (lcl)
            at(ControlSeries::LclLine)[i] = l.LCL;
        at(ControlSeries::CenterLine)[i] = l.CL;
        at(ControlSeries::StatPoints)[i] = v;
        if (spec.zoneSeries) {
            at(ControlSeries::UpperZoneLine)[i] = l.UpperZone;
            at(ControlSeries::LowerZoneLine)[i] = l.LowerZone;
        }
        // Strict comparisons: with limits 3 and -3, a value of 3 is inside and 3.0001 is outside.
        // The test uses the LCL even where its line is left out.
        const bool outside = v > l.UCL || v < l.LCL;
        if (outside)
            for (ControlSeries s : { ControlSeries::OutPoint, ControlSeries::OutRingOuter, ControlSeries::OutRingInner })
                at(s)[i] = v;
        const RuleMarks& m = marks[i];
        if (!m.empty()) {
            at(ControlSeries::RuleMarkOuter)[i] = v;
            at(ControlSeries::RuleMarkInner)[i] = v;
        }
        // The star goes before the rule letters. Points before first keep an empty code.
        p.codes[i] = (outside ? QStringLiteral("* ") : QString()) + m.text();
    }
    return p;
}

// The rule letters of every point as the rules give them to the points from the first statistic on.
std::vector<RuleMarks> ruleMarksOf(const ControlChartSpec& spec, bool zoneRules)
{
    const std::size_t k = spec.shown.size();
    const std::size_t first = std::min(spec.firstPoint, k);
    std::vector<ControlLimitSet> sets;
    // The sets are renumbered with the points: entry 0 belongs to point first, matching the
    // subspan given to the rules.
    for (std::size_t i = first; i < k; ++i)
        sets.push_back(spec.limits.at(i));
    const std::vector<RuleMarks> found
        = OutOfControlRules(spec.shown.subspan(first), PointLimits::perPoint(std::move(sets)), zoneRules);
    // The rules count from the first statistic, so their results move back by first. For nine
    // moving ranges with first = 1, they see eight values, and result 0 lands on point 1.
    std::vector<RuleMarks> marks(k);
    std::copy(found.begin(), found.end(), marks.begin() + static_cast<std::ptrdiff_t>(first));
    return marks;
}

// The plain way of loading group 1: every point written on its own.
void loadPointByPoint(chart::ChartModel& model, const PlainSeries& p)
{
    // The group must already have its ControlSeriesCount series; the caller sets them. Series and
    // points count from 1 here, while PlainSeries counts from 0.
    chart::ChartGroup& g = model.group(1);
    const int k = static_cast<int>(p.y[0].size());
    for (int s = 1; s <= ControlSeriesCount; ++s)
        g.setNumPoints(s, k);
    // The x values are written through series 1 alone and equal the point number.
    for (int i = 1; i <= k; ++i)
        g.setX(1, i, i);
    for (int s = 1; s <= ControlSeriesCount; ++s)
        for (int i = 1; i <= k; ++i) {
            const double v = p.y[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(i - 1)];
            // Holes are not written, so the models compare equal only if points made by
            // setNumPoints already read as holes.
            if (v != Hole)
                g.setY(s, i, v);
        }
}

struct FillCase {
    const char* name;
    std::vector<double> shown;
    // Counted from 0, so 1 means that the first point has no statistic, as with moving ranges.
    std::size_t firstPoint = 0;
    PointLimits limits;
    LclSeriesRule lcl = LclSeriesRule::EveryPoint;
    bool zoneSeries = true;
};

std::vector<FillCase> fillCases()
{
    const ControlLimitSet standard { 3, 0, -3, 2, -2 };
    std::vector<double> drift;
    // The fixed seed gives the same points on each run with one standard library; the standard
    // does not fix the output of normal_distribution, so the tests must not count on particular
    // values.
    std::mt19937 gen(11);
    std::normal_distribution<double> normal(0, 1.2);
    // Points from index 201 on are shifted up by 0.8, and rounding keeps three decimals.
    for (int i = 0; i < 400; ++i)
        drift.push_back(std::round((normal(gen) + (i > 200 ? 0.8 : 0)) * 1000) / 1000);
    std::vector<ControlLimitSet> varying;
    // Every third point has limits of its own, starting with index 0. Both kinds have a lower
    // limit below 0, so under WhenNotNegative this case draws no lower line, yet points below the
    // limit still count as outside.
    for (int i = 0; i < 400; ++i)
        varying.push_back(i % 3 == 0 ? ControlLimitSet { 3.5, 0.2, -3.1, 2.4, -2 } : standard);
    return {
        { "one set of limits, values on and beyond them", { 3, -3, 3.0001, -3.0001, 0, 2, -2, 0 }, 0, standard },
        { "moving ranges from the second point", { 0, 1, 1, 1, 1, 1, 1, 1, 7 }, 1, ControlLimitSet { 6.5, 2, 0, 0, 0 },
            LclSeriesRule::EveryPoint, false },
        { "a lower limit below 0 left out", { 1, -1, 2 }, 0, ControlLimitSet { 3, 1, -0.5, 0, 0 },
            LclSeriesRule::WhenNotNegative, false },
        { "a lower limit of 0 left out", { 1, -1, 2 }, 0, ControlLimitSet { 3, 1, 0, 0, 0 },
            LclSeriesRule::WhenPositive, false },
        { "a lower limit of 0 drawn", { 1, -1, 2 }, 0, ControlLimitSet { 3, 1, 0, 2, 0.5 },
            LclSeriesRule::WhenNotNegative, true },
        { "a single point", { 4 }, 0, standard },
        { "no statistic at all", { 0 }, 1, standard },
        { "400 points drifting: runs, trends and zone marks", drift, 0, standard },
        { "400 points, limits of their own, from the second point", drift, 1, PointLimits::perPoint(varying),
            LclSeriesRule::WhenNotNegative, true },
        { "a statistic of -0 and a hole value", { -0.0, 0.0, Hole, 1 }, 0, standard },
    };
}

} // namespace

TEST(FillControlSeries, CompactSeriesAndCodesEqualThePointByPointOnes)
{
    // The list returned by fillCases lives until the loop ends, which spec needs: its shown is a
    // view of the values in c.
    for (const FillCase& c : fillCases()) {
        for (const bool zoneRules : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (zoneRules ? " (chart one rules)" : " (chart two rules)"));
            ControlChartSpec spec;
            spec.shown = c.shown;
            spec.firstPoint = c.firstPoint;
            spec.limits = c.limits;
            spec.lclSeries = c.lcl;
            spec.zoneSeries = c.zoneSeries;
            ControlChartOutcome out = FillControlSeries(spec);
            if (zoneRules)
                TestRulesChartOne(out);
            else
                TestRulesChartTwo(out, false);
            // The expected letters come from OutOfControlRules itself, so this comparison concerns
            // how marks and codes are placed, not which letters a pattern of points deserves.
            const PlainSeries plain = plainSeries(spec, ruleMarksOf(spec, zoneRules));

            for (int s = 1; s <= ControlSeriesCount; ++s) {
                SCOPED_TRACE(s);
                expectSameSeries(out.chart.series[static_cast<std::size_t>(s - 1)], plain.y[static_cast<std::size_t>(s - 1)]);
            }
            EXPECT_EQ(out.codes.all(), plain.codes);

            // Loaded into a chart: the model holds what point-by-point writing leaves, handed over or copied.
            ControlChartPart part { out.chart, out.limits.front(), {}, false };
            chart::ChartModel copied, handed, pointByPoint;
            // The series must exist before anything is loaded; loadPointByPoint writes to each of
            // them.
            for (chart::ChartModel* m : { &copied, &handed, &pointByPoint })
                m->group(1).setNumSeries(ControlSeriesCount);
            loadControlChart(copied, part, {});
            // The temporary copy can be given up by the loader, while the call above gets a named
            // part that must stay intact for the uses below.
            loadControlChart(handed, ControlChartPart(part), {});
            // Axes, labels and bounds as the others, then every point written on its own.
            ControlChartPart noPoints = part;
            noPoints.chart.pointCount = 0;
            // The series are emptied along with pointCount, so that the two agree and no point
            // arrives by the compact path.
            for (auto& s : noPoints.chart.series)
                s = SeriesValues::holes(0);
            loadControlChart(pointByPoint, noPoints, {});
            // Confirms that the points of this model can come from loadPointByPoint alone.
            ASSERT_EQ(pointByPoint.group(1).maxPoints(), 0);
            loadPointByPoint(pointByPoint, plain);
            EXPECT_TRUE(copied == pointByPoint);
            EXPECT_TRUE(handed == pointByPoint);
            // Checks the values themselves against the plain vectors too, and not just that one
            // model equals another.
            const chart::ChartGroup& g = handed.group(1);
            for (int s = 1; s <= ControlSeriesCount; ++s) {
                ASSERT_EQ(g.numPoints(s), static_cast<int>(c.shown.size()));
                for (int i = 1; i <= g.numPoints(s); ++i) {
                    ASSERT_EQ(g.y(s, i), plain.y[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(i - 1)]);
                    ASSERT_EQ(g.x(s, i), i);
                }
            }
        }
    }
}

namespace {

// A worksheet column holding every kind of cell a block may meet.
struct BlockSheet {
    grid::SheetModel sheet;
    std::vector<std::vector<double>> kept; // the doubles handed over as numbers, per column

    BlockSheet()
    {
        // The sheet has 400 rows, so the cases that run to row 100000 reach past its end as well
        // as past its data.
        sheet.setMaxRows(400);
        sheet.setMaxCols(8);
        std::mt19937_64 gen(3);
        std::uniform_real_distribution<double> unit(-1000, 1000);
        // Column 1: doubles of 16 and 17 digits handed over as numbers (no text of their own), with short
        // ones between them; column 2: typed texts; column 3 mixes both and leaves gaps.
        std::vector<double> numbers;
        for (int r = 1; r <= 300; ++r) {
            double v = unit(gen);
            if (r % 5 == 0)
                v = std::round(v * 100) / 100;
            // The scalings can meet: rows 143 and 286 are multiples of both 11 and 13, so they get
            // 2^-40 and 2^60, in effect 2^20.
            if (r % 11 == 0)
                v = std::ldexp(v, -40); // tiny: exponent form
            if (r % 13 == 0)
                v = std::ldexp(v, 60); // huge: exponent form
            numbers.push_back(v);
        }
        // Index 10 is row 11, so these lines replace rows 11 to 15 after the scaling above. The
        // sum 0.1 + 0.2 is not the double 0.3 and needs 17 digits to be told from it.
        numbers[10] = 0;
        numbers[11] = -0.0;
        numbers[12] = 1e15 - 1;
        numbers[13] = 123456789012345.6;
        numbers[14] = 0.1 + 0.2;
        sheet.setNumbers(1, 1, numbers);
        const QStringList texts { "74.010", " 5", "1e3", "abc", "1E400", "-0", "0.12345678901234567", "+7",
            "74.0000000000123", "", "1.5E-7", "  -3.25  ", "0x10", "1,5", "12.", ".5", "-", "inf", "NaN", "7" };
        // The 20 texts repeat 15 times. They mix plain numbers, spaces, signs and exponents with
        // words, an empty text, a decimal comma and a number too large for a double.
        for (int r = 1; r <= 300; ++r)
            sheet.setText(2, r, texts[(r - 1) % texts.size()]);
        // Rows 1, 4, 7, ... 298 are filled and the two rows after each stay empty. Odd rows get a
        // number and even ones a text: row 4 gets " 5".
        for (int r = 1; r <= 300; r += 3) {
            if (r % 2)
                sheet.setNumber(3, r, numbers[static_cast<std::size_t>(r - 1)] / 7);
            else
                sheet.setText(3, r, texts[static_cast<std::size_t>(r / 3) % texts.size()]);
        }
        // No case reads column 5. This cell puts data at row 320, lower than in columns 1 to 3,
        // which end by row 300.
        sheet.setText(5, 320, QStringLiteral("last"));
    }
};

struct BlockCase {
    const char* name;
    // The step is 1 when the second bound is not below the first and -1 when the selection runs
    // backwards; both readers get the bounds in that order.
    int col, col2, colStep, row, row2, rowStep;
};

} // namespace

TEST(SubgroupBlockRead, NumbersReadAsTheCellTextsRead)
{
    BlockSheet s;
    const BlockCase cases[] = {
        { "one column of handed-over doubles", 1, 1, 1, 1, 300, 1 },
        { "typed texts of every kind", 2, 2, 1, 1, 300, 1 },
        { "three columns with gaps", 1, 3, 1, 1, 300, 1 },
        { "selected upwards and leftwards", 3, 1, -1, 300, 1, -1 },
        { "whole columns reaching far below the data", 1, 4, 1, 1, 100000, 1 },
        { "whole columns upwards from far below", 3, 1, -1, 100000, 2, -1 },
        { "a block inside the data", 2, 3, 1, 17, 41, 1 },
        { "one cell", 1, 1, 1, 12, 12, 1 },
        { "columns without data", 6, 7, 1, 1, 10, 1 },
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        shell::SharedState st;
        st.BlockCol = c.col;
        st.BlockCol2 = c.col2;
        st.BlockColStep = c.colStep;
        st.BlockRow = c.row;
        st.BlockRow2 = c.row2;
        st.BlockRowStep = c.rowStep;
        // The reference path: cell texts first, then parseBlock turns them into numbers.
        const SubgroupBlock texts = readSubgroupBlock(s.sheet, st);
        const ParsedBlock expected = parseBlock(texts);
        const SubgroupBlock numbers = readSubgroupNumbers(s.sheet, st);
        // Makes sure the block really carries numbers; if it held texts, the comparison would set
        // the text path against itself.
        ASSERT_TRUE(numbers.numbers.has_value());
        EXPECT_EQ(numbers.rows, texts.rows);
        EXPECT_EQ(numbers.cols, texts.cols);
        const ParsedBlock read = parseBlock(numbers);
        ASSERT_EQ(read.rows, expected.rows);
        ASSERT_EQ(read.cols, expected.cols);
        ASSERT_EQ(read.isData, expected.isData);
        // Equal sizes are needed before the loop indexes both. It covers cells without data too,
        // so the value stored for those must also agree.
        ASSERT_EQ(read.values.size(), expected.values.size());
        for (std::size_t i = 0; i < read.values.size(); ++i) {
            // Bit for bit: -0 and 0 too.
            ASSERT_EQ(std::bit_cast<quint64>(read.values[i]), std::bit_cast<quint64>(expected.values[i]))
                << "cell " << i << " text \"" << texts.cells[i].toStdString() << "\" read " << read.values[i];
        }
        // A block without data, such as columns 6 and 7, must report false.
        EXPECT_EQ(read.anyData(), std::count(expected.isData.begin(), expected.isData.end(), 1) > 0);
    }
}
