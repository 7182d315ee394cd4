#pragma once
// "Ações": picks one action of the PPA for the planning register's re-send marks;
// the caller reads the key of `CdsAcao`'s current row after "&Confirmar".

#include "planning/ui/UPesquisaPlanejamento.h"

class TFrmPesqProjativ : public TFrmPesquisaPlanejamento {
    Q_OBJECT
public:
    // Works on the data module's connection (the global DM by default).
    explicit TFrmPesqProjativ(QWidget* owner = nullptr, TDM* dm = nullptr);

    plat::ClientDataSet& CdsAcao;
    QRadioButton*& CheckProjativ;
};
