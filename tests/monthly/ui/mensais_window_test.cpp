/*
 * Drives the monthly-movements window with a scripted user over a freshly installed client. The
 * fixture writes an INI naming the output folder and the municipality, seeds entity 1, and clears
 * TGeracaoMensal's static globals before and after each test, since those values outlive any
 * window. Tests cover the layout, which of the four checklist items can be ticked for each month
 * and package type, entity choice through the field and the lookup dialog, the generation run, and
 * the error report's page plan. During the run the conta-corrente step is a callback registered
 * through REGISTRA_CONTAS_CORRENTES. Modal dialogs are answered from zero-delay timers, which fire
 * inside each dialog's event loop.
 */
#include "monthly/ui/Umensais.h"
#include "monthly/ui/UContaConciliacao.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dm.h"
#include "app/trata_erro.h"
#include "app/ui/LocalizaEmpresa.h"
#include "app/ui/UPrincipalRezere.h"
#include "app/ui/janela_geracao.h"
#include "platform/silentabort.h"
#include "platform/ui/bandedreport.h"
#include "platform/ui/widgetprogress.h"
#include "support/instalacao.h"
#include "support/lugares.h"
#include "support/textos_inteiros.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

namespace mensais_janela_teste {
namespace {

namespace fs = std::filesystem;

// The CNPJ names the INI section and is set as CGC_MUNICIPIO. It, the name and the address are
// then looked for on every page of the error report.
constexpr const char* kCnpj = "12.345.678/0001-90";
constexpr const char* kPrefeitura = "PREFEITURA MUNICIPAL DE TESTE";
constexpr const char* kEndereco = "RUA DO TESTE, 100";
// The municipality's entry: its code starts at the 30th character.
constexpr const char* kSiafi = "SAO PAULO DO TESTE - SP       7107";

// A scripted user who can also look at the screen whenever a box comes up.
struct Usuario : testsupport::ScriptedPrompts {
    // Called before the scripted answer, so a test can inspect the screen at the moment a box
    // comes up, as RefusedRunNeverLeavesIdle does.
    std::function<void()> aoMostrar;
    plat::Answer message(const std::string& c, const std::string& t, plat::Icon i, plat::Buttons b) override {
        if (aoMostrar) aoMostrar();
        return ScriptedPrompts::message(c, t, i, b);
    }
    plat::Answer ask(const std::string& c, const std::string& t, plat::Icon i, plat::Buttons b,
                     plat::Answer d) override {
        if (aoMostrar) aoMostrar();
        return ScriptedPrompts::ask(c, t, i, b, d);
    }
};

struct JanelaMensal : ::testing::Test {
    Usuario usuario;
    testsupport::Instalacao inst;
    fs::path saida;

    void SetUp() override {
        testsupport::qtApp();
        // Clears the globals first so that nothing left by an earlier test shapes this one.
        TGeracaoMensal::LIMPA_GLOBAIS();
        inst.cliente();
        // The address is printed in the report header; CONSIDERA_ANOANT is set to 'N' for every
        // client row.
        db().execute("UPDATE CADCLI SET ENDERE = ?, CONSIDERA_ANOANT = 'N'", {kEndereco});
        CGC_MUNICIPIO = kCnpj;
        saida = inst.dir() / "saida";
        fs::create_directories(saida);
        // The section is the CNPJ just assigned to CGC_MUNICIPIO. DIR2013 ends in a slash, which
        // the status bar shows back as part of the output folder. Entries are separated by CR LF.
        testsupport::writeFile(inst.dir() / "REZERE.INI", std::string("[") + kCnpj + "]\r\nDIR2013=" +
                                                              saida.string() + "/\r\nSIAFI_CODIGO=" + kSiafi +
                                                              "\r\n");
        // Entity 1 is created with GERA_REZERE 'N'; the tests still find it preselected and
        // offered as the parameter row's entity.
        entidade(1, kPrefeitura, "N");
        // The data module is built only after the INI file and the rows are in place.
        inst.dm();
    }
    void TearDown() override {
        // Drops the registered step and the globals so neither a callback nor EMPRESA_SELECIONADA
        // reaches the next test.
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
        TGeracaoMensal::LIMPA_GLOBAIS();
        CGC_MUNICIPIO.clear();
    }

    plat::Database& db() { return inst.db(); }
    void entidade(int numero, const std::string& nome, const char* geraRezere) {
        // CODREZERE is the number times ten, e.g. entity 3 gets 30.
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (?, ?, ?, 0, ?)",
                     {numero, nome, numero * 10, geraRezere});
    }

