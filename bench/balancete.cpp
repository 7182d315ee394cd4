// Times the monthly balance calculation on a demo installation and compares
// it with one plain aggregation of the same journal rows.
//
//   bench_balancete DIR [--entidade N] [--repeticoes R] [--com-referencia]
//
// DIR is a demo installation (tools/gera_demo --dir DIR --journal-rows 1000000):
// the folder with ZORV.INI. The calculation rewrites CONPLA_TCE_MES of
// December and of period 14 in that database.
//
// --com-referencia also times the per-level UNION statements the engine
// replaced and checks that both give the same rows.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "bench/console.h"
#include "bench/instalacao.h"
#include "app/dm.h"
#include "balancete/UBalanceteREZERE.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "tools/referencia/referencia_balancete.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time in seconds of one call, on the steady clock, which clock adjustments do not move. An
// exception from f passes through and no time is returned.
double mede(const std::function<void()>& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Sorts a copy and takes index size/2, so an even count gives the upper middle: {3,1,2,4} becomes
// {1,2,3,4}, and index 2 gives 3. main never calls it on an empty vector, because repeticoes is at
// least 1.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Messages of the calculation go to the console.
}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    std::string entidade;
    int repeticoes = 3;
    bool comReferencia = false;
    // The first argument that does not start with '-' is DIR. An unknown flag, a second DIR or a
    // flag missing its value prints the usage and exits with 2.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--entidade" && i + 1 < argc) {
            entidade = argv[++i];
        } else if (a == "--repeticoes" && i + 1 < argc) {
            // atoi gives 0 for a non-number and max raises that to 1, so "--repeticoes x" runs
            // once.
            repeticoes = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--com-referencia") {
            comReferencia = true;
        } else if (!a.empty() && a[0] != '-' && dir.empty()) {
            dir = a;
        } else {
            std::cerr << "usage: bench_balancete DIR [--entidade N] [--repeticoes R] [--com-referencia]\n";
            return 2;
        }
    }
    // ZORV.INI is checked before anything is opened.
    if (dir.empty() || !std::filesystem::exists(std::filesystem::path(dir) / "ZORV.INI")) {
        std::cerr << "usage: bench_balancete DIR [--entidade N] [--repeticoes R] [--com-referencia]\n"
                     "DIR: a demo installation with ZORV.INI, made by\n"
                     "  tools/gera_demo --dir DIR --journal-rows 1000000\n";
        return 2;
    }
    if (!bench::baseNaPasta(dir)) return 2;

    try {
        bench::PromptsConsole console{plat::Answer::Ok};
        // The console prompts become the global prompts before TDM is built and are reset at the
        // end, so every message of the calculation is answered there.
        plat::setPrompts(&console);
        DEFINE_DIRETORIO_PROGRAMA(std::filesystem::absolute(dir).string() + "/");
        TDM dm;
        plat::Database& db = dm.Conexao.database();
        // Without --entidade the CADCLI row's EMPRESA is used. stoll throws on a non-numeric
        // value, which reaches the catch and exits with 1.
        if (entidade.empty()) entidade = db.scalar("SELECT EMPRESA FROM CADCLI").asString();
        const int64_t ug = std::stoll(entidade);
        const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
        const int64_t linhasEntidade =
            db.scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE UG = ?", {ug}).asInt();
        std::cout << "Journal: " << db.scalar("SELECT COUNT(*) FROM CONDIA_TCE").asInt() << " rows, "
                  << linhasEntidade << " of entity " << entidade << "; exercise " << ano << "\n\n";

        struct Periodo {
            int mes;
            std::string limite;  // the rows the calculation reads
            plat::Params params;
        };
        // Period 14 reads up to the entity's earliest journal date with IE 34. When there is no
        // such row the value is NULL and the period is skipped.
        plat::Value d = db.scalar("SELECT MIN(DATAE) FROM CONDIA_TCE WHERE IE = 34 AND UG = ?", {ug});
        std::vector<Periodo> periodos{
            {12, "B.DATAE <= ? AND B.IE < 32", {plat::Date{std::stoi(ano), 12, 31}}},
        };
        if (!d.isNull()) periodos.push_back({14, "B.DATAE <= ? AND B.IE <= 34", {d.asDate()}});
        else std::cout << "(no final-closing entry: period 14 skipped)\n";

        std::cout << std::fixed << std::setprecision(3);
        bool todosIguais = true;
        for (const Periodo& p : periodos) {
            std::vector<double> tCalc, tAgreg;
            size_t gruposAgreg = 0;
            bool agrupado = false;
            // agrupado and codrezere come from the calculation of the same repetition, so the
            // aggregation that follows it uses the same scope.
            int codrezere = 0;
            for (int r = 0; r < repeticoes; ++r) {
                tCalc.push_back(mede([&] {
                    TfrmBalanceteREZERE f(&dm);
                    f.Tag = TAG_BALANCETE_GERACAO;
                    frmBalanceteREZERE = &f;
                    if (!f.CALCULA_BALANCETE(p.mes, BALANCETE_ISOLADO, entidade))
                        throw std::runtime_error("calculation refused");
                    frmBalanceteREZERE = nullptr;
                    agrupado = f.CALCULA_MESMO_CODREZERE;
                    codrezere = f.CODREZERE;
                }));
                tAgreg.push_back(mede([&] {
                    // The same journal rows as the calculation: the entity, or its group.
                    std::string escopo = "B.UG = ?";
                    plat::Params params{ug};
                    // For a group, the scope is every TABEMPRESA entity with the same CODREZERE.
                    // The scope parameters come first and the period's date last, matching the
                    // order of the '?' marks.
                    if (agrupado) {
                        escopo = "B.UG IN (SELECT EMPRESA FROM TABEMPRESA WHERE CODREZERE = ?)";
                        params = {codrezere};
                    }
                    params.insert(params.end(), p.params.begin(), p.params.end());
                    plat::Cursor c = db.open("SELECT B.UG, B.BALCO, SUM(B.DEBIT), SUM(B.CREDI) FROM CONDIA_TCE B "
                                             "WHERE " + escopo + " AND " + p.limite + " GROUP BY B.UG, B.BALCO",
                                             params);
                    // The rows are only counted; reading them all makes the database finish the
                    // whole aggregation.
                    gruposAgreg = 0;
                    while (c.next()) ++gruposAgreg;
                }));
            }
            const double calc = mediana(tCalc), agreg = mediana(tAgreg);
            const std::string cliente = db.scalar("SELECT EMPRESA FROM CADCLI").asString();
            // A grouped calculation writes its rows under the CADCLI EMPRESA, and an isolated one
            // under the entity, so the rows are read back under that UG.
            const int64_t ugGravada = agrupado ? std::stoll(cliente) : ug;
            const size_t linhas = referencia::linhasGravadas(db, p.mes, ugGravada).size();
            // The ratio is calc/agreg; for example, 6.000 s against 1.500 s prints 4.00. The
            // precision then goes back to 3 for the next numbers.
            std::cout << "MES " << p.mes << ": CALCULA_BALANCETE " << calc << " s (" << linhas
                      << " rows written); aggregation " << agreg << " s (" << gruposAgreg
                      << " groups); ratio " << std::setprecision(2) << calc / agreg << std::setprecision(3)
                      << "  [median of " << repeticoes << "]\n";

            if (comReferencia) {
                referencia::Parametros rp;
                rp.mes = p.mes;
                rp.entidade = entidade;
                rp.ano = ano;
                rp.niveis = NIVEIS_MASCARA;
                rp.agrupado = agrupado;
                rp.codrezere = codrezere;
                rp.empresaCliente = cliente;
                std::optional<std::vector<referencia::Linha>> ref;
                const double tRef = mede([&] { ref = referencia::calcula(db, rp); });
                // A reference that returns no result counts as DIFFERENT, and any difference makes
                // the exit code 1.
                const bool iguais = ref && *ref == referencia::linhasGravadas(db, p.mes, ugGravada);
                todosIguais = todosIguais && iguais;
                std::cout << "        per-level UNION statements " << tRef << " s; rows "
                          << (iguais ? "identical" : "DIFFERENT") << "\n";
            }
        }
        plat::setPrompts(nullptr);
        // Without --com-referencia, a run that ends without an exception returns 0.
        return todosIguais ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
