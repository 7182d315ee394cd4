// The initial LOA on the hand-worked plan and budget: the file against a
// golden file and the schema, the revenue deductions by year and their
// refusal, the LDO check lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_planejamento.h"
#include "platform/text.h"
#include "support/xsd.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;
using plat::Money;

struct LoaInicial : ::testing::Test {
    Ambiente amb;
    std::unique_ptr<TGeracaoPlanejamento> g;
    void SetUp() override {
        orcamento(amb.db());
        g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, &amb.prompts, &amb.progresso);
    }
    int codigo = 900;
    void receita(const char* codre, const char* vingrupo, const char* totor) {
        amb.db().execute("INSERT INTO RECORC (CODIGO, EMPRESA, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, TOTOR) VALUES "
                         "(?, 1, ?, '1', ?, '001', ?)",
                         {Value(++codigo), Value(codre), vingrupo ? Value(vingrupo) : Value(), Value(Money::parse(totor))});
    }
    TFimPlanejamento roda() {
        g->COMBOTIPO = 0;
        g->RzMes = -1;
        g->RzCheckList1 = {false, false, false, true, false};
        return g->btngerarClick();
    }
    std::string valido() {
        const fs::path f = amb.saida / "REZERE_LOA_INICIAL_2013_A.XML";
        EXPECT_TRUE(fs::exists(f));
        const fs::path xsd = testsupport::testSchema("model/planning/xsd/loa_inicial.xsd");
        EXPECT_EQ(testsupport::xsdProblemsOfFile(f, xsd), "");
        return testsupport::readFile(f);
    }
    Linhas deducoes() {
        Linhas r;
        for (const auto& row :
             amb.db().select("SELECT CODRE, VALOR FROM RECORC_DEDUCOES ORDER BY CODRE").rows)
            r.push_back(row[0].asString() + "=" + row[1].asMoney().toString(2));
        return r;
    }
    std::string totor9510() {
        return amb.db().scalar("SELECT TOTOR FROM RECORC WHERE CODRE = '9510.00.00'").asMoney().toString(2);
    }
};

TEST_F(LoaInicial, GoldenAndLdoCheckLines) {
    roda();
    const std::string x = semData(valido());
    const fs::path golden = fs::path(REZERE_TESTS_DIR) / "planning/golden/loa_inicial.xml";
    if (std::getenv("REZERE_GRAVA_GOLDEN")) std::ofstream(golden, std::ios::binary) << x;
    EXPECT_EQ(x, testsupport::readFile(golden));
    const auto& m = g->Memo1();
    EXPECT_NE(std::find(m.begin(), m.end(),
                        "LOA->PROGRAMA 0009 NÃO CADASTRADO NA LDO! ENTRE NO MÓDULO PPA/LDO E CADASTRE NOS PROGRAMAS "
                        "DO PPA E IMPORTE PARA A LDO!(PROGRAMA 0009)"),
              m.end())
        << ::testing::PrintToString(m);
}

// The text of the first element `tag` after `de`.
std::string elemento(const std::string& x, const std::string& tag, size_t de = 0) {
    const std::string a = "<" + tag + ">";
    const size_t p = x.find(a, de);
    if (p == std::string::npos) return "?";
    return x.substr(p + a.size(), x.find('<', p + 1) - p - a.size());
}

// Lines logged after the LDO check are added to it, whatever comes: the
// program without type, the budget lines outside the LDO.
TEST_F(LoaInicial, TheLogIsNeverTruncated) {
    amb.db().execute("UPDATE TABPROGRAMA SET TIPO = ' ' WHERE PROGRAMA = '0001'");
    roda();
    // Not held to the schema: a program without type comes after the
    // non-continued ones, in a list the schema puts first.
    EXPECT_TRUE(fs::exists(amb.saida / "REZERE_LOA_INICIAL_2013_A.XML"));
    const Linhas& m = g->Memo1();
    auto posicao = [&](const std::string& inicio) {
        for (size_t i = 0; i < m.size(); ++i)
            if (m[i].rfind(inicio, 0) == 0) return int(i);
        return -1;
    };
    const int ldo = posicao("LOA->PROGRAMA 0009 NÃO CADASTRADO NA LDO!");
    const int tipo = posicao("Tipo do Programa n.º 0001 inválido!!!");
    const int ficha = posicao("ERRO: Funcional da Ficha: ");
    ASSERT_GE(ldo, 0) << ::testing::PrintToString(m);
    EXPECT_GT(tipo, ldo) << ::testing::PrintToString(m);
    EXPECT_GT(ficha, tipo) << ::testing::PrintToString(m);
    EXPECT_EQ(g->lstArqs().back().estado, IMAGEM_DADOS_INCORRETOS);
}

