/*
 * Drives TGeracaoMensal's generate action with its document writers replaced by recorders, and
 * checks what a run refuses, the order of its steps, what it records in DESCRITOR and the diary
 * lock date, its final message, and how cancel, abort and errors unwind. SetUp builds a client
 * installation with one entity, a REZERE.INI pointing at an empty output folder, month 5 and
 * package 0 with all four documents asked. Each test then changes one thing and clicks. The
 * recorders and the conta-corrente hook push their names into one shared list, which is how order
 * is compared. Static flags and hooks are cleared in SetUp and TearDown so one test's settings
 * never reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/trata_erro.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/silentabort.h"
#include "support/instalacao.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"

namespace driver_mensal_teste {
namespace {

namespace fs = std::filesystem;
using plat::Date;
using testsupport::ScriptedProgress;
using testsupport::ScriptedPrompts;

// Names the REZERE.INI section that ini writes and is copied into CGC_MUNICIPIO by SetUp.
constexpr const char* kCnpj = "12.345.678/0001-90";
// The municipality's entry: its code starts at the 30th character.
constexpr const char* kSiafi = "SAO PAULO DO TESTE - SP       7107";

// Turns each screen call into a word so tests compare sequences; a clean run gives "relogio on",
// "cancelar", "relogio off", "gerar".
struct TelaGravada : TTelaMensal {
    std::vector<std::string> eventos;
    void mostraGerar(bool v) override { eventos.push_back(v ? "gerar" : "cancelar"); }
    void relogio(bool v) override { eventos.push_back(v ? "relogio on" : "relogio off"); }
    void abreTipoPacote() override { eventos.push_back("tipo"); }
    void mostraLogErros() override { eventos.push_back("log erros"); }
};

// The writers replaced by recorders: each call is noted, and what it does
// (write its file, log a problem, ask for a cancel, throw) is the test's.
struct GeracaoGravada : TGeracaoMensal {
    using TGeracaoMensal::TGeracaoMensal;
    // Points at the fixture's shared list; it must be set before a click, since every override
    // writes through it.
    std::vector<std::string>* chamadas = nullptr;
    // Each hook decides the writer's result, true meaning its file was written; an empty hook
    // reports success. aoContabil always receives an empty string.
    std::function<bool(const std::string&)> aoCadastros, aoContabil, aoConciliacao;

    // The re-send flag is appended, so "cadastros N" is the month's file and "cadastros S" the
    // re-send file.
    bool cadastros(const std::string& reenvio) override {
        chamadas->push_back("cadastros " + reenvio);
        return aoCadastros ? aoCadastros(reenvio) : true;
    }
    bool ContasContabeis() override {
        chamadas->push_back("ContasContabeis");
        return aoContabil ? aoContabil("") : true;
    }
    // The run passes the month's last day as dd.mm.yyyy, e.g. "31.05.2013" for May.
    bool Conciliacao(const std::string& data) override {
        chamadas->push_back("Conciliacao " + data);
        return aoConciliacao ? aoConciliacao(data) : true;
    }
};

// A loader window that only notes it was shown and reports 1 from ShowModal.
struct JanelaGravada : TJanelaModal {
    std::vector<std::string>* chamadas;
    explicit JanelaGravada(std::vector<std::string>* c) : chamadas(c) {}
    int ShowModal() override {
        chamadas->push_back("ShowModal");
        return 1;
    }
};

struct Driver : ::testing::Test {
    ScriptedPrompts prompts;
    ScriptedProgress progresso;
    testsupport::Instalacao inst;
    TelaGravada tela;
    std::vector<std::string> chamadas;
    // Created in SetUp after the database and REZERE.INI exist.
    std::unique_ptr<GeracaoGravada> g;
    // Output folder; tests expect it still empty whenever nothing should have been written.
    fs::path saida;

    void SetUp() override {
        // Static state is cleared first so flags left by an earlier test do not change this one's
        // run.
        TGeracaoMensal::LIMPA_GLOBAIS();
        inst.cliente();
        CGC_MUNICIPIO = kCnpj;
        saida = inst.dir() / "saida";
        fs::create_directories(saida);
        // The folder is given with a trailing slash.
        ini(saida.string() + "/", kSiafi);
        // Entity 1 with REZERE code 10, which later tests share with other entities.
        empresa(1, 10);
        // The previous exercise is not asked for unless a test wants it.
        db().execute("UPDATE CADCLI SET CONSIDERA_ANOANT = 'N'");
        // The screen recorder goes in as the window, so every screen event is captured; the third
        // argument is left null.
        g = std::make_unique<GeracaoGravada>(inst.dm(), &tela, nullptr, &progresso);
        g->chamadas = &chamadas;
        TGeracaoMensal::EMPRESA_SELECIONADA = "1";
        g->Mes = 5;
        g->TipoPacote = 0;
        g->Documentos = {true, true, true, true};
        // The conta-corrente writer is a registered hook, not an override; it records
        // "contasCorrentes" and returns aoCorrente's answer, or true when none is set.
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES([this](TGeracaoMensal&) {
            chamadas.push_back("contasCorrentes");
            return aoCorrente ? aoCorrente() : true;
        });
    }
    void TearDown() override {
        // Hooks are unregistered so nothing later calls into this fixture once it is destroyed.
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
        TGeracaoMensal::REGISTRA_JANELA("TFrmCarregaXML", nullptr);
        TGeracaoMensal::LIMPA_GLOBAIS();
        CGC_MUNICIPIO.clear();
    }
    // Read by the conta-corrente hook at click time, so a test may set it any time before
    // clicking.
    std::function<bool()> aoCorrente;

    plat::Database& db() { return inst.db(); }
    // Writes REZERE.INI with CRLF line ends; an empty dir or siafi leaves that key out, which is
    // how refusal cases remove them.
    void ini(const std::string& dir, const std::string& siafi) {
        std::string t = std::string("[") + kCnpj + "]\r\n";
        if (!dir.empty()) t += "DIR2013=" + dir + "\r\n";
        if (!siafi.empty()) t += "SIAFI_CODIGO=" + siafi + "\r\n";
        testsupport::writeFile(inst.dir() / "REZERE.INI", t);
    }
    // Each entity also gets a DESDIS row with FICHA ten times its number; nullopt inserts a NULL
    // REZERE code.
    void empresa(int numero, std::optional<int> codrezere, int tipo = 0) {
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (?, ?, ?, ?)",
                     {numero, "ENTIDADE " + std::to_string(numero),
                      codrezere ? plat::Value(*codrezere) : plat::Value(), tipo});
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA) VALUES (?, ?, 0, 'N')", {numero * 10, numero});
    }
    // A closing entry of IE 33 for UG 1 on the given date.
    void encerramento(Date data) {
        db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '711110101', ?, 33, 0, 0)",
                     {data});
    }
    // Counts closing entries, IE 33 or 34, of every entity and date.
    int64_t encerramentos() { return db().scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (33,34)").asInt(); }
    void descritor(int entidade, const std::string& mes, const std::string& exerc, const std::string& tipo) {
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (?, ?, ?, ?)",
                     {entidade, mes, exerc, tipo});
    }
    // DESCRITOR as "entity MM exercise kind" lines, ordered.
    std::vector<std::string> registro() {
        // Sorted by all four columns, so "1 04 2013 CONTABIL" comes before "1 05 2013 CADASTRO".
        std::vector<std::string> r;
        const plat::ResultSet rs =
            db().select("SELECT ENTIDADE_ZORV, MES, EXERC, TIPO FROM DESCRITOR ORDER BY 1, 2, 3, 4");
        for (size_t k = 0; k < rs.rows.size(); ++k)
            r.push_back(rs.at(k, "ENTIDADE_ZORV").asString() + " " + rs.at(k, "MES").asString() + " " +
                        rs.at(k, "EXERC").asString() + " " + rs.at(k, "TIPO").asString());
        return r;
    }
    // A NULL lock becomes nullopt, so comparing it with a date fails rather than reading a
    // default.
    std::optional<Date> trava() {
        const plat::Value v = db().scalar("SELECT TRAVADIARIO FROM CADCLI");
        if (v.isNull()) return std::nullopt;
        return v.asDate();
    }
    // Searches every prompt shown, not only the last.
    bool mostrou(const std::string& texto) {
        for (const auto& t : prompts.texts())
            if (t == texto) return true;
        return false;
    }
};

// ---- refusals -------------------------------------------------------------------------

struct CasoRecusa {
    const char* nome;
    // Applied after the common setup and before the click.
    std::function<void(Driver&)> prepara;
    // Exact text the last prompt must show.
    const char* mensagem;
    // The clean-up of off-date closings comes before the later checks only.
    bool limpaEncerramentos;
};
// Lets gtest print the case name instead of the struct's bytes.
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

struct Recusas : Driver, ::testing::WithParamInterface<CasoRecusa> {};

// Common setup: a CADASTRO row for May, an off-date closing and a lock of 30 April. A refusal must
// leave all three as they were, except the closing when the case reaches the clean-up.
TEST_P(Recusas, MensagemENadaGeradoNemRegistrado) {
    const CasoRecusa& c = GetParam();
    descritor(1, "05", "2013", "CADASTRO");
    encerramento(Date{2013, 6, 30});  // off-date closing
    db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {Date{2013, 4, 30}});
    c.prepara(*this);
    const size_t antes = prompts.shown.size();

    g->btngerarClick();

    // A refusal must show at least one new prompt.
    ASSERT_GT(prompts.shown.size(), antes);
    EXPECT_EQ(prompts.last().text, c.mensagem);
    // No writer and no conta-corrente hook was called.
    EXPECT_TRUE(chamadas.empty());
    EXPECT_TRUE(fs::is_empty(saida));
    EXPECT_EQ(registro(), std::vector<std::string>{"1 05 2013 CADASTRO"});
    EXPECT_EQ(trava(), (Date{2013, 4, 30}));
    // Cases refused before the clean-up keep the off-date closing; later ones lose it.
    EXPECT_EQ(encerramentos(), c.limpaEncerramentos ? 0 : 1);
    // The run never started: the generate button was never hidden.
    EXPECT_EQ(std::count(tela.eventos.begin(), tela.eventos.end(), "cancelar"), 0);
}

// Each case breaks one precondition; the first two are refused before the off-date closings are
// cleared, all the rest after.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Recusas,
    ::testing::Values(
        CasoRecusa{"SemMes", [](Driver& d) { d.g->Mes = 0; }, "Informe o mês de referência!", false},
        CasoRecusa{"SemEntidade", [](Driver&) { TGeracaoMensal::EMPRESA_SELECIONADA = "  "; },
                   "Selecione a Entidade para Gerar o Movimento Isolado!!!", false},
        CasoRecusa{"EntidadeSemCodigoRezere", [](Driver& d) { d.empresa(2, std::nullopt); },
                   "Existem empresas sem especificação do codigo rezere fornecido pelo TCE. Entre na opção "
                   "\"Configurações Iniciais\" e informe o codigo Rezere de cada uma das entidades existentes!",
                   true},
        CasoRecusa{"SemCodigoSiafi", [](Driver& d) { d.ini(d.saida.string() + "/", "SAO PAULO"); },
                   "O código SIAFI não foi definido! Entre nas configurações iniciais e informe o código SIAFI do "
                   "município!",
                   true},
        CasoRecusa{"SemEntidadeContabil", [](Driver& d) { d.db().execute("UPDATE CADCLI SET EMPRESA = NULL"); },
                   "A entidade contábil não foi definida! Entre no módulo Orçamento ou Contas no menu "
                   "\"Parametros\" \"Informações da Entidade\" e especifique a Entidade Contábil referente a este "
                   "controle contábil!",
                   true},
        CasoRecusa{"SemDiretorio", [](Driver& d) { d.ini("", kSiafi); },
                   "O diretório  onde serão salvos os arquivos XML não foi especificado! Entre na opção "
                   "\"Configurações Iniciais\" e  especifique!",
                   true},
        CasoRecusa{"DiretorioAusenteNaoCriado",
                   [](Driver& d) {
                       // The folder is missing, and the scripted No to the run's question makes it
                       // cancel instead of going on.
                       d.ini((d.inst.dir() / "nao_existe").string() + "/", kSiafi);
                       d.prompts.answers = {plat::Answer::No};
                   },
                   "Operação cancelada, devido o diretório onde serão salvos os arquivos xml, não existir!", true},
        CasoRecusa{"SemTipoDePacote", [](Driver& d) { d.g->TipoPacote = -1; },
                   "Informe o tipo de pacote a ser gerado!", true},
        CasoRecusa{"DezembroSemFinalizacao", [](Driver& d) { d.g->Mes = 12; },
                   "Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!", true},
        CasoRecusa{"JaneiroSemAbertura", [](Driver& d) { d.g->Mes = 1; },
                   "Devido a mudanças de Estrutura e Acertos de Eventos Contábeis efetue a atualização do "
                   "\"Diário PCASP\" e dos \"Eventos Contábeis\" e efetue novamente o lançamento de abertura do "
                   "Rezere!!!",
                   true},
        CasoRecusa{"JaneiroEventos54",
                   [](Driver& d) {
                       // January needs an opening entry in PCASP_LOG; JaneiroSemAbertura, with
                       // none, is refused.
                       d.g->Mes = 1;
                       // Event version 54 is below what the message asks for.
                       d.db().execute("INSERT INTO PCASP_LOG (SEQ, REF, VRS_EVENTO, VRS_EXE, TIPO_LANC) VALUES "
                                      "(1, '00', 54, '8.21.16.47', 'ABERTURA INICIAL')");
                   },
                   "A Abertura do Rezere foi efetuada com uma Versão dos Eventos Contábeis inferior ao "
                   "recomendado!!!\rEfetue a atualização dos Eventos Contábeis para a Vrs. 8.21.16.55 ou superior "
                   "e efetue a abertura novamente!!!",
                   true},
        CasoRecusa{"JaneiroVersaoQueNaoEDigitosEPontos",
                   [](Driver& d) {
                       d.g->Mes = 1;
                       // A program version holding a letter is refused with the journal-version
                       // message.
                       d.db().execute("INSERT INTO PCASP_LOG (SEQ, REF, VRS_EVENTO, VRS_EXE, TIPO_LANC) VALUES "
                                      "(1, '00', 55, '8.21.x', 'ABERTURA INICIAL')");
                   },
                   "A Abertura do Rezere foi efetuada com uma Versão do Diário PCASP inferior ao "
                   "recomendado!!!\rEfetue a atualização dos Diário PCASP para a Vrs. 8.21.16.47 ou superior e "
                   "efetue a abertura novamente!!!",
                   true},
        CasoRecusa{"JaneiroVersao8_21_2_0",
                   [](Driver& d) {
                       d.g->Mes = 1;
                       d.db().execute("INSERT INTO PCASP_LOG (SEQ, REF, VRS_EVENTO, VRS_EXE, TIPO_LANC) VALUES "
                                      "(1, '00', 60, '8.21.2.0', 'ABERTURA INICIAL')");
                   },
                   "A Abertura do Rezere foi efetuada com uma Versão do Diário PCASP inferior ao "
                   "recomendado!!!\rEfetue a atualização dos Diário PCASP para a Vrs. 8.21.16.47 ou superior e "
                   "efetue a abertura novamente!!!",
                   true}),
    [](const auto& info) { return std::string(info.param.nome); });

// The missing package type makes the run open the package-type list as its last screen event.
TEST_F(Driver, SemTipoAbreALista) {
    g->TipoPacote = -1;
    g->btngerarClick();
    EXPECT_EQ(tela.eventos.back(), "tipo");
}

// Without the trial balance and conta-corrente, January runs with no opening entry; registers come
// first and the reconciliation receives 31.01.2013.
TEST_F(Driver, JaneiroSoComCadastrosEConciliacaoNaoPedeAbertura) {
    g->Mes = 1;
    g->Documentos = {true, false, false, true};
    g->btngerarClick();
    EXPECT_EQ(chamadas, (std::vector<std::string>{"cadastros N", "Conciliacao 31.01.2013"}));
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_SUCESSO);
}

// ---- order ---------------------------------------------------------------------------------

TEST_F(Driver, OrdemDosPassosEPerguntaDoReenvio) {
    // A supplier marked for re-send in month 5 makes the run ask; Yes adds "cadastros S" right
    // after the month's registers file.
    db().execute("INSERT INTO DESFOR (CODIF, NOME, REENVIO, TIPOREENVIO) VALUES (1, 'F', 5, 'INCLUSAO')");
    prompts.answers = {plat::Answer::Yes};
    g->btngerarClick();
    // Order: registers, re-send, trial balance, conta-corrente, reconciliation.
    EXPECT_EQ(chamadas, (std::vector<std::string>{"cadastros N", "cadastros S", "ContasContabeis", "contasCorrentes",
                                                  "Conciliacao 31.05.2013"}));
    ASSERT_GE(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text,
              "Deseja Gerar o Arquivo de Reenvio dos Cadastros Contábeis referente ao Mês de Maio?");
    // The re-send question defaults to No.
    EXPECT_EQ(prompts.shown[0].defaultAnswer, plat::Answer::No);
    // The clock and the cancel button show during the run, and the generate button returns at its
    // end.
    EXPECT_EQ(tela.eventos, (std::vector<std::string>{"relogio on", "cancelar", "relogio off", "gerar"}));
}

TEST_F(Driver, ReenvioRecusadoNaoGeraOArquivoDeReenvio) {
    // An expense marked for re-send; answering No leaves only the month's registers file.
    db().execute("INSERT INTO DESPES (PKEMP, REENVIO, TIPOREENVIO) VALUES (1, 5, 'ALTERACAO')");
    prompts.answers = {plat::Answer::No};
    g->Documentos = {true, false, false, false};
    g->btngerarClick();
    EXPECT_EQ(chamadas, std::vector<std::string>{"cadastros N"});
}

// In month 14 the conta-corrente runs before the trial balance.
TEST_F(Driver, Mes14ContaCorrentePrimeiro) {
    g->Mes = 14;
    g->Documentos = {false, true, true, false};
    g->btngerarClick();
    EXPECT_EQ(chamadas, (std::vector<std::string>{"contasCorrentes", "ContasContabeis"}));
}

TEST_F(Driver, Mes14ErroNoDetalhamentoImpedeOBalancete) {
    g->Mes = 14;
    g->Documentos = {false, true, true, false};
    // A failing conta-corrente that logs a line stops the run before the trial balance; with no
    // file written, the end message is MSG_NENHUM_ARQUIVO.
    aoCorrente = [this] {
        g->Memo1.Add("ERRO NO DETALHAMENTO");
        return false;
    };
    g->btngerarClick();
    EXPECT_EQ(chamadas, std::vector<std::string>{"contasCorrentes"});
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_NENHUM_ARQUIVO);
}

// ---- recording -----------------------------------------------------------------------------

TEST_F(Driver, ExecucaoLimpaRegistraUmaVezPorTipoESegundaNadaAcrescenta) {
    descritor(1, "04", "2013", "CONTABIL");  // another month stays
    db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {Date{2013, 4, 30}});
    g->Documentos = {true, true, false, true};
    // Three documents asked; each kind gets one May row, April's row is kept, the lock moves to 31
    // May and the last prompt carries the "SEGURANÇA REZERE" caption.
    g->btngerarClick();
    const std::vector<std::string> esperado{"1 04 2013 CONTABIL", "1 05 2013 CADASTRO", "1 05 2013 CONCILIA",
                                            "1 05 2013 CONTABIL"};
    EXPECT_EQ(registro(), esperado);
    EXPECT_EQ(prompts.last().caption, "SEGURANÇA REZERE");
    EXPECT_TRUE(mostrou(TGeracaoMensal::MSG_SUCESSO));
    EXPECT_EQ(trava(), (Date{2013, 5, 31}));

    // A second identical run must add no duplicate rows.
    g->btngerarClick();
    EXPECT_EQ(registro(), esperado);
}

TEST_F(Driver, CodigoRezereRegistraCadaEntidadeDoCodigo) {
    // With ADP_TIPOBALANC 'G' the entities sharing a REZERE code are recorded together: 1 and 2
    // share code 10 and both get a row, while 3 with code 30 gets none.
    db().execute("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    empresa(2, 10);
    empresa(3, 30);
    g->Documentos = {true, false, false, false};
    g->btngerarClick();
    EXPECT_EQ(registro(), (std::vector<std::string>{"1 05 2013 CADASTRO", "2 05 2013 CADASTRO"}));
}

// The off-date closings of entities 1 and 2, both of code 10, are removed, and entity 3's stays,
// as does entity 1's closing of 31 December; two rows remain.
TEST_F(Driver, CodigoRezereLimpaOsEncerramentosForaDeDataDeTodasAsEntidadesDoCodigo) {
    db().execute("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    empresa(2, 10);
    empresa(3, 30);
    for (int ug : {1, 2, 3})
        db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (?, '711110101', ?, 34, 0, 0)",
                     {ug, Date{2013, 6, 30}});
    encerramento(Date{2013, 12, 31});  // the year's own closing stays
    g->TipoPacote = -1;                // refused after the clean-up
    g->btngerarClick();
    const plat::ResultSet r = db().select("SELECT UG, DATAE FROM CONDIA_TCE WHERE IE IN (33,34) ORDER BY UG, DATAE");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.at(0, "UG").asInt(), 1);
    EXPECT_EQ(r.at(0, "DATAE").asDate(), (Date{2013, 12, 31}));
    EXPECT_EQ(r.at(1, "UG").asInt(), 3);
}

// The registers writer logs a line yet reports its file written; any log line stops the following
// steps.
TEST_F(Driver, LinhaDeErroParaOsPassosSeguintesENadaRegistra) {
    descritor(1, "05", "2013", "CONTABIL");
    db().execute("UPDATE CADCLI SET TRAVADIARIO = ?", {Date{2013, 4, 30}});
    g->aoCadastros = [this](const std::string&) {
        g->Memo1.Add("FORNECEDOR SEM DOCUMENTO");
        return true;
    };
    g->btngerarClick();
    EXPECT_EQ(chamadas, std::vector<std::string>{"cadastros N"});
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_COM_ERROS);
    // The error log is opened third from the end of the screen events.
    EXPECT_EQ(tela.eventos[tela.eventos.size() - 3], "log erros");
    // The untouched kind keeps its row; the registers' row was taken away.
    EXPECT_EQ(registro(), std::vector<std::string>{"1 05 2013 CONTABIL"});
    EXPECT_EQ(trava(), (Date{2013, 4, 30}));
}

TEST_F(Driver, ArquivoNaoGravadoNaoERegistrado) {
    // A writer that says its file was not written is not recorded, even
    // with nothing in the log.
    g->Documentos = {true, true, false, false};
    // Reports the file unwritten without logging anything.
    g->aoContabil = [](const std::string&) { return false; };
    g->btngerarClick();
    // Only the registers file, which reported success, is recorded.
    EXPECT_EQ(registro(), std::vector<std::string>{"1 05 2013 CADASTRO"});
}

TEST_F(Driver, FalhaAoGravarODescritorDesfazTudo) {
    g->Documentos = {true, true, false, false};
    // The database refuses the second kind's row: the first goes back with it.
    db().execute("ALTER TABLE DESCRITOR ADD CONSTRAINT CK_TESTE CHECK (TIPO <> 'CONTABIL')");
    g->btngerarClick();
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_ERRO_DESCRITOR);
    EXPECT_EQ(prompts.last().caption, "Erro");
    EXPECT_EQ(prompts.last().icon, plat::Icon::Error);
    // Both rows are rolled back and the global transaction is no longer active.
    EXPECT_TRUE(registro().empty());
    EXPECT_FALSE(TRANSACAO.active());
}

// ---- the end of a run with errors ---------------------------------------------------------------

// What the run wrote decides the words, never what lies in the folder.
struct CasoFimComErros {
    // Case name, printed by PrintTo.
    const char* nome;
    bool cadastrosGrava;  // the month's registers file written
    bool reenvio;         // marks of the month, the re-send file written on Yes
    const char* mensagem;
};
void PrintTo(const CasoFimComErros& c, std::ostream* os) { *os << c.nome; }

struct FimComErros : Driver, ::testing::WithParamInterface<CasoFimComErros> {};

TEST_P(FimComErros, DizSeAlgumArquivoFoiGerado) {
    const CasoFimComErros& c = GetParam();
    // An earlier run's file of the same name is no file of this run.
    testsupport::writeFile(saida / "BALANCETE-ISOLADO_2013_05_Maio_Cadastros-Contabeis_A.XML", "<antigo/>");
    // A VINCODIGO row marked for re-send in month 5 makes the run offer the re-send file.
    if (c.reenvio) db().execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, REENVIO) VALUES ('001', '001', 5)");
    g->Documentos = {true, true, false, false};
    g->aoCadastros = [&](const std::string& reenvio) {
        // The re-send call writes with no log line; the month's call logs an error and returns the
        // case's flag.
        if (reenvio == "S") return true;
        g->Memo1.Add("FORNECEDOR SEM DOCUMENTO");
        return c.cadastrosGrava;
    };
    g->btngerarClick();
    EXPECT_EQ(prompts.last().text, c.mensagem);
    EXPECT_EQ(tela.eventos[tela.eventos.size() - 3], "log erros");
    EXPECT_TRUE(registro().empty());
}

// Only when neither file was written does the message say none was generated.
INSTANTIATE_TEST_SUITE_P(
    Tabela, FimComErros,
    ::testing::Values(CasoFimComErros{"NadaGravado", false, false, TGeracaoMensal::MSG_NENHUM_ARQUIVO},
                      CasoFimComErros{"CadastrosGravados", true, false, TGeracaoMensal::MSG_COM_ERROS},
                      CasoFimComErros{"SoOReenvioGravado", false, true, TGeracaoMensal::MSG_COM_ERROS}),
    [](const auto& info) { return std::string(info.param.nome); });

// The joint package refused for another entity's missing file writes nothing.
TEST_F(Driver, ConjuntoRecusadoPorEntidadeSemArquivoNadaGerou) {
    // Entity 5 generates its own file ('S'); none exists for May, so the joint package is refused
    // before any writer runs.
    db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (5, 'CAMARA', 50, 2, "
                 "'S')");
    // A planted file with a joint-balance name does not count as written.
    testsupport::writeFile(saida / "BALANCETE-CONJUNTO-05-2013.XML", "<antigo/>");
    g->TipoPacote = 1;
    g->Documentos = {false, true, true, false};
    descritor(1, "14", "2012", "CORRENTE");
    g->btngerarClick();
    EXPECT_TRUE(chamadas.empty());
    ASSERT_FALSE(g->Memo1.empty());
    EXPECT_EQ(g->Memo1.Lines()[0],
              "XML Conta-Contábil Isolado da Entidade 5-CAMARA não foi gerado para o Mês de Referencia");
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_NENHUM_ARQUIVO);
    // The constant's text is pinned here as well.
    EXPECT_EQ(prompts.last().text,
              "Nenhum arquivo foi gerado, verifique os erros encontrados na aba \"Log Erros\"!");
}

// ---- stand-ins -------------------------------------------------------------------------------

struct CasoIndisponivel {
    const char* nome;
    // Index into both Documentos and DOCUMENTOS.
    int documento;
};
void PrintTo(const CasoIndisponivel& c, std::ostream* os) { *os << c.nome; }

struct Indisponiveis : Driver, ::testing::WithParamInterface<CasoIndisponivel> {};

TEST_P(Indisponiveis, NuncaRegistradoComSuaLinhaDeErro) {
    const int d = GetParam().documento;
    // With the hook cleared the base class has no conta-corrente writer to call.
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
    // The base class itself, not the recorder, so its own writers run.
    TGeracaoMensal base(inst.dm(), &tela, nullptr, &progresso);
    base.Mes = 5;
    base.TipoPacote = 0;
    // Every slot false, then only the case's slot is asked.
    base.Documentos = {};
    base.Documentos[size_t(d)] = true;
    base.btngerarClick();
    // Exactly one log line: the not-available message for that document.
    ASSERT_EQ(base.Memo1.Lines().size(), 1u);
    EXPECT_EQ(base.Memo1.Lines()[0],
              std::string("XML ") + TGeracaoMensal::DOCUMENTOS[d] + " não foi gerado: geração não disponível.");
    ASSERT_EQ(base.lstArqs().size(), 1u);
    // The run's file list holds one entry, marked with problems.
    EXPECT_EQ(base.lstArqs()[0].estado, ESTADO_PROBLEMAS);
    EXPECT_TRUE(registro().empty());
    EXPECT_TRUE(fs::is_empty(saida));
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_NENHUM_ARQUIVO);
}

// Only slot 2, the conta-corrente, is listed.
INSTANTIATE_TEST_SUITE_P(Tabela, Indisponiveis,
                         ::testing::Values(CasoIndisponivel{"ContaCorrente", 2}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- previous exercise ------------------------------------------------------------------------

TEST_F(Driver, SemEncerramentoAnteriorAbreOCarregadorENadaRegistra) {
    db().execute("UPDATE CADCLI SET CONSIDERA_ANOANT = 'S'");
    std::vector<TParametrosJanela> abertas;
    // The loader window is built by name through this factory; it checks that the running
    // generator is the owner passed in and keeps the parameters.
    TGeracaoMensal::REGISTRA_JANELA("TFrmCarregaXML", [&](TGeracaoMensal& dono, const TParametrosJanela& v) {
        EXPECT_EQ(&dono, g.get());
        abertas.push_back(v);
        return std::make_unique<JanelaGravada>(&chamadas);
    });
    g->Documentos = {false, false, true, false};
    g->btngerarClick();
    ASSERT_EQ(abertas.size(), 1u);
    // The loader is opened with Tag 2 and XMLANTERIOR set.
    EXPECT_EQ(abertas[0].Tag, 2);
    EXPECT_TRUE(abertas[0].XMLANTERIOR);
    EXPECT_EQ(chamadas, std::vector<std::string>{"ShowModal"});
    // The log holds only the previous-exercise message, and no descriptor row is written.
    EXPECT_EQ(g->Memo1.Lines(), std::vector<std::string>{TGeracaoMensal::MSG_ANO_ANTERIOR});
    EXPECT_TRUE(registro().empty());
    EXPECT_TRUE(mostrou(TGeracaoMensal::MSG_ANO_ANTERIOR));
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_NENHUM_ARQUIVO);
}

TEST_F(Driver, ComEncerramentoAnteriorGeraSemPerguntar) {
    db().execute("UPDATE CADCLI SET CONSIDERA_ANOANT = 'S'");
    // A 2012 month-14 CORRENTE row counts as the previous exercise's closing, so the run writes
    // without opening the loader and both rows remain.
    descritor(1, "14", "2012", "CORRENTE");
    g->Documentos = {false, false, true, false};
    g->btngerarClick();
    EXPECT_EQ(chamadas, std::vector<std::string>{"contasCorrentes"});
    EXPECT_EQ(registro(), (std::vector<std::string>{"1 05 2013 CORRENTE", "1 14 2012 CORRENTE"}));
}

TEST_F(Driver, ConjuntoSemOArquivoDeOutraEntidade) {
    // Entity 5 ('N') has its file loaded rather than generated, so its absence reads "não foi
    // carregado".
    db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (5, 'CAMARA', 50, 2, "
                 "'N')");
    // Entity 6, extinct in January 2013, is left out of the May check.
    db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, DATA_EXT) VALUES (6, 'EXTINTA', 60, 2, ?)",
                 {Date{2013, 1, 31}});
    g->TipoPacote = 1;
    g->Documentos = {false, true, false, false};
    g->btngerarClick();
    EXPECT_TRUE(chamadas.empty());
    EXPECT_EQ(g->Memo1.Lines(), std::vector<std::string>{
                                    "XML Conta-Contábil Isolado da Entidade 5-CAMARA não foi carregado para o Mês de "
                                    "Referencia"});
    EXPECT_TRUE(registro().empty());
}

TEST_F(Driver, ConjuntoPorCodigoRezereContaCorrenteIncluiEntidadesSemCodigo) {
    db().execute("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    descritor(1, "14", "2012", "CORRENTE");
    const char* outras = "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (?, ?, ?, 2, ?)";
    // Entity 5 generates its own files.
    db().execute(outras, {5, "INSTITUTO", 50, "S"});
    // Entity 7 has no REZERE code and is loaded.
    db().execute(outras, {7, "FUNDO", plat::Value(), "N"});
    // Entity 8 shares entity 1's code 10 and is never reported.
    db().execute(outras, {8, "MESMO CODIGO", 10, "N"});
    g->TipoPacote = 1;
    g->Documentos = {false, true, true, false};
    g->btngerarClick();
    EXPECT_TRUE(chamadas.empty());
    // The trial balance's check leaves out the entity without a code; the
    // conta-corrente's takes it in.
    EXPECT_EQ(g->Memo1.Lines(),
              (std::vector<std::string>{
                  "XML Conta-Contábil Isolado da Entidade 5-INSTITUTO não foi gerado para o Mês de Referencia",
                  "XML Conta-Corrente Isolado da Entidade 5-INSTITUTO não foi gerado para o Mês de Referencia",
                  "XML Conta-Corrente Isolado da Entidade 7-FUNDO não foi carregado para o Mês de Referencia"}));
    // No May row is written; only the planted 2012 row remains.
    EXPECT_EQ(registro(), std::vector<std::string>{"1 14 2012 CORRENTE"});
}

// ---- month 13 --------------------------------------------------------------------------------

TEST_F(Driver, Encerramento13ContaZeradaComDetalhamentoComSaldo) {
    // In month 13 an account whose debits equal its credits has zero balance, yet both detail
    // tables hold it with a closing of 5: one line per table, between two lines of 126 '='.
    g->Mes = 13;
    g->Documentos = {false, true, false, false};
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '111110100', ?, 1, 10, 10)",
                 {Date{2013, 3, 1}});
    for (const char* t : {"ADP_CCR_DISPONIBILIDADE", "ADP_CCR_BANCARIO"})
        db().execute(std::string("INSERT INTO ") + t +
                         " (ENTIDADE_ZORV, MES, EXERC, CONTACONTABIL, SALDOFINAL) VALUES (1, '13', '2013', "
                         "'111110100', 5)");
    g->btngerarClick();
    const std::string igual(126, '=');
    const std::string l = "CONTA CONTÁBIL 111110100 COM SALDO 0.00 POSSUI DETALHAMENTO COM SALDO QUE DEVE SER "
                          "ZERADA ANTES DE ENVIAR O ENCERRAMENTO 13. ";
    EXPECT_EQ(g->Memo1.Lines(), (std::vector<std::string>{igual, l, l, igual}));
    EXPECT_TRUE(registro().empty());
}

// The journal's account and the detail's compared as the database compares
// them: a trailing blank, a leading one, a column without case, no code.
struct CasoEncerramento13 {
    const char* nome;
    const char* tipoDetalhe;  // the detail's account column's new type; null keeps it
    const char* balco;
    const char* detalhe;  // null: no code
    size_t linhas;        // of the check, in both detail tables
};
void PrintTo(const CasoEncerramento13& c, std::ostream* os) { *os << c.nome; }
struct Encerramento13 : Driver, ::testing::WithParamInterface<CasoEncerramento13> {};

TEST_P(Encerramento13, ContaComoABaseCompara) {
    const CasoEncerramento13& c = GetParam();
    g->Mes = 13;
    g->Documentos = {false, true, false, false};
    const char* tabelas[] = {"ADP_CCR_DISPONIBILIDADE", "ADP_CCR_ANTECRECEITA"};
    // For the case-insensitive case the journal's account and both detail columns move to a domain
    // with the WIN_PTBR collation.
    if (c.tipoDetalhe) {
        // The journal's account and the details' in the same domain.
        db().execute("CREATE DOMAIN D_CONTA_CI AS VARCHAR(21) CHARACTER SET WIN1252 COLLATE WIN_PTBR");
        db().execute(std::string("ALTER TABLE CONDIA_TCE ALTER BALCO TYPE ") + c.tipoDetalhe);
        for (const char* t : tabelas)
            db().execute(std::string("ALTER TABLE ") + t + " ALTER CONTACONTABIL TYPE " + c.tipoDetalhe);
    }
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, ?, ?, 1, 10, 10)",
                 {c.balco, Date{2013, 3, 1}});
    // Another account that moved: never a line.
    db().execute("INSERT INTO CONDIA_TCE (UG, BALCO, DATAE, IE, DEBIT, CREDI) VALUES (1, '999', ?, 1, 10, 0)",
                 {Date{2013, 3, 1}});
    // Each table gets the case's account and '999'; '999' has balance 10, so it never counts as
    // zero.
    for (const char* t : tabelas)
        for (const char* conta : {c.detalhe, "999"})
            db().execute(std::string("INSERT INTO ") + t +
                             " (ENTIDADE_ZORV, MES, EXERC, CONTACONTABIL, SALDOFINAL) VALUES (1, '13', '2013', ?, 5)",
                         {conta ? plat::Value(conta) : plat::Value()});
    g->btngerarClick();

    // The lines the check's own statements give, run as written: the
    // accounts of zero balance, and each table's rows of one of them.
    std::vector<std::string> esperadas;
    // Replays the run's own check, so the expected lines follow the database's comparison rules
    // rather than C++ string equality.
    const auto zeradas = db().select(
        "SELECT A.BALCO, A.UG, (CAST(SUM(A.DEBIT) AS NUMERIC(14,2)) - CAST(SUM(A.CREDI) AS numeric(14,2))) AS SALDO "
        "FROM CONDIA_TCE A WHERE A.IE < 34 AND EXTRACT(YEAR FROM A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI) "
        " AND A.UG = '1' GROUP BY 1,2 HAVING (CAST(SUM(A.DEBIT) AS NUMERIC(14,2)) - CAST(SUM(A.CREDI) AS "
        "numeric(14,2))) = 0 ORDER BY 1,2 ");
    // One expected line for each detail table holding a nonzero row of a zero-balance account.
    for (const char* t : TABELAS_DETALHE)
        for (const auto& z : zeradas.rows)
            if (!db().select(std::string("SELECT A.* FROM ") + t + " A WHERE A.MES = 13 AND A.EXERC = '2013' AND "
                                 "A.ENTIDADE_ZORV = '1' AND A.SALDOFINAL <> 0 AND A.CONTACONTABIL = ? AND "
                                 "A.ENTIDADE_ZORV = ?",
                             {z[0], z[1]})
                     .empty())
                esperadas.push_back("CONTA CONTÁBIL " + z[0].asString() +
                                    " COM SALDO 0.00 POSSUI DETALHAMENTO COM SALDO QUE DEVE SER ZERADA ANTES DE "
                                    "ENVIAR O ENCERRAMENTO 13. ");
    // The count must match the case: 2 when both tables match, 0 otherwise.
    ASSERT_EQ(esperadas.size(), c.linhas);
    if (!esperadas.empty()) {
        esperadas.insert(esperadas.begin(), std::string(126, '='));
        esperadas.push_back(std::string(126, '='));
    }
    std::vector<std::string> verificacao;
    // Only check lines and separators are kept from the log; any other line is ignored.
    for (const std::string& l : g->Memo1.Lines())
        if (l.rfind("CONTA CONTÁBIL", 0) == 0 || l == std::string(126, '=')) verificacao.push_back(l);
    EXPECT_EQ(verificacao, esperadas);
}

// A trailing blank still matches, a leading one does not, differing case matches only under the
// collating domain, and a NULL detail account never matches.
INSTANTIATE_TEST_SUITE_P(Tabela, Encerramento13,
                         ::testing::Values(CasoEncerramento13{"Igual", nullptr, "111110100", "111110100", 2},
                                           CasoEncerramento13{"BrancoNoFim", nullptr, "111110100", "111110100 ", 2},
                                           CasoEncerramento13{"BrancoNoInicio", nullptr, "111110100", " 111110100", 0},
                                           CasoEncerramento13{"CaixaNaColuna", "D_CONTA_CI", "11111010A", "11111010a",
                                                              2},
                                           CasoEncerramento13{"CaixaSemColuna", nullptr, "11111010A", "11111010a", 0},
                                           CasoEncerramento13{"SemCodigo", nullptr, "111110100", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- cancel and abort ---------------------------------------------------------------------------

TEST_F(Driver, CancelamentoPulaOsPassosSeguintesENadaRegistra) {
    // Arms a cancel at the next progress poll, then returns CONTINUA's answer.
    g->aoCadastros = [this](const std::string&) {
        progresso.cancelAt.insert(progresso.polls + 1);
        return g->CONTINUA();  // "Cancelar?" answered Yes: no file
    };
    g->btngerarClick();
    EXPECT_EQ(chamadas, std::vector<std::string>{"cadastros N"});
    EXPECT_EQ(prompts.last().text, TGeracaoMensal::MSG_CANCELADA);
    EXPECT_TRUE(registro().empty());
    // The cancel request is consumed before the run ends.
    EXPECT_FALSE(progresso.requested());
    // The generate button is back after the cancel.
    EXPECT_EQ(tela.eventos.back(), "gerar");
}

TEST_F(Driver, AbortoSilenciosoComTransacaoAbertaDesfazEVoltaAoRepouso) {
    // Opens the global transaction, inserts a row in it and aborts silently, leaving the
    // transaction open.
    g->aoConciliacao = [this](const std::string&) -> bool {
        plat::Database& d = inst.dm().Conexao.database();
        TRANSACAO = d.startTransaction();
        d.execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (1, '05', '2013', 'X')", {},
                  &TRANSACAO);
        throw plat::SilentAbort();
    };
    const size_t antes = prompts.shown.size();
    // SilentAbort leaves the click, yet the open transaction is rolled back, no end message is
    // shown, and the clock is turned off before the generate button returns.
    EXPECT_THROW(g->btngerarClick(), plat::SilentAbort);
    EXPECT_FALSE(TRANSACAO.active());
    EXPECT_TRUE(registro().empty());
    EXPECT_EQ(prompts.shown.size(), antes);  // no end message
    EXPECT_EQ(tela.eventos.back(), "gerar");
    EXPECT_EQ(tela.eventos[tela.eventos.size() - 2], "relogio off");
}

// ---- memory ----------------------------------------------------------------------------------

// The rows a run's writers left in the data module's working sets are gone
// when the run ends, whichever way it ends; the parameter row stays open.
TEST_F(Driver, ConjuntosDeTrabalhoFechadosAoFimDaExecucao) {
    struct Caso {
        const char* nome;
        std::function<bool(Driver&)> conciliacao;
    };
    // Three ways for a run to end: clean, with a log line, and by silent abort.
    const Caso casos[] = {
        {"limpa", [](Driver&) { return true; }},
        {"com erro no log",
         [](Driver& d) {
             d.g->Memo1.Add("ERRO");
             return true;
         }},
        {"aborto", [](Driver&) -> bool { throw plat::SilentAbort(); }},
    };
    TDM& dm = inst.dm();
    // The six working sets that must be closed after each run; QrCliente is the parameter row that
    // stays open.
    plat::ClientDataSet* conjuntos[] = {&dm.QrGeral, &dm.QrAux, &dm.CdsAux, &dm.CdsTabela, &dm.CdsTabAnt,
                                        &dm.CdsConjunto};
    for (const Caso& caso : casos) {
        // The log is cleared between cases so one case's error line cannot affect the next.
        g->Memo1.Clear();
        // Opens every set with a parameterized query, so each holds rows and one parameter during
        // the run.
        g->aoCadastros = [&](const std::string&) {
            for (plat::ClientDataSet* ds : conjuntos) {
                ds->close();
                ds->commandText = "SELECT EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA >= ?";
                ds->params = {plat::Value(0)};
                ds->open();
            }
            return true;
        };
        g->aoConciliacao = [&](const std::string&) {
            // The sets are still open mid-run, so their closing afterwards is the run's own doing.
            for (plat::ClientDataSet* ds : conjuntos) EXPECT_FALSE(ds->isEmpty()) << caso.nome << " " << ds->name();
            return caso.conciliacao(*this);
        };
        // The abort case throws out of the click; catching it lets the loop check that case too.
        try {
            g->btngerarClick();
        } catch (const plat::SilentAbort&) {
        }
        // Each set must be closed and its parameters cleared.
        for (plat::ClientDataSet* ds : conjuntos) {
            EXPECT_FALSE(ds->active()) << caso.nome << " " << ds->name();
            EXPECT_TRUE(ds->params.empty()) << caso.nome << " " << ds->name();
        }
        EXPECT_TRUE(dm.QrCliente.active()) << caso.nome;
    }
}

}  // namespace
}  // namespace driver_mensal_teste
