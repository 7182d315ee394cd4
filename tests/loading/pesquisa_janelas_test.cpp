/*
 * Tests for the lookup windows for suppliers, contracts, agreements and amendments, bank accounts
 * and commitments, each run against a fresh installation database. The JanelasPesquisa fixture
 * starts the Qt application, prepares the installation and inserts two suppliers. JanelaContas and
 * JanelaEmpenho add their own rows on top of that. ScriptedPrompts records every message a window
 * shows and hands back the queued answers, so a test can check the prompt's text and decide what
 * the user replies. Each test drives the real widgets and then reads the result from the window's
 * dataset, its grid model or its labels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <map>

#include "app/configuracao.h"
#include "app/dm.h"
#include "loading/Pesquisas.h"
#include "loading/ui/ULocalizaConta.h"
#include "loading/ui/ULocalizaConvenio.h"
#include "loading/ui/ULocalizaEmpenho.h"
#include "loading/ui/ULocalizaGrade.h"
#include "loading/ui/UPesqContratos.h"
#include "loading/ui/UPesqFornecedor.h"
#include "platform/inifile.h"
#include "support/faixa_botoes.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/textos_inteiros.h"

namespace pesquisa_janelas_teste {
namespace {

using plat::Money;
using plat::Value;
using testsupport::ScriptedPrompts;

// Members are built in declaration order, so the scripted prompts exist before the installation
// and the windows it serves.
struct JanelasPesquisa : ::testing::Test {
    ScriptedPrompts prompts;
    testsupport::Instalacao inst;

    plat::Database& db() { return inst.db(); }
    TDM* dm() { return &inst.dm(); }

    void SetUp() override {
        // The Qt application must exist before any widget is created.
        testsupport::qtApp();
        inst.cliente();
        // Two suppliers are used below: "eta" matches only BETA SA (code 2), the agreement with
        // CODIF 2 shows BETA SA, and the supplier grid has two rows.
        for (auto [codif, nome] : {std::pair{1, "ALFA LTDA"}, {2, "BETA SA"}})
            db().execute("INSERT INTO DESFOR (CODIF, NOME, NOM_FANT, INSMF) VALUES (?, ?, 'X', '1')", {codif, nome});
    }
    // Walks the dataset from first to eof and collects one field as strings. It leaves the cursor
    // at eof, so a caller that reads the current record afterwards must locate a row first.
    std::vector<std::string> coluna(plat::ClientDataSet& ds, const char* campo) {
        std::vector<std::string> v;
        for (ds.first(); !ds.eof(); ds.next()) v.push_back(ds.fieldByName(campo).asString());
        return v;
    }
};

// ---- suppliers -----------------------------------------------------------------------------

TEST_F(JanelasPesquisa, FornecedorLembraAOpcaoEntreDuasAberturas) {
    {
        // The inner block destroys the first window before the ini file is read below.
        TFrmPesqFornecedor w(nullptr, dm());
        w.FormShow();
        EXPECT_EQ(w.windowTitle(), "Pesquisa Fornecedor");
        EXPECT_EQ(w.opcoes->checkedId(), OPC_CODIGO);  // no Voruvoz.ini yet
        // The filter group stays disabled until the company-name option is chosen.
        EXPECT_FALSE(w.RadioGroup2->isEnabled());
        w.opcoes->button(OPC_RAZAO_SOCIAL)->click();
        EXPECT_TRUE(w.RadioGroup2->isEnabled());
        // "Contains" with "eta" matches BETA SA only, so the result is the single code 2.
        w.filtros->button(FILTRO_CONTEM)->click();
        w.MaskEdit1->setText("eta");
        w.BitBtn3->click();
        EXPECT_EQ(coluna(w.Query1, "CODIGO"), std::vector<std::string>{"2"});
        // The status bar text is only checked after the grid reloads.
        w.DBGrid1->recarrega();
        EXPECT_EQ(w.StatusBar1Painel0->text(), " Registro 1 de 1");
    }
    // The company-name option is stored in the ini file as "1", and the second window reads it
    // back.
    EXPECT_EQ(plat::IniFile(ARQUIVO_VORUVOZ()).readString("FrmPesqFornecedor", "OPC"), "1");
    TFrmPesqFornecedor w(nullptr, dm());
    w.FormShow();
    EXPECT_EQ(w.opcoes->checkedId(), OPC_RAZAO_SOCIAL);
    EXPECT_TRUE(w.RadioGroup2->isEnabled());
}

// At the window's own size the lookup's titles and values read whole, and
// its status bar, empty before a search, is no band under the buttons.
TEST_F(JanelasPesquisa, FornecedorComTextosInteiros) {
    // show() lays the window out at its own size, which the truncation checks need.
    TFrmPesqFornecedor w(nullptr, dm());
    w.show();
    EXPECT_EQ(testsupport::faixaSobBotoes(w), std::vector<std::string>{});
    w.BitBtn3->click();
    // Both suppliers fill the grid, so the truncated-text check covers the values as well as the
    // titles.
    ASSERT_EQ(w.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(testsupport::textosCortados(w), std::vector<std::string>{});
    w.close();
}

// Three files the reader cannot use: a non-numeric value, a number the window does not take, and
// text with no section. Each one falls back to the code option.
TEST_F(JanelasPesquisa, FornecedorComVoruvozIlegivelFicaNoCodigo) {
    for (const char* conteudo :
         {"[FrmPesqFornecedor]\r\nOPC=abc\r\n", "[FrmPesqFornecedor]\r\nOPC=9\r\n", "lixo\x01\x02"}) {
        testsupport::writeFile(ARQUIVO_VORUVOZ(), conteudo);
        EXPECT_EQ(LE_OPCAO_FORNECEDOR(), OPC_CODIGO) << conteudo;
    }
    TFrmPesqFornecedor w(nullptr, dm());
    w.FormShow();
    EXPECT_EQ(w.opcoes->checkedId(), OPC_CODIGO);
}

// ---- contracts --------------------------------------------------------------------------------

TEST_F(JanelasPesquisa, ContratosContadorDataInvalidaEBotaoPadrao) {
    // One contract signed on 2013-03-01. Only the signing-date filter decides whether it is found.
    db().execute("INSERT INTO CONTRATOS (CODIGO, DTASSI, OBJETO) VALUES ('0001/13', '2013-03-01', 'PONTE')");
    TfrmPesqContratos w(nullptr, dm());
    EXPECT_EQ(w.windowTitle(), "Localizar Contratos");
    EXPECT_EQ(w.lblCount->text(), "Registros Encontratos: 0");
    EXPECT_TRUE(w.btnProcurar->isDefault());
    // 31/02/2013 is not a date. The search shows one prompt naming the field and leaves the
    // dataset closed.
    w.edtDtAss->setText("31022013");
    w.btnProcurar->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("\"Dt. Assinatura\""), std::string::npos);
    EXPECT_FALSE(w.cdsContratos.active());
    // 01/03/2013 matches the signing date, so the counter shows 1.
    w.edtDtAss->setText("01032013");
    w.btnProcurar->click();
    EXPECT_EQ(w.lblCount->text(), "Registros Encontrados: 1");
    // After a successful search, Enter goes to OK instead of running the search again.
    EXPECT_TRUE(w.btnOk->isDefault());
    EXPECT_FALSE(w.btnProcurar->isDefault());
}

// ---- agreements and amendments -------------------------------------------------------------------

TEST_F(JanelasPesquisa, ConvenioRecebidoOuConcedidoPeloTipo) {
    // The test expects TIPO '4' to show as RECEBIDO, and both '3' and the unknown 'X' to show as
    // CONCEDIDO. Agreement 3 has no supplier.
    db().execute("INSERT INTO CADCONV (CONVENIO, TIPO, CODIF) VALUES (1, '4', 2)");
    db().execute("INSERT INTO CADCONV (CONVENIO, TIPO, CODIF) VALUES (2, '3', 1)");
    db().execute("INSERT INTO CADCONV (CONVENIO, TIPO) VALUES (3, 'X')");
    TFrmlocalizaConvenio w(nullptr, dm());
    EXPECT_EQ(w.windowTitle(), "Pesquisa de Convênios (Auxilios, Subvenções e Contribuições)");
    w.FormShow();
    ASSERT_EQ(w.query1.recordCount(), 3);
    auto* m = w.DBGrid1->modelo;
    // Column 1 (agreement) is mapped to column 3 (type), so the check does not depend on row
    // order.
    std::map<std::string, std::string> tipos;
    for (int r = 0; r < 3; ++r)
        tipos[m->index(r, 1).data().toString().toStdString()] = m->index(r, 3).data().toString().toStdString();
    EXPECT_EQ(tipos, (std::map<std::string, std::string>{{"1", "RECEBIDO"}, {"2", "CONCEDIDO"}, {"3", "CONCEDIDO"}}));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "TIPO CONVENIO");
    // NOMEFOR comes from the supplier with CODIF 2, the one linked to agreement 1.
    w.query1.locate("CONVENIO", {1});
    EXPECT_EQ(w.query1.fieldByName("NOMEFOR").asString(), "BETA SA");
}

TEST_F(JanelasPesquisa, AditamentosListadosAoMostrarEOrdenadosPeloTitulo) {
    // The contract order and the date order are inverse, so a sort by date visibly moves the rows.
    db().execute(
        "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN, TERMO, DESCRICAO) VALUES ('0002/13', "
        "'2013-04-01', 'T2', 'B')");
    db().execute(
        "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN, TERMO, DESCRICAO) VALUES ('0001/13', "
        "'2013-05-01', 'T1', 'A')");
    TFrmLocalizaContratoAditamento w(nullptr, dm());
    EXPECT_EQ(w.windowTitle(), "Pesquisa de Aditamentos de Contrato");
    w.FormShow();
    EXPECT_EQ(coluna(w.query1, "CONTRATO"), (std::vector<std::string>{"0001/13", "0002/13"}));
    w.DBGrid1->ordena(1);  // DTLAN, ascending only
    EXPECT_EQ(coluna(w.query1, "CONTRATO"), (std::vector<std::string>{"0002/13", "0001/13"}));
    // A second click on the same column keeps the ascending order; it does not reverse it.
    w.DBGrid1->ordena(1);
    EXPECT_EQ(coluna(w.query1, "CONTRATO"), (std::vector<std::string>{"0002/13", "0001/13"}));
    EXPECT_EQ(w.DBGrid1->horizontalHeader()->sortIndicatorSection(), 1);

    // The agreement amendment window opens its query when shown, even though it has no rows.
    TFrmlocalizaConvenioAditamento c(nullptr, dm());
    c.FormShow();
    EXPECT_TRUE(c.query1.active());
    EXPECT_TRUE(c.btnOk->isDefault());
}

// ---- bank accounts ----------------------------------------------------------------------------------

struct JanelaContas : JanelasPesquisa {
    void SetUp() override {
        JanelasPesquisa::SetUp();
        // Account 9102 is type V and closed on 2013-02-28. Account 9101 is type M and open.
        db().execute(
            "INSERT INTO DESCON (CONTA, EMPRESA, RECUR, TIPO, DATA_ENCERRA) VALUES ('9102', 1, 'B', 'V', "
            "'2013-02-28')");
        db().execute("INSERT INTO DESCON (CONTA, EMPRESA, RECUR, TIPO) VALUES ('9101', 1, 'A', 'M')");
    }
};

TEST_F(JanelaContas, TiposDaTabelaNaListaEBuscaAoMarcar) {
    TFrmpesqconta w(nullptr, dm());
    // The type list is filled in the constructor with the two types the table holds.
    ASSERT_EQ(w.ENS->count(), 2);
    w.FormShow();
    EXPECT_EQ(w.cdsLocDescon.recordCount(), 2);
    QListWidgetItem* v = w.ENS->findItems("V", Qt::MatchExactly).value(0);
    ASSERT_TRUE(v);
    v->setCheckState(Qt::Checked);  // the search runs at once
    EXPECT_EQ(coluna(w.cdsLocDescon, "CONTA"), std::vector<std::string>{"9102"});
}

TEST_F(JanelaContas, ContaEncerradaPerguntaENaoMantemAberta) {
    TFrmpesqconta w(nullptr, dm());
    w.FormShow();
    w.cdsLocDescon.locate("CONTA", {"9102"});
    w.DBGrid1->recarrega();
    // Answering No keeps the window open with result 0 and the same record current.
    prompts.answers = {plat::Answer::No};
    w.btnok->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Conta Encerrada na data de 28/02/2013!!!\rDeseja continuar assim mesmo?");
    EXPECT_EQ(prompts.shown[0].defaultAnswer, plat::Answer::No);
    EXPECT_EQ(w.result(), 0);
    EXPECT_EQ(w.cdsLocDescon.fieldByName("CONTA").asString(), "9102");
    prompts.answers = {plat::Answer::Yes};
    w.btnok->click();
    EXPECT_EQ(w.result(), 1);

    // Tag 99 never asks; an open account never asks.
    TFrmpesqconta s(nullptr, dm());
    // With Tag 99 the closed-account question is skipped.
    s.Tag = 99;
    s.FormShow();
    s.cdsLocDescon.locate("CONTA", {"9102"});
    s.btnok->click();
    // The count stays at two, so this window asked nothing.
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(s.result(), 1);
}

TEST_F(JanelaContas, ContaEncerradaDesenhadaEmVermelho) {
    TFrmpesqconta w(nullptr, dm());
    w.resize(900, 500);
    w.show();
    QApplication::processEvents();
    w.cdsLocDescon.locate("CONTA", {"9101"});
    // recNo is 1-based. With two rows, the other grid row is 1 - aberta.
    const int aberta = w.cdsLocDescon.recNo() - 1;
    w.DBGrid1->recarrega();
    w.DBGrid1->clearFocus();
    QApplication::processEvents();
    // The closed account's cell is red. The open account's row is selected, so it takes the
    // selection colour.
    EXPECT_EQ(w.DBGrid1->corDaCelula(1 - aberta, 2), QColor(Qt::red));
    EXPECT_EQ(w.DBGrid1->corDaCelula(aberta, 2), QColor(0xF7, 0xDE, 0x9C));  // selected
    w.close();
}

// ---- commitments ---------------------------------------------------------------------------------------

struct JanelaEmpenho : JanelasPesquisa {
    void SetUp() override {
        JanelasPesquisa::SetUp();
        // Ficha 1 is budgetary. Fichas 2 and 3 are extra-budgetary with different BALCO values,
        // which the row colours depend on.
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (1, 1, 'N', '333903000')");
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (2, 1, 'S', '321110000')");
        db().execute("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (3, 1, 'S', '218810000')");
        struct E {
            int pkemp, ficha;
            const char *tpem, *tipo, *reforco;
        };
        // Each commitment has VADEM 10 and VAPAG 4. PKEMP 5 is an AD reinforcement on ficha 1, and
        // type XX is not a known type.
        for (E e : {E{1, 1, "OR", "PE", nullptr}, E{2, 2, "OR", "XX", nullptr}, E{3, 3, "OR", "DJ", nullptr},
                    E{4, 3, "RD", nullptr, nullptr}, E{5, 1, "AD", "PE", "S"}})
            db().execute(
                "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, VADEM, VAPAG, TPEM, TIPO, REFORCO, NUMPED, "
                "DATAE) VALUES (?, ?, ?, 1, 10, 4, ?, ?, ?, '00123/13', '2013-03-01')",
                {e.pkemp, e.pkemp, e.ficha, e.tpem, e.tipo ? Value(e.tipo) : Value(),
                 e.reforco ? Value(e.reforco) : Value()});
        // A DESPESAD row for PKEMP 5 marks that advance as accounted.
        db().execute("INSERT INTO DESPESAD (PKEMP) VALUES (5)");
    }
};

TEST_F(JanelaEmpenho, ListaLc101SoComOsTiposConhecidos) {
    TfrmlocalizaEmpenho w(nullptr, dm());
    EXPECT_EQ(w.windowTitle(), "Localizar...");
    std::vector<std::string> itens;
    // XX is in DESPES but is not listed. The list is sorted because its order is not checked.
    for (int i = 0; i < w.LISTAEMP->count(); ++i) itens.push_back(w.LISTAEMP->item(i)->text().toStdString());
    std::sort(itens.begin(), itens.end());
    EXPECT_EQ(itens, (std::vector<std::string>{"DJ", "PE"}));
}

TEST_F(JanelaEmpenho, PedidoReescritoContadoresECamposEsvaziados) {
    TfrmlocalizaEmpenho w(nullptr, dm());
    // "123" is expanded to the full order number "00123/13", which all five rows carry.
    w.EDPEDIDO->setText("123");
    w.edFicha->setText("1");
    // Ficha 1 matches PKEMP 1 and 5. That gives two rows, 2 × 10 = 20.00 committed and 2 × 4 =
    // 8.00 paid.
    ASSERT_TRUE(w.btnprocuraClick());
    EXPECT_EQ(TEXTO_MASCARA(w.EDPEDIDO), "00123/13");
    EXPECT_EQ(coluna(w.QUERY1, "PKEMP"), (std::vector<std::string>{"1", "5"}));
    EXPECT_EQ(w.lblEncontrados->text(), "2");
    EXPECT_EQ(w.lblEmpenhado->text(), "20.00");
    EXPECT_EQ(w.lblPago->text(), "8.00");
    EXPECT_EQ(w.edFicha->text(), "");  // emptied after the search; the order number stays
}

TEST_F(JanelaEmpenho, EmpenhoSoComTracoAvisaESemPesquisa) {
    TfrmlocalizaEmpenho w(nullptr, dm());
    // A lone dash is not a number. The field is named in the prompt and no query runs.
    w.edemp->setText("-");
    EXPECT_FALSE(w.btnprocuraClick());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("\"N Emp\""), std::string::npos);
    EXPECT_FALSE(w.QUERY1.active());
    // Letters never reach the field.
    w.edemp->clear();
    for (QChar c : QString("1a2")) {
        // Key events pass through the field's input filtering, which setText would bypass.
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w.edemp, &k);
    }
    EXPECT_EQ(w.edemp->text(), "12");
}

TEST_F(JanelaEmpenho, FornecedorDigitadoPesquisaACadaAtivacao) {
    TfrmlocalizaEmpenho w(nullptr, dm());
    w.show();
    w.activateWindow();
    // Processing events delivers the activation. With every field empty, nothing is searched.
    QApplication::processEvents();
    EXPECT_FALSE(w.QUERY1.active());  // opened empty: nothing searched
    w.edcodif->setText("1");
    // A sent ActivationChange runs the search with supplier 1, which all five commitments carry.
    QEvent ativa(QEvent::ActivationChange);  // back from another window
    QApplication::sendEvent(&w, &ativa);
    ASSERT_TRUE(w.QUERY1.active());
    EXPECT_EQ(w.QUERY1.recordCount(), 5);
    EXPECT_EQ(w.edcodif->text(), "1");  // kept, so the next activation searches again
    w.close();
}

TEST_F(JanelaEmpenho, CoresDasLinhasNaPrecedencia) {
    TfrmlocalizaEmpenho w(nullptr, dm());
    ASSERT_TRUE(w.btnprocuraClick());
    std::map<std::string, TPintaLocaliza::Estilo> estilos;
    for (int r = 0; r < w.QUERY1.recordCount(); ++r) {
        TPintaLocaliza::Estilo e;
        w.gridpesquisa->pinta->estilo(r, false, e);
        // Styles are keyed by PKEMP, so the checks do not depend on row order.
        estilos[w.QUERY1.rowValues(r)[size_t(w.QUERY1.fieldIndex("PKEMP"))].asString()] = e;
    }
    EXPECT_FALSE(estilos["1"].fonte);                         // budgetary: the shared black
    EXPECT_EQ(estilos["2"].fonte, QColor(Qt::red));           // restos a pagar
    EXPECT_EQ(estilos["3"].fonte, QColor(0x00, 0x00, 0x80));  // other extra-budgetary: navy
    EXPECT_EQ(estilos["4"].fonte, QColor(0x80, 0x00, 0x80));  // RD over extra-budgetary
    EXPECT_EQ(estilos["5"].fonte, QColor(0x00, 0x80, 0x00));  // accounted advance
    EXPECT_TRUE(estilos["5"].negrito);                        // reinforcement
    EXPECT_FALSE(estilos["1"].negrito);
}

}  // namespace
}  // namespace pesquisa_janelas_teste
