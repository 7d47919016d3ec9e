// The connected line graph, the bar chart and the radar chart from their tools.
#include "GraphViewFixture.h"

using namespace graphs::testing;

namespace {

class SeriesGraphsView : public GraphViewFixture {
protected:
    void SetUp() override
    {
        GraphViewFixture::SetUp();
        basic::ProgramRandom::instance().restart();
    }
    // The colours a chart takes: from the generator's start, six draws per series.
    static QList<quint32> expectedColours(int series)
    {
        basic::ProgramRandom& rnd = basic::ProgramRandom::instance();
        rnd.restart();
        QList<quint32> out;
        for (int i = 0; i < 2 * series; ++i) {
            const int r = static_cast<int>(255 * rnd.next());
            const int g = static_cast<int>(255 * rnd.next());
            const int b = static_cast<int>(255 * rnd.next());
            out << chart::rgb(r, g, b);
        }
        return out;
    }
};

const QString LineStart = QStringLiteral("Connected line graph generation is starting");
const QString LineCompleted = QStringLiteral("Connected line graph generation is completed");

}  // namespace

TEST_F(SeriesGraphsView, LineGraphOfOneColumnInRowOrder)
{
    fill({{"1"}, {"word"}, {""}, {"4"}});
    select(1, 4, 1, 1);
    click("mnuDotGraphPlot");
    EXPECT_EQ(shownMessages(),
              (QStringList{"Sorting X-Axis by ordered data [Confirmation Data, i]",
                           "If improper data or null cells then change to zero [Information, i]"}));
    EXPECT_EQ(transcript().filter(QStringLiteral("generation")), (QStringList{LineStart, LineCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(chartWindow()->caption(), QStringLiteral("Connected line graph"));
    const chart::ChartModel& m = model();
    EXPECT_EQ(seriesPoints(m, 1, 1), (QStringList{"1:1", "2:0", "3:0", "4:4"}));
    EXPECT_EQ(m.group(1).pointLabels(), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(m.group(1).seriesLabels(), QStringList{"1"});
    EXPECT_EQ(m.legend().text, QStringLiteral("Group"));
    const QList<quint32> colours = expectedColours(1);
    EXPECT_EQ(m.group(1).style(1).symbol.color, colours[0]);
    EXPECT_EQ(m.group(1).style(1).line.color, colours[1]);
    // 4 and 0 touch the data extremes: both step out by 1.
    EXPECT_EQ(range(m, 2), QStringLiteral("-1..5"));
}

TEST_F(SeriesGraphsView, LineGraphWithAnXColumnKeepsEveryPointInPlace)
{
    fill({{"A", "1.5", "-2"}, {"", "2.25", "-3"}, {"C", "2", "-1"}});
    select(1, 1, 3, 3);
    chooseGraphColumns("1", {"2", "3"});
    click("mnuDotGraphPlot");
    EXPECT_EQ(offered, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(captionsSeen, (QStringList{"X-Axis", "Y-Axis"}));
    ASSERT_NE(chartWindow(), nullptr);
    const chart::ChartModel& m = model();
    EXPECT_EQ(seriesPoints(m, 1, 1), (QStringList{"1:1.5", "2:2.25", "3:2"}));
    EXPECT_EQ(seriesPoints(m, 1, 2), (QStringList{"1:-2", "2:-3", "3:-1"}));
    EXPECT_EQ(m.group(1).pointLabels(), (QStringList{"A", "", "C"}));
    EXPECT_EQ(m.group(1).seriesLabels(), (QStringList{"1", "2"}));
    // 2.25 steps to 2.26 and -3 to -4.
    EXPECT_EQ(range(m, 2), QStringLiteral("-4..2.26"));
}

TEST_F(SeriesGraphsView, BarChartSeriesColoursAndLabels)
{
    fill({{"Mon", "3", "5"}, {"Tue", "abc", "6"}, {"Wed", "4", ""}});
    select(1, 1, 3, 3);
    chooseGraphColumns("1", {"2", "3"});
    click("mnuBarGraph");
    EXPECT_EQ(shownMessages(), QStringList{"If improper data or null cells then change to zero [Information, i]"});
    EXPECT_EQ(transcript().filter(QStringLiteral("generation")),
              (QStringList{"Bar chart generation is starting", "Bar chart generation is completed"}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(chartWindow()->caption(), QStringLiteral("Bar chart"));
    const chart::ChartModel& m = model();
    EXPECT_EQ(m.group(1).chartType(), chart::ChartType::Bar);
    EXPECT_EQ(seriesPoints(m, 1, 1), (QStringList{"1:3", "2:0", "3:4"}));
    EXPECT_EQ(seriesPoints(m, 1, 2), (QStringList{"1:5", "2:6", "3:0"}));
    EXPECT_EQ(m.group(1).pointLabels(), (QStringList{"Mon", "Tue", "Wed"}));
    EXPECT_EQ(m.group(1).seriesLabels(), (QStringList{"1", "2"}));
    const QList<quint32> colours = expectedColours(2);
    EXPECT_EQ(m.group(1).style(1).fill.color, colours[0]);
    EXPECT_EQ(m.group(1).style(2).line.color, colours[3]);
}

TEST_F(SeriesGraphsView, BarChartRefusesOneColumnAndWholeRows)
{
    fill({{"1", "2"}});
    for (auto sel : {std::array<int, 4>{1, 0, 1, 0}, std::array<int, 4>{0, 1, 0, 1}}) {
        sheet().setSelection(sel[0], sel[1], sel[2], sel[3]);
        activateWorksheet();
        restartTranscript();
        click("mnuBarGraph");
        EXPECT_EQ(transcript(), QStringList{"! Please, select two columns"});
    }
}

TEST_F(SeriesGraphsView, RadarChartOfTwoValueColumns)
{
    fill({{"Size", "3", "-1"}, {"Weight", "", "2"}, {"Finish", "5", "4"}});
    select(1, 1, 3, 3);
    chooseGraphColumns("1", {"2", "3"});
    click("mnuRader");
    EXPECT_EQ(captionsSeen, (QStringList{"Item", "Quantity"}));
    EXPECT_EQ(shownMessages(),
              QStringList{"Non-numeric data or empty cell's data are elimination [Information, i]"});
    EXPECT_EQ(transcript().filter(QStringLiteral("generation")),
              (QStringList{"Radar chart generation is starting", "Radar chart generation is completed"}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(chartWindow()->caption(), QStringLiteral("Radar chart"));
    EXPECT_EQ(chartWindow()->tag(), QStringLiteral("1"));
    const chart::ChartModel& m = model();
    EXPECT_EQ(m.group(1).chartType(), chart::ChartType::Radar);
    EXPECT_EQ(seriesPoints(m, 1, 1), (QStringList{"1:3", "2:0", "3:5"}));
    EXPECT_EQ(seriesPoints(m, 1, 2), (QStringList{"1:-1", "2:2", "3:4"}));
    EXPECT_EQ(m.group(1).pointLabels(), (QStringList{"Size", "Weight", "Finish"}));
    EXPECT_EQ(m.legend().text, QStringLiteral("Series"));
    // A value below 0 keeps the spokes' automatic start, so it is not cut away.
    EXPECT_TRUE(m.isDefault(2, chart::ChartModel::Bound::Min));
}

TEST_F(SeriesGraphsView, RadarChartOfOneColumnStartsAtZero)
{
    fill({{"3"}, {"4"}, {"5"}});
    sheet().setSelection(1, 0, 1, 0);
    click("mnuRader");
    ASSERT_NE(chartWindow(), nullptr);
    const chart::ChartModel& m = model();
    EXPECT_EQ(m.group(1).pointLabels(), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(m.isDefault(2, chart::ChartModel::Bound::Min));
    EXPECT_EQ(m.bound(2, chart::ChartModel::Bound::Min), 0);
}
