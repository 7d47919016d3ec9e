// The histogram from its tool: classes, the frequency table, the bars and the refusals.
#include "GraphViewFixture.h"

using namespace graphs::testing;

// Drives the histogram tool as a user would: cells are written to the worksheet, a block is
// selected, the tool is clicked, and the outcome is read back. The selection has to be set before
// the click, since the tool takes its input from it. A successful run is checked in the result
// window's table and chart model, which the fixture reaches through the main window's current
// chart. A refused run is checked by its message in the transcript and by no result window being
// open.
class HistogramView : public GraphViewFixture {};

namespace {

const QString HistStart = QStringLiteral("Histogram generation is starting");
const QString HistCompleted = QStringLiteral("Histogram generation is completed");

// 500 values from 73.99 to 74.01 in steps of 0.0001, in a scrambled order.
QStringList histogramTexts()
{
    QStringList out;
    for (int i = 0; i < 500; ++i) {
        // 37 and 201 share no factor, so 201 consecutive i give every remainder 0..200 once; 500
        // values therefore hold each reading two or three times.
        const QString s = QString::number(739900 + (i * 37) % 201);
        // The point is set in the text instead of dividing, so 739900 becomes exactly "73.9900"
        // with no rounding.
        out << s.left(2) + u'.' + s.mid(2);
    }
    return out;
}

}  // namespace

TEST_F(HistogramView, WorkedExampleOneTwoThree)
{
    fill({{"1"}, {"2"}, {"3"}});
    select(1, 1, 1, 3);
    click("mnuHistogram");

    EXPECT_EQ(transcript(), (QStringList{HistStart, HistCompleted}));
    analysis::DataChart* w = chartWindow();
    // Stops the test here on failure, because resultGrid() and model() dereference this window.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->caption(), QStringLiteral("Histogram"));
    EXPECT_EQ(w->tag(), QStringLiteral("2"));
    EXPECT_EQ(w->DataChartTab()->currentIndex(), 0);
    const grid::SheetModel& g = resultGrid();
    EXPECT_EQ(g.maxCols(), 7);
    EXPECT_EQ(g.maxRows(), 4);
    EXPECT_EQ(cells(g, 0, 7, 0, 0).front(),
              QStringLiteral("No.|Lower class limit|Upper class limit|Center|Frequency|Relative frequency|"
                             "Cumulative frequency|Cumulative relative frequency"));
    // The classes are 0.7 wide. The value 2 lies on the limit shared by the second and third
    // classes and counts in the third: a lower limit belongs to its class, an upper one does not.
    // Numbers of zero or more carry a blank where a minus sign would stand.
    EXPECT_EQ(cells(g, 1, 7, 1, 4), (QStringList{
                                        " .6| 1.3| .95| 1| .333333| 1| .333333",
                                        " 1.3| 2| 1.65| 0| 0| 1| .333333",
                                        " 2| 2.7| 2.35| 1| .333333| 2| .666667",
                                        " 2.7| 3.4| 3.05| 1| .333333| 3| 1",
                                    }));
    const chart::ChartModel& m = model();
    EXPECT_EQ(m.group(1).chartType(), chart::ChartType::Bar);
    EXPECT_EQ(seriesPoints(m, 1, 1), (QStringList{"0.95:1", "1.65:0", "2.35:1", "3.05:1"}));
    EXPECT_EQ(m.group(1).style(1).fill.color, chart::rgb(0, 255, 255));
    EXPECT_EQ(m.header().text, QStringLiteral("Histogram"));
    EXPECT_EQ(m.chartArea().barClusterWidth, 100);
    EXPECT_EQ(labels(m.axis(1)), (QStringList{"0.95@0.95", "1.65@1.65", "2.35@2.35", "3.05@3.05"}));
    EXPECT_DOUBLE_EQ(m.bound(2, chart::ChartModel::Bound::Max), 1.25);
    // The axis reaches one class width past the outer centres: 0.95 - 0.7 = 0.25 and 3.05 + 0.7 =
    // 3.75.
    EXPECT_NEAR(m.bound(1, chart::ChartModel::Bound::Min), 0.25, 1e-12);
    EXPECT_NEAR(m.bound(1, chart::ChartModel::Bound::Max), 3.75, 1e-12);
}

