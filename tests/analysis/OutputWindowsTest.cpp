// The two output windows: pages, captions, Tags, chart flags, popups, hover texts, command availability.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/ChartHoverTip.h"
#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "shell/OrvexDoc.h"

#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

using analysis::ControlForm;
using analysis::DataChart;

namespace {

// A small control chart: limits in series 1 to 3, the statistic in series 4 at samples 1..5.
void fillControl(chart::ChartView* view)
{
    // The series count is set to four before points are written, and group, series and point
    // numbers start at 1, which is why the array is read at p - 1.
    chart::ChartGroup& g = view->model().group(1);
    g.setNumSeries(4);
    // The values lie between the limits 73.97 and 74.03. The third has seven decimals so that the
    // hover test can see it rounded: 74.0123456 becomes 74.0123.
    const double ys[] = {74.01, 73.995, 74.0123456, 74.02, 73.99};
    for (int p = 1; p <= 5; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, 74.03);
        g.setY(2, p, 74.0);
        g.setY(3, p, 73.97);
        g.setY(4, p, ys[p - 1]);
    }
    // The points are written straight into the model, so the view is refreshed once after the last
    // one.
    view->refresh();
}

// Sends a mouse move to the plot widget inside the view. The position is given in the view's own
// coordinates, as pixelOf returns them, and mapped to the plot here. sendEvent delivers before it
// returns, so a caller can read the tool tip on the next line.
void sendMove(chart::ChartView* view, QPointF at, Qt::MouseButtons buttons = Qt::NoButton)
{
    QWidget* plot = view->plotWidget();
    const QPointF local = plot->mapFrom(view, at);
    QMouseEvent move(QEvent::MouseMove, local, plot->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
}

// Sends only the release, without a press before it, at a fixed point of the plot. The button goes
// in as the one that changed, while the set of held buttons is empty, as Qt reports it once the
// last button is up.
void sendRelease(chart::ChartView* view, Qt::MouseButton button)
{
    QWidget* plot = view->plotWidget();
    const QPointF at(20, 20);
    QMouseEvent up(QEvent::MouseButtonRelease, at, plot->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &up);
}

}  // namespace

class OutputWindows : public ShellFixture {
protected:
    menubar::Tool* graphSave() { return band("mnuProperty")->tool(QStringLiteral("mnuGraphSave")); }
    // The band must be named as well as the tool, because one tool name can stand in several
    // bands: mnuPrint is looked up in both mnuFile and barStandard.
    bool enabledIn(const char* b, const char* t) { return band(b)->tool(QString::fromLatin1(t))->enabled(); }
};

