#include "planning/ui/UInicial.h"

#include <QLabel>
#include <QVBoxLayout>

Tfrminicial::Tfrminicial(QWidget* parent) : QWidget(parent) {
    setObjectName("frminicial");
    setWindowTitle(QString::fromUtf8("Peças do Planejamento"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QString::fromUtf8("Peças do Planejamento")));
    l->addStretch();
}