    static bool habilitado(Tfrmmensais& w, int item) {
        return (w.RzCheckList1->item(item)->flags() & Qt::ItemIsEnabled) != 0;
    }
    static bool marcado(Tfrmmensais& w, int item) { return w.RzCheckList1->item(item)->checkState() == Qt::Checked; }
    // The user's click on an item's box (ignored when the item is disabled).
    static void clica(Tfrmmensais& w, int item) {
        QListWidgetItem* i = w.RzCheckList1->item(item);
        if (!(i->flags() & Qt::ItemIsEnabled)) return;
        // Changes the check state directly; the window's own reaction to the change can untick or
        // pair items, which the tests then observe.
        i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    static std::array<bool, 4> marcados(Tfrmmensais& w) {
        return {marcado(w, 0), marcado(w, 1), marcado(w, 2), marcado(w, 3)};
    }

    // The entity lookup as the user meets it: the row of entity `escolha`
    // confirmed, or "Cancela&r" when `escolha` is not offered.
    struct Pesquisa {
        // aberta and donoJanela record that the lookup was the active modal and whose child it
        // was; oferecidas collects column 0 of every row offered.
        bool aberta = false;
        bool donoJanela = false;
        std::vector<std::string> oferecidas;
    };
    static void responde(Pesquisa& p, QWidget* janela, const std::string& escolha) {
        // The timer fires once the lookup's modal loop runs. If no lookup is the active modal by
        // then, as when the field is cleared, nothing is recorded and aberta stays false. p is
        // captured by reference and must outlive the timer.
        QTimer::singleShot(0, [&p, janela, escolha] {
            TFrmPesquisaEmpresa* dlg = FrmPesquisaEmpresa;
            if (!dlg || QApplication::activeModalWidget() != dlg) return;
            p.aberta = true;
            p.donoJanela = dlg->parentWidget() == janela;
            QAbstractItemModel* m = dlg->DBGrid2->model();
            int linha = -1;
            for (int r = 0; r < m->rowCount(); ++r) {
                p.oferecidas.push_back(m->index(r, 0).data().toString().toStdString());
                if (p.oferecidas.back() == escolha) linha = r;
            }
            if (linha < 0) {
                dlg->BtnCancelar->click();
                return;
            }
            // The row is selected through column 1 before OK, so the dialog confirms the matching
            // entity.
            dlg->DBGrid2->setCurrentIndex(m->index(linha, 1));
            dlg->BtnOk->click();
        });
    }
};

// ---- the layout -----------------------------------------------------------------------

TEST_F(JanelaMensal, OpensWithNothingChosenAndTheSidePanelsHidden) {
    Tfrmmensais w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Movimentos Contábeis");
    // The window carries neither a close button nor a system menu.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowSystemMenuHint);

    const std::vector<std::string> meses = {
        "Janeiro", "Fevereiro", "Março",    "Abril",    "Maio",     "Junho",                    "Julho",
        "Agosto",  "Setembro",  "Outubro", "Novembro", "Dezembro", "13º Encerramento Parcial", "14º Encerramento Final"};
    ASSERT_EQ(w.RzMes->count(), 14);
    for (int k = 0; k < 14; ++k) EXPECT_EQ(w.RzMes->itemText(k).toStdString(), meses[size_t(k)]);
    EXPECT_EQ(w.RzMes->maxVisibleItems(), 14);
    EXPECT_FALSE(w.RzMes->isEditable());
    // Both combos start with no selection (-1), which the checklist rules treat as nothing chosen.
    EXPECT_EQ(w.RzMes->currentIndex(), -1);
    ASSERT_EQ(w.COMBOTIPO->count(), 2);
    EXPECT_EQ(w.COMBOTIPO->itemText(0).toStdString(), "BALANCETE-ISOLADO");
    EXPECT_EQ(w.COMBOTIPO->itemText(1).toStdString(), "BALANCETE-CONJUNTO");
    EXPECT_EQ(w.COMBOTIPO->currentIndex(), -1);

    const std::vector<std::string> itens = {"CADASTROS-CONTABEIS", "CONTA-CONTABIL",
                                            "CONTA-CORRENTE (Detalhamento das Contas Contabeis)",
                                            "CONCILIAÇÃO BANCÁRIA"};
    ASSERT_EQ(w.RzCheckList1->count(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w.RzCheckList1->item(k)->text().toStdString(), itens[size_t(k)]);
        EXPECT_TRUE(habilitado(w, k));
        EXPECT_FALSE(marcado(w, k));
    }

    // Every side panel starts hidden, and the re-send and XML buttons start disabled as well.
    for (QWidget* p : {w.pnlNENTIDADE, w.PnEntidade, w.pbtnConcilia, w.pbtnreenvio, w.pbtnxml, w.panelParte})
        EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
    EXPECT_FALSE(w.pbtnreenvio->isEnabled());
    EXPECT_FALSE(w.pbtnxml->isEnabled());
    EXPECT_EQ(w.RzBitBtn1->text().toStdString(), "Conciliação Bancária");
    EXPECT_EQ(w.RzBitBtn3->text().toStdString(), "Reenvio de Cadastros");
    EXPECT_EQ(w.RzBitBtn2->text().toStdString(), "Carrega XML Entidades");
    EXPECT_EQ(w.btnconsultaPre->toolTip().toStdString(), "Consulta tabela de Vinculos");

    EXPECT_EQ(w.RzPageControl1->tabPosition(), QTabWidget::South);
    EXPECT_EQ(w.RzPageControl1->tabText(0).toStdString(), "Log Arquivos");
    EXPECT_EQ(w.RzPageControl1->tabText(1).toStdString(), "Log Erros");
    EXPECT_EQ(w.BitBtn1->text().toStdString(), "Imprimir Erros");

    EXPECT_EQ(w.btngerar->text().toStdString(), "&Gerar Arquivos");
    EXPECT_EQ(w.BtnCancelar->text().toStdString(), "Cancela&r");
    EXPECT_TRUE(w.BtnCancelar->isHidden());
    EXPECT_TRUE(w.evfim->isReadOnly());
    ASSERT_EQ(w.evfim->actions().size(), 1);
    EXPECT_EQ(w.evfim->actions().at(0)->text().toStdString(), "Criar xml parcialmente");
    EXPECT_TRUE(w.evinicio->isHidden());
    EXPECT_TRUE(w.evtime->isHidden());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 1000);
    // Seven part boxes, all checked. Their object names differ in case, check1 against Check7.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(w.Partes[size_t(k)]->text().toStdString(), "Parte " + std::to_string(k + 1));
        EXPECT_TRUE(w.Partes[size_t(k)]->isChecked());
    }
    EXPECT_EQ(w.Partes[0]->objectName().toStdString(), "check1");
    EXPECT_EQ(w.Partes[6]->objectName().toStdString(), "Check7");
}

TEST_F(JanelaMensal, ShowingNamesTheOutputFolderAndForgetsTheRezereGrouping) {
    Tfrmmensais w;
    // Showing the window resets this flag set beforehand and takes the year and output folder from
    // the installation.
    w.Geracao().GERA_CODIGO_REZERE = true;
    w.show();
    EXPECT_FALSE(w.Geracao().GERA_CODIGO_REZERE);
    EXPECT_EQ(w.Geracao().Ano, "2013");
    EXPECT_EQ(w.DIR->currentMessage().toStdString(), " Salvar XML em \"" + saida.string() + "/\"");
}

