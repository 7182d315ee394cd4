// The planning driver and the routines the writers share: refusals, closing
// report, cancel, lookups, checks and filters.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <algorithm>
#include <fstream>

#include "fixture_planejamento.h"
#include "platform/silentabort.h"

namespace plano_teste {
namespace {

using Linhas = std::vector<std::string>;

// Test double for the screen that records, in call order, the button swaps, log clearing and error
// lines the driver sends it, so a test can check the sequence.
struct TelaGravada : TTelaAnual {
    std::vector<std::string> eventos;
    // mostraGerar(true) is logged as "gerar" and mostraGerar(false) as "cancelar".
    void mostraGerar(bool v) override { eventos.push_back(v ? "gerar" : "cancelar"); }
    void limpaLog() override { eventos.push_back("limpa"); }
    void acrescentaErro(const std::string& l) override { eventos.push_back("erro " + l); }
};

// Each test gets a fresh environment, the recording screen and a new TGeracaoPlanejamento built on
// them.
struct Driver : ::testing::Test {
    Ambiente amb;
    TelaGravada tela;
    std::unique_ptr<TGeracaoPlanejamento> g;
    void SetUp() override { g = std::make_unique<TGeracaoPlanejamento>(amb.dm(), &tela, nullptr, &amb.progresso); }
    // Sets COMBOTIPO, RzMes and the five RzCheckList1 items, then runs btngerarClick and returns
    // its closing report. In these tests a month of -1 leaves the quadrimester unchosen, while 0
    // produces the 01QUAD files.
    TFimPlanejamento roda(int tipo, int mes, std::array<bool, 5> itens) {
        g->COMBOTIPO = tipo;
        g->RzMes = mes;
        g->RzCheckList1 = itens;
        return g->btngerarClick();
    }
    // Sorted, so the comparisons do not depend on the order of directory iteration.
    std::vector<std::string> arquivos() {
        std::vector<std::string> r;
        for (const auto& e : fs::directory_iterator(amb.saida)) r.push_back(e.path().filename().string());
        std::sort(r.begin(), r.end());
        return r;
    }
};

// ---- refusals ---------------------------------------------------------------------------

struct CasoRecusa {
    const char* nome;
    std::function<void(Ambiente&)> prepara;
    std::function<std::string(Ambiente&)> mensagem;
    int tipo = 0;
    // By default only the first item is ticked, so cases that do not set itens run the initial
    // register alone with type 0.
    std::array<bool, 5> itens{true, false, false, false, false};
};
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

struct Recusas : Driver, ::testing::WithParamInterface<CasoRecusa> {};

// Every refusal shows exactly one warning box captioned "Atenção", writes no file, and leaves
// "gerar" as the screen's last event.
TEST_P(Recusas, MessageAloneAndNothingWritten) {
    const CasoRecusa& c = GetParam();
    // A previous run's error line stays and changes nothing of the refusal.
    c.prepara(amb);
    // Month -1 means no quadrimester. The refusals are checked before that:
    // UpdatedLoaWithoutEntity runs with type 1 and still gets its own message, not
    // MSG_QUADRIMESTRE.
    roda(c.tipo, -1, c.itens);
    // ASSERT, so that a run showing a different set of boxes stops before last() is read for the
    // caption and icon.
    ASSERT_EQ(amb.prompts.texts(), Linhas{c.mensagem(amb)});
    EXPECT_EQ(amb.prompts.last().caption, "Atenção");
    EXPECT_EQ(amb.prompts.last().icon, plat::Icon::Warning);
    EXPECT_TRUE(arquivos().empty());
    EXPECT_EQ(tela.eventos.back(), "gerar");
}

// The remaining cases are these. Clearing CADCLI.EMPRESA gives MSG_SEM_ENTIDADE. A missing
// settings file, or a SIAFI entry of "SAO PAULO" instead of kSiafi, gives MSG_SEM_SIAFI. An empty
// output folder gives MSG_SEM_DIRETORIO.
INSTANTIATE_TEST_SUITE_P(
    Verificacoes, Recusas,
    ::testing::Values(
        CasoRecusa{"NothingTicked", [](Ambiente&) {},
                   [](Ambiente&) { return std::string(TGeracaoPlanejamento::MSG_MARQUE); }, 0, {}},
        CasoRecusa{"EntityWithoutCode",
                   [](Ambiente& a) {
                       // A second entity is inserted without its code, and a DESDIS row that uses
                       // it makes the driver refuse.
                       a.db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')");
                       a.db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA) VALUES (2, 2, 0, 'N')");
                   },
                   [](Ambiente&) {
                       return std::string(
                           "Existem empresas sem especificação do codigo Rezere fornecido pelo TCE. Entre na opção "
                           "\"Configurações Iniciais\" e informe o codigo Rezere de cada uma das entidades "
                           "existentes!");
                   }},
        CasoRecusa{"BudgetUnitWithoutCode",
                   [](Ambiente& a) {
                       // Budget unit 09 is inserted without a code and used by a DESDIS row.
                       a.db().execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('01', '09', 'X')");
                       a.db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, DOTAC, EXTRA) VALUES "
                                      "(3, 1, '01', '09', 0, 'N')");
                   },
                   [](Ambiente&) {
                       return std::string(
                           "Existem Unidades Orçamentárias sem especificação do codigo rezere fornecido pelo TCE. "
                           "Entre na opção \"Configurações Iniciais\" e informe o codigo Rezere de cada uma das "
                           "Unidades Orçamentárias existentes!");
                   }},
        CasoRecusa{"ExecutingUnitWithoutCode",
                   [](Ambiente& a) {
                       // Executing unit 010204 is inserted without a code and used by a DESDIS
                       // row.
                       a.db().execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
                                      "('01', '02', '04', '010204', 'X')");
                       a.db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, DOTAC, "
                                      "EXTRA) VALUES (4, 1, '01', '02', '04', '010204', 0, 'N')");
                   },
                   [](Ambiente&) {
                       return std::string(
                           "Existem Unidades Executoras sem especificação do codigo rezere fornecido pelo TCE. Entre "
                           "na opção \"Configurações Iniciais\" e informe o codigo Rezere de cada uma das Unidades "
                           "Executoras existentes!");
                   }},
        CasoRecusa{"NoAccountingEntity", [](Ambiente& a) { a.db().execute("UPDATE CADCLI SET EMPRESA = NULL"); },
                   [](Ambiente&) { return std::string(TGeracaoPlanejamento::MSG_SEM_ENTIDADE); }},
        CasoRecusa{"NoSettingsFile", [](Ambiente& a) { fs::remove(a.inst.dir() / "REZERE.INI"); },
                   [](Ambiente&) { return std::string(TGeracaoPlanejamento::MSG_SEM_SIAFI); }},
        CasoRecusa{"ShortSiafiEntry", [](Ambiente& a) { a.ini(a.saida.string() + "/", "SAO PAULO"); },
                   [](Ambiente&) { return std::string(TGeracaoPlanejamento::MSG_SEM_SIAFI); }},
        CasoRecusa{"NoOutputFolder", [](Ambiente& a) { a.ini("", kSiafi); },
                   [](Ambiente&) { return std::string(TGeracaoPlanejamento::MSG_SEM_DIRETORIO); }},
        CasoRecusa{"MissingFolderNotCreated", [](Ambiente& a) { a.ini((a.saida / "nova").string() + "/", kSiafi); },
                   [](Ambiente& a) {
                       // A folder that does not exist is refused with its path, trailing slash
                       // included.
                       return "O diretório " + (a.saida / "nova").string() +
                              "/ onde serão salvos os arquivos XML não existe!";
                   }},
        CasoRecusa{"PlanningProgramMissing", [](Ambiente& a) { fs::remove(a.inst.dir() / "kovra81.exe"); },
                   [](Ambiente&) { return std::string(TGeracaoPlanejamento::MSG_ATUALIZE_PPA); }, 0,
                   {false, false, true, false, false}},
        CasoRecusa{"PlanningDataNotConverted",
                   [](Ambiente& a) {
                       // PPA_PROGRAMA is emptied while PPAPROG still holds a program. With the
                       // third item ticked, the one that writes the LDO file in
                       // InitialLdoAsksToCheckTheTargetsBeforeWriting, this gives
                       // MSG_CONVERSAO_PPA.
                       a.db().execute("DELETE FROM PPA_PROGRAMA");
                       a.db().execute("INSERT INTO PPAPROG (PROGRAMA) VALUES ('0001')");
                   },
                   [](Ambiente&) { return std::string(TGeracaoPlanejamento::MSG_CONVERSAO_PPA); }, 0,
                   {false, false, true, false, false}},
        CasoRecusa{"UpdatedLoaWithoutEntity",
                   [](Ambiente& a) { a.db().execute("INSERT INTO CADCLI (EMPRESA, MEXER) VALUES (NULL, '2013')"); },
                   [](Ambiente&) { return std::string(TGeracaoPlanejamento::MSG_LOA_ENTIDADE); }, 1,
                   {false, false, false, true, false}}),
    [](const auto& i) { return std::string(i.param.nome); });

