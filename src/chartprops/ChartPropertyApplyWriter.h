// The shared step of every property writer: the edited chart, the controls as loaded and as shown,
// what changed between them, and the numbers read from the boxes with their refusal.
#pragma once

#include "chartprops/ChartPropertyApply.h"
#include "chartprops/ChartPropertyApplyValues.h"

#include "platform/chart/ChartModel.h"

#include <optional>

namespace chartprops {

class ApplyWriter {
public:
    ApplyWriter(chart::ChartModel& model, const ApplyTarget& target, const ChartPropertyValues& was,
        ChartPropertyValues& now)
        : m(model)
        , target(target)
        , was(was)
        , now(now)
    {
    }

    chart::ChartModel& m;
    const ApplyTarget& target;
    const ChartPropertyValues& was;
    ChartPropertyValues& now;

    // The first refusal; once one is made the writing goes on only to find nothing more is wrong.
    QString refusal;
    void refuse(const QString& message)
    {
        if (refusal.isEmpty())
            refusal = message;
    }

    // A size or width box: a whole number text from 0 to 1000 (a symbol is counted in whole pixels,
    // and nothing larger is drawn sensibly); anything else is refused.
    std::optional<double> sizeValue(const QString& text);
    // A bound or offset box: a whole number text.
    std::optional<double> numberValue(const QString& text);

    chart::SeriesStyle& style(int g, int s) { return m.group(g).style(s); }

    // The series lists moved since loading: the frames they feed then show another series.
    bool markerMoved() const { return was.seriesPosition != now.seriesPosition; }
    bool lineMoved() const { return was.seriesLinePosition != now.seriesLinePosition; }
    bool legendMoved() const { return was.subListPosition != now.subListPosition; }
    bool labelMoved() const { return was.labelListPosition != now.labelListPosition; }

    bool shapeChanged() const { return markerMoved() || was.marker.shapeKey != now.marker.shapeKey; }
    bool markerSizeChanged() const { return markerMoved() || was.marker.sizeText != now.marker.sizeText; }
    bool markerColorChanged() const { return markerMoved() || was.marker.color != now.marker.color; }
    bool linePatternChanged(int i) const
    {
        return (i == LineIndex::Series && lineMoved()) || was.lines[i].patternKey != now.lines[i].patternKey;
    }
    bool lineWidthChanged(int i) const
    {
        return (i == LineIndex::Series && lineMoved()) || was.lines[i].widthText != now.lines[i].widthText;
    }
    bool lineColorChanged(int i) const
    {
        return (i == LineIndex::Series && lineMoved()) || was.lines[i].color != now.lines[i].color;
    }
    bool fontChanged(int i) const { return was.fonts[i] != now.fonts[i]; }

    // Marker shape, size and colour of the series page to one style.
    void writeMarkerShape(int g, int s);
    void writeMarkerSize(int g, int s, double extra = 0);
    void writeMarkerColor(int g, int s);
    void writeMarker(int g, int s);
    // Line frame i (0 the series page, 1 to 3 the control page) to one style.
    void writeLinePattern(int i, int g, int s);
    void writeLineWidth(int i, int g, int s);
    void writeLineColor(int i, int g, int s);
    void writeLine(int i, int g, int s);
    // The bars frame (BarType and BarBackcolor) to one style.
    void writeBarFill(int g, int s);
    // A font entry, whole, when it changed.
    void writeFont(int i, chart::FontSpec& target);
    void writeLegendFont();

    // The axes, plot area and titles, by the variant of the chart.
    void writeAxes();
    // Background colours, header and footer texts and fonts (part of the axes; the pie writes them itself).
    void writeColours();
    void writeTitles();
    void writeTitleFonts();
};

} // namespace chartprops
