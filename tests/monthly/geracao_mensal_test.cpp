/*
 * Tests for the monthly generation's rules and helpers, first on a data module that never connects
 * and then on an installed database. TelaGravada turns each screen call into a text event, so a
 * test can compare what the screen received against the generator's own rows (lstArqs) and its
 * "Log Erros" lines (Memo1). ScriptedPrompts records every box and supplies scripted answers, and
 * ScriptedProgress records both bars and can hold a cancel request. The database tests cover
 * entity lookups, REZERE.INI, the sql step, the diary lock and SEM_TRAVA_DIARIO's transaction
 * handling. Several tests reset globals that outlive a window, such as TRANSACAO and the static
 * fields.
 */
#include "monthly/UGeracaoMensal.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/dm.h"
#include "app/trata_erro.h"
#include "app/ui/aplicacao.h"
#include "platform/silentabort.h"
#include "support/instalacao.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"

namespace geracao_mensal_teste {
namespace {

using plat::Date;
using testsupport::ScriptedProgress;
using testsupport::ScriptedPrompts;

// The section name looked up in REZERE.INI by the CAMINHO test.
constexpr const char* kCnpj = "12.345.678/0001-90";

// A log that records what the engine shows.
struct TelaGravada : TTelaMensal {
    std::vector<std::string> eventos;
    void insereLinha(int linha, const std::string& nome, const std::string& regs,
                     const std::string& descricao) override {
        eventos.push_back("linha " + std::to_string(linha) + ":" + nome + "|" + regs + "|" + descricao);
    }
    void estadoLinha(int linha, int estado) override {
        eventos.push_back("estado " + std::to_string(linha) + ":" + std::to_string(estado));
    }
    void acrescentaErro(const std::string& linha) override { eventos.push_back("erro:" + linha); }
};

// ---- the rules, on a data module that never connects --------------------------

struct MensalRegras : ::testing::Test {
    // Declared first, so by member order it is built before the data module and generator and
    // destroyed after them.
    ScriptedPrompts prompts;
    TDM dm;
    TelaGravada tela;
    // No progress is given here, so these rule tests exercise only rows, states and the memo.
    TGeracaoMensal g{dm, &tela};
    // One row already exists under CADASTROS, so a check can mark lstArqs()[0] and the tests can
    // read that state.
    void SetUp() override {
        g.lblarqatu = "CADASTROS";
        g.Insere("VINCULOS");
    }
};

// One case for VERIFICA_CODIGO_APLICACAO: the group text and whether it is accepted; nome names
// the instance.
struct CasoGrupo {
    const char* nome;
    const char* grupo;
    bool valido;
};
// gtest prints a parameter through PrintTo, so a failure shows the case's name rather than raw
// bytes.
void PrintTo(const CasoGrupo& c, std::ostream* os) { *os << c.nome; }

struct CodigoAplicacao : MensalRegras, ::testing::WithParamInterface<CasoGrupo> {};

TEST_P(CodigoAplicacao, GrupoAceitoOuRecusadoComSuaLinha) {
    const CasoGrupo& c = GetParam();
    // The prefix passed here is repeated verbatim at the start of the error line checked below.
    EXPECT_EQ(g.VERIFICA_CODIGO_APLICACAO(c.grupo, "(1)DISPONIBILIDADEFINANCEIRA - ERRO: "), c.valido);
    if (c.valido) {
        EXPECT_TRUE(g.Memo1.empty());
        // An accepted group writes nothing and leaves the row in ESTADO_PREENCHENDO.
        EXPECT_EQ(g.lstArqs()[0].estado, ESTADO_PREENCHENDO);
    } else {
        ASSERT_EQ(g.Memo1.Lines().size(), 1u);
        // The group as given, directly followed by INVÁLIDO.
        EXPECT_EQ(g.Memo1.Lines()[0], std::string("(1)DISPONIBILIDADEFINANCEIRA - ERRO: GRUPO DO VINCULO ") +
                                          c.grupo + "INVÁLIDO PARA O REZERE");
        EXPECT_EQ(g.lstArqs()[0].estado, ESTADO_DADOS_INCORRETOS);
        // The refusal also reaches the screen through acrescentaErro, as the same text.
        EXPECT_EQ(tela.eventos.back(), "erro:" + g.Memo1.Lines()[0]);
    }
}

// Leading zeros are read as a number: "001" and "1" both pass, as does "0131". The neighbours 132,
// 254 and 621 are refused, as is 0.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CodigoAplicacao,
    ::testing::Values(CasoGrupo{"Grupo001ComoUm", "001", true}, CasoGrupo{"Zeros0131", "0131", true},
                      CasoGrupo{"Primeiro1", "1", true}, CasoGrupo{"Ultimo620", "620", true},
                      CasoGrupo{"Grupo253", "253", true}, CasoGrupo{"Recusado132", "132", false},
                      CasoGrupo{"Recusado254", "254", false}, CasoGrupo{"Recusado621", "621", false},
                      CasoGrupo{"RecusadoZero", "0", false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Text that is not a number raises std::invalid_argument instead of a refusal line, and the memo
// stays empty; an empty group does the same in the desdobro check.
TEST_F(MensalRegras, GrupoQueNaoENumeroLevantaErroDeConversao) {
    EXPECT_THROW(g.VERIFICA_CODIGO_APLICACAO("1A", "X: "), std::invalid_argument);
    EXPECT_THROW(g.VERIFICA_DESDOBRO_CODIGO_APLICACAO("", "000", "X: "), std::invalid_argument);
    EXPECT_TRUE(g.Memo1.empty());
}

// One case for VERIFICA_DESDOBRO_CODIGO_APLICACAO: group, desdobro, and whether the pair is
// accepted.
struct CasoDesdobro {
    const char* nome;
    const char* grupo;
    const char* desdobro;
    bool valido;
};
void PrintTo(const CasoDesdobro& c, std::ostream* os) { *os << c.nome; }

struct Desdobro : MensalRegras, ::testing::WithParamInterface<CasoDesdobro> {};

TEST_P(Desdobro, DesdobroAceitoOuRecusadoComSuaLinha) {
    const CasoDesdobro& c = GetParam();
    EXPECT_EQ(g.VERIFICA_DESDOBRO_CODIGO_APLICACAO(c.grupo, c.desdobro, "H: "), c.valido);
    if (c.valido) {
        EXPECT_TRUE(g.Memo1.empty());
    } else {
        ASSERT_EQ(g.Memo1.Lines().size(), 1u);
        // The message lists the groups allowed a desdobro, but the cases below show that the rule
        // differs from this list.
        EXPECT_EQ(g.Memo1.Lines()[0], std::string("H: VINCULO ") + c.grupo + " " + c.desdobro +
                                          " NÃO PODE POSSUIR DESDOBRO DIFERENTE DE 000. Só é permitido desdobro "
                                          "p/ os códigos(100,130,131,200,210,220,230,240,300,400,500,600).");
        EXPECT_EQ(g.lstArqs()[0].estado, ESTADO_DADOS_INCORRETOS);
    }
}

// Desdobros "00" and "0" count as zero for group 110 but not for 620, so zero and non-zero are not
// the only test.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Desdobro,
    ::testing::Values(CasoDesdobro{"Grupo001Desdobro001", "001", "001", true},
                      CasoDesdobro{"Grupo001Desdobro000", "001", "000", true},
                      CasoDesdobro{"Grupo001Desdobro002", "001", "002", false},
                      // The message names 131, the rule does not.
                      CasoDesdobro{"Grupo131Desdobro001", "131", "001", false},
                      CasoDesdobro{"Grupo131Desdobro000", "131", "000", true},
                      // The message does not name 260, 264, 265; the rule does.
                      CasoDesdobro{"Grupo264QualquerDesdobro", "264", "987", true},
                      CasoDesdobro{"Grupo260QualquerDesdobro", "260", "5", true},
                      CasoDesdobro{"Grupo110Desdobro00", "110", "00", true},
                      CasoDesdobro{"Grupo110Desdobro001", "110", "001", false},
                      CasoDesdobro{"Grupo100QualquerDesdobro", "100", "042", true},
                      CasoDesdobro{"Grupo620Desdobro0", "620", "0", false}),
    [](const auto& info) { return std::string(info.param.nome); });

// depois is the code after the call, because VALIDA_BANCO may rewrite its argument in place.
struct CasoBanco {
    const char* nome;
    const char* codigo;
    bool valido;
    const char* depois;
};
void PrintTo(const CasoBanco& c, std::ostream* os) { *os << c.nome; }

struct ValidaBanco : ::testing::TestWithParam<CasoBanco> {};

TEST_P(ValidaBanco, TesteDeContencaoNaListaFixa) {
    const CasoBanco& c = GetParam();
    std::string codigo = c.codigo;
    // Called on the class, so it needs no generator or data module.
    EXPECT_EQ(TGeracaoMensal::VALIDA_BANCO(codigo), c.valido);
    EXPECT_EQ(codigo, c.depois);
}

// An empty code is accepted and rewritten to "001". Every other input is left as given, including
// the refused ones.
INSTANTIATE_TEST_SUITE_P(Tabela, ValidaBanco,
                         ::testing::Values(CasoBanco{"VazioViraBancoDoBrasil", "", true, "001"},
                                           CasoBanco{"Listado237", "237", true, "237"},
                                           CasoBanco{"Primeiro001", "001", true, "001"},
                                           CasoBanco{"Ultimo757", "757", true, "757"},
                                           CasoBanco{"Ausente999", "999", false, "999"},
                                           CasoBanco{"Ausente002", "002", false, "002"},
                                           // A part of a code passes: a containment test.
                                           CasoBanco{"Parte1", "1", true, "1"},
                                           CasoBanco{"ParteComSeparador", "1 - 0", true, "1 - 0"},
                                           CasoBanco{"QuatroDigitos", "0010", false, "0010"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// EMPRESA_SELECIONADA and BALANCETE_CONJUNTO are shared static fields: one window sets them
// through its instance, and another window still reads them after the first is destroyed.
// LIMPA_GLOBAIS clears them, and this test calls it at the end, so its values do not reach later
// tests.
TEST(GlobaisMensais, CodigoDoGrupo001EGlobaisQueSobrevivemAJanela) {
    // The code the group 001 maps to.
    EXPECT_EQ(TGeracaoMensal::CODIGO_APLICACAO_GRUPO_001, "11000");
    ScriptedPrompts prompts;
    TDM dm;
    {
        TGeracaoMensal g(dm);
        g.EMPRESA_SELECIONADA = "3";
        g.BALANCETE_CONJUNTO = true;
    }
    TGeracaoMensal outra(dm);
    EXPECT_EQ(outra.EMPRESA_SELECIONADA, "3");
    EXPECT_TRUE(TGeracaoMensal::BALANCETE_CONJUNTO);
    // GERA_CODIGO_REZERE is per instance, so the second window does not see the first one's value.
    EXPECT_FALSE(outra.GERA_CODIGO_REZERE);  // a window field starts afresh
    TGeracaoMensal::LIMPA_GLOBAIS();
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "");
    EXPECT_FALSE(TGeracaoMensal::BALANCETE_CONJUNTO);
}

// With no month or type chosen, both texts are empty. MM pads to two digits, and months 13 and 14
// are closing periods rather than calendar months.
TEST(SelecoesMensais, MesEmDoisDigitosETextosDasListas) {
    ScriptedPrompts prompts;
    TDM dm;
    TGeracaoMensal g(dm);
    EXPECT_EQ(g.MES_TEXTO(), "");
    EXPECT_EQ(g.TIPO_TEXTO(), "");
    g.Mes = 3;
    EXPECT_EQ(g.MM(), "03");
    EXPECT_EQ(g.MES_TEXTO(), "Março");
    g.Mes = 14;
    EXPECT_EQ(g.MM(), "14");
    EXPECT_EQ(g.MES_TEXTO(), "14º Encerramento Final");
    g.TipoPacote = 1;
    EXPECT_EQ(g.TIPO_TEXTO(), "BALANCETE-CONJUNTO");
}

// Progtotal(10) sets the run's bar total and Progresso(5, 3) sets the step's total, which becomes
// the row's regs. Each Insere advances the run bar by one, so two rows give (10, 2), resets the
// step bar to (5, 0) and leaves i on the last row, index 1.
TEST(MensalInsere, LinhaEmPreenchimentoComOTotalDoPassoEBarraDaExecucao) {
    ScriptedPrompts prompts;
    TDM dm;
    ScriptedProgress progresso;
    TelaGravada tela;
    TGeracaoMensal g(dm, &tela, nullptr, &progresso);
    g.Progtotal(10);
    g.lblarqatu = "CADASTROS CONTABEIS";
    g.Progresso(5, 3);
    g.Insere("FORNECEDORES");
    g.Insere("CONTRATOS");
    ASSERT_EQ(g.lstArqs().size(), 2u);
    EXPECT_EQ(g.i, 1);
    EXPECT_EQ(g.lstArqs()[0].regs, "5");
    EXPECT_EQ(g.lstArqs()[1].estado, ESTADO_PREENCHENDO);
    EXPECT_EQ(tela.eventos[0], "linha 0:CADASTROS CONTABEIS|5|FORNECEDORES");
    EXPECT_EQ(progresso.runs.back(), std::make_pair(10, 2));
    EXPECT_EQ(progresso.steps.back(), std::make_pair(5, 0));  // the step's bar back at 0
    // ESTADO_LINHA changes the stored row and reports it to the screen; state 3 is
    // ESTADO_PROBLEMAS here.
    g.ESTADO_LINHA(g.i, ESTADO_PROBLEMAS);
    EXPECT_EQ(g.lstArqs()[1].estado, ESTADO_PROBLEMAS);
    EXPECT_EQ(tela.eventos.back(), "estado 1:3");
    g.Memo1.Add("ERRO: X");
    // LIMPA_LOGS clears rows and memo, sets i back to -1 so the next Insere writes row 0, and sets
    // the run bar to 0 of its total.
    g.LIMPA_LOGS();
    EXPECT_TRUE(g.lstArqs().empty());
    EXPECT_TRUE(g.Memo1.empty());
    EXPECT_EQ(g.i, -1);
    EXPECT_EQ(progresso.runs.back(), std::make_pair(10, 0));
}

// ---- CONTINUA ------------------------------------------------------------------

TEST(MensalContinua, SemPedidoSegueSemPerguntar) {
    // With no cancel request pending, CONTINUA returns true and shows no box.
    ScriptedPrompts prompts;
    TDM dm;
    ScriptedProgress progresso;
    TGeracaoMensal g(dm, nullptr, nullptr, &progresso);
    EXPECT_TRUE(g.CONTINUA());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(MensalContinua, NaoLimpaOPedidoESegue) {
    ScriptedPrompts prompts;
    TDM dm;
    ScriptedProgress progresso;
    // A cancel request is made pending at the first poll.
    progresso.cancelAt = {1};
    TGeracaoMensal g(dm, nullptr, nullptr, &progresso);
    // Answering No withdraws the request, so the run goes on and the next poll asks nothing.
    prompts.answers = {plat::Answer::No};
    EXPECT_TRUE(g.CONTINUA());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Atenção");
    EXPECT_EQ(prompts.last().text, "Cancelar?");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
    EXPECT_EQ(prompts.last().buttons, plat::Buttons::YesNo);
    EXPECT_EQ(prompts.last().defaultAnswer, plat::Answer::No);
    EXPECT_FALSE(progresso.requested());
    // The next poll goes on without a question.
    EXPECT_TRUE(g.CONTINUA());
    EXPECT_EQ(prompts.shown.size(), 1u);
}

// Answering Yes stops the run but leaves the request in place (clears stays 0), so every later
// poll asks again and returns false.
TEST(MensalContinua, SimParaEMantemOPedidoQueVoltaAPerguntar) {
    ScriptedPrompts prompts;
    TDM dm;
    ScriptedProgress progresso;
    progresso.cancelAt = {1};
    TGeracaoMensal g(dm, nullptr, nullptr, &progresso);
    prompts.answers = {plat::Answer::Yes, plat::Answer::Yes};
    EXPECT_FALSE(g.CONTINUA());
    EXPECT_TRUE(progresso.requested());
    EXPECT_EQ(progresso.clears, 0);
    EXPECT_FALSE(g.CONTINUA());
    EXPECT_EQ(prompts.shown.size(), 2u);
}

// ---- SilentAbort ------------------------------------------------------------------

TEST(AbortoSilencioso, OTratadorDaAplicacaoNaoMostraNada) {
    // The prompts outlive the data module's scope, so boxes shown during its destruction would
    // still be recorded.
    ScriptedPrompts prompts;
    {
        TDM dm;
        // A SilentAbort is dropped by each of the three entry points: the data module's handler,
        // the router and the direct handler.
        dm.AppException(std::make_exception_ptr(plat::SilentAbort()));
        ROTEIA_EXCECAO(std::make_exception_ptr(plat::SilentAbort()));
        TRATA_EXCECAO(plat::SilentAbort());
    }
    // The global data module pointer is null once its only instance is gone.
    ASSERT_EQ(DM, nullptr);
    ROTEIA_EXCECAO(std::make_exception_ptr(plat::SilentAbort()));  // without a data module too
    EXPECT_TRUE(prompts.shown.empty());
    // Anything else is still shown.
    ROTEIA_EXCECAO(std::make_exception_ptr(std::runtime_error("falhou")));
    // The router still shows any other exception as one box.
    EXPECT_EQ(prompts.shown.size(), 1u);
}

// ---- on a database ------------------------------------------------------------------

struct MensalBase : ::testing::Test {
    ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    TelaGravada tela;
    // Optional so the generator is built in SetUp, after inst.cliente() has set the installation
    // up and inst.dm() is usable.
    std::optional<TGeracaoMensal> g;

    void SetUp() override {
        inst.cliente();
        g.emplace(inst.dm(), &tela);
    }
    plat::Database& db() { return inst.db(); }

    // Adds an entity with a nullable CODREZERE and, unless comOrcamento is false, a budget row in
    // DESDIS with FICHA numero*10 (entity 3 gets 30).
    void empresa(int numero, std::optional<int> codrezere, int tipo = 0, bool comOrcamento = true) {
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (?, ?, ?, ?)",
                     {numero, "ENTIDADE " + std::to_string(numero),
                      codrezere ? plat::Value(*codrezere) : plat::Value(), tipo});
        if (comOrcamento)
            db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA) VALUES (?, ?, 0, 'N')",
                         {numero * 10, numero});
    }
    // Sets TRAVADIARIO on every CADCLI row; nullopt writes NULL, meaning no lock.
    void trava(std::optional<Date> d) {
        db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {d ? plat::Value(*d) : plat::Value()});
    }
    std::optional<Date> travaGravada() {
        const plat::Value v = db().scalar("SELECT TRAVADIARIO FROM CADCLI");
        if (v.isNull()) return std::nullopt;
        return v.asDate();
    }
    // Adds one closing entry (IE 33) on the given date; encerramentos counts entries with IE 33 or
    // 34.
    void encerramento(Date data) {
        db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '711110101', ?, 33, 0, 0)",
                     {data});
    }
    int64_t encerramentos() { return db().scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (33,34)").asInt(); }
};

// RETORNA_ENTIDADE gives CODREZERE only for an entity with a budget row, so entity 3 gives 0. A
// null code, an unknown number, "", "0" and "1 OR 1=1" also give 0; the last one does not match
// every row.
TEST_F(MensalBase, RetornaEntidadeCodigoRezereDeQuemTemOrcamento) {
    empresa(1, 10);
    empresa(2, 20);
    empresa(3, 30, 0, false);  // no budget data
    empresa(4, std::nullopt);
    EXPECT_EQ(g->RETORNA_ENTIDADE("1"), 10);
    EXPECT_EQ(g->RETORNA_ENTIDADE("2"), 20);
    EXPECT_EQ(g->RETORNA_ENTIDADE("3"), 0);
    EXPECT_EQ(g->RETORNA_ENTIDADE("4"), 0);
    EXPECT_EQ(g->RETORNA_ENTIDADE("9"), 0);
    EXPECT_EQ(g->RETORNA_ENTIDADE(""), 0);
    EXPECT_EQ(g->RETORNA_ENTIDADE("0"), 0);
    EXPECT_EQ(g->RETORNA_ENTIDADE("1 OR 1=1"), 0);
}

// For one CODREZERE shared by several entities, the TIPO 1 entity is chosen even over lower
// numbers (5 over 1 and 2). With no TIPO 1 entity, the lowest number wins (6 over 7), and an
// unknown, empty or zero code gives 0.
TEST_F(MensalBase, RetornaEntidadeZorvPrefereTipoUmEDeixaSemFiltro) {
    empresa(1, 50, 2);
    empresa(2, 50, 0);
    empresa(5, 50, 1);  // TIPO 1 with a higher number
    empresa(6, 60, 3);
    empresa(7, 60, 2);
    EXPECT_EQ(g->RETORNA_ENTIDADE_ZORV("50"), 5);
    // The lookup filters CdsEntidade and removes the filter before it returns, so the set still
    // shows all five entities.
    EXPECT_FALSE(inst.dm().CdsEntidade.filtered());
    EXPECT_EQ(g->RETORNA_ENTIDADE_ZORV("60"), 6);  // none of TIPO 1: the first by number
    EXPECT_FALSE(inst.dm().CdsEntidade.filtered());
    EXPECT_EQ(g->RETORNA_ENTIDADE_ZORV("70"), 0);
    EXPECT_EQ(g->RETORNA_ENTIDADE_ZORV(""), 0);
    EXPECT_EQ(g->RETORNA_ENTIDADE_ZORV("0"), 0);
    EXPECT_FALSE(inst.dm().CdsEntidade.filtered());
    EXPECT_EQ(inst.dm().CdsEntidade.recordCount(), 5);
}

// CAMINHO reads REZERE.INI from inst.dir(), in the section named by the CNPJ. A missing file, key
// or section each yield an empty string, and the file here uses CRLF line ends.
TEST_F(MensalBase, CaminhoLeORezereIniAoLadoDoPrograma) {
    EXPECT_EQ(TGeracaoMensal::CAMINHO(kCnpj, "DIR2013"), "");  // no file
    testsupport::writeFile(inst.dir() / "REZERE.INI", std::string("[") + kCnpj +
                                                          "]\r\nDIR2013=C:\\XML\\\r\nSIAFI_CODIGO=X\r\n");
    EXPECT_EQ(TGeracaoMensal::CAMINHO(kCnpj, "DIR2013"), "C:\\XML\\");
    EXPECT_EQ(TGeracaoMensal::CAMINHO(kCnpj, "SIAFI_CODIGO"), "X");
    EXPECT_EQ(TGeracaoMensal::CAMINHO(kCnpj, "DIR2014"), "");
    EXPECT_EQ(TGeracaoMensal::CAMINHO("OUTRO", "DIR2013"), "");
}

// sql binds the "?" values and opens the shared QrGeral. It then adds a row named by lblarqatu,
// described by its first argument, with the record count as regs (two entities, so "2"), and
// leaves i on that row.
TEST_F(MensalBase, SqlLigaValoresEAnotaOPasso) {
    empresa(1, 10);
    empresa(2, 20);
    g->lblarqatu = "CONTAS CONTABEIS";
    g->sql("ENTIDADES", "SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA >= ?", {plat::Value(1)});
    ASSERT_EQ(g->lstArqs().size(), 1u);
    EXPECT_EQ(g->lstArqs()[0].nome, "CONTAS CONTABEIS");
    EXPECT_EQ(g->lstArqs()[0].regs, "2");
    EXPECT_EQ(g->lstArqs()[0].descricao, "ENTIDADES");
    EXPECT_EQ(g->lstArqs()[0].estado, ESTADO_PREENCHENDO);
    EXPECT_EQ(g->i, 0);
    EXPECT_EQ(inst.dm().QrGeral.recordCount(), 2);
    EXPECT_TRUE(g->Memo1.empty());
}

// A failing step is caught inside sql. It adds no row, marks the current row
// ESTADO_DADOS_INCORRETOS, writes "ERRO: " plus the engine's text to the memo, shows the same text
// in a warning box and leaves QrGeral closed.
TEST_F(MensalBase, SqlQueFalhaEAnotadoEMostradoNuncaLevantado) {
    g->lblarqatu = "CADASTROS";
    g->sql("PASSO 1", "SELECT EMPRESA FROM TABEMPRESA");
    ASSERT_NO_THROW(g->sql("PASSO 2", "SELECT COLUNA_AUSENTE FROM TABEMPRESA"));
    // No row of its own: the previous step's row shows the error.
    ASSERT_EQ(g->lstArqs().size(), 1u);
    EXPECT_EQ(g->lstArqs()[0].estado, ESTADO_DADOS_INCORRETOS);
    ASSERT_EQ(g->Memo1.Lines().size(), 1u);
    EXPECT_EQ(g->Memo1.Lines()[0].rfind("ERRO: ", 0), 0u);
    EXPECT_NE(g->Memo1.Lines()[0].find("COLUNA_AUSENTE"), std::string::npos);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, "Atenção");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
    EXPECT_EQ("ERRO: " + prompts.last().text, g->Memo1.Lines()[0]);
    EXPECT_FALSE(inst.dm().QrGeral.active());
    // The shared query is usable afterwards, without the failed step's parameters.
    g->sql("PASSO 3", "SELECT EMPRESA FROM TABEMPRESA");
    EXPECT_EQ(g->lstArqs().size(), 2u);
}

