#pragma once
// The reconciliation account window: which bank accounts go into a month's
// reconciliation file. The lists and rules are TContaConciliacao's; the
// window shows them, passes on clicks, double clicks and typed filters,
// paints the rows and keeps the current row on the account just moved.
// Each opening is a new window, freed when it closes.

#include <QDialog>
#include <string>

#include "app/ui/Aguarde.h"
#include "monthly/ContaConciliacao.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;
class TDM;

namespace plat {
class DataSetModel;
}

class TFrmContaConciliacao : public QDialog {
    Q_OBJECT
public:
    TFrmContaConciliacao(QWidget* owner, TDM& dm);
    ~TFrmContaConciliacao() override;

    // The wait panel of the long actions, then the lists and rules.
    TPainelAguarde aguarde;
    TContaConciliacao conciliacao;
    // Set by the caller before showing.
    std::string& ENTIDADE = conciliacao.ENTIDADE;
    std::string& MES = conciliacao.MES;

    QLabel* lblref;
    QCheckBox* ckmovimento;
    QLineEdit* EdConta;
    QLineEdit* EdDescricao;
    QTableView* gridpesquisa;
    plat::DataSetModel* DsConta;
    QToolButton* SpeedButton1;  // add all
    QToolButton* SpeedButton4;  // add the selected
    QToolButton* SpeedButton5;  // remove the selected
    QToolButton* SpeedButton6;  // remove all
    QLineEdit* edcontasit;
    QLineEdit* eddescricaosit;
    QLabel* lblnota;
    QTableView* DBGrid1;
    plat::DataSetModel* DsSit;
    QMenu* PopupMenu1;
    QAction* DesbloquearConta1;
    QAction* DesbloquearTodos1;

    void FormShow();
    void gridpesquisaDblClick();
    void DBGrid1DblClick();

    // Background of a row: odd and even record numbers, a sent account,
    // a selected or focused cell over the rest.
    static QColor COR(int recNo, bool enviado, bool selecionada, bool focada);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void conecta();
    // The grids shown again from their datasets, each on its current row.
    void recarrega();
    // The dataset's current row is the grid's.
    void sincroniza(QTableView* grade, plat::ClientDataSet& ds);
    // Runs an action with the grid not repainting meanwhile.
    template <typename F>
    void semPintar(QTableView* grade, F acao);
};

// The window being shown now; cleared when it goes.
extern TFrmContaConciliacao* FrmContaConciliacao;

// "Conciliação Bancária" of the monthly window: the window for the entity
// and month (1 to 12), shown modally and freed.
void AbreContaConciliacao(QWidget* dono, TDM& dm, const std::string& entidade, int mes);
