// The planning data routines against the statements they replace: the same
// sets, on the hand-worked plan and on the same plan with nulls and ties.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dados_teste.h"
#include "fixture_planejamento.h"
#include "referencia_planejamento.h"

namespace plano_teste {
namespace {

namespace ref = referencia_planejamento;
using Linhas = std::vector<std::string>;

// Null amounts, a program without actions, a second action code shared by
// two programs, two actions of one key, an indicator altered by two laws, a program marked for the
// re-send that no selection holds, and keys with blanks at the end.
void variacoes(plat::Database& db) {
    db.execute("UPDATE PPA_ACOES SET ANO2 = NULL WHERE CODACAO = 105");
    db.execute("UPDATE PPA_ACAOALT SET ANO3 = NULL WHERE CODACAO = 101 AND CODLEI = 12");
    programa(db, 8, "0008", "NV", 1, "S", "N");
    tabprograma(db, "0008", "Sem ações", "A", "1", "Nada", "S", "A");
    acao(db, 109, 4, "2001", "IN", 12, 3);
    acao(db, 110, 1, "2001", "NV", 1, 2, "10", "301");  // 101's key in another function
    acaoAlt(db, 104, 4, 11, "AL", 6);
    metaAlt(db, 1, 11, "AL", 2);
    metaAlt(db, 1, 12, "AL", 3);
    db.execute("UPDATE PPA_METAS SET INDICEF = NULL WHERE CODMETA = 5");
    // An action and an indicator whose codes come before those stored ahead
    // of them: the table's own order is no longer the key's.
    acao(db, 100, 1, "2004", "NV", 1, 4);
    db.execute("UPDATE PPA_ACOES SET UNIDADE = '07' WHERE CODACAO = 100");  // the program's first: its place tells
    meta(db, 0, 1, "Meta de código menor", "un", 2, "NV", 1);
    // Keys that differ from their register's only by blanks at the end, which
    // the database's comparison ignores: a plan program '009 ' of register
    // '009' with an action, an action '301 ' of register '301', a budget line
    // of program '001 ' of register '001', and two indicators 'Taxa' and
    // 'Taxa ' of one program, one to a DISTINCT.
    programa(db, 9, "009 ", "NV", 1);
    tabprograma(db, "009", "Programa com branco", "B", "1", "Guardado com branco no fim", "S", "A");
    acao(db, 111, 9, "2002", "NV", 1, 11);
    meta(db, 20, 9, "Meta do programa com branco", "un", 3, "NV", 1);
    projativ(db, "301", "Ação com branco", "2", "Atendimentos", "un", "S");
    acao(db, 112, 1, "301 ", "NV", 1, 13);
    acao(db, 113, 4, "301 ", "IN", 11, 17);
    tabprograma(db, "001", "Programa de três dígitos", "A", "1", "Orçado com branco no fim");
    db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
               "DOTAC) VALUES (11, 1, '01', '02', '03', '04', '122', '001 ', '2001', 70)");
    meta(db, 21, 3, "Taxa", "%", 1, "NV", 1, "S");
    meta(db, 22, 3, "Taxa ", "%", 1, "NV", 1, "S");
}

struct Caso {
    const char* nome;
    bool variado;
    const char* modo;
    const char* quadrimestre;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

struct Referencia : ::testing::TestWithParam<Caso> {
    Ambiente amb;
    TDM& dm = amb.dm();
    FuncoesInicial f{dm};
    std::string ano() const { return *GetParam().quadrimestre ? "2013" : ""; }
    void SetUp() override {
        if (GetParam().variado) variacoes(amb.db());
        // Each routine with the actions' columns it asks for alone, as narrow as a writer reads them.
        f.INICIO();
    }
    Linhas sumario(const char* a, const char* b) { return {campo(dm.Sumario, a), campo(dm.Sumario, b)}; }
};

TEST_P(Referencia, ProgramsOfEveryKind) {
    const Caso& c = GetParam();
    for (const char* tipo : {"CADASTRO", "PPA", "LDO"}) {
        if (std::string(c.modo) != "A" && std::string(tipo) != "CADASTRO") continue;
        plano_teste::sumario(dm);
        ref::CARREGA_PROGRAMAS(dm, tipo, c.modo, c.quadrimestre, ano());
        const Linhas esperado = programas(dm);
        const Linhas somas = sumario("QTDPROGRAMAS", "TOTALPROGRAMA");
        plano_teste::sumario(dm);
        f.INICIO();
        f.CARREGA_PROGRAMAS(tipo, c.modo, c.quadrimestre, ano());
        EXPECT_EQ(programas(dm), esperado) << tipo;
        EXPECT_EQ(sumario("QTDPROGRAMAS", "TOTALPROGRAMA"), somas) << tipo;
    }
}

TEST_P(Referencia, Actions) {
    const Caso& c = GetParam();
    plano_teste::sumario(dm);
    ref::CARREGA_ACOES(dm, c.modo, c.quadrimestre, ano());
    const Linhas esperado = acoes(dm);
    const std::string qtd = campo(dm.Sumario, "QTDACAO");
    plano_teste::sumario(dm);
    f.CARREGA_ACOES("CADASTRO", c.modo, c.quadrimestre, ano());
    EXPECT_EQ(acoes(dm), esperado);
    EXPECT_EQ(campo(dm.Sumario, "QTDACAO"), qtd);
}

// The register asks for the indicators in mode I or A only.
struct ReferenciaIndicadores : Referencia {};

TEST_P(ReferenciaIndicadores, IndicatorsOfEveryProgram) {
    const Caso& c = GetParam();
    for (int k = 1; k <= 9; ++k) {
        ref::CARREGA_INDICADORES(dm, std::to_string(k), c.modo, c.quadrimestre, ano());
        const Linhas esperado = metas(dm);
        f.CARREGA_INDICADORES("CADASTRO", std::to_string(k), c.modo, c.quadrimestre, ano());
        EXPECT_EQ(metas(dm), esperado) << k;
    }
}

// The re-send register reads the indicators of the programs it selected, in
// mode I or A: after its selection, each program's as its statement.
TEST_P(ReferenciaIndicadores, IndicatorsOfTheResendRegistersPrograms) {
    const Caso& c = GetParam();
    f.CARREGA_PROGRAMAS("CADASTRO", "R", "", "");
    std::vector<std::string> codigos;
    for (dm.CdsPrograma.first(); !dm.CdsPrograma.eof(); dm.CdsPrograma.next())
        codigos.push_back(dm.CdsPrograma.fieldByName("CODPROG").asString());
    ASSERT_FALSE(codigos.empty());
    for (const std::string& k : codigos) {
        ref::CARREGA_INDICADORES(dm, k, c.modo, c.quadrimestre, ano());
        const Linhas esperado = metas(dm);
        f.CARREGA_INDICADORES("CADASTRO", k, c.modo, c.quadrimestre, ano());
        EXPECT_EQ(metas(dm), esperado) << k;
    }
}

TEST_P(Referencia, RegisterOfIndicators) {
    const Caso& c = GetParam();
    const FuncoesInicial::Periodo p = FuncoesInicial::PERIODO(c.quadrimestre, ano());
    f.CARREGA_PROGRAMAS("CADASTRO", c.modo, c.quadrimestre, ano());
    ref::CARREGA_CADASTRO_INDICADORES(dm, c.modo, p.inicio, p.fim);
    const Linhas esperado = cadastroIndicadores(dm);
    f.CARREGA_CADASTRO_INDICADORES(c.modo, p.inicio, p.fim);
    EXPECT_EQ(cadastroIndicadores(dm), esperado);
}

const Caso kCasos[] = {Caso{"Initial", false, "I", ""},
                       Caso{"Resend", false, "R", ""},
                       Caso{"FirstQuadrimester", false, "A", "04"},
                       Caso{"SecondQuadrimester", false, "A", "08"},
                       Caso{"ThirdQuadrimester", false, "A", "12"},
                       Caso{"VariedInitial", true, "I", ""},
                       Caso{"VariedResend", true, "R", ""},
                       Caso{"VariedFirstQuadrimester", true, "A", "04"},
                       Caso{"VariedSecondQuadrimester", true, "A", "08"},
                       Caso{"VariedThirdQuadrimester", true, "A", "12"}};

std::vector<Caso> semReenvio() {
    std::vector<Caso> r;
    for (const Caso& c : kCasos)
        if (std::string(c.modo) != "R") r.push_back(c);
    return r;
}

std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& i) { return i.param.nome; }

INSTANTIATE_TEST_SUITE_P(Plano, Referencia, ::testing::ValuesIn(kCasos), nomeDoCaso);
INSTANTIATE_TEST_SUITE_P(Plano, ReferenciaIndicadores, ::testing::ValuesIn(semReenvio()), nomeDoCaso);

// The routines read the plan in the table's own order and put it in the
// key's: the varied plan is stored out of that order, or the cases above
// would not tell.
TEST(ReferenciaOrdem, TheVariedPlanStoresActionsAndIndicatorsOutOfTheirKeysOrder) {
    Ambiente amb;
    variacoes(amb.db());
    auto emOrdem = [&](const char* sql) {
        std::vector<int64_t> v;
        for (const auto& r : amb.db().select(sql).rows) v.push_back(r[0].asInt());
        return std::is_sorted(v.begin(), v.end());
    };
    EXPECT_FALSE(emOrdem("SELECT CODACAO FROM PPA_ACOES"));
    EXPECT_FALSE(emOrdem("SELECT CODMETA FROM PPA_METAS"));
}

}  // namespace
}  // namespace plano_teste

