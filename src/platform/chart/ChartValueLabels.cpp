// The compact value labels of an axis.
#include "platform/chart/ChartValueLabels.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace chart {

namespace {

// The decimal digits of n as QString::number writes a whole number; returns their count.
int vlDigits(long long n, char (&digits)[24])
{
    // The longest long long takes 20 characters with its sign, so the conversion always fits. No
    // terminating zero is written; callers must use the count.
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return static_cast<int>(end - digits);
}

} // namespace

ValueLabels::ValueLabels(const std::vector<ValueLabel>& labels)
{
    // The text lengths are summed first so that the character buffer is allocated once.
    std::size_t chars = 0;
    for (const ValueLabel& l : labels)
        chars += static_cast<std::size_t>(l.text.size());
    reserve(labels.size(), chars);
    for (const ValueLabel& l : labels)
        append(l.value, l.text);
}

ValueLabels::ValueLabels(std::initializer_list<ValueLabel> labels)
{
    reserve(labels.size());
    for (const ValueLabel& l : labels)
        append(l.value, l.text);
}

ValueLabels ValueLabels::numbered(long long first, std::size_t count)
{
    // No store is made, whatever the count; values and digits are worked out from m_first when
    // read.
    ValueLabels l;
    l.m_first = first;
    l.m_numbered = count;
    return l;
}

ValueLabels ValueLabels::tail(std::size_t from) const
{
    const std::size_t n = size();
    if (from == 0)
        return *this;
    if (from >= n)
        return {};
    // Stays numbered: the tail from 3 of labels 1 to 10 is 7 labels starting at 4.
    if (m_numbered > 0)
        return numbered(m_first + static_cast<long long>(from), m_numbered - from);
    ValueLabels rest;
    const Store& s = *m_store;
    // The ends are offsets into the whole buffer, so they are shifted by the characters left out.
    // With ends 1, 3, 4 and from = 1, skip is 1 and the new ends are 2, 3.
    const std::uint32_t skip = s.ends[from - 1];
    Store& r = rest.ownStore();
    r.values.assign(s.values.begin() + static_cast<std::ptrdiff_t>(from), s.values.end());
    r.chars.assign(s.chars.begin() + skip, s.chars.end());
    r.ends.reserve(n - from);
    for (std::size_t i = from; i < n; ++i)
        r.ends.push_back(s.ends[i] - skip);
    return rest;
}

QStringView ValueLabels::textView(std::size_t i, char16_t (&room)[24]) const
{
    // The view returned here points into the caller's room, so it is good only as long as room
    // lives and is not written again.
    if (i < m_numbered) {
        char digits[24];
        const int n = vlDigits(m_first + static_cast<long long>(i), digits);
        for (int k = 0; k < n; ++k)
            room[k] = static_cast<char16_t>(digits[k]);
        return QStringView(room, n);
    }
    const std::size_t k = i - m_numbered;
    // A text starts where the one before it ends; the first has none before it and starts at 0.
    const std::uint32_t begin = k == 0 ? 0 : m_store->ends[k - 1];
    return QStringView(m_store->chars.data() + begin, static_cast<qsizetype>(m_store->ends[k] - begin));
}

QString ValueLabels::text(std::size_t i) const
{
    if (i < m_numbered) {
        char digits[24];
        const int n = vlDigits(m_first + static_cast<long long>(i), digits);
        return QString::fromLatin1(digits, n);
    }
    char16_t room[24];
    const QStringView v = textView(i, room);
    // An empty text is returned as a null QString.
    return v.isEmpty() ? QString() : v.toString();
}

qsizetype ValueLabels::textLength(std::size_t i) const
{
    if (i < m_numbered) {
        char digits[24];
        return vlDigits(m_first + static_cast<long long>(i), digits);
    }
    const std::size_t k = i - m_numbered;
    const std::uint32_t begin = k == 0 ? 0 : m_store->ends[k - 1];
    return static_cast<qsizetype>(m_store->ends[k] - begin);
}

ValueLabels::Store& ValueLabels::ownStore()
{
    // Copy on write: a store shared with other copies is duplicated before it is handed out for
    // changing, so they keep their labels.
    if (!m_store)
        m_store = std::make_shared<Store>();
    else if (m_store.use_count() > 1)
        m_store = std::make_shared<Store>(*m_store);
    return *m_store;
}

void ValueLabels::makeListed()
{
    if (m_numbered == 0)
        return;
    // Both members are read before they are reset, since the loop still needs the old count and
    // first number.
    const std::size_t count = m_numbered;
    const long long first = m_first;
    m_numbered = 0;
    m_first = 1;
    m_store = std::make_shared<Store>();
    Store& s = *m_store;
    s.values.reserve(count);
    s.ends.reserve(count);
    char digits[24];
    for (std::size_t i = 0; i < count; ++i) {
        const long long number = first + static_cast<long long>(i);
        const int n = vlDigits(number, digits);
        s.values.push_back(static_cast<double>(number));
        s.chars.insert(s.chars.end(), digits, digits + n);
        s.ends.push_back(static_cast<std::uint32_t>(s.chars.size()));
    }
}

void ValueLabels::reserve(std::size_t labels, std::size_t textChars)
{
    // Numbered labels get no room here, because makeListed replaces the store and the room would
    // be lost.
    if (m_numbered > 0 || labels == 0)
        return;
    Store& s = ownStore();
    s.values.reserve(labels);
    s.ends.reserve(labels);
    s.chars.reserve(textChars);
}

void ValueLabels::append(double value, QStringView text)
{
    // Must come before ownStore: numbered labels and stored ones are never held together, and the
    // new label has to follow the listed ones.
    makeListed();
    Store& s = ownStore();
    // Ends are 32-bit offsets. The check stands before the first push, so a refused text leaves
    // the three arrays in step.
    if (s.chars.size() + static_cast<std::size_t>(text.size()) > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("axis label texts too long");
    s.values.push_back(value);
    s.chars.insert(s.chars.end(), text.utf16(), text.utf16() + text.size());
    s.ends.push_back(static_cast<std::uint32_t>(s.chars.size()));
}

bool ValueLabels::operator==(const ValueLabels& other) const
{
    const std::size_t n = size();
    if (n != other.size())
        return false;
    // Sizes are equal by now, so two numbered runs differ only in their first number. A numbered
    // and a listed set go through the loop and are equal when values and texts agree.
    if (m_numbered > 0 && other.m_numbered > 0)
        return m_first == other.m_first;
    char16_t room[24], otherRoom[24];
    for (std::size_t i = 0; i < n; ++i) {
        // A NaN value equals nothing, so labels holding one are unequal even to their own copy.
        if (!(value(i) == other.value(i)) || textView(i, room) != other.textView(i, otherRoom))
            return false;
    }
    return true;
}

} // namespace chart
