// What reading a sheet's XML takes in memory, told by the one look over it.
#include "platform/grid/SheetXmlWeight.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/XmlLook.h"
#include "platform/grid/CellColumnGrowth.h"
#include "platform/grid/SheetFormatStore.h"
#include "platform/grid/SheetTypes.h"
#include "platform/grid/SheetXmlNames.h"
#include "platform/grid/SheetXmlRead.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

namespace grid {

namespace {

using basic::XmlUnits;
using namespace sheetxml;

// A node of the maps and sets a sheet keeps things in: the tree's links, then what it holds.
template <class Held> constexpr qint64 treeNode()
{
    return heapBlock(4 * qint64(sizeof(void*)) + qint64(sizeof(Held)));
}

// A merge kept, and its share of settling which of those that overlap stand once all are read.
constexpr qint64 MergeBytes = 192;
// The merges and range formats a sheet keeps of a file (the readers skip the rest).
constexpr qint64 MostMerges = 10000;
constexpr qint64 MostRanges = qint64(FormatStore::MostRanges);

// A unit of an element's values, while the element is read: the sheet's own reader gathers them in one
// buffer that doubles as it grows (its old room still held as it moves), Qt's reader in its own, and a
// text is then copied out of it.
constexpr qint64 ValueUnitBytes = 8;
// A unit of Base64 beside: its bytes and what they decode to, before they become the text.
constexpr qint64 Base64UnitBytes = 2;
// A unit of the text a sheet in another encoding than UTF-8 decodes to: two bytes as the look decodes
// it, kept while the sheet is read, and Qt's reader handed that text a piece at a time (1.5 bytes a unit
// measured beyond the part's bytes and its cells, a sheet of 2,000,000 texts in UTF-16).
constexpr qint64 DecodedUnitBytes = 3;

// What a sheet's window keeps beside ShownSectionBytes for a row or column of its own size or hidden.
constexpr qint64 SizedSectionBytes = 160;
constexpr qint64 HiddenSectionBytes = 96;

enum class Kind {
    Root,
    Cell,
    Format,
    Size, // a column's width or a row's height
    Hidden, // a hidden row or column
    Listed, // a merged header row or row-header column
    HeaderText, // a column's title, or a row's header text
    ExtraRowHeaderText,
    Merge,
    Value,
    Other,
};

enum class Layer { Column, Row, Cell, Range, Other };

// Whether the units of name from at on are those of text (name holds that many).
inline bool unitsAre(XmlUnits name, qsizetype at, QLatin1StringView text)
{
    for (qsizetype k = 0; k < text.size(); ++k)
        if (name[at + k] != char16_t(uchar(text.data()[k])))
            return false;
    return true;
}

inline bool named(XmlUnits name, QLatin1StringView what)
{
    return name.size() == what.size() && unitsAre(name, 0, what);
}

bool named(XmlUnits name, QLatin1StringView what, QLatin1StringView suffix)
{
    return name.size() == what.size() + suffix.size() && unitsAre(name, 0, what)
        && unitsAre(name, what.size(), suffix);
}

Kind kindOf(XmlUnits name)
{
    const struct {
        QLatin1StringView name;
        Kind kind;
    } kinds[] = {
        { tag::Cell, Kind::Cell },
        { tag::Format, Kind::Format },
        { tag::ColWidth, Kind::Size },
        { tag::RowHeight, Kind::Size },
        { tag::HiddenCol, Kind::Hidden },
        { tag::HiddenRow, Kind::Hidden },
        { tag::MergedRowHeaderCol, Kind::Listed },
        { tag::MergedHeaderRow, Kind::Listed },
        { tag::HeaderText, Kind::HeaderText },
        { tag::RowHeaderText, Kind::HeaderText },
        { tag::ExtraRowHeaderText, Kind::ExtraRowHeaderText },
        { tag::Merge, Kind::Merge },
        { tag::Value, Kind::Value },
    };
    for (const auto& k : kinds)
        if (named(name, k.name))
            return k.kind;
    return Kind::Other;
}

bool endsInBase64(XmlUnits name)
{
    const qsizetype n = sheetxml::Base64Suffix.size();
    return name.size() > n && unitsAre(name, name.size() - n, sheetxml::Base64Suffix);
}

// A row or column as the sheet's own reader takes it: plain digits, as short as the writer writes them;
// -1 for anything else.
qint64 wholeNumber(XmlUnits value)
{
    if (value.size() == 0 || value.size() > 9)
        return -1;
    return value.visit([&](const auto* units) {
        qint64 n = 0;
        for (qsizetype k = 0; k < value.size(); ++k) {
            if (units[k] < '0' || units[k] > '9')
                return qint64(-1);
            n = 10 * n + (units[k] - '0');
        }
        return n;
    });
}

// A cell's text the sheet keeps as a number without a text (numberText's form, or that form carried by
// trailing zeros); decimals: whether its text shows decimals of its own.
bool keptAsNumber(XmlUnits value, bool& decimals)
{
    constexpr qsizetype MostNumberUnits = 64;
    if (value.size() == 0 || value.size() > MostNumberUnits)
        return false;
    double v = 0;
    int shown = 0;
    const bool number = value.visit([&](const auto* units) {
        if constexpr (sizeof(*units) == 1) {
            // UTF-8 as it stands: a byte past ASCII is never a digit, a sign or a point.
            return basic::tryPaddedNumberText(
                std::string_view(reinterpret_cast<const char*>(units), size_t(value.size())), v, shown);
        } else {
            char text[MostNumberUnits];
            for (qsizetype k = 0; k < value.size(); ++k) {
                if (units[k] > 127)
                    return false;
                text[k] = char(units[k]);
            }
            return basic::tryPaddedNumberText(std::string_view(text, size_t(value.size())), v, shown);
        }
    });
    decimals = shown > 0;
    return number;
}

// A text the sheet keeps from an attribute: its units as written, or, in Base64, the UTF-8 it carries
// made a text (room for a unit a byte).
qint64 keptTextBytes(XmlUnits value, bool base64)
{
    return ownTextBytes(base64 ? 3 * (value.size() / 4) + 3 : value.size());
}

class SheetXmlWeigher final : public basic::XmlWatcher {
public:
    qint64 kept = 0;
    qint64 shown = 0;
    qint64 mostValues = 0;

