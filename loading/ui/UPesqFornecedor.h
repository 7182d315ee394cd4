#pragma once
// "Pesquisa Fornecedor": a modal search of suppliers by code, name, trade
// name or document, beginning with or containing the text; the caller reads
// `Query1` "Codigo" of the current row after OK. The option chosen is
// remembered in "Voruvoz.ini" for the next opening.

#include <QDialog>

#include "platform/clientdataset.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGradeLocaliza;
class TDM;

class TFrmPesqFornecedor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesqFornecedor(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmPesqFornecedor() override;

    plat::ClientDataSet Query1{"Query1"};
    QGroupBox* RadioGroup1;
    QButtonGroup* opcoes;
    QGroupBox* RadioGroup2;
    QButtonGroup* filtros;
    QLineEdit* MaskEdit1;
    QPushButton* BitBtn3;  // "&Pesquisar"
    TGradeLocaliza* DBGrid1;
    QPushButton *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8;
    QPushButton* BtnOk;
    QPushButton* BtnCancela;
    QLabel* StatusBar1Painel0;
    QLabel* StatusBar1Painel1;

    void FormShow();
    void BitBtn3Click();
    void RadioGroup1Click();
    void FormDestroy();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void posicao();
    bool destruido_ = false;
};

extern TFrmPesqFornecedor* FrmPesqFornecedor;
