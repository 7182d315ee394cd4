/*
 * Runs ClientDataSet against a new database: the fixture creates EMP and ORG, fills EMP with three
 * rows, gives a Connection the database's params and points the dataset at that connection. Most
 * tests open a SELECT, change rows in memory, and the set logs each change; applyUpdates then
 * writes the log by key field and returns the number of refused rows, while a reconcile handler
 * chooses what happens to each refused row. The parameterized suites run each case with no refusal
 * limit or with none allowed, and in the set's own transaction or the caller's. The other tests
 * cover exact amounts, XML data packets, edit masks, field kinds and aggregates.
 */
#include "platform/clientdataset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "support/testdb.h"

using namespace plat;
using testsupport::FreshDb;
using testsupport::Schema;

namespace {

// Members are built in the order they are declared, so the database exists before the Connection.
// cds is destroyed before conn, which it points to.
struct DataSetTest : ::testing::Test {
    FreshDb fx{Schema::Empty};
    Connection conn{"Conexao"};
    ClientDataSet cds{"CdsTeste"};

    void SetUp() override {
        // The data the tests rely on: CODREZERE is null only for EMPRESA 2, SALDO adds up to
        // 97.25, and NOME has 10 characters. ORG is left empty.
        fx.db.executeScript(R"(
            CREATE TABLE EMP (EMPRESA INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10) NOT NULL,
                              CODREZERE INTEGER, SALDO NUMERIC(15,2));
            CREATE TABLE ORG (PODER CHAR(2) NOT NULL, ORGAO CHAR(2) NOT NULL, NOME VARCHAR(20),
                              PRIMARY KEY (PODER, ORGAO));
            INSERT INTO EMP VALUES (1, 'PREFEITURA', 10, 100.50);
            INSERT INTO EMP VALUES (2, 'CAMARA', NULL, -3.25);
            INSERT INTO EMP VALUES (3, 'INSTITUTO', 30, 0);
        )");
        conn.params = fx.db.params();
        cds.connection = &conn;
    }

    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (cds.first(); !cds.eof(); cds.next()) out.push_back(cds.fieldByName("NOME").asString());
        return out;
    }
    // Counts rows straight in the database, bypassing the dataset; the condition is pasted into
    // the SQL as it is given.
    int64_t dbCount(const std::string& where) {
        return fx.db.scalar("SELECT COUNT(*) FROM EMP WHERE " + where).asInt();
    }
};

TEST_F(DataSetTest, OpensWalksAndReadsFields) {
    cds.commandText = "SELECT * FROM EMP ORDER BY EMPRESA";
    cds.open();
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"PREFEITURA", "CAMARA", "INSTITUTO"}));
    cds.first();
    EXPECT_EQ(cds.recNo(), 1);
    // Field names are found in either case.
    EXPECT_EQ(cds.fieldByName("saldo").asMoney(), Money::parse("100.5"));
    cds.next();
    EXPECT_TRUE(cds.fieldByName("CODREZERE").isNull());
    // A null integer field reads as 0, and only isNull() tells it apart.
    EXPECT_EQ(cds.fieldByName("CODREZERE").asInteger(), 0);
    EXPECT_THROW(cds.fieldByName("NOPE"), DataSetError);
    cds.close();
    // The next statement keeps nothing of the previous one.
    cds.commandText = "SELECT PODER, ORGAO FROM ORG";
    cds.open();
    EXPECT_TRUE(cds.isEmpty());
    EXPECT_TRUE(cds.eof());
    EXPECT_FALSE(cds.findField("NOME").has_value());
}