TEST_F(JanelaMensal, MainWindowOpensANewMaximizedChildEachTimeAndTheUnitsValuesSurvive) {
    // The main window builds the child through a factory registered under its class name.
    TFrmPrincipalRezere::REGISTRA_JANELA("Tfrmmensais", [] { return new Tfrmmensais; });
    TFrmPrincipalRezere principal;
    principal.show();
    principal.BTNMOVIMENTOS->click();
    // frmmensais is a guarded pointer to the newest instance, and null once that instance is gone.
    auto* w = qobject_cast<Tfrmmensais*>(frmmensais.data());
    ASSERT_NE(w, nullptr);
    auto* moldura = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(moldura, nullptr);
    EXPECT_TRUE(moldura->isMaximized());
    EXPECT_EQ(moldura->windowTitle().toStdString(), "Movimentos Contábeis");
    EXPECT_EQ(w->DIR->currentMessage().toStdString(), " Salvar XML em \"" + saida.string() + "/\"");
    // Joint type, month 13, then isolated again hides RzBitBtn3 in this instance only.
    w->COMBOTIPO->setCurrentIndex(1);
    w->RzMes->setCurrentIndex(12);
    w->COMBOTIPO->setCurrentIndex(0);
    ASSERT_TRUE(w->RzBitBtn3->isHidden());

    principal.BTNMOVIMENTOS->click();  // a new instance, from the layout again
    auto* nova = qobject_cast<Tfrmmensais*>(frmmensais.data());
    ASSERT_NE(nova, nullptr);
    EXPECT_EQ(nova->COMBOTIPO->currentIndex(), -1);
    EXPECT_FALSE(nova->RzBitBtn3->isHidden());
    // The entity chosen while the first window was open stays in the static global.
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "1");  // the unit's values outlive the window
    principal.BTNSAIR->click();
    // Processing events lets the deferred deletion run, after which the guarded pointer reads
    // null.
    QApplication::processEvents();
    EXPECT_TRUE(frmmensais.isNull());
}

TEST_F(JanelaMensal, PartialXmlMenuTogglesThePartesPanel) {
    Tfrmmensais w;
    // Each trigger toggles panelParte. A part box unchecked in between reaches Geracao().Partes
    // straight away.
    w.Criarxmlparcialmente1->trigger();
    EXPECT_FALSE(w.panelParte->isHidden());
    w.Partes[2]->setChecked(false);
    EXPECT_FALSE(w.Geracao().Partes[2]);
    w.Criarxmlparcialmente1->trigger();
    EXPECT_TRUE(w.panelParte->isHidden());
}

// ---- which items can be ticked ------------------------------------------------------

struct CasoHabilitacao {
    const char* nome;
    int tipo;
    int mes;
    // Order matters: the same month and type give different enabled items depending on which is
    // chosen last.
    bool tipoPorUltimo;              // the package type chosen after the month
    // Item order: index 0 registers, 1 trial balance, 2 conta-corrente, 3 reconciliation.
    std::array<bool, 4> habilitados;  // registers, trial balance, conta-corrente, reconciliation
};
// Lets gtest print the case's name in failure messages instead of raw bytes.
void PrintTo(const CasoHabilitacao& c, std::ostream* os) { *os << c.nome; }

struct HabilitacaoItens : JanelaMensal, ::testing::WithParamInterface<CasoHabilitacao> {};

TEST_P(HabilitacaoItens, ItemsTheUserCanTick) {
    const CasoHabilitacao& c = GetParam();
    Tfrmmensais w;
    if (c.tipoPorUltimo) {
        w.RzMes->setCurrentIndex(c.mes - 1);
        w.COMBOTIPO->setCurrentIndex(c.tipo);
    } else {
        w.COMBOTIPO->setCurrentIndex(c.tipo);
        w.RzMes->setCurrentIndex(c.mes - 1);
    }
    // Checks that each item's enabled flag matches the table row.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(habilitado(w, k), c.habilitados[size_t(k)]) << "item " << k;
    // Every enabled item stays ticked when clicked (in month 14 the first
    // of the pair ticks the second); a disabled one cannot be ticked.
    for (int k = 0; k < 4; ++k)
        if (!marcado(w, k)) clica(w, k);
    // Ticking every unticked item must yield exactly the enabled set, mirrored in
    // Geracao().Documentos, with no box shown.
    EXPECT_EQ(marcados(w), c.habilitados);
    EXPECT_EQ(w.Geracao().Documentos, c.habilitados);
    EXPECT_TRUE(usuario.shown.empty());
    // The reconciliation button shows only when item 3 can be, and here is, ticked.
    EXPECT_EQ(w.pbtnConcilia->isHidden(), !c.habilitados[3]);
}

// Items 1 and 2 are enabled in every case. Reconciliation is enabled only for the isolated package
// in months 5 and 12. Registers are off in month 14, and off whenever the type is chosen last
// except for the isolated package in month 5.
INSTANTIATE_TEST_SUITE_P(
    Tabela, HabilitacaoItens,
    ::testing::Values(CasoHabilitacao{"Isolado_Mes5_TipoPorUltimo", 0, 5, true, {true, true, true, true}},
                      CasoHabilitacao{"Isolado_Mes5_MesPorUltimo", 0, 5, false, {true, true, true, true}},
                      CasoHabilitacao{"Isolado_Mes12_MesPorUltimo", 0, 12, false, {true, true, true, true}},
                      CasoHabilitacao{"Isolado_Mes13_TipoPorUltimo", 0, 13, true, {false, true, true, false}},
                      CasoHabilitacao{"Isolado_Mes13_MesPorUltimo", 0, 13, false, {true, true, true, false}},
                      CasoHabilitacao{"Isolado_Mes14_TipoPorUltimo", 0, 14, true, {false, true, true, false}},
                      CasoHabilitacao{"Isolado_Mes14_MesPorUltimo", 0, 14, false, {false, true, true, false}},
                      CasoHabilitacao{"Conjunto_Mes5_TipoPorUltimo", 1, 5, true, {false, true, true, false}},
                      CasoHabilitacao{"Conjunto_Mes5_MesPorUltimo", 1, 5, false, {true, true, true, false}},
                      CasoHabilitacao{"Conjunto_Mes13_TipoPorUltimo", 1, 13, true, {false, true, true, false}},
                      CasoHabilitacao{"Conjunto_Mes13_MesPorUltimo", 1, 13, false, {true, true, true, false}},
                      CasoHabilitacao{"Conjunto_Mes14_TipoPorUltimo", 1, 14, true, {false, true, true, false}},
                      CasoHabilitacao{"Conjunto_Mes14_MesPorUltimo", 1, 14, false, {false, true, true, false}}),
    [](const ::testing::TestParamInfo<CasoHabilitacao>& i) { return std::string(i.param.nome); });

