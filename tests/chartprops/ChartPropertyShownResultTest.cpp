// The property dialog and the charts it edits, as the user sees them: the "Auto" box after a hand
// scaling, the font dialog's start, the pie slice's colour, stacked panels after Apply, wide lines, the
// group on a hidden y2 after a hand scaling.
#include "ChartPropertyLoadFixture.h"

#include "ChartPixels.h"

#include "analysis/ControlForm.h"
#include "chartprops/ChartPropertyApplyValues.h"
#include "chartprops/ChartPropertyFormTables.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>

using namespace chartprops;
using namespace chartprops::testing;

class ChartPropertyShownResult : public ChartPropertyLoadFixture {
protected:
    analysis::DataChart* buildScatter()
    {
        fillColumn(1, { 74.002, 73.995, 74.010, 74.004, 73.998, 74.006 });
        fillColumn(2, { -3.5, -2.7, -4.1, -3.2, -2.9, -3.8 });
        select(1, 1, 2, 6);
        chooseColumns("1", "2");
        click("mnuDotplot");
        return chartWindow();
    }
    // The left and right ends of a panel's plot area, in the window's pixels.
    static std::pair<int, int> plotEnds(analysis::ControlForm* w, chart::ChartView* panel)
    {
        const QRectF r = panel->plotAreaRect();
        const QPoint left = panel->mapTo(w, QPoint(qRound(r.left()), 0));
        const QPoint right = panel->mapTo(w, QPoint(qRound(r.right()), 0));
        return { left.x(), right.x() };
    }
};

// An axis scaled by hand opens with "Auto" cleared and its bounds ready to edit; an automatic one with
// "Auto" ticked and its boxes closed.
TEST_F(ChartPropertyShownResult, AutoBoxShowsWhetherTheChartScalesTheAxis)
{
    analysis::DataChart* w = buildScatter();
    ASSERT_NE(w, nullptr);
    // The scatterplot sets its bounds itself (room for the points at the extremes): both axes open with
    // "Auto" cleared, and are handed to the chart here.
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_FALSE(f.Autocheck->isChecked());
        EXPECT_TRUE(f.AxisInterval[IntervalIndex::YMax]->isEnabled());
        EXPECT_FALSE(f.Autocheckx->isChecked());
        f.Autocheck->setCheckState(Qt::Checked);
        f.Autocheckx->setCheckState(Qt::Checked);
        f.CmdApply->click();
    });
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_TRUE(f.Autocheck->isChecked());
        EXPECT_FALSE(f.AxisInterval[IntervalIndex::YMax]->isEnabled());
        f.Autocheck->setCheckState(Qt::Unchecked);
        f.AxisInterval[IntervalIndex::YMax]->setText(QStringLiteral("-2"));
        f.AxisInterval[IntervalIndex::YMin]->setText(QStringLiteral("-4.5"));
        f.CmdApply->click();
    });
    const chart::ChartModel& m = model();
    EXPECT_FALSE(m.isDefault(2, chart::ChartModel::Bound::Max));
    EXPECT_EQ(m.bound(2, chart::ChartModel::Bound::Max), -2);

    rightClick(w->DataChartView());
    const QByteArray before = m.save();
    openProperties([&](ChartPropertyForm& f) {
        EXPECT_FALSE(f.Autocheck->isChecked());
        EXPECT_TRUE(f.AxisInterval[IntervalIndex::YMax]->isEnabled());
        EXPECT_TRUE(f.AxisInterval[IntervalIndex::YMin]->isEnabled());
        EXPECT_EQ(f.AxisInterval[IntervalIndex::YMax]->text(), QStringLiteral("-2"));
        EXPECT_EQ(f.AxisInterval[IntervalIndex::YMin]->text(), QStringLiteral("-4.5"));
        // The x axis was left to the chart.
        EXPECT_TRUE(f.Autocheckx->isChecked());
        EXPECT_FALSE(f.AxisInterval[IntervalIndex::XMax]->isEnabled());
        f.CmdApply->click(); // nothing changed: nothing is written
    });
    EXPECT_EQ(m.save(), before);

    // Ticking "Auto" hands the axis back to the chart, and the dialog then shows it ticked.
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        f.Autocheck->setCheckState(Qt::Checked);
        f.CmdApply->click();
    });
    EXPECT_TRUE(m.isDefault(2, chart::ChartModel::Bound::Max));
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) { EXPECT_TRUE(f.Autocheck->isChecked()); });
}