TEST_F(DataSetTest, ApplyWritesChangedColumnsFoundByKey) {
    cds.commandText = "SELECT * FROM EMP ORDER BY EMPRESA";
    cds.setKeyFields({"EMPRESA"});
    cds.open();
    // Another user changes a column this dataset does not touch.
    fx.db.execute("UPDATE EMP SET SALDO = 7 WHERE EMPRESA = 1");
    cds.edit();
    cds.fieldByName("CODREZERE") = 11;
    cds.post();
    cds.append();
    cds.fieldByName("EMPRESA") = 4;
    cds.fieldByName("NOME") = "FUNDACAO_LONGA";  // cut to the field's 10 characters
    cds.post();
    // Moves the cursor to EMPRESA 3, so that row is the one deleted.
    cds.locate("EMPRESA", {3});
    cds.deleteRecord();
    // One modify, one insert and one delete, each counted once.
    EXPECT_EQ(cds.changeCount(), 3);
    EXPECT_EQ(cds.applyUpdates(-1), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(dbCount("EMPRESA = 1 AND CODREZERE = 11 AND SALDO = 7"), 1);
    EXPECT_EQ(dbCount("EMPRESA = 4 AND NOME = 'FUNDACAO_L'"), 1);
    EXPECT_EQ(dbCount("EMPRESA = 3"), 0);
}

// maxErrors -1 means no limit and 0 means no refusal allowed, as the case names say.
struct ApplyCase {
    const char* name;
    int maxErrors;
    bool callerTransaction;
    int64_t rowsAfter;  // rows with CODREZERE = 99 once the caller commits
};

// Turns each case's name into the test's name suffix and its printed value.
std::string caseName(const ::testing::TestParamInfo<ApplyCase>& i) { return i.param.name; }
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class ApplyWithRefusal : public DataSetTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyWithRefusal, RefusedRowIsCountedAndAcceptedOnesFollowTheLimit) {
    const ApplyCase c = GetParam();
    cds.commandText = "SELECT * FROM EMP ORDER BY EMPRESA";
    cds.setKeyFields({"EMPRESA"});
    cds.open();
    for (cds.first(); !cds.eof(); cds.next()) {
        cds.edit();
        cds.fieldByName("CODREZERE") = 99;
        if (cds.fieldByName("EMPRESA").asInteger() == 2) cds.fieldByName("EMPRESA") = 1;  // duplicate key
        cds.post();
    }
    // Every row gets CODREZERE 99, and row 2 also takes key 1, which EMP already has, so the
    // database refuses that one update.
    int refusedSeen = 0;
    cds.onReconcileError = [&](ClientDataSet&, const DbError& e, UpdateKind k, std::vector<Value>&) {
        ++refusedSeen;
        EXPECT_EQ(k, UpdateKind::Modify);
        EXPECT_NE(std::string(e.what()).find("PRIMARY"), std::string::npos);
        return ReconcileAction::Skip;
    };
    // A Transaction built by default is only started when the case asks for one, before the apply.
    Transaction tx;
    if (c.callerTransaction) tx = conn.database().startTransaction();
    // Every case reports the single refusal. With no limit the two other rows are written; with
    // none allowed the whole apply is undone, even inside the caller's transaction, so the later
    // commit adds nothing.
    EXPECT_EQ(cds.applyUpdates(c.maxErrors), 1);
    EXPECT_EQ(refusedSeen, 1);
    if (c.callerTransaction) tx.commit();
    EXPECT_EQ(dbCount("CODREZERE = 99"), c.rowsAfter);
    // The refused row stays pending, and so does everything of an undone apply.
    EXPECT_EQ(cds.changeCount(), c.rowsAfter == 2 ? 1 : 3);
}

INSTANTIATE_TEST_SUITE_P(Limits, ApplyWithRefusal,
                         ::testing::Values(ApplyCase{"NoLimitOwnTransaction", -1, false, 2},
                                           ApplyCase{"NoRefusalAllowedOwnTransaction", 0, false, 0},
                                           ApplyCase{"NoLimitCallerTransaction", -1, true, 2},
                                           ApplyCase{"NoRefusalAllowedCallerTransaction", 0, true, 0}),
                         caseName);

