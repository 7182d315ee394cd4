/*
 * Builds the "Contas Anuais" window: a titled widget holding only a label above a stretch.
 */
#include "balancete/UAnual.h"

#include <QLabel>
#include <QVBoxLayout>

TFrmAnual::TFrmAnual(QWidget* parent) : QWidget(parent) {
    setObjectName("FrmAnual");
    setWindowTitle("Contas Anuais");
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel("Contas Anuais"));
    l->addStretch();
}
