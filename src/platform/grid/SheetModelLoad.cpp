// SheetModel: reading the XML form of a sheet, by the sheet's own reader or by QXmlStreamReader, and
// Load's choice of form.
#include "platform/basic/DamageTally.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/QuotedText.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/basic/XmlFeed.h"
#include "platform/basic/XmlLook.h"
#include "platform/basic/XmlPace.h"
#include "platform/basic/XmlText.h"
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetMergeOverlaps.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlNames.h"
#include "platform/grid/SheetXmlOwnLexer.h"
#include "platform/grid/SheetXmlRead.h"

#include <QXmlStreamReader>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace grid {

using namespace sheetxml;

namespace {

// The program merges a few title and legend rows of a result, never thousands: a file stating more
// merges is cut here. Range formats are bounded alike: the program makes one for a format command on a
// block of more than FormatStore::RangeThreshold cells, and drops those a later one covers.
constexpr size_t MaxMergesRead = 10000;
constexpr size_t MaxRangesRead = FormatStore::MostRanges;

// The kinds of damage the reader skips, each told once with its count.
constexpr QLatin1StringView UnknownElements("unknown elements skipped");
constexpr QLatin1StringView MergesBeyond("merges beyond the 10000 a sheet keeps skipped");
constexpr QLatin1StringView EmptyRanges("range formats that set nothing skipped");
constexpr QLatin1StringView RangesBeyond("range formats beyond those a sheet keeps skipped");

QString base64Name(QLatin1StringView name)
{
    return name + Base64Suffix;
}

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
        return basic::textFromBase64(a.value(name, Base64Suffix));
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
        readField(
            a, attr::FontSize, r.fontSize, [&](QStringView) { return std::clamp(size, 1.0, MaxFontSize); });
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
    // Asked as the sheet is read, at the one pace of every XML reading: false stops the reading (stopped
    // is then set).
    basic::XmlPace* pace = nullptr;
    bool stopped = false;
    // The length of a text longer than a sheet holds, found in an attribute (0: none), and that attribute
    // (empty: a cell's text decoded from Base64).
    qint64 tooLong = 0;
    QString tooLongName {};
    basic::DamageTally* damage = nullptr;
};

void noteDamage(SheetRead& s, QLatin1StringView kind, QStringView first)
{
    if (s.damage)
        s.damage->note(kind, first);
}

// A block of the damage noted, as the log names it: its corners, column first.
void noteDamagedBlock(SheetRead& s, QLatin1StringView kind, int col, int row, int col2, int row2)
{
    if (s.damage)
        s.damage->noteWith(
            kind, [&] { return QStringLiteral("%1,%2:%3,%4").arg(col).arg(row).arg(col2).arg(row2); });
}

// The root's attributes (its version already checked).
template <class A> void readSheetRoot(SheetRead& s, const A& a)
{
    SheetData& n = *s.n;
    n.maxCols = std::clamp(intAttr(a, attr::MaxCols, n.maxCols), 0, MaxGridSize);
    n.maxRows = std::clamp(intAttr(a, attr::MaxRows, n.maxRows), 0, MaxGridSize);
    n.colHeaderRows = std::clamp(intAttr(a, attr::ColHeaderRows, n.colHeaderRows), 0, 2);
    n.colHeadersAutoText = std::clamp(intAttr(a, attr::AutoText, n.colHeadersAutoText), 0, 2);
    n.colHeadersAutoTextIndex = std::clamp(intAttr(a, attr::AutoTextIndex, n.colHeadersAutoTextIndex), 0, 1);
    n.defaultColWidth
        = saneSize(doubleAttr(a, attr::DefaultColWidth, n.defaultColWidth), MaxColWidth, n.defaultColWidth);
    n.defaultRowHeight = saneSize(
        doubleAttr(a, attr::DefaultRowHeight, n.defaultRowHeight), MaxRowHeight, n.defaultRowHeight);
    n.userColAction = intAttr(a, attr::UserColAction, n.userColAction);
    n.allowDragDrop = attrValue(a, attr::AllowDragDrop) == u"1";
    n.clipboardOptions = intAttr(a, attr::ClipboardOptions, n.clipboardOptions);
    n.tag = readFreeText(a, attr::Tag);
    n.rowHeaderCols = std::clamp(intAttr(a, attr::RowHeaderCols, n.rowHeaderCols), 1, MaxRowHeaderCols);
    n.rowHeadersAutoText = attrValue(a, attr::RowAutoText) != u"0";
    s.lastStamp = attrValue(a, attr::LastStamp).toULongLong();
}

