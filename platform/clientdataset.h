#pragma once
// In-memory datasets with a change log, loaded through a provider statement
// and written back by applying the pending changes, in the manner the
// accounting windows and generators are written for: open, walk, locate,
// edit/append/delete, post, then ApplyUpdates(maxErrors) returning the number
// of rows the database refused.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/connection.h"
#include "platform/database.h"
#include "platform/value.h"

namespace plat {

class ClientDataSet;

struct FieldDef {
    std::string name;
    FieldType type = FieldType::VarChar;
    int size = 0;           // characters for text fields; 0 = unlimited
    bool required = false;
    int scale = 0;          // decimals of a Numeric field
    // Provider flags: part of the key that finds the row on UPDATE/DELETE,
    // and whether the column is written back at all.
    bool inKey = false;
    bool inUpdate = true;
    // Input mask of the editors ("mask;save literals;blank", as
    // "0000\\.00\\.00;1;_"; see fitsEditMask). Values set through code are
    // not held to it, but text with a mask is never cut to the field's size:
    // a code too long reaches the database whole and is refused there,
    // instead of being stored as another, shorter code.
    std::string editMask{};
    // For grids and editors: amounts shown with the currency formats.
    bool currency = false;
    std::string displayFormat{}, editFormat{};
};

// A maintained aggregate over the visible rows: "SUM(F)", "COUNT(F)",
// "MIN(F)" or "MAX(F)".
struct AggregateDef {
    std::string name{};
    std::string expression{};
    bool currency = false;
    std::string displayFormat{};
};

// Whether `text` fits the input mask `mask` (see FieldDef::editMask).
bool fitsEditMask(const std::string& mask, const std::string& text);

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Modify, Insert, Delete };
// What to do with a row the database refused.
enum class ReconcileAction {
    Skip,     // keep it pending; counted as refused
    Abort,    // stop applying; counted as refused
    Cancel,   // undo the change in memory; counted as refused
    Correct,  // keep it pending with the values the handler set; counted
    Merge     // treat as applied
};

class DataSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One field of the current row.
class Field {
public:
    Field(ClientDataSet* ds, int index) : ds_(ds), index_(index) {}
    const FieldDef& def() const;
    const std::string& name() const { return def().name; }
    int index() const { return index_; }

    Value value() const;
    // The value itself, without a copy: valid until the set next changes.
    const Value& valueRef() const;
    bool isNull() const { return valueRef().isNull(); }
    std::string asString() const { return valueRef().asString(); }
    int64_t asInteger() const { return valueRef().asInt(); }
    Money asMoney() const { return valueRef().asMoney(); }
    double asFloat() const { return valueRef().asDouble(); }  // never of an amount: use asMoney
    Date asDate() const { return valueRef().asDate(); }
    Timestamp asDateTime() const { return valueRef().asTimestamp(); }
    bool asBoolean() const { return valueRef().asBool(); }
    Value oldValue() const;

    // Only in Edit or Insert state; text longer than the field is cut.
    void set(const Value& v);
    void set(Value&& v);
    void clear() { set(Value()); }
    Field& operator=(const Value& v) { set(v); return *this; }
    Field& operator=(Value&& v) {
        set(std::move(v));
        return *this;
    }

private:
    ClientDataSet* ds_;
    int index_;
};

// Read-only view of one row, handed to filters and comparators.
class RowView {
public:
    RowView(const ClientDataSet* ds, const std::vector<Value>* values) : ds_(ds), v_(values) {}
    const Value& operator[](std::string_view field) const;
    const Value& at(size_t i) const { return (*v_)[i]; }

private:
    const ClientDataSet* ds_;
    const std::vector<Value>* v_;
};

struct SortKey {
    std::string field;
    bool descending = false;
    bool caseInsensitive = false;
};

// A named index: fields separated by ";", all ascending or all descending.
struct IndexDef {
    std::string name;
    std::string fields;
    bool descending = false;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text fields match by prefix
};

class ClientDataSet {
public:
    explicit ClientDataSet(std::string name = "");
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    const std::string& name() const { return name_; }
    int tag = 0;

