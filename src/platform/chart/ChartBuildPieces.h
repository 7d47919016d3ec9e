// The work of a long step of a chart (its extents, its bars' spacing, its axis labels, its series put into
// the plot) between two questions whether to go on, and a sort that asks as it goes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace chart {

// As many points or labels as take a few milliseconds.
inline constexpr size_t BuildPiece = size_t(1) << 18;

// Counts the steps of a long piece of work and asks keepGoing (when set) once every BuildPiece of them.
class PieceQuestions {
public:
    explicit PieceQuestions(const std::function<bool()>& keepGoing)
        : m_keepGoing(keepGoing)
    {
    }
    // False once keepGoing said no.
    bool done(size_t steps = 1)
    {
        m_steps += steps;
        if (m_steps < BuildPiece || !m_keepGoing)
            return true;
        m_steps = 0;
        return m_keepGoing();
    }

private:
    const std::function<bool()>& m_keepGoing;
    size_t m_steps = 0;
};

// items (a std::vector or a QVector) sorted stably by less: pieces sorted alone, then runs merged pairwise
// (the left one first among equals), a piece of the output at a time. False, items left in no particular
// order, once a question says no.
template <class Items, class Less> bool sortAsking(Items& items, Less less, PieceQuestions& questions)
{
    const size_t n = size_t(items.size());
    for (size_t from = 0; from < n; from += BuildPiece) {
        std::stable_sort(items.data() + from, items.data() + std::min(n, from + BuildPiece), less);
        if (!questions.done(BuildPiece))
            return false;
    }
    if (n <= BuildPiece)
        return true;
    // Pieces already in order one after another (a chart's x mostly are) need no merging, nor its copy.
    bool inOrder = true;
    for (size_t from = BuildPiece; from < n && inOrder; from += BuildPiece)
        inOrder = !less(items.data()[from], items.data()[from - 1]);
    if (inOrder)
        return true;
    Items merged(items.size());
    for (size_t width = BuildPiece; width < n; width *= 2) {
        const auto* in = items.data();
        auto* out = merged.data();
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            size_t a = lo, b = mid, at = lo;
            while (at < hi) {
                const size_t pieceEnd = std::min(hi, at + BuildPiece);
                while (at < pieceEnd)
                    out[at++] = b == hi || (a < mid && !less(in[b], in[a])) ? in[a++] : in[b++];
                if (!questions.done(BuildPiece))
                    return false;
            }
        }
        items.swap(merged);
    }
    return true;
}

} // namespace chart
