/*
 * Implements ClientDataSet, an in-memory table with a cursor, loaded from a database query or an
 * XML data packet, edited through a buffer and written back from a change log. Rows live in rows_
 * as owned Row objects that hold current values, original values, a change state and a change
 * sequence. view_ holds the indexes of the rows that pass the filter, in sort order, and cursor_
 * points into view_. Edit and append fill buffer_; post stores it and marks the row, deleteRecord
 * moves the row to deleted_, and applyUpdates replays the changes as SQL in the order they were
 * made, then settles the log. Field and RowView read through defs_, which open() rebuilds from the
 * statement's columns with the declared fields laid over them.
 */
#include "platform/clientdataset.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/text.h"
#include "platform/win1252.h"
#include "platform/xml.h"

namespace plat {
namespace {

// Spaces are dropped anywhere, even inside a name, and empty parts are skipped: "A; B;;C " gives
// {"A", "B", "C"}.
std::vector<std::string> splitNames(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ';') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else if (c != ' ') {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// First `n` characters of a UTF-8 text.
std::string cutChars(const std::string& s, int n) {
    size_t pos = 0;
    // Each call moves pos past one whole character, so a multi-byte character is never split:
    // cutChars("ÁGUA", 2) gives "ÁG", three bytes.
    for (int i = 0; i < n && pos < s.size(); ++i) win1252::nextCodePoint(s, pos);
    return s.substr(0, pos);
}

// Text and blob columns are left out of a WHERE clause built from all columns when no key is
// declared.
bool isBlob(FieldType t) { return t == FieldType::Text || t == FieldType::Blob; }

}  // namespace

// ---------------------------------------------------------------------------
// Field and RowView

const FieldDef& Field::def() const { return ds_->defs_.at(size_t(index_)); }

// During edit or insert the buffer is read, so a Field shows values not yet posted; with no
// visible rows it gives null.
Value Field::value() const {
    ds_->requireActive();
    if (ds_->state_ == DataSetState::Edit || ds_->state_ == DataSetState::Insert)
        return ds_->buffer_.at(size_t(index_));
    if (ds_->view_.empty()) return Value();
    return ds_->currentValues().at(size_t(index_));
}

// The reference points into the buffer or the row and is valid only until either changes; an empty
// view yields the shared static null.
const Value& Field::valueRef() const {
    static const Value kNull;
    ds_->requireActive();
    if (ds_->state_ == DataSetState::Edit || ds_->state_ == DataSetState::Insert)
        return ds_->buffer_.at(size_t(index_));
    if (ds_->view_.empty()) return kNull;
    return ds_->currentValues().at(size_t(index_));
}

// Reads the stored row under the cursor and ignores the buffer: null for an inserted row, the
// first pre-edit values for a modified row, the current values otherwise.
Value Field::oldValue() const {
    ds_->requireActive();
    if (ds_->view_.empty()) return Value();
    const auto& row = *ds_->rows_[size_t(ds_->view_[size_t(ds_->cursor_)])];
    if (row.state == ClientDataSet::Row::State::Inserted) return Value();
    const auto& src = row.state == ClientDataSet::Row::State::Modified ? row.orig : row.cur;
    return src.at(size_t(index_));
}

void Field::set(const Value& v) {
    if (ds_->state_ != DataSetState::Edit && ds_->state_ != DataSetState::Insert)
        throw DataSetError(ds_->name_ + ": Dataset not in edit or insert mode");
    // The value is converted to the field's type before it is stored, so a text cut or numeric
    // conversion happens at assignment.
    ds_->buffer_.at(size_t(index_)) = ds_->coerce(def(), v);
}

void Field::set(Value&& v) {
    if (ds_->state_ != DataSetState::Edit && ds_->state_ != DataSetState::Insert)
        throw DataSetError(ds_->name_ + ": Dataset not in edit or insert mode");
    ds_->buffer_.at(size_t(index_)) = ds_->coerce(def(), std::move(v));
}

const Value& RowView::operator[](std::string_view field) const {
    // An unknown name throws instead of returning a null, unlike Field::value on an empty set.
    int i = ds_->fieldIndex(field);
    if (i < 0) throw DataSetError(ds_->name() + ": Field '" + std::string(field) + "' not found");
    return (*v_)[size_t(i)];
}

// ---------------------------------------------------------------------------
// Structure

ClientDataSet::ClientDataSet(std::string name) : name_(std::move(name)) { forgetNames(); }
ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::setKeyFields(const std::vector<std::string>& names) {
    keyNames_ = names;
    // Reapplied at once to the current definitions; open() applies them again to the columns it
    // builds.
    applyFieldFlags();
}

void ClientDataSet::setReadOnlyFields(const std::vector<std::string>& names) {
    readOnlyNames_ = names;
    applyFieldFlags();
}

void ClientDataSet::applyFieldFlags() {
    for (auto& d : defs_) {
        // inKey is overwritten only when key names were given, so keys set on declared fields
        // survive when no list is set. Names match ASCII case-insensitively.
        if (!keyNames_.empty())
            d.inKey = std::any_of(keyNames_.begin(), keyNames_.end(),
                                  [&](const std::string& k) { return iequalsAscii(k, d.name); });
        // A listed name only clears inUpdate; taking a name off the list never turns it back on.
        if (std::any_of(readOnlyNames_.begin(), readOnlyNames_.end(),
                        [&](const std::string& k) { return iequalsAscii(k, d.name); }))
            d.inUpdate = false;
    }
}

void ClientDataSet::defineField(FieldDef def) {
    // Only while closed: the field goes to both declared_ (kept across close and overlaid by open)
    // and defs_.
    if (active()) throw DataSetError(name_ + ": Cannot perform this operation on an open dataset");
    declared_.push_back(def);
    defs_.push_back(std::move(def));
    forgetNames();
}

void ClientDataSet::clearFieldDefs() {
    if (active()) throw DataSetError(name_ + ": Cannot perform this operation on an open dataset");
    declared_.clear();
    defs_.clear();
    forgetNames();
}

int ClientDataSet::fieldIndex(std::string_view n) const {
    // A writer asks for the same few names on every row. A slot holds the
    // first field found under some name; any name that field answers to is
    // found there again, so a slot shared by two names only costs a search.
    size_t h = n.size();
    if (!n.empty()) {
        auto up = [](char c) { return size_t(c >= 'a' && c <= 'z' ? c - 32 : c); };
        h = h * 31 + up(n.front());
        h = h * 31 + up(n[n.size() / 2]);
        h = h * 31 + up(n.back());
    }
    int& slot = nameCache_[h % nameCache_.size()];
    // A slot is trusted only if it is still inside defs_ and its field's name matches, exactly or
    // ignoring ASCII case, so a stale or shared slot just falls through to the search.
    if (slot >= 0 && size_t(slot) < defs_.size() &&
        (defs_[size_t(slot)].name == n || iequalsAscii(defs_[size_t(slot)].name, n)))
        return slot;
    for (size_t i = 0; i < defs_.size(); ++i)
        if (iequalsAscii(defs_[i].name, n)) {
            // The first field with the name wins; a miss returns -1 and leaves the slot as it was.
            slot = int(i);
            return int(i);
        }
    return -1;
}

Field ClientDataSet::fieldByName(std::string_view n) {
    int i = fieldIndex(n);
    if (i < 0) throw DataSetError(name_ + ": Field '" + std::string(n) + "' not found");
    return Field(this, i);
}

std::optional<Field> ClientDataSet::findField(std::string_view n) {
    int i = fieldIndex(n);
    if (i < 0) return std::nullopt;
    return Field(this, i);
}

Value ClientDataSet::coerce(const FieldDef& d, Value v) const {
    // A null passes unchanged for every type.
    if (v.isNull()) return v;
    switch (d.type) {
        case FieldType::Char:
        case FieldType::VarChar: {
            // A text that has no more bytes than the field has characters
            // fits as it is.
            const bool cut = d.size > 0 && d.editMask.empty();
            // Example with size 3: "ABC" (3 bytes) is returned as it is; "ABCD" is cut to "ABC";
            // "ÁBC" (4 bytes) goes through cutChars and stays "ÁBC", being 3 characters. A masked
            // field is never cut.
            if (v.isString() && (!cut || std::get<std::string>(v.storage()).size() <= size_t(d.size))) return v;
            // A non-text value is turned into its text first, then cut like typed text.
            std::string s = std::move(v).asString();
            if (cut) s = cutChars(s, d.size);
            return Value(std::move(s));
        }
        case FieldType::Text:
        case FieldType::Blob: return v.isString() ? v : Value(v.asString());
        case FieldType::SmallInt:
        case FieldType::Integer:
        // Each branch converts only when the stored kind differs, so a value that already has the
        // right kind is returned untouched.
        case FieldType::BigInt: return v.isInt() ? v : Value(v.asInt());
        case FieldType::Numeric: return v.isMoney() ? v : Value(v.asMoney());
        case FieldType::Float:
        case FieldType::Double:
            // An amount stays exact even in a floating column; the database
            // converts it if it must.
            return v.isMoney() || v.isDouble() ? v : Value(v.asDouble());
        case FieldType::Date: return v.isDate() ? v : Value(v.asDate());
        case FieldType::Timestamp: return v.isTimestamp() ? v : Value(v.asTimestamp());
        case FieldType::Boolean: return v.isBool() ? v : Value(v.asBool());
        // Other types, such as Time, are stored as given.
        default: return v;
    }
}

// Pads with nulls or drops the extra values, so a row has exactly one value per field.
void ClientDataSet::fixRowShape(std::vector<Value>& v) const { v.resize(defs_.size()); }

// ---------------------------------------------------------------------------
// Life cycle

void ClientDataSet::requireActive() const {
    if (!active()) throw DataSetError(name_ + ": Cannot perform this operation on a closed dataset");
}

void ClientDataSet::requireBrowse() {
    requireActive();
    // Navigation first posts a pending edit or insert, so moving the cursor can raise post's
    // errors.
    if (state_ != DataSetState::Browse) post();
}

void ClientDataSet::open() {
    // Opening an open set does nothing and does not re-run the statement.
    if (active()) return;
    if (!connection) throw DataSetError(name_ + ": Missing data provider or data packet");
    if (commandText.empty()) throw DataSetError(name_ + ": Missing SQL statement");
    Database& db = connection->database();
    Statement st = db.prepare(commandText);
    // The statement's parameters and readTransaction are passed as they are set on the data set.
    ResultSet rs = st.select(params, readTransaction);
    defs_.clear();
    for (const Column& c : rs.columns) {
        FieldDef d;
        d.name = c.name;
        d.type = c.type;
        // Size comes from the column only for character types; a declared size above 0 replaces it
        // below.
        d.size = (c.type == FieldType::Char || c.type == FieldType::VarChar) ? c.length : 0;
        d.scale = c.scale;
        d.required = !c.nullable;
        auto it = std::find_if(declared_.begin(), declared_.end(),
                               [&](const FieldDef& x) { return iequalsAscii(x.name, c.name); });
        // A declared field with the same name (ASCII case ignored) gives its size, flags and
        // formats; type and scale come from the column unless the branch below applies.
        if (it != declared_.end()) {
            if (it->size > 0) d.size = it->size;
            d.required = it->required;
            d.inKey = it->inKey;
            d.inUpdate = it->inUpdate;
            d.editMask = it->editMask;
            d.currency = it->currency;
            d.displayFormat = it->displayFormat;
            d.editFormat = it->editFormat;
            // An amount declared over a floating column is read as an exact amount.
            if (it->type == FieldType::Numeric && (c.type == FieldType::Float || c.type == FieldType::Double)) {
                d.type = FieldType::Numeric;
                d.scale = it->scale;
            }
        }
        defs_.push_back(d);
    }
    forgetNames();
    // Each column's source table, used by tableForUpdate and writable to keep joined columns out
    // of the writes.
    origins_.clear();
    for (const Column& c : rs.columns) origins_.push_back(c.relation);
    // Runs after defs_ is complete, so the key and read-only lists apply to the new columns.
    applyFieldFlags();
    rows_.clear();
    deleted_.clear();
    rows_.reserve(rs.rows.size());
    for (auto& r : rs.rows) {
        auto row = std::make_unique<Row>();
        row->cur = std::move(r);
        // Floating values read into a Numeric field become Money, rounded to the field's scale
        // when it has one, so sums and comparisons work on exact amounts.
        for (size_t i = 0; i < defs_.size() && i < row->cur.size(); ++i)
            if (defs_[i].type == FieldType::Numeric && row->cur[i].isDouble())
                row->cur[i] = Value(defs_[i].scale > 0
                                        ? Money::fromDouble(row->cur[i].asDouble()).round(defs_[i].scale)
                                        : Money::fromDouble(row->cur[i].asDouble()));
        rows_.push_back(std::move(row));
    }
    // Browse is set before first(), whose requireBrowse would otherwise try to post; afterOpen
    // runs last, on the first row.
    state_ = DataSetState::Browse;
    rebuildView();
    first();
    if (afterOpen) afterOpen(*this);
}

// ---------------------------------------------------------------------------
// Masks and aggregates

bool fitsEditMask(const std::string& mask, const std::string& text) {
    // Sections: the mask, whether literals are stored with the value, the
    // blank character.
    std::string m = mask;
    // Defaults when the mask has no sections: literals are stored with the value and '_' is the
    // blank.
    bool literals = true;
    char blank = '_';
    // The first ';' not escaped by a backslash ends the mask; "\\;" stays a literal semicolon.
    const size_t semi = [&] {
        for (size_t i = 0; i < m.size(); ++i) {
            if (m[i] == '\\') ++i;
            else if (m[i] == ';') return i;
        }
        return std::string::npos;
    }();
    if (semi != std::string::npos) {
        const std::string rest = m.substr(semi + 1);
        m.resize(semi);
        // A second section starting with '0' means literals are not in the value; the first
        // character of the third section is the blank. "99/99;0;_" expects "1234", not "12/34".
        literals = rest.empty() || rest[0] != '0';
        const size_t s2 = rest.find(';');
        if (s2 != std::string::npos && s2 + 1 < rest.size()) blank = rest[s2 + 1];
    }
    // Characters of the text, a UTF-8 sequence counting as one.
    std::vector<std::string> chars;
    // A lead byte takes the continuation bytes after it, so "É" counts as one character.
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    size_t pos = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        char c = m[i];
        // Case markers match no character and are skipped.
        if (c == '!' || c == '>' || c == '<') continue;
        bool literal = false;
        if (c == '\\' && i + 1 < m.size()) {
            c = m[++i];
            literal = true;
        } else if (std::strchr("0 9#LlAaCc", c) == nullptr || c == ' ') {
            literal = true;
        }
        if (literal) {
            // Literals not stored are skipped without using a text character.
            if (!literals) continue;
            if (pos >= chars.size() || chars[pos] != std::string(1, c)) return false;
            ++pos;
            continue;
        }
        // Lower-case letters, '9' and '#' are optional: text that runs out there passes, at '0',
        // 'L', 'A' or 'C' it fails. "00/00" with "12/3" fails at the last '0'.
        const bool optional = c == '9' || c == '#' || c == 'l' || c == 'a' || c == 'c';
        if (pos >= chars.size()) {
            if (optional) continue;
            return false;
        }
        const std::string& t = chars[pos];
        const unsigned char b = static_cast<unsigned char>(t[0]);
        // A character of several bytes fails the digit classes and passes the letter and
        // any-character classes.
        const bool ascii = t.size() == 1;
        bool ok;
        switch (c) {
            case '0': ok = ascii && std::isdigit(b); break;
            case '9': ok = ascii && (std::isdigit(b) || b == ' '); break;
            case '#': ok = ascii && (std::isdigit(b) || b == ' ' || b == '+' || b == '-'); break;
            case 'L': ok = !ascii || std::isalpha(b); break;
            case 'l': ok = !ascii || std::isalpha(b) || b == ' '; break;
            case 'A': ok = !ascii || std::isalnum(b); break;
            case 'a': ok = !ascii || std::isalnum(b) || b == ' '; break;
            default: ok = true; break;  // 'C', 'c': any character
        }
        // The blank character typed at a required position counts as not filled in: "_1" against
        // "00" fails.
        if (ascii && b == static_cast<unsigned char>(blank) && !optional) ok = false;
        if (!ok) return false;
        ++pos;
    }
    // Text left over after the mask fails: "123" against "00" is false.
    return pos == chars.size();
}

void ClientDataSet::addAggregate(AggregateDef def) {
    const std::string& e = def.expression;
    // Only the function name is checked here; the field is resolved on each aggregateValue call.
    const size_t open = e.find('('), close = e.rfind(')');
    std::string fn = open == std::string::npos ? std::string() : e.substr(0, open);
    for (char& c : fn) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The name must be exactly SUM, COUNT, MIN or MAX before '(' (any case): "sum(VALOR)" passes,
    // "SUM (VALOR)" throws.
    if (close == std::string::npos || close < open ||
        (fn != "SUM" && fn != "COUNT" && fn != "MIN" && fn != "MAX"))
        throw DataSetError(name_ + ": Unsupported aggregate expression: " + e);
    aggregates_.push_back(std::move(def));
}

Value ClientDataSet::aggregateValue(std::string_view name) const {
    const auto it = std::find_if(aggregates_.begin(), aggregates_.end(),
                                 [&](const AggregateDef& a) { return iequalsAscii(a.name, name); });
    if (it == aggregates_.end()) throw DataSetError(name_ + ": Aggregate '" + std::string(name) + "' not found");
    const std::string& e = it->expression;
    const size_t open = e.find('('), close = e.rfind(')');
    // The field between the parentheses is trimmed of spaces, so "SUM( VALOR )" reads VALOR.
    std::string fn = e.substr(0, open), field = e.substr(open + 1, close - open - 1);
    for (char& c : fn) c = char(std::toupper(static_cast<unsigned char>(c)));
    while (!field.empty() && field.front() == ' ') field.erase(0, 1);
    while (!field.empty() && field.back() == ' ') field.pop_back();
    const int f = fieldIndex(field);
    if (f < 0) throw DataSetError(name_ + ": Field '" + field + "' not found");
    const FieldDef& d = defs_[size_t(f)];
    // Amount and integer fields are summed exactly as Money. Float fields are summed as double,
    // except values stored as Money, which go to the exact sum and are added at the end.
    const bool exact = d.type == FieldType::Numeric || d.type == FieldType::SmallInt ||
                       d.type == FieldType::Integer || d.type == FieldType::BigInt;
    int64_t count = 0;
    Money sum;
    double sumFloat = 0;
    std::optional<Value> best;
    // Computed on every call over the visible rows only, so a filter changes the result; nulls are
    // skipped.
    for (int r : view_) {
        const Value& v = rows_[size_t(r)]->cur[size_t(f)];
        if (v.isNull()) continue;
        ++count;
        if (fn == "SUM") {
            if (exact || v.isMoney()) sum += v.asMoney();
            else sumFloat += v.asDouble();
        } else if (fn == "MIN" || fn == "MAX") {
            if (!best || (fn == "MIN" ? Value::compare(v, *best) < 0 : Value::compare(v, *best) > 0)) best = v;
        }
    }
    // For visible values 10, null and 5: COUNT gives 2, SUM 15, MIN 5, MAX 10. With no non-null
    // value COUNT gives 0 and the others give null.
    if (fn == "COUNT") return Value(count);
    if (count == 0) return Value();
    if (fn == "SUM") return exact ? Value(sum) : Value(sumFloat + sum.toDouble());
    return *best;
}

void ClientDataSet::createDataSet() {
    // An open set is closed first, running beforeClose and dropping its rows.
    if (active()) close();
    if (defs_.empty()) throw DataSetError(name_ + ": Field definitions are missing");
    rows_.clear();
    deleted_.clear();
    // Blank origins, so writable never keeps a column out because of its table.
    origins_.assign(defs_.size(), "");
    state_ = DataSetState::Browse;
    rebuildView();
    first();
}

void ClientDataSet::close() {
    if (!active()) return;
    // beforeClose still sees the open set and its rows.
    if (beforeClose) beforeClose(*this);
    state_ = DataSetState::Inactive;
    // Emptied with their storage: a set of the year's rows closed at the end
    // of a run leaves nothing behind.
    decltype(rows_)().swap(rows_);
    decltype(deleted_)().swap(deleted_);
    decltype(view_)().swap(view_);
    decltype(buffer_)().swap(buffer_);
    editingRow_ = -1;
    cursor_ = 0;
    eof_ = bof_ = true;
    // Fields of a statement go with it; declared ones stay.
    if (connection && !commandText.empty()) {
        defs_ = declared_;
        forgetNames();
    }
}

int64_t ClientDataSet::execSQL() {
    if (!connection) throw DataSetError(name_ + ": Missing data provider");
    if (commandText.empty()) throw DataSetError(name_ + ": Missing SQL statement");
    // Returns what execute reports, the count of rows the statement touched; the set's rows and
    // state are left alone.
    return connection->database().execute(commandText, params);
}

void ClientDataSet::refresh() {
    // Restores the position by number, not by row: standing on record 5, a reopen that returns 3
    // rows lands on record 3 through setRecNo's clamp.
    int pos = recNo();
    close();
    open();
    if (pos > 0) setRecNo(pos);
}

// ---------------------------------------------------------------------------
// Navigation

void ClientDataSet::rebuildView(int keepRow) {
    view_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        // The filter sees each row's current values; rows that fail it stay in rows_, only hidden.
        if (filter_ && !filter_(RowView(this, &rows_[i]->cur))) continue;
        view_.push_back(int(i));
    }
    if (comparator_ || !sortKeys_.empty()) {
        const std::vector<int> keyIndex = sortKeyIndexes();
        // The sort is stable, so rows equal on every key keep their storage order.
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) { return rowLess(keyIndex, a, b); });
    }
    // keepRow is an index into rows_; when it is still visible the cursor follows it.
    if (keepRow >= 0) {
        auto it = std::find(view_.begin(), view_.end(), keepRow);
        if (it != view_.end()) {
            cursor_ = int(it - view_.begin());
            eof_ = bof_ = false;
            return;
        }
    }
    // Otherwise the cursor keeps its position, clamped to the last visible row, and an empty view
    // sets both eof_ and bof_.
    if (cursor_ >= int(view_.size())) cursor_ = std::max(0, int(view_.size()) - 1);
    eof_ = bof_ = view_.empty();
}

