#include "platform/basic/MemoryReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace basic {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // A fixed threshold also stops the library from moving it by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

}  // namespace basic
