#pragma once
// A thin layer over the Firebird 3 client library's object API.
//
// Why our own: the product's data is Windows-1252 and its locking rules want
// read-committed transactions that wait on locks; error texts are kept one
// message a line because the error translator reads them line by line.
//
// Text crosses this layer as UTF-8; the connection speaks WIN1252 and the
// layer converts with the table in win1252.h. Every value is bound as a
// parameter ("?"), never pasted into SQL text.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value.h"

namespace plat {

// What a connection needs. A database string without a host ("/data/ZORV2013.FDB")
// opens the file with the embedded engine; "host:path" (or "host/port:path")
// goes through a server.
//
// The embedded engine runs with the program's own configuration (see
// engineConfigFolder), in a mode that lets several processes open one file;
// that configuration, or a server's own, sizes each attachment's page cache.
struct ConnectParams {
    std::string database;
    std::string user;  // the program sets its own login
    std::string password;
    std::string charset = "WIN1252";  // lc_ctype of the attachment
    std::string role;
    int dialect = 3;
};

// A database error: every message of the status vector, one per line, and
// the engine's codes on the side.
class DbError : public std::runtime_error {
public:
    DbError(std::string message, std::vector<int64_t> gdsCodes, int sqlCode, std::string sqlState,
            int osError = 0);
    const std::vector<int64_t>& gdsCodes() const { return gds_; }
    bool has(int64_t gdsCode) const;
    int sqlCode() const { return sqlCode_; }
    const std::string& sqlState() const { return sqlState_; }
    // The operating system's error number the engine reported (errno), or 0.
    int osError() const { return osError_; }

private:
    std::vector<int64_t> gds_;
    int sqlCode_;
    std::string sqlState_;
    int osError_;
};

// Why a database could not be opened, as far as staff can act on it.
enum class AttachFailure {
    MissingFile,        // no such file or folder
    NotADatabase,       // the file is not a Firebird database
    ReadOnly,           // the file can be read but not written
    Locked,             // another program holds the file for itself
    ServerUnreachable,  // no server answered at the address
    Other
};
AttachFailure attachFailureOf(const DbError& e);

// The folder whose firebird.conf the client library reads: the program's own
// (written before the library starts, unless FIREBIRD was already set), or
// empty when the system's is used.
std::string engineConfigFolder();

enum class FieldType {
    Unknown, SmallInt, Integer, BigInt, Numeric, Float, Double, Char, VarChar,
    Text,  // BLOB SUB_TYPE TEXT
    Blob,  // other BLOB subtypes, bytes as they are
    Date, Time, Timestamp, Boolean
};

struct Column {
    std::string name;      // alias as the statement names it
    std::string field;     // column of the relation, when there is one
    std::string relation;  // table, when there is one
    FieldType type = FieldType::Unknown;
    int length = 0;        // characters for text, bytes otherwise
    int scale = 0;         // decimals of NUMERIC/DECIMAL (positive)
    bool nullable = true;
};

using Params = std::vector<Value>;

// Rows read into memory.
struct ResultSet {
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
    int indexOf(std::string_view name) const;  // -1 when absent; case-insensitive
    const Value& at(size_t row, std::string_view name) const;  // throws when absent
    bool empty() const { return rows.empty(); }
};

class Database;
class Statement;

// What one statement text cost a profiled attachment.
struct StatementCost {
    double seconds = 0;  // preparing, executing and fetching
    int executions = 0;
};
class Cursor;

namespace detail {
struct DbImpl;
struct TxImpl;
struct StmtImpl;
struct CursorImpl;
}  // namespace detail

// An explicit transaction: read committed, record version, wait on locks,
// read-write. Move-only; one still active when destroyed is rolled back, so
// a scope that throws leaves the database as it was.
class Transaction {
public:
    Transaction() = default;
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    ~Transaction();