std::vector<int> ClientDataSet::sortKeyIndexes() const {
    std::vector<int> keyIndex;
    for (const SortKey& k : sortKeys_) {
        int i = fieldIndex(k.field);
        // Resolved on each rebuild, so a sort on a field the current definitions lack throws
        // there.
        if (i < 0) throw DataSetError(name_ + ": Field '" + k.field + "' not found");
        keyIndex.push_back(i);
    }
    return keyIndex;
}

bool ClientDataSet::rowLess(const std::vector<int>& keyIndex, int a, int b) const {
    const auto& va = rows_[size_t(a)]->cur;
    const auto& vb = rows_[size_t(b)]->cur;
    // A comparator, when set, decides alone and the sort keys are ignored.
    if (comparator_) return comparator_(RowView(this, &va), RowView(this, &vb));
    for (size_t k = 0; k < sortKeys_.size(); ++k) {
        const Value& x = va[size_t(keyIndex[k])];
        const Value& y = vb[size_t(keyIndex[k])];
        int c;
        // caseInsensitive applies only when both values are text, and upper-cases ASCII letters
        // only.
        if (sortKeys_[k].caseInsensitive && x.isString() && y.isString())
            c = upperAscii(x.asString()).compare(upperAscii(y.asString()));
        else c = Value::compare(x, y);
        if (c != 0) return sortKeys_[k].descending ? c > 0 : c < 0;
    }
    // Rows equal on all keys are not less, which keeps their stable order.
    return false;
}

