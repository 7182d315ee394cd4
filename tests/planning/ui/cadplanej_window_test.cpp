// The correction window of the planning register, the legislation editor
// and the planning lookups, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "../fixture_reenvio.h"
#include "planning/ui/UCadLegis.h"
#include "planning/ui/UCadPlanej.h"
#include "planning/ui/UInicial.h"
#include "planning/ui/UPesMetas.h"
#include "planning/ui/UPesqProjativ.h"
#include "planning/ui/UPesqPrograma.h"
#include "platform/ui/qtprompts.h"
#include "support/faixa_botoes.h"
#include "support/qtapp.h"
#include "support/textos_inteiros.h"

namespace reenvio_teste {
namespace {

using Linhas = std::vector<std::string>;

// Each test gets a fresh Ambiente. SetUp makes sure a QApplication exists through
// testsupport::qtApp() and calls amb.dm(), both before the test body builds any widget.
struct JanelaReenvio : ::testing::Test {
    Ambiente amb;
    void SetUp() override {
        testsupport::qtApp();
        amb.dm();
    }
    // Gathers the non-empty text of every QLabel under w, in findChildren order, which searches
    // recursively by default. Empty labels are skipped, and tem() checks only that a text is
    // present, not where it sits, so the tests do not depend on layout order.
    static Linhas rotulos(QWidget& w) {
        Linhas v;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (!l->text().isEmpty()) v.push_back(l->text().toStdString());
        return v;
    }
    static bool tem(const Linhas& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
    // Reads the label named "StatusTexto" inside the window's status bar. Every status assertion
    // below compares this text, including the empty string shown before a type is chosen.
    static std::string status(TFrmCadPlanej& w) {
        return w.StatusBar1->findChild<QLabel*>("StatusTexto")->text().toStdString();
    }
    // Sends one synthetic KeyPress with sendEvent, so it is handled before the call returns; no
    // KeyRelease follows. digita() passes key code 0 with each character as the event text, so
    // "creche" arrives as six presses carrying 'c', 'r', 'e', 'c', 'h', 'e', and the widget sees
    // the text as typed.
    static void tecla(QWidget* w, int k, const QString& texto = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    }
    static void digita(QWidget* w, const QString& texto) {
        for (QChar c : texto) tecla(w, 0, QString(c));
    }
};

// The window opens with no type chosen, so the status is empty. Once a type is picked, the status
// counts the marked rows of that type, and the grid shows one row per mark.
TEST_F(JanelaReenvio, TheCorrectionWindowStartsWithNoTypeChosen) {
    TFrmCadPlanej w;
    w.show();
    EXPECT_EQ(w.windowTitle().toStdString(), "Acerto do Cadastro de Planejamento");
    const Linhas r = rotulos(w);
    EXPECT_TRUE(tem(r, "Relacionar Cadastros para Acerto"));
    EXPECT_TRUE(tem(r, "Inserir abaixo os Registros que deseja Reenviar"));
    EXPECT_EQ(w.COMBOTIPO->currentIndex(), -1);
    ASSERT_EQ(w.COMBOTIPO->count(), 4);
    EXPECT_EQ(w.COMBOTIPO->itemText(1).toStdString(), "CADASTRO DE AÇÕES");
    EXPECT_EQ(w.COMBOTIPO->itemText(2).toStdString(), "CADASTRO DE LEGISLAÇÃO");
    EXPECT_TRUE(w.cbTipo->isHidden());
    EXPECT_TRUE(w.LabelStatus->isHidden());
    EXPECT_EQ(w.CkAdiciona->text().toStdString(), "Adicionar todos os Registros do Tipo de Cadastro");
    EXPECT_FALSE(w.CkAdiciona->isChecked());
    EXPECT_EQ(w.RzBitBtn3->text().toStdString(), "Adicionar");
    EXPECT_EQ(w.RzBitBtn1->text().toStdString(), "Remover");
    EXPECT_EQ(w.BitBtn2->text().toStdString(), "Fechar");
    EXPECT_EQ(status(w), "");
    // While the window lives, the global FrmCadPlanej points at it; the last test checks it is
    // null again once its window is gone.
    EXPECT_EQ(FrmCadPlanej, &w);

    // The marks are written after the window is shown and before a type is chosen. The grid's 2
    // rows therefore show that choosing a type rereads the database.
    amb.db().execute("UPDATE PPA_METAS SET REENVIO = 'S' WHERE CODMETA IN (1, 2)");
    w.COMBOTIPO->setCurrentIndex(TCadPlanej::INDICADORES);
    EXPECT_EQ(status(w), "2 Registros Selecionados para Reenvio");
    EXPECT_EQ(w.cbTipo->currentText().toStdString(), "INCLUSÃO");
    EXPECT_EQ(w.wwDBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(w.wwDBGrid1->model()->columnCount(), 4);
    w.COMBOTIPO->setCurrentIndex(TCadPlanej::PROGRAMAS);
    EXPECT_EQ(status(w), "Nenhum Registro Selecionado pra Reenvio");
}

// At the window's own size every grid's titles and values read whole.
TEST_F(JanelaReenvio, TheCorrectionWindowsTextsReadWhole) {
    // Every register is marked before the window is built, so each type's grid has rows (the
    // EXPECT_GT) and textosCortados has real values to measure rather than an empty grid.
    amb.db().execute("UPDATE PPA_METAS SET REENVIO = 'S'");
    amb.db().execute("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'I'");
    amb.db().execute("UPDATE TABPROJATIV SET REENVIO = 'S', TIPOREENVIO = 'I'");
    TFrmCadPlanej w;
    w.show();
    // The status bar, empty while no type is chosen, is no band under the buttons.
    EXPECT_EQ(testsupport::faixaSobBotoes(w), std::vector<std::string>{});
    // Only the three kinds with a grid of marked rows are measured; LEGISLACAO is left out of this
    // loop.
    for (int tipo : {int(TCadPlanej::PROGRAMAS), int(TCadPlanej::ACOES), int(TCadPlanej::INDICADORES)}) {
        w.COMBOTIPO->setCurrentIndex(tipo);
        EXPECT_GT(w.wwDBGrid1->model()->rowCount(), 0) << tipo;
        EXPECT_EQ(testsupport::textosCortados(w), std::vector<std::string>{}) << tipo;
    }
    w.close();
}

// The legislation editor at its own size with a law of the usual long
// wording: its titles and short values read whole (the description yields),
// and nothing empty lies under its buttons.
TEST_F(JanelaReenvio, TheLegislationEditorsTextsReadWhole) {
    // The long law joins the three the fixture already holds, which is why the editor must show 4
    // rows.
    amb.lei("2.347", "2013", "03 - LEI",
            "Dispõe sobre as diretrizes para a elaboração e execução da Lei Orçamentária de 2014 e dá outras "
            "providências");
    TFrmCadLegis e;
    e.show();
    ASSERT_EQ(e.dslegis->rowCount(), 4);
    // dBGrid1 is excluded from the whole-text check because its description column may be cut. The
    // loop below checks the other five columns, 0 to 4, one by one: each header section must be at
    // least as wide as that column's size hint.
    EXPECT_EQ(testsupport::textosCortados(e, {"dBGrid1"}), std::vector<std::string>{});
    // The values but the description's.
    QAbstractItemView* v = e.dBGrid1;
    QHeaderView* h = e.dBGrid1->horizontalHeader();
    for (int c = 0; c < 5; ++c) EXPECT_GE(h->sectionSize(c), v->sizeHintForColumn(c)) << c;
    EXPECT_EQ(testsupport::faixaSobBotoes(e), std::vector<std::string>{});
    e.close();
}

TEST_F(JanelaReenvio, TheRemoveDialogHasItsThreeButtons) {
    amb.db().execute("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'I'");
    TFrmCadPlanej w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(TCadPlanej::PROGRAMAS);
    ASSERT_EQ(status(w), "2 Registros Selecionados para Reenvio");
    plat::QtPrompts qt;
    plat::setPrompts(&qt);
    Linhas textos;
    std::vector<int> esquerdas, larguras;
    bool mao = true;
    std::string titulo;
    testsupport::RespostaModal<QDialog> resposta([&](QDialog* d) {
        titulo = d->windowTitle().toStdString();
        QPushButton* todos = nullptr;
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            textos.push_back(b->text().toStdString());
            esquerdas.push_back(b->geometry().left());
            larguras.push_back(b->width());
            mao = mao && b->cursor().shape() == Qt::PointingHandCursor;
            if (b->text() == "Remover &Todos") todos = b;
        }
        ASSERT_NE(todos, nullptr);
        todos->click();
    });
    w.RzBitBtn1->click();
    // The recording prompts are put back before any ASSERT. A failed assertion returns early, and
    // restoring first keeps QtPrompts from staying installed for later tests.
    plat::setPrompts(&amb.prompts);
    ASSERT_TRUE(resposta.respondida());
    EXPECT_EQ(titulo, "Varodo 2010");
    EXPECT_EQ(textos, (Linhas{"Remover &Seleção", "Remover &Todos", "&Cancelar"}));
    // Three buttons of width 110 at lefts 14, 130 and 247 leave gaps of 6 (130-14-110) and 7
    // (247-130-110).
    EXPECT_EQ(esquerdas, (std::vector<int>{14, 130, 247}));
    EXPECT_EQ(larguras, (std::vector<int>{110, 110, 110}));
    EXPECT_TRUE(mao);
    EXPECT_EQ(status(w), "Nenhum Registro Selecionado pra Reenvio");
    // Each entry reads code:REENVIO:TIPOREENVIO, so "0002::" is a program with both marks empty.
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), (Linhas{"0001::", "0002::", "0009::"}));
}

TEST_F(JanelaReenvio, AddsOneProgramPickedInTheLookup) {
    TFrmCadPlanej w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(TCadPlanej::PROGRAMAS);
    std::string titulo;
    Linhas r;
    int todos = -1, achados = -1;
    bool codigo = false;
    testsupport::RespostaModal<TFrmPesqPrograma> resposta([&](TFrmPesqPrograma* p) {
        titulo = p->windowTitle().toStdString();
        r = rotulos(*p);
        codigo = p->CheckPrograma->isChecked() && p->CheckPrograma->text() == "Programa";
        todos = p->dBGrid1->model()->rowCount();
        digita(p->EdtCampo, "0002");
        tecla(p->EdtCampo, Qt::Key_Return);
        achados = p->dBGrid1->model()->rowCount();
        tecla(p->dBGrid1, Qt::Key_Return);  // Enter in the list confirms
    });
    w.RzBitBtn3->click();
    ASSERT_TRUE(resposta.respondida());
    EXPECT_EQ(titulo, "Programas");
    EXPECT_TRUE(tem(r, "Pesquisa de Programas"));
    EXPECT_TRUE(codigo);
    EXPECT_EQ(todos, 2);
    EXPECT_EQ(achados, 1);
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), (Linhas{"0001::", "0002:S:I", "0009::"}));
    EXPECT_EQ(status(w), "1 Registro Selecionado para Reenvio");
}

