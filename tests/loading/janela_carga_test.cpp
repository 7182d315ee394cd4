/*
 * Drives the TFrmCarregaXML window through its widgets, with ScriptedPrompts recording or
 * answering every box and a test installation holding three entities. The window's state machine
 * is followed from idle through Inserir or Excluir, the confirmation's refusals, the entity field
 * and its lookup, the months-loaded glyphs and the wait panel, to a load or delete and back to
 * idle. The tests share the globals FrmCarregaXML, TRANSACAO_CARGA and CGC_MUNICIPIO. TearDown
 * resets the transaction, and the tests that set the others restore them. Several cases check that
 * a failed or cancelled action rolls back the open transaction and keeps the mode for a
 * correction.
 */
#include "loading/ui/UCarregaXML.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/ui/LocalizaEmpresa.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/win1252.h"
#include "support/caixas_reais.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "carga_fixture.h"
#include "platform/ui/qtprompts.h"

namespace janela_carga_teste {
namespace {

namespace fs = std::filesystem;

// Fixture for the window tests. Each test gets a fresh installation, and every box shown goes to
// usuario instead of a screen.
struct JanelaCarga : ::testing::Test {
    testsupport::ScriptedPrompts usuario;
    testsupport::Instalacao inst;

    // CADCLI.EMPRESA = 1 makes entity 1 the installation's own. The entities differ in GERA_REZERE
    // (NULL, 'S', 'N'), and the previous-exercise mode treats them differently, as the entity
    // cases show. The data module is built only after these rows exist.
    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        db().execute("UPDATE CADCLI SET EMPRESA = 1");
        entidade(1, "PREFEITURA MUNICIPAL DE TESTE", 1, nullptr);
        entidade(2, "CÂMARA MUNICIPAL DE TESTE", 2, "S");
        entidade(3, "INSTITUTO DE PREVIDÊNCIA DE TESTE", 3, "N");
        inst.dm();
    }
    // Rolls back whatever a test left in the global load transaction and replaces it with an empty
    // one, so every test starts with TRANSACAO_CARGA inactive.
    void TearDown() override {
        TRANSACAO_CARGA.rollback();
        TRANSACAO_CARGA = plat::Transaction();
    }

    plat::Database& db() { return inst.db(); }
    // CODREZERE is 45100 plus the number. Entity 3 gets 45103, the code that the registers file in
    // CaixasDaCargaNuncaFicamSobOPainel carries. A null geraRezere is stored as NULL.
    void entidade(int numero, const std::string& nome, int tipo, const char* geraRezere) {
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (?, ?, ?, ?, ?)",
                     {numero, nome, 45100 + numero, tipo, geraRezere ? plat::Value(geraRezere) : plat::Value()});
    }

    // Only the texts of the boxes, in the order they were shown.
    std::vector<std::string> textos() const {
        std::vector<std::string> t;
        for (const auto& s : usuario.shown) t.push_back(s.text);
        return t;
    }

    // Which of the window's inputs and buttons can be used now.
    struct Habilitados {
        // One flag per control, in the order that habilitados reads them. tipo is ArqRef, mes is
        // MesRef, lookup is LocEmpresa, local is EdtLocal and arquivo is BtnXml.
        bool inserir, excluir, ok, tipo, mes, entidade, lookup, local, arquivo;
        bool operator==(const Habilitados&) const = default;
        // Lets a failed comparison print every flag, so the differing control can be seen.
        friend std::ostream& operator<<(std::ostream& o, const Habilitados& h) {
            return o << "inserir " << h.inserir << " excluir " << h.excluir << " ok " << h.ok << " tipo " << h.tipo
                     << " mes " << h.mes << " entidade " << h.entidade << " lookup " << h.lookup << " local "
                     << h.local << " arquivo " << h.arquivo;
        }
    };
    static Habilitados habilitados(const TFrmCarregaXML& w) {
        return {w.BtnInserir->isEnabled(), w.BtnExcluir->isEnabled(), w.BtnOk->isEnabled(),
                w.ArqRef->isEnabled(),     w.MesRef->isEnabled(),     w.EdtEntidade->isEnabled(),
                w.LocEmpresa->isEnabled(), w.EdtLocal->isEnabled(),   w.BtnXml->isEnabled()};
    }
    // Idle: only Inserir and Excluir can be used. Confirm and every input stay locked.
    static constexpr Habilitados IDLE{true, true, false, false, false, false, false, false, false};
};

std::vector<std::string> itens(QComboBox* c) {
    std::vector<std::string> v;
    for (int i = 0; i < c->count(); ++i) v.push_back(c->itemText(i).toStdString());
    return v;
}