// The refused folder must not be created as a side effect of the check.
TEST_F(Driver, MissingFolderIsNotCreated) {
    amb.ini((amb.saida / "nova").string() + "/", kSiafi);
    roda(0, -1, {true, false, false, false, false});
    EXPECT_FALSE(fs::exists(amb.saida / "nova"));
}

// The first run, with type 1, month 0 and the register ticked, leaves error lines. The second run,
// with nothing ticked, is refused and must leave Memo1 exactly as the first run left it.
TEST_F(Driver, RefusalBeforeTheChecksKeepsThePreviousLogs) {
    roda(1, 0, {true, false, false, false, false});
    const auto erros = g->Memo1();
    ASSERT_FALSE(erros.empty());
    amb.prompts.shown.clear();
    roda(1, 0, {false, false, false, false, false});
    EXPECT_EQ(amb.prompts.texts(), Linhas{TGeracaoPlanejamento::MSG_MARQUE});
    EXPECT_EQ(g->Memo1(), erros);
}

// Renaming CADCLI.MEXER makes the parameter row unreadable. The run must then produce one error
// line, one box, logErros set, and no file.
TEST_F(Driver, UnreadableParameterRowIsAnErrorLineAndABox) {
    amb.db().execute("ALTER TABLE CADCLI ALTER COLUMN MEXER TO MEXER_ANTIGO");
    const TFimPlanejamento fim = roda(0, -1, {true, false, false, false, false});
    ASSERT_EQ(g->Memo1().size(), 1u);
    // rfind with position 0 checks that the line starts with "ERRO: ".
    EXPECT_EQ(g->Memo1()[0].rfind("ERRO: ", 0), 0u);
    ASSERT_EQ(amb.prompts.shown.size(), 1u);
    EXPECT_EQ("ERRO: " + amb.prompts.last().text, g->Memo1()[0]);
    EXPECT_TRUE(fim.logErros);
    EXPECT_TRUE(arquivos().empty());
}