// Both lookups turn typed text into upper case as it is entered, including accented letters and
// the apostrophe ("ligações d'á" becomes "LIGAÇÕES D'Á"). In the actions lookup, Return in the
// field runs the search. Clearing the field and pressing btnloc brings back all 2 actions.
TEST_F(JanelaReenvio, TheLookupsSearchTheTypedTextInUpperCase) {
    TFrmPesqProjativ acoes;
    acoes.show();
    EXPECT_EQ(acoes.windowTitle().toStdString(), "Ações");
    EXPECT_TRUE(tem(rotulos(acoes), "Pesquisa de Ações"));
    EXPECT_EQ(acoes.CheckProjativ->text().toStdString(), "Projativ");
    EXPECT_EQ(acoes.CdsAcao.recordCount(), 2);
    acoes.CheckDescr->setChecked(true);
    digita(acoes.EdtCampo, "creche");
    EXPECT_EQ(acoes.EdtCampo->text().toStdString(), "CRECHE");
    tecla(acoes.EdtCampo, Qt::Key_Return);
    ASSERT_EQ(acoes.CdsAcao.recordCount(), 1);
    EXPECT_EQ(acoes.CdsAcao.fieldByName("PROJATIV").asString(), "1001");
    acoes.EdtCampo->clear();
    acoes.btnloc->click();
    EXPECT_EQ(acoes.CdsAcao.recordCount(), 2);

    TFrmPesMetas metas;
    metas.show();
    EXPECT_EQ(metas.windowTitle().toStdString(), "Indicadores");
    EXPECT_TRUE(tem(rotulos(metas), "Pesquisa de Indicadores"));
    EXPECT_EQ(metas.CheckProjativ->text().toStdString(), "Programa");
    EXPECT_TRUE(metas.CheckProjativ->isChecked());
    EXPECT_EQ(metas.dBGrid1->model()->columnCount(), 3);
    metas.CheckDescr->setChecked(true);
    digita(metas.EdtCampo, "ligações d'á");
    EXPECT_EQ(metas.EdtCampo->text().toStdString(), "LIGAÇÕES D'Á");
    metas.btnloc->click();
    ASSERT_EQ(metas.cdsmeta.recordCount(), 1);
    EXPECT_EQ(metas.cdsmeta.fieldByName("CODMETA").asInteger(), 2);
    // A double click confirms.
    bool aceito = false;
    // The handler is connected before the signal is emitted. Emitting doubleClicked directly runs
    // the grid's slot at once, so accepted has already fired when EXPECT_TRUE runs.
    QObject::connect(&metas, &QDialog::accepted, [&] { aceito = true; });
    emit metas.dBGrid1->doubleClicked(metas.dBGrid1->model()->index(0, 0));
    EXPECT_TRUE(aceito);
}

