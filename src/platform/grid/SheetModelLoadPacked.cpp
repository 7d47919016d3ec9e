// SheetModel: reading the packed form of a sheet from its pieces and what that takes, and adopting another
// sheet's contents.
#include "platform/basic/ChunkedForms.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/basic/TouchedMemory.h"
#include "platform/basic/XmlText.h"
#include "platform/grid/PackedNumbers.h"
#include "platform/grid/PackedWeights.h"
#include "platform/grid/RepeatedTexts.h"
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlNames.h"
#include "platform/grid/SheetXmlRead.h"
#include "platform/grid/SheetXmlWeight.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace grid {

namespace {

using PackedIn = basic::ChunkWindow;

// A text of count UTF-16 units, read into text, or read past when text is null. Beyond its first 32 MB
// the string grows with the bytes that came, never to a length the input only states, which a damaged
// file may state without holding it. Blocks that large are the C library's own mappings, which grow by
// moving their pages rather than by a copy, so a long text takes about its own length in memory.
// surrogates tells whether the text holds any, found out piece by piece as it comes: looking through a
// gigabyte again afterwards costs several times more than while its pages were just written.
bool readPackedText(PackedIn& in, quint32 count, QString* text, bool& surrogates)
{
    constexpr qint64 Piece = qint64(1) << 24; // units
    std::vector<char> scratch(text ? 0 : size_t(std::min<qint64>(count, 1 << 19)) * 2);
    for (qint64 got = 0; got < qint64(count);) {
        const qint64 step = std::min<qint64>(qint64(count) - got, text ? std::max(got, Piece) : 1 << 19);
        if (!text) {
            if (!in.read(scratch.data(), size_t(step) * 2))
                return false;
            got += step;
            continue;
        }
        // Room for exactly that much: a grown string would take room for twice its length.
        text->reserve(qsizetype(got + step));
        text->resize(qsizetype(got + step));
        // Filled a few megabytes at a time: their fresh pages taken in one call each, not one fault at a
        // time as the bytes come, and looked through while they are fresh.
        for (const qint64 end = got + step; got < end;) {
            const qint64 part = std::min<qint64>(end - got, qint64(1) << 22);
            char* into = reinterpret_cast<char*>(text->data() + got);
            basic::makePagesPresent(into, size_t(part) * 2);
            if (!in.read(into, size_t(part) * 2))
                return false;
            surrogates = surrogates || basic::holdsSurrogates(QStringView(text->constData() + got, part));
            got += part;
        }
    }
    return true;
}

// What the reading of a packed sheet takes, charged record by record before the record is read (see
// PackedWeights.h); false, with why set, once it would come to more than most. As the cells are made, a
// big sheet's memory is taken ahead of them and Cancel is asked, paced by the cells made rather than by
// the bytes read: a run of one number or a repeated text makes megabytes of cells from a few bytes.
struct PackedCharge {
    qint64 most = 0;
    qint64 weight = 0;
    const std::function<bool()>* keepGoing = nullptr;
    // A walk makes no cells: no memory is taken ahead of them.
    bool walking = false;
    bool stopped = false;
    qint64 made = 0;
    qint64 prepared = 0;
    qint64 nextAsk = AskEvery;
    // Cells made between two questions: about a millisecond's work once their memory is present.
    static constexpr qint64 AskEvery = qint64(1) << 20;
    // A sheet whose cells come to this much has their memory taken ahead, a step at a time (see
    // prepareFreshMemory). A step is held whole for a moment beside the cells made so far: a small one
    // keeps that moment's peak near what the cells take.
    static constexpr qint64 PreparedFrom = qint64(4) << 20;
    static constexpr qint64 PrepareStep = qint64(4) << 20;

