// The LDO writers on the hand-worked plan: the fiscal-target files in each
// situation (rows, states, elements, error lines), the updated LDO's laws per
// quadrimester, no law, the LDO's year outside the plan, and the files
// against the test schemas.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/configuracao.h"
#include "fixture_planejamento.h"
#include "platform/clientdataset.h"
#include "platform/paths.h"
#include "support/xsd.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;
using plat::Money;

// Each test gets a fresh Ambiente and a generator built on its data module and progress object.
// The generator is kept in a unique_ptr so a test can swap in a new one, which Metas does before
// each tipo. SetUp also makes the folder where grava writes the LDO input files that the runs
// read.
struct Ldo : ::testing::Test {
    Ambiente amb;
    std::unique_ptr<TGeracaoPlanejamento> g;
    fs::path pasta;
    void SetUp() override {
        g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, nullptr, &amb.progresso);
        pasta = plat::localPath(RETORNA_DIRETORIO("D"));
        // create_directories makes any missing parent folders and does not fail when the folder
        // already exists, so repeated SetUps in one process are fine.
        fs::create_directories(pasta);
    }
    // Writes a one-table ClientDataSet with a VarChar(10) code field and a Numeric value field to
    // pasta/arquivo. Each pair becomes one appended and posted row, in the given order. The field
    // names are parameters so MissingFieldEndsTheDocument can write a metas file whose code field
    // is not named COD.
    void grava(const char* arquivo, const char* campoCodigo, const char* campoValor,
               std::vector<std::pair<const char*, Money>> linhas) {
        plat::ClientDataSet ds;
        ds.defineField({campoCodigo, plat::FieldType::VarChar, 10});
        ds.defineField({campoValor, plat::FieldType::Numeric, 0, false, 2});
        ds.createDataSet();
        for (const auto& [codigo, valor] : linhas) {
            ds.append();
            ds.fieldByName(campoCodigo).set(Value(codigo));
            ds.fieldByName(campoValor).set(Value(valor));
            ds.post();
        }
        ds.saveToFile((pasta / arquivo).string());
    }
    // Default targets are codes 1, 3, 5 and 6. By the expected rows these become receitas 1000.00,
    // despesas 900.00, resultado primário 50.00 and resultado nominal -20.50, since -20.5 is
    // printed with two decimals. Passing a list replaces all four defaults, so Code5Missing drops
    // only code 5.
    void metas(std::vector<std::pair<const char*, Money>> l = {
                   {"1", Money(1000)}, {"3", Money(900)}, {"5", Money(50)}, {"6", Money::parse("-20.5")}}) {
        grava("LDOMETAS.XML", "COD", "VCRRA", std::move(l));
    }
    // The expected rows show code 1 (300.00) as the dívida fundada and code 2 (40.75) as the
    // flutuante. The field names here are lower-case, unlike LDOMETAS.XML.
    void dividas(std::vector<std::pair<const char*, Money>> l = {{"1", Money(300)}, {"2", Money::parse("40.75")}}) {
        grava("LDOREZERE.XML", "codigo", "valor", std::move(l));
    }
    // COMBOTIPO 0 asks for the initial LDO and 1 for the updated one, and RzMes is the
    // quadrimester index from 0. The checklist ticks only its third entry, which in these tests
    // produces the LDO file. The returned summary's arquivos is the count of files written.
    TFimPlanejamento roda(int tipo, int mes) {
        g->COMBOTIPO = tipo;
        g->RzMes = mes;
        g->RzCheckList1 = {false, false, true, false, false};
        return g->btngerarClick();
    }
    // The initial name ignores mes, which is why its runs pass -1. The updated name uses mes+1 as
    // the quadrimester digit, so mes 2 gives REZERE_LDO_ATUALIZADO_2013_03QUAD_A.XML.
    fs::path arquivo(int tipo, int mes) {
        return amb.saida / (tipo == 0 ? std::string("REZERE_LDO_INICIAL_2013_A.XML")
                                      : "REZERE_LDO_ATUALIZADO_2013_0" + std::to_string(mes + 1) + "QUAD_A.XML");
    }
    // Uses EXPECT rather than ASSERT, so a missing file or schema problems are reported and the
    // test continues. The schema is picked by tipo to match the file's form.
    std::string valido(int tipo, int mes) {
        const fs::path f = arquivo(tipo, mes);
        EXPECT_TRUE(fs::exists(f)) << f;
        const fs::path xsd = testsupport::testSchema(tipo == 0 ? "model/planning/xsd/ldo_inicial.xsd"
                                                               : "model/planning/xsd/ldo_atualizada.xsd");
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, xsd), "");
        return testsupport::readFile(f);
    }
    // The log rows from "MetasFiscais" up to the programs' list.
    Linhas linhasMetas() {
        // Rows are kept as "descricao|estado" so one vector comparison checks both text and state.
        Linhas r;
        bool dentro = false;
        for (const TLinhaPlanejamento& l : g->lstArqs()) {
            // This test runs before the push, so the "MetasFiscais" header row itself is kept. The
            // detail rows start "MetasFiscais - " and are not equal to it, so they do not reset
            // anything.
            if (l.descricao == "MetasFiscais")
                dentro = true;
            // The check comes before the push, so the programs' row and everything after it are
            // left out.
            if (l.descricao == "ListaProgramaPriorizados")
                break;
            if (dentro)
                r.push_back(l.descricao + "|" + std::to_string(l.estado));
        }
        return r;
    }
};