// A cell's text in Base64, decoded a piece at a time at the pace's questions (a long one is no step of its
// own); one that decodes to more than a cell holds is refused, as its plain spelling is. Not put in, with
// s.stopped or s.tooLong set, when it is either.
void putBase64CellText(SheetRead& s, int col, int row, QStringView base64)
{
    const QString text = s.pace ? basic::textFromBase64(base64, *s.pace) : basic::textFromBase64(base64);
    if (s.pace && s.pace->stopped())
        s.stopped = true;
    else if (text.size() > MaxCellTextChars)
        s.tooLong = text.size();
    else
        s.n->putText(col, row, text);
}

// A data cell's text. The own reader hands a number straight to the sheet, without the text it would
// be made again from; SheetData::putText takes such a text the same way.
void readCellText(SheetRead& s, int col, int row, const QXmlStreamAttributes& a)
{
    if (const QString b64 = base64Name(attr::Text); a.hasAttribute(b64))
        putBase64CellText(s, col, row, a.value(b64));
    else
        s.n->putText(col, row, readText(a));
}

// A text copied out of the attribute a few megabytes at a time, asking whether to go on between the
// parts (the longest a cell holds, 64 MB, takes a few hundred milliseconds in fresh memory), each part
// looked through for surrogates while fresh. Null, with s.stopped set, when told no.
QString copiedLongText(SheetRead& s, QStringView text)
{
    constexpr qsizetype Part = qsizetype(1) << 22;
    QString copy(text.size(), Qt::Uninitialized);
    bool surrogates = false;
    for (qsizetype at = 0; at < text.size(); at += Part) {
        // Copying a unit costs a small part of what reading it did.
        if (at > 0 && s.pace && !s.pace->did(Part, basic::xmlpace::LookUnit)) {
            s.stopped = true;
            return QString();
        }
        const qsizetype k = std::min(Part, text.size() - at);
        basic::makePagesPresent(copy.data() + at, size_t(k) * sizeof(QChar));
        std::memcpy(copy.data() + at, text.data() + at, size_t(k) * sizeof(QChar));
        surrogates = surrogates || basic::holdsSurrogates(QStringView(copy.constData() + at, k));
    }
    return surrogates ? basic::withoutLoneSurrogates(copy) : copy;
}

