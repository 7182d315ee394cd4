// What the planning register finds by a key the engine compares: the
// programs' type and classification from the register row it pairs with
// their number (a plan program '009 ' finds '009', and where the numbers'
// columns ignore case, WIN_PTBR, a plan program '10a' finds '10A'; none is
// told missing from its register), and the re-sent laws that are the LOA,
// the LDO or the PPA, written as stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "fixture_planejamento.h"

namespace plano_teste {
namespace {

struct Caso {
    const char* nome;
    bool semCaixa;
    const char* numero;  // as the plan stores it
    const char* tipo;
    const char* classificacao;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

struct TiposDoCadastro : ::testing::TestWithParam<Caso> {
    Ambiente amb;
};

TEST_P(TiposDoCadastro, FromTheRegisterRowOfTheirNumber) {
    const Caso& c = GetParam();
    plat::Database& db = amb.db();
    tabprograma(db, "009", "Nove", "A", "7", "Objetivo nove");
    tabprograma(db, "10A", "Dez", "B", "8", "Objetivo dez");
    programa(db, 70, c.numero, "NV", 1);
    meta(db, 70, 70, "Meta", "un", 1, "NV", 1);
    if (c.semCaixa) {
        semCaixa(db, "PPA_PROGRAMA", "PROGRAMA", "VARCHAR(4)");
        semCaixa(db, "TABPROGRAMA", "PROGRAMA", "VARCHAR(4)");
    }
    TGeracaoPlanejamento g(amb.dm(), nullptr, nullptr, &amb.progresso);
    g.COMBOTIPO = 0;
    g.RzMes = -1;
    g.RzCheckList1 = {true, false, false, false, false};
    ASSERT_EQ(g.btngerarClick().arquivos, 1);
    const std::string t = testsupport::readFile(amb.saida / "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML");
    const size_t p = t.find(std::string("<NumeroPrograma>") + c.numero + "</NumeroPrograma>");
    ASSERT_NE(p, std::string::npos) << t;
    const std::string programa = t.substr(p, t.find("</Programa>", p) - p);
    EXPECT_NE(programa.find(std::string("<TipoPrograma>") + c.tipo + "</TipoPrograma>"), std::string::npos)
        << programa;
    EXPECT_NE(programa.find(std::string("<ClassificacaoPrograma>") + c.classificacao + "</ClassificacaoPrograma>"),
              std::string::npos)
        << programa;
    for (const std::string& l : g.Memo1()) EXPECT_EQ(l.find("não encontrado"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(Variantes, TiposDoCadastro,
                         ::testing::Values(Caso{"BlankAtTheEnd", false, "009 ", "1", "7"},
                                           Caso{"BlankAtTheEndWinPtbr", true, "009 ", "1", "7"},
                                           Caso{"CaseWinPtbr", true, "10a", "2", "8"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The re-send's laws: the LDO's and the PPA's keys and the LOA's as stored,
// a law that is none of them padded.
TEST(LeisDoReenvio, TheLoaLdoAndPpaAsStoredOthersPadded) {
    Ambiente amb;
    plat::Database& db = amb.db();
    db.execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO, REENVIO) VALUES "
               "('200', '2012', '03 - LEI', ?, ?, 'LDO', 'S')",
               {d(2012, 7, 5), d(2013, 1, 1)});
    db.execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO, REENVIO) VALUES "
               "('7', '2013', '03 - LEI', ?, ?, 'Outra', 'S')",
               {d(2013, 2, 1), d(2013, 2, 1)});
    TGeracaoPlanejamento g(amb.dm(), nullptr, nullptr, &amb.progresso);
    g.COMBOTIPO = 0;
    g.RzMes = -1;
    g.RzCheckList1 = {false, false, false, false, true};
    ASSERT_EQ(g.btngerarClick().arquivos, 1);
    const std::string t = testsupport::readFile(amb.saida / "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML");
    for (const char* n : {"300/2012", "200/2012", "100/2009", "0012/2012", "0007/2013"})
        EXPECT_NE(t.find(std::string("<aux:Numero>") + n + "</aux:Numero>"), std::string::npos) << n;
    for (const char* n : {"0300/2012", "0200/2012", "0100/2009", "12/2012", "7/2013"})
        EXPECT_EQ(t.find(std::string("<aux:Numero>") + n + "</aux:Numero>"), std::string::npos) << n;
}

}  // namespace
}  // namespace plano_teste
