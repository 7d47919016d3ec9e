// SheetModel: writing the versioned XML form of a whole sheet that project files store.
#include "platform/basic/XmlText.h"
#include "platform/grid/PackedNumbers.h"
#include "platform/grid/RepeatedTexts.h"
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlNames.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace grid {

using namespace sheetxml;

namespace {

// Seventeen significant digits are enough to bring any finite double back bit for bit; fewer could
// turn a width or font size into a neighbouring value. The price is long texts: 0.1 comes out as
// 0.10000000000000001.
QString num(double v)
{
    return QString::number(v, 'g', 17);
}
QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The sheet's XML straight into UTF-8 bytes, in the form QXmlStreamWriter gives it without indentation
// (the same escapes, empty elements closed with "/>"); the parts of a big sheet are mostly cells, and
// QXmlStreamWriter encodes and copies every piece of every attribute on its own. The sheet's own reader,
// SheetXmlIn, reads exactly this form back.
class SheetXmlOut {
public:
    // Public so that saveXml can reserve room up front and move the result out at the end. Between
    // calls the last start tag may still lack its closing bracket.
    QByteArray bytes;

    void writeStartDocument() { bytes += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; }
    // The tag is left without its closing bracket so that attributes can be appended; the next
    // element or end call closes it. Only a view of the name is kept until the matching
    // writeEndElement, so the characters behind it must live that long, as constants do.
    void writeStartElement(QLatin1StringView name)
    {
        finishStart();
        bytes += '<';
        appendLatin1(name);
        open_.push_back(name);
        inStart_ = true;
        inEmpty_ = false;
    }
    // Not pushed on open_, so it takes no writeEndElement of its own; a call made for it would
    // close the parent instead. Its "/>" is written by whatever comes next.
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
        // An element with no children ends right here as "/>". If the pending tag is an empty
        // child instead, finishStart below closes that child first and the parent then gets its
        // full end tag: with a Cell pending inside Sheet, the "/>" of the cell is followed by the
        // end tag of the sheet.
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
        // Closes whatever is still open, innermost first. The finishStart after it matters for an
        // empty element written outside any other, which no end tag would have closed.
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
        // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot run
        // out of room and its error code needs no check. It writes no terminating zero, hence the
        // length taken from the end pointer.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        writeAttribute(name, QLatin1StringView(digits, end - digits), suffix);
    }
    // A character XML 1.0 cannot hold was handed in: the file would not read back.
    bool hasError() const { return failed_; }

private:
    // Names of the elements still to be closed, innermost last; empty elements are never among
    // them.
    std::vector<QLatin1StringView> open_;
    // True while the last tag written still lacks its closing bracket. Attributes may be added
    // only in this state.
    bool inStart_ = false;
    // Tells how the pending tag is to be closed, "/>" or ">"; it has a meaning only while inStart_
    // is set.
    bool inEmpty_ = false;
    // Set once and never cleared: writing carries on after a bad character, and the caller asks a
    // single time at the end.
    bool failed_ = false;

    // The bytes go into UTF-8 output unchanged, so the text must be pure ASCII; a Latin-1
    // character above 0x7F would leave an invalid byte sequence.
    void appendLatin1(QLatin1StringView text) { bytes.append(text.data(), text.size()); }
    // Joins name and suffix into one attribute name, and leaves the quote open for the caller to
    // write the value and close it.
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
        // Where the run of characters not yet copied to bytes begins. Everything before it is
        // already written, escaped or not.
        qsizetype plainFrom = 0;
        // Holds for the current run only: one character of 0x80 or above sends the whole run
        // through toUtf8.
        bool plainAscii = true;
        auto flushPlain = [&](qsizetype to) {
            if (to <= plainFrom)
                return;
            const QStringView plain = text.sliced(plainFrom, to - plainFrom);
            if (!plainAscii) {
                bytes += plain.toUtf8();
                return;
            }
            // In ASCII each character is one byte, so the room is added in one go and filled by
            // narrowing. The pointer is taken after the resize, which may move the buffer.
            const qsizetype at = bytes.size();
            bytes.resize(at + plain.size());
            char* p = bytes.data() + at;
            for (const QChar c : plain)
                *p++ = char(c.unicode());
        };
        // For a<é the bracket at index 1 flushes "a", appends its escape and starts a new run at
        // index 2; é then marks that run as not ASCII, and the last flush writes it as the two
        // bytes C3 A9.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u >= 0x80) {
                plainAscii = false;
                if (u == 0xFFFE || u == 0xFFFF)
                    failed_ = true;
                else if (QChar::isSurrogate(u)) {
                    // A proper pair is stepped over as one, and both halves stay in the run so
                    // that toUtf8 sees them together and makes four bytes of them. Either half
                    // alone counts as an error.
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
                // Control characters other than tab and the two line breaks are not allowed in XML
                // 1.0, not even as character references, so there is no escape to fall back on.
                if (u < 0x20)
                    failed_ = true;
                continue;
            }
            flushPlain(i);
            bytes += escape;
            plainFrom = i + 1;
            plainAscii = true;
        }
        // Whatever follows the last escape; for a text without any escapes this is the whole text
        // in a single copy.
        flushPlain(text.size());
    }
};

