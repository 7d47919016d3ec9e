// Apply and OK: axis lines, fonts, titles, bounds and grid lines, the background colours, header and footer.
#include "chartprops/ChartPropertyApplyWriter.h"
#include "chartprops/ChartStyleNames.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartRange.h"

namespace chartprops {

namespace {

using AxesBound = chart::ChartModel::Bound;

// A title Apply writes on the x axis is turned, as the y titles are.
constexpr int axesTitleRotation = chart::TextRotation::Rotate90;

bool axesEntryChanged(const ApplyWriter& w, int i, QString LineEntry::*member)
{
    return w.was.axisLines[size_t(i)].*member != w.now.axisLines[size_t(i)].*member;
}

void axesWidthAndColour(ApplyWriter& w, int i, chart::LineStyle& line)
{
    const LineEntry& e = w.now.axisLines[size_t(i)];
    if (axesEntryChanged(w, i, &LineEntry::widthText)) {
        if (const std::optional<double> v = w.sizeValue(e.widthText))
            line.width = *v;
    }
    if (w.was.axisLines[size_t(i)].color != e.color)
        line.color = e.color;
}

// Axis line: the pattern when its key names one, width and colour.
void axesLine(ApplyWriter& w, int i, int axis)
{
    chart::Axis& a = w.m.axis(axis);
    if (axesEntryChanged(w, i, &LineEntry::patternKey)) {
        if (const std::optional<int> code = linePatternCode(w.now.axisLines[size_t(i)].patternKey))
            a.line.pattern = *code;
    }
    axesWidthAndColour(w, i, a.line);
}

// Grid lines: a visible pattern gives the spacing back to the chart, "none" takes it off automatic.
void axesGrid(ApplyWriter& w, int i, int axis)
{
    chart::Axis& a = w.m.axis(axis);
    if (axesEntryChanged(w, i, &LineEntry::patternKey)) {
        if (const std::optional<int> code = linePatternCode(w.now.axisLines[size_t(i)].patternKey)) {
            a.gridSpacing.isDefault = *code != chart::LinePattern::None;
            a.gridStyle.pattern = *code;
        }
    }
    axesWidthAndColour(w, i, a.gridStyle);
}

void axesFont(ApplyWriter& w, int i, int axis)
{
    if (w.fontChanged(i))
        w.writeFont(i, w.m.axis(axis).font);
}

// One axis' bounds under its "Auto" box. Ticking "Auto" hands the bounds back to the data; with the box
// cleared the typed bounds are written, those the user changed (both when "Auto" was just cleared).
// The pair in effect afterwards must have its maximum above its minimum, and be a range the chart can
// draw; the other axis is not looked at.
// Returns true when the bounds were touched.
bool axesBounds(ApplyWriter& w, int axis, int autoWas, int autoNow, int maxBox, int minBox)
{
    const bool autoChanged = autoWas != autoNow;
    if (autoNow == 1) {
        if (!autoChanged)
            return false;
        w.m.setDefault(axis, AxesBound::Max, true);
        w.m.setDefault(axis, AxesBound::Min, true);
        return true;
    }
    if (autoNow != 0)
        return false;
    const bool maxChanged = autoChanged || w.was.intervals[size_t(maxBox)] != w.now.intervals[size_t(maxBox)];
    const bool minChanged = autoChanged || w.was.intervals[size_t(minBox)] != w.now.intervals[size_t(minBox)];
    if (!maxChanged && !minChanged)
        return false;
    double hi = w.m.bound(axis, AxesBound::Max);
    double lo = w.m.bound(axis, AxesBound::Min);
    if (maxChanged) {
        const std::optional<double> v = w.numberValue(w.now.intervals[size_t(maxBox)]);
        if (!v)
            return false;
        hi = *v;
    }
    if (minChanged) {
        const std::optional<double> v = w.numberValue(w.now.intervals[size_t(minBox)]);
        if (!v)
            return false;
        lo = *v;
    }
    if (!(hi > lo)) {
        w.refuse(ApplyImproperBounds);
        return false;
    }
    // The scale the plot cannot divide would be kept here while the axis went on showing the old one:
    // such bounds are as unsuitable as an inverted pair.
    if (!chart::isDrawableRange(lo, hi)) {
        w.refuse(ApplyImproperBounds);
        return false;
    }
    if (maxChanged)
        w.m.setBound(axis, AxesBound::Max, hi);
    if (minChanged)
        w.m.setBound(axis, AxesBound::Min, lo);
    return true;
}

// Radar spokes must reach the data: a maximum below the data's largest value, or a minimum above the
// smallest, is not written, and its box shows the data's value instead.
void axesRadarBounds(ApplyWriter& w)
{
    if (w.now.autoY != 0)
        return;
    const bool autoChanged = w.was.autoY != w.now.autoY;
    const auto box = [&](int i) -> QString& { return w.now.intervals[size_t(i)]; };
    if (autoChanged || w.was.intervals[IntervalIndex::YMax] != box(IntervalIndex::YMax)) {
        if (const std::optional<double> a = w.numberValue(box(IntervalIndex::YMax))) {
            const double dataMax = w.m.bound(2, AxesBound::DataMax);
            if (*a >= dataMax)
                w.m.setBound(2, AxesBound::Max, *a);
            else
                box(IntervalIndex::YMax) = basic::numberText(dataMax);
        }
    }
    if (autoChanged || w.was.intervals[IntervalIndex::YMin] != box(IntervalIndex::YMin)) {
        if (const std::optional<double> b = w.numberValue(box(IntervalIndex::YMin))) {
            const double dataMin = w.m.bound(2, AxesBound::DataMin);
            if (*b <= dataMin)
                w.m.setBound(2, AxesBound::Min, *b);
            else
                box(IntervalIndex::YMin) = basic::numberText(dataMin);
        }
    }
}

} // namespace

void ApplyWriter::writeColours()
{
    if (was.plotAreaColor != now.plotAreaColor)
        m.chartArea().plotBackground = now.plotAreaColor;
    if (was.chartAreaColor != now.chartAreaColor)
        m.chartArea().background = now.chartAreaColor;
    if (was.outerColor != now.outerColor)
        m.frame().background = now.outerColor;
}

void ApplyWriter::writeTitles()
{
    if (was.header != now.header)
        m.header().text = now.header;
    if (was.footer != now.footer)
        m.footer().text = now.footer;
}

void ApplyWriter::writeTitleFonts()
{
    if (fontChanged(FontIndex::Header))
        writeFont(FontIndex::Header, m.header().font);
    if (fontChanged(FontIndex::Footer))
        writeFont(FontIndex::Footer, m.footer().font);
}

void ApplyWriter::writeAxes()
{
    if (target.chart == ChartTarget::DataChart && target.dataKind == DataChartKind::Radar) {
        // The radar has no x axis and no y axis line or title on its pages.
        axesFont(*this, FontIndex::YAxis, 2);
        axesRadarBounds(*this);
        axesGrid(*this, AxisLineIndex::YGrid, 2);
        writeColours();
        writeTitleFonts();
        writeTitles();
        return;
    }

    axesLine(*this, AxisLineIndex::XLine, 1);
    axesFont(*this, FontIndex::XAxis, 1);
    if (was.xTitle != now.xTitle) {
        m.axis(1).title = now.xTitle;
        m.axis(1).titleRotation = axesTitleRotation;
    }
    axesGrid(*this, AxisLineIndex::XGrid, 1);
    axesLine(*this, AxisLineIndex::YLine, 2);
    axesFont(*this, FontIndex::YAxis, 2);
    if (was.yTitle != now.yTitle)
        m.axis(2).title = now.yTitle;

    const bool yTouched
        = axesBounds(*this, 2, was.autoY, now.autoY, IntervalIndex::YMax, IntervalIndex::YMin);
    // A control chart labels its limits on the y2 axis: it keeps the y axis' scale, whichever way that
    // was set. So does a hidden y2 that carries a group (the box-plot's marks, the run chart's means,
    // intervals, the capability chart's overlay): drawn on the old scale, it would stand apart from the
    // group it belongs to. Only the bounds follow; the extremes of the data stay the chart's own.
    const chart::ChartModel& drawn = m;
    const bool y2FollowsY
        = target.chart != ChartTarget::DataChart || (!drawn.axis(3).isShowing && drawn.hasData(3));
    if (yTouched && y2FollowsY) {
        m.setBound(3, AxesBound::Max, m.bound(2, AxesBound::Max));
        m.setBound(3, AxesBound::Min, m.bound(2, AxesBound::Min));
    }
    axesBounds(*this, 1, was.autoX, now.autoX, IntervalIndex::XMax, IntervalIndex::XMin);
    axesGrid(*this, AxisLineIndex::YGrid, 2);
    writeColours();
    writeTitleFonts();
    writeTitles();
}

} // namespace chartprops
