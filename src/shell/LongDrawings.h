// A window's chart too long to draw inside a painting, drawn as a command's work is done.
#pragma once

#include "platform/chart/ChartView.h"

class QWidget;

namespace shell {

class OrvexMainMDI;

// Draws the chart of view through runCommand, under the progress "Drawing <window caption> ..." with
// Cancel, asking whether to go on as the drawing goes. A close of the main window asked meanwhile stops
// the drawing at the next question and is then asked, the chart drawn again once no close or dialog waits
// (Later). Not while a command runs, a dialog is up or a close waits: Later.
chart::ChartView::LongDrawing drawLongChart(
    OrvexMainMDI& main, QWidget& view, const chart::ChartView::Drawing& draw);

} // namespace shell
