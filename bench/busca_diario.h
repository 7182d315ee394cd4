#pragma once
// What the journal benchmarks share: the journal's seven key columns, a fetch
// of every row through a cursor, the engine's own aggregate of the same rows,
// and the best of N runs.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/database.h"
#include "platform/money.h"

namespace bench_diario {

// The columns a generator reads of each journal row.
inline const std::string SQL_CHAVE = "SELECT UG, BALCO, DATAE, IE, DEBIT, CREDI, EVENTO FROM CONDIA_TCE";

// The demo installation of the source tree (tools/gera_demo).
inline std::string baseDemo() {
    return (std::filesystem::path(REZERE_SOURCE_DIR) / "demo" / "ZORV_8" / "DADOS" / "ARQ2013" / "ZORV2013.FDB")
        .string();
}

struct Resultado {
    int64_t linhas = 0;
    plat::Money debito, credito;

    bool mesmosTotais(const Resultado& o) const {
        return linhas == o.linhas && debito == o.debito && credito == o.credito;
    }
};

// Seconds of the fastest of `vezes` runs; `r` keeps the last run's result.
inline double melhor(int vezes, const std::function<Resultado()>& f, Resultado& r) {
    double best = 1e100;
    for (int i = 0; i < vezes; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        r = f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Every row through a cursor, amounts read with the typed getter. `porLinha`
// (row number from 1) runs after each row; false stops the fetch.
template <typename PorLinha>
Resultado buscaTipada(plat::Database& db, const std::string& sql, PorLinha&& porLinha) {
    Resultado r;
    plat::Cursor c = db.open(sql);
    const int deb = c.indexOf("DEBIT"), cre = c.indexOf("CREDI");
    while (c.next()) {
        r.debito += c.getMoney(size_t(deb));
        r.credito += c.getMoney(size_t(cre));
        ++r.linhas;
        if (!porLinha(r.linhas)) break;
    }
    c.close();
    return r;
}

inline Resultado buscaTipada(plat::Database& db, const std::string& sql) {
    return buscaTipada(db, sql, [](int64_t) { return true; });
}

// The engine counting and summing the journal by itself.
inline Resultado agregado(plat::Database& db) {
    Resultado r;
    plat::Cursor c = db.open("SELECT COUNT(*), SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE");
    if (c.next()) {
        r.linhas = c.getInt(0);
        r.debito = c.getMoney(1);
        r.credito = c.getMoney(2);
    }
    c.close();
    return r;
}

}  // namespace bench_diario
