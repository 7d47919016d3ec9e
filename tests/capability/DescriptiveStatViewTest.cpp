// Descriptive statistics: the computation's order statistics and moments, and the tool's grid-only window.
#include "CapabilityViewFixture.h"

#include "capability/DescriptiveStatistics.h"
#include "platform/grid/SheetView.h"

#include <QFontMetrics>

using namespace capability::testing;

namespace {

namespace dt = capability::DescriptiveTexts;

// Expected texts from tests/capability/capability_expected.py (python3 statistics module; quartiles at
// (N + 1)/4 and 3(N + 1)/4 between neighbours; rounding half to even on the double).
struct DescriptiveCase {
    const char* name;
    std::vector<double> values;
    int rowsPerColumn;
    QStringList expected;
    bool warned;
};
const DescriptiveCase DescriptiveCases[] = {
    { "worked example", { 2, 4, 4, 4, 5, 5, 7, 9 }, 8,
        { "8", "5", "4.571429", "2.13809", "4.5", "9", "2", "7", "4", "6.5", "2.5", "42.761799%", "40" },
        false },
    { "two columns of four", { 2, 4, 4, 4, 5, 5, 7, 9 }, 4,
        { "8", "5", "4.571429", "2.13809", "4.5", "9", "2", "7", "4", "6.5", "2.5", "42.761799%", "40" },
        false },
    { "one to four", { 1, 2, 3, 4 }, 4,
        { "4", "2.5", "1.666667", "1.290994", "2.5", "4", "1", "3", "1.25", "3.75", "2.5", "51.639778%",
            "10" },
        false },
    { "three values", { 3, 1, 2 }, 3, { "3", "2", "1", "1", "2", "3", "1", "2", "1", "3", "2", "50%", "6" },
        false },
    { "two values", { 5, 7 }, 2,
        { "2", "6", "2", "1.414214", "6", "7", "5", "2", "*", "*", "*", "23.570226%", "12" }, true },
    { "mean of zero", { -1, 1 }, 2,
        { "2", "0", "2", "1.414214", "0", "1", "-1", "2", "*", "*", "*", "*", "0" }, true },
    { "negative mean", { -3, -1, -2.5 }, 3,
        { "3", "-2.166667", "1.083333", "1.040833", "-2.5", "-1", "-3", "2", "-3", "-1", "2", "-48.038446%",
            "-6.5" },
        false },
    { "large values close together", { 100000000.1, 100000000.2, 100000000.4 }, 3,
        { "3", "100000000.233333", "0.023333", "0.152753", "100000000.2", "100000000.4", "100000000.1", "0.3",
            "100000000.1", "100000000.4", "0.3", "0%", "300000000.7" },
        false },
    { "equal values", { 99.9, 99.9, 99.9 }, 3,
        { "3", "99.9", "0", "0", "99.9", "99.9", "99.9", "0", "99.9", "99.9", "0", "0%", "299.7" }, false },
    { "all digits of the extremes", { 0.1234567891, 0.2, 0.3 }, 3,
        { "3", "0.207819", "0.007838", "0.088531", "0.2", "0.3", "0.1234567891", "0.176543", "0.123457",
            "0.3", "0.176543", "42.600039%", "0.623457" },
        false },
    // A spread below 1e-12: SD 7.90569415e-9 and CV 6.58807846 % (mpmath, 40 digits, from the decimal
    // values); a variance rounded to 12 decimals would make both 0. Mean, SD and the other moments show
    // as 0 at 6 decimals.
    { "small units", { 1.1e-7, 1.15e-7, 1.2e-7, 1.25e-7, 1.3e-7 }, 5,
        { "5", "0", "0", "0", "0", "0.00000013", "0.00000011", "0", "0", "0", "0", "6.588078%", "0.000001" },
        false },
};

} // namespace

class DescriptiveStatView : public CapabilityViewFixture {
protected:
    void runOn(const std::vector<double>& values, int rowsPerColumn)
    {
        sheet().clearRange(1, 1, 10, 40);
        fillColumns(values, rowsPerColumn);
        select(1, 1, (int(values.size()) + rowsPerColumn - 1) / rowsPerColumn, rowsPerColumn);
        restartTranscript();
        click("mnuBasicStat");
    }
    QStringList values() const
    {
        QStringList out;
        if (analysis::DataChart* w = current())
            for (int r = 1; r <= 13; ++r)
                out << w->DataView()->text(2, r);
        return out;
    }
};

TEST_F(DescriptiveStatView, ThirteenStatisticsOfTheBlock)
{
    for (const DescriptiveCase& c : DescriptiveCases) {
        SCOPED_TRACE(c.name);
        runOn(c.values, c.rowsPerColumn);
        analysis::DataChart* w = current();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(values(), c.expected);
        QStringList lines { dt::Start };
        if (c.warned)
            lines << QStringLiteral("! ") + dt::TwoValues;
        lines << dt::Completed;
        EXPECT_EQ(transcript(), lines);
        expectConfirmationLook();
        activateWorksheet();
    }
}

