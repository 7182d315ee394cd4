#pragma once
// "Relaciona Registros para Reenvio": the other entities' loaded registers
// of one kind marked for one month, a row of the kind's table marked through
// the search window, and the mark of the current row taken away.

#include <QDialog>
#include <functional>

#include "platform/clientdataset.h"

class QComboBox;
class QPushButton;
class QTableView;
class TDM;
class TFrmAdpCad;

namespace plat {
class DataSetModel;
}

class TFrmRelacionaReenvio : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRelacionaReenvio(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmRelacionaReenvio() override;

    std::string TABELA;

    QComboBox* RzMes;      // "Mês de Referência"
    QComboBox* COMBOTIPO;  // "Selecione o Tipo de Cadastro de Deseja Reenviar"
    QPushButton* RzBitBtn3;  // "Adicionar"
    QPushButton* RzBitBtn1;  // "Remover"
    QPushButton* BitBtn2;    // "Fechar"
    QTableView* wwDBGrid1;
    plat::ClientDataSet CdsAux{"CdsAux"};
    plat::DataSetModel* DspAux;

    void COMBOTIPOChange();
    void RzBitBtn3Click();
    void RzBitBtn1Click();
    void BitBtn2Click();

    // Shows the search window modally; a test answers in its place.
    std::function<int(TFrmAdpCad&)> mostraPesquisa;

    static const char* const MSG_SEM_MES;
    static const char* const MSG_SEM_TIPO;

private:
    TDM* dm_;
};

extern TFrmRelacionaReenvio* FrmRelacionaReenvio;
