#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

TEST(Memoria, FreedBlocksServeTheNextAllocations) {
    plat::keepFreedMemory();
    std::vector<char*> blocos;
    for (int n = 0; n < 64; ++n) {
        blocos.push_back(static_cast<char*>(std::malloc(1 << 20)));
        ASSERT_NE(blocos.back(), nullptr);
        std::memset(blocos.back(), n, 1 << 20);
    }
    for (int n = 0; n < 64; ++n) EXPECT_EQ(blocos[size_t(n)][(1 << 20) - 1], char(n));
    for (char* b : blocos) std::free(b);
}

#if defined(__linux__)
// The program's mmap behaves as the system's: anonymous areas are zero and
// writable, a file mapped at an offset shows that part of the file, errors
// come back as MAP_FAILED with errno. Large anonymous areas ask for large
// pages where the system has them.
TEST(Memoria, MmapOfTheProgramKeepsTheSystemsBehaviour) {
    plat::keepFreedMemory();
    const size_t tamanho = size_t(8) << 20;
    auto* a =
        static_cast<unsigned char*>(mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(a, MAP_FAILED);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[tamanho - 1], 0);
    a[tamanho / 2] = 7;
    EXPECT_EQ(a[tamanho / 2], 7);
    if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
        std::ifstream smaps("/proc/self/smaps");
        std::string linha, flags;
        bool dentro = false;
        const auto inicio = reinterpret_cast<uintptr_t>(a);
        while (std::getline(smaps, linha)) {
            unsigned long de = 0, ate = 0;
            // An area's first line: "start-end perms ..."; its fields follow.
            if (std::sscanf(linha.c_str(), "%lx-%lx ", &de, &ate) == 2) dentro = de <= inicio && inicio < ate;
            if (dentro && linha.rfind("VmFlags:", 0) == 0) flags = linha;
        }
        EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    }
    ASSERT_EQ(munmap(a, tamanho), 0);

    const auto arquivo = std::filesystem::temp_directory_path() / ("memoria_" + std::to_string(getpid()));
    {
        std::ofstream out(arquivo, std::ios::binary);
        std::string conteudo(size_t(sysconf(_SC_PAGESIZE)), 'a');
        conteudo += "segunda pagina";
        out << conteudo;
    }
    const int fd = open(arquivo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    auto* f = static_cast<const char*>(mmap(nullptr, 14, PROT_READ, MAP_PRIVATE, fd, sysconf(_SC_PAGESIZE)));
    ASSERT_NE(f, MAP_FAILED);
    EXPECT_EQ(std::string(f, 14), "segunda pagina");
    munmap(const_cast<char*>(f), 14);
    close(fd);
    std::filesystem::remove(arquivo);

    errno = 0;
    EXPECT_EQ(mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, -1, 0), MAP_FAILED);
    EXPECT_EQ(errno, EBADF);
}

// Areas of the sizes the engine maps and unmaps over and over are kept and
// handed out again: still zero and writable as a new mapping, whatever was
// written in them before, and never once their protection or mapping was
// changed in between.
TEST(Memoria, AnAreaMappedAgainIsZeroAndWritableAsANewOne) {
    plat::keepFreedMemory();
    const size_t n = size_t(1) << 20;
    auto mapeia = [](size_t tamanho) {
        void* p = mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(p, MAP_FAILED);
        return static_cast<unsigned char*>(p);
    };
    auto zeradaEEscrevivel = [](unsigned char* p, size_t tamanho) {
        for (size_t k = 0; k < tamanho; ++k)
            if (p[k] != 0) return false;
        std::memset(p, 0x5A, tamanho);
        return true;
    };

    unsigned char* a = mapeia(n);
    std::memset(a, 0xAB, n);
    ASSERT_EQ(munmap(a, n), 0);
    unsigned char* b = mapeia(n);
    EXPECT_EQ(b, a);  // kept, not given back
    EXPECT_TRUE(zeradaEEscrevivel(b, n));

    // A length that is not a whole number of pages names the same area.
    ASSERT_EQ(munmap(b, n - 100), 0);
    unsigned char* c = mapeia(n - 10);
    EXPECT_EQ(c, b);
    EXPECT_TRUE(zeradaEEscrevivel(c, n));

    // Made read-only before it is unmapped: it goes back to the system.
    ASSERT_EQ(mprotect(c, n, PROT_READ), 0);
    ASSERT_EQ(munmap(c, n), 0);
    EXPECT_TRUE(zeradaEEscrevivel(mapeia(n), n));

    // Unmapped in two halves: neither is taken for a whole area.
    unsigned char* d = mapeia(n);
    ASSERT_EQ(munmap(d + n / 2, n / 2), 0);
    ASSERT_EQ(munmap(d, n / 2), 0);
    EXPECT_TRUE(zeradaEEscrevivel(mapeia(n), n));
    EXPECT_TRUE(zeradaEEscrevivel(mapeia(n / 2), n / 2));

    // Another size gets an area of its own.
    unsigned char* e = mapeia(n);
    ASSERT_EQ(munmap(e, n), 0);
    unsigned char* f = mapeia(n / 4);
    EXPECT_TRUE(zeradaEEscrevivel(f, n / 4));
    EXPECT_TRUE(zeradaEEscrevivel(mapeia(n), n));

    // Mapped over with MAP_FIXED while kept: the new mapping is its caller's,
    // never handed out to another.
    unsigned char* fixa = mapeia(n);
    ASSERT_EQ(munmap(fixa, n), 0);
    void* sobre = mmap(fixa, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    ASSERT_EQ(sobre, static_cast<void*>(fixa));
    std::memset(fixa, 0x77, n);
    unsigned char* outra = mapeia(n);
    EXPECT_NE(outra, fixa);
    EXPECT_TRUE(zeradaEEscrevivel(outra, n));
    EXPECT_EQ(fixa[n / 2], 0x77);
    ASSERT_EQ(munmap(fixa, n), 0);

    // Moved elsewhere by mremap: the old place is not handed out again.
    unsigned char* g = mapeia(n);
    void* h = mremap(g, n, 2 * n, MREMAP_MAYMOVE);
    ASSERT_NE(h, MAP_FAILED);
    std::memset(h, 1, 2 * n);
    ASSERT_EQ(munmap(h, 2 * n), 0);
    EXPECT_TRUE(zeradaEEscrevivel(mapeia(n), n));
}
#endif

}  // namespace
