// The one guard of the windows' handlers: an exception of a handler reaches
// the application's handler and the window goes on; the end of the program
// ends the event loop.

#include "app/ui/guarda.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "app/trata_erro.h"
#include "platform/database.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"

namespace {

using testsupport::ScriptedPrompts;

// Each test gets a Qt application, scripted prompts that record every message and termination
// instead of showing them, and an installation with its client row and data module.
struct GuardaTest : ::testing::Test {
    ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    void SetUp() override {
        testsupport::qtApp();
        inst.cliente();
        inst.dm();
    }
};

TEST_F(GuardaTest, ExceptionOfAButtonsHandlerReachesTheHandlersMessageAndTheButtonWorksAgain) {
    QWidget janela;
    auto* botao = new QPushButton("Gerar", &janela);
    int cliques = 0;
    bool falha = true;
    // CONECTA wraps the lambda in the guard, so the runtime_error must not escape click(). The
    // connection must also survive it: the second click, with falha cleared, still runs the
    // handler (cliques 2) and shows no new message.
    CONECTA(botao, &QPushButton::clicked, &janela, [&] {
        ++cliques;
        if (falha) throw std::runtime_error("arquivo em uso");
    });
    janela.show();
    botao->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, TITULO_APLICACAO);
    // The text is the fixed prefix, a carriage return, then the exception's what() text.
    EXPECT_EQ(prompts.last().text, "O seguinte erro ocorreu.\rErro:arquivo em uso");
    falha = false;
    botao->click();
    EXPECT_EQ(cliques, 2);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(janela.isVisible());
}

TEST_F(GuardaTest, DatabaseErrorsAreTranslatedLikeEveryUnhandledOne) {
    QPushButton botao;
    CONECTA(&botao, &QPushButton::clicked, &botao, [&] {
        // A database error carrying SQL code -204 is shown under CAPTION_ESTRUTURA rather than
        // TITULO_APLICACAO.
        throw plat::DbError("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nTABXYZ\nAt line 1, column 15",
                            {335544569, 335544436, 335544580}, -204, "42S02");
    });
    botao.click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().caption, CAPTION_ESTRUTURA);
}

TEST_F(GuardaTest, HandlersTakeTheSignalsArgumentsOrFewerAndMembersToo) {
    QComboBox combo;
    combo.addItems({"ISOLADO", "CONJUNTO"});
    std::vector<int> indices;
    int semArgumentos = 0;
    // Both handlers take the same signal, one with its int argument and one with none, and each of
    // the two index changes runs both.
    CONECTA(&combo, &QComboBox::currentIndexChanged, &combo, [&](int i) { indices.push_back(i); });
    CONECTA(&combo, &QComboBox::currentIndexChanged, &combo, [&] { ++semArgumentos; });
    combo.setCurrentIndex(1);
    combo.setCurrentIndex(0);
    EXPECT_EQ(indices, (std::vector<int>{1, 0}));
    EXPECT_EQ(semArgumentos, 2);

    QDialog dlg;
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    CONECTA(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // The zero-delay timer fires only once exec() has started its loop. The Cancel click then goes
    // through the member connection to reject and ends exec() with Rejected.
    QTimer::singleShot(0, &dlg, [&] { botoes->button(QDialogButtonBox::Cancel)->click(); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

TEST_F(GuardaTest, TheEndOfTheProgramInAHandlerEndsTheEventLoop) {
    QPushButton botao;
    bool depois = false;
    CONECTA(&botao, &QPushButton::clicked, &botao, [&] {
        // endProgram must leave the handler at once (depois stays false), make exec() return 3,
        // record one termination and show no message.
        plat::endProgram(3);
        depois = true;
    });
    // If the loop is not ended, this exits it with 99 after 5 s, so the test fails instead of
    // hanging.
    QTimer reserva;
    reserva.setSingleShot(true);
    QObject::connect(&reserva, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    reserva.start(5000);
    QTimer::singleShot(0, &botao, [&] { botao.click(); });
    EXPECT_EQ(QCoreApplication::exec(), 3);
    EXPECT_FALSE(depois);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(prompts.terminations, std::vector<int>{3});
}

// Before the event loop runs (the main window's first show), the end waits
// for it instead of being lost.
TEST_F(GuardaTest, TheEndRequestedBeforeTheLoopRunsEndsItAsSoonAsItDoes) {
    // GUARDA runs this before any event loop exists. The requested end must be kept and must end
    // exec() with 4 as soon as it runs.
    GUARDA([] { plat::endProgram(4); });
    QTimer reserva;
    reserva.setSingleShot(true);
    QObject::connect(&reserva, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    reserva.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 4);
}

}  // namespace