// The program's type decides its list and its indicator pair: "A" takes
// INDICER and INDICEF, any other the pair of the LDO's year (the plan's
// fourth: ANO3 and ANO4). The target of the LDO's year (META4 of 15) is
// written with two decimals.
struct CasoTipo {
    const char* nome;
    const char* tipo;
    const char* lista;
    const char* recente;
    const char* futuro;
};
void PrintTo(const CasoTipo& c, std::ostream* os) { *os << c.nome; }
struct TipoPrograma : LoaInicial, ::testing::WithParamInterface<CasoTipo> {};

TEST_P(TipoPrograma, ListIndicatorPairAndTarget) {
    const CasoTipo& c = GetParam();
    amb.db().execute("UPDATE TABPROGRAMA SET TIPO = ? WHERE PROGRAMA = '0004'", {Value(c.tipo)});
    amb.db().execute("UPDATE PPA_METAS SET INDICER = 1, INDICEF = 2, ANO1 = 11, ANO2 = 12, ANO3 = 13.25, ANO4 = 14 "
                     "WHERE CODMETA = 5");
    // The action on the budget line's key, included by a law in force a year before the exercise.
    amb.db().execute(
        "UPDATE PPA_ACOES SET META4 = 15, FUNCAO = '12', SUBFUNCAO = '361', CODLEI = 1 WHERE CODACAO = 104");
    roda();
    const std::string x = valido();
    const size_t p = x.find("<CodigoPrograma>0004</CodigoPrograma>");
    ASSERT_NE(p, std::string::npos);
    EXPECT_EQ(x.rfind("<" + std::string(c.lista) + ">", p), x.rfind("<Programa", p)) << c.lista;
    EXPECT_EQ(elemento(x, "IndiceRecente", p), c.recente);
    EXPECT_EQ(elemento(x, "IndiceFuturo", p), c.futuro);
    EXPECT_EQ(elemento(x, "QuantidadeMetaFisica", p), "15.00");
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, TipoPrograma,
    ::testing::Values(CasoTipo{"NotContinued", "A", "ProgramaNaoContinuado", "1", "2"},
                      CasoTipo{"Continued", "B", "ProgramaContinuadoAnual", "13.25", "14"}),
    [](const auto& i) { return std::string(i.param.nome); });

// A budget line whose program the register writes otherwise: '009 ' of
// '009', and '10a' of '10A', which the engine holds equal where the numbers'
// columns ignore case (WIN_PTBR) and apart with their default collation. The
// oracle is the budget's own statement: each of its rows is a program of the
// file, in the list of the type its register row gives, with its cost, and
// none is told missing from the register or without type; a line whose
// program the statement does not join lists no program.
struct CasoNumero {
    const char* nome;
    bool semCaixa;
    const char* registro;   // TABPROGRAMA's number, type "A"
    const char* orcamento;  // the budget line's
    bool listado;
};
void PrintTo(const CasoNumero& c, std::ostream* os) { *os << c.nome; }
struct NumeroDoOrcamento : LoaInicial, ::testing::WithParamInterface<CasoNumero> {};

// The file's programs, "list:number:cost", sorted.
Linhas programasDoArquivo(const std::string& x) {
    Linhas r;
    const std::string codigo = "<CodigoPrograma>";
    for (size_t p = x.find(codigo); p != std::string::npos; p = x.find(codigo, p + 1)) {
        const size_t lista = x.rfind("<Programa", p);
        r.push_back(x.substr(lista + 1, x.find('>', lista) - lista - 1) + ":" + elemento(x, "CodigoPrograma", p) +
                    ":" + elemento(x, "CustoAnualPrograma", p));
    }
    std::sort(r.begin(), r.end());
    return r;
}