TEST_F(JanelaMensal, MonthFourteenTicksAndUnticksTheTrialBalanceAndContaCorrenteTogether) {
    Tfrmmensais w;
    w.COMBOTIPO->setCurrentIndex(0);
    w.RzMes->setCurrentIndex(4);
    // Registers, trial balance and conta-corrente ticked in May.
    for (int k = 0; k < 3; ++k) clica(w, k);
    ASSERT_EQ(marcados(w), (std::array<bool, 4>{true, true, true, false}));

    // Choosing the final closing unticks the three.
    w.RzMes->setCurrentIndex(13);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, false, false, false}));

    // In month 14, ticking either of items 1 and 2 ticks both, and unticking either unticks both;
    // Geracao().marcado follows the pair.
    clica(w, 1);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, true, true, false}));
    EXPECT_TRUE(w.Geracao().marcado);
    clica(w, 2);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_FALSE(w.Geracao().marcado);
    clica(w, 2);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, true, true, false}));
    clica(w, 1);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, false, false, false}));

    // Back to month 13 the pair comes undone, and month 14 pairs it again
    // at the first tick.
    w.RzMes->setCurrentIndex(12);
    // In month 13 the trial balance ticks alone.
    clica(w, 1);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, true, false, false}));
    w.RzMes->setCurrentIndex(13);
    clica(w, 2);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, true, true, false}));
}

TEST_F(JanelaMensal, TickingBeforeChoosingATypeIsRefusedWithTheTypeFirstMessage) {
    Tfrmmensais w;
    // Month March with no type: items 0-2 stay enabled but refuse, and item 3 is disabled, so
    // clica skips it.
    w.RzMes->setCurrentIndex(2);
    EXPECT_FALSE(habilitado(w, 3));  // the reconciliation waits for the isolated package
    for (int k = 0; k < 3; ++k) {
        usuario.shown.clear();
        clica(w, k);
        EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, false, false, false})) << k;
        // Each refused click raises exactly one box, with the application's title and no icon.
        ASSERT_EQ(usuario.shown.size(), 1u) << k;
        EXPECT_EQ(usuario.last().text, "Informe primeiramente o Tipo de Pacote a ser gerado!!!");
        EXPECT_EQ(usuario.last().caption, TITULO_APLICACAO);
        EXPECT_EQ(usuario.last().icon, plat::Icon::None);
    }
    EXPECT_EQ(w.Geracao().Documentos, (std::array<bool, 4>{}));
    EXPECT_TRUE(w.pbtnConcilia->isHidden());
}

TEST_F(JanelaMensal, JointPackageUnticksAllAndShowsTheParameterRowsEntity) {
    // A second generating entity makes the isolated package show the entity field.
    entidade(3, "CAMARA MUNICIPAL DE TESTE", "S");
    Tfrmmensais w;
    w.COMBOTIPO->setCurrentIndex(0);
    w.RzMes->setCurrentIndex(4);
    for (int k = 0; k < 4; ++k) clica(w, k);
    ASSERT_FALSE(w.PnEntidade->isHidden());
    ASSERT_FALSE(w.pbtnConcilia->isHidden());
    ASSERT_FALSE(w.pbtnreenvio->isHidden());

    // Switching to the joint package unticks everything, hides and empties the field, and falls
    // back to entity 1 with the joint globals set.
    w.COMBOTIPO->setCurrentIndex(1);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_TRUE(w.PnEntidade->isHidden());
    EXPECT_EQ(w.editempresa->text().toStdString(), "");
    EXPECT_FALSE(w.pnlNENTIDADE->isHidden());
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), std::string("1 ") + kPrefeitura);
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "1");
    EXPECT_TRUE(TGeracaoMensal::BALANCETE_CONJUNTO);
    EXPECT_TRUE(TGeracaoMensal::VALIDA_LANCAMENTOS);
    EXPECT_TRUE(w.Geracao().gravatabela);
    EXPECT_TRUE(w.pbtnConcilia->isHidden());
    EXPECT_FALSE(w.pbtnxml->isHidden());
    EXPECT_TRUE(w.pbtnxml->isEnabled());
    EXPECT_FALSE(w.pbtnreenvio->isHidden());
    EXPECT_TRUE(w.pbtnreenvio->isEnabled());
    // Tag 3 marks the joint package's re-send; tag 0 marks the isolated one, which follows item 0.
    EXPECT_EQ(w.Selecao().pbtnreenvioTag, 3);  // another entity's re-send

    // Back to the isolated package the entity field comes back and the
    // re-send panel follows the registers item.
    w.COMBOTIPO->setCurrentIndex(0);
    EXPECT_FALSE(TGeracaoMensal::BALANCETE_CONJUNTO);
    EXPECT_TRUE(w.pbtnreenvio->isHidden());
    EXPECT_TRUE(w.pbtnxml->isHidden());
    // Under the isolated package the re-send panel appears when registers are ticked and hides
    // when they are unticked.
    clica(w, 0);
    EXPECT_FALSE(w.pbtnreenvio->isHidden());
    EXPECT_EQ(w.Selecao().pbtnreenvioTag, 0);
    clica(w, 0);
    EXPECT_TRUE(w.pbtnreenvio->isHidden());
}

TEST_F(JanelaMensal, ShowingOrHidingTheEntityAndSidePanelsMovesNoOtherControl) {
    // A long name makes the entity label as wide as it gets, so a layout that makes room for it
    // would move other controls.
    entidade(3, "CAMARA MUNICIPAL DE TESTE COM UM NOME BEM MAIS COMPRIDO QUE O DA PREFEITURA", "S");
    Tfrmmensais w;
    w.show();
    // Lugares records where each listed control first appears; confere fails when any of them is
    // later found somewhere else.
    testsupport::Lugares lugares(w, {w.RzMes, w.COMBOTIPO, w.editempresa, w.btnconsultaPre, w.NENTIDADE, w.RzBitBtn1,
                                     w.RzBitBtn2, w.RzBitBtn3, w.RzCheckList1, w.RzPageControl1, w.btngerar,
                                     w.BtnCancelar, w.evfim, w.lblarqatu, w.Progresso});
    lugares.confere("nothing chosen");
    w.COMBOTIPO->setCurrentIndex(0);
    w.RzMes->setCurrentIndex(4);
    ASSERT_FALSE(w.PnEntidade->isHidden());
    ASSERT_TRUE(w.pnlNENTIDADE->isHidden());
    lugares.confere("isolated, the entity field alone");
    w.editempresa->setText("3");
    // Called directly because the field keeps the typed value until the user leaves it.
    w.editempresaExit();
    ASSERT_FALSE(w.pnlNENTIDADE->isHidden());
    lugares.confere("isolated, the field and the chosen entity");
    clica(w, 0);
    clica(w, 3);
    ASSERT_FALSE(w.pbtnConcilia->isHidden());
    ASSERT_FALSE(w.pbtnreenvio->isHidden());
    lugares.confere("reconciliation and re-send buttons");
    w.COMBOTIPO->setCurrentIndex(1);
    ASSERT_TRUE(w.PnEntidade->isHidden());
    ASSERT_FALSE(w.pbtnxml->isHidden());
    lugares.confere("joint package");
    w.COMBOTIPO->setCurrentIndex(0);
    clica(w, 3);
    lugares.confere("isolated again");
    // Type chosen in month 13 hides RzBitBtn3, so "closing month" covers that state too.
    w.RzMes->setCurrentIndex(12);
    w.COMBOTIPO->setCurrentIndex(1);
    ASSERT_TRUE(w.RzBitBtn3->isHidden());
    lugares.confere("closing month");
    // A run hides the generate button over "Cancela&r".
    TTelaMensal& tela = w;
    tela.mostraGerar(false);
    lugares.confere("running");
    tela.mostraGerar(true);
    // Every control was seen at least once.
    for (const char* c : {"editempresa", "NENTIDADE", "RzBitBtn1", "RzBitBtn2", "RzBitBtn3", "btngerar", "BtnCancelar"})
        EXPECT_TRUE(lugares.visto(c)) << c;
    // Both buttons share one place, the cancel button taking the generate button's spot while a
    // run works.
    EXPECT_EQ(lugares.primeiro("BtnCancelar"), lugares.primeiro("btngerar")) << "Cancela&r lies under the generate button";
}

