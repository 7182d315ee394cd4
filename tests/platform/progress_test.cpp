/*
 * Checks the progress layer in three parts. The ProgressStep guard pairs each begin with an end on
 * normal exit, when steps nest and when an exception leaves the block. silentProgress is one
 * shared object that accepts every call and never reports a cancel. WidgetProgress stores text and
 * figures for a label and two bars, but hands them to the widgets and processes queued events only
 * when its repaint clock is due; beginning a step paints at once. RelogioProgress swaps that clock
 * for a time the test moves by hand and counts the pumps, so tests move agora past
 * RepaintClock::INTERVAL before expecting widgets or a queued click to change.
 */
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/ui/widgetprogress.h"
#include "support/qtapp.h"
#include "support/scripted_progress.h"

using namespace std::chrono_literals;
using testsupport::ScriptedProgress;

namespace {

// ---- the step guard ------------------------------------------------------------

TEST(ProgressStep, EndsOnEveryWayOutAndNests) {
    // As used here, ScriptedProgress records each call as a string in log and keeps the current
    // nesting in depth.
    ScriptedProgress p;
    {
        plat::ProgressStep fora(p, "Carregando Arquivo...");
        {
            plat::ProgressStep dentro(p, "Validando...");
            EXPECT_EQ(p.depth, 2);
        }
        EXPECT_EQ(p.depth, 1);
    }
    EXPECT_EQ(p.depth, 0);
    // The two ends come in reverse order of the begins, because the inner guard is destroyed
    // first, at its own closing brace.
    EXPECT_EQ(p.log, (std::vector<std::string>{"begin:Carregando Arquivo...", "begin:Validando...", "end", "end"}));

    p.log.clear();
    // The guard's destructor runs during stack unwinding, so the log still gets exactly one "end"
    // and depth returns to 0 although the block throws.
    EXPECT_THROW(
        {
            plat::ProgressStep passo(p, "Salvando Arquivo...");
            throw std::runtime_error("disco cheio");
        },
        std::runtime_error);
    EXPECT_EQ(p.depth, 0);
    EXPECT_EQ(p.log, (std::vector<std::string>{"begin:Salvando Arquivo...", "end"}));
}

TEST(ProgressStep, SilentProgressTakesEverythingAndNeverCancels) {
    plat::Progress& s = plat::silentProgress();
    // Both calls must return the same object, compared by address.
    EXPECT_EQ(&s, &plat::silentProgress());
    plat::ProgressStep passo(s, "Calculando...");
    s.setText("x");
    s.setStep(10, 3);
    s.setRun(2, 1);
    s.clearCancel();
    // Even after a step, figures and clearCancel, a thousand polls in a row never report a cancel.
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(s.cancelRequested());
}

TEST(ScriptedProgress, CancelsAtTheChosenPollUntilCleared) {
    ScriptedProgress p;
    // cancelAt counts polls from 1, and a cancel stays raised until cleared. Traced: polls 1 and 2
    // give false, poll 3 gives true, poll 4 still gives true and is then cleared, poll 5 gives
    // false, and poll 6 raises it again, so poll 7 also gives true.
    p.cancelAt = {3, 6};
    std::vector<bool> vistos;
    for (int i = 0; i < 7; ++i) {
        vistos.push_back(p.cancelRequested());
        if (i == 3) p.clearCancel();  // "Cancelar?" answered no after the 4th poll
    }
    EXPECT_EQ(vistos, (std::vector<bool>{false, false, true, true, false, true, true}));
    // clears counts the calls to clearCancel.
    EXPECT_EQ(p.clears, 1);
}

// ---- the window's implementation -------------------------------------------

// A window progress on a clock the test moves, counting its pumps.
class RelogioProgress : public plat::WidgetProgress {
public:
    using WidgetProgress::WidgetProgress;
    // Starts an hour past the clock's zero point, and the tests only ever move it forward.
    Clock::time_point agora = Clock::time_point{} + 1h;
    int pumps = 0;
    // When false, pumps are still counted but no Qt events are processed, so the rate test runs no
    // event loop.
    bool bombeiaDeVerdade = true;

protected:
    // Every interval check of the base class reads this instead of the real clock, so time passes
    // only when a test adds to agora.
    Clock::time_point now() const override { return agora; }
    void pumpEvents() override {
        ++pumps;
        if (bombeiaDeVerdade) WidgetProgress::pumpEvents();
    }
};

struct Janela {
    // The comma expression creates the Qt application first; members are built in declaration
    // order, so it exists before the label and bars below are made.
    bool app = (testsupport::qtApp(), true);
    // Held by unique_ptr so that a test can destroy a widget while the progress still holds its
    // raw pointer.
    std::unique_ptr<QLabel> status = std::make_unique<QLabel>();
    std::unique_ptr<QProgressBar> passo = std::make_unique<QProgressBar>();
    std::unique_ptr<QProgressBar> total = std::make_unique<QProgressBar>();
};

TEST(WidgetProgress, PumpsAtMostOncePerIntervalWhateverTheCallRate) {
    Janela j;
    RelogioProgress p(j.status.get(), j.passo.get(), j.total.get());
    // Only the count of pumps matters here, so no events are processed.
    p.bombeiaDeVerdade = false;
    // 20,000 rows at 0.5 ms each: 10 s of work, whichever call comes.
    for (int i = 0; i < 20000; ++i) {
        // 20,000 calls each 0.5 ms apart make 10 s of simulated time.
        p.agora += 500us;
        // The four kinds of call take turns, so each one must act as a pump point and none may
        // pump more often than the clock allows.
        switch (i % 4) {
            case 0: p.setStep(20000, i); break;
            case 1: p.cancelRequested(); break;
            case 2: p.setRun(4, i / 5000); break;
            default: p.setText("Linha " + std::to_string(i / 1000)); break;
        }
    }
    // The expected count is the number of whole intervals in those 10 s; the bounds just below
    // allow one more or one fewer, depending on where the first and last interval fall.
    const int porIntervalo = int(10s / plat::RepaintClock::INTERVAL);
    EXPECT_LE(p.pumps, porIntervalo + 1);
    EXPECT_GE(p.pumps, porIntervalo - 1);
    // Slow rows: one pump per row once each takes longer than the interval.
    p.pumps = 0;
    for (int i = 0; i < 10; ++i) {
        // Each poll now comes a full interval after the one before, so every poll finds the clock
        // due: 10 polls, 10 pumps.
        p.agora += plat::RepaintClock::INTERVAL;
        p.cancelRequested();
    }
    EXPECT_EQ(p.pumps, 10);
}

TEST(WidgetProgress, ManyPollsOnTheRealClockStayCheap) {
    Janela j;
    // Counts pumps like RelogioProgress but keeps the real clock and the real event processing.
    struct Contador : plat::WidgetProgress {
        using WidgetProgress::WidgetProgress;
        int pumps = 0;
        void pumpEvents() override {
            ++pumps;
            WidgetProgress::pumpEvents();
        }
    } p(j.status.get(), j.passo.get(), j.total.get());
    const auto inicio = std::chrono::steady_clock::now();
    // Two million pairs of a step update and a poll, timed on the steady clock.
    for (int i = 0; i < 2'000'000; ++i) {
        p.setStep(2'000'000, i);
        if (p.cancelRequested()) break;
    }
    const auto decorrido = std::chrono::steady_clock::now() - inicio;
    // The coarse clock may run a tick behind the precise one.
    EXPECT_LE(p.pumps, int(decorrido / (plat::RepaintClock::INTERVAL - 5ms)) + 2) << p.pumps;
    EXPECT_GE(p.pumps, 1);  // the first call found the clock due
}

TEST(WidgetProgress, WidgetsTakeTheValuesWhenThePumpComesAndTheClickArrivesThroughIt) {
    Janela j;
    RelogioProgress p(j.status.get(), j.passo.get(), j.total.get());
    // No pump has happened yet, so this first call finds the clock due and paints at once.
    p.setText("Entidade: 1");
    EXPECT_EQ(j.status->text(), "Entidade: 1");  // first call: the clock was due
    EXPECT_EQ(p.pumps, 1);

    // The user clicks "Cancelar" while rows are running: the click waits in
    // the queue until the next pump.
    QTimer::singleShot(0, [&] { p.requestCancel(); });
    // 10 ms on, which the checks below expect to fall inside the interval, so the next three calls
    // do not pump.
    p.agora += 10ms;
    p.setStep(200, 7);
    p.setRun(3, 2);
    EXPECT_FALSE(p.cancelRequested());
    // setStep has stored 7, but the bar only receives it at the next pump.
    EXPECT_NE(j.passo->value(), 7);
    // A full interval later, the poll pumps: the queued timer runs requestCancel, and the stored
    // step and run figures reach both bars before the poll answers.
    p.agora += plat::RepaintClock::INTERVAL;
    EXPECT_TRUE(p.cancelRequested());
    EXPECT_EQ(j.passo->maximum(), 200);
    EXPECT_EQ(j.passo->value(), 7);
    EXPECT_EQ(j.total->maximum(), 3);
    EXPECT_EQ(j.total->value(), 2);
    // "Cancelar?" answered no: the run goes on.
    p.clearCancel();
    EXPECT_FALSE(p.cancelRequested());

    // Out-of-range figures are held to the bar.
    p.agora += plat::RepaintClock::INTERVAL;
    // A maximum of 0 with a value of 5 is held to the bar: the maximum is raised to 1 and the
    // value is cut down to that maximum, 1.
    p.setStep(0, 5);
    EXPECT_EQ(j.passo->maximum(), 1);
    EXPECT_EQ(j.passo->value(), 1);
}

TEST(WidgetProgress, StepPaintsAtOnceRestoresTheTextAndBringsThePanel) {
    Janela j;
    RelogioProgress p(j.status.get(), j.passo.get(), j.total.get());
    // A second progress receives everything the window is told; its log shows the forwarded calls
    // in order.
    ScriptedProgress painel;
    p.setPanel(&painel);
    p.setText("Entidade: 1");
    // Pump count before the step, to show that beginning a step pumps although the interval has
    // not passed.
    const int antes = p.pumps;
    {
        plat::ProgressStep passo(p, "Salvando Arquivo...");
        // Within the interval, yet painted: the work starts after this line.
        EXPECT_EQ(p.pumps, antes + 1);
        EXPECT_EQ(j.status->text(), "Salvando Arquivo...");
        {
            // A nested step shows its own text, and ending it brings back the outer step's text.
            plat::ProgressStep detalhe(p, "Credor/Fornecedor...");
            EXPECT_EQ(j.status->text(), "Credor/Fornecedor...");
        }
        EXPECT_EQ(j.status->text(), "Salvando Arquivo...");
        p.setText("Validando...");
    }
    // After the outer step ends, the label shows the text from before that step; the setText made
    // inside the step does not outlive it.
    EXPECT_EQ(j.status->text(), "Entidade: 1");
    // The panel gets the plain text, both begins, both ends and the text set inside the step, in
    // the same order the window received them.
    EXPECT_EQ(painel.log, (std::vector<std::string>{"text:Entidade: 1", "begin:Salvando Arquivo...",
                                                     "begin:Credor/Fornecedor...", "end", "text:Validando...",
                                                     "end"}));
    // The panel never answers for the window's cancel button.
    painel.cancelAt = {1};
    EXPECT_FALSE(p.cancelRequested());
}

TEST(WidgetProgress, ThrowingWorkEndsTheStepWithoutPumping) {
    Janela j;
    RelogioProgress p(j.status.get(), j.passo.get(), j.total.get());
    ScriptedProgress painel;
    p.setPanel(&painel);
    p.setText("antes");
    int pumpsNoPasso = 0;
    try {
        plat::ProgressStep passo(p, "Calculando...");
        // The pump count right after the begin, which itself pumped.
        pumpsNoPasso = p.pumps;
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    // Ending the step during unwinding added no pump.
    EXPECT_EQ(p.pumps, pumpsNoPasso);
    // The end still reached the panel, whose depth is back to 0.
    EXPECT_EQ(painel.depth, 0);
    // The label is restored to the text set before the step.
    EXPECT_EQ(j.status->text(), "antes");
}

TEST(WidgetProgress, WidgetsGoneBeforeTheProgressAreSkipped) {
    Janela j;
    // The total bar is given as null, so the progress works without that widget.
    RelogioProgress p(j.status.get(), j.passo.get(), nullptr);
    // The label and step bar are destroyed while the progress still refers to them; the step, the
    // figures and a poll a second later must all run without touching them.
    j.status.reset();
    j.passo.reset();
    plat::ProgressStep passo(p, "Calculando...");
    p.agora += 1s;
    p.setStep(3, 1);
    p.setText("x");
    EXPECT_FALSE(p.cancelRequested());
}

}  // namespace
