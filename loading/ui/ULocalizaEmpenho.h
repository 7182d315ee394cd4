#pragma once
// "Localizar...": the commitments found by up to twenty criteria, with the
// count and the committed and paid totals of exactly what is listed, and
// rows coloured by the kind of commitment. The caller reads `QUERY1`
// "PKEMP" of the current row after OK.

#include <QDialog>

#include "loading/Pesquisas.h"
#include "platform/clientdataset.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TGradeLocaliza;
class TDM;

class TfrmlocalizaEmpenho : public QDialog {
    Q_OBJECT
public:
    explicit TfrmlocalizaEmpenho(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TfrmlocalizaEmpenho() override;

    plat::ClientDataSet QUERY1{"QUERY1"};
    QLineEdit *edemp, *editprocesso, *EDPEDIDO, *edData, *edFicha, *edlocal, *EdFuncional, *EdCategoria, *edcodif,
        *EdNome, *edTPEM, *edempresa, *editvincpre, *editvinccod, *edbalco, *edreserva, *edprodu;
    QListWidget* LISTAEMP;
    QCheckBox *CheckORC, *ChecKEXTRA, *CHECKRESTOS, *chpago, *chApagar;
    QPushButton *btnconsultaEmpresa, *btnconsultaPre, *btnprocura, *BitBtn1, *btnok, *btncancel;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    TGradeLocaliza* gridpesquisa;
    QPlainTextEdit* DBMemo1;
    QLabel *lblEncontrados, *lblEmpenhado, *lblPago;

    void FormActivate();
    // False when a field held what it cannot (the warning was shown).
    bool btnprocuraClick();
    void edempresaExit();
    void editvincpreExit();
    void editvinccodExit();
    void btnconsultaPreClick();
    void btnconsultaEmpresaClick();
    // The search criteria as the controls hold them.
    TFiltroEmpenho filtro() const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void totais();
    TDM* dm_;
    bool mostrando_ = false;
};

extern TfrmlocalizaEmpenho* frmlocalizaEmpenho;

// The LC101 kinds the check list offers, when the commitments hold them.
extern const char* const TIPOS_LC101[10];
