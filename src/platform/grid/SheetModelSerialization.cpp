// SheetModel: the versioned XML form of a whole sheet that project files store.
#include "platform/basic/XmlText.h"
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetModel.h"

#include <QXmlStreamReader>
#include <QtDebug>

#include <charconv>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace grid {

namespace {

constexpr int FormatVersion = 1;
// Each merge read is checked against those kept; a file stating more than any sheet needs is cut here.
constexpr size_t MaxMergesRead = 10000;

// Element and attribute names: each is written and read through the same constant.
namespace tag {
constexpr auto Sheet = QLatin1StringView("OrvexSheet");
constexpr auto Selection = QLatin1StringView("Selection");
constexpr auto Format = QLatin1StringView("Format");
constexpr auto ColWidth = QLatin1StringView("ColWidth");
constexpr auto RowHeight = QLatin1StringView("RowHeight");
constexpr auto HiddenCol = QLatin1StringView("HiddenCol");
constexpr auto HiddenRow = QLatin1StringView("HiddenRow");
constexpr auto HeaderText = QLatin1StringView("HeaderText");
constexpr auto RowHeaderText = QLatin1StringView("RowHeaderText");
constexpr auto ExtraRowHeaderText = QLatin1StringView("ExtraRowHeaderText");
constexpr auto MergedRowHeaderCol = QLatin1StringView("MergedRowHeaderCol");
constexpr auto MergedHeaderRow = QLatin1StringView("MergedHeaderRow");
constexpr auto Cell = QLatin1StringView("Cell");
constexpr auto Merge = QLatin1StringView("Merge");
constexpr auto Value = QLatin1StringView("Value");
} // namespace tag

namespace attr {
constexpr auto Version = QLatin1StringView("version");
constexpr auto MaxCols = QLatin1StringView("maxCols");
constexpr auto MaxRows = QLatin1StringView("maxRows");
constexpr auto ColHeaderRows = QLatin1StringView("colHeaderRows");
constexpr auto AutoText = QLatin1StringView("colHeadersAutoText");
constexpr auto AutoTextIndex = QLatin1StringView("colHeadersAutoTextIndex");
constexpr auto RowHeaderCols = QLatin1StringView("rowHeaderCols");
constexpr auto RowAutoText = QLatin1StringView("rowHeadersAutoText");
constexpr auto DefaultColWidth = QLatin1StringView("defaultColWidth");
constexpr auto DefaultRowHeight = QLatin1StringView("defaultRowHeight");
constexpr auto UserColAction = QLatin1StringView("userColAction");
constexpr auto AllowDragDrop = QLatin1StringView("allowDragDrop");
constexpr auto ClipboardOptions = QLatin1StringView("clipboardOptions");
constexpr auto Tag = QLatin1StringView("tag");
constexpr auto LastStamp = QLatin1StringView("lastStamp");
constexpr auto Col = QLatin1StringView("col");
constexpr auto Row = QLatin1StringView("row");
constexpr auto Col2 = QLatin1StringView("col2");
constexpr auto Row2 = QLatin1StringView("row2");
constexpr auto Block = QLatin1StringView("block");
constexpr auto ActiveCol = QLatin1StringView("activeCol");
constexpr auto ActiveRow = QLatin1StringView("activeRow");
constexpr auto Layer = QLatin1StringView("layer");
constexpr auto Width = QLatin1StringView("width");
constexpr auto Height = QLatin1StringView("height");
constexpr auto Text = QLatin1StringView("text");
constexpr auto Name = QLatin1StringView("name");
// Format fields; each has a companion "<name>At" with the setting's sequence number.
constexpr auto FontName = QLatin1StringView("fontName");
constexpr auto FontSize = QLatin1StringView("fontSize");
constexpr auto Bold = QLatin1StringView("bold");
constexpr auto Italic = QLatin1StringView("italic");
constexpr auto Underline = QLatin1StringView("underline");
constexpr auto ForeColor = QLatin1StringView("foreColor");
constexpr auto BackColor = QLatin1StringView("backColor");
constexpr auto HAlign = QLatin1StringView("hAlign");
constexpr auto MaxTextLength = QLatin1StringView("maxTextLength");
constexpr auto CellKind = QLatin1StringView("cellKind");
constexpr auto DecPlaces = QLatin1StringView("decPlaces");
constexpr auto ShowSeparator = QLatin1StringView("showSeparator");
constexpr auto ShowSymbol = QLatin1StringView("showSymbol");
constexpr auto CurrencySymbol = QLatin1StringView("currencySymbol");
constexpr auto CharSet = QLatin1StringView("charSet");
constexpr auto ButtonText = QLatin1StringView("buttonText");
constexpr auto ButtonShadow = QLatin1StringView("buttonShadow");
constexpr auto Picture = QLatin1StringView("picture");
} // namespace attr

namespace layer {
constexpr auto Sheet = QLatin1StringView("sheet");
constexpr auto Column = QLatin1StringView("column");
constexpr auto Row = QLatin1StringView("row");
constexpr auto Range = QLatin1StringView("range");
constexpr auto Cell = QLatin1StringView("cell");
} // namespace layer

// Cell kinds by name, so a stored file does not depend on the enum's order.
const std::pair<CellKind, QLatin1StringView> kindNames[] = {
    { CellKind::General, QLatin1StringView("general") },
    { CellKind::Number, QLatin1StringView("number") },
    { CellKind::Currency, QLatin1StringView("currency") },
    { CellKind::Text, QLatin1StringView("text") },
    { CellKind::Button, QLatin1StringView("button") },
    { CellKind::Picture, QLatin1StringView("picture") },
};

QString num(double v)
{
    return QString::number(v, 'g', 17);
}
QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Every free text goes through the one check of basic::xmlCanCarry; a text XML cannot carry is
// stored as Base64 of its UTF-8 under the attribute's name with this suffix ("text" -> "textBase64").
constexpr auto Base64Suffix = QLatin1StringView("Base64");
constexpr auto StampSuffix = QLatin1StringView("At");

QString base64Name(QLatin1StringView name)
{
    return name + Base64Suffix;
}

// The sheet's XML straight into UTF-8 bytes, in the form QXmlStreamWriter gives it without indentation
// (the same escapes, empty elements closed with "/>"); the parts of a big sheet are mostly cells, and
// QXmlStreamWriter encodes and copies every piece of every attribute on its own. SheetXmlIn below reads
// exactly this form back.
class SheetXmlOut {
public:
    QByteArray bytes;

