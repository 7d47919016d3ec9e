// What the parts of a project take in memory once read and shown, weighed before they are read: Save
// weighs a window as Open will, so that what one writes the other opens.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace chart {
class ChartModel;
}

namespace project {

// What reading a part in the XML form (a chart, or a sheet written before sheets were packed) may take
// in memory, told from its bytes alone: the bytes, and the models' texts decoded from them, a long text
// copied once on its way and one in Base64 decoded twice over. Measured at up to 8.3 times the bytes (a
// chart whose header is one long text in Base64); a sheet of numbers takes less than twice, but nothing
// in the count of bytes tells the two apart. What grows with a chart's elements is charged apart
// (chartPartWeight).
qint64 xmlPartWeight(qint64 bytes);
// What loading a packed sheet part takes beyond its bytes, as the reader charges it: the part is read
// (such parts come as bytes only from tests and tools), and no further than most, past which the charge
// is most + 1. 0 for a part in the XML form, or one that does not load for damage (Open refuses it).
qint64 packedPartWeight(const QByteArray& part, qint64 most);
// What building a chart's window takes beyond its model: the plot's own copy of every point of every
// series (a curve's 24 bytes a point at most, a line's 16), which Open makes for every window before the
// open ones close.
qint64 drawnWeight(qint64 points);
// The points of every series of a chart.
qint64 seriesPoints(const chart::ChartModel& m);
// What a chart's part takes beyond its bytes (weighed as a part in the XML form), no further than most,
// past which the weight is most + 1: what reading its statements charges and what drawing its points
// takes. 0 for a part that is damaged (Open refuses it).
qint64 chartPartWeight(const QByteArray& part, qint64 most);
// What a window's one grid part, given as its bytes, takes when Open reads it: a sheet in the XML form
// is read whole, a packed one straight into its cells.
qint64 gridEntryWeight(const QByteArray& data, qint64 most);

} // namespace project