    bool element(XmlUnits name, int depth) override
    {
        endElement();
        // A cell is by far the most frequent, and told first.
        kind_ = depth == 1           ? Kind::Root
            : depth != 2             ? Kind::Other
            : named(name, tag::Cell) ? Kind::Cell
                                     : kindOf(name);
        return true;
    }
    bool attribute(XmlUnits name, XmlUnits value) override
    {
        units_ += value.size();
        // Told apart by their length first: every attribute of every cell passes here.
        if (name.size() == 3) {
            if (named(name, attr::Col))
                col_ = wholeNumber(value);
            else if (named(name, attr::Row))
                row_ = wholeNumber(value);
            return true;
        }
        if (name.size() == 4 && named(name, attr::Text)) {
            hasText_ = true;
            plainNumber_ = keptAsNumber(value, decimals_);
            plainEmpty_ = value.size() == 0;
            plainUnits_ = value.size();
            return true;
        }
        return otherAttribute(name, value);
    }
    bool text(XmlUnits, int) override { return true; }

private:
    // An attribute but a row, a column or a plain text.
    bool otherAttribute(XmlUnits name, XmlUnits value)
    {
        if (kind_ == Kind::Root && name.size() == 7
            && (named(name, attr::MaxRows) || named(name, attr::MaxCols))) {
            // The reader takes what it can read of it, at most MaxGridSize; one it cannot read leaves the
            // sheet's 500.
            const qint64 n = wholeNumber(value);
            (named(name, attr::MaxRows) ? rows_ : cols_)
                = n < 0 ? qint64(MaxGridSize) : std::min<qint64>(n, MaxGridSize);
            return true;
        }
        const bool base64 = endsInBase64(name);
        if (base64)
            base64Units_ += value.size();
        if (base64 && named(name, attr::Text, Base64Suffix)) {
            hasText_ = true;
            base64Text_ = true;
            textBytes_ += keptTextBytes(value, true);
            return true;
        }
        if (kind_ == Kind::Format && named(name, attr::Layer)) {
            layer_ = named(value, layer::Column) ? Layer::Column
                : named(value, layer::Row)       ? Layer::Row
                : named(value, layer::Cell)      ? Layer::Cell
                : named(value, layer::Range)     ? Layer::Range
                                                 : Layer::Other;
            return true;
        }
        if (named(name, attr::Picture)) {
            // Its bytes, Base64 taken off.
            textBytes_ += heapBlock(16 + 3 * (value.size() / 4) + 4);
            base64Units_ += value.size();
            return true;
        }
        // The other free texts a sheet keeps: a format's font, currency symbol and button text, a value's
        // name, the sheet's tag.
        const bool freeText
            = (kind_ == Kind::Format
                  && (named(name, attr::FontName) || named(name, attr::FontName, Base64Suffix)
                      || named(name, attr::CurrencySymbol) || named(name, attr::CurrencySymbol, Base64Suffix)
                      || named(name, attr::ButtonText) || named(name, attr::ButtonText, Base64Suffix)))
            || (kind_ == Kind::Value && (named(name, attr::Name) || named(name, attr::Name, Base64Suffix)))
            || (kind_ == Kind::Root && (named(name, attr::Tag) || named(name, attr::Tag, Base64Suffix)));
        if (freeText)
            textBytes_ += keptTextBytes(value, base64);
        return true;
    }

public:
    // The element last told, once its attributes are all told.
    void endElement()
    {
        mostValues = std::max(mostValues, ValueUnitBytes * units_ + Base64UnitBytes * base64Units_);
        switch (kind_) {
        case Kind::Root:
            kept += textBytes_;
            shown += ShownSectionBytes * (rows_ + cols_);
            break;
        case Kind::Cell:
            endCell();
            break;
        case Kind::Format:
            kept += textBytes_ + formatBytes();
            break;
        case Kind::Size:
            kept += treeNode<std::pair<const int, double>>();
            shown += SizedSectionBytes;
            break;
        case Kind::Hidden:
            kept += treeNode<int>();
            shown += HiddenSectionBytes;
            break;
        case Kind::Listed:
            kept += treeNode<int>();
            break;
        case Kind::ExtraRowHeaderText:
            kept += treeNode<std::pair<const int, std::map<int, QString>>>();
            [[fallthrough]];
        case Kind::HeaderText:
            kept += treeNode<std::pair<const int, QString>>() + textBytes_ + plainTextBytes();
            break;
        case Kind::Merge:
            if (merges_ < MostMerges) {
                ++merges_;
                kept += MergeBytes;
            }
            break;
        case Kind::Value:
            kept += treeNode<std::pair<const QString, QString>>() + textBytes_ + plainTextBytes();
            break;
        case Kind::Other:
            break;
        }
        kind_ = Kind::Other;
        col_ = row_ = -1;
        layer_ = Layer::Other;
        units_ = base64Units_ = textBytes_ = 0;
        plainUnits_ = -1;
        hasText_ = base64Text_ = plainNumber_ = plainEmpty_ = decimals_ = false;
    }

private:
    struct ColumnCells {
        CellColumn::Growth growth;
        // A cell came where the column held rows after it, or one was emptied: the column's pages are no
        // longer what its cells in turn make, and each cell after is charged the most a put may take.
        bool disordered = false;
    };