// A failure that is not a refused row (here the reconcile handler itself
// throws, as the error translator does when it ends the program) takes back
// every row the apply had written, also inside the caller's transaction, and
// nothing the caller wrote before it.
class ApplyInterrupted : public DataSetTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyInterrupted, NothingOfTheApplyStaysAndTheChangeLogIsKept) {
    const ApplyCase c = GetParam();
    cds.commandText = "SELECT * FROM EMP ORDER BY EMPRESA";
    cds.setKeyFields({"EMPRESA"});
    cds.open();
    cds.edit();
    cds.fieldByName("CODREZERE") = 99;  // EMPRESA 1: accepted
    cds.post();
    cds.next();
    cds.edit();
    cds.fieldByName("EMPRESA") = 3;  // duplicate key: refused, and the handler throws
    cds.post();
    cds.append();
    cds.fieldByName("EMPRESA") = 4;
    cds.fieldByName("NOME") = "FUNDACAO";
    cds.post();
    // Throwing here is not a refusal the handler settles: the exception ends the apply.
    cds.onReconcileError = [](ClientDataSet&, const DbError&, UpdateKind, std::vector<Value>&) -> ReconcileAction {
        throw std::runtime_error("handler failed");
    };
    Transaction tx;
    if (c.callerTransaction) {
        tx = conn.database().startTransaction();
        // Work done in the caller's transaction before the apply; it must survive the apply's
        // failure.
        conn.database().execute("INSERT INTO ORG (PODER, ORGAO, NOME) VALUES ('01', '01', 'ANTES')");
    }
    EXPECT_THROW(cds.applyUpdates(c.maxErrors), std::runtime_error);
    if (c.callerTransaction) {
        // Read on the connection's database, inside the open transaction: the row the apply had
        // accepted is already gone before the caller commits.
        EXPECT_EQ(conn.database().scalar("SELECT COUNT(*) FROM EMP WHERE CODREZERE = 99").asInt(), 0)
            << "the accepted row is taken back at once";
        tx.commit();
        EXPECT_EQ(fx.db.scalar("SELECT COUNT(*) FROM ORG").asInt(), 1) << "the caller's own work stays";
    }
    // Nothing of the apply reaches the database, and the log still holds all three changes.
    EXPECT_EQ(dbCount("CODREZERE = 99 OR EMPRESA = 4"), 0);
    EXPECT_EQ(dbCount("1=1"), 3);
    EXPECT_EQ(cds.changeCount(), 3);
    // Once the cause is gone the same change log applies whole.
    cds.onReconcileError = nullptr;
    // The row first read as EMPRESA 2 now holds 3 in memory; changing it to 5 removes the clash,
    // so the same log applies with nothing refused.
    ASSERT_TRUE(cds.locate("EMPRESA", {3}));
    cds.edit();
    cds.fieldByName("EMPRESA") = 5;
    cds.post();
    EXPECT_EQ(cds.applyUpdates(c.maxErrors), 0);
    EXPECT_EQ(dbCount("CODREZERE = 99 OR EMPRESA IN (4, 5)"), 3);
}

INSTANTIATE_TEST_SUITE_P(Limits, ApplyInterrupted,
                         ::testing::Values(ApplyCase{"NoLimitOwnTransaction", -1, false, 0},
                                           ApplyCase{"NoRefusalAllowedOwnTransaction", 0, false, 0},
                                           ApplyCase{"NoLimitCallerTransaction", -1, true, 0},
                                           ApplyCase{"NoRefusalAllowedCallerTransaction", 0, true, 0}),
                         caseName);