namespace plano_teste {
namespace {

namespace ref = referencia_planejamento;
using Linhas = std::vector<std::string>;

struct ReferenciaDocumentos : ::testing::TestWithParam<bool> {
    Ambiente amb;
    TDM& dm = amb.dm();
    FuncoesInicial f{dm};
    void SetUp() override {
        orcamento(amb.db());
        if (GetParam()) {
            variacoes(amb.db());
            // A budget line of a unit without a code, another of the same program.
            amb.db().execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01','02','07','010207','X')");
            amb.db().execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
                             "PROJATIV, DOTAC) VALUES (9, 1, '01', '02', '07', '04', '122', '0004', '2003', NULL)");
            amb.db().execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
                             "PROJATIV, DOTAC) VALUES (10, 1, '01', '02', '03', '04', '122', '0004', '2003', 25)");
        }
        sumario(dm);
        f.INICIO();
    }
    Linhas todos(plat::ClientDataSet& ds) {
        return linhas(ds, {"CODPROG", "PROGRAMA", "ORGAO", "UO", "UE", "NOMEPROGRAMA", "OBJETIVO", "JUSTIFICATIVA",
                           "TOTALPROG", "TIPOPROGRAMA", "OPERACAO", "EMPRESA", "LOCAL"});
    }
    Linhas dados() {
        return linhas(dm.CdsDadosAcao, {"ORGAO", "UO", "UE", "PROGRAMA", "FUNCAO", "SUBFUNCAO", "PROJATIV", "META1",
                                        "VALOR1", "META2", "VALOR2", "META3", "VALOR3", "META4", "VALOR4", "FUNCIONAL",
                                        "CODACAO", "EMPRESA", "UNIDORC"});
    }
    Linhas soma(std::initializer_list<const char*> c) { return linhas(dm.Sumario, c); }
};

