// Which of a file's merged blocks stand when some of them overlap: each later one replaces those it meets.
#pragma once

#include "platform/grid/SheetTypes.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace grid {

// merges in the order a file gives them; afterwards those that no later one overlaps, in that order, as
// merging each in turn leaves them. The program never writes overlapping merges: those are settled in
// n log n time, and only a file that holds some overlap takes a walk of the kept for each, telling
// worked (when set) how many blocks it held one against another as it goes: false from it stops the
// settling, the merges then as they were, and makes this false.
bool keepLatestOfOverlappingMerges(
    std::vector<Block>& merges, const std::function<bool(std::size_t)>& worked = {});

} // namespace grid
