// Merged blocks read from a file: whether any two overlap, in one sweep, and which stand when some do.
#include "platform/grid/SheetMergeOverlaps.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

namespace grid {

namespace {

bool blocksMeet(const Block& a, const Block& b)
{
    return a.col <= b.col2 && b.col <= a.col2 && a.row <= b.row2 && b.row <= a.row2;
}

// A sweep over the columns, keeping the row spans of the blocks that take the current column: while
// none overlap, those spans are apart, so a new one need only be held against its neighbours.
bool anyTwoMeet(const std::vector<Block>& merges)
{
    struct Event {
        long long col; // where a block starts, or the column after its last
        bool starts;
        int row, row2;
    };
    std::vector<Event> events;
    events.reserve(merges.size() * 2);
    for (const Block& b : merges) {
        events.push_back(Event { b.col, true, b.row, b.row2 });
        events.push_back(Event { (long long)b.col2 + 1, false, b.row, b.row2 });
    }
    // At one column, the blocks that end before it leave before those that start at it come.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.col != b.col ? a.col < b.col : !a.starts && b.starts;
    });
    std::set<std::pair<int, int>> spans; // row, row2 of the blocks taking this column
    for (const Event& e : events) {
        if (!e.starts) {
            spans.erase({ e.row, e.row2 });
            continue;
        }
        const auto next = spans.lower_bound({ e.row, e.row2 });
        if (next != spans.end() && next->first <= e.row2)
            return true;
        if (next != spans.begin() && std::prev(next)->second >= e.row)
            return true;
        spans.insert(next, { e.row, e.row2 });
    }
    return false;
}

} // namespace

bool keepLatestOfOverlappingMerges(std::vector<Block>& merges, const std::function<bool(std::size_t)>& worked)
{
    if (!anyTwoMeet(merges))
        return true;
    std::vector<Block> kept;
    for (const Block& b : merges) {
        if (worked && !worked(kept.size()))
            return false;
        std::erase_if(kept, [&](const Block& o) { return blocksMeet(o, b); });
        kept.push_back(b);
    }
    merges = std::move(kept);
    return true;
}

} // namespace grid
