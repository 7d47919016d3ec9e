// The shared graph helpers: signed number texts, the bound step and the step-out, label offsets.
#include "TestSupport.h"

#include "graphs/GraphCommon.h"
#include "graphs/PieChart.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

TEST(GraphHelpers, SignedNumberText)
{
    EXPECT_EQ(graphs::signedNumberText(2.5), QStringLiteral(" 2.5"));
    EXPECT_EQ(graphs::signedNumberText(0.25), QStringLiteral(" .25"));
    EXPECT_EQ(graphs::signedNumberText(-0.5), QStringLiteral("-.5"));
    EXPECT_EQ(graphs::signedNumberText(3), QStringLiteral(" 3"));
    EXPECT_EQ(graphs::signedNumberText(0), QStringLiteral(" 0"));
}

namespace {

// The step of a bound from the shortest text Qt writes of its fraction at single precision (fixed
// notation where the text would take an exponent): the rule the step follows, told by texts.
double textStep(double bound)
{
    const float single = static_cast<float>(bound - std::floor(bound));
    QString text = QString::number(static_cast<double>(single), 'g', 7);
    if (text.contains(u'e'))
        text = QString::number(static_cast<double>(single), 'f', 7);
    while (text.contains(u'.') && text.endsWith(u'0'))
        text.chop(1);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype digits = point < 0 ? 0 : text.size() - point - 1;
    return digits == 0 ? 1.0 : std::pow(10.0, -static_cast<double>(digits));
}

// Values of 0 to 10 decimals between -1000 and 1000, and fractions of every size.
std::vector<double> manyValues(int count, std::uint64_t seed)
{
    std::vector<double> values;
    std::uint64_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double whole = static_cast<double>((state >> 33) % 2000) - 1000;
        const int decimals = static_cast<int>((state >> 20) % 11);
        const double scale = std::pow(10.0, decimals);
        const double fraction = static_cast<double>((state >> 8) % 100000) / 1e5;
        values.push_back(
            i % 7 == 0 ? fraction * std::pow(10.0, -decimals) : whole + std::round(fraction * scale) / scale);
    }
    return values;
}

}  // namespace

// The step of a bound: one unit of the last decimal digit of its fraction held in single precision, 1 when
// whole; the fraction of -2.3 is 0.7. Checked against the fraction's shortest text as Qt writes it.
TEST(GraphHelpers, BoundStepIsTheLastDecimalOfTheFraction)
{
    const struct {
        double bound, step;
    } examples[] = { { 5, 1 }, { 0, 1 }, { 2.25, 0.01 }, { -3.7, 0.1 }, { -2.3, 0.1 }, { 1.5, 0.1 },
        { 12.25, 0.01 }, { 99.995, 0.001 }, { 74.0023, 0.0001 }, { 123456.789, 0.001 }, { 1e20, 1 },
        { 0.30000000000000004, 0.1 }, { 3.99999999, 1 }, { 0.00012, 0.00001 }, { 0.0000123, 1e-7 } };
    for (const auto& e : examples)
        EXPECT_DOUBLE_EQ(graphs::boundStep(e.bound), e.step) << e.bound;
    std::vector<double> bounds { 1.0 / 3, -1.0 / 7, 0.000099999, 0.0001, 0.00099999, 2.0 / 3 * 1e-4, 1e-9,
        0.999999, 0.99999996, -0.5, 1e300, -1e-300, 0.0009765625, 0.09999996, 0.1 };
    const std::vector<double> more = manyValues(20000, 12345);
    bounds.insert(bounds.end(), more.begin(), more.end());
    for (double b : bounds)
        ASSERT_EQ(graphs::boundStep(b), textStep(b)) << b;
}

// The data's decimal unit is the finest step among its values, whole values counting 1: on sets of a
// few to a thousand values, most of one number of places, some of more.
TEST(GraphHelpers, TheDataDecimalUnitIsTheFinestStepOfItsValues)
{
    EXPECT_EQ(graphs::decimalUnitOf({}), 1);
    EXPECT_EQ(graphs::decimalUnitOf({ 3, 5, -7, 1e20 }), 1);
    EXPECT_DOUBLE_EQ(graphs::decimalUnitOf({ 99.99, 99.995, 100, 99.992, 99.998 }), 0.001);
    EXPECT_DOUBLE_EQ(graphs::decimalUnitOf({ 74.0023, 74, 74.1 }), 0.0001);
    // Fractions just under a power of ten take the places of the decade below it.
    EXPECT_EQ(graphs::decimalUnitOf({ 0.5, 0.09999996 }), textStep(0.09999996));
    EXPECT_EQ(graphs::decimalUnitOf({ 0.125, 7.0009999996 }), textStep(7.0009999996));
    std::uint64_t seed = 1;
    for (int size : { 2, 5, 50, 1000 }) {
        for (int set = 0; set < 200; ++set) {
            std::vector<double> values = manyValues(size, ++seed);
            // Most values of four places, as measurements are, before and after the others.
            for (int i = 0; i < size; i += 2)
                values[size_t(i)] = 74 + (i % 200) / 1e4;
            double finest = 1;
            for (double v : values)
                finest = std::min(finest, textStep(v));
            ASSERT_EQ(graphs::decimalUnitOf(values), finest) << size << " " << set;
        }
    }
}

