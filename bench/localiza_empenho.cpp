// The commitment lookup's search on years of commitments: the list fully
// fetched through the client dataset plus its totals read off the list, as
// the window runs them, against the engine's own COUNT/SUM over the same
// joins and conditions (the totals statement alone, whose figures the
// window's must equal).
//
//   bench_localiza_empenho [DATABASE] [--runs N] [--nome TEXT]
//
// DATABASE defaults to the demo installation of the source tree; a large
// one comes from `gera_demo --dir DIR --journal-rows 1000000`. --nome is
// the supplier-name criterion (default "SERV"). Each measurement runs N
// times (default 3) and the best run counts.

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
#include "bench/busca_diario.h"
#include "loading/Pesquisas.h"
#include "platform/clientdataset.h"
#include "platform/connection.h"
#include "platform/paths.h"

namespace {

double segundos(const std::function<void()>& f, int vezes) {
    double melhor = 1e300;
    for (int i = 0; i < vezes; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        melhor = std::min(melhor, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return melhor;
}

double picoMiB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string arquivo = bench_diario::baseDemo();
    std::string nome = "SERV";
    int vezes = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            vezes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--nome" && i + 1 < argc)
            nome = argv[++i];
        else if (a == "-h" || a == "--help") {
            std::cout << "Usage: bench_localiza_empenho [DATABASE] [--runs N] [--nome TEXT]\n";
            return 0;
        } else
            arquivo = a;
    }
    if (!plat::isServerLocation(arquivo) && !std::filesystem::exists(arquivo)) {
        std::cerr << "No database at " << arquivo << "\nCreate one with: gera_demo --journal-rows 1000000\n";
        return 1;
    }

    try {
        plat::Connection conexao("Conexao");
        conexao.params = PARAMETROS_CONEXAO(arquivo);
        plat::Database& db = conexao.database();
        std::printf("database: %s\n", arquivo.c_str());
        std::printf("%-22s %9s %9s %9s %9s %11s %7s %9s\n", "criterion", "rows", "lookup s", "list s", "totals s",
                    "aggregate s", "ratio", "peak MiB");

        struct Caso {
            const char* nome;
            TFiltroEmpenho filtro;
        };
        TFiltroEmpenho porNome;
        porNome.nome = nome;
        const Caso casos[] = {{"none", {}}, {"supplier name", porNome}};
        for (const Caso& c : casos) {
            const TCondicao cond = CONDICAO_EMPENHO(c.filtro);
            plat::ClientDataSet lista("QUERY1");
            lista.connection = &conexao;
            int linhas = 0;
            TTotaisEmpenho t;
            // What the window does: the list, every row fetched, and its
            // totals read off the list.
            const double janela = segundos(
                [&] {
                    lista.close();
                    lista.commandText = SQL_LISTA_EMPENHO(cond);
                    lista.params = cond.valores;
                    lista.open();
                    t = TOTAIS_EMPENHO(lista);
                    linhas = lista.recordCount();
                },
                vezes);
            const double soLista = segundos(
                [&] {
                    lista.close();
                    lista.open();
                },
                vezes);
            const double soTotais = segundos([&] { t = TOTAIS_EMPENHO(lista); }, vezes);
            lista.close();
            // The engine's own work over the same joins and conditions: the
            // totals statement, which must give the window's figures.
            plat::ResultSet agregadoRs;
            const double agregado =
                segundos([&] { agregadoRs = db.select(SQL_TOTAIS_EMPENHO(cond), cond.valores); }, vezes);
            const auto& a = agregadoRs.rows.at(0);
            if (a[0].asInt() != t.quant || (a[1].isNull() ? plat::Money() : a[1].asMoney()) != t.vadem ||
                (a[2].isNull() ? plat::Money() : a[2].asMoney()) != t.vapag) {
                std::cerr << "the totals read off the list disagree with the totals statement\n";
                return 2;
            }
            std::printf("%-22s %9d %9.3f %9.3f %9.3f %11.3f %6.1fx %9.1f\n",
                        (std::string(c.nome) + (c.filtro.nome.empty() ? "" : " \"" + c.filtro.nome + "\"")).c_str(),
                        linhas, janela, soLista, soTotais, agregado, agregado > 0 ? janela / agregado : 0.0, picoMiB());
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
