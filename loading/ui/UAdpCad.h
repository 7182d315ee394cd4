#pragma once
// The search over one kind's loaded registers from which "Adicionar" of the
// marking window takes a row: a column of the table, a text it must hold,
// and the rows of every entity and month.

#include <QDialog>
#include <QStyledItemDelegate>
#include <optional>
#include <string>
#include <vector>

#include "platform/clientdataset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TDM;

namespace plat {
class DataSetModel;
}

// The loaded registers' grids: black text on rows alternating by record
// number, the selected or focused cell in the product's highlight.
class TPintaReenvio : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Odd record numbers RGB(239,239,230), even RGB(247,247,239); a
    // selected or focused cell RGB(247,222,156).
    static QColor COR(int recNo, bool selecionada, bool focada);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TFrmAdpCad : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAdpCad(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmAdpCad() override;

    std::string tabela;

    QComboBox* RzCampo;  // "Tag": the columns, led by an empty item
    QLineEdit* Edit1;    // "Descrição"
    QPushButton* RzBitBtn3;  // "Localizar"
    QPushButton* RzBitBtn1;  // "Confirmar"
    QPushButton* BitBtn2;    // "Fechar"
    QTableView* DBGrid1;
    plat::ClientDataSet CdsPesquisa{"CdsPesquisa"};
    plat::DataSetModel* DspPesquisa;

    // Fills the column list and lists the whole table.
    void PREPARA(const std::string& TABELA);
    void RzBitBtn3Click();
    void BitBtn2Click();

    // CODIGO of the grid's current row; none with an empty grid.
    std::optional<plat::Value> CODIGO_ATUAL() const;

private:
    void recarrega();
    TDM* dm_;
    std::vector<std::string> colunas_;
};

extern TFrmAdpCad* FrmAdpCad;