    bool take(qint64 w, QString& why)
    {
        weight += w;
        if (weight <= most)
            return true;
        why = QStringLiteral(
            "the sheet's cells unpack to more than the %1 bytes left of what one project may "
            "unpack in all")
                  .arg(most);
        return false;
    }
    // Before cells of about `bytes` are made; false, with why set, once the reading was stopped.
    bool make(qint64 bytes, QString& why)
    {
        made += bytes;
        if (!walking && made >= PreparedFrom && made + PrepareStep / 4 > prepared) {
            basic::prepareFreshMemory(size_t(PrepareStep));
            prepared = made + PrepareStep;
        }
        if (made >= nextAsk) {
            nextAsk = made + AskEvery;
            stopped = keepGoing && *keepGoing && !(*keepGoing)();
        }
        if (stopped)
            why = QStringLiteral("the reading was stopped");
        return !stopped;
    }
};

// A decimal run this long is written to its column's pages on several cores, this many rows at a time.
constexpr size_t LongRun = 4 * CellColumn::DenseMax;
constexpr size_t LongRunStep = 64 * CellColumn::DenseMax;
// Rows of a repeat record written between two questions whether to go on.
constexpr qint64 RepeatStep = qint64(1) << 14;

// The data cells of the packed form, after its XML. False with why set for a damaged part.
bool readPackedCells(PackedIn& in, quint32 version, SheetData& n, QString& why, PackedCharge& charge)
{
    auto damaged = [&](const char* what) {
        why = QStringLiteral("the sheet's cells are damaged (%1)").arg(QLatin1StringView(what));
        return false;
    };
    int col = -1;
    // Columns come in rising order, and the rows of a column too, as the writer walks them: every cell
    // then goes after the last one, and no damaged order can make the reading crawl (a run put before
    // the column's others moves them all) or write a cell twice.
    qint64 lastColumn = std::numeric_limits<qint64>::min();
    qint64 nextRow = 0;
    packed::ColumnWeigher weigher;
    // The first row of the stretch of number records just read, -1 after any other record: the decimals
    // their texts show may follow them, once.
    qint64 numbersFrom = -1;
    std::vector<double> values;
    RepeatedTexts texts;
    TextSlots slotTexts;
    std::vector<quint16> slotsOfRows;
    for (;;) {
        char tag = 0;
        if (!in.take(tag))
            return damaged("the end is missing");
        if (tag == packed::End)
            return in.atEnd() || damaged("bytes after the end");
        if (tag == packed::Column) {
            quint32 c = 0;
            if (!in.take(c))
                return damaged("a column is cut");
            if (qint32(c) <= lastColumn)
                return damaged("the columns are out of order");
            lastColumn = qint32(c);
            nextRow = 0;
            weigher = packed::ColumnWeigher();
            numbersFrom = -1;
            col = c >= 1 && c <= quint32(n.maxCols) ? int(c) : -1;
            if (!charge.take(packed::columnWeight(), why) || !charge.make(packed::columnWeight(), why))
                return false;
            continue;
        }
        quint32 row = 0;
        quint32 count = 0;
        if (!in.take(row) || !in.take(count))
            return damaged("a cell is cut");
        if (tag == packed::Padded && version >= 3) {
            if (numbersFrom < 0 || qint64(row) < numbersFrom || qint64(row) + qint64(count) > nextRow)
                return damaged("decimals of no numbers");
            numbersFrom = -1;
            quint8 only = 0; // the decimals of every row whose bit is set, or 0: a byte a row
            if (!in.take(only))
                return damaged("decimals are cut");
            const qint64 bytes = only ? (qint64(count) + 7) / 8 : qint64(count);
            if (bytes > in.left() || !in.need(size_t(bytes)))
                return damaged("decimals are cut");
            const auto* shown = reinterpret_cast<const quint8*>(in.at());
            if (only > basic::MostPaddedDecimals
                || std::any_of(shown, shown + (only ? 0 : bytes),
                    [](quint8 k) { return k > basic::MostPaddedDecimals; }))
                return damaged("more decimals than a text is carried to");
            // Weighed by the pages of the numbers it gives decimals, as Save weighs them, before any is put.
            const auto shownIn = [&](qint64 from, qint64 to) {
                const qint64 a = from - qint64(row), b = to - qint64(row);
                if (!only)
                    return qint64(std::count_if(shown + a, shown + b, [](quint8 k) { return k != 0; }));
                // A byte of bits at a time.
                qint64 n = 0;
                for (qint64 i = a; i < b;) {
                    const qint64 lo = i % 8, hi = std::min<qint64>(8, lo + (b - i));
                    n += std::popcount(unsigned(shown[i / 8]) & ((1u << hi) - 1) & ~((1u << lo) - 1));
                    i += hi - lo;
                }
                return n;
            };
            const qint64 decimals = weigher.shownDecimals(row, count, shownIn);
            if (!charge.take(decimals, why) || !charge.make(decimals, why))
                return false;
            const qint64 lo = std::max<qint64>(row, 1);
            const qint64 hi = std::min<qint64>(qint64(row) + qint64(count) - 1, n.maxRows);
            if (col > 0 && lo <= hi) {
                const size_t skipped = size_t(lo - row);
                n.putShownDecimals(
                    col, int(lo), size_t(hi - lo + 1), [&](size_t from, quint8* out, size_t k) {
                        if (only)
                            packed::expandShownDecimals(shown, only, skipped + from, k, out);
                        else
                            std::memcpy(out, shown + skipped + from, k);
                    });
            }
            in.skip(size_t(bytes));
            continue;
        }
        if (qint64(row) < nextRow)
            return damaged("the rows are out of order");
        const bool numbers = tag == packed::Numbers || tag == packed::Decimals;
        numbersFrom = !numbers ? -1 : numbersFrom >= 0 && qint64(row) == nextRow ? numbersFrom : qint64(row);
        nextRow = qint64(row) + (numbers || tag == packed::Repeat ? qint64(count) : 1);
        if (tag == packed::Numbers) {
            if (!charge.take(weigher.numbers(row, count), why))
                return false;
            // Rows outside the sheet are read past, as the XML reader passes such cells over.
            qint64 r = row;
            qint64 left = count;
            while (left > 0) {
                const size_t k = size_t(std::min<qint64>(left, qint64(CellColumn::DenseMax)));
                if (!charge.make(qint64(k * sizeof(double)), why))
                    return false;
                if (!in.need(k * sizeof(double)))
                    return damaged("numbers are cut");
                const qint64 lo = std::max<qint64>(r, 1);
                const qint64 hi = std::min<qint64>(r + qint64(k) - 1, n.maxRows);
                if (col > 0 && lo <= hi) {
                    values.resize(size_t(hi - lo + 1));
                    std::memcpy(values.data(), in.at() + (lo - r) * qint64(sizeof(double)),
                        values.size() * sizeof(double));
                    n.putNumbers(col, int(lo), values.data(), values.size());
                }
                in.skip(k * sizeof(double));
                r += qint64(k);
                left -= qint64(k);
            }
        } else if (tag == packed::Decimals && version >= 2) {
            quint8 scale = 0;
            quint8 width = 0;
            qint64 base = 0;
            if (!in.take(scale) || !in.take(width) || !in.take(base))
                return damaged("a cell is cut");
            if (scale > packed::MaxScale || width > 8 || count > packed::MostDecimals)
                return damaged("a decimal run out of its bounds");
            // Weighed as the doubles it unpacks to, before a byte of it is unpacked.
            if (!charge.take(weigher.numbers(row, count), why))
                return false;
            if (!in.need(size_t(count) * width))
                return damaged("numbers are cut");
            const qint64 lo = std::max<qint64>(row, 1);
            const qint64 hi = std::min<qint64>(qint64(row) + qint64(count) - 1, n.maxRows);
            if (col > 0 && lo <= hi) {
                const auto* planes = reinterpret_cast<const unsigned char*>(in.at());
                const size_t rows = size_t(hi - lo + 1);
                if (rows >= LongRun) {
                    // Straight into the column's pages, on every core: these are most of what Open
                    // allocates. A step at a time, each step's pages as one call would make them.
                    for (size_t done = 0; done < rows; done += LongRunStep) {
                        const size_t k = std::min(LongRunStep, rows - done);
                        if (!charge.make(qint64(k * sizeof(double)), why))
                            return false;
                        const size_t skipped = size_t(lo - row) + done;
                        n.putNumberRun(
                            col, int(lo + qint64(done)), k, [&](size_t from, double* out, size_t m) {
                                packed::decodeDecimalsPart(
                                    planes, count, skipped + from, m, width, base, scale, out);
                            });
                    }
                } else {
                    if (!charge.make(qint64(rows * sizeof(double)), why))
                        return false;
                    values.resize(count);
                    packed::decodeDecimals(planes, count, width, base, scale, values.data());
                    n.putNumbers(col, int(lo), values.data() + (lo - row), rows);
                }
            }
            in.skip(size_t(count) * width);
        } else if (tag == packed::Text) {
            if (qint64(count) > MaxCellTextChars) {
                why = tooLongTextReason();
                return false;
            }
            const qint64 weight = weigher.text(row, count);
            if (!charge.take(weight, why) || !charge.make(weight, why))
                return false;
            const bool kept = col > 0 && row >= 1 && row <= quint32(n.maxRows);
            if (count <= packed::RepeatLongest) {
                const size_t bytes = size_t(count) * 2;
                if (qint64(bytes) > in.left() || !in.need(bytes))
                    return damaged("a text is cut");
                // Taken into its slot even when its own row is outside the sheet: a repeat may name it.
                const Cell cell = packedTextCell(texts, in.at(), count);
                if (kept)
                    putSlotCell(n, col, int(row), cell);
                slotTexts.took(cell, count);
                in.skip(bytes);
            } else {
                QString text;
                bool surrogates = false;
                if (qint64(count) * 2 > in.left()
                    || !readPackedText(in, count, kept ? &text : nullptr, surrogates))
                    return damaged("a text is cut");
                // As the XML form reads a text: a lone surrogate no file can carry is dropped.
                if (kept)
                    n.putText(col, int(row), surrogates ? basic::withoutLoneSurrogates(text) : text);
            }
        } else if (tag == packed::Repeat && version >= 3) {
            const size_t bytes = size_t(count) * 2;
            if (count == 0)
                return damaged("a repeat of no rows");
            if (bytes > size_t(in.left()) || !in.need(bytes))
                return damaged("a repeat is cut");
            // Every slot checked, and each row weighed as a cell sharing its text, before a cell is
            // written: Save weighs the texts it writes as repeats alike.
            std::vector<quint16>& named = slotsOfRows;
            named.resize(count);
            std::memcpy(named.data(), in.at(), bytes);
            qint64 weight = 0;
            for (size_t i = 0; i < named.size(); ++i) {
                quint32 units = 0;
                if (!slotTexts.at(named[i], units))
                    return damaged("a repeat of no text");
                weight += weigher.repeat(qint64(row) + qint64(i));
            }
            if (!charge.take(weight, why))
                return false;
            const qint64 lo = std::max<qint64>(row, 1);
            const qint64 hi = col > 0 ? std::min<qint64>(qint64(row) + qint64(count) - 1, n.maxRows) : lo - 1;
            quint32 units = 0;
            for (qint64 r = lo; r <= hi;) {
                // Charged as a share of the record: the rows' texts weigh alike but for their lengths.
                const qint64 end = std::min(hi, r + RepeatStep - 1);
                if (!charge.make(weight / qint64(count) * (end - r + 1), why))
                    return false;
                for (; r <= end; ++r)
                    putSlotCell(n, col, int(r), *slotTexts.at(named[size_t(r - row)], units));
            }
            in.skip(bytes);
        } else {
            return damaged("an unknown record");
        }
    }
}

// The packed form's XML of xmlLength bytes, appended as it comes (a damaged file may state a length it
// does not hold, which is charged before it is read); false, with why set, when it is cut short.
bool takePackedXml(PackedIn& in, quint32 xmlLength, QByteArray& xml, QString& why, PackedCharge& charge)
{
    while (xml.size() < qint64(xmlLength)) {
        if (!in.need(1)) {
            why = QStringLiteral("the sheet is cut short");
            return false;
        }
        const qint64 n = std::min<qint64>(qint64(in.buffered()), qint64(xmlLength) - xml.size());
        // Room doubles as the bytes come, never past the length the head states; a head of hundreds of
        // megabytes is moved to its new room a piece at a time, asking between, not in one copy.
        if (xml.size() + n > xml.capacity()) {
            QByteArray room;
            room.reserve(std::min<qsizetype>(
                std::max<qsizetype>(2 * xml.capacity(), xml.size() + qsizetype(n)), qsizetype(xmlLength)));
            constexpr qsizetype MovedAtOnce = qsizetype(8) << 20;
            for (qsizetype at = 0; at < xml.size(); at += MovedAtOnce) {
                if (charge.keepGoing && *charge.keepGoing && !(*charge.keepGoing)()) {
                    charge.stopped = true;
                    why = QStringLiteral("the reading was stopped");
                    return false;
                }
                room.append(xml.constData() + at, std::min(MovedAtOnce, xml.size() - at));
            }
            xml = std::move(room);
        }
        xml.append(in.at(), qsizetype(n));
        in.skip(size_t(n));
    }
    return true;
}

// What the head takes, xml its bytes, as the reading will take it, charged; false, with why set, when the
// look refuses it, keepGoing stopped it (why then says so) or it goes past the charge's most. shown, when
// given, gets what the sheet's window keeps of its rows and columns.
bool chargePackedXml(const QByteArray& xml, PackedCharge& charge, QString& why, qint64* shown = nullptr)
{
    const std::optional<SheetXmlCharge> head = sheetXmlCharge(xml, charge.keepGoing, &why);
    if (!head) {
        if (why.isEmpty())
            why = QStringLiteral("the reading was stopped");
        return false;
    }
    if (shown)
        *shown = head->shown;
    // Its bytes were charged before they were read.
    return charge.take(packed::headWeight(xml.size(), *head) - xml.size(), why);
}

// The packed form's mark, version and the length of its XML, checked; false with why set.
bool takePackedHead(PackedIn& in, qint64 size, quint32& version, quint32& xmlLength, QString& why)
{
    in.skip(sizeof packed::Mark);
    if (!in.take(version) || !in.take(xmlLength))
        why = QStringLiteral("the sheet is cut short");
    else if (version < 1)
        why = QStringLiteral("the sheet's cells are damaged (no form %1 was ever written)").arg(version);
    else if (version > packed::Version)
        why = QStringLiteral("the sheet is in a newer form (%1) than this program reads").arg(version);
    else if (qint64(xmlLength) > size)
        why = QStringLiteral("the sheet is cut short");
    else
        return true;
    return false;
}

} // namespace