TEST_P(NumeroDoOrcamento, TakesTheTypeOfTheRegisterRowItsStatementJoined) {
    const CasoNumero& c = GetParam();
    plat::Database& db = amb.db();
    tabprograma(db, c.registro, "Programa de outra grafia", "A", "1", "Orçado com outra grafia");
    db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
               "DOTAC) VALUES (11, 1, '01', '02', '03', '04', '122', ?, '2001', 70)",
               {Value(c.orcamento)});
    if (c.semCaixa)
        for (const char* tabela : {"DESORC", "TABPROGRAMA", "PPA_PROGRAMA"})
            semCaixa(db, tabela, "PROGRAMA", "VARCHAR(4)");
    Linhas esperado;
    bool listado = false;
    for (const auto& r :
         db.select("SELECT DISTINCT (SELECT FIRST 1 W.CODREZERE FROM DESORC K  INNER JOIN TABEMPRESA W ON W.EMPRESA = "
                   "K.EMPRESA  WHERE A.PROGRAMA=K.PROGRAMA) ORGAO, (SELECT FIRST 1 W.CODREZERE FROM DESORC J  INNER "
                   "JOIN TABORGAO W ON W.PODER = J.PODER AND W.ORGAO = J.ORGAO  WHERE J.PROGRAMA=A.PROGRAMA) UO,  "
                   "(SELECT FIRST 1 W.CODREZERE FROM DESORC J  INNER JOIN TABUNIDADE W ON W.PODER = J.PODER AND "
                   "W.ORGAO = J.ORGAO AND W.UNIDADE = J.UNIDADE  WHERE J.PROGRAMA=A.PROGRAMA) UE, A.PROGRAMA, P.NOME, "
                   "P.TIPO,  (SELECT FIRST 1 Y.JUSTIF FROM PPA_PROGRAMA Y WHERE Y.PROGRAMA=A.PROGRAMA) JUSTI,  "
                   "CAST(SUBSTRING(P.OBJETIVO FROM 1 FOR 255) AS VARCHAR(255)) OBJET, (SELECT sum(j.dotac) FROM DESORC "
                   "J WHERE J.PROGRAMA=A.PROGRAMA) as totalprog  FROM DESORC A  INNER JOIN TABPROGRAMA P ON "
                   "P.PROGRAMA=A.PROGRAMA  ORDER BY P.TIPO DESC, A.PROGRAMA ASC ")
             .rows) {
        const std::string programa = r[3].asString();
        listado = listado || programa == c.orcamento;
        const bool naoContinuado = !r[5].isNull() && plat::apara(r[5].asString()) == "A";
        esperado.push_back(std::string(naoContinuado ? "ProgramaNaoContinuado" : "ProgramaContinuadoAnual") +
                           ":" + programa + ":" + r[8].asMoney().toString(2));
    }
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(listado, c.listado) << ::testing::PrintToString(esperado);
    roda();
    EXPECT_EQ(programasDoArquivo(valido()), esperado);
    for (const std::string& l : g->Memo1()) EXPECT_NE(l.rfind("Tipo do Programa n.º ", 0), 0u) << l;
}