TEST_F(JanelaMensal, ReconciliationButtonOpensTheAccountWindowOnTheEntityAndMonth) {
    Tfrmmensais w;
    w.COMBOTIPO->setCurrentIndex(0);
    w.RzMes->setCurrentIndex(4);
    // Ticks reconciliation so its button shows.
    clica(w, 3);
    ASSERT_FALSE(w.pbtnConcilia->isHidden());
    std::string entidade, mes;
    bool dono = false;
    // Answers the modal account window by reading its entity, month and parent, then rejecting it
    // so the click returns.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TFrmContaConciliacao*>(QApplication::activeModalWidget());
        if (!dlg) return;
        entidade = dlg->ENTIDADE;
        mes = dlg->MES;
        dono = dlg->parentWidget() == &w;
        dlg->reject();
    });
    w.RzBitBtn1->click();
    EXPECT_EQ(entidade, "1");
    // Month index 4 is May, handed to the account window as "05".
    EXPECT_EQ(mes, "05");
    EXPECT_TRUE(dono);
    EXPECT_EQ(FrmContaConciliacao, nullptr);  // freed when closed
}

TEST_F(JanelaMensal, TypeChosenInAClosingMonthHidesTheResendButtonForGood) {
    Tfrmmensais w;
    // Index 12 is month 13. The joint type chosen there hides RzBitBtn3 for the rest of this
    // window's life, even after May and a new type.
    w.RzMes->setCurrentIndex(12);
    w.COMBOTIPO->setCurrentIndex(1);
    EXPECT_FALSE(w.pbtnreenvio->isHidden());
    EXPECT_TRUE(w.RzBitBtn3->isHidden());
    w.RzMes->setCurrentIndex(4);
    w.COMBOTIPO->setCurrentIndex(0);
    w.COMBOTIPO->setCurrentIndex(1);
    EXPECT_FALSE(w.pbtnreenvio->isHidden());
    EXPECT_TRUE(w.RzBitBtn3->isHidden());

    Tfrmmensais nova;  // a new window starts from the layout
    nova.RzMes->setCurrentIndex(4);
    nova.COMBOTIPO->setCurrentIndex(1);
    EXPECT_FALSE(nova.RzBitBtn3->isHidden());
}

// ---- the entity ------------------------------------------------------------------------

TEST_F(JanelaMensal, SingleGeneratingEntityIsUsedWithoutTheField) {
    Tfrmmensais w;
    // With entity 1 the only one and no generating entity to choose from, the field stays hidden
    // and entity 1 is taken at once.
    w.COMBOTIPO->setCurrentIndex(0);
    EXPECT_TRUE(w.PnEntidade->isHidden());
    EXPECT_FALSE(w.pnlNENTIDADE->isHidden());
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), std::string("1 ") + kPrefeitura);
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "1");
}

TEST_F(JanelaMensal, EntityFieldTakesDigitsAndChecksTheNumberOnExit) {
    entidade(3, "CAMARA MUNICIPAL DE TESTE", "S");
    // Entity 4 does not generate, so the lookup never lists it.
    entidade(4, "FUNDO MUNICIPAL DE SAUDE", "N");  // generates no file: never offered
    Tfrmmensais w;
    w.COMBOTIPO->setCurrentIndex(0);
    ASSERT_FALSE(w.PnEntidade->isHidden());
    EXPECT_EQ(w.editempresa->text().toStdString(), "1");  // the parameter row's, preselected
    EXPECT_EQ(w.labelempresa->text().toStdString(), kPrefeitura);
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "1");

    auto tecla = [&](int key, const QString& texto) { testsupport::tecla(w.editempresa, key, texto); };
    w.editempresa->clear();
    // Only digits are kept: the letter, period and minus are dropped, so the keys typed give "37".
    tecla(Qt::Key_A, "a");
    tecla(Qt::Key_3, "3");
    tecla(Qt::Key_Period, ".");
    tecla(Qt::Key_Minus, "-");
    tecla(Qt::Key_7, "7");
    EXPECT_EQ(w.editempresa->text().toStdString(), "37");
    tecla(Qt::Key_Backspace, "\b");
    EXPECT_EQ(w.editempresa->text().toStdString(), "3");

    // Leaving the field with a valid generating entity selects it and writes "number name" into
    // both labels.
    w.editempresaExit();
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "3");
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), "3 CAMARA MUNICIPAL DE TESTE");
    EXPECT_EQ(w.labelempresa->text().toStdString(), "3 CAMARA MUNICIPAL DE TESTE");
    EXPECT_FALSE(w.pnlNENTIDADE->isHidden());

    // An entity of another module is cleared and the lookup opens on the
    // entities of this one; the one confirmed is taken.
    Pesquisa p;
    // The lookup's answer is scheduled before the exit that opens it.
    responde(p, &w, "1");
    w.editempresa->setText("4");
    // "4" is not offered, so the field is cleared and the lookup opens as a child of this window,
    // listing 1 and 3.
    w.editempresaExit();
    ASSERT_TRUE(p.aberta);
    EXPECT_TRUE(p.donoJanela);
    std::sort(p.oferecidas.begin(), p.oferecidas.end());
    EXPECT_EQ(p.oferecidas, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(w.editempresa->text().toStdString(), "1");
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "1");
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), std::string("1 ") + kPrefeitura);
    EXPECT_EQ(FrmPesquisaEmpresa, nullptr);  // freed after its one use

    // The lookup cancelled leaves no entity.
    Pesquisa cancelada;
    // An empty choice matches no row, so the lookup is cancelled; the entity is cleared and the
    // panel hidden.
    responde(cancelada, &w, "");
    w.editempresa->setText("99");
    w.editempresaExit();
    ASSERT_TRUE(cancelada.aberta);
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "");
    EXPECT_TRUE(w.pnlNENTIDADE->isHidden());
    EXPECT_EQ(w.labelempresa->text().toStdString(), "");
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), "");

    // Leaving it empty clears without a lookup.
    w.editempresa->setText("3");
    w.editempresaExit();
    ASSERT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "3");
    Pesquisa nenhuma;
    responde(nenhuma, &w, "1");
    // An empty field clears the entity without opening a lookup.
    w.editempresa->clear();
    w.editempresaExit();
    // Lets the pending timer fire now, with no lookup open, so it records nothing and cannot
    // answer a later dialog.
    QApplication::processEvents();
    EXPECT_FALSE(nenhuma.aberta);
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "");
    EXPECT_TRUE(w.pnlNENTIDADE->isHidden());
}