// ---- the closing report ------------------------------------------------------------------

TEST_F(Driver, InitialRegisterAloneSucceeds) {
    // The initial register alone gives one information box, one file and no error log. The screen
    // first clears the log, then shows "cancelar" during the run and "gerar" at the end.
    const TFimPlanejamento fim = roda(0, -1, {true, false, false, false, false});
    EXPECT_EQ(amb.prompts.texts(), Linhas{TGeracaoPlanejamento::MSG_SUCESSO});
    EXPECT_EQ(amb.prompts.last().icon, plat::Icon::Information);
    EXPECT_EQ(arquivos(), Linhas{"REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML"});
    EXPECT_FALSE(fim.logErros);
    EXPECT_EQ(tela.eventos, (Linhas{"limpa", "cancelar", "gerar"}));
}

TEST_F(Driver, RegisterAndResendWithProblemsPointToTheErrorLog) {
    // Register and resend both write their files, yet the closing box is MSG_COM_ERROS and
    // logErros is set: error lines do not stop the files from being written.
    const TFimPlanejamento fim = roda(0, -1, {true, false, false, false, true});
    EXPECT_EQ(arquivos(), (Linhas{"REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML", "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML"}));
    EXPECT_EQ(amb.prompts.texts(), Linhas{TGeracaoPlanejamento::MSG_COM_ERROS});
    EXPECT_TRUE(fim.logErros);
}