// Through the Adicionar button in legislation mode, the editor opens modally. Closing it with OK
// saves the new law, and the correction window then marks only that law (88/2013, decree) with S
// and I. LEGIS_REZERE marks read NUMERO/ANO/TIPO:REENVIO:TIPOREENVIO.
TEST_F(JanelaReenvio, TheEditorSavesOnCloseAndTheCorrectionWindowMarksThePickedLaw) {
    TFrmCadPlanej w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(TCadPlanej::LEGISLACAO);
    std::string titulo;
    Linhas colunas, tipos, recusas;
    bool fechouRecusado = true;
    testsupport::RespostaModal<TFrmCadLegis> resposta([&](TFrmCadLegis* e) {
        titulo = e->windowTitle().toStdString();
        for (int c = 0; c < e->dslegis->columnCount(); ++c)
            colunas.push_back(e->dslegis->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        // A new row: the type picked from the two, then the rest.
        e->Inserir->click();
        const int linha = e->dslegis->linhaEdicao();
        e->dBGrid1->edit(e->dslegis->index(linha, 0));
        // Editing column 0 opens a combo box in the grid. Its items are gathered only if one is
        // found, so an editor without the box fails the later comparison instead of crashing.
        if (auto* c = e->dBGrid1->findChild<QComboBox*>())
            for (int k = 0; k < c->count(); ++k) tipos.push_back(c->itemText(k).toStdString());
        e->dslegis->setData(e->dslegis->index(linha, 0), "06 - DECRETO", Qt::EditRole);
        e->dslegis->setData(e->dslegis->index(linha, 1), "88", Qt::EditRole);
        // Incomplete: closing is refused and the editor stays.
        e->BtnOk->click();
        recusas = amb.prompts.texts();
        // fechouRecusado starts as true, so if the handler never runs, EXPECT_FALSE fails rather
        // than passing by default.
        fechouRecusado = !e->isVisible();
        e->dslegis->setData(e->dslegis->index(linha, 2), "2013", Qt::EditRole);
        e->dslegis->setData(e->dslegis->index(linha, 3), "01/04/2013", Qt::EditRole);
        e->dslegis->setData(e->dslegis->index(linha, 4), "02/04/2013", Qt::EditRole);
        e->dslegis->setData(e->dslegis->index(linha, 5), "Decreto novo", Qt::EditRole);
        e->BtnOk->click();
    });
    w.RzBitBtn3->click();
    ASSERT_TRUE(resposta.respondida());
    EXPECT_EQ(titulo, "Acerto de Legislação");
    EXPECT_EQ(colunas, (Linhas{"Tipo", "Núm.Legis.", "Ano", "Dt.Publ.", "Dt.Vigência", "Descrição"}));
    EXPECT_EQ(tipos, (Linhas{"03 - LEI", "06 - DECRETO"}));
    EXPECT_EQ(recusas, Linhas{"Ano da Legislação deve ser informado!!!"});
    EXPECT_FALSE(fechouRecusado);
    EXPECT_EQ(amb.marcas("LEGIS_REZERE"), (Linhas{"10/2013/03 - LEI::", "10/2013/06 - DECRETO::",
                                                  "5/2012/03 - LEI::", "88/2013/06 - DECRETO:S:I"}));
    EXPECT_EQ(status(w), "1 Registro Selecionado para Reenvio");
}

// Cancel does not undo an edit already sent to the model. The changed description is found once in
// the table, yet no law is marked and the status stays at none.
TEST_F(JanelaReenvio, TheEditorCancelledStillSavesTheEditButMarksNothing) {
    TFrmCadPlanej w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(TCadPlanej::LEGISLACAO);
    std::string mascara;
    testsupport::RespostaModal<TFrmCadLegis> resposta([&](TFrmCadLegis* e) {
        e->Ultimo->click();
        // recNo() counts from 1 and model rows from 0, so after Ultimo the last record sits at row
        // recNo()-1.
        const int linha = int(e->cdslegis.recNo()) - 1;
        e->dBGrid1->edit(e->dslegis->index(linha, 3));
        if (auto* l = e->dBGrid1->findChild<QLineEdit*>()) mascara = l->inputMask().toStdString();
        e->dslegis->setData(e->dslegis->index(linha, 5), "Descrição alterada", Qt::EditRole);
        e->BtnCancelar->click();
    });
    w.RzBitBtn3->click();
    ASSERT_TRUE(resposta.respondida());
    EXPECT_EQ(mascara, "00/00/0000;_");
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM LEGIS_REZERE WHERE DESCRICAO = 'Descrição alterada'").asInt(), 1);
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM LEGIS_REZERE WHERE REENVIO = 'S'").asInt(), 0);
    EXPECT_EQ(status(w), "Nenhum Registro Selecionado pra Reenvio");
}

// Editing a cell puts its row in edit mode (linhaEdicao is 0). Moving the grid's current row away
// saves the edit and ends edit mode (-1). The saved text can be read back from LEGIS_REZERE.
TEST_F(JanelaReenvio, TheEditorsGridSavesARowWhenLeftAndKeepsARefusedOne) {
    TFrmCadLegis e;
    e.show();
    TModeloLegis& m = *e.dslegis;
    ASSERT_EQ(m.rowCount(), 3);  // 5/2012, then the two of 10/2013
    // An edit is saved when the grid moves to another row.
    EXPECT_TRUE(m.setData(m.index(0, 5), "Lei cinco revista", Qt::EditRole));
    EXPECT_EQ(m.linhaEdicao(), 0);
    EXPECT_EQ(m.data(m.index(0, 5), Qt::DisplayRole).toString().toStdString(), "Lei cinco revista");
    e.dBGrid1->setCurrentIndex(m.index(2, 0));
    EXPECT_EQ(m.linhaEdicao(), -1);
    EXPECT_EQ(amb.db().scalar("SELECT DESCRICAO FROM LEGIS_REZERE WHERE NUMERO = '5'").asString(),
              "Lei cinco revista");

    // Dates: blank is no date, a day that does not exist is not taken.
    e.Inserir->click();
    // With three laws loaded, Inserir appends the new row at index 3.
    const int nova = m.linhaEdicao();
    ASSERT_EQ(nova, 3);
    // A day that does not exist, such as 31/02, is refused by setData. The bare mask "  /  /    "
    // is accepted and shown as an empty cell, meaning no date.
    EXPECT_FALSE(m.setData(m.index(nova, 3), "31/02/2013", Qt::EditRole));
    EXPECT_TRUE(m.setData(m.index(nova, 3), "  /  /    ", Qt::EditRole));
    EXPECT_TRUE(m.data(m.index(nova, 3), Qt::DisplayRole).toString().isEmpty());
    m.setData(m.index(nova, 0), "03 - LEI", Qt::EditRole);
    m.setData(m.index(nova, 1), "9", Qt::EditRole);
    m.setData(m.index(nova, 2), "2013", Qt::EditRole);
    // Refused: the grid stays on the row being inserted.
    e.dBGrid1->setCurrentIndex(m.index(0, 0));
    EXPECT_EQ(amb.prompts.texts(), Linhas{"Data de Publicação deve ser informado!!!"});
    EXPECT_EQ(e.dBGrid1->currentIndex().row(), nova);
    EXPECT_EQ(m.linhaEdicao(), nova);

    // Deleted from the navigator: gone from the database at once.
    m.setData(m.index(nova, 3), "01/06/2013", Qt::EditRole);
    m.setData(m.index(nova, 4), "01/06/2013", Qt::EditRole);
    m.setData(m.index(nova, 5), "Lei nove", Qt::EditRole);
    // Once the dates and description are filled in, Gravar stores law 9. Excluir then deletes law
    // 5 from the database at once, so rowCount falls from 4 back to 3. The single prompt counted
    // at the end is the earlier refusal.
    e.Gravar->click();
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM LEGIS_REZERE WHERE NUMERO = '9'").asInt(), 1);
    e.Primeiro->click();
    EXPECT_EQ(e.cdslegis.fieldByName("NUMERO").asString(), "5");
    e.Excluir->click();
    EXPECT_EQ(amb.db().scalar("SELECT COUNT(*) FROM LEGIS_REZERE WHERE NUMERO = '5'").asInt(), 0);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(amb.prompts.shown.size(), 1u);
}

// The trigger raises E_SEM_REENVIO when program 0002 is marked. With "add all" checked, the first
// prompt is the confirming question and the second is the error, carrying the exception's text.
// Program 0001's earlier mark survives, the window stays open, and the status still counts one.
TEST_F(JanelaReenvio, ADatabaseErrorOfAMarkReachesTheApplicationsHandler) {
    amb.db().execute("CREATE EXCEPTION E_SEM_REENVIO 'Programa bloqueado'");
    amb.db().execute(
        "CREATE TRIGGER T_SEM_REENVIO FOR TABPROGRAMA BEFORE UPDATE AS BEGIN "
        "IF (NEW.PROGRAMA = '0002' AND NEW.REENVIO = 'S') THEN EXCEPTION E_SEM_REENVIO; END");
    amb.db().execute("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'I' WHERE PROGRAMA = '0001'");
    TFrmCadPlanej w;
    w.show();
    w.COMBOTIPO->setCurrentIndex(TCadPlanej::PROGRAMAS);
    w.CkAdiciona->setChecked(true);
    w.RzBitBtn3->click();  // yes to the question, then the error
    ASSERT_EQ(amb.prompts.shown.size(), 2u);
    EXPECT_NE(amb.prompts.shown[1].text.find("Programa bloqueado"), std::string::npos) << amb.prompts.shown[1].text;
    EXPECT_EQ(amb.marcas("TABPROGRAMA"), (Linhas{"0001:S:I", "0002::", "0009::"}));
    EXPECT_EQ(status(w), "1 Registro Selecionado para Reenvio");
    EXPECT_TRUE(w.isVisible());
}

// The callback registered here is what Tfrminicial's RzBitBtn3 runs, with the window it should
// own. The handler closes the correction window with BitBtn2, and exec() must report Accepted.
TEST_F(JanelaReenvio, EnvioDeCadastrosOpensTheRegisteredWindow) {
    bool aberta = false;
    Tfrminicial::REGISTRA_CADASTRO_PLANEJAMENTO([&](QWidget* dono) {
        testsupport::RespostaModal<TFrmCadPlanej> resposta([](TFrmCadPlanej* w) { w->BitBtn2->click(); });
        TFrmCadPlanej w(dono);
        aberta = w.exec() == QDialog::Accepted;
    });
    Tfrminicial f;
    f.RzBitBtn3->click();
    // The registration is cleared before the checks, so a failure cannot leave this callback in
    // place for other tests. Once the window is destroyed, FrmCadPlanej is null again.
    Tfrminicial::REGISTRA_CADASTRO_PLANEJAMENTO(nullptr);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(FrmCadPlanej, nullptr);
}

}  // namespace
}  // namespace reenvio_teste