    void writeStartDocument() { bytes += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; }
    void writeStartElement(QLatin1StringView name)
    {
        finishStart();
        bytes += '<';
        appendLatin1(name);
        open_.push_back(name);
        inStart_ = true;
        inEmpty_ = false;
    }
    void writeEmptyElement(QLatin1StringView name)
    {
        finishStart();
        bytes += '<';
        appendLatin1(name);
        inStart_ = inEmpty_ = true;
    }
    void writeEndElement()
    {
        if (open_.empty())
            return;
        const QLatin1StringView name = open_.back();
        open_.pop_back();
        if (inStart_ && !inEmpty_) {
            bytes += "/>";
            inStart_ = false;
            return;
        }
        finishStart();
        bytes += "</";
        appendLatin1(name);
        bytes += '>';
    }
    void writeEndDocument()
    {
        while (!open_.empty())
            writeEndElement();
        finishStart();
        bytes += '\n';
    }
    // A free value, escaped; the name (with an optional suffix) is one of ours.
    void writeAttribute(QLatin1StringView name, QStringView value, QLatin1StringView suffix = {})
    {
        startAttribute(name, suffix);
        appendEscaped(value);
        bytes += '"';
    }
    // A value of our own: a constant name or digits, nothing to escape.
    void writeAttribute(QLatin1StringView name, QLatin1StringView value, QLatin1StringView suffix = {})
    {
        startAttribute(name, suffix);
        appendLatin1(value);
        bytes += '"';
    }
    void writeNumber(QLatin1StringView name, qint64 value, QLatin1StringView suffix = {})
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        writeAttribute(name, QLatin1StringView(digits, end - digits), suffix);
    }
    // A character XML 1.0 cannot hold was handed in: the file would not read back.
    bool hasError() const { return failed_; }

private:
    std::vector<QLatin1StringView> open_;
    bool inStart_ = false;
    bool inEmpty_ = false;
    bool failed_ = false;

    void appendLatin1(QLatin1StringView text) { bytes.append(text.data(), text.size()); }
    void startAttribute(QLatin1StringView name, QLatin1StringView suffix)
    {
        bytes += ' ';
        appendLatin1(name);
        appendLatin1(suffix);
        bytes += "=\"";
    }
    void finishStart()
    {
        if (!inStart_)
            return;
        bytes += inEmpty_ ? "/>" : ">";
        inStart_ = inEmpty_ = false;
    }
    // Markup characters, and tab and line breaks (an attribute would lose them), as character references;
    // runs of plain ASCII copied as they are, the rest encoded as UTF-8.
    void appendEscaped(QStringView text)
    {
        qsizetype plainFrom = 0;
        bool plainAscii = true;
        auto flushPlain = [&](qsizetype to) {
            if (to <= plainFrom)
                return;
            const QStringView plain = text.sliced(plainFrom, to - plainFrom);
            if (!plainAscii) {
                bytes += plain.toUtf8();
                return;
            }
            const qsizetype at = bytes.size();
            bytes.resize(at + plain.size());
            char* p = bytes.data() + at;
            for (const QChar c : plain)
                *p++ = char(c.unicode());
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u >= 0x80) {
                plainAscii = false;
                if (u == 0xFFFE || u == 0xFFFF)
                    failed_ = true;
                else if (QChar::isSurrogate(u)) {
                    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                        ++i;
                    else
                        failed_ = true;
                }
                continue;
            }
            const char* escape = nullptr;
            switch (u) {
            case u'<': escape = "&lt;"; break;
            case u'>': escape = "&gt;"; break;
            case u'&': escape = "&amp;"; break;
            case u'"': escape = "&quot;"; break;
            case u'\n': escape = "&#10;"; break;
            case u'\r': escape = "&#13;"; break;
            case u'\t': escape = "&#9;"; break;
            default:
                if (u < 0x20)
                    failed_ = true;
                continue;
            }
            flushPlain(i);
            bytes += escape;
            plainFrom = i + 1;
            plainAscii = true;
        }
        flushPlain(text.size());
    }
};

// Every free text goes through the one check of basic::xmlCanCarry, as basic::writeXmlText does.
void writeFreeText(SheetXmlOut& w, QLatin1StringView name, const QString& text)
{
    if (basic::xmlCanCarry(text))
        w.writeAttribute(name, text);
    else
        w.writeAttribute(name, QLatin1StringView(basic::withoutLoneSurrogates(text).toUtf8().toBase64()), Base64Suffix);
}


void writeText(SheetXmlOut& w, const QString& text)
{
    writeFreeText(w, attr::Text, text);
}