void ClientDataSet::fireScroll() {
    if (afterScroll) afterScroll(*this);
}

void ClientDataSet::first() {
    requireBrowse();
    cursor_ = 0;
    bof_ = true;
    // bof_ is true on the first row; eof_ is true only when nothing is visible.
    eof_ = view_.empty();
    fireScroll();
}

void ClientDataSet::last() {
    requireBrowse();
    cursor_ = std::max(0, int(view_.size()) - 1);
    // eof_ is set at once, so a loop that tests eof() before reading skips the last row after
    // last().
    eof_ = true;
    bof_ = view_.empty();
    fireScroll();
}

void ClientDataSet::next() {
    requireBrowse();
    if (cursor_ + 1 < int(view_.size())) {
        ++cursor_;
        bof_ = false;
        fireScroll();
    } else {
        // At the last row the cursor stays and no scroll event fires; only eof_ changes, ending a
        // loop of next() calls.
        eof_ = true;
    }
}

void ClientDataSet::prior() {
    requireBrowse();
    if (cursor_ > 0) {
        --cursor_;
        eof_ = false;
        fireScroll();
    } else {
        // Before the first row only bof_ is set; the cursor and the scroll event stay as they
        // were.
        bof_ = true;
    }
}

void ClientDataSet::setRecNo(int n) {
    requireBrowse();
    if (view_.empty()) return;
    // Record numbers start at 1 and are clamped: 0 gives the first row and 99 on three rows the
    // third.
    cursor_ = std::clamp(n, 1, int(view_.size())) - 1;
    eof_ = bof_ = false;
    fireScroll();
}

