// The s chart alone from its menu tool, headless: grid, chart, legend place, factors and refusals.
#include "ControlChartViewFixture.h"

#include <QDir>

#include <vector>

using namespace controlcharts::testing;

class SChartView : public ControlChartViewFixture {
protected:
    void fillRows(const QList<QStringList>& rows)
    {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty())
                    sheet().setText(c + 1, r + 1, rows[r][c]);
    }
};

namespace {

const QString SStart = QStringLiteral("s control chart is generate");
const QString SCancel = QStringLiteral("Cancel s control chart generation");
const QString SCompleted = QStringLiteral("s control chart generation is completed");

} // namespace

TEST_F(SChartView, GridChartAndLegendBesideTheData)
{
    // Expected from an independent python3 script (statistics.stdev): s = 1, 0.5, 0.1, 0.251661 and 5;
    // sbar = 1.37033222956847, UCL = Round(2.568 sbar, 12) = 3.519013165532, B3(3) = 0 so LCL = 0.
    fillRows({ { "1", "2", "3" }, { "2", "2.5", "3" }, { "4", "4.2", "4.1" }, { "1", "1.5", "1.2" },
        { "0", "5", "10" } });
    select(1, 1, 3, 5);
    click("mnuS");
    EXPECT_TRUE(runner.shown.isEmpty());
    EXPECT_EQ(transcript(), (QStringList { SStart, SCompleted }));
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->caption(), QStringLiteral("s control chart"));
    EXPECT_EQ(form->tag(), QStringLiteral("7"));
    // ORVEX_SHOT_DIR keeps a picture of the window.
    if (const QByteArray dir = qgetenv("ORVEX_SHOT_DIR"); !dir.isEmpty()) {
        form->resize(1000, 650);
        form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("s-alone.png")));
    }

    const grid::SheetModel& g = *form->DataView();
    EXPECT_EQ(g.maxRows(), 5 + 13);
    EXPECT_EQ(g.colWidth(0), 6);
    EXPECT_EQ(captions(g).mid(5).join(u'|'), QStringLiteral("s|UCL|CL|LCL|Out-of-control Code"));
    for (int col = 1; col <= 5; ++col)
        EXPECT_TRUE(g.colHidden(col)) << col;
    // The lower limit 0 is no limit: its cells stay empty.
    EXPECT_EQ(gridRows(g, 1, 5),
        (QStringList { "|||||1|3.51901317|1.37033223||", "|||||0.5|3.51901317|1.37033223||",
            "|||||0.1|3.51901317|1.37033223||", "|||||0.251661|3.51901317|1.37033223||",
            "|||||5|3.51901317|1.37033223||* {L,red}" }));
    // The legend goes to the first shown column, not the hidden first one.
    EXPECT_EQ(g.text(1, 7), QString());
    EXPECT_EQ(g.text(6, 7), QStringLiteral(" [Out-of-control Code] "));
    EXPECT_EQ(g.foreColor(6, 7), chart::rgb(0, 0, 255));
    EXPECT_EQ(g.text(6, 18),
        QStringLiteral(" I : at least four out of 10 successive points fall in between 2sigma and 3sigma "));

    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(points(two, 4), (QStringList { "1:1", "2:0.5", "3:0.1", "4:0.251661", "5:5" }));
    EXPECT_EQ(points(two, 1).front(), QStringLiteral("1:3.519013165532"));
    EXPECT_EQ(points(two, 3).front(), QStringLiteral("1:1.37033222956847"));
    EXPECT_EQ(two.group(1).style(2).line.pattern, chart::LinePattern::None);
    EXPECT_EQ(points(two, 7), QStringList { "5:5" });
    EXPECT_TRUE(points(two, 10).isEmpty());
    EXPECT_EQ(two.axis(2).title, QStringLiteral("s"));
    EXPECT_EQ(two.header().text, QStringLiteral("s control chart"));
    EXPECT_TRUE(two.axis(3).valueLabels.empty());
    EXPECT_NE(two.axis(1).annotationMethod, chart::Annotation::ValueLabels);
    EXPECT_EQ(range(two, 1), QStringLiteral("0.95..5.05"));
    using B = chart::ChartModel::Bound;
    EXPECT_GT(two.bound(2, B::Max), 5);
}

