#pragma once
// What lies under a window's lowest row of push buttons with nothing in it.
//
// The row: the visible push buttons of the window (those of item views and
// of other top-level windows aside) whose bottom edge is the lowest, with the
// controls beside them. When something that shows the user anything (a text,
// a picture, a list, an edit, a bar, a tab) lies wholly under the row, the
// window ends with that and not with its buttons: nothing is told. The
// window's status bar, on its bottom edge and its whole width, is the
// window's own edge. Otherwise each visible widget lying wholly under the
// row is a finding (it shows nothing: an empty label, status line or panel),
// and so is the band from the row's bottom edge to the window's (or its
// status bar's) when it is higher than the style's bottom margin of a window
// (plus the margins of the panels the row sits in).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

namespace faixa {

inline std::string nome(const QWidget* w) {
    const std::string n = w->objectName().toStdString();
    return std::string(w->metaObject()->className()) + (n.empty() ? "" : " " + n);
}

// Whether `w` shows the user something of its own or through a child.
inline bool mostraAlgo(const QWidget* w, const QWidget* janela) {
    if (!w->isVisibleTo(janela) || w->width() <= 0 || w->height() <= 0) return false;
    if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty() || !l->pixmap().isNull();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().isEmpty() || !b->icon().isNull();
    if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QProgressBar*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const QTabBar*>(w) || qobject_cast<const QTabWidget*>(w))
        return true;
    for (const QWidget* f : w->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly))
        if (!f->isWindow() && mostraAlgo(f, janela)) return true;
    return false;
}

inline bool dentroDeLista(const QWidget* w, const QWidget* janela) {
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p)) return true;
    return false;
}

}  // namespace faixa

inline std::vector<std::string> faixaSobBotoes(QWidget& janela) {
    QApplication::processEvents();
    if (janela.layout()) janela.layout()->activate();
    QApplication::processEvents();
    std::vector<std::string> achados;
    int fundo = -1;
    const QPushButton* ultimo = nullptr;
    for (const QPushButton* b : janela.findChildren<const QPushButton*>()) {
        if (b->window() != &janela || !b->isVisibleTo(&janela) || faixa::dentroDeLista(b, &janela)) continue;
        const int y = b->mapTo(&janela, QPoint(0, b->height())).y();
        if (y > fundo) {
            fundo = y;
            ultimo = b;
        }
    }
    if (!ultimo) return {"no button row"};
    // The row's other controls (a picture, a box) may reach lower than the button.
    const int topoDaFileira = ultimo->mapTo(&janela, QPoint(0, 0)).y();
    for (const QWidget* w : janela.findChildren<const QWidget*>()) {
        if (w->window() != &janela || !w->isVisibleTo(&janela) || w->isAncestorOf(ultimo)) continue;
        const int topo = w->mapTo(&janela, QPoint(0, 0)).y();
        if (topo < fundo && topo + w->height() > topoDaFileira && topo + w->height() > fundo &&
            topo + w->height() - topo < 3 * ultimo->height())
            fundo = topo + w->height();
    }

    int borda = janela.height();
    const QStatusBar* barra = nullptr;
    for (const QStatusBar* b : janela.findChildren<const QStatusBar*>())
        if (b->isVisibleTo(&janela) && b->mapTo(&janela, QPoint(0, b->height())).y() == janela.height() &&
            b->width() == janela.width()) {
            barra = b;
            borda = janela.height() - b->height();
        }
    std::vector<const QWidget*> vazios;
    for (const QWidget* w : janela.findChildren<const QWidget*>()) {
        if (w->window() != &janela || !w->isVisibleTo(&janela) || faixa::dentroDeLista(w, &janela)) continue;
        if (w->isAncestorOf(ultimo) || w == barra || (barra && barra->isAncestorOf(w))) continue;
        if (w->mapTo(&janela, QPoint(0, 0)).y() < fundo) continue;
        if (faixa::mostraAlgo(w, &janela)) return {};
        // Only the outermost empty widget is told.
        const QWidget* p = w->parentWidget();
        if (p && p != &janela && p->mapTo(&janela, QPoint(0, 0)).y() >= fundo) continue;
        vazios.push_back(w);
    }
    for (const QWidget* w : vazios)
        achados.push_back("empty " + faixa::nome(w) + " under the buttons, " + std::to_string(w->height()) +
                          " px high");
    int margem = janela.style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, &janela);
    if (janela.layout()) margem = std::max(margem, janela.layout()->contentsMargins().bottom());
    for (const QWidget* p = ultimo->parentWidget(); p && p != &janela; p = p->parentWidget())
        if (p->layout()) margem += p->layout()->contentsMargins().bottom();
    const int faixa = borda - fundo;
    if (faixa > margem)
        achados.push_back("band of " + std::to_string(faixa) + " px under the buttons (" + faixa::nome(ultimo) +
                          "), margin " + std::to_string(margem));
    return achados;
}

}  // namespace testsupport
