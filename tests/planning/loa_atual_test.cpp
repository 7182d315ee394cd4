// The updated LOA on the hand-worked plan and budget: the negative form, the
// laws and decrees, the programs with indicators by the LDO's year column,
// Annex 18 with its columns worked by hand, the blank percentage and the
// reserve-of-contingency repair.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fixture_planejamento.h"
#include "support/xsd.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;

// The text of the first element `tag` after `de`.
std::string elemento(const std::string& x, const std::string& tag, size_t de = 0) {
    const std::string a = "<" + tag + ">";
    const size_t p = x.find(a, de);
    if (p == std::string::npos) return "?";
    return x.substr(p + a.size(), x.find('<', p + 1) - p - a.size());
}

struct LoaAtual : ::testing::Test {
    Ambiente amb;
    std::unique_ptr<TGeracaoPlanejamento> g;
    void SetUp() override {
        orcamento(amb.db());
        g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, nullptr, &amb.progresso);
    }
    // A budget alteration: entry `nlanc` of kind `ie` on budget line `ficha`.
    void lancamento(int nlanc, int ficha, const char* decreto, int ie, const char* valor, Value dtlan) {
        amb.db().execute("INSERT INTO DESALD (NLANC, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (?,?,?,?,?,?)",
                         {nlanc, ficha, decreto, ie, Value(plat::Money::parse(valor)), dtlan});
    }
    void ficha(int ficha, const char* programa, const char* projativ, int dotac, const char* credito) {
        amb.db().execute(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
            "PROJATIV, DOTAC, EXTRA, CREDITO) VALUES (?, 1, '01', '02', '03', '010203', '04', '122', ?, ?, ?, 'N', ?)",
            {ficha, programa, projativ, dotac, credito ? Value(credito) : Value()});
    }
    TFimPlanejamento roda(int mes) {
        g->COMBOTIPO = 1;
        g->RzMes = mes;
        g->RzCheckList1 = {false, false, false, true, false};
        return g->btngerarClick();
    }
    std::string valido(int mes) {
        const fs::path f = amb.saida / ("REZERE_LOA_ATUALIZADO_2013_0" + std::to_string(mes + 1) + "QUAD_A.XML");
        EXPECT_TRUE(fs::exists(f)) << f;
        const fs::path xsd = testsupport::testSchema("model/planning/xsd/loa_atualizada.xsd");
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, xsd), "");
        return testsupport::readFile(f);
    }
    bool temErro(const std::string& linha) {
        return std::find(g->Memo1().begin(), g->Memo1().end(), linha) != g->Memo1().end();
    }
};

TEST_F(LoaAtual, NegativeFormWithoutDecreeUpToTheClosingDate) {
    amb.db().execute("DELETE FROM CADDECRETO WHERE DTLAN > ?", {d(2013, 1, 31)});
    amb.db().execute("UPDATE CADDECRETO SET DTLAN = ?", {d(2013, 6, 1)});
    roda(0);
    const std::string x = valido(0);
    EXPECT_EQ(elemento(x, "DeclaracaoNegativa"), "Nenhum dado a declarar");
    EXPECT_EQ(x.find("LOAConteudoAtualizado"), std::string::npos);
    EXPECT_EQ(g->lstArqs().back().descricao, "DeclaracaoNegativa");
}

TEST_F(LoaAtual, LawsAndDecreesGolden) {
    ficha(10, "0001", "2001", 0, "ES");
    ficha(12, "0001", "2001", 1000, "OR");
    lancamento(1, 12, "1001", 1, "100", d(2013, 2, 10));
    lancamento(2, 10, "1001", 1, "40", d(2013, 2, 10));
    lancamento(3, 12, "1002", 2, "25.5", d(2013, 3, 15));
    lancamento(4, 10, "1002", 3, "-7", d(2013, 3, 15));
    lancamento(5, 10, "1002", 2, "12", d(2013, 3, 15));
    lancamento(6, 12, "1002", 3, "3", d(2013, 3, 15));
    // Dated after the first quadrimester: outside the totals.
    lancamento(7, 12, "2001", 2, "999", d(2013, 5, 20));
    amb.db().execute("UPDATE TABPROGRAMA SET TIPO = 'P' WHERE PROGRAMA = '0001'");
    roda(0);
    const std::string x = semData(valido(0));
    const fs::path golden = fs::path(REZERE_TESTS_DIR) / "planning/golden/loa_quad01.xml";
    if (std::getenv("REZERE_GRAVA_GOLDEN")) std::ofstream(golden, std::ios::binary) << x;
    EXPECT_EQ(x, testsupport::readFile(golden));
    // By hand: decree 1001 annuls 100 on a line with appropriation and 40 on
    // one without; decree 1002 adds 25.5 of excess and 3 of surplus on the
    // first, 12 of excess on the special line, and its -7 of surplus there
    // is an annulment of 7.
    const size_t q = x.find("<QuadroAnexo18>");
    ASSERT_NE(q, std::string::npos);
    EXPECT_EQ(elemento(x, "TotalSuplementacaoAnulacao", q), "100.00");
    EXPECT_EQ(elemento(x, "TotalSuplementacaoExcesso", q), "25.50");
    EXPECT_EQ(elemento(x, "TotalSuplementacaoSuperavit", q), "3.00");
    EXPECT_EQ(elemento(x, "TotalEspecialAnulacao", q), "47.00");
    EXPECT_EQ(elemento(x, "TotalEspecialExcesso", q), "12.00");
    EXPECT_EQ(elemento(x, "TotalEspecialSuperavit", q), "0.00");
    EXPECT_EQ(elemento(x, "PercentualAutorizadoSuplementacao", q), "10.00");
    EXPECT_NE(x.find("<aux:Numero>300/2012</aux:Numero>"), std::string::npos);
    EXPECT_NE(x.find("<aux:Numero>1001/2013</aux:Numero>"), std::string::npos);
}