    Kind kind_ = Kind::Other;
    qint64 col_ = -1;
    qint64 row_ = -1;
    Layer layer_ = Layer::Other;
    qint64 units_ = 0;
    qint64 base64Units_ = 0;
    qint64 textBytes_ = 0; // the element's texts the sheet keeps, but a plain "text"
    qint64 plainUnits_ = -1; // of a plain "text", -1 when there is none
    bool hasText_ = false;
    bool base64Text_ = false;
    bool plainNumber_ = false;
    bool plainEmpty_ = false;
    bool decimals_ = false;
    std::map<qint64, ColumnCells> columns_;
    qint64 lastCol_ = -1;
    ColumnCells* last_ = nullptr;
    std::set<qint64> formatColumns_;
    qint64 merges_ = 0;
    qint64 ranges_ = 0;
    qint64 rows_ = 500; // the sheet's, as the reader takes them from its root
    qint64 cols_ = 500;

    qint64 plainTextBytes() const { return plainUnits_ < 0 ? 0 : ownTextBytes(plainUnits_); }

    ColumnCells& column(qint64 col)
    {
        if (col == lastCol_ && last_)
            return *last_;
        auto [it, added] = columns_.try_emplace(col);
        if (added)
            kept += CellColumn::Growth::columnBytes();
        lastCol_ = col;
        last_ = &it->second;
        return it->second;
    }

