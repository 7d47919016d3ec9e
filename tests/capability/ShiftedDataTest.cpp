// Capability and descriptive statistics on data far from zero: four data sets that share an offset of
// 0, 1e6, 10,000,000.1 and 1e12, each report text checked against exact rational arithmetic on the doubles
// the sheet holds. The expected texts come from capability_shifted_reference.py beside this file.
#include "ShiftedData.h"
#include "TestSupport.h"

#include "capability/CapabilityChart.h"
#include "capability/CapabilityReport.h"
#include "capability/CapabilityStatistics.h"
#include "capability/DescriptiveStatistics.h"
#include "platform/basic/NumberRules.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace capability;
using namespace testing_shifted;

namespace {

// Each value is parsed from one complete decimal text, so it is the double that text yields, with
// a single rounding. Adding a double offset to a small double would round again and could end on a
// neighbouring value. The index starts at 0, so a longer list begins with the same values as a
// shorter one for the same offset.
std::vector<double> shiftedValues(std::string_view offset, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(basic::numericValue(shiftedValueText(offset, i)));
    return values;
}

// Returns only the value column of the report, in row order; the row labels are not compared. The
// footer pointer is written through unconditionally on success, so it must not be null.
QStringList shiftedReportTexts(const CapabilityInput& in, QString* footer)
{
    const CapabilityOutcome out = computeCapability(in);
    // A refusal becomes a one-element list, so the caller's comparison fails with the refusal
    // message in its output. The footer is left as it was, which in a reused variable means the
    // text of the preceding call.
    if (out.refused())
        return { out.refusal->message };
    QStringList texts;
    for (const auto& row : capabilityReportRows(out.stats))
        texts << row.second;
    *footer = capabilityFooter(out.stats.indices);
    return texts;
}

// One offset with its two runs. A two-sided list has 16 texts and a lower-only list 13, because
// three rows that need the upper limit drop out while Cp stays as "*". The footer prints that same
// missing Cp as 0.
struct ShiftedCapabilityCase {
    const char* offset;
    QStringList twoSided; // individuals, USL offset + 1.05, LSL offset + 0.05
    const char* twoSidedFooter;
    QStringList lowerOnly; // subgroups of 7, LSL offset + 0.05
    const char* lowerOnlyFooter;
};

} // namespace

// At 1e12 neighbouring doubles lie about 0.00012 apart, so the inputs themselves are rounded. That
// is why the expected variance there is 0.0649009806 and not 0.0649049718. Squares of such values
// are about 1e24, where doubles are more than 1e8 apart, so a variance taken from raw squares
// would lose the spread entirely.
TEST(CapabilityShiftedData, ReportAgreesWithExactArithmeticOnEveryOffset)
{
    // 60 values; the report rows from N to the short-term sigma level.
    const ShiftedCapabilityCase cases[] = {
        { "0",
            { "60", "0.5003333333", "0.0649049718", "0.2558440526", "0.63310502", "0.57021659", "0.69599346",
                "0.57021659", "0.6514385", "0.58672895", "0.71614806", "0.58672895", "0 ppm", "55027.31 ppm",
                "1.76018684", "3.26018684" },
            "Cp : 0.633105   Cpk : 0.570217   Pp : 0.651438   Ppk : 0.586729",
            { "60", "0.5003333333", "0.0649049718", "0.2558440526", "*", "0.57338204", "0.57338204",
                "0.58672895", "0.58672895", "0 ppm", "39188.07 ppm", "1.76018684", "3.26018684" },
            "Cp : 0   Cpk : 0.573382   Pp : 0.586729   Ppk : 0.586729" },
        { "1000000",
            { "60", "1000000.50033333", "0.0649049717", "0.2558440525", "0.63310502", "0.57021659",
                "0.69599346", "0.57021659", "0.6514385", "0.58672895", "0.71614806", "0.58672895", "0 ppm",
                "55027.31 ppm", "1.76018684", "3.26018684" },
            "Cp : 0.633105   Cpk : 0.570217   Pp : 0.651438   Ppk : 0.586729",
            { "60", "1000000.50033333", "0.0649049717", "0.2558440525", "*", "0.57338204", "0.57338204",
                "0.58672895", "0.58672895", "0 ppm", "39188.07 ppm", "1.76018684", "3.26018684" },
            "Cp : 0   Cpk : 0.573382   Pp : 0.586729   Ppk : 0.586729" },
        { "10000000.1",
            { "60", "10000000.6003333", "0.0649049718", "0.2558440526", "0.63310502", "0.57021659",
                "0.69599346", "0.57021659", "0.6514385", "0.58672894", "0.71614806", "0.58672894", "0 ppm",
                "55027.31 ppm", "1.76018683", "3.26018683" },
            "Cp : 0.633105   Cpk : 0.570217   Pp : 0.651438   Ppk : 0.586729",
            { "60", "10000000.6003333", "0.0649049718", "0.2558440526", "*", "0.57338204", "0.57338204",
                "0.58672894", "0.58672894", "0 ppm", "39188.07 ppm", "1.76018683", "3.26018683" },
            "Cp : 0   Cpk : 0.573382   Pp : 0.586729   Ppk : 0.586729" },
        { "1000000000000",
            { "60", "1000000000000.5", "0.0649009806", "0.2558361862", "0.63310502", "0.57015518",
                "0.69605487", "0.57015518", "0.65145853", "0.58668379", "0.71623328", "0.58668379", "0 ppm",
                "55028.65 ppm", "1.76005137", "3.26005137" },
            "Cp : 0.633105   Cpk : 0.570155   Pp : 0.651459   Ppk : 0.586684",
            { "60", "1000000000000.5", "0.0649009806", "0.2558361862", "*", "0.57333516", "0.57333516",
                "0.58668379", "0.58668379", "0 ppm", "39199.55 ppm", "1.76005137", "3.26005137" },
            "Cp : 0   Cpk : 0.573335   Pp : 0.586684   Ppk : 0.586684" },
    };
    for (const ShiftedCapabilityCase& c : cases) {
        const std::string_view offset = c.offset;
        CapabilityInput in;
        in.values = shiftedValues(offset, 60);
        in.upperGiven = in.lowerGiven = true;
        in.usl = basic::numericValue(shiftedText(offset, 105));
        // The second argument counts hundredths: 105 gives offset + 1.05 and 5 gives offset +
        // 0.05, so the limits are 1 apart at every offset.
        in.lsl = basic::numericValue(shiftedText(offset, 5));
        QString footer;
        EXPECT_EQ(shiftedReportTexts(in, &footer), c.twoSided) << c.offset;
        EXPECT_EQ(footer, QString::fromLatin1(c.twoSidedFooter)) << c.offset;

        // The same input is reused with its values and lower limit unchanged. Ppk therefore stays
        // at 0.58672895 for offset 0, while Cpk moves from 0.57021659 to 0.57338204 because
        // subgrouping changes the short-term sigma. The expected ppm falls from 55027.31 to
        // 39188.07 as the upper tail no longer counts.
        in.upperGiven = false;
        in.usl = 0;
        in.subgrouped = true;
        // 60 is not a multiple of 7: there are 8 full subgroups and 4 values over, so the expected
        // texts also pin how an incomplete last subgroup is handled.
        in.subgroupSize = 7;
        EXPECT_EQ(shiftedReportTexts(in, &footer), c.lowerOnly) << c.offset;
        EXPECT_EQ(footer, QString::fromLatin1(c.lowerOnlyFooter)) << c.offset;
    }
}