// These are whole Memo1 lines and are compared exactly. That includes the embedded \r in
// kSemRezere and kSemMetas and the trailing space in kRezere and kMetasMenu.
const char* const kFlutuanteZerada =
    "ERRO INDICATIVO: VALOR PROJETADO DA DIVIDA FLUTUANTE PARA O EXERCICIO "
    "ESTA ZERADO";
const char* const kFundadaZerada =
    "ERRO INDICATIVO: VALOR PROJETADO DA DIVIDA "
    "FUNDADA PARA O EXERCICIO ESTA ZERADO";
const char* const kRezere =
    "PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO "
    "> 6 - DIGITAÇÃO DA LDO, OPÇÃO REZERE ";
const char* const kSemRezere =
    "ERRO INDICATIVO: MODULO LDO: INFORMAÇÕES DA DIVIDA FLUTUANTE E FUNDADA "
    "NÃO ENCONTRADO! \rO ARQUIVO SERÁ GERADO "
    "COM OS VALORES DAS DIVIDAS ZERADOS!";
const char* const kSemMetas =
    "MODULO LDO: METAS FISCAIS NÃO ENCONTRADA! \rO ARQUIVO SERÁ GERADO COM OS "
    "VALORES DAS METAS FISCAIS ZERADOS!";
const char* const kMetasMenu =
    "PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO > 6 - DIGITAÇÃO DA LDO, "
    "OPÇÃO DE METAS FISCAIS ";

// One scenario. prepara writes the input files once, and both tipos then read them. erros is Memo1
// line for line, including the empty strings where the generator writes blank lines.
struct CasoMetas {
    const char* nome;
    std::function<void(Ldo&)> prepara;
    Linhas linhas;         // log rows from "MetasFiscais", with their states
    std::string metasXml;  // the MetasFiscais element's children, joined
    Linhas erros;
};
// Makes gtest print a failing parameter as its name instead of the struct's raw bytes.
void PrintTo(const CasoMetas& c, std::ostream* os) {
    *os << c.nome;
}
struct Metas : Ldo, ::testing::WithParamInterface<CasoMetas> {};

// Returns the text between the first <MetasFiscais> and </MetasFiscais> with spaces and line
// breaks removed, so indentation does not matter. It returns "?" if either tag is missing, which
// makes that case fail visibly. 14 is the length of "<MetasFiscais>".
std::string filhos(const std::string& x) {
    const size_t a = x.find("<MetasFiscais>"), b = x.find("</MetasFiscais>");
    if (a == std::string::npos || b == std::string::npos)
        return "?";
    std::string r;
    for (char c : x.substr(a + 14, b - a - 14))
        if (c != ' ' && c != '\n' && c != '\r')
            r += c;
    return r;
}

TEST_P(Metas, RowsElementsAndErrors) {
    const CasoMetas& c = GetParam();
    c.prepara(*this);
    for (int tipo : {0, 1}) {
        // A new generator per tipo keeps the first run's log and Memo1 out of the second run's
        // comparisons.
        g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, nullptr, &amb.progresso);
        // Quadrimester 0 for both runs; the initial file's name does not depend on it.
        const TFimPlanejamento fim = roda(tipo, 0);
        EXPECT_EQ(fim.arquivos, 1);
        EXPECT_EQ(linhasMetas(), c.linhas) << "tipo " << tipo;
        EXPECT_EQ(filhos(valido(tipo, 0)), c.metasXml) << "tipo " << tipo;
        EXPECT_EQ(g->Memo1(), c.erros) << "tipo " << tipo;
    }
}