// A new window, even unshown, must be idle with no type or month chosen, read-only file fields and
// the months panel hidden.
TEST_F(JanelaCarga, CriadaEmRepousoComOsTextosDaJanela) {
    TFrmCarregaXML w(nullptr, &inst.dm());
    EXPECT_EQ(w.windowTitle().toStdString(), "Carregar XML das Entidades");
    EXPECT_EQ(w.Label3->text().toStdString(), "Carregar XML das Entidades (exceto Prefeitura)");
    EXPECT_EQ(w.BtnInserir->text().toStdString(), "&Inserir");
    EXPECT_EQ(w.BtnExcluir->text().toStdString(), "&Excluir");
    EXPECT_EQ(w.BtnOk->text().toStdString(), "&Confirmar");
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Fecha&r");
    EXPECT_EQ(itens(w.ArqRef), (std::vector<std::string>{"CADASTROS CONTÁBEIS", "CONTAS CONTÁBEIS", "CONTAS CORRENTES"}));
    EXPECT_EQ(itens(w.MesRef),
              (std::vector<std::string>{"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO",
                                        "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO", "13º ENCERRAMENTO PARCIAL",
                                        "14º ENCERRAMENTO FINAL"}));
    EXPECT_EQ(habilitados(w), IDLE);
    EXPECT_EQ(w.ArqRef->currentIndex(), -1);
    EXPECT_EQ(w.MesRef->currentIndex(), -1);
    EXPECT_FALSE(w.XMLANTERIOR);
    EXPECT_TRUE(w.EdtLocal->isReadOnly());
    EXPECT_TRUE(w.MemoXml->isReadOnly());
    EXPECT_TRUE(w.PMeses->isHidden());
    // The fourteen month glyphs are named Mes01 to Mes14. Each starts with imagem 1, which the
    // glyph tests use for "not loaded" (2 is "loaded"). "Mes14" plus its terminator fits in the
    // 8-char buffer.
    for (int i = 0; i < 14; ++i) {
        char nome[8];
        std::snprintf(nome, sizeof nome, "Mes%02d", i + 1);
        EXPECT_EQ(w.Mes[size_t(i)]->objectName().toStdString(), nome);
        EXPECT_EQ(w.Mes[size_t(i)]->property("imagem").toInt(), 1) << nome;
    }
}

// ---- the three ways the window is opened ------------------------------------------------

struct CasoModo {
    const char* nome;
    int tag;
    bool xmlAnterior;
    const char* cadastro;
    const char* titulo;
    bool excluirVisivel;
    // Also the index that ArqRef must show after Inserir.
    int tipoFixo;  // -1: the type is the user's choice
};

// Names each parameterised case in gtest's failure output.
void PrintTo(const CasoModo& c, std::ostream* o) { *o << c.nome; }

struct JanelaCargaModos : JanelaCarga, ::testing::WithParamInterface<CasoModo> {};

TEST_P(JanelaCargaModos, InserirFixaOTipoConformeOModo) {
    const CasoModo& c = GetParam();
    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.Tag = c.tag;
    w.XMLANTERIOR = c.xmlAnterior;
    w.CADASTRO = c.cadastro;
    w.show();
    EXPECT_EQ(w.Label3->text().toStdString(), c.titulo);
    EXPECT_EQ(w.BtnExcluir->isVisible(), c.excluirVisivel);

    w.BtnInserir->click();
    EXPECT_EQ(w.OPERACAO, "I");
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Cancela&r");
    // Inserir unlocks every input. The type combo is unlocked only when the mode does not fix the
    // type.
    EXPECT_EQ(habilitados(w), (Habilitados{false, false, true, c.tipoFixo < 0, true, true, true, true, true}));
    EXPECT_EQ(w.ArqRef->currentIndex(), c.tipoFixo);
    EXPECT_EQ(w.MesRef->currentIndex(), -1);
    w.close();
}

