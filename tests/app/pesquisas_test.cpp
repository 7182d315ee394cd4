/*
 * Tests the two lookup windows and the helpers behind them. The entity lookup lists TABEMPRESA by
 * name through its dataset and keeps a statement its caller already opened. It confirms by button
 * or double click and paints alternate and current rows. The vínculo lookup rebuilds a tree of
 * groups and codes through CARREGA_VINCULOS on each activation, moves its dataset to the code the
 * user chooses, and confirms by Ok, Enter or double click. Both windows' global pointers are
 * cleared when the windows are destroyed.
 */
#include "app/pesquisas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "app/ui/LocalizaEmpresa.h"
#include "app/ui/LocalizaVinculo.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

using testsupport::Instalacao;
using testsupport::ScriptedPrompts;

namespace {

// A real click (or double click) of the mouse at a point of a view.
void clica(QAbstractItemView* v, QPoint p, bool duplo = false) {
    // The events go straight to the viewport, where item views take mouse input: the button is
    // held on press and double click, and none is held on release. A double click is a full click
    // followed by the double-click press and its release.
    QWidget* vp = v->viewport();
    const QPointF local(p), global(vp->mapToGlobal(p));
    auto envia = [&](QEvent::Type t) {
        QMouseEvent e(t, local, global, Qt::LeftButton, t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    envia(QEvent::MouseButtonPress);
    envia(QEvent::MouseButtonRelease);
    if (duplo) {
        envia(QEvent::MouseButtonDblClick);
        envia(QEvent::MouseButtonRelease);
    }
}

void tecla(QWidget* w, int k) { testsupport::tecla(w, k); }

// Colour of a view's row, right of its text.
QColor corDaLinha(QAbstractItemView* v, const QRect& linha) {
    // Grabs the rendered viewport and samples it at the row's mid-height, three pixels in from its
    // right edge.
    const QImage img = v->viewport()->grab().toImage();
    return img.pixelColor(linha.right() - 3, linha.center().y());
}

// Entities 1 to 4 have GERA_REZERE null, 'S', 'N' and 'S'. Codes are inserted out of order, and
// code 900 belongs to group 009, which has no VINGRUPO row.
struct PesquisasTest : ::testing::Test {
    ScriptedPrompts prompts;
    Instalacao inst;
    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        inst.db().execute(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, GERA_REZERE) VALUES "
            "(1, 'PREFEITURA MUNICIPAL DE TESTE', 1, NULL)");
        inst.db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, GERA_REZERE) VALUES (2, 'CÂMARA MUNICIPAL', 2, 'S')");
        inst.db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, GERA_REZERE) VALUES (3, 'AUTARQUIA DE ÁGUA', 3, 'N')");
        inst.db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, GERA_REZERE) VALUES (4, 'BETA INSTITUTO', 3, 'S')");
        inst.db().execute("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'RECURSOS PRÓPRIOS')");
        inst.db().execute("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('002', 'TRANSFERÊNCIAS')");
        for (auto [g, c, n] : {std::tuple{"002", "200", "ESTADO"}, {"001", "110", "SAÚDE"}, {"009", "900", "SEM GRUPO"},
                               {"001", "100", "GERAL"}})
            inst.db().execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (?, ?, ?)", {g, c, n});
        inst.dm();
    }
    // Walks the whole dataset, so it leaves the cursor at eof.
    std::vector<std::string> coluna(plat::ClientDataSet& ds, const char* campo) {
        std::vector<std::string> v;
        for (ds.first(); !ds.eof(); ds.next()) v.push_back(ds.fieldByName(campo).asString());
        return v;
    }
};

// ---- entity lookup ---------------------------------------------------------------

