// The planning data routines on the hand-worked plan of fixture_planejamento.h.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dados_teste.h"
#include "fixture_planejamento.h"
#include "planning/FuncoesInicial.h"
#include "platform/silentabort.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;

struct Funcoes : ::testing::Test {
    Ambiente amb;
    TDM& dm = amb.dm();
    FuncoesInicial f{dm};
    // Runs sumario(dm) before each test body, ahead of any CARREGA_ call, because the tests read
    // QTDPROGRAMAS, TOTALPROGRAMA and QTDACAO from dm.Sumario. MarcaReenvio calls it again,
    // together with f.INICIO(), before each of its two loads.
    void SetUp() override { sumario(dm); }
    // Turns CdsPrograma into one "PROGRAMA|TIPOPROGRAMA|OPERACAO|TOTALPROG" string per record, in
    // the set's order, so a whole selection can be compared with one Linhas literal. The cases
    // keep "-" and an empty field apart ("0001|-|-|…" against "0007||I|…").
    Linhas progs() { return linhas(dm.CdsPrograma, {"PROGRAMA", "TIPOPROGRAMA", "OPERACAO", "TOTALPROG"}); }
    // Reads one field of the summary set as text, for example "1614.00" for TOTALPROGRAMA after
    // the initial register.
    std::string sumarioCampo(const char* c) { return campo(dm.Sumario, c); }
};

// ---- programs ----------------------------------------------------------------------

struct CasoProgramas {
    const char* nome;
    const char* tipo;
    const char* modo;
    const char* quadrimestre;
    Linhas esperado;  // PROGRAMA|TIPOPROGRAMA|OPERACAO|TOTALPROG, in the set's order
    // The expected TOTALPROGRAMA is the sum of the TOTALPROG column. For InitialRegister that is
    // 1104.00 + 10.00 + 500.00 = 1614.00.
    const char* total;
};
// Makes gtest print only the case name for a failing parameter, not the struct's raw bytes.
void PrintTo(const CasoProgramas& c, std::ostream* os) { *os << c.nome; }

struct Programas : Funcoes, ::testing::WithParamInterface<CasoProgramas> {};

// One parameterized check covers all three results of CARREGA_PROGRAMAS: which programs are
// selected, in what order, and the summary's count and total.
TEST_P(Programas, SelectionOrderAndTotals) {
    const CasoProgramas& c = GetParam();
    // A year is passed only together with a quadrimester. An empty quadrimester, as in the "I" and
    // "R" cases without one, goes with an empty year; otherwise the year is "2013".
    f.CARREGA_PROGRAMAS(c.tipo, c.modo, c.quadrimestre, *c.quadrimestre ? "2013" : "");
    EXPECT_EQ(progs(), c.esperado);
    // The count must match the number of selected records, so an expected list of three gives "3".
    EXPECT_EQ(sumarioCampo("QTDPROGRAMAS"), std::to_string(c.esperado.size()));
    EXPECT_EQ(sumarioCampo("TOTALPROGRAMA"), c.total);
}

