// The updated PPA through the driver on the hand-worked plan: each
// quadrimester's file against a golden file and the test schema, the law
// numbers, indices and quantities, a program without unit or indicators and
// a negative estimate.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "fixture_planejamento.h"
#include "support/xsd.h"

namespace plano_teste {
namespace {

// The schema every quadrimester's file is checked against in arquivo below.
fs::path esquema() { return testsupport::testSchema("model/planning/xsd/ppa_atualizado.xsd"); }

// Each test gets a fresh environment loaded with the hand-worked budget by orcamento before the
// generator is built. The generator is given the environment's data module and progress, with
// nullptr for the other two pointers, so these tests set up no scripted prompts.
struct Ppa : ::testing::Test {
    Ambiente amb;
    std::unique_ptr<TGeracaoPlanejamento> g;
    void SetUp() override {
        orcamento(amb.db());
        g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, nullptr, &amb.progresso);
    }
    // COMBOTIPO 1 with only the second of the five boxes ticked generates the updated PPA alone.
    // mes is the quadrimester index 0 to 2, not a calendar month: GoldenAndValid maps it to the
    // closing months 04, 08 and 12.
    TFimPlanejamento roda(int mes) {
        g->COMBOTIPO = 1;
        g->RzMes = mes;
        g->RzCheckList1 = {false, true, false, false, false};
        return g->btngerarClick();
    }
    // The name is built from the index plus one, so mes 2 gives
    // REZERE_PPA_ATUALIZADO_2013_03QUAD_A.XML. Existence and schema are checked with EXPECT, so a
    // failure is reported and the test goes on to read the file.
    std::string arquivo(int mes) {
        const fs::path f = amb.saida / ("REZERE_PPA_ATUALIZADO_2013_0" + std::to_string(mes + 1) + "QUAD_A.XML");
        EXPECT_TRUE(fs::exists(f)) << f;
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, esquema()), "");
        return testsupport::readFile(f);
    }
    // Matches whole log lines exactly; a line that only starts with the text does not count.
    bool temErro(const std::string& linha) {
        for (const std::string& l : g->Memo1())
            if (l == linha)
                return true;
        return false;
    }
    // One "description:state" entry per line of lstArqs, in list order, for example "Sumario:1".
    std::vector<std::string> estados() {
        std::vector<std::string> r;
        for (const TLinhaPlanejamento& l : g->lstArqs())
            r.push_back(l.descricao + ":" + std::to_string(l.estado));
        return r;
    }
};

struct Quadrimestre : Ppa, ::testing::WithParamInterface<int> {};

// semData is applied before the comparison so the golden file is stable. With REZERE_GRAVA_GOLDEN
// set, the output is first written over the golden, so the comparison then passes by construction.
TEST_P(Quadrimestre, GoldenAndValid) {
    const int mes = GetParam();
    roda(mes);
    const std::string obtido = semData(arquivo(mes));
    const fs::path golden =
        fs::path(REZERE_TESTS_DIR) / "planning/golden" / ("ppa_quad0" + std::to_string(mes + 1) + ".xml");
    if (std::getenv("REZERE_GRAVA_GOLDEN"))
        std::ofstream(golden, std::ios::binary) << obtido;
    EXPECT_EQ(obtido, testsupport::readFile(golden));
    // Indexed by the same mes, so quadrimester 0 expects MesExercicio 04.
    const char* meses[] = {"04", "08", "12"};
    EXPECT_NE(obtido.find(std::string("<gen:MesExercicio>") + meses[mes] + "</gen:MesExercicio>"), std::string::npos);
    EXPECT_NE(obtido.find("<gen:AnoInicioPPA>2010</gen:AnoInicioPPA>"), std::string::npos);
    // Five lines are generated; the fourth, ProgramaPPA, is left out of these checks
    // (ProgramWithoutUnitOrIndicators shows it can be 0).
    ASSERT_EQ(estados().size(), 5u);
    EXPECT_EQ(estados()[0], "Descritor:1");
    EXPECT_EQ(estados()[1], "Legislacao:1");
    EXPECT_EQ(estados()[2], "Sumario:1");
    EXPECT_EQ(estados()[4], "EstimativaReceitaPPA:1");
}

// The test names become Quadrimester1 to Quadrimester3.
INSTANTIATE_TEST_SUITE_P(Plano, Quadrimestre, ::testing::Values(0, 1, 2),
                         [](const auto& i) { return "Quadrimester" + std::to_string(i.param + 1); });