const std::vector<Value>& ClientDataSet::currentValues() const {
    // Assumes at least one visible row; callers check view_ first.
    return rows_[size_t(view_[size_t(cursor_)])]->cur;
}

const std::vector<Value>& ClientDataSet::rowValues(int visibleIndex) const {
    // Bounds-checked through at(), unlike currentValues.
    return rows_[size_t(view_.at(size_t(visibleIndex)))]->cur;
}

// ---------------------------------------------------------------------------
// Editing

void ClientDataSet::edit() {
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    // Editing an empty set starts an insert instead.
    if (view_.empty()) {
        append();
        return;
    }
    // editingRow_ is the index in rows_, which post uses to find the row whatever the sort.
    editingRow_ = view_[size_t(cursor_)];
    buffer_ = rows_[size_t(editingRow_)]->cur;
    state_ = DataSetState::Edit;
}

void ClientDataSet::append() {
    requireActive();
    // A pending edit or insert is posted before the new buffer replaces it.
    if (state_ != DataSetState::Browse) post();
    buffer_.assign(defs_.size(), Value());
    editingRow_ = -1;
    state_ = DataSetState::Insert;
    // The buffer is all nulls when afterInsert runs, so the handler can fill defaults.
    if (afterInsert) afterInsert(*this);
}

void ClientDataSet::post() {
    requireActive();
    if (state_ == DataSetState::Browse) return;
    try {
        if (beforePost) beforePost(*this);
        for (size_t i = 0; i < defs_.size(); ++i)
            if (defs_[i].required && buffer_[i].isNull())
                throw DataSetError("Field '" + defs_[i].name + "' must have a value");
    } catch (const std::exception& e) {
        // A handler returning true swallows the failure and leaves the set in edit or insert with
        // the buffer kept; otherwise the error is thrown again.
        if (onPostError && onPostError(*this, e)) return;
        throw;
    }
    int stored;
    const bool inserted = state_ == DataSetState::Insert;
    if (inserted) {
        auto row = std::make_unique<Row>();
        row->cur = std::move(buffer_);
        row->state = Row::State::Inserted;
        // Every stored change takes the next sequence number, so applyUpdates can replay changes
        // in the order made.
        row->seq = ++changeSeq_;
        rows_.push_back(std::move(row));
        stored = int(rows_.size()) - 1;
    } else {
        Row& row = *rows_[size_t(editingRow_)];
        // An unchanged buffer leaves the row and its state untouched. A row's first change keeps
        // the values it was loaded with in orig, and later edits do not replace them.
        if (buffer_ != row.cur) {
            if (row.state == Row::State::Unmodified) {
                row.orig = row.cur;
                row.state = Row::State::Modified;
            }
            row.cur = std::move(buffer_);
            row.seq = ++changeSeq_;
        }
        stored = editingRow_;
    }
    buffer_.clear();
    editingRow_ = -1;
    state_ = DataSetState::Browse;
    // Loading many rows costs one step each, not a new view each: without a
    // filter, an appended row goes where the stable sort of the whole view
    // puts it (after its equals, being the last stored; at the end in
    // storage order), and an edited row of a set in storage order stays.
    const bool sorted = comparator_ || !sortKeys_.empty();
    // The fast path needs the view to hold every stored row but the new one. upper_bound places
    // the row after its equals, as a full stable sort would; unsorted, it goes at the end.
    if (inserted && !filter_ && view_.size() == rows_.size() - 1) {
        auto at = view_.end();
        if (sorted) {
            const std::vector<int> keyIndex = sortKeyIndexes();
            at = std::upper_bound(view_.begin(), view_.end(), stored,
                                  [&](int a, int b) { return rowLess(keyIndex, a, b); });
        }
        const auto place = at - view_.begin();
        view_.insert(at, stored);
        cursor_ = int(place);
        eof_ = bof_ = false;
    } else if (!inserted && !filter_ && !sorted && view_.size() == rows_.size() && view_[size_t(stored)] == stored) {
        cursor_ = stored;
        eof_ = bof_ = false;
    } else {
        // Any other case rebuilds the view and keeps the cursor on the stored row if it is still
        // visible.
        rebuildView(stored);
    }
    if (afterPost) afterPost(*this);
}

void ClientDataSet::cancel() {
    // Outside edit or insert nothing happens; an append never posted leaves no row.
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    buffer_.clear();
    editingRow_ = -1;
    state_ = DataSetState::Browse;
}

