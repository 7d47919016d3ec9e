// Every chart whose grid ends in the code legend leaves it the same rows after its samples, so one
// count of samples fits them all.
#include "ControlChartTestSupport.h"

#include "controlcharts/AttributeCharts.h"
#include "controlcharts/ControlChartWindow.h"
#include "controlcharts/RChart.h"
#include "controlcharts/SChart.h"
#include "controlcharts/XbarChart.h"
#include "controlcharts/XbarRChart.h"
#include "controlcharts/XbarSChart.h"
#include "controlcharts/XmrChart.h"
#include "platform/grid/SheetTypes.h"

#include <gtest/gtest.h>

using namespace controlcharts;
using namespace controlcharts::testing;

// Runs ten chart computations on small valid inputs and takes each grid's row count less its
// sample count, which must equal the one shared legend constant. The closing checks tie that
// constant to the largest sample count a grid can hold.
TEST(LegendRoom, EveryLegendChartKeepsThirteenRowsAfterItsSamples)
{
    const SubgroupBlock three = block({ { "74.01", "73.99", "74.02" }, { "74.00", "74.03", "73.98" },
        { "73.97", "74.01", "74.00" }, { "74.02", "74.00", "73.99" } });
    XbarRInput xbarR;
    xbarR.block = three;
    XbarSInput xbarS;
    xbarS.block = three;
    XmrInput xmr;
    // Five samples where the subgroup charts have four, so the row difference is shown not to
    // depend on the sample count: 5 + 13 = 18 rows against 4 + 13 = 17.
    xmr.block = block({ { "5.0" }, { "5.4" }, { "4.8" }, { "5.1" }, { "5.9" } });
    AttributePairInput pairs;
    for (double count : { 3.0, 5.0, 4.0, 6.0 }) {
        pairs.sizes.push_back({ 50, true });
        pairs.counts.push_back({ count, true });
    }
    AttributeCountInput counts;
    counts.counts = { 3, 5, 4, 6, 2 };
    // Copied before the size is set, so the c chart's input keeps its default subgroup size.
    AttributeCountInput np = counts;
    np.subgroupSize = 50;
    const std::pair<const char*, ControlWindowOutcome> charts[] = {
        { "xbar-R", computeXbarRChart(xbarR) },
        { "xbar", computeXbarChart(three) },
        { "R", computeRChart(three) },
        { "xbar-s", computeXbarSChart(xbarS) },
        { "s", computeSChart(three) },
        { "x-MR", computeXmrChart(xmr) },
        { "p", computePChart(pairs) },
        { "u", computeUChart(pairs) },
        { "c", computeCChart(counts) },
        { "np", computeNpChart(np) },
    };
    for (const auto& [name, out] : charts) {
        SCOPED_TRACE(name);
        // A refusal ends the whole test here, before the result is read; the message is only
        // evaluated on that failure.
        ASSERT_FALSE(out.refused()) << out.refusal->message.toStdString();
        EXPECT_EQ(out.result.grid.maxRows - out.result.sampleCount, ControlGridLayout::LegendRowCount);
    }
    // 1,000,000 grid rows less the 13 of the legend.
    EXPECT_EQ(largestLegendSamples(), 999987);
    // Pins the other term of 1000000 - 13 = 999987, so a changed grid limit shows up by itself.
    EXPECT_EQ(grid::MaxGridSize, 1000000);
}
