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

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>
#endif

#if defined(PLAT_PAGINAS_GRANDES)
namespace {

constexpr size_t kGrande = size_t(2) << 20;  // one large page

bool paraPaginasGrandes(int flags, size_t tamanho) {
    return (flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE) && !(flags & MAP_STACK) && tamanho >= kGrande;
}

void* mmapDoSistema(void* endereco, size_t tamanho, int protecao, int flags, int fd, off_t deslocamento) {
    return reinterpret_cast<void*>(syscall(SYS_mmap, endereco, tamanho, protecao, flags, fd, deslocamento));
}

// Areas the engine maps and unmaps again and again: a sort's 1 MiB buffer
// for every grouped statement, its memory pools' 64 KiB extents. Each
// mapping anew costs a fault per 4 KiB page as it is first written (on a
// virtual machine, several microseconds each, against a few for zeroing the
// whole area): once the program keeps its freed memory, an unmapped area of
// such a size is kept and handed out zeroed to the next request of that
// size. Only areas mapped here as plain private anonymous read-write memory,
// whole, are kept; one whose protection or mapping was changed in between
// is given back to the system as usual.
constexpr size_t kMenorGuardada = size_t(64) << 10;
constexpr size_t kMaxVivas = 2048;        // mapped areas followed at once
constexpr size_t kMaxGuardadas = 256;     // unmapped areas kept
constexpr size_t kBytesGuardados = size_t(32) << 20;

struct Area {
    char* inicio;
    size_t tamanho;
};

struct Guarda {
    std::mutex trava;
    Area vivas[kMaxVivas];
    size_t nVivas = 0;
    Area guardadas[kMaxGuardadas];
    size_t nGuardadas = 0;
    size_t bytes = 0;
};

std::atomic<bool> guardaLigada{false};

Guarda& guarda() {
    static Guarda g;  // no destructor runs after the engine's last unmapping
    return g;
}

size_t emPaginas(size_t tamanho) {
    static const size_t pagina = size_t(sysconf(_SC_PAGESIZE));
    return (tamanho + pagina - 1) & ~(pagina - 1);
}

bool guardavel(void* endereco, size_t tamanho, int protecao, int flags, int fd, off_t deslocamento) {
    return endereco == nullptr && protecao == (PROT_READ | PROT_WRITE) && flags == (MAP_PRIVATE | MAP_ANONYMOUS) &&
           fd == -1 && deslocamento == 0 && tamanho >= kMenorGuardada && emPaginas(tamanho) < kGrande;
}

void segue(Guarda& g, char* inicio, size_t tamanho) {
    if (g.nVivas < kMaxVivas) g.vivas[g.nVivas++] = {inicio, tamanho};
}

// Kept areas stay in the order they were unmapped: the newest is reused first.
void tiraGuardada(Guarda& g, size_t k) {
    g.bytes -= g.guardadas[k].tamanho;
    for (size_t j = k + 1; j < g.nGuardadas; ++j) g.guardadas[j - 1] = g.guardadas[j];
    --g.nGuardadas;
}

// Stops following, mapped or kept, the areas that meet [inicio, inicio +
// tamanho): whoever names them there has unmapped, remapped or protected
// them, or mapped something else in their place.
void esquece(Guarda& g, const char* inicio, size_t tamanho) {
    auto encontra = [&](const Area& a) { return a.inicio < inicio + tamanho && inicio < a.inicio + a.tamanho; };
    for (size_t k = 0; k < g.nVivas;) {
        if (encontra(g.vivas[k])) g.vivas[k] = g.vivas[--g.nVivas];
        else ++k;
    }
    for (size_t k = 0; k < g.nGuardadas;) {
        if (encontra(g.guardadas[k])) tiraGuardada(g, k);
        else ++k;
    }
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
    const bool guarda_ = guardaLigada.load(std::memory_order_relaxed) &&
                         guardavel(endereco, tamanho, protecao, flags, fd, deslocamento);
    if (guarda_) {
        Guarda& g = guarda();
        const size_t n = emPaginas(tamanho);
        char* reusada = nullptr;
        {
            std::lock_guard<std::mutex> l(g.trava);
            for (size_t k = g.nGuardadas; k-- > 0;)
                if (g.guardadas[k].tamanho == n) {
                    reusada = g.guardadas[k].inicio;
                    tiraGuardada(g, k);
                    segue(g, reusada, n);
                    break;
                }
        }
        if (reusada) {
            std::memset(reusada, 0, n);  // as the system hands it out
            return reusada;
        }
    }
    void* p = mmapDoSistema(endereco, tamanho, protecao, flags, fd, deslocamento);
    if (p == MAP_FAILED) return p;
    if ((flags & MAP_FIXED) && guardaLigada.load(std::memory_order_relaxed)) {
        Guarda& g = guarda();
        std::lock_guard<std::mutex> l(g.trava);
        esquece(g, static_cast<char*>(p), emPaginas(tamanho));
    }
    if (paraPaginasGrandes(flags, tamanho)) madvise(p, tamanho, MADV_HUGEPAGE);
    if (guarda_) {
        Guarda& g = guarda();
        std::lock_guard<std::mutex> l(g.trava);
        segue(g, static_cast<char*>(p), emPaginas(tamanho));
    }
    return p;
}
extern "C" __attribute__((visibility("default"))) void* mmap64(void* endereco, size_t tamanho, int protecao, int flags,
                                                               int fd, off_t deslocamento) {
    return mmap(endereco, tamanho, protecao, flags, fd, deslocamento);
}

extern "C" __attribute__((visibility("default"))) int munmap(void* endereco, size_t tamanho) {
    if (guardaLigada.load(std::memory_order_relaxed)) {
        Guarda& g = guarda();
        char* inicio = static_cast<char*>(endereco);
        const size_t n = emPaginas(tamanho);
        std::lock_guard<std::mutex> l(g.trava);
        for (size_t k = 0; k < g.nVivas; ++k) {
            if (g.vivas[k].inicio != inicio || g.vivas[k].tamanho != n) continue;
            if (g.nGuardadas == kMaxGuardadas || g.bytes + n > kBytesGuardados) break;
            g.vivas[k] = g.vivas[--g.nVivas];
            g.guardadas[g.nGuardadas++] = {inicio, n};
            g.bytes += n;
            return 0;
        }
        esquece(g, inicio, n);
    }
    return int(syscall(SYS_munmap, endereco, tamanho));
}

// A change of protection or of mapping ends the following of the areas it
// touches: they are no longer plain read-write memory to hand out again.
extern "C" __attribute__((visibility("default"))) int mprotect(void* endereco, size_t tamanho, int protecao) {
    if (guardaLigada.load(std::memory_order_relaxed)) {
        Guarda& g = guarda();
        std::lock_guard<std::mutex> l(g.trava);
        esquece(g, static_cast<char*>(endereco), emPaginas(tamanho));
    }
    return int(syscall(SYS_mprotect, endereco, tamanho, protecao));
}

extern "C" __attribute__((visibility("default"))) void* mremap(void* endereco, size_t tamanho, size_t novo, int flags,
                                                               ...) {
    void* destino = nullptr;
    if (flags & MREMAP_FIXED) {
        va_list args;
        va_start(args, flags);
        destino = va_arg(args, void*);
        va_end(args);
    }
    if (guardaLigada.load(std::memory_order_relaxed)) {
        Guarda& g = guarda();
        std::lock_guard<std::mutex> l(g.trava);
        esquece(g, static_cast<char*>(endereco), emPaginas(tamanho));
        if (destino) esquece(g, static_cast<char*>(destino), emPaginas(novo));
    }
    return reinterpret_cast<void*>(syscall(SYS_mremap, endereco, tamanho, novo, flags, destino));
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
    guardaLigada.store(true);
#endif
#endif
}

}  // namespace plat
