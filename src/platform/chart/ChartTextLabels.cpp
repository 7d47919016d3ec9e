// The compact text labels of a chart.
#include "platform/chart/ChartTextLabels.h"

#include "platform/basic/TouchedMemory.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace chart {

namespace {

// The looks a new label's look is compared with besides the plain one (a label's that states none), from
// the last kept: labels are mostly added in runs of one look, or of a few in turn (a pie's labels stepped out
// around its small slices), and a look met in none of them is kept again, so that adding a label never
// searches all the looks.
constexpr std::size_t RecentLooks = 8;

// Unread units are dropped once they are more than this and more than the units read.
constexpr std::size_t UnreadFloor = 4096;

// The room taken for the labels or their texts is made present a step of this many bytes at a time as they
// come (TouchedMemory.h): millions of labels read from a file write hundreds of megabytes of fresh pages.
constexpr std::size_t PresentStep = std::size_t(2) << 20;

// Before n more items go at the end of v: the pages of its room up to them and a step beyond made present,
// where they were not (present: the items from v's start whose pages are, in a block of `capacity` items).
template <class T>
void presentAhead(std::vector<T>& v, std::size_t n, std::size_t& present, std::size_t& capacity)
{
    if (capacity != v.capacity()) { // another block: only what was written in it is present
        capacity = v.capacity();
        present = v.size();
    }
    if (v.size() + n <= present || v.size() + n > capacity)
        return;
    const std::size_t end = std::min(capacity, std::max(v.size() + n, present + PresentStep / sizeof(T)));
    basic::makePagesPresent(v.data() + present, (end - present) * sizeof(T));
    present = end;
}

LabelLook lookOf(const ChartLabel& l)
{
    return { l.anchor, l.rotation, l.offset, l.backgroundColor, l.borderType, l.borderWidth, l.isShowing,
        l.hasBackground, l.font };
}

} // namespace

ChartLabel TextLabels::operator[](std::size_t k) const
{
    const Entry& e = m_entries[k];
    const LabelLook& look = m_looks[e.look];
    ChartLabel l;
    l.name = name(k).toString();
    l.text = text(k).toString();
    l.group = e.group;
    l.series = e.series;
    l.point = e.point;
    l.anchor = look.anchor;
    l.offset = look.offset;
    l.rotation = look.rotation;
    l.isShowing = look.isShowing;
    l.hasBackground = look.hasBackground;
    l.backgroundColor = look.backgroundColor;
    l.borderType = look.borderType;
    l.borderWidth = look.borderWidth;
    l.font = look.font;
    return l;
}

QStringView TextLabels::name(std::size_t k) const
{
    const Entry& e = m_entries[k];
    return QStringView(m_units.data() + e.at, qsizetype(e.nameUnits));
}

QStringView TextLabels::text(std::size_t k) const
{
    const Entry& e = m_entries[k];
    return QStringView(m_units.data() + e.at + e.nameUnits, qsizetype(e.textUnits));
}

bool TextLabels::drawSame(std::size_t j, std::size_t k) const
{
    if (text(j) != text(k))
        return false;
    if (m_entries[j].look == m_entries[k].look)
        return true;
    const LabelLook& l = look(j);
    const LabelLook& r = look(k);
    return l.rotation == r.rotation && l.font == r.font && l.hasBackground == r.hasBackground
        && (!l.hasBackground || l.backgroundColor == r.backgroundColor) && l.borderType == r.borderType
        && (l.borderType == Border::None || l.borderWidth == r.borderWidth);
}

void TextLabels::reserve(std::size_t labels, std::size_t units)
{
    m_entries.reserve(labels);
    m_units.reserve(units);
}

std::uint32_t TextLabels::lookOf(const LabelLook& look)
{
    // The look of labels that state none is the first, whatever came since.
    if (m_looks.empty())
        m_looks.emplace_back();
    if (m_looks.front() == look)
        return 0;
    const std::size_t n = m_looks.size();
    for (std::size_t i = n; i > 1 && i + RecentLooks > n; --i)
        if (m_looks[i - 1] == look)
            return std::uint32_t(i - 1);
    if (n >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many label looks");
    m_looks.push_back(look);
    return std::uint32_t(n);
}

void TextLabels::putTexts(Entry& e, QStringView name, QStringView text)
{
    const std::size_t units = std::size_t(name.size()) + std::size_t(text.size());
    if (m_units.size() + units > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("label texts too long");
    presentAhead(m_units, units, m_presentUnits, m_unitsCapacity);
    e.at = std::uint32_t(m_units.size());
    e.nameUnits = std::uint32_t(name.size());
    e.textUnits = std::uint32_t(text.size());
    m_units.insert(m_units.end(), name.utf16(), name.utf16() + name.size());
    m_units.insert(m_units.end(), text.utf16(), text.utf16() + text.size());
}

void TextLabels::append(const ChartLabel& label)
{
    Entry e;
    e.group = label.group;
    e.series = label.series;
    e.point = label.point;
    e.look = lookOf(chart::lookOf(label));
    putTexts(e, label.name, label.text);
    presentAhead(m_entries, 1, m_presentEntries, m_entriesCapacity);
    m_entries.push_back(e);
}

void TextLabels::set(std::size_t k, const ChartLabel& label)
{
    Entry& e = m_entries[k];
    e.group = label.group;
    e.series = label.series;
    e.point = label.point;
    const LabelLook look = chart::lookOf(label);
    if (!(m_looks[e.look] == look))
        e.look = lookOf(look);
    if (name(k) == label.name && text(k) == label.text)
        return;
    m_unread += e.nameUnits + e.textUnits;
    putTexts(e, label.name, label.text);
    dropUnread();
}

void TextLabels::erase(std::size_t k)
{
    m_unread += m_entries[k].nameUnits + m_entries[k].textUnits;
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(k));
    dropUnread();
}

void TextLabels::clear()
{
    m_entries.clear();
    m_units.clear();
    m_unread = 0;
    m_looks.clear();
}

void TextLabels::dropUnread()
{
    if (m_unread <= UnreadFloor || m_unread <= m_units.size() - m_unread)
        return;
    std::vector<char16_t> kept;
    kept.reserve(m_units.size() - m_unread);
    for (Entry& e : m_entries) {
        const std::size_t from = e.at;
        e.at = std::uint32_t(kept.size());
        kept.insert(kept.end(), m_units.begin() + std::ptrdiff_t(from),
            m_units.begin() + std::ptrdiff_t(from + e.nameUnits + e.textUnits));
    }
    m_units = std::move(kept);
    m_unread = 0;
}

bool TextLabels::operator==(const TextLabels& other) const
{
    if (size() != other.size())
        return false;
    for (std::size_t k = 0; k < size(); ++k) {
        const Entry& l = m_entries[k];
        const Entry& r = other.m_entries[k];
        if (l.group != r.group || l.series != r.series || l.point != r.point || name(k) != other.name(k)
            || text(k) != other.text(k) || !(look(k) == other.look(k)))
            return false;
    }
    return true;
}

} // namespace chart