// Amounts keep every digit in memory, in sorting, in locating and in the
// data packet, where a double would lose the cents.
TEST_F(DataSetTest, AmountsStayExactInEveryField) {
    // A NUMERIC column and a DOUBLE column, so each amount goes into both kinds.
    fx.db.execute("CREATE TABLE VALORES (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(18,2), TAXA DOUBLE PRECISION)");
    cds.commandText = "SELECT * FROM VALORES";
    cds.open();
    // The two amounts differ by one cent at a size where a double cannot keep that cent.
    const Money maior = Money::parse("900719925474099.93"), menor = Money::parse("900719925474099.92");
    for (auto [id, v] : {std::pair{1, maior}, {2, menor}}) {
        cds.append();
        cds.fieldByName("ID") = id;
        cds.fieldByName("VALOR") = v;
        cds.fieldByName("TAXA") = v;  // a floating column keeps the amount it is given
        cds.post();
    }
    EXPECT_TRUE(cds.fieldByName("TAXA").value().isMoney());
    // Reading an amount as a float throws instead of rounding it.
    EXPECT_THROW(cds.fieldByName("VALOR").asFloat(), std::invalid_argument);
    for (const char* campo : {"VALOR", "TAXA"}) {
        // Ascending, ID 2 can come first only if the two amounts are told apart; seen as equal,
        // the rows would keep their order and ID 1 would lead.
        cds.setSort({{campo, false, false}});
        cds.first();
        EXPECT_EQ(cds.fieldByName("ID").asInteger(), 2) << campo;
    }
    // The text is read as an exact amount before comparing.
    ASSERT_TRUE(cds.locate("VALOR", {"900719925474099.93"}));
    EXPECT_EQ(cds.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(fx.db.scalar("SELECT VALOR FROM VALORES WHERE ID = 1").asMoney(), maior);

    ClientDataSet copia("copia");
    // The XML packet must carry the last cent both ways.
    copia.loadFromXml(cds.toXml());
    ASSERT_TRUE(copia.locate("ID", {2}));
    EXPECT_EQ(copia.fieldByName("VALOR").asMoney(), menor);
}

TEST_F(DataSetTest, ReconcileCancelBringsRowBackAndCorrectKeepsValues) {
    // FILHO points at EMPRESA 1, so deleting that row is refused.
    fx.db.execute("CREATE TABLE FILHO (EMPRESA INTEGER REFERENCES EMP(EMPRESA))");
    fx.db.execute("INSERT INTO FILHO VALUES (1)");
    cds.commandText = "SELECT * FROM EMP ORDER BY EMPRESA";
    cds.setKeyFields({"EMPRESA"});
    cds.open();
    // After open() the cursor is on the first row, EMPRESA 1.
    cds.deleteRecord();  // EMPRESA 1 is referenced: refused
    cds.locate("EMPRESA", {2});
    cds.edit();
    cds.fieldByName("EMPRESA") = 3;  // duplicate: refused
    cds.post();
    // A refused delete is cancelled, which brings the row back. For the refused modify, the
    // handler writes 77 into the third field (CODREZERE) of the values it is given and answers
    // Correct.
    cds.onReconcileError = [&](ClientDataSet&, const DbError&, UpdateKind k, std::vector<Value>& v) {
        if (k == UpdateKind::Delete) return ReconcileAction::Cancel;
        v[2] = Value(77);
        return ReconcileAction::Correct;
    };
    EXPECT_EQ(cds.applyUpdates(-1), 2);
    EXPECT_EQ(cds.recordCount(), 3) << "the refused deletion is undone";
    EXPECT_EQ(cds.changeCount(), 1) << "the corrected change stays pending";
    ASSERT_TRUE(cds.locate("EMPRESA", {3}));
    // Several fields are named in one string separated by ';', with one value each in the same
    // order.
    ASSERT_TRUE(cds.locate("EMPRESA;CODREZERE", {3, 77}));
    EXPECT_EQ(dbCount("1=1"), 3);
}

// A family database may keep an amount in a floating column: declared as an
// amount, the field reads exact amounts.
TEST_F(DataSetTest, AnAmountDeclaredOverAFloatingColumnReadsExact) {
    fx.db.execute("CREATE TABLE FLUTUANTE (ID INTEGER NOT NULL PRIMARY KEY, VALOR DOUBLE PRECISION, "
                  "TAXA DOUBLE PRECISION)");
    // VALOR holds the double sum 0.1 + 0.2, which the declared field below must read as exactly
    // 0.3.
    fx.db.execute("INSERT INTO FLUTUANTE VALUES (1, CAST(0.1 AS DOUBLE PRECISION) + CAST(0.2 AS DOUBLE PRECISION), "
                  "0.5)");
    fx.db.execute("INSERT INTO FLUTUANTE VALUES (2, 1234.56, NULL)");
    cds.commandText = "SELECT * FROM FLUTUANTE ORDER BY ID";
    // Declared before open(), this definition replaces the column's own kind for VALOR only.
    cds.defineField({"VALOR", FieldType::Numeric, 0, false, 2});
    cds.open();
    EXPECT_EQ(cds.fieldDefs()[1].type, FieldType::Numeric);
    EXPECT_EQ(cds.fieldDefs()[2].type, FieldType::Double) << "an undeclared column keeps its kind";
    EXPECT_TRUE(cds.fieldByName("VALOR").value().isMoney());
    EXPECT_EQ(cds.fieldByName("VALOR").asMoney(), Money::parse("0.3"));
    EXPECT_EQ(cds.fieldByName("TAXA").asFloat(), 0.5);
    cds.next();
    EXPECT_EQ(cds.fieldByName("VALOR").asMoney(), Money::parse("1234.56"));
    EXPECT_TRUE(cds.fieldByName("TAXA").isNull());
}

TEST_F(DataSetTest, AfterInsertCancelLeavesDataSetUnchanged) {
    cds.commandText = "SELECT * FROM EMP";
    // Cancelling inside afterInsert ends the append at once, so the set is back in Browse with no
    // new row.
    cds.afterInsert = [](ClientDataSet& d) { d.cancel(); };
    int posted = 0;
    cds.afterPost = [&](ClientDataSet&) { ++posted; };
    cds.open();
    cds.append();
    EXPECT_EQ(cds.state(), DataSetState::Browse);
    // With nothing being inserted, post() adds no row, logs no change and calls no afterPost.
    cds.post();
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(posted, 0);
}

TEST_F(DataSetTest, RequiredFieldAndPostErrorHandler) {
    cds.commandText = "SELECT * FROM EMP";
    cds.open();
    cds.append();
    cds.fieldByName("EMPRESA") = 9;
    // NOME is NOT NULL in EMP, so the field is required and post() throws while it is empty.
    EXPECT_THROW(cds.post(), DataSetError);  // NOME is NOT NULL
    std::string seen;
    // The handler cancels the row and returns true, so this time post() does not throw and the row
    // is dropped.
    cds.onPostError = [&](ClientDataSet& d, const std::exception& e) {
        seen = e.what();
        d.cancel();
        return true;
    };
    cds.post();
    EXPECT_EQ(seen, "Field 'NOME' must have a value");
    EXPECT_EQ(cds.recordCount(), 3);
}

TEST_F(DataSetTest, FilterSortAndLocate) {
    cds.commandText = "SELECT * FROM EMP";
    cds.open();
    cds.setIndexFieldNames("NOME");
    EXPECT_EQ(names(), (std::vector<std::string>{"CAMARA", "INSTITUTO", "PREFEITURA"}));
    cds.setSort({{"SALDO", true, false}});
    EXPECT_EQ(names(), (std::vector<std::string>{"PREFEITURA", "INSTITUTO", "CAMARA"}));
    cds.setSort({{"CODREZERE", false, false}, {"NOME", true, false}});
    // Only CAMARA has a null CODREZERE, and nulls sort before any value.
    EXPECT_EQ(names().front(), "CAMARA") << "null sorts first";
    cds.setFilter([](const RowView& r) { return !r["CODREZERE"].isNull(); });
    EXPECT_EQ(cds.recordCount(), 2);
    // Locate only sees rows that pass the filter.
    EXPECT_FALSE(cds.locate("NOME", {"CAMARA"}));
    cds.clearFilter();
    cds.clearSort();
    // Both options on: the case-insensitive prefix "inst" finds INSTITUTO.
    EXPECT_TRUE(cds.locate("NOME", {"inst"}, {true, true}));
    EXPECT_EQ(cds.fieldByName("EMPRESA").asInteger(), 3);
    EXPECT_FALSE(cds.locate("NOME", {"inst"}));
    // The text "-3.25" is compared with the SALDO amount.
    EXPECT_TRUE(cds.locate("EMPRESA;SALDO", {2, "-3.25"}));
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "CAMARA");
    // lookup() gives back the field's value but leaves the cursor where it was.
    EXPECT_EQ(cds.lookup("EMPRESA", {1}, "NOME")->asString(), "PREFEITURA");
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "CAMARA") << "lookup keeps the position";
}

