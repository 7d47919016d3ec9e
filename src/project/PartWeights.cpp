// What the parts of a project take in memory once read and shown, weighed before they are read.
#include "project/PartWeights.h"

#include "platform/archive/Archive.h"
#include "platform/basic/ChunkedForms.h"
#include "platform/basic/XmlLook.h"
#include "platform/basic/XmlPace.h"
#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartXmlScan.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlRead.h"
#include "platform/grid/SheetXmlWeight.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace project {

std::optional<QString> xmlPartStartRefusal(
    bool isChart, const QByteArray& part, qsizetype got, const std::function<bool()>& keepGoing)
{
    basic::XmlPace pace(&keepGoing);
    // The two kinds of part differ in how many attributes they may carry, so a wrong isChart would
    // apply the wrong limit as well as the wrong words.
    const basic::XmlLook look = basic::lookAtXmlStart(part, got,
        isChart ? basic::xmllimits::MostChartAttributes : basic::xmllimits::MostSheetAttributes, pace);
    if (look.ok())
        return std::nullopt;
    // An empty string is not the same as nullopt: nullopt lets the unpacking go on, while an empty
    // string ends it without a reason to show.
    if (look.fault == basic::XmlFault::Stopped)
        return QString();
    return isChart ? chart::chartxml::lookRefusal(look) : grid::sheetLookRefusal(look);
}

namespace {

// What a window's one sheet of `bytes` bytes comes through as it is read: the window a packed one comes
// through (a megabyte at most, less for a smaller part) and, from ReadAheadFrom on, the pieces read ahead
// of it, as many as its bytes fill, at most those waiting and the one being filled.
qint64 streamedSheetRoom(qint64 bytes)
{
    const qint64 window = basic::ChunkWindow::roomFor(bytes);
    if (bytes < ReadAheadFrom)
        return window;
    // The bytes are rounded up to whole pieces, so a part one byte longer than two pieces counts
    // three; the cap adds the piece being filled to those waiting.
    const qint64 piece = archive::ReadAheadPieceBytes;
    return window + std::min<qint64>((bytes + piece - 1) / piece, archive::ReadAheadPieces + 1) * piece;
}

} // namespace

std::optional<PartWeight> xmlSheetWeight(
    const QByteArray& part, const std::function<bool()>& keepGoing, QString* why, bool streamed)
{
    const std::optional<grid::SheetXmlCharge> charge = grid::sheetXmlCharge(part, &keepGoing, why);
    if (!charge)
        return std::nullopt;
    // The part's own bytes, its streaming room and the readers' room are all given back after the
    // reading, so they go into passing and do not add up over the parts of a project.
    return PartWeight { charge->kept + charge->shown,
        part.size() + (streamed ? streamedSheetRoom(part.size()) : 0) + charge->passing };
}

qint64 xmlChartBytesWeight(qint64 bytes)
{
    return chart::chartxml::xmlBytesWeight(bytes);
}

qint64 packedChartBytesWeight(qint64 bytes)
{
    return bytes;
}

qint64 packedPartWeight(const QByteArray& part, qint64 most, qint64* shown)
{
    if (!grid::SheetModel::isPacked(part.constData(), part.size()))
        return 0;
    qint64 at = 0;
    // Hands the part on in order, at most n bytes a call, and returns 0 once it is used up. It
    // keeps its place in at, so one source serves one walk.
    const auto source = [&](char* into, qint64 n) {
        n = std::min(n, qint64(part.size()) - at);
        std::memcpy(into, part.constData() + at, size_t(n));
        at += n;
        return n;
    };
    basic::UnpackAllowance allowance { most };
    if (grid::SheetModel::weighPackedFrom(source, part.size(), allowance, nullptr, {}, shown))
        return allowance.used;
    // A failed walk has two meanings: past the allowance gives most + 1 (101 for a most of 100,
    // however much more is needed), damage gives 0.
    return allowance.exceeded ? most + 1 : 0;
}

qint64 chartPartWeight(
    const QByteArray& part, qint64 most, qint64* painting, chart::ProjectSymbolPictures* symbols)
{
    const bool packed = chart::ChartModel::isPacked(part.constData(), part.size());
    const qint64 bytes = packed ? packedChartBytesWeight(part.size()) : xmlChartBytesWeight(part.size());
    // The part's bytes are charged first and the statements get what is left. With most 100 and
    // bytes 130 the allowance starts at -30, which is why the failure branch also tests bytes
    // against most.
    basic::UnpackAllowance allowance { most - bytes };
    qint64 drawn = 0;
    chart::SymbolPictures own;
    if (!chart::ChartModel::weigh(part, allowance, nullptr, {}, &drawn, painting, &own))
        return allowance.exceeded || bytes > most ? most + 1 : 0;
    // Adding to symbols changes the shared set, so a chart's charge depends on the charts weighed
    // before it, and its pictures are taken in even when the weight then passes most.
    const qint64 weight = bytes + allowance.used + (symbols ? symbols->add(drawn, own) : drawn);
    // The drawing is added outside the allowance, so the sum is held against most once more.
    return weight > most ? most + 1 : weight;
}

qint64 packedChartWeight(
    const chart::ChartModel& m, qint64 packedBytes, qint64* painting, chart::ProjectSymbolPictures* symbols)
{
    const chart::DrawnWeight drawn = m.drawnWeights();
    if (painting)
        *painting = drawn.painting();
    return packedChartBytesWeight(packedBytes) + m.packedWeight()
        + (symbols ? symbols->add(drawn.total(), drawn.symbols()) : drawn.total());
}

qint64 packedSheetReadingWeight(qint64 cells, qint64 streamedBytes)
{
    // Cells of 3 MB are charged 3 MB more and cells of 40 MB only 10 MB; a streamedBytes of 0
    // means no streaming, and then no room is compared.
    const qint64 ahead = std::min(cells, qint64(10) << 20);
    return streamedBytes > 0 ? std::max(ahead, streamedSheetRoom(streamedBytes)) : ahead;
}

bool streamedRoomMayCount(qint64 cells)
{
    // Half the largest value fills every piece and so gives the greatest room there is, yet leaves
    // space for the rounding up to whole pieces without overflow.
    return cells < streamedSheetRoom(std::numeric_limits<qint64>::max() / 2);
}

qint64 windowWeight()
{
    return qint64(224) << 10;
}

qint64 openWeight()
{
    return qint64(256) << 10;
}

std::optional<PartWeight> gridEntryWeight(
    const QByteArray& data, qint64 most, const std::function<bool()>& keepGoing, QString* why)
{
    if (!grid::SheetModel::isPacked(data.constData(), data.size()))
        return xmlSheetWeight(data, keepGoing, why, true);
    qint64 shown = 0;
    const qint64 cells = packedPartWeight(data, most, &shown);
    // A cells value past most is the mark of a refusal and is handed on as it stands. Otherwise
    // the reading's room is counted in kept, not in passing, so it adds up with the cells and what
    // the window shows.
    return PartWeight { cells > most ? cells : cells + packedSheetReadingWeight(cells, data.size()) + shown,
        0 };
}

} // namespace project