template <class T, class ToText>
void writeField(SheetXmlOut& w, QLatin1StringView name, const Stamped<T>& f, ToText toText)
{
    if (f.stamp == 0)
        return;
    w.writeAttribute(name, toText(f.value));
    w.writeNumber(name, qint64(f.stamp), StampSuffix);
}

void writeRecord(SheetXmlOut& w, const FormatRecord& r)
{
    if (r.fontName.stamp != 0) {
        writeFreeText(w, attr::FontName, r.fontName.value);
        w.writeNumber(attr::FontName, qint64(r.fontName.stamp), StampSuffix);
    }
    writeField(w, attr::FontSize, r.fontSize, num);
    writeField(w, attr::Bold, r.bold, flag);
    writeField(w, attr::Italic, r.italic, flag);
    writeField(w, attr::Underline, r.underline, flag);
    writeField(w, attr::ForeColor, r.foreColor, [](quint32 v) { return QString::number(v); });
    writeField(w, attr::BackColor, r.backColor, [](quint32 v) { return QString::number(v); });
    writeField(w, attr::HAlign, r.hAlign, [](HAlign v) { return QString::number(int(v)); });
    writeField(w, attr::MaxTextLength, r.maxTextLength, [](int v) { return QString::number(v); });
    if (r.cellType.stamp != 0) {
        const CellType& t = r.cellType.value;
        QString kind;
        for (const auto& [k, name] : kindNames)
            if (k == t.kind)
                kind = name;
        w.writeAttribute(attr::CellKind, kind);
        w.writeNumber(attr::CellKind, qint64(r.cellType.stamp), StampSuffix);
        w.writeAttribute(attr::DecPlaces, QString::number(t.decPlaces));
        w.writeAttribute(attr::ShowSeparator, flag(t.showSeparator));
        w.writeAttribute(attr::ShowSymbol, flag(t.showSymbol));
        writeFreeText(w, attr::CurrencySymbol, t.currencySymbol);
        w.writeAttribute(attr::CharSet, QString::number(int(t.charSet)));
        writeFreeText(w, attr::ButtonText, t.buttonText);
        if (t.buttonShadow != 0)
            w.writeAttribute(attr::ButtonShadow, QString::number(t.buttonShadow));
        if (!t.picture.isEmpty())
            w.writeAttribute(attr::Picture, QString::fromLatin1(t.picture.toBase64()));
    }
}


void writeFormat(SheetXmlOut& w, QLatin1StringView layerName, const FormatRecord& r,
    std::initializer_list<std::pair<QLatin1StringView, int>> position)
{
    if (r.empty())
        return;
    w.writeStartElement(tag::Format);
    w.writeAttribute(attr::Layer, layerName);
    for (const auto& [name, value] : position)
        w.writeNumber(name, value);
    writeRecord(w, r);
    w.writeEndElement();
}


// --- Reading --------------------------------------------------------------------------------------------
// One reading code serves two attribute lists: QXmlStreamReader's, and SheetXmlAttrs, which the sheet's
// own reader fills straight from the bytes. Both are asked through attrValue / attrPresent / readFreeText.

QStringView attrValue(const QXmlStreamAttributes& a, QLatin1StringView name, QLatin1StringView suffix = {})
{
    return suffix.isEmpty() ? a.value(name) : a.value(QString(name + suffix));
}

bool attrPresent(const QXmlStreamAttributes& a, QLatin1StringView name, QLatin1StringView suffix = {})
{
    return suffix.isEmpty() ? a.hasAttribute(name) : a.hasAttribute(QString(name + suffix));
}

QString readFreeText(const QXmlStreamAttributes& a, QLatin1StringView name, const QString& fallback = {})
{
    return basic::readXmlText(a, name, base64Name(name), fallback);
}

// The attributes of one element as the own reader found them: names point into the file's bytes, values
// are decoded into one UTF-16 buffer that is kept from element to element.
class SheetXmlAttrs {
public:
    SheetXmlAttrs() { text_.reserve(512); } // never a null buffer: a present empty value is no null text

    void clear()
    {
        entries_.clear();
        text_.clear();
    }
    bool has(QLatin1StringView name, QLatin1StringView suffix = {}) const { return find(name, suffix) != nullptr; }
    QStringView value(QLatin1StringView name, QLatin1StringView suffix = {}) const
    {
        const Entry* e = find(name, suffix);
        return e ? QStringView(text_.data() + e->from, e->size) : QStringView();
    }
    void beginValue(QLatin1StringView name) { entries_.push_back(Entry { name, qsizetype(text_.size()), 0 }); }
    void endValue() { entries_.back().size = qsizetype(text_.size()) - entries_.back().from; }
    std::vector<char16_t>& text() { return text_; }

private:
    struct Entry {
        QLatin1StringView name;
        qsizetype from;
        qsizetype size;
    };
    std::vector<Entry> entries_;
    std::vector<char16_t> text_;

    // A format element asks for some forty names among its attributes: lengths and first letters are
    // compared before whole names.
    const Entry* find(QLatin1StringView name, QLatin1StringView suffix) const
    {
        const qsizetype size = name.size() + suffix.size();
        const char first = name.isEmpty() ? '\0' : *name.data();
        for (const Entry& e : entries_) {
            if (e.name.size() != size || (size > 0 && *e.name.data() != first))
                continue;
            if (std::equal(name.begin(), name.end(), e.name.begin())
                && std::equal(suffix.begin(), suffix.end(), e.name.begin() + name.size()))
                return &e;
        }
        return nullptr;
    }
};

QStringView attrValue(const SheetXmlAttrs& a, QLatin1StringView name, QLatin1StringView suffix = {})
{
    return a.value(name, suffix);
}

