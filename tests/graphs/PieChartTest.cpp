// The pie chart from its tool: sorted table, "Other" last, slices, labels and offsets, refusals.
#include "GraphViewFixture.h"
#include "PixelCount.h"

#include "platform/chart/ChartGroup.h"

#include <QDir>
#include <QImage>
#include <optional>

using namespace graphs::testing;

class PieChartView : public GraphViewFixture {};

namespace {

const QString PieStart = QStringLiteral("Pie chart generation is starting");
const QString PieCompleted = QStringLiteral("Pie chart generation is completed");

QStringList* pieChartWarnings = nullptr;
void collectPieChartWarning(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    // The offscreen platform's line about fixed-size dialogs says nothing about the chart.
    if (pieChartWarnings && !msg.contains(QLatin1String("propagateSizeHints")))
        *pieChartWarnings << msg;
}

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
        QString message;
    };
    const QString improper = QStringLiteral("Improper data for pie chart");
    const Case cases[] = {
        {{{"A", "4"}, {"B", ""}}, improper},
        {{{"A", "0"}, {"B", "0"}}, improper},
        // A slice has no negative size: the row is named, also where the total would be 0.
        {{{"A", "5"}, {"B", "-5"}}, improper + "\r\n\rRow 2 holds a negative quantity (-5)."},
        {{{"A", "1.7E308"}, {"B", "1.6E308"}}, improper},  // a total past the largest double
    };
    for (const Case& c : cases) {
        sheet().clearRange(1, 1, 3, 10);
        fill(c.rows);
        select(1, 1, 2, 2);
        activateWorksheet();
        restartTranscript();
        chooseColumns("1", "2");
        click("mnuPie");
        EXPECT_EQ(transcript(), (QStringList{PieStart, "! " + c.message, "Cancel pie chart generation"}));
        EXPECT_EQ(openResultWindows(), 0);
    }
    for (auto sel : {std::array<int, 4>{1, 1, 3, 2}, std::array<int, 4>{0, 0, 0, 0}}) {
        sheet().setText(3, 1, QStringLiteral("x"));
        sheet().setSelection(sel[0], sel[1], sel[2], sel[3]);
        activateWorksheet();
        restartTranscript();
        click("mnuPie");
        EXPECT_EQ(transcript(),
                  (QStringList{PieStart, "! Please, select two columns", "Cancel pie chart generation"}));
    }
}

// Scratch 40, Burr -10, Dent 0, Crack 25, Chip 5: refused at the worksheet row of Burr, wherever the block
// starts. Without Burr the slices are shares of 70: 57.1429, 35.7143, 7.1429 and 0 % (exact fractions,
// rounded half to even to 4 decimals), and a zero quantity stays a (zero) slice.
TEST_F(PieChartView, NegativeQuantitiesAreRefusedWithTheirRow)
{
    for (int first : {1, 7}) {
        SCOPED_TRACE(first);
        sheet().clearRange(1, 1, 3, 20);
        fill({{"Scratch", "40"}, {"Burr", "-10"}, {"Dent", "0"}, {"Crack", "25"}, {"Chip", "5"}}, 1, first);
        runOnColumnsOneAndTwo("mnuPie", first, first + 4);
        EXPECT_EQ(transcript(),
                  (QStringList{PieStart, QStringLiteral("! Improper data for pie chart\r\n\rRow %1 holds a negative "
                                                        "quantity (-10).")
                                             .arg(first + 1),
                               "Cancel pie chart generation"}));
        EXPECT_EQ(openResultWindows(), 0);
    }
    sheet().clearRange(1, 1, 3, 20);
    fill({{"Scratch", "40"}, {"Dent", "0"}, {"Crack", "25"}, {"Chip", "5"}});
    runOnColumnsOneAndTwo("mnuPie", 1, 4);
    EXPECT_EQ(transcript(), (QStringList{PieStart, PieStart, PieCompleted}));
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(cells(resultGrid(), 1, 3, 1, 4),
              (QStringList{"Scratch|40|57.1429", "Crack|25|35.7143", "Chip|5|7.1429", "Dent|0|0"}));
    const chart::ChartModel& m = model();
    ASSERT_EQ(m.group(1).numSeries(), 4);
    EXPECT_EQ(m.group(1).y(4, 1), 0);
    EXPECT_EQ(m.label(4).text, QStringLiteral("Dent (0%)"));
}

