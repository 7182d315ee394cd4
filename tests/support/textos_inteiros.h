#pragma once
// What of a window's texts a user cannot read whole at the window's size:
// a column title or a value in sight cut by its column, a list's item cut by
// the list, a label, button or box narrower than its text, and a caption
// wider than the window's title bar. Each finding names the control.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSize>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/colunas.h"
#include "platform/ui/qtprompts.h"

namespace testsupport {

// The size a module window (settings, monthly, annual, planning) opens at:
// maximized in the main window's module area, on the least screen the
// program is used on (1024 x 768), less the main window's button bar and
// heading, its status bar and the frames.
inline QSize areaDeModulo() { return QSize(1024 - 173 - 20, 768 - 71 - 24 - 60); }

inline std::string nomeDe(const QWidget* w) {
    std::string n = w->objectName().toStdString();
    return n.empty() ? std::string(w->metaObject()->className()) : n;
}

// `valoresLivres`: views whose values may be cut (a long free text that
// yields to the others), by object name. `rolaDeLado`: views with more
// columns than a screen shows, which scroll sideways with every title and
// value whole.
inline std::vector<std::string> textosCortados(QWidget& janela, const std::set<std::string>& valoresLivres = {},
                                               const std::set<std::string>& rolaDeLado = {}) {
    QApplication::processEvents();
    if (janela.layout()) janela.layout()->activate();
    QApplication::processEvents();
    std::vector<std::string> cortados;
    auto visivel = [&](const QWidget* w) { return w->isVisibleTo(&janela) && w->width() > 0; };
    auto texto = [](QString t) { return t.remove('&'); };

    if (janela.isWindow() && !janela.windowTitle().isEmpty() && janela.width() < plat::titleWidth(janela.windowTitle()))
        cortados.push_back("caption \"" + janela.windowTitle().toStdString() + "\": window " +
                           std::to_string(janela.width()) + " < " +
                           std::to_string(plat::titleWidth(janela.windowTitle())));

    for (QAbstractItemView* v : janela.findChildren<QAbstractItemView*>()) {
        if (!visivel(v)) continue;
        if (QHeaderView* h = plat::cabecalho(v); h && visivel(h)) {
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c)) continue;
                const QString titulo = v->model()->headerData(c, Qt::Horizontal).toString();
                if (!titulo.isEmpty() && h->sectionSize(c) < h->sectionSizeHint(c))
                    cortados.push_back(nomeDe(v) + " title \"" + titulo.toStdString() + "\": " +
                                       std::to_string(h->sectionSize(c)) + " < " +
                                       std::to_string(h->sectionSizeHint(c)));
                if (!valoresLivres.count(nomeDe(v)) && v->model()->rowCount() > 0 &&
                    h->sectionSize(c) < v->sizeHintForColumn(c))
                    cortados.push_back(nomeDe(v) + " values of \"" + titulo.toStdString() + "\": " +
                                       std::to_string(h->sectionSize(c)) + " < " +
                                       std::to_string(v->sizeHintForColumn(c)));
            }
            // Every column in sight without scrolling.
            const int fim = h->length();
            if (fim > v->viewport()->width() + 1 && !rolaDeLado.count(nomeDe(v)))
                cortados.push_back(nomeDe(v) + ": columns " + std::to_string(fim) + " wide in " +
                                   std::to_string(v->viewport()->width()));
        }
        if (auto* l = qobject_cast<QListWidget*>(v)) {
            for (int i = 0; i < l->count(); ++i) {
                QListWidgetItem* it = l->item(i);
                if (it->isHidden()) continue;
                const QRect r = l->visualItemRect(it);
                const int precisa = l->fontMetrics().horizontalAdvance(it->text()) +
                                    ((it->flags() & Qt::ItemIsUserCheckable) ? 24 : 4);
                if (r.isValid() && r.left() + precisa > l->viewport()->width())
                    cortados.push_back(nomeDe(l) + " item \"" + it->text().toStdString() + "\": " +
                                       std::to_string(l->viewport()->width() - r.left()) + " < " +
                                       std::to_string(precisa));
            }
        }
    }
    for (QLabel* l : janela.findChildren<QLabel*>()) {
        if (!visivel(l) || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) continue;
        if (l->width() < l->sizeHint().width())
            cortados.push_back(nomeDe(l) + " \"" + l->text().toStdString() + "\": " + std::to_string(l->width()) +
                               " < " + std::to_string(l->sizeHint().width()));
    }
    for (QAbstractButton* b : janela.findChildren<QAbstractButton*>()) {
        if (!visivel(b) || b->text().isEmpty()) continue;
        int precisa = 0;
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            precisa = b->sizeHint().width();
        else
            precisa = b->fontMetrics().horizontalAdvance(texto(b->text())) + 8 +
                      (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        if (b->width() < precisa)
            cortados.push_back(nomeDe(b) + " \"" + b->text().toStdString() + "\": " + std::to_string(b->width()) +
                               " < " + std::to_string(precisa));
    }
    for (QGroupBox* g : janela.findChildren<QGroupBox*>()) {
        if (!visivel(g) || g->title().isEmpty()) continue;
        const int precisa = g->fontMetrics().horizontalAdvance(texto(g->title())) + 16;
        if (g->width() < precisa)
            cortados.push_back(nomeDe(g) + " \"" + g->title().toStdString() + "\"");
    }
    return cortados;
}

}  // namespace testsupport