void ClientDataSet::deleteRecord() {
    requireActive();
    // Deleting during an insert only drops the unposted buffer.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (view_.empty()) throw DataSetError(name_ + ": Cannot perform this operation on an empty dataset");
    int idx = view_[size_t(cursor_)];
    std::unique_ptr<Row> row = std::move(rows_[size_t(idx)]);
    rows_.erase(rows_.begin() + idx);
    // An inserted row disappears without a log entry. Any other row keeps its loaded values in
    // orig, which the WHERE clause of its DELETE uses.
    if (row->state != Row::State::Inserted) {
        if (row->state == Row::State::Unmodified) row->orig = row->cur;
        row->seq = ++changeSeq_;
        deleted_.push_back(std::move(row));
    }
    // The cursor keeps its position, so it lands on the next row or, after the last, on the new
    // last row.
    rebuildView();
    eof_ = view_.empty() ? true : eof_;
}

int ClientDataSet::changeCount() const {
    // Each deleted, inserted or modified row counts once, however many times it was edited.
    int n = int(deleted_.size());
    for (auto& r : rows_)
        if (r->state != Row::State::Unmodified) ++n;
    return n;
}

void ClientDataSet::mergeChangeLog() {
    // Accepts every change as current without writing anything to the database.
    deleted_.clear();
    for (auto& r : rows_) {
        r->state = Row::State::Unmodified;
        r->orig.clear();
    }
}

void ClientDataSet::cancelUpdates() {
    cancel();
    // Restored deleted rows go to the end of rows_, so storage order changes; inserted rows go and
    // modified rows get their loaded values back.
    for (auto& d : deleted_) {
        d->cur = d->orig;
        d->orig.clear();
        d->state = Row::State::Unmodified;
        rows_.push_back(std::move(d));
    }
    deleted_.clear();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const std::unique_ptr<Row>& r) { return r->state == Row::State::Inserted; }),
                rows_.end());
    for (auto& r : rows_)
        if (r->state == Row::State::Modified) {
            r->cur = r->orig;
            r->orig.clear();
            r->state = Row::State::Unmodified;
        }
    rebuildView();
}

// ---------------------------------------------------------------------------
// Applying the change log

std::string ClientDataSet::tableForUpdate() const {
    // An explicit updateTable wins; otherwise the first column with a known source table, and none
    // at all throws.
    if (!updateTable.empty()) return updateTable;
    for (const auto& o : origins_)
        if (!o.empty()) return o;
    throw DataSetError(name_ + ": Unable to resolve the table name for the update");
}

std::string ClientDataSet::ident(const std::string& n) const {
    // Names are quoted only when quoteIdentifiers is set, which keeps their case in SQL.
    if (!quoteIdentifiers) return n;
    return "\"" + n + "\"";
}

bool ClientDataSet::writable(size_t i, const std::string& table) const {
    const FieldDef& d = defs_[i];
    if (!d.inUpdate) return false;
    // A column joined in from another table is not written to this one.
    if (i < origins_.size() && !origins_[i].empty() && !iequalsAscii(origins_[i], table)) return false;
    return true;
}

void ClientDataSet::applyOne(Database& db, Transaction* tx, UpdateKind kind, const Row& row,
                             const std::vector<Value>& values) {
    const std::string table = tableForUpdate();
    Params p;
    std::string sql;
    auto whereClause = [&](const std::vector<Value>& old) {
        // With key fields only they locate the row. Without keys, every writable non-blob column
        // is compared with its original value.
        bool anyKey = std::any_of(defs_.begin(), defs_.end(), [](const FieldDef& d) { return d.inKey; });
        std::string w;
        for (size_t i = 0; i < defs_.size(); ++i) {
            const FieldDef& d = defs_[i];
            if (anyKey ? !d.inKey : (!writable(i, table) || isBlob(d.type))) continue;
            if (!w.empty()) w += " AND ";
            // A null original becomes IS NULL without a parameter, since "= NULL" matches nothing
            // in SQL.
            if (old[i].isNull()) {
                w += ident(d.name) + " IS NULL";
            } else {
                w += ident(d.name) + " = ?";
                // Parameters are pushed in the order of their marks: for an update the SET values
                // come first, then the WHERE values, e.g. UPDATE T SET NOME = ? WHERE ID = ? with
                // [new name, old id].
                p.push_back(old[i]);
            }
        }
        if (w.empty()) throw DataSetError(name_ + ": No key to locate the row for the update");
        return w;
    };
    switch (kind) {
        case UpdateKind::Insert: {
            std::string cols, marks;
            for (size_t i = 0; i < defs_.size(); ++i) {
                // Null values are left out, so the database applies its column defaults.
                if (!writable(i, table) || values[i].isNull()) continue;
                if (!cols.empty()) { cols += ", "; marks += ", "; }
                cols += ident(defs_[i].name);
                marks += "?";
                p.push_back(values[i]);
            }
            if (cols.empty()) throw DataSetError(name_ + ": Nothing to insert");
            sql = "INSERT INTO " + ident(table) + " (" + cols + ") VALUES (" + marks + ")";
            break;
        }
        case UpdateKind::Modify: {
            std::string set;
            for (size_t i = 0; i < defs_.size(); ++i) {
                // Only writable columns whose value differs from the original are set; when none
                // differ no statement runs.
                if (!writable(i, table) || values[i] == row.orig[i]) continue;
                if (!set.empty()) set += ", ";
                set += ident(defs_[i].name) + " = ?";
                p.push_back(values[i]);
            }
            if (set.empty()) return;
            sql = "UPDATE " + ident(table) + " SET " + set;
            sql += " WHERE " + whereClause(row.orig);
            break;
        }
        case UpdateKind::Delete:
            sql = "DELETE FROM " + ident(table) + " WHERE " + whereClause(row.orig);
            break;
    }
    int64_t n = db.execute(sql, p, tx);
    // Zero affected rows means the row was not found by its original values; the DbError goes to
    // the reconcile handler like any database error.
    if (n == 0) throw DbError("Record not found or changed by another user", {}, 0, "");
}

