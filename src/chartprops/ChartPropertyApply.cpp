// Apply and OK: the series, control lines, legend and pie settings of every chart kind.
#include "chartprops/ChartPropertyApply.h"

#include "chartprops/ChartPropertyApplyWriter.h"
#include "chartprops/ChartStyleNames.h"

#include "platform/basic/NumberRules.h"

#include <cmath>

namespace chartprops {

namespace {

// The out-of-limit dot is red whatever the marker swatch shows.
constexpr quint32 applyOutPointRed = chart::rgb(255, 0, 0);
constexpr double applyLargestSize = 1000;

} // namespace

std::optional<double> ApplyWriter::sizeValue(const QString& text)
{
    double v = 0;
    if (!basic::tryNumericValue(text, v) || !std::isfinite(v) || v < 0 || v > applyLargestSize) {
        refuse(ApplyNotNumeric);
        return std::nullopt;
    }
    return v;
}

std::optional<double> ApplyWriter::numberValue(const QString& text)
{
    double v = 0;
    if (!basic::tryNumericValue(text, v) || !std::isfinite(v)) {
        refuse(ApplyNotNumeric);
        return std::nullopt;
    }
    return v;
}

void ApplyWriter::writeMarkerShape(int g, int s)
{
    if (!shapeChanged())
        return;
    if (const std::optional<int> code = markerShapeCode(now.marker.shapeKey))
        style(g, s).symbol.shape = *code;
}

void ApplyWriter::writeMarkerSize(int g, int s, double extra)
{
    if (!markerSizeChanged())
        return;
    if (const std::optional<double> v = sizeValue(now.marker.sizeText))
        style(g, s).symbol.size = int(basic::roundHalfEven(*v + extra, 0));
}

void ApplyWriter::writeMarkerColor(int g, int s)
{
    if (markerColorChanged())
        style(g, s).symbol.color = now.marker.color;
}

void ApplyWriter::writeMarker(int g, int s)
{
    writeMarkerShape(g, s);
    writeMarkerSize(g, s);
    writeMarkerColor(g, s);
}

void ApplyWriter::writeLinePattern(int i, int g, int s)
{
    if (!linePatternChanged(i))
        return;
    if (const std::optional<int> code = linePatternCode(now.lines[i].patternKey))
        style(g, s).line.pattern = *code;
}

void ApplyWriter::writeLineWidth(int i, int g, int s)
{
    if (!lineWidthChanged(i))
        return;
    if (const std::optional<double> v = sizeValue(now.lines[i].widthText))
        style(g, s).line.width = *v;
}

void ApplyWriter::writeLineColor(int i, int g, int s)
{
    if (lineColorChanged(i))
        style(g, s).line.color = now.lines[i].color;
}

void ApplyWriter::writeLine(int i, int g, int s)
{
    writeLinePattern(i, g, s);
    writeLineWidth(i, g, s);
    writeLineColor(i, g, s);
}

void ApplyWriter::writeBarFill(int g, int s)
{
    if (was.barType != now.barType) {
        if (const std::optional<int> code = fillPatternCode(now.barType))
            style(g, s).fill.pattern = *code;
    }
    if (was.barColor != now.barColor)
        style(g, s).fill.color = now.barColor;
}

void ApplyWriter::writeFont(int i, chart::FontSpec& font)
{
    const FontEntry& e = now.fonts[size_t(i)];
    font.name = e.name;
    font.size = e.size;
    font.bold = e.bold;
    font.italic = e.italic;
    font.underline = e.underline;
    font.strikethrough = e.strikethrough;
}

void ApplyWriter::writeLegendFont()
{
    if (fontChanged(FontIndex::Legend))
        writeFont(FontIndex::Legend, m.legend().font);
}

namespace {

// The series a list position names, counted from 1; 0 when nothing is selected.
int applySeriesOf(int position)
{
    return position >= 0 ? position + 1 : 0;
}

void applySeriesLabel(ApplyWriter& w, int series)
{
    QStringList& labels = w.m.group(1).seriesLabels();
    while (labels.size() < series)
        labels.append(QString());
    labels[series - 1] = w.now.seriesTitle;
}

void applyLegendSeriesFill(ApplyWriter& w, int series)
{
    if (!w.legendMoved() && w.was.fillName == w.now.fillName)
        return;
    if (const std::optional<int> code = fillPatternCode(w.now.fillName))
        w.style(1, series).fill.pattern = *code;
}

void applyLegendTitle(ApplyWriter& w)
{
    if (w.was.legendTitle != w.now.legendTitle)
        w.m.legend().text = w.now.legendTitle;
}

// Statistic marker and line of a control chart, with the rings that follow the marker size.
void applyStatisticMarker(
    ApplyWriter& w, int stat, int dot, int outer, int inner, int ruleOuter, int ruleInner)
{
    if (w.shapeChanged()) {
        if (const std::optional<int> code = markerShapeCode(w.now.marker.shapeKey)) {
            w.style(1, stat).symbol.shape = *code;
            w.style(1, dot).symbol.shape = *code;
        }
    }
    w.writeMarkerSize(1, stat);
    if (ruleOuter > 0) {
        w.writeMarkerSize(1, ruleOuter, 4);
        w.writeMarkerSize(1, ruleInner, 2);
    }
    w.writeMarkerSize(1, dot);
    w.writeMarkerSize(1, outer, 4);
    w.writeMarkerSize(1, inner, 2);
    if (w.markerColorChanged()) {
        w.style(1, stat).symbol.color = w.now.marker.color;
        w.style(1, dot).symbol.color = applyOutPointRed;
    }
}

void applyLimitLines(ApplyWriter& w, int g)
{
    for (int s : { 1, 2 }) {
        w.writeLineWidth(LineIndex::Limits, g, s);
        w.writeLineColor(LineIndex::Limits, g, s);
    }
}

void applyControlSeries(ApplyWriter& w, bool upper)
{
    const ControlChartKind kind = w.target.controlKind;
    if (upper && kind == ControlChartKind::CUSUM) {
        // Two statistics: the lists say which one takes the marker and which the line.
        if (w.now.seriesPosition == 0)
            applyStatisticMarker(w, 4, 7, 8, 9, 0, 0);
        else if (w.now.seriesPosition == 1)
            applyStatisticMarker(w, 10, 12, 13, 14, 0, 0);
        if (w.now.seriesLinePosition == 0)
            w.writeLine(LineIndex::Series, 1, 4);
        else if (w.now.seriesLinePosition == 1)
            w.writeLine(LineIndex::Series, 1, 10);
    } else {
        // The EWMA chart runs no rule test: its rule rings keep their sizes.
        const bool ruleRings = upper || kind != ControlChartKind::EWMA;
        applyStatisticMarker(w, 4, 7, 8, 9, ruleRings ? 5 : 0, ruleRings ? 6 : 0);
        w.writeLine(LineIndex::Series, 1, 4);
    }

    for (int s : { 1, 2 })
        w.writeLinePattern(LineIndex::Limits, 1, s);
    applyLimitLines(w, 1);
    // Limits that vary from sample to sample are drawn in chart group 2 (both xbar-s charts draw them so).
    if ((!upper
            && (kind == ControlChartKind::P || kind == ControlChartKind::U || kind == ControlChartKind::EWMA
                || kind == ControlChartKind::MA))
        || kind == ControlChartKind::XbarS)
        applyLimitLines(w, 2);
    // The steps are the only limit lines the user sees there: the dialog shows their pattern, so a new
    // pattern goes to them too.
    if (kind == ControlChartKind::XbarS && drawsLimitSteps(w.m))
        for (int s : { 1, 2 })
            w.writeLinePattern(LineIndex::Limits, 2, s);

    const bool upperZones = upper
        && (kind == ControlChartKind::XbarR || kind == ControlChartKind::XMR
            || kind == ControlChartKind::XbarS || kind == ControlChartKind::Np);
    const bool lowerZones = !upper && (kind == ControlChartKind::P || kind == ControlChartKind::U);
    if (upperZones) {
        for (int s : { 10, 11 })
            w.writeLine(LineIndex::Zone, 1, s);
        // The upper xbar-s chart of varying sizes draws its zone lines as steps 3 and 4 of group 2.
        if (kind == ControlChartKind::XbarS)
            for (int s : { 3, 4 })
                w.writeLine(LineIndex::Zone, 2, s);
    } else if (lowerZones) {
        for (int s : { 3, 4 })
            w.writeLine(LineIndex::Zone, 2, s);
    }
    w.writeLine(LineIndex::Center, 1, 3);
}

// Line colour of a multi-series chart: the series page's swatch serves the line series, the legend
// page's swatch the legend series. Where both name one series, the swatch the user changed wins (both
// changed: the one on the page on top), and the other swatch is made to match.
void applyMultiSeriesColours(ApplyWriter& w, int lineSeries, int legendSeries)
{
    const bool lineChanged = w.lineColorChanged(LineIndex::Series);
    const bool legendChanged = w.legendMoved() || w.was.seriesColor != w.now.seriesColor;
    if (lineSeries > 0 && lineSeries == legendSeries) {
        if (!lineChanged && !legendChanged)
            return;
        const bool legendWins = legendChanged && (!lineChanged || w.now.pageOnTop == PageIndex::Legend);
        const quint32 colour = legendWins ? w.now.seriesColor : w.now.lines[LineIndex::Series].color;
        w.style(1, lineSeries).line.color = colour;
        w.now.seriesColor = colour;
        w.now.lines[LineIndex::Series].color = colour;
        return;
    }
    if (legendSeries > 0 && legendChanged)
        w.style(1, legendSeries).line.color = w.now.seriesColor;
    if (lineSeries > 0 && lineChanged)
        w.style(1, lineSeries).line.color = w.now.lines[LineIndex::Series].color;
}

void applyMultiSeries(ApplyWriter& w)
{
    if (const int m = applySeriesOf(w.now.seriesPosition); m > 0)
        w.writeMarker(1, m);
    const int l = applySeriesOf(w.now.seriesLinePosition);
    if (l > 0) {
        w.writeLinePattern(LineIndex::Series, 1, l);
        w.writeLineWidth(LineIndex::Series, 1, l);
    }
    w.writeLegendFont();
    applyLegendTitle(w);
    const int g = applySeriesOf(w.now.subListPosition);
    if (g > 0 && (w.legendMoved() || w.was.seriesTitle != w.now.seriesTitle))
        applySeriesLabel(w, g);
    applyMultiSeriesColours(w, l, g);
    if (g > 0)
        applyLegendSeriesFill(w, g);
}

void applyBar(ApplyWriter& w)
{
    const int g = applySeriesOf(w.now.subListPosition);
    if (g > 0) {
        if (w.legendMoved() || w.was.seriesTitle != w.now.seriesTitle)
            applySeriesLabel(w, g);
        // The "Background" swatch is the bar's fill, as the legend's box shows it.
        if (w.legendMoved() || w.was.seriesColor != w.now.seriesColor)
            w.style(1, g).fill.color = w.now.seriesColor;
        applyLegendSeriesFill(w, g);
    }
    w.writeLegendFont();
    applyLegendTitle(w);
}

// The share in parentheses that ends a slice label, kept when the slice is renamed: the last "(" is
// taken, so a name that holds parentheses itself is not cut into.
QString applyKeptShare(const QString& label)
{
    const qsizetype open = label.lastIndexOf(QLatin1Char('('));
    return open < 0 ? QString() : label.mid(open);
}

void applyPie(ApplyWriter& w)
{
    chart::ChartModel& m = w.m;
    w.writeLegendFont();
    applyLegendTitle(w);

    const int k = applySeriesOf(w.now.subListPosition);
    if (k > 0) {
        if (w.legendMoved() || w.was.seriesTitle != w.now.seriesTitle) {
            if (k <= m.labelCount()) {
                chart::ChartLabel label = m.label(k);
                label.text = w.now.seriesTitle + QLatin1Char(' ') + applyKeptShare(label.text);
                m.setLabel(k, label);
            }
            applySeriesLabel(w, k);
        }
        // The "Background" swatch is the slice's colour: a slice is filled, so its fill takes the
        // colour as well as its outline (the outline alone would leave the slice as it was).
        if (w.legendMoved() || w.was.seriesColor != w.now.seriesColor) {
            chart::SeriesStyle& style = w.style(1, k);
            style.line.color = w.now.seriesColor;
            style.fill.color = w.now.seriesColor;
        }
    }

    const int slice = applySeriesOf(w.now.labelListPosition);
    if (slice > 0) {
        if (w.labelMoved() || w.was.sliceOffset != w.now.sliceOffset) {
            if (const std::optional<double> v = w.numberValue(w.now.sliceOffset))
                w.style(1, slice).sliceOffset = *v;
        }
        if (slice <= m.labelCount() && (w.labelMoved() || w.was.labelOffset != w.now.labelOffset)) {
            if (const std::optional<double> v = w.numberValue(w.now.labelOffset)) {
                chart::ChartLabel label = m.label(slice);
                label.offset = *v;
                m.setLabel(slice, label);
            }
        }
    }

    if (w.was.labelsShown != w.now.labelsShown && (w.now.labelsShown == 0 || w.now.labelsShown == 1)) {
        for (int j = 1; j <= m.labelCount(); ++j) {
            chart::ChartLabel label = m.label(j);
            label.isShowing = w.now.labelsShown == 1;
            m.setLabel(j, label);
        }
    }

    if (slice > 0 && slice <= m.labelCount() && (w.labelMoved() || w.was.labelAngle != w.now.labelAngle)) {
        int rotation = 0;
        if (w.now.labelAngle == QLatin1String("None"))
            rotation = chart::TextRotation::None;
        else if (w.now.labelAngle == QLatin1String("90"))
            rotation = chart::TextRotation::Rotate90;
        else if (w.now.labelAngle == QLatin1String("270"))
            rotation = chart::TextRotation::Rotate270;
        if (rotation != 0) {
            chart::ChartLabel label = m.label(slice);
            label.rotation = rotation;
            m.setLabel(slice, label);
        }
    }

    if (k > 0)
        applyLegendSeriesFill(w, k);
    w.writeColours();
    w.writeTitles();
    w.writeTitleFonts();
}

void applyDataChart(ApplyWriter& w)
{
    switch (w.target.dataKind) {
    case DataChartKind::None:
        return;
    case DataChartKind::Scatter:
        w.writeMarker(1, 1);
        w.writeLine(LineIndex::Series, 1, 2);
        break;
    case DataChartKind::Pareto:
        w.writeMarker(2, 1);
        w.writeLine(LineIndex::Series, 2, 1);
        w.writeBarFill(1, 1);
        break;
    case DataChartKind::Run:
        // The first list entry is the series of chart group 2.
        if (w.now.seriesPosition == 0 || w.now.seriesPosition == 1)
            w.writeMarker(w.now.seriesPosition == 0 ? 2 : 1, 1);
        if (w.now.seriesLinePosition == 0 || w.now.seriesLinePosition == 1)
            w.writeLine(LineIndex::Series, w.now.seriesLinePosition == 0 ? 2 : 1, 1);
        break;
    case DataChartKind::Capability:
        w.writeMarker(2, 5);
        w.writeLine(LineIndex::Series, 2, 1);
        for (int s : { 2, 3 }) {
            w.writeLineWidth(LineIndex::Series, 2, s);
            w.writeLineColor(LineIndex::Series, 2, s);
        }
        w.writeBarFill(1, 1);
        break;
    case DataChartKind::Histogram:
        // The pattern comes from the preview, which follows the pattern list.
        if (w.was.barPreviewPattern != w.now.barPreviewPattern)
            w.style(1, 1).fill.pattern = w.now.barPreviewPattern;
        if (w.was.barColor != w.now.barColor)
            w.style(1, 1).fill.color = w.now.barColor;
        break;
    case DataChartKind::BoxPlot: {
        const int n = w.m.group(1).numSeries();
        for (int s = 1; s <= n; ++s) {
            for (int g : { 1, 2 }) {
                w.writeLinePattern(LineIndex::Series, g, s);
                w.writeLineWidth(LineIndex::Series, g, s);
                w.writeLineColor(LineIndex::Series, g, s);
            }
        }
        break;
    }
    case DataChartKind::Bar:
        applyBar(w);
        break;
    case DataChartKind::MultiSeries:
    case DataChartKind::Radar:
        applyMultiSeries(w);
        break;
    case DataChartKind::Regression:
        w.writeMarker(1, 1);
        break;
    case DataChartKind::Oneway:
        w.writeMarker(1, 1);
        if (w.now.seriesLinePosition == 0 || w.now.seriesLinePosition == 1)
            w.writeLine(LineIndex::Series, w.now.seriesLinePosition + 1, 1);
        break;
    case DataChartKind::Pie:
        applyPie(w);
        return;
    }
    w.writeAxes();
}

} // namespace

bool drawsLimitSteps(const chart::ChartModel& model)
{
    const auto hasValue = [&model](int g, int s) {
        const chart::ChartGroup& group = model.group(g);
        if (s > group.numSeries())
            return false;
        for (int i = 1; i <= group.numPoints(s); ++i)
            if (!chart::isHole(group.y(s, i)))
                return true;
        return false;
    };
    return model.group(2).numSeries() >= 2 && hasValue(2, 1) && !hasValue(1, 1);
}

ApplyOutcome applyChartProperties(chart::ChartModel& model, const ApplyTarget& target,
    const ChartPropertyValues& loaded, const ChartPropertyValues& shown)
{
    ApplyOutcome outcome;
    outcome.shown = shown;
    if (target.chart == ChartTarget::None)
        return outcome;

    // Written into a copy first: a refused entry anywhere leaves the chart wholly as it was.
    chart::ChartModel edited = model;
    ApplyWriter w(edited, target, loaded, outcome.shown);
    if (target.chart == ChartTarget::DataChart) {
        applyDataChart(w);
    } else {
        applyControlSeries(w, target.chart == ChartTarget::ChartOne);
        w.writeAxes();
    }

    if (!w.refusal.isEmpty()) {
        outcome.accepted = false;
        outcome.message = w.refusal;
        outcome.title = ApplyMessageTitle;
        outcome.shown = shown;
        return outcome;
    }
    if (!(edited == model))
        model = edited;
    return outcome;
}

} // namespace chartprops
