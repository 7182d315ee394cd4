#pragma once
// "Pesquisa de Entidades": a modal list of entities from which the caller
// takes the current row's EMPRESA and NOME. The list is the window's own
// statement (every entity by NOME) unless the caller opened `cdsLocEmpresa`
// on one of theirs before showing it.

#include <QDialog>

#include "platform/clientdataset.h"

class QPushButton;
class QTableView;
class TDM;

namespace plat {
class DataSetModel;
}

class TFrmPesquisaEmpresa : public QDialog {
    Q_OBJECT
public:
    // Works on the data module's connection (the global DM by default).
    explicit TFrmPesquisaEmpresa(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmPesquisaEmpresa() override;

    plat::ClientDataSet cdsLocEmpresa{"cdsLocEmpresa"};
    plat::DataSetModel* dsLocEmpresa;
    QTableView* DBGrid2;
    QPushButton* BtnOk;
    QPushButton* BtnCancelar;

    // Opens the list (keeping a caller's open statement) and shows its rows.
    void FormShow();
    void DBGrid2DblClick();
    void FormDestroy();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void conecta();
    void linhaAtual(int linha);
};

// The lookup being used now; cleared when it goes.
extern TFrmPesquisaEmpresa* FrmPesquisaEmpresa;
