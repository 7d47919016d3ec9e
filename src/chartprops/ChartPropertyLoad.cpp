// Loading the property dialog from a chart: the shared steps, control charts, axes, plot area and titles.
#include "chartprops/ChartPropertyForm.h"

#include "chartprops/ChartPropertyApply.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartView.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/FormRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>

namespace chartprops {

namespace {

QString cplNumber(double v)
{
    return basic::numberText(v);
}

// Selects the picker item that carries the code; a code of no row leaves the picker as it was.
void cplSelectShape(QComboBox* picker, int code)
{
    if (const PickerRow* r = shapeRowForCode(code))
        selectPosition(picker, r->position);
}

// The row's position counts from 1 and selectPosition turns it into an index: code 2 is Solid at
// position 6, so index 5 is selected.
void cplSelectLine(QComboBox* picker, int code)
{
    if (const PickerRow* r = lineRowForCode(code))
        selectPosition(picker, r->position);
}

// Unlike a picker row's position, listIndex already counts from 0 and goes to the box unchanged:
// code 13 selects index 4, Crossline.
void cplSetFillText(QComboBox* box, int code)
{
    // The pattern's item chosen, not only its name written in the box: the list opens on it.
    if (const FillRow* r = fillRowForCode(code))
        box->setCurrentIndex(r->listIndex);
}

// The line of a line preview: the style's pattern, width and colour.
void cplPreviewLine(chart::ChartView* preview, const chart::LineStyle& line)
{
    // A preview shows its sample as series 1 of group 1, whichever group and series of the edited
    // chart the style came from.
    preview->model().group(1).style(1).line = line;
}

} // namespace

// Gives a plain QObject that callers cast to the window class they need. A closed window and a
// window of another class therefore both end as null there, and the loaders return early.
QObject* ChartPropertyForm::findEditedWindow() const
{
    const int hwnd = state().ActiveChildHwnd;
    for (const ui::LoadedForm& f : ui::FormRegistry::instance().forms())
        if (f.form && f.handle == hwnd)
            return f.form.data();
    return nullptr;
}

// A missing band or tool gives an empty string, which equals no caption that has text.
QString ChartPropertyForm::toolCaption(const char* band, const char* tool) const
{
    menubar::Band* b = main().OrvexMDI()->band(QLatin1String(band));
    menubar::Tool* t = b ? b->tool(QLatin1String(tool)) : nullptr;
    return t ? t->caption() : QString();
}

// The entries are plain numbers and need not be series numbers of the chart: LoadChartOne lists
// "1" but loads series 4 for it. The caller must load the series that the selected first entry
// stands for.
void ChartPropertyForm::FillSeriesList(QListWidget* list, int entries)
{
    list->clear();
    for (int k = 1; k <= entries; ++k)
        list->addItem(QString::number(k));
    list->setCurrentRow(0);
}

// Here entry k does stand for series k of group 1, and both lists have the same length. With no
// series both stay empty and selecting row 0 has no effect.
void ChartPropertyForm::FillSeriesListsByCount(const chart::ChartModel& chart)
{
    Seriescount->clear();
    SeriesLinecount->clear();
    const int n = chart.group(1).numSeries();
    for (int k = 1; k <= n; ++k) {
        Seriescount->addItem(QString::number(k));
        SeriesLinecount->addItem(QString::number(k));
    }
    Seriescount->setCurrentRow(0);
    SeriesLinecount->setCurrentRow(0);
}

// Clears first, so filling the list again replaces its entries instead of adding to them. A count
// of 0 leaves it empty with nothing selected.
void ChartPropertyForm::FillCountList(QListWidget* list, int count)
{
    list->clear();
    for (int k = 1; k <= count; ++k)
        list->addItem(QString::number(k));
    list->setCurrentRow(0);
}

// Copies the series' symbol into the Marker page and its preview; the edited chart itself is const
// and stays untouched. A shape code without a table row leaves the picker's old selection, while
// preview, size and colour still follow the chart.
void ChartPropertyForm::LoadSeriesMarker(const chart::ChartModel& chart, int group, int series)
{
    const chart::SymbolStyle sym = chart.group(group).style(series).symbol;
    cplSelectShape(ComboShape[0], sym.shape);
    SymBol->model().group(1).style(1).symbol = sym;
    SymbolSize[0]->setEditText(QString::number(sym.size));
    BColor[0]->setColor(sym.color);
}

// Group and series say where the style is read; index says which set of line controls receives it.
// For example (chart, 1, 3, 2) puts series 3 of group 1 into the center line controls. The index
// must lie in 0 to 3, the size of the control arrays.
void ChartPropertyForm::LoadSeriesLine(const chart::ChartModel& chart, int group, int series, int index)
{
    const chart::LineStyle line = chart.group(group).style(series).line;
    cplSelectLine(ComboLine[index], line.pattern);
    cplPreviewLine(SymbolLine[index], line);
    LineSize[index]->setEditText(cplNumber(line.width));
    LineBackColor[index]->setColor(line.color);
}

// Fills the Bars page: pattern box, preview and swatch. A pattern code without a row leaves the
// box as it was, though the preview still gets the code.
void ChartPropertyForm::LoadSeriesFill(const chart::ChartModel& chart, int group, int series)
{
    const chart::FillStyle fill = chart.group(group).style(series).fill;
    cplSetFillText(BarType, fill.pattern);
    BarGraph->model().group(1).style(1).fill = fill;
    BarBackcolor->setColor(fill.color);
}

quint32 ChartPropertyForm::legendSeriesColour(const chart::ChartModel& chart, int series)
{
    const chart::ChartGroup& group = chart.group(1);
    const int type = group.chartType();
    const chart::SeriesStyle style = group.style(series);
    return type == chart::ChartType::Bar || type == chart::ChartType::Pie ? style.fill.color
                                                                          : style.line.color;
}

// Sets only the Legend page's pattern box. The colour swatch there is not touched, so a caller
// that wants it loaded sets it separately, as loadBarKind does.
void ChartPropertyForm::LoadGraphFill(const chart::ChartModel& chart, int group, int series)
{
    cplSetFillText(BarTypeGraph, chart.group(group).style(series).fill.pattern);
}

// Keeps the variables and the label in step: both are written from the same font. Bold, italic and
// strikethrough hold a value after this call even when the font has them off, so "off" can be told
// from "not loaded".
void ChartPropertyForm::loadFont(int entry, const chart::FontSpec& font)
{
    AxisFontName[entry] = font.name;
    AxisFontSize[entry] = font.size;
    AxisFontBold[entry] = font.bold;
    AxisFontItalic[entry] = font.italic;
    AxisFontUnderline[entry] = font.underline;
    AxisFontStrikethrough[entry] = font.strikethrough;
    AxisFont[entry]->setText(
        FontText(font.name, font.size, font.bold, font.italic, font.strikethrough, font.underline));
}

// Also loads the legend's title text, not just its font.
void ChartPropertyForm::LoadLegendFont(const chart::ChartModel& chart)
{
    loadFont(4, chart.legend().font);
    SubMain->setText(chart.legend().text);
}

// Axis 1 is X and axis 2 is Y. The calls below pair each with its control index: lines at 0 and 1,
// gridlines at 2 and 3, fonts at 0 and 1.
void ChartPropertyForm::loadAxes(const chart::ChartModel& chart)
{
    using B = chart::ChartModel::Bound;
    // One set of line controls from one style, as LoadSeriesLine does for series: picker, preview,
    // width and swatch share the index.
    const auto lineSteps = [this](int index, const chart::LineStyle& line) {
        cplSelectLine(AxisShape[index], line.pattern);
        cplPreviewLine(AxisLine[index], line);
        AxisSize[index]->setEditText(cplNumber(line.width));
        AxisBackColor[index]->setColor(line.color);
    };
    const chart::Axis& x = chart.axis(1);
    const chart::Axis& y = chart.axis(2);
    lineSteps(0, x.line);
    loadFont(0, x.font);
    AxisText->setText(x.title);
    lineSteps(2, x.gridStyle);

    lineSteps(1, y.line);
    loadFont(1, y.font);
    AxisYText->setText(y.title);
    // The boxes are not ordered by axis: 0 and 2 belong to Y, 3 and 1 to X, the maximum first in
    // each pair.
    AxisInterval[0]->setText(cplNumber(chart.bound(2, B::Max)));
    AxisInterval[2]->setText(cplNumber(chart.bound(2, B::Min)));
    AxisInterval[3]->setText(cplNumber(chart.bound(1, B::Max)));
    AxisInterval[1]->setText(cplNumber(chart.bound(1, B::Min)));
    // "Auto" shows whether the chart chooses the bounds itself: an axis scaled by hand (or fixed by its
    // analysis) opens with the box cleared and its bounds ready to edit.
    const auto autoSteps = [&](QCheckBox* check, int axis, int maxBox, int minBox) {
        // Both bounds must be automatic. An axis with only its maximum fixed opens with the box
        // cleared and both bounds editable.
        const bool automatic = chart.isDefault(axis, B::Max) && chart.isDefault(axis, B::Min);
        // Keeps setChecked from reaching slots that would take loading for a click by the user.
        // Because they do not run, the bound boxes are enabled or disabled directly below.
        const QSignalBlocker quiet(check);
        check->setChecked(automatic);
        AxisInterval[maxBox]->setEnabled(!automatic);
        AxisInterval[minBox]->setEnabled(!automatic);
    };
    // Autocheck belongs to the Y axis and Autocheckx to X; the last two arguments are the indexes
    // of the maximum and minimum boxes in AxisInterval.
    autoSteps(Autocheck, 2, 0, 2);
    autoSteps(Autocheckx, 1, 3, 1);
    lineSteps(3, y.gridStyle);
}

void ChartPropertyForm::loadPlotAreaAndTitles(const chart::ChartModel& chart)
{
    // A reference into the preview's own model, so the three backgrounds written below change the
    // preview and not the edited chart.
    chart::ChartModel& view = ColorView->model();
    view.chartArea().plotBackground = chart.chartArea().plotBackground;
    view.chartArea().background = chart.chartArea().background;
    view.frame().background = chart.frame().background;
    ChartColor1->setColor(chart.chartArea().plotBackground);
    ChartColor2->setColor(chart.chartArea().background);
    ChartColor3->setColor(chart.frame().background);
    ChartName->setText(chart.header().text);
    ChartNametwo->setText(chart.footer().text);
    // Font entry 3 is the header and 2 the footer, the reverse of their order on the page.
    loadFont(3, chart.header().font);
    loadFont(2, chart.footer().font);
}

// Reads the upper-level styles by fixed series numbers: series 4 of group 1 for marker and line, 1
// for the control limits, 3 for the center line and 10 for the sigma lines. The tabs are set
// before the window is looked up, so without a ControlForm the pages still change while the
// controls keep their old contents.
void ChartPropertyForm::LoadChartOne()
{
    ChartTab->setTabVisible(5, false);
    ChartTab->setTabVisible(1, true);
    InTab1->setTabVisible(2, false);
    InTab1->setCurrentIndex(0);
    auto* window = qobject_cast<analysis::ControlForm*>(findEditedWindow());
    if (!window)
        return;
    // The form's pointer is set before any control is loaded; ChartOne must not be null, as its
    // model is read at once.
    EditedChart = window->ChartOne();
    const chart::ChartModel& chart = EditedChart->model();
    // A CUSUM chart offers two entries, others one. The first is selected either way, so series 4
    // below is right for all of them.
    const int entries = window->caption() == toolCaption("mnuControl", "mnuCUSUM") ? 2 : 1;
    FillSeriesList(Seriescount, entries);
    FillSeriesList(SeriesLinecount, entries);
    const QString caption = window->caption();
    // Subgroups of different sizes: the limit and zone lines the user sees are the steps of group 2.
    const bool steps = caption == toolCaption("mnuControl", "mnuBarXS") && drawsLimitSteps(chart);
    LoadSeriesMarker(chart, 1, 4);
    LoadSeriesLine(chart, 1, 4, 0);
    // With limit steps the limits come from series 1 of group 2, otherwise from series 1 of group
    // 1.
    LoadSeriesLine(chart, steps ? 2 : 1, 1, 1);
    LoadSeriesLine(chart, 1, 3, 2);
    // True when the caption equals that of any listed tool; the "or" keeps an earlier match while
    // the loop runs on.
    bool sigmaLines = false;
    for (const char* tool : { "mnuBarX-R", "mnuX-Rs", "mnuBarXS", "mnuPn" })
        sigmaLines = (caption == toolCaption("mnuControl", tool)) || sigmaLines;
    // Sigma lines are series 3 of group 2 with limit steps, else series 10 of group 1. For other
    // tools the controls of index 3 keep what they showed before.
    if (sigmaLines)
        LoadSeriesLine(chart, steps ? 2 : 1, steps ? 3 : 10, 3);
    loadAxes(chart);
    loadPlotAreaAndTitles(chart);
}

// Works like LoadChartOne on the window's second chart, with three differences: the lists have one
// entry for every tool, the current Series page is not changed, and the sigma lines are loaded for
// other tools.
void ChartPropertyForm::LoadChartTwo()
{
    ChartTab->setTabVisible(5, false);
    ChartTab->setTabVisible(1, true);
    InTab1->setTabVisible(2, false);
    auto* window = qobject_cast<analysis::ControlForm*>(findEditedWindow());
    if (!window)
        return;
    EditedChart = window->ChartTwo();
    const chart::ChartModel& chart = EditedChart->model();
    FillSeriesList(Seriescount, 1);
    FillSeriesList(SeriesLinecount, 1);
    const QString caption = window->caption();
    const bool steps = caption == toolCaption("mnuControl", "mnuBarXS") && drawsLimitSteps(chart);
    LoadSeriesMarker(chart, 1, 4);
    LoadSeriesLine(chart, 1, 4, 0);
    LoadSeriesLine(chart, steps ? 2 : 1, 1, 1);
    // For these two tools the sigma lines are read from series 3 of group 2, whatever the limit
    // steps are.
    if (caption == toolCaption("mnuControl", "mnuP") || caption == toolCaption("mnuControl", "mnuU"))
        LoadSeriesLine(chart, 2, 3, 3);
    LoadSeriesLine(chart, 1, 3, 2);
    loadAxes(chart);
    loadPlotAreaAndTitles(chart);
}

// Loads axes, plot area and titles of a DataChart window; series and legend are left to other
// steps. EditedChart is not set here, unlike in LoadChartOne.
void ChartPropertyForm::LoadDataChartAxes()
{
    auto* window = qobject_cast<analysis::DataChart*>(findEditedWindow());
    if (!window)
        return;
    // Opening the dialog only reads the chart: a title rotation written here would outlive Cancel.
    const chart::ChartModel& chart = window->DataChartView()->model();
    loadAxes(chart);
    loadPlotAreaAndTitles(chart);
}

// Leaves out the axes: their controls and font entries 0 and 1 keep earlier values, which may come
// from another showing because the font variables are static.
void ChartPropertyForm::LoadDataChartArea()
{
    auto* window = qobject_cast<analysis::DataChart*>(findEditedWindow());
    if (!window)
        return;
    loadPlotAreaAndTitles(window->DataChartView()->model());
}

} // namespace chartprops
