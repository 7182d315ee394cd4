/*
 * Exercises the account-reconciliation window against a freshly installed client database. The
 * fixture seeds entities, bank accounts and per-month situations with SQL, opens the window on
 * entity "1" and a month, and drives it through double clicks, buttons, menu actions and filter
 * fields. Each test then checks three things: which accounts sit in the search grid (those not
 * chosen for the month) and which sit in DBGrid1 (chosen or sent), the SIT value stored in
 * DESCON_CONCILIA, and the texts the scripted prompts captured.
 */
#include "monthly/ui/UContaConciliacao.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dm.h"
#include "app/versao.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/qtprompts.h"
#include "app/ui/Aguarde.h"
#include "support/caixas_reais.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/textos_inteiros.h"
#include "support/scripted_prompts.h"

namespace janela_conta_conciliacao_teste {
namespace {

using plat::Date;
using plat::Money;
using testsupport::ScriptedPrompts;
using V = std::vector<std::string>;

// Fixture whose prompts, installation and window live for one test; TearDown releases the window
// before the installation that holds its database goes away.
struct JanelaContaConciliacao : ::testing::Test {
    ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    std::unique_ptr<TFrmContaConciliacao> j;

    // Entities 1 and 3 both exist so that a test can show rows of entity 3 left untouched by a
    // window opened on entity 1.
    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        empresa(1, 10);
        empresa(3, 30);
    }
    void TearDown() override { j.reset(); }
    plat::Database& db() { return inst.db(); }

    void empresa(int n, int codigo) {
        // Every seeded entity gets TIPO 0 and GERA_REZERE 'S'; the name is "ENTIDADE " plus the
        // number, e.g. 3 gives "ENTIDADE 3" with code 30.
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO, GERA_REZERE) VALUES (?, ?, ?, 0, 'S')",
                     {n, "ENTIDADE " + std::to_string(n), codigo});
    }
    // Defaults give entity 1, a zero opening balance and an opening date of 2013-01-01, before
    // every month tested. The name falls back to "CONTA " plus the account, e.g. "CONTA 1001". The
    // balance is parsed from text by Money::parse.
    void conta(const char* c, int empresa = 1, const char* saldoInicial = "0", Date dtlan = Date{2013, 1, 1},
               const char* nome = nullptr) {
        db().execute("INSERT INTO DESCON (CONTA, EMPRESA, NOME_COMPLETO, BALCO, BANCO, AGENCIA, DTLAN, SALDOINICIAL) "
                     "VALUES (?, ?, ?, '111110201', '001', '0270', ?, ?)",
                     {c, empresa, nome ? std::string(nome) : std::string("CONTA ") + c, dtlan,
                      Money::parse(saldoInicial)});
    }
    // Writes an account's situation for a month directly. Tests use "S" for chosen and "E" for
    // sent; the grid shows these as SELECIONADO and ENVIADO.
    void escolha(const char* c, const char* mes, const char* sit) {
        db().execute("INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES (?, ?, ?)", {c, mes, sit});
    }
    std::string sit(const char* c, const char* mes = "03") {
        const plat::Value v = db().scalar("SELECT SIT FROM DESCON_CONCILIA WHERE CONTA = ? AND MES = ?", {c, mes});
        // A missing row reads as "-", so an account removed or never added compares equal to "-".
        return v.isNull() ? "-" : v.asString();
    }
    // Returned as a raw value so the test can compare it with a plat::Value holding a Date.
    plat::Value trava(const char* c) { return db().scalar("SELECT TRAVA_CONCILIA FROM DESCON WHERE CONTA = ?", {c}); }

    // The window as the monthly window opens it, with every account shown.
    void abre(const char* mes = "03") {
        j = std::make_unique<TFrmContaConciliacao>(nullptr, inst.dm());
        j->ENTIDADE = "1";
        j->MES = mes;
        // Unchecked before show so the first load lists accounts regardless of movement; tests
        // later toggle it to force a reload.
        j->ckmovimento->setChecked(false);
        j->show();
    }
    // Column 2 holds the account number (its header is "Conta"). The list is sorted so comparisons
    // do not depend on the grid's row order.
    static V contas(QTableView* g) {
        V r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r.push_back(g->model()->index(i, 2).data().toString().toStdString());
        std::sort(r.begin(), r.end());
        return r;
    }
    // With no current index the sibling is invalid too, so the result is an empty string.
    static std::string atual(QTableView* g) { return g->currentIndex().siblingAtColumn(2).data().toString().toStdString(); }
    // Returns column 0 of the row whose account matches. When none does, it records a non-fatal
    // failure and returns an invalid index, so the test goes on.
    static QModelIndex linha(QTableView* g, const char* c) {
        for (int i = 0; i < g->model()->rowCount(); ++i)
            if (g->model()->index(i, 2).data().toString() == c) return g->model()->index(i, 0);
        ADD_FAILURE() << "no row " << c;
        return {};
    }
    // A double click on the account's row.
    static void duploClique(QTableView* g, const char* c) {
        const QModelIndex i = linha(g, c);
        // The current row is set before the signal so that the view's current index and the
        // signal's index both point at the account.
        g->setCurrentIndex(i);
        emit g->doubleClicked(i);
    }
};