TEST_F(Ppa, LawsUpToTheClosingDate) {
    roda(1);
    const std::string x = arquivo(1);
    // The plan's own law and the amendments in force by 31.08.2013; law 13 is
    // later.
    EXPECT_NE(x.find("<aux:Numero>0100/2009</aux:Numero>"), std::string::npos);
    EXPECT_NE(x.find("<aux:Numero>0012/2012</aux:Numero>"), std::string::npos);
    EXPECT_NE(x.find("<aux:Numero>0015/2013</aux:Numero>"), std::string::npos);
    EXPECT_NE(x.find("<aux:Numero>0033/2013</aux:Numero>"), std::string::npos);
    EXPECT_EQ(x.find("<aux:Numero>0041/2013</aux:Numero>"), std::string::npos);
}

// Every law row of the statement in its order, each its own: numbers of
// every form (leading zeros, long, lettered), and two laws with one number
// and date.
TEST_F(Ppa, LawsInTheStatementsOrderEachRowItsOwn) {
    // Runs the third quadrimester so that 0041/2013 is also in force. Laws 4 and 7 share the
    // number 70 and the start date and differ only in later dates; both must appear.
    plat::Database& db = amb.db();
    lei(db, 3, "77", d(2013, 2, 1), d(2013, 2, 2), Value(), d(2013, 2, 5), "AL", "ALT");
    lei(db, 4, "70", d(2013, 1, 20), d(2013, 1, 21), Value(), d(2013, 1, 25), "AL", "ALT");
    lei(db, 5, "12-A", d(2011, 3, 1), d(2011, 3, 2), Value(), d(2011, 3, 10), "AL", "ALT");
    lei(db, 6, "12345", d(2011, 4, 1), d(2011, 4, 2), Value(), d(2011, 4, 10), "AL", "ALT");
    lei(db, 7, "70", d(2013, 1, 20), d(2013, 1, 22), Value(), d(2013, 1, 26), "AL", "ALT");
    lei(db, 8, "0012", d(2011, 5, 1), d(2011, 5, 2), Value(), d(2011, 5, 10), "AL", "ALT");
    roda(2);
    const std::string x = arquivo(2);
    std::vector<std::string> numeros;
    // 12 is the length of "<aux:Numero>".
    for (size_t p = x.find("<aux:Numero>"); p != std::string::npos; p = x.find("<aux:Numero>", p + 1))
        numeros.push_back(x.substr(p + 12, x.find('<', p + 1) - p - 12));
    // The plan's law comes first, then the added laws, here in the order of their codes 3 to 8,
    // then the fixture's amendments. Numbers are padded to four digits, and the year after the
    // slash is the year of that law's dates. 12345 stays whole, and both "12-A" and "0012" become
    // 0012/2011.
    EXPECT_EQ(numeros, (std::vector<std::string>{"0100/2009", "0077/2013", "0070/2013", "0012/2011", "12345/2011",
                                                 "0070/2013", "0012/2011", "0012/2012", "0015/2013", "0033/2013",
                                                 "0041/2013"}));
    // Unusual numbers do not mark the legislation line as failed.
    EXPECT_EQ(estados()[1], "Legislacao:1");
}

struct CasoNumero {
    const char* nome;
    const char* lei;
    const char* esperado;
    // Empty means the test expects Memo1 to be entirely empty, not just free of one line.
    const char* erro;  // empty: none
};
void PrintTo(const CasoNumero& c, std::ostream* os) {
    *os << c.nome;
}
struct NumeroLei : Ppa, ::testing::WithParamInterface<CasoNumero> {};

TEST_P(NumeroLei, WrittenAndLogged) {
    const CasoNumero& c = GetParam();
    // Only the number changes, so every case but Empty keeps the year 2009.
    amb.db().execute("UPDATE PPA_CADASTRO SET LEI = ? WHERE CODLEI = 1", {Value(c.lei)});
    const TFimPlanejamento fim = roda(0);
    EXPECT_EQ(fim.arquivos, 1);
    const std::string x = arquivo(0);
    EXPECT_NE(x.find(std::string("<aux:Numero>") + c.esperado + "</aux:Numero>"), std::string::npos) << x;
    // *c.erro tests for a non-empty text.
    if (*c.erro)
        EXPECT_TRUE(temErro(c.erro)) << ::testing::PrintToString(g->Memo1());
    else
        EXPECT_TRUE(g->Memo1().empty()) << ::testing::PrintToString(g->Memo1());
}

// Empty writes 0/2013, with a different year, and logs the missing-number error. "A/B" is written
// as it stands with /2009 appended and logged as invalid.
INSTANTIATE_TEST_SUITE_P(
    Leis, NumeroLei,
    ::testing::Values(CasoNumero{"Padded", "7", "0007/2009", ""}, CasoNumero{"Long", "12345", "12345/2009", ""},
                      CasoNumero{"Lettered", "12-A", "0012/2009", ""},
                      CasoNumero{"Empty", "", "0/2013",
                                 "ERRO: O Numero da Lei de PPA não foi "
                                 "informada! Entre no módulo PPA/LDO no menu "
                                 "PPA > 02 - Lei do PPA e informe!"},
                      CasoNumero{"NoDigits", "A/B", "A/B/2009", "ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: A/B/2009"}),
    [](const auto& i) { return std::string(i.param.nome); });

