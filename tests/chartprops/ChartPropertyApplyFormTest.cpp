// The property dialog's Apply and OK on charts the tools built, through the dialog's own controls: OK
// without an edit leaves every kind of chart as it was; edits reach the chart; a refused entry is told
// and writes nothing, and the dialog stays open for the correction.
#include "ChartPropertyLoadFixture.h"

#include "chartprops/ChartPropertyApplyCommands.h"
#include "chartprops/ChartPropertyFormTables.h"
#include "chartprops/ColourPopup.h"

#include "platform/basic/NumberRules.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <qcustomplot.h>

using namespace chartprops;
using namespace chartprops::testing;

// Builds a chart through its menu tool, opens the property dialog on it and checks what Apply and
// OK do to the chart's model. buildData and buildXbarR make the charts, and withDialog runs a
// test's step while the dialog is up and unloads it if the step has not. The tests hold saved
// bytes of the model against each other to prove that nothing changed, and read single styles or
// bounds to prove that an edit arrived. Messages the dialog shows collect in the shared record
// "ordered", which has to be cleared wherever a test counts them per round.
class ChartPropertyApplyForm : public ChartPropertyLoadFixture {
protected:
    // The chart a builder made, right-clicked; the dialog is driven by step and, unless the step closed
    // it, unloaded afterwards.
    void withDialog(chart::ChartView* view, const std::function<void(ChartPropertyForm&)>& step)
    {
        rightClick(view);
        bool ran = false;
        // The handler is registered before the click that opens the dialog. It captures locals by
        // reference, which holds because the dialog is over by the time click returns.
        runner.expect(ChartPropertyForm::FormName, [&](QDialog* d) {
            ran = true;
            auto* form = static_cast<ChartPropertyForm*>(d);
            step(*form);
            // A step that ended with a successful OK has already unloaded the form; after Apply
            // alone, or a refused OK, it is still open and is closed here.
            if (!form->unloading())
                form->unloadForm();
        });
        click("mnuChartProperty");
        // The right click leaves its popup menu up, so it is hidden before the test goes on to
        // another chart or another right click.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->hide();
        // Without this check a dialog that never came up would skip the step, and with it every
        // expectation inside.
        EXPECT_TRUE(ran) << "the property dialog was not shown";
    }

    chart::ChartView* buildData(const char* tool)
    {
        const std::string t = tool;
        // The chart of an earlier round may be the active window, and the cells and the selection
        // belong to the worksheet. The sheet is not cleared: each branch writes every cell it
        // selects, so leftovers stay outside the selection.
        activateWorksheet();
        if (t == "mnuDotplot" || t == "mnuPareto" || t == "mnuPie") {
            fill({ { "Scrap (A)", "74.002" }, { "Rework", "73.995" }, { "Other", "74.010" } });
            // A dot plot needs numbers in both columns, so the names are overwritten; the -73.995
            // brings a negative value in.
            if (t == "mnuDotplot")
                fill({ { "1", "74.002" }, { "2", "-73.995" }, { "3", "74.010" } });
            select(1, 1, 2, 3);
            chooseColumns("1", "2");
        } else if (t == "mnuHistogram" || t == "mnuBoxPlot") {
            fill({ { "74.002", "1" }, { "74.011", "2" }, { "73.995", "-3" }, { "74.004", "4" } });
            // The histogram takes column 1 alone, the box plot both columns, each over four rows.
            select(1, 1, t == "mnuHistogram" ? 1 : 2, 4);
        } else if (t == "mnuRun") {
            // The readings run through five values from 74 to 74.008: r = 1 gives 74.004, r = 2
            // gives 74.008, r = 5 gives 74.
            for (int r = 1; r <= 10; ++r)
                sheet().setText(1, r, QString::number(74 + ((r * 7) % 5) * 0.002));
            select(1, 1, 1, 10);
            orderLabels();
            runChoice("1", "5");
        } else {
            // The remaining tools share a table of three named rows with three numeric columns,
            // the first column being the names.
            fill({ { "Size", "3", "-1", "2" }, { "Weight", "1", "2", "5" }, { "Finish", "5", "4", "3" } });
            select(1, 1, 4, 3);
            chooseGraphColumns("1", { "2", "3", "4" });
        }
        click(tool);
        // A tool that opened no chart window gives null, so callers assert on the result before
        // using it.
        return chartWindow() ? chartWindow()->DataChartView() : nullptr;
    }
    analysis::ControlForm* buildXbarR()
    {
        activateWorksheet();
        fill({ { "74.002", "74.012", "73.994" }, { "73.995", "74.001", "74.008" },
            { "74.010", "73.990", "74.003" }, { "74.004", "74.006", "73.998" } });
        // Three columns by four rows: four samples of three readings.
        select(1, 1, 3, 4);
        // These helpers prepare what the tool will ask for, so they stand before the click.
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
        return current();
    }
    static void pick(QComboBox* picker, const char* key)
    {
        // Walking the items passes through every earlier choice, so the picker's change handling
        // runs for each; only the item it stops on should count as the edit.
        for (int i = 0; i < picker->count(); ++i) {
            picker->setCurrentIndex(i);
            if (selectedKey(picker) == QLatin1String(key))
                return;
        }
        ADD_FAILURE() << "no item " << key;
    }
};