// Mode "I" at 1 January 2013: 0003 removed by a law in force in 2012, 0002's
// removal not yet in force, 0004 included in 2012; 0001's total counts its
// action 102 (removed only in March) and the 2012 alteration of 101.
INSTANTIATE_TEST_SUITE_P(
    Plano, Programas,
    ::testing::Values(
        CasoProgramas{"InitialRegister", "CADASTRO", "I", "", {"0001|-|-|1104.00", "0002|-|-|10.00", "0004|-|-|500.00"},
                      "1614.00"},
        CasoProgramas{"ResendMarkedOnly", "CADASTRO", "R", "", {"0001|-|-|1104.00", "0005|-|-|0.00"}, "1104.00"},
        CasoProgramas{"ResendWithQuadrimesterSelectsTheSame", "CADASTRO", "R", "08",
                      {"0001|-|-|1104.00", "0005|-|-|0.00"}, "1104.00"},
        CasoProgramas{"RegisterFirstQuadrimesterIncludedOnly", "CADASTRO", "A", "04", {"0005|A|I|70.00"}, "70.00"},
        CasoProgramas{"RegisterSecondQuadrimester", "CADASTRO", "A", "08", {"0006|B|I|80.00"}, "80.00"},
        CasoProgramas{"RegisterThirdQuadrimester", "CADASTRO", "A", "12", {"0007||I|90.00"}, "90.00"},
        // Base 0001 (type B) first, then the included ones of type A in
        // number order; 0002 and 0003 removed by laws in force on 30 April.
        CasoProgramas{"PpaFirstQuadrimester", "PPA", "A", "04",
                      {"0001|B|A|1054.00", "0004|A|I|500.00", "0005|A|I|70.00"}, "1624.00"},
        CasoProgramas{"PpaThirdQuadrimesterAddsLaterLaws", "PPA", "A", "12",
                      {"0001|B|A|1134.00", "0006|B|I|80.00", "0004|A|I|500.00", "0005|A|I|70.00",
                       "0007||I|90.00"},
                      "1874.00"},
        // The LDO's year is the plan's fourth: only ANO4 counts; 0005 is not an LDO program.
        CasoProgramas{"LdoFirstQuadrimesterFourthYear", "LDO", "A", "04", {"0001|B|A|421.00", "0004|A|I|200.00"},
                      "621.00"}),
    [](const auto& i) { return std::string(i.param.nome); });

// PERIODO maps a quadrimester's closing month to its four-month window as dd.mm.yyyy. "04" gives
// January to April, "08" May to August, and "12" September to December.
TEST_F(Funcoes, PeriodsOfTheQuadrimesters) {
    EXPECT_EQ(FuncoesInicial::PERIODO("04", "2013").inicio, "01.01.2013");
    EXPECT_EQ(FuncoesInicial::PERIODO("04", "2013").fim, "30.04.2013");
    EXPECT_EQ(FuncoesInicial::PERIODO("08", "2013").inicio, "01.05.2013");
    EXPECT_EQ(FuncoesInicial::PERIODO("08", "2013").fim, "31.08.2013");
    EXPECT_EQ(FuncoesInicial::PERIODO("12", "2013").inicio, "01.09.2013");
    EXPECT_EQ(FuncoesInicial::PERIODO("12", "2013").fim, "31.12.2013");
    // If either the year or the quadrimester is empty, the bounds come back empty.
    // CadastroIndicadores relies on this when it passes its "I" and "R" cases through PERIODO.
    EXPECT_EQ(FuncoesInicial::PERIODO("04", "").fim, "");
    EXPECT_EQ(FuncoesInicial::PERIODO("", "2013").inicio, "");
}

// Besides the four fields compared elsewhere, each rendered program record carries its key, a
// location code (010203 for 0001) and its name, objective and justification texts.
TEST_F(Funcoes, ProgramRecordsCarryNamesLocationAndTexts) {
    f.CARREGA_PROGRAMAS("CADASTRO", "I", "", "");
    EXPECT_EQ(programas(dm)[0],
              "1|0001|-|-|1104.00|1|010203|Gestão Administrativa|Manter a administração|Justificativa do programa 0001");
}

// A program added with no action has "-" for its location fields and a total of 0.00. It still
// appears at index 2 of the rendered initial selection.
TEST_F(Funcoes, ProgramWithoutActionsHasNoLocationAndZeroTotal) {
    programa(amb.db(), 8, "0008", "NV", 1);
    tabprograma(amb.db(), "0008", "Sem ações", "A", "1", "x");
    f.CARREGA_PROGRAMAS("CADASTRO", "I", "", "");
    EXPECT_EQ(programas(dm)[2], "8|0008|-|-|0.00|-|-|Sem ações|x|Justificativa do programa 0008");
}

// Texts longer than their data set fields are cut. A 300-character objective keeps its first 255
// characters, and a 100-character name is kept whole.
TEST_F(Funcoes, TextsAreCutToTheFieldSizes) {
    const std::string longo(300, 'x');
    amb.db().execute("UPDATE TABPROGRAMA SET NOME = ?, OBJETIVO = ? WHERE PROGRAMA = '0001'",
                     {std::string(100, 'n'), longo});
    f.CARREGA_PROGRAMAS("CADASTRO", "I", "", "");
    EXPECT_EQ(dm.CdsPrograma.fieldByName("OBJETIVO").asString(), std::string(255, 'x'));
    EXPECT_EQ(dm.CdsPrograma.fieldByName("NOMEPROGRAMA").asString().size(), 100u);
}