// The step-out moves a bound that touches the data by one unit of its last decimal place (5 -> 6, 0 -> -1,
// 50 -> 51, 2.25 -> 2.26, 1.5 -> 1.4, 12.25 -> 12.26, -2.3 -> -2.2, -3.7 -> -3.6) among values of no more
// decimals than the bound. Among values of more decimals (a whole bound among
// values with decimals), one unit of the values' last decimal place: the plot keeps its data spread.
TEST(GraphHelpers, BoundStepOut)
{
    struct Case {
        std::vector<double> values;
        double min, max;
    };
    const Case cases[] = {
        { { 3, 5, 5 }, 2, 6 },
        { { 0, 50, 20 }, -1, 51 },
        { { 1.5, 2.25, 1.75 }, 1.49, 2.26 },
        { { 1.5, 1.7, 2.3 }, 1.4, 2.4 },
        { { 12.25, 12.1, 12.2 }, 12.09, 12.26 },
        { { -2.3, -3.7, -3 }, -3.8, -2.2 },
        { { -3.7, -12.25 }, -12.26, -3.69 },
        // Whole bounds among values with decimals, and bounds of fewer decimals than the values.
        { { 99.99, 99.995, 100, 99.992, 99.998 }, 99.989, 100.001 },
        { { 0, 0.05, 0.025 }, -0.001, 0.051 },
        { { 0.5, 1.5, 3 }, 0.4, 3.1 },
        { { 1.5, 2.25, 2, -2, -3, -1 }, -3.01, 2.26 },
        { { 1e6, 1e6 + 0.25 }, 1e6 - 0.01, 1e6 + 0.26 },
    };
    for (const Case& c : cases) {
        chart::ChartModel m;
        m.group(1).setNumSeries(1);
        m.group(1).setNumPoints(1, int(c.values.size()));
        for (size_t i = 0; i < c.values.size(); ++i) {
            m.group(1).setX(1, int(i) + 1, double(i) + 1);
            m.group(1).setY(1, int(i) + 1, c.values[i]);
        }
        graphs::stepOutYBounds(m);
        const QString shown = QStringLiteral("%1..%2")
                                  .arg(m.bound(2, chart::ChartModel::Bound::Min), 0, 'g', 15)
                                  .arg(m.bound(2, chart::ChartModel::Bound::Max), 0, 'g', 15);
        EXPECT_EQ(shown, QStringLiteral("%1..%2").arg(c.min, 0, 'g', 15).arg(c.max, 0, 'g', 15))
            << c.values[0];
        EXPECT_EQ(m.bound(3, chart::ChartModel::Bound::Max), m.bound(2, chart::ChartModel::Bound::Max));
        EXPECT_EQ(m.bound(3, chart::ChartModel::Bound::Min), m.bound(2, chart::ChartModel::Bound::Min));
    }
    // A bound above the largest value stays.
    chart::ChartModel m;
    m.group(1).setNumSeries(1);
    m.group(1).setNumPoints(1, 2);
    m.group(1).setX(1, 1, 1);
    m.group(1).setX(1, 2, 2);
    m.group(1).setY(1, 1, 3);
    m.group(1).setY(1, 2, 1);
    m.setBound(2, chart::ChartModel::Bound::Max, 10);
    graphs::stepOutYBounds(m);
    EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Max), 10);
    EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Min), 0);
}

TEST(GraphHelpers, PieLabelOffsets)
{
    EXPECT_EQ(graphs::pieLabelOffsets({6, 5, 4}), (std::vector<double>{5, 5, 20}));
    EXPECT_EQ(graphs::pieLabelOffsets({50, 3, 2, 40, 1}), (std::vector<double>{5, 5, 20, 5, 35}));
    // Thousands of small slices: the offset is a 16-bit count; the 2,185th small slice reaches
    // 5 + 15 * 2184 = 32765, and from there on it stays at 32767.
    const std::vector<double> many = graphs::pieLabelOffsets(std::vector<double>(10000, 0.01));
    ASSERT_EQ(many.size(), 10000u);
    EXPECT_EQ(many[1], 20);
    EXPECT_EQ(many[2184], 32765);
    EXPECT_EQ(many[2185], 32767);
    EXPECT_EQ(many[9999], 32767);
    for (size_t k = 1; k < many.size(); ++k)
        ASSERT_GE(many[k], many[k - 1]) << k;
}

TEST(GraphHelpers, NumberCellsWrittenWithoutTheirTexts)
{
    // The length of a value's text and the value its cell reads back, worked out without the text, against
    // the text itself: counts, 4-decimal shares, sums with more than 15 digits, E notation, signs.
    const double values[] = { 0, -0.0, 7, -12, 999999999999999, 1e15, 123456789012345678.0, 0.0001, 0.00005,
        57.1429, 100, 99.99995, 0.1 + 0.2, 0.7 + 0.1, 1.0 / 3, -2.5, 12345678901.2345, 1234567890.1234,
        1e-11, 3.25e-7, 1.7976931348623157e308, 4.9e-324, 2.0 / 3 * 100 };
    for (double v : values) {
        const QString text = basic::numberText(v);
        EXPECT_EQ(graphs::numberTextLength(v), text.size()) << text.toStdString();
        EXPECT_EQ(graphs::cellValue(v), basic::numericValue(text)) << text.toStdString();
        const double share = basic::roundHalfEven(v, 4);
        EXPECT_EQ(graphs::numberTextLength(share), basic::numberText(share).size()) << text.toStdString();
    }
}
