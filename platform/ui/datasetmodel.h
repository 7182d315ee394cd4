#pragma once
// Presents a client dataset to Qt grids, row by row in the dataset's current
// order and filter. Rows alternate the two shades the product's grids use.

#include <QAbstractTableModel>

#include "platform/clientdataset.h"

namespace plat {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(ClientDataSet* ds, QObject* parent = nullptr);

    // Columns shown, by field name, with their titles; all fields when empty.
    void setColumns(const std::vector<std::pair<std::string, std::string>>& fieldsAndTitles);
    // Re-reads the dataset after it was opened, filtered, sorted or changed.
    void reload();
    std::string fieldAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    ClientDataSet* ds_;
    std::vector<std::pair<std::string, std::string>> cols_;
    std::vector<int> fieldIdx_;
};

}  // namespace plat
