/*
 * Runs the database layer against a real engine, one fresh empty database per test: text in
 * Windows-1252 columns, exact numerics, dates and nulls, transactions and their rollback, error
 * text, prepared statements run with shifting values, the statement profile, scripts, attaching,
 * cursors and the page cache. Each test works through the fixture's `db` and reads results back
 * either as a whole `ResultSet` or row by row through a `Cursor`. Tests that must see the
 * attachment's own transaction or connection query the MON$ tables with CURRENT_TRANSACTION or
 * CURRENT_CONNECTION.
 */
#include "platform/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/testdb.h"

using namespace plat;
using testsupport::FreshDb;
using testsupport::Schema;

namespace {

// `fx` is declared before `db`, so the fixture, and the database it opens, exist before the
// reference binds to `fx.db`; swapping the two members would bind the reference to an object not
// yet built.
struct DatabaseTest : ::testing::Test {
    FreshDb fx{Schema::Empty};
    Database& db = fx.db;
};

TEST_F(DatabaseTest, Win1252TextRoundTripsInNoneAndWin1252Columns) {
    db.execute("CREATE TABLE T (A VARCHAR(40) CHARACTER SET NONE, B VARCHAR(40) CHARACTER SET WIN1252, "
               "C CHAR(10) CHARACTER SET WIN1252, M BLOB SUB_TYPE TEXT CHARACTER SET WIN1252)");
    // Each of these 21 characters has a one-byte Windows-1252 code, `€` and `‰` included, which is
    // why the octet and character lengths below both come to 21.
    const std::string text = "Ação São João € ü ‰ ÿ";
    db.execute("INSERT INTO T VALUES (?, ?, ?, ?)", {text, text, "çé", text + text});
    ResultSet rs = db.select("SELECT A, B, C, M, OCTET_LENGTH(B), CHAR_LENGTH(B) FROM T");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asString(), text);
    EXPECT_EQ(rs.rows[0][1].asString(), text);
    // CHAR(10) holding the two characters "çé" comes back padded with eight spaces to its full
    // length of 10.
    EXPECT_EQ(rs.rows[0][2].asString(), "çé        ") << "CHAR is not trimmed";
    EXPECT_EQ(rs.rows[0][3].asString(), text + text);
    // One byte per character in the database.
    EXPECT_EQ(rs.rows[0][4].asInt(), rs.rows[0][5].asInt());
    EXPECT_EQ(rs.rows[0][5].asInt(), 21);
    EXPECT_EQ(rs.columns[2].type, FieldType::Char);
    EXPECT_EQ(rs.columns[2].length, 10);
    EXPECT_EQ(rs.columns[3].type, FieldType::Text);
    // The raw bytes in the NONE column are the Windows-1252 ones.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM T WHERE A = ?", {"Ação São João € ü ‰ ÿ"}).asInt(), 1);
}