int ClientDataSet::applyUpdates(int maxErrors) {
    requireActive();
    // A pending edit is posted first, so it is part of what gets written.
    if (state_ != DataSetState::Browse) post();
    // With no changes this returns 0 before needing a connection.
    if (changeCount() == 0) return 0;
    if (!connection) throw DataSetError(name_ + ": Missing data provider");
    Database& db = connection->database();

    struct Change {
        Row* row;
        UpdateKind kind;
        uint64_t seq;
    };
    std::vector<Change> log;
    for (auto& d : deleted_) log.push_back({d.get(), UpdateKind::Delete, d->seq});
    for (auto& r : rows_)
        if (r->state == Row::State::Modified) log.push_back({r.get(), UpdateKind::Modify, r->seq});
        else if (r->state == Row::State::Inserted) log.push_back({r.get(), UpdateKind::Insert, r->seq});
    // Replayed in the order last changed: an edit of row B (sequence 2) before a delete of row A
    // (sequence 3) runs the UPDATE first.
    std::sort(log.begin(), log.end(), [](const Change& a, const Change& b) { return a.seq < b.seq; });

    // Inside the caller's transaction the apply runs under a savepoint of
    // its own (named apart, as a reconcile handler may apply another dataset
    // meanwhile), so that whatever ends it early takes back all it wrote and
    // leaves the caller's earlier work alone.
    const bool own = !db.inTransaction();
    Transaction ownTx;
    Transaction* tx = nullptr;
    // The process-wide counter makes every savepoint name different, even across data sets.
    static uint64_t savepoints = 0;
    const std::string savepoint = "CDS_APPLY_" + std::to_string(++savepoints);
    if (own) {
        ownTx = db.startSideTransaction();
        tx = &ownTx;
    } else {
        db.execute("SAVEPOINT " + savepoint);
    }
    auto undo = [&] {
        if (own) {
            ownTx.rollback();
        } else {
            db.execute("ROLLBACK TO SAVEPOINT " + savepoint);
            db.execute("RELEASE SAVEPOINT " + savepoint);
        }
    };

    int errors = 0;
    bool undone = false;
    std::vector<Row*> applied, cancelled;
    try {
        for (const Change& c : log) {
            // A copy, so the handler can change the values for Correct without touching the row
            // first.
            std::vector<Value> values = c.row->cur;
            try {
                applyOne(db, tx, c.kind, *c.row, values);
                applied.push_back(c.row);
            } catch (const DbError& e) {
                ++errors;
                ReconcileAction a =
                    onReconcileError ? onReconcileError(*this, e, c.kind, values) : ReconcileAction::Skip;
                // Merge counts the change as written and takes back its error; Cancel undoes it in
                // memory later; Correct stores the handler's values and leaves the change pending;
                // Skip leaves it pending as it is.
                if (a == ReconcileAction::Merge) {
                    --errors;
                    applied.push_back(c.row);
                } else if (a == ReconcileAction::Cancel) {
                    cancelled.push_back(c.row);
                } else if (a == ReconcileAction::Correct && c.kind != UpdateKind::Delete) {
                    c.row->cur = values;
                }
                // A negative maxErrors never undoes. With 0 the first error undoes the whole apply
                // and nothing counts as written.
                if (maxErrors >= 0 && errors > maxErrors) {
                    undone = true;
                    break;
                }
                // Abort stops the loop, but what was written before it is still committed.
                if (a == ReconcileAction::Abort) break;
            }
        }
        if (undone) {
            undo();
            applied.clear();
        } else if (own) {
            ownTx.commit();
        } else {
            db.execute("RELEASE SAVEPOINT " + savepoint);
        }
    } catch (...) {
        // Anything else (a handler that throws, a lost connection, a value
        // the database layer cannot bind) undoes the whole apply; the change
        // log stays pending as it was.
        try {
            undo();
        } catch (...) {
            // The original failure is the one to report.
        }
        throw;
    }

    // Settle the change log: what was written is no longer pending; a
    // cancelled change is undone in memory.
    auto inList = [](const std::vector<Row*>& l, const Row* r) {
        return std::find(l.begin(), l.end(), r) != l.end();
    };
    // Written deletes leave the log; cancelled deletes return to the end of rows_ with their
    // original values; the rest stay pending.
    std::vector<std::unique_ptr<Row>> keepDeleted;
    for (auto& d : deleted_) {
        if (inList(applied, d.get())) continue;
        if (inList(cancelled, d.get())) {
            d->cur = d->orig;
            d->orig.clear();
            d->state = Row::State::Unmodified;
            rows_.push_back(std::move(d));
            continue;
        }
        keepDeleted.push_back(std::move(d));
    }
    deleted_ = std::move(keepDeleted);
    // Written rows become unmodified; a cancelled insert is dropped and a cancelled edit gets its
    // original values back.
    for (auto it = rows_.begin(); it != rows_.end();) {
        Row* r = it->get();
        if (inList(applied, r)) {
            r->state = Row::State::Unmodified;
            r->orig.clear();
        } else if (inList(cancelled, r)) {
            if (r->state == Row::State::Inserted) {
                it = rows_.erase(it);
                continue;
            }
            r->cur = r->orig;
            r->orig.clear();
            r->state = Row::State::Unmodified;
        }
        ++it;
    }
    // Keeps the current row's index in rows_ when it is still in range; the return value counts
    // errors left after Merge answers.
    int keep = view_.empty() ? -1 : view_[size_t(cursor_)];
    rebuildView(keep < int(rows_.size()) ? keep : -1);
    return errors;
}

// ---------------------------------------------------------------------------
// Filter, index, locate

void ClientDataSet::setFilter(std::function<bool(const RowView&)> predicate) {
    // A pending edit is posted first; while the set is closed the filter is only stored for later
    // opens.
    if (state_ != DataSetState::Inactive && state_ != DataSetState::Browse) post();
    filter_ = std::move(predicate);
    if (active()) {
        rebuildView();
        // The cursor goes to the first visible row without a scroll event.
        cursor_ = 0;
        eof_ = bof_ = view_.empty();
    }
}

void ClientDataSet::clearFilter() { setFilter(nullptr); }

void ClientDataSet::setIndexFieldNames(const std::string& names) {
    indexNames_ = names;
    std::vector<SortKey> keys;
    // Each field sorts ascending and case-sensitive.
    for (auto& n : splitNames(names)) keys.push_back(SortKey{n, false, false});
    setSort(std::move(keys));
    // setSort clears indexNames_, so the names are stored again after it.
    indexNames_ = names;
}

void ClientDataSet::clearIndexDefs() {
    // Only forgets the definitions and the current name; the sort already in force stays.
    indexDefs_.clear();
    indexName_.clear();
}

const IndexDef* ClientDataSet::currentIndex() const {
    for (const IndexDef& d : indexDefs_)
        if (iequalsAscii(d.name, indexName_)) return &d;
    return nullptr;
}

void ClientDataSet::setIndexName(const std::string& name) {
    std::vector<SortKey> keys;
    const IndexDef* def = nullptr;
    // The last definition with the name wins. An empty name clears the sort, and an unknown one
    // throws before anything changes.
    for (const IndexDef& d : indexDefs_)
        if (iequalsAscii(d.name, name)) def = &d;
    if (!name.empty() && !def) throw DataSetError(name_ + ": Index '" + name + "' not found");
    // The index's descending flag applies to every one of its fields.
    if (def)
        for (auto& f : splitNames(def->fields)) keys.push_back(SortKey{f, def->descending, false});
    setSort(std::move(keys));
    indexName_ = name;
}

void ClientDataSet::setSort(std::vector<SortKey> keys) {
    if (state_ != DataSetState::Inactive && state_ != DataSetState::Browse) post();
    sortKeys_ = std::move(keys);
    // Sort keys replace any comparator and forget the index names; the current row stays current
    // where it is visible.
    comparator_ = nullptr;
    indexNames_.clear();
    indexName_.clear();
    if (active()) {
        int keep = view_.empty() ? -1 : view_[size_t(cursor_)];
        rebuildView(keep);
    }
}

void ClientDataSet::setComparator(std::function<bool(const RowView&, const RowView&)> less) {
    sortKeys_.clear();
    indexNames_.clear();
    indexName_.clear();
    // The comparator replaces the sort keys and index names, and the current row is kept as in
    // setSort.
    comparator_ = std::move(less);
    if (active()) {
        int keep = view_.empty() ? -1 : view_[size_t(cursor_)];
        rebuildView(keep);
    }
}

void ClientDataSet::clearSort() { setSort({}); }

