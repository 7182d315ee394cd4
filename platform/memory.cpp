#include "platform/memory.h"

#include <cstdlib>  // tells whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// 64-bit Linux: SYS_mmap takes the offset in bytes.
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#define PLAT_PAGINAS_GRANDES 1
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <vector>
#endif

#if defined(PLAT_PAGINAS_GRANDES)
namespace {

constexpr size_t kGrande = size_t(2) << 20;  // one large page

bool paraPaginasGrandes(int flags, size_t tamanho) {
    return (flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE) && !(flags & MAP_STACK) && tamanho >= kGrande;
}

}  // namespace

// The embedded engine takes its page cache and its sort areas straight from
// the system, megabytes at a time, and touches every page of them: this
// program's own mmap (the executable's symbol comes before the C library's
// for every library loaded) asks for large pages on such areas, so that the
// first touch costs one fault per 2 MiB instead of one per 4 KiB. Stacks and
// file mappings are left as they are.
extern "C" __attribute__((visibility("default"))) void* mmap(void* endereco, size_t tamanho, int protecao, int flags,
                                                             int fd, off_t deslocamento) {
    void* p = reinterpret_cast<void*>(syscall(SYS_mmap, endereco, tamanho, protecao, flags, fd, deslocamento));
    if (p != MAP_FAILED && paraPaginasGrandes(flags, tamanho)) madvise(p, tamanho, MADV_HUGEPAGE);
    return p;
}
extern "C" __attribute__((visibility("default"))) void* mmap64(void* endereco, size_t tamanho, int protecao, int flags,
                                                               int fd, off_t deslocamento) {
    return mmap(endereco, tamanho, protecao, flags, fd, deslocamento);
}
#endif

namespace plat {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks below 32 MiB (the allocator's ceiling) come from the heap, so a
    // freed one serves the next instead of being unmapped and mapped again.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#if defined(PLAT_PAGINAS_GRANDES)
    // The heap grows once by its reserve, kept (never given back) and marked
    // for large pages: the allocator's growth has no hook to mark it later.
    // Untouched, the reserve costs address space only.
    constexpr size_t kReserva = size_t(512) << 20, kBloco = size_t(16) << 20;
    mallopt(M_TRIM_THRESHOLD, int(kReserva + kBloco));
    std::vector<void*> blocos;
    for (size_t n = 0; n < kReserva / kBloco; ++n)
        if (void* b = std::malloc(kBloco - 64)) blocos.push_back(b);
    if (!blocos.empty()) {
        const auto primeiro = reinterpret_cast<uintptr_t>(blocos.front());
        const auto ultimo = reinterpret_cast<uintptr_t>(blocos.back());
        const auto inicio = (primeiro + kGrande - 1) & ~(uintptr_t(kGrande) - 1);
        const auto fim = reinterpret_cast<uintptr_t>(sbrk(0));
        for (auto it = blocos.rbegin(); it != blocos.rend(); ++it) std::free(*it);
        // Only a heap that grew in one piece (the allocator may have had to
        // map its blocks elsewhere).
        if (ultimo > primeiro && ultimo < fim && fim > inicio && fim - primeiro <= kReserva + kBloco)
            madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_HUGEPAGE);
    }
#endif
#endif
}

}  // namespace plat