    void endCell()
    {
        // A Base64 text is read whatever the plain one says; either is kept as a text, or as a number
        // where the own reader sees one.
        const bool number = !base64Text_ && plainNumber_;
        const bool empty = !hasText_ || (!base64Text_ && plainEmpty_);
        const qint64 textBytes = number ? 0 : base64Text_ ? textBytes_ : plainTextBytes();
        if (col_ < 0 || row_ < 0) {
            // Not in the writer's plain digits: the reader reads it its own way.
            if (!empty)
                kept += CellColumn::Growth::anywhereBytes() + textBytes;
            return;
        }
        ColumnCells& c = column(col_);
        const int row = int(row_);
        if (empty) {
            // Empties a cell the column may hold.
            c.disordered = c.disordered || !c.growth.past(row);
            return;
        }
        if (c.disordered || !c.growth.past(row)) {
            c.disordered = true;
            kept += CellColumn::Growth::anywhereBytes() + textBytes;
            return;
        }
        kept += number ? c.growth.number(row, decimals_) : c.growth.text(row) + textBytes;
    }

    // A format's record where its layer keeps it (the sheet's own is one, merged into).
    qint64 formatBytes()
    {
        switch (layer_) {
        case Layer::Column:
        case Layer::Row:
            return treeNode<std::pair<const int, FormatRecord>>();
        case Layer::Cell: {
            qint64 w = treeNode<std::pair<const int, SharedFormat>>()
                + heapBlock(16 + qint64(sizeof(FormatRecord)));
            if (formatColumns_.insert(col_).second)
                w += treeNode<std::pair<const int, std::map<int, SharedFormat>>>();
            return w;
        }
        case Layer::Range:
            if (ranges_ >= MostRanges)
                return 0;
            ++ranges_;
            return 2 * qint64(sizeof(RangeFormat));
        case Layer::Other:
            break;
        }
        return 0;
    }
};

} // namespace

std::optional<SheetXmlCharge> sheetXmlCharge(
    const QByteArray& xml, const std::function<bool()>* keepGoing, QString* why)
{
    SheetXmlWeigher weigher;
    QString decoded;
    const basic::XmlLook look
        = basic::lookAtXml(xml, sheetxml::MostAttributes, &weigher, keepGoing, &decoded);
    if (!look.ok()) {
        if (why)
            *why = look.fault == basic::XmlFault::Stopped ? QString() : sheetLookRefusal(look);
        return std::nullopt;
    }
    weigher.endElement();
    return SheetXmlCharge { weigher.kept, DecodedUnitBytes * qint64(decoded.size()) + weigher.mostValues,
        weigher.shown };
}

} // namespace grid