TEST_F(OutputWindows, ControlFormKindsShowTheirCharts)
{
    // The two flags tell which of the upper and lower charts is shown: kind 5 has both, 6 the
    // upper, 7 the lower. Two tools share kind 6 yet have different captions, so the caption must
    // follow the tool and not the kind.
    struct Case { const char* tool; const char* kind; bool one, two; const char* caption; };
    const Case cases[] = {{"mnuBarX-R", "5", true, true, "xbar-R control chart"},
                          {"mnuBarX", "6", true, false, "xbar control chart"},
                          {"mnuCV", "6", true, false, "CV control  chart"},
                          {"mnuR", "7", false, true, "R control chart"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ControlForm* w = ControlForm::create(*main, QString::fromLatin1(c.tool), QString::fromLatin1(c.kind));
        // A new window becomes the current one at once but stays hidden until showFilled, so an
        // analysis can fill it through the shared state before the user sees it. Windows of
        // earlier rounds stay open, so each round also checks that the newest takes over.
        EXPECT_EQ(main->state().CurrentControlForm, w);
        EXPECT_FALSE(w->isVisible());
        w->showFilled();
        QApplication::processEvents();
        EXPECT_EQ(w->caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(w->tag(), QString::fromLatin1(c.kind));
        EXPECT_EQ(w->ChartOne()->isVisible(), c.one);
        EXPECT_EQ(w->ChartTwo()->isVisible(), c.two);
        EXPECT_EQ(w->ControlTab()->currentIndex(), 0);
        EXPECT_EQ(w->ControlTab()->tabText(0), QStringLiteral("Control Chart"));
        EXPECT_EQ(w->ControlTab()->tabText(1), QStringLiteral("Data"));
        EXPECT_EQ(main->state().ActiveChildHwnd, w->handle());
    }
}

TEST_F(OutputWindows, DataChartKindsChooseTheirPages)
{
    // Kind 0 has the data page alone, 1 the chart page alone and 2 both. The page numbers do not
    // shift when a tab is hidden, so a data-only window stands on index 1.
    struct Case { const char* kind; bool chartTab, dataTab; int page; };
    for (const Case& c : {Case{"0", false, true, 1}, Case{"1", true, false, 0}, Case{"2", true, true, 0}}) {
        SCOPED_TRACE(c.kind);
        DataChart* w = DataChart::create(*main, QStringLiteral("mnuBasicTool"), QStringLiteral("mnuHistogram"),
                                         QString::fromLatin1(c.kind));
        w->showFilled();
        QApplication::processEvents();
        EXPECT_EQ(w->caption(), QStringLiteral("Histogram"));
        EXPECT_EQ(w->DataChartTab()->isTabVisible(0), c.chartTab);
        EXPECT_EQ(w->DataChartTab()->isTabVisible(1), c.dataTab);
        EXPECT_EQ(w->DataChartTab()->currentIndex(), c.page);
        EXPECT_EQ(w->DataChartTab()->tabText(0), QStringLiteral(" Chart"));
        EXPECT_EQ(main->state().CurrentDataChart, w);
    }
}

// A chart-and-grid window that opens on its chart builds no grid view until its data page is turned to
// (a project brings back hundreds of such windows): then the page shows the window's grid, filling it, with
// the cells the analysis wrote, and its popup at a right click.
TEST_F(OutputWindows, DataPageBuildsItsGridWhenTurnedTo)
{
    DataChart* w = DataChart::create(*main, QStringLiteral("mnuBasicTool"), QStringLiteral("mnuHistogram"),
        shell::WindowKind::KindChartAndGrid);
    // The cells go into the sheet model, column first and then row, while no view exists yet. The
    // later checks read the same cell through the view.
    w->DataView()->setText(1, 1, QStringLiteral("Class"));
    w->DataView()->setText(2, 3, QStringLiteral("74.0123"));
    w->showFilled();
    QApplication::processEvents();
    // The window has to stand on its chart page here, otherwise finding no grid view would say
    // nothing about building it late.
    ASSERT_EQ(w->DataChartTab()->currentIndex(), 0);
    EXPECT_TRUE(w->findChildren<grid::SheetView*>().isEmpty());

    // The user clicks the page's tab.
    QTabBar* tabs = w->DataChartTab()->tabBar();
    // Styles differ in whether a tab changes on the press or on the release, so both are sent to
    // the tab bar at the middle of the second tab.
    const QPoint at = tabs->tabRect(1).center();
    QMouseEvent press(
        QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &release);
    QApplication::processEvents();
    ASSERT_EQ(w->DataChartTab()->currentIndex(), 1);

    const QList<grid::SheetView*> views = w->findChildren<grid::SheetView*>();
    // Stop here unless there is exactly one view, since the lines below use it without a further
    // check.
    ASSERT_EQ(views.size(), 1);
    grid::SheetView* view = views.front();
    EXPECT_EQ(view, w->dataViewWidget());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->sheetModel(), w->DataView());
    // The view's geometry is relative to its parent, so equality with the page's own rectangle
    // means that it fills the page from corner to corner.
    EXPECT_EQ(view->geometry(), w->DataChartTab()->currentWidget()->rect());
    // The cell's rectangle is in viewport coordinates. It has to lie wholly inside the viewport,
    // and its centre is used again below as the place of the right click.
    const QRect cell = view->visualRect(w->DataView()->cellIndex(2, 3));
    EXPECT_TRUE(view->viewport()->rect().contains(cell));
    EXPECT_EQ(view->model()->data(w->DataView()->cellIndex(2, 3)).toString(), QStringLiteral("74.0123"));
    // The picture command leaves with the chart page.
    EXPECT_FALSE(band("mnuProperty")->tool(QStringLiteral("mnuGraphSave"))->visible());

    QMenu* popup = band("mnuChartDataMenu")->menu();
    // A popup that was already open would make the check after the click pass for the wrong
    // reason.
    ASSERT_FALSE(popup->isVisible());
    // The grid opens its popup on the press, unlike the charts, which the other tests drive with a
    // release.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(cell.center()),
        view->viewport()->mapToGlobal(cell.center()), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &right);
    QApplication::processEvents();
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
}

