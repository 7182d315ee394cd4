// Every column a loading rule names exists in its kind's table, with the key
// columns the walk writes: a missing one would refuse every file of that kind.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "loading/regras.h"
#include "support/testdb.h"

namespace {

std::set<std::string> colunas(plat::Database& db, const std::string& tabela) {
    std::set<std::string> c;
    const plat::ResultSet rs =
        db.select("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?", {tabela});
    for (const auto& row : rs.rows) c.insert(row[0].asString());
    return c;
}

void confere(plat::Database& db, const TBlocoCarga& b, std::initializer_list<const char*> chaves) {
    SCOPED_TRACE(b.tabela);
    const std::set<std::string> existentes = colunas(db, b.tabela);
    ASSERT_FALSE(existentes.empty()) << "tabela ausente";
    for (const char* k : chaves) EXPECT_TRUE(existentes.count(k)) << k;
    for (const TRegraAtributo& a : b.atributos) EXPECT_TRUE(existentes.count(a.coluna)) << a.coluna;
    for (const TRegraCarga& r : b.regras) {
        if (r.coluna[0] != '@') {
            EXPECT_TRUE(existentes.count(r.coluna)) << r.elemento << " -> " << r.coluna;
        }
        if (r.coluna2) {
            EXPECT_TRUE(existentes.count(r.coluna2)) << r.elemento << " -> " << r.coluna2;
        }
    }
}

TEST(CargaColunas, CadaRegraTemSuaColuna) {
    testsupport::FreshDb f;
    ASSERT_EQ(REGRAS_CADASTROS().size(), 9u);
    ASSERT_EQ(REGRAS_CONTAS_CORRENTES().size(), 34u);
    for (const TBlocoCarga& b : REGRAS_CADASTROS())
        confere(f.db, b, {"CODIGO", "ENTIDADE_ZORV", "ENTIDADE_REZERE", "MES", "EXERC", "REENVIO"});
    confere(f.db, REGRA_BALANCETE(), {"UG", "MES"});
    for (const TBlocoCarga& b : REGRAS_CONTAS_CORRENTES())
        confere(f.db, b, {"CODIGO", "ENTIDADE_ZORV", "ENTIDADE_REZERE", "MES", "EXERC"});
}

// The opener blocks write into the table of the record they are met in: a
// ConvenioInicial's InscricaoGenerica keeps its Tipo in the convênio's TIPO.
TEST(CargaColunas, AbridoresNaTabelaDoConvenio) {
    testsupport::FreshDb f;
    EXPECT_TRUE(colunas(f.db, "ADP_CAD_CONVENIOINICIAL").count("TIPO"));
}

}  // namespace