TEST_F(ChartPropertyApplyForm, OkWithoutEditsLeavesEveryKindOfChartAsItWas)
{
    for (const char* tool : { "mnuDotplot", "mnuPareto", "mnuPie", "mnuHistogram", "mnuBoxPlot", "mnuRun",
             "mnuDotGraphPlot", "mnuBarGraph", "mnuRader" }) {
        chart::ChartView* view = buildData(tool);
        ASSERT_NE(view, nullptr) << tool;
        const QByteArray before = view->model().save();
        // Cleared for each tool so that a message from an earlier one is not counted against this
        // one.
        ordered.clear();
        bool closed = false;
        withDialog(view, [&](ChartPropertyForm& f) {
            EXPECT_EQ(f.ChartKind, QLatin1String(tool)); // the chart just built, not an earlier one
            // Apply and then OK puts the unchanged form through two write passes, and neither may
            // alter the model.
            f.CmdApply->click();
            f.CmdOk->click();
            // Read inside the step, because withDialog unloads a form that is still open and the
            // difference would be lost afterwards.
            closed = f.unloading();
        });
        EXPECT_TRUE(closed) << tool;
        EXPECT_EQ(view->model().save(), before) << tool;
        EXPECT_TRUE(ordered.calls.empty())
            << tool << " " << ordered.texts().join(QLatin1Char('/')).toStdString();
    }
    analysis::ControlForm* w = buildXbarR();
    ASSERT_NE(w, nullptr);
    // A control form carries two charts, and each is opened and confirmed in its own right.
    for (chart::ChartView* view : { w->ChartOne(), w->ChartTwo() }) {
        const QByteArray before = view->model().save();
        withDialog(view, [](ChartPropertyForm& f) { f.CmdOk->click(); });
        EXPECT_EQ(view->model().save(), before);
    }
}

