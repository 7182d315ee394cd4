#pragma once
// What the three planning lookups share: a list of the register that takes
// part in the PPA, searched by code or by text, from which the caller takes
// the current row's key after "&Confirmar".

#include <QDialog>

#include "planning/PesquisaPlanejamento.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TDM;

namespace plat {
class DataSetModel;
}

class TFrmPesquisaPlanejamento : public QDialog {
    Q_OBJECT
public:
    ~TFrmPesquisaPlanejamento() override;

    TPesquisaPlanejamento pesquisa;
    QLabel* LabelTitulo;
    QRadioButton* CheckCodigo;  // the code option, named by each window
    QRadioButton* CheckDescr;
    QLineEdit* EdtCampo;
    QPushButton* btnloc;
    QTableView* dBGrid1;
    QPushButton* BtnOk;
    QPushButton* BtnCancelar;

    void FormShow();
    void btnlocClick();
    void dBGrid1DblClick();

protected:
    // `enterLocaliza`: Enter in the search box runs the search and moves to
    // the list (programs and actions).
    TFrmPesquisaPlanejamento(QWidget* owner, TDM* dm, TPesquisaPlanejamento::Tipo tipo, const char* caption,
                             const char* titulo, const char* opcaoCodigo,
                             std::vector<std::pair<std::string, std::string>> colunas, bool enterLocaliza);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void mostraLista();
    plat::DataSetModel* modelo_;
    bool enterLocaliza_;
};
