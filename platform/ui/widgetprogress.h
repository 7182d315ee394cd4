#pragma once
// Progress shown on a window: the step text on a status label, the step and
// run positions on two bars, and the flag its "Cancelar" button sets.
//
// A call only records what it was told. At most once per interval, on the
// first call after it has passed, the widgets take the values and pending
// events are let in (a paint, the click on "Cancelar"). One pump costs more
// than fetching a journal row, so doing it per call would dominate a run.

#include <QPointer>
#include <chrono>
#include <string>
#include <vector>
#if defined(__linux__)
#include <time.h>
#endif

#include "platform/progress.h"

class QLabel;
class QProgressBar;

namespace plat {

// The monotonic clock at the resolution of the system tick: a read costs a
// few nanoseconds (a fifth of the precise clock's), and a few milliseconds of
// resolution are ample for the repaint interval.
struct CoarseClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<CoarseClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept {
#if defined(__linux__) && defined(CLOCK_MONOTONIC_COARSE)
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
        return time_point(duration(rep(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec));
#else
        return time_point(std::chrono::duration_cast<duration>(std::chrono::steady_clock::now().time_since_epoch()));
#endif
    }
};

// When a window may repaint again: at most once per interval, judged by one
// read of the coarse clock.
class RepaintClock {
public:
    using Clock = CoarseClock;
    static constexpr std::chrono::milliseconds INTERVAL{75};

    bool due(Clock::time_point now) const { return now - last_ >= INTERVAL; }
    void mark(Clock::time_point now) { last_ = now; }

private:
    Clock::time_point last_{};
};

class WidgetProgress : public Progress {
public:
    using Clock = RepaintClock::Clock;

    // Any of the widgets may be null; widgets deleted meanwhile are skipped.
    WidgetProgress(QLabel* text, QProgressBar* step, QProgressBar* run);

    // A panel shown for the length of each step besides the label (the
    // window's wait panel); it also gets the texts. Null for none.
    void setPanel(Progress* panel) { panel_ = panel; }
    // What the window's "Cancelar" calls.
    void requestCancel() { cancel_ = true; }

    void setText(const std::string& text) override;
    void setStep(int total, int position) override;
    void setRun(int total, int position) override;
    bool cancelRequested() override;
    void clearCancel() override { cancel_ = false; }
    // A step paints its text at once; its end restores the enclosing text.
    void beginStep(const std::string& text) override;
    void endStep() noexcept override;

    // The widgets take what was reported and pending events are let in, now.
    void refresh();

protected:
    virtual Clock::time_point now() const { return Clock::now(); }
    virtual void pumpEvents();

private:
    void tick() {
        if (!pumping_ && clock_.due(now())) refresh();
    }
    void apply();

    QPointer<QLabel> label_;
    QPointer<QProgressBar> step_, run_;
    Progress* panel_ = nullptr;
    std::string text_;
    std::vector<std::string> outer_;  // texts of the enclosing steps
    int stepTotal_ = 0, stepPos_ = 0, runTotal_ = 0, runPos_ = 0;
    bool dirty_ = false;
    bool cancel_ = false;
    bool pumping_ = false;  // a slot run by the pump may report again
    RepaintClock clock_;
};

}  // namespace plat
