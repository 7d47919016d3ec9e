// The result window: chart flags, popups, hover texts and the pie marker, tab switch, last-window reset.
#include "analysis/DataChart.h"

#include "analysis/ChartHoverTip.h"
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
#include <QTimer>
#include <QVBoxLayout>

namespace analysis {

void popupChartMenu(shell::OrvexMainMDI& main, const QString& printCaption)
{
    menubar::Band* band = main.OrvexMDI()->band(QStringLiteral("mnuProperty"));
    band->tool(QStringLiteral("mnuChartPrint"))->setCaption(printCaption);
    main.OrvexMDI()->recalcLayout();
    band->popupMenu();
}

void popupGridMenu(shell::OrvexMainMDI& main)
{
    main.OrvexMDI()->band(QStringLiteral("mnuChartDataMenu"))->popupMenu();
}

void tabSwitched(shell::OrvexMainMDI& main, int oldPage, int newPage)
{
    menubar::Tool* save = main.OrvexMDI()->band(QStringLiteral("mnuProperty"))->tool(QStringLiteral("mnuGraphSave"));
    if (oldPage == 0 && newPage == 1)
        save->setVisible(false);
    else if (oldPage == 1 && newPage == 0)
        save->setVisible(true);
}

grid::SheetModel* makeResultModel(shell::DocumentWindow* window)
{
    auto* model = new grid::SheetModel(window);
    model->setObjectName(QStringLiteral("DataView"));
    model->setColHeadersAutoText(0);
    model->setAllowDragDrop(false);
    window->watchForChanges(model);
    return model;
}

grid::SheetView* makeResultView(shell::DocumentWindow* window, QWidget* parent, grid::SheetModel* model)
{
    auto* view = new grid::SheetView(parent);
    view->setObjectName(QStringLiteral("DataView"));
    // A chart of a long column has as many rows as the column: its row numbers show whole, as the
    // worksheet's do, and never narrower than the width the report sets.
    view->setRowNumbersWhole(true);
    view->setSheetModel(model);
    QObject::connect(view, &grid::SheetView::mouseDown, window,
                     [window](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint&) {
                         if (b == Qt::RightButton)
                             popupGridMenu(*window->mainWindow());
                     });
    return view;
}

grid::SheetView* makeResultGrid(shell::DocumentWindow* window, QTabWidget* tab, grid::SheetModel*& model)
{
    model = makeResultModel(window);
    return makeResultView(window, tab, model);
}

void trackPages(shell::DocumentWindow* window, QTabWidget* tab, int* currentPage)
{
    QObject::connect(tab, &QTabWidget::currentChanged, window, [window, currentPage](int page) {
        tabSwitched(*window->mainWindow(), *currentPage, page);
        *currentPage = page;
    });
}

std::optional<QString> hoverTextAt(chart::ChartView* view, HoverChart hoverChart, const QString& caption, const QPoint& pixel)
{
    // The run chart's hover text belongs to its subgroup means, which chart group 2 holds.
    const int hoverGroup = hoverChart == HoverChart::Result && caption == QLatin1String("Run chart") ? 2 : 1;
    const chart::HitResult hit = view->pointAt(pixel, hoverGroup, chart::Lookup::XY);
    const bool isHit = isHoverHit(hit.region, hit.series, hit.point, hit.distance);
    const chart::ChartGroup& group = view->model().group(hoverGroup);
    HoverData data{[&group](int s, int p) { return group.x(s, p); }, [&group](int s, int p) { return group.y(s, p); }};
    return chartHoverText(hoverChart, caption, isHit ? hit.series : 0, isHit ? hit.point : 0,
                          data);
}

DataChart::DataChart(shell::OrvexMainMDI* main) : shell::DocumentWindow(main, QStringLiteral("DataChart"))
{
    tab_ = new QTabWidget(this);
    tab_->setObjectName(QStringLiteral("DataChartTab"));
    tab_->setTabPosition(QTabWidget::South);
    chart_ = new chart::ChartView(tab_);
    chart_->setObjectName(QStringLiteral("DataChartView"));
    grid_ = makeResultModel(this);
    dataPage_ = new QWidget(tab_);
    auto* dataLayout = new QVBoxLayout(dataPage_);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataPage_->installEventFilter(this);
    tab_->addTab(chart_, QStringLiteral(" Chart"));
    tab_->addTab(dataPage_, QStringLiteral("Data"));
    setWidget(tab_);
    resize(720, 520);

    trackPages(this, tab_, &currentPage_);
    connect(chart_, &chart::ChartView::mouseReleased, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { chartMouseUp(b); });
    connect(chart_, &chart::ChartView::mouseMoved, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers, QPoint p) { chartMouseMove(b, p); });
}