// Every free text goes through the one check of basic::xmlCanCarry, as basic::writeXmlText does.
void writeFreeText(SheetXmlOut& w, QLatin1StringView name, const QString& text)
{
    // Text that XML can hold is written readable under the plain name. Otherwise its UTF-8 goes
    // out as Base64 under the name with Base64Suffix, so the attribute name tells the two forms
    // apart. Base64 is ASCII without markup characters, which is why it may take the overload that
    // does not escape.
    if (basic::xmlCanCarry(text))
        w.writeAttribute(name, text);
    else
        w.writeAttribute(name, QLatin1StringView(basic::withoutLoneSurrogates(text).toUtf8().toBase64()), Base64Suffix);
}


void writeText(SheetXmlOut& w, const QString& text)
{
    writeFreeText(w, attr::Text, text);
}

// A field with stamp 0 leaves no trace in the XML. Any other gives two attributes, the value under
// the name and the stamp under the name with StampSuffix, so even a value such as "0" for bold is
// written once it carries a stamp.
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
    // Not done by writeField, because a font name is free text and may need the Base64 form.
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
    // Stored as the number of the enumerator, as is the character set below: renumbering either
    // enum would change what existing files mean.
    writeField(w, attr::HAlign, r.hAlign, [](HAlign v) { return QString::number(int(v)); });
    writeField(w, attr::MaxTextLength, r.maxTextLength, [](int v) { return QString::number(v); });
    // One stamp covers the whole cell type, so its parts are written together under it, without
    // stamps of their own.
    if (r.cellType.stamp != 0) {
        const CellType& t = r.cellType.value;
        QString kind;
        // The kind is stored by its name from kindNames, not by its number, so the enum may be
        // reordered while the names must stay. A new kind needs an entry in that table.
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
        // A shadow of 0 and an empty picture are expressed by leaving the attribute out, unlike
        // the other parts, which are written whatever their value.
        if (t.buttonShadow != 0)
            w.writeAttribute(attr::ButtonShadow, QString::number(t.buttonShadow));
        if (!t.picture.isEmpty())
            w.writeAttribute(attr::Picture, QString::fromLatin1(t.picture.toBase64()));
    }
}


// One Format element per record that has something to say. The position list differs by layer:
// nothing for the sheet, one index for a column or row, four for a range, two for a cell.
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

} // namespace

QByteArray SheetModel::save() const
{
    return saveXml(true);
}

// Without cells this is the XML part of the packed form, where PackedWriter adds the cells as
// binary records after it. An empty result means that some text could not be written; a sheet with
// nothing in it still gives a document.
QByteArray SheetModel::saveXml(bool withCells) const
{
    SheetXmlOut w;
    size_t cellCount = 0;
    for (const auto& [col, column] : d->cells)
        cellCount += column.size();
    // About 40 bytes a cell, so 1000 cells reserve 44096 bytes. It is only an estimate to spare
    // repeated growing; longer texts still fit, as the array grows when needed.
    w.bytes.reserve(qsizetype(withCells ? cellCount : 0) * 40 + 4096);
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
    // A cell entry may hold no record, so it is tested before being dereferenced.
    for (const auto& [col, column] : fs.cells())
        for (const auto& [row, rec] : column)
            if (rec)
                writeFormat(w, layer::Cell, *rec, { { attr::Col, col }, { attr::Row, row } });

    // From here on the children are empty elements, each closed only when the next one starts. All
    // attributes of an element must therefore be written before the next writeEmptyElement.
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
    // The index h picks one of two header rows, and the file stores the row number HeaderRow1 + h,
    // not h itself.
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
    // The names are free text just like the values, so either may end up in the Base64 form
    // independently of the other.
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
        if (!withCells)
            break;
        // A structured binding cannot be captured by a lambda before C++20, so the column number
        // gets a variable of its own.
        const int cellCol = col;
        // Rows start at 1. Number cells are written through cell.text() too, so in this form a
        // cell is text whatever it holds, while the packed form keeps the number itself.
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
    // The array is a member of a local object, which a plain return would copy; the explicit move
    // hands over the buffer.
    return std::move(w.bytes);
}