// ---- TRAVA_DIARIO -------------------------------------------------------------------

struct CasoTrava {
    const char* nome;
    int mes;
    std::optional<Date> antes;
    std::optional<Date> depois;
    bool mensagem;
};
void PrintTo(const CasoTrava& c, std::ostream* os) { *os << c.nome; }

struct TravaDiario : MensalBase, ::testing::WithParamInterface<CasoTrava> {};

// TRAVA_DIARIO moves the lock to the last day of month Mes of 2013, never to an earlier date. The
// box quotes the new date in Brazilian form.
TEST_P(TravaDiario, MoveATravaParaOFimDoMesNuncaParaTras) {
    const CasoTrava& c = GetParam();
    trava(c.antes);
    g->Mes = c.mes;
    g->TRAVA_DIARIO();
    EXPECT_EQ(travaGravada(), c.depois);
    if (c.mensagem) {
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().caption, "SEGURANÇA REZERE");
        EXPECT_EQ(prompts.last().icon, plat::Icon::Warning);
        EXPECT_EQ(prompts.last().text, "Trava de segurança contra alterações no DIÁRIO-REZERE foi alterada até \"" +
                                           c.depois->toBr() + "\"!");
    } else {
        EXPECT_TRUE(prompts.shown.empty());
    }
}

