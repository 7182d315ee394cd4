/*
 * Tests that DataSetModel presents a ClientDataSet as a Qt table: one row per visible record and,
 * until setColumns is called, one column per field headed by its name. After the dataset's index,
 * filter or open state changes, reload() makes the model follow it. setColumns picks the shown
 * fields and gives them titles. Amounts reach the display and edit roles as exact decimal text.
 */
#include "platform/ui/datasetmodel.h"

#include <gtest/gtest.h>

#include <QBrush>

using plat::ClientDataSet;
using plat::DataSetModel;
using plat::FieldType;

namespace {

TEST(DataSetModel, ShowsTheDataSetInItsOrderAndFilterWithTitledColumns) {
    ClientDataSet ds("ds");
    ds.defineField({"EMPRESA", FieldType::Integer});
    ds.defineField({"NOME", FieldType::VarChar, 20});
    ds.defineField({"SALDO", FieldType::Numeric, 0, false, 2});
    ds.createDataSet();
    // Rows go in out of EMPRESA order (2, 1, 3), so the later sort by EMPRESA shows in the row
    // order.
    for (auto [e, n, s] : {std::tuple{2, "CÂMARA", "-3.25"}, {1, "PREFEITURA", "100.5"}, {3, "INSTITUTO", "0"}}) {
        ds.append();
        ds.fieldByName("EMPRESA") = e;
        ds.fieldByName("NOME") = n;
        ds.fieldByName("SALDO") = plat::Money::parse(s);
        ds.post();
    }
    DataSetModel m(&ds);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "NOME");

    m.setColumns({{"NOME", "Entidade"}, {"SALDO", "Saldo"}});
    // The sort is set on the dataset itself; reload() then rereads it together with the new
    // columns.
    ds.setIndexFieldNames("EMPRESA");
    m.reload();
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Entidade");
    // Sorted by EMPRESA the rows are 1 PREFEITURA, 2 CÂMARA, 3 INSTITUTO, and column 0 is now
    // NOME.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(), "PREFEITURA");
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), QString::fromUtf8("CÂMARA"));
    EXPECT_EQ(m.data(m.index(1, 1), Qt::DisplayRole).toString(), "-3.25");
    // fieldAt maps a shown column back to its field name, here column 1 to SALDO.
    EXPECT_EQ(m.fieldAt(1), "SALDO");
    // Rows alternate the two shades of the product's grids.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(239, 239, 230));
    EXPECT_EQ(m.data(m.index(1, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(247, 247, 239));

    // Keeps SALDO >= 0: PREFEITURA (100.5) and INSTITUTO (0) stay and CÂMARA (-3.25) goes, leaving
    // 2 rows.
    ds.setFilter([](const plat::RowView& r) { return r["SALDO"].asMoney() >= plat::Money(); });
    m.reload();
    EXPECT_EQ(m.rowCount(), 2);
    // A closed dataset shows as an empty model, not an error.
    ds.close();
    m.reload();
    EXPECT_EQ(m.rowCount(), 0);
}

// The grid shows an amount with every digit: nothing on the way reads it as
// a double, which would lose the cents of large amounts.
TEST(DataSetModel, ShowsAmountsWithEveryDigit) {
    ClientDataSet ds("ds");
    ds.defineField({"VALOR", FieldType::Numeric, 0, false, 2});
    ds.defineField({"TAXA", FieldType::Double});
    ds.createDataSet();
    ds.append();
    ds.fieldByName("VALOR") = plat::Money::parse("900719925474099.93");
    // TAXA is a Double field, yet a Money at the edge of Money's range still displays with all
    // four decimals.
    ds.fieldByName("TAXA") = plat::Money::parse("-922337203685477.5807");
    ds.post();
    DataSetModel m(&ds);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(), "900719925474099.93");
    EXPECT_EQ(m.data(m.index(0, 0), Qt::EditRole).toString(), "900719925474099.93");
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), "-922337203685477.5807");
}

}  // namespace