namespace {

bool valueMatches(const Value& have, const Value& want, const LocateOptions& opt) {
    // A null matches only a null.
    if (want.isNull() || have.isNull()) return want.isNull() && have.isNull();
    try {
        if (have.isString() && want.isString() && !opt.caseInsensitive) {
            // Texts compared where they stand: a search walks every row.
            const std::string& a = std::get<std::string>(have.storage());
            const std::string& b = std::get<std::string>(want.storage());
            // partialKey means the stored text starts with the searched one: "SAO PAULO" matches
            // "SAO".
            if (opt.partialKey) return a.compare(0, b.size(), b) == 0;
            return a == b;
        }
        if (have.isString()) {
            std::string a = have.asString(), b = want.asString();
            // Only ASCII letters are upper-cased, so "á" and "Á" still differ.
            if (opt.caseInsensitive) {
                a = upperAscii(a);
                b = upperAscii(b);
            }
            if (opt.partialKey) return a.compare(0, b.size(), b) == 0;
            return a == b;
        }
        if (want.isString()) {
            // A text searched in a typed field is read as that field's kind.
            if (have.isDate() || have.isTimestamp()) return Value::compare(have, Value(want.asTimestamp())) == 0;
            if (have.isDouble()) return have.asDouble() == want.asDouble();
            return have.asMoney() == want.asMoney();
        }
        return Value::compare(have, want) == 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool ClientDataSet::locate(const std::string& fields, const std::vector<Value>& values, LocateOptions opt) {
    // A pending edit is posted before the search.
    requireBrowse();
    std::vector<int> idx;
    auto indice = [&](const std::string& n) {
        int i = fieldIndex(n);
        if (i < 0) throw DataSetError(name_ + ": Field '" + n + "' not found");
        idx.push_back(i);
    };
    // A name with no ';' or space is taken whole; otherwise the names are split, e.g.
    // locate("ID;ANO", {7, 3}) needs both values to match on one row.
    if (!fields.empty() && fields.find_first_of("; ") == std::string::npos) {
        // One field, the usual search: its name needs no splitting.
        if (values.size() != 1) throw DataSetError(name_ + ": Locate needs one value per field");
        indice(fields);
    } else {
        auto names = splitNames(fields);
        if (names.size() != values.size()) throw DataSetError(name_ + ": Locate needs one value per field");
        for (auto& n : names) indice(n);
    }
    // The first matching row in view order wins: filtered rows are never found and the sort
    // decides which of several matches. Without a match the cursor does not move.
    for (size_t v = 0; v < view_.size(); ++v) {
        const auto& row = rows_[size_t(view_[v])]->cur;
        bool ok = true;
        for (size_t k = 0; k < idx.size() && ok; ++k) ok = valueMatches(row[size_t(idx[k])], values[k], opt);
        if (ok) {
            cursor_ = int(v);
            eof_ = bof_ = false;
            fireScroll();
            return true;
        }
    }
    return false;
}

std::optional<Value> ClientDataSet::lookup(const std::string& fields, const std::vector<Value>& values,
                                           const std::string& resultField) {
    int save = cursor_;
    bool saveEof = eof_, saveBof = bof_;
    std::optional<Value> out;
    // Uses the default options. The cursor and flags are restored afterwards, but afterScroll has
    // already fired for the found row.
    if (locate(fields, values)) out = fieldByName(resultField).value();
    cursor_ = save;
    eof_ = saveEof;
    bof_ = saveBof;
    return out;
}

// ---------------------------------------------------------------------------
// XML data packet

namespace {

const char* packetType(const FieldDef& d, std::string& subtype) {
    switch (d.type) {
        case FieldType::SmallInt: return "i2";
        case FieldType::Integer: return "i4";
        case FieldType::BigInt: return "i8";
        case FieldType::Numeric: return "fixed";
        case FieldType::Float:
        case FieldType::Double: return "r8";
        case FieldType::Date: return "date";
        case FieldType::Time: return "time";
        case FieldType::Timestamp: return "dateTime";
        case FieldType::Boolean: return "boolean";
        // Text and blob both travel as bin.hex; the subtype tells them apart when read back.
        case FieldType::Text: subtype = "Text"; return "bin.hex";
        case FieldType::Blob: subtype = "Binary"; return "bin.hex";
        default: return "string";
    }
}

FieldType typeFromPacket(const std::string& t, const std::string& sub) {
    if (t == "i2" || t == "ui2") return FieldType::SmallInt;
    if (t == "i4" || t == "ui4") return FieldType::Integer;
    if (t == "i8") return FieldType::BigInt;
    if (t == "fixed" || t == "fixedFMT") return FieldType::Numeric;
    if (t == "r8") return FieldType::Double;
    if (t == "date") return FieldType::Date;
    if (t == "time") return FieldType::Time;
    if (t == "dateTime" || t == "SQLdateTime") return FieldType::Timestamp;
    if (t == "boolean") return FieldType::Boolean;
    // bin.hex without a subtype reads as Blob. Unknown types, "string" included, read as VarChar,
    // so a Char field comes back as VarChar.
    if (t == "bin.hex") return sub == "Binary" || sub.empty() ? FieldType::Blob : FieldType::Text;
    return FieldType::VarChar;
}

std::string packetValue(const Value& v, FieldType t) {
    char b[48];
    switch (t) {
        case FieldType::Date: {
            Date d = v.asDate();
            // A date is written as YYYYMMDD.
            std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
            return b;
        }
        case FieldType::Time: {
            Time x = std::get<Time>(v.storage());
            // Milliseconds come from fraction / 10: a fraction of 12340 writes "123".
            std::snprintf(b, sizeof b, "%02d:%02d:%02d%03d", x.hour, x.minute, x.second, x.fraction / 10);
            return b;
        }
        case FieldType::Timestamp: {
            Timestamp x = v.asTimestamp();
            std::snprintf(b, sizeof b, "%04d%02d%02dT%02d:%02d:%02d%03d", x.date.year, x.date.month, x.date.day,
                          x.time.hour, x.time.minute, x.time.second, x.time.fraction / 10);
            return b;
        }
        case FieldType::Boolean: return v.asBool() ? "TRUE" : "FALSE";
        default: return v.asString();
    }
}

Value valueFromPacket(const std::string& s, FieldType t) {
    switch (t) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        // Numbers go through Value's own text conversion, as for any text put into a typed field.
        case FieldType::BigInt: return Value(Value(s).asInt());
        case FieldType::Numeric: return Value(Money::parse(s));
        case FieldType::Double: return Value(Value(s).asDouble());
        // Only these three spellings are true; any other text, empty included, is false.
        case FieldType::Boolean: return Value(s == "TRUE" || s == "True" || s == "true");
        case FieldType::Date: {
            Date d{};
            // A date needs all three numbers or the load fails.
            if (std::sscanf(s.c_str(), "%4d%2d%2d", &d.year, &d.month, &d.day) != 3)
                throw DataSetError("Invalid date in data packet: " + s);
            return Value(d);
        }
        case FieldType::Time: {
            Time x{};
            int ms = 0;
            // An unreadable time leaves zeros instead of failing; the milliseconds are multiplied
            // back by 10.
            std::sscanf(s.c_str(), "%d:%d:%2d%3d", &x.hour, &x.minute, &x.second, &ms);
            x.fraction = ms * 10;
            return Value(x);
        }
        case FieldType::Timestamp: {
            Timestamp x{};
            int ms = 0;
            int n = std::sscanf(s.c_str(), "%4d%2d%2dT%d:%d:%2d%3d", &x.date.year, &x.date.month, &x.date.day,
                                &x.time.hour, &x.time.minute, &x.time.second, &ms);
            // A timestamp needs at least its date; missing time parts stay zero.
            if (n < 3) throw DataSetError("Invalid date and time in data packet: " + s);
            x.time.fraction = ms * 10;
            return Value(x);
        }
        default: return Value(s);
    }
}

std::string attr(xmlNodePtr n, const char* name) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    // A missing attribute gives an empty string; hasAttr tells that apart from one that is present
    // but empty.
    if (!v) return "";
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

bool hasAttr(xmlNodePtr n, const char* name) {
    return xmlHasProp(n, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

xmlNodePtr child(xmlNodePtr n, const char* name) {
    // A null node gives null, so child(child(root, "A"), "B") is null when either element is
    // missing.
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0) return c;
    return nullptr;
}

bool validUtf8(const std::string& s) {
    size_t pos = 0;
    while (pos < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[pos]);
        if (c < 0x80) { ++pos; continue; }
        size_t before = pos;
        // A non-ASCII byte that decodes to U+FFFD after using only one byte makes the text invalid
        // UTF-8, and it is then read as Windows-1252.
        if (win1252::nextCodePoint(s, pos) == 0xFFFD && pos == before + 1) return false;
    }
    return true;
}

}  // namespace

std::string ClientDataSet::toXml() {
    requireActive();
    // A pending edit is posted first, so the packet holds it.
    if (state_ != DataSetState::Browse) post();
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    doc->standalone = 1;
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "DATAPACKET");
    xmlDocSetRootElement(doc, root);
    xmlNewProp(root, BAD_CAST "Version", BAD_CAST "2.0");
    xmlNodePtr meta = xmlNewChild(root, nullptr, BAD_CAST "METADATA", nullptr);
    xmlNodePtr fields = xmlNewChild(meta, nullptr, BAD_CAST "FIELDS", nullptr);
    for (const FieldDef& d : defs_) {
        xmlNodePtr f = xmlNewChild(fields, nullptr, BAD_CAST "FIELD", nullptr);
        std::string sub;
        const char* t = packetType(d, sub);
        xmlNewProp(f, BAD_CAST "attrname", BAD_CAST d.name.c_str());
        xmlNewProp(f, BAD_CAST "fieldtype", BAD_CAST t);
        if (!sub.empty()) xmlNewProp(f, BAD_CAST "SUBTYPE", BAD_CAST sub.c_str());
        if (d.type == FieldType::Numeric) {
            xmlNewProp(f, BAD_CAST "DECIMALS", BAD_CAST std::to_string(d.scale).c_str());
            // Amount fields always declare a width of 18 with their scale as DECIMALS.
            xmlNewProp(f, BAD_CAST "WIDTH", BAD_CAST "18");
        } else if ((d.type == FieldType::Char || d.type == FieldType::VarChar) && d.size > 0) {
            xmlNewProp(f, BAD_CAST "WIDTH", BAD_CAST std::to_string(d.size).c_str());
        }
        if (d.required) xmlNewProp(f, BAD_CAST "required", BAD_CAST "true");
    }
    xmlNewChild(meta, nullptr, BAD_CAST "PARAMS", nullptr);
    xmlNodePtr rowdata = xmlNewChild(root, nullptr, BAD_CAST "ROWDATA", nullptr);
    // Writes rows_ in storage order, hidden rows included and deleted ones left out; only current
    // values go, so the change log is not kept.
    for (auto& r : rows_) {
        xmlNodePtr row = xmlNewChild(rowdata, nullptr, BAD_CAST "ROW", nullptr);
        for (size_t i = 0; i < defs_.size(); ++i) {
            // A null value is left out as an attribute, and loadFromXml reads a missing attribute
            // back as null.
            if (r->cur[i].isNull()) continue;
            std::string v = packetValue(r->cur[i], defs_[i].type);
            xmlNewProp(row, BAD_CAST defs_[i].name.c_str(), BAD_CAST v.c_str());
        }
    }
    xmlChar* mem = nullptr;
    int size = 0;
    // Serialized as UTF-8 without indentation.
    xmlDocDumpFormatMemoryEnc(doc, &mem, &size, "UTF-8", 0);
    std::string out(reinterpret_cast<const char*>(mem), size_t(size));
    xmlFree(mem);
    xmlFreeDoc(doc);
    return out;
}

void ClientDataSet::loadFromXml(const std::string& xml) {
    // Packets of the product family are often single-byte text under a
    // declaration without encoding; read those as Windows-1252.
    // Through the program's one hardened reading, as every file from outside.
    XmlDocument parsed;
    try {
        // Text that is not valid UTF-8 is parsed as Windows-1252; empty encoding leaves libxml2 to
        // use the declaration or UTF-8.
        parsed = XmlDocument::parseText(xml, {.encoding = validUtf8(xml) ? "" : "WINDOWS-1252", .dropBlanks = true});
    } catch (const XmlError&) {
        throw DataSetError(name_ + ": Invalid XML data packet");
    }
    xmlDocPtr doc = parsed.raw();
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root || std::strcmp(reinterpret_cast<const char*>(root->name), "DATAPACKET") != 0)
        throw DataSetError(name_ + ": Invalid XML data packet");
    xmlNodePtr fields = child(child(root, "METADATA"), "FIELDS");
    // The set closes only after the packet is known to be a data packet, so a rejected packet
    // leaves it as it was.
    if (active()) close();
    defs_.clear();
    for (xmlNodePtr f = fields ? fields->children : nullptr; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE) continue;
        FieldDef d;
        d.name = attr(f, "attrname");
        d.type = typeFromPacket(attr(f, "fieldtype"), attr(f, "SUBTYPE"));
        // WIDTH is kept only for VarChar; DECIMALS is read for any type.
        if (hasAttr(f, "WIDTH") && d.type == FieldType::VarChar) d.size = int(Value(attr(f, "WIDTH")).asInt());
        if (hasAttr(f, "DECIMALS")) d.scale = int(Value(attr(f, "DECIMALS")).asInt());
        d.required = attr(f, "required") == "true";
        defs_.push_back(d);
    }
    // The packet's fields become the declared ones, so a later open() overlays them on its
    // columns.
    declared_ = defs_;
    forgetNames();
    rows_.clear();
    deleted_.clear();
    origins_.assign(defs_.size(), "");
    // Rows are read only when ROWDATA has a ROW element; the loop then takes every element under
    // ROWDATA.
    for (xmlNodePtr r = child(child(root, "ROWDATA"), "ROW") ? child(root, "ROWDATA")->children : nullptr; r;
         r = r->next) {
        if (r->type != XML_ELEMENT_NODE) continue;
        auto row = std::make_unique<Row>();
        // Fields the row does not name stay null; loaded rows are unmodified and the change log
        // starts empty.
        row->cur.resize(defs_.size());
        for (size_t i = 0; i < defs_.size(); ++i)
            if (hasAttr(r, defs_[i].name.c_str()))
                row->cur[i] = valueFromPacket(attr(r, defs_[i].name.c_str()), defs_[i].type);
        rows_.push_back(std::move(row));
    }
    state_ = DataSetState::Browse;
    rebuildView();
    first();
}

void ClientDataSet::saveToFile(const std::string& path) {
    std::string xml = toXml();
    // Written to path plus ".tmp" first and moved over the target only after a full write, so a
    // failed save leaves the existing file as it was.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw DataSetError("Cannot create file \"" + path + "\"");
        out << xml;
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            throw DataSetError("Cannot write file \"" + path + "\"");
        }
    }
    // A failed rename removes the temporary file; every message names the target path, not the
    // temporary one.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw DataSetError("Cannot write file \"" + path + "\"");
    }
}

void ClientDataSet::loadFromFile(const std::string& path) {
    // Read as raw bytes; the encoding is decided in loadFromXml.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataSetError("Cannot open file \"" + path + "\"");
    std::ostringstream s;
    s << in.rdbuf();
    loadFromXml(s.str());
}

}  // namespace plat