// The legend of bars and of pie slices draws a series as a box filled with its fill colour and pattern,
// edged in its line colour: the Legend page shows the chosen series' pattern as the list's chosen item and
// its fill as the "Background" swatch, and Apply writes back the pattern and colour the user picks there.
TEST_F(ChartPropertyApplyForm, TheLegendPageShowsAndWritesTheSeriesPatternAndBackground)
{
    struct Case {
        const char* tool;
        bool outlineFollows; // a slice's outline takes the colour with its fill
    };
    for (const Case& c : { Case { "mnuBarGraph", false }, Case { "mnuPie", true } }) {
        SCOPED_TRACE(c.tool);
        chart::ChartView* view = buildData(c.tool);
        ASSERT_NE(view, nullptr);
        chart::ChartGroup& g = view->model().group(1);
        // The styles are set straight in the model, so the page has known values to show that
        // differ between the two series.
        g.style(1).fill = { chart::FillPattern::CrossLine, chart::rgb(1, 2, 3) };
        g.style(1).line.color = chart::rgb(4, 5, 6);
        g.style(2).fill = { chart::FillPattern::Percent25, chart::rgb(10, 120, 30) };
        g.style(2).line.color = chart::rgb(200, 0, 0);
        withDialog(view, [&](ChartPropertyForm& f) {
            EXPECT_EQ(f.FrameColor->title(), "Background");
            EXPECT_EQ(f.BarTypeGraph->currentIndex(), 4);
            EXPECT_EQ(f.BarTypeGraph->currentText(), "Crossline");
            EXPECT_EQ(f.SubBackColor->color(), chart::rgb(1, 2, 3));
            // Row 1 of the list is series 2, so the page must switch to that series' 25% pattern
            // and its fill.
            f.SubList->setCurrentRow(1);
            EXPECT_EQ(f.BarTypeGraph->currentIndex(), 1);
            EXPECT_EQ(f.BarTypeGraph->currentText(), "25%");
            EXPECT_EQ(f.SubBackColor->color(), chart::rgb(10, 120, 30));

            f.BarTypeGraph->setCurrentIndex(6); // "Vertical"
            // This second expectation is registered while the property dialog is still up, since
            // the swatch opens the colour popup on top of it. Button 20 there stands for pure
            // green, as the next check shows.
            runner.expect(
                ChartColor::FormName, [](QDialog* d) { static_cast<ChartColor*>(d)->Color1(20)->click(); });
            emit f.SubBackColor->clicked();
            EXPECT_EQ(f.SubBackColor->color(), chart::rgb(0, 255, 0));
            f.CmdApply->click();
        });
        const chart::ChartGroup& after = std::as_const(*view).model().group(1);
        EXPECT_EQ(after.style(2).fill.pattern, chart::FillPattern::Vertical);
        EXPECT_EQ(after.style(2).fill.color, chart::rgb(0, 255, 0));
        // For the pie the outline turns green with the fill; for the bars it stays at 200, 0, 0 as
        // set above.
        EXPECT_EQ(
            after.style(2).line.color, c.outlineFollows ? chart::rgb(0, 255, 0) : chart::rgb(200, 0, 0));
        // Series 1 was on show when the page opened but was not edited, so it keeps both its fill
        // and its line colour.
        EXPECT_EQ(
            after.style(1).fill, (chart::FillStyle { chart::FillPattern::CrossLine, chart::rgb(1, 2, 3) }));
        EXPECT_EQ(after.style(1).line.color, chart::rgb(4, 5, 6));
        // Proves that no dialog came up other than those the test had registered.
        EXPECT_TRUE(runner.unexpected.isEmpty());
    }
}

TEST_F(ChartPropertyApplyForm, EditsOfTheUpperControlChartReachItsSeries)
{
    analysis::ControlForm* w = buildXbarR();
    ASSERT_NE(w, nullptr);
    // Kept to show at the end that edits of the upper chart do not spill over into the lower one
    // of the same form.
    const QByteArray lower = w->ChartTwo()->model().save();
    withDialog(w->ChartOne(), [this](ChartPropertyForm& f) {
        pick(f.ComboShape[0], "Box");
        f.SymbolSize[0]->setCurrentText(QStringLiteral("9"));
        pick(f.ComboLine[3], "Dot");
        f.LineSize[3]->setCurrentText(QStringLiteral("3"));
        // The tick for automatic y bounds is taken off so that the typed maximum and minimum are
        // the ones that count.
        f.Autocheck->setCheckState(Qt::Unchecked);
        f.AxisInterval[IntervalIndex::YMax]->setText(QStringLiteral("74.05"));
        f.AxisInterval[IntervalIndex::YMin]->setText(QStringLiteral("73.95"));
        f.ChartName->setText(QStringLiteral("Line 4 widths"));
        f.CmdOk->click();
        EXPECT_TRUE(f.unloading());
    });
    const chart::ChartModel& m = w->ChartOne()->model();
    // The typed size 9 goes as it stands to styles 4 and 7, while 5 and 8 come out 4 larger (13)
    // and 6 and 9 come out 2 larger (11). The index is s - 4, so s = 8 reads sizes[4], which is
    // 13.
    const int sizes[] = { 9, 13, 11, 9, 13, 11 };
    for (int s = 4; s <= 9; ++s)
        EXPECT_EQ(m.group(1).style(s).symbol.size, sizes[s - 4]) << s;
    EXPECT_EQ(m.group(1).style(4).symbol.shape, chart::Shape::Box);
    EXPECT_EQ(m.group(1).style(7).symbol.shape, chart::Shape::Box);
    // One line frame, index 3, writes two series: styles 10 and 11 have to change together.
    for (int s : { 10, 11 }) {
        EXPECT_EQ(m.group(1).style(s).line.pattern, chart::LinePattern::Dot);
        EXPECT_EQ(m.group(1).style(s).line.width, 3);
    }
    // Axis 3 must follow axis 2, though only one pair of y bounds was typed. Exact comparison
    // works because the text and the literal give the same double.
    EXPECT_EQ(m.bound(2, chart::ChartModel::Bound::Max), 74.05);
    EXPECT_EQ(m.bound(3, chart::ChartModel::Bound::Max), 74.05);
    EXPECT_EQ(m.bound(3, chart::ChartModel::Bound::Min), 73.95);
    EXPECT_EQ(m.header().text, QStringLiteral("Line 4 widths"));
    EXPECT_EQ(w->ChartTwo()->model().save(), lower);
}

