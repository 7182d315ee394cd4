#pragma once
// The program's real boxes as a user meets them on a screen: while alive,
// the Qt prompts answer, and each modal box is noted once it runs its loop,
// with whether the wait panel stood visible at that moment, then answered
// (Yes where it asks, else Ok). The prompts given are put back at the end.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

#include "app/ui/Aguarde.h"
#include "platform/prompts.h"
#include "platform/ui/qtprompts.h"

namespace testsupport {

class CaixasReais {
public:
    struct Caixa {
        std::string titulo, texto;
        bool painelVisivel;
    };

    explicit CaixasReais(plat::Prompts* depois = nullptr) : depois_(depois) {
        plat::setPrompts(&qt_);
        vigia_.setInterval(10);
        QObject::connect(&vigia_, &QTimer::timeout, [this] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa || !caixa->isVisible()) return;
            caixas.push_back({caixa->windowTitle().toStdString(), caixa->text().toStdString(),
                              FrmAguarde && FrmAguarde->isVisible()});
            QAbstractButton* sim = caixa->button(QMessageBox::Yes);
            (sim ? sim : caixa->button(QMessageBox::Ok))->click();
        });
        vigia_.start();
    }
    ~CaixasReais() {
        vigia_.stop();
        plat::setPrompts(depois_);
    }
    CaixasReais(const CaixasReais&) = delete;
    CaixasReais& operator=(const CaixasReais&) = delete;

    std::vector<Caixa> caixas;  // in the order they came

private:
    plat::QtPrompts qt_;
    plat::Prompts* depois_;
    QTimer vigia_;
};

}  // namespace testsupport