TEST_F(Funcoes, EqualTypesKeepTheirInsertionOrder) {
    // Every program of type A: the set keeps the statement's order.
    amb.db().execute("UPDATE TABPROGRAMA SET TIPO = 'A'");
    f.CARREGA_PROGRAMAS("PPA", "A", "12", "2013");
    Linhas ordem;
    // Keeps only the first four characters of each rendered line, which are the program number.
    for (const std::string& l : progs()) ordem.push_back(l.substr(0, 4));
    EXPECT_EQ(ordem, (Linhas{"0001", "0004", "0005", "0006", "0007"}));
}

// Deleting the PPA_CADASTRO row with CODLEI = 2 leaves the LDO load without its law. The load must
// then throw rather than return a selection.
TEST_F(Funcoes, LdoWithoutItsLawFailsAsTheStatementWould) {
    amb.db().execute("DELETE FROM PPA_CADASTRO WHERE CODLEI = 2");
    EXPECT_ANY_THROW(f.CARREGA_PROGRAMAS("LDO", "A", "04", "2013"));
}

// Deleting every row marked REENVIO = 'S' leaves mode "R" with nothing to select. The summary must
// still be filled, with "0" and "0.00".
TEST_F(Funcoes, EmptySelectionLeavesZeroCounts) {
    amb.db().execute("DELETE FROM TABPROGRAMA WHERE REENVIO = 'S'");
    f.CARREGA_PROGRAMAS("CADASTRO", "R", "", "");
    EXPECT_TRUE(dm.CdsPrograma.isEmpty());
    EXPECT_EQ(sumarioCampo("QTDPROGRAMAS"), "0");
    EXPECT_EQ(sumarioCampo("TOTALPROGRAMA"), "0.00");
}

// Mode "A": a program marked for re-sending takes its mark's kind of change
// wherever the engine joins its number to the marked register row: across a
// blank at the end ('009 ' of '009'), and across case where the numbers'
// columns ignore it (WIN_PTBR, '10a' of '10A'). The oracle is the marks'
// own statement, the program's number compared by the engine.
struct CasoMarca {
    const char* nome;
    // When true, the number columns of both joined tables are altered with semCaixa() after the
    // rows are inserted and before the loads run.
    bool semCaixa;
    const char* registro;  // TABPROGRAMA's number, marked "I"
    const char* plano;     // the base plan program's
};
void PrintTo(const CasoMarca& c, std::ostream* os) { *os << c.nome; }
struct MarcaReenvio : Funcoes, ::testing::WithParamInterface<CasoMarca> {};

// For each of PPA and LDO, every loaded program that has a marked register row must carry that
// row's TIPOREENVIO as its OPERACAO. The marked row is found by the engine's own comparison of
// PROGRAMA.
TEST_P(MarcaReenvio, KeptWhereTheEngineJoinsTheNumbers) {
    const CasoMarca& c = GetParam();
    plat::Database& db = amb.db();
    tabprograma(db, c.registro, "Marcado para reenvio", "B", "1", "Objetivo", "S", "I");
    // Adds base plan program 70 under the case's spelling of the number, together with one action,
    // 170. Both types then select it, as the locate below requires.
    programa(db, 70, c.plano, "NV", 1);
    acao(db, 170, 70, "2002", "NV", 1, 3);
    if (c.semCaixa) {
        semCaixa(db, "PPA_PROGRAMA", "PROGRAMA", "VARCHAR(4)");
        semCaixa(db, "TABPROGRAMA", "PROGRAMA", "VARCHAR(4)");
    }
    // The summary is reset and a new run is started before each type's load, so the LDO pass does
    // not start from the state the PPA pass left.
    for (const char* tipo : {"PPA", "LDO"}) {
        sumario(dm);
        f.INICIO();
        f.CARREGA_PROGRAMAS(tipo, "A", "04", "2013");
        int marcados = 0;
        plat::ClientDataSet& p = dm.CdsPrograma;
        for (p.first(); !p.eof(); p.next()) {
            // The loaded number is bound as a parameter, so the lookup matches exactly the rows
            // the engine's join would match, including a trailing blank or a case difference.
            const plat::ResultSet marca = db.select("SELECT * FROM TABPROGRAMA WHERE REENVIO = 'S' AND PROGRAMA = ?",
                                                    {p.fieldByName("PROGRAMA").value()});
            if (marca.empty()) continue;
            ++marcados;
            EXPECT_EQ(campo(p, "OPERACAO"), marca.at(0, "TIPOREENVIO").asString())
                << tipo << " '" << campo(p, "PROGRAMA") << "'";
        }
        // Marked: 0001 ("A") and the case's program; 0005 is no LDO program.
        EXPECT_EQ(marcados, std::string(tipo) == "PPA" ? 3 : 2) << tipo;
        // Program 70 must be present under both types. Its OPERACAO must be "I", the mark's kind,
        // even though its number is spelled differently from the marked register row's.
        ASSERT_TRUE(p.locate("CODPROG", {Value(70)})) << tipo;
        EXPECT_EQ(campo(p, "OPERACAO"), "I") << tipo;
    }
}