TEST_F(ChartPropertyApplyForm, RefusedSizeIsToldAndOkStaysOpenUntilCorrected)
{
    chart::ChartView* view = buildData("mnuDotplot");
    ASSERT_NE(view, nullptr);
    const QByteArray before = view->model().save();
    withDialog(view, [&](ChartPropertyForm& f) {
        // An empty size is not a number. The title is edited as well, so the check on the model
        // shows that a refusal holds back the valid edits too, not just the bad one.
        f.SymbolSize[0]->setCurrentText(QString());
        f.ChartName->setText(QStringLiteral("Not yet"));
        f.CmdOk->click();
        EXPECT_FALSE(f.unloading());
        EXPECT_EQ(view->model().save(), before);
        // An ASSERT inside the lambda leaves only the lambda; withDialog then unloads the form and
        // the checks after it still run.
        ASSERT_EQ(ordered.calls.size(), 1u);
        EXPECT_EQ(ordered.calls[0].text, QStringLiteral("Please, input numerical data"));
        EXPECT_EQ(ordered.calls[0].title, QStringLiteral("Confirmation Input"));

        // Only the size is corrected. The title typed before the refusal must still be in its box,
        // as the second OK is expected to write it.
        f.SymbolSize[0]->setCurrentText(QStringLiteral("11"));
        f.CmdOk->click();
        EXPECT_TRUE(f.unloading());
    });
    EXPECT_EQ(view->model().group(1).style(1).symbol.size, 11);
    EXPECT_EQ(view->model().header().text, QStringLiteral("Not yet"));
}

TEST_F(ChartPropertyApplyForm, ApplyTwiceAndBackAgainRestoresTheFirstValue)
{
    chart::ChartView* view = buildData("mnuDotGraphPlot");
    ASSERT_NE(view, nullptr);
    // Copied as a plain number, because the model's own value changes with the first Apply.
    const quint32 first = view->model().group(1).style(1).line.color;
    withDialog(view, [&](ChartPropertyForm& f) {
        f.ChartTab->setCurrentIndex(PageIndex::Series);
        f.LineBackColor[0]->setColor(chart::rgb(255, 0, 0));
        f.CmdApply->click();
        EXPECT_EQ(view->model().group(1).style(1).line.color, chart::rgb(255, 0, 0));
        // The legend page's swatch of the same series now agrees.
        EXPECT_EQ(f.SubBackColor->color(), chart::rgb(255, 0, 0));
        // The colour goes back to what the dialog found on opening. Edits judged against the
        // opening values would look like none here and leave the line red, so the second Apply has
        // to measure against what the first one wrote.
        f.LineBackColor[0]->setColor(first);
        f.CmdApply->click();
        EXPECT_EQ(view->model().group(1).style(1).line.color, first);
    });
}

TEST_F(ChartPropertyApplyForm, AnotherSeriesChosenWritesOnlyWhatIsEditedAfterwards)
{
    chart::ChartView* view = buildData("mnuDotGraphPlot");
    ASSERT_NE(view, nullptr);
    // A shape the pickers have no name for: choosing this series must not give it another one.
    view->model().group(1).style(2).symbol.shape = chart::Shape::VerticalLine;
    // Saved after the shape is planted, so that the comparison covers the nameless shape as well.
    const QByteArray before = view->model().save();
    withDialog(view, [&](ChartPropertyForm& f) {
        // Rows 1 and 2 stand for series 2 and 3: the symbol list and the line list move
        // separately, and moving either must not count as an edit.
        f.Seriescount->setCurrentRow(1);
        f.SeriesLinecount->setCurrentRow(2);
        f.CmdApply->click();
        EXPECT_EQ(view->model().save(), before);

        // The edit goes to the series chosen in the symbol list, series 2, and series 1 must not
        // pick up the star.
        pick(f.ComboShape[0], "Star");
        f.CmdOk->click();
    });
    EXPECT_EQ(view->model().group(1).style(2).symbol.shape, chart::Shape::Star);
    EXPECT_NE(view->model().group(1).style(1).symbol.shape, chart::Shape::Star);
}

