// Loading the property dialog from a result window's chart, one block per chart kind.
#include "chartprops/ChartPropertyForm.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>

namespace chartprops {

namespace {

// Adds list entries to a box without letting the first entry replace the text it shows.
void cplkAddKeepingText(QComboBox* box, const QStringList& entries)
{
    // Adding items to an empty combo box makes Qt select the first one and overwrite the edit
    // text, so the text is saved first and put back afterwards.
    const QString text = box->currentText();
    box->addItems(entries);
    box->setEditText(text);
}

// Both ends are included: 1 to 50 gives 50 entries, -50 to 50 gives 101 with the zero. A start
// above the end gives an empty list.
QStringList cplkNumbers(int from, int to)
{
    QStringList out;
    for (int k = from; k <= to; ++k)
        out << QString::number(k);
    return out;
}

} // namespace

// Marker and line come from different series of group 1, the marker from series 1 and the line
// from series 2, though both lists show the single entry "1".
void ChartPropertyForm::loadScatterKind(const chart::ChartModel& chart, const QString&)
{
    InTab1->setCurrentIndex(0);
    FillSeriesList(Seriescount, 1);
    FillSeriesList(SeriesLinecount, 1);
    LoadSeriesMarker(chart, 1, 1);
    LoadSeriesLine(chart, 1, 2);
}

// Reads the same two series as loadScatterKind but also hides the X-Axis, Y-Axis and PlotArea
// tabs. Hidden tabs keep their indexes, so 0 still means Series.
void ChartPropertyForm::loadNormalPlotKind(const chart::ChartModel& chart, const QString&)
{
    ChartTab->setTabVisible(2, false);
    ChartTab->setTabVisible(3, false);
    ChartTab->setTabVisible(4, false);
    ChartTab->setCurrentIndex(0);
    InTab1->setCurrentIndex(0);
    FillSeriesList(Seriescount, 1);
    FillSeriesList(SeriesLinecount, 1);
    LoadSeriesMarker(chart, 1, 1);
    LoadSeriesLine(chart, 1, 2);
}

// The Line page is hidden, so its list and controls are not loaded and may hold values of an
// earlier chart.
void ChartPropertyForm::loadRegressionKind(const chart::ChartModel& chart, const QString&)
{
    InTab1->setCurrentIndex(0);
    InTab1->setTabVisible(1, false);
    FillSeriesList(Seriescount, 1);
    LoadSeriesMarker(chart, 1, 1);
}

void ChartPropertyForm::loadHistogramKind(const chart::ChartModel& chart, const QString&)
{
    InTab1->setTabVisible(0, false);
    InTab1->setTabVisible(1, false);
    InTab1->setTabVisible(2, true);
    // Chosen after the other pages are hidden, because hiding the current tab makes Qt move to
    // another one by itself.
    InTab1->setCurrentIndex(2);
    LoadSeriesFill(chart, 1, 1);
}

// Two groups are mixed: the bars are series 1 of group 1, while marker and line are series 1 of
// group 2. The Scale page of the X axis is hidden.
void ChartPropertyForm::loadParetoKind(const chart::ChartModel& chart, const QString&)
{
    InTab1->setTabVisible(2, true);
    InTab1->setCurrentIndex(0);
    InTab3->setTabVisible(4, false);
    FillSeriesList(Seriescount, 1);
    FillSeriesList(SeriesLinecount, 1);
    LoadSeriesMarker(chart, 2, 1);
    LoadSeriesLine(chart, 2, 1);
    LoadSeriesFill(chart, 1, 1);
}

// The Series tab is hidden and the dialog opens on the X-Axis tab. The legend controls are loaded
// for series 1, which matches the first entry that FillCountList selects.
void ChartPropertyForm::loadBarKind(const chart::ChartModel& chart, const QString&)
{
    ChartTab->setTabVisible(0, false);
    ChartTab->setTabVisible(5, true);
    ChartTab->setCurrentIndex(2);
    InTab3->setTabVisible(4, false);
    FillCountList(SubList, chart.group(1).numSeries());
    const QStringList& labels = chart.group(1).seriesLabels();
    // The label list may be empty, and first() must not be called on an empty list.
    SubMaintxt->setText(labels.isEmpty() ? QString() : labels.first());
    SubBackColor->setColor(legendSeriesColour(chart, 1));
    // The line of series 1 fills the (hidden) Line page: the pattern first, the rest after the legend.
    LoadSeriesLine(chart, 1, 1);
    LoadGraphFill(chart, 1, 1);
    LoadLegendFont(chart);
}

void ChartPropertyForm::loadLineGraphKind(const chart::ChartModel& chart, const QString& tool)
{
    ChartTab->setTabVisible(5, true);
    // The frame's title follows legendSeriesColour, which gives the line colour for every chart
    // type other than bar and pie.
    FrameColor->setTitle(QStringLiteral("Line Color"));
    FrameSytle->setVisible(false);
    // This tool loses the whole X-Axis tab and the Axis and Title pages of the Y axis; Scale, Font
    // and Gridlines remain.
    if (tool == QLatin1String("mnuRader")) {
        ChartTab->setTabVisible(2, false);
        InTab4->setTabVisible(0, false);
        InTab4->setTabVisible(3, false);
    }
    ChartTab->setTabVisible(0, true);
    InTab1->setTabVisible(1, true);
    InTab1->setTabVisible(2, false);
    InTab1->setCurrentIndex(0);
    InTab3->setTabVisible(4, false);
    // The lists have one entry for each series here, so entry k is series k in the marker, line
    // and legend lists alike.
    FillSeriesListsByCount(chart);
    LoadSeriesMarker(chart, 1, 1);
    LoadSeriesLine(chart, 1, 1);
    FillCountList(SubList, chart.group(1).numSeries());
    LoadGraphFill(chart, 1, 1);
    LoadLegendFont(chart);
    if (SubList->count() > 0)
        SubList->setCurrentRow(0);
}

void ChartPropertyForm::loadPieKind(const chart::ChartModel& chart, const QString&)
{
    // Series, Control and both axis tabs go; PlotArea and Legend stay, and the dialog opens on
    // Legend.
    for (int page : { 0, 1, 2, 3 })
        ChartTab->setTabVisible(page, false);
    ChartTab->setTabVisible(4, true);
    ChartTab->setTabVisible(5, true);
    ChartTab->setCurrentIndex(5);
    Frame24[0]->setEnabled(false);
    C1Tab2->setTabVisible(2, true);
    const int n = chart.group(1).numSeries();
    for (int k = 1; k <= n; ++k) {
        SubList->addItem(QString::number(k));
        Labellist->addItem(QString::number(k));
    }
    // The choices go in before the chart's own values are written as edit text further down. Where
    // no label supplies a value, the text that the box already showed survives.
    cplkAddKeepingText(ChartOffset, cplkNumbers(1, 50));
    cplkAddKeepingText(Labelsize, cplkNumbers(-50, 50));
    cplkAddKeepingText(LabelAngle, { QStringLiteral("None"), QStringLiteral("90"), QStringLiteral("270") });
    if (n > 0) {
        SubList->setCurrentRow(0);
        Labellist->setCurrentRow(0);
    }
    // The offset shown is that of slice 1, the entry selected in the lists.
    ChartOffset->setEditText(basic::numberText(chart.group(1).style(1).sliceOffset));
    // A pie without a first label (none is made for an empty pie) leaves the label controls as they were.
    if (chart.labelCount() >= 1) {
        const chart::ChartLabel& label = chart.label(1);
        Labelsize->setEditText(basic::numberText(label.offset));
        // Only these three rotations have an entry; any other leaves the text as it was.
        if (label.rotation == chart::TextRotation::None)
            LabelAngle->setEditText(QStringLiteral("None"));
        else if (label.rotation == chart::TextRotation::Rotate90)
            LabelAngle->setEditText(QStringLiteral("90"));
        else if (label.rotation == chart::TextRotation::Rotate270)
            LabelAngle->setEditText(QStringLiteral("270"));
        Labelcheck->setChecked(label.isShowing);
    }
    LoadGraphFill(chart, 1, 1);
    LoadLegendFont(chart);
    // Only the preview and the width box are loaded, not the pattern picker or the swatch as
    // LoadSeriesLine would do. The Series tab that holds them is hidden for a pie.
    const chart::LineStyle line = chart.group(1).style(1).line;
    SymbolLine[0]->model().group(1).style(1).line = line;
    LineSize[0]->setEditText(basic::numberText(line.width));
}

// Only the Line page remains, so no marker or fill is read.
void ChartPropertyForm::loadBoxPlotKind(const chart::ChartModel& chart, const QString&)
{
    InTab1->setTabVisible(0, false);
    InTab1->setTabVisible(2, false);
    InTab1->setCurrentIndex(1);
    FillSeriesList(SeriesLinecount, 1);
    LoadSeriesLine(chart, 1, 1);
}

// The line list offers two entries and the marker list one; both start at entry 1, which is series
// 1 of group 1.
void ChartPropertyForm::loadOnewayKind(const chart::ChartModel& chart, const QString&)
{
    InTab1->setCurrentIndex(0);
    FillSeriesList(Seriescount, 1);
    FillSeriesList(SeriesLinecount, 2);
    LoadSeriesMarker(chart, 1, 1);
    LoadSeriesLine(chart, 1, 1);
}

// The reverse of loadOnewayKind: two marker entries and one line entry. Marker and line are both
// read from series 1 of group 2.
void ChartPropertyForm::loadRunKind(const chart::ChartModel& chart, const QString&)
{
    InTab1->setTabVisible(2, false);
    InTab1->setCurrentIndex(0);
    FillSeriesList(Seriescount, 2);
    FillSeriesList(SeriesLinecount, 1);
    LoadSeriesMarker(chart, 2, 1);
    LoadSeriesLine(chart, 2, 1);
}

// All three Series pages are shown, each from its own source. The marker entry "1" stands for
// series 5 of group 2, the line entry for series 1 of group 2, and the fill is series 1 of group
// 1.
void ChartPropertyForm::loadCapabilityKind(const chart::ChartModel& chart, const QString&)
{
    for (int page : { 0, 1, 2 })
        InTab1->setTabVisible(page, true);
    InTab1->setCurrentIndex(0);
    FillSeriesList(Seriescount, 1);
    FillSeriesList(SeriesLinecount, 1);
    LoadSeriesMarker(chart, 2, 5);
    LoadSeriesLine(chart, 2, 1);
    LoadSeriesFill(chart, 1, 1);
}

void ChartPropertyForm::loadUnnamedChart(const chart::ChartModel& chart)
{
    FillSeriesListsByCount(chart);
    // With no series both lists are already empty, and returning here avoids asking for the style
    // of a series 1 that does not exist.
    if (chart.group(1).numSeries() < 1)
        return;
    LoadSeriesMarker(chart, 1, 1);
    LoadSeriesLine(chart, 1, 1);
}

} // namespace chartprops