// Each font button opens the font dialog at the font its row shows.
TEST_F(ChartPropertyShownResult, FontDialogOpensAtTheRowsFont)
{
    analysis::DataChart* w = buildScatter();
    ASSERT_NE(w, nullptr);
    chart::ChartModel& m = w->DataChartView()->model();
    m.axis(2).font = { QStringLiteral("Courier New"), 10, true, false, false, false };
    m.header().font = { QStringLiteral("Arial"), 14, false, true, false, false };
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        ASSERT_EQ(f.AxisFont[1]->text(), QStringLiteral("Courier New,10,Bold"));
        ordered.fontCalls.clear();
        f.AxisFontShow[1]->click(); // cancelled: nothing queued
        f.AxisFontShow[3]->click();
        ASSERT_EQ(ordered.fontCalls.size(), 2u);
        EXPECT_EQ(ordered.fontCalls[0].name, QStringLiteral("Courier New"));
        EXPECT_EQ(ordered.fontCalls[0].size, 10);
        EXPECT_TRUE(ordered.fontCalls[0].bold);
        EXPECT_EQ(ordered.fontCalls[1].name, QStringLiteral("Arial"));
        EXPECT_EQ(ordered.fontCalls[1].size, 14);
        EXPECT_TRUE(ordered.fontCalls[1].italic);

        // A chosen font is where the row's next use starts.
        ordered.fonts.push_back(ui::FontChoice { QStringLiteral("Arial"), 11, false, false, false, false });
        f.AxisFontShow[1]->click();
        f.AxisFontShow[0]->click();
        ASSERT_EQ(ordered.fontCalls.size(), 4u);
        EXPECT_EQ(ordered.fontCalls[3].size, 11);
        EXPECT_EQ(f.AxisFont[0]->text(), QStringLiteral("Arial,11"));
    });
}

// The program's own font dialog opens at the size it is given.
TEST_F(ChartPropertyShownResult, RealFontDialogOpensAtTheGivenSize)
{
    QFont seen;
    QTimer::singleShot(0, [&seen] {
        if (auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            seen = d->currentFont();
            d->reject();
        }
    });
    ui::QtPrompter real;
    const std::optional<ui::FontChoice> chosen
        = real.chooseFont(ui::FontChoice { QStringLiteral("Arial"), 10, false, false, false, false });
    EXPECT_FALSE(chosen.has_value());
    EXPECT_EQ(seen.pointSizeF(), 10);
}

// The legend page's "Background" colours the slice itself, not only its outline.
TEST_F(ChartPropertyShownResult, PieBackgroundColoursTheSlice)
{
    fill({ { "Scratch", "42" }, { "Dent", "17" }, { "Burr", "9" }, { "Crack", "4" } });
    select(1, 1, 2, 4);
    chooseColumns("1", "2");
    click("mnuPie");
    analysis::DataChart* w = chartWindow();
    ASSERT_NE(w, nullptr);
    const quint32 magenta = chart::rgb(200, 0, 200);
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        f.SubList->setCurrentRow(0);
        f.SubBackColor->setColor(magenta);
        f.CmdApply->click();
    });
    const chart::SeriesStyle style = model().group(1).style(1);
    EXPECT_EQ(style.line.color, magenta);
    EXPECT_EQ(style.fill.color, magenta);

    w->resize(900, 620);
    chart::ChartView* view = w->DataChartView();
    const QImage image = chartpixels::picture(*view);
    // Halfway between the middle of the slice's rim and the pie's centre lies the slice's inside.
    const QPointF rim = *view->pixelOf(1, 1, 1);
    const QPointF centre = view->plotAreaRect().center();
    const QPointF inside = (rim + centre) / 2;
    EXPECT_TRUE(testing_support::nearColour(image.pixelColor(inside.toPoint()), chart::toQColor(magenta), 8))
        << image.pixelColor(inside.toPoint()).name().toStdString();
}

// The two panels of an xbar-R window keep one left and one right edge of their plot areas after the
// upper panel's axis font grows in the dialog.
TEST_F(ChartPropertyShownResult, XbarRPanelsStayLinedUpAfterApply)
{
    buildXbarR74();
    analysis::ControlForm* w = current();
    ASSERT_NE(w, nullptr);
    w->resize(900, 700);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(plotEnds(w, w->ChartOne()), plotEnds(w, w->ChartTwo()));

    rightClick(w->ChartOne());
    openProperties([&](ChartPropertyForm& f) {
        ordered.fonts.push_back(ui::FontChoice { QStringLiteral("Arial"), 16, true, false, false, false });
        f.AxisFontShow[1]->click();
        f.CmdApply->click();
    });
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(w->ChartOne()->model().axis(2).font.size, 16);
    EXPECT_EQ(plotEnds(w, w->ChartOne()), plotEnds(w, w->ChartTwo()));
    const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(QStringLiteral("xbarr-after-apply.png")));
}

// A line width far beyond the lists' 1 to 20 is drawn at the widest a picture keeps readable: the
// y axis line of 999 does not paint over the plot.
TEST_F(ChartPropertyShownResult, HugeLineWidthLeavesThePlotReadable)
{
    analysis::DataChart* w = buildScatter();
    ASSERT_NE(w, nullptr);
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        f.AxisSize[1]->setEditText(QStringLiteral("999"));
        f.CmdApply->click();
    });
    EXPECT_EQ(model().axis(2).line.width, 999); // kept as typed; only the drawing is bounded
    w->resize(900, 620);
    chart::ChartView* view = w->DataChartView();
    const QImage image = chartpixels::picture(*view);
    const QRectF plot = view->plotAreaRect();
    const QColor background = chart::toQColor(model().chartArea().plotBackground);
    const QRect area = plot.toRect();
    const int total = area.width() * area.height();
    EXPECT_GE(testing_support::countColour(image, background, area, 10), total * 8 / 10);
}

