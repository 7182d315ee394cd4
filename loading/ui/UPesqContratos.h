#pragma once
// "Localizar Contratos": a modal search of contracts by number, signature
// and publication dates and object; the caller reads `cdsContratos`
// "CODIGO" of the current row after OK.

#include <QDialog>

#include "platform/clientdataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TGradeLocaliza;
class TDM;

class TfrmPesqContratos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesqContratos(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TfrmPesqContratos() override;

    plat::ClientDataSet cdsContratos{"cdsContratos"};
    QLineEdit* edtCodigo;  // "!9999/99"
    QLineEdit* edtDtAss;
    QLineEdit* edtDtPub;
    QLineEdit* edtObjeto;
    QPushButton* btnProcurar;
    QLabel* lblCount;
    TGradeLocaliza* grdContratos;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    QPushButton* btnOk;
    QPushButton* btnCancelar;

    void btnProcurarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void padraoProcurar(bool procurar);
};

extern TfrmPesqContratos* frmPesqContratos;

// A masked edit's text as shown, its empty positions as blanks.
std::string TEXTO_MASCARA(const QLineEdit* e);