// A p chart draws its limits per sample in chart group 2: the "UCL/LCL" and "2 Sigma Line" frames reach
// them there, the fixed lines of group 1 too.
TEST_F(ChartPropertyApplyForm, PChartLimitsAndZonesReachTheVaryingLines)
{
    // Sample size and count of defectives. Unequal sizes are what make the limits vary: with 27 in
    // 410 overall, about 0.066, the usual three-sigma upper limit is near 0.171 for a sample of 50
    // and near 0.134 for one of 120.
    const QList<QStringList> rows { { "50", "4" }, { "100", "6" }, { "80", "3" }, { "120", "12" },
        { "60", "2" } };
    int r = 1;
    // Each sample is written as a one-row table at column 1, and r moves down a row each time.
    for (const QStringList& cells : rows)
        fill({ cells }, 1, r++);
    select(1, 1, 2, 5);
    chooseColumns("1", "2");
    orderLabels();
    click("mnuP");
    analysis::ControlForm* w = current();
    ASSERT_NE(w, nullptr);
    chart::ChartView* view = w->ChartTwo();
    const QByteArray before = view->model().save();
    // A plain OK comes first, to show that the varying lines survive a round through the dialog
    // before any edit is tried.
    withDialog(view, [](ChartPropertyForm& f) { f.CmdOk->click(); });
    EXPECT_EQ(view->model().save(), before);

    const chart::ChartModel& m = view->model();
    // Only width and colour are edited below, so this pattern has to come through unchanged.
    const int limitPattern = m.group(2).style(1).line.pattern;
    withDialog(view, [](ChartPropertyForm& f) {
        f.LineSize[1]->setCurrentText(QStringLiteral("3"));
        f.LineBackColor[1]->setColor(chart::rgb(0, 0, 255));
        f.LineSize[3]->setCurrentText(QStringLiteral("2"));
        f.CmdOk->click();
    });
    // Frame 1 must reach four lines: series 1 and 2 in group 1, and the same two numbers in group
    // 2.
    for (int g : { 1, 2 }) {
        for (int s : { 1, 2 }) {
            EXPECT_EQ(m.group(g).style(s).line.width, 3) << g << "," << s;
            EXPECT_EQ(m.group(g).style(s).line.color, chart::rgb(0, 0, 255)) << g << "," << s;
        }
    }
    EXPECT_EQ(m.group(2).style(1).line.pattern, limitPattern);
    // Frame 3 writes series 3 and 4 of group 2 here, whereas on the X-bar chart above the same
    // frame wrote styles 10 and 11 of group 1.
    EXPECT_EQ(m.group(2).style(3).line.width, 2);
    EXPECT_EQ(m.group(2).style(4).line.width, 2);
}

TEST_F(ChartPropertyApplyForm, ARestyledChartIsAChangeToTheProject)
{
    chart::ChartView* view = buildData("mnuDotGraphPlot");
    ASSERT_NE(view, nullptr);
    // The flag is lowered after the chart is built, so that only the dialog can raise it again.
    main->setProjectModified(false); // as a save leaves it
    withDialog(view, [&](ChartPropertyForm& f) {
        f.CmdApply->click();
        f.CmdOk->click();
    });
    EXPECT_FALSE(main->isProjectModified()) << "OK without an edit changed nothing";
    // A second visit with a real edit shows the flag does rise, so the check before it does not
    // pass merely because the flag is stuck.
    withDialog(view, [&](ChartPropertyForm& f) {
        f.ChartTab->setCurrentIndex(PageIndex::Series);
        f.LineBackColor[0]->setColor(chart::rgb(255, 0, 0));
        f.CmdOk->click();
    });
    EXPECT_EQ(view->model().group(1).style(1).line.color, chart::rgb(255, 0, 0));
    EXPECT_TRUE(main->isProjectModified());
}

