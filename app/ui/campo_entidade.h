#pragma once
// The entity-number field of the generation windows: only digits and
// Backspace are typed, Enter and Down move the focus on and Up back, and
// leaving the field runs the window's check. A box or another window taking
// the focus is no leaving, nor is a run disabling the panel that holds it.

#include <QObject>
#include <functional>

class QLineEdit;
class QString;

class TCampoEntidade : public QObject {
public:
    // `executando`: whether a run is going (no check then); `aoSair`: the
    // window's exit handler, called through the guard.
    TCampoEntidade(QLineEdit* campo, std::function<bool()> executando, std::function<void()> aoSair);

    // Whether the key moves the focus (and is eaten) / is refused.
    bool KeyDown(int key);
    static bool recusaTecla(const QString& texto);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* campo_;
    std::function<bool()> executando_;
    std::function<void()> aoSair_;
    bool saindo_ = false;
};
