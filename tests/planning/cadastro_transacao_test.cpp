// The planning register reads through one transaction of its own: however
// it ends, none is left open to swallow what the driver or the next writer
// does on the same connection, and a transaction the caller began is left
// to the caller.

#include <gtest/gtest.h>

#include <functional>

#include "fixture_planejamento.h"
#include "platform/silentabort.h"

namespace plano_teste {
namespace {

struct CasoFim {
  const char *nome;
  // Runs the register; true when it is expected to raise.
  std::function<void(TGeracaoPlanejamento &, testsupport::ScriptedProgress &)>
      roda;
  bool falha;
  bool arquivo; // the file is written
};
void PrintTo(const CasoFim &c, std::ostream *os) { *os << c.nome; }

struct TransacaoDoCadastro : ::testing::TestWithParam<CasoFim> {
  Ambiente amb;
  std::unique_ptr<TGeracaoPlanejamento> g;
  void SetUp() override {
    g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, nullptr,
                                               &amb.progresso);
    g->Ano = "2013";
    TGeracaoPlanejamento::DIRETORIO_PLANEJAMENTO = amb.saida.string() + "/";
    TGeracaoPlanejamento::CODIGO_MUNICIPIO_SIAFI = "7107";
    TGeracaoPlanejamento::ENTIDADE_REZERE_PLANEJAMENTO = "7";
  }
  plat::Database &conexao() { return amb.dm().Conexao.database(); }
};

TEST_P(TransacaoDoCadastro, NoneIsLeftOpen) {
  const CasoFim &c = GetParam();
  if (c.falha)
    EXPECT_ANY_THROW(c.roda(*g, amb.progresso));
  else
    c.roda(*g, amb.progresso);
  EXPECT_FALSE(conexao().inTransaction());
  EXPECT_EQ(fs::exists(amb.saida / "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML"),
            c.arquivo);
  // A later change on the connection stands by itself, seen by another.
  conexao().execute(
      "UPDATE TABPROGRAMA SET NOME = 'RENOMEADO' WHERE PROGRAMA = '0001'");
  EXPECT_EQ(amb.db()
                .scalar("SELECT NOME FROM TABPROGRAMA WHERE PROGRAMA = '0001'")
                .asString(),
            "RENOMEADO");
}

INSTANTIATE_TEST_SUITE_P(
    Cadastro, TransacaoDoCadastro,
    ::testing::Values(
        CasoFim{"Written",
                [](TGeracaoPlanejamento &g, testsupport::ScriptedProgress &) {
                  g.CADASTRO_PLANEJAMENTO("I", "", "");
                },
                false, true},
        CasoFim{"Cancelled",
                [](TGeracaoPlanejamento &g, testsupport::ScriptedProgress &p) {
                  p.cancelAt = {3};
                  g.CADASTRO_PLANEJAMENTO("I", "", "");
                },
                true, false},
        CasoFim{"FailedStatement",
                [](TGeracaoPlanejamento &g, testsupport::ScriptedProgress &) {
                  // A quadrimester's register without its period fails as
                  // its statements would.
                  g.CADASTRO_PLANEJAMENTO("A", "", "");
                },
                true, false}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(TransacaoDoChamador, IsLeftActiveAndCurrent) {
  Ambiente amb;
  TGeracaoPlanejamento g(amb.dm(), nullptr, nullptr, &amb.progresso);
  g.Ano = "2013";
  TGeracaoPlanejamento::DIRETORIO_PLANEJAMENTO = amb.saida.string() + "/";
  TGeracaoPlanejamento::CODIGO_MUNICIPIO_SIAFI = "7107";
  TGeracaoPlanejamento::ENTIDADE_REZERE_PLANEJAMENTO = "7";
  plat::Database &db = amb.dm().Conexao.database();
  plat::Transaction tx = db.startTransaction();
  g.CADASTRO_PLANEJAMENTO("I", "", "");
  EXPECT_TRUE(tx.active());
  EXPECT_TRUE(db.inTransaction());
  tx.rollback();
  EXPECT_TRUE(
      fs::exists(amb.saida / "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML"));
}

} // namespace
} // namespace plano_teste
