#pragma once
// "Pesquisa de contas": the bank accounts, all of them when shown, then as
// the search fields filter them; closed accounts drawn red. OK on a closed
// account asks first (unless Tag is 99). The caller reads `cdsLocDescon`
// "CONTA" of the current row after OK.

#include <QDialog>

#include "platform/clientdataset.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TGradeLocaliza;
class TDM;

class TFrmpesqconta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmpesqconta(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmpesqconta() override;

    int Tag = 0;
    plat::ClientDataSet cdsLocDescon{"cdsLocDescon"};
    QLineEdit *edempresa, *EDITCONTA, *editcontac, *editRECUR, *editbanco, *edbalco, *edVingrupo, *edVinCodigo;
    QLabel *LGRUPO, *LCODIGO;
    QPushButton *btnconsultaEmpresa, *btnconsultaPre, *btnprocura;
    QListWidget* ENS;
    QButtonGroup* GrSituacao;
    TGradeLocaliza* DBGrid1;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    QPushButton* btnok;
    QPushButton* btncancel;

    void FormShow();
    void btnprocuraClick();
    void btnokClick();
    void edempresaExit();
    void edVingrupoExit();
    void edVinCodigoExit();
    void btnconsultaPreClick();
    void btnconsultaEmpresaClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TDM* dm_;
    bool preenchendo_ = false;
};

extern TFrmpesqconta* Frmpesqconta;
