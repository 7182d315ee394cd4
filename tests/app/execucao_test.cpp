#include "app/ui/execucao.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "app/ui/UPrincipalRezere.h"
#include "app/ui/encerramento.h"
#include "support/qtapp.h"

namespace {

std::vector<QToolButton*> botoesTravados(TFrmPrincipalRezere& p) {
    return {p.BTNCONFIG, p.BTNPLANEJAMENTO, p.BTNMOVIMENTOS, p.SpeedButton4, p.SpeedButton1, p.BTNSAIR};
}

TEST(TravaPrincipal, HoldsTheMainWindowForTheRunAndGivesBackWhatItTook) {
    testsupport::qtApp();
    TFrmPrincipalRezere principal;
    principal.SpeedButton1->setEnabled(false);  // off before the run: stays off
    {
        TTravaPrincipal trava;
        for (QToolButton* b : botoesTravados(principal)) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(principal.SpeedButton2->isEnabled());  // the collector and site menus stay
        // The main window does not close under the run.
        EXPECT_FALSE(principal.close());
    }
    for (QToolButton* b : botoesTravados(principal))
        EXPECT_EQ(b->isEnabled(), b != principal.SpeedButton1) << b->objectName().toStdString();
}

TEST(TravaPrincipal, GivesTheButtonsBackWhenTheRunThrows) {
    testsupport::qtApp();
    TFrmPrincipalRezere principal;
    EXPECT_THROW(
        {
            TTravaPrincipal trava;
            EXPECT_FALSE(principal.BTNSAIR->isEnabled());
            throw std::runtime_error("falha no meio da execução");
        },
        std::runtime_error);
    for (QToolButton* b : botoesTravados(principal)) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST(TravaPrincipal, WithoutAMainWindowHoldsNothing) {
    testsupport::qtApp();
    ASSERT_EQ(FrmPrincipalRezere, nullptr);
    TTravaPrincipal trava;  // nothing to hold, nothing to fail
}

// The session's end reaches the event loop; the run's next poll after the
// pump that lets it in is a cancel.
TEST(ProgressoExecucao, EndOfTheSessionIsACancelAtTheNextPoll) {
    testsupport::qtApp();
    TEncerramento encerramento;
    QLabel status;
    TProgressoExecucao progresso(&status, nullptr, nullptr);
    EXPECT_FALSE(progresso.cancelRequested());

    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    QTimer reserva;
    reserva.setSingleShot(true);
    QObject::connect(&reserva, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    reserva.start(5000);
    ASSERT_EQ(QCoreApplication::exec(), 0);
    ASSERT_TRUE(TEncerramento::PEDIDO());

    std::this_thread::sleep_for(plat::RepaintClock::INTERVAL + std::chrono::milliseconds(10));
    EXPECT_TRUE(progresso.cancelRequested());
    // The run may clear it ("Cancelar?" answered no); the session's end then
    // comes back at the next pump.
    progresso.clearCancel();
    std::this_thread::sleep_for(plat::RepaintClock::INTERVAL + std::chrono::milliseconds(10));
    EXPECT_TRUE(progresso.cancelRequested());
}

}  // namespace