// More rows than the chart can hold: the table keeps every row, the chart the largest rows (and the
// pooled "Other" row, which takes the place of the smallest named one), with no warnings, and the
// window draws.
TEST_F(PieChartView, MoreRowsThanTheChartHolds)
{
    constexpr int Capacity = chart::ChartGroup::MaxSeries;
    struct Case {
        int named;
        bool withOther;
    };
    for (const Case c : {Case{Capacity + 1, false}, Case{Capacity + 50, true}}) {
        SCOPED_TRACE(c.named);
        sheet().clearRange(1, 1, 2, Capacity + 60);
        sheet().setMaxRows(c.named + 10);
        for (int r = 1; r <= c.named; ++r) {
            sheet().setText(1, r, QStringLiteral("Item %1").arg(r));
            sheet().setText(2, r, QString::number(1 + (r * 7919) % 5000));
        }
        if (c.withOther) {
            sheet().setText(1, c.named + 1, QStringLiteral("Other"));
            sheet().setText(2, c.named + 1, QStringLiteral("3"));
            sheet().setText(1, c.named + 2, QStringLiteral(" Other "));
            sheet().setText(2, c.named + 2, QStringLiteral("4"));
        }
        const int blockRows = c.named + (c.withOther ? 2 : 0);
        select(1, 1, 2, blockRows);
        activateWorksheet();
        restartTranscript();
        chooseColumns("1", "2");
        QStringList warnings;
        pieChartWarnings = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(collectPieChartWarning);
        click("mnuPie");
        ASSERT_NE(chartWindow(), nullptr);
        analysis::DataChart* w = chartWindow();
        QApplication::processEvents();
        QApplication::processEvents();
        const QPixmap window = w->grab();
        const QImage picture = w->DataChartView()->toImage(QSize(900, 560));
        qInstallMessageHandler(previous);
        pieChartWarnings = nullptr;
        EXPECT_EQ(warnings, QStringList());
        EXPECT_EQ(transcript(), (QStringList{PieStart, PieStart, PieCompleted}));

        const grid::SheetModel& g = resultGrid();
        const int rows = c.named + (c.withOther ? 1 : 0);
        ASSERT_EQ(g.maxRows(), rows);
        if (c.withOther) {
            EXPECT_EQ(cells(g, 1, 2, rows, rows), QStringList{"Other|7"});
        }
        const chart::ChartModel& m = model();
        const chart::ChartGroup& grp = m.group(1);
        ASSERT_EQ(grp.numSeries(), Capacity);
        ASSERT_EQ(grp.seriesLabels().size(), Capacity);
        ASSERT_EQ(m.labelCount(), Capacity);
        // Slice k is table row k, but for the last slice when the table ends in "Other".
        for (int k = 1; k <= Capacity; ++k) {
            const int row = (c.withOther && k == Capacity) ? rows : k;
            const QString item = g.text(1, row);
            ASSERT_EQ(grp.seriesLabels()[k - 1], item) << k;
            ASSERT_EQ(grp.numPoints(k), 1) << k;
            ASSERT_EQ(grp.y(k, 1), g.text(2, row).toDouble()) << k;
            const chart::ChartLabel& label = m.label(k);
            ASSERT_EQ(label.name, QStringLiteral("Label%1").arg(k));
            ASSERT_EQ(label.text, item + QStringLiteral(" (") + g.text(3, row) + QStringLiteral("%)")) << k;
            ASSERT_EQ(label.series, k);
            // Every slice is small (the largest count is 5,000 of a total past 25,000,000): 5, 20, 35,
            // ... held at 32767.
            ASSERT_EQ(label.offset, std::min(5 + 15 * (k - 1), 32767)) << k;
        }
        EXPECT_EQ(grp.seriesLabels().back(), c.withOther ? QStringLiteral("Other") : g.text(1, Capacity));

        EXPECT_FALSE(window.isNull());
        int coloured = 0;
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                coloured += picture.pixelColor(x, y).saturation() > 60 ? 1 : 0;
        EXPECT_GT(coloured, 20);
        const QString dir = qEnvironmentVariable("ORVEX_GRAPH_SHOTS");
        if (!dir.isEmpty()) {
            const QString name = QStringLiteral("pie-%1%2").arg(c.named).arg(c.withOther ? "-other" : "");
            window.save(QDir(dir).filePath(name + QStringLiteral("-window.png")));
            picture.save(QDir(dir).filePath(name + QStringLiteral(".png")));
        }
        w->close();
        QApplication::processEvents();
    }
}

