// The shared graph helpers: signed number texts, the bound step and the step-out, label offsets.
#include "TestSupport.h"

#include "graphs/GraphCommon.h"
#include "graphs/PieChart.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"

#include <gtest/gtest.h>

TEST(GraphHelpers, SignedNumberText)
{
    EXPECT_EQ(graphs::signedNumberText(2.5), QStringLiteral(" 2.5"));
    EXPECT_EQ(graphs::signedNumberText(0.25), QStringLiteral(" .25"));
    EXPECT_EQ(graphs::signedNumberText(-0.5), QStringLiteral("-.5"));
    EXPECT_EQ(graphs::signedNumberText(3), QStringLiteral(" 3"));
    EXPECT_EQ(graphs::signedNumberText(0), QStringLiteral(" 0"));
}

TEST(GraphHelpers, BoundStepOut)
{
    struct Case {
        double dataMax, dataMin, max, min;
    };
    // Bounds equal to the extremes: 5 -> 6, 2.25 -> 2.26, -3.7 -> -3.6; 1.5 -> 1.4, 0 -> -1.
    const Case cases[] = {{5, 1.5, 6, 1.4}, {2.25, 0, 2.26, -1}, {-3.7, -12.25, -3.6, -12.26}};
    for (const Case& c : cases) {
        chart::ChartModel m;
        m.group(1).setNumSeries(1);
        m.group(1).setNumPoints(1, 2);
        m.group(1).setX(1, 1, 1);
        m.group(1).setX(1, 2, 2);
        m.group(1).setY(1, 1, c.dataMax);
        m.group(1).setY(1, 2, c.dataMin);
        graphs::stepOutYBounds(m);
        EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Max), c.max) << c.dataMax;
        EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Min), c.min) << c.dataMin;
        EXPECT_DOUBLE_EQ(m.bound(3, chart::ChartModel::Bound::Max), c.max);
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