// The first box of an initial LDO run is MSG_CONFIRA_METAS. The file is still written, its name
// carries the year 2013, and fim.arquivos counts it.
TEST_F(Driver, InitialLdoAsksToCheckTheTargetsBeforeWriting) {
    const TFimPlanejamento fim = roda(0, -1, {false, false, true, false, false});
    ASSERT_FALSE(amb.prompts.texts().empty());
    EXPECT_EQ(amb.prompts.texts().front(), TGeracaoPlanejamento::MSG_CONFIRA_METAS);
    EXPECT_EQ(arquivos(), Linhas{"REZERE_LDO_INICIAL_2013_A.XML"});
    EXPECT_EQ(fim.arquivos, 1);
}

struct CasoQuadrimestre {
    const char* nome;
    int tipo;
    std::array<bool, 5> itens;
};
void PrintTo(const CasoQuadrimestre& c, std::ostream* os) { *os << c.nome; }

struct SemQuadrimestre : Driver, ::testing::WithParamInterface<CasoQuadrimestre> {};

// With the updated type (1) or no type (-1), these item sets and no month give one
// MSG_QUADRIMESTRE box, write nothing, and move the focus to the quadrimester.
TEST_P(SemQuadrimestre, OneMessageNoFile) {
    const TFimPlanejamento fim = roda(GetParam().tipo, -1, GetParam().itens);
    EXPECT_EQ(amb.prompts.texts(), Linhas{TGeracaoPlanejamento::MSG_QUADRIMESTRE});
    EXPECT_TRUE(arquivos().empty());
    EXPECT_EQ(fim.foco, TFimPlanejamento::Foco::Quadrimestre);
}

INSTANTIATE_TEST_SUITE_P(
    Fechamento, SemQuadrimestre,
    ::testing::Values(CasoQuadrimestre{"UpdatedRegister", 1, {true, false, false, false, false}},
                      CasoQuadrimestre{"NoPackageTypeRegister", -1, {true, false, false, false, false}},
                      CasoQuadrimestre{"UpdatedRegisterAndPpa", 1, {true, true, true, true, false}},
                      CasoQuadrimestre{"UpdatedResendLdoLoa", 1, {false, false, true, true, true}}),
    [](const auto& i) { return std::string(i.param.nome); });

// Unlike NoPackageTypeRegister, resend alone with type -1 is written without any quadrimester.
TEST_F(Driver, ResendWithoutPackageTypeIsWrittenWithoutQuadrimester) {
    roda(-1, -1, {false, false, false, false, true});
    EXPECT_EQ(arquivos(), Linhas{"REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML"});
}

TEST_F(Driver, PpaRefusalAfterTheRegisterSpeaksOfTheWrittenFile) {
    // The quadrimester's register written... then the PPA has none: here
    // the register has a quadrimester, so both have one; with none both skip.
    roda(1, 0, {true, true, false, false, false});
    // Month 0 gives the 01QUAD suffix to both files, and the PPA file also carries 2013. The
    // closing box still reports errors.
    EXPECT_EQ(arquivos(), (Linhas{"REZERE_CADASTRO_PLANEJAMENTO_01QUAD.XML", "REZERE_PPA_ATUALIZADO_2013_01QUAD_A.XML"}));
    EXPECT_EQ(amb.prompts.texts(), Linhas{TGeracaoPlanejamento::MSG_COM_ERROS});
}