TEST_P(ReferenciaDocumentos, LdoTotals) {
    ref::CARREGA_TOTAIS_PROGRAMAS(dm);
    const Linhas e = todos(dm.CdsPrograma), s = soma({"QTDPROGRAMAS", "TOTALPROGRAMA"});
    sumario(dm);
    f.CARREGA_TOTAIS_PROGRAMAS();
    EXPECT_EQ(todos(dm.CdsPrograma), e);
    EXPECT_EQ(soma({"QTDPROGRAMAS", "TOTALPROGRAMA"}), s);
}

TEST_P(ReferenciaDocumentos, BudgetPrograms) {
    // A program whose first line names an entity the register lacks and whose
    // next is written with a blank at the end, a line of '0004 ' beside
    // '0004', a line without a program.
    auto linha = [&](int codigo, int empresa, Value programa, int dotac) {
        amb.db().execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
                         "PROJATIV, DOTAC) VALUES (?, ?, '01', '02', '03', '04', '122', ?, '2001', ?)",
                         {codigo, empresa, programa, dotac});
    };
    linha(20, 2, Value("0002"), 7);
    linha(21, 1, Value("0002 "), 8);
    linha(22, 1, Value("0004 "), 9);
    linha(23, 1, Value(), 10);
    ref::CARREGA_PROGRAMAS_ORCAMENTO(dm);
    const Linhas e = todos(dm.CdsPrograma), s = soma({"QTDPROGRAMAS", "TOTALPROGRAMA"});
    sumario(dm);
    f.CARREGA_PROGRAMAS_ORCAMENTO();
    EXPECT_EQ(todos(dm.CdsPrograma), e);
    EXPECT_EQ(soma({"QTDPROGRAMAS", "TOTALPROGRAMA"}), s);
}