bool attrPresent(const SheetXmlAttrs& a, QLatin1StringView name, QLatin1StringView suffix = {})
{
    return a.has(name, suffix);
}

// As basic::readXmlText reads QXmlStreamReader's attributes.
QString readFreeText(const SheetXmlAttrs& a, QLatin1StringView name, const QString& fallback = {})
{
    if (a.has(name, Base64Suffix))
        return basic::withoutLoneSurrogates(
            QString::fromUtf8(QByteArray::fromBase64(a.value(name, Base64Suffix).toLatin1())));
    if (a.has(name))
        return basic::withoutLoneSurrogates(a.value(name).toString());
    return fallback;
}

template <class A> bool hasFreeText(const A& a, QLatin1StringView name)
{
    return attrPresent(a, name) || attrPresent(a, name, Base64Suffix);
}

template <class A> QString readText(const A& a)
{
    return readFreeText(a, attr::Text);
}

template <class A, class T, class FromText>
void readField(const A& a, QLatin1StringView name, Stamped<T>& f, FromText fromText)
{
    if (!attrPresent(a, name))
        return;
    f.value = fromText(attrValue(a, name));
    f.stamp = attrValue(a, name, StampSuffix).toULongLong();
    if (f.stamp == 0)
        f.stamp = 1; // a field present without its sequence number still counts as set
}

template <class A> FormatRecord readRecord(const A& a)
{
    FormatRecord r;
    if (hasFreeText(a, attr::FontName)) {
        r.fontName.value = readFreeText(a, attr::FontName);
        r.fontName.stamp = std::max<quint64>(attrValue(a, attr::FontName, StampSuffix).toULongLong(), 1);
    }
    bool sizeOk = false;
    const double size = attrValue(a, attr::FontSize).toDouble(&sizeOk);
    if (sizeOk && std::isfinite(size)) // a size that is no number is no setting
        readField(a, attr::FontSize, r.fontSize, [&](QStringView) { return std::clamp(size, 1.0, MaxFontSize); });
    readField(a, attr::Bold, r.bold, [](QStringView v) { return v == u"1"; });
    readField(a, attr::Italic, r.italic, [](QStringView v) { return v == u"1"; });
    readField(a, attr::Underline, r.underline, [](QStringView v) { return v == u"1"; });
    readField(a, attr::ForeColor, r.foreColor, [](QStringView v) { return quint32(v.toULong()); });
    readField(a, attr::BackColor, r.backColor, [](QStringView v) { return quint32(v.toULong()); });
    readField(a, attr::HAlign, r.hAlign, [](QStringView v) { return HAlign(std::clamp(v.toInt(), 0, 2)); });
    readField(a, attr::MaxTextLength, r.maxTextLength, [](QStringView v) { return std::max(v.toInt(), 0); });
    readField(a, attr::CellKind, r.cellType, [&](QStringView v) {
        CellType t;
        for (const auto& [k, name] : kindNames)
            if (v == name)
                t.kind = k;
        t.decPlaces = attrValue(a, attr::DecPlaces).toInt();
        t.showSeparator = attrValue(a, attr::ShowSeparator) == u"1";
        t.showSymbol = attrValue(a, attr::ShowSymbol) == u"1";
        t.currencySymbol = readFreeText(a, attr::CurrencySymbol, t.currencySymbol);
        t.charSet = CharSet(std::clamp(attrValue(a, attr::CharSet).toInt(), 0, 3));
        t.buttonText = readFreeText(a, attr::ButtonText);
        t.buttonShadow = std::clamp(attrValue(a, attr::ButtonShadow).toInt(), 0, MaxButtonShadow);
        t.picture = QByteArray::fromBase64(attrValue(a, attr::Picture).toLatin1());
        return t;
    });
    return r;
}

template <class A> int intAttr(const A& a, QLatin1StringView name, int fallback)
{
    const QStringView v = attrValue(a, name);
    if constexpr (std::is_same_v<A, SheetXmlAttrs>) {
        // Rows and columns as the writer gives them, plain digits, need no general number parser.
        if (!v.isEmpty() && v.size() <= 9) {
            int x = 0;
            for (const QChar c : v) {
                const char16_t u = c.unicode();
                if (u < u'0' || u > u'9') {
                    x = -1;
                    break;
                }
                x = x * 10 + int(u - u'0');
            }
            if (x >= 0)
                return x;
        }
    }
    bool ok = false;
    const int x = v.toInt(&ok);
    return ok ? x : fallback;
}

template <class A> double doubleAttr(const A& a, QLatin1StringView name, double fallback)
{
    bool ok = false;
    const double v = attrValue(a, name).toDouble(&ok);
    return ok ? v : fallback;
}

// A sheet being read: its new contents and the highest format sequence number seen so far.
struct SheetRead {
    SheetData* n = nullptr;
    quint64 lastStamp = 0;
};

