// Table-type record sets: a current record, navigation in index order, seek, edits
// and bookmarks.
//
// Position is kept as a key: the values of the index fields of the current record
// followed by its row id (ties in an index are ordered by row id). Every move asks
// SQLite for the nearest row before or after that key, so the record set stays right
// when rows are added, changed or deleted through it, another record set, or another
// connection. Nulls order before every other value, as in SQLite. A text field of the
// index stands in the key by its sort key (the bytes of its key column, compared as a
// BLOB), so every comparison is SQLite's plain one.
//
// A step always lands beyond the key it started from; a file whose pages are damaged
// can break that, and the walk then ends with error 3043 naming the file instead of
// going round for ever.
//
// A step to the neighbour of key (k1..kn, r) tries, from the innermost field outwards,
// "the same k1..k(j-1) and a field j beyond kj" and takes the first row found; each of
// those queries is a plain index range with ORDER BY ... LIMIT 1. The statements are
// prepared on first use and kept for the life of the record set (until the index is
// changed).

#include "platform/db/sqlite_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace velmorak::db {

using namespace detail;

namespace {

// Equal: the first m columns equal the key. Greater ... NotNull: the first m columns
// equal, column m compared. RowGreater(Equal): the first m columns as one row value
// compared with the key, a single index range when those columns ascend and the key
// has no Null (a row value with a Null compares as unknown).
enum class Cond { Equal = 0, Greater = 1, Less = 2, IsNull = 3, NotNull = 4, RowGreater = 5, RowGreaterEqual = 6 };
constexpr int kConds = 7;

[[noreturn]] void no_current_record() { fail(error_number::no_current_record, "No current record."); }

[[noreturn]] void conversion_error() { fail(data_type_conversion, "Data type conversion error."); }

// A number for a number field: NaN and the infinities are no value a field can hold.
double finite_number(const Value& v) {
    const double d = v.as_double();
    if (!std::isfinite(d)) conversion_error();
    return d;
}

// A value in the form its field stores: text fields hold texts, number fields
// numbers (integers rounded as the runtime rounds), Yes/No fields true/false.
Value to_stored(const Value& v, const FieldDef& f) {
    if (v.is_null()) return v;
    try {
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo:
            return Value(v.as_text());
        case FieldType::Boolean:
            return Value(v.as_bool());
        case FieldType::Integer:
        case FieldType::Long: {
            const double r = std::nearbyint(finite_number(v));
            const double limit = f.type == FieldType::Integer ? 32768.0 : 2147483648.0;
            if (!(r >= -limit && r < limit)) fail(numeric_field_overflow, "Numeric field overflow.");
            return Value(r);
        }
        case FieldType::Single: {
            const double d = finite_number(v);
            if (std::fabs(d) > 3.4028234663852886e38) fail(numeric_field_overflow, "Numeric field overflow.");
            return Value(static_cast<double>(static_cast<float>(d)));
        }
        case FieldType::Double:
        case FieldType::Date:
            return Value(finite_number(v));
        }
    } catch (const RuntimeError& e) {
        if (e.number() == error_number::type_mismatch) conversion_error();
        if (e.number() == error_number::overflow) fail(numeric_field_overflow, "Numeric field overflow.");
        throw;
    }
    return v;
}

// The sort key of a stored text value (Null stays Null), as a key column holds it: a BLOB.
Value key_value(const Value& stored) {
    if (stored.is_null()) return stored;
    return Value::blob(sort_key(stored.as_text()));
}

// The sign of a - b for two numbers, exact also for integers beyond what a double holds
// (a long double holds every 64-bit integer).
int compare_numbers(const Value& a, const Value& b) {
    const auto exact = [](const Value& v) {
        if (const std::optional<std::int64_t> whole = v.whole_integer()) return static_cast<long double>(*whole);
        return static_cast<long double>(v.as_double());
    };
    const long double x = exact(a), y = exact(b);
    return (x > y) - (x < y);
}

int compare_bytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return (c > 0) - (c < 0);
}

// SQLite's NOCASE: bytes compared with ASCII letters folded to lower case.
int compare_nocase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return x < y ? -1 : 1;
    }
    return (a.size() > n) - (b.size() > n);
}

// What a bookmark keeps of its record: a 64-bit FNV-1a hash of values in their stored
// form, each with its kind, never 0 (0 stands for "not known").
class RecordDigest {
public:
    void add(const Value& v) {
        if (v.is_null()) {
            byte(0);
        } else if (v.is_text() || v.is_blob()) {
            byte(1);
            const std::string_view t = v.text_view();
            number(t.size());
            for (const char c : t) byte(static_cast<unsigned char>(c));
        } else if (v.is_bool()) {
            byte(v.as_bool() ? 3 : 2);
        } else {
            byte(4);
            const double d = v.as_double();
            std::uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            number(bits);
        }
    }
    std::uint64_t value() const { return hash_ != 0 ? hash_ : 1; }

private:
    void byte(unsigned char b) { hash_ = (hash_ ^ b) * 1099511628211ull; }
    void number(std::uint64_t n) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(n >> (8 * i)));
    }
    std::uint64_t hash_ = 14695981039346656037ull;
};

// A move that went back to a record already passed. The records come in SQLite's order,
// which the layer compares in, so only damage SQLite's own check finds makes them come
// otherwise: the file is called damaged only then. Where SQLite finds it whole the walk
// still cannot go on, and says so without calling the file damaged.
[[noreturn]] void went_back(sqlite3* db, const std::string& table) {
    const std::string fault = integrity_check_fault(db);
    if (!fault.empty())
        fail(disk_or_io_error, "The database file '" + file_of(db) +
                                   "' is damaged: its records do not come in order (a move went back to a record "
                                   "already passed; " +
                                   fault + ").");
    fail(error_number::database_error, "VELMORAK could not read the records of the table '" + table +
                                           "' of the database file '" + file_of(db) +
                                           "' in order; SQLite finds the file sound.");
}

}  // namespace