// The four target elements produced by metas() defaults, always with two decimals.
const std::string kQuatro =
    "<MetasReceitasAnuais>1000.00</"
    "MetasReceitasAnuais><MetasDespesasAnuais>900.00</MetasDespesasAnuais>"
    "<ResultadoPrimario>50.00</ResultadoPrimario><ResultadoNominal>-20.50</"
    "ResultadoNominal>";
// Each state is 1. The dot padding differs by label and must match exactly.
const Linhas kLinhasQuatro = {"MetasFiscais - Metas Receitas Anuais........: 1000.00|1",
                              "MetasFiscais - Metas Despesas Anuais.......: 900.00|1",
                              "MetasFiscais - Resultado Primário.............: 50.00|1",
                              "MetasFiscais - Resultado Nominal.............: -20.50|1"};
// Takes a by value, so the shared constants such as kLinhasQuatro are left unchanged.
Linhas mais(Linhas a, const Linhas& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, Metas,
    ::testing::Values(CasoMetas{"BothPresent",
                                [](Ldo& t) {
                                    // Both files are complete, so there are no Memo1 lines, and
                                    // the debt rows follow the four targets with the flutuante
                                    // first.
                                    t.metas();
                                    t.dividas();
                                },
                                mais(mais({"MetasFiscais|1"}, kLinhasQuatro),
                                     {"MetasFiscais - Montante da Divida Flutuante.: 40.75|1",
                                      "MetasFiscais - Montante da Divida Fundada.: 300.00|1"}),
                                kQuatro + "<MontanteDaDividaFlutuante>40.75</MontanteDaDividaFlutuante>"
                                          "<MontanteDaDividaFundada>300.00</MontanteDaDividaFundada>",
                                {}},
                      CasoMetas{"Code5Missing",
                                [](Ldo& t) {
                                    // Without code 5, Resultado Primário is logged as 0.00 with
                                    // state 0. Its element is still written as 0.00, and Memo1
                                    // stays empty.
                                    t.metas({{"1", Money(1000)}, {"3", Money(900)}, {"6", Money::parse("-20.5")}});
                                    t.dividas();
                                },
                                {"MetasFiscais|1", "MetasFiscais - Metas Receitas Anuais........: 1000.00|1",
                                 "MetasFiscais - Metas Despesas Anuais.......: 900.00|1",
                                 "MetasFiscais - Resultado Primário.............: 0.00|0",
                                 "MetasFiscais - Resultado Nominal.............: -20.50|1",
                                 "MetasFiscais - Montante da Divida Flutuante.: 40.75|1",
                                 "MetasFiscais - Montante da Divida Fundada.: 300.00|1"},
                                "<MetasReceitasAnuais>1000.00</"
                                "MetasReceitasAnuais><MetasDespesasAnuais>900.00</"
                                "MetasDespesasAnuais><ResultadoPrimario>0.00</"
                                "ResultadoPrimario><ResultadoNominal>-20.50</"
                                "ResultadoNominal><MontanteDaDividaFlutuante>40.75</"
                                "MontanteDaDividaFlutuante>"
                                "<MontanteDaDividaFundada>300.00</MontanteDaDividaFundada>",
                                {}},
                      CasoMetas{
                          "RezereMissing",
                          [](Ldo& t) { t.metas(); },
                          // The section failed: its last row takes state 0.
                          {"MetasFiscais|1", "MetasFiscais - Montante da Divida Flutuante: 0.00|0",
                           "MetasFiscais - Montante da Divida Fundada.: 0.00|0", kLinhasQuatro[0], kLinhasQuatro[1],
                           kLinhasQuatro[2], "MetasFiscais - Resultado Nominal.............: -20.50|0"},
                          kQuatro + "<MontanteDaDividaFlutuante>0.00</MontanteDaDividaFlutuante>"
                                    "<MontanteDaDividaFundada>0.00</MontanteDaDividaFundada>",
                          {"", "", kSemRezere, kRezere, "", kFlutuanteZerada, kRezere, "", kFundadaZerada, kRezere}},
                      CasoMetas{"MetasMissing",
                                [](Ldo& t) { t.dividas(); },
                                {"MetasFiscais|1", "MetasFiscais - Metas Receitas Anuais........: 0.00|0",
                                 "MetasFiscais - Metas Despesas Anuais.......: 0.00|0",
                                 "MetasFiscais - Resultado Primário.............: 0.00|0",
                                 "MetasFiscais - Resultado Nominal.............: 0.00|0"},
                                "<MetasReceitasAnuais>0.00</"
                                "MetasReceitasAnuais><MetasDespesasAnuais>0.00</"
                                "MetasDespesasAnuais>"
                                "<ResultadoPrimario>0.00</"
                                "ResultadoPrimario><ResultadoNominal>0.00</ResultadoNominal>",
                                {kSemMetas, kMetasMenu}},
                      CasoMetas{"FloatingDebtZero",
                                [](Ldo& t) {
                                    // A code 2 row holding zero keeps state 1, yet
                                    // MontanteDaDividaFlutuante is left out of the element. In
                                    // RezereMissing, with no debt file at all, both debts are
                                    // written as 0.00.
                                    t.metas();
                                    t.dividas({{"1", Money(300)}, {"2", Money()}});
                                },
                                mais(mais({"MetasFiscais|1"}, kLinhasQuatro),
                                     {"MetasFiscais - Montante da Divida Flutuante.: 0.00|1",
                                      "MetasFiscais - Montante da Divida Fundada.: 300.00|1"}),
                                kQuatro + "<MontanteDaDividaFundada>300.00</MontanteDaDividaFundada>",
                                {"", kFlutuanteZerada, kRezere}},
                      CasoMetas{"FloatingDebtMissing",
                                [](Ldo& t) {
                                    // With no code 2 row, the row gets state 0 and a label without
                                    // the trailing dot. The element is left out, and the error
                                    // lines are the same as for a zero amount.
                                    t.metas();
                                    t.dividas({{"1", Money(300)}});
                                },
                                mais(mais({"MetasFiscais|1"}, kLinhasQuatro),
                                     {"MetasFiscais - Montante da Divida Flutuante: 0.00|0",
                                      "MetasFiscais - Montante da Divida Fundada.: 300.00|1"}),
                                kQuatro + "<MontanteDaDividaFundada>300.00</MontanteDaDividaFundada>",
                                {"", kFlutuanteZerada, kRezere}}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Ldo, NotADataPacketEndsTheDocument) {
    metas();
    { std::ofstream(pasta / "LDOREZERE.XML") << "<nada/>"; }
    const TFimPlanejamento fim = roda(0, -1);
    EXPECT_EQ(fim.arquivos, 0);
    EXPECT_FALSE(fs::exists(arquivo(0, -1)));
    ASSERT_FALSE(g->Memo1().empty());
    // rfind with position 0 checks only whether the last line starts with "ERRO: ".
    EXPECT_EQ(g->Memo1().back().rfind("ERRO: ", 0), 0u) << g->Memo1().back();
}

TEST_F(Ldo, MissingFieldEndsTheDocument) {
    // The code field is named CODIGO, so the lookup of COD fails and the last Memo1 line is
    // expected to name it.
    grava("LDOMETAS.XML", "CODIGO", "VCRRA", {{"1", Money(5)}});
    const TFimPlanejamento fim = roda(1, 0);
    EXPECT_EQ(fim.arquivos, 0);
    ASSERT_FALSE(g->Memo1().empty());
    EXPECT_NE(g->Memo1().back().find("COD"), std::string::npos) << g->Memo1().back();
}

// mes is the quadrimester index; numeros is the sorted list of every aux:Numero text expected in
// that file.
struct CasoLeis {
    int mes;
    Linhas numeros;
};
struct LeisQuad : Ldo, ::testing::WithParamInterface<CasoLeis> {};

TEST_P(LeisQuad, TheLdoAsStoredAndThePeriodsAmendmentsPadded) {
    metas();
    dividas();
    roda(1, GetParam().mes);
    const std::string x = valido(1, GetParam().mes);
    Linhas achados;
    // Collects the text of each aux:Numero element: 12 is the opening tag's length, and the text
    // runs up to the next '<'. Searching from p+1 moves past the match just found.
    for (size_t p = x.find("<aux:Numero>"); p != std::string::npos; p = x.find("<aux:Numero>", p + 1))
        achados.push_back(x.substr(p + 12, x.find('<', p + 1) - p - 12));
    // Sorted, so only the set of numbers is checked here; the order is checked in
    // LawsInTheStatementsOrderEachRowItsOwn.
    std::sort(achados.begin(), achados.end());
    EXPECT_EQ(achados, GetParam().numeros);
    // MesExercicio is the quadrimester's last month: index 0 gives 04, 1 gives 08 and 2 gives 12.
    EXPECT_NE(x.find("<gen:MesExercicio>" + std::string(GetParam().mes == 0   ? "04"
                                                        : GetParam().mes == 1 ? "08"
                                                                              : "12")),
              std::string::npos);
}

// The LDO's own law stays 200/2012 as stored, while the period's amendment is padded to four
// digits, such as 0015/2013.
INSTANTIATE_TEST_SUITE_P(Quadrimestres, LeisQuad,
                         ::testing::Values(CasoLeis{0, {"0015/2013", "200/2012"}},
                                           CasoLeis{1, {"0033/2013", "200/2012"}},
                                           CasoLeis{2, {"0041/2013", "200/2012"}}),
                         [](const auto& i) { return "Quadrimester" + std::to_string(i.param.mes + 1); });

// The period's law rows in the statement's order, each its own: numbers of
// every form and two laws with one number and date; the LDO's own as stored.
TEST_F(Ldo, LawsInTheStatementsOrderEachRowItsOwn) {
    metas();
    dividas();
    plat::Database& db = amb.db();
    lei(db, 3, "77", d(2013, 9, 1), d(2013, 9, 2), Value(), d(2013, 9, 5), "AL", "ALT");
    // Codes 4 and 7 share number 70 and the first date 20/09/2013; the expected list still has
    // 0070/2013 twice, one per row.
    lei(db, 4, "70", d(2013, 9, 20), d(2013, 9, 21), Value(), d(2013, 10, 1), "AL", "ALT");
    // "12-A" is expected as 0012/2011: its digits padded to four, with the year from the law's
    // 2011 dates rather than the period's.
    lei(db, 5, "12-A", d(2011, 3, 1), d(2011, 3, 2), Value(), d(2013, 11, 1), "AL", "ALT");
    // Five digits stay unpadded: 12345/2011.
    lei(db, 6, "12345", d(2011, 4, 1), d(2011, 4, 2), Value(), d(2013, 9, 20), "AL", "ALT");
    lei(db, 7, "70", d(2013, 9, 20), d(2013, 9, 22), Value(), d(2013, 10, 2), "AL", "ALT");
    // "0012" gives the same text as "12-A" and is kept as its own row.
    lei(db, 8, "0012", d(2011, 5, 1), d(2011, 5, 2), Value(), d(2013, 12, 31), "AL", "ALT");
    lei(db, 9, "99", d(2013, 8, 1), d(2013, 8, 2), Value(), d(2013, 8, 31), "AL", "ALT");  // the quadrimester before
    // Third quadrimester of 2013: the September to December dates are inside it.
    roda(1, 2);
    const std::string x = valido(1, 2);
    Linhas numeros;
    for (size_t p = x.find("<aux:Numero>"); p != std::string::npos; p = x.find("<aux:Numero>", p + 1))
        numeros.push_back(x.substr(p + 12, x.find('<', p + 1) - p - 12));
    // The list follows codes 3 to 8, not the fourth date. Code 6 (20/09) comes after code 5
    // (01/11), and the fixture's 0041/2013 comes last.
    EXPECT_EQ(numeros, (Linhas{"200/2012", "0077/2013", "0070/2013", "0012/2011", "12345/2011", "0070/2013",
                               "0012/2011", "0041/2013"}));
}

// The first quadrimester's amendments run from the LDO's start, or from 1
// January when it has none: a law in force on 15 January.
TEST_F(Ldo, FirstQuadrimesterStartsWithTheLdoOrOnTheFirstOfJanuary) {
    metas();
    dividas();
    // Law 14 is in force on 15 January, so whether it appears depends only on where the first
    // quadrimester starts.
    lei(amb.db(), 14, "5", d(2013, 1, 10), d(2013, 1, 12), Value(), d(2013, 1, 15), "AL", "ALT");
    // With VIGINI 01/02/2013 the law falls before the start and is left out. With a null VIGINI
    // the period starts on 1 January and 0005/2013 is included.
    const std::pair<Value, Linhas> casos[] = {{d(2013, 2, 1), {"0015/2013", "200/2012"}},
                                              {Value(), {"0005/2013", "0015/2013", "200/2012"}}};
    for (const auto& [vigini, numeros] : casos) {
        // Value() binds SQL NULL to the parameter.
        amb.db().execute("UPDATE PPA_CADASTRO SET VIGINI = ? WHERE MODULO = 'LDO'", {vigini});
        // The same generator runs both cases, and Memo1 is expected empty after each run.
        roda(1, 0);
        EXPECT_TRUE(g->Memo1().empty()) << ::testing::PrintToString(g->Memo1());
        const std::string x = valido(1, 0);
        Linhas achados;
        for (size_t p = x.find("<aux:Numero>"); p != std::string::npos; p = x.find("<aux:Numero>", p + 1))
            achados.push_back(x.substr(p + 12, x.find('<', p + 1) - p - 12));
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, numeros) << (vigini.isNull() ? "empty start" : "start 01/02/2013");
    }
}

