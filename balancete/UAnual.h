#pragma once
// "Contas Anuais": the yearly Balancos document.

#include <QWidget>

class TFrmAnual : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAnual(QWidget* parent = nullptr);
};