// The size is tested first, so memcmp never reads beyond a head shorter than the mark; such a head
// is simply not packed. The caller must provide at least size bytes.
bool SheetModel::isPacked(const char* head, qint64 size)
{
    return size >= qint64(sizeof packed::Mark) && std::memcmp(head, packed::Mark, sizeof packed::Mark) == 0;
}

// The state of a write that can stop between any two cells. Pieces come in a fixed order: the
// head, then the columns with their records, then the End mark. It points into the sheet's own
// data, so the sheet must outlive the writer and stay unchanged while it is being written.
struct SheetModel::PackedWriter::State {
    const SheetData* d = nullptr;
    std::map<int, CellColumn>::const_iterator column;
    // The row at which the next piece resumes within the current column; back to 1 for each new
    // column.
    int nextRow = 1;
    // Whether the Column record of the current column is already out, so that a column spread over
    // several pieces is announced once.
    bool columnStarted = false;
    bool headDone = false;
    bool ended = false;
    std::vector<char> buf;
    // Values of neighbouring number rows, with runDecimals kept at the same length. Empty between
    // pieces; being a member only lets its memory be reused.
    std::vector<double> run;
    std::vector<quint8> runDecimals; // the decimals the texts of run's numbers show
    packed::NumberScratch scratch;
    WrittenTexts written; // the texts of the text records written, for repeats to name
    // The slots of the open repeat, one for each consecutive row. Like run, it is emptied before a
    // piece ends.
    std::vector<quint16> slotsOfRows;
    // How far buf has been handed out; reset with each new piece.
    size_t at = 0;
    // Cells already put into pieces; together with cellsAll it gives the progress.
    size_t cellsDone = 0;
    size_t cellsAll = 0;
    QByteArray head;

    // The next piece into buf; false once all was handed out.
    bool fill()
    {
        // The old piece is dropped here, so all of it must have been handed out before this is
        // called.
        buf.clear();
        at = 0;
        if (!headDone) {
            headDone = true;
            buf.assign(head.begin(), head.end());
            return true;
        }
        if (ended)
            return false;
        // The End mark is a piece of its own, and the call after it returns false. A sheet without
        // cells gives just the head and this mark.
        if (column == d->cells.end()) {
            buf.push_back(packed::End);
            ended = true;
            return true;
        }
        // About a megabyte a piece: few calls, little memory.
        constexpr size_t CellsAPiece = 128 * 1024;
        // A column of 300000 cells takes three pieces, of 131072, 131072 and 37856 cells. A piece
        // never spans two columns, so short columns make small pieces.
        size_t budget = CellsAPiece;
        if (!columnStarted) {
            buf.push_back(packed::Column);
            packed::appendBytes(buf, quint32(column->first));
            columnStarted = true;
        }
        // The open run of numbers, written as records once it ends.
        int runFirst = 0;
        int runNext = 0;
        // Only the first row is passed on; the rows of the other numbers follow from their place
        // in the run, which therefore must have no gaps. Does nothing for an empty run, so it can
        // be called at every possible end.
        auto closeRun = [&] {
            if (!run.empty()) {
                packed::appendNumberRecords(buf, quint32(runFirst), run.data(), run.size(), scratch);
                packed::appendShownDecimals(buf, quint32(runFirst), runDecimals.data(), run.size());
            }
            run.clear();
            runDecimals.clear();
        };
        // The open repeat of earlier text records' texts: its first row and the slot of each row.
        int repeatFirst = 0;
        std::vector<quint16>& repeatSlots = slotsOfRows;
        // The record is the mark, the first row, the number of rows and then a 16-bit slot for
        // each row. At most one of run and repeat is open at any time, since starting either
        // closes the other; this keeps the records in row order.
        auto closeRepeat = [&] {
            if (repeatSlots.empty())
                return;
            buf.push_back(packed::Repeat);
            packed::appendBytes(buf, quint32(repeatFirst));
            packed::appendBytes(buf, quint32(repeatSlots.size()));
            const size_t n = buf.size();
            buf.resize(n + repeatSlots.size() * 2);
            std::memcpy(buf.data() + n, repeatSlots.data(), repeatSlots.size() * 2);
            repeatSlots.clear();
        };
        bool stopped = false;
        column->second.visit(nextRow, std::numeric_limits<int>::max(), [&](int row, const CellRef& cell) {
            // The cell that no longer fits is not written: its row is remembered and the next
            // piece begins with it. Returning true ends the visit, false goes on. A column that
            // ends exactly with the budget never gets here and counts as finished.
            if (budget == 0) {
                nextRow = row;
                stopped = true;
                return true;
            }
            --budget;
            if (!cell.ownText) {
                // A gap in the rows ends the run: numbers in rows 1, 2, 3 and 5 make one run from
                // row 1 and another from row 5.
                if (run.empty() || row != runNext) {
                    closeRun();
                    closeRepeat();
                    runFirst = row;
                }
                run.push_back(cell.value);
                runDecimals.push_back(cell.decimals);
                runNext = row + 1;
                return false;
            }
            closeRun();
            const QString& text = *cell.ownText;
            // Longer texts are neither looked up nor remembered, so they are written in full each
            // time they occur. The lookup and the wrote call below must use the same limit.
            const bool named = text.size() <= qsizetype(packed::RepeatLongest);
            if (const qint64 slot = named ? written.slotOf(text) : -1; slot >= 0) {
                // A repeat also covers consecutive rows only: one that starts at row 10 and holds
                // three slots can go on with row 13 and no other.
                if (repeatSlots.empty() || row != repeatFirst + int(repeatSlots.size())) {
                    closeRepeat();
                    repeatFirst = row;
                }
                // Slots are stored in 16 bits, so they must stay below 65536.
                repeatSlots.push_back(quint16(slot));
                return false;
            }
            // A text not seen before. It is remembered only when its own Text record is written,
            // so a repeat always refers to a record earlier in the output, possibly in another
            // column, as the memory is not reset between columns.
            closeRepeat();
            if (named)
                written.wrote(text);
            // Mark, row, length in UTF-16 units, then the units themselves at two bytes each:
            // "abc" has length 3 and takes 6 bytes. Nothing is escaped or checked here, so any
            // QString can be stored as it is.
            buf.push_back(packed::Text);
            packed::appendBytes(buf, quint32(row));
            packed::appendBytes(buf, quint32(text.size()));
            const size_t n = buf.size();
            buf.resize(n + size_t(text.size()) * 2);
            std::memcpy(buf.data() + n, text.utf16(), size_t(text.size()) * 2);
            return false;
        });
        // The first rows of run and repeat are locals of this call, so both must be closed before
        // it returns. A run that crosses the end of a piece is thus written in two parts.
        closeRun();
        closeRepeat();
        cellsDone += CellsAPiece - budget;
        // Only a column visited to its end gives way to the next; after a stop, column and nextRow
        // stay as they are for the following call.
        if (!stopped) {
            ++column;
            columnStarted = false;
            nextRow = 1;
        }
        return true;
    }
};