// The root's attributes (its version already checked).
template <class A> void readSheetRoot(SheetRead& s, const A& a)
{
    SheetData& n = *s.n;
    n.maxCols = std::clamp(intAttr(a, attr::MaxCols, n.maxCols), 0, MaxGridSize);
    n.maxRows = std::clamp(intAttr(a, attr::MaxRows, n.maxRows), 0, MaxGridSize);
    n.colHeaderRows = std::clamp(intAttr(a, attr::ColHeaderRows, n.colHeaderRows), 0, 2);
    n.colHeadersAutoText = std::clamp(intAttr(a, attr::AutoText, n.colHeadersAutoText), 0, 2);
    n.colHeadersAutoTextIndex = std::clamp(intAttr(a, attr::AutoTextIndex, n.colHeadersAutoTextIndex), 0, 1);
    n.defaultColWidth = saneSize(doubleAttr(a, attr::DefaultColWidth, n.defaultColWidth), MaxColWidth, n.defaultColWidth);
    n.defaultRowHeight
        = saneSize(doubleAttr(a, attr::DefaultRowHeight, n.defaultRowHeight), MaxRowHeight, n.defaultRowHeight);
    n.userColAction = intAttr(a, attr::UserColAction, n.userColAction);
    n.allowDragDrop = attrValue(a, attr::AllowDragDrop) == u"1";
    n.clipboardOptions = intAttr(a, attr::ClipboardOptions, n.clipboardOptions);
    n.tag = readFreeText(a, attr::Tag);
    n.rowHeaderCols = std::clamp(intAttr(a, attr::RowHeaderCols, n.rowHeaderCols), 1, MaxRowHeaderCols);
    n.rowHeadersAutoText = attrValue(a, attr::RowAutoText) != u"0";
    s.lastStamp = attrValue(a, attr::LastStamp).toULongLong();
}

// A data cell's text. The own reader hands a number straight to the sheet, without the text it would
// be made again from; SheetData::putText takes such a text the same way.
void readCellText(SheetData& n, int col, int row, const QXmlStreamAttributes& a)
{
    n.putText(col, row, readText(a));
}

void readCellText(SheetData& n, int col, int row, const SheetXmlAttrs& a)
{
    if (!a.has(attr::Text, Base64Suffix)) {
        const QStringView text = a.value(attr::Text);
        double v = 0;
        if (!text.isEmpty() && basic::tryNumberTextValue(text, v)) {
            n.putKeptNumber(col, row, v);
            return;
        }
    }
    n.putText(col, row, readText(a));
}

// One element inside the root; false for a name that is none of the sheet's elements.
template <class Name, class A> bool readSheetChild(SheetRead& s, Name name, const A& a)
{
    SheetData& n = *s.n;
    auto dataCol = [&](int c) { return c >= 1 && c <= n.maxCols; };
    auto dataRow = [&](int row) { return row >= 1 && row <= n.maxRows; };
    auto anyRow = [&](int row) { return dataRow(row) || isHeaderRow(row); };
    auto anyCol = [&](int c) { return (c >= 0 && c <= n.maxCols) || isExtraRowHeaderCol(c, n.rowHeaderCols); };

    const int col = intAttr(a, attr::Col, -2);
    const int row = intAttr(a, attr::Row, -2);
    if (name == tag::Cell) {
        if (dataCol(col) && dataRow(row))
            readCellText(n, col, row, a);
    } else if (name == tag::Format) {
        const FormatRecord rec = readRecord(a);
        s.lastStamp = std::max(s.lastStamp, rec.maxStamp());
        const auto lay = attrValue(a, attr::Layer);
        if (lay == layer::Sheet)
            n.formats.sheet().mergeNewer(rec);
        else if (lay == layer::Column && anyCol(col))
            n.formats.column(col) = rec;
        else if (lay == layer::Row && anyRow(row))
            n.formats.row(row) = rec;
        else if (lay == layer::Cell && anyCol(col) && anyRow(row))
            n.formats.setCell(col, row, rec);
        else if (lay == layer::Range && dataCol(col) && dataRow(row))
            // Far corners beyond the sheet would overflow when rows or columns are inserted.
            n.formats
                .addRange(col, row, std::clamp(intAttr(a, attr::Col2, col), col, n.maxCols),
                    std::clamp(intAttr(a, attr::Row2, row), row, n.maxRows))
                .record
                = rec;
    } else if (name == tag::ColWidth) {
        const double width = doubleAttr(a, attr::Width, n.defaultColWidth);
        if (anyCol(col) && std::isfinite(width))
            n.colWidths[col] = saneSize(width, MaxColWidth, n.defaultColWidth);
    } else if (name == tag::RowHeight) {
        const double height = doubleAttr(a, attr::Height, n.defaultRowHeight);
        if (anyRow(row) && std::isfinite(height))
            n.rowHeights[row] = saneSize(height, MaxRowHeight, n.defaultRowHeight);
    } else if (name == tag::HiddenCol) {
        if (anyCol(col))
            n.hiddenCols.insert(col);
    } else if (name == tag::HiddenRow) {
        if (anyRow(row))
            n.hiddenRows.insert(row);
    } else if (name == tag::HeaderText) {
        if (anyCol(col) && isHeaderRow(row))
            n.headerTexts[headerIndex(row)][col] = readText(a);
    } else if (name == tag::RowHeaderText) {
        if (dataRow(row))
            n.rowHeaderTexts[row] = readText(a);
    } else if (name == tag::ExtraRowHeaderText) {
        if (isExtraRowHeaderCol(col, n.rowHeaderCols) && dataRow(row))
            n.extraRowHeaderTexts[col][row] = readText(a);
    } else if (name == tag::MergedRowHeaderCol) {
        if (col >= 0 && col < MaxRowHeaderCols)
            n.mergedRowHeaderCols.insert(col);
    } else if (name == tag::MergedHeaderRow) {
        if (row == 0 || row == 1)
            n.mergedHeaderRows.insert(row);
    } else if (name == tag::Merge) {
        const Block m { col, row, intAttr(a, attr::Col2, col), intAttr(a, attr::Row2, row) };
        if (dataCol(col) && dataRow(row) && m.col2 >= col && m.row2 >= row && n.merges.size() < MaxMergesRead) {
            const Block clipped { col, row, std::min(m.col2, n.maxCols), std::min(m.row2, n.maxRows) };
            std::erase_if(n.merges, [&](const Block& o) {
                return o.col <= clipped.col2 && clipped.col <= o.col2 && o.row <= clipped.row2
                    && clipped.row <= o.row2;
            });
            n.merges.push_back(clipped);
        }
    } else if (name == tag::Value) {
        const QString valueName = readFreeText(a, attr::Name);
        const QString text = readText(a);
        if (!text.isEmpty()
            && (n.sheetValues.contains(valueName) || n.sheetValues.size() < size_t(SheetModel::MaxSheetValues)))
            n.sheetValues[valueName] = text;
    } else if (name == tag::Selection) {
        const Block sel { col, row, intAttr(a, attr::Col2, col), intAttr(a, attr::Row2, row) };
        auto pairOk = [](int a1, int a2, int max) {
            return (a1 == AllCells && a2 == AllCells) || (a1 >= 1 && a2 >= 1 && a1 <= max && a2 <= max);
        };
        if (pairOk(sel.col, sel.col2, n.maxCols) && pairOk(sel.row, sel.row2, n.maxRows)) {
            n.sel = sel;
            n.blockSelected = attrValue(a, attr::Block) == u"1";
        }
        n.activeCol = std::clamp(intAttr(a, attr::ActiveCol, 1), 1, std::max(n.maxCols, 1));
        n.activeRow = std::clamp(intAttr(a, attr::ActiveRow, 1), 1, std::max(n.maxRows, 1));
    } else {
        return false;
    }
    return true;
}

