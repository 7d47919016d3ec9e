// The chart component's codes and the plain records of a chart: colours, fonts, styles, axes, texts, labels.
#pragma once

#include "platform/chart/ChartValueLabels.h"

#include <QString>
#include <QtGlobal>
#include <cmath>
#include <vector>

namespace chart {

// A y (or x) value of 1E308 is a hole: the point is not drawn and counts for no range.
inline constexpr double HoleValue = 1e308;
inline bool isHole(double v)
{
    return v == HoleValue || !std::isfinite(v);
}

// Colours are kept as the component's 32-bit value: red in the lowest byte, then green, then blue.
constexpr quint32 rgb(int red, int green, int blue)
{
    return quint32(red & 0xff) | (quint32(green & 0xff) << 8) | (quint32(blue & 0xff) << 16);
}
constexpr int redOf(quint32 c)
{
    return int(c & 0xff);
}
constexpr int greenOf(quint32 c)
{
    return int((c >> 8) & 0xff);
}
constexpr int blueOf(quint32 c)
{
    return int((c >> 16) & 0xff);
}
inline constexpr quint32 Black = rgb(0, 0, 0);
inline constexpr quint32 White = rgb(255, 255, 255);

// The numbers below are the component's own codes; they are what analyses, the property dialog and
// project files store, so they never change.
namespace ChartType {
enum : int { Plot = 1, Bar = 2, Pie = 3, HiLo = 6, HiLoOpenClose = 7, Candle = 8, Radar = 10 };
}

namespace Shape {
enum : int {
    None = 1,
    FilledCircle = 2,
    FilledBox = 3,
    FilledTriangle = 4,
    FilledDiamond = 5,
    Star = 6,
    VerticalLine = 7,
    HorizontalLine = 8,
    Cross = 9,
    Circle = 10,
    Box = 11,
    FilledInvertedTriangle = 12,
    DiagonalCross = 13,
    Triangle = 14,
    Diamond = 15,
    InvertedTriangle = 16,
};
}

namespace LinePattern {
enum : int { None = 1, Solid = 2, LongDash = 3, Dot = 4, ShortDash = 5, LongShortLongDash = 6 };
}

namespace FillPattern {
enum : int {
    None = 1,
    Solid = 2,
    Percent25 = 3,
    Percent50 = 4,
    Percent75 = 5,
    CrossLine = 13,
    Horizontal = 16,
    Vertical = 17
};
}

// How an axis is annotated: its numbers, the group's point labels, or its own value labels.
namespace Annotation {
enum : int { Values = 0, PointLabels = 1, ValueLabels = 2 };
}

// Rotation of axis titles and text labels.
namespace TextRotation {
enum : int { None = 1, Rotate90 = 2, Rotate270 = 3 };
}

// Border types of the chart control, the chart area, the legend and text labels; 0 also means none.
namespace Border {
enum : int { None = 1, RaisedBevel = 2, SunkenBevel = 3, Shadow = 4, Plain = 5, EtchedIn = 6, EtchedOut = 7 };
}

// Side of its attachment point on which a text label stands: bits that may be combined.
// 0 lets the layer choose (above the point).
namespace Anchor {
enum : int { Automatic = 0, West = 1, East = 2, North = 4, South = 8 };
}

struct FontSpec {
    QString name = QStringLiteral("Arial");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const FontSpec&) const = default;
};

struct LineStyle {
    int pattern = LinePattern::Solid;
    double width = 1; // pixels
    quint32 color = Black;
    bool operator==(const LineStyle&) const = default;
};

struct SymbolStyle {
    int shape = Shape::FilledCircle;
    int size = 5; // pixels across
    quint32 color = Black;
    bool operator==(const SymbolStyle&) const = default;
};

struct FillStyle {
    int pattern = FillPattern::Solid;
    quint32 color = Black;
    bool operator==(const FillStyle&) const = default;
};

// The look of one series (of one pie slice in a pie group; style 1 for a whole high-low group).
struct SeriesStyle {
    LineStyle line;
    SymbolStyle symbol;
    FillStyle fill;
    double sliceOffset = 0; // pixels a pie slice stands out from the centre
    bool operator==(const SeriesStyle&) const = default;