TEST_F(PesquisasTest, EntityLookupListsEveryEntityByNameInTwoTitledColumns) {
    TFrmPesquisaEmpresa w;
    EXPECT_EQ(w.windowTitle(), "Pesquisa de Entidades");
    EXPECT_EQ(w.BtnOk->text(), "&Confirmar");
    EXPECT_EQ(w.BtnCancelar->text(), "Cancela&r");
    w.show();
    // With no statement opened by a caller, showing uses SQL_LOC_EMPRESA.
    EXPECT_EQ(w.cdsLocEmpresa.commandText, SQL_LOC_EMPRESA);
    auto* m = w.DBGrid2->model();
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Entidade");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Descrição"));
    ASSERT_EQ(m->rowCount(), 4);
    std::vector<std::string> nomes;
    for (int r = 0; r < 4; ++r) nomes.push_back(m->index(r, 1).data().toString().toStdString());
    EXPECT_EQ(nomes, (std::vector<std::string>{"AUTARQUIA DE ÁGUA", "BETA INSTITUTO", "CÂMARA MUNICIPAL",
                                               "PREFEITURA MUNICIPAL DE TESTE"}));
    EXPECT_EQ(w.DBGrid2->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(w.DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The row the user moves to is the dataset's current row.
    w.DBGrid2->setCurrentIndex(m->index(2, 0));
    // Row 2 in name order is CÂMARA MUNICIPAL, entity 2. The grid's current index moves the
    // dataset's cursor with it, and Confirmar keeps that row.
    EXPECT_EQ(w.cdsLocEmpresa.fieldByName("EMPRESA").asString(), "2");
    w.BtnOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.cdsLocEmpresa.fieldByName("NOME").asString(), "CÂMARA MUNICIPAL");
}

