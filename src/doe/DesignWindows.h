// What the design analyses share on the window side: messages, the analysed sheet, report cells.
#pragma once

#include "controlcharts/RescaleChartAxes.h"

#include <QList>
#include <QString>

namespace grid {
class SheetModel;
class SheetView;
} // namespace grid
namespace shell {
class DOEDoc;
class OrvexMainMDI;
} // namespace shell
namespace ui {
enum class Icon;
}

namespace doe::window {

// A message box titled "Confirmation Data" with an OK button.
void designMessage(const QString& text, ui::Icon icon);
// The sheet whose button was clicked: the active design sheet.
shell::DOEDoc* activeDesignSheet(shell::OrvexMainMDI& main);
double round6(double v);
// A random colour: three successive values of the program's generator, one per channel (0 to 254).
quint32 randomColor();
void leftText(grid::SheetModel& g, int col, int row, const QString& text);
// Value-axis ends that keep the drawn values lo to hi off the frame: an end closer to them than a
// fiftieth of their span moves out to that distance, one already farther stays.
controlcharts::AxisRange clearOfFrame(controlcharts::AxisRange ends, double lo, double hi);
// No report text is cut at a column's edge; title rows span all columns.
void fitReportView(grid::SheetView& view, const QList<int>& titleRows);

} // namespace doe::window
