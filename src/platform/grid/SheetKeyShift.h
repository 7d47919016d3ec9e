// Moving the integer keys of sparse maps and sets when rows or columns are inserted or deleted.
#pragma once

#include <iterator>
#include <map>
#include <set>

namespace grid {

// Insertion (count > 0) moves keys >= at up by count; deletion (count < 0) drops the keys
// at .. at - count - 1 and moves the later ones down. Only keys >= at are touched, so header keys
// (0 and below) stay where they are.
template <class Container> void shiftKeys(Container& c, int at, int count)
{
    if (count == 0)
        return;
    if (count < 0) {
        const int last = at - count - 1;
        c.erase(c.lower_bound(at), c.upper_bound(last));
    }
    Container moved;
    auto it = c.lower_bound(at);
    while (it != c.end()) {
        auto node = c.extract(it++);
        node.key() += count;
        moved.insert(std::move(node));
    }
    c.merge(moved);
}

template <> inline void shiftKeys(std::set<int>& c, int at, int count)
{
    if (count == 0)
        return;
    if (count < 0)
        c.erase(c.lower_bound(at), c.upper_bound(at - count - 1));
    std::set<int> moved;
    auto it = c.lower_bound(at);
    while (it != c.end()) {
        auto node = c.extract(it++);
        node.value() += count;
        moved.insert(std::move(node));
    }
    c.merge(moved);
}

// Drops every key above last.
template <class Container> void dropKeysAbove(Container& c, int last)
{
    c.erase(c.upper_bound(last), c.end());
}

// Moves one end of a range the way shiftKeys moves a key; for deletion an end inside the deleted span
// moves to its edge (the start to the first row after it, the end to the last row before it).
inline void shiftRangeEnds(int& first, int& last, int at, int count)
{
    if (count > 0) {
        if (first >= at)
            first += count;
        if (last >= at)
            last += count;
        return;
    }
    const int delFirst = at;
    const int delLast = at - count - 1;
    const int n = -count;
    first = first < delFirst ? first : (first > delLast ? first - n : delFirst);
    last = last < delFirst ? last : (last > delLast ? last - n : delFirst - 1);
}

} // namespace grid