TEST_F(PesquisasTest, EntityLookupKeepsTheCallersOpenStatement) {
    TFrmPesquisaEmpresa w;
    w.cdsLocEmpresa.close();
    w.cdsLocEmpresa.commandText = SQL_LOC_EMPRESA_REZERE;
    w.cdsLocEmpresa.open();
    w.show();
    EXPECT_EQ(w.cdsLocEmpresa.commandText, SQL_LOC_EMPRESA_REZERE);
    auto empresas = coluna(w.cdsLocEmpresa, "EMPRESA");
    // Sorted first, so the check does not depend on the statement's order.
    std::sort(empresas.begin(), empresas.end());
    // Those generating files and the parameter row's own (GERA_REZERE null).
    EXPECT_EQ(empresas, (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(w.DBGrid2->model()->rowCount(), 3);
    EXPECT_EQ(w.DBGrid2->model()->columnCount(), 2);  // SELECT * still shows two columns
    // Shown again (a second use of the same window): still the caller's.
    w.hide();
    w.show();
    EXPECT_EQ(w.DBGrid2->model()->rowCount(), 3);
}

TEST_F(PesquisasTest, EntityLookupWithNoRowConfirmsEmptyValues) {
    TFrmPesquisaEmpresa w;
    // TIPO 9 matches none of the four entities. Confirmar still accepts, and the fields read as
    // empty strings.
    w.cdsLocEmpresa.commandText = "select EMPRESA, NOME from TABEMPRESA WHERE TIPO = 9 order by NOME";
    w.cdsLocEmpresa.open();
    w.show();
    EXPECT_EQ(w.DBGrid2->model()->rowCount(), 0);
    w.BtnOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.cdsLocEmpresa.fieldByName("EMPRESA").asString(), "");
    EXPECT_EQ(w.cdsLocEmpresa.fieldByName("NOME").asString(), "");
}

TEST_F(PesquisasTest, EntityLookupDoubleClickConfirmsTheRowModally) {
    FrmPesquisaEmpresa = new TFrmPesquisaEmpresa;
    // Runs once exec() has started its loop. A double click on row 1, BETA INSTITUTO (entity 4) in
    // name order, must accept the modal dialog.
    QTimer::singleShot(0, [] {
        QTableView* g = FrmPesquisaEmpresa->DBGrid2;
        clica(g, g->visualRect(g->model()->index(1, 1)).center(), true);
    });
    ASSERT_EQ(FrmPesquisaEmpresa->exec(), QDialog::Accepted);
    EXPECT_EQ(FrmPesquisaEmpresa->cdsLocEmpresa.fieldByName("EMPRESA").asString(), "4");
    // Deleting the window resets its global to null.
    delete FrmPesquisaEmpresa;
    EXPECT_EQ(FrmPesquisaEmpresa, nullptr);
}

TEST_F(PesquisasTest, EntityLookupRowsAlternateAndTheChosenRowStandsOut) {
    TFrmPesquisaEmpresa w;
    w.resize(500, 300);
    w.show();
    QTableView* g = w.DBGrid2;
    auto linha = [&](int r) {
        return QRect(0, g->rowViewportPosition(r), g->viewport()->width(), g->rowHeight(r));
    };
    // Row 0 is current once shown. Rows 1 and 2 alternate between two background colours, with
    // black text that stays black while the grid is inactive.
    EXPECT_EQ(corDaLinha(g, linha(0)), QColor(247, 222, 156));  // current row
    EXPECT_EQ(corDaLinha(g, linha(1)), QColor(247, 247, 239));  // record 2
    EXPECT_EQ(corDaLinha(g, linha(2)), QColor(239, 239, 230));  // record 3
    EXPECT_EQ(g->model()->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    EXPECT_EQ(g->palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::black));
}

TEST_F(PesquisasTest, EntityLookupDatabaseErrorReachesTheHandler) {
    TFrmPesquisaEmpresa w;
    w.cdsLocEmpresa.commandText = "select EMPRESA, NOME from TABELA_QUE_NAO_EXISTE";
    // The failing open is handled inside the show event: the dataset stays closed and a message is
    // shown.
    w.show();  // no exception crosses the event
    EXPECT_FALSE(w.cdsLocEmpresa.active());
    EXPECT_FALSE(prompts.shown.empty());
}

TEST_F(PesquisasTest, LookupGlobalsNeverOutliveTheirWindows) {
    auto* dono = new QWidget;
    // Both windows are children of dono. Deleting it must null both globals, including the vínculo
    // one that was never shown.
    FrmPesquisaEmpresa = new TFrmPesquisaEmpresa(dono);
    FrmPesquisaVinculo = new TFrmPesquisaVinculo(dono);
    FrmPesquisaEmpresa->show();
    EXPECT_TRUE(FrmPesquisaEmpresa->cdsLocEmpresa.active());
    delete dono;
    EXPECT_EQ(FrmPesquisaEmpresa, nullptr);
    EXPECT_EQ(FrmPesquisaVinculo, nullptr);
}

// ---- vínculo lookup --------------------------------------------------------------

std::vector<std::string> textos(QTreeWidget* t) {
    // Flattens the tree into group texts, each followed by its codes indented two spaces.
    std::vector<std::string> v;
    for (int g = 0; g < t->topLevelItemCount(); ++g) {
        QTreeWidgetItem* grupo = t->topLevelItem(g);
        v.push_back(grupo->text(0).toStdString());
        for (int c = 0; c < grupo->childCount(); ++c) v.push_back("  " + grupo->child(c)->text(0).toStdString());
    }
    return v;
}

// The current row's vínculo, written as group/code.
std::string atual(plat::ClientDataSet& ds) {
    return ds.fieldByName("VINGRUPO").asString() + "/" + ds.fieldByName("VINCODIGO").asString();
}

TEST_F(PesquisasTest, VinculoTreeGroupsCodesAndAnOrphanCode) {
    plat::ClientDataSet ds("cdsLocVinculo");
    ds.connection = &DM->Conexao;
    // Groups come ordered by VINGRUPO, and codes by VINCODIGO within each group. A group's text is
    // its code, three spaces and its name; a code's text puts the code after the group, before the
    // spaces.
    const std::vector<TNoVinculo> grupos = CARREGA_VINCULOS(ds);
    ASSERT_EQ(grupos.size(), 3u);
    EXPECT_EQ(grupos[0].texto, "001   RECURSOS PRÓPRIOS");
    EXPECT_EQ(grupos[0].codigos.size(), 2u);
    EXPECT_EQ(grupos[0].codigos[1].texto, "001 110   SAÚDE");
    EXPECT_EQ(grupos[0].codigos[1].vinculo, (TVinculo{"001", "110"}));
    EXPECT_EQ(grupos[2].texto, "009   ");  // no row in VINGRUPO
    EXPECT_EQ(grupos[2].codigos[0].texto, "009 900   SEM GRUPO");
    EXPECT_EQ(ds.indexName(), "INDICE");
    ASSERT_EQ(ds.indexDefs().size(), 1u);
    EXPECT_EQ(ds.indexDefs()[0].fields, "VINGRUPO;VINCODIGO");
    EXPECT_EQ(atual(ds), "009/900");  // left on its last row

    // PEGA_VINCULO needs both the group and the code to match. A missing or empty code returns
    // false and leaves the cursor where it was.
    EXPECT_TRUE(PEGA_VINCULO(ds, {"001", "100"}));
    EXPECT_EQ(atual(ds), "001/100");
    EXPECT_FALSE(PEGA_VINCULO(ds, {"001", "999"}));
    EXPECT_FALSE(PEGA_VINCULO(ds, {"001", ""}));
    EXPECT_EQ(atual(ds), "001/100");
}

TEST_F(PesquisasTest, VinculoWindowShowsTheTreeFullyOpenAndPainted) {
    TFrmPesquisaVinculo w;
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Pesquisa de Vínculos"));
    EXPECT_EQ(w.btnOk->text(), "Ok");
    EXPECT_TRUE(w.btnOk->isDefault());
    EXPECT_EQ(w.BitBtn1->text(), "Cancela");
    w.resize(500, 300);
    w.show();
    // The tree is built by FormActivate, called here directly after show.
    w.FormActivate();
    QTreeWidget* t = w.TreeView1;
    EXPECT_EQ(textos(t), (std::vector<std::string>{"001   RECURSOS PRÓPRIOS", "  001 100   GERAL", "  001 110   SAÚDE",
                                                   "002   TRANSFERÊNCIAS", "  002 200   ESTADO", "009   ",
                                                   "  009 900   SEM GRUPO"}));
    for (int g = 0; g < t->topLevelItemCount(); ++g) EXPECT_TRUE(t->topLevelItem(g)->isExpanded());
    // Every group starts expanded, and the user cannot collapse any of them.
    EXPECT_FALSE(t->itemsExpandable());
    EXPECT_EQ(t->font().family(), "Arial");

    QTreeWidgetItem* grupo = t->topLevelItem(1);
    QTreeWidgetItem* codigo = grupo->child(0);
    // With 001 110 current, group 002 and its code ESTADO show their own painting: group rows dark
    // with bold white text, code rows the light background, and the current row the highlight
    // colour.
    t->setCurrentItem(t->topLevelItem(0)->child(1));
    EXPECT_EQ(corDaLinha(t, t->visualItemRect(grupo)), QColor(51, 98, 115));
    EXPECT_EQ(grupo->foreground(0).color(), QColor(Qt::white));
    EXPECT_TRUE(grupo->font(0).bold());
    EXPECT_EQ(corDaLinha(t, t->visualItemRect(codigo)), QColor(239, 239, 230));
    EXPECT_EQ(corDaLinha(t, t->visualItemRect(t->currentItem())), QColor(247, 222, 156));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PesquisasTest, VinculoOkWithoutChoiceGivesTheLastCode) {
    TFrmPesquisaVinculo w;
    w.show();
    w.FormActivate();
    // Nothing is chosen after loading. Ok still accepts, with the dataset on the last row that
    // loading left it on.
    EXPECT_EQ(w.TreeView1->currentItem(), nullptr);
    w.btnOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(atual(w.cdsLocVinculo), "009/900");
    EXPECT_TRUE(prompts.shown.empty());  // the empty tree of a rebuild asks nothing
}

TEST_F(PesquisasTest, VinculoGroupClickChoosesItsFirstCodeAndDoubleClickConfirms) {
    TFrmPesquisaVinculo w;
    w.resize(500, 300);
    w.show();
    w.FormActivate();
    QTreeWidget* t = w.TreeView1;
    // A single click on group 002 makes its first code, 200 ESTADO, both the current item and the
    // dataset's row.
    clica(t, t->visualItemRect(t->topLevelItem(1)).center());
    ASSERT_NE(t->currentItem(), nullptr);
    EXPECT_EQ(t->currentItem()->text(0), "002 200   ESTADO");
    EXPECT_EQ(atual(w.cdsLocVinculo), "002/200");

    // Moving onto a group by keyboard chooses nothing new.
    t->setCurrentItem(t->topLevelItem(0));
    // Moving onto a group by keyboard leaves the dataset on the earlier choice.
    EXPECT_EQ(atual(w.cdsLocVinculo), "002/200");

    // A double click on group 001 chooses its first code, 100, and accepts.
    clica(t, t->visualItemRect(t->topLevelItem(0)).center(), true);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(atual(w.cdsLocVinculo), "001/100");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PesquisasTest, VinculoEnterConfirmsTheChosenCode) {
    TFrmPesquisaVinculo w;
    w.show();
    w.FormActivate();
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0)->child(1));
    // Enter on a code item accepts with that code.
    tecla(w.TreeView1, Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(atual(w.cdsLocVinculo), "001/110");
}

