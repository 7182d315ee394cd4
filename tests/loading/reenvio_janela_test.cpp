/*
 * Exercises the resend window TfrmReenvio against a fresh client installation seeded with three
 * supplier rows in DESFOR. The fixture replaces the window's lookup callback with one that records
 * the type asked for and returns whatever key the test left in `escolha`, so most tests never open
 * a real lookup dialog. Scripted prompts capture every message box and supply answers or button
 * choices. Tests set the month, type and status combos through `escolhe`, click the add
 * (RzBitBtn3) or remove (RzBitBtn1) button, and read the resulting marks back from DESFOR with
 * `marcados`.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dm.h"
#include "loading/Pesquisas.h"
#include "loading/ui/ULocalizaConvenio.h"
#include "loading/ui/ULocalizaGrade.h"
#include "loading/ui/UPesqFornecedor.h"
#include "loading/ui/UReenvio.h"
#include "monthly/UGeracaoMensal.h"
#include "monthly/ui/Umensais.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/textos_inteiros.h"

namespace reenvio_janela_teste {
namespace {

using testsupport::ScriptedPrompts;

struct JanelaReenvioMunicipio : ::testing::Test {
    ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    std::unique_ptr<TfrmReenvio> w;
    std::vector<int> lookups;  // the types whose lookup was opened
    // Left empty, the callback answers as a cancelled lookup would, which writes nothing.
    std::optional<TChaveReenvio> escolha;

    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        // Three suppliers, codes 1 to 3, so a whole-table mark counts 3.
        for (auto [codif, nome] : {std::pair{1, "ALFA"}, {2, "BETA"}, {3, "GAMA"}})
            inst.db().execute("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (?, ?, '1')", {codif, nome});
        // Built after the rows exist and with no parent, so the test owns it through the
        // unique_ptr.
        w = std::make_unique<TfrmReenvio>(nullptr, &inst.dm());
        // Replaces the window's own lookups; the last two tests rebuild or reopen the window to
        // use the real ones.
        w->escolhe = [this](int tipo) {
            lookups.push_back(tipo);
            return escolha;
        };
    }
    // Qt's setCurrentIndex does not emit activated, and the window reacts to that signal, so it is
    // emitted here by hand.
    void escolhe(QComboBox* c, int i) {
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // With no argument it counts every marked supplier; callers pass their own WHERE clause to
    // check month and status.
    int64_t marcados(const char* onde = "REENVIO IS NOT NULL") {
        return inst.db().scalar(std::string("SELECT COUNT(*) FROM DESFOR WHERE ") + onde).asInt();
    }
};

TEST_F(JanelaReenvioMunicipio, ComecaSemEscolhasEComAListaFechada) {
    EXPECT_EQ(w->windowTitle(), "..:: Acerta Cadastros para Reenvio ::..");
    EXPECT_EQ(w->RzMes->currentIndex(), -1);
    EXPECT_EQ(w->COMBOTIPO->currentIndex(), -1);
    EXPECT_EQ(w->cbTipo->currentIndex(), -1);
    EXPECT_FALSE(w->CkAdiciona->isChecked());
    EXPECT_FALSE(w->cdsQuery.active());
    // Eight resend types, matching the eight cases the engine tests cover.
    EXPECT_EQ(w->COMBOTIPO->count(), 8);
    EXPECT_EQ(w->COMBOTIPO->itemText(4), "DOMÍCILIO BANCÁRIO");
    EXPECT_EQ(w->cbTipo->itemText(1), "ALTERAÇÃO");
    EXPECT_EQ(w->RzMes->itemText(2), "Março");
    // A month without a type, or a type without a month, lists nothing.
    escolhe(w->RzMes, 2);
    EXPECT_FALSE(w->cdsQuery.active());
    EXPECT_EQ(w->StatusBar1->text(), "");
}

// Each click stops at the first missing choice, so three clicks show the three refusals in order:
// month, type, status.
TEST_F(JanelaReenvioMunicipio, RecusasDeAdicionarNaOrdemSemGravarNada) {
    w->RzBitBtn3->click();
    escolhe(w->RzMes, 2);
    w->RzBitBtn3->click();
    escolhe(w->COMBOTIPO, 0);
    w->RzBitBtn3->click();
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].text, TfrmReenvio::MSG_SEM_MES);
    EXPECT_EQ(prompts.shown[1].text, TfrmReenvio::MSG_SEM_TIPO);
    EXPECT_EQ(prompts.shown[2].text, TfrmReenvio::MSG_SEM_STATUS);
    EXPECT_TRUE(lookups.empty());
    EXPECT_EQ(marcados(), 0);
}

// RzMes index 2 is March, stored as REENVIO 3; cbTipo index 1, "ALTERAÇÃO", is stored unaccented
// as 'ALTERACAO'.
TEST_F(JanelaReenvioMunicipio, UmaLinhaPelaPesquisaEAListaRefeita) {
    escolhe(w->RzMes, 2);
    escolhe(w->COMBOTIPO, 0);
    EXPECT_EQ(w->StatusBar1->text(), "Nenhum Registro Selecionado pra Reenvio");
    escolhe(w->cbTipo, 1);
    // A cancelled lookup writes nothing.
    w->RzBitBtn3->click();
    EXPECT_EQ(marcados(), 0);
    escolha = TChaveReenvio{"2", "", {}};
    w->RzBitBtn3->click();
    // Both clicks asked the type-0 lookup; only the second got a key.
    EXPECT_EQ(lookups, (std::vector<int>{0, 0}));
    EXPECT_EQ(marcados("CODIF = 2 AND REENVIO = 3 AND TIPOREENVIO = 'ALTERACAO'"), 1);
    EXPECT_EQ(w->StatusBar1->text(), "1 Registro Selecionado para Reenvio");
    // The list is rebuilt after the write and now shows the one marked row.
    EXPECT_EQ(w->wwDBGrid1->model()->rowCount(), 1);
}

// With CkAdiciona checked the whole table is marked without any lookup, but only after a Yes;
// month index 0 gives REENVIO 1.
TEST_F(JanelaReenvioMunicipio, TabelaInteiraSoComOSimDaPergunta) {
    escolhe(w->RzMes, 0);
    escolhe(w->COMBOTIPO, 0);
    escolhe(w->cbTipo, 0);
    w->CkAdiciona->setChecked(true);
    prompts.answers = {plat::Answer::No};
    w->RzBitBtn3->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Atenção");
    EXPECT_EQ(prompts.shown[0].text, "Deseja adicionar todo o cadastro de Fornecedor com o status INCLUSÃO?");
    EXPECT_EQ(prompts.shown[0].buttons, plat::Buttons::YesNo);
    // The No answer left every row unmarked.
    EXPECT_EQ(marcados(), 0);
    prompts.answers = {plat::Answer::Yes};
    w->RzBitBtn3->click();
    EXPECT_EQ(marcados("REENVIO = 1 AND TIPOREENVIO = 'INCLUSAO'"), 3);
    EXPECT_EQ(w->StatusBar1->text(), "3 Registros Selecionados para Reenvio");
    EXPECT_TRUE(lookups.empty());
}

// Codes 1 and 2 are marked for March and code 3 for July, so the March list holds two rows.
TEST_F(JanelaReenvioMunicipio, RemoverPerguntaComTresBotoesNomeados) {
    inst.db().execute("UPDATE DESFOR SET REENVIO = 3, TIPOREENVIO = 'INCLUSAO' WHERE CODIF IN (1, 2)");
    inst.db().execute("UPDATE DESFOR SET REENVIO = 7, TIPOREENVIO = 'INCLUSAO' WHERE CODIF = 3");
    escolhe(w->RzMes, 2);
    escolhe(w->COMBOTIPO, 0);

    w->RzBitBtn1->click();  // closed without an answer
    ASSERT_EQ(prompts.asked.size(), 1u);
    const auto& p = prompts.asked[0];
    EXPECT_EQ(p.caption, "Varodo 2010");
    EXPECT_EQ(p.text, "Selecione uma das opções..." + std::string(48, ' '));
    EXPECT_EQ(p.buttons.texts, (std::vector<std::string>{"Remover Todos", "Remover &Seleção", "&Cancelar"}));
    EXPECT_EQ(p.buttons.width, 110);
    EXPECT_EQ(p.buttons.left, (std::vector<int>{14, 130, 247}));
    EXPECT_TRUE(p.buttons.handCursor);
    // Closing the box counts as the third button, so nothing is removed.
    EXPECT_EQ(p.buttons.cancel(), 2);
    EXPECT_EQ(marcados(), 3);

    // "Remover &Seleção": the current row only (the second, CODIF 2).
    w->wwDBGrid1->selectRow(1);
    prompts.choices = {1};
    w->RzBitBtn1->click();
    EXPECT_EQ(marcados(), 2);
    EXPECT_EQ(marcados("CODIF = 2 AND REENVIO IS NULL"), 1);
    EXPECT_EQ(marcados("CODIF = 1 AND REENVIO = 3"), 1);

    // "Remover Todos": every month of the table.
    prompts.choices = {0};
    w->RzBitBtn1->click();
    EXPECT_EQ(marcados(), 0);
    EXPECT_EQ(w->StatusBar1->text(), "Nenhum Registro Selecionado pra Reenvio");
}

TEST_F(JanelaReenvioMunicipio, RemoverTodosComAListaVaziaNaoRemoveOutrosMeses) {
    inst.db().execute("UPDATE DESFOR SET REENVIO = 7, TIPOREENVIO = 'INCLUSAO'");
    escolhe(w->RzMes, 2);
    escolhe(w->COMBOTIPO, 0);
    prompts.choices = {0};
    w->RzBitBtn1->click();
    EXPECT_EQ(marcados(), 3);
}

// With no type chosen the removal is refused before the three-button question is asked.
TEST_F(JanelaReenvioMunicipio, RemoverSemTipoRecusaSemPerguntar) {
    w->RzBitBtn1->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, TfrmReenvio::MSG_REMOVER_SEM_TIPO);
    EXPECT_TRUE(prompts.asked.empty());
}

// At the window's own size the list's titles and values read whole.
TEST_F(JanelaReenvioMunicipio, TextosInteirosNoTamanhoDaJanela) {
    inst.db().execute("UPDATE DESFOR SET REENVIO = 3, TIPOREENVIO = 'INCLUSAO'");
    w->show();
    escolhe(w->RzMes, 2);
    escolhe(w->COMBOTIPO, 0);
    ASSERT_EQ(w->wwDBGrid1->model()->rowCount(), 3);
    // An empty result means no title or value in the list is cut short.
    EXPECT_EQ(testsupport::textosCortados(*w), std::vector<std::string>{});
    w->close();
}

TEST_F(JanelaReenvioMunicipio, CoresDaGradeEOrdemPeloTitulo) {
    inst.db().execute("UPDATE DESFOR SET REENVIO = 3, TIPOREENVIO = 'INCLUSAO'");
    escolhe(w->RzMes, 2);
    escolhe(w->COMBOTIPO, 0);
    w->resize(900, 600);
    w->show();
    QApplication::processEvents();
    TGradeLocaliza* g = w->wwDBGrid1;
    g->selectRow(0);
    // Focus is taken off and events processed so the selected color is the one painted without
    // focus.
    g->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(g->corDaCelula(0, 2), QColor(0xF7, 0xDE, 0x9C));  // selected
    EXPECT_EQ(g->corDaCelula(1, 2), QColor(0xF7, 0xF7, 0xEF));  // even record
    EXPECT_EQ(g->corDaCelula(2, 2), QColor(0xEF, 0xEF, 0xE6));  // odd record

    // NOME ascending, then descending, with the header's indicator.
    g->ordena(2);
    EXPECT_EQ(w->cdsQuery.fieldByName("NOME").asString(), "ALFA");
    g->ordena(2);
    // Moves back to the first record before reading, so the check sees the head of the descending
    // order.
    w->cdsQuery.first();
    EXPECT_EQ(w->cdsQuery.fieldByName("NOME").asString(), "GAMA");
    EXPECT_EQ(g->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(g->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    w->close();
}

// The real lookups: the amendment picked by its contract and date, the
// supplier by the code of the row found.
TEST_F(JanelaReenvioMunicipio, AditamentoEFornecedorPelasPesquisasDeVerdade) {
    // Two amendments of the same contract, told apart only by DTLAN.
    for (const char* d : {"2013-03-01", "2013-04-01"})
        inst.db().execute("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN, DESCRICAO) VALUES ('0001/13', ?, 'X')",
                          {d});
    // A new window keeps its own lookups, since the fixture's callback was set only on the old
    // one.
    w = std::make_unique<TfrmReenvio>(nullptr, &inst.dm());  // the window's own lookups
    // Index 3 is April, stored as REENVIO 4.
    escolhe(w->RzMes, 3);
    escolhe(w->COMBOTIPO, TC_ADITAMENTO_CONTRATO);
    escolhe(w->cbTipo, 0);
    {
        // The responder handles the lookup dialog shown during the click; respondida confirms it
        // appeared.
        testsupport::RespostaModal<TFrmLocalizaContratoAditamento> r([](TFrmLocalizaContratoAditamento* j) {
            // The second row is the April amendment, which the count below checks.
            j->DBGrid1->selectRow(1);
            j->btnOk->click();
        });
        w->RzBitBtn3->click();
        EXPECT_TRUE(r.respondida());
    }
    EXPECT_EQ(
        inst.db().scalar("SELECT COUNT(*) FROM CONTRATOSADITAMENTO WHERE REENVIO = 4 AND DTLAN = '2013-04-01'").asInt(),
        1);
    EXPECT_EQ(inst.db().scalar("SELECT COUNT(*) FROM CONTRATOSADITAMENTO WHERE REENVIO IS NOT NULL").asInt(), 1);
    EXPECT_EQ(w->StatusBar1->text(), "1 Registro Selecionado para Reenvio");

    escolhe(w->COMBOTIPO, TC_FORNECEDORES);
    {
        testsupport::RespostaModal<TFrmPesqFornecedor> r([](TFrmPesqFornecedor* j) {
            // Searching by corporate name for GAMA finds code 3, the supplier marked below.
            j->opcoes->button(OPC_RAZAO_SOCIAL)->click();
            j->MaskEdit1->setText("GAMA");
            j->BitBtn3->click();
            j->BtnOk->click();
        });
        w->RzBitBtn3->click();
        EXPECT_TRUE(r.respondida());
    }
    EXPECT_EQ(marcados("CODIF = 3 AND REENVIO = 4 AND TIPOREENVIO = 'INCLUSAO'"), 1);
    EXPECT_EQ(marcados(), 1);
}

// The monthly window's "Reenvio de Cadastros" with the panel's Tag at 0
// opens this window through the factory the program registers.
TEST_F(JanelaReenvioMunicipio, BotaoDaJanelaMensalAbreAJanela) {
    // Dropped so the global frmReenvio can only point at the window the factory opens.
    w.reset();
    // The factory is registered only for this test and unregistered at the end so no other test
    // opens the window.
    TGeracaoMensal::REGISTRA_JANELA("TfrmReenvio", ABRE_TFRMREENVIO);
    std::string titulo;
    bool global = false;
    testsupport::RespostaModal<TfrmReenvio> resposta([&](TfrmReenvio* j) {
        titulo = j->windowTitle().toStdString();
        // The global points at the open window while it is shown and is null again once it closes.
        global = frmReenvio == j;
        // BitBtn2 closes the window, ending the modal call.
        j->BitBtn2->click();
    });
    {
        // Scoped so the monthly window is destroyed before the checks.
        Tfrmmensais mensal;
        mensal.RzBitBtn3Click();
    }
    TGeracaoMensal::REGISTRA_JANELA("TfrmReenvio", nullptr);
    EXPECT_TRUE(resposta.respondida());
    EXPECT_EQ(titulo, "..:: Acerta Cadastros para Reenvio ::..");
    EXPECT_TRUE(global);
    EXPECT_EQ(frmReenvio, nullptr);
}

}  // namespace
}  // namespace reenvio_janela_teste