TEST_F(DataSetTest, DataPacketRoundTripKeepsAccentsApostrophesAndTypes) {
    testsupport::TempDir dir;
    ClientDataSet a("cdsRecente");
    a.defineField({"ARQUIVO", FieldType::VarChar, 255});
    a.defineField({"DATAHORA", FieldType::Timestamp});
    a.defineField({"VALOR", FieldType::Numeric, 0, false, 2});
    a.defineField({"NOTA", FieldType::Text});
    a.createDataSet();
    a.append();
    // Holds an apostrophe, an ampersand, angle brackets, double quotes and accented letters, all
    // characters that XML must escape or encode.
    a.fieldByName("ARQUIVO") = "/saída/D'OESTE & <São> \"João\".xml";
    a.fieldByName("DATAHORA") = Timestamp{Date{2013, 12, 31}, Time{23, 59, 58, 0}};
    a.fieldByName("VALOR") = Money::parse("-1234.56");
    a.fieldByName("NOTA") = "linha 1\r\nlinha 2 €";
    a.post();
    // The second row sets only ARQUIVO, so its DATAHORA must come back null.
    a.append();
    a.fieldByName("ARQUIVO") = "segundo";
    a.post();
    std::string file = (dir / "ARQREZERERECENTE.XML").string();
    a.saveToFile(file);

    ClientDataSet b("outro");
    b.loadFromFile(file);
    ASSERT_EQ(b.recordCount(), 2);
    EXPECT_EQ(b.fieldByName("ARQUIVO").asString(), "/saída/D'OESTE & <São> \"João\".xml");
    EXPECT_EQ(b.fieldByName("DATAHORA").asDateTime(), (Timestamp{Date{2013, 12, 31}, Time{23, 59, 58, 0}}));
    EXPECT_EQ(b.fieldByName("VALOR").asMoney(), Money::parse("-1234.56"));
    EXPECT_EQ(b.fieldByName("NOTA").asString(), "linha 1\r\nlinha 2 €");
    // The declared size is kept in the packet, not only the values.
    EXPECT_EQ(b.fieldDefs()[0].size, 255);
    b.next();
    EXPECT_TRUE(b.fieldByName("DATAHORA").isNull());
}