struct Recordset::Impl : StatementOwner {
    std::shared_ptr<Connection> conn;
    std::shared_ptr<const TableInfo> table;
    std::uint64_t table_generation = 0;  // the connection's schema generation it was read at
    std::uint64_t keys_checked_at = 0;   // the connection's keys generation of the last check
    std::string index_name;           // "" for natural order
    std::vector<int> order_fields;    // field positions of the index, then -1 for the row id
    std::vector<bool> order_desc;
    std::vector<bool> order_keyed;    // per position: compared by the field's sort key
    std::string select_list;          // rowid, "f1", "f2", ..., then the index's key columns
    std::vector<int> key_select;      // per field: its key column's place in select_list, or -1
    std::string quoted_table;

    enum class Pos { BeforeFirst, OnRow, AfterLast };
    Pos pos = Pos::BeforeFirst;
    bool bof_flag = true, eof_flag = true;
    bool row_deleted = false;         // the current row is gone; its key still marks the place
    std::int64_t rowid = 0;
    std::vector<Value> values;
    std::vector<Value> row_keys;  // per field of the index: its key column as read with the row
    std::vector<Value> key;
    std::uint64_t loaded_generation = 0;
    bool no_match_flag = false;

    enum class Mode { None, Edit, Add };
    Mode mode = Mode::None;
    std::vector<Value> buffer;
    std::int64_t edit_rowid = 0;
    // The record as edit() read it: update() writes only if the file still holds it.
    std::vector<Value> edit_base;
    std::optional<std::int64_t> last_modified_row;

    std::unique_ptr<Statement> insert, update, remove, count;
    // The statements that read a row by its rowid, by the columns they read (select_list):
    // a record set that leaves its index and comes back to it, as ADD EVENT does, reads
    // with the statement made before (making one costs about 0.4 M instructions).
    std::map<std::string, Statement, std::less<>> by_rowid;
    std::unordered_map<int, Statement> nav;

    ~Impl() override {
        if (conn) conn->remove_owner(this);
    }
    void release_statements() override {
        by_rowid.clear();
        insert.reset();
        update.reset();
        remove.reset();
        count.reset();
        nav.clear();
    }

    sqlite3* h() const { return conn->handle(); }
    std::size_t field_count() const { return table->fields.size(); }
    std::size_t key_length() const { return order_fields.size(); }

    int field_or_fail(std::string_view name) const {
        const int i = table->field_position(name);
        if (i < 0) field_not_found(file_of(conn->db), table->name, name);
        return i;
    }

    std::string column(std::size_t k) const {
        if (order_fields[k] < 0) return "rowid";
        const auto f = static_cast<std::size_t>(order_fields[k]);
        return quote(order_keyed[k] ? table->key_columns[f] : table->fields[f].name);
    }
    FieldType column_type(std::size_t k) const {
        return order_fields[k] < 0 ? FieldType::Long : table->fields[static_cast<std::size_t>(order_fields[k])].type;
    }

    void set_table(std::shared_ptr<const TableInfo> info) {
        table = std::move(info);
        table_generation = conn->schema_generation;
        quoted_table = quote(table->name);
        release_statements();
        loaded_generation = 0;  // the current row is read again with the new columns
    }

    // The columns a row is read with: the fields, then the sort keys the index holds.
    void build_select_list() {
        select_list = "rowid";
        for (const auto& f : table->fields) select_list += ", " + quote(f.name);
        key_select.assign(field_count(), -1);
        int column = static_cast<int>(field_count()) + 1;
        for (std::size_t k = 0; k < key_length(); ++k) {
            if (!order_keyed[k]) continue;
            const auto f = static_cast<std::size_t>(order_fields[k]);
            if (key_select[f] >= 0) continue;
            select_list += ", " + quote(table->key_columns[f]);
            key_select[f] = column++;
        }
        for (auto& [columns, statement] : by_rowid) statement.reset();  // none left reading
        nav.clear();
    }

    // The table as the file now defines it (another connection, or this one, may have
    // added key columns): statements are made again for it.
    void follow_table() {
        auto fresh = conn->table(table->name);
        if (!fresh || fresh == table) {
            table_generation = conn->schema_generation;
            return;
        }
        set_table(fresh);
        const IndexInfo* ix = index_name.empty() ? nullptr : table->find_index(index_name);
        const std::vector<Value> kept = key;
        const bool same_order = ix != nullptr || index_name.empty();
        set_order(ix);  // an index gone since: the stored order, from the record's values
        if (same_order) key = kept;
    }

    void set_order(const IndexInfo* ix) {
        order_fields.clear();
        order_desc.clear();
        order_keyed.clear();
        if (ix) {
            order_fields = ix->columns;
            order_desc = ix->descending;
            order_keyed = ix->keyed;
            index_name = ix->def.name;
        } else {
            index_name.clear();
        }
        order_fields.push_back(-1);
        order_desc.push_back(false);
        order_keyed.push_back(false);
        build_select_list();
        // The place in the new index, from the current record's values (the last ones
        // known when it was deleted since).
        if (pos == Pos::OnRow) key = key_of(values, {}, rowid);
    }

    std::vector<Value> key_of(const std::vector<Value>& row, const std::vector<Value>& keys, std::int64_t id) const {
        std::vector<Value> k;
        k.reserve(key_length());
        for (std::size_t i = 0; i < key_length(); ++i) {
            const int f = order_fields[i];
            const auto field = static_cast<std::size_t>(f);
            if (f < 0)
                k.push_back(Value::stored_integer(id));
            else if (field >= row.size()) k.emplace_back();  // a table made again with more fields
            else if (!order_keyed[i]) k.push_back(row[field]);
            // The key as the file holds it, or made from the text when none was read.
            else if (field < keys.size() && !keys[field].is_null()) k.push_back(keys[field]);
            else k.push_back(key_value(row[field]));
        }
        return k;
    }

    // The sign of a - b for one position's values in the column's own order (before
    // the index's direction); nullopt where the column compares in a way of another
    // program's that this layer does not know.
    // SQLite's order of kinds: Null, then numbers, texts and BLOBs; BLOBs by their bytes.
    std::optional<int> compare_position(std::size_t k, const Value& a, const Value& b) const {
        auto rank = [](const Value& v) { return v.is_null() ? 0 : v.is_text() ? 2 : v.is_blob() ? 3 : 1; };
        if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
        if (a.is_null()) return 0;
        if (a.is_number() || a.is_bool()) return compare_numbers(a, b);
        const std::string_view ta = a.text_view(), tb = b.text_view();
        if (a.is_blob() || order_fields[k] < 0 || order_keyed[k]) return compare_bytes(ta, tb);
        switch (table->orders[static_cast<std::size_t>(order_fields[k])]) {
        case ColumnOrder::Binary: return compare_bytes(ta, tb);
        case ColumnOrder::NoCase: return compare_nocase(ta, tb);
        case ColumnOrder::Other: break;
        }
        return std::nullopt;
    }

