#pragma once
// The grids of "Configurações Iniciais": a dataset shown with its titled
// columns, only COD.REZERE editable (digits, committed through a routine
// that posts the row), painted the product's way: rows alternate by record
// number, the selected or focused cell stands out, text is black.

#include <QStyledItemDelegate>
#include <functional>
#include <string>

#include "platform/ui/datasetmodel.h"

class TModeloGrade : public plat::DataSetModel {
    Q_OBJECT
public:
    // `grava` stores the text typed into the editable column on the row of
    // record number recNo (from 1); false when nothing was stored.
    using Grava = std::function<bool(int recNo, const std::string& texto)>;
    TModeloGrade(plat::ClientDataSet* ds, std::string campoEditavel, Grava grava, QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Every cell repainted after the dataset changed in place.
    void atualiza();

private:
    std::string campo_;
    Grava grava_;
};

class TPintaGrade : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Background of a cell: record number odd RGB(239,239,230), even
    // RGB(247,247,239); selected or focused RGB(255,204,102).
    static QColor COR(int recNo, bool selecionada, bool focada);

    // A cell of `opt` drawn over `fundo`, its text black, without the
    // style's highlight or focus frame over the colour.
    static void PINTA_CELULA(QPainter* painter, QStyleOptionViewItem opt, const QColor& fundo);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