void readCellText(SheetRead& s, int col, int row, const SheetXmlAttrs& a)
{
    SheetData& n = *s.n;
    if (a.has(attr::Text, Base64Suffix)) {
        putBase64CellText(s, col, row, a.value(attr::Text, Base64Suffix));
        return;
    }
    const QStringView text = a.value(attr::Text);
    double v = 0;
    int decimals = 0;
    if (!text.isEmpty() && basic::tryPaddedNumberText(text, v, decimals)) {
        n.putKeptNumber(col, row, v, quint8(decimals));
        return;
    }
    if (text.size() > qsizetype(1) << 24) {
        const QString copy = copiedLongText(s, text);
        if (!s.stopped)
            n.putText(col, row, copy);
        return;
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
    auto anyCol
        = [&](int c) { return (c >= 0 && c <= n.maxCols) || isExtraRowHeaderCol(c, n.rowHeaderCols); };

    const int col = intAttr(a, attr::Col, -2);
    const int row = intAttr(a, attr::Row, -2);
    if (name == tag::Cell) {
        if (dataCol(col) && dataRow(row))
            readCellText(s, col, row, a);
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
        else if (lay == layer::Range && dataCol(col) && dataRow(row)) {
            if (rec.empty())
                noteDamagedBlock(
                    s, EmptyRanges, col, row, intAttr(a, attr::Col2, col), intAttr(a, attr::Row2, row));
            else if (n.formats.ranges().size() >= MaxRangesRead)
                noteDamagedBlock(
                    s, RangesBeyond, col, row, intAttr(a, attr::Col2, col), intAttr(a, attr::Row2, row));
            else
                // Far corners beyond the sheet would overflow when rows or columns are inserted.
                n.formats
                    .addRange(col, row, std::clamp(intAttr(a, attr::Col2, col), col, n.maxCols),
                        std::clamp(intAttr(a, attr::Row2, row), row, n.maxRows))
                    .record
                    = rec;
        }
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
        // Kept in the order read; which of those that overlap stand is settled once all are read.
        if (dataCol(col) && dataRow(row) && m.col2 >= col && m.row2 >= row) {
            if (n.merges.size() < MaxMergesRead)
                n.merges.push_back(
                    Block { col, row, std::min(m.col2, n.maxCols), std::min(m.row2, n.maxRows) });
            else
                noteDamagedBlock(s, MergesBeyond, col, row, m.col2, m.row2);
        }
    } else if (name == tag::Value) {
        const QString valueName = readFreeText(a, attr::Name);
        const QString text = readText(a);
        if (!text.isEmpty()
            && (n.sheetValues.contains(valueName)
                || n.sheetValues.size() < size_t(SheetModel::MaxSheetValues)))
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

// Where the sheet's own reader gave up after the root's start tag: the bytes up to rootEnd (the
// declaration and that tag) and those from stop on (the first thing it did not take) are the document
// QXmlStreamReader goes on with, the elements between them being read already.
struct OwnReaderStop {
    qsizetype rootEnd = 0;
    qsizetype stop = 0;
};

// The reference reader: QXmlStreamReader over the whole XML language. False with why set when the
// bytes are no sheet. With resume set it goes on where the own reader gave up, its root already read.
bool readSheetStream(
    const QByteArray& bytes, SheetRead& s, QString& why, const OwnReaderStop* resume = nullptr)
{
    // The look every XML part gets, over the whole text (when going on, the part the own reader took
    // too, which may hold what the look refuses): what no sheet holds, and what the reader would pay
    // more than linear time for, is refused before it starts, the same whichever reader began.
    QString decoded;
    const basic::XmlLook look = basic::lookAtXml(bytes, MostAttributes, nullptr, *s.pace, &decoded);
    if (!look.ok()) {
        why = sheetLookRefusal(look);
        s.stopped = look.fault == basic::XmlFault::Stopped;
        return false;
    }
    // Going on, the reader is handed the head and what the own reader did not take; the own reader takes
    // only UTF-8, which the look does not decode.
    std::vector<basic::FedXmlReader::Span> spans;
    if (resume && !look.decoded)
        spans = { { 0, resume->rootEnd }, { resume->stop, look.end } };
    basic::FedXmlReader in(bytes, look.decoded ? &decoded : nullptr, look.end, *s.pace, std::move(spans));
    QXmlStreamReader& r = in.x();
    auto stopped = [&] {
        s.stopped = in.stopped();
        if (s.stopped)
            why = QStringLiteral("the reading was stopped");
        return s.stopped;
    };
    if (!in.nextStartElement() || r.name() != tag::Sheet) {
        if (!stopped())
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
    // Every attribute of every element in turn, so that no text longer than a sheet holds is taken.
    auto holdable = [&why](const QXmlStreamAttributes& attributes) {
        for (const QXmlStreamAttribute& at : attributes) {
            if (at.value().size() > mostAttributeChars(at.name())) {
                why = tooLongValueReason(at.name());
                return false;
            }
        }
        return true;
    };
    if (!holdable(a))
        return false;
    if (!resume)
        readSheetRoot(s, a);
    while (in.nextStartElement()) {
        a = r.attributes();
        if (!holdable(a))
            return false;
        const auto name = r.name();
        if (!readSheetChild(s, name, a))
            noteDamage(s, UnknownElements, name);
        if (s.tooLong > 0) {
            why = tooLongTextReason();
            return false;
        }
        // The writer puts nothing in a sheet's element: each element met inside one is unknown.
        if (s.stopped || !in.skipElement(s.damage, UnknownElements))
            break;
    }
    if (stopped())
        return false;
    if (r.hasError()) {
        why = r.errorString();
        return false;
    }
    return true;
}

// The writer's declaration, and the one without an encoding (UTF-8 all the same) that older files carry.
constexpr std::string_view SheetXmlDeclarations[]
    = { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>" };

// Reads a sheet in the writer's own form; false when the bytes are in any other. Then stop says where
// QXmlStreamReader goes on with s (stop->rootEnd 0: it reads the bytes from the start, into a fresh
// SheetRead).
bool readSheetOwn(const QByteArray& bytes, SheetRead& s, OwnReaderStop& stop)
{
    stop = OwnReaderStop {};
    SheetXmlIn in(bytes, *s.pace);
    for (const std::string_view declaration : SheetXmlDeclarations)
        if (in.take(declaration))
            break;
    SheetXmlAttrs a;
    bool closed = false;
    if (!in.take("<") || in.name() != tag::Sheet || !in.attributes(a, closed) || closed) {
        s.tooLong = in.tooLong();
        s.tooLongName = in.tooLongName();
        s.stopped = in.stopped();
        return false;
    }
    bool versionOk = false;
    const int version = a.value(attr::Version).toInt(&versionOk);
    if (!versionOk || version < 1 || version > FormatVersion)
        return false; // refused, or read with a warning: QXmlStreamReader's path says so
    readSheetRoot(s, a);
    const qsizetype rootEnd = in.offset();
    for (;;) {
        // Every element before here is read whole; the one that starts here is not read at all.
        const qsizetype here = in.offset();
        auto giveUp = [&] {
            stop = OwnReaderStop { rootEnd, here };
            return false;
        };
        if (in.take("</"))
            return (in.name() == tag::Sheet && in.take(">") && in.atEnd()) || giveUp();
        if (!in.take("<"))
            return giveUp();
        const QLatin1StringView name = in.name();
        if (!in.attributes(a, closed) || !closed || !readSheetChild(s, name, a)) {
            s.tooLong = in.tooLong();
            s.tooLongName = in.tooLongName();
            s.stopped = s.stopped || in.stopped();
            return s.stopped || s.tooLong > 0 ? false : giveUp();
        }
        if (s.stopped || s.tooLong > 0)
            return false;
        if (!in.paceSoFar()) {
            s.stopped = true;
            return false;
        }
    }
}

} // namespace

QString tooLongTextReason()
{
    return QStringLiteral("it holds a text longer than the %1 characters a cell can hold")
        .arg(basic::countText(MaxCellTextChars));
}

QString tooLongValueReason(QStringView attribute)
{
    const QStringView spelled
        = attribute.endsWith(Base64Suffix) ? attribute.chopped(Base64Suffix.size()) : attribute;
    for (const QLatin1StringView text :
        { attr::Text, attr::Name, attr::FontName, attr::CurrencySymbol, attr::ButtonText, attr::Tag })
        if (spelled == text)
            return tooLongTextReason();
    if (attribute.isEmpty())
        return tooLongTextReason();
    return QStringLiteral("it holds an attribute %1 longer than the %2 characters such an attribute may hold")
        .arg(basic::quotedText(attribute), basic::countText(mostAttributeChars(attribute)));
}

// Both readers in turn; see the declaration.
std::unique_ptr<SheetData> readSheetXml(SheetModel::XmlReader reader, const QByteArray& bytes,
    const std::function<bool()>* keepGoing, quint64& lastStamp, QString& why)
{
    auto next = std::make_unique<SheetData>();
    basic::DamageTally damage(QLatin1StringView("sheet"));
    // A refused sheet is told by its reason alone, whichever reader refused it and after what.
    auto refused = [&](const QString& reason) {
        if (!reason.isNull())
            why = reason;
        damage.forget();
        return nullptr;
    };
    basic::XmlPace pace(keepGoing);
    SheetRead read { next.get(), 0, &pace };
    read.damage = &damage;
    // The sheet read: which of its merges stand is settled at the reading's pace (a file may hold ten
    // thousand that overlap, each held against those kept before it).
    auto settled = [&]() -> std::unique_ptr<SheetData> {
        const bool done = keepLatestOfOverlappingMerges(next->merges,
            [&](std::size_t held) { return pace.did(qint64(held) + 1, 2 * basic::xmlpace::LookUnit); });
        if (!done)
            return refused(QStringLiteral("the reading was stopped"));
        lastStamp = read.lastStamp;
        return std::move(next);
    };
    OwnReaderStop stop;
    if (reader != SheetModel::XmlReader::Stream) {
        const bool done = readSheetOwn(bytes, read, stop);
        if (read.stopped)
            return refused(QStringLiteral("the reading was stopped"));
        if (read.tooLong > 0)
            return refused(tooLongValueReason(read.tooLongName));
        if (done)
            return settled();
        if (reader == SheetModel::XmlReader::Own)
            return refused(QStringLiteral("not in the form the sheet's own reader takes"));
        if (stop.rootEnd == 0) {
            next = std::make_unique<SheetData>();
            read = SheetRead { next.get(), 0, &pace };
            read.damage = &damage;
        }
    }
    if (!readSheetStream(bytes, read, why, stop.rootEnd > 0 ? &stop : nullptr))
        return refused(QString());
    return settled();
}

bool SheetModel::load(const QByteArray& bytes, QString* error, UnpackAllowance* allowance,
    const std::function<bool()>& keepGoing)
{
    if (isPacked(bytes.constData(), bytes.size())) {
        qint64 at = 0;
        bool stopped = false;
        const bool loaded = loadFrom(
            [&](char* into, qint64 most) -> qint64 {
                if (keepGoing && !keepGoing()) {
                    stopped = true;
                    return -1;
                }
                const qint64 n = std::min(most, qint64(bytes.size()) - at);
                std::memcpy(into, bytes.constData() + at, size_t(n));
                at += n;
                return n;
            },
            bytes.size(), error, std::numeric_limits<qint64>::max(), allowance, keepGoing);
        if (stopped && error)
            *error = QStringLiteral("the reading was stopped");
        return loaded;
    }
    return loadXml(XmlReader::Any, bytes, error, keepGoing ? &keepGoing : nullptr);
}

bool SheetModel::loadWith(XmlReader reader, const QByteArray& bytes, QString* error)
{
    return loadXml(reader, bytes, error, nullptr);
}

bool SheetModel::loadXml(
    XmlReader reader, const QByteArray& bytes, QString* error, const std::function<bool()>* keepGoing)
{
    quint64 lastStamp = 0;
    QString why;
    std::unique_ptr<SheetData> next = readSheetXml(reader, bytes, keepGoing, lastStamp, why);
    if (!next) {
        if (error)
            *error = why;
        return false;
    }
    takeLoaded(std::move(next), lastStamp);
    return true;
}

void SheetModel::takeLoaded(std::unique_ptr<SheetData> next, quint64 lastStamp)
{
    next->clipMerges();
    next->formats.setLastStamp(lastStamp);
    // Another program's file may keep its first rows or columns hidden with A1 active.
    next->landActiveCell();

    beginResetModel();
    d = std::move(next);
    endResetModel();
    emit layoutSettingsChanged();
    emit selectionChanged();
    emit activeCellChanged(d->activeCol, d->activeRow);
}

} // namespace grid