TEST_F(OutputWindows, ChartFlagsAreSetBeforeThePopupOpens)
{
    ControlForm* w = ControlForm::create(*main, QStringLiteral("mnuBarX-R"), QStringLiteral("5"));
    w->showFilled();
    fillControl(w->ChartTwo());
    shell::SharedState& st = main->state();

    // The command chosen from the popup sees the flags already set.
    bool twoWhenPopupOpened = false;
    // aboutToShow is emitted just before the menu appears, so the lambda keeps the flag's value at
    // that moment. Reading the flag only after the click could not tell whether it was set before
    // or after the popup opened.
    QObject::connect(band("mnuProperty")->menu(), &QMenu::aboutToShow, [&] { twoWhenPopupOpened = st.EditChartTwo; });
    sendRelease(w->ChartTwo(), Qt::RightButton);
    band("mnuProperty")->menu()->hide();
    EXPECT_TRUE(twoWhenPopupOpened);
    EXPECT_TRUE(st.EditChartTwo);
    EXPECT_FALSE(st.EditChartOne);
    EXPECT_FALSE(st.EditDataChart);
    EXPECT_EQ(band("mnuProperty")->tool(QStringLiteral("mnuChartPrint"))->caption(),
              QStringLiteral("Print control chart(P)..."));

    // A left click on the upper chart clears the other flags and leaves its own as it was.
    sendRelease(w->ChartOne(), Qt::LeftButton);
    // The right click on the lower chart had left the upper chart's flag off. The left click
    // clears the other two and does not set its own, so all three are off now.
    EXPECT_FALSE(st.EditChartOne || st.EditChartTwo || st.EditDataChart);

    // A key on the upper chart makes it current without a popup.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The key goes straight to the plot widget, so the test does not depend on which widget has
    // the keyboard focus.
    QApplication::sendEvent(w->ChartOne()->plotWidget(), &key);
    EXPECT_TRUE(st.EditChartOne);
    EXPECT_FALSE(st.EditChartTwo);

    // A right click on a result chart switches the print caption back and marks the result chart.
    DataChart* d = DataChart::create(*main, QStringLiteral("mnuBasicTool"), QStringLiteral("mnuHistogram"), "2");
    d->showFilled();
    sendRelease(d->DataChartView(), Qt::RightButton);
    band("mnuProperty")->menu()->hide();
    EXPECT_TRUE(st.EditDataChart);
    EXPECT_FALSE(st.EditChartOne);
    EXPECT_EQ(st.ActiveChildHwnd, d->handle());
    EXPECT_EQ(band("mnuProperty")->tool(QStringLiteral("mnuChartPrint"))->caption(),
              QStringLiteral("Print chart(P)..."));
}

TEST_F(OutputWindows, HoverOverAControlChartPoint)
{
    ControlForm* w = ControlForm::create(*main, QStringLiteral("mnuBarX-R"), QStringLiteral("5"));
    w->showFilled();
    QApplication::processEvents();
    chart::ChartView* view = w->ChartOne();
    fillControl(view);
    // Group 1, series 4, point 3. The result is optional, so it is checked before it is used.
    const auto at = view->pixelOf(1, 4, 3);
    ASSERT_TRUE(at.has_value());
    struct Case { QPointF offset; const char* tip; };
    // Point 3 of the statistic, 74.0123456 rounded to 4 decimals; 5 pixels away still hits, 6 do not.
    const Case cases[] = {{{0, 0}, "Number: 3 | Value: 74.0123"},
                          {{5, 0}, "Number: 3 | Value: 74.0123"},
                          {{0, -5}, "Number: 3 | Value: 74.0123"},
                          {{6, 0}, ""}};
    for (const Case& c : cases) {
        // A text that no hover produces is set before each move. An empty tip afterwards then
        // proves that the move cleared it, not that nothing happened.
        view->setToolTip(QStringLiteral("unchanged"));
        // The point's position is rounded to whole pixels first, so the offsets of 5 and 6 are
        // measured from a whole pixel and the edge of the hit range does not move with a fraction.
        sendMove(view, at->toPoint() + c.offset);
        EXPECT_EQ(view->toolTip(), QString::fromLatin1(c.tip)) << c.offset.x() << "," << c.offset.y();
    }
    // A limit line (series 1) gives an empty text.
    const auto limit = view->pixelOf(1, 1, 2);
    sendMove(view, *limit);
    EXPECT_EQ(view->toolTip(), QString());
}