// The same four rows as drawn, with and without Dent's 0: the slices run clockwise from twelve o'clock in
// table order, so Dent, last, stands at twelve o'clock with no width. The two pictures differ only there,
// by the label "Dent (0%)" just above the rim.
TEST_F(PieChartView, ZeroShareKeepsItsLabelAtItsPlace)
{
    auto draw = [this](std::initializer_list<QStringList> rows, QRectF* plot) {
        sheet().clearRange(1, 1, 3, 10);
        fill(rows);
        runOnColumnsOneAndTwo("mnuPie", 1, static_cast<int>(rows.size()));
        analysis::DataChart* w = chartWindow();
        EXPECT_NE(w, nullptr);
        if (!w)
            return QImage();
        w->resize(760, 520);
        QApplication::processEvents();
        const QImage picture = w->DataChartView()->grab().toImage();
        *plot = w->DataChartView()->plotAreaRect();
        return picture;
    };
    QRectF plot, plotWithout;
    const QImage with = draw({{"Scratch", "40"}, {"Dent", "0"}, {"Crack", "25"}, {"Chip", "5"}}, &plot);
    const QImage without = draw({{"Scratch", "40"}, {"Crack", "25"}, {"Chip", "5"}}, &plotWithout);
    ASSERT_EQ(plot, plotWithout);
    ASSERT_EQ(with.size(), without.size());
    ASSERT_EQ(model().label(3).text, QStringLiteral("Chip (7.1429%)"));

    // The pie's top: upwards from its centre, just right of twelve o'clock, to the first white pixel.
    const QPoint centre = plot.center().toPoint();
    int rim = centre.y();
    while (rim > 0 && with.pixelColor(centre.x() + 3, rim - 1) != QColor(Qt::white))
        --rim;
    QRect changed;
    int count = 0;
    for (int y = int(plot.top()); y <= int(plot.bottom()); ++y)
        for (int x = int(plot.left()); x <= int(plot.right()); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
                ++count;
            }
    EXPECT_GT(count, 200);
    EXPECT_LE(changed.bottom(), rim);
    EXPECT_GE(changed.bottom(), rim - 12);
    EXPECT_LE(std::abs(changed.center().x() - centre.x()), 6);
}

// A defect tally of many kinds, most of them rare: each small slice's label is stepped further out than
// the one before, a column of labels rising from the pie. In a window of ordinary size, with sixteen
// kinds every label still shows whole inside the plot area, below the header and clear of the window's
// edge; with sixty not all can, but the pie itself is still drawn whole.
TEST_F(PieChartView, SteppedOutLabelsOfManySmallSlicesStayInsideTheChart)
{
    for (const int kinds : {16, 60}) {
        SCOPED_TRACE(kinds);
        sheet().clearRange(1, 1, 2, 70);
        fill({{"Scratch", "202"}, {"Dent", "84"}, {"Burr", "41"}, {"Crack", "26"}, {"Porosity", "15"},
            {"Oversize", "12"}, {"Stain", "12"}, {"Chip", "7"}, {"Warp", "7"}, {"Flash", "6"},
            {"Short shot", "5"}, {"Sink mark", "5"}, {"Void", "3"}, {"Crease", "2"}, {"Gloss", "2"},
            {"Bubble", "1"}});
        for (int r = 17; r <= kinds; ++r) {
            sheet().setText(1, r, QStringLiteral("Kind %1").arg(r));
            sheet().setText(2, r, QStringLiteral("1"));
        }
        runOnColumnsOneAndTwo("mnuPie", 1, kinds);
        analysis::DataChart* w = chartWindow();
        ASSERT_NE(w, nullptr);
        w->resize(720, 520);
        QApplication::processEvents();
        chart::ChartView& view = *w->DataChartView();
        const QImage picture = view.grab().toImage();
        const QRect plot = view.plotAreaRect().toRect();
        const QRectF header = view.headerRect();
        const chart::ChartModel& m = model();
        ASSERT_EQ(m.labelCount(), kinds);
        for (int k = 1; k <= m.labelCount() && kinds == 16; ++k) {
            SCOPED_TRACE(m.label(k).text.toStdString());
            const std::optional<QRectF> r = view.labelRect(m.label(k).name);
            ASSERT_TRUE(r.has_value());
            EXPECT_TRUE(QRectF(plot).contains(*r)) << r->top() << " " << r->left();
            EXPECT_FALSE(r->intersects(header));
            EXPECT_TRUE(QRectF(picture.rect()).contains(*r));
        }
        // Scratch, the largest slice, is blue, RGB(0, 0, 255).
        EXPECT_GT(testing_support::countColour(picture, QColor(0, 0, 255), plot, 10), 2000);
    }
}