TEST_F(DataSetTest, ReadsFamilyPacketInSingleByteText) {
    // As the family ships it: no encoding declared, Windows-1252 bytes, a memo.
    std::string packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CONTA\" fieldtype=\"string\" WIDTH=\"18\"/>"
        "<FIELD attrname=\"DESCR\" fieldtype=\"string\" WIDTH=\"90\"/>"
        "<FIELD attrname=\"FUNCAO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW CONTA=\"111110100\" DESCR=\"CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL \xC7\xC3O\" "
        "FUNCAO=\"Registra&#013;&#010;o valor \x80\"/>"
        "<ROW CONTA=\"211110100\" DESCR=\"PESSOAL A PAGAR\"/>"
        "</ROWDATA></DATAPACKET>";
    ClientDataSet p("plano");
    // The single-byte text becomes the characters the expectations show, and the &#013;&#010;
    // references become a CR LF pair.
    p.loadFromXml(packet);
    ASSERT_EQ(p.recordCount(), 2);
    EXPECT_EQ(p.fieldByName("DESCR").asString(), "CAIXA E EQUIVALENTES DE CAIXA EM MOEDA NACIONAL ÇÃO");
    EXPECT_EQ(p.fieldByName("FUNCAO").asString(), "Registra\r\no valor €");
    EXPECT_EQ(p.fieldDefs()[2].type, FieldType::Text);
    // rfind with position 0 tests whether CONTA starts with "2".
    p.setFilter([](const RowView& r) { return r["CONTA"].asString().rfind("2", 0) == 0; });
    EXPECT_EQ(p.recordCount(), 1);
}

struct CasoMascara {
    const char* nome;
    const char* mascara;
    const char* texto;
    bool cabe;
};
// Lets the test output show the case's name instead of its bytes.
void PrintTo(const CasoMascara& c, std::ostream* os) { *os << c.nome; }
struct Mascaras : ::testing::TestWithParam<CasoMascara> {};

TEST_P(Mascaras, ValueFitsOrNot) {
    EXPECT_EQ(fitsEditMask(GetParam().mascara, GetParam().texto), GetParam().cabe);
}