    // The sign of a - b in index order; nullopt when it cannot be told.
    std::optional<int> compare_keys(const std::vector<Value>& a, const std::vector<Value>& b) const {
        for (std::size_t k = 0; k < key_length(); ++k) {
            const std::optional<int> c = compare_position(k, a[k], b[k]);
            if (!c) return std::nullopt;
            if (*c != 0) return order_desc[k] ? -*c : *c;
        }
        return 0;
    }

    // A step from `from` must land beyond it; on a damaged file it may not.
    void check_step(const std::vector<Value>& from, bool forward) const {
        const std::optional<int> c = compare_keys(key, from);
        if (c && (forward ? *c <= 0 : *c >= 0)) went_back(conn->db, table->name);
    }

    // The rows after "m key values equal, then column m beyond key[m]" in the given
    // direction; Cond::Equal: all rows whose first m columns equal the key.
    Statement& nav_statement(std::size_t m, Cond cond, bool forward) {
        const int id = (static_cast<int>(m) * kConds + static_cast<int>(cond)) * 2 + (forward ? 1 : 0);
        auto it = nav.find(id);
        if (it != nav.end()) return it->second;
        std::string sql = "SELECT " + select_list + " FROM " + quoted_table;
        std::string where;
        int param = 1;
        std::size_t order_from = m;
        if (cond == Cond::RowGreater || cond == Cond::RowGreaterEqual) {
            std::string columns, params;
            for (std::size_t k = 0; k < m; ++k) {
                columns += (k ? ", " : "") + column(k);
                params += (k ? ", ?" : "?") + std::to_string(param++);
            }
            where = "(" + columns + ")" + (cond == Cond::RowGreater ? " > " : " >= ") + "(" + params + ")";
            order_from = 0;
        } else {
            for (std::size_t k = 0; k < m; ++k)
                where += (where.empty() ? "" : " AND ") + column(k) + " IS ?" + std::to_string(param++);
        }
        if (cond != Cond::Equal && cond != Cond::RowGreater && cond != Cond::RowGreaterEqual) {
            std::string c = column(m);
            switch (cond) {
            case Cond::Greater: c += " > ?" + std::to_string(param++); break;
            case Cond::Less: c += " < ?" + std::to_string(param++); break;
            case Cond::IsNull: c += " IS NULL"; break;
            case Cond::NotNull: c += " IS NOT NULL"; break;
            default: break;
            }
            where += (where.empty() ? "" : " AND ") + c;
        }
        if (!where.empty()) sql += " WHERE " + where;
        std::string order;
        for (std::size_t k = order_from; k < key_length(); ++k) {
            const bool desc = order_desc[k] == forward;  // forward: the index's own direction
            order += (order.empty() ? "" : ", ") + column(k) + (desc ? " DESC" : " ASC");
        }
        if (!order.empty()) sql += " ORDER BY " + order;
        sql += " LIMIT 1";
        return nav.emplace(id, Statement(h(), sql)).first->second;
    }

    // A position's value bound as the kind it was read in, so that SQLite compares it with
    // the stored values as it orders them (a key column another program wrote a number into
    // holds a number; a BLOB in a number field stays a BLOB).
    void bind_position(Statement& s, int param, std::size_t i, const Value& v) {
        if (order_fields[i] < 0) {
            const std::optional<std::int64_t> whole = v.whole_integer();
            s.bind(param, whole ? *whole : static_cast<std::int64_t>(v.as_double()));
        } else {
            s.bind_value(param, v, order_keyed[i] ? FieldType::Double : column_type(i));
        }
    }

    void bind_key(Statement& s, const std::vector<Value>& k, std::size_t count, int first_param = 1) {
        for (std::size_t i = 0; i < count; ++i) bind_position(s, first_param + static_cast<int>(i), i, k[i]);
    }

    void take_row(Statement& s) {
        rowid = s.column_int(0);
        values.resize(field_count());
        row_keys.resize(field_count());
        for (std::size_t i = 0; i < field_count(); ++i) {
            values[i] = s.column_value(static_cast<int>(i) + 1, table->fields[i].type);
            if (const int k = key_select[i]; k >= 0) row_keys[i] = s.column_value(k, FieldType::Double);
        }
        key = key_of(values, row_keys, rowid);
        // A Yes/No stands in the key as SQLite stores it (another program's 1 for True sorts
        // after 0, where the field reads it as -1).
        for (std::size_t k = 0; k + 1 < key_length(); ++k) {
            const int f = order_fields[k];
            if (f >= 0 && !order_keyed[k] && table->fields[static_cast<std::size_t>(f)].type == FieldType::Boolean)
                key[k] = s.column_value(f + 1, FieldType::Double);
        }
        pos = Pos::OnRow;
        row_deleted = false;
        bof_flag = eof_flag = false;
        loaded_generation = conn->generation;
    }

    bool run_nav(std::size_t m, Cond cond, bool forward, const std::vector<Value>& k) {
        Statement& s = nav_statement(m, cond, forward);
        s.reset();
        bind_key(s, k, m);
        if (cond == Cond::Greater || cond == Cond::Less) bind_position(s, static_cast<int>(m) + 1, m, k[m]);
        const bool found = s.step();
        if (found) take_row(s);
        s.reset();
        return found;
    }

    // The first row (in the direction) whose first m columns equal the key.
    bool first_equal(const std::vector<Value>& k, std::size_t m, bool forward) {
        return run_nav(m, Cond::Equal, forward, k);
    }

    // Whether the first m columns can be compared as one row value (see Cond).
    bool row_value_ok(const std::vector<Value>& k, std::size_t m) const {
        for (std::size_t j = 0; j < m; ++j)
            if (order_desc[j] || k[j].is_null()) return false;
        return true;
    }