TEST_P(ReferenciaDocumentos, ProgramNumberIndicators) {
    for (const char* p : {"0001", "0002", "0003", "0004", "0005", "009"})
        for (const char* corte : {"01.01.2012", "01.01.2013", "30.04.2013", "31.08.2013", "31.12.2013"}) {
            ref::CARREGA_METAS_PROGRAMA(dm, p, corte);
            const Linhas e = metas(dm);
            f.CARREGA_METAS_PROGRAMA(p, corte);
            EXPECT_EQ(metas(dm), e) << p << " " << corte;
        }
}

TEST_P(ReferenciaDocumentos, ActionData) {
    for (const char* q : {"04", "08", "12"}) {
        sumario(dm);
        ref::CARREGA_DADOS_ACOES(dm, "PPA", q, "2013");
        const Linhas e = dados(), s = soma({"QTDDADOSACAO", "TOTALACAO"});
        sumario(dm);
        f.CARREGA_DADOS_ACOES("PPA", "A", q, "2013");
        EXPECT_EQ(dados(), e) << q;
        EXPECT_EQ(soma({"QTDDADOSACAO", "TOTALACAO"}), s) << q;
    }
}

TEST_P(ReferenciaDocumentos, BudgetTargets) {
    for (const char* anoIni : {"2013", "2011", "2016"}) {
        amb.db().execute("UPDATE PPA_CADASTRO SET ANOINI = ? WHERE CODLEI = 2", {anoIni});
        sumario(dm);
        dm.Sumario.fieldByName("TOTALACAO") = plat::Money(0);
        ref::CARREGA_METAS_ACAO(dm);
        const Linhas e = dados(), s = soma({"QTDDADOSACAO", "TOTALACAO"});
        sumario(dm);
        dm.Sumario.fieldByName("TOTALACAO") = plat::Money(0);
        f.INICIO();
        f.CARREGA_METAS_ACAO();
        EXPECT_EQ(dados(), e) << anoIni;
        EXPECT_EQ(soma({"QTDDADOSACAO", "TOTALACAO"}), s) << anoIni;
    }
}