// An amending law whose number has no digits: its plain form and its line;
// the file is still written.
TEST_F(Ldo, AmendingLawWithoutDigitsInItsPlainForm) {
    metas();
    dividas();
    // Sets law 13's number to 'A/B', which has no digits to pad.
    amb.db().execute("UPDATE PPA_CADASTRO SET LEI = 'A/B' WHERE CODLEI = 13");
    const TFimPlanejamento fim = roda(1, 2);
    EXPECT_EQ(fim.arquivos, 1);
    const std::string x = valido(1, 2);
    // With no digits, the number is written as stored plus the year, A/B/2013.
    EXPECT_NE(x.find("<aux:Numero>A/B/2013</aux:Numero>"), std::string::npos);
    EXPECT_EQ(g->Memo1(), Linhas{"ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: A/B/2013"});
}

// Without the LDO's law row the initial file is still written and passes the schema. It has no
// Legislacao element, there is one error line, and the Leis/Decretos row is marked
// IMAGEM_DADOS_INCORRETOS.
TEST_F(Ldo, InitialWithoutLaw) {
    metas();
    dividas();
    amb.db().execute("DELETE FROM PPA_CADASTRO WHERE MODULO = 'LDO'");
    const TFimPlanejamento fim = roda(0, -1);
    EXPECT_EQ(fim.arquivos, 1);
    const std::string x = valido(0, -1);
    EXPECT_EQ(x.find("<Legislacao"), std::string::npos);
    EXPECT_EQ(g->Memo1(), Linhas{"ERRO: Lei da LDO não cadastrada!"});
    // achou makes the test fail if the Leis/Decretos row is missing, instead of passing with no
    // state checked.
    bool achou = false;
    for (const TLinhaPlanejamento& l : g->lstArqs())
        if (l.descricao == "Leis/Decretos") {
            achou = true;
            EXPECT_EQ(l.estado, IMAGEM_DADOS_INCORRETOS);
        }
    EXPECT_TRUE(achou);
}

