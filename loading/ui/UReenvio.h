#pragma once
// "..:: Acerta Cadastros para Reenvio ::..": marks the municipality's own
// registers for re-sending in a month, one row through the type's lookup
// or the whole table, lists the month's marked rows and removes marks. The
// work is TReenvio's; the list is rebuilt from the database after every
// change.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "loading/Reenvio.h"
#include "platform/clientdataset.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TGradeLocaliza;
class TDM;
class TGeracaoMensal;
class TJanelaModal;
struct TParametrosJanela;

class TfrmReenvio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReenvio(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TfrmReenvio() override;

    QComboBox* RzMes;
    QComboBox* COMBOTIPO;
    QComboBox* cbTipo;
    QCheckBox* CkAdiciona;
    QPushButton* RzBitBtn3;  // "Adicionar"
    QPushButton* RzBitBtn1;  // "Remover"
    QPushButton* BitBtn2;    // "Fechar"
    plat::ClientDataSet cdsQuery{"cdsQuery"};
    TGradeLocaliza* wwDBGrid1;
    QLabel* StatusBar1;

    // The type's lookup, shown modally: the chosen row's key, or none when
    // cancelled. Tests put a scripted user in its place.
    std::function<std::optional<TChaveReenvio>(int tipo)> escolhe;

    void COMBOTIPOChange();
    void RzMesChange() { COMBOTIPOChange(); }
    void RzBitBtn3Click();
    void RzBitBtn1Click();
    void cdsQueryAfterOpen();

    // The month text "01".."12", empty with no month chosen.
    std::string mesTexto() const;

    static const char* const MSG_SEM_MES;
    static const char* const MSG_SEM_TIPO;
    static const char* const MSG_SEM_STATUS;
    static const char* const MSG_REMOVER_SEM_TIPO;

private:
    std::optional<TChaveReenvio> ESCOLHE_NA_PESQUISA(int tipo);
    TDM* dm_;
    std::unique_ptr<TReenvio> motor_;
};

extern TfrmReenvio* frmReenvio;

// The monthly window's "Reenvio de Cadastros" while it serves the
// municipality's own registers: registered as "TfrmReenvio".
std::unique_ptr<TJanelaModal> ABRE_TFRMREENVIO(TGeracaoMensal& dono, const TParametrosJanela& valores);