    // The nearest row beyond every row whose first m columns equal the key.
    bool beyond(const std::vector<Value>& k, std::size_t m, bool forward) {
        if (forward && row_value_ok(k, m)) return run_nav(m, Cond::RowGreater, true, k);
        for (std::size_t j = m; j-- > 0;) {
            const bool larger = forward != static_cast<bool>(order_desc[j]);
            if (larger) {
                if (run_nav(j, k[j].is_null() ? Cond::NotNull : Cond::Greater, forward, k)) return true;
            } else if (!k[j].is_null()) {
                if (run_nav(j, Cond::Less, forward, k)) return true;
                if (run_nav(j, Cond::IsNull, forward, k)) return true;
            }
        }
        return false;
    }

    // No row found in a direction: off that end (and off both when the table is empty).
    void off_end(bool forward) {
        const bool empty = !first_equal({}, 0, true);  // (may load the first row; the state is reset below)
        pos = forward ? Pos::AfterLast : Pos::BeforeFirst;
        row_deleted = false;
        eof_flag = forward || empty;
        bof_flag = !forward || empty;
    }

    // Brings the current row up to date after changes made elsewhere.
    void refresh() {
        if (pos != Pos::OnRow || row_deleted || loaded_generation == conn->generation) return;
        Statement& s = row_statement();
        s.reset();
        s.bind(1, rowid);
        if (s.step()) {
            take_row(s);
        } else {
            row_deleted = true;
            loaded_generation = conn->generation;
        }
        s.reset();
    }

    // The fields of the row a stepped row_statement() stands on.
    std::vector<Value> row_values(Statement& s) const {
        std::vector<Value> row(field_count());
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = s.column_value(static_cast<int>(i) + 1, table->fields[i].type);
        return row;
    }

    Statement& row_statement() {
        if (const auto it = by_rowid.find(select_list); it != by_rowid.end()) return it->second;
        return by_rowid
            .try_emplace(select_list, h(), "SELECT " + select_list + " FROM " + quoted_table + " WHERE rowid = ?1")
            .first->second;
    }

    bool on_live_row() const { return pos == Pos::OnRow && !row_deleted; }

    // Rows other programs added or changed get their sort keys before anything is read.
    void check_keys() {
        conn->poll_external_changes();
        if (keys_checked_at == conn->keys_generation) return;
        conn->check_keys(*table);
        keys_checked_at = conn->keys_generation;
    }

    void begin_move() {
        h();
        mode = Mode::None;
        check_keys();
        refresh();
    }

    // One record on in the direction; from before the first or after the last record,
    // the first or last one.
    void step(bool forward) {
        ReadScope read(*conn);
        begin_move();
        if (pos == (forward ? Pos::AfterLast : Pos::BeforeFirst)) no_current_record();
        bool found = false;
        if (pos == (forward ? Pos::BeforeFirst : Pos::AfterLast)) {
            found = first_equal({}, 0, forward);
        } else {
            const std::vector<Value> from = key;
            found = beyond(from, key_length(), forward);
            if (found) check_step(from, forward);
        }
        if (!found) off_end(forward);
    }

    // The stored form of a text value at position i of the key: its sort key where the
    // index holds one.
    Value position_value(std::size_t i, const Value& stored) const {
        return order_keyed[i] ? key_value(stored) : stored;
    }

    // The bookmark of a record, keeping what it holds: all its fields, and the fields
    // of the table's primary index (0 for a table without one).
    Bookmark mark_of(std::int64_t row_id, const std::vector<Value>& row) const {
        Bookmark mark{table->name, row_id, table->table_id, conn->identity};
        RecordDigest all;
        for (const Value& v : row) all.add(v);
        mark.digest = all.value();
        mark.key_digest = key_digest_of(row);
        return mark;
    }
    std::uint64_t key_digest_of(const std::vector<Value>& row) const {
        for (const auto& ix : table->indexes) {
            if (!ix.def.primary) continue;
            RecordDigest key;
            for (const int c : ix.columns)
                key.add(static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : Value());
            return key.value();
        }
        return 0;
    }

    bool this_table(const Bookmark& mark) const {
        return iequals(mark.table, table->name) && mark.table_id == table->table_id;
    }

    // Where a bookmark leads (see BookmarkPlace); with `take`, a record it leads to
    // becomes the current record. `strict` (place_of) checks the record's primary key also
    // in the file known by its identity; otherwise (go_to) only in a file that may not be
    // the one read.
    BookmarkPlace locate(const Bookmark& mark, bool take, bool strict) {
        // The table as the file defines it now (the file may have been opened afresh).
        if (table_generation != conn->schema_generation) follow_table();
        const FileRelation relation = relation_of(mark.file, conn->identity);
        if (relation == FileRelation::other) return BookmarkPlace::other_file;
        // The file as it was opened when the bookmark was taken: for certain, or as far
        // as a file system without birth times tells.
        const bool known_file = relation == FileRelation::same || mark.file == conn->identity;
        if (!this_table(mark)) {
            const auto other = conn->table(mark.table);
            if (other && other->table_id == mark.table_id) return BookmarkPlace::other_table;
            return known_file ? BookmarkPlace::deleted_table : BookmarkPlace::replaced_file;
        }
        Statement& s = row_statement();
        s.reset();
        s.bind(1, mark.row);
        if (!s.step()) {
            s.reset();
            return known_file ? BookmarkPlace::record_gone : BookmarkPlace::replaced_file;
        }
        const std::vector<Value> row = row_values(s);
        BookmarkPlace place = BookmarkPlace::record;
        if (known_file && (!strict || mark.digest == 0)) {
            // An editor's bookmark stays valid across its own saves; a list's leads to its
            // row in the file it was read from.
        } else if (mark.key_digest != 0) {
            // The record is the one read while it keeps the primary key it was read with,
            // whether or not the file is provably the one read: the same event, however
            // its other fields were saved since; a row that is another person's now is not.
            if (mark.key_digest != key_digest_of(row)) place = BookmarkPlace::other_event;
        } else if (mark.digest == 0) {
            // A bookmark of a list keeps nothing of its record: it leads only in its file.
            if (!known_file) place = BookmarkPlace::replaced_file;
        } else if (relation != FileRelation::same && mark_of(mark.row, row).digest != mark.digest) {
            // A table without a primary index: in a file that may not be the one read, only
            // a record that holds exactly what was read is the one read.
            place = BookmarkPlace::other_event;
        }
        if (place == BookmarkPlace::record && take) take_row(s);
        s.reset();
        return place;
    }

