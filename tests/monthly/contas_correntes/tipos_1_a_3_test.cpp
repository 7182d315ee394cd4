// Kinds (1) and (2) where a detail column is empty: a bank account without
// check digits keeps its own opening and finds its own earlier row, apart
// from the same account with them; a loaded row without an application code
// is written without the element.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/monthly/contas_correntes/fixture.h"
#include "support/fins_de_valor.h"

namespace cc_teste {
namespace {

struct CcTipos13Vazios : Base {
    static size_t ocorrencias(const std::string& t, const std::string& parte) {
        size_t n = 0;
        for (size_t at = 0; (at = t.find(parte, at)) != std::string::npos; at += parte.size()) ++n;
        return n;
    }
};

TEST_F(CcTipos13Vazios, ContaSemDigitosAchaSoOsGruposSemDigitos) {
    const std::map<std::string, plat::Value> semDigitos{{"BANCO", "001"}, {"AGENCIA", "1234"}, {"CONTA_XML", "5678"}};
    std::map<std::string, plat::Value> comDigitos = semDigitos;
    comDigitos["DVAGENCIA"] = "X";
    comDigitos["DVCONTA_XML"] = "9";
    lanca(1, "111110100", Date{2013, 2, 5}, 4, "100", "0", semDigitos);
    lanca(1, "111110100", Date{2013, 2, 6}, 4, "30", "0", comDigitos);
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "10", "0", semDigitos);
    lanca(1, "111110100", Date{2013, 3, 6}, 4, "1", "0", comDigitos);
    // February as it was sent: each group with its own closing balance.
    const std::map<std::string, plat::Value> chave{
        {"CODIGOBANCO", "001"}, {"CODIGOAGENCIA", "1234"}, {"CONTACORRENTE", "5678"}};
    std::map<std::string, plat::Value> chaveComDigitos = chave;
    chaveComDigitos["DVAGENCIA"] = "X";
    chaveComDigitos["DVCONTACORRENTE"] = "9";
    guardado("ADP_CCR_BANCARIO", 1, "02", "2013", "111110100", "100", chave);
    guardado("ADP_CCR_BANCARIO", 1, "02", "2013", "111110100", "30", chaveComDigitos);
    g->verificasaldo = true;
    prepara(3);
    gera(2);

    auto l = linhas("ADP_CCR_BANCARIO", "COALESCE(DVAGENCIA, '-') || COALESCE(DVCONTACORRENTE, '-')");
    std::sort(l.begin(), l.end());
    EXPECT_EQ(l, (std::vector<std::string>{"--|100.00 D|0.00|10.00|110.00 D", "X9|30.00 D|0.00|1.00|31.00 D"}));
    for (const std::string& s : memo()) EXPECT_EQ(s.rfind("DOMICILIOBANCARIO(2): ", 0), std::string::npos) << s;
    const std::string x = xml();
    EXPECT_EQ(ocorrencias(x, "<DomicilioBancario>"), 2u);
    EXPECT_EQ(ocorrencias(x, "<DVAgencia>"), 1u);
    EXPECT_EQ(ocorrencias(x, "<DVContaCorrente>"), 1u);
}

TEST_F(CcTipos13Vazios, LinhaCarregadaSemCodigoDeAplicacaoSemElemento) {
    guardado("ADP_CCR_DISPONIBILIDADE", 2, "03", "2013", "111110100", "5", {{"FONTERECURSOS", "01"}});
    guardado("ADP_CCR_DISPONIBILIDADE", 2, "03", "2013", "111110100", "6",
             {{"FONTERECURSOS", "02"}, {"CODIGOAPLICACAO", "  "}});
    guardado("ADP_CCR_DISPONIBILIDADE", 2, "03", "2013", "111110100", "7",
             {{"FONTERECURSOS", "03"}, {"CODIGOAPLICACAO", "110000"}});
    TGeracaoMensal::BALANCETE_CONJUNTO = true;
    prepara(3);
    gera(1);
    const std::string x = xml();
    EXPECT_EQ(ocorrencias(x, "<DisponibilidadeFinanceira>"), 3u);
    EXPECT_EQ(ocorrencias(x, "<CodigoAplicacao>"), 1u);
    EXPECT_NE(x.find("<FonteRecursos>02</FonteRecursos>"), std::string::npos);
}

// The split of the application code typed with a blank, a tab, a carriage
// return or a NUL at its end: the code is the group and the trimmed split,
// in the table and in the document.
struct CcFimDoDesdobro : Base, ::testing::WithParamInterface<testsupport::FimDeValor> {};

TEST_P(CcFimDoDesdobro, CodigoDeAplicacaoAparado) {
    lanca(1, "111110100", Date{2013, 3, 5}, 4, "10", "0",
          {{"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "00" + GetParam().fim}});
    ASSERT_EQ(db().scalar("SELECT VINCODIGO FROM CONDIA_TCE").asString(), "00" + GetParam().fim);
    prepara(3);
    gera(1);
    EXPECT_EQ(linhas("ADP_CCR_DISPONIBILIDADE", "CODIGOAPLICACAO"),
              std::vector<std::string>{"11000|0.00 D|0.00|10.00|10.00 D"});
    const std::string x = xml();
    EXPECT_EQ(CcTipos13Vazios::ocorrencias(x, "<CodigoAplicacao>"), 1u);
    EXPECT_NE(x.find("<CodigoAplicacao>11000</CodigoAplicacao>"), std::string::npos) << x;
}

INSTANTIATE_TEST_SUITE_P(Tabela, CcFimDoDesdobro,
                         testsupport::finsDeValor(), testsupport::nomeDoFim);

}  // namespace
}  // namespace cc_teste