// The cases show backslash-escaped points kept as literals, and digits that must all be filled.
// With ";1" the text includes the literals; with ";0" it must leave them out. Mask positions
// marked 9 may stay empty, but a blank character left in a 0 position fails.
INSTANTIATE_TEST_SUITE_P(
    EditMask, Mascaras,
    ::testing::Values(CasoMascara{"RevenueCodeWithItsPoints", "0000\\.00\\.00\\.00;1;_", "1722.01.01.00", true},
                      CasoMascara{"RevenueCodeTooLong", "0000\\.00\\.00\\.00;1;_", "1722.01.01.00.99", false},
                      CasoMascara{"RevenueCodeShort", "0000\\.00\\.00\\.00;1;_", "1722.01.01", false},
                      CasoMascara{"LetterWhereADigitGoes", "0000\\.00\\.00\\.00;1;_", "1722.0A.01.00", false},
                      CasoMascara{"BlankCharacterLeft", "0000\\.00\\.00\\.00;1;_", "1722.01.01._0", false},
                      CasoMascara{"LiteralsNotStored", "0000\\.00;0;_", "172201", true},
                      CasoMascara{"LiteralsNotStoredButGiven", "0000\\.00;0;_", "1722.01", false},
                      CasoMascara{"OptionalDigitsMayBeMissing", "00/99;1;_", "12/", true}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(DataSetTest, MaskedTextIsNotCutSoTheDatabaseRefusesItWhole) {
    cds.commandText = "SELECT * FROM EMP";
    // The table's NOME holds 10 characters; this declaration, made before open(), adds an edit
    // mask.
    FieldDef nome{"NOME", FieldType::VarChar, 10, true};
    nome.editMask = "LLLLLLLLLL;1;_";
    cds.defineField(nome);
    cds.open();
    cds.append();
    cds.fieldByName("EMPRESA") = 9;
    // Fourteen letters. Unlike the unmasked NOME, which is cut to 10 characters on the way in,
    // masked text is kept whole.
    cds.fieldByName("NOME") = Value(std::string("FUNDOMUNICIPAL"));
    cds.post();
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "FUNDOMUNICIPAL");
    // The insert is refused by the database as one counted row, and nothing is written.
    EXPECT_EQ(cds.applyUpdates(-1), 1);
    EXPECT_EQ(dbCount("EMPRESA = 9"), 0);
}

TEST_F(DataSetTest, AggregateFollowsPendingRowsAndTheFilter) {
    cds.commandText = "SELECT * FROM EMP";
    // SALDO is declared as Numeric so the sums are exact amounts.
    cds.defineField({"SALDO", FieldType::Numeric, 0, false, 2});
    cds.addAggregate({"TOTAL", "SUM(SALDO)", true, "#,##0.00"});
    cds.addAggregate({"MENOR", "min(SALDO)"});
    cds.addAggregate({"QTD", "COUNT(CODREZERE)"});
    // AVG is not accepted; the error comes at addAggregate, before open().
    EXPECT_THROW(cds.addAggregate({"X", "AVG(SALDO)"}), DataSetError);
    cds.open();
    // 100.50 - 3.25 + 0 = 97.25. The minimum is -3.25, and COUNT skips the null CODREZERE, giving
    // 2.
    EXPECT_EQ(cds.aggregateValue("TOTAL").asMoney().toString(2), "97.25");
    EXPECT_EQ(cds.aggregateValue("MENOR").asMoney().toString(2), "-3.25");
    EXPECT_EQ(cds.aggregateValue("QTD").asInt(), 2);
    cds.append();
    cds.fieldByName("EMPRESA") = 4;
    cds.fieldByName("NOME") = Value(std::string("FUNDO"));
    cds.fieldByName("SALDO") = Value(Money::parse("0.01"));
    cds.post();
    // The appended row counts before any apply: 97.25 + 0.01.
    EXPECT_EQ(cds.aggregateValue("TOTAL").asMoney().toString(2), "97.26");
    cds.setFilter([](const RowView& r) { return r["EMPRESA"].asInt() == 2; });
    EXPECT_EQ(cds.aggregateValue("TOTAL").asMoney().toString(2), "-3.25");
    cds.setFilter([](const RowView&) { return false; });
    // With no row passing the filter, SUM gives null while COUNT gives 0.
    EXPECT_TRUE(cds.aggregateValue("TOTAL").isNull());
    EXPECT_EQ(cds.aggregateValue("QTD").asInt(), 0);
}

}  // namespace