INSTANTIATE_TEST_SUITE_P(Numeros, NumeroDoOrcamento,
                         ::testing::Values(CasoNumero{"BlankAtTheEnd", false, "009", "009 ", true},
                                           CasoNumero{"CaseWinPtbr", true, "10A", "10a", true},
                                           CasoNumero{"CaseDefaultCollation", false, "10A", "10a", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

// Two budget lines of one program, stored '005' and '005 ': the program is
// listed once and carries both lines' actions, whichever of the two texts
// each statement returned for it.
TEST_F(LoaInicial, ProgramStoredWithAndWithoutABlankKeepsEveryAction) {
    plat::Database& db = amb.db();
    tabprograma(db, "005", "Programa de duas grafias", "A", "1", "Orçado com e sem branco no fim");
    db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
               "DOTAC) VALUES (12, 1, '01', '02', '03', '04', '122', '005', '2001', 50)");
    db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
               "DOTAC) VALUES (13, 1, '01', '02', '03', '04', '122', '005 ', '2002', 30)");
    roda();
    const std::string x = valido();
    size_t p = x.find("<CodigoPrograma>005</CodigoPrograma>");
    if (p == std::string::npos) p = x.find("<CodigoPrograma>005 </CodigoPrograma>");
    ASSERT_NE(p, std::string::npos) << x;
    EXPECT_EQ(x.find("<CodigoPrograma>005", p + 1), std::string::npos) << x;
    const size_t fim = x.find("</ProgramaNaoContinuado>", p);
    ASSERT_NE(fim, std::string::npos);
    const std::string programa = x.substr(p, fim - p);
    EXPECT_EQ(elemento(programa, "CustoAnualPrograma"), "80.00");
    EXPECT_NE(programa.find("<CodigoAcao>2001</CodigoAcao>"), std::string::npos) << programa;
    EXPECT_NE(programa.find("<CodigoAcao>2002</CodigoAcao>"), std::string::npos) << programa;
}

struct CasoAno {
    const char* nome;
    int ano;
    Linhas esperado;
};
void PrintTo(const CasoAno& c, std::ostream* os) { *os << c.nome; }
struct Deducoes : LoaInicial, ::testing::WithParamInterface<CasoAno> {};

TEST_P(Deducoes, ByYearAndCode) {
    g->Ano = std::to_string(GetParam().ano);
    receita("9510.00.00", "001", "0");
    receita("1722.01.01.00", "001", "1000");
    receita("1721.01.05.00", "001", "300");
    receita("1112.00.00.00", "001", "500");
    g->DEDUCOES_RECEITA();
    EXPECT_EQ(deducoes(), GetParam().esperado);
    // Once written they are not written again.
    g->DEDUCOES_RECEITA();
    EXPECT_EQ(deducoes(), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Anos, Deducoes,
    ::testing::Values(CasoAno{"Year2013", 2013, {"1721.01.05.00=-60.00", "1722.01.01.00=-200.00"}},
                      CasoAno{"Year2008", 2008, {"1721.01.05.00=-39.99", "1722.01.01.00=-183.30"}},
                      CasoAno{"Year2007", 2007, {"1721.01.05.00=0.00", "1722.01.01.00=0.00"}}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(LoaInicial, DeductionsSetTheRevenueTotal) {
    g->Ano = "2013";
    receita("9510.00.00", "001", "0");
    receita("1722.01.01.00", "001", "1000");
    g->DEDUCOES_RECEITA();
    EXPECT_EQ(totor9510(), "-200.00");
}

TEST_F(LoaInicial, RefusedRowLeavesEverythingAsItWas) {
    g->Ano = "2013";
    receita("9510.00.00", "001", "5");
    receita("1722.01.01.00", "001", "1000");
    // A code longer than the deduction table takes is refused.
    receita("1722.01.02.00.99", "001", "10");
    g->DEDUCOES_RECEITA();
    EXPECT_TRUE(deducoes().empty());
    EXPECT_EQ(totor9510(), "5.00");
    EXPECT_EQ(amb.prompts.last().text, "Erro ao Verificar as Deduções!!!");
}

// Each way a deduction row can be refused: a code longer than the deduction
// table takes (never cut to another code), the required vínculo, a rule of
// the database. Nothing of the step stays, in the tables or
// in memory, and the document is still written.
struct CasoRecusa {
    const char* nome;
    const char* codre;
    const char* vingrupo;
    bool restricao;  // the database refuses the code 1722.01.04.00
};
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }
struct DeducoesRecusadas : LoaInicial, ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(DeducoesRecusadas, NothingOfTheStepStaysAndTheFileIsWritten) {
    const CasoRecusa& c = GetParam();
    if (c.restricao)
        amb.db().execute("ALTER TABLE RECORC_DEDUCOES ADD CONSTRAINT CK_TESTE_DEDUCAO CHECK (CODRE <> "
                         "'1722.01.04.00')");
    g->Ano = "2013";
    receita("9510.00.00", "001", "5");
    receita("1722.01.01.00", "001", "1000");
    receita(c.codre, c.vingrupo, "10");
    roda();
    EXPECT_TRUE(deducoes().empty());
    EXPECT_EQ(totor9510(), "5.00");
    const auto caixas = amb.prompts.texts();
    EXPECT_NE(std::find(caixas.begin(), caixas.end(), "Erro ao Verificar as Deduções!!!"), caixas.end())
        << ::testing::PrintToString(caixas);
    // The rows posted before the refusal are gone from memory too.
    TDM& dm = amb.dm();
    EXPECT_EQ(dm.CdsDescontos.changeCount(), 0);
    EXPECT_TRUE(dm.CdsDescontos.isEmpty());
    EXPECT_EQ(dm.CdsRecorc.changeCount(), 0);
    EXPECT_EQ(dm.CdsRecorc.fieldByName("TOTOR").asMoney().toString(2), "5.00");
    EXPECT_FALSE(amb.db().inTransaction());
    valido();
}

INSTANTIATE_TEST_SUITE_P(
    Deducoes, DeducoesRecusadas,
    ::testing::Values(CasoRecusa{"CodeTooLong", "1722.01.02.00.99", "001", false},
                      CasoRecusa{"MissingLinkGroup", "1722.01.04.00", nullptr, false},
                      CasoRecusa{"RefusedByTheDatabase", "1722.01.04.00", "001", true}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(LoaInicial, RevenueBudgetOpensWithTheNamesOfItsCodes) {
    receita("1722.01.01.00", "001", "1000");
    receita("1112.00.00.00", nullptr, "500");
    amb.db().execute("UPDATE RECORC SET FONCODIGO = '02', FONINDUSO = '1' WHERE CODRE = '1722.01.01.00'");
    for (const char* s :
         {"UPDATE OR INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('1722.01.01.00', 'COTA-PARTE FPM', 4) MATCHING (CODRE)",
          "UPDATE OR INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'GERAL') MATCHING (VINGRUPO)",
          "UPDATE OR INSERT INTO FONCODIGO (FONGRUPO, FONCODIGO, FONCODIGONOME) VALUES ('1', '02', 'TESOURO') "
          "MATCHING (FONGRUPO, FONCODIGO)",
          "UPDATE OR INSERT INTO FONINDUSO (FONINDUSO, FONINDUSONOME) VALUES ('1', 'PRÓPRIO') MATCHING (FONINDUSO)"})
        amb.db().execute(s);
    plat::ClientDataSet& r = amb.dm().CdsRecorc;
    r.close();
    r.open();
    ASSERT_TRUE(r.locate("CODRE", {Value("1722.01.01.00")}));
    EXPECT_EQ(r.fieldByName("NOMRE").asString(), "COTA-PARTE FPM");
    EXPECT_EQ(r.fieldByName("NIVEL").asInteger(), 4);
    EXPECT_EQ(r.fieldByName("VINGRUPONOME").asString(), "GERAL");
    EXPECT_EQ(r.fieldByName("FONCODIGONOME").asString(), "TESOURO");
    EXPECT_EQ(r.fieldByName("FONINDUSONOME").asString(), "PRÓPRIO");
    EXPECT_FALSE(r.fieldByName("NOMEEMPRESA").isNull());
    // Joined loosely: a revenue without a vínculo is still listed.
    EXPECT_TRUE(r.locate("CODRE", {Value("1112.00.00.00")}));
    EXPECT_TRUE(r.fieldByName("VINGRUPONOME").isNull());
}

TEST_F(LoaInicial, DeductionsGoThroughTheBudgetDatasets) {
    g->Ano = "2013";
    receita("9510.00.00", "001", "0");
    receita("1722.01.01.00", "001", "1000");
    receita("7721.36.00.00", "001", "250");
    g->DEDUCOES_RECEITA();
    TDM& dm = amb.dm();
    EXPECT_EQ(dm.CdsDescontos.recordCount(), 2);
    EXPECT_EQ(dm.CdsDescontos.changeCount(), 0);
    EXPECT_EQ(dm.CdsDescontos.aggregateValue("TOTAL").asMoney().toString(2), "-250.00");
    EXPECT_EQ(dm.CdsRecorc.fieldByName("TOTOR").asMoney().toString(2), "-250.00");
    EXPECT_EQ(totor9510(), "-250.00");
    EXPECT_FALSE(amb.db().inTransaction());
}

// The prompts that also note whether a transaction was open when each box
// came up.
struct PromptsEspiao : testsupport::ScriptedPrompts {
    plat::Database* db = nullptr;
    std::vector<bool> emTransacao;
    plat::Answer message(const std::string& caption, const std::string& text, plat::Icon icon,
                         plat::Buttons buttons) override {
        emTransacao.push_back(db->inTransaction());
        return ScriptedPrompts::message(caption, text, icon, buttons);
    }
};

TEST_F(LoaInicial, AnErrorInsideTheStepRollsBackBeforeTheFailurePath) {
    PromptsEspiao espiao;
    espiao.db = &amb.db();
    g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), nullptr, &espiao, &amb.progresso);
    amb.db().execute("ALTER TABLE RECORC_DEDUCOES ADD CONSTRAINT CK_TESTE_DEDUCAO CHECK (CODRE <> '1722.01.04.00')");
    receita("9510.00.00", "001", "5");
    receita("1722.01.01.00", "001", "1000");
    receita("1722.01.04.00", "001", "10");
    // The revenue's new total is already applied when the second set's
    // refused row raises instead of being counted.
    TDM& dm = amb.dm();
    dm.CdsDescontos.onReconcileError = [](plat::ClientDataSet&, const plat::DbError&, plat::UpdateKind,
                                          std::vector<Value>&) -> plat::ReconcileAction {
        throw std::runtime_error("falha injetada");
    };
    const fs::path f = amb.saida / "REZERE_LOA_INICIAL_2013_A.XML";
    testsupport::writeFile(f, "anterior");
    roda();
    EXPECT_EQ(testsupport::readFile(f), "anterior");
    const auto& m = g->Memo1();
    EXPECT_NE(std::find(m.begin(), m.end(), "ERRO: falha injetada"), m.end()) << ::testing::PrintToString(m);
    // The failure path's box came up with the transaction already ended.
    const auto caixas = espiao.texts();
    const auto aviso = std::find(caixas.begin(), caixas.end(), "falha injetada");
    ASSERT_NE(aviso, caixas.end()) << ::testing::PrintToString(caixas);
    EXPECT_FALSE(espiao.emTransacao[size_t(aviso - caixas.begin())]);
    EXPECT_TRUE(deducoes().empty());
    EXPECT_EQ(totor9510(), "5.00");
    EXPECT_EQ(dm.CdsDescontos.changeCount(), 0);
    EXPECT_TRUE(dm.CdsDescontos.isEmpty());
    EXPECT_EQ(dm.CdsRecorc.changeCount(), 0);
    EXPECT_EQ(dm.CdsRecorc.fieldByName("TOTOR").asMoney().toString(2), "5.00");
}

// An LDO year none of the plan's four ends the initial LOA before its
// deductions and repair touch the budget; an earlier file stays.
TEST_F(LoaInicial, YearOutsideThePlanChangesNothing) {
    amb.db().execute("UPDATE PPA_CADASTRO SET ANOINI = '2015' WHERE MODULO = 'LDO'");
    receita("9510.00.00", "001", "5");
    receita("1722.01.01.00", "001", "1000");
    amb.db().execute(
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO, DOTAC, EXTRA) VALUES (20, 1, '01', '02', '03', '010203', '9', '9', '99', '99', '99', 0, 'N')");
    const fs::path f = amb.saida / "REZERE_LOA_INICIAL_2013_A.XML";
    testsupport::writeFile(f, "anterior");
    const TFimPlanejamento fim = roda();
    EXPECT_EQ(fim.arquivos, 0);
    EXPECT_EQ(g->Memo1(), Linhas{"ERRO: O ano da LDO não está entre os anos do PPA! Entre no módulo PPA/LDO e "
                                 "verifique as leis do PPA e da LDO."});
    EXPECT_EQ(testsupport::readFile(f), "anterior");
    EXPECT_TRUE(deducoes().empty());
    EXPECT_EQ(totor9510(), "5.00");
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM DESDIS WHERE CATEC = '9.9.99.99.99'").asInt(), 1);
}

}  // namespace
}  // namespace plano_teste