// Routines one after another on one reading of the plan, each asking for
// columns or tables the ones before did not read: the same sets as alone.
TEST_P(ReferenciaDocumentos, RoutinesInTurnReadWhatTheyLack) {
    ref::CARREGA_METAS_PROGRAMA(dm, "0001", "31.12.2013");
    const Linhas metasEsperadas = metas(dm);
    ref::CARREGA_TOTAIS_PROGRAMAS(dm);
    const Linhas totais = todos(dm.CdsPrograma);
    sumario(dm);
    ref::CARREGA_DADOS_ACOES(dm, "PPA", "12", "2013");
    const Linhas dadosEsperados = dados();
    sumario(dm);
    dm.Sumario.fieldByName("TOTALACAO") = plat::Money(0);
    ref::CARREGA_METAS_ACAO(dm);
    const Linhas alvos = dados();

    f.CARREGA_METAS_PROGRAMA("0001", "31.12.2013");
    EXPECT_EQ(metas(dm), metasEsperadas);
    sumario(dm);
    f.CARREGA_TOTAIS_PROGRAMAS();
    EXPECT_EQ(todos(dm.CdsPrograma), totais);
    sumario(dm);
    f.CARREGA_DADOS_ACOES("PPA", "A", "12", "2013");
    EXPECT_EQ(dados(), dadosEsperados);
    sumario(dm);
    dm.Sumario.fieldByName("TOTALACAO") = plat::Money(0);
    f.CARREGA_METAS_ACAO();
    EXPECT_EQ(dados(), alvos);
    f.CARREGA_METAS_PROGRAMA("0001", "31.12.2013");
    EXPECT_EQ(metas(dm), metasEsperadas);
}

INSTANTIATE_TEST_SUITE_P(Plano, ReferenciaDocumentos, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "Varied" : "Plain"); });

// A register holding programs '10a' and '10A' (of two types) whose budget
// lines the lines' column holds equal: written in both cases, or in one
// when the register's column also compares without case (its key dropped).
struct DuasCaixas {
    const char* nome;
    bool registroSemCaixa;
};
void PrintTo(const DuasCaixas& c, std::ostream* os) { *os << c.nome; }

struct ProgramaEmDuasCaixas : ::testing::TestWithParam<DuasCaixas> {
    Ambiente amb;
    plat::Database& db = amb.db();
    TDM& dm = amb.dm();

    static std::string t(const Value& v) {
        if (v.isNull()) return "-";
        return v.isMoney() ? v.asMoney().toString(2) : v.asString();
    }
    void SetUp() override {
        orcamento(db);
        semCaixa(db, "DESORC", "PROGRAMA", "VARCHAR(4)");
        if (GetParam().registroSemCaixa) {
            db.execute("CREATE DOMAIN D_CI_REGISTRO AS VARCHAR(4) CHARACTER SET WIN1252 COLLATE WIN_PTBR");
            db.execute("ALTER TABLE TABPROGRAMA DROP CONSTRAINT PK_TABPROGRAMA");
            db.execute("ALTER TABLE TABPROGRAMA ALTER PROGRAMA TYPE D_CI_REGISTRO");
        }
        tabprograma(db, "10a", "Dez minúsculo", "P", "1", "Objetivo do 10a");
        tabprograma(db, "10A", "Dez maiúsculo", "A", "1", "Objetivo do 10A");
        auto linha = [&](int codigo, const char* programa, const char* projativ, int dotac) {
            db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
                       "PROJATIV, DOTAC) VALUES (?, 1, '01', '02', '03', '04', '122', ?, ?, ?)",
                       {codigo, programa, projativ, dotac});
        };
        linha(20, "10a", "2001", 100);
        linha(21, GetParam().registroSemCaixa ? "10a" : "10A", "2002", 200);
        linha(22, "10a", "2001", 7);
        programa(db, 40, "10a", "NV", 1);
        programa(db, 41, "10A", "NV", 1);
        meta(db, 60, 40, "Meta do 10a", "un", 5, "NV", 1);
        meta(db, 61, 41, "Meta do 10A", "un", 6, "NV", 1);
        sumario(dm);
    }
};