// ---- cancel -------------------------------------------------------------------------------

TEST_F(Driver, CancelInsideTheRegisterSkipsTheRestAndKeepsTheOlderFile) {
    // A file from an earlier run sits at the path the register writes to.
    const fs::path antigo = amb.saida / "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML";
    testsupport::writeFile(antigo, "anterior");
    amb.progresso.cancelAt = {4};
    // The run throws plat::SilentAbort out of btngerarClick after showing MSG_CANCELADA. The older
    // file keeps its text, and no LOA or resend file appears.
    EXPECT_THROW(roda(0, -1, {true, false, false, true, true}), plat::SilentAbort);
    EXPECT_EQ(amb.prompts.texts(), Linhas{TGeracaoPlanejamento::MSG_CANCELADA});
    EXPECT_EQ(arquivos(), Linhas{"REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML"});
    std::ifstream in(antigo);
    std::string t;
    std::getline(in, t);
    EXPECT_EQ(t, "anterior");
    // Every line in the file list names the register file, so no later writer added a line.
    for (const TLinhaPlanejamento& l : g->lstArqs()) EXPECT_EQ(l.nome, "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML");
    EXPECT_EQ(tela.eventos.back(), "gerar");
    // The next run starts without the request.
    amb.prompts.shown.clear();
    roda(0, -1, {true, false, false, false, false});
    EXPECT_EQ(amb.prompts.texts(), Linhas{TGeracaoPlanejamento::MSG_SUCESSO});
}

// ---- shared routines -------------------------------------------------------------------------

struct CasoFuncao {
    const char* nome;
    const char* codigo;
    const char* linha;  // empty: accepted silently
};
void PrintTo(const CasoFuncao& c, std::ostream* os) { *os << c.nome; }

struct Funcao : Driver, ::testing::WithParamInterface<CasoFuncao> {};

// VALIDA_FUNCAO returns its code unchanged whether or not it accepts it. Accepted codes leave the
// log empty. Any other code adds one line and marks the current file line with IMAGEM_PROBLEMAS.
TEST_P(Funcao, CheckedAndReturnedUnchanged) {
    const CasoFuncao& c = GetParam();
    // TotalParts and Insere give the driver a current lstArqs line for the check to mark.
    g->TotalParts(1);
    g->Insere("Programa");
    EXPECT_EQ(g->VALIDA_FUNCAO("ORÇAMENTO", c.codigo), c.codigo);
    const std::string validas =
        "(VÁLIDAS: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, "
        "27, 28, 99)!";
    if (!*c.linha) {
        EXPECT_TRUE(g->Memo1().empty());
    } else {
        // Blank and empty codes share the "NÃO FOI INFORMADA" line. Other rejected codes are
        // quoted after "->", followed by the list of valid codes.
        const std::string esperada = std::string(c.linha) == "vazia"
                                         ? "ERRO: MÓDULO ORÇAMENTO - FUNÇÃO NÃO FOI INFORMADA, ENTRE NO MÓDULO E "
                                           "INFORME UMA FUNÇÃO VÁLIDA " + validas
                                         : std::string("ERRO: MÓDULO ORÇAMENTO - FUNÇÃO INVÁLIDA PARA REZERE ->") +
                                               c.codigo + " " + validas;
        EXPECT_EQ(g->Memo1(), Linhas{esperada});
        EXPECT_EQ(g->lstArqs().back().estado, IMAGEM_PROBLEMAS);
    }
}

