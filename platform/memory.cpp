#include "platform/memory.h"

#include <cstdlib>  // tells whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks below 32 MiB (the allocator's ceiling) come from the heap, so a
    // freed one serves the next instead of being unmapped and mapped again.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace plat
