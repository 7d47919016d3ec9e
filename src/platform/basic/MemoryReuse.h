// How the process keeps memory it has freed.
#pragma once

namespace basic {

// An analysis of a million rows fills and frees a few hundred MB at once. By default the C library
// hands large freed blocks straight back to the system, so the next analysis takes fresh pages again,
// and on virtual machines whose host reclaims freed guest memory each fresh page costs a host fault
// (about 4 ms per MB measured). Keeping up to 256 MB of freed memory for reuse makes a repeated
// analysis touch no fresh memory; blocks of 32 MB or more still go back at once. Call once, before
// any threads start.
void keepFreedMemoryForReuse();

}  // namespace basic
