#pragma once
// "Configurações Iniciais": output folder, collector folder, SIAFI code and
// the REZERE codes of entities, organs and units.

#include <QWidget>

class Tfrmpath : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmpath(QWidget* parent = nullptr);
};
