// What the parts of a project take in memory once read and shown, weighed before they are read.
#include "project/PartWeights.h"

#include "platform/basic/ChunkedForms.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/XmlLook.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartXmlScan.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlRead.h"

#include <algorithm>
#include <string_view>

namespace project {

namespace {

// What reading a sheet's XML makes beyond its bytes, told by the look: each of its cells' and titles'
// texts (a Base64 text's too) by its units as written, 16 bytes a unit up to a block of its own beyond
// (UTF-16 and 256 bytes); a cell whose text is a number the sheet keeps without its text (numberText's
// form, or that form carried by trailing zeros) what it keeps of the number: a double and its decimals
// in a run of numbers, for the next row of the column of the cell before, or a cell of its own anywhere
// else. Measured through File > Open, beyond the part's bytes: 120 and 136 bytes a text of ten
// characters, plain or in Base64 (sixteen units).
class SheetXmlWeigher final : public basic::XmlWatcher {
public:
    qint64 weight = 0;
    bool element(basic::XmlUnits name, int depth) override
    {
        endCell();
        inCell_ = depth == 2 && name.is(u"Cell");
        return true;
    }
    bool attribute(basic::XmlUnits name, basic::XmlUnits value) override
    {
        // Told apart by their length first: every attribute of every cell passes here.
        switch (name.size()) {
        case 3:
            if (inCell_ && name.is(u"col"))
                cell_.col = wholeNumber(value);
            else if (inCell_ && name.is(u"row"))
                cell_.row = wholeNumber(value);
            break;
        case 4:
            if (!name.is(u"text"))
                break;
            if (inCell_ && keptAsNumber(value))
                cell_.number = true;
            else
                weight += textWeight(value);
            break;
        case 10:
            if (name.is(u"textBase64"))
                weight += textWeight(value);
            break;
        default:
            break;
        }
        return true;
    }
    bool text(basic::XmlUnits, int) override { return true; }
    // The last cell, once the look is over.
    void endCell()
    {
        if (inCell_ && cell_.number)
            weight
                += cell_.col == last_.col && cell_.row == last_.row + 1 ? InRunNumberWeight : OwnNumberWeight;
        if (inCell_)
            last_ = cell_;
        cell_ = {};
        inCell_ = false;
    }

private:
    struct CellAt {
        qint64 col = -1;
        qint64 row = -1;
        bool number = false;
    };
    static constexpr qint64 InRunNumberWeight = 20;
    static constexpr qint64 OwnNumberWeight = 96;
    bool inCell_ = false;
    CellAt cell_;
    CellAt last_;

    // A number of the sheet's own writer: its whole number text, as short as it is.
    static constexpr qsizetype MostNumberUnits = 64;
    static qint64 wholeNumber(basic::XmlUnits value)
    {
        if (value.size() == 0 || value.size() > 9)
            return -1;
        qint64 n = 0;
        for (qsizetype k = 0; k < value.size(); ++k) {
            if (value[k] < u'0' || value[k] > u'9')
                return -1;
            n = 10 * n + (value[k] - u'0');
        }
        return n;
    }
    static qint64 textWeight(basic::XmlUnits value)
    {
        return std::min(16 * qint64(value.size()), 2 * qint64(value.size()) + 256);
    }
    static bool keptAsNumber(basic::XmlUnits value)
    {
        if (value.size() == 0 || value.size() > MostNumberUnits)
            return false;
        double v = 0;
        int decimals = 0;
        return value.visit([&](const auto* units) {
            if constexpr (sizeof(*units) == 1) {
                // UTF-8 as it stands: a byte past ASCII is never a digit, a sign or a point.
                return basic::tryPaddedNumberText(
                    std::string_view(reinterpret_cast<const char*>(units), size_t(value.size())), v,
                    decimals);
            } else {
                char text[MostNumberUnits];
                for (qsizetype k = 0; k < value.size(); ++k) {
                    if (units[k] > 127)
                        return false;
                    text[k] = char(units[k]);
                }
                return basic::tryPaddedNumberText(std::string_view(text, size_t(value.size())), v, decimals);
            }
        });
    }
};

// A unit of the text a sheet in another encoding than UTF-8 decodes to: two bytes as the look decodes it,
// kept while the sheet is read, and Qt's reader handed that text a piece at a time (1.5 bytes a unit
// measured beyond the part's bytes and its cells, a sheet of 2,000,000 texts in UTF-16).
constexpr qint64 DecodedUnitWeight = 3;

} // namespace

std::optional<QString> xmlPartStartRefusal(
    bool isChart, const QByteArray& part, qsizetype got, const std::function<bool()>& keepGoing)
{
    basic::XmlPace pace(&keepGoing);
    const basic::XmlLook look = basic::lookAtXmlStart(part, got,
        isChart ? basic::xmllimits::MostChartAttributes : basic::xmllimits::MostSheetAttributes, pace);
    if (look.ok())
        return std::nullopt;
    if (look.fault == basic::XmlFault::Stopped)
        return QString();
    return isChart ? chart::chartxml::lookRefusal(look) : grid::sheetLookRefusal(look);
}

std::optional<qint64> xmlSheetWeight(
    const QByteArray& part, const std::function<bool()>& keepGoing, QString* why)
{
    SheetXmlWeigher weigher;
    QString decoded;
    const basic::XmlLook look
        = basic::lookAtXml(part, basic::xmllimits::MostSheetAttributes, &weigher, &keepGoing, &decoded);
    if (!look.ok()) {
        if (why)
            *why = look.fault == basic::XmlFault::Stopped ? QString() : grid::sheetLookRefusal(look);
        return std::nullopt;
    }
    weigher.endCell();
    return part.size() + DecodedUnitWeight * qint64(decoded.size()) + weigher.weight;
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

qint64 packedSheetReadingWeight(qint64 cells)
{
    return std::min(cells, qint64(10) << 20);
}

qint64 windowWeight()
{
    return qint64(224) << 10;
}

qint64 openWeight()
{
    return qint64(256) << 10;
}

std::optional<qint64> gridEntryWeight(
    const QByteArray& data, qint64 most, const std::function<bool()>& keepGoing, QString* why)
{
    if (!grid::SheetModel::isPacked(data.constData(), data.size()))
        return xmlSheetWeight(data, keepGoing, why);
    const qint64 cells = packedPartWeight(data, most);
    return cells > most ? cells : cells + packedSheetReadingWeight(cells);
}

} // namespace project
