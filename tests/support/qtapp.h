#pragma once
// One QApplication for the window tests of a test program (offscreen).

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>

namespace testsupport {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: tearing Qt down among the other statics at exit crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A key pressed on `w` as the user types it.
inline void tecla(QWidget* w, int key, const QString& texto = {}, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mod, texto);
    QApplication::sendEvent(w, &e);
}

// The user's pick of item `i` in a list box: the list opened and the item
// taken with Enter, as Qt reports a pick, the item already shown included.
inline void escolhe(QComboBox* lista, int i) {
    // A pick comes through the event loop: what was waiting there runs first.
    QApplication::processEvents();
    lista->showPopup();
    QAbstractItemView* v = lista->view();
    v->setCurrentIndex(lista->model()->index(i, lista->modelColumn()));
    tecla(v, Qt::Key_Return);
    QApplication::processEvents();
}

// Answers the modal window of type D that the next action opens, once it
// runs its own event loop: closing it before exec() starts (a window shown
// first and built while events come in) would leave exec() waiting forever.
// Watches until it goes out of scope.
template <class D>
class RespostaModal {
public:
    explicit RespostaModal(std::function<void(D*)> responde, int intervaloMs = 20)
        : vigia_(std::make_unique<QTimer>()) {
        vigia_->setInterval(intervaloMs);
        QObject::connect(vigia_.get(), &QTimer::timeout, [this, responde = std::move(responde)] {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
                vigia_->stop();
                respondida_ = true;
                responde(d);
            }
        });
        vigia_->start();
    }
    bool respondida() const { return respondida_; }

private:
    std::unique_ptr<QTimer> vigia_;
    bool respondida_ = false;
};

}  // namespace testsupport