    bool active() const;
    void commit();
    void rollback();  // never throws when already ended
    // The same, for destructors and for clean-up after another error: what
    // the engine says then (a connection gone, a database shut down) is
    // dropped, since the error that matters is already on its way.
    void rollbackQuietly() noexcept;

private:
    friend class Database;
    friend class Statement;
    std::shared_ptr<detail::TxImpl> impl_;
};

class Statement {
public:
    Statement() = default;
    const std::vector<Column>& columns() const;
    size_t paramCount() const;
    bool isSelect() const;
    // Runs the statement; returns the number of rows inserted, updated or
    // deleted. The transaction is `tx` when given, else the connection's
    // current one, else a transaction of its own committed at once.
    int64_t execute(const Params& params = {}, Transaction* tx = nullptr);
    // Reads every row into memory.
    ResultSet select(const Params& params = {}, Transaction* tx = nullptr);
    // Output of a singleton (EXECUTE PROCEDURE, ... RETURNING); empty when none.
    std::vector<Value> executeReturning(const Params& params = {}, Transaction* tx = nullptr);
    Cursor open(const Params& params = {}, Transaction* tx = nullptr);

private:
    friend class Database;
    std::shared_ptr<detail::StmtImpl> impl_;
};

// A forward-only cursor. Outside an explicit transaction it owns one of its
// own, committed when the cursor is closed or destroyed.
class Cursor {
public:
    Cursor();  // none open yet
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    ~Cursor();

    bool next();
    void close();
    const std::vector<Column>& columns() const;
    size_t columnCount() const;
    int indexOf(std::string_view name) const;

    bool isNull(size_t i) const;
    Value value(size_t i) const;
    // Fast typed reads straight from the fetch buffer.
    int64_t getInt(size_t i) const;
    Money getMoney(size_t i) const;
    std::string getString(size_t i) const;
    std::vector<Value> row() const;

private:
    friend class Statement;
    std::unique_ptr<detail::CursorImpl> impl_;
};

class Database {
public:
    Database() = default;

    static Database attach(const ConnectParams& params);
    // Creates a new database file (page size 8192, default character set
    // `charset`), attached.
    static Database create(const ConnectParams& params, const std::string& defaultCharset = "WIN1252");
    // A short-lived attach: true when the database can be opened; never throws.
    static bool canAttach(const ConnectParams& params) noexcept;
    // The same, giving the engine's error when the attach fails.
    static std::optional<DbError> attachError(const ConnectParams& params) noexcept;

    bool attached() const;
    void detach();
    const ConnectParams& params() const;

    // Starts an explicit transaction and makes it the connection's current
    // one (statements without a transaction of their own run in it) until it
    // ends. Throws when one is already current.
    Transaction startTransaction();
    // A transaction that is not made current (a second unit of work).
    Transaction startSideTransaction();
    // A read-only transaction, not made current, whose statements all see
    // the database as it stood when it began: what other attachments commit
    // meanwhile stays out of it, and so do this attachment's other
    // transactions. Reads that must not mix two states of data another
    // program may rewrite during them run in one.
    Transaction startSnapshot();
    bool inTransaction() const;

    Statement prepare(const std::string& sql);
    // Statements prepared on this attachment so far: what a routine costs in
    // round trips, for the benchmarks.
    uint64_t statementsPrepared() const;
    // Seconds spent in them: preparing, executing and fetching rows.
    double statementSeconds() const;
    // Starts (or stops) timing each statement text apart, preparing included,
    // and forgets what was timed before; the profile comes back costliest first.
    void profileStatements(bool on);
    std::vector<std::pair<std::string, StatementCost>> statementProfile() const;
    int64_t execute(const std::string& sql, const Params& params = {}, Transaction* tx = nullptr);
    ResultSet select(const std::string& sql, const Params& params = {}, Transaction* tx = nullptr);
    Cursor open(const std::string& sql, const Params& params = {}, Transaction* tx = nullptr);
    // First column of the first row, or a null value.
    Value scalar(const std::string& sql, const Params& params = {}, Transaction* tx = nullptr);

    // Runs a script of statements separated by ";" (SET TERM changes the
    // terminator, comments are skipped), each committed on its own.
    void executeScript(const std::string& script);

private:
    friend class Statement;
    Transaction startOwn(const unsigned char* tpb, unsigned length);
    std::shared_ptr<detail::DbImpl> impl_;
};

// Splits a script into statements; exposed for tests.
std::vector<std::string> splitSqlScript(const std::string& script);

}  // namespace plat