TEST_F(DatabaseTest, NumericsReadExactlyIntoMoney) {
    db.execute("CREATE TABLE N (V NUMERIC(15,2), W NUMERIC(18,4), I INTEGER, S SMALLINT, D DOUBLE PRECISION)");
    // The largest value fills all 15 digits of NUMERIC(15,2); ordered by V the rows are -1234.56,
    // 0, 0.01 and 9999999999999.99.
    for (const char* v : {"0.01", "-1234.56", "9999999999999.99", "0"})
        db.execute("INSERT INTO N (V, W) VALUES (?, ?)", {Money::parse(v), Money::parse(v)});
    ResultSet rs = db.select("SELECT V, W FROM N ORDER BY V");
    ASSERT_EQ(rs.rows.size(), 4u);
    EXPECT_EQ(rs.rows[0][0].asMoney(), Money::parse("-1234.56"));
    EXPECT_EQ(rs.rows[1][0].asMoney(), Money());
    EXPECT_EQ(rs.rows[2][0].asMoney(), Money::parse("0.01"));
    EXPECT_EQ(rs.rows[3][0].asMoney().toString(2), "9999999999999.99");
    EXPECT_EQ(rs.rows[3][1].asMoney().toString(), "9999999999999.99");
    EXPECT_EQ(rs.columns[0].type, FieldType::Numeric);
    EXPECT_EQ(rs.columns[0].scale, 2);
    // A sum in the engine stays exact too.
    Cursor c = db.open("SELECT SUM(V) FROM N");
    ASSERT_TRUE(c.next());
    // 9999999999999.99 - 1234.56 + 0.01 + 0 = 9999999998765.44, read back with no digit lost.
    EXPECT_EQ(c.getMoney(0).toString(2), "9999999998765.44");
    c.close();
    // Text bound to a numeric column converts in the engine.
    db.execute("INSERT INTO N (V, I, S, D) VALUES (?, ?, ?, ?)", {"12.5", 7, 3, 0.25});
    ResultSet r2 = db.select("SELECT V, I, S, D FROM N WHERE I = 7");
    EXPECT_EQ(r2.rows[0][0].asMoney(), Money::parse("12.5"));
    EXPECT_EQ(r2.rows[0][1].asInt(), 7);
    EXPECT_EQ(r2.rows[0][2].asInt(), 3);
    EXPECT_DOUBLE_EQ(r2.rows[0][3].asDouble(), 0.25);
}

TEST_F(DatabaseTest, DatesTimesAndNulls) {
    db.execute("CREATE TABLE D (D DATE, T TIME, TS TIMESTAMP, X VARCHAR(5))");
    db.execute("INSERT INTO D VALUES (?, ?, ?, ?)",
               {Date{2013, 12, 31}, Time{23, 59, 58, 0}, Timestamp{Date{2013, 1, 2}, Time{8, 0, 1, 0}}, nullptr});
    ResultSet rs = db.select("SELECT D, T, TS, X FROM D");
    EXPECT_EQ(rs.rows[0][0].asDate(), (Date{2013, 12, 31}));
    EXPECT_EQ(rs.rows[0][1].asString(), "23:59:58");
    EXPECT_EQ(rs.rows[0][2].asTimestamp(), (Timestamp{Date{2013, 1, 2}, Time{8, 0, 1, 0}}));
    EXPECT_TRUE(rs.rows[0][3].isNull());
    // Columns can be looked up by a lower-case name, and a date reads as day/month/year text.
    EXPECT_EQ(rs.at(0, "d").asString(), "31/12/2013");
}

TEST_F(DatabaseTest, ExplicitTransactionIsReadCommittedWithWait) {
    Transaction tx = db.startTransaction();
    ResultSet rs = db.select(
        "SELECT MON$ISOLATION_MODE, MON$LOCK_TIMEOUT, MON$READ_ONLY FROM MON$TRANSACTIONS "
        "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asInt(), 2) << "read committed, record version";
    EXPECT_EQ(rs.rows[0][1].asInt(), -1) << "waits on locks";
    EXPECT_EQ(rs.rows[0][2].asInt(), 0) << "read-write";
    tx.commit();
    // Autocommit transactions carry the same settings.
    EXPECT_EQ(db.scalar("SELECT MON$ISOLATION_MODE FROM MON$TRANSACTIONS "
                        "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION").asInt(), 2);
}

TEST_F(DatabaseTest, GuardedTransactionRollsBackOnException) {
    db.execute("CREATE TABLE G (ID INTEGER NOT NULL PRIMARY KEY)");
    db.execute("INSERT INTO G VALUES (1)");
    // The Transaction goes out of scope while the exception unwinds, which rolls back both the
    // insert of 2 and the delete of 1, leaving only ID 1.
    try {
        Transaction tx = db.startTransaction();
        db.execute("INSERT INTO G VALUES (2)");
        db.execute("DELETE FROM G WHERE ID = 1");
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(db.inTransaction());
    ResultSet rs = db.select("SELECT ID FROM G");
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].asInt(), 1);

    // Committed work stays; a second current transaction is refused.
    Transaction tx = db.startTransaction();
    // Only one current transaction per database: starting another while `tx` is active throws.
    EXPECT_THROW(db.startTransaction(), std::logic_error);
    db.execute("INSERT INTO G VALUES (3)");
    tx.commit();
    EXPECT_FALSE(tx.active());
    // The two rows are ID 1, committed before, and ID 3, committed by `tx`.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM G").asInt(), 2);
}

