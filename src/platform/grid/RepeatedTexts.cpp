// RepeatedTexts: a packed sheet's texts into its cells.
#include "platform/grid/RepeatedTexts.h"

#include "platform/basic/XmlText.h"
#include "platform/grid/SheetData.h"

namespace grid {

Cell packedTextCell(RepeatedTexts& seen, const char* bytes, std::size_t count)
{
    if (count == 0)
        return Cell {};
    if (const Cell* cell = seen.findUtf16(bytes, count))
        return *cell;
    QString text(qsizetype(count), Qt::Uninitialized);
    std::memcpy(text.data(), bytes, count * 2);
    Cell cell = textCell(basic::withoutLoneSurrogates(text));
    if (!cell.text.isNull())
        seen.keep(cell);
    return cell;
}

void putPackedText(SheetData& sheet, RepeatedTexts& seen, int col, int row, const char* bytes, std::size_t count)
{
    putSlotCell(sheet, col, row, packedTextCell(seen, bytes, count));
}

void putSlotCell(SheetData& sheet, int col, int row, const Cell& cell)
{
    if (cell.text.isNull() && !cell.numeric)
        sheet.putText(col, row, QString()); // an empty text, or one of lone surrogates only
    else
        sheet.putTextCell(col, row, cell);
}

void TextSlots::took(const Cell& cell, quint32 units)
{
    if (cells_.size() < packed::RepeatSlots) {
        cells_.push_back(cell);
        units_.push_back(units);
    } else {
        cells_[next_] = cell;
        units_[next_] = units;
    }
    next_ = (next_ + 1) % packed::RepeatSlots;
}

void WrittenTexts::wrote(const QString& text)
{
    if (entries_.empty())
        entries_.resize(Ways << SetBits);
    // In an empty entry of its set, or in place of the one written longest ago.
    const std::size_t set = setOf(text);
    std::size_t oldest = set;
    for (std::size_t at = set; at < set + Ways; ++at) {
        if (entries_[at].text.isNull()) {
            oldest = at;
            break;
        }
        if (entries_[at].ordinal < entries_[oldest].ordinal)
            oldest = at;
    }
    entries_[oldest] = Entry { text, written_ };
    ++written_;
}

} // namespace grid
