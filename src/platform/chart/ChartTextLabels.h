// A chart's text labels, kept compact.
#pragma once

#include "platform/chart/ChartIndexedIterator.h"
#include "platform/chart/ChartTypes.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace chart {

// What a text label looks like beside its texts and its point: labels mostly share one.
struct LabelLook {
    int anchor = Anchor::Automatic;
    int rotation = TextRotation::None;
    double offset = 0;
    quint32 backgroundColor = White;
    int borderType = Border::None;
    double borderWidth = 1;
    bool isShowing = true;
    bool hasBackground = false;
    FontSpec font;
    bool operator==(const LabelLook&) const = default;
};

// A chart's text labels in the order they were added. A file may state millions of them, so a label is not
// kept as a ChartLabel (three strings and its look, 136 bytes): its point, where its name and text stand in
// one buffer of every text, and which look it has, the looks kept once for the labels that share them. A
// label is made when it is read.
class TextLabels {
public:
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    ChartLabel operator[](std::size_t k) const;
    // Parts of label k read in place, no label made.
    QStringView name(std::size_t k) const;
    QStringView text(std::size_t k) const;
    int group(std::size_t k) const { return m_entries[k].group; }
    const LabelLook& look(std::size_t k) const { return m_looks[m_entries[k].look]; }
    // Label k is shown and has a text: it may draw something.
    bool mayShow(std::size_t k) const { return m_entries[k].textUnits > 0 && look(k).isShowing; }
    // Whether labels j and k draw the same in one box: one text, turned alike, in one font, on the same
    // background and in the same border.
    bool drawSame(std::size_t j, std::size_t k) const;

    // Room for that many labels and units of their names and texts, taken at once.
    void reserve(std::size_t labels, std::size_t units);
    void append(const ChartLabel& label);
    void set(std::size_t k, const ChartLabel& label);
    void erase(std::size_t k);
    void clear();

    bool operator==(const TextLabels& other) const;

    using const_iterator = IndexedIterator<TextLabels, ChartLabel>;
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

    // What a label keeps beside the units of its name and text (2 bytes each), and a look of its own (its
    // font's name apart) in a list that doubles, three looks' room at worst while it moves, and the plain
    // look, taken with the first label: what reading labels charges.
    static constexpr qint64 EntryBytes = 28;
    static constexpr qint64 LookBytes = 3 * qint64(sizeof(LabelLook));
    static constexpr qint64 LooksBytes = LookBytes;

private:
    struct Entry {
        std::int32_t group = 1;
        std::int32_t series = 1;
        std::int32_t point = 1;
        std::uint32_t look = 0; // in m_looks
        std::uint32_t at = 0; // where its name begins in m_units, its text right after it
        std::uint32_t nameUnits = 0;
        std::uint32_t textUnits = 0;
    };
    static_assert(sizeof(Entry) == EntryBytes);
    // The look's place in m_looks: the plain look (the first, a label's that states none), or one of the last
    // looks kept, where it is one of them, else a new one.
    std::uint32_t lookOf(const LabelLook& look);
    // The name and text put at the end of the buffer, for e.
    void putTexts(Entry& e, QStringView name, QStringView text);
    // Units no label reads any more (texts changed or labels removed) dropped, once they are many.
    void dropUnread();

    std::vector<Entry> m_entries;
    std::vector<char16_t> m_units;
    std::size_t m_unread = 0; // units of the buffer no label reads
    std::vector<LabelLook> m_looks;
    // The entries and units whose pages were made present, of blocks of that many.
    std::size_t m_presentEntries = 0;
    std::size_t m_entriesCapacity = 0;
    std::size_t m_presentUnits = 0;
    std::size_t m_unitsCapacity = 0;
};

} // namespace chart
