// The work of a long step of a chart (its extents, its bars' spacing, its axis labels, its series put into
// the plot) in batches between two questions whether to go on, and a sort that asks as it goes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace chart {

// As many points or labels as take a few milliseconds.
inline constexpr size_t BuildBatch = size_t(1) << 18;

// Counts the steps of a long stretch of work and asks keepGoing (when set) once every BuildBatch of them.
class BatchQuestions {
public:
    explicit BatchQuestions(const std::function<bool()>& keepGoing)
        : m_keepGoing(keepGoing)
    {
    }
    // False once keepGoing said no.
    bool done(size_t steps = 1)
    {
        m_steps += steps;
        if (m_steps < BuildBatch || !m_keepGoing)
            return true;
        m_steps = 0;
        return m_keepGoing();
    }

private:
    const std::function<bool()>& m_keepGoing;
    size_t m_steps = 0;
};

// items (a std::vector or a QVector) sorted stably by less: batches sorted alone, then runs merged pairwise
// (the left one first among equals), a batch of the output at a time. False, items left in no particular
// order, once a question says no.
template <class Items, class Less> bool sortAsking(Items& items, Less less, BatchQuestions& questions)
{
    const size_t n = size_t(items.size());
    for (size_t from = 0; from < n; from += BuildBatch) {
        std::stable_sort(items.data() + from, items.data() + std::min(n, from + BuildBatch), less);
        if (!questions.done(BuildBatch))
            return false;
    }
    if (n <= BuildBatch)
        return true;
    // Batches already in order one after another (a chart's x mostly are) need no merging, nor its copy.
    bool inOrder = true;
    for (size_t from = BuildBatch; from < n && inOrder; from += BuildBatch)
        inOrder = !less(items.data()[from], items.data()[from - 1]);
    if (inOrder)
        return true;
    Items merged(items.size());
    for (size_t width = BuildBatch; width < n; width *= 2) {
        const auto* in = items.data();
        auto* out = merged.data();
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            size_t a = lo, b = mid, at = lo;
            while (at < hi) {
                const size_t batchEnd = std::min(hi, at + BuildBatch);
                while (at < batchEnd)
                    out[at++] = b == hi || (a < mid && !less(in[b], in[a])) ? in[a++] : in[b++];
                if (!questions.done(BuildBatch))
                    return false;
            }
        }
        items.swap(merged);
    }
    return true;
}

} // namespace chart
