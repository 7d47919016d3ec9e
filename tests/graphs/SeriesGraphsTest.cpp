// The connected line graph, the bar chart and the radar chart from their tools.
#include "GraphViewFixture.h"

#include "ChartPixels.h"

#include "shell/CommandWork.h"

#include <QProgressDialog>

#include <string>

using namespace graphs::testing;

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

namespace {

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
    // 2.25 steps to 2.26; -3, a whole bound among values of two decimals, by the values' 0.01 to -3.01.
    EXPECT_EQ(range(m, 2), QStringLiteral("-3.01..2.26"));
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

// The automatic scale of a bar chart ends beyond the longest bars, up and down: the tallest bar and the
// deepest negative one stay clear of the frame, while the data extremes stay those of the data.
TEST_F(SeriesGraphsView, BarChartBarsStayClearOfTheFrame)
{
    fill({{"Scratch", "42", "-3.5"}, {"Dent", "17", "-1.2"}, {"Burr", "9", "-0.4"}});
    select(1, 1, 3, 3);
    chooseGraphColumns("1", {"2", "3"});
    click("mnuBarGraph");
    analysis::DataChart* w = chartWindow();
    ASSERT_NE(w, nullptr);
    const chart::ChartModel& m = model();
    EXPECT_EQ(m.bound(2, chart::ChartModel::Bound::DataMax), 42);
    EXPECT_EQ(m.bound(2, chart::ChartModel::Bound::DataMin), -3.5);
    EXPECT_GT(m.bound(2, chart::ChartModel::Bound::Max), 42);
    EXPECT_LT(m.bound(2, chart::ChartModel::Bound::Min), -3.5);

    w->resize(900, 620);
    chart::ChartView* view = w->DataChartView();
    const QImage image = chartpixels::picture(*view);
    const QRectF plot = view->plotAreaRect();
    // The bar's end is where pixelOf puts it; between it and the frame the plot's background shows.
    const QPointF top = *view->pixelOf(1, 1, 1);
    const QPointF bottom = *view->pixelOf(1, 2, 1);
    EXPECT_GE(top.y() - plot.top(), 8);
    EXPECT_GE(plot.bottom() - bottom.y(), 8);
    const QColor background = chart::toQColor(m.chartArea().plotBackground);
    const int x = qRound(top.x());
    EXPECT_TRUE(testing_support::nearColour(image.pixelColor(x, qRound(plot.top()) + 3), background, 10));
    EXPECT_TRUE(
        testing_support::nearColour(image.pixelColor(qRound(bottom.x()), qRound(plot.bottom()) - 3), background, 10));
}

// The numbers along the first spoke stay readable over the series: neither the point at the largest
// value, where the "40" stands (its symbol enlarged, as the property dialog allows), nor a line rising
// from a point through its number covers a pixel of the number's text.
TEST_F(SeriesGraphsView, RadarNumbersStayReadableUnderThePoints)
{
    struct Case {
        const char* what;
        QStringList values;
        int symbolSize;
        bool atRim; // the first point is on the rim, under the spoke's name
    };
    const Case cases[] = {
        {"largest on top, symbols 14 across", {"40", "38", "25", "30", "20"}, 14, true},
        {"a line rising through the 20", {"20", "40", "25", "30", "20", "15", "10", "35"}, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet().clearRange(1, 1, 2, 10);
        for (int r = 0; r < c.values.size(); ++r) {
            sheet().setText(1, r + 1, QStringLiteral("Item %1").arg(r + 1));
            sheet().setText(2, r + 1, c.values[r]);
        }
        select(1, 1, 2, static_cast<int>(c.values.size()));
        chooseGraphColumns("1", {"2"});
        click("mnuRader");
        analysis::DataChart* w = chartWindow();
        ASSERT_NE(w, nullptr);
        chart::ChartView* view = w->DataChartView();
        chart::ChartModel& m = view->model();
        // The rim in green, so that only the numbers are black; the scale fixed where the data put it.
        m.axis(1).line.color = chart::rgb(0, 160, 0);
        m.setBound(2, chart::ChartModel::Bound::Max, 40);
        m.group(1).style(1).symbol.size = c.symbolSize;
        w->resize(900, 620);
        const QImage withPoints = chartpixels::picture(*view);
        const QPointF vertex = *view->pixelOf(1, 1, 1);
        for (int k = 1; k <= m.group(1).numPoints(1); ++k)
            m.group(1).setY(1, k, chart::HoleValue);
        const QImage withoutPoints = chartpixels::picture(*view);

        // The black pixels of texts in a box, and how many of them the points left as they were.
        const auto textKept = [&](const QRect& box) {
            int text = 0, kept = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    if (!testing_support::nearColour(withoutPoints.pixelColor(x, y), Qt::black, 70))
                        continue;
                    ++text;
                    kept += withPoints.pixelColor(x, y) == withoutPoints.pixelColor(x, y) ? 1 : 0;
                }
            return std::pair{text, kept};
        };
        // Beside the first spoke at the point's height, where its number stands.
        const auto [text, kept] = textKept(QRect(qRound(vertex.x()) + 1, qRound(vertex.y()) - 3, 45, 11));
        EXPECT_GE(text, 10);
        EXPECT_EQ(kept, text);
        if (c.atRim) {
            // Above the rim, where the spoke's name stands.
            const auto [name, nameKept] = textKept(QRect(qRound(vertex.x()) - 30, qRound(vertex.y()) - 25, 61, 24));
            EXPECT_GE(name, 10);
            EXPECT_EQ(nameKept, name);
        }
        w->close();
        activateWorksheet();
    }
}

// Each value cell is drawn as the number its shown text reads as, whatever keeps it: a computed 0.1 + 0.2
// kept without a text of its own shows "0.3" and is drawn as 0.3, a typed "74.0100" as 74.01, " 5 " as 5, a
// text or an empty cell as 0; labels are the texts the X cells show. A block dragged from the bottom up is
// drawn from its bottom row up.
TEST_F(SeriesGraphsView, ValuesAreTheNumbersTheCellsShowInTheBlocksOrder)
{
    fill({ { "Mon", "", " 5 " }, { "", "abc", "" }, { "", "74.0100", "-1e3" } });
    sheet().setNumber(2, 1, 0.1 + 0.2);
    sheet().setNumber(1, 2, 2.5);
    ASSERT_EQ(sheet().text(2, 1), QStringLiteral("0.3"));
    select(1, 3, 3, 1);
    chooseGraphColumns("1", { "2", "3" });
    click("mnuBarGraph");
    ASSERT_NE(chartWindow(), nullptr);
    const chart::ChartGroup& g = model().group(1);
    ASSERT_EQ(g.numPoints(1), 3);
    ASSERT_EQ(g.numPoints(2), 3);
    // Compared to the last bit, in 17 digits.
    const auto bits = [](double v) { return QString::number(v, 'g', 17); };
    const double b[] = { 74.01, 0, 0.3 };
    const double c[] = { -1000, 0, 5 };
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(g.x(1, k), k);
        EXPECT_EQ(g.x(2, k), k);
        EXPECT_EQ(bits(g.y(1, k)), bits(b[k - 1])) << k;
        EXPECT_EQ(bits(g.y(2, k)), bits(c[k - 1])) << k;
    }
    EXPECT_EQ(g.pointLabels(), (QStringList { "", "2.5", "Mon" }));
}

