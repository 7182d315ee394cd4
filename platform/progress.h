#pragma once
// What a long task tells the user while it runs, and how it hears
// "Cancelar". Engines report through this interface and never touch a
// screen; a window (its status line, bars and cancel button), the wait panel
// or a test implements it. Every operation does nothing by default.
//
// Calls can come once per row: implementations keep them cheap, and a window
// repaints and lets pending events in on a clock, never on every call.

#include <string>

namespace plat {

class Progress {
public:
    virtual ~Progress() = default;

    // The step text: a window's status line, or the wait panel's line.
    virtual void setText(const std::string& text) {}
    // Position within the current step (a window's step bar) ...
    virtual void setStep(int total, int position) {}
    // ... and within the whole run (its run bar).
    virtual void setRun(int total, int position) {}
    // The cancel poll, once per row. A request stays until cleared.
    virtual bool cancelRequested() { return false; }
    // Forgets a request: a task that asked "Cancelar?" and was told no goes on.
    virtual void clearCancel() {}

    // The bracket of a step the user waits on; use ProgressStep rather than
    // calling them. The start shows `text` painted before the work goes on (a
    // panel appears for the step); the end, which must not throw, takes the
    // panel away and gives the enclosing step its text back. Steps nest.
    virtual void beginStep(const std::string& text) { setText(text); }
    virtual void endStep() noexcept {}
};

// Reports nowhere and never cancels: the default of engines run without a
// screen.
Progress& silentProgress();

// One step of a task: begun on construction, ended on every way out of the
// scope, an exception included, so a wait panel never outlives its work.
class ProgressStep {
public:
    ProgressStep(Progress& progress, const std::string& text) : progress_(progress) {
        progress_.beginStep(text);
    }
    ~ProgressStep() { progress_.endStep(); }
    ProgressStep(const ProgressStep&) = delete;
    ProgressStep& operator=(const ProgressStep&) = delete;

    Progress& progress() const { return progress_; }

private:
    Progress& progress_;
};

}  // namespace plat