// With the law present, the file has its number and at least one CodigoPrograma. The log must hold
// both the law row and a program row, which starts with eight spaces.
TEST_F(Ldo, InitialLawAndPrioritisedPrograms) {
    metas();
    dividas();
    roda(0, -1);
    const std::string x = valido(0, -1);
    EXPECT_NE(x.find("<aux:Numero>200/2012</aux:Numero>"), std::string::npos);
    EXPECT_NE(x.find("<CodigoPrograma>"), std::string::npos);
    bool lei = false, programa = false;
    for (const TLinhaPlanejamento& l : g->lstArqs()) {
        if (l.descricao == "Lei: 200/2012")
            lei = true;
        if (l.descricao.rfind("        Programa: ", 0) == 0)
            programa = true;
    }
    EXPECT_TRUE(lei);
    EXPECT_TRUE(programa);
}

TEST_F(Ldo, YearOutsideThePlanEndsTheUpdatedLdo) {
    metas();
    dividas();
    // 2015 lies outside the plan's years, so the updated LDO writes no file and Memo1 holds only
    // this line.
    amb.db().execute("UPDATE PPA_CADASTRO SET ANOINI = '2015' WHERE MODULO = 'LDO'");
    const TFimPlanejamento fim = roda(1, 0);
    EXPECT_EQ(fim.arquivos, 0);
    EXPECT_EQ(g->Memo1(), Linhas{"ERRO: O ano da LDO não está entre os anos do "
                                 "PPA! Entre no módulo PPA/LDO e "
                                 "verifique as leis do PPA e da LDO."});
}

}  // namespace
}  // namespace plano_teste
