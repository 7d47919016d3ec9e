// The control-chart window: chart flags, popups, hover texts, tab switch, last-window reset.
#include "analysis/ControlForm.h"

#include "analysis/ChartHoverTip.h"
#include "analysis/DataChart.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/menubar/MenuBar.h"
#include "shell/CommandAvailability.h"
#include "shell/CommandWork.h"
#include "shell/OrvexMainMDI.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

#include <algorithm>
#include <QVBoxLayout>

namespace analysis {

// Builds the control-chart window: one tab page stacks two charts, the other holds the result
// grid. create() registers a hidden window in CurrentControlForm; once the charts and grid are
// filled, showFilled() brings it up, or giveUp() closes it after a failure. Mouse and key events
// on the charts set the edit flags in the shared state, and copyToClipboard() later reads those
// flags to pick a chart. Just before either chart draws, alignCharts() matches the plot areas of
// both.
ControlForm::ControlForm(shell::OrvexMainMDI* main) : shell::DocumentWindow(main, QStringLiteral("ControlForm"))
{
    tab_ = new QTabWidget(this);
    tab_->setObjectName(QStringLiteral("ControlTab"));
    tab_->setTabPosition(QTabWidget::South);

    auto* chartsPage = new QWidget(tab_);
    chartsPage->setObjectName(QStringLiteral("ControlElastic2"));
    chartOne_ = new chart::ChartView(chartsPage);
    chartOne_->setObjectName(QStringLiteral("ChartOne"));
    chartTwo_ = new chart::ChartView(chartsPage);
    chartTwo_->setObjectName(QStringLiteral("ChartTwo"));
    auto* charts = new QVBoxLayout(chartsPage);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->setSpacing(2);
    charts->addWidget(chartOne_, 1);
    charts->addWidget(chartTwo_, 1);

    gridView_ = makeResultGrid(this, tab_, grid_);

    // The order of these two calls fixes the page numbers: showFilled() and copyToClipboard() both
    // take index 0 to be the chart page.
    tab_->addTab(chartsPage, QStringLiteral("Control Chart"));
    tab_->addTab(gridView_, QStringLiteral("Data"));
    setWidget(tab_);
    resize(720, 560);

    trackPages(this, tab_, &currentPage_);
    for (bool upper : {true, false}) {
        chart::ChartView* view = upper ? chartOne_ : chartTwo_;
        // The handlers capture upper by value, so each chart keeps its own side after the loop
        // ends. A key press names this chart and clears the other two flags, so the three never
        // name two targets after it.
        connect(view, &chart::ChartView::keyPressed, this, [this, upper](int, Qt::KeyboardModifiers) {
            shell::SharedState& st = mainWindow()->state();
            st.EditChartOne = upper;
            st.EditChartTwo = !upper;
            st.EditDataChart = false;
        });
        connect(view, &chart::ChartView::mouseReleased, this,
                [this, upper](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { chartMouseUp(upper, b); });
        connect(view, &chart::ChartView::mouseMoved, this,
                [this, upper](Qt::MouseButtons b, Qt::KeyboardModifiers, QPoint p) { chartMouseMove(upper, b, p); });
        connect(view, &chart::ChartView::aboutToDraw, this, &ControlForm::alignCharts);
    }
}

// Runs before either chart draws, because a change of margins in one moves the plot area needed in
// the other. With one chart hidden or the widths unequal there is nothing to line up, and the
// insets stay as they were.
void ControlForm::alignCharts()
{
    // Sample k of the upper chart stands above sample k of the lower one: both plot areas start and end
    // at the same x, whatever room the limit labels and titles of each chart take.
    if (!chartOne_->isVisible() || !chartTwo_->isVisible() || chartOne_->width() != chartTwo_->width())
        return;
    const QMargins one = chartOne_->plotMargins();
    const QMargins two = chartTwo_->plotMargins();
    // The wider margin wins on each side and the other chart is inset by the difference. With left
    // margins of 40 and 55, left is 55, so the upper chart gets 15 and the lower one 0; an inset
    // is therefore never negative.
    const int left = std::max(one.left(), two.left());
    const int right = std::max(one.right(), two.right());
    chartOne_->setPlotInset(left - one.left(), right - one.right());
    chartTwo_->setPlotInset(left - two.left(), right - two.right());
}

ControlForm* ControlForm::create(shell::OrvexMainMDI& main, const QString& toolName, const QString& kind)
{
    // The window is stored in the shared state before anything else is done with it. The caption
    // must be set before nameCommandWork() reads it; if the band or the tool is not found, the
    // window keeps the caption it had.
    auto* form = new ControlForm(&main);
    main.state().CurrentControlForm = form;
    if (menubar::Band* band = main.OrvexMDI()->band(QStringLiteral("mnuControl"))) {
        if (menubar::Tool* tool = band->tool(toolName))
            form->setCaption(tool->caption());
    }
    shell::nameCommandWork(form->caption());
    form->setKind(kind);
    main.addDocumentWindow(form);
    form->hide();
    form->setTag(kind);
    return form;
}

// Each chart is hidden only by the kind that shows the other one alone, so any other kind shows
// both.
void ControlForm::setKind(const QString& kind)
{
    chartOne_->setVisible(kind != shell::WindowKind::KindChartTwoAndGrid);
    chartTwo_->setVisible(kind != shell::WindowKind::KindChartOneAndGrid);
}

void ControlForm::showFilled()
{
    // Long charts are built before the window shows, while the command can still be cancelled, and the
    // command's last question comes before the window is seen.
    chartOne_->buildNow(basic::workQuestion());
    chartTwo_->buildNow(basic::workQuestion());
    basic::askLastQuestion();
    tab_->setCurrentIndex(0);
    show();
    mainWindow()->mdiArea()->setActiveSubWindow(this);
}

// The failure tag is set before the unload, so code that runs during the unload can already see
// it. This object must outlive unloadWindow(), since mainWindow() is called on it afterwards.
void ControlForm::giveUp()
{
    setTag(shell::WindowKind::KindFailed);
    unloadWindow();
    mainWindow()->state().CurrentControlForm = nullptr;
}

// On the data page the result is the grid's own; on the chart page it is true even when no chart
// was copied.
bool ControlForm::copyToClipboard()
{
    if (tab_->currentIndex() != 0)
        return grid_->clipboardCopy();
    QGuiApplication::clipboard()->clear();
    // Only a chart named by exactly one flag is copied; otherwise the clipboard stays empty.
    const shell::SharedState& st = mainWindow()->state();
    if (st.EditChartOne && !st.EditChartTwo)
        chartOne_->copyToClipboard();
    else if (!st.EditChartOne && st.EditChartTwo)
        chartTwo_->copyToClipboard();
    return true;
}

void ControlForm::activated()
{
    shell::outputWindowActivated(*mainWindow());
}

// A right click claims the chart and opens its menu. Any other button only clears the other
// chart's flag and the data flag, and leaves this chart's own flag as it was.
void ControlForm::chartMouseUp(bool upper, Qt::MouseButton button)
{
    shell::SharedState& st = mainWindow()->state();
    // Every flag is set before the popup opens, so the chosen command acts on this chart.
    if (button == Qt::RightButton) {
        (upper ? st.EditChartOne : st.EditChartTwo) = true;
        (upper ? st.EditChartTwo : st.EditChartOne) = false;
        st.EditDataChart = false;
        popupChartMenu(*mainWindow(), QStringLiteral("Print control chart(P)..."));
        return;
    }
    (upper ? st.EditChartTwo : st.EditChartOne) = false;
    st.EditDataChart = false;
}

void ControlForm::chartMouseMove(bool upper, Qt::MouseButtons, const QPoint& pixel)
{
    // When there is no text for this position, the view keeps the tip it last had.
    chart::ChartView* view = upper ? chartOne_ : chartTwo_;
    const auto text = hoverTextAt(view, upper ? HoverChart::ControlUpper : HoverChart::ControlLower,
                                  caption(), pixel);
    if (text)
        view->setToolTip(*text);
}

// The cancel argument is left unnamed and untouched, so this window never stops its own closing.
void ControlForm::queryUnload(bool&)
{
    mainWindow()->lastWindowStep();
}

// Clears the shared pointer so that later commands do not reach a window that has been unloaded.
void ControlForm::unload()
{
    mainWindow()->state().CurrentControlForm = nullptr;
}

}  // namespace analysis
