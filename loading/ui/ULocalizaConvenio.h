#pragma once
// The lookups that list a whole table when shown, without a search field:
// agreements (with their supplier's name and kind), agreement amendments
// and contract amendments. The caller reads `query1` of the current row
// after OK; the list is closed when the window goes.

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

#include "platform/clientdataset.h"

class QPushButton;
class TGradeLocaliza;
class TDM;

class TLocalizaTabela : public QDialog {
    Q_OBJECT
public:
    plat::ClientDataSet query1{"query1"};
    TGradeLocaliza* DBGrid1;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    QPushButton* btnOk;
    QPushButton* btnCancelar;

    void FormShow();
    ~TLocalizaTabela() override;

protected:
    TLocalizaTabela(QWidget* owner, TDM* dm, const char* nome, const char* caption, std::string sql,
                    const std::vector<std::pair<std::string, std::string>>& colunas);
    void showEvent(QShowEvent* e) override;

private:
    std::string sql_;
};

class TFrmlocalizaConvenio : public TLocalizaTabela {
    Q_OBJECT
public:
    explicit TFrmlocalizaConvenio(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmlocalizaConvenio() override;
};

class TFrmlocalizaConvenioAditamento : public TLocalizaTabela {
    Q_OBJECT
public:
    explicit TFrmlocalizaConvenioAditamento(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmlocalizaConvenioAditamento() override;
};

class TFrmLocalizaContratoAditamento : public TLocalizaTabela {
    Q_OBJECT
public:
    explicit TFrmLocalizaContratoAditamento(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmLocalizaContratoAditamento() override;
};

extern TFrmlocalizaConvenio* FrmlocalizaConvenio;
extern TFrmlocalizaConvenioAditamento* FrmlocalizaConvenioAditamento;
extern TFrmLocalizaContratoAditamento* FrmLocalizaContratoAditamento;
