// The own-text cells of a reading, kept for texts that come again.
#pragma once

#include "platform/grid/CellColumn.h"
#include "platform/grid/SheetXmlNames.h"

#include <QLatin1StringView>
#include <QHashFunctions>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace grid {

struct SheetData;

// The cells of the short texts a reading met last, found again by their bytes: a column of part
// numbers, dates or lots repeats a few texts many times, and a text met before shares the characters and
// the number check of its first cell (QString's own sharing) instead of being decoded, checked and
// allocated again. A text seldom met again costs a look-up and nothing more; a long one, not even that.
class RepeatedTexts {
public:
    // Texts longer than this are not looked for: a remark seldom comes again, and the look-up would read
    // it whole.
    static constexpr std::size_t LongestKept = 64;

    // The cell of the text of n UTF-16 code units at bytes (as a file holds them, in any alignment), or
    // null when it was not met lately.
    const Cell* findUtf16(const char* bytes, std::size_t n)
    {
        if (!lookFor(bytes, n * 2, n))
            return nullptr;
        for (std::size_t at = set_; at < set_ + Ways; ++at) {
            const QString& t = slots_[at].text;
            if (std::size_t(t.size()) == n && !t.isNull() && std::memcmp(t.utf16(), bytes, n * 2) == 0)
                return found(at);
        }
        return nullptr;
    }
    // The same for a text of ASCII characters.
    const Cell* findAscii(std::string_view text)
    {
        if (!lookFor(text.data(), text.size(), text.size()))
            return nullptr;
        for (std::size_t at = set_; at < set_ + Ways; ++at) {
            const QString& t = slots_[at].text;
            if (std::size_t(t.size()) == text.size() && !t.isNull()
                && t == QLatin1StringView(text.data(), qsizetype(text.size())))
                return found(at);
        }
        return nullptr;
    }
    // Keeps the own-text cell of the text last looked for and not found, in place of the one its set took
    // longest ago.
    void keep(const Cell& cell)
    {
        if (!looked_)
            return;
        quint8& next = next_[set_ / Ways];
        slots_[set_ + next] = cell;
        next = quint8((next + 1) % Ways);
        looked_ = false;
    }

private:
    // Sets of a few cells each, taken in turn: texts met in a cycle (a part number of each of hundreds
    // of parts) stay until a cycle of more than a few thousand pushes them out.
    static constexpr std::size_t Ways = 8;
    static constexpr int SetBits = 9;

    // Finds the set of a text of `units` characters held in `size` bytes; false when it is not looked for.
    bool lookFor(const char* bytes, std::size_t size, std::size_t units)
    {
        looked_ = units > 0 && units <= LongestKept;
        if (!looked_)
            return false;
        if (slots_.empty()) {
            slots_.resize(Ways << SetBits);
            next_.resize(std::size_t(1) << SetBits);
        }
        // 8 bytes at a time, then the finish of MurmurHash3: the texts are short, and a library hash
        // costs more than the rest of the look-up.
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
        for (std::size_t i = 0; i < size; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, std::min<std::size_t>(8, size - i));
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            h = (h << 31) | (h >> 33);
        }
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        set_ = std::size_t(h >> (64 - SetBits)) * Ways;
        return true;
    }
    const Cell* found(std::size_t at)
    {
        looked_ = false;
        return &slots_[at];
    }

    std::vector<Cell> slots_; // set s holds slots s * Ways ..; made at the first look-up
    std::vector<quint8> next_; // of each set, the slot it takes next
    std::size_t set_ = 0; // the first slot of the set of the text last looked for
    bool looked_ = false;
};

// The cell of a packed sheet's text record (count UTF-16 code units at bytes), as the XML form reads a
// text: a lone surrogate no file can carry is dropped. An empty text makes a cell of no text that is not
// numeric (putSlotCell empties its row).
Cell packedTextCell(RepeatedTexts& seen, const char* bytes, std::size_t count);

// Writes the text of a packed sheet's text record into a data cell (packedTextCell).
void putPackedText(SheetData& sheet, RepeatedTexts& seen, int col, int row, const char* bytes, std::size_t count);

// Writes a cell of packedTextCell into a data cell.
void putSlotCell(SheetData& sheet, int col, int row, const Cell& cell);

// Reading a packed sheet: the cells of its last packed::RepeatSlots text records of at most
// packed::RepeatLongest units, by the slot each took, for the repeat records that name them.
class TextSlots {
public:
    // After each text record of at most RepeatLongest units, whether its row is in the sheet or not.
    void took(const Cell& cell, quint32 units);
    // The cell of a slot and its text record's length, or null when no record took the slot.
    const Cell* at(quint32 slot, quint32& units) const
    {
        if (slot >= cells_.size())
            return nullptr;
        units = units_[slot];
        return &cells_[slot];
    }

private:
    std::vector<Cell> cells_;
    std::vector<quint32> units_;
    std::size_t next_ = 0;
};

// Writing a packed sheet: the slot a text last written in a text record still holds, found by its
// characters (a text that comes again shares them with its first cell in an imported or opened sheet, and
// is then found without comparing them). A text not found is written again: nothing is lost, it only
// takes more bytes.
class WrittenTexts {
public:
    // The slot of text, or -1 when it is not known or its record's slot was taken since.
    qint64 slotOf(const QString& text) const
    {
        if (entries_.empty())
            return -1;
        const std::size_t set = setOf(text);
        for (std::size_t at = set; at < set + Ways; ++at) {
            const Entry& e = entries_[at];
            if (e.text.size() == text.size() && written_ - e.ordinal <= packed::RepeatSlots
                && (e.text.constData() == text.constData() || e.text == text))
                return qint64(e.ordinal % packed::RepeatSlots);
        }
        return -1;
    }
    // After each text record of at most RepeatLongest units.
    void wrote(const QString& text);

private:
    struct Entry {
        QString text; // shared with the cell, never copied
        std::uint64_t ordinal = 0;
    };
    // Sets of a few entries: the texts of a cycle of a thousand part numbers all stay.
    static constexpr std::size_t Ways = 4;
    static constexpr int SetBits = 11;
    static std::size_t setOf(const QString& text)
    {
        return std::size_t(qHash(QStringView(text)) & ((std::size_t(1) << SetBits) - 1)) * Ways;
    }
    std::vector<Entry> entries_;
    std::uint64_t written_ = 0; // the text records of at most RepeatLongest units written so far
};

} // namespace grid
