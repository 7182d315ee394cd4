/*
 * TTravaPrincipal locks the main window for its own lifetime. It disables the main buttons that
 * were enabled and refuses close events, and its destructor re-enables only the buttons it
 * disabled. TProgressoExecucao turns an end-of-session request into a cancel of the run.
 */
#include "app/ui/execucao.h"

#include <QCloseEvent>
#include <QToolButton>

#include "app/ui/UPrincipalRezere.h"
#include "app/ui/encerramento.h"

// With no main window, the lock does nothing.
TTravaPrincipal::TTravaPrincipal() : TTravaPrincipal(FrmPrincipalRezere) {}

TTravaPrincipal::TTravaPrincipal(TFrmPrincipalRezere* principal) {
    if (!principal) return;
    principal_ = principal;
    for (QWidget* b : {static_cast<QWidget*>(principal->BTNCONFIG), static_cast<QWidget*>(principal->BTNPLANEJAMENTO),
                       static_cast<QWidget*>(principal->BTNMOVIMENTOS), static_cast<QWidget*>(principal->SpeedButton4),
                       static_cast<QWidget*>(principal->SpeedButton1), static_cast<QWidget*>(principal->BTNSAIR)}) {
        // Only buttons that were enabled are recorded, so one already disabled stays so
        // afterwards. QPointer skips any button destroyed meanwhile.
        if (b && b->isEnabled()) {
            b->setEnabled(false);
            desligados_.push_back(b);
        }
    }
    principal->installEventFilter(this);
}

TTravaPrincipal::~TTravaPrincipal() {
    for (const QPointer<QWidget>& b : desligados_)
        if (b) b->setEnabled(true);
    if (principal_) principal_->removeEventFilter(this);
}

bool TTravaPrincipal::eventFilter(QObject* watched, QEvent* e) {
    if (watched == principal_ && e->type() == QEvent::Close) {
        // Closing the main window during a run is refused, which keeps it from closing under the
        // run.
        e->ignore();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

void TProgressoExecucao::pumpEvents() {
    WidgetProgress::pumpEvents();
    // The request arrives through the event loop, so the pump is where it
    // is first seen.
    if (TEncerramento::PEDIDO()) requestCancel();
}
