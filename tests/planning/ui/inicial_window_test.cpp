// The "Peças do Planejamento" window, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QGroupBox>
#include <QToolButton>
#include <QPointer>

#include "../fixture_planejamento.h"
#include "app/ui/UPrincipalRezere.h"
#include "planning/ui/UInicial.h"
#include "platform/silentabort.h"
#include "platform/ui/bandedreport.h"
#include "support/qtapp.h"
#include "support/lugares.h"
#include "support/textos_inteiros.h"


namespace plano_teste {
namespace {

// Entity name the error report's header must carry on its first page.
// ErrorReportPrintsTheLogUnderTheEntitysHeader looks for it there.
constexpr const char* kPrefeitura = "PREFEITURA MUNICIPAL DE TESTE";
// SetUp writes this into every CADCLI row, so the report header test can look for a known address.
constexpr const char* kEndereco = "RUA DO TESTE, 100";

// A scripted user who can also look at the screen whenever a box comes up.
struct Usuario : testsupport::ScriptedPrompts {
    // When set, this runs just before each box is answered. A test can use it to sample the
    // window's state at the moment the box would appear. When empty, the box is only answered.
    std::function<void()> aoMostrar;
    // Runs the hook first and then hands over to the scripted answer, so the recorded prompts and
    // answers stay the same as with a plain ScriptedPrompts.
    plat::Answer message(const std::string& c, const std::string& t, plat::Icon i, plat::Buttons b) override {
        if (aoMostrar) aoMostrar();
        return ScriptedPrompts::message(c, t, i, b);
    }
};

struct Janela : ::testing::Test {
    Ambiente amb;
    // The address is written before amb.dm() is called, so whatever that call loads already sees
    // it. The Qt application must exist before any window is built.
    void SetUp() override {
        testsupport::qtApp();
        amb.db().execute("UPDATE CADCLI SET ENDERE = ?", {kEndereco});
        amb.dm();
    }
    // An item counts as enabled only through its ItemIsEnabled flag, the same flag clica respects.
    static bool habilitado(Tfrminicial& w, int item) {
        return (w.RzCheckList1->item(item)->flags() & Qt::ItemIsEnabled) != 0;
    }
    static bool marcado(Tfrminicial& w, int item) { return w.RzCheckList1->item(item)->checkState() == Qt::Checked; }
    // Mimics a user click on the check list. A disabled item is left untouched, so tests cannot
    // tick what a user could not. Otherwise the check state flips, and the window reacts to that
    // change, as the tests below show.
    static void clica(Tfrminicial& w, int item) {
        QListWidgetItem* i = w.RzCheckList1->item(item);
        if (!(i->flags() & Qt::ItemIsEnabled)) return;
        i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// Checks the untouched state: no package type chosen, the month panel hidden, all five items
// enabled and unticked, and only "Gerar" visible of the run buttons.
TEST_F(Janela, OpensWithNothingChosen) {
    Tfrminicial w;
    w.show();
    EXPECT_EQ(w.windowTitle().toStdString(), "Peças do Planejamento");
    // Neither the close nor the minimize/maximize buttons are offered, so the window can only be
    // left through its own controls.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinMaxButtonsHint);
    bool titulo = false, grupo = false;
    for (QLabel* l : w.findChildren<QLabel*>()) titulo = titulo || l->text() == "Gerar Arquivos XML - Planejamento";
    for (QGroupBox* g : w.findChildren<QGroupBox*>()) grupo = grupo || g->title() == "Planejamento";
    EXPECT_TRUE(titulo);
    EXPECT_TRUE(grupo);
    // Index -1 means no package type is chosen. TickingBeforeATypeWarnsAndKeepsTheTick depends on
    // starting from this.
    EXPECT_EQ(w.COMBOTIPO->currentIndex(), -1);
    EXPECT_EQ(w.COMBOTIPO->count(), 2);
    EXPECT_EQ(w.COMBOTIPO->itemText(0), "INICIAL");
    EXPECT_EQ(w.COMBOTIPO->itemText(1), "ATUALIZADO");
    EXPECT_TRUE(w.panel_mes->isHidden());
    EXPECT_EQ(w.RzMes->currentIndex(), -1);
    EXPECT_EQ(w.RzMes->itemText(2), "03 - QUADRIMESTRE");
    ASSERT_EQ(w.RzCheckList1->count(), 5);
    const char* itens[] = {"CADASTROS PLANEJAMENTO", "PPA", "LDO", "LOA", "CADASTROS (REENVIO)"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(w.RzCheckList1->item(k)->text().toStdString(), itens[k]);
        EXPECT_TRUE(habilitado(w, k));
        EXPECT_FALSE(marcado(w, k));
    }
    EXPECT_TRUE(w.PREENVIO->isHidden());
    EXPECT_EQ(w.RzBitBtn3->text().toStdString(), "Envio de Cadastros");
    EXPECT_EQ(w.btngerar->text().toStdString(), "&Gerar Arquivos");
    EXPECT_EQ(w.BtnCancelar->text().toStdString(), "Cancela&r");
    EXPECT_FALSE(w.btngerar->isHidden());
    EXPECT_TRUE(w.BtnCancelar->isHidden());
    EXPECT_EQ(w.RzPageControl1->tabText(0).toStdString(), "Log Arquivos");
    EXPECT_EQ(w.RzPageControl1->tabText(1).toStdString(), "Log Erros");
    EXPECT_EQ(w.lstArqs->headerItem()->text(0).toStdString(), "Nome");
    EXPECT_EQ(w.lstArqs->headerItem()->text(1).toStdString(), "Regs.");
    EXPECT_EQ(w.lstArqs->headerItem()->text(2).toStdString(), "Descrição");
    // Column widths are exact pixel values; the third column's width is checked as 400.
    EXPECT_EQ(w.lstArqs->columnWidth(0), 320);
    EXPECT_EQ(w.lstArqs->columnWidth(2), 400);
    EXPECT_TRUE(w.Memo1->isReadOnly());
    EXPECT_NE(w.Memo1->styleSheet().indexOf("red"), -1);
    EXPECT_EQ(w.BitBtn1->text().toStdString(), "Imprimir Erros");
    // The four legend labels are found by object name, Legenda0 to Legenda3, and must keep this
    // order.
    std::vector<std::string> legendas;
    for (int k = 0; k < 4; ++k)
        legendas.push_back(w.findChild<QLabel*>(QString("Legenda%1").arg(k))->text().toStdString());
    EXPECT_EQ(legendas, (std::vector<std::string>{"Problemas ao Criar o Arquivo XML", "Arquivo Gerado com Sucesso",
                                                  "Arquivo sendo Preenchido", "Problemas ao Recuperar os Dados"}));
}

TEST_F(Janela, MainWindowOpensItMaximizedWithoutCaptionButtons) {
    // The factory must be registered before the button is clicked, or the main window has nothing
    // to open under this class name.
    TFrmPrincipalRezere::REGISTRA_JANELA("Tfrminicial", [] { return new Tfrminicial; });
    TFrmPrincipalRezere principal;
    principal.show();
    principal.BTNPLANEJAMENTO->click();
    // frminicial is a guarded pointer, so it becomes null once the window is destroyed. After
    // BTNSAIR, processEvents lets any deferred deletion run before the pointer is checked.
    auto* w = qobject_cast<Tfrminicial*>(frminicial.data());
    ASSERT_NE(w, nullptr);
    auto* moldura = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(moldura, nullptr);
    EXPECT_TRUE(moldura->isMaximized());
    EXPECT_EQ(moldura->windowTitle().toStdString(), "Peças do Planejamento");
    principal.BTNSAIR->click();
    QApplication::processEvents();
    EXPECT_TRUE(frminicial.isNull());
}

TEST_F(Janela, PackageTypesUntickAndSwitchThePpaItem) {
    Tfrminicial w;
    // Index 1 ("ATUALIZADO") shows the month panel and keeps PPA enabled. Ticking item 4 then
    // shows PREENVIO.
    w.COMBOTIPO->setCurrentIndex(1);
    EXPECT_FALSE(w.panel_mes->isHidden());
    EXPECT_TRUE(habilitado(w, 1));
    clica(w, 0);
    clica(w, 1);
    clica(w, 4);
    EXPECT_FALSE(w.PREENVIO->isHidden());
    // Switching to "INICIAL" clears every tick and hides the month panel and PREENVIO. It also
    // disables PPA and rewrites its text.
    w.COMBOTIPO->setCurrentIndex(0);
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(marcado(w, k)) << k;
    EXPECT_TRUE(w.panel_mes->isHidden());
    EXPECT_FALSE(habilitado(w, 1));
    EXPECT_EQ(w.RzCheckList1->item(1)->text().toStdString(), "PPA (Arquivo Inicial não é necessário para 2011)");
    for (int k : {0, 2, 3, 4}) EXPECT_TRUE(habilitado(w, k)) << k;
    EXPECT_TRUE(w.PREENVIO->isHidden());
    // LDO is ticked and the type switched back. Its tick is cleared too, so a switch in either
    // direction unticks.
    clica(w, 2);
    w.COMBOTIPO->setCurrentIndex(1);
    EXPECT_FALSE(marcado(w, 2));
    EXPECT_TRUE(habilitado(w, 1));
    EXPECT_EQ(w.RzCheckList1->item(1)->text().toStdString(), "PPA");
    // No warning came up, because a type was chosen before every tick.
    EXPECT_TRUE(amb.prompts.shown.empty());
}

// At the window's size its texts read whole, and the document list keeps
// its width when "Envio de Cadastros" shows beside it.
TEST_F(Janela, TextsReadWholeAndTheListKeepsItsWidth) {
    Tfrminicial w;
    w.show();
    // Lugares is given the four widgets whose places are checked. Each confere call is labelled
    // with the state under check, once shown and once with PREENVIO visible.
    testsupport::Lugares lugares(w, {w.RzCheckList1, w.RzBitBtn3, w.lstArqs, w.COMBOTIPO});
    lugares.confere("shown");
    EXPECT_EQ(testsupport::textosCortados(w), std::vector<std::string>{});
    w.COMBOTIPO->setCurrentIndex(1);
    clica(w, 4);
    ASSERT_FALSE(w.PREENVIO->isHidden());
    lugares.confere("Envio de Cadastros shown");
    EXPECT_EQ(testsupport::textosCortados(w), std::vector<std::string>{});
    w.close();
}

TEST_F(Janela, TickingBeforeATypeWarnsAndKeepsTheTick) {
    Tfrminicial w;
    w.show();
    // Ticking "CADASTROS (REENVIO)" with no type chosen warns once, yet the tick stays and
    // PREENVIO still shows.
    clica(w, 4);
    EXPECT_EQ(amb.prompts.texts(), std::vector<std::string>{"Especifique primeiramente o tipo de pacote!"});
    EXPECT_EQ(amb.prompts.last().caption, "Atenção");
    EXPECT_TRUE(marcado(w, 4));
    EXPECT_FALSE(w.PREENVIO->isHidden());
    w.COMBOTIPO->hidePopup();
    // Unticking the same item hides PREENVIO again.
    clica(w, 4);
    EXPECT_TRUE(w.PREENVIO->isHidden());
}

TEST_F(Janela, ResendButtonOpensTheRegisteredCorrectionWindow) {
    Tfrminicial w;
    QWidget* dono = nullptr;
    // The registered callback receives the window that owns the button. The registration is
    // static, so it is cleared afterwards to keep it out of later tests.
    Tfrminicial::REGISTRA_CADASTRO_PLANEJAMENTO([&](QWidget* d) { dono = d; });
    w.RzBitBtn3->click();
    EXPECT_EQ(dono, &w);
    Tfrminicial::REGISTRA_CADASTRO_PLANEJAMENTO(nullptr);
    // With nothing registered the click must simply do nothing. The test passes as long as it
    // returns.
    w.RzBitBtn3->click();  // none registered: nothing opens
}

TEST_F(Janela, RunShowsCancelInPlaceOfGenerateAndLogsTheRows) {
    Tfrminicial w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(0);
    // Ticks "CADASTROS PLANEJAMENTO" and "LDO" under the "INICIAL" type.
    clica(w, 0);
    clica(w, 2);
    Usuario usuario;
    std::vector<bool> cancelarNaTela;
    // Samples at each box whether "Cancela&r" has replaced "Gerar". The expected pattern is true
    // during the run and false at the closing report.
    usuario.aoMostrar = [&] { cancelarNaTela.push_back(!w.BtnCancelar->isHidden() && w.btngerar->isHidden()); };
    w.btngerar->click();
    // The LDO's reminder comes while the run works; the closing report after it.
    ASSERT_EQ(usuario.shown.size(), 2u);
    EXPECT_EQ(cancelarNaTela, (std::vector<bool>{true, false}));
    EXPECT_EQ(usuario.shown[0].text, TGeracaoPlanejamento::MSG_CONFIRA_METAS);
    EXPECT_EQ(usuario.last().text, TGeracaoPlanejamento::MSG_COM_ERROS);
    EXPECT_FALSE(w.btngerar->isHidden());
    EXPECT_TRUE(w.BtnCancelar->isHidden());
    // Tab 1 is "Log Erros". The run ends on it because the LDO logged errors.
    EXPECT_EQ(w.RzPageControl1->currentIndex(), 1);
    // The register's five rows, then the LDO's (its targets' files are missing here).
    ASSERT_EQ(w.lstArqs->topLevelItemCount(), int(w.Geracao().lstArqs().size()));
    ASSERT_GT(w.lstArqs->topLevelItemCount(), 6);
    EXPECT_EQ(w.lstArqs->topLevelItem(0)->text(0).toStdString(), "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML");
    // Row 2 is the register's third file, with 3 records of "Programa", marked as generated.
    EXPECT_EQ(w.lstArqs->topLevelItem(2)->text(1).toStdString(), "3");
    EXPECT_EQ(w.lstArqs->topLevelItem(2)->text(2).toStdString(), "Programa");
    EXPECT_EQ(w.imagemDaLinha(2), IMAGEM_GERADO);
    // Rows 0 to 4 are the register's five files, so row 5 is the LDO's first file.
    EXPECT_EQ(w.lstArqs->topLevelItem(5)->text(0).toStdString(), "REZERE_LDO_INICIAL_2013_A.XML");
    ASSERT_FALSE(w.Geracao().Memo1().empty());
    EXPECT_NE(w.Memo1->toPlainText().toStdString().find("MODULO LDO: METAS FISCAIS NÃO ENCONTRADA!"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(amb.saida / "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML"));
    EXPECT_TRUE(fs::exists(amb.saida / "REZERE_LDO_INICIAL_2013_A.XML"));
}

TEST_F(Janela, CancelInsideTheRegisterSkipsTheRest) {
    Tfrminicial w;
    w.show();
    // Lets the show finish before the timer is armed, so the zero-delay timer fires only once the
    // run itself lets events in.
    QApplication::processEvents();
    w.COMBOTIPO->setCurrentIndex(0);
    clica(w, 0);
    clica(w, 3);
    bool cancelarVisivel = false;
    // The first events the run lets in: the user presses "Cancela&r".
    QTimer::singleShot(0, [&] {
        cancelarVisivel = !w.BtnCancelar->isHidden() && w.btngerar->isHidden();
        w.BtnCancelar->click();
    });
    // The slot is called directly rather than through a click, so the SilentAbort raised by the
    // cancel reaches EXPECT_THROW.
    EXPECT_THROW(w.btngerarClick(), plat::SilentAbort);
    EXPECT_TRUE(cancelarVisivel);
    EXPECT_EQ(amb.prompts.texts(), std::vector<std::string>{TGeracaoPlanejamento::MSG_CANCELADA});
    // The cancel came inside the register, so no register file is written. The list holds only
    // register rows, because the LOA was never reached.
    EXPECT_FALSE(fs::exists(amb.saida / "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML"));
    for (int k = 0; k < w.lstArqs->topLevelItemCount(); ++k)
        EXPECT_EQ(w.lstArqs->topLevelItem(k)->text(0).toStdString(), "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML");
    EXPECT_FALSE(w.btngerar->isHidden());
    EXPECT_TRUE(w.BtnCancelar->isHidden());
}

TEST_F(Janela, ErrorReportPrintsTheLogUnderTheEntitysHeader) {
    Tfrminicial w;
    w.COMBOTIPO->setCurrentIndex(1);
    // Type "ATUALIZADO" with the month at index 1 and only the register ticked; the run must leave
    // error lines.
    w.RzMes->setCurrentIndex(1);
    clica(w, 0);
    w.btngerar->click();
    const std::vector<std::string> linhas = w.Geracao().Memo1();
    ASSERT_FALSE(linhas.empty());
    // layout() builds the pages without printing. Every LINHA item across all pages, in order,
    // must equal the log lines.
    const plat::PagePlan plano = w.relatorio_erros().layout();
    EXPECT_EQ(plano.title, "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS REZERE");
    EXPECT_TRUE(plano.has(0, kPrefeitura));
    EXPECT_TRUE(plano.has(0, kCnpj));
    EXPECT_TRUE(plano.has(0, kEndereco));
    std::vector<std::string> impressas;
    for (int p = 0; p < int(plano.pages.size()); ++p)
        for (const plat::PlanItem* i : plano.named(p, "LINHA")) impressas.push_back(i->text);
    EXPECT_EQ(impressas, linhas);
    const fs::path pdf = amb.inst.dir() / "erros.pdf";
    // The same report writes a PDF into the instance directory, and the file must not be empty.
    ASSERT_TRUE(w.relatorio_erros().toPdf(pdf.string()));
    EXPECT_GT(fs::file_size(pdf), 0u);
}

TEST_F(Janela, PrintErrorsButtonOpensTheMaximizedPreview) {
    Tfrminicial w;
    std::string titulo;
    bool maximizada = false;
    QTimer vigia;
    // The button blocks in the preview's modal loop. This timer polls every 50 ms for a visible
    // preview dialog, records its title and maximized state, then rejects it so the click returns.
    vigia.setInterval(50);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QWidget* j : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(j); d && d->isVisible()) {
                titulo = d->windowTitle().toStdString();
                maximizada = d->isMaximized();
                // Stopping before reject keeps the timer from touching the dialog a second time.
                vigia.stop();
                d->reject();
            }
    });
    vigia.start();
    w.BitBtn1->click();
    vigia.stop();
    EXPECT_EQ(titulo, "RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS REZERE");
    EXPECT_TRUE(maximizada);
}

}  // namespace
}  // namespace plano_teste
