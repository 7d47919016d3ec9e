// The control-chart window: upper and lower charts on "Control Chart", the result grid on "Data".
#pragma once

#include "shell/DocumentWindow.h"

class QTabWidget;

namespace chart {
class ChartView;
}
namespace grid {
class SheetModel;
class SheetView;
}  // namespace grid

namespace analysis {

class ControlForm : public shell::DocumentWindow {
    Q_OBJECT
public:
    explicit ControlForm(shell::OrvexMainMDI* main);

    // The builder's first steps: a new window, stored in CurrentControlForm, captioned from the tool of
    // band mnuControl, charts shown by kind ("5" both, "6" upper, "7" lower), hidden while it is filled.
    static ControlForm* create(shell::OrvexMainMDI& main, const QString& toolName, const QString& kind);
    // The last steps: the "Control Chart" page in front, the window shown.
    void showFilled();
    // A data error while filling: Tag "-1", the window closed, CurrentControlForm cleared.
    void giveUp();

    void setKind(const QString& kind);

    chart::ChartView* ChartOne() const { return chartOne_; }
    chart::ChartView* ChartTwo() const { return chartTwo_; }
    grid::SheetModel* DataView() const { return grid_; }
    grid::SheetView* dataViewWidget() const { return gridView_; }
    QTabWidget* ControlTab() const { return tab_; }

    grid::SheetModel* resultGrid() const override { return grid_; }
    // The data page copies its grid; the chart page the one chart the edit flags name, else nothing.
    bool copyToClipboard() override;

protected:
    void activated() override;
    void queryUnload(bool& cancel) override;
    void unload() override;

private:
    void chartMouseUp(bool upper, Qt::MouseButton button);
    void alignCharts();
    void chartMouseMove(bool upper, Qt::MouseButtons buttons, const QPoint& pixel);

    chart::ChartView* chartOne_;
    chart::ChartView* chartTwo_;
    grid::SheetModel* grid_;
    grid::SheetView* gridView_;
    QTabWidget* tab_;
    int currentPage_ = 0;
};

}  // namespace analysis
