// How fast our database layer brings the journal into the program, measured
// against the engine summing the same rows by itself.
//
//   bench_fetch_condia [DATABASE] [--runs N] [--only key|all|value|sql --sql SELECT]
//
// DATABASE defaults to the demo installation (tools/gera_demo) of the source
// tree; "host:path" or "host/port:path" reads it through a Firebird server,
// with the product's login. Each measurement runs N times (default 3) and
// the best run counts.
// --only runs the aggregate once and then one fetch, for a profiler; "sql"
// fetches the given statement, which must name DEBIT and CREDI.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/configuracao.h"
#include "bench/busca_diario.h"
#include "platform/database.h"
#include "platform/money.h"
#include "platform/paths.h"

using bench_diario::agregado;
using bench_diario::buscaTipada;
using bench_diario::melhor;
using bench_diario::Resultado;

namespace {

// Every row through a cursor, every column decoded into a Value, as
// Statement::select and Cursor::row do.
Resultado buscaGenerica(plat::Database& db, const std::string& sql) {
    Resultado r;
    plat::Cursor c = db.open(sql);
    int deb = c.indexOf("DEBIT"), cre = c.indexOf("CREDI");
    size_t n = c.columnCount();
    while (c.next()) {
        for (size_t i = 0; i < n; ++i) {
            plat::Value v = c.value(i);
            if (int(i) == deb) r.debito += v.asMoney();
            else if (int(i) == cre) r.credito += v.asMoney();
        }
        ++r.linhas;
    }
    c.close();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::string arquivo = bench_diario::baseDemo();
    int vezes = 3;
    std::string so, sqlLivre;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) vezes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc) so = argv[++i];
        else if (a == "--sql" && i + 1 < argc) sqlLivre = argv[++i];
        else if (a == "-h" || a == "--help") {
            std::cout << "Usage: bench_fetch_condia [DATABASE] [--runs N] [--only key|all|value|sql --sql SELECT]\n";
            return 0;
        } else arquivo = a;
    }
    if (!plat::isServerLocation(arquivo) && !std::filesystem::exists(arquivo)) {
        std::cerr << "No database at " << arquivo
                  << "\nCreate one with: gera_demo --journal-rows 1000000\n";
        return 1;
    }

    try {
        plat::Database db = plat::Database::attach(PARAMETROS_CONEXAO(arquivo));

        const std::string& chave = bench_diario::SQL_CHAVE;
        const std::string tudo = "SELECT * FROM CONDIA_TCE";
        Resultado ra, rk, rt, rg;
        // The aggregate first also brings the database's pages into the cache.
        double ta = melhor(so.empty() ? vezes : 1, [&] { return agregado(db); }, ra);
        if (!so.empty()) {
            auto t0 = std::chrono::steady_clock::now();
            Resultado r = so == "sql" ? buscaTipada(db, sqlLivre)
                          : so == "all" ? buscaTipada(db, tudo)
                          : so == "value" ? buscaGenerica(db, chave)
                                          : buscaTipada(db, chave);
            double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%s: %lld rows %.3f s (aggregate %.3f s)\n", so.c_str(), (long long)r.linhas, t, ta);
            return 0;
        }
        double tk = melhor(vezes, [&] { return buscaTipada(db, chave); }, rk);
        double tt = melhor(vezes, [&] { return buscaTipada(db, tudo); }, rt);
        double tg = melhor(vezes, [&] { return buscaGenerica(db, chave); }, rg);
        db.detach();

        auto linha = [&](const char* nome, double t, const Resultado& r) {
            std::printf("%-44s %9lld rows %8.3f s %12.0f rows/s  %5.2fx  sums %s\n", nome, (long long)r.linhas, t,
                        double(r.linhas) / t, t / ta,
                        r.mesmosTotais(ra) ? "ok" : "DIFFER");
        };
        std::printf("Database %s (%s), best of %d runs\n", arquivo.c_str(),
                    plat::isServerLocation(arquivo) ? "through the server" : "embedded engine", vezes);
        linha("engine: COUNT(*), SUM(DEBIT), SUM(CREDI)", ta, ra);
        linha("cursor, 7 key columns, getMoney", tk, rk);
        linha("cursor, all columns (SELECT *), getMoney", tt, rt);
        linha("cursor, 7 key columns, value() per column", tg, rg);
        std::printf("Goal: a full fetch within 3x the engine's aggregate: %s (%.2fx)\n",
                    tk <= 3 * ta ? "met" : "NOT met", tk / ta);
        std::printf("Totals: debit %s credit %s\n", ra.debito.toString(2).c_str(), ra.credito.toString(2).c_str());
        return rk.debito == ra.debito && rk.credito == ra.credito ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "bench_fetch_condia: " << e.what() << "\n";
        return 1;
    }
}