bool SheetModel::weighPackedFrom(const std::function<qint64(char*, qint64)>& source, qint64 size,
    UnpackAllowance& allowance, QString* error, const std::function<bool()>& keepGoing, qint64* shown)
{
    QString why;
    auto done = [&](bool ok) {
        if (!ok && error)
            *error = why;
        return ok;
    };
    PackedIn in(source, size);
    if (!in.need(std::min<qint64>(size, sizeof packed::Mark)) || !isPacked(in.at(), qint64(in.buffered()))) {
        why = QStringLiteral("the sheet is not in the packed form");
        return done(false);
    }
    quint32 version = 0;
    quint32 xmlLength = 0;
    if (!takePackedHead(in, size, version, xmlLength, why))
        return done(false);
    PackedCharge charge { allowance.most - allowance.used };
    charge.keepGoing = &keepGoing;
    charge.walking = true;
    // The head is charged as it will be read, and read when the sheet is.
    QByteArray xml;
    if (!charge.take(xmlLength, why)) {
        allowance.exceeded = true;
        return done(false);
    }
    if (!takePackedXml(in, xmlLength, xml, why, charge))
        return done(false);
    if (!chargePackedXml(xml, charge, why, shown)) {
        allowance.exceeded = charge.weight > charge.most;
        return done(false);
    }
    xml = QByteArray();
    // A sheet of no columns: every record is checked and charged, and its cells passed over.
    SheetData none;
    none.maxCols = 0;
    if (!readPackedCells(in, version, none, why, charge)) {
        allowance.exceeded = charge.weight > charge.most;
        return done(false);
    }
    allowance.used += charge.weight;
    return done(true);
}

