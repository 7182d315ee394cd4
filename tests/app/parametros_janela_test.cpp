// What the parameters window adds to TParametrosRezere: its captions and
// controls, the enabling of each state, and the buttons' calls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTimer>

#include "app/dm.h"
#include "app/ui/Uparametrosrezere.h"
#include "app/versao.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

using testsupport::Instalacao;
using testsupport::ScriptedPrompts;

namespace {

// The CADCLI row gets known letters before the data module reads it. ADP_TIPOBALANC 'Z' matches
// neither balance option.
struct JanelaParametrosTest : ::testing::Test {
    ScriptedPrompts prompts;
    Instalacao inst;
    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        inst.db().execute("UPDATE CADCLI SET PREF_REZERE = 3, VINC_REZERE = 'N', VINC_PREVRECORC_REZERE = 'S', "
                          "VINC_CRODES_REZERE = 'S', ADP_TIPOBALANC = 'Z', INDICADOR_REZERE = 'C'");
        inst.dm();
    }
    // Reads a column straight from the database, giving "-" when it is null, so tests can tell
    // stored values from what the screen shows.
    std::string coluna(const char* c) {
        plat::Value v = inst.db().scalar(std::string("SELECT ") + c + " FROM CADCLI");
        return v.isNull() ? "-" : v.asString();
    }
    // QButtonGroup::checkedId gives -1 when no button is checked.
    static int marcado(QButtonGroup* g) { return g->checkedId(); }
    // Radio buttons are taken in findChildren order, which the captions test shows to be the
    // options' order.
    static QRadioButton* opcao(QGroupBox* g, int i) { return g->findChildren<QRadioButton*>().at(i); }
};

