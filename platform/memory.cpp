#include "platform/memory.h"

#include <cstdlib>  // tells whether the C library is glibc

#if defined(__GLIBC__) || defined(_WIN32)
#include <malloc.h>
#endif

namespace plat {

void releaseFreedMemory() {
#if defined(__GLIBC__)
    // Freed blocks in the middle of the heap stay mapped until trimmed:
    // the allocator gives back only what lies above its last block in use.
    malloc_trim(0);
#elif defined(_WIN32)
    _heapmin();
#endif
}

}  // namespace plat