TEST_F(DatabaseTest, ErrorsCarryLineSeparatedMessages) {
    db.execute("CREATE TABLE K (ID INTEGER NOT NULL, CONSTRAINT PK_K PRIMARY KEY (ID))");
    db.execute("INSERT INTO K VALUES (1)");
    try {
        // Binding 1 again repeats the key already inserted, which the engine reports as SQLCODE
        // -803.
        db.execute("INSERT INTO K VALUES (?)", {1});
        FAIL() << "duplicate accepted";
    } catch (const DbError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("PK_K"), std::string::npos) << m;
        EXPECT_NE(m.find('\n'), std::string::npos) << m;
        EXPECT_NE(m.find("violation of PRIMARY or UNIQUE KEY constraint"), std::string::npos) << m;
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_FALSE(e.gdsCodes().empty());
    }
    try {
        db.select("SELECT * FROM NOPE");
        FAIL();
    } catch (const DbError& e) {
        std::string m = e.what();
        // Each part of the engine's message sits on its own line, so the table name follows "Table
        // unknown" after a newline.
        EXPECT_NE(m.find("\nTable unknown\nNOPE"), std::string::npos) << m;
    }
}

TEST_F(DatabaseTest, PreparedStatementRunsManyTimesAndCountsRows) {
    db.execute("CREATE TABLE P (ID INTEGER, NAME VARCHAR(20))");
    Transaction tx = db.startTransaction();
    Statement ins = db.prepare("INSERT INTO P VALUES (?, ?)");
    // The 100 inserts run in one explicit transaction through the same prepared statement.
    for (int i = 0; i < 100; ++i) ins.execute({i, "n" + std::to_string(i)});
    tx.commit();
    // `execute` returns the rows changed: IDs 0 to 9 make 10; the quote in "x'y" travels as a
    // bound value, not as SQL text.
    EXPECT_EQ(db.execute("UPDATE P SET NAME = ? WHERE ID < ?", {"x'y", 10}), 10);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM P WHERE NAME = ?", {"x'y"}).asInt(), 10);
    // Two placeholders but one value given: the count mismatch throws before anything is sent.
    EXPECT_THROW(ins.execute({1}), std::invalid_argument);
}

