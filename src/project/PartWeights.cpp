// What the parts of a project take in memory once read and shown, weighed before they are read.
#include "project/PartWeights.h"

#include "platform/basic/ChunkedForms.h"
#include "platform/basic/XmlLook.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartXmlScan.h"
#include "platform/grid/SheetModel.h"

#include <algorithm>

namespace project {

namespace {

// What reading a sheet's XML makes beyond its bytes, told by the look: each of its cells' and titles'
// texts (a Base64 text's too) by its units as written, 16 bytes a unit up to a block of its own beyond
// (UTF-16 and 256 bytes). Measured through File > Open, beyond the part's bytes: 38 bytes a cell of half
// a million numbers (six units of text each), 120 and 136 bytes a text of ten characters, plain or in
// Base64 (sixteen units).
class SheetXmlWeigher final : public basic::XmlWatcher {
public:
    qint64 weight = 0;
    bool element(basic::XmlUnits, int) override { return true; }
    bool attribute(basic::XmlUnits name, basic::XmlUnits value) override
    {
        if (name.is(u"text") || name.is(u"textBase64"))
            weight += std::min(16 * qint64(value.size()), 2 * qint64(value.size()) + 256);
        return true;
    }
    bool text(basic::XmlUnits, int) override { return true; }
};

} // namespace

qint64 xmlSheetWeight(const QByteArray& part)
{
    SheetXmlWeigher weigher;
    QString decoded;
    (void)basic::lookAtXml(part, basic::xmllimits::MostSheetAttributes, &weigher, nullptr, &decoded);
    return part.size() + 2 * qint64(decoded.size()) + weigher.weight;
}

qint64 xmlChartBytesWeight(qint64 bytes)
{
    return chart::chartxml::xmlBytesWeight(bytes);
}

qint64 packedChartBytesWeight(qint64 bytes)
{
    return bytes;
}

qint64 packedPartWeight(const QByteArray& part, qint64 most)
{
    if (!grid::SheetModel::isPacked(part.constData(), part.size()))
        return 0;
    grid::SheetModel scratch;
    basic::UnpackAllowance allowance { most };
    if (scratch.load(part, nullptr, &allowance))
        return allowance.used;
    return allowance.exceeded ? most + 1 : 0;
}

qint64 chartPartWeight(const QByteArray& part, qint64 most)
{
    const bool packed = chart::ChartModel::isPacked(part.constData(), part.size());
    const qint64 bytes = packed ? packedChartBytesWeight(part.size()) : xmlChartBytesWeight(part.size());
    basic::UnpackAllowance allowance { most - bytes };
    qint64 drawn = 0;
    if (!chart::ChartModel::weigh(part, allowance, nullptr, {}, &drawn))
        return allowance.exceeded || bytes > most ? most + 1 : 0;
    const qint64 weight = bytes + allowance.used + drawn;
    return weight > most ? most + 1 : weight;
}

qint64 packedChartWeight(const chart::ChartModel& m, qint64 packedBytes)
{
    return packedChartBytesWeight(packedBytes) + m.packedWeight() + m.drawnWeight();
}

qint64 streamedSheetWeight(qint64 cells)
{
    return std::min(cells, qint64(10) << 20);
}

qint64 sheetWindowWeight(bool first)
{
    constexpr qint64 view = qint64(320) << 10;
    constexpr qint64 picture = qint64(3) << 19;
    return first ? view + picture : view;
}

qint64 gridEntryWeight(const QByteArray& data, qint64 most)
{
    if (!grid::SheetModel::isPacked(data.constData(), data.size()))
        return xmlSheetWeight(data);
    const qint64 cells = packedPartWeight(data, most);
    return cells > most ? cells : cells + streamedSheetWeight(cells);
}

} // namespace project