TEST_F(OutputWindows, HoverTextsByCaption)
{
    analysis::HoverData d{[](int s, int p) { return s * 10.0 + p; }, [](int s, int p) { return s + p / 8.0; }};
    using analysis::HoverChart;
    struct Case { HoverChart chart; const char* caption; int s, p; const char* text; };
    // On the control charts the number comes from series 1 and the value from the series under the
    // mouse: for series 10, point 2 the text has 12, the x of series 1, and 10.25. The Pareto line
    // starts at 0.0% at point 1 although its y there is 2.125. In the factorial chart the series
    // picks the factor's letter, 5 giving E, and series 6 gives an empty text.
    const Case cases[] = {
        {HoverChart::ControlUpper, "CUSUM control chart", 10, 2, "Number: 12 | C-: 10.25"},
        {HoverChart::ControlUpper, "CUSUM control chart", 4, 2, "Number: 12 | C+: 4.25"},
        {HoverChart::ControlUpper, "xbar-R control chart", 5, 2, ""},
        {HoverChart::ControlLower, "s control chart", 4, 1, "Number: 11 | Value: 4.125"},
        {HoverChart::ControlLower, "MR control chart", 0, 0, ""},
        {HoverChart::Result, "Pareto chart", 2, 1, "0.0%"},
        {HoverChart::Result, "Pareto chart", 2, 4, "2.5%"},
        {HoverChart::Result, "Two-way ANOVA", 2, 3, "Factor B - Level: 3 | Mean: 2.375"},
        {HoverChart::Result, "Two-way ANOVA", 3, 3, ""},
        {HoverChart::Result, "Factorial ANOVA", 5, 1, "Factor E - Level: 1 | Mean: 5.125"},
        {HoverChart::Result, "Factorial ANOVA", 6, 1, ""},
        {HoverChart::Result, "Gage R&R", 2, 1, "%Study Variation : 2.125"},
        {HoverChart::Result, "Simple linear regression", 1, 3, "No. :3| Y hat :13| Residual :1.375"},
        {HoverChart::Result, "Connected line graph", 1, 1, "Value :1.125"},
        {HoverChart::Result, "Pie chart", 1, 2, "Value: 1.25"},
        {HoverChart::Result, "Scatterplot", 1, 2, "X-Axis : 12 | Y-Axis : 1.25"},
        {HoverChart::Result, "Run chart", 1, 2, "Number: 12 | Value: 1.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto t = analysis::chartHoverText(c.chart, QString::fromLatin1(c.caption), c.s, c.p, d);
        // An empty text and no text are different answers. The rows above all give a text, even if
        // it is empty, while the two calls after the loop must give none.
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(*t, QString::fromLatin1(c.text));
    }
    EXPECT_FALSE(analysis::chartHoverText(HoverChart::Result, QStringLiteral("Box-plot"), 1, 1, d).has_value());
    EXPECT_FALSE(analysis::chartHoverText(HoverChart::ControlUpper, QStringLiteral("p control chart"), 4, 1, d));
}

TEST_F(OutputWindows, AvailabilityFollowsTheActiveWindowKind)
{
    // The fixture's main window already has a worksheet open; it is kept here so that the test can
    // return to it.
    auto* sheet = qobject_cast<shell::OrvexDoc*>(main->documentWindows().first());
    ControlForm* w = ControlForm::create(*main, QStringLiteral("mnuBarX-R"), QStringLiteral("5"));
    w->showFilled();
    QApplication::processEvents();
    // Worksheet → control-chart window.
    EXPECT_FALSE(enabledIn("mnuMain", "mnuGraph"));
    EXPECT_FALSE(enabledIn("mnuMain", "mnuAnalysis"));
    EXPECT_FALSE(band("barFormat")->visible());
    EXPECT_TRUE(graphSave()->visible());
    // Printing stays available in the menu and on the toolbar while the worksheet's commands are
    // off.
    EXPECT_TRUE(enabledIn("mnuFile", "mnuPrint"));
    EXPECT_TRUE(enabledIn("barStandard", "mnuPrint"));
    EXPECT_FALSE(tool("miVFormatToolbar")->checked());
    EXPECT_FALSE(tool("miVFormatToolbar")->enabled());
    EXPECT_FALSE(enabledIn("mnuFile", "mnuDB"));
    EXPECT_FALSE(enabledIn("barFormat", "mnuCellType"));

    // The data page hides Save Picture; activating again is not rerun by a tab switch.
    w->ControlTab()->setCurrentIndex(1);
    EXPECT_FALSE(graphSave()->visible());
    w->ControlTab()->setCurrentIndex(0);
    EXPECT_TRUE(graphSave()->visible());

    // Back to the worksheet: everything on, format toolbar shown and checked, Save Picture hidden.
    main->mdiArea()->setActiveSubWindow(sheet);
    QApplication::processEvents();
    EXPECT_TRUE(enabledIn("mnuMain", "mnuGraph"));
    EXPECT_TRUE(enabledIn("barStandard", "mnuHistogram"));
    EXPECT_TRUE(band("barFormat")->visible());
    EXPECT_TRUE(tool("miVFormatToolbar")->checked());
    EXPECT_FALSE(graphSave()->visible());
    EXPECT_EQ(main->state().ActiveChildHwnd, sheet->handle());
    // The grid does not sort on header clicks: both sort marks off.
    EXPECT_FALSE(band("barFormat")->tool(QStringLiteral("mnuSort"))->checked());
}

TEST_F(OutputWindows, ReturningFromADialogDoesNotRerunTheHandlers)
{
    ControlForm* w = ControlForm::create(*main, QStringLiteral("mnuBarX-R"), QStringLiteral("5"));
    w->showFilled();
    QApplication::processEvents();
    // The control-chart window had turned this command off. Turning it on by hand leaves a mark:
    // if the activation handler ran again, it would turn the command off and the last check would
    // fail.
    band("mnuMain")->tool(QStringLiteral("mnuGraph"))->setEnabled(true);  // written by someone else
    // The two signals are emitted directly, none and then the same window, which is the sequence
    // the main window has to recognise as a return rather than a change of window.
    emit main->mdiArea()->subWindowActivated(nullptr);                       // focus left for a dialog
    emit main->mdiArea()->subWindowActivated(w);                             // and came back
    EXPECT_TRUE(enabledIn("mnuMain", "mnuGraph"));
}

TEST_F(OutputWindows, LastOutputWindowResetsTheMainWindow)
{
    DataChart* d = DataChart::create(*main, QStringLiteral("mnuBasicTool"), QStringLiteral("mnuHistogram"), "2");
    d->showFilled();
    // With the worksheet gone the result chart is the only document left, and Save must still be
    // enabled. Only closing that last window resets the toolbar, the command and the caption.
    main->documentWindows().first()->close();  // the empty worksheet
    QApplication::processEvents();
    EXPECT_TRUE(band("mnuFile")->tool(QStringLiteral("mnuSave"))->enabled());
    d->close();
    QApplication::processEvents();
    EXPECT_EQ(main->state().CurrentDataChart, nullptr);
    EXPECT_FALSE(band("barStandard")->visible());
    EXPECT_FALSE(band("mnuFile")->tool(QStringLiteral("mnuSave"))->enabled());
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
}

TEST_F(OutputWindows, GivingUpClosesTheWindowAndClearsTheCurrentOne)
{
    ControlForm* w = ControlForm::create(*main, QStringLiteral("mnuBarX-R"), QStringLiteral("5"));
    // The guard turns null when the window is destroyed, so the check never touches the old
    // pointer.
    QPointer<ControlForm> guard(w);
    w->giveUp();
    // Deferred deletions wait for the event loop, which does not run here, so they are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(main->state().CurrentControlForm, nullptr);
    // The one window left is the fixture's worksheet.
    EXPECT_EQ(main->documentWindows().size(), 1);
}

TEST_F(OutputWindows, MouseUpOnAResultChartLeavesItsModelAlone)
{
    DataChart* w = DataChart::create(*main, QStringLiteral("mnuBasicTool"), QStringLiteral("mnuHistogram"),
                                     QStringLiteral("1"));
    w->showFilled();
    chart::ChartView* view = w->DataChartView();
    fillControl(view);
    QApplication::processEvents();
    const QByteArray before = view->model().save();
    // The revision is read after the non-const model() call above and compared before the next one
    // below, so only the mouse releases lie between the two readings.
    const quint64 revision = std::as_const(*view).model().revision();
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        sendRelease(view, b);
        // The right button opens the popup; hiding it after each round does nothing for the left
        // one.
        band("mnuProperty")->menu()->hide();
    }
    // A release must not create the marker just to hide it. The unchanged revision and the equal
    // saved bytes cover the rest of the model.
    EXPECT_EQ(std::as_const(*view).model().findMarker(QStringLiteral("X")), nullptr);
    EXPECT_EQ(std::as_const(*view).model().revision(), revision);
    EXPECT_EQ(view->model().save(), before);

    // A shown pie marker is hidden, keeping its slice.
    view->setMarker(QStringLiteral("X"), true, 2);
    sendRelease(view, Qt::LeftButton);
    const chart::Marker* m = std::as_const(*view).model().findMarker(QStringLiteral("X"));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isShowing);
    EXPECT_EQ(m->series, 2);
}