// The XML head is built whole right here, while the cells are read piece by piece later.
SheetModel::PackedWriter::PackedWriter(const SheetModel& sheet) : s_(std::make_unique<State>())
{
    s_->d = sheet.d.get();
    s_->column = sheet.d->cells.begin();
    for (const auto& [col, column] : sheet.d->cells)
        s_->cellsAll += column.size();
    const QByteArray xml = sheet.saveXml(false);
    // Layout of the head: the mark that isPacked looks for, the version and the length of the XML
    // as 32-bit numbers in the machine's byte order, then the XML. The length is what separates
    // the XML from the cell records behind it.
    s_->head.append(packed::Mark, sizeof packed::Mark);
    const quint32 version = packed::Version;
    const quint32 length = quint32(xml.size());
    s_->head.append(reinterpret_cast<const char*>(&version), sizeof version);
    s_->head.append(reinterpret_cast<const char*>(&length), sizeof length);
    s_->head.append(xml);
    if (xml.isEmpty()) // the XML could not be written: neither can the sheet
        s_->ended = s_->headDone = true;
}

// Defined here, where State is complete, because std::unique_ptr needs the full type to delete it.
SheetModel::PackedWriter::~PackedWriter() = default;

qint64 SheetModel::PackedWriter::read(char* into, qint64 most)
{
    if (s_->head.isEmpty())
        return -1;
    // A piece of cells at most each call: a sheet of one number all the way down packs a million rows to
    // a few bytes.
    return handOut(s_->buf, s_->at, into, most, true, [this] { return s_->fill(); });
}

// Counts cells put into pieces, not bytes, so it moves in steps of up to 131072 cells. A sheet
// without cells counts as done from the start, which also avoids dividing by zero.
double SheetModel::PackedWriter::done() const
{
    return s_->cellsAll == 0 ? 1.0 : std::min(1.0, double(s_->cellsDone) / double(s_->cellsAll));
}

// Sets up a writer of its own, so every call builds the XML head anew; worth keeping the result
// rather than asking repeatedly.
qint64 SheetModel::packedSize() const
{
    return PackedWriter(*this).size();
}

// Also starts from a fresh writer, so it neither continues nor disturbs a PackedWriter already in
// use on the same sheet.
QByteArray SheetModel::savePacked(const std::function<bool()>& keepGoing) const
{
    return PackedWriter(*this).whole(keepGoing);
}

} // namespace grid