INSTANTIATE_TEST_SUITE_P(Numeros, MarcaReenvio,
                         ::testing::Values(CasoMarca{"BlankAtTheEnd", false, "009", "009 "},
                                           CasoMarca{"BlankAtTheEndWinPtbr", true, "009", "009 "},
                                           CasoMarca{"CaseWinPtbr", true, "10A", "10a"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// ---- actions -----------------------------------------------------------------------

struct CasoAcoes {
    const char* nome;
    const char* modo;
    const char* quadrimestre;
    Linhas esperado;  // PROJATIV|OPERACAO
};
void PrintTo(const CasoAcoes& c, std::ostream* os) { *os << c.nome; }

struct Acoes : Funcoes, ::testing::WithParamInterface<CasoAcoes> {};

// Each action code gives one record, even when several actions share it. QTDACAO holds that count
// in modes "I" and "R" but reads "-" in mode "A".
TEST_P(Acoes, OneRecordPerActionCode) {
    const CasoAcoes& c = GetParam();
    f.CARREGA_ACOES("CADASTRO", c.modo, c.quadrimestre, *c.quadrimestre ? "2013" : "");
    EXPECT_EQ(linhas(dm.CdsAcao, {"PROJATIV", "OPERACAO"}), c.esperado);
    if (std::string(c.modo) != "A") EXPECT_EQ(sumarioCampo("QTDACAO"), std::to_string(c.esperado.size()));
    else EXPECT_EQ(sumarioCampo("QTDACAO"), "-");
}

// "2001" is used by a base action and by one of the third quadrimester: it
// is listed once in "I" and "R", and not as new in the third quadrimester.
INSTANTIATE_TEST_SUITE_P(
    Plano, Acoes,
    ::testing::Values(CasoAcoes{"Initial", "I", "", {"2001|-", "2002|-", "2003|-", "2004|-"}},
                      CasoAcoes{"Resend", "R", "", {"1002|-", "2001|-"}},
                      CasoAcoes{"FirstQuadrimester", "A", "04", {"1001|I", "1002|I"}},
                      CasoAcoes{"SecondQuadrimester", "A", "08", {"1003|I"}},
                      CasoAcoes{"ThirdQuadrimesterCodeAlreadyInThePlan", "A", "12", {}}),
    [](const auto& i) { return std::string(i.param.nome); });

// acoes(dm) renders an action's code, name and measure fields. Index 2 of the initial list 2001,
// 2002, 2003, 2004 is action 2003.
TEST_F(Funcoes, ActionFieldsComeFromTheActionRegister) {
    f.CARREGA_ACOES("CADASTRO", "I", "", "");
    EXPECT_EQ(acoes(dm)[2], "2003|Merenda Escolar|2|Alunos atendidos|aluno|-");
    // UNIDADEMEDIDA keeps five characters.
    amb.db().execute("UPDATE TABPROJATIV SET UNIDADE = 'unidades' WHERE PROJATIV = '2001'");
    // Starts a new run before the reload that must read the changed unit.
    f.INICIO();
    f.CARREGA_ACOES("CADASTRO", "I", "", "");
    // The first record is 2001, so its eight-character unit "unidades" comes back cut to five
    // characters, "unida".
    EXPECT_EQ(dm.CdsAcao.fieldByName("UNIDADEMEDIDA").asString(), "unida");
}

// The callback passed to FuncoesInicial is polled during the action load in modes "I" and "R".
// Here it asks to cancel from its third call onward, and the load ends in plat::SilentAbort.
TEST_F(Funcoes, ActionsPollTheCancelInInitialAndResendModes) {
    int polls = 0;
    FuncoesInicial g(dm, [&] { return ++polls >= 3; });
    EXPECT_THROW(g.CARREGA_ACOES("CADASTRO", "I", "", ""), plat::SilentAbort);
    // The counter is reset so that the "R" load also reaches the third poll on its own.
    polls = 0;
    EXPECT_THROW(g.CARREGA_ACOES("CADASTRO", "R", "", ""), plat::SilentAbort);
    // The quadrimester's actions do not poll.
    FuncoesInicial h(dm, [] { return true; });
    EXPECT_NO_THROW(h.CARREGA_ACOES("CADASTRO", "A", "04", "2013"));
    EXPECT_NO_THROW(h.CARREGA_PROGRAMAS("CADASTRO", "I", "", ""));
}

// ---- indicators ---------------------------------------------------------------------

struct CasoIndicadores {
    const char* nome;
    const char* codprog;
    const char* modo;
    const char* quadrimestre;
    Linhas esperado;  // INDICADOR|INDICER|ANO4
};
void PrintTo(const CasoIndicadores& c, std::ostream* os) { *os << c.nome; }

struct Indicadores : Funcoes, ::testing::WithParamInterface<CasoIndicadores> {};

// Loads the indicators of one program key in one mode into CdsMetasPPA, rendered as
// INDICADOR|INDICER|ANO4. Key "99" matches no program and gives none. Program 5's indicator
// appears only in the quadrimester that includes it.
TEST_P(Indicadores, InForceAndNotZero) {
    const CasoIndicadores& c = GetParam();
    // codprog is the program key as text ("1", "4", "99"), not the four-digit program number.
    f.CARREGA_INDICADORES("CADASTRO", c.codprog, c.modo, c.quadrimestre, *c.quadrimestre ? "2013" : "");
    EXPECT_EQ(linhas(dm.CdsMetasPPA, {"INDICADOR", "INDICER", "ANO4"}), c.esperado);
}

// "Indicador zerado" is all zeros and left out; "Indicador alterado" is
// zero but for its 2012 alteration; "Indicador removido" goes in March.
INSTANTIATE_TEST_SUITE_P(
    Plano, Indicadores,
    ::testing::Values(
        CasoIndicadores{"InitialBaseProgram", "1", "I", "",
                        {"Taxa de cobertura|10.00|10.00", "Indicador alterado|5.00|0.00",
                         "Indicador removido|3.00|3.00"}},
        CasoIndicadores{"FirstQuadrimesterRemovesAndIncludes", "1", "A", "04",
                        {"Taxa de cobertura|10.00|10.00", "Indicador alterado|5.00|0.00",
                         "Nova meta do quadrimestre|4.00|4.00"}},
        CasoIndicadores{"IncludedBeforeTheExercise", "4", "I", "", {"Índice de leitura|1.00|1.00"}},
        CasoIndicadores{"IncludedLaterIsAbsentInitially", "5", "I", "", {}},
        CasoIndicadores{"IncludedInTheQuadrimester", "5", "A", "04", {"Meta da inclusão|2.00|2.00"}},
        CasoIndicadores{"UnknownProgram", "99", "I", "", {}}),
    [](const auto& i) { return std::string(i.param.nome); });

// metas(dm) starts each row with the program key that was passed in, here 4, followed by the
// indicator's name, its unit and six amounts.
TEST_F(Funcoes, IndicatorRecordsKeepTheProgramKey) {
    f.CARREGA_INDICADORES("CADASTRO", "4", "I", "", "");
    EXPECT_EQ(metas(dm), (Linhas{"4|Índice de leitura|%|1.00|1.00|1.00|1.00|1.00|1.00"}));
}

struct CasoCadastro {
    const char* nome;
    const char* modo;
    const char* quadrimestre;
    Linhas esperado;
};
void PrintTo(const CasoCadastro& c, std::ostream* os) { *os << c.nome; }

struct CadastroIndicadores : Funcoes, ::testing::WithParamInterface<CasoCadastro> {};

// The program load for a mode comes first, then CARREGA_CADASTRO_INDICADORES for the same mode.
// The result is rendered as one "PAI <number>" line per parent program, ahead of the
// "number|name|unit" indicator lines.
TEST_P(CadastroIndicadores, ProgramsTheRegisterDoesNotSend) {
    const CasoCadastro& c = GetParam();
    const std::string ano = *c.quadrimestre ? "2013" : "";
    f.CARREGA_PROGRAMAS("CADASTRO", c.modo, c.quadrimestre, ano);
    // The bounds come from PERIODO, so one quadrimester drives both loads. For "I" and "R" the
    // bounds are empty.
    const FuncoesInicial::Periodo p = FuncoesInicial::PERIODO(c.quadrimestre, ano);
    f.CARREGA_CADASTRO_INDICADORES(c.modo, p.inicio, p.fim);
    EXPECT_EQ(cadastroIndicadores(dm), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Plano, CadastroIndicadores,
    ::testing::Values(CasoCadastro{"InitialOnlyTheRemovedProgram", "I", "", {"PAI 0003", "0003|Meta órfã|un"}},
                      CasoCadastro{"FirstQuadrimester", "A", "04",
                                   {"PAI 0001", "0001|Nova meta do quadrimestre|un"}},
                      CasoCadastro{"SecondQuadrimesterNone", "A", "08", {}},
                      CasoCadastro{"ResendEveryMarked", "R", "",
                                   {"PAI 0001", "PAI 0002", "0001|Taxa de cobertura|%",
                                    "0002|Meta do programa 2|un"}}),
    [](const auto& i) { return std::string(i.param.nome); });

// A second indicator of program key 3 adds one more child line but no second "PAI 0003": there is
// one parent line per program.
TEST_F(Funcoes, TwoIndicatorsOfOneProgramGiveOneParent) {
    meta(amb.db(), 20, 3, "Outra meta órfã", "un", 1, "NV", 1);
    f.CARREGA_PROGRAMAS("CADASTRO", "I", "", "");
    f.CARREGA_CADASTRO_INDICADORES("I", "", "");
    EXPECT_EQ(cadastroIndicadores(dm), (Linhas{"PAI 0003", "0003|Meta órfã|un", "0003|Outra meta órfã|un"}));
}

// A writer's loop over its programs asks the indicators once for them all:
// the statements do not grow with the programs.
TEST_F(Funcoes, OneReadingOfTheIndicatorsServesEveryProgram) {
    // INICIO opens the run whose statement counts f.medidas() keeps per routine.
    f.INICIO();
    f.CARREGA_PROGRAMAS("CADASTRO", "I", "", "");
    // The initial program load issues four statements.
    EXPECT_EQ(f.medidas().at("CARREGA_PROGRAMAS").comandos, 4);
    f.CARREGA_INDICADORES("CADASTRO", "1", "I", "", "");
    const int primeiro = f.medidas().at("CARREGA_INDICADORES").comandos;
    // The first indicator load issues two statements. Loading keys 2 to 7 afterwards issues none,
    // so the cumulative count stays at that first value.
    EXPECT_EQ(primeiro, 2);
    for (int k = 2; k <= 7; ++k) f.CARREGA_INDICADORES("CADASTRO", std::to_string(k), "I", "", "");
    EXPECT_EQ(f.medidas().at("CARREGA_INDICADORES").comandos, primeiro);
    // A new writer run reads the tables afresh.
    amb.db().execute("UPDATE PPA_METAS SET INDICER = 50 WHERE CODMETA = 5");
    // After INICIO the changed INDICER is read again, so the indicator loaded for program key 4
    // now shows 50.00.
    f.INICIO();
    f.CARREGA_INDICADORES("CADASTRO", "4", "I", "", "");
    EXPECT_EQ(campo(dm.CdsMetasPPA, "INDICER"), "50.00");
}

}  // namespace
}  // namespace plano_teste
