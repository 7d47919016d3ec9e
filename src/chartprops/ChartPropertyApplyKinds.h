// Which writing an edited chart takes: the chart the flags name, its window, and its kind by caption.
#pragma once

#include "chartprops/ChartPropertyApply.h"

#include <functional>

namespace chart {
class ChartView;
}
namespace menubar {
class MenuBar;
}
namespace shell {
class OrvexMainMDI;
}

namespace chartprops {

// A window's caption against the caption of the tool of a band; exact, letter case included. A band or
// tool the bar does not hold matches nothing.
bool captionIsTool(
    const menubar::MenuBar* bar, const QString& caption, const QString& band, const QString& tool);

DataChartKind dataChartKindOf(const menubar::MenuBar* bar, const QString& caption);
ControlChartKind controlChartKindOf(const menubar::MenuBar* bar, const QString& caption);
// The result charts with a legend of their own show the "Legend" page.
bool showsLegendPage(const menubar::MenuBar* bar, const QString& caption);

// The chart being edited: the current-chart flags in the order chart one, chart two, result chart, and
// the window whose handle is ActiveChildHwnd. No view when no flag is set or the window is gone.
struct ApplyEditedChart {
    chart::ChartView* view = nullptr;
    ApplyTarget target;
    QString caption;
};
ApplyEditedChart applyEditedChart(shell::OrvexMainMDI& main);

// Apply and OK: the "Control" page hides for a result chart and the "Legend" page shows for the kinds
// that have one (setPageVisible(page, visible)), then what the user changed is written into the chart
// being edited, which redraws. A refused entry is shown in a message box and nothing is written.
ApplyOutcome applyToEditedChart(shell::OrvexMainMDI& main, const ChartPropertyValues& loaded,
    const ChartPropertyValues& shown, const std::function<void(int page, bool visible)>& setPageVisible);

} // namespace chartprops