struct CasoValor {
    const char* nome;
    const char* campo;
    Value valor;
    const char* elemento;
    const char* esperado;
};
void PrintTo(const CasoValor& c, std::ostream* os) {
    *os << c.nome;
}
struct Valores : Ppa, ::testing::WithParamInterface<CasoValor> {};

TEST_P(Valores, IndicatorFieldForms) {
    const CasoValor& c = GetParam();
    // The field name is spliced into the statement and the value is bound, so Value() stores NULL.
    amb.db().execute(std::string("UPDATE PPA_METAS SET ") + c.campo + " = ? WHERE CODMETA = 1", {c.valor});
    roda(0);
    const std::string x = arquivo(0);
    // The element is read as the first tag of its name after the indicator named "Taxa de
    // cobertura".
    const size_t p = x.find("<NomeIndicador>Taxa de cobertura</NomeIndicador>");
    ASSERT_NE(p, std::string::npos) << x;
    const std::string tag = std::string("<") + c.elemento + ">";
    const size_t v = x.find(tag, p);
    ASSERT_NE(v, std::string::npos);
    // The text runs from the tag to the next '<'.
    EXPECT_EQ(x.substr(v + tag.size(), x.find('<', v + 1) - v - tag.size()), c.esperado);
}

// Indices and quantities carry no fixed decimals: 125 stays 125 and 12.5 stays 12.5. The minus
// sign is kept, and a NULL field is written as 0.
INSTANTIATE_TEST_SUITE_P(
    Indices, Valores,
    ::testing::Values(
        CasoValor{"FractionalIndexKeepsPoint", "INDICER", Value(plat::Money::parse("12.5")), "IndiceRecente", "12.5"},
        CasoValor{"WholeIndex", "INDICEF", Value(plat::Money::parse("125")), "IndiceFuturo", "125"},
        CasoValor{"NegativeIndex", "INDICER", Value(plat::Money::parse("-3.25")), "IndiceRecente", "-3.25"},
        CasoValor{"EmptyIndex", "INDICER", Value(), "IndiceRecente", "0"},
        CasoValor{"EmptyQuantity", "ANO2", Value(), "QuantidadeAno2", "0"},
        CasoValor{"FractionalQuantity", "ANO1", Value(plat::Money::parse("1.75")), "QuantidadeAno1", "1.75"}),
    [](const auto& i) { return std::string(i.param.nome); });

// Program 4's actions lose their unit and its indicators are removed. The file is still written
// with logErros set, the program gets Orgao 0 and an empty indicator name, and the ProgramaPPA
// line's state drops to 0.
TEST_F(Ppa, ProgramWithoutUnitOrIndicators) {
    amb.db().execute("UPDATE PPA_ACOES SET UNIDADE = NULL WHERE CODPROG = 4");
    amb.db().execute("DELETE FROM PPA_METAS WHERE CODPROG = 4");
    const TFimPlanejamento fim = roda(0);
    EXPECT_EQ(fim.arquivos, 1);
    EXPECT_TRUE(fim.logErros);
    const std::string x = arquivo(0);
    EXPECT_TRUE(
        temErro("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O "
                "PROGRAMA:0004-Educação Básica"))
        << ::testing::PrintToString(g->Memo1());
    EXPECT_TRUE(
        temErro("ERRO: Não foi encontrado nenhum indicador para o "
                "Programa n.º 0004! Entre no módulo "
                "PPA/LDO no menu PPA > 03 - Programas e informe!"));
    const size_t p = x.find("<CodigoPrograma>0004</CodigoPrograma>");
    ASSERT_NE(p, std::string::npos);
    const std::string prog = x.substr(p, x.find("</ProgramaContinuado>", p) - p);
    EXPECT_NE(prog.find("<gen:Orgao>0</gen:Orgao>"), std::string::npos) << prog;
    EXPECT_NE(prog.find("<NomeIndicador></NomeIndicador>"), std::string::npos) << prog;
    EXPECT_EQ(estados()[3], "ProgramaPPA:0");
}

// Checks that the file holds 10.00 for year 1 and that the text -10.00 appears nowhere in it.
TEST_F(Ppa, NegativeEstimateWithoutSign) {
    roda(0);
    const std::string x = arquivo(0);
    EXPECT_NE(x.find("<ValorAno1>10.00</ValorAno1>"), std::string::npos);
    EXPECT_EQ(x.find("-10.00"), std::string::npos);
}

}  // namespace
}  // namespace plano_teste