TEST_F(JanelaMensal, LookupButtonChoosesTheEntity) {
    entidade(3, "CAMARA MUNICIPAL DE TESTE", "S");
    Tfrmmensais w;
    w.COMBOTIPO->setCurrentIndex(0);
    Pesquisa p;
    responde(p, &w, "3");
    // The lookup button opens the same dialog as a failed exit; the confirmed entity fills the
    // field and both labels.
    w.btnconsultaPre->click();
    ASSERT_TRUE(p.aberta);
    EXPECT_EQ(w.editempresa->text().toStdString(), "3");
    EXPECT_EQ(w.labelempresa->text().toStdString(), "3 CAMARA MUNICIPAL DE TESTE");
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), "3 CAMARA MUNICIPAL DE TESTE");
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "3");
}

// Picking the package type again, the same one, starts its choices over
// (the parameter row's entity preselected, nothing ticked); picking month
// 14 again unticks its items again.
TEST_F(JanelaMensal, PickingTheSameTypeOrMonthAgainRedoesItsRules) {
    entidade(2, "CAMARA MUNICIPAL DE TESTE", "S");
    Tfrmmensais w;
    w.show();
    // testsupport::escolhe is used for the picks, since setCurrentIndex emits no change when the
    // index is already current and the re-picks below must still reach the window.
    testsupport::escolhe(w.RzMes, 1);
    testsupport::escolhe(w.COMBOTIPO, 0);
    w.editempresa->setText("2");
    w.editempresaExit();
    ASSERT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "2");
    clica(w, 0);
    clica(w, 1);
    clica(w, 3);
    ASSERT_EQ(marcados(w), (std::array<bool, 4>{true, true, false, true}));

    // Re-picking the isolated type resets the entity from "2" to the parameter row's "1" and
    // unticks everything.
    testsupport::escolhe(w.COMBOTIPO, 0);
    EXPECT_EQ(w.COMBOTIPO->currentIndex(), 0);
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "1");
    EXPECT_EQ(w.editempresa->text().toStdString(), "1");
    EXPECT_EQ(w.labelempresa->text().toStdString(), kPrefeitura);
    EXPECT_EQ(w.NENTIDADE->text().toStdString(), std::string("1 ") + kPrefeitura);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, false, false, false}));

    testsupport::escolhe(w.RzMes, 13);
    clica(w, 1);
    ASSERT_EQ(marcados(w), (std::array<bool, 4>{false, true, true, false}));
    // Re-picking month 14 unticks the pair ticked just before.
    testsupport::escolhe(w.RzMes, 13);
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, false, false, false}));
    w.close();
}

// At the window's size its texts read whole, the file log's names too.
TEST_F(JanelaMensal, TextsReadWholeAtTheWindowsSize) {
    entidade(2, "CAMARA MUNICIPAL DE TESTE", "S");
    Tfrmmensais w;
    w.show();
    EXPECT_EQ(testsupport::textosCortados(w), std::vector<std::string>{});
    testsupport::escolhe(w.RzMes, 5);
    testsupport::escolhe(w.COMBOTIPO, 0);
    clica(w, 0);
    clica(w, 3);
    w.lstArqs->clear();
    // Long file names in the file log must still read whole at the window's size.
    janela_geracao::insereLinhaLog(w.lstArqs, "BALANCETE-ISOLADO_Reenvio_2013_06_Junho_Cadastros-Contabeis_A.XML", "12",
                                   "Cadastros Contábeis");
    janela_geracao::insereLinhaLog(w.lstArqs, "REZERE_CONCILIACAO_COMPLEMENTO_2013_06_ENT_1.XML", "3",
                                   "Conciliação Bancária");
    EXPECT_EQ(testsupport::textosCortados(w), std::vector<std::string>{});
    w.close();
}

TEST_F(JanelaMensal, TypingIsKeptWhileOtherChoicesChangeAndTheLookupReplacesIt) {
    entidade(3, "CAMARA MUNICIPAL DE TESTE", "S");
    Tfrmmensais w;
    w.COMBOTIPO->setCurrentIndex(0);
    ASSERT_EQ(w.editempresa->text().toStdString(), "1");
    w.editempresa->selectAll();
    // Typing over the selected "1" leaves "3" in the field without leaving it.
    QKeyEvent tres(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, "3");
    QApplication::sendEvent(w.editempresa, &tres);
    ASSERT_EQ(w.editempresa->text().toStdString(), "3");
    // Changing the month while the field still has focus keeps what was typed.
    w.RzMes->setCurrentIndex(4);  // the field not left yet
    EXPECT_EQ(w.editempresa->text().toStdString(), "3");

    Pesquisa p;
    responde(p, &w, "1");
    // The lookup's choice overwrites the typed text and selects entity 1.
    w.btnconsultaPre->click();
    ASSERT_TRUE(p.aberta);
    EXPECT_EQ(w.editempresa->text().toStdString(), "1");
    EXPECT_EQ(TGeracaoMensal::EMPRESA_SELECIONADA, "1");
}

// ---- the run ------------------------------------------------------------------------------

// What the screen looked like while the run worked.
struct Durante {
    bool visto = false;
    bool botoesPrincipais = true;
    bool gerarVisivel = true;
    bool cancelarVisivel = false;
    bool relogio = false;
    bool selecaoHabilitada = true;
    std::array<bool, 7> partes{};
};