TEST_F(SChartView, LowerLimitAndFactorsBySubgroupSize)
{
    // Expected from an independent python3 script: the printed B3 and B4 up to 25, above 25 from the
    // exact c4 = sqrt(2/(n-1)) Gamma(n/2) / Gamma((n-1)/2) (math.lgamma): B4(26) = 1.426336937499.
    struct Case {
        int n;
        QString limits; // UCL|CL|LCL of row 2
    };
    const Case cases[] = {
        { 2, "0.30031532|0.09192388|" },
        { 5, "0.28900764|0.13834736|" },
        { 25, "0.17338556|0.12082617|0.06826679" },
        { 26, "0.16962835|0.11892586|0.06822337" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        TearDown();
        SetUp();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < c.n; ++j)
                sheet().setText(
                    j + 1, i + 1, QStringLiteral("10.%1").arg((i * 7 + j * 3) % 11 + (j % 4) * 10, 2, 10, QChar('0')));
        select(1, 1, c.n, 3);
        click("mnuS");
        analysis::ControlForm* form = current();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(gridRows(*form->DataView(), 2, 2).front().split(u'|').mid(6, 3).join(u'|'), c.limits);
    }

    // n = 6: B3 = 0.030 gives a lower limit above 0, written on every row and drawn as a line.
    TearDown();
    SetUp();
    fillRows({ { "10.1", "10.4", "9.8", "10.0", "10.3", "9.9" }, { "10.2", "10.0", "10.1", "9.7", "10.4", "10.0" },
        { "9.9", "10.1", "10.0", "10.2", "9.8", "10.3" } });
    // Selected from the bottom right: the subgroups are read in that order.
    select(6, 3, 1, 1);
    click("mnuS");
    analysis::ControlForm* form = current();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(gridRows(*form->DataView(), 1, 3),
        (QStringList { "|||||0.187083|0.42850953|0.21751753|0.00652553|",
            "|||||0.233809|0.42850953|0.21751753|0.00652553|",
            "|||||0.231661|0.42850953|0.21751753|0.00652553|" }));
    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_EQ(points(two, 2).front(), QStringLiteral("1:0.006525525796"));
    EXPECT_NE(two.group(1).style(2).line.pattern, chart::LinePattern::None);
}

TEST_F(SChartView, Refusals)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        int col, row, col2, row2;
        QStringList transcript;
    };
    const QString oneColumn = QStringLiteral("! If n=1, please select x-MR control chart");
    const QString sampleSize = QStringLiteral("! Sample size must be more than two");
    const Case cases[] = {
        { "empty worksheet", {}, 1, 1, 2, 5, { "! Select data from worksheet" } },
        { "one column block", { { "1", "2" }, { "3", "4" } }, 2, 1, 2, 2, { oneColumn } },
        { "one whole column", { { "1", "2" }, { "3", "4" } }, 1, 0, 1, 0, { oneColumn } },
        { "no number in the first column", { { "a", "1" }, { "b", "2" } }, 1, 1, 2, 2,
            { "! Selected data include improper data in columns or sample size must be more than two" } },
        { "an empty cell", { { "1", "2" }, { "3", "" } }, 1, 1, 2, 2, { SStart, "! Please, input valid data", SCancel } },
        { "a word", { { "1", "2" }, { "x", "4" }, { "5", "6" } }, 1, 1, 2, 3,
            { SStart, "! Please, input valid data", SCancel } },
        // Whole rows of a sheet with one data column, and a block cut to one data column.
        { "whole rows, one data column", { { "1" }, { "2" } }, 0, 1, 0, 2, { SStart, sampleSize, SCancel } },
        { "block cut at the data", { { "1" }, { "2" } }, 1, 1, 3, 2, { SStart, sampleSize, SCancel } },
        { "overflowing values", { { "1E308", "-1E308" }, { "1", "2" } }, 1, 1, 2, 2,
            { SStart, "! Please, input valid data", SCancel } },
        // The mean is a number but the squares of the deviations are not: no standard deviation of 0.
        { "squares past the largest number", { { "1E308", "-1E308", "1E308" }, { "1", "2", "3" } }, 1, 1, 3, 2,
            { SStart, "! Please, input valid data", SCancel } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        fillRows(c.rows);
        select(c.col, c.row, c.col2, c.row2);
        click("mnuS");
        EXPECT_EQ(transcript(), c.transcript);
        messages();
        EXPECT_EQ(openControlWindows(), 0);
        EXPECT_EQ(current(), nullptr);
        EXPECT_TRUE(runner.shown.isEmpty());
    }
}

// The code legend takes the 13 rows after the samples of a 1,000,000-row grid: 999,988 subgroups are
// refused before any window, naming the 999,987 that fit, and the run ends with the chart's cancel line.
TEST_F(SChartView, MoreSubgroupsThanTheLegendLeavesRoomForEndWithTheCancelLine)
{
    constexpr int beyond = 999988;
    std::vector<double> a(beyond), b(beyond);
    for (int i = 0; i < beyond; ++i) {
        a[static_cast<std::size_t>(i)] = 74.0 + 0.001 * (i % 7 - 3);
        b[static_cast<std::size_t>(i)] = 74.0 - 0.001 * (i % 5 - 2);
    }
    sheet().setMaxRows(beyond);
    sheet().setNumbers(1, 1, a);
    sheet().setNumbers(2, 1, b);
    select(1, 1, 2, beyond);
    click("mnuS");
    EXPECT_EQ(transcript(),
        (QStringList { "! Please, input valid data\r\n\rThe report holds at most 999987 samples.", SCancel }));
    EXPECT_EQ(openControlWindows(), 0);
}