// The year's laws and decrees at the third quadrimester: the budget law as
// stored, the others padded, a decree's lettered number by its digits, and
// a law without digits in its plain form with its line; the file is saved.
TEST_F(LoaAtual, LawsAndDecreesNumberedAsTheRegisterWritesThem) {
    roda(2);
    const std::string x = valido(2);
    Linhas numeros;
    for (size_t p = x.find("<aux:Numero>"); p != std::string::npos; p = x.find("<aux:Numero>", p + 1))
        numeros.push_back(x.substr(p + 12, x.find('<', p + 1) - p - 12));
    // In the statement's order: by year, then by the number as text.
    EXPECT_EQ(numeros, (Linhas{"0012/2012", "300/2012", "1001/2013", "1002/2013", "2001/2013", "0055/2013",
                               "0007/2013", "L/A/2013"}));
    EXPECT_TRUE(temErro("ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: L/A/2013")) << ::testing::PrintToString(g->Memo1());
}

TEST_F(LoaAtual, EntriesOnlyOnExcludedLinesGiveNoAnnex) {
    ficha(11, "0001", "2001", 100, "EX");
    lancamento(1, 11, "1001", 1, "100", d(2013, 2, 10));
    roda(0);
    EXPECT_EQ(valido(0).find("QuadroAnexo18"), std::string::npos);
}

TEST_F(LoaAtual, BlankPercentageIsZeroWithItsLine) {
    amb.db().execute("UPDATE PARAMORC SET PERCE = NULL");
    lancamento(1, 1, "1001", 1, "100", d(2013, 2, 10));
    roda(0);
    const std::string x = valido(0);
    EXPECT_EQ(elemento(x, "PercentualAutorizadoSuplementacao"), "0");
    EXPECT_TRUE(temErro("PERCENTUAL AUTORIZADO PARA SUPLEMENTAÇÃO NÃO INFORMADO, ENTRE NO MÓDULO ORÇAMENTO > "
                        "PARAMETROS > ORÇAMENTARIO E EFETUE A CORREÇÃO."));
}

TEST_F(LoaAtual, ReserveRepairedOnceAndTwiceTheSame) {
    amb.db().execute(
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO, DOTAC, EXTRA) VALUES (20, 1, '01', '02', '03', '010203', '9', '9', '99', '99', '99', 0, 'N')");
    g->CORRIGE_RESERVA_CONTINGENCIA();
    g->CORRIGE_RESERVA_CONTINGENCIA();
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM DESDIS WHERE CATEC = '9.9.99.99.99'").asInt(), 0);
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM DESDIS WHERE CATEC = '9.9.99.99.00'").asInt(), 1);
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM TABCATEC WHERE CATEC = '9.9.99.99.00'").asInt(), 1);
}

// The LDO's year is the plan's third (2012): indicators go from ANO2 to ANO3
// and the targets come from META3.
TEST_F(LoaAtual, ThirdYearTakesItsIndicatorPairAndTargets) {
    amb.db().execute("UPDATE PPA_CADASTRO SET ANOINI = '2012' WHERE MODULO = 'LDO'");
    amb.db().execute("UPDATE PPA_METAS SET INDICER = 1, INDICEF = 2, ANO1 = 11, ANO2 = 12.5, ANO3 = 13, ANO4 = 14 "
                     "WHERE CODMETA = 1");
    ficha(12, "0001", "2001", 1000, "OR");
    amb.db().execute("UPDATE TABPROGRAMA SET TIPO = 'P' WHERE PROGRAMA = '0001'");
    roda(0);
    const std::string x = valido(0);
    const size_t p = x.find("<CodigoPrograma>0001</CodigoPrograma>");
    ASSERT_NE(p, std::string::npos);
    const size_t i = x.find("<NomeIndicador>Taxa de cobertura</NomeIndicador>", p);
    ASSERT_NE(i, std::string::npos);
    EXPECT_EQ(elemento(x, "IndiceRecente", i), "12.5");
    EXPECT_EQ(elemento(x, "IndiceFuturo", i), "13");
    // Action 2001's META3 of 3, plus 1 of the alteration in force (law 10);
    // law 12's comes after the quadrimester.
    EXPECT_EQ(elemento(x, "QuantidadeMetaFisica", p), "4");
}

TEST_F(LoaAtual, YearOutsideThePlanChangesNothing) {
    amb.db().execute("UPDATE PPA_CADASTRO SET ANOINI = '2015' WHERE MODULO = 'LDO'");
    amb.db().execute(
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO, DOTAC, EXTRA) VALUES (20, 1, '01', '02', '03', '010203', '9', '9', '99', '99', '99', 0, 'N')");
    const TFimPlanejamento fim = roda(0);
    EXPECT_EQ(fim.arquivos, 0);
    EXPECT_EQ(g->Memo1(), Linhas{"ERRO: O ano da LDO não está entre os anos do PPA! Entre no módulo PPA/LDO e "
                                 "verifique as leis do PPA e da LDO."});
    // The reserve's repair comes after the check.
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM DESDIS WHERE CATEC = '9.9.99.99.99'").asInt(), 1);
}

}  // namespace
}  // namespace plano_teste