Durante observa(TFrmPrincipalRezere& principal, Tfrmmensais& w) {
    Durante d;
    d.visto = true;
    // Each group reads true when any of its widgets is enabled, so false means all of them were
    // disabled.
    d.botoesPrincipais = principal.BTNCONFIG->isEnabled() || principal.BTNPLANEJAMENTO->isEnabled() ||
                         principal.BTNMOVIMENTOS->isEnabled();
    d.gerarVisivel = !w.btngerar->isHidden();
    d.cancelarVisivel = !w.BtnCancelar->isHidden();
    d.relogio = w.Timer1->isActive();
    d.selecaoHabilitada = w.RzMes->isEnabled() || w.COMBOTIPO->isEnabled() || w.RzCheckList1->isEnabled();
    d.partes = w.Geracao().Partes;
    return d;
}

// The state every run must return to, whether it ended well, was cancelled, failed or was refused.
void ociosa(TFrmPrincipalRezere& principal, Tfrmmensais& w) {
    EXPECT_FALSE(w.btngerar->isHidden());
    EXPECT_TRUE(w.BtnCancelar->isHidden());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(principal.BTNCONFIG->isEnabled());
    EXPECT_TRUE(principal.BTNPLANEJAMENTO->isEnabled());
    EXPECT_TRUE(principal.BTNMOVIMENTOS->isEnabled());
    EXPECT_TRUE(w.RzMes->isEnabled());
    EXPECT_TRUE(w.COMBOTIPO->isEnabled());
    EXPECT_TRUE(w.RzCheckList1->isEnabled());
    // A cancel request must not linger after the run.
    EXPECT_FALSE(w.Andamento().cancelRequested());
}

TEST_F(JanelaMensal, RunDisablesTheMainWindowsButtonsAndGivesThemBack) {
    TFrmPrincipalRezere principal;
    Tfrmmensais w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(0);
    w.RzMes->setCurrentIndex(4);
    clica(w, 2);
    // Part 4 unchecked must reach the run's part flags, seen as false at index 3.
    w.Partes[3]->setChecked(false);
    Durante d;
    // The step snapshots the screen mid-run and reports success by returning true.
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES([&](TGeracaoMensal&) {
        d = observa(principal, w);
        return true;
    });

    w.btngerar->click();

    ASSERT_TRUE(d.visto) << (usuario.shown.empty() ? "" : usuario.last().text);
    EXPECT_FALSE(d.botoesPrincipais);
    EXPECT_FALSE(d.gerarVisivel);
    EXPECT_TRUE(d.cancelarVisivel);
    EXPECT_TRUE(d.relogio);
    EXPECT_FALSE(d.selecaoHabilitada);
    EXPECT_EQ(d.partes, (std::array<bool, 7>{true, true, true, false, true, true, true}));
    EXPECT_EQ(w.evfim->text().toStdString(), "00:00:00");
    EXPECT_FALSE(w.evinicio->text().isEmpty());

    ociosa(principal, w);
    // The success message appears among all the boxes shown; it need not be the last one.
    EXPECT_NE(std::find(usuario.texts().begin(), usuario.texts().end(), std::string(TGeracaoMensal::MSG_SUCESSO)),
              usuario.texts().end());
    // The successful step leaves exactly one CORRENTE descriptor for May.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR WHERE TIPO = 'CORRENTE' AND MES = '05'").asInt(), 1);
    // Everything the run left stays selectable as it was.
    EXPECT_EQ(marcados(w), (std::array<bool, 4>{false, false, true, false}));
}

TEST_F(JanelaMensal, RunEndedBySilentAbortOrErrorGivesTheButtonsBack) {
    TFrmPrincipalRezere principal;
    Tfrmmensais w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(0);
    w.RzMes->setCurrentIndex(4);
    clica(w, 2);

    // Both endings must restore the idle screen: a silent abort shows no box, an ordinary
    // exception shows at least one, and neither leaves a descriptor.
    for (bool silencioso : {true, false}) {
        SCOPED_TRACE(silencioso ? "silent abort" : "error");
        Durante d;
        TGeracaoMensal::REGISTRA_CONTAS_CORRENTES([&](TGeracaoMensal&) -> bool {
            d = observa(principal, w);
            if (silencioso) throw plat::SilentAbort();
            throw std::runtime_error("falha do gerador");
        });
        usuario.shown.clear();
        w.btngerar->click();
        ASSERT_TRUE(d.visto);
        EXPECT_FALSE(d.botoesPrincipais);
        ociosa(principal, w);
        if (silencioso)
            EXPECT_TRUE(usuario.shown.empty());
        else
            EXPECT_FALSE(usuario.shown.empty());
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt(), 0);
    }
}

