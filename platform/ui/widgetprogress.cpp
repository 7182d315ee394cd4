/*
 * Each report call stores its values and sets dirty_. tick() turns that into a refresh only when
 * the repaint clock is due and no pump is running. refresh() copies dirty values to the widgets
 * through apply(), lets pending events in once, and restarts the interval. beginStep refreshes at
 * once, while endStep only applies, without pumping.
 */
#include "platform/ui/widgetprogress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

namespace plat {
namespace {

// A total of 0 or less becomes a range of 0 to 1, so the bar never gets the empty range Qt shows
// as busy. The position is clamped into the range: 7 of 5 shows a full bar.
void poeNaBarra(QProgressBar* bar, int total, int position) {
    if (!bar) return;
    const int maximo = std::max(total, 1);
    if (bar->minimum() != 0 || bar->maximum() != maximo) bar->setRange(0, maximo);
    bar->setValue(std::clamp(position, 0, maximo));
}

}  // namespace

WidgetProgress::WidgetProgress(QLabel* text, QProgressBar* step, QProgressBar* run)
    : label_(text), step_(step), run_(run) {}

void WidgetProgress::setText(const std::string& text) {
    if (text != text_) {
        text_ = text;
        dirty_ = true;
    }
    if (panel_) panel_->setText(text);
    tick();
}

void WidgetProgress::setStep(int total, int position) {
    stepTotal_ = total;
    stepPos_ = position;
    dirty_ = true;
    tick();
}

void WidgetProgress::setRun(int total, int position) {
    runTotal_ = total;
    runPos_ = position;
    dirty_ = true;
    tick();
}

bool WidgetProgress::cancelRequested() {
    tick();
    return cancel_;
}

void WidgetProgress::beginStep(const std::string& text) {
    if (panel_) panel_->beginStep(text);
    outer_.push_back(text_);
    text_ = text;
    dirty_ = true;
    // If a slot run by the pump throws, the pushed text is popped again before the exception goes
    // on.
    try {
        refresh();
    } catch (...) {
        endStep();  // the step never began for the caller
        throw;
    }
}

void WidgetProgress::endStep() noexcept {
    if (!outer_.empty()) {
        text_ = std::move(outer_.back());
        outer_.pop_back();
        dirty_ = true;
    }
    // No pump here: the end may run while an exception unwinds the work.
    try {
        apply();
    } catch (...) {
    }
    if (panel_) panel_->endStep();
}

void WidgetProgress::apply() {
    if (!dirty_) return;
    dirty_ = false;
    if (label_) {
        const QString t = QString::fromStdString(text_);
        if (label_->text() != t) label_->setText(t);
    }
    poeNaBarra(step_, stepTotal_, stepPos_);
    poeNaBarra(run_, runTotal_, runPos_);
}

void WidgetProgress::refresh() {
    apply();
    if (!pumping_) {
        pumping_ = true;
        // Clears pumping_ even when pumpEvents throws, so later ticks are not blocked for good.
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{pumping_};
        pumpEvents();
    }
    clock_.mark(now());
}

void WidgetProgress::pumpEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace plat