// The second group of a chart whose y2 axis is hidden (the box-plot's red marks at the minimum, the maximum
// and the median; the run chart's subgroup means) is drawn on the y axis' scale: set by hand on the
// "Y-Axis" page, the scale moves that group with the first, and handed back to the chart ("Auto"), too.
TEST_F(ChartPropertyShownResult, TheGroupOnAHiddenY2FollowsTheScaleSetByHand)
{
    struct Run {
        const char* name;
        std::function<void()> start;
        const char* max;
        const char* min;
    };
    const Run runs[] = {
        { "box-plot",
            [this] {
                fillColumn(1, { 20, 40, 50, 60, 300 });
                select(1, 1, 1, 5);
                click("mnuBoxPlot");
            },
            "100", "-10" },
        { "run chart",
            [this] {
                for (int r = 1; r <= 10; ++r)
                    sheet().setText(1, r, QString::number(74 + ((r * 7) % 5) * 0.002));
                select(1, 1, 1, 10);
                orderLabels();
                runChoice(QStringLiteral("1"), QStringLiteral("5"));
                click("mnuRun");
            },
            "74.1", "73.9" },
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        activateWorksheet();
        run.start();
        analysis::DataChart* w = chartWindow();
        ASSERT_NE(w, nullptr);
        w->resize(800, 600);
        chart::ChartView& view = *w->DataChartView();
        const chart::ChartGroup& second = view.model().group(2);
        ASSERT_GT(second.numPoints(1), 0);
        // Each point of the second group stands where its value lies on the y axis.
        const auto expectOnTheYScale = [&] {
            for (int p = 1; p <= second.numPoints(1); ++p) {
                const std::optional<QPointF> at = view.pixelOf(2, 1, p);
                ASSERT_TRUE(at.has_value());
                EXPECT_NEAR(at->y(), view.pixelOfValue(second.x(1, p), second.y(1, p), 2).y(), 1) << p;
            }
        };
        rightClick(w->DataChartView());
        openProperties([&](ChartPropertyForm& f) {
            f.Autocheck->setCheckState(Qt::Unchecked);
            f.AxisInterval[IntervalIndex::YMax]->setText(QString::fromLatin1(run.max));
            f.AxisInterval[IntervalIndex::YMin]->setText(QString::fromLatin1(run.min));
            f.CmdApply->click();
        });
        const QString set = QStringLiteral("%1..%2").arg(QLatin1String(run.min), QLatin1String(run.max));
        EXPECT_EQ(range(view.model(), 2), set);
        EXPECT_EQ(range(view.model(), 3), set);
        chartpixels::picture(view);
        expectOnTheYScale();

        rightClick(w->DataChartView());
        openProperties([&](ChartPropertyForm& f) {
            f.Autocheck->setCheckState(Qt::Checked);
            f.CmdApply->click();
        });
        EXPECT_EQ(range(view.model(), 3), range(view.model(), 2));
        chartpixels::picture(view);
        expectOnTheYScale();
    }
}

// On the box-plot scaled by hand to -10..100, the red median mark of the column (50) shows at 50 on the y
// axis, and so does the mark at its minimum (20).
TEST_F(ChartPropertyShownResult, TheBoxPlotsMarksShowOnTheScaleSetByHand)
{
    fillColumn(1, { 20, 40, 50, 60, 300 });
    select(1, 1, 1, 5);
    click("mnuBoxPlot");
    analysis::DataChart* w = chartWindow();
    ASSERT_NE(w, nullptr);
    w->resize(800, 600);
    rightClick(w->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        f.Autocheck->setCheckState(Qt::Unchecked);
        f.AxisInterval[IntervalIndex::YMax]->setText(QStringLiteral("100"));
        f.AxisInterval[IntervalIndex::YMin]->setText(QStringLiteral("-10"));
        f.CmdApply->click();
    });
    chart::ChartView& view = *w->DataChartView();
    const QImage image = chartpixels::picture(view);
    const QString dir = qEnvironmentVariable("ORVEX_GRAPH_SHOTS");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(QStringLiteral("boxplot-scaled.png")));
    const QRect plot = view.plotAreaRect().toAlignedRect();
    const QColor red(255, 0, 0);
    for (const double value : { 50.0, 20.0 }) {
        SCOPED_TRACE(value);
        const QPoint at = view.pixelOfValue(1, value, 2).toPoint();
        ASSERT_TRUE(plot.contains(at));
        EXPECT_GE(testing_support::countColour(image, red, QRect(at.x() - 15, at.y() - 1, 31, 3), 40), 25);
    }
    // Below the minimum's mark nothing is red: no mark stands where the old scale would put it.
    const int below20 = qRound(view.pixelOfValue(1, 20, 2).y()) + 4;
    const QRect under(plot.left(), below20, plot.width(), plot.bottom() - below20);
    EXPECT_EQ(testing_support::countColour(image, red, under, 40), 0);
}
