// The chart's XML form: its names and format version, shared by its writer and reader, and the two as the
// packed form uses them for all but a chart's long lists.
#pragma once

#include "platform/basic/ChunkedForms.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace chart {
class ChartModel;
}

namespace chart::chartxml {

// Version 1 is the first format; a reader meeting a newer file loads what it knows.
constexpr int FormatVersion = 1;

// Element and attribute names: every name is written and read through the same constant.
namespace el {
inline const QString Root = QStringLiteral("OrvexChart");
inline const QString Frame = QStringLiteral("Frame");
inline const QString ChartArea = QStringLiteral("ChartArea");
inline const QString Header = QStringLiteral("Header");
inline const QString Footer = QStringLiteral("Footer");
inline const QString Legend = QStringLiteral("Legend");
inline const QString Font = QStringLiteral("Font");
inline const QString TitleFont = QStringLiteral("TitleFont");
inline const QString Axis = QStringLiteral("Axis");
inline const QString AxisLine = QStringLiteral("AxisLine");
inline const QString GridLine = QStringLiteral("GridLine");
inline const QString Bound = QStringLiteral("Bound");
inline const QString ValueLabel = QStringLiteral("ValueLabel");
inline const QString Group = QStringLiteral("Group");
inline const QString Style = QStringLiteral("Style");
inline const QString Line = QStringLiteral("Line");
inline const QString Symbol = QStringLiteral("Symbol");
inline const QString Fill = QStringLiteral("Fill");
inline const QString Series = QStringLiteral("Series");
inline const QString X = QStringLiteral("X");
inline const QString Y = QStringLiteral("Y");
inline const QString SeriesLabel = QStringLiteral("SeriesLabel");
inline const QString PointLabel = QStringLiteral("PointLabel");
inline const QString Label = QStringLiteral("Label");
inline const QString Marker = QStringLiteral("Marker");
} // namespace el

namespace at {
inline const QString Version = QStringLiteral("version");
inline const QString Number = QStringLiteral("number");
inline const QString Name = QStringLiteral("name");
inline const QString Size = QStringLiteral("size");
inline const QString Bold = QStringLiteral("bold");
inline const QString Italic = QStringLiteral("italic");
inline const QString Underline = QStringLiteral("underline");
inline const QString Strikethrough = QStringLiteral("strikethrough");
inline const QString Pattern = QStringLiteral("pattern");
inline const QString Width = QStringLiteral("width");
inline const QString Color = QStringLiteral("color");
inline const QString Shape = QStringLiteral("shape");
inline const QString SliceOffset = QStringLiteral("sliceOffset");
inline const QString Background = QStringLiteral("background");
inline const QString BorderType = QStringLiteral("borderType");
inline const QString BorderWidth = QStringLiteral("borderWidth");
inline const QString BarClusterWidth = QStringLiteral("barClusterWidth");
inline const QString PlotBackground = QStringLiteral("plotBackground");
inline const QString PlotAreaBoxed = QStringLiteral("plotAreaBoxed");
inline const QString Text = QStringLiteral("text");
inline const QString IsShowing = QStringLiteral("isShowing");
inline const QString Anchor = QStringLiteral("anchor");
inline const QString Orientation = QStringLiteral("orientation");
inline const QString AnnotationMethod = QStringLiteral("annotationMethod");
inline const QString AnnotationRotation = QStringLiteral("annotationRotation");
inline const QString Title = QStringLiteral("title");
inline const QString TitleRotation = QStringLiteral("titleRotation");
inline const QString Value = QStringLiteral("value");
inline const QString IsDefault = QStringLiteral("isDefault");
inline const QString ChartType = QStringLiteral("chartType");
inline const QString DrawingOrder = QStringLiteral("drawingOrder");
inline const QString NumSeries = QStringLiteral("numSeries");
inline const QString Points = QStringLiteral("points");
inline const QString GroupNumber = QStringLiteral("group");
inline const QString SeriesNumber = QStringLiteral("series");
inline const QString PointNumber = QStringLiteral("point");
inline const QString Offset = QStringLiteral("offset");
inline const QString Rotation = QStringLiteral("rotation");
inline const QString HasBackground = QStringLiteral("hasBackground");
inline const QString BackgroundColor = QStringLiteral("backgroundColor");
inline const QString Key = QStringLiteral("key");
// A text that XML cannot carry (control characters) is written under its name with this suffix,
// as base64 of its UTF-8 bytes.
inline const QString Base64Suffix = QStringLiteral("B64");
} // namespace at

// Names of the axis bound elements.
namespace bound {
inline const QString Max = QStringLiteral("Max");
inline const QString Min = QStringLiteral("Min");
inline const QString DataMax = QStringLiteral("DataMax");
inline const QString DataMin = QStringLiteral("DataMin");
inline const QString GridSpacing = QStringLiteral("GridSpacing");
inline const QString NumSpacing = QStringLiteral("NumSpacing");
inline const QString TickSpacing = QStringLiteral("TickSpacing");
} // namespace bound

// "-" in an x list: no x of the series' own at that point.
inline const QString NoOwnXToken = QStringLiteral("-");

// The model as XML; without its long lists (series points, value labels, point labels) when withLists is
// false, as the packed form's head holds it. Empty when a text could not be written.
QByteArray saveChart(const ChartModel& m, bool withLists);
// Reads the XML into fresh, a model made for it; false with error set for a file that is no chart or is
// damaged, or whose labels and points come to more than allowance (none: no bound; see ChartXmlScan.h),
// which is charged for them before the reading starts. keepGoing, when set, is asked now and then: false
// stops the reading, a failure.
bool readChart(ChartModel& fresh, const QByteArray& bytes, QString* error,
    const std::function<bool()>& keepGoing, basic::UnpackAllowance* allowance = nullptr);
// What reading the XML charges an allowance (-1: refused), as readChart would.
qint64 chartWeight(const QByteArray& bytes);

} // namespace chart::chartxml
