// SheetModel: the versioned XML form of a whole sheet that project files store.
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetModel.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtDebug>

namespace grid {

namespace {

constexpr int FormatVersion = 1;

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
constexpr auto TextBase64 = QLatin1StringView("textBase64");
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

QString stampName(QLatin1StringView name)
{
    return name + QLatin1StringView("At");
}
QString num(double v)
{
    return QString::number(v, 'g', 17);
}
QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// XML 1.0 cannot carry most control characters; such texts are stored as Base64 of their UTF-8.
bool xmlSafe(const QString& s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF
            || c.isSurrogate())
            return false;
    }
    return true;
}

void writeText(QXmlStreamWriter& w, const QString& text)
{
    if (xmlSafe(text))
        w.writeAttribute(attr::Text, text);
    else
        w.writeAttribute(attr::TextBase64, QString::fromLatin1(text.toUtf8().toBase64()));
}

QString readText(const QXmlStreamAttributes& a)
{
    if (a.hasAttribute(attr::TextBase64))
        return QString::fromUtf8(QByteArray::fromBase64(a.value(attr::TextBase64).toLatin1()));
    return a.value(attr::Text).toString();
}

template <class T, class ToText>
void writeField(QXmlStreamWriter& w, QLatin1StringView name, const Stamped<T>& f, ToText toText)
{
    if (f.stamp == 0)
        return;
    w.writeAttribute(name, toText(f.value));
    w.writeAttribute(stampName(name), QString::number(f.stamp));
}

void writeRecord(QXmlStreamWriter& w, const FormatRecord& r)
{
    writeField(w, attr::FontName, r.fontName, [](const QString& v) { return v; });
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
        w.writeAttribute(stampName(attr::CellKind), QString::number(r.cellType.stamp));
        w.writeAttribute(attr::DecPlaces, QString::number(t.decPlaces));
        w.writeAttribute(attr::ShowSeparator, flag(t.showSeparator));
        w.writeAttribute(attr::ShowSymbol, flag(t.showSymbol));
        w.writeAttribute(attr::CurrencySymbol, t.currencySymbol);
        w.writeAttribute(attr::CharSet, QString::number(int(t.charSet)));
        w.writeAttribute(attr::ButtonText, t.buttonText);
        if (!t.picture.isEmpty())
            w.writeAttribute(attr::Picture, QString::fromLatin1(t.picture.toBase64()));
    }
}

template <class T, class FromText>
void readField(const QXmlStreamAttributes& a, QLatin1StringView name, Stamped<T>& f, FromText fromText)
{
    if (!a.hasAttribute(name))
        return;
    f.value = fromText(a.value(name));
    f.stamp = a.value(stampName(name)).toULongLong();
    if (f.stamp == 0)
        f.stamp = 1; // a field present without its sequence number still counts as set
}

FormatRecord readRecord(const QXmlStreamAttributes& a)
{
    FormatRecord r;
    readField(a, attr::FontName, r.fontName, [](QStringView v) { return v.toString(); });
    readField(a, attr::FontSize, r.fontSize, [](QStringView v) { return v.toDouble(); });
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
        t.decPlaces = a.value(attr::DecPlaces).toInt();
        t.showSeparator = a.value(attr::ShowSeparator) == u"1";
        t.showSymbol = a.value(attr::ShowSymbol) == u"1";
        t.currencySymbol = a.value(attr::CurrencySymbol).toString();
        t.charSet = CharSet(std::clamp(a.value(attr::CharSet).toInt(), 0, 3));
        t.buttonText = a.value(attr::ButtonText).toString();
        t.picture = QByteArray::fromBase64(a.value(attr::Picture).toLatin1());
        return t;
    });
    return r;
}

void writeFormat(QXmlStreamWriter& w, QLatin1StringView layerName, const FormatRecord& r,
    std::initializer_list<std::pair<QLatin1StringView, int>> position)
{
    if (r.empty())
        return;
    w.writeStartElement(tag::Format);
    w.writeAttribute(attr::Layer, layerName);
    for (const auto& [name, value] : position)
        w.writeAttribute(name, QString::number(value));
    writeRecord(w, r);
    w.writeEndElement();
}

int intAttr(const QXmlStreamAttributes& a, QLatin1StringView name, int fallback)
{
    bool ok = false;
    const int v = a.value(name).toInt(&ok);
    return ok ? v : fallback;
}