grid::SheetView* DataChart::dataViewWidget() const
{
    if (!gridView_) {
        auto* self = const_cast<DataChart*>(this);
        gridView_ = makeResultView(self, dataPage_, grid_);
        dataPage_->layout()->addWidget(gridView_);
        if (dataPage_->isVisible())
            gridView_->show();
    }
    return gridView_;
}

bool DataChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dataPage_ && event->type() == QEvent::Show)
        dataViewWidget();
    return shell::DocumentWindow::eventFilter(watched, event);
}

DataChart* DataChart::createWithCaption(shell::OrvexMainMDI& main, const QString& caption, const QString& kind)
{
    shell::nameCommandWork(caption);
    auto* w = new DataChart(&main);
    main.state().CurrentDataChart = w;
    w->setTag(kind);
    w->setCaption(caption);
    main.addDocumentWindow(w);
    w->hide();
    return w;
}

DataChart* DataChart::create(shell::OrvexMainMDI& main, const QString& band, const QString& tool,
                             const QString& kind)
{
    QString caption;
    if (menubar::Band* b = main.OrvexMDI()->band(band)) {
        if (menubar::Tool* t = b->tool(tool))
            caption = t->caption();
    }
    return createWithCaption(main, caption, kind);
}

void DataChart::showFilled(int firstPage)
{
    // A long chart takes seconds to build: it is built before the window shows, while the command can
    // still be cancelled, and the command's last question comes before the window is seen.
    if (tag() != shell::WindowKind::KindGridOnly)
        chart_->buildNow(basic::workQuestion());
    basic::askLastQuestion();
    const QString kind = tag();
    {
        // Choosing the page by kind is set-up, not the user switching pages.
        QSignalBlocker block(tab_);
        if (kind == shell::WindowKind::KindGridOnly) {
            tab_->setTabVisible(0, false);
            tab_->setCurrentIndex(1);
        } else if (kind == shell::WindowKind::KindChartOnly) {
            tab_->setTabVisible(1, false);
            tab_->setCurrentIndex(0);
        } else {
            tab_->setCurrentIndex(firstPage == 1 ? 1 : 0);
        }
        currentPage_ = tab_->currentIndex();
    }
    show();
    mainWindow()->mdiArea()->setActiveSubWindow(this);
    // Showing and activating can lay the chart out at more than one size before its first paint; draw it
    // again from the filled model once the window has settled, so it never stays on an empty plot. A chart
    // built already (a project's, while Open could still be cancelled) is not built again.
    QTimer::singleShot(0, chart_, [view = chart_] { view->redraw(); });
}

void DataChart::giveUp()
{
    setTag(shell::WindowKind::KindFailed);
    unloadWindow();
    mainWindow()->state().CurrentDataChart = nullptr;
}

bool DataChart::copyToClipboard()
{
    if (tab_->currentIndex() != 0)
        return grid_->clipboardCopy();
    QGuiApplication::clipboard()->clear();
    chart_->copyToClipboard();
    return true;
}

void DataChart::activated()
{
    shell::outputWindowActivated(*mainWindow());
}

void DataChart::chartMouseUp(Qt::MouseButton button)
{
    shell::SharedState& st = mainWindow()->state();
    st.ActiveChildHwnd = handle();
    // Only a shown marker is hidden; a chart without one is left as it is (a click is no change to save).
    chart_->hideMarker(QStringLiteral("X"));
    st.EditChartOne = false;
    st.EditChartTwo = false;
    if (button == Qt::RightButton) {
        st.EditDataChart = true;
        popupChartMenu(*mainWindow(), QStringLiteral("Print chart(P)..."));
    }
}

void DataChart::chartMouseMove(Qt::MouseButtons buttons, const QPoint& pixel)
{
    const auto text = hoverTextAt(chart_, HoverChart::Result, caption(), pixel);
    if (!text)
        return;
    chart_->setToolTip(*text);
    if (caption() != QLatin1String("Pie chart") || buttons != Qt::NoButton)
        return;
    // The pie-slice marker follows the slice under the pointer.
    const chart::HitResult slice = chart_->pointAt(pixel, 1, chart::Lookup::XOnly);
    const chart::Marker* marker = chart_->model().findMarker(QStringLiteral("X"));
    const bool shown = marker && marker->isShowing;
    if (slice.region == chart::Region::ChartArea && slice.series >= 0 && slice.distance == 0) {
        if (!shown || marker->series != slice.series)
            chart_->setMarker(QStringLiteral("X"), true, slice.series);
    } else if (shown) {
        chart_->setMarker(QStringLiteral("X"), false, marker->series);
    }
}

void DataChart::queryUnload(bool&)
{
    mainWindow()->lastWindowStep();
}

void DataChart::unload()
{
    mainWindow()->state().CurrentDataChart = nullptr;
}

}  // namespace analysis
