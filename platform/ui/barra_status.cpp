/*
 * Gives a window a status bar flush with its edges: a margin-free outer layout holds an inner
 * layout with the style's usual margins above the bar, and callers fill the returned inner layout.
 */
#include "platform/ui/barra_status.h"

#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace plat {

QVBoxLayout* comBarraDeStatus(QWidget* janela, QStatusBar* barra) {
    auto* fora = new QVBoxLayout(janela);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->setSpacing(0);
    auto* dentro = new QVBoxLayout;
    QStyle* s = janela->style();
    dentro->setContentsMargins(s->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, janela),
                               s->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, janela),
                               s->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, janela),
                               s->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, janela));
    // Stretch 1 gives the inner layout all spare height, so the bar keeps its own height at the
    // bottom.
    fora->addLayout(dentro, 1);
    barra->setSizeGripEnabled(false);
    fora->addWidget(barra);
    return dentro;
}

}  // namespace plat
