/*
 * Checks ORDENA_GRID on a client dataset. Repeated clicks on one column toggle between ascending
 * and descending named indexes. Another column starts ascending on the first row. An ordering by
 * the field without index definitions flips to descending. A closed or null dataset is ignored
 * without throwing.
 */
#include <gtest/gtest.h>

#include "app/rotinas.h"
#include "platform/clientdataset.h"

using plat::ClientDataSet;
using plat::FieldType;

namespace {

std::string ordem(ClientDataSet& ds) {
    std::string s;
    for (ds.first(); !ds.eof(); ds.next()) s += ds.fieldByName("NOME").asString();
    return s;
}

TEST(OrdenaGrid, ClicksSortAscendingThenToggle) {
    ClientDataSet ds("ds");
    ds.defineField({"NOME", FieldType::VarChar, 10});
    ds.defineField({"COD", FieldType::Integer});
    ds.createDataSet();
    for (auto [n, c] : {std::pair{"b", 2}, {"c", 1}, {"a", 3}}) {
        ds.append();
        ds.fieldByName("NOME") = n;
        ds.fieldByName("COD") = c;
        ds.post();
    }
    ORDENA_GRID(&ds, "NOME");
    EXPECT_EQ(ordem(ds), "abc");
    EXPECT_EQ(ds.indexName(), "idxNOMEAsc");
    ORDENA_GRID(&ds, "NOME");
    EXPECT_EQ(ordem(ds), "cba");
    ORDENA_GRID(&ds, "NOME");
    EXPECT_EQ(ordem(ds), "abc");
    ds.last();
    ORDENA_GRID(&ds, "COD");  // another column starts ascending, on the first row
    EXPECT_EQ(ds.recNo(), 1);
    // COD values 2, 1 and 3 for b, c and a put the rows in the order c, b, a.
    EXPECT_EQ(ordem(ds), "cba");
    EXPECT_EQ(ds.indexDefs().size(), 2u);

    // Already ordered by the field without index definitions: descending.
    ds.clearIndexDefs();
    ds.setIndexFieldNames("NOME");
    ORDENA_GRID(&ds, "NOME");
    EXPECT_EQ(ordem(ds), "cba");

    ClientDataSet fechado("f");
    EXPECT_NO_THROW(ORDENA_GRID(&fechado, "NOME"));
    EXPECT_NO_THROW(ORDENA_GRID(nullptr, "NOME"));
}

}  // namespace