// The boundaries are exercised here: 1, 28 and 99 are accepted, while 0, 29 and 98 are rejected. A
// code of two blanks is treated like an empty one.
INSTANTIATE_TEST_SUITE_P(Rotinas, Funcao,
                         ::testing::Values(CasoFuncao{"One", "1", ""}, CasoFuncao{"TwentyEight", "28", ""},
                                           CasoFuncao{"NinetyNine", "99", ""}, CasoFuncao{"Zero", "0", "x"},
                                           CasoFuncao{"TwentyNine", "29", "x"}, CasoFuncao{"NinetyEight", "98", "x"},
                                           CasoFuncao{"Blank", "  ", "vazia"}, CasoFuncao{"Empty", "", "vazia"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// A code that is neither blank nor a number throws std::invalid_argument instead of adding a log
// line.
TEST_F(Driver, FunctionCodeThatIsNotANumberRaises) {
    EXPECT_THROW(g->VALIDA_FUNCAO("ORÇAMENTO", "x"), std::invalid_argument);
}

TEST_F(Driver, DigitFilters) {
    // SO_NUMEROS_INICIAL keeps only the digits, while SO_NUMEROS_VIRGULA also keeps the comma. So
    // "1.234,56" gives "123456" and "1234,56", and empty input gives an empty result.
    EXPECT_EQ(TGeracaoPlanejamento::SO_NUMEROS_INICIAL("1.234,56"), "123456");
    EXPECT_EQ(TGeracaoPlanejamento::SO_NUMEROS_VIRGULA("1.234,56"), "1234,56");
    EXPECT_EQ(TGeracaoPlanejamento::SO_NUMEROS_INICIAL("Lei nº 12/2013"), "122013");
    EXPECT_EQ(TGeracaoPlanejamento::SO_NUMEROS_VIRGULA(""), "");
}

struct CasoBusca {
    const char* nome;
    std::function<int(TGeracaoPlanejamento&)> busca;
    int codigo;
    const char* linha;
};
void PrintTo(const CasoBusca& c, std::ostream* os) { *os << c.nome; }

struct Buscas : Driver, ::testing::WithParamInterface<CasoBusca> {};

// Each lookup returns its code, or 0 together with exactly one log line made of the module prefix
// and the value that was not found.
TEST_P(Buscas, CodeOrZeroAndOneLine) {
    const CasoBusca& c = GetParam();
    EXPECT_EQ(c.busca(*g), c.codigo);
    if (*c.linha) EXPECT_EQ(g->Memo1(), Linhas{c.linha});
    else EXPECT_TRUE(g->Memo1().empty());
}

// Key "1" gives entity 77. A quote inside the key is taken literally, so nothing matches and the
// line shows "1'" as given. An empty key gets its own message, without "->".
INSTANTIATE_TEST_SUITE_P(
    Rotinas, Buscas,
    ::testing::Values(
        CasoBusca{"Entity", [](TGeracaoPlanejamento& g) { return g.RETORNA_ENTIDADE("1", "MODULO CONTAS:"); }, 77, ""},
        CasoBusca{"EntityMissing", [](TGeracaoPlanejamento& g) { return g.RETORNA_ENTIDADE("5", "MODULO CONTAS:"); },
                  0, "MODULO CONTAS:-> ENTIDADE: 5 NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS"},
        CasoBusca{"EntityQuoted", [](TGeracaoPlanejamento& g) { return g.RETORNA_ENTIDADE("1'", "PPA:"); }, 0,
                  "PPA:-> ENTIDADE: 1' NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS"},
        CasoBusca{"EntityEmpty", [](TGeracaoPlanejamento& g) { return g.RETORNA_ENTIDADE("", "MODULO CONTAS:"); }, 0,
                  "MODULO CONTAS: SEM ESPECIFICAÇÃO DA ENTIDADE CONTÁBIL"},
        CasoBusca{"BudgetUnit", [](TGeracaoPlanejamento& g) { return g.RETORNA_UO(" 0102 ", "PPA:"); }, 5, ""},
        CasoBusca{"BudgetUnitMissing", [](TGeracaoPlanejamento& g) { return g.RETORNA_UO("0199", "PPA:"); }, 0,
                  "PPA:-> UO:0199 NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS"},
        CasoBusca{"ExecutingUnit", [](TGeracaoPlanejamento& g) { return g.RETORNA_UE("010203", "LOA:"); }, 9, ""},
        CasoBusca{"ExecutingUnitMissing", [](TGeracaoPlanejamento& g) { return g.RETORNA_UE("999999", "LOA:"); }, 0,
                  "LOA:-> UE 999999 NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS"}),
    [](const auto& i) { return std::string(i.param.nome); });

// Without the settings file CAMINHO returns "". After ini writes the folder it returns "/x/" for
// DIR2013 and still "" for a key that is not present.
TEST_F(Driver, SettingsWithoutTheFileAreEmpty) {
    fs::remove(amb.inst.dir() / "REZERE.INI");
    EXPECT_EQ(TGeracaoPlanejamento::CAMINHO(kCnpj, "DIR2013"), "");
    amb.ini("/x/", kSiafi);
    EXPECT_EQ(TGeracaoPlanejamento::CAMINHO(kCnpj, "DIR2013"), "/x/");
    EXPECT_EQ(TGeracaoPlanejamento::CAMINHO(kCnpj, "NADA"), "");
}

// A failing statement gives one "ERRO: " line with the box's text and marks the current line
// IMAGEM_DADOS_INCORRETOS. The line's description stays "Descritor" and QrGeral is left empty.
TEST_F(Driver, FailingStatementIsALineABoxAndNoRows) {
    g->TotalParts(1);
    g->Insere("Descritor");
    g->sql("Legislacao", "SELECT X FROM NAO_EXISTE WHERE Y = ?", {plat::Value("a'b")});
    ASSERT_EQ(g->Memo1().size(), 1u);
    EXPECT_EQ(g->Memo1()[0], "ERRO: " + amb.prompts.last().text);
    EXPECT_EQ(g->lstArqs().back().estado, IMAGEM_DADOS_INCORRETOS);
    EXPECT_EQ(g->lstArqs().back().descricao, "Descritor");
    EXPECT_TRUE(amb.dm().QrGeral.isEmpty());
    // A good statement: its row, its count, state 2.
    g->sql("Programas", "SELECT PROGRAMA FROM TABPROGRAMA WHERE PROGRAMA <> ?", {plat::Value("0'1")});
    // A statement that succeeds relabels the current line with its own description and records the
    // row count as text. The quote in "0'1" is bound as a value.
    EXPECT_EQ(g->lstArqs().back().descricao, "Programas");
    EXPECT_EQ(g->lstArqs().back().regs, "7");
    EXPECT_EQ(g->lstArqs().back().estado, IMAGEM_PREENCHENDO);
}

// EXECUTA_ESCRITOR returns false when the writer throws. The exception's text becomes an "ERRO: "
// line and a box, and the current line is marked IMAGEM_DADOS_INCORRETOS.
TEST_F(Driver, WriterFailureFrame) {
    g->TotalParts(1);
    g->Insere("Descritor");
    EXPECT_FALSE(g->EXECUTA_ESCRITOR([] { throw std::runtime_error("falhou a gravação"); }));
    EXPECT_EQ(g->Memo1(), Linhas{"ERRO: falhou a gravação"});
    EXPECT_EQ(amb.prompts.last().text, "falhou a gravação");
    EXPECT_EQ(g->lstArqs().back().estado, IMAGEM_DADOS_INCORRETOS);
    // An abort is handled the same way.
    EXPECT_FALSE(g->EXECUTA_ESCRITOR([] { throw plat::SilentAbort(); }));
    // The abort adds a second log line. A writer that returns normally makes EXECUTA_ESCRITOR
    // return true.
    EXPECT_EQ(g->Memo1().size(), 2u);
    EXPECT_TRUE(g->EXECUTA_ESCRITOR([] {}));
}

}  // namespace
}  // namespace plano_teste
