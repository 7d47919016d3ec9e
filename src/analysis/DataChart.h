// The result window: one chart on " Chart", the result grid on "Data".
#pragma once

#include "analysis/ChartHoverTip.h"
#include "shell/DocumentWindow.h"

#include <optional>

class QPoint;
class QTabWidget;

namespace chart {
class ChartView;
}
namespace grid {
class SheetModel;
class SheetView;
}  // namespace grid

namespace analysis {

class DataChart : public shell::DocumentWindow {
    Q_OBJECT
public:
    explicit DataChart(shell::OrvexMainMDI* main);

    // The analysis's first steps: a new window stored in CurrentDataChart, Tag the kind ("0" grid only,
    // "1" chart only, "2" both), caption from the analysis's own tool, hidden while it is filled.
    static DataChart* create(shell::OrvexMainMDI& main, const QString& band, const QString& tool,
                             const QString& kind);
    static DataChart* createWithCaption(shell::OrvexMainMDI& main, const QString& caption, const QString& kind);
    // Pages by kind and the window shown; a chart-and-grid window opens on the chart page unless the
    // analysis names the data page (1).
    void showFilled(int firstPage = 0);
    void giveUp();

    chart::ChartView* DataChartView() const { return chart_; }
    grid::SheetModel* DataView() const { return grid_; }
    // The data page's grid view, made when first asked for or when the page first shows: a window that
    // opens on its chart (a project brings back hundreds) builds no grid view it never shows.
    grid::SheetView* dataViewWidget() const;
    QTabWidget* DataChartTab() const { return tab_; }

    grid::SheetModel* resultGrid() const override { return grid_; }
    // The data page copies its grid, the chart page its chart.
    bool copyToClipboard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void activated() override;
    void queryUnload(bool& cancel) override;
    void unload() override;

private:
    void chartMouseUp(Qt::MouseButton button);
    void chartMouseMove(Qt::MouseButtons buttons, const QPoint& pixel);

    chart::ChartView* chart_;
    grid::SheetModel* grid_;
    QWidget* dataPage_;
    mutable grid::SheetView* gridView_ = nullptr;
    QTabWidget* tab_;
    int currentPage_ = 0;
};

// Shared by both output windows.
void popupChartMenu(shell::OrvexMainMDI& main, const QString& printCaption);
void popupGridMenu(shell::OrvexMainMDI& main);
// The picture command follows the page in front: hidden on the data page, shown on the chart page.
void tabSwitched(shell::OrvexMainMDI& main, int oldPage, int newPage);
// The result grid of an output window: the model, its view for the tab control, the grid popup.
grid::SheetView* makeResultGrid(shell::DocumentWindow* window, QTabWidget* tab, grid::SheetModel*& model);
// The same in two steps: the model the window watches, and a view of it with the grid popup.
grid::SheetModel* makeResultModel(shell::DocumentWindow* window);
grid::SheetView* makeResultView(shell::DocumentWindow* window, QWidget* parent, grid::SheetModel* model);
// Page switches of an output window reach the picture command; currentPage follows the page in front.
void trackPages(shell::DocumentWindow* window, QTabWidget* tab, int* currentPage);
// The hover text for a pixel of a chart, or nothing when the caption is of no kind of that chart.
std::optional<QString> hoverTextAt(chart::ChartView* view, HoverChart hoverChart, const QString& caption, const QPoint& pixel);

}  // namespace analysis