// Checks captions, tooltips and grid headers, and that a lone account with no situation for the
// month lands in the search grid.
TEST_F(JanelaContaConciliacao, TextosDaJanela) {
    conta("1001");
    abre("03");
    EXPECT_EQ(j->windowTitle().toStdString(), "Gerador XML Rezere (Versão " + VERSAO_EXE() + ")");
    EXPECT_EQ(j->lblref->text().toStdString(), "Mês de Referência: MARÇO");
    EXPECT_EQ(j->ckmovimento->text().toStdString(), "Mostrar apenas contas com movimento até o mês");
    EXPECT_EQ(j->SpeedButton1->toolTip().toStdString(), "Adicionar todas as Contas para Geração");
    EXPECT_EQ(j->SpeedButton4->toolTip().toStdString(), "Adicionar apenas a Conta selecionada para Geração");
    EXPECT_EQ(j->SpeedButton5->toolTip().toStdString(), "Retirar apenas a Conta selecionada da Geração");
    EXPECT_EQ(j->SpeedButton6->toolTip().toStdString(), "Retirar todas as Contas da Geração");
    EXPECT_EQ(j->DesbloquearConta1->text().toStdString(), "1 - Desbloquear Conta selecionada para Geração do XML");
    EXPECT_EQ(j->DesbloquearTodos1->text().toStdString(), "2 - Desbloquear Todas para Geração do XML");
    V titulos;
    for (int c = 0; c < j->DBGrid1->model()->columnCount(); ++c)
        titulos.push_back(j->DBGrid1->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    // Nine columns, with "Situação" at index 8; the layout and unlock tests read that index.
    EXPECT_EQ(titulos, (V{"Banco", "Agência", "Conta", "Descrição", "FonGrupo", "VinGrupo", "VinCódigo",
                          "Conta Contábil", "Situação"}));
    EXPECT_EQ(j->gridpesquisa->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
              "Fonte");
    EXPECT_EQ(contas(j->gridpesquisa), V{"1001"});
}

// Through every reload the lists' titles and values read whole at the
// window's size, and the situation of a chosen account is in sight without
// scrolling.
TEST_F(JanelaContaConciliacao, ColunasInteirasDepoisDeCadaCarga) {
    // A long account number beside one chosen and one sent account, so both grids have rows and
    // the widest value is present from the start.
    conta("600780000001");
    conta("S1");
    conta("E1");
    escolha("S1", "03", "S");
    escolha("E1", "03", "E");
    abre("03");
    // textosCortados lists texts that do not fit, so an empty list means every text reads whole.
    // The two bounds require column 8 to start at or after the viewport's left edge and to end
    // within its width.
    auto confere = [&](const char* quando) {
        EXPECT_EQ(testsupport::textosCortados(*j), std::vector<std::string>{}) << quando;
        QHeaderView* h = j->DBGrid1->horizontalHeader();
        EXPECT_LE(h->sectionViewportPosition(8) + h->sectionSize(8), j->DBGrid1->viewport()->width())
            << "Situação out of sight " << quando;
        EXPECT_GE(h->sectionViewportPosition(8), 0) << quando;
    };
    confere("on show");
    // Moves the long account into DBGrid1, which then holds all three.
    duploClique(j->gridpesquisa, "600780000001");
    ASSERT_EQ(contas(j->DBGrid1), (V{"600780000001", "E1", "S1"}));
    confere("after adding");
    // Removes the chosen account, sending it back to the search grid.
    duploClique(j->DBGrid1, "S1");
    confere("after removing");
    j->DBGrid1->setCurrentIndex(linha(j->DBGrid1, "E1"));
    j->DesbloquearConta1->trigger();
    confere("after unlocking");
    // Typing in the two filter fields reloads the lists; the movement box then reloads them once
    // more.
    j->EdConta->setText("6");
    j->edcontasit->setText("E");
    confere("after filtering");
    j->ckmovimento->setChecked(true);
    confere("after the movement box");
}

// COR is static, so it is called without a window. With all flags false, 1 and 2 give different
// colours; the third flag alone gives the same colour as the first two flags together with 2.
TEST_F(JanelaContaConciliacao, CoresDasLinhas) {
    EXPECT_EQ(TFrmContaConciliacao::COR(1, false, false, false), QColor(0xEF, 0xEF, 0xE6));
    EXPECT_EQ(TFrmContaConciliacao::COR(2, false, false, false), QColor(0xF7, 0xF7, 0xEF));
    EXPECT_EQ(TFrmContaConciliacao::COR(1, true, false, false), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(TFrmContaConciliacao::COR(2, true, true, false), QColor(0xF7, 0xDE, 0x9C));
    EXPECT_EQ(TFrmContaConciliacao::COR(3, false, false, true), QColor(0xF7, 0xDE, 0x9C));
}

TEST_F(JanelaContaConciliacao, DuploCliqueAdicionaPelaRegraDoMesAnterior) {
    conta("LIVRE");                                   // nothing before the month
    conta("COMSALDO", 1, "10");                       // refused
    conta("ENVIADA", 1, "10");                        // previous month sent
    conta("NOVA", 1, "10", Date{2013, 3, 5});         // opened in the month
    // The February "E" row is what lets ENVIADA through despite its nonzero opening balance.
    escolha("ENVIADA", "02", "E");
    abre("03");
    for (const char* c : {"LIVRE", "COMSALDO", "ENVIADA", "NOVA"}) {
        duploClique(j->gridpesquisa, c);
        // COMSALDO is refused, so DBGrid1's current row stays on the previous account and is not
        // checked.
        if (std::string(c) != "COMSALDO") {
            EXPECT_EQ(atual(j->DBGrid1), c);
        }
    }
    // Only the refusal raises a box; the three accepted adds are silent.
    EXPECT_EQ(prompts.texts(), V{"Não foi enviada Conciliação da Conta COMSALDO no mês anterior!!!"});
    EXPECT_EQ(sit("LIVRE"), "S");
    EXPECT_EQ(sit("COMSALDO"), "-");
    EXPECT_EQ(sit("ENVIADA"), "S");
    EXPECT_EQ(sit("NOVA"), "S");
    // The refused account stays in the search grid and has no DESCON_CONCILIA row.
    EXPECT_EQ(contas(j->gridpesquisa), V{"COMSALDO"});
    EXPECT_EQ(contas(j->DBGrid1), (V{"ENVIADA", "LIVRE", "NOVA"}));
}

// In January the add-all button takes accounts with nonzero balances without any refusal and
// empties the search grid.
TEST_F(JanelaContaConciliacao, JaneiroAdicionaTodas) {
    conta("A1", 1, "10");
    conta("A2", 1, "20");
    abre("01");
    j->SpeedButton1->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(contas(j->gridpesquisa).empty());
    EXPECT_EQ(contas(j->DBGrid1), (V{"A1", "A2"}));
    // The bulk add leaves the search grid with updates enabled again.
    EXPECT_TRUE(j->gridpesquisa->updatesEnabled());
}

TEST_F(JanelaContaConciliacao, RetirarEnviadaRecusadaEEscolhidaPorDuploClique) {
    conta("E1");
    conta("S1");
    escolha("E1", "03", "E");
    escolha("S1", "03", "S");
    abre("03");
    // A sent row cannot be removed: the box appears and the stored "E" stays.
    duploClique(j->DBGrid1, "E1");
    EXPECT_EQ(prompts.texts(), V{"Registro já enviado ao Rezere!!!"});
    EXPECT_EQ(sit("E1"), "E");
    // A chosen row is removed by deleting its DESCON_CONCILIA row; the account then becomes
    // current in the search grid.
    duploClique(j->DBGrid1, "S1");
    EXPECT_EQ(sit("S1"), "-");
    EXPECT_EQ(contas(j->DBGrid1), V{"E1"});
    EXPECT_EQ(atual(j->gridpesquisa), "S1");
}

TEST_F(JanelaContaConciliacao, RetirarTodasAoLadoDeOutraEntidade) {
    conta("S1");
    conta("E1");
    conta("I3", 3);
    escolha("S1", "03", "S");
    escolha("E1", "03", "E");
    escolha("I3", "03", "S");
    abre("03");
    // Remove-all touches only entity 1's chosen rows. The sent row stays, and entity 3's chosen
    // row keeps "S" although neither grid shows it.
    j->SpeedButton6->click();
    EXPECT_EQ(sit("S1"), "-");
    EXPECT_EQ(sit("E1"), "E");
    EXPECT_EQ(sit("I3"), "S");
    EXPECT_EQ(contas(j->DBGrid1), V{"E1"});
    EXPECT_EQ(contas(j->gridpesquisa), V{"S1"});
}

TEST_F(JanelaContaConciliacao, DesbloquearPeloMenuDatasERecusa) {
    conta("E1");
    conta("E2");
    escolha("E1", "03", "E");
    escolha("E2", "03", "E");
    // E2 is also sent in May, a later month than the one the window opens on.
    escolha("E2", "05", "E");
    // Every account is locked up to the end of May before the window opens.
    db().execute("UPDATE DESCON SET TRAVA_CONCILIA = '2013-05-31'");
    abre("03");
    j->DBGrid1->setCurrentIndex(linha(j->DBGrid1, "E1"));
    // Unlocking E1 returns it to "S" and moves its lock back to the last day of the month before
    // March, 2013-02-28, with no box shown.
    j->DesbloquearConta1->trigger();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(sit("E1"), "S");
    EXPECT_EQ(trava("E1"), plat::Value(Date{2013, 2, 28}));
    EXPECT_EQ(atual(j->DBGrid1), "E1");
    // Unlock-all skips E1, already "S", and refuses E2 because of its May row; E2 keeps "E" and
    // its May lock.
    j->DesbloquearTodos1->trigger();
    EXPECT_EQ(prompts.texts(), V{"A Conta Bancária \"E2\" não pode ser desbloqueada pois já foi efetuada a "
                                 "conciliação em mês posterior!!!"});
    EXPECT_EQ(sit("E2"), "E");
    EXPECT_EQ(trava("E2"), plat::Value(Date{2013, 5, 31}));
    // The bulk unlock leaves DBGrid1 with updates enabled again.
    EXPECT_TRUE(j->DBGrid1->updatesEnabled());
    // The situation column follows.
    EXPECT_EQ(linha(j->DBGrid1, "E1").siblingAtColumn(8).data().toString().toStdString(), "SELECIONADO");
    EXPECT_EQ(linha(j->DBGrid1, "E2").siblingAtColumn(8).data().toString().toStdString(), "ENVIADO");
}

// The unlock's refusals as a user meets them on a screen: each box whole,
// never under the wait panel that the unlock shows meanwhile.
TEST_F(JanelaContaConciliacao, RecusaDoDesbloqueioNuncaFicaSobOPainel) {
    conta("E1");
    conta("E2");
    escolha("E1", "03", "E");
    escolha("E2", "03", "E");
    escolha("E1", "05", "E");
    escolha("E2", "05", "E");
    abre("03");
    testsupport::CaixasReais reais(&prompts);
    const auto& caixas = reais.caixas;
    // Both accounts have May rows, so unlock-all raises exactly two refusals. Each box records
    // whether the wait panel was visible when it appeared.
    j->DesbloquearTodos1->trigger();
    ASSERT_EQ(caixas.size(), 2u);
    for (const auto& c : caixas) {
        EXPECT_EQ(c.texto.rfind("A Conta Bancária \"E", 0), 0u) << c.texto;
        EXPECT_FALSE(c.painelVisivel) << c.texto;
    }
    // The wait panel is freed once the unlock ends.
    EXPECT_EQ(FrmAguarde, nullptr);
}

TEST_F(JanelaContaConciliacao, FiltrosDigitadosFicamNasRecargas) {
    conta("1001", 1, "0", Date{2013, 1, 1}, "BANCO DO BRASIL - MOVIMENTO");
    conta("1002", 1, "0", Date{2013, 1, 1}, "BANCO DO BRASIL - FUNDEB");
    conta("2001", 1, "0", Date{2013, 1, 1}, "CAIXA - FUNDEB");
    conta("3001", 1, "0", Date{2013, 1, 1}, "CAIXA - SAÚDE");
    escolha("3001", "03", "S");
    abre("03");
    // The account filter "10" leaves 1001 and 1002; the description filter then narrows the search
    // grid to the FUNDEB one.
    j->EdConta->setText("10");
    EXPECT_EQ(contas(j->gridpesquisa), (V{"1001", "1002"}));
    j->EdDescricao->setText("FUNDEB");
    EXPECT_EQ(contas(j->gridpesquisa), V{"1002"});
    // Clearing the account filter leaves the description filter on its own, which matches both
    // FUNDEB accounts.
    j->EdConta->setText("");
    EXPECT_EQ(contas(j->gridpesquisa), (V{"1002", "2001"}));
    // The chosen-list description filter hides 3001, whose name lacks "BRASIL".
    j->eddescricaosit->setText("BRASIL");
    EXPECT_TRUE(contas(j->DBGrid1).empty());
    // A reload keeps them.
    j->ckmovimento->setChecked(true);
    j->ckmovimento->setChecked(false);
    EXPECT_EQ(contas(j->gridpesquisa), (V{"1002", "2001"}));
    EXPECT_TRUE(contas(j->DBGrid1).empty());
    j->eddescricaosit->setText("");
    EXPECT_EQ(contas(j->DBGrid1), V{"3001"});
}

// Opens the window through its function and checks the global pointer before, during and after the
// modal run.
TEST_F(JanelaContaConciliacao, AbertaModalPelaFuncaoEFechada) {
    conta("1001");
    EXPECT_EQ(FrmContaConciliacao, nullptr);
    std::string mes, rotulo;
    // A zero-delay timer fires inside the dialog's modal loop. There it reads the month and label
    // while the global points at the window, then rejects it so the call returns.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FrmContaConciliacao, nullptr);
        mes = FrmContaConciliacao->MES;
        rotulo = FrmContaConciliacao->lblref->text().toStdString();
        EXPECT_TRUE(FrmContaConciliacao->isModal());
        FrmContaConciliacao->reject();
    });
    // The month arrives as the number 7; the window stores it as "07" and labels it JULHO.
    AbreContaConciliacao(nullptr, inst.dm(), "1", 7);
    EXPECT_EQ(mes, "07");
    EXPECT_EQ(rotulo, "Mês de Referência: JULHO");
    // The global is cleared again once the dialog closes.
    EXPECT_EQ(FrmContaConciliacao, nullptr);
}

}  // namespace
}  // namespace janela_conta_conciliacao_teste
