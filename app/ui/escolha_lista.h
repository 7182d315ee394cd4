#pragma once
// A list box's choice as the user makes it: every pick runs the handler,
// the item already shown included (picking the same package type again
// redoes its reset), and a change the program makes runs it too. Qt tells
// a pick by `activated`, after `currentIndexChanged` when the item changed:
// the handler then runs once for both.

#include <QComboBox>
#include <QTimer>
#include <memory>

#include "app/ui/guarda.h"

template <typename Funcao>
void CONECTA_ESCOLHA(QComboBox* lista, const QObject* contexto, Funcao funcao) {
    auto jaTratada = std::make_shared<bool>(false);
    CONECTA(lista, &QComboBox::currentIndexChanged, contexto, [lista, jaTratada, funcao]() mutable {
        // The pick this change belongs to follows at once; a change the
        // program made has no pick, and the mark is gone by the next event.
        *jaTratada = true;
        QTimer::singleShot(0, lista, [jaTratada] { *jaTratada = false; });
        funcao();
    });
    CONECTA(lista, &QComboBox::activated, contexto, [jaTratada, funcao]() mutable {
        if (*jaTratada) {
            *jaTratada = false;
            return;
        }
        funcao();
    });
}
