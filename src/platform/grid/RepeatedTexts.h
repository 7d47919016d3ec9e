// The own-text cells of a reading, kept for texts that come again.
#pragma once

#include "platform/grid/CellColumn.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QLatin1StringView>
#include <QString>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace grid {

struct SheetData;

// The cells of the last texts a reading met, found again by their bytes: a column of part numbers,
// dates or lots repeats a few texts many times, and a text met before shares the characters and the
// number check of its first cell (QString's own sharing) instead of being decoded, checked and
// allocated again. A text seldom met again costs a look-up and nothing more.
class RepeatedTexts {
public:
    // The cell of the text of n > 0 UTF-16 code units at bytes (as a file holds them, in any
    // alignment), or null when it was not met lately.
    const Cell* findUtf16(const char* bytes, std::size_t n)
    {
        at_ = slotOf(QByteArrayView(bytes, qsizetype(n * 2)));
        const Cell* cell = held(at_);
        return cell && std::size_t(cell->text.size()) == n && std::memcmp(cell->text.utf16(), bytes, n * 2) == 0 ? cell : nullptr;
    }
    // The same for a text of ASCII characters.
    const Cell* findAscii(std::string_view text)
    {
        at_ = slotOf(QByteArrayView(text.data(), qsizetype(text.size())));
        const Cell* cell = held(at_);
        return cell && cell->text == QLatin1StringView(text.data(), qsizetype(text.size())) ? cell : nullptr;
    }
    // Keeps the own-text cell of the text last looked for, in place of the one its slot held.
    void keep(const Cell& cell)
    {
        if (slots_.empty())
            slots_.resize(Slots);
        slots_[at_] = cell;
    }

private:
    static constexpr std::size_t Slots = 1024;

    static std::size_t slotOf(QByteArrayView bytes) { return qHash(bytes, 0) & (Slots - 1); }
    const Cell* held(std::size_t slot) const
    {
        return slots_.empty() || slots_[slot].text.isNull() ? nullptr : &slots_[slot];
    }

    std::vector<Cell> slots_; // made when the first text is kept
    std::size_t at_ = 0;
};

// Writes the text of a packed sheet's text record (count UTF-16 code units at bytes) into a data cell, as the
// XML form reads a text: a lone surrogate no file can carry is dropped.
void putPackedText(SheetData& sheet, RepeatedTexts& seen, int col, int row, const char* bytes, std::size_t count);

} // namespace grid