    // The records bookmarks lead to (see Recordset::delete_as_shown) deleted, each where
    // `as_shown` finds in it what the user was shown; in one unit that no other
    // connection writes into.
    std::vector<DeleteOutcome> delete_as_shown(Recordset& self, std::span<const Bookmark> marks,
                                               const std::function<bool(const Recordset&, std::size_t)>& as_shown) {
        Atomic unit(h(), true);
        std::vector<DeleteOutcome> outcomes;
        outcomes.reserve(marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            begin_move();
            if (locate(marks[i], true, true) != BookmarkPlace::record) {
                outcomes.push_back(DeleteOutcome::not_there);
            } else if (as_shown && !as_shown(self, i)) {
                outcomes.push_back(DeleteOutcome::changed);
            } else {
                self.delete_record();
                outcomes.push_back(DeleteOutcome::deleted);
            }
        }
        unit.commit();
        return outcomes;
    }
};

Recordset::Recordset(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Recordset::~Recordset() = default;

std::unique_ptr<Recordset> Database::open_table(std::string_view name) {
    auto conn = connection_of(*this);
    conn->handle();
    auto info = conn->table(name);
    if (!info) {
        if (const std::string other = detail::other_object_named(conn->db, name); !other.empty())
            fail(error_number::object_not_found, "\"" + std::string(name) + "\" in the database file '" +
                                                     file_of(conn->db) + "' is " + other +
                                                     ", not a table: another program made it.");
        object_not_found(name, file_of(conn->db));
    }
    auto impl = std::make_unique<Recordset::Impl>();
    impl->conn = conn;
    conn->add_owner(impl.get());
    impl->set_table(info);
    impl->set_order(nullptr);
    std::unique_ptr<Recordset> rs(new Recordset(std::move(impl)));
    rs->move_first();
    return rs;
}

const std::string& Recordset::table_name() const { return impl_->table->name; }
const std::vector<FieldDef>& Recordset::fields() const { return impl_->table->fields; }

void Recordset::set_index(std::string_view index_name) {
    Impl& d = *impl_;
    d.h();
    d.mode = Impl::Mode::None;
    if (index_name.empty()) {
        d.set_order(nullptr);
        return;
    }
    d.follow_table();
    const IndexInfo* ix = d.table->find_index(index_name);
    if (!ix) fail(error_number::object_not_found, "'" + std::string(index_name) + "' isn't an index in this table.");
    d.set_order(ix);
}

const std::string& Recordset::index() const { return impl_->index_name; }

void Recordset::seek(SeekOp op, const std::vector<Value>& keys) {
    Impl& d = *impl_;
    ReadScope read(*d.conn);
    d.h();
    if (d.index_name.empty()) fail(no_current_index, "Operation invalid without a current index.");
    const std::size_t fields = d.key_length() - 1;
    if (keys.empty() || keys.size() > fields) fail(invalid_argument, "Invalid argument.");
    d.begin_move();
    std::vector<Value> k;
    k.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        k.push_back(d.position_value(i, to_stored(keys[i], d.table->fields[static_cast<std::size_t>(d.order_fields[i])])));
    const std::size_t m = k.size();
    bool found = false;
    switch (op) {
    case SeekOp::Equal: found = d.first_equal(k, m, true); break;
    case SeekOp::GreaterEqual:
        found = d.row_value_ok(k, m) ? d.run_nav(m, Cond::RowGreaterEqual, true, k)
                                     : d.first_equal(k, m, true) || d.beyond(k, m, true);
        break;
    case SeekOp::Greater: found = d.beyond(k, m, true); break;
    case SeekOp::LessEqual: found = d.first_equal(k, m, false) || d.beyond(k, m, false); break;
    case SeekOp::Less: found = d.beyond(k, m, false); break;
    }
    d.no_match_flag = !found;
    if (!found) {
        d.pos = Impl::Pos::AfterLast;
        d.row_deleted = false;
        d.eof_flag = true;
        d.bof_flag = false;
    }
}

bool Recordset::no_match() const { return impl_->no_match_flag; }

void Recordset::move_first() {
    Impl& d = *impl_;
    ReadScope read(*d.conn);
    d.begin_move();
    if (!d.first_equal({}, 0, true)) d.off_end(true);
}

void Recordset::move_last() {
    Impl& d = *impl_;
    ReadScope read(*d.conn);
    d.begin_move();
    if (!d.first_equal({}, 0, false)) d.off_end(false);
}

void Recordset::move_next() { impl_->step(true); }

void Recordset::move_previous() { impl_->step(false); }

bool Recordset::bof() const { return impl_->bof_flag; }
bool Recordset::eof() const { return impl_->eof_flag; }

long Recordset::record_count() const {
    Impl& d = *impl_;
    if (!d.count) d.count = std::make_unique<Statement>(d.h(), "SELECT count(*) FROM " + d.quoted_table);
    d.h();
    d.count->reset();
    d.count->step();
    const long n = static_cast<long>(d.count->column_int(0));
    d.count->reset();
    return n;
}

Value Recordset::get(std::string_view field) const {
    Impl& d = *impl_;
    d.h();
    const int i = d.field_or_fail(field);
    if (d.mode != Impl::Mode::None) return d.buffer[static_cast<std::size_t>(i)];
    d.refresh();
    if (!d.on_live_row()) no_current_record();
    return d.values[static_cast<std::size_t>(i)];
}

void Recordset::set(std::string_view field, const Value& value) {
    Impl& d = *impl_;
    d.h();
    if (d.mode == Impl::Mode::None)
        fail(error_number::update_without_edit, "Update or CancelUpdate without AddNew or Edit.");
    const int i = d.field_or_fail(field);
    d.buffer[static_cast<std::size_t>(i)] = to_stored(value, d.table->fields[static_cast<std::size_t>(i)]);
}

Recordset::FieldPosition Recordset::field_position(std::string_view field) const {
    const Impl& d = *impl_;
    d.h();
    return {static_cast<std::size_t>(d.field_or_fail(field))};
}

void Recordset::set(FieldPosition field, const Value& value) {
    Impl& d = *impl_;
    d.h();
    if (d.mode == Impl::Mode::None)
        fail(error_number::update_without_edit, "Update or CancelUpdate without AddNew or Edit.");
    if (field.index >= d.field_count())
        field_not_found(file_of(d.conn->db), d.table->name, "number " + std::to_string(field.index + 1));
    d.buffer[field.index] = to_stored(value, d.table->fields[field.index]);
}

void Recordset::edit() {
    Impl& d = *impl_;
    d.begin_move();
    if (!d.on_live_row()) no_current_record();
    d.buffer = d.values;
    d.edit_base = d.values;
    d.edit_rowid = d.rowid;
    d.mode = Impl::Mode::Edit;
}

void Recordset::add_new() {
    Impl& d = *impl_;
    d.h();
    d.buffer.assign(d.field_count(), Value());
    d.mode = Impl::Mode::Add;
}

void Recordset::update() {
    Impl& d = *impl_;
    sqlite3* h = d.h();
    if (d.mode == Impl::Mode::None)
        fail(error_number::update_without_edit, "Update or CancelUpdate without AddNew or Edit.");
    if (d.table_generation != d.conn->schema_generation) d.follow_table();
    const auto& fields = d.table->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Value& v = d.buffer[i];
        // A text another program stored longer than its field, which this edit leaves as
        // read, is written back as it was: only a value the edit sets must fit its field.
        const bool as_read = d.mode == Impl::Mode::Edit && i < d.edit_base.size() && d.edit_base[i] == v;
        if (fields[i].type == FieldType::Text && v.is_text() && !as_read &&
            char_count(v.as_text()) > static_cast<std::size_t>(fields[i].size))
            fail(error_number::field_too_small,
                 "The field is too small to accept the amount of data you attempted to add. "
                 "Try inserting or pasting less data.");
    }
    for (const auto& ix : d.table->indexes)
        if (ix.def.primary)
            for (int c : ix.columns)
                if (d.buffer[static_cast<std::size_t>(c)].is_null())
                    fail(index_null, "Index or primary key cannot contain a Null value.");
    const int n = static_cast<int>(fields.size());
    // The columns written: every field, then the sort key of each field that has one.
    auto bind_row = [&](Statement& s) {
        int param = 1;
        for (int i = 0; i < n; ++i) s.bind_value(param++, d.buffer[static_cast<std::size_t>(i)], fields[static_cast<std::size_t>(i)].type);
        std::string key;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (d.table->key_columns[f].empty()) continue;
            const Value& v = d.buffer[f];
            if (v.is_null()) {
                s.bind_null(param++);
                continue;
            }
            key.clear();
            append_sort_key(v.as_text(), key);
            s.bind_blob(param++, key);
        }
        return param;
    };
    auto written_columns = [&] {
        std::vector<std::string> columns;
        for (const auto& f : fields) columns.push_back(quote(f.name));
        for (const auto& k : d.table->key_columns)
            if (!k.empty()) columns.push_back(quote(k));
        return columns;
    };
    if (d.mode == Impl::Mode::Add) {
        if (!d.insert) {
            const std::vector<std::string> columns = written_columns();
            std::string cols, params;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                cols += (i ? ", " : "") + columns[i];
                params += (i ? ", ?" : "?") + std::to_string(i + 1);
            }
            d.insert = std::make_unique<Statement>(h, "INSERT INTO " + d.quoted_table + " (" + cols + ") VALUES (" + params + ")");
        }
        Statement& s = *d.insert;
        s.reset();
        bind_row(s);
        s.run();
        s.reset();
        d.last_modified_row = sqlite3_last_insert_rowid(h);
        d.mode = Impl::Mode::None;
        d.conn->changed();
        return;
    }
    if (!d.update) {
        const std::vector<std::string> columns = written_columns();
        std::string sets;
        for (std::size_t i = 0; i < columns.size(); ++i) sets += (i ? ", " : "") + columns[i] + " = ?" + std::to_string(i + 1);
        d.update = std::make_unique<Statement>(
            h, "UPDATE " + d.quoted_table + " SET " + sets + " WHERE rowid = ?" + std::to_string(columns.size() + 1));
    }
    // The check that the record is still as edit() read it and the write are one unit:
    // no other connection can write in between.
    Atomic atomic(h);
    {
        Statement& r = d.row_statement();
        r.reset();
        r.bind(1, d.edit_rowid);
        const bool there = r.step();
        bool same = there;
        for (std::size_t i = 0; there && i < fields.size(); ++i)
            if (!(r.column_value(static_cast<int>(i) + 1, fields[i].type) == d.edit_base[i])) same = false;
        r.reset();
        if (!there) {
            d.mode = Impl::Mode::None;
            d.conn->changed();
            no_current_record();  // the row was deleted meanwhile
        }
        if (!same) {
            d.loaded_generation = 0;  // once the edit is cancelled, the record reads afresh
            fail(data_changed,
                 "The data has been changed by another user since this record was read; nothing was written. "
                 "Read the record again and make the change once more.");
        }
    }
    Statement& s = *d.update;
    s.reset();
    const int row_param = bind_row(s);
    s.bind(row_param, d.edit_rowid);
    s.run();
    s.reset();
    // A text changed while its key stayed the same (only its case changed): the table's
    // trigger takes that for a change by another program and clears the key; put it back.
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::string& key_column = d.table->key_columns[f];
        const Value& now = d.buffer[f];
        const Value& before = d.edit_base[f];
        if (key_column.empty() || now.is_null() || before.is_null() || before == now) continue;
        const Value key = key_value(now);
        if (!(key_value(before) == key)) continue;
        Statement fix(h, "UPDATE " + d.quoted_table + " SET " + quote(key_column) + " = ?1 WHERE rowid = ?2");
        fix.bind_blob(1, key.as_text()).bind(2, d.edit_rowid).run();
    }
    atomic.commit();
    d.last_modified_row = d.edit_rowid;
    d.mode = Impl::Mode::None;
    d.conn->changed();
    d.refresh();
}

