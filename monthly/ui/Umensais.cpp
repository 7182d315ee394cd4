#include "monthly/ui/Umensais.h"

#include <QLabel>
#include <QVBoxLayout>

Tfrmmensais::Tfrmmensais(QWidget* parent) : QWidget(parent) {
    setObjectName("frmmensais");
    setWindowTitle(QString::fromUtf8("Movimentos Contábeis"));
    // No system menu and no close box of its own.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QString::fromUtf8("Movimentos Contábeis")));
    l->addStretch();
}