    // The look a new series s (from 1) gets: colours and shapes from a fixed cycle, which comes round
    // again after DefaultLooks series.
    static SeriesStyle defaultFor(int series);
    static constexpr int DefaultLooks = 24;
};

// A bound of an axis. While isDefault is true the chart computes the value from the data.
struct AxisBound {
    double value = 0;
    bool isDefault = true;
    bool operator==(const AxisBound&) const = default;
};

// One of the three axes: 1 x (bottom), 2 y (left, chart group 1), 3 y2 (right, chart group 2).
// Bounds in effect are read through ChartModel::bound, which knows the data.
struct Axis {
    bool isShowing = true;
    int annotationMethod = Annotation::Values;
    double annotationRotation = 0; // degrees, counter-clockwise: 0, 45, 90, 225, 270
    ValueLabels valueLabels;
    FontSpec font; // annotation font
    QString title;
    int titleRotation = TextRotation::None; // turns the axis' title
    FontSpec titleFont { QStringLiteral("Arial"), 10 };
    LineStyle line; // the axis line
    AxisBound gridSpacing; // default: a grid line at every annotation; a fixed 0 draws none
    LineStyle gridStyle { LinePattern::None, 1, rgb(192, 192, 192) }; // pattern none: no grid
    AxisBound numSpacing; // step between annotated numbers
    AxisBound tickSpacing; // tick marks between the numbered ticks, where it divides their step
    AxisBound max, min, dataMax, dataMin; // raw settings
    bool operator==(const Axis&) const = default;

    void addValueLabel(double value, const QString& text) { valueLabels.append(value, text); }
    void clearValueLabels() { valueLabels.clear(); }
};

// Header and footer.
struct TextBlock {
    QString text;
    FontSpec font { QStringLiteral("Arial"), 12 };
    bool isShowing = true;
    bool operator==(const TextBlock&) const = default;
};

// The legend lists the series that have a series label, under its title text.
struct Legend {
    bool isShowing = true;
    int anchor = Anchor::East; // right of the chart area; West left, North above, South below
    int orientation = 1; // kept with the chart; entries always run downwards
    FontSpec font;
    QString text; // title
    int borderType = Border::None;
    double borderWidth = 1;
    bool operator==(const Legend&) const = default;
};

// The chart control's own surface.
struct Frame {
    quint32 background = White;
    int borderType = Border::None;
    double borderWidth = 0;
    bool operator==(const Frame&) const = default;
};

// The chart area holds the plot area, the axes and their titles.
struct ChartArea {
    quint32 background = White;
    int borderType = Border::None;
    double borderWidth = 0;
    int barClusterWidth = 80; // percent of a bar slot that the bars of one x value fill
    quint32 plotBackground = White;
    bool plotAreaBoxed = false; // a frame drawn round the plot area
    bool operator==(const ChartArea&) const = default;
};

// A text label attached to a data point (group, series, point); in a pie group to the slice of the series.
struct ChartLabel {
    QString name;
    QString text;
    int group = 1;
    int series = 1;
    int point = 1;
    int anchor = Anchor::Automatic;
    double offset = 0; // pixels between the point (the slice's rim) and the text
    int rotation = TextRotation::None;
    bool isShowing = true;
    bool hasBackground = false;
    quint32 backgroundColor = White;
    int borderType = Border::None;
    double borderWidth = 1;
    FontSpec font;
    bool operator==(const ChartLabel&) const = default;
};

// A marker on a data point; on a pie slice it outlines the slice of its series.
struct Marker {
    QString key;
    bool isShowing = false;
    int group = 1;
    int series = 1;
    int point = 1;
    bool operator==(const Marker&) const = default;
};

// What an axis (1 x, 2 y, 3 y2) of an analysis's chart would have to span, from lo to hi: an analysis that
// refuses values its numbers overflow names it, so that its message can say whether any chart could have
// shown them (ChartRange.h, withUndrawnReason).
struct AxisSpan {
    int axis = 1;
    double lo = 0;
    double hi = 0;
    bool operator==(const AxisSpan&) const = default;
};

} // namespace chart