// The line graph, the bar chart and the radar chart show their progress with Cancel while they read and
// build: a Cancel there leaves no window and ends the run in the log; without it, the progress is taken
// down and the chart shows whole.
TEST_F(SeriesGraphsView, ProgressWithCancelWhileTheChartIsReadAndBuilt)
{
    struct Case {
        const char* tool;
        QString caption, start, completed, cancel;
    };
    const Case cases[] = {
        { "mnuDotGraphPlot", "Connected line graph", LineStart, LineCompleted,
            QStringLiteral("Cancel connected line graph generation") },
        { "mnuBarGraph", "Bar chart", "Bar chart generation is starting", "Bar chart generation is completed",
            "Cancel bar chart generation" },
        { "mnuRader", "Radar chart", "Radar chart generation is starting",
            "Radar chart generation is completed", "Cancel radar chart generation" },
    };
    fill({ { "Mon", "3", "5" }, { "Tue", "4", "6" }, { "Wed", "2", "1" } });
    for (const Case& c : cases) {
        for (const bool cancel : { true, false }) {
            SCOPED_TRACE(std::string(c.tool) + (cancel ? " cancelled" : " done"));
            select(1, 1, 3, 3);
            activateWorksheet();
            restartTranscript();
            chooseGraphColumns("1", { "2", "3" });
            QString text, title;
            if (cancel)
                runner.expect(shell::CommandProgressForm, [&text, &title](QDialog* d) {
                    auto* progress = qobject_cast<QProgressDialog*>(d);
                    ASSERT_NE(progress, nullptr);
                    text = progress->labelText();
                    title = progress->windowTitle();
                    progress->cancel();
                });
            const int before = openResultWindows();
            click(c.tool);
            EXPECT_EQ(runner.working, QStringList { shell::CommandProgressForm });
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(w->objectName() == shell::CommandProgressForm && w->isVisible());
            if (cancel) {
                EXPECT_EQ(text, QStringLiteral("Drawing %1 ...").arg(c.caption));
                EXPECT_EQ(title, c.caption);
                EXPECT_EQ(openResultWindows(), before);
                EXPECT_EQ(chartWindow(), nullptr);
                EXPECT_EQ(
                    transcript().filter(QStringLiteral("generation")), (QStringList { c.start, c.cancel }));
            } else {
                EXPECT_EQ(openResultWindows(), before + 1);
                ASSERT_NE(chartWindow(), nullptr);
                EXPECT_TRUE(chartWindow()->isVisible());
                EXPECT_EQ(seriesPoints(model(), 1, 2), (QStringList { "1:5", "2:6", "3:1" }));
                EXPECT_EQ(transcript().filter(QStringLiteral("generation")),
                    (QStringList { c.start, c.completed }));
            }
            EXPECT_TRUE(runner.unexpected.isEmpty());
        }
    }
}