TEST_F(DescriptiveStatView, GridOnlyWindowOnItsDataPage)
{
    runOn({ 2, 4, 4, 4, 5, 5, 7, 9 }, 8);
    analysis::DataChart* w = current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->caption(), QStringLiteral("Descriptive statistics"));
    EXPECT_EQ(w->tag(), QStringLiteral("0"));
    EXPECT_FALSE(w->DataChartTab()->isTabVisible(0));
    EXPECT_EQ(w->DataChartTab()->currentIndex(), 1);
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(g.maxCols(), 2);
    EXPECT_EQ(g.maxRows(), 13);
    EXPECT_EQ(g.text(1, grid::HeaderRowAlias), QStringLiteral("Descriptive statistics"));
    EXPECT_EQ(g.text(2, grid::HeaderRowAlias), QStringLiteral("Result"));
    QStringList labels;
    for (int r = 1; r <= 13; ++r)
        labels << g.text(1, r);
    EXPECT_EQ(labels,
        (QStringList { "N", "Mean", "Variance", "Standard deviation", "Median", "Maximum", "Minimum", "Range",
            "Q1", "Q3", "Interquartile range(IQR)", "Coefficient of variation(CV)", "Sum" }));
    EXPECT_TRUE(g.colHidden(0));
    // Column 1 starts at 25 and widens to its longest label in 10-point type; the values fit 17.
    EXPECT_GT(g.colWidth(1), 25);
    EXPECT_EQ(g.colWidth(2), 17);
    QFont font(g.style(1, 12).fontName);
    font.setPointSizeF(10);
    EXPECT_GE(w->dataViewWidget()->columnWidth(0), QFontMetrics(font).horizontalAdvance(g.text(1, 12)));
    for (int r = 1; r <= 13; ++r) {
        EXPECT_EQ(g.typeHAlign(2, r), grid::HAlign::Right) << r;
        EXPECT_EQ(g.typeHAlign(1, r), grid::HAlign::Left) << r;
        EXPECT_EQ(g.fontSize(1, r), 10) << r;
        EXPECT_EQ(g.fontSize(2, r), 10) << r;
        EXPECT_EQ(g.rowHeight(r), 15) << r;
    }
    // The sheet is read, not changed.
    EXPECT_EQ(sheet().text(1, 8), QStringLiteral("9"));
    EXPECT_EQ(sheet().maxCols(), doc->OrvexSheet()->maxCols());
    savePicture(w, QStringLiteral("descriptive"));
}

TEST_F(DescriptiveStatView, RefusalsWithTheirLogLines)
{
    // No data on the sheet; data but no block: nothing logged, no window.
    click("mnuBasicStat");
    sheet().setText(1, 1, QStringLiteral("a"));
    sheet().setActiveCell(1, 1);
    click("mnuBasicStat");
    // Text cells only; one number among text: the window is made and given up again.
    sheet().setText(1, 2, QStringLiteral("b"));
    select(1, 1, 1, 2);
    click("mnuBasicStat");
    sheet().setText(1, 3, QStringLiteral("4.5"));
    select(1, 1, 1, 3);
    click("mnuBasicStat");
    EXPECT_EQ(transcript(),
        (QStringList { "! Select data from worksheet", "! " + dt::NoBlock, dt::Start, "! " + dt::NoData,
            dt::Cancel, dt::Start, "! " + dt::OneValue, dt::Cancel }));
    expectConfirmationLook();
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(openResultWindows(), 0);
}

// Values spread past 1e154 have squared deviations beyond the largest double: refused like an overflowing
// sum, never shown as a variance of 0.
TEST_F(DescriptiveStatView, SpreadBeyondTheNumberRangeIsRefused)
{
    const char* values[] = { "1e300", "5e300", "9e300" };
    for (int r = 1; r <= 3; ++r)
        sheet().setText(1, r, QString::fromLatin1(values[r - 1]));
    select(1, 1, 1, 3);
    click("mnuBasicStat");
    EXPECT_EQ(transcript(), (QStringList { dt::Start, "! " + dt::NoData, dt::Cancel }));
    EXPECT_EQ(openResultWindows(), 0);
}

TEST(DescriptiveStatistics, QuartilesOfSevenValuesNeedNoInterpolation)
{
    // Positions 2 and 6 are whole: Q1 = x(2), Q3 = x(6).
    const capability::DescriptiveOutcome out
        = capability::computeDescriptiveStatistics({ 7, 1, 6, 2, 5, 3, 4 });
    ASSERT_FALSE(out.refusal);
    EXPECT_EQ(*out.stats.Q1, 2);
    EXPECT_EQ(*out.stats.Q3, 6);
    EXPECT_EQ(out.stats.Median, 4);
}
