// A list box's handler runs for every pick, the item already shown
// included, and for a change the program makes, once each.

#include "app/ui/escolha_lista.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QWidget>

#include "support/qtapp.h"

namespace {

TEST(EscolhaLista, EveryPickAndEveryChangeRunTheHandlerOnce) {
    testsupport::qtApp();
    QWidget janela;
    auto* lista = new QComboBox(&janela);
    lista->addItems({"BALANCETE-ISOLADO", "BALANCETE-CONJUNTO"});
    lista->setCurrentIndex(-1);
    janela.show();
    int vezes = 0;
    int visto = -2;
    CONECTA_ESCOLHA(lista, &janela, [&] {
        ++vezes;
        visto = lista->currentIndex();
    });

    struct Passo {
        const char* oque;
        bool usuario;  // a pick, or the program's change
        int item;
        int vezes;     // handler runs so far
    };
    const Passo passos[] = {
        {"first pick", true, 0, 1},
        {"same item picked again", true, 0, 2},
        {"and again", true, 0, 3},
        {"another item picked", true, 1, 4},
        {"the program's change", false, 0, 5},
        {"the program's change to the item shown", false, 0, 5},
        {"the same item picked after the program's change", true, 0, 6},
        {"the program's change to another item", false, 1, 7},
    };
    for (const Passo& p : passos) {
        if (p.usuario)
            testsupport::escolhe(lista, p.item);
        else
            lista->setCurrentIndex(p.item);
        EXPECT_EQ(vezes, p.vezes) << p.oque;
        EXPECT_EQ(visto, p.item) << p.oque;
    }
    // A pick of another item right after the program's change.
    testsupport::escolhe(lista, 0);
    EXPECT_EQ(vezes, 8);
    QApplication::processEvents();
    testsupport::escolhe(lista, 0);
    EXPECT_EQ(vezes, 9);
}

}  // namespace
