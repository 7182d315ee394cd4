// A list box's handler runs for every pick, the item already shown
// included, and for a change the program makes, once each.

#include "app/ui/escolha_lista.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <stdexcept>

#include "platform/prompts.h"
#include "support/caixas_reais.h"
#include "support/qtapp.h"

namespace {

TEST(EscolhaLista, EveryPickAndEveryChangeRunTheHandlerOnce) {
    testsupport::qtApp();
    QWidget janela;
    auto* lista = new QComboBox(&janela);
    lista->addItems({"BALANCETE-ISOLADO", "BALANCETE-CONJUNTO"});
    // Nothing is shown at the start, so the first pick is a change of item.
    lista->setCurrentIndex(-1);
    janela.show();
    int vezes = 0;
    // Starts at -2, an index that neither an item nor the empty list uses.
    int visto = -2;
    // The handler counts its runs and records the item that is current when it runs.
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
    // Runs are counted from the start. Each user pick adds one, even a pick of the item already
    // shown. A program change adds one only when it moves to another item, so setting index 0
    // while 0 is shown keeps the count at 5.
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

// The user's pick of item `i` with the mouse: the list opened and the item
// clicked.
void clica(QComboBox* lista, int i) {
    // Events are pumped before the popup opens and again after the click, so everything the click
    // queues is handled before the caller checks.
    QApplication::processEvents();
    lista->showPopup();
    QAbstractItemView* v = lista->view();
    // The item's centre in viewport coordinates, and its screen position for the event's global
    // point.
    const QPoint ponto = v->visualRect(lista->model()->index(i, lista->modelColumn())).center();
    const QPoint global = v->viewport()->mapToGlobal(ponto);
    // A press with the left button held, then a release with no button held, make one click.
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(tipo, ponto, global, Qt::LeftButton,
                      tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &e);
    }
    QApplication::processEvents();
}

// A handler that shows a box runs its own event loop inside the pick: the
// box, the handler's question or its error's, still comes once per pick.
TEST(EscolhaLista, AHandlerThatShowsABoxShowsOneBoxPerPick) {
    testsupport::qtApp();
    struct Manipulador {
        const char* oque;
        std::function<void()> faz;
    };
    const Manipulador manipuladores[] = {
        {"fails", [] { throw std::runtime_error("Tabela em uso."); }},
        {"asks",
         [] {
             plat::prompts().ask("Pacote", "Refazer o pacote?", plat::Icon::Question, plat::Buttons::YesNo,
                                 plat::Answer::Yes);
         }},
    };
    // Each handler is tried on a fresh window and list; caixas.caixas collects the boxes shown.
    for (const Manipulador& m : manipuladores) {
        SCOPED_TRACE(m.oque);
        testsupport::CaixasReais caixas;
        QWidget janela;
        auto* lista = new QComboBox(&janela);
        lista->addItems({"BALANCETE-ISOLADO", "BALANCETE-CONJUNTO", "BALANCETE-ENCERRAMENTO"});
        janela.show();
        // Focus lets the arrow-key steps reach the list.
        lista->setFocus();
        int vezes = 0;
        CONECTA_ESCOLHA(lista, &janela, [&] {
            ++vezes;
            m.faz();
        });

        struct Passo {
            const char* oque;
            std::function<void()> faz;
            int item;  // shown after it
        };
        const Passo passos[] = {
            {"another item clicked", [&] { clica(lista, 1); }, 1},
            {"the item shown clicked", [&] { clica(lista, 1); }, 1},
            {"another item taken with Enter", [&] { testsupport::escolhe(lista, 2); }, 2},
            {"the item shown taken with Enter", [&] { testsupport::escolhe(lista, 2); }, 2},
            {"the item above by the arrow key", [&] { testsupport::tecla(lista, Qt::Key_Up); }, 1},
            {"the program's change", [&] { lista->setCurrentIndex(0); }, 0},
            {"the item shown clicked after the program's change", [&] { clica(lista, 0); }, 0},
            {"the program's change again", [&] { lista->setCurrentIndex(2); }, 2},
            {"the item above by the arrow key after it", [&] { testsupport::tecla(lista, Qt::Key_Up); }, 1},
        };
        // Runs and boxes are reset for each step, and the queue is pumped after it. Each step must
        // then give one run, one box and the expected item, whether the user picked the item shown
        // or the program changed it.
        for (const Passo& p : passos) {
            vezes = 0;
            caixas.caixas.clear();
            p.faz();
            QApplication::processEvents();
            EXPECT_EQ(lista->currentIndex(), p.item) << p.oque;
            EXPECT_EQ(vezes, 1) << p.oque;
            EXPECT_EQ(caixas.caixas.size(), 1u) << p.oque;
        }
    }
}

}  // namespace
