// SheetModel: the versioned XML form of a whole sheet that project files store.
#include "platform/basic/XmlText.h"
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetModel.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtDebug>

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

// Every free text goes through the one check of basic::xmlCanCarry; a text XML cannot carry is
// stored as Base64 of its UTF-8 under the attribute's name with this suffix ("text" -> "textBase64").
QString base64Name(QLatin1StringView name)
{
    return name + QLatin1StringView("Base64");
}

void writeFreeText(QXmlStreamWriter& w, QLatin1StringView name, const QString& text)
{
    basic::writeXmlText(w, name, base64Name(name), text);
}

QString readFreeText(const QXmlStreamAttributes& a, QLatin1StringView name, const QString& fallback = {})
{
    return basic::readXmlText(a, name, base64Name(name), fallback);
}

bool hasFreeText(const QXmlStreamAttributes& a, QLatin1StringView name)
{
    return a.hasAttribute(name) || a.hasAttribute(base64Name(name));
}

void writeText(QXmlStreamWriter& w, const QString& text)
{
    writeFreeText(w, attr::Text, text);
}

QString readText(const QXmlStreamAttributes& a)
{
    return readFreeText(a, attr::Text);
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
    if (r.fontName.stamp != 0) {
        writeFreeText(w, attr::FontName, r.fontName.value);
        w.writeAttribute(stampName(attr::FontName), QString::number(r.fontName.stamp));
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
        w.writeAttribute(stampName(attr::CellKind), QString::number(r.cellType.stamp));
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
    if (hasFreeText(a, attr::FontName)) {
        r.fontName.value = readFreeText(a, attr::FontName);
        r.fontName.stamp = std::max<quint64>(a.value(stampName(attr::FontName)).toULongLong(), 1);
    }
    bool sizeOk = false;
    const double size = a.value(attr::FontSize).toDouble(&sizeOk);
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
        t.decPlaces = a.value(attr::DecPlaces).toInt();
        t.showSeparator = a.value(attr::ShowSeparator) == u"1";
        t.showSymbol = a.value(attr::ShowSymbol) == u"1";
        t.currencySymbol = readFreeText(a, attr::CurrencySymbol, t.currencySymbol);
        t.charSet = CharSet(std::clamp(a.value(attr::CharSet).toInt(), 0, 3));
        t.buttonText = readFreeText(a, attr::ButtonText);
        t.buttonShadow = std::clamp(a.value(attr::ButtonShadow).toInt(), 0, MaxButtonShadow);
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
        column.visit(1, std::numeric_limits<int>::max(), [&](int row, const CellRef& cell) {
            w.writeEmptyElement(tag::Cell);
            w.writeAttribute(attr::Col, QString::number(col));
            w.writeAttribute(attr::Row, QString::number(row));
            writeText(w, cell.text());
        });
    }
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError()) // a text the writer could not encode: a file that would not read back
        return {};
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
    n.defaultColWidth = saneSize(doubleAttr(a, attr::DefaultColWidth, n.defaultColWidth), MaxColWidth, n.defaultColWidth);
    n.defaultRowHeight
        = saneSize(doubleAttr(a, attr::DefaultRowHeight, n.defaultRowHeight), MaxRowHeight, n.defaultRowHeight);
    n.userColAction = intAttr(a, attr::UserColAction, n.userColAction);
    n.allowDragDrop = a.value(attr::AllowDragDrop) == u"1";
    n.clipboardOptions = intAttr(a, attr::ClipboardOptions, n.clipboardOptions);
    n.tag = readFreeText(a, attr::Tag);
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
    n.clipMerges();
    n.formats.setLastStamp(lastStamp);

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