TEST_F(PesquisasTest, VinculoReactivationKeepsTheChosenCodeWhileItExists) {
    TFrmPesquisaVinculo w;
    w.show();
    w.FormActivate();
    QTreeWidget* t = w.TreeView1;
    t->setCurrentItem(t->topLevelItem(0)->child(1));
    EXPECT_EQ(atual(w.cdsLocVinculo), "001/110");

    // A message box over the lookup, then back: the tree is rebuilt.
    inst.db().execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '105', 'NOVO')");
    // Reactivation rebuilds the tree from the database, so the new code 105 joins group 001. The
    // chosen code is found again by its group and code rather than by position, since 105 now
    // sorts before 110.
    w.FormActivate();
    ASSERT_NE(t->currentItem(), nullptr);
    EXPECT_EQ(t->currentItem()->text(0), "001 110   SAÚDE");
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(atual(w.cdsLocVinculo), "001/110");
    w.btnOk->click();
    EXPECT_EQ(atual(w.cdsLocVinculo), "001/110");

    // The chosen code was removed meanwhile: nothing chosen, as after loading.
    inst.db().execute("DELETE FROM VINCODIGO WHERE VINGRUPO = '001' AND VINCODIGO = '110'");
    // With the chosen code deleted, the rebuild chooses nothing, and the dataset returns to the
    // last row, 009/900.
    w.FormActivate();
    EXPECT_EQ(t->currentItem(), nullptr);
    EXPECT_FALSE(w.escolha().has_value());
    EXPECT_EQ(atual(w.cdsLocVinculo), "009/900");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PesquisasTest, VinculoActivationLoadsTheTreeWhenShownModally) {
    FrmPesquisaVinculo = new TFrmPesquisaVinculo;
    int carregados = -1;
    bool ativa = false;
    QTimer espera;
    int voltas = 0;
    // Polls every 10 ms while the dialog's own loop runs, recording whether it is the active
    // window and how many groups are loaded. It clicks Cancel once groups appear or after 100
    // polls, so exec() returns either way.
    QObject::connect(&espera, &QTimer::timeout, [&] {
        ativa = FrmPesquisaVinculo->isActiveWindow();
        carregados = FrmPesquisaVinculo->TreeView1->topLevelItemCount();
        if (carregados > 0 || ++voltas > 100) FrmPesquisaVinculo->BitBtn1->click();
    });
    espera.start(10);
    // Cancel rejects, and activation during exec() must have loaded the three groups.
    EXPECT_EQ(FrmPesquisaVinculo->exec(), QDialog::Rejected);
    EXPECT_TRUE(ativa);
    EXPECT_EQ(carregados, 3);
    delete FrmPesquisaVinculo;
    EXPECT_EQ(FrmPesquisaVinculo, nullptr);
}

}  // namespace