// There are three ways to open the window. The current exercise leaves the type free. Tag 2 with
// XMLANTERIOR fixes type 2 (CONTAS CORRENTES) and hides Excluir. CADASTRO "S" fixes type 0
// (CADASTROS CONTÁBEIS).
INSTANTIATE_TEST_SUITE_P(
    Tabela, JanelaCargaModos,
    ::testing::Values(
        CasoModo{"ExercicioAtual", 0, false, "", "Carregar XML das Entidades (exceto Prefeitura)", true, -1},
        CasoModo{"ExercicioAnterior", 2, true, "", "Carregar XML do exercício anterior", false, 2},
        CasoModo{"ReenvioDeCadastros", 0, false, "S", "Carregar XML das Entidades (exceto Prefeitura)", true, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(JanelaCarga, ExcluirNaoUsaArquivo) {
    TFrmCarregaXML w(nullptr, &inst.dm());
    w.BtnExcluir->click();
    EXPECT_EQ(w.OPERACAO, "E");
    // A delete needs no file, so EdtLocal and BtnXml stay locked while every other input opens.
    EXPECT_EQ(habilitados(w), (Habilitados{false, false, true, true, true, true, true, false, false}));
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Cancela&r");
}

// ---- the confirmation's own refusals, in their order --------------------------------------

struct CasoRecusa {
    const char* nome;
    // Selects which button opens the mode before confirming.
    const char* operacao;  // "I" or "E"
    int tipo, mes;
    const char* entidade;
    const char* mensagem;
    const char* foco;  // the control that gets the focus
};

void PrintTo(const CasoRecusa& c, std::ostream* o) { *o << c.nome; }

struct JanelaCargaRecusas : JanelaCarga, ::testing::WithParamInterface<CasoRecusa> {};

// Only the first missing input is reported, in one warning box. The focus moves to its control,
// and no transaction or row is touched.
TEST_P(JanelaCargaRecusas, PrimeiraFaltaDizSeuNomeENadaMuda) {
    const CasoRecusa& c = GetParam();
    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.show();
    (std::string(c.operacao) == "I" ? w.BtnInserir : w.BtnExcluir)->click();
    w.ArqRef->setCurrentIndex(c.tipo);
    w.MesRef->setCurrentIndex(c.mes);
    w.EdtEntidade->setText(QString::fromUtf8(c.entidade));
    const int antes = db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt();

    w.BtnOk->click();
    ASSERT_EQ(textos(), std::vector<std::string>{c.mensagem});
    EXPECT_EQ(usuario.shown[0].caption, "Atenção");
    EXPECT_EQ(usuario.shown[0].icon, plat::Icon::Warning);
    EXPECT_EQ(w.focusWidget() ? w.focusWidget()->objectName().toStdString() : "", c.foco);
    // The mode stays so that the user can complete the input.
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Cancela&r");
    EXPECT_TRUE(w.BtnOk->isEnabled());
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt(), antes);
    w.close();
}

// The rows follow the check order: type, then month, then entity, then file. Entity "  " counts as
// missing. The file message names the chosen type, for example index 2 gives CONTAS CORRENTES.
INSTANTIATE_TEST_SUITE_P(
    Tabela, JanelaCargaRecusas,
    ::testing::Values(
        CasoRecusa{"SemTipoAntesDeTudo", "I", -1, -1, "", "Informe o Tipo de Arquivo!!!", "ArqRef"},
        CasoRecusa{"SemMesDepoisDoTipo", "I", 1, -1, "", "Informe o Mês de Referência!!!", "MesRef"},
        CasoRecusa{"SemEntidadeDepoisDoMes", "E", 2, 3, "  ", "Informe a Entidade do ZORV!!!", "EdtEntidade"},
        CasoRecusa{"SemArquivoNaInclusao", "I", 2, 3, "3", "Informe o Arquivo XML de CONTAS CORRENTES!!!",
                   "EdtLocal"},
        CasoRecusa{"SemArquivoDosCadastros", "I", 0, 0, "3", "Informe o Arquivo XML de CADASTROS CONTÁBEIS!!!",
                   "EdtLocal"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- the entity: typed or looked up ----------------------------------------------------------

struct CasoEntidade {
    const char* nome;
    int tag;
    const char* digitada;
    const char* mostrado;  // LblEntidade afterwards
    bool aviso;            // "É necessário carregar somente ..."
    // An empty list also means the lookup must not have been answered.
    std::vector<std::string> oferecidas;  // the lookup's rows; empty: it did not open
};

void PrintTo(const CasoEntidade& c, std::ostream* o) { *o << c.nome; }

struct JanelaCargaEntidades : JanelaCarga, ::testing::WithParamInterface<CasoEntidade> {};

TEST_P(JanelaCargaEntidades, SaidaDoCampoMostraONomeOuAbreAPesquisa) {
    const CasoEntidade& c = GetParam();
    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.Tag = c.tag;
    w.show();
    w.BtnInserir->click();
    w.EdtEntidade->setText(QString::fromUtf8(c.digitada));
    std::vector<std::string> oferecidas;
    // Answers the modal lookup when it opens. It records column 0 of every row, then cancels, so
    // the entity field stays unfilled.
    testsupport::RespostaModal<TFrmPesquisaEmpresa> pesquisa([&](TFrmPesquisaEmpresa* dlg) {
        EXPECT_EQ(dlg->parentWidget(), &w);
        QAbstractItemModel* m = dlg->DBGrid2->model();
        for (int r = 0; r < m->rowCount(); ++r) oferecidas.push_back(m->index(r, 0).data().toString().toStdString());
        dlg->BtnCancelar->click();
    });
    // Called directly, as leaving the entity field would call it.
    w.EdtEntidadeExit();
    EXPECT_EQ(w.LblEntidade->text().toStdString(), c.mostrado);
    const std::vector<std::string> aviso{"É necessário carregar somente as entidades que prestam contas por esta instituição!"};
    EXPECT_EQ(textos(), c.aviso ? aviso : std::vector<std::string>{});
    EXPECT_EQ(pesquisa.respondida(), !c.oferecidas.empty());
    EXPECT_EQ(oferecidas, c.oferecidas);
    w.close();
}

// In the current exercise, entity 1 (the installation's own) and non-numeric text are refused, and
// the lookup opens with 2 and 3. In mode 2, entity 1 is accepted, entity 2 (GERA_REZERE 'S') is
// accepted with a warning, and entity 3 ('N') opens the lookup offering 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Tabela, JanelaCargaEntidades,
    ::testing::Values(
        CasoEntidade{"OutraEntidade", 0, "3", "INSTITUTO DE PREVIDÊNCIA DE TESTE", false, {}},
        CasoEntidade{"PrefeituraNaoSeCarregaNoAno", 0, "1", "", false, {"2", "3"}},
        CasoEntidade{"TextoQueNaoENumero", 0, "3a", "", false, {"2", "3"}},
        CasoEntidade{"AnteriorDaPropriaInstituicao", 2, "1", "PREFEITURA MUNICIPAL DE TESTE", false, {}},
        CasoEntidade{"AnteriorDeOutraQueGeraAvisaEAceita", 2, "2", "CÂMARA MUNICIPAL DE TESTE", true, {}},
        CasoEntidade{"AnteriorDeQuemNaoGeraAbreAPesquisa", 2, "3", "", false, {"2", "1"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(JanelaCarga, PesquisaEscolhidaPreencheEntidadeENome) {
    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.show();
    w.BtnExcluir->click();
    testsupport::RespostaModal<TFrmPesquisaEmpresa> pesquisa([&](TFrmPesquisaEmpresa* dlg) {
        QAbstractItemModel* m = dlg->DBGrid2->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == "3") dlg->DBGrid2->setCurrentIndex(m->index(r, 1));
        dlg->BtnOk->click();
    });
    // The lookup button fills both the code field and the name label from the chosen row.
    w.LocEmpresa->click();
    ASSERT_TRUE(pesquisa.respondida());
    EXPECT_EQ(w.EdtEntidade->text().toStdString(), "3");
    EXPECT_EQ(w.LblEntidade->text().toStdString(), "INSTITUTO DE PREVIDÊNCIA DE TESTE");
    w.close();
}

// ---- the wait panel of a load --------------------------------------------------------------

TEST_F(JanelaCarga, PainelDaCargaMostraPassoContagemECancelar) {
    TFrmCarregaXML w(nullptr, &inst.dm());
    w.show();
    TProgressoCarga& p = w.progresso;
    EXPECT_EQ(p.painel(), nullptr);
    {
        // The panel exists only while a ProgressStep on the progress object is alive, and it takes
        // the step's text as its label.
        plat::ProgressStep passo(p, "Carregando XML...");
        ASSERT_NE(p.painel(), nullptr);
        EXPECT_TRUE(p.painel()->isVisible());
        EXPECT_EQ(p.painel()->Label1->text().toStdString(), "Carregando XML...");
        ASSERT_NE(p.BtnCancelar(), nullptr);
        EXPECT_EQ(p.BtnCancelar()->text().toStdString(), "Cancelar");
        EXPECT_TRUE(p.BtnCancelar()->isVisible());
        // setStep(total, done) shows "done de total": 200 and 37 give "37 de 200".
        p.setStep(200, 37);
        EXPECT_EQ(p.contagem()->text().toStdString(), "37 de 200");
        EXPECT_FALSE(p.cancelRequested());
        p.BtnCancelar()->click();
        EXPECT_TRUE(p.cancelRequested());
        p.clearCancel();
        EXPECT_FALSE(p.cancelRequested());
        // A second cancel, pressed just before the step ends, must survive into the next step.
        p.BtnCancelar()->click();
    }
    EXPECT_EQ(p.painel(), nullptr) << "the panel goes with its step";
    // A request made during the validation's step still stops the load's.
    {
        plat::ProgressStep outro(p, "Carregando XML...");
        EXPECT_TRUE(p.cancelRequested());
    }
    // A new confirmation starts without it.
    w.BtnInserir->click();
    // This confirmation is refused because no type is chosen, yet it still clears the pending
    // cancel first.
    w.BtnOk->click();
    EXPECT_FALSE(p.cancelRequested());
}

// ---- the months loaded ----------------------------------------------------------------------

struct CasoGlifos {
    const char* nome;
    int tag;
    int tipo;
    const char* rotulo;
    std::vector<int> carregados;
};

void PrintTo(const CasoGlifos& c, std::ostream* o) { *o << c.nome; }

struct JanelaCargaGlifos : JanelaCarga, ::testing::WithParamInterface<CasoGlifos> {};

TEST_P(JanelaCargaGlifos, MesesDoTipoEDoExercicioDoModo) {
    const CasoGlifos& c = GetParam();
    // Entity 1 in mode 2 (the parameter row's own), entity 3 otherwise; other
    // types, exercises and entities never count.
    const int entidade = c.tag == 2 ? 1 : 3;
    auto descritor = [&](int e, const char* mes, const char* exerc, const char* tipo) {
        db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (?, ?, ?, ?)",
                     {e, mes, exerc, tipo});
    };
    // The entity's CORRENTE rows are months 01 and 03 of 2013 and 14 of 2012. Its CADASTRO row is
    // 02 of 2013 and its CONTABIL row is 13 of 2012. Entity 2's rows must never show.
    descritor(entidade, "01", "2013", "CORRENTE");
    descritor(entidade, "03", "2013", "CORRENTE");
    descritor(entidade, "14", "2012", "CORRENTE");
    descritor(entidade, "02", "2013", "CADASTRO");
    descritor(entidade, "13", "2012", "CONTABIL");
    descritor(2, "05", "2013", "CORRENTE");
    descritor(2, "05", "2012", "CORRENTE");

    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.Tag = c.tag;
    w.XMLANTERIOR = c.tag == 2;
    w.show();
    w.BtnInserir->click();
    w.ArqRef->setCurrentIndex(c.tipo);
    // No month yet: nothing shown.
    w.EdtEntidade->setText(QString::number(entidade));
    w.EdtEntidadeExit();
    // With the entity known but no month chosen, the months panel stays hidden.
    EXPECT_TRUE(w.PMeses->isHidden());

    w.MesRef->setCurrentIndex(0);
    // MesRefChange is called directly, as the combo's change would call it.
    w.MesRefChange();
    ASSERT_TRUE(w.PMeses->isVisible());
    EXPECT_EQ(w.LBL->text().toStdString(), c.rotulo);
    std::vector<int> vistos;
    for (int m = 1; m <= 14; ++m) {
        const int imagem = w.Mes[size_t(m - 1)]->property("imagem").toInt();
        // Every glyph is either 1 (not loaded) or 2 (loaded). The months with 2 are collected in
        // order.
        EXPECT_TRUE(imagem == 1 || imagem == 2);
        if (imagem == 2) vistos.push_back(m);
    }
    EXPECT_EQ(vistos, c.carregados);

    w.BtnCancel->click();
    EXPECT_TRUE(w.PMeses->isHidden());
    w.close();
}

// The type and the exercise both filter. Type 2 in 2013 gives months 1 and 3. Type 0 gives month
// 2. Type 1 gives none, because its only row is from 2012. Mode 2 with type 2 gives only month 14
// of 2012.
INSTANTIATE_TEST_SUITE_P(
    Tabela, JanelaCargaGlifos,
    ::testing::Values(CasoGlifos{"ContaCorrenteDoAno", 0, 2, "Meses Carregados (Conta-Corrente)", {1, 3}},
                      CasoGlifos{"CadastrosDoAno", 0, 0, "Meses Carregados (Cadastros)", {2}},
                      CasoGlifos{"ContaContabilSemMesNoAno", 0, 1, "Meses Carregados (Conta-Contábil)", {}},
                      CasoGlifos{"ExercicioAnterior", 2, 2, "Meses Carregados (Conta-Corrente)", {14}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- the confirmation through the engine ---------------------------------------------------

// A user who notes, at each box, whether the window's buttons were usable.
struct UsuarioAtento : testsupport::ScriptedPrompts {
    TFrmCarregaXML* janela = nullptr;
    std::vector<bool> botoesLivres;
    // Records, for each box, whether any of four controls was usable at that moment. Every entry
    // being false proves the window was locked.
    void nota() {
        if (janela)
            botoesLivres.push_back(janela->BtnOk->isEnabled() || janela->BtnCancel->isEnabled() ||
                                   janela->ArqRef->isEnabled() || janela->BtnXml->isEnabled());
    }
    // Both kinds of box are noted before the scripted answer, so a question counts as well as a
    // message.
    plat::Answer message(const std::string& c, const std::string& t, plat::Icon i, plat::Buttons b) override {
        nota();
        return ScriptedPrompts::message(c, t, i, b);
    }
    plat::Answer ask(const std::string& c, const std::string& t, plat::Icon i, plat::Buttons b,
                     plat::Answer d) override {
        nota();
        return ScriptedPrompts::ask(c, t, i, b, d);
    }
};

TEST_F(JanelaCarga, ArquivoSumidoRecusadoComBotoesTravadosEModoMantido) {
    UsuarioAtento atento;
    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    atento.janela = &w;
    w.show();
    w.BtnInserir->click();
    w.ArqRef->setCurrentIndex(2);
    w.MesRef->setCurrentIndex(3);
    w.EdtEntidade->setText("3");
    w.EdtLocal->setText(QString::fromStdString((inst.dir() / "sumiu.xml").string()));
    w.BtnOk->click();
    ASSERT_FALSE(atento.shown.empty());
    // The missing file is the first box of the confirmation.
    EXPECT_EQ(atento.shown.front().text, "Arquivo Xml não Encontrado!");
    // Every box of the confirmation came up while the window was locked.
    EXPECT_EQ(atento.botoesLivres, std::vector<bool>(atento.botoesLivres.size(), false));
    // Unlocked again, still in insert mode, the input kept for a correction.
    EXPECT_FALSE(w.carregando());
    EXPECT_TRUE(w.BtnOk->isEnabled());
    EXPECT_TRUE(w.ArqRef->isEnabled());
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Cancela&r");
    EXPECT_EQ(w.EdtEntidade->text().toStdString(), "3");
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    // "Cancela&r" after the failure: idle again.
    w.BtnCancel->click();
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Fecha&r");
    EXPECT_TRUE(w.BtnInserir->isEnabled());
    w.close();
}

// The months-loaded panel goes after a load that reached its records, even
// a refused one; a refusal before the reading leaves it as it was.
struct CasoPainel {
    const char* nome;
    int tipo;
    const char* arquivo;  // under the installation's folder
    const char* mensagem;
    bool painelFica;
};
void PrintTo(const CasoPainel& c, std::ostream* o) { *o << c.nome; }

struct JanelaCargaPainel : JanelaCarga, ::testing::WithParamInterface<CasoPainel> {};

TEST_P(JanelaCargaPainel, RecusaNaLeituraEscondeOPainel) {
    const CasoPainel& c = GetParam();
    const fs::path arq = inst.dir() / c.arquivo;
    fs::create_directories(arq.parent_path());
    // The file's root is CadastrosContabeis, whatever type is chosen, so a conta-corrente choice
    // meets a root of another type.
    std::ofstream(arq, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<CadastrosContabeis "
           "xmlns=\"http://www.rezere.example/rezere/xml/cadastroscontabeis\"/>\n";
    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.show();
    w.BtnInserir->click();
    w.ArqRef->setCurrentIndex(c.tipo);
    w.MesRef->setCurrentIndex(2);
    w.EdtEntidade->setText("3");
    // Shows the months panel for entity 3 first, so the check below can see whether the refusal
    // hid it.
    w.StatusXML("3");
    ASSERT_FALSE(w.PMeses->isHidden());
    w.EdtLocal->setText(QString::fromStdString(arq.string()));
    w.BtnOk->click();
    const std::vector<std::string> t = textos();
    // Two boxes appear: a notice starting with "O dados já incluidos de " and then the refusal.
    ASSERT_EQ(t.size(), 2u) << ::testing::PrintToString(t);
    EXPECT_EQ(t[0].rfind("O dados já incluidos de ", 0), 0u) << t[0];
    EXPECT_EQ(t[1], c.mensagem);
    EXPECT_EQ(w.PMeses->isHidden(), !c.painelFica);
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Cancela&r");
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    w.close();
}

// A root of the wrong type is refused during the reading, which hides the panel. A path in folder
// ABRIL while MARÇO (index 2) is chosen is refused on the month, and the panel stays.
INSTANTIATE_TEST_SUITE_P(
    Tabela, JanelaCargaPainel,
    ::testing::Values(CasoPainel{"RaizDeOutroTipo", 2, "MARCO/cc.xml",
                                 "Arquivo XML não é referente ao Arquivo Selecionado!!!", false},
                      CasoPainel{"CaminhoSemOMes", 0, "ABRIL/cad.xml",
                                 "Arquivo XML não é referente ao Mês Selecionado!!!", true}),
    [](const auto& i) { return std::string(i.param.nome); });

// The load's boxes as a user meets them on a screen: the wait panel
// "Carregando XML..." is out of the way of the question, the refusal and the
// result, and gone once the load ends.
TEST_F(JanelaCarga, CaixasDaCargaNuncaFicamSobOPainel) {
    // Records each box's text together with whether the wait panel was visible when it came up.
    testsupport::CaixasReais reais(&usuario);
    const auto& caixas = reais.caixas;

    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.show();
    auto carrega = [&](int tipo, const std::string& nome, const std::string& conteudo) {
        const fs::path arq = inst.dir() / nome;
        fs::create_directories(arq.parent_path());
        // Writes the shared declaration followed by the content in Windows-1252. Inserir is
        // pressed only when usable: a successful load returns the window to idle, while a refusal
        // keeps insert mode.
        std::ofstream(arq, std::ios::binary) << carga::declaracao() << plat::win1252::fromUtf8(conteudo);
        if (w.BtnInserir->isEnabled()) w.BtnInserir->click();
        w.ArqRef->setCurrentIndex(tipo);
        w.MesRef->setCurrentIndex(2);
        w.EdtEntidade->setText("3");
        w.EdtLocal->setText(QString::fromStdString(arq.string()));
        w.BtnOk->click();
    };
    // The first load is a registers file with one InscricaoGenerica for 2013, carrying 45103,
    // entity 3's CODREZERE. It succeeds and writes one ADP_CAD_GENERICA row.
    carrega(0, "MARCO/cad.xml",
            carga::cadastros("<InscricaoGenerica><gen:Numero>1</gen:Numero></InscricaoGenerica>", "2013", "45103"));
    carrega(2, "MARCO/cc.xml", carga::cadastros("", "2013", "45103"));

    std::vector<std::string> t;
    for (const auto& c : caixas) {
        t.push_back(c.texto);
        EXPECT_FALSE(c.painelVisivel) << "under the panel: " << c.texto;
    }
    // The four boxes are the first load's notice and its success, then the second load's notice
    // and its type refusal. The third text is not checked.
    ASSERT_EQ(t.size(), 4u) << ::testing::PrintToString(t);
    EXPECT_EQ(t[0].rfind("O dados já incluidos de CADASTROS CONTÁBEIS", 0), 0u) << t[0];
    EXPECT_EQ(t[1], "Registros do XML Gravados com Sucesso!!!");
    EXPECT_EQ(t[3], "Arquivo XML não é referente ao Arquivo Selecionado!!!");
    // No wait panel may outlive the loads.
    EXPECT_EQ(FrmAguarde, nullptr);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADP_CAD_GENERICA").asInt(), 1);
    w.close();
}

TEST_F(JanelaCarga, ExclusaoConfirmadaApagaOMesEVoltaAoRepouso) {
    db().execute("INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '04', '2013', 'CONTABIL')");
    db().execute("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL) "
                 "VALUES ('04', 3, '111110100', 0, 0, 10, 10)");
    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.show();
    w.BtnExcluir->click();
    w.ArqRef->setCurrentIndex(1);
    w.MesRef->setCurrentIndex(3);
    w.EdtEntidade->setText("3");
    // The delete question is built from the type, the month name and this label's text, so the
    // label must hold the entity's name.
    w.LblEntidade->setText("INSTITUTO DE PREVIDÊNCIA DE TESTE");

    // "No" first: nothing deleted, the mode stays.
    usuario.answers = {plat::Answer::No};
    w.BtnOk->click();
    ASSERT_EQ(usuario.shown.size(), 1u);
    EXPECT_EQ(usuario.shown[0].text, "Deseja realmente excluir os registros de CONTAS CONTÁBEIS referente ao mês de "
                                     "ABRIL pertencente a entidade INSTITUTO DE PREVIDÊNCIA DE TESTE?");
    // The question defaults to No, so an accidental Enter deletes nothing.
    EXPECT_EQ(usuario.shown[0].defaultAnswer, plat::Answer::No);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt(), 1);
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Cancela&r");

    // Yes removes the descriptor and the month's CONPLA_TCE_MES rows of UG 3, then returns the
    // window to idle with the entity cleared.
    usuario.answers = {plat::Answer::Yes};
    w.BtnOk->click();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE UG = 3").asInt(), 0);
    EXPECT_EQ(habilitados(w), IDLE);
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Fecha&r");
    EXPECT_TRUE(w.EdtEntidade->text().isEmpty());
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    w.close();
}

// ---- "Cancela&r" and "Fecha&r" ------------------------------------------------------------

TEST_F(JanelaCarga, CancelarVoltaAoRepousoEDesfazTransacaoAberta) {
    TFrmCarregaXML w(nullptr, &inst.dm());
    FrmCarregaXML = &w;
    w.show();
    w.BtnInserir->click();
    w.ArqRef->setCurrentIndex(2);
    w.MesRef->setCurrentIndex(0);
    w.EdtEntidade->setText("3");
    w.LblEntidade->setText("INSTITUTO");
    w.EdtLocal->setText("/nao/existe.xml");
    w.MemoXml->setPlainText("<x/>");
    // What a failed load could have left behind.
    TRANSACAO_CARGA = inst.dm().Conexao.database().startTransaction();
    inst.dm().Conexao.database().execute(
        "INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '01', '2013', 'CORRENTE')", {},
        &TRANSACAO_CARGA);

    // In a mode, the button resets every input and the memo and rolls the transaction back, while
    // the window stays open.
    w.BtnCancel->click();
    EXPECT_TRUE(w.isVisible()) << "Cancela&r returns to idle, it does not close";
    EXPECT_EQ(habilitados(w), IDLE);
    EXPECT_EQ(w.BtnCancel->text().toStdString(), "Fecha&r");
    EXPECT_EQ(w.ArqRef->currentIndex(), -1);
    EXPECT_EQ(w.MesRef->currentIndex(), -1);
    EXPECT_TRUE(w.EdtEntidade->text().isEmpty());
    EXPECT_TRUE(w.LblEntidade->text().isEmpty());
    EXPECT_TRUE(w.EdtLocal->text().isEmpty());
    EXPECT_TRUE(w.MemoXml->toPlainText().isEmpty());
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt(), 0);

    // The same button, now labelled Fecha&r, closes the window.
    w.BtnCancel->click();
    EXPECT_FALSE(w.isVisible()) << "Fecha&r in idle closes";
}

TEST_F(JanelaCarga, FecharPelaBarraDeTituloDesfazTransacaoAberta) {
    // Heap-allocated so that it can be closed and destroyed explicitly before the check. Closing
    // without the buttons must still roll back the open transaction.
    auto* w = new TFrmCarregaXML(nullptr, &inst.dm());
    w->show();
    w->BtnInserir->click();
    TRANSACAO_CARGA = inst.dm().Conexao.database().startTransaction();
    inst.dm().Conexao.database().execute(
        "INSERT INTO DESCRITOR (ENTIDADE_ZORV, MES, EXERC, TIPO) VALUES (3, '02', '2013', 'CONTABIL')", {},
        &TRANSACAO_CARGA);
    w->close();
    delete w;
    EXPECT_FALSE(TRANSACAO_CARGA.active());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt(), 0);
}

// ---- the file and the memo --------------------------------------------------------------------

TEST_F(JanelaCarga, ArquivoEscolhidoNoMemoPelaCodificacaoDeclarada) {
    const fs::path arq = inst.dir() / "ABRIL.xml";
    // The file declares ISO-8859-1 but is written in Windows-1252. The memo must still show € and
    // the curly quotes, which exist only in Windows-1252, so the declared Latin-1 is read as
    // Windows-1252.
    testsupport::writeFile(arq, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Raiz>" +
                                    plat::win1252::fromUtf8("AÇÃO € “x”") + "</Raiz>\r\n");
    TFrmCarregaXML w(nullptr, &inst.dm());
    w.BtnInserir->click();
    usuario.paths.push_back(arq.string());
    w.BtnXml->click();
    EXPECT_EQ(w.EdtLocal->text().toStdString(), arq.string());
    EXPECT_NE(w.MemoXml->toPlainText().toStdString().find("<Raiz>AÇÃO € “x”</Raiz>"), std::string::npos);

    // A cancelled dialog keeps the name it had, and its file is shown again.
    usuario.paths.push_back(std::nullopt);
    w.BtnXml->click();
    EXPECT_EQ(w.EdtLocal->text().toStdString(), arq.string());
    EXPECT_NE(w.MemoXml->toPlainText().toStdString().find("AÇÃO"), std::string::npos);
}

// The file dialog opens in the exercise's files folder, then where the
// file chosen before lies.
TEST_F(JanelaCarga, DialogoAbreNaPastaDoExercicioEDepoisNoArquivoEscolhido) {
    const char* cnpj = "12.345.678/0001-90";
    const fs::path pasta = inst.dir() / "XML" / "2013";
    fs::create_directories(pasta);
    // The INI's section is named by the key that CGC_MUNICIPIO holds. Inside it, DIR followed by
    // ANO_EXERCICIO gives the exercise's folder, with a trailing slash.
    testsupport::writeFile(inst.dir() / "REZERE.INI",
                           std::string("[") + cnpj + "]\r\nDIR" + ANO_EXERCICIO + "=" + pasta.string() + "/\r\n");
    CGC_MUNICIPIO = cnpj;
    const fs::path arq = pasta / "BALANCETE-ISOLADO_2013_02_Fevereiro_CONTA-CONTABIL_A.XML";
    testsupport::writeFile(arq, "<Raiz/>\r\n");
    TFrmCarregaXML w(nullptr, &inst.dm());
    w.BtnInserir->click();
    usuario.paths.push_back(arq.string());
    w.BtnXml->click();
    usuario.paths.push_back(std::nullopt);
    w.BtnXml->click();
    // Cleared before the assertions, so a failing assertion cannot leave the global set for later
    // tests.
    CGC_MUNICIPIO.clear();
    ASSERT_EQ(usuario.openedIn.size(), 2u);
    // The first dialog opens in the folder from the INI. Comparing as paths tolerates the trailing
    // slash.
    EXPECT_EQ(fs::path(usuario.openedIn[0]), fs::path(pasta.string() + "/"));
    EXPECT_EQ(usuario.openedIn[1], arq.string());
}

TEST_F(JanelaCarga, MemoMostraNoMaximoOitoMiBEDizQueCortou) {
    const fs::path arq = inst.dir() / "grande.xml";
    std::string texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Raiz>\n";
    const std::string linha = "  <Item>0123456789012345678901234567890123456789</Item>\n";
    while (texto.size() < size_t(TFrmCarregaXML::LIMITE_MEMO) + 4096) texto += linha;
    texto += "<Fim>ultima</Fim>\n</Raiz>\n";
    testsupport::writeFile(arq, texto);
    TFrmCarregaXML w(nullptr, &inst.dm());
    w.BtnInserir->click();
    usuario.paths.push_back(arq.string());
    w.BtnXml->click();
    const std::string memo = w.MemoXml->toPlainText().toStdString();
    EXPECT_LE(memo.size(), size_t(TFrmCarregaXML::LIMITE_MEMO) + 200);
    EXPECT_EQ(memo.find("ultima"), std::string::npos);
    EXPECT_NE(memo.find(TFrmCarregaXML::AVISO_MEMO_CORTADO), std::string::npos);
    // Only whole lines before the notice.
    const size_t aviso = memo.find(TFrmCarregaXML::AVISO_MEMO_CORTADO);
    // The cut ends at a line end, followed by an empty line and then the notice. "</Item>" is 7
    // chars plus 2 newlines, so it starts 9 chars before the notice.
    EXPECT_EQ(memo.rfind("</Item>\n\n", aviso), aviso - 9);

    // A small file is shown whole, without the notice.
    const fs::path pequeno = inst.dir() / "pequeno.xml";
    testsupport::writeFile(pequeno, "<Raiz/>\n");
    usuario.paths.push_back(pequeno.string());
    w.BtnXml->click();
    EXPECT_EQ(w.MemoXml->toPlainText().toStdString(), "<Raiz/>\n");
}

// ---- the monthly window's registration ---------------------------------------------------

TEST_F(JanelaCarga, RegistradaNaGeracaoMensalAbreNoModoPedido) {
    // Registers a factory that builds the modal window from the parameters' Tag and XMLANTERIOR.
    // It is unregistered with nullptr before the checks.
    TGeracaoMensal::REGISTRA_JANELA("TFrmCarregaXML", [](TGeracaoMensal&, const TParametrosJanela& v) {
        return std::make_unique<TJanelaCarregaXML<TJanelaModal>>(v.Tag, v.XMLANTERIOR);
    });
    TGeracaoMensal g(inst.dm());
    struct Visto {
        int tag = -1;
        bool anterior = false;
        std::string titulo;
        bool excluir = true;
        // Defaults that differ from every expected value, so a field the modal answer never set
        // makes its check fail.
        int tipo = -2;
    } visto;
    // Runs inside the modal window. While the window is open, FrmCarregaXML must point to it.
    testsupport::RespostaModal<TFrmCarregaXML> resposta([&](TFrmCarregaXML* w) {
        visto.tag = w->Tag;
        visto.anterior = w->XMLANTERIOR;
        visto.titulo = w->Label3->text().toStdString();
        visto.excluir = w->BtnExcluir->isVisible();
        EXPECT_EQ(FrmCarregaXML, w);
        w->BtnInserir->click();
        visto.tipo = w->ArqRef->currentIndex();
        w->BtnCancel->click();  // back to idle
        w->BtnCancel->click();  // and closed
    });
    TParametrosJanela v;
    v.Tag = 2;
    v.XMLANTERIOR = true;
    g.ABRE_JANELA("TFrmCarregaXML", v);
    TGeracaoMensal::REGISTRA_JANELA("TFrmCarregaXML", nullptr);
    ASSERT_TRUE(resposta.respondida());
    EXPECT_EQ(visto.tag, 2);
    EXPECT_TRUE(visto.anterior);
    EXPECT_EQ(visto.titulo, "Carregar XML do exercício anterior");
    EXPECT_FALSE(visto.excluir);
    EXPECT_EQ(visto.tipo, 2);
    // Once the modal window has closed, the global no longer points to it.
    EXPECT_EQ(FrmCarregaXML, nullptr);
}

}  // namespace
}  // namespace janela_carga_teste
