// SheetModel: reading the packed form of a sheet from its pieces, and adopting another sheet's contents.
#include "platform/basic/XmlText.h"
#include "platform/grid/PackedNumbers.h"
#include "platform/grid/RepeatedTexts.h"
#include "platform/grid/SheetData.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlNames.h"
#include "platform/grid/SheetXmlRead.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace grid {

namespace {

// The packed form read from its pieces: a window of the input, refilled as it is used up.
class PackedIn {
public:
    PackedIn(const std::function<qint64(char*, qint64)>& source, qint64 size) : source_(source), left_(size)
    {
        // A megabyte a piece, less for a small sheet.
        buf_.resize(size_t(std::clamp<qint64>(size, 64, 1 << 20)));
    }
    // Makes n bytes readable at at(); false when the input ends or fails first.
    bool need(size_t n)
    {
        if (end_ - pos_ >= n)
            return true;
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        while (end_ < n) {
            // A long text: the window grows with the bytes that came, never to a length the input
            // only states, which a damaged file may state without holding it.
            if (end_ == buf_.size())
                buf_.resize(std::min(n, 2 * buf_.size()));
            const qint64 got = source_(buf_.data() + end_, qint64(buf_.size() - end_));
            if (got <= 0)
                return false;
            end_ += size_t(got);
        }
        return true;
    }
    const char* at() const { return buf_.data() + pos_; }
    void skip(size_t n) { pos_ += n; }
    size_t buffered() const { return end_ - pos_; }
    template <class T> bool take(T& v)
    {
        if (!need(sizeof v))
            return false;
        std::memcpy(&v, at(), sizeof v);
        pos_ += sizeof v;
        return true;
    }
    // The input ends here: nothing buffered, and the source hands out nothing more.
    bool atEnd()
    {
        if (pos_ != end_)
            return false;
        char extra;
        return source_(&extra, 1) == 0;
    }
    qint64 size() const { return left_; }

private:
    const std::function<qint64(char*, qint64)>& source_;
    qint64 left_;
    std::vector<char> buf_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

// The data cells of the packed form, after its XML. False with why set for a damaged part.
bool readPackedCells(PackedIn& in, quint32 version, SheetData& n, QString& why, qint64 mostExtra, qint64& extra)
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
    // The first row of the stretch of number records just read, -1 after any other record: the decimals
    // their texts show may follow them, once.
    qint64 numbersFrom = -1;
    std::vector<double> values;
    RepeatedTexts texts;
    TextSlots slotTexts;
    std::vector<quint16> slotsOfRows;
    std::vector<quint8> shownScratch;
    auto overBudget = [&](const char* what) {
        why = QStringLiteral("the sheet's %1 unpack to more than the %2 bytes left of what one project may "
                             "unpack in all")
                  .arg(QLatin1StringView(what))
                  .arg(mostExtra);
        return false;
    };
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
            numbersFrom = -1;
            col = c >= 1 && c <= quint32(n.maxCols) ? int(c) : -1;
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
            if (bytes > in.size() || !in.need(size_t(bytes)))
                return damaged("decimals are cut");
            const auto* shown = reinterpret_cast<const quint8*>(in.at());
            if (only > basic::MostPaddedDecimals
                || std::any_of(shown, shown + (only ? 0 : bytes), [](quint8 k) { return k > basic::MostPaddedDecimals; }))
                return damaged("more decimals than a text is carried to");
            const qint64 lo = std::max<qint64>(row, 1);
            const qint64 hi = std::min<qint64>(qint64(row) + qint64(count) - 1, n.maxRows);
            if (col > 0 && lo <= hi) {
                if (only) {
                    shownScratch.resize(size_t(hi - lo + 1));
                    packed::expandShownDecimals(shown, only, size_t(lo - row), shownScratch.size(), shownScratch.data());
                    n.putShownDecimals(col, int(lo), shownScratch.data(), shownScratch.size());
                } else {
                    n.putShownDecimals(col, int(lo), shown + (lo - row), size_t(hi - lo + 1));
                }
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
            // Rows outside the sheet are read past, as the XML reader passes such cells over.
            qint64 r = row;
            qint64 left = count;
            while (left > 0) {
                const size_t k = size_t(std::min<qint64>(left, qint64(CellColumn::DenseMax)));
                if (!in.need(k * sizeof(double)))
                    return damaged("numbers are cut");
                const qint64 lo = std::max<qint64>(r, 1);
                const qint64 hi = std::min<qint64>(r + qint64(k) - 1, n.maxRows);
                if (col > 0 && lo <= hi) {
                    values.resize(size_t(hi - lo + 1));
                    std::memcpy(values.data(), in.at() + (lo - r) * qint64(sizeof(double)), values.size() * sizeof(double));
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
            // Weighed before a byte of it is unpacked.
            extra += packed::decimalRunExtraWeight(count, width);
            if (extra > mostExtra)
                return overBudget("numbers");
            if (!in.need(size_t(count) * width))
                return damaged("numbers are cut");
            const qint64 lo = std::max<qint64>(row, 1);
            const qint64 hi = std::min<qint64>(qint64(row) + qint64(count) - 1, n.maxRows);
            if (col > 0 && lo <= hi) {
                values.resize(count);
                packed::decodeDecimals(reinterpret_cast<const unsigned char*>(in.at()), count, width, base, scale, values.data());
                n.putNumbers(col, int(lo), values.data() + (lo - row), size_t(hi - lo + 1));
            }
            in.skip(size_t(count) * width);
        } else if (tag == packed::Text) {
            const size_t bytes = size_t(count) * 2;
            if (bytes > size_t(in.size()) || !in.need(bytes))
                return damaged("a text is cut");
            const bool inSheet = col > 0 && row >= 1 && row <= quint32(n.maxRows);
            if (count <= packed::RepeatLongest) {
                // Taken into its slot even when its own row is outside the sheet: a repeat may name it.
                const Cell cell = packedTextCell(texts, in.at(), count);
                if (inSheet)
                    putSlotCell(n, col, int(row), cell);
                slotTexts.took(cell, count);
            } else if (inSheet) {
                putPackedText(n, texts, col, int(row), in.at(), count);
            }
            in.skip(bytes);
        } else if (tag == packed::Repeat && version >= 3) {
            const size_t bytes = size_t(count) * 2;
            if (count == 0)
                return damaged("a repeat of no rows");
            if (bytes > size_t(in.size()) || !in.need(bytes))
                return damaged("a repeat is cut");
            // Every slot checked and weighed, as the text records the rows stand for, before a cell is written.
            std::vector<quint16>& named = slotsOfRows;
            named.resize(count);
            std::memcpy(named.data(), in.at(), bytes);
            for (const quint16 slot : named) {
                quint32 units = 0;
                if (!slotTexts.at(slot, units))
                    return damaged("a repeat of no text");
                extra += packed::repeatExtraWeight(units);
            }
            if (extra > mostExtra)
                return overBudget("texts");
            const qint64 lo = std::max<qint64>(row, 1);
            const qint64 hi = std::min<qint64>(qint64(row) + qint64(count) - 1, n.maxRows);
            quint32 units = 0;
            for (qint64 r = lo; col > 0 && r <= hi; ++r)
                putSlotCell(n, col, int(r), *slotTexts.at(named[size_t(r - row)], units));
            in.skip(bytes);
        } else {
            return damaged("an unknown record");
        }
    }
}

} // namespace

bool SheetModel::loadFrom(const std::function<qint64(char*, qint64)>& source, qint64 size, QString* error,
    qint64 mostWhole, UnpackAllowance* allowance, const std::function<bool()>& keepGoing)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    PackedIn in(source, size);
    if (!in.need(std::min<qint64>(size, sizeof packed::Mark)) || !isPacked(in.at(), qint64(in.buffered()))) {
        // The XML form is read whole.
        if (size > mostWhole)
            return fail(QStringLiteral("the sheet takes %1 bytes in the XML form, more than the %2 bytes a part "
                                       "read whole may take")
                            .arg(size)
                            .arg(mostWhole));
        // The bytes are taken as they come: a damaged file may state a size it does not hold.
        QByteArray bytes(in.at(), qsizetype(std::min<size_t>(in.buffered(), size_t(size))));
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
    in.skip(sizeof packed::Mark);
    quint32 version = 0;
    quint32 xmlLength = 0;
    if (!in.take(version) || !in.take(xmlLength))
        return fail(QStringLiteral("the sheet is cut short"));
    if (version < 1)
        return fail(QStringLiteral("the sheet's cells are damaged (no form %1 was ever written)").arg(version));
    if (version > packed::Version)
        return fail(QStringLiteral("the sheet is in a newer form (%1) than this program reads").arg(version));
    if (qint64(xmlLength) > size)
        return fail(QStringLiteral("the sheet is cut short"));
    // Appended as it comes, for the same reason.
    QByteArray xml;
    while (xml.size() < qint64(xmlLength)) {
        if (!in.need(1))
            return fail(QStringLiteral("the sheet is cut short"));
        const qint64 n = std::min<qint64>(qint64(in.buffered()), qint64(xmlLength) - xml.size());
        xml.append(in.at(), qsizetype(n));
        in.skip(size_t(n));
    }
    quint64 lastStamp = 0;
    QString why;
    std::unique_ptr<SheetData> next = readSheetXml(XmlReader::Any, xml, nullptr, lastStamp, why);
    if (!next)
        return fail(why);
    qint64 extra = 0;
    const qint64 mostExtra = allowance ? allowance->most - allowance->used : std::numeric_limits<qint64>::max();
    if (!readPackedCells(in, version, *next, why, mostExtra, extra))
        return fail(why);
    if (allowance)
        allowance->used += extra;
    takeLoaded(std::move(next), lastStamp);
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