    // --- provider ---------------------------------------------------------
    Connection* connection = nullptr;
    // Where open() reads when set (an active transaction of `connection`);
    // otherwise the connection's current transaction, or one of its own.
    Transaction* readTransaction = nullptr;
    std::string commandText;
    Params params;
    // Table written by ApplyUpdates; empty = the relation of the first
    // column that has one.
    std::string updateTable;
    bool quoteIdentifiers = false;
    // Provider-side flags by field name (applied when the data is opened).
    void setKeyFields(const std::vector<std::string>& names);
    void setReadOnlyFields(const std::vector<std::string>& names);  // never written
    // Rows fetched per packet (kept for the record; everything is fetched).
    int packetRecords = -1;

    // --- structure ----------------------------------------------------------
    std::vector<FieldDef>& fieldDefs() {
        forgetNames();
        return defs_;
    }
    const std::vector<FieldDef>& fieldDefs() const { return defs_; }
    // Declared field definitions that override what the statement reports
    // (size, required, provider flags), as design-time fields do. A field
    // declared Numeric over a floating column reads as an exact amount,
    // rounded to the declared scale when it has one.
    void defineField(FieldDef def);
    void clearFieldDefs();
    int fieldIndex(std::string_view name) const;  // -1 when absent
    Field fieldByName(std::string_view name);     // throws DataSetError
    std::optional<Field> findField(std::string_view name);
    Field field(int i) { return Field(this, i); }
    int fieldCount() const { return int(defs_.size()); }

    // --- life cycle ---------------------------------------------------------
    void open();           // runs commandText through the connection
    void createDataSet();  // empty in-memory table from the field definitions
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    DataSetState state() const { return state_; }
    void refresh();
    // Runs commandText as a statement without a result (an UPDATE, a
    // DELETE); returns the rows it changed.
    int64_t execSQL();

    // --- navigation (over the rows that pass the filter, in index order) ---
    bool isEmpty() const { return view_.empty(); }
    int recordCount() const { return int(view_.size()); }
    int recNo() const { return view_.empty() ? 0 : cursor_ + 1; }  // 1-based
    void setRecNo(int n);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // --- editing ------------------------------------------------------------
    void edit();
    void append();
    void insert() { append(); }
    void post();
    void cancel();
    void deleteRecord();
    int changeCount() const;
    // Applies the change log inside the connection's current transaction, or
    // in one of its own. Returns the number of refused rows. maxErrors -1:
    // every row is tried and the accepted ones stay; 0 or more: once more
    // than maxErrors rows are refused nothing of this apply is kept. Any
    // exception (a reconcile handler's among them) also keeps nothing of
    // this apply, in the caller's transaction too, and leaves the change log
    // pending.
    int applyUpdates(int maxErrors);
    void cancelUpdates();
    void mergeChangeLog();

    // --- aggregates -------------------------------------------------------------
    void addAggregate(AggregateDef def);  // throws DataSetError on an unknown form
    const std::vector<AggregateDef>& aggregates() const { return aggregates_; }
    // Its value over the visible rows, pending changes included; null when no
    // row has a value (COUNT: 0).
    Value aggregateValue(std::string_view name) const;

    // --- filter, index, locate ----------------------------------------------
    void setFilter(std::function<bool(const RowView&)> predicate);
    void clearFilter();
    bool filtered() const { return static_cast<bool>(filter_); }
    // "A;B" ascending on each field; empty clears the index.
    void setIndexFieldNames(const std::string& names);
    const std::string& indexFieldNames() const { return indexNames_; }
    // Named index definitions; selecting one by name orders the rows by it.
    const std::vector<IndexDef>& indexDefs() const { return indexDefs_; }
    void addIndex(IndexDef def) { indexDefs_.push_back(std::move(def)); }
    void clearIndexDefs();
    void setIndexName(const std::string& name);  // empty: no index
    const std::string& indexName() const { return indexName_; }
    const IndexDef* currentIndex() const;
    void setSort(std::vector<SortKey> keys);
    void setComparator(std::function<bool(const RowView&, const RowView&)> less);
    void clearSort();
    // Fields separated by ";", one value each. Moves to the first match.
    bool locate(const std::string& fields, const std::vector<Value>& values, LocateOptions opt = {});
    // The current row's values, or a field's value on the row that matches.
    std::optional<Value> lookup(const std::string& fields, const std::vector<Value>& values,
                                const std::string& resultField);