// Bounds whose axis the chart cannot draw (beyond 1E+250 either way, a span of 1E+250 or more, or one of
// 1E-280 or less) are refused with a message through Apply, on either axis, and the chart keeps its
// bounds and its drawn axis; bounds just inside go in and the axis shows them. Reopened, the dialog shows
// what the axis shows.
TEST_F(ChartPropertyApplyForm, BoundsTheChartCannotDrawAreRefusedOnEitherAxis)
{
    struct Case {
        const char* what;
        bool yAxis;
        QString max, min;
        bool taken;
    };
    // Each refused row breaks one rule or more: 5.1E249 either way keeps both bounds inside but
    // spans 1.02E250; 2E250 and 1.5E250 span only 5E249 but lie too far out; 1E-300 either way
    // spans 2E-300. The accepted 4.9E249 either way spans 9.8E249, just under the limit.
    const Case cases[] = {
        { "y at 1E+300 either way", true, "1E300", "-1E300", false },
        { "y span beyond 1E+250", true, "5.1E249", "-5.1E249", false },
        { "y both beyond 1E+250, span inside", true, "2E250", "1.5E250", false },
        { "y span under 1E-280", true, "1E-300", "-1E-300", false },
        { "y just inside", true, "4.9E249", "-4.9E249", true },
        { "x at 1E+300 either way", false, "1E300", "-1E300", false },
        { "x span beyond 1E+250", false, "5.1E249", "-5.1E249", false },
        { "x both beyond -1E+250, span inside", false, "-1.5E250", "-2E250", false },
        { "x span under 1E-280", false, "1E-290", "0", false },
        { "x just inside", false, "4.9E249", "-4.9E249", true },
    };
    chart::ChartView* view = buildData("mnuDotplot");
    ASSERT_NE(view, nullptr);
    auto* plot = static_cast<QCustomPlot*>(view->plotWidget());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int axis = c.yAxis ? 2 : 1;
        QCPAxis* drawn = c.yAxis ? plot->yAxis : plot->xAxis;
        // One chart serves all the cases, so its state is taken afresh each time: once the fifth
        // case is accepted, the y axis keeps its bounds through the x cases that follow.
        const QByteArray before = view->model().save();
        const QCPRange rangeBefore = drawn->range();
        ordered.clear();
        withDialog(view, [&](ChartPropertyForm& f) {
            (c.yAxis ? f.Autocheck : f.Autocheckx)->setCheckState(Qt::Unchecked);
            // Maximum and minimum are both typed before Apply, so the pair is judged together.
            f.AxisInterval[c.yAxis ? IntervalIndex::YMax : IntervalIndex::XMax]->setText(c.max);
            f.AxisInterval[c.yAxis ? IntervalIndex::YMin : IntervalIndex::XMin]->setText(c.min);
            f.CmdApply->click();
        });
        // Drawing may be queued, so the event loop runs before the axis range is read.
        QApplication::processEvents();
        const chart::ChartModel& m = view->model();
        if (c.taken) {
            EXPECT_TRUE(ordered.calls.empty()) << ordered.texts().join(u'/').toStdString();
            EXPECT_EQ(m.bound(axis, chart::ChartModel::Bound::Max), c.max.toDouble());
            EXPECT_EQ(m.bound(axis, chart::ChartModel::Bound::Min), c.min.toDouble());
        } else {
            // Exactly one message: a refusal must not be told twice, once for each bound.
            ASSERT_EQ(ordered.calls.size(), 1u);
            EXPECT_EQ(ordered.calls[0].text, QStringLiteral("Improper maximum or minimum value"));
            EXPECT_EQ(ordered.calls[0].title, QStringLiteral("Confirmation Input"));
            EXPECT_EQ(ordered.calls[0].icon, ui::Icon::Exclamation);
            EXPECT_EQ(m.save(), before);
            // The drawn axis is checked apart from the model, since a chart could keep its bounds
            // and still have moved its axis.
            EXPECT_EQ(drawn->range().lower, rangeBefore.lower);
            EXPECT_EQ(drawn->range().upper, rangeBefore.upper);
        }
        // What the model keeps is what the axis draws, and what the dialog shows when opened again.
        EXPECT_EQ(drawn->range().upper, m.bound(axis, chart::ChartModel::Bound::Max));
        EXPECT_EQ(drawn->range().lower, m.bound(axis, chart::ChartModel::Bound::Min));
        // Opened again without an edit, purely to read the boxes; the expected text goes through
        // numberText, so it is the formatted range and not the text typed earlier.
        withDialog(view, [&](ChartPropertyForm& f) {
            EXPECT_EQ(f.AxisInterval[c.yAxis ? IntervalIndex::YMax : IntervalIndex::XMax]->text(),
                basic::numberText(drawn->range().upper));
            EXPECT_EQ(f.AxisInterval[c.yAxis ? IntervalIndex::YMin : IntervalIndex::XMin]->text(),
                basic::numberText(drawn->range().lower));
        });
    }
}
