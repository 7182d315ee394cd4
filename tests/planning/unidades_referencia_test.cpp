// A writer looks an executing unit's court code up in the initial settings'
// set of units with budget data (CDS_UE), opening it when it is closed: the
// same units and codes whether the set was open before or not, for units used
// by each source alone, by none, by an extra line only, and with a null code.

#include <gtest/gtest.h>

#include <set>

#include "fixture_planejamento.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;

struct UnidadesUsadas : ::testing::Test {
    Ambiente amb;
    void SetUp() override {
        plat::Database& db = amb.db();
        orcamento(db);
        auto unidade = [&](const char* u, const char* codlo, plat::Value codigo) {
            db.execute(
                "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) VALUES "
                "('01', '02', ?, ?, 'U', ?)",
                {plat::Value(u), plat::Value(codlo), codigo});
        };
        unidade("11", "010211", plat::Value(11));  // a budget line's
        unidade("12", "010212", plat::Value(12));  // a distribution line's
        unidade("13", "010213", plat::Value(13));  // an extra distribution line's only
        unidade("14", "010214", plat::Value());    // a plan action's, without a code
        unidade("15", "010215", plat::Value(15));  // a journal entry's
        unidade("16", "010216", plat::Value(16));  // nobody's
        db.execute("UPDATE DESORC SET UNIDADE = '11' WHERE CODIGO = 4");
        db.execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, DOTAC, EXTRA) VALUES "
            "(70, 1, '01', '02', '12', '010212', 0, 'N')");
        db.execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, DOTAC, EXTRA) VALUES "
            "(71, 1, '01', '02', '13', '010213', 0, 'S')");
        acao(db, 170, 1, "2170", "NV", 1, 10);
        db.execute("UPDATE PPA_ACOES SET UNIDADE = '14' WHERE CODACAO = 170");
        db.execute(
            "INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, CODLO) VALUES (1, '1.1.1', '2013-01-02', 1, "
            "'010215')");
    }
    // Each unit's code or its missing line, looked up through RETORNA_UE.
    Linhas busca(bool conjuntoAberto) {
        TGeracaoPlanejamento g(amb.dm(), nullptr, nullptr, &amb.progresso);
        if (conjuntoAberto) amb.dm().CDS_UE.open();
        Linhas r;
        for (const auto& u : amb.db().select("SELECT CODLO FROM TABUNIDADE ORDER BY CODLO").rows) {
            const std::string codlo = u[0].asString();
            r.push_back(codlo + "=" + std::to_string(g.RETORNA_UE(codlo, "X:")));
        }
        for (const std::string& l : g.Memo1()) r.push_back(l);
        amb.dm().CDS_UE.close();
        return r;
    }
};

TEST_F(UnidadesUsadas, SameUnitsAndCodesAsTheSettingsSet) {
    const Linhas doConjunto = busca(true);
    EXPECT_EQ(busca(false), doConjunto);
    EXPECT_EQ(doConjunto, (Linhas{"010203=9", "010211=11", "010212=12", "010213=0", "010214=0", "010215=15", "010216=0",
                                  "X:-> UE 010213 NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS",
                                  "X:-> UE 010216 NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS"}));
}

}  // namespace
}  // namespace plano_teste