// One prepared statement run with values that change from run to run: a
// longer or shorter text, a null, another kind of value, a text with
// accents. Each run stores exactly its own values, whatever the run before
// sent.
TEST_F(DatabaseTest, PreparedStatementTakesEachRunsValuesWhateverTheRunBeforeSent) {
    db.execute("CREATE TABLE R (ID INTEGER, T VARCHAR(300), C CHAR(5), V NUMERIC(15,2), D DATE, B BLOB SUB_TYPE TEXT)");
    Statement ins = db.prepare("INSERT INTO R VALUES (?, ?, ?, ?, ?, ?)");
    const std::string longo(300, 'x');
    struct Caso {
        Value t, c, v, d, b;
    };
    // Cases vary in kind as well as length: V is bound as Money, int and text, C as a
    // three-character text into CHAR(5), B as 40000 bytes and as empty.
    const std::vector<Caso> casos{
        {"abc", "a", Money::parse("1.25"), Date{2013, 3, 31}, "m"},
        {"abcdefghij", Value(), Value(), Value(), Value()},
        {"z", "ção", 7, Date{2013, 1, 1}, std::string(40000, 'b')},
        {Value(), "12345", "3.5", Value(), "n"},
        {longo, "", Money::parse("-0.01"), Date{2012, 12, 31}, ""},
        {"", "é", Money(), Date{2013, 2, 28}, Value()},
        {"São João", Value(), 12, Value(), "ü"},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        ins.execute({int64_t(i), c.t, c.c, c.v, c.d, c.b});
    }
    Statement sel = db.prepare("SELECT T, C, V, D, B FROM R WHERE ID = ?");
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(i);
        const ResultSet rs = sel.select({int64_t(i)});
        ASSERT_EQ(rs.rows.size(), 1u);
        const auto& l = rs.rows[0];
        EXPECT_EQ(l[0].isNull(), c.t.isNull());
        if (!c.t.isNull()) EXPECT_EQ(l[0].asString(), c.t.asString());
        EXPECT_EQ(l[1].isNull(), c.c.isNull());
        if (!c.c.isNull()) {
            // CHAR(5) comes back padded with spaces, so trailing spaces are dropped before
            // comparing with the text sent.
            std::string lido = l[1].asString();
            while (!lido.empty() && lido.back() == ' ') lido.pop_back();
            EXPECT_EQ(lido, c.c.asString());
        }
        EXPECT_EQ(l[2].isNull(), c.v.isNull());
        // The expected Money follows the kind bound: text is parsed, an int is whole units, Money
        // stays as is.
        if (!c.v.isNull())
            EXPECT_EQ(l[2].asMoney(), c.v.isString() ? Money::parse(c.v.asString())
                                      : c.v.isInt()  ? Money(c.v.asInt())
                                                     : c.v.asMoney());
        EXPECT_EQ(l[3].isNull(), c.d.isNull());
        if (!c.d.isNull()) EXPECT_EQ(l[3].asDate(), c.d.asDate());
        EXPECT_EQ(l[4].isNull(), c.b.isNull());
        if (!c.b.isNull()) EXPECT_EQ(l[4].asString(), c.b.asString());
    }
    // The same statement searched with texts of different lengths.
    Statement conta = db.prepare("SELECT COUNT(*) FROM R WHERE T = ? OR T STARTING WITH ?");
    EXPECT_EQ(conta.select({"abcdefghij", "zz"}).rows[0][0].asInt(), 1);
    // T = "z" matches one row and STARTING WITH "a" matches "abc" and "abcdefghij", so 3.
    EXPECT_EQ(conta.select({"z", "a"}).rows[0][0].asInt(), 3);
    // STARTING WITH a null is never true, so only the 300-character row counts.
    EXPECT_EQ(conta.select({longo, Value()}).rows[0][0].asInt(), 1);
    // T = "" matches one row and "São João" starts with "S", so 2.
    EXPECT_EQ(conta.select({"", "S"}).rows[0][0].asInt(), 2);
}

TEST_F(DatabaseTest, ProfileTimesEachStatementTextWhileOn) {
    db.execute("CREATE TABLE P (ID INTEGER)");
    db.execute("INSERT INTO P VALUES (0)");  // before the profile: not in it
    db.profileStatements(true);
    Statement ins = db.prepare("INSERT INTO P VALUES (?)");
    for (int i = 1; i <= 3; ++i) ins.execute({i});
    // The profile is keyed by statement text: the INSERT runs three times and this SELECT twice
    // here, with a third run when the cursor below opens.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(db.select("SELECT ID FROM P ORDER BY ID").rows.size(), size_t(4));
    {
        // A cursor's opening and fetches count too, its opening as one more execution.
        Cursor c = db.open("SELECT ID FROM P ORDER BY ID");
        while (c.next()) {
        }
    }
    const auto perfil = db.statementProfile();
    ASSERT_EQ(perfil.size(), size_t(2));
    for (const auto& [sql, custo] : perfil) {
        EXPECT_EQ(custo.executions, 3) << sql;
        EXPECT_GT(custo.seconds, 0) << sql;
    }
    // Entries come ordered by time spent, the costliest first.
    EXPECT_GE(perfil[0].second.seconds, perfil[1].second.seconds);
    db.profileStatements(false);
    db.execute("DELETE FROM P");
    // Turning profiling off discards what was gathered, and the DELETE run after it is not
    // recorded.
    EXPECT_TRUE(db.statementProfile().empty());
}

