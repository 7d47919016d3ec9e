// The xbar-s computation with limits typed in an order the limit dialog would not pass on.
#include "controlcharts/XbarSChart.h"
#include "ControlChartTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace controlcharts;
using namespace controlcharts::testing;

TEST(XbarSChart, TypedLimitsOutOfOrderAreRefusedForEqualAndVaryingSizes)
{
    for (const bool varying : { false, true }) {
        SCOPED_TRACE(varying ? "varying" : "equal");
        XbarSInput in;
        // Empty third cells give subgroups of 3, 2 and 2 observations; the other block has 2 in
        // each.
        in.block = varying ? block({ { "10", "11", "10.5" }, { "9.5", "10.5", "" }, { "12.5", "12.7", "" } })
                           : block({ { "10", "11" }, { "9.5", "10.5" }, { "12.5", "12.7" } });
        // Texts run upper, centre, lower for xbar, then the same for s. The first set puts the
        // lower limit 10.5 above the centre 10, the second has upper equal to centre; the s limits
        // are in order in both.
        for (const TypedLimitTexts& typed : { TypedLimitTexts { "12", "10", "10.5", "1.5", "0.5", "0" },
                 TypedLimitTexts { "10", "10", "9", "1.5", "0.5", "0" } }) {
            in.typedLimits = typed;
            const ControlWindowOutcome out = computeXbarSChart(in);
            ASSERT_TRUE(out.refused());
            EXPECT_EQ(out.refusal->message, XbarSTexts::ImproperData);
            EXPECT_EQ(out.refusal->cancelLine, XbarSTexts::Cancel);
            EXPECT_TRUE(out.refusal->cancelLineBeforeMessage);
            EXPECT_EQ(out.refusal->progressLines, QStringList { XbarSTexts::Start });
        }
        // Same data with 12 > 10 > 9 passes, so the order alone caused the refusals.
        in.typedLimits = TypedLimitTexts { "12", "10", "9", "1.5", "0.5", "0" };
        const ControlWindowOutcome out = computeXbarSChart(in);
        ASSERT_FALSE(out.refused());
        // Steps depend on the subgroup sizes, even though typed limits are equal for every
        // subgroup.
        EXPECT_EQ(out.result.chartOne->chart.limitSteps.has_value(), varying);
    }
}