// The reference reader: QXmlStreamReader over the whole XML language. False with why set when the
// bytes are no sheet.
bool readSheetStream(const QByteArray& bytes, SheetRead& s, QString& why)
{
    QXmlStreamReader r(bytes);
    if (!r.readNextStartElement() || r.name() != tag::Sheet) {
        why = QStringLiteral("not a sheet");
        return false;
    }
    QXmlStreamAttributes a = r.attributes();
    bool versionOk = false;
    const int version = a.value(attr::Version).toInt(&versionOk);
    if (!versionOk || version < 1) {
        why = QStringLiteral("sheet without a format version");
        return false;
    }
    if (version > FormatVersion)
        qWarning() << "sheet format version" << version << "is newer than" << FormatVersion
                   << "; reading what is known";
    readSheetRoot(s, a);
    while (r.readNextStartElement()) {
        a = r.attributes();
        const auto name = r.name();
        if (!readSheetChild(s, name, a))
            qWarning() << "sheet: skipping unknown element" << name;
        r.skipCurrentElement();
    }
    if (r.hasError()) {
        why = r.errorString();
        return false;
    }
    return true;
}

// The sheet's own XML reader. It takes a file only in the form SheetXmlOut writes: that writer's XML
// declaration (or the one without an encoding, or none), the root's start tag, then empty elements one
// straight after another, each attribute after one blank as name="value", values in UTF-8 using the
// writer's escapes, the root's end tag and at most a line break. Anything else (other blanks or line
// breaks, comments, other declarations, elements it does not know, other references, characters
// QXmlStreamReader refuses, bytes after the end) makes it give up, and QXmlStreamReader reads the file
// from the start: what the two take, they read alike, and every refusal and its message stay
// QXmlStreamReader's.
class SheetXmlIn {
public:
    explicit SheetXmlIn(const QByteArray& bytes)
        : p_(bytes.constData())
        , end_(bytes.constData() + bytes.size())
    {
    }

    bool take(std::string_view literal)
    {
        if (size_t(end_ - p_) < literal.size() || std::memcmp(p_, literal.data(), literal.size()) != 0)
            return false;
        p_ += literal.size();
        return true;
    }
    // A name of ASCII letters and digits starting with a letter; empty when none starts here.
    QLatin1StringView name()
    {
        const char* from = p_;
        if (p_ == end_ || !isAsciiLetter(*p_))
            return QLatin1StringView(from, qsizetype(0));
        while (p_ != end_ && (isAsciiLetter(*p_) || (*p_ >= '0' && *p_ <= '9')))
            ++p_;
        return QLatin1StringView(from, p_ - from);
    }
    // The attributes of a start tag up to its "/>" (closed) or ">"; false when not in the writer's form.
    bool attributes(SheetXmlAttrs& a, bool& closed)
    {
        a.clear();
        for (;;) {
            if (take("/>")) {
                closed = true;
                return true;
            }
            if (take(">")) {
                closed = false;
                return true;
            }
            if (!take(" "))
                return false;
            const QLatin1StringView n = name();
            // "xml..." names are the namespace declarations QXmlStreamReader keeps apart, or reserved;
            // a repeated name is an error there.
            if (n.isEmpty() || n.startsWith(QLatin1StringView("xml"), Qt::CaseInsensitive) || !take("=\"")
                || a.has(n))
                return false;
            a.beginValue(n);
            if (!value(a.text()))
                return false;
            a.endValue();
        }
    }
    // The file ends here, or after one line break.
    bool atEnd() const { return p_ == end_ || (end_ - p_ == 1 && *p_ == '\n'); }

private:
    const char* p_;
    const char* end_;

