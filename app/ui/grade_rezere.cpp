/*
 * Puts a dataset in a Qt grid where only one named field can be edited, and paints its cells with
 * the product's colours. Each edit goes to a store routine the caller supplies, and the whole grid
 * is then repainted. The model's setData turns the view's zero-based row into a one-based record
 * number before storing. The delegate uses that same record number and the cell's selection and
 * focus state to pick the background, then lets the style draw only the text.
 */
#include "app/ui/grade_rezere.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

TModeloGrade::TModeloGrade(plat::ClientDataSet* ds, std::string campoEditavel, Grava grava, QObject* parent)
    : plat::DataSetModel(ds, parent), campo_(std::move(campoEditavel)), grava_(std::move(grava)) {}

Qt::ItemFlags TModeloGrade::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = plat::DataSetModel::flags(index);
    // Editable only when the column's field name equals the one given at construction; every other
    // flag comes unchanged from the base model.
    if (index.isValid() && fieldAt(index.column()) == campo_) f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloGrade::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Display-role writes and writes to any other column are refused here, so they never reach the
    // store routine.
    if (role != Qt::EditRole || !index.isValid() || fieldAt(index.column()) != campo_) return false;
    // Row 0 becomes record 1, the numbering Grava expects.
    const bool gravou = grava_(index.row() + 1, value.toString().toStdString());
    // Repaints whether or not anything was stored, so the grid shows what the dataset now holds.
    atualiza();
    return gravou;
}

void TModeloGrade::atualiza() {
    // An empty model has no valid corner index, so nothing is emitted then.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QColor TPintaGrade::COR(int recNo, bool selecionada, bool focada) {
    if (selecionada || focada) return QColor(255, 204, 102);
    // Record 1 (row 0) is odd, so the first row gets the darker shade, 239.
    return recNo % 2 == 1 ? QColor(239, 239, 230) : QColor(247, 247, 239);
}

void TPintaGrade::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    PINTA_CELULA(painter, opt,
                 COR(index.row() + 1, opt.state & QStyle::State_Selected, opt.state & QStyle::State_HasFocus));
}

void TPintaGrade::PINTA_CELULA(QPainter* painter, QStyleOptionViewItem opt, const QColor& fundo) {
    // The whole cell rectangle is filled first, so the colour also covers any part the style
    // leaves undrawn.
    painter->fillRect(opt.rect, fundo);
    // The style draws the text only: no highlight or focus frame over the colour.
    opt.backgroundBrush = QBrush(fundo);
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.palette.setColor(QPalette::Text, Qt::black);
    opt.palette.setColor(QPalette::HighlightedText, Qt::black);
    const QWidget* w = opt.widget;
    // With no widget in the option, the application's style draws the cell.
    QStyle* estilo = w ? w->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

QWidget* TPintaGrade::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    // The code is an integer: digits only, at most ten (the rest is refused
    // with a message when it is stored).
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), e));
    // An editor that is not a QLineEdit comes back without the digit validator.
    return w;
}
