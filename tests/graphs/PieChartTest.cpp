// The pie chart from its tool: sorted table, "Other" last, slices, labels and offsets, refusals.
#include "GraphViewFixture.h"

using namespace graphs::testing;

namespace {

class PieChartView : public GraphViewFixture {};

const QString PieStart = QStringLiteral("Pie chart generation is starting");
const QString PieCompleted = QStringLiteral("Pie chart generation is completed");

}  // namespace

TEST_F(PieChartView, WorkedExampleWithOtherRows)
{
    fill({{"A", "30"}, {"B", "50"}, {"Other", "10"}, {"C", "10"}, {"Other", "0"}});
    select(1, 1, 2, 5);
    chooseColumns("1", "2");
    click("mnuPie");
    EXPECT_EQ(captionsSeen, (QStringList{"Item", "Quantity"}));
    EXPECT_EQ(transcript(), (QStringList{PieStart, PieStart, PieCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(chartWindow()->caption(), QStringLiteral("Pie chart"));
    EXPECT_EQ(chartWindow()->tag(), QStringLiteral("2"));
    const grid::SheetModel& g = resultGrid();
    EXPECT_EQ(cells(g, 0, 3, 0, 0).front(), QStringLiteral("No.|Item|Quantity|Percent(%)"));
    EXPECT_EQ(cells(g, 1, 3, 1, 4), (QStringList{"B|50|50", "A|30|30", "C|10|10", "Other|10|10"}));
    const chart::ChartModel& m = model();
    EXPECT_EQ(m.group(1).chartType(), chart::ChartType::Pie);
    EXPECT_EQ(m.group(1).numSeries(), 4);
    EXPECT_EQ(m.group(1).seriesLabels(), (QStringList{"B", "A", "C", "Other"}));
    EXPECT_EQ(m.group(1).y(2, 1), 30);
    ASSERT_EQ(m.labelCount(), 4);
    EXPECT_EQ(m.label(1).text, QStringLiteral("B (50%)"));
    EXPECT_EQ(m.label(4).name, QStringLiteral("Label4"));
    EXPECT_EQ(m.label(4).series, 4);
    EXPECT_EQ(m.label(3).backgroundColor, chart::rgb(255, 235, 205));
    EXPECT_EQ(m.legend().text, QStringLiteral("Item"));
    EXPECT_FALSE(main->state().SelectionConfirmed);
}

TEST_F(PieChartView, SmallSlicesStepTheirLabelsOut)
{
    fill({{"a", "6"}, {"b", "5"}, {"c", "4"}, {"d", "85"}});
    select(1, 1, 2, 4);
    chooseColumns("1", "2");
    click("mnuPie");
    ASSERT_NE(chartWindow(), nullptr);
    const chart::ChartModel& m = model();
    ASSERT_EQ(m.labelCount(), 4);
    QStringList offsets;
    for (int k = 1; k <= 4; ++k)
        offsets << m.label(k).text + QStringLiteral("@") + QString::number(m.label(k).offset);
    EXPECT_EQ(offsets, (QStringList{"d (85%)@5", "a (6%)@5", "b (5%)@5", "c (4%)@20"}));
}

TEST_F(PieChartView, Refusals)
{
    struct Case {
        std::initializer_list<QStringList> rows;
    };
    const Case cases[] = {
        {{{"A", "4"}, {"B", ""}}},
        {{{"A", "0"}, {"B", "0"}}},
        {{{"A", "5"}, {"B", "-5"}}},
        {{{"A", "1.7E308"}, {"B", "1.6E308"}}},  // a total past the largest double
    };
    for (const Case& c : cases) {
        sheet().clearRange(1, 1, 3, 10);
        fill(c.rows);
        select(1, 1, 2, 2);
        activateWorksheet();
        restartTranscript();
        chooseColumns("1", "2");
        click("mnuPie");
        EXPECT_EQ(transcript(), (QStringList{PieStart, "! Improper data for pie chart", "Cancel pie chart generation"}));
        EXPECT_EQ(openResultWindows(), 0);
    }
    for (auto sel : {std::array<int, 4>{1, 1, 3, 2}, std::array<int, 4>{0, 0, 0, 0}}) {
        sheet().setText(3, 1, QStringLiteral("x"));
        sheet().setSelection(sel[0], sel[1], sel[2], sel[3]);
        activateWorksheet();
        restartTranscript();
        click("mnuPie");
        EXPECT_EQ(transcript(), (QStringList{PieStart, "! Please, select two columns"}));
    }
}