double doubleAttr(const QXmlStreamAttributes& a, QLatin1StringView name, double fallback)
{
    bool ok = false;
    const double v = a.value(name).toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

QByteArray SheetModel::save() const
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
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
    w.writeAttribute(attr::Tag, d->tag);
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
            writeFormat(w, layer::Cell, rec, { { attr::Col, col }, { attr::Row, row } });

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
    for (int c : d->mergedRowHeaderCols) {
        w.writeEmptyElement(tag::MergedRowHeaderCol);
        w.writeAttribute(attr::Col, QString::number(c));
    }
    for (int h : d->mergedHeaderRows) {
        w.writeEmptyElement(tag::MergedHeaderRow);
        w.writeAttribute(attr::Row, QString::number(h));
    }
    for (const auto& [col, column] : d->cells) {
        for (const auto& [row, cell] : column) {
            w.writeEmptyElement(tag::Cell);
            w.writeAttribute(attr::Col, QString::number(col));
            w.writeAttribute(attr::Row, QString::number(row));
            writeText(w, cell.text);
        }
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

bool SheetModel::load(const QByteArray& bytes, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QXmlStreamReader r(bytes);
    if (!r.readNextStartElement() || r.name() != tag::Sheet)
        return fail(QStringLiteral("not a sheet"));
    auto a = r.attributes();
    bool versionOk = false;
    const int version = a.value(attr::Version).toInt(&versionOk);
    if (!versionOk || version < 1)
        return fail(QStringLiteral("sheet without a format version"));
    if (version > FormatVersion)
        qWarning() << "sheet format version" << version << "is newer than" << FormatVersion
                   << "; reading what is known";

    auto next = std::make_unique<SheetData>();
    SheetData& n = *next;
    n.maxCols = std::clamp(intAttr(a, attr::MaxCols, n.maxCols), 0, MaxGridSize);
    n.maxRows = std::clamp(intAttr(a, attr::MaxRows, n.maxRows), 0, MaxGridSize);
    n.colHeaderRows = std::clamp(intAttr(a, attr::ColHeaderRows, n.colHeaderRows), 0, 2);
    n.colHeadersAutoText = std::clamp(intAttr(a, attr::AutoText, n.colHeadersAutoText), 0, 2);
    n.colHeadersAutoTextIndex = std::clamp(intAttr(a, attr::AutoTextIndex, n.colHeadersAutoTextIndex), 0, 1);
    n.defaultColWidth = doubleAttr(a, attr::DefaultColWidth, n.defaultColWidth);
    n.defaultRowHeight = doubleAttr(a, attr::DefaultRowHeight, n.defaultRowHeight);
    n.userColAction = intAttr(a, attr::UserColAction, n.userColAction);
    n.allowDragDrop = a.value(attr::AllowDragDrop) == u"1";
    n.clipboardOptions = intAttr(a, attr::ClipboardOptions, n.clipboardOptions);
    n.tag = a.value(attr::Tag).toString();
    n.rowHeaderCols = std::clamp(intAttr(a, attr::RowHeaderCols, n.rowHeaderCols), 1, MaxRowHeaderCols);
    n.rowHeadersAutoText = a.value(attr::RowAutoText) != u"0";
    quint64 lastStamp = a.value(attr::LastStamp).toULongLong();

    auto dataCol = [&](int c) { return c >= 1 && c <= n.maxCols; };
    auto dataRow = [&](int row) { return row >= 1 && row <= n.maxRows; };
    auto anyRow = [&](int row) { return dataRow(row) || isHeaderRow(row); };
    auto anyCol = [&](int c) { return (c >= 0 && c <= n.maxCols) || isExtraRowHeaderCol(c, n.rowHeaderCols); };

    while (r.readNextStartElement()) {
        a = r.attributes();
        const auto name = r.name();
        const int col = intAttr(a, attr::Col, -2);
        const int row = intAttr(a, attr::Row, -2);
        if (name == tag::Cell) {
            if (dataCol(col) && dataRow(row))
                n.putText(col, row, readText(a));
        } else if (name == tag::Format) {
            const FormatRecord rec = readRecord(a);
            lastStamp = std::max(lastStamp, rec.maxStamp());
            const auto lay = a.value(attr::Layer);
            if (lay == layer::Sheet)
                n.formats.sheet().mergeNewer(rec);
            else if (lay == layer::Column && anyCol(col))
                n.formats.column(col) = rec;
            else if (lay == layer::Row && anyRow(row))
                n.formats.row(row) = rec;
            else if (lay == layer::Cell && anyCol(col) && anyRow(row))
                n.formats.cell(col, row) = rec;
            else if (lay == layer::Range && dataCol(col) && dataRow(row))
                n.formats
                    .addRange(col, row, std::max(col, intAttr(a, attr::Col2, col)),
                        std::max(row, intAttr(a, attr::Row2, row)))
                    .record
                    = rec;
        } else if (name == tag::ColWidth) {
            if (anyCol(col))
                n.colWidths[col] = std::max(doubleAttr(a, attr::Width, n.defaultColWidth), 0.0);
        } else if (name == tag::RowHeight) {
            if (anyRow(row))
                n.rowHeights[row] = std::max(doubleAttr(a, attr::Height, n.defaultRowHeight), 0.0);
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
        } else if (name == tag::Selection) {
            const Block sel { col, row, intAttr(a, attr::Col2, col), intAttr(a, attr::Row2, row) };
            auto pairOk = [](int a1, int a2, int max) {
                return (a1 == AllCells && a2 == AllCells) || (a1 >= 1 && a2 >= 1 && a1 <= max && a2 <= max);
            };
            if (pairOk(sel.col, sel.col2, n.maxCols) && pairOk(sel.row, sel.row2, n.maxRows)) {
                n.sel = sel;
                n.blockSelected = a.value(attr::Block) == u"1";
            }
            n.activeCol = std::clamp(intAttr(a, attr::ActiveCol, 1), 1, std::max(n.maxCols, 1));
            n.activeRow = std::clamp(intAttr(a, attr::ActiveRow, 1), 1, std::max(n.maxRows, 1));
        } else {
            qWarning() << "sheet: skipping unknown element" << name;
        }
        r.skipCurrentElement();
    }
    if (r.hasError())
        return fail(r.errorString());
    n.formats.setLastStamp(lastStamp);

    beginResetModel();
    d = std::move(next);
    endResetModel();
    emit layoutSettingsChanged();
    emit selectionChanged();
    emit activeCellChanged(d->activeCol, d->activeRow);
    return true;
}

} // namespace grid