TEST_F(HistogramView, FiveHundredValuesMatchAnIndependentCount)
{
    const QStringList texts = histogramTexts();
    for (int i = 0; i < texts.size(); ++i)
        sheet().setText(1 + i / 250, 1 + i % 250, texts[i]);
    // Both columns form one sample, hence the final cumulative frequency of 500.
    select(1, 1, 2, 250);
    click("mnuHistogram");
    // Expected from a python3 script following the documented class rule (decimal half-to-even rounding):
    // 20 classes of width 0.0011 from 73.989.
    const grid::SheetModel& g = resultGrid();
    ASSERT_EQ(g.maxRows(), 20);
    QStringList freq, lower;
    for (int r = 1; r <= 20; ++r) {
        freq << g.text(4, r).trimmed();
        lower << g.text(1, r).trimmed();
    }
    // The first class, 73.989 to 73.9901, holds only 73.9900, which occurs three times; the last
    // holds 74.0099 and 74.0100, three times each.
    EXPECT_EQ(freq.join(u','), QStringLiteral("3,27,27,27,28,26,28,28,27,28,27,28,27,27,28,26,28,27,27,6"));
    EXPECT_EQ(lower.front(), QStringLiteral("73.989"));
    EXPECT_EQ(lower[10], QStringLiteral("74"));
    EXPECT_EQ(g.text(2, 20).trimmed(), QStringLiteral("74.011"));
    EXPECT_EQ(g.text(6, 20).trimmed(), QStringLiteral("500"));
    EXPECT_EQ(g.text(7, 20).trimmed(), QStringLiteral("1"));
}

TEST_F(HistogramView, ValuesSummingToZeroAreDrawn)
{
    fill({{"-1"}, {"0"}, {"1"}});
    select(1, 1, 1, 3);
    click("mnuHistogram");
    EXPECT_TRUE(shownMessages().isEmpty());
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(cells(resultGrid(), 1, 4, 1, 4),
              (QStringList{"-1.4|-.7|-1.05| 1", "-.7| 0|-.35| 0", " 0| .7| .35| 1", " .7| 1.4| 1.05| 1"}));
}

TEST_F(HistogramView, Refusals)
{
    struct Case {
        QStringList column;
        QString message;
    };
    // Two equal values are reported as the same, not as too few, so that message takes precedence
    // over the count.
    const Case cases[] = {
        {{"5", "5"}, "All data are same"},
        {{"5", "6"}, "All data are not enough to analysis"},
        {{"a", "b", "c"}, "All data are not enough to analysis"},
        // Class centres past the largest double, and a range past it: no class can be shown.
        {{"1.1E308", "1.3E308", "1.6E308", "1.2E308"}, "All data are not enough to analysis"},
        {{"1.5E308", "-1.5E308", "1E308"}, "All data are not enough to analysis"},
    };
    for (const Case& c : cases) {
        // Clears the previous case, whose column may have been longer.
        sheet().clearRange(1, 1, 5, 10);
        for (int i = 0; i < c.column.size(); ++i)
            sheet().setText(1, i + 1, c.column[i]);
        select(1, 1, 1, static_cast<int>(c.column.size()));
        restartTranscript();
        click("mnuHistogram");
        // The refusal is the whole transcript: the starting line is not written first.
        EXPECT_EQ(transcript(), QStringList{"! " + c.message}) << c.column.join(u',').toStdString();
        EXPECT_EQ(openResultWindows(), 0);
    }
    sheet().clearRange(1, 1, 5, 10);
    restartTranscript();
    click("mnuHistogram");
    EXPECT_EQ(transcript(), QStringList{"! Select data from worksheet"});
}

TEST_F(HistogramView, BlockRightOfTheDataIsRefused)
{
    fill({{"1", "2"}, {"3", "4"}});
    // Columns 5 to 7 lie wholly outside the filled columns 1 and 2, which gets a different message
    // from an emptied sheet.
    select(5, 1, 7, 2);
    click("mnuHistogram");
    EXPECT_EQ(transcript(), QStringList{"! Select valid data"});
    EXPECT_EQ(openResultWindows(), 0);
}