    // --- events ---------------------------------------------------------------
    std::function<void(ClientDataSet&)> afterOpen;
    std::function<void(ClientDataSet&)> beforeClose;
    std::function<void(ClientDataSet&)> afterInsert;
    std::function<void(ClientDataSet&)> beforePost;
    std::function<void(ClientDataSet&)> afterPost;
    std::function<void(ClientDataSet&)> afterScroll;
    // A post that raised: return true when handled (the exception is not
    // rethrown and the row stays in edit).
    std::function<bool(ClientDataSet&, const std::exception&)> onPostError;
    // A row the database refused while applying. `values` holds the row's
    // new values (a Correct may change them).
    std::function<ReconcileAction(ClientDataSet&, const DbError&, UpdateKind, std::vector<Value>& values)>
        onReconcileError;

    // --- files ----------------------------------------------------------------
    // XML data packet: DATAPACKET / METADATA / ROWDATA.
    void saveToFile(const std::string& path);
    void loadFromFile(const std::string& path);
    std::string toXml();
    void loadFromXml(const std::string& xml);

    // Row access for adaptors.
    const std::vector<Value>& rowValues(int visibleIndex) const;

private:
    friend class Field;
    friend class RowView;
    struct Row {
        std::vector<Value> cur;
        std::vector<Value> orig;  // as loaded; empty for inserted rows
        enum class State { Unmodified, Modified, Inserted } state = State::Unmodified;
        uint64_t seq = 0;  // order of the latest change, for applying in order
    };

    void requireActive() const;
    void requireBrowse();
    void rebuildView(int keepRow = -1);
    // The fields of the sort keys, by index; throws on an unknown one.
    std::vector<int> sortKeyIndexes() const;
    // The view's order between two stored rows: the comparator, else the keys.
    bool rowLess(const std::vector<int>& keyIndex, int a, int b) const;
    void fixRowShape(std::vector<Value>& v) const;
    Value coerce(const FieldDef& def, Value v) const;
    void forgetNames() const { nameCache_.fill(-1); }
    void fireScroll();
    std::vector<Value>& editingValues();
    const std::vector<Value>& currentValues() const;
    std::string tableForUpdate() const;
    std::string ident(const std::string& name) const;
    void applyOne(Database& db, Transaction* tx, UpdateKind kind, const Row& row,
                  const std::vector<Value>& values);
    bool writable(size_t field, const std::string& table) const;
    void applyFieldFlags();

    std::string name_;
    std::vector<FieldDef> defs_;
    // Fields found by name, by a hash of the name: the index is checked
    // against the field's name at each use; emptied whenever the fields may
    // change.
    mutable std::array<int, 64> nameCache_{};
    std::vector<FieldDef> declared_;
    std::vector<AggregateDef> aggregates_;
    std::vector<std::string> origins_;             // relation of each field, when known
    uint64_t changeSeq_ = 0;
    std::vector<std::string> keyNames_, readOnlyNames_;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<Row>> rows_;       // storage order
    std::vector<std::unique_ptr<Row>> deleted_;    // pending deletions
    std::vector<int> view_;                        // visible rows, by storage index
    int cursor_ = 0;
    bool eof_ = true, bof_ = true;
    std::vector<Value> buffer_;                    // values being edited
    int editingRow_ = -1;                          // storage index, -1 for insert
    std::function<bool(const RowView&)> filter_;
    std::string indexNames_;
    std::vector<IndexDef> indexDefs_;
    std::string indexName_;
    std::vector<SortKey> sortKeys_;
    std::function<bool(const RowView&, const RowView&)> comparator_;
};

// Values bound to a shared dataset for one use: cleared when the scope ends,
// however it ends, so that the dataset's next user never runs with them.
class ScopedParams {
public:
    ScopedParams(ClientDataSet& ds, Params params) : ds_(ds) { ds_.params = std::move(params); }
    ~ScopedParams() { ds_.params.clear(); }
    ScopedParams(const ScopedParams&) = delete;
    ScopedParams& operator=(const ScopedParams&) = delete;

private:
    ClientDataSet& ds_;
};

}  // namespace plat