    static bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // An attribute value up to and past its closing quote, decoded into out.
    bool value(std::vector<char16_t>& out)
    {
        while (p_ != end_) {
            const auto c = uchar(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c >= 0x20 && c <= 0x7F) {
                if (c == '&') {
                    if (!reference(out))
                        return false;
                    continue;
                }
                // A raw "<" is an error; a raw ">" is legal but never written.
                if (c == '<' || c == '>')
                    return false;
                out.push_back(char16_t(c));
                ++p_;
                continue;
            }
            // Raw tabs and line breaks (normalised to blanks in an attribute) and other controls.
            if (c < 0x80 || !utf8(out))
                return false;
        }
        return false;
    }
    bool reference(std::vector<char16_t>& out)
    {
        static constexpr std::pair<std::string_view, char16_t> references[] = { { "&lt;", u'<' },
            { "&gt;", u'>' }, { "&amp;", u'&' }, { "&quot;", u'"' }, { "&apos;", u'\'' }, { "&#10;", u'\n' },
            { "&#13;", u'\r' }, { "&#9;", u'\t' } };
        for (const auto& [text, c] : references) {
            if (take(text)) {
                out.push_back(c);
                return true;
            }
        }
        return false;
    }
    // One character of two to four bytes of well-formed UTF-8 that XML allows. Surrogates, overlong
    // forms and U+FFFE / U+FFFF are left to QXmlStreamReader.
    bool utf8(std::vector<char16_t>& out)
    {
        const auto* s = reinterpret_cast<const uchar*>(p_);
        const qsizetype left = end_ - p_;
        auto cont = [&](qsizetype i) { return i < left && (s[i] & 0xC0) == 0x80; };
        char32_t u = 0;
        qsizetype n = 0;
        if (s[0] >= 0xC2 && s[0] <= 0xDF && cont(1)) {
            u = char32_t(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
            n = 2;
        } else if (s[0] >= 0xE0 && s[0] <= 0xEF && cont(1) && cont(2)) {
            u = char32_t(s[0] & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
            n = 3;
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                return false;
        } else if (s[0] >= 0xF0 && s[0] <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            u = char32_t(s[0] & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6
                | (s[3] & 0x3F);
            n = 4;
            if (u < 0x10000 || u > 0x10FFFF)
                return false;
        } else {
            return false;
        }
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
        if (u < 0x10000) {
            out.push_back(char16_t(u));
        } else {
            out.push_back(char16_t(0xD800 + ((u - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((u - 0x10000) & 0x3FF)));
        }
        p_ += n;
        return true;
    }
};

// The writer's declaration, and the one without an encoding (UTF-8 all the same) that older files carry.
constexpr std::string_view SheetXmlDeclarations[] = { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<?xml version=\"1.0\"?>" };

// Reads a sheet in the writer's own form; false when the bytes are in any other (QXmlStreamReader
// then reads them from the start, into a fresh SheetRead).
bool readSheetOwn(const QByteArray& bytes, SheetRead& s)
{
    SheetXmlIn in(bytes);
    for (const std::string_view declaration : SheetXmlDeclarations)
        if (in.take(declaration))
            break;
    SheetXmlAttrs a;
    bool closed = false;
    if (!in.take("<") || in.name() != tag::Sheet || !in.attributes(a, closed) || closed)
        return false;
    bool versionOk = false;
    const int version = a.value(attr::Version).toInt(&versionOk);
    if (!versionOk || version < 1 || version > FormatVersion)
        return false; // refused, or read with a warning: QXmlStreamReader's path says so
    readSheetRoot(s, a);
    for (;;) {
        if (in.take("</"))
            return in.name() == tag::Sheet && in.take(">") && in.atEnd();
        if (!in.take("<"))
            return false;
        const QLatin1StringView name = in.name();
        if (!in.attributes(a, closed) || !closed || !readSheetChild(s, name, a))
            return false;
    }
}

} // namespace

QByteArray SheetModel::save() const
{
    SheetXmlOut w;
    size_t cellCount = 0;
    for (const auto& [col, column] : d->cells)
        cellCount += column.size();
    w.bytes.reserve(qsizetype(cellCount) * 40 + 4096);
    w.writeStartDocument();
    w.writeStartElement(tag::Sheet);
    w.writeAttribute(attr::Version, QString::number(FormatVersion));
    w.writeAttribute(attr::MaxCols, QString::number(d->maxCols));
    w.writeAttribute(attr::MaxRows, QString::number(d->maxRows));
    w.writeAttribute(attr::ColHeaderRows, QString::number(d->colHeaderRows));
    w.writeAttribute(attr::AutoText, QString::number(d->colHeadersAutoText));
    w.writeAttribute(attr::AutoTextIndex, QString::number(d->colHeadersAutoTextIndex));
    w.writeAttribute(attr::RowHeaderCols, QString::number(d->rowHeaderCols));
    w.writeAttribute(attr::RowAutoText, d->rowHeadersAutoText ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeAttribute(attr::DefaultColWidth, num(d->defaultColWidth));
    w.writeAttribute(attr::DefaultRowHeight, num(d->defaultRowHeight));
    w.writeAttribute(attr::UserColAction, QString::number(d->userColAction));
    w.writeAttribute(attr::AllowDragDrop, flag(d->allowDragDrop));
    w.writeAttribute(attr::ClipboardOptions, QString::number(d->clipboardOptions));
    writeFreeText(w, attr::Tag, d->tag);
    w.writeAttribute(attr::LastStamp, QString::number(d->formats.lastStamp()));

    w.writeStartElement(tag::Selection);
    w.writeAttribute(attr::Col, QString::number(d->sel.col));
    w.writeAttribute(attr::Row, QString::number(d->sel.row));
    w.writeAttribute(attr::Col2, QString::number(d->sel.col2));
    w.writeAttribute(attr::Row2, QString::number(d->sel.row2));
    w.writeAttribute(attr::Block, flag(d->blockSelected));
    w.writeAttribute(attr::ActiveCol, QString::number(d->activeCol));
    w.writeAttribute(attr::ActiveRow, QString::number(d->activeRow));
    w.writeEndElement();

    const FormatStore& fs = d->formats;
    writeFormat(w, layer::Sheet, fs.sheet(), {});
    for (const auto& [col, rec] : fs.columns())
        writeFormat(w, layer::Column, rec, { { attr::Col, col } });
    for (const auto& [row, rec] : fs.rows())
        writeFormat(w, layer::Row, rec, { { attr::Row, row } });
    for (const RangeFormat& r : fs.ranges())
        writeFormat(w, layer::Range, r.record,
            { { attr::Col, r.col }, { attr::Row, r.row }, { attr::Col2, r.col2 }, { attr::Row2, r.row2 } });
    for (const auto& [col, column] : fs.cells())
        for (const auto& [row, rec] : column)
            if (rec)
                writeFormat(w, layer::Cell, *rec, { { attr::Col, col }, { attr::Row, row } });

    for (const auto& [col, width] : d->colWidths) {
        w.writeEmptyElement(tag::ColWidth);
        w.writeAttribute(attr::Col, QString::number(col));
        w.writeAttribute(attr::Width, num(width));
    }
    for (const auto& [row, height] : d->rowHeights) {
        w.writeEmptyElement(tag::RowHeight);
        w.writeAttribute(attr::Row, QString::number(row));
        w.writeAttribute(attr::Height, num(height));
    }
    for (int col : d->hiddenCols) {
        w.writeEmptyElement(tag::HiddenCol);
        w.writeAttribute(attr::Col, QString::number(col));
    }
    for (int row : d->hiddenRows) {
        w.writeEmptyElement(tag::HiddenRow);
        w.writeAttribute(attr::Row, QString::number(row));
    }
    for (int h = 0; h < 2; ++h) {
        for (const auto& [col, text] : d->headerTexts[h]) {
            w.writeEmptyElement(tag::HeaderText);
            w.writeAttribute(attr::Col, QString::number(col));
            w.writeAttribute(attr::Row, QString::number(HeaderRow1 + h));
            writeText(w, text);
        }
    }
    for (const Block& m : d->merges) {
        w.writeEmptyElement(tag::Merge);
        w.writeAttribute(attr::Col, QString::number(m.col));
        w.writeAttribute(attr::Row, QString::number(m.row));
        w.writeAttribute(attr::Col2, QString::number(m.col2));
        w.writeAttribute(attr::Row2, QString::number(m.row2));
    }
    for (const auto& [row, text] : d->rowHeaderTexts) {
        w.writeEmptyElement(tag::RowHeaderText);
        w.writeAttribute(attr::Row, QString::number(row));
        writeText(w, text);
    }
    for (const auto& [col, texts] : d->extraRowHeaderTexts) {
        for (const auto& [row, text] : texts) {
            w.writeEmptyElement(tag::ExtraRowHeaderText);
            w.writeAttribute(attr::Col, QString::number(col));
            w.writeAttribute(attr::Row, QString::number(row));
            writeText(w, text);
        }
    }
    for (const auto& [name, text] : d->sheetValues) {
        w.writeEmptyElement(tag::Value);
        writeFreeText(w, attr::Name, name);
        writeText(w, text);
    }
    for (int c : d->mergedRowHeaderCols) {
        w.writeEmptyElement(tag::MergedRowHeaderCol);
        w.writeAttribute(attr::Col, QString::number(c));
    }
    for (int h : d->mergedHeaderRows) {
        w.writeEmptyElement(tag::MergedHeaderRow);
        w.writeAttribute(attr::Row, QString::number(h));
    }
    for (const auto& [col, column] : d->cells) {
        const int cellCol = col;
        column.visit(1, std::numeric_limits<int>::max(), [&](int row, const CellRef& cell) {
            w.writeEmptyElement(tag::Cell);
            w.writeNumber(attr::Col, cellCol);
            w.writeNumber(attr::Row, row);
            writeText(w, cell.text());
        });
    }
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError()) // a text the writer could not encode: a file that would not read back
        return {};
    return std::move(w.bytes);
}


bool SheetModel::load(const QByteArray& bytes, QString* error)
{
    return loadWith(XmlReader::Any, bytes, error);
}

bool SheetModel::loadWith(XmlReader reader, const QByteArray& bytes, QString* error)
{
    auto next = std::make_unique<SheetData>();
    SheetRead read { next.get() };
    bool done = false;
    if (reader != XmlReader::Stream) {
        done = readSheetOwn(bytes, read);
        if (!done && reader == XmlReader::Own) {
            if (error)
                *error = QStringLiteral("not in the form the sheet's own reader takes");
            return false;
        }
        if (!done) {
            next = std::make_unique<SheetData>();
            read = SheetRead { next.get() };
        }
    }
    if (!done) {
        QString why;
        if (!readSheetStream(bytes, read, why)) {
            if (error)
                *error = why;
            return false;
        }
    }
    next->clipMerges();
    next->formats.setLastStamp(read.lastStamp);

    beginResetModel();
    d = std::move(next);
    endResetModel();
    emit layoutSettingsChanged();
    emit selectionChanged();
    emit activeCellChanged(d->activeCol, d->activeRow);
    return true;
}

void SheetModel::adoptContents(SheetModel& other)
{
    if (&other == this)
        return;
    beginResetModel();
    std::swap(d, other.d);
    endResetModel();
    emit layoutSettingsChanged();
    emit selectionChanged();
    emit activeCellChanged(d->activeCol, d->activeRow);
}

} // namespace grid
