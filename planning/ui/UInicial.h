#pragma once
// "Peças do Planejamento": the planning documents.

#include <QWidget>

class Tfrminicial : public QWidget {
    Q_OBJECT
public:
    explicit Tfrminicial(QWidget* parent = nullptr);
};
