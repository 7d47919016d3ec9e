// What the parts of a project take in memory once read and shown, weighed before they are read: Save
// weighs a window as Open will, so that what one writes the other opens. Every charge a part's form,
// bytes, statements and drawing make is decided here; the figures of each element are the models' own
// (chart::packed, chart::chartxml, chart::drawnSeriesWeight, grid::packed).
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace chart {
class ChartModel;
class ProjectSymbolPictures;
}

namespace project {

// What a part's bytes take while it is read, beside what its statements make (charged apart). A chart
// in the XML form is read whole: twice its bytes, its texts and lists charged by what the scan meets
// (chart::chartxml::xmlBytesWeight). A chart in the packed form passes through a window of a megabyte at
// most, or is held whole where a part archive holds it: its bytes once (its head, which is XML, is
// charged as such by the chart's weight).
// A sheet in the XML form (written before sheets were packed, or by another program) is read whole, and
// what reading it takes counted by the one look over it, which asks keepGoing as it goes
// (grid::sheetXmlCharge): what the sheet keeps of each element, and, while it is read, its bytes, the text
// they decode to in another encoding than UTF-8 and the readers' room. Nothing when the look refuses the
// sheet (why then gets the sheet's words for it), or keepGoing stopped it (why empty): a refused sheet is
// never read, and weighs nothing in part. A window's one sheet (streamed) comes through a window of a
// megabyte at most, and from ReadAheadFrom on through the pieces read ahead of it.
// A part in the XML form while the walk unpacks it, looked at from its first got bytes
// (basic::lookAtXmlStart): a fault found there refuses it in the words the whole part's look would (empty
// when keepGoing stopped it), before the rest is unpacked. Nothing when its start holds no fault.
std::optional<QString> xmlPartStartRefusal(
    bool isChart, const QByteArray& part, qsizetype got, const std::function<bool()>& keepGoing);
// What a part takes: kept stays with its window; passing is held only while the part is read and given
// back before the next one is, so that of the parts of a project only the most any one passes counts.
struct PartWeight {
    qint64 kept = 0;
    qint64 passing = 0;
};
// A window's one part this big is unpacked ahead of its reading (archive::readAhead).
constexpr qint64 ReadAheadFrom = qint64(1) << 20;
std::optional<PartWeight> xmlSheetWeight(const QByteArray& part, const std::function<bool()>& keepGoing = {},
    QString* why = nullptr, bool streamed = false);
qint64 xmlChartBytesWeight(qint64 bytes);
qint64 packedChartBytesWeight(qint64 bytes);
// What loading a packed sheet part takes beyond its bytes, as the reader charges it: the part is walked
// (such parts come as bytes only from tests and tools), and no further than most, past which the charge
// is most + 1. 0 for a part in the XML form, or one that is damaged (Open refuses it). shown, when given,
// gets what the sheet's window keeps of its rows and columns, which Open charges beside.
qint64 packedPartWeight(const QByteArray& part, qint64 most, qint64* shown = nullptr);
// What a chart part given as its bytes, of either form, takes once read and shown, no further than most,
// past which the weight is most + 1: its bytes as read, what reading its statements charges and what
// drawing its series takes. 0 for a part that is damaged (Open refuses it). painting, when given, gets
// what painting the symbols of its largest series takes on its way, which a project charges as what a part
// holds only while it is read (PartWeight::passing): windows paint one after another. symbols, when
// given, holds the symbol pictures of the project's charts weighed before: the chart's are charged what
// they add to those, and taken in (the charts of a project draw through one cache of pictures).
qint64 chartPartWeight(const QByteArray& part, qint64 most, qint64* painting = nullptr,
    chart::ProjectSymbolPictures* symbols = nullptr);
// The same for a chart written in the packed form of packedBytes bytes, weighed from its model.
qint64 packedChartWeight(const chart::ChartModel& m, qint64 packedBytes, qint64* painting = nullptr,
    chart::ProjectSymbolPictures* symbols = nullptr);
// What reading a packed sheet takes beside its cells (cells: what they take, as the reader charges them):
// the cells' memory is taken ahead of them a few megabytes at a time, and a window's one sheet (streamed:
// its part's bytes) comes through a window and, from a megabyte on, is unpacked ahead on a thread of its
// own, four pieces of a megabyte in flight: 4.3 MB measured beyond the cells of 750,000 numbers, 3.6 MB of
// two million and 8 MB of four million numbers under titles and formats, 1.5 MB beyond the cells and bytes
// of two million numbers in a part archive's sheet (read from its bytes), and 2.7 MB beyond the cells of
// 200,000 long numbers (1.6 MB of cells, come through a window and two pieces read ahead). Charged as much
// as the cells take, at most 10 MB, and at least the room a streamed part comes through.
qint64 packedSheetReadingWeight(qint64 cells, qint64 streamedBytes = 0);
// Whether what a window's one packed sheet comes through can weigh more than its cells' share of the
// reading: only for cells of a few megabytes, where the writer's bytes are worth counting first.
bool streamedRoomMayCount(qint64 cells);
// What a window takes once Open has built and shown it, whatever its parts hold: its frame, its views and
// headers (196 KB measured for a sheet's window, 195 KB for a chart's window with its plot, 264 KB for a
// control window's with two, a hundred windows alike through File > Open), a chart's plot charged apart
// (chart::PlotWeight). What painting a window makes later (a chart's picture, at the window's size) is
// charged when it is made (chart::ChartView).
qint64 windowWeight();
// What Open takes whatever the project holds: its progress and its reading's own room (168 KB measured
// beyond one small window).
qint64 openWeight();
// What a window's one grid part, given as its bytes, takes when Open reads it: a sheet in the XML form
// is read whole (nothing when its look refuses it, as xmlSheetWeight), a packed one straight into its
// cells.
std::optional<PartWeight> gridEntryWeight(
    const QByteArray& data, qint64 most, const std::function<bool()>& keepGoing = {}, QString* why = nullptr);

} // namespace project
