#pragma once
// Where the user finds a window's controls, kept from the first moment each
// is on screen: a control that shows up later elsewhere has moved under the
// user's mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

class Lugares {
public:
    Lugares(QWidget& janela, std::initializer_list<QWidget*> controles) : janela_(janela), controles_(controles) {}

    // Each control on screen now, in the window's coordinates, where it
    // stood the first time it was seen; `situacao` names the moment.
    void confere(const char* situacao) {
        for (const auto& [nome, onde] : agora()) {
            auto [it, novo] = primeiro_.emplace(nome, onde);
            if (novo) vistos_.push_back(nome);
            EXPECT_EQ(onde, it->second) << nome << " moved: " << situacao;
        }
    }

    bool visto(const std::string& nome) const {
        return std::find(vistos_.begin(), vistos_.end(), nome) != vistos_.end();
    }
    // Where the control was first seen; an empty rectangle if never.
    QRect primeiro(const std::string& nome) const {
        auto it = primeiro_.find(nome);
        return it == primeiro_.end() ? QRect() : it->second;
    }

private:
    std::map<std::string, QRect> agora() const {
        QApplication::processEvents();
        janela_.layout()->activate();
        std::map<std::string, QRect> m;
        for (QWidget* c : controles_)
            if (c->isVisibleTo(&janela_))
                m[c->objectName().toStdString()] = QRect(c->mapTo(&janela_, QPoint(0, 0)), c->size());
        return m;
    }

    QWidget& janela_;
    std::vector<QWidget*> controles_;
    std::map<std::string, QRect> primeiro_;
    std::vector<std::string> vistos_;
};

}  // namespace testsupport
