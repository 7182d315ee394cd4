// The re-send register's actions against the statement they replace, with
// the marks the hand-worked plan lacks: a marked code without actions, one
// whose only action is neither base nor included, one whose action's program
// is not in the plan, an action's code stored with a trailing blank, and
// every code marked.

#include <gtest/gtest.h>

#include <functional>

#include "dados_teste.h"
#include "fixture_planejamento.h"
#include "referencia_planejamento.h"

namespace plano_teste {
namespace {

namespace ref = referencia_planejamento;

struct CasoMarcas {
  const char *nome;
  std::function<void(plat::Database &)> marca;
};
void PrintTo(const CasoMarcas &c, std::ostream *os) { *os << c.nome; }

struct AcoesDoReenvio : ::testing::TestWithParam<CasoMarcas> {
  Ambiente amb;
};

TEST_P(AcoesDoReenvio, SameRecordsAsTheStatement) {
  plat::Database &db = amb.db();
  GetParam().marca(db);
  TDM &dm = amb.dm();
  sumario(dm);
  ref::CARREGA_ACOES(dm, "R", "", "");
  const std::vector<std::string> esperado = acoes(dm);
  const std::string qtd = campo(dm.Sumario, "QTDACAO");
  sumario(dm);
  FuncoesInicial f{dm};
  f.CARREGA_ACOES("CADASTRO", "R", "", "");
  EXPECT_EQ(acoes(dm), esperado);
  EXPECT_EQ(campo(dm.Sumario, "QTDACAO"), qtd);
}

INSTANTIATE_TEST_SUITE_P(
    Marcas, AcoesDoReenvio,
    ::testing::Values(
        CasoMarcas{"PlanAsItIs", [](plat::Database &) {}},
        CasoMarcas{"MarkedCodeWithoutActions",
                   [](plat::Database &db) {
                     projativ(db, "2009", "Sem ações", "2", "Nada feito", "un",
                              "S");
                   }},
        CasoMarcas{"OnlyActionNeitherBaseNorIncluded",
                   [](plat::Database &db) {
                     projativ(db, "2008", "Só alterada", "2", "Alterações",
                              "un", "S");
                     acao(db, 120, 1, "2008", "AL", 11, 3);
                   }},
        CasoMarcas{"ActionOfAProgramOutsideThePlan",
                   [](plat::Database &db) {
                     projativ(db, "2007", "Programa ausente", "2", "Ausências",
                              "un", "S");
                     acao(db, 121, 99, "2007", "NV", 1, 4);
                   }},
        // The action's code as the action stores it, blank included.
        CasoMarcas{"ActionCodeWithATrailingBlank",
                   [](plat::Database &db) {
                     projativ(db, "300", "Código curto", "2", "Curtos", "un",
                              "S");
                     acao(db, 122, 1, "300 ", "NV", 1, 5);
                   }},
        CasoMarcas{"EveryCodeMarked",
                   [](plat::Database &db) {
                     db.execute("UPDATE TABPROJATIV SET REENVIO = 'S'");
                   }},
        CasoMarcas{"NoCodeMarked",
                   [](plat::Database &db) {
                     db.execute("UPDATE TABPROJATIV SET REENVIO = NULL");
                   }}),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace plano_teste
