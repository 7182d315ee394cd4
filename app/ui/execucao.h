#pragma once
// What a generation window (annual, monthly) needs around a run: the main
// window held still while the run works, and the window's progress, which
// also hears the end of the session as a cancel.

#include <QObject>
#include <QPointer>
#include <vector>

#include "platform/ui/widgetprogress.h"

class QWidget;
class TFrmPrincipalRezere;

// While a run works, the main window must not close and free the window
// under it: its buttons that open, close or replace a module window are off,
// and so is its own closing. Everything goes back as it was on every way out
// of the scope; a button that was already off stays off.
class TTravaPrincipal : public QObject {
public:
    // The main window of the program by default; none is nothing to hold.
    TTravaPrincipal();
    explicit TTravaPrincipal(TFrmPrincipalRezere* principal);
    ~TTravaPrincipal() override;
    TTravaPrincipal(const TTravaPrincipal&) = delete;
    TTravaPrincipal& operator=(const TTravaPrincipal&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> principal_;
    std::vector<QPointer<QWidget>> desligados_;
};

// A window's progress for a run: a plat::WidgetProgress that also takes the
// end of the session (TEncerramento) as the user's "Cancelar", so a run
// stops at its next poll and the program can end in order.
class TProgressoExecucao : public plat::WidgetProgress {
public:
    using WidgetProgress::WidgetProgress;

protected:
    void pumpEvents() override;
};