void Recordset::cancel_update() { impl_->mode = Impl::Mode::None; }

void Recordset::delete_record() {
    Impl& d = *impl_;
    d.begin_move();
    if (!d.on_live_row()) no_current_record();
    if (!d.remove) d.remove = std::make_unique<Statement>(d.h(), "DELETE FROM " + d.quoted_table + " WHERE rowid = ?1");
    d.remove->reset();
    d.remove->bind(1, d.rowid);
    d.remove->run();
    d.remove->reset();
    d.conn->changed();
    d.row_deleted = true;
    d.loaded_generation = d.conn->generation;
}

bool Recordset::editing() const { return impl_->mode != Impl::Mode::None; }

Bookmark Recordset::bookmark() const {
    Impl& d = *impl_;
    ReadScope read(*d.conn);
    d.h();
    d.conn->poll_external_changes();
    d.refresh();
    if (!d.on_live_row()) no_current_record();
    return d.mark_of(d.rowid, d.values);
}

FileRelation relation_of(const FileIdentity& read, const FileIdentity& now) {
    const bool same_inode = read.device == now.device && read.inode == now.inode;
    if (read.birth != 0 && now.birth != 0 && same_inode && read.birth == now.birth) return FileRelation::same;
    // Rewritten or put back at its name, a bind mount or a hard link without birth
    // times, or a new file handed the freed inode number.
    if (same_inode || read.path == now.path) return FileRelation::maybe_same;
    return FileRelation::other;
}

