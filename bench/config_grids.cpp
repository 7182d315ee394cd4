// How long the three grids of "Configurações Iniciais" take to open their
// datasets (entities, organs and units with budget data or journal entries),
// each against the engine counting the journal (SELECT COUNT(*) FROM
// CONDIA_TCE) in the same run.
//
//   bench_config_grids [DIR] [--runs N]
//
// DIR is a demo installation (tools/gera_demo; default ./demo of the source
// tree), opened through the data module as the program opens it. Each
// measurement runs N times (default 3) and the best run counts. Goal: every
// dataset within 0.5x the count.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "platform/prompts.h"

namespace {

double melhor(int vezes, const std::function<void()>& f) {
    double best = 1e100;
    for (int i = 0; i < vezes; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

long picoMemoriaKb() {
    struct rusage r {};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = std::filesystem::path(REZERE_SOURCE_DIR) / "demo";
    int vezes = 3;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) vezes = std::max(1, std::atoi(argv[++i]));
        else if (a == "-h" || a == "--help") {
            std::cout << "Usage: bench_config_grids [DIR] [--runs N]\n";
            return 0;
        } else dir = a;
    }
    if (!std::filesystem::exists(dir / "ZORV.INI")) {
        std::cerr << "No demo installation at " << dir.string()
                  << "\nCreate one with: gera_demo --dir DIR --journal-rows 1000000\n";
        return 1;
    }

    try {
        DEFINE_DIRETORIO_PROGRAMA(std::filesystem::absolute(dir).string());
        TDM dm;
        plat::Database& db = dm.Conexao.database();
        int64_t linhas = 0;
        // The count first also brings the journal's pages into the cache.
        const double tc = melhor(vezes, [&] { linhas = db.scalar("SELECT COUNT(*) FROM CONDIA_TCE").asInt(); });
        const long memoriaAntes = picoMemoriaKb();

        std::printf("Installation %s, journal of %lld rows, best of %d runs\n", dir.string().c_str(),
                    (long long)linhas, vezes);
        std::printf("%-44s %8.3f s\n", "engine: SELECT COUNT(*) FROM CONDIA_TCE", tc);
        bool atingida = true;
        for (plat::ClientDataSet* ds : {&dm.CdsEntidade, &dm.CDS_UO, &dm.CDS_UE}) {
            int registros = 0;
            const double t = melhor(vezes, [&] {
                ds->close();
                ds->open();
                registros = ds->recordCount();
            });
            const double razao = t / tc;
            atingida = atingida && razao <= 0.5;
            std::printf("%-44s %8.3f s %6d rows  %7.3fx\n", ("open " + ds->name()).c_str(), t, registros, razao);
        }
        std::printf("Peak memory: %ld KiB (%ld KiB before the datasets)\n", picoMemoriaKb(), memoriaAntes);
        std::printf("Goal: every dataset within 0.5x the count: %s\n", atingida ? "met" : "NOT met");
        dm.Conexao.close();
        return 0;
    } catch (const plat::ProgramTerminated&) {
        std::cerr << "bench_config_grids: the installation's database could not be opened\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "bench_config_grids: " << e.what() << "\n";
        return 1;
    }
}
