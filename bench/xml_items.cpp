// Builds conta-corrente documents of 50k, 100k and 200k items through the
// typed binding and serializes them to lines, each size in a process of its
// own so that the peak memory (ru_maxrss) is that size's alone. Time and
// memory per item should stay flat as the document grows.
//
//   bench_xml_items [items...]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/documento_grande.h"

using namespace UContasCorrentes;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void run(int items) {
    auto t0 = Clock::now();
    TXMLDocument doc;
    auto* cc = bench::documentoGrande(doc, items);
    auto t1 = Clock::now();
    rusage built{};
    getrusage(RUSAGE_SELF, &built);
    // Reading every item back by index: constant time each.
    long long check = 0;
    auto* liq = cc->Get_LiquidacaoEmpenho();
    for (int i = 0; i < liq->Count(); ++i) check += liq->Get_Item(i)->Get_EntidadeOrcamentaria()->Get_UE();
    auto t2 = Clock::now();
    std::vector<std::string> lines = doc.XML();
    auto t3 = Clock::now();
    size_t bytes = 0;
    for (const auto& l : lines) bytes += l.size() + 2;

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double peakMiB = double(ru.ru_maxrss) / 1024.0;
    const double treeMiB = double(built.ru_maxrss) / 1024.0;
    std::printf("%7d items | build %5.2f s, index %4.2f s, lines %5.2f s | %8zu lines, %6.1f MiB text | "
                "peak: tree %6.1f MiB, with lines %6.1f MiB | per item %5.2f us, %4.2f KiB%s\n",
                items, seconds(t0, t1), seconds(t1, t2), seconds(t2, t3), lines.size(), double(bytes) / 1048576.0,
                treeMiB, peakMiB, seconds(t0, t3) * 1e6 / items, peakMiB * 1024.0 / items, check < 0 ? "?" : "");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {50000, 100000, 200000};
    for (int items : sizes) {
        pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            run(items);
            std::_Exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}