bool Recordset::holds(const Bookmark& mark) const {
    const Impl& d = *impl_;
    const bool known_file =
        relation_of(mark.file, d.conn->identity) == FileRelation::same || mark.file == d.conn->identity;
    return known_file && d.this_table(mark);
}

FileAtPath Recordset::follow_file_at_path() { return impl_->conn->follow_file_at_path({}); }

BookmarkPlace Recordset::place_of(const Bookmark& mark) const {
    Impl& d = *impl_;
    ReadScope read(*d.conn);
    d.h();
    return d.locate(mark, false, true);
}

DeleteOutcome Recordset::delete_as_shown(
    const Bookmark& mark, const std::function<bool(const Recordset&, const Bookmark&)>& as_shown) {
    Impl& d = *impl_;
    return d.delete_as_shown(*this, std::span(&mark, 1), [&](const Recordset& record, std::size_t) {
                  return !as_shown || as_shown(record, d.mark_of(d.rowid, d.values));
              }).front();
}

std::vector<DeleteOutcome> Recordset::delete_as_shown(
    std::span<const Bookmark> marks, const std::function<bool(const Recordset&, std::size_t)>& as_shown) {
    return impl_->delete_as_shown(*this, marks, as_shown);
}

namespace {

// What a bookmark met where it leads to no record of the table, naming the file: most often
// the file was written over, or another file put at its name, since the record was read.
std::string not_reached_text(BookmarkPlace place, const Bookmark& mark, const std::string& file,
                             const std::string& table) {
    const std::string its_table = "the table \"" + mark.table + "\"";
    switch (place) {
    case BookmarkPlace::other_file:
        return "The record was read from the database file '" + mark.file.path + "', not from '" + file + "'.";
    case BookmarkPlace::other_table:
        return "The record was read from " + its_table + " of the database file '" + file +
               "', not from the table \"" + table + "\".";
    case BookmarkPlace::deleted_table:
        return "The database file '" + file + "' does not hold " + its_table +
               " the record was read from now: the table was deleted since, or another file put at the file's name.";
    case BookmarkPlace::record_gone:
        return "The record is not in " + its_table + " of the database file '" + file +
               "' now: it was deleted since it was read, or the file was written over or another file put at its "
               "name.";
    case BookmarkPlace::other_event:
        return "The record " + its_table + " of the database file '" + file +
               "' was read from holds another record now: it was written over since, or another file put at the "
               "file's name.";
    case BookmarkPlace::replaced_file:
    case BookmarkPlace::record:
        break;
    }
    return "The record is not in the database file '" + file +
           "' as it is now: another file has been put at its name since the record was read (a copy, or a file put "
           "back from a backup).";
}

}  // namespace

void Recordset::go_to(const Bookmark& mark) {
    Impl& d = *impl_;
    ReadScope read(*d.conn);
    d.begin_move();
    if (const BookmarkPlace place = d.locate(mark, true, false); place != BookmarkPlace::record)
        fail(error_number::invalid_bookmark, not_reached_text(place, mark, d.conn->path, d.table->name));
}

Bookmark Recordset::last_modified() const {
    Impl& d = *impl_;
    if (!d.last_modified_row) no_current_record();
    ReadScope read(*d.conn);
    d.h();
    Statement& s = d.row_statement();
    s.reset();
    s.bind(1, *d.last_modified_row);
    const Bookmark mark = s.step() ? d.mark_of(*d.last_modified_row, d.row_values(s))
                                   : Bookmark{d.table->name, *d.last_modified_row, d.table->table_id, d.conn->identity};
    s.reset();
    return mark;
}

void Recordset::read_all(std::string_view index_name, std::span<const std::string> fields,
                         const std::function<void(std::span<const Value>)>& visit) {
    read_all(index_name, fields, [&visit](std::span<const Value> values, const Bookmark&) { visit(values); });
}

void Recordset::read_all(std::string_view index_name, std::span<const std::string> fields,
                         const std::function<void(std::span<const Value>, const Bookmark&)>& visit) {
    read_records(index_name, fields, nullptr, visit);
}

void Recordset::read_range(std::string_view index_name, std::span<const std::string> fields, double from, double to,
                           const std::function<void(std::span<const Value>)>& visit) {
    Range range;
    range.from = from;
    range.to = to;
    read_records(index_name, fields, &range,
                 [&visit](std::span<const Value> values, const Bookmark&) { visit(values); });
}

void Recordset::read_text_range(std::string_view index_name, std::span<const std::string> fields,
                                std::string_view from, std::string_view to,
                                const std::function<void(std::span<const Value>)>& visit) {
    read_text_range(index_name, fields, from, to,
                    [&visit](std::span<const Value> values, const Bookmark&) { visit(values); });
}

void Recordset::read_text_range(std::string_view index_name, std::span<const std::string> fields,
                                std::string_view from, std::string_view to,
                                const std::function<void(std::span<const Value>, const Bookmark&)>& visit) {
    Range range;
    range.text = true;
    range.text_from = from;
    range.text_to = to;
    read_records(index_name, fields, &range, visit);
}

