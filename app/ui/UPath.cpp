#include "app/ui/UPath.h"

#include <QLabel>
#include <QVBoxLayout>

Tfrmpath::Tfrmpath(QWidget* parent) : QWidget(parent) {
    setObjectName("frmpath");
    setWindowTitle(QString::fromUtf8("Configurações Iniciais"));
    // No border icons: the main window's close button is how it is left.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QString::fromUtf8("Configurações Iniciais")));
    l->addStretch();
}