TEST_F(JanelaParametrosTest, CaptionHeaderControlsAndTheirLetters) {
    TFrmParametrosRezere w;
    // Constructing the window points the FrmParametrosRezere global at it.
    EXPECT_EQ(FrmParametrosRezere, &w);
    EXPECT_EQ(w.windowTitle().toStdString(), "Varodo 2010 (Vrs: " + VERSAO_EXE() + ")");
    EXPECT_EQ(w.Cabecalho->text().toStdString(), "Parâmetros");
    EXPECT_EQ(w.DbPref->maxLength(), 2);
    struct Esperado {
        const char* controle;
        const char* titulo;
        std::vector<std::string> opcoes;
    } esperados[] = {
        {"RBVinc", "Utiliza Código de Aplicação na Dotação Orçamentária", {"SIM", "NÃO"}},
        {"RBCRODES", "Utiliza Código de Aplicação no Cronog.de Desembolso", {"SIM", "NÃO"}},
        {"rbprev", "Utiliza Código de Aplicação na Previsão de Arrecad.", {"SIM", "NÃO"}},
        {"RzBalanc", "Gerar Balancetes da Entidade Principal...", {"Isoladamente", "Agrupados pelo Código da UG do Rezere"}},
        {"rbindicador", "Gerar Indicador do Programa...", {"Com Acentuação", "Sem Acentuação"}},
    };
    for (const Esperado& e : esperados) {
        // Each group is found by its control name, and its radio buttons must match the expected
        // captions one by one, in order.
        QGroupBox* g = w.grupo(e.controle);
        ASSERT_TRUE(g) << e.controle;
        EXPECT_EQ(g->title().toStdString(), e.titulo);
        auto botoes = g->findChildren<QRadioButton*>();
        ASSERT_EQ(botoes.size(), qsizetype(e.opcoes.size()));
        for (size_t i = 0; i < e.opcoes.size(); ++i) EXPECT_EQ(botoes[qsizetype(i)]->text().toStdString(), e.opcoes[i]);
    }
    EXPECT_EQ(w.BtnAlterar->text().toStdString(), "&Alterar");
    EXPECT_EQ(w.BtnConfirmar->text().toStdString(), "&Confirmar");
    EXPECT_FALSE(w.BtnConfirmar->isEnabled());
    EXPECT_EQ(w.BtnCancelar->text().toStdString(), "Fecha&r");
    EXPECT_EQ(w.Image1->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(JanelaParametrosTest, ShowReadsTheRowReadOnlyAndAnUnknownLetterChecksNothing) {
    TFrmParametrosRezere w;
    w.show();
    EXPECT_EQ(w.DbPref->text().toStdString(), "3");
    EXPECT_FALSE(w.DbPref->isEnabled());
    // In the browse state the code field looks read-only: its base colour is the window's button
    // colour.
    EXPECT_EQ(w.DbPref->palette().color(QPalette::Base), w.palette().color(QPalette::Button));
    // Escolhas follows the groups' order. Index 0 is RBVinc, where 'N' checks the second option
    // (id 1). Index 3 is RzBalanc and index 4 is rbindicador.
    EXPECT_EQ(marcado(w.Escolhas[0]), 1) << "VINC_REZERE N";
    EXPECT_EQ(marcado(w.Escolhas[1]), 0);
    EXPECT_EQ(marcado(w.Escolhas[3]), -1) << "ADP_TIPOBALANC Z";
    EXPECT_EQ(marcado(w.Escolhas[4]), 0);
    for (QGroupBox* g : w.Grupos) EXPECT_FALSE(g->isEnabled());
    EXPECT_TRUE(w.BtnAlterar->isEnabled());
    w.close();
}

TEST_F(JanelaParametrosTest, AlterarConfirmarAndCancelarThroughTheButtons) {
    TFrmParametrosRezere w;
    w.show();
    w.BtnAlterar->click();
    EXPECT_FALSE(w.BtnAlterar->isEnabled());
    EXPECT_TRUE(w.BtnConfirmar->isEnabled());
    EXPECT_EQ(w.BtnCancelar->text().toStdString(), "Cancela&r");
    EXPECT_TRUE(w.DbPref->isEnabled());
    EXPECT_EQ(w.DbPref->palette().color(QPalette::Base), w.palette().color(QPalette::Base));
    for (QGroupBox* g : w.Grupos) EXPECT_TRUE(g->isEnabled());

    // Picks the second balance option, which Confirmar later stores as 'G'.
    opcao(w.grupo("RzBalanc"), 1)->click();
    w.DbPref->selectAll();
    w.DbPref->setFocus();
    // The field starts selected, so '7' replaces '3', 'x' is refused as a non-digit, '1' is taken,
    // and '2' is refused at the two-character limit, leaving "71".
    for (QChar c : QString("7x12")) {
        QKeyEvent p(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w.DbPref, &p);
    }
    EXPECT_EQ(w.DbPref->text().toStdString(), "71") << "digits only, two at most";
    // In the edit state Cancelar returns to browsing without writing: the screen keeps the edits
    // while the column is still 'Z'.
    w.BtnCancelar->click();
    EXPECT_TRUE(w.isVisible()) << "Cancelar in the edit state keeps the window";
    EXPECT_TRUE(w.BtnAlterar->isEnabled());
    EXPECT_EQ(marcado(w.Escolhas[3]), 1) << "the edits stay on screen";
    EXPECT_EQ(coluna("ADP_TIPOBALANC"), "Z");

    w.BtnAlterar->click();
    // Confirmar writes what the screen holds, including the edits kept from the cancelled round,
    // and returns to the browse state.
    w.BtnConfirmar->click();
    EXPECT_EQ(coluna("ADP_TIPOBALANC"), "G");
    EXPECT_EQ(coluna("PREF_REZERE"), "71");
    EXPECT_TRUE(w.BtnAlterar->isEnabled());
    EXPECT_FALSE(w.BtnConfirmar->isEnabled());
    EXPECT_EQ(w.BtnCancelar->text().toStdString(), "Fecha&r");

    // The name is changed behind the window, so only a fresh read of CADCLI on closing can show it
    // in QrCliente.
    inst.db().execute("UPDATE CADCLI SET CLNT1 = 'OUTRO NOME'");
    w.BtnCancelar->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(inst.dm().QrCliente.fieldByName("CLNT1").asString(), "OUTRO NOME") << "closing reads CADCLI again";
}

TEST_F(JanelaParametrosTest, ARefusedConfirmarStaysInTheEditState) {
    // The trigger refuses any update that sets INDICADOR_REZERE to 'S', which is what the second
    // indicator option writes.
    inst.db().executeScript("CREATE EXCEPTION E_PARAM 'Parametro recusado';\n"
                            "SET TERM ^ ;\n"
                            "CREATE TRIGGER CADCLI_RECUSA FOR CADCLI BEFORE UPDATE AS BEGIN "
                            "IF (NEW.INDICADOR_REZERE = 'S') THEN EXCEPTION E_PARAM; END^\n"
                            "SET TERM ; ^\n");
    TFrmParametrosRezere w;
    w.show();
    w.BtnAlterar->click();
    opcao(w.grupo("rbindicador"), 1)->click();
    w.BtnConfirmar->click();
    // The refusal gives one message, leaves the column 'C', keeps the edit state and the screen's
    // choice, and leaves no transaction active.
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(coluna("INDICADOR_REZERE"), "C");
    EXPECT_TRUE(w.BtnConfirmar->isEnabled());
    EXPECT_EQ(w.BtnCancelar->text().toStdString(), "Cancela&r");
    EXPECT_EQ(marcado(w.Escolhas[4]), 1);
    EXPECT_FALSE(TRANSACAO.active());
    w.close();
}

TEST_F(JanelaParametrosTest, TheHelpPictureOpensTheHelpWithItsFiveHeadings) {
    TFrmParametrosRezere w;
    w.show();
    std::vector<std::string> titulos, conselhos;
    bool vermelho = true, negrito = true;
    // Image1Click opens the help modally, so this zero-delay timer runs inside the help's loop. It
    // reads the five title and advice labels, then closes the help with Fechar.
    QTimer::singleShot(0, [&] {
        TFrmAjudaParametros* a = FrmAjudaParametros;
        ASSERT_TRUE(a);
        EXPECT_EQ(a->windowTitle().toStdString(), "Ajuda");
        for (int i = 1; i <= 5; ++i) {
            auto* t = a->findChild<QLabel*>(QString("Titulo%1").arg(i));
            auto* c = a->findChild<QLabel*>(QString("Conselho%1").arg(i));
            titulos.push_back(t->text().toStdString());
            negrito = negrito && t->font().bold();
            vermelho = vermelho && c->styleSheet().contains("red");
            conselhos.push_back(c->text().toStdString());
        }
        EXPECT_EQ(a->RzBitBtn1->text().toStdString(), "Fechar");
        a->RzBitBtn1->click();
    });
    w.Image1Click();
    // Once the modal call returns, the help window has been freed and its global cleared.
    EXPECT_EQ(FrmAjudaParametros, nullptr) << "freed by its caller";
    EXPECT_EQ(titulos, (std::vector<std::string>{"Cód.Rezere da Entidade Prefeitura:",
                                                 "Utiliza Código de Aplicação na Dotação Orçamentária:",
                                                 "Utiliza Código de Aplicação no Cronog.de Desembolso:",
                                                 "Utiliza Código de Aplicação na Previsão de Arrecad.:",
                                                 "Gerar Balancetes da Entidade Principal..."}));
    EXPECT_TRUE(negrito);
    EXPECT_TRUE(vermelho);
    EXPECT_NE(conselhos[4].find("Isoladamente"), std::string::npos);
    w.close();
}

}  // namespace