TEST(DescriptiveShiftedData, ThirteenTextsAgreeWithExactArithmeticOnEveryOffset)
{
    // An even count (median between two values) and an odd one; both interpolate their quartiles.
    const struct {
        const char* offset;
        // With quartiles at (N + 1)/4 and 3(N + 1)/4, 62 values give positions 15.75 and 47.25,
        // and 65 values give 16.5 and 49.5.
        int count;
        // Differences come from the unrounded doubles, not from the displayed texts: at 1e12 with
        // 62 values the quartiles show .28 and .68, yet their range is 0.397491.
        QStringList texts;
    } cases[] = {
        { "0", 62,
            { "62", "0.49", "0.066587", "0.258044", "0.46", "0.96", "0.05", "0.91", "0.28", "0.6775",
                "0.3975", "52.662112%", "30.38" } },
        { "0", 65,
            { "65", "0.485231", "0.066272", "0.257434", "0.45", "0.96", "0.05", "0.91", "0.28", "0.67",
                "0.39", "53.05391%", "31.54" } },
        { "1000000", 62,
            { "62", "1000000.49", "0.066587", "0.258044", "1000000.46", "1000000.96", "1000000.05", "0.91",
                "1000000.28", "1000000.6775", "0.3975", "0.000026%", "62000030.38" } },
        { "1000000", 65,
            { "65", "1000000.485231", "0.066272", "0.257434", "1000000.45", "1000000.96", "1000000.05",
                "0.91", "1000000.28", "1000000.67", "0.39", "0.000026%", "65000031.54" } },
        { "10000000.1", 62,
            { "62", "10000000.59", "0.066587", "0.258044", "10000000.56", "10000001.06", "10000000.15",
                "0.91", "10000000.38", "10000000.7775", "0.3975", "0.000003%", "620000036.58" } },
        { "10000000.1", 65,
            { "65", "10000000.585231", "0.066272", "0.257434", "10000000.55", "10000001.06", "10000000.15",
                "0.91", "10000000.38", "10000000.77", "0.39", "0.000003%", "650000038.04" } },
        { "1000000000000", 62,
            { "62", "1000000000000.49", "0.066582", "0.258035", "1000000000000.46", "1000000000000.96",
                "1000000000000.05", "0.91", "1000000000000.28", "1000000000000.68", "0.397491", "0%",
                "62000000000030.4" } },
        { "1000000000000", 65,
            { "65", "1000000000000.49", "0.066268", "0.257425", "1000000000000.45", "1000000000000.96",
                "1000000000000.05", "0.91", "1000000000000.28", "1000000000000.67", "0.390015", "0%",
                "65000000000031.5" } },
    };
    for (const auto& c : cases) {
        const DescriptiveOutcome out = computeDescriptiveStatistics(shiftedValues(c.offset, c.count));
        // The statistics are read only after a successful outcome; a refusal ends the whole test,
        // so later cases do not run.
        ASSERT_FALSE(out.refusal) << c.offset;
        EXPECT_EQ(descriptiveValueTexts(out.stats), c.texts) << c.offset << " " << c.count;
    }
}
