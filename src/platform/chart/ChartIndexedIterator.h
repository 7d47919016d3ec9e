// A read-only iterator over a compact store of a chart whose items are made as they are read.
#pragma once

#include <cstddef>
#include <iterator>

namespace chart {

// Walks a store by its items' numbers: each step reads store[n], a copy made on the spot, which is why it
// hands out values and not references.
template <class Store, class Item> class IndexedIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Item;
    IndexedIterator() = default;
    IndexedIterator(const Store* store, std::size_t at)
        : m_store(store)
        , m_at(at)
    {
    }
    Item operator*() const { return (*m_store)[m_at]; }
    IndexedIterator& operator++()
    {
        ++m_at;
        return *this;
    }
    IndexedIterator operator++(int)
    {
        IndexedIterator before = *this;
        ++m_at;
        return before;
    }
    bool operator==(const IndexedIterator& o) const { return m_at == o.m_at; }

private:
    const Store* m_store = nullptr;
    std::size_t m_at = 0;
};

} // namespace chart