bool SheetModel::loadFrom(const std::function<qint64(char*, qint64)>& source, qint64 size, QString* error,
    qint64 mostWhole, UnpackAllowance* allowance, const std::function<bool()>& keepGoing)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    PackedIn in(source, size);
    PackedCharge charge { allowance ? allowance->most - allowance->used
                                    : std::numeric_limits<qint64>::max() };
    charge.keepGoing = &keepGoing;
    if (!in.need(std::min<qint64>(size, sizeof packed::Mark)) || !isPacked(in.at(), qint64(in.buffered()))) {
        // The XML form is read whole: its bytes must fit what is left, and are given back once it is read
        // (what the sheet keeps of them was charged when the part was weighed).
        if (size > mostWhole)
            return fail(
                QStringLiteral("the sheet takes %1 bytes in the XML form, more than the %2 bytes a part "
                               "read whole may take")
                    .arg(size)
                    .arg(mostWhole));
        if (allowance && size > charge.most) {
            allowance->exceeded = true;
            return fail(
                QStringLiteral("the sheet takes %1 bytes in the XML form, more than the %2 bytes left of "
                               "what one project may unpack in all")
                    .arg(size)
                    .arg(charge.most));
        }
        // The bytes are taken as they come: a damaged file may state a size it does not hold. Where the
        // size was charged, room for it is taken at once, so the bytes are never copied as they grow.
        QByteArray bytes(in.at(), qsizetype(std::min<size_t>(in.buffered(), size_t(size))));
        if (allowance)
            bytes.reserve(qsizetype(size));
        in.skip(size_t(bytes.size()));
        while (bytes.size() < size) {
            const qsizetype got = bytes.size();
            bytes.resize(got + qsizetype(std::min<qint64>(size - got, std::max<qint64>(got, 1 << 20))));
            const qint64 n = source(bytes.data() + got, qint64(bytes.size() - got));
            if (n <= 0)
                return fail(QStringLiteral("the sheet is cut short"));
            bytes.resize(got + qsizetype(n));
        }
        if (!in.atEnd())
            return fail(QStringLiteral("the sheet is longer than stated"));
        return loadXml(XmlReader::Any, bytes, error, &keepGoing);
    }
    quint32 version = 0;
    quint32 xmlLength = 0;
    QString why;
    if (!takePackedHead(in, size, version, xmlLength, why))
        return fail(why);
    auto refused = [&] {
        if (allowance && charge.weight > charge.most)
            allowance->exceeded = true;
        return fail(why);
    };
    if (!charge.take(xmlLength, why))
        return refused();
    QByteArray xml;
    if (!takePackedXml(in, xmlLength, xml, why, charge))
        return fail(why);
    if (!chargePackedXml(xml, charge, why))
        return refused();
    quint64 lastStamp = 0;
    // Asked as the XML form is: a head can be as hostile as a whole sheet.
    std::unique_ptr<SheetData> next
        = readSheetXml(XmlReader::Any, xml, keepGoing ? &keepGoing : nullptr, lastStamp, why);
    if (!next)
        return fail(why);
    if (!readPackedCells(in, version, *next, why, charge))
        return refused();
    if (allowance)
        allowance->used += charge.weight;
    takeLoaded(std::move(next), lastStamp);
    return true;
}

