/*
 * Adapts a ClientDataSet to a Qt table model. fieldIdx_ maps each shown column to a dataset field
 * index, and it is rebuilt inside a model reset whenever reload runs. data reads that field from
 * the requested record and shows it as text.
 */
#include "platform/ui/datasetmodel.h"

#include <QBrush>
#include <QColor>

namespace plat {

DataSetModel::DataSetModel(ClientDataSet* ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) { reload(); }

void DataSetModel::setColumns(const std::vector<std::pair<std::string, std::string>>& cols) {
    cols_ = cols;
    reload();
}

void DataSetModel::reload() {
    beginResetModel();
    fieldIdx_.clear();
    // Columns are mapped when the dataset is open or already has field definitions. Otherwise the
    // model has no columns.
    if (ds_->active() || !ds_->fieldDefs().empty()) {
        if (cols_.empty()) {
            for (int i = 0; i < ds_->fieldCount(); ++i) fieldIdx_.push_back(i);
        } else {
            // A negative index from fieldIndex is kept, so the column still appears with its
            // title, while data shows nothing there and fieldAt gives an empty name.
            for (auto& c : cols_) fieldIdx_.push_back(ds_->fieldIndex(c.first));
        }
    }
    endResetModel();
}

std::string DataSetModel::fieldAt(int column) const {
    int i = fieldIdx_.at(size_t(column));
    return i < 0 ? std::string() : ds_->fieldDefs()[size_t(i)].name;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // Rows are read live from the dataset, so views learn of added or removed rows only through
    // reload's reset.
    if (parent.isValid() || !ds_->active()) return 0;
    return ds_->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fieldIdx_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !ds_->active()) return {};
    // Shading follows the row number's parity: even rows take the first shade, odd rows the
    // second.
    if (role == Qt::BackgroundRole)
        return QBrush(index.row() % 2 == 0 ? QColor(239, 239, 230) : QColor(247, 247, 239));
    if (role == Qt::ForegroundRole) return QBrush(Qt::black);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    int f = fieldIdx_.at(size_t(index.column()));
    if (f < 0) return {};
    const Value& v = ds_->rowValues(index.row())[size_t(f)];
    return QString::fromStdString(v.asString());
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || o != Qt::Horizontal) return QAbstractTableModel::headerData(section, o, role);
    // Titles come from setColumns when it was given columns. Otherwise the header shows the
    // field's name.
    if (!cols_.empty()) return QString::fromStdString(cols_.at(size_t(section)).second);
    return QString::fromStdString(fieldAt(section));
}

}  // namespace plat