TEST_F(JanelaMensal, CancelButtonIsHeardByTheRunningWriter) {
    TFrmPrincipalRezere principal;
    Tfrmmensais w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(0);
    w.RzMes->setCurrentIndex(4);
    clica(w, 2);
    bool seguiu = true;
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES([&](TGeracaoMensal& g) {
        // Clicking cancel from inside the step asks "Cancelar?", answered Yes by the script, and
        // CONTINUA then reports false.
        w.BtnCancelar->click();
        seguiu = g.CONTINUA();
        return seguiu;
    });
    usuario.answers = {plat::Answer::Yes};  // "Cancelar?"
    w.btngerar->click();
    EXPECT_FALSE(seguiu);
    // Exactly two boxes, the question and then the cancelled notice.
    EXPECT_EQ(usuario.texts(),
              (std::vector<std::string>{TGeracaoMensal::MSG_CANCELAR, TGeracaoMensal::MSG_CANCELADA}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DESCRITOR").asInt(), 0);
    ociosa(principal, w);
}

TEST_F(JanelaMensal, RefusedRunNeverLeavesIdle) {
    TFrmPrincipalRezere principal;
    Tfrmmensais w;
    w.COMBOTIPO->setCurrentIndex(0);
    // Isolated type and a ticked item, but no month.
    clica(w, 1);
    bool mexeu = false;
    // Checked at the moment the refusal box appears: the generate button must still show and the
    // main window's button must still be enabled.
    usuario.aoMostrar = [&] { mexeu = mexeu || w.btngerar->isHidden() || !principal.BTNMOVIMENTOS->isEnabled(); };
    w.btngerar->click();
    ASSERT_EQ(usuario.shown.size(), 1u);
    EXPECT_EQ(usuario.last().text, TGeracaoMensal::MSG_SEM_MES);
    EXPECT_FALSE(mexeu);
    ociosa(principal, w);
}

TEST_F(JanelaMensal, RunWithoutAPackageTypeDropsTheTypeListDown) {
    // The entity of an earlier window survives it; the type does not.
    TGeracaoMensal::EMPRESA_SELECIONADA = "1";
    Tfrmmensais w;
    w.show();
    w.RzMes->setCurrentIndex(4);
    w.btngerar->click();
    ASSERT_FALSE(usuario.shown.empty());
    EXPECT_EQ(usuario.last().text, TGeracaoMensal::MSG_SEM_TIPO);
    // The refusal drops the type list down; hidePopup closes it again so the test leaves no popup
    // open.
    EXPECT_TRUE(w.COMBOTIPO->view()->isVisible());
    w.COMBOTIPO->hidePopup();
    EXPECT_FALSE(w.btngerar->isHidden());
}

TEST_F(JanelaMensal, LogRowsCarryTheirStateIconsAndErrorsGoToTheirTab) {
    Tfrmmensais w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(0);
    w.RzMes->setCurrentIndex(4);
    clica(w, 2);
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES([](TGeracaoMensal& g) {
        // Each Insere adds a log row with lblarqatu in column 0 and the step in column 2;
        // ESTADO_LINHA sets the image of row g.i.
        g.lblarqatu = "CONTA-CORRENTE";
        g.Insere("Primeiro passo");
        g.ESTADO_LINHA(g.i, ESTADO_GERADO);
        g.Insere("Segundo passo");
        g.ESTADO_LINHA(g.i, ESTADO_DADOS_INCORRETOS);
        g.Memo1.Add("Linha de erro");
        g.Insere("Terceiro passo");
        // Returning false means the step wrote no file.
        return false;
    });
    w.btngerar->click();
    ASSERT_EQ(w.lstArqs->topLevelItemCount(), 3);
    EXPECT_EQ(w.lstArqs->topLevelItem(0)->text(0).toStdString(), "CONTA-CORRENTE");
    EXPECT_EQ(w.lstArqs->topLevelItem(1)->text(2).toStdString(), "Segundo passo");
    EXPECT_EQ(w.imagemDaLinha(0), ESTADO_GERADO);
    EXPECT_EQ(w.imagemDaLinha(1), ESTADO_DADOS_INCORRETOS);
    // The third row never had its state set, so it keeps the filling image.
    EXPECT_EQ(w.imagemDaLinha(2), ESTADO_PREENCHENDO);
    EXPECT_EQ(w.Memo1->toPlainText().toStdString(), "Linha de erro");
    // The error line lands in Memo1 and brings the error tab, index 1, to the front.
    EXPECT_EQ(w.RzPageControl1->currentIndex(), 1);
    // The step wrote no file: the run says so.
    EXPECT_EQ(usuario.last().text, TGeracaoMensal::MSG_NENHUM_ARQUIVO);
}

// ---- "Imprimir Erros" --------------------------------------------------------------------

TEST_F(JanelaMensal, ErrorReportPrintsTheLogUnderTheEntitysHeader) {
    Tfrmmensais w;
    std::vector<std::string> linhas;
    // 150 short lines plus one 400-character line force at least two pages.
    for (int k = 0; k < 150; ++k) linhas.push_back("ERRO " + std::to_string(k));
    linhas.push_back(std::string(400, 'X'));  // wraps within its band
    for (const std::string& l : linhas) w.Geracao().Memo1.Add(l);

    const plat::PagePlan plano = w.relatorio_erros().layout();
    ASSERT_GE(plano.pages.size(), 2u);
    EXPECT_EQ(plano.title, "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS REZERE");
    // The entity's name, CNPJ and address and the report title repeat on every page.
    for (int p = 0; p < int(plano.pages.size()); ++p) {
        EXPECT_TRUE(plano.has(p, kPrefeitura)) << p;
        EXPECT_TRUE(plano.has(p, kCnpj)) << p;
        EXPECT_TRUE(plano.has(p, kEndereco)) << p;
        EXPECT_TRUE(plano.has(p, "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS REZERE")) << p;
    }
    std::vector<std::string> impressas;
    for (int p = 0; p < int(plano.pages.size()); ++p)
        for (const plat::PlanItem* i : plano.named(p, "LINHA")) {
            impressas.push_back(i->text);
            EXPECT_EQ(plano.info(*i).font.family, "Courier New");
        }
    // The LINHA items, read page by page, give back every line in order, each in Courier New.
    EXPECT_EQ(impressas, linhas);
    // The long line is the last item on the last page and wraps into more than one printed line.
    const plat::PlanItem* longa = plano.named(int(plano.pages.size()) - 1, "LINHA").back();
    EXPECT_GT(plano.lines(*longa).size(), 1u);

    const fs::path pdf = inst.dir() / "erros.pdf";
    // The same report also exports to a non-empty PDF file.
    ASSERT_TRUE(w.relatorio_erros().toPdf(pdf.string()));
    EXPECT_GT(fs::file_size(pdf), 0u);
}

TEST_F(JanelaMensal, PrintErrorsButtonOpensThePreview) {
    Tfrmmensais w;
    w.Geracao().Memo1.Add("Linha de erro");
    std::string titulo;
    bool maximizada = false;
    int paginas = 0;
    // Answers the preview dialog when it opens, reading its title, window state and page count
    // before rejecting it.
    testsupport::RespostaModal<QPrintPreviewDialog> resposta([&](QPrintPreviewDialog* d) {
        titulo = d->windowTitle().toStdString();
        maximizada = d->isMaximized();
        if (auto* p = d->findChild<QPrintPreviewWidget*>()) paginas = p->pageCount();
        d->reject();
    });
    w.BitBtn1->click();
    EXPECT_EQ(titulo, "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS REZERE");
    EXPECT_TRUE(maximizada);
    // A single error line fits on one page.
    EXPECT_EQ(paginas, 1);
}

TEST_F(JanelaMensal, EmptyErrorLogPrintsABlankReport) {
    Tfrmmensais w;
    // With no errors the report still has one page with the header and no LINHA items.
    const plat::PagePlan plano = w.relatorio_erros().layout();
    ASSERT_EQ(plano.pages.size(), 1u);
    EXPECT_TRUE(plano.named(0, "LINHA").empty());
    EXPECT_TRUE(plano.has(0, kPrefeitura));
}

}  // namespace
}  // namespace mensais_janela_teste
