#pragma once
// A panel that floats over the program's windows while work runs (the wait
// panel). It must never cover a message box, a dialog or any modal window:
// the moment one is shown, every live panel steps aside (hides), and a panel
// comes back only when its work shows the next step, once that window has
// gone. A panel freed meanwhile simply never comes back, so a box shown at
// the end of a task finds the panel already out of the way.

#include <QPointer>

class QWidget;

namespace plat {

class FloatingPanel {
public:
    FloatingPanel();
    virtual ~FloatingPanel();
    FloatingPanel(const FloatingPanel&) = delete;
    FloatingPanel& operator=(const FloatingPanel&) = delete;

    // Every live panel steps aside for `cover` (a box about to be shown;
    // null when it is not a widget, as a native file dialog).
    static void stepAsideAll(QWidget* cover = nullptr);

    // True while the panel is out of the way of a window still showing.
    bool steppedAside() const;
    // Whether the panel may show itself again: it stepped aside for a window
    // that has gone since (the stepping aside is then forgotten).
    bool mayComeBack();

protected:
    // Hide the panel now.
    virtual void stepAside() = 0;
    // The panel's own widget; its own showing never counts as a cover.
    virtual QWidget* panelWidget() = 0;

private:
    bool aside_ = false;
    QPointer<QWidget> cover_;
};

}  // namespace plat
