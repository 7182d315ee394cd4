#pragma once
// "Programas": picks one program of the PPA for the planning register's re-send marks;
// the caller reads the key of `CdsProg`'s current row after "&Confirmar".

#include "planning/ui/UPesquisaPlanejamento.h"

class TFrmPesqPrograma : public TFrmPesquisaPlanejamento {
    Q_OBJECT
public:
    // Works on the data module's connection (the global DM by default).
    explicit TFrmPesqPrograma(QWidget* owner = nullptr, TDM* dm = nullptr);

    plat::ClientDataSet& CdsProg;
    QRadioButton*& CheckPrograma;
};