// Each program row of the budget's statement, in its order, with the
// indicators the statement of its number gives and the keys whose program
// the lines' column holds equal to its number: every row of a number takes
// them, not only one.
TEST_P(ProgramaEmDuasCaixas, EachProgramRowTakesItsNumbersIndicatorsAndKeys) {
    const std::string chaves =
        "SELECT A.CODREZERE AS ORGAO, B.CODREZERE AS UO, C.CODREZERE AS UE,  D.FUNCAO,D.SUBFUNCAO,D.PROGRAMA,"
        "D.PROJATIV, SUM(D.DOTAC) AS DOTAC FROM DESORC D  INNER JOIN TABEMPRESA A ON A.EMPRESA = D.EMPRESA INNER "
        "JOIN TABORGAO B ON B.PODER = D.PODER AND B.ORGAO = D.ORGAO INNER JOIN TABUNIDADE C ON C.PODER = D.PODER AND "
        "C.ORGAO = D.ORGAO AND C.UNIDADE = D.UNIDADE WHERE D.PROGRAMA = ? GROUP BY 1,2,3,4,5,6,7";
    auto acao = [](const Value& orgao, const Value& uo, const Value& ue, const Value& funcao, const Value& sub,
                   const Value& projativ, const Value& valor) {
        return "    " + t(orgao) + "|" + t(uo) + "|" + t(ue) + "|" + t(funcao) + "|" + t(sub) + "|" + t(projativ) +
               "|" + t(valor);
    };
    Linhas esperado;
    ref::CARREGA_PROGRAMAS_ORCAMENTO(dm);
    const Linhas programas = linhas(dm.CdsPrograma, {"PROGRAMA", "TIPOPROGRAMA", "NOMEPROGRAMA", "TOTALPROG"});
    std::vector<std::string> numeros;
    for (plat::ClientDataSet& p = dm.CdsPrograma; !p.eof(); p.next()) numeros.push_back(p.fieldByName("PROGRAMA").asString());
    for (size_t k = 0; k < numeros.size(); ++k) {
        esperado.push_back(programas[k]);
        ref::CARREGA_METAS_PROGRAMA(dm, numeros[k], "01.01.2013");
        for (const std::string& m : linhas(dm.CdsMetasPPA, {"INDICADOR", "UNIDADEMEDIDA", "INDICER", "INDICEF", "ANO1",
                                                            "ANO2", "ANO3", "ANO4"}))
            esperado.push_back("  " + m);
        for (const auto& r : db.select(chaves, {Value(numeros[k])}).rows)
            esperado.push_back(acao(r[0], r[1], r[2], r[3], r[4], r[6], r[7]));
    }

    sumario(dm);
    FuncoesInicial f(dm);
    f.INICIO();
    const std::vector<FuncoesInicial::ProgramaOrcamento> lidos = f.CARREGA_LOA_INICIAL("01.01.2013");
    const Linhas obtidos = linhas(dm.CdsPrograma, {"PROGRAMA", "TIPOPROGRAMA", "NOMEPROGRAMA", "TOTALPROG"});
    ASSERT_EQ(lidos.size(), obtidos.size());
    Linhas obtido;
    for (size_t k = 0; k < lidos.size(); ++k) {
        obtido.push_back(obtidos[k]);
        // (A number that is not an integer names no CODPROG: the indicators as read.)
        for (const FuncoesInicial::Indicador& i : lidos[k].indicadores) {
            std::string m = "  " + t(i.descricao) + "|" + t(i.unidade);
            for (const plat::Money& v : i.valores) m += "|" + v.toString(2);
            obtido.push_back(m);
        }
        for (const FuncoesInicial::AcaoOrcamento& a : lidos[k].acoes)
            obtido.push_back(acao(a.orgao, a.uo, a.ue, a.funcao, a.subfuncao, a.projativ, a.valor));
    }
    EXPECT_EQ(numeros.size(), 4u) << ::testing::PrintToString(esperado);
    EXPECT_EQ(obtido, esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Registro, ProgramaEmDuasCaixas,
    ::testing::Values(DuasCaixas{"LinesInBothCasesRegisterWithCase", false},
                      DuasCaixas{"LinesInOneCaseRegisterWithoutCase", true}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace plano_teste