// Traces: month 3 with 15/03 gives 31/03 and a box, and 31/03 already in place still shows the
// box. Month 2 without a lock gives 28/02 but no box. Month 13 sets 31/12 only if a lock exists,
// and month 14 never changes it.
INSTANTIATE_TEST_SUITE_P(
    Casos, TravaDiario,
    ::testing::Values(
        CasoTrava{"MarcoComTravaEm15DeMarco", 3, Date{2013, 3, 15}, Date{2013, 3, 31}, true},
        CasoTrava{"FevereiroComTravaEmMarcoNaoVoltaAtras", 2, Date{2013, 3, 31}, Date{2013, 3, 31}, false},
        CasoTrava{"FevereiroSemTravaAte28", 2, std::nullopt, Date{2013, 2, 28}, false},
        CasoTrava{"MarcoComTravaNoMesmoDia", 3, Date{2013, 3, 31}, Date{2013, 3, 31}, true},
        // The original compared only months; whole dates let the new year go on.
        CasoTrava{"MarcoComTravaDoAnoAnterior", 3, Date{2012, 12, 31}, Date{2013, 3, 31}, true},
        CasoTrava{"DezembroComTravaDoAnoSeguinte", 12, Date{2014, 1, 31}, Date{2014, 1, 31}, false},
        CasoTrava{"Mes13SemTravaContinuaSem", 13, std::nullopt, std::nullopt, false},
        CasoTrava{"Mes13ComTravaVai31DeDezembro", 13, Date{2013, 11, 30}, Date{2013, 12, 31}, true},
        CasoTrava{"Mes13ComTravaDoAnoSeguinte", 13, Date{2014, 2, 28}, Date{2014, 2, 28}, false},
        CasoTrava{"Mes14NaoMuda", 14, Date{2013, 11, 30}, Date{2013, 11, 30}, false},
        CasoTrava{"Mes14SemTravaNaoMuda", 14, std::nullopt, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Reopening CdsCliente after the move shows the new lock (30/04), not the value it held when first
// opened.
TEST_F(MensalBase, OConjuntoDoClienteLeATravaNovaDepoisDeMovida) {
    trava(Date{2013, 3, 15});
    TDM::abre(inst.dm().CdsCliente);
    g->Mes = 4;
    g->TRAVA_DIARIO();
    TDM::abre(inst.dm().CdsCliente);
    EXPECT_EQ(inst.dm().CdsCliente.fieldByName("TRAVADIARIO").asDate(), (Date{2013, 4, 30}));
}

// ---- SEM_TRAVA_DIARIO ----------------------------------------------------------------

TEST_F(MensalBase, SemTravaDiarioRodaComATravaLevantadaEARepoe) {
    trava(Date{2013, 6, 30});
    encerramento(Date{2013, 6, 30});
    encerramento(Date{2013, 12, 31});
    std::optional<plat::Value> vista;
    g->SEM_TRAVA_DIARIO([&](plat::Transaction& tx) {
        plat::Database& d = inst.dm().Conexao.database();
        vista = d.scalar("SELECT TRAVADIARIO FROM CADCLI", {}, &tx);
        d.execute("DELETE FROM CONDIA_TCE WHERE IE IN (33,34) AND DATAE <> ?", {Date{2013, 12, 31}}, &tx);
    });
    ASSERT_TRUE(vista);
    EXPECT_TRUE(vista->isNull());
    EXPECT_EQ(travaGravada(), (Date{2013, 6, 30}));
    EXPECT_EQ(encerramentos(), 1);
    EXPECT_FALSE(inst.dm().Conexao.inTransaction());
}

// Without a lock the callback still runs, and NULL is what stays afterwards.
TEST_F(MensalBase, SemTravaDiarioSemTravaNaoEscreveTrava) {
    encerramento(Date{2013, 6, 30});
    g->SEM_TRAVA_DIARIO([&](plat::Transaction& tx) {
        inst.dm().Conexao.database().execute("DELETE FROM CONDIA_TCE", {}, &tx);
    });
    EXPECT_EQ(travaGravada(), std::nullopt);
    EXPECT_EQ(encerramentos(), 0);
}

// A failure inside the callback rolls back both the deletion and the lock's removal, then lets the
// DbError through.
TEST_F(MensalBase, ComandoQueFalhaDeixaTravaEEncerramentosComoEstavam) {
    trava(Date{2013, 6, 30});
    encerramento(Date{2013, 6, 30});
    encerramento(Date{2013, 12, 31});
    EXPECT_THROW(g->SEM_TRAVA_DIARIO([&](plat::Transaction& tx) {
        plat::Database& d = inst.dm().Conexao.database();
        d.execute("DELETE FROM CONDIA_TCE WHERE IE IN (33,34)", {}, &tx);
        d.execute("DELETE FROM TABELA_AUSENTE", {}, &tx);
    }),
                 plat::DbError);
    EXPECT_EQ(travaGravada(), (Date{2013, 6, 30}));
    EXPECT_EQ(encerramentos(), 2);
    EXPECT_FALSE(inst.dm().Conexao.inTransaction());
}

// A SilentAbort thrown inside undoes the deletion as well and is rethrown unchanged.
TEST_F(MensalBase, AbortoSilenciosoNoMeioTambemDesfazTudo) {
    trava(Date{2013, 6, 30});
    encerramento(Date{2013, 6, 30});
    EXPECT_THROW(g->SEM_TRAVA_DIARIO([&](plat::Transaction& tx) {
        inst.dm().Conexao.database().execute("DELETE FROM CONDIA_TCE", {}, &tx);
        throw plat::SilentAbort();
    }),
                 plat::SilentAbort);
    EXPECT_EQ(travaGravada(), (Date{2013, 6, 30}));
    EXPECT_EQ(encerramentos(), 1);
}

// With the global TRANSACAO already open, SEM_TRAVA_DIARIO works inside it. A failure undoes only
// its own part and leaves TRANSACAO active, with the earlier insert of entity 8 kept.
TEST_F(MensalBase, DentroDeTransacaoAbertaFalhaDesfazSoASuaParte) {
    trava(Date{2013, 6, 30});
    encerramento(Date{2013, 6, 30});
    plat::Database& d = inst.dm().Conexao.database();
    TRANSACAO = d.startTransaction();
    d.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (8, 'ANTES')", {}, &TRANSACAO);
    EXPECT_THROW(g->SEM_TRAVA_DIARIO([&](plat::Transaction& tx) {
        d.execute("DELETE FROM CONDIA_TCE", {}, &tx);
        d.execute("DELETE FROM TABELA_AUSENTE", {}, &tx);
    }),
                 plat::DbError);
    ASSERT_TRUE(TRANSACAO.active());
    // Seen inside the open transaction: the lock back, the entry kept.
    EXPECT_FALSE(d.scalar("SELECT TRAVADIARIO FROM CADCLI", {}, &TRANSACAO).isNull());
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM CONDIA_TCE", {}, &TRANSACAO).asInt(), 1);
    // A success inside it is the owner's to commit.
    g->SEM_TRAVA_DIARIO([&](plat::Transaction& tx) { d.execute("DELETE FROM CONDIA_TCE", {}, &tx); });
    ASSERT_TRUE(TRANSACAO.active());
    TRANSACAO.commit();
    // The global is reset to an empty transaction so that later tests find none open.
    TRANSACAO = plat::Transaction();
    EXPECT_EQ(travaGravada(), (Date{2013, 6, 30}));
    EXPECT_EQ(encerramentos(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = 8").asInt(), 1);
}

// Lines held back reach the screen at once, in order, with the ones put
// among them later.
TEST_F(MensalRegras, LinhasRetidasChegamATelaComAsIntercaladas) {
    // Collects only the memo lines that reached the screen, without their "erro:" tag.
    auto erros = [&] {
        std::vector<std::string> r;
        for (const std::string& e : tela.eventos)
            if (e.rfind("erro:", 0) == 0) r.push_back(e.substr(5));
        return r;
    };
    g.Memo1.Add("a");
    // Retem holds new lines back from the screen while still storing them in the memo.
    g.Memo1.Retem();
    g.Memo1.Add("b");
    g.Memo1.Add("c");
    // Positions count lines from 1, so 3 goes after "c" and 2 after "b". Lines with the same
    // position keep their given order (c2 before c3), and a position past the end (9) appends.
    g.Memo1.Intercala({{3, "c2"}, {2, "b2"}, {3, "c3"}, {9, "fim"}});
    const std::vector<std::string> todas{"a", "b", "b2", "c", "c2", "c3", "fim"};
    EXPECT_EQ(g.Memo1.Lines(), todas);
    EXPECT_EQ(erros(), std::vector<std::string>{"a"});
    // Solta sends every held line to the screen at once, in memo order; after that each Add
    // reaches the screen directly.
    g.Memo1.Solta();
    EXPECT_EQ(erros(), todas);
    g.Memo1.Add("depois");
    EXPECT_EQ(erros().back(), "depois");
}

}  // namespace
}  // namespace geracao_mensal_teste
