#pragma once
// "Movimentos Contábeis": the monthly package.

#include <QWidget>

class Tfrmmensais : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmmensais(QWidget* parent = nullptr);
};