TEST_F(DatabaseTest, ScriptWithTermAndTriggers) {
    // Semicolons inside the comments and the 'a;b' literal must not end a statement; SET TERM
    // switches the terminator to ^ so the trigger body's own semicolons stay inside it.
    db.executeScript(R"(
        -- a comment; with a semicolon
        CREATE TABLE S (ID INTEGER NOT NULL, TXT VARCHAR(10) DEFAULT 'a;b');
        CREATE GENERATOR GEN_S;
        SET TERM ^ ;
        CREATE TRIGGER S_BI FOR S BEFORE INSERT AS
        BEGIN
          IF (NEW.ID IS NULL OR NEW.ID = 0) THEN NEW.ID = GEN_ID(GEN_S, 1);
        END^
        SET TERM ; ^
        /* block; comment */
        INSERT INTO S (ID) VALUES (0);
    )");
    // Inserting 0 fires the trigger, which takes the generator's first value, 1.
    EXPECT_EQ(db.scalar("SELECT ID FROM S").asInt(), 1);
    EXPECT_EQ(db.scalar("SELECT TXT FROM S").asString(), "a;b");
}

TEST_F(DatabaseTest, AttachFailuresAreReported) {
    ConnectParams p = testsupport::paramsFor((fx.dir / "missing.fdb").string());
    // A missing file makes `canAttach` return false, where `attach` throws DbError.
    EXPECT_FALSE(Database::canAttach(p));
    EXPECT_THROW(Database::attach(p), DbError);
    EXPECT_TRUE(Database::canAttach(testsupport::paramsFor(fx.file)));
}

// The server run is only worth its name when the attachment is a remote one.
TEST_F(DatabaseTest, AttachmentIsEmbeddedOrThroughTheTestServer) {
    Value protocolo = db.scalar("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    // Through the test server the attachment must use TCP and the database string must begin with
    // the server name and a colon; embedded, the protocol is null.
    if (testsupport::execucaoNoServidor()) {
        EXPECT_EQ(protocolo.asString().substr(0, 3), "TCP");
        EXPECT_EQ(fx.db.params().database.rfind(testsupport::servidorDeTeste() + ":", 0), 0u);
    } else {
        EXPECT_TRUE(protocolo.isNull()) << protocolo.asString();
    }
}

TEST_F(DatabaseTest, CursorStreamsRowsWithOwnTransaction) {
    db.execute("CREATE TABLE C (V NUMERIC(15,2))");
    for (int i = 1; i <= 5; ++i) db.execute("INSERT INTO C VALUES (?)", {Money(i)});
    Cursor c = db.open("SELECT V FROM C ORDER BY V");
    Money sum;
    int n = 0;
    // Five rows of 1 to 5 fetched one by one through the cursor's own transaction sum to 15.
    while (c.next()) { sum += c.getMoney(0); ++n; }
    c.close();
    EXPECT_EQ(n, 5);
    EXPECT_EQ(sum, Money(15));
}

// The embedded engine's attachments cache the number of pages the program's
// own configuration names, a number fit for one process per user.
TEST_F(DatabaseTest, EmbeddedAttachmentsCacheWhatTheProgramsConfigurationNames) {
    if (testsupport::execucaoNoServidor()) GTEST_SKIP() << "a server's cache is the server's configuration";
    const std::string conf =
        testsupport::readFile(std::filesystem::path(engineConfigFolder()) / "firebird.conf");
    std::smatch m;
    // The setting must stand at the start of a line, written exactly as "DefaultDbCachePages = N"
    // and ended by a newline.
    ASSERT_TRUE(std::regex_search(conf, m, std::regex(R"((^|\n)DefaultDbCachePages = (\d+)\n)"))) << conf;
    const int64_t paginas = std::stoll(m[2].str());
    EXPECT_EQ(db.scalar("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE").asInt(), paginas);
    // Pages times page size must stay within 32 MiB, e.g. 2048 pages of 16384 bytes is exactly the
    // limit.
    EXPECT_LE(paginas * db.scalar("SELECT MON$PAGE_SIZE FROM MON$DATABASE").asInt(), int64_t(32) << 20);
}

}  // namespace
