#pragma once
// "Acerto do Cadastro de Planejamento": the rows of the planning register
// marked for re-sending, by register type, with "Adicionar" (all, or one
// picked in a lookup or the legislation editor) and "Remover". The marks are
// TCadPlanej's; a database error goes to the application's handler with the
// list showing what the database holds.

#include <QDialog>

#include "planning/CadPlanej.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class TDM;

namespace plat {
class DataSetModel;
}

class TFrmCadPlanej : public QDialog {
    Q_OBJECT
public:
    // Works on the data module's connection (the global DM by default).
    explicit TFrmCadPlanej(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmCadPlanej() override;

    TCadPlanej cadastro;
    QComboBox* COMBOTIPO;
    QLabel* LabelStatus;  // "Status do Envio", hidden with its list
    QComboBox* cbTipo;
    QCheckBox* CkAdiciona;
    QTableView* wwDBGrid1;
    QPushButton* RzBitBtn3;  // "Adicionar"
    QPushButton* RzBitBtn1;  // "Remover"
    QPushButton* BitBtn2;    // "Fechar"
    QStatusBar* StatusBar1;

    void COMBOTIPOChange();
    void RzBitBtn3Click();
    void RzBitBtn1Click();
    void BitBtn2Click();
    // The picker of a register type, shown modally: the key of the row
    // chosen with "&Confirmar", none when cancelled.
    std::optional<TCadPlanej::Chave> escolhe(int tipo);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void mostraLista();
    plat::DataSetModel* modelo_;
    QLabel* status_;
    TDM* dm_;
};

// The correction window being shown; cleared when it goes.
extern TFrmCadPlanej* FrmCadPlanej;
