/*
 * Filters the key and focus events of one line edit. Enter, Down and Up become a synthetic Tab or
 * Shift+Tab sent to the field, and any typed character other than a digit or Backspace is eaten. A
 * real loss of focus runs the window's exit handler through the guard. The filter is parented to
 * the field, so it lives exactly as long as the field does.
 */
#include "app/ui/campo_entidade.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "app/ui/guarda.h"

TCampoEntidade::TCampoEntidade(QLineEdit* campo, std::function<bool()> executando, std::function<void()> aoSair)
    : QObject(campo), campo_(campo), executando_(std::move(executando)), aoSair_(std::move(aoSair)) {
    campo_->installEventFilter(this);
}

bool TCampoEntidade::KeyDown(int key) {
    // As Tab and Shift+Tab would: the window's focus chain decides.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
        const bool volta = key == Qt::Key_Up;
        // The synthetic key goes to the field itself, so Qt's own Tab handling moves the focus
        // along the window's chain.
        QKeyEvent tab(QEvent::KeyPress, volta ? Qt::Key_Backtab : Qt::Key_Tab,
                      volta ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(campo_, &tab);
        return true;
    }
    return false;
}

bool TCampoEntidade::recusaTecla(const QString& texto) {
    // Keys without a character (arrows, Delete) are not typing, nor is Tab,
    // which moves the focus.
    if (texto.isEmpty()) return false;
    const QChar c = texto.at(0);
    if (c == QChar('\t')) return false;
    // For example, "7" and Backspace ("\b") pass, while "a" or "," is refused and eaten by the
    // filter.
    return !(c == QChar('\b') || (c >= QChar('0') && c <= QChar('9')));
}

bool TCampoEntidade::eventFilter(QObject* watched, QEvent* e) {
    if (watched != campo_) return false;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        return KeyDown(k->key()) || recusaTecla(k->text());
    }
    if (e->type() == QEvent::FocusOut && !saindo_) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // Focus lost to window activation or a popup is not leaving, and no check runs during a
        // run or while the field is disabled.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && !executando_() && campo_->isEnabled()) {
            // The handler may open a box; a focus-out arriving while it still runs is ignored
            // rather than rerunning it.
            saindo_ = true;
            GUARDA([this] { aoSair_(); });
            saindo_ = false;
        }
    }
    return false;
}
