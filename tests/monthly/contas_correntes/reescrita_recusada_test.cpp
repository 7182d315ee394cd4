// Kind (4)'s rewrite of the journal's revenue codes refused by the database
// part-way: the run ends with its message and no file, and the journal, its
// lock and the kind's rows of the month stay as they were.

#include "tests/monthly/contas_correntes/fixture.h"

namespace cc_teste {
namespace {

struct CcReescritaRecusada : Base {};

TEST_F(CcReescritaRecusada, DiarioTravaELinhasDoTipoComoEstavam) {
    conta("621310100", "(4)");
    inst.pcasp().execute(
        "INSERT INTO TABRECEITA (CODRE, UF, ANO, TIPO, UTILIZA) "
        "VALUES ('11120200', 'SP', '2013', 'A', 'S')");
    db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {Date{2013, 2, 28}});
    // Two codes to rewrite; the database refuses the second one's new value.
    lanca(1, "621310100", Date{2013, 3, 5}, 4, "10", "0", {{"CODRE", "1112.02.00"}});
    lanca(2, "621310100", Date{2013, 3, 6}, 4, "10", "0", {{"CODRE", "1113.01.00"}});
    guardado("ADP_CCR_IDENTRECEITA", 1, "03", "2013", "621310100", "7", {{"CLASSIFICACAO", "11120200"}});
    db().executeScript(
        "CREATE EXCEPTION E_TESTE_CODRE 'codigo recusado';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_TESTE_CODRE FOR CONDIA_TCE BEFORE UPDATE AS BEGIN "
        "IF (NEW.CODRE = '11130100') THEN EXCEPTION E_TESTE_CODRE; END^\n"
        "SET TERM ; ^\n");
    for (size_t k = 1; k < g->Partes.size(); ++k) g->Partes[k] = false;

    EXPECT_FALSE(contas_correntes::GERA_CONTAS_CORRENTES(*g));

    ASSERT_FALSE(memo().empty());
    EXPECT_EQ(memo().back().rfind("ERRO: ", 0), 0u) << memo().back();
    EXPECT_NE(memo().back().find("codigo recusado"), std::string::npos) << memo().back();
    EXPECT_EQ(prompts.last().text, memo().back().substr(6));
    std::vector<std::string> codigos;
    for (const auto& l : db().select("SELECT CODRE FROM CONDIA_TCE ORDER BY SEQUENCIA").rows)
        codigos.push_back(l[0].asString());
    EXPECT_EQ(codigos, (std::vector<std::string>{"1112.02.00", "1113.01.00"}));
    EXPECT_EQ(db().scalar("SELECT TRAVADIARIO FROM CADCLI").asDate(), (Date{2013, 2, 28}));
    EXPECT_EQ(linhas("ADP_CCR_IDENTRECEITA", "CLASSIFICACAO"),
              (std::vector<std::string>{"11120200|0.00 D|0.00|7.00|7.00 D"}));
    for (const auto& e : fs::directory_iterator(saida.path())) ADD_FAILURE() << e.path();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PCASP_LOG").asInt(), 0);
}

}  // namespace
}  // namespace cc_teste
