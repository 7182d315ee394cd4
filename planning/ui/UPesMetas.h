#pragma once
// "Indicadores": picks one indicator of the PPA for the planning register's re-send marks;
// the caller reads the key of `cdsmeta`'s current row after "&Confirmar".

#include "planning/ui/UPesquisaPlanejamento.h"

class TFrmPesMetas : public TFrmPesquisaPlanejamento {
    Q_OBJECT
public:
    // Works on the data module's connection (the global DM by default).
    explicit TFrmPesMetas(QWidget* owner = nullptr, TDM* dm = nullptr);

    plat::ClientDataSet& cdsmeta;
    QRadioButton*& CheckProjativ;
};
