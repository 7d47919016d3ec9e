// Which of a file's merged blocks stand when some of them overlap: each later one replaces those it meets.
#pragma once

#include "platform/grid/SheetTypes.h"

#include <vector>

namespace grid {

// merges in the order a file gives them; afterwards those that no later one overlaps, in that order, as
// merging each in turn leaves them. The program never writes overlapping merges: those are settled in
// n log n time, and only a file that holds some overlap takes a walk of the kept for each.
void keepLatestOfOverlappingMerges(std::vector<Block>& merges);

} // namespace grid
