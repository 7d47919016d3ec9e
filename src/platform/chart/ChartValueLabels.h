// The value labels of an axis, kept compact.
#pragma once

#include "platform/chart/ChartIndexedIterator.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace chart {

struct ValueLabel {
    double value = 0;
    QString text;
    bool operator==(const ValueLabel&) const = default;
};

// An axis's (value, text) labels in the order they were added. A chart of 100,000 samples has as many
// labels, so they are not kept as a string each: the values stand in one array and the texts in one
// buffer, and labels 1..n that read as their own whole numbers (samples by order) are only counted. A
// text is made when it is read. Copies share the store until one of them is changed.
class ValueLabels {
public:
    ValueLabels() = default;
    ValueLabels(const std::vector<ValueLabel>& labels);
    ValueLabels(std::initializer_list<ValueLabel> labels);
    // Labels first, first + 1, ... (count of them), each at its own number with that number's decimal
    // digits as its text.
    static ValueLabels numbered(long long first, std::size_t count);
    // The labels from index `from` on.
    ValueLabels tail(std::size_t from) const;

    std::size_t size() const { return m_numbered + (m_store ? m_store->values.size() : 0); }
    bool empty() const { return size() == 0; }
    double value(std::size_t i) const
    {
        return i < m_numbered ? static_cast<double>(m_first + static_cast<long long>(i))
                              : m_store->values[i - m_numbered];
    }
    QString text(std::size_t i) const;
    qsizetype textLength(std::size_t i) const;
    // The text of label i without making a string: in the store, or written into room.
    QStringView textView(std::size_t i, char16_t (&room)[24]) const;
    ValueLabel operator[](std::size_t i) const { return { value(i), text(i) }; }
    // True when the labels are numbered (see numbered()); their values then rise by one.
    bool isNumbered() const { return m_numbered > 0; }

    void reserve(std::size_t labels, std::size_t textChars = 0);
    void append(double value, QStringView text);
    void push_back(const ValueLabel& label) { append(label.value, label.text); }
    void clear()
    {
        m_numbered = 0;
        m_first = 1;
        m_store.reset();
    }

    bool operator==(const ValueLabels& other) const;

    using const_iterator = IndexedIterator<ValueLabels, ValueLabel>;
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

private:
    struct Store {
        std::vector<double> values;
        std::vector<char16_t> chars; // every text, one after the other
        std::vector<std::uint32_t> ends; // where text i ends in chars
    };
    // The numbered labels become listed ones before anything is added after them.
    void makeListed();
    Store& ownStore();

    // Numbered labels: m_numbered of them from m_first (and then none stored), or none.
    std::size_t m_numbered = 0;
    long long m_first = 1;
    std::shared_ptr<Store> m_store;
};

} // namespace chart
