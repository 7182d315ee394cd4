#pragma once
// A list box's choice as the user makes it: every pick runs the handler,
// the item already shown included (picking the same package type again
// redoes its reset), and a change the program makes runs it too. Qt tells
// a pick by `activated`, after `currentIndexChanged` when the item changed:
// the handler then runs once for both.

#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "app/ui/guarda.h"

template <typename Funcao>
void CONECTA_ESCOLHA(QComboBox* lista, const QObject* contexto, Funcao funcao) {
    struct Marca {
        bool posta = false;
        std::uint64_t troca = 0;  // which change set it
    };
    auto marca = std::make_shared<Marca>();
    CONECTA(lista, &QComboBox::currentIndexChanged, contexto, [lista, marca, funcao]() mutable {
        // The pick this change belongs to follows at once, in the same event;
        // a change the program made has no pick, and the mark is gone by the
        // next event. The handler may run an event loop of its own (a box,
        // its own or its error's, hence the guard here): the mark is only let
        // go after it returns, and only if no later change has set it since.
        const std::uint64_t esta = ++marca->troca;
        marca->posta = true;
        const QPointer<QComboBox> viva(lista);
        GUARDA(funcao);
        if (!viva) return;
        QTimer::singleShot(0, lista, [marca, esta] {
            if (marca->troca == esta) marca->posta = false;
        });
    });
    CONECTA(lista, &QComboBox::activated, contexto, [marca, funcao]() mutable {
        if (marca->posta) {
            marca->posta = false;
            return;
        }
        funcao();
    });
}