qint64 SheetModel::packedWeight(qint64* shown) const
{
    const QByteArray head = saveXml(false);
    if (head.isEmpty())
        return -1;
    const std::optional<SheetXmlCharge> charge = sheetXmlCharge(head, nullptr);
    if (!charge)
        return -1;
    if (shown)
        *shown = charge->shown;
    // The cells as the writer hands them out and the reader charges them: a column's own texts as text
    // records, or as repeats of one where the writer names one, its other cells as records of numbers.
    qint64 weight = packed::headWeight(head.size(), *charge);
    WrittenTexts written;
    for (const auto& [col, column] : d->cells) {
        weight += packed::columnWeight();
        packed::ColumnWeigher weigher;
        // A stretch of plain numbers weighs what its numbers weigh one by one.
        column.visitStretches(
            1, std::numeric_limits<int>::max(),
            [&](int first, int count, std::size_t shown) {
                weight += weigher.numbers(first, count);
                weight += weigher.shownDecimals(first, count, [&](qint64, qint64) { return qint64(shown); });
            },
            [&](int row, const CellRef& cell) {
                if (!cell.ownText) {
                    weight += weigher.numbers(row, 1);
                    weight += weigher.shownDecimals(
                        row, 1, [&](qint64, qint64) { return qint64(cell.decimals ? 1 : 0); });
                    return;
                }
                const QString& text = *cell.ownText;
                const bool named = text.size() <= qsizetype(packed::RepeatLongest);
                if (named && written.slotOf(text) >= 0) {
                    weight += weigher.repeat(row);
                    return;
                }
                if (named)
                    written.wrote(text);
                weight += weigher.text(row, text.size());
            });
    }
    return weight;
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
