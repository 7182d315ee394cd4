// The planning files on a read-only database, run as the window runs them.
// A step that must write (the budget's reserve repaired, the revenue's
// deductions) is refused: each box and "Log Erros" line tells why in
// Portuguese with the engine's words for support, and no row changes; the
// LOA whose repair failed writes no file, the initial LOA goes on without its
// deductions as it always has. A document that only reads is written as ever.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>

#include "fixture_planejamento.h"
#include "support/somente_leitura.h"

namespace plano_teste {
namespace {

struct CasoSomenteLeitura {
    const char* nome;
    int tipo, mes;
    std::array<bool, 5> documentos;
    std::function<void(plat::Database&)> prepara;  // while the database still takes writes
    const char* arquivo;
    bool escrito;
    bool caixa, linha;   // a box, a "Log Erros" line tells the refusal
    const char* linhas;  // the rows the refused step would change
};
void PrintTo(const CasoSomenteLeitura& c, std::ostream* os) { *os << c.nome; }

void reservaARepor(plat::Database& db) {
    db.execute(
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO, DOTAC, EXTRA) VALUES (20, 1, '01', '02', '03', '010203', '9', '9', '99', '99', '99', 0, 'N')");
}

void receitasADeduzir(plat::Database& db) {
    db.execute("INSERT INTO RECORC (CODIGO, EMPRESA, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, TOTOR) VALUES "
               "(901, 1, '9510.00.00', '1', '001', '001', 0)");
    db.execute("INSERT INTO RECORC (CODIGO, EMPRESA, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, TOTOR) VALUES "
               "(902, 1, '1722.01.01.00', '1', '001', '001', 1000)");
}

const CasoSomenteLeitura kCasos[] = {
    {"RegisterInitial", 0, -1, {true, false, false, false, false}, [](plat::Database&) {},
     "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML", true, false, false, nullptr},
    {"RegisterResend", 0, -1, {false, false, false, false, true}, [](plat::Database&) {},
     "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML", true, false, false, nullptr},
    {"LoaUpdatedRepairsTheReserve", 1, 0, {false, false, false, true, false}, reservaARepor,
     "REZERE_LOA_ATUALIZADO_2013_01QUAD_A.XML", false, true, true,
     "SELECT FICHA, CATEC FROM DESDIS UNION ALL SELECT 0, CATEC FROM TABCATEC ORDER BY 1, 2"},
    {"LoaInitialDeductsTheRevenue", 0, -1, {false, false, false, true, false}, receitasADeduzir,
     "REZERE_LOA_INICIAL_2013_A.XML", true, true, false,
     "SELECT CODRE, CAST(TOTOR AS VARCHAR(30)) FROM RECORC UNION ALL SELECT CODRE, CAST(VALOR AS VARCHAR(30)) "
     "FROM RECORC_DEDUCOES ORDER BY 1, 2"},
};

std::string linhas(plat::Database& db, const char* comando) {
    std::string r;
    for (const auto& row : db.select(comando).rows) {
        for (const Value& v : row) r += (v.isNull() ? std::string("<null>") : v.asString()) + "|";
        r += "\n";
    }
    return r;
}

struct PlanejamentoSomenteLeitura : ::testing::TestWithParam<CasoSomenteLeitura> {
    Ambiente amb;
};

TEST_P(PlanejamentoSomenteLeitura, EachRefusalIsToldInPortuguese) {
    const CasoSomenteLeitura& c = GetParam();
    orcamento(amb.db());
    c.prepara(amb.db());
    const std::string antes = c.linhas ? linhas(amb.db(), c.linhas) : std::string();
    if (!testsupport::somenteLeitura(amb.inst)) GTEST_SKIP() << "no gfix here";

    TGeracaoPlanejamento g(amb.dm(), nullptr, &amb.prompts, &amb.progresso);
    g.COMBOTIPO = c.tipo;
    g.RzMes = c.mes;
    g.RzCheckList1 = c.documentos;
    const TFimPlanejamento fim = g.btngerarClick();

    EXPECT_EQ(fs::exists(amb.saida / c.arquivo), c.escrito);
    EXPECT_EQ(fim.arquivos, c.escrito ? 1 : 0);
    for (const auto& caixa : amb.prompts.shown) EXPECT_TRUE(testsupport::semPalavrasDoBanco(caixa.text));
    for (const std::string& linha : g.Memo1()) EXPECT_TRUE(testsupport::semPalavrasDoBanco(linha));
    bool linhaConta = false, caixaConta = false;
    for (const std::string& linha : g.Memo1())
        if (linha.rfind("ERRO: ", 0) == 0 && testsupport::contaSomenteLeitura(linha)) linhaConta = true;
    for (const auto& caixa : amb.prompts.shown)
        if (testsupport::contaSomenteLeitura(caixa.text)) caixaConta = true;
    EXPECT_EQ(linhaConta, c.linha) << ::testing::PrintToString(g.Memo1());
    EXPECT_EQ(caixaConta, c.caixa) << ::testing::PrintToString(amb.prompts.texts());
    if (c.linha) EXPECT_TRUE(fim.logErros);
    if (c.linhas) EXPECT_EQ(linhas(amb.db(), c.linhas), antes);
}

INSTANTIATE_TEST_SUITE_P(Documentos, PlanejamentoSomenteLeitura, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace plano_teste