void Recordset::read_text_range(std::string_view index_name, std::span<const std::string> fields,
                                std::span<const Value> equal, std::string_view from, std::string_view to,
                                const std::function<void(std::span<const Value>, const Bookmark&)>& visit) {
    Range range;
    range.text = true;
    range.text_from = from;
    range.text_to = to;
    range.equal = equal;
    read_records(index_name, fields, &range, visit);
}

void Recordset::read_equal(std::string_view index_name, std::span<const std::string> fields,
                           std::span<const Value> equal,
                           const std::function<void(std::span<const Value>, const Bookmark&)>& visit) {
    if (equal.empty()) fail(detail::invalid_argument, "A read of equal values needs a value.");
    Range range;
    range.equal = equal;
    range.ranged = false;
    read_records(index_name, fields, &range, visit);
}

void Recordset::read_records(std::string_view index_name, std::span<const std::string> fields, const Range* range,
                             const std::function<void(std::span<const Value>, const Bookmark&)>& visit) {
    Impl& d = *impl_;
    ReadScope read(*d.conn);
    d.h();
    // The table as it is now, as set_index sees it.
    d.follow_table();
    d.check_keys();
    const TableInfo& info = *d.table;
    std::string order;
    std::string where;
    if (range != nullptr && index_name.empty()) fail(detail::invalid_argument, "A range needs an index.");
    if (!index_name.empty()) {
        const IndexInfo* ix = info.find_index(index_name);
        if (!ix) fail(error_number::object_not_found, "'" + std::string(index_name) + "' isn't an index in this table.");
        if (range != nullptr) {
            // A keyed field is compared by its key column, whose byte order is the
            // index's text order; a field of the earlier form by its own collation.
            const auto column = [&](std::size_t k) {
                const auto f = static_cast<std::size_t>(ix->columns[k]);
                return quote(ix->keyed[k] ? info.key_columns[f] : info.fields[f].name);
            };
            const std::size_t first = range->equal.size();
            if (first + (range->ranged ? 1 : 0) > ix->columns.size())
                fail(detail::invalid_argument, "The index has fewer fields than the values and range read.");
            for (std::size_t k = 0; k < first; ++k)
                where += (k ? " AND " : " WHERE ") + column(k) + " IS ?" + std::to_string(k + 3);
            if (range->ranged) {
                const auto f = static_cast<std::size_t>(ix->columns[first]);
                const FieldType type = info.fields[f].type;
                const bool text = ix->keyed[first] || type == FieldType::Text || type == FieldType::Memo;
                if (range->text ? !text : text || type == FieldType::Boolean)
                    fail(detail::invalid_argument, range->text ? "A text range needs a text field first in its index."
                                                               : "A range needs a number field first in its index.");
                where += (first ? " AND " : " WHERE ") + column(first) + " >= ?1 AND " + column(first) + " < ?2";
            }
        }
        // The order a move through the record set takes: the index fields, then the row id.
        for (std::size_t k = 0; k < ix->columns.size(); ++k) {
            const auto f = static_cast<std::size_t>(ix->columns[k]);
            order += quote(ix->keyed[k] ? info.key_columns[f] : info.fields[f].name) +
                     (ix->descending[k] ? " DESC, " : " ASC, ");
        }
    }
    order += "rowid ASC";
    std::vector<FieldType> types;
    std::string select_list;
    types.reserve(fields.size());
    for (const std::string& name : fields) {
        const int i = info.field_position(name);
        if (i < 0) field_not_found(file_of(d.conn->db), info.name, name);
        types.push_back(info.fields[static_cast<std::size_t>(i)].type);
        select_list += (select_list.empty() ? "" : ", ") + quote(info.fields[static_cast<std::size_t>(i)].name);
    }
    select_list += (select_list.empty() ? "" : ", ") + std::string("rowid");
    Statement s(d.h(), "SELECT " + select_list + " FROM " + d.quoted_table + where + " ORDER BY " + order);
    if (range != nullptr && range->ranged && !range->text) s.bind(1, range->from).bind(2, range->to);
    if (range != nullptr) {
        const IndexInfo* ix = info.find_index(index_name);
        if (range->ranged && range->text) {
            if (ix->keyed[range->equal.size()]) {
                s.bind_blob(1, sort_key(range->text_from)).bind_blob(2, sort_key(range->text_to));
            } else {
                s.bind(1, range->text_from).bind(2, range->text_to);
            }
        }
        // Each value in the form its field stores, and by its key where the index keeps one.
        for (std::size_t k = 0; k < range->equal.size(); ++k) {
            const auto f = static_cast<std::size_t>(ix->columns[k]);
            const Value stored = to_stored(range->equal[k], info.fields[f]);
            const int param = static_cast<int>(k) + 3;
            if (ix->keyed[k] && !stored.is_null()) {
                s.bind_blob(param, sort_key(stored.as_text()));
            } else {
                s.bind_value(param, stored, info.fields[f].type);
            }
        }
    }
    std::vector<Value> row(fields.size());
    Bookmark mark{d.table->name, 0, d.table->table_id, d.conn->identity};
    const int rowid_column = static_cast<int>(fields.size());
    // Where the fields read hold the table's primary key, each bookmark keeps it, so that
    // it leads to its event in a file that may be the one read (opened afresh at its name).
    std::vector<std::size_t> key_places;
    for (const auto& ix : info.indexes) {
        if (!ix.def.primary) continue;
        for (const int c : ix.columns) {
            const auto at = std::find_if(fields.begin(), fields.end(), [&](const std::string& name) {
                return info.field_position(name) == c;
            });
            if (at == fields.end()) {
                key_places.clear();
                break;
            }
            key_places.push_back(static_cast<std::size_t>(at - fields.begin()));
        }
        break;
    }
    while (s.step()) {
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = s.column_value(static_cast<int>(i), types[i]);
        mark.row = s.column_int(rowid_column);
        if (!key_places.empty()) {
            RecordDigest key;
            for (const std::size_t place : key_places) key.add(row[place]);
            mark.key_digest = key.value();
        }
        visit(row, mark);
    }
}

}  // namespace velmorak::db
