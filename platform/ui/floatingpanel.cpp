#include "platform/ui/floatingpanel.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace plat {
namespace {

std::vector<FloatingPanel*>& live() {
    static std::vector<FloatingPanel*> v;
    return v;
}

// Watches, while a panel lives, for a modal window being shown: a message
// box, a question, a dialog shown modally. Installed on the application, so
// it sees them whoever shows them.
class ModalWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->windowModality() != Qt::NonModal) FloatingPanel::stepAsideAll(w);
        }
        return false;
    }
};

ModalWatch*& watch() {
    static ModalWatch* w = nullptr;
    return w;
}

}  // namespace

FloatingPanel::FloatingPanel() {
    live().push_back(this);
    if (!watch() && qApp) {
        watch() = new ModalWatch;
        qApp->installEventFilter(watch());
    }
}

FloatingPanel::~FloatingPanel() {
    auto& v = live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (v.empty() && watch()) {
        delete watch();  // also leaves the application's filters
        watch() = nullptr;
    }
}

void FloatingPanel::stepAsideAll(QWidget* cover) {
    // A copy: hiding may run code that frees a panel.
    const std::vector<FloatingPanel*> panels = live();
    for (FloatingPanel* p : panels) {
        if (std::find(live().begin(), live().end(), p) == live().end()) continue;
        QWidget* self = p->panelWidget();
        if (cover && self && (cover == self || self->isAncestorOf(cover))) continue;
        if (!self || !self->isVisible()) {
            // Not showing: nothing to hide, but a panel about to show waits
            // for the box all the same.
            if (!p->aside_) continue;
        }
        p->aside_ = true;
        p->cover_ = cover;
        p->stepAside();
    }
}

bool FloatingPanel::steppedAside() const { return aside_; }

bool FloatingPanel::mayComeBack() {
    if (!aside_) return true;
    if (cover_ && cover_->isVisible()) return false;
    aside_ = false;
    cover_ = nullptr;
    return true;
}

}  // namespace plat
