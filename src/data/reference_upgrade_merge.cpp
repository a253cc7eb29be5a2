#include "data/reference_upgrade_internal.h"

#include "data/data_backup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

namespace velmorak {

namespace fs = std::filesystem;

namespace upgrade {

namespace {

// ---- The three-way merge of a file users edit ------------------------------------------
// The user's file, the values it was delivered with (their hashes, kept in the file) and
// the new delivered file: a field still holding its delivered value takes the new one.

constexpr const char* kShippedTable = "velmorak_shipped";
constexpr const char* kShippedFieldsTable = "velmorak_shipped_fields";
// One number for all the delivered values of a file, so that a file of the same version
// whose delivered contents changed (a field added to the option table without raising
// the version) is still upgraded.
constexpr const char* kShippedContentTable = "velmorak_shipped_content";
constexpr const char* kShippedTables[] = {kShippedFieldsTable, kShippedTable, kShippedContentTable};
// The identities of the records a delivered file no longer holds, with those of the
// records that took their places (write_replaced_identities).
constexpr const char* kReplacedTable = "velmorak_replaced_identities";

// Whether `names` (of any kind of string) holds `name`, ignoring the case of its letters.
template <typename Names>
bool listed(const Names& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return iequals(n, name); });
}

// One stored value as the merge compares and copies it.
struct Cell {
    int type = SQLITE_NULL;
    double number = 0;
    std::int64_t integer = 0;
    std::string bytes;
};

Cell read_cell(const Statement& s, int c) {
    Cell cell;
    cell.type = s.column_type(c);
    if (cell.type == SQLITE_INTEGER) {
        cell.integer = s.column_int(c);
        cell.number = static_cast<double>(cell.integer);
    } else if (cell.type == SQLITE_FLOAT) {
        cell.number = s.column_double(c);
    } else if (cell.type == SQLITE_TEXT) {
        cell.bytes = s.column_text(c);
    } else if (cell.type == SQLITE_BLOB) {
        cell.bytes = s.column_bytes(c);
    }
    return cell;
}

void bind_cell(Statement& s, int i, const Cell& cell) {
    switch (cell.type) {
    case SQLITE_INTEGER: s.bind(i, cell.integer); break;
    case SQLITE_FLOAT: s.bind(i, cell.number); break;
    case SQLITE_TEXT: s.bind(i, std::string_view(cell.bytes)); break;
    case SQLITE_BLOB: s.bind_blob(i, cell.bytes); break;
    default: s.bind_null(i); break;
    }
}

// A number as "%.17g" writes it; a whole number of fewer than 16 digits (most stored
// numbers) without the formatting call, which writes it the same.
std::string number_text(double value) {
    char text[32];
    if (value > -1e15 && value < 1e15 && value == static_cast<double>(static_cast<std::int64_t>(value)) &&
        !(value == 0 && std::signbit(value))) {
        const auto end = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value)).ptr;
        return std::string(text, end);
    }
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The value as it is compared: Null, 0, "" and " " are all "not given" (the star
// listing fills a Null with 0 or a blank), a number is the same whether stored as an
// integer or a real.
std::string normal_form(const Cell& cell) {
    switch (cell.type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return cell.number == 0 ? std::string() : "n" + number_text(cell.number);
    case SQLITE_TEXT: return cell.bytes.empty() || cell.bytes == " " ? std::string() : "t" + cell.bytes;
    case SQLITE_BLOB: return "b" + cell.bytes;
    default: return {};
    }
}

bool is_empty(const Cell& cell) { return normal_form(cell).empty(); }

// A row key as the delivered values store it: FNV-1a, 64 bits.
std::int64_t key_hash(const std::string& key) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(hash);
}

// The key naming a row across versions: text fields ignoring the case of their letters
// (so "Paris" and "PARIS" are one row, as the unique indexes have it; a row of another
// letter the unique index takes for the same is never added beside it, see merge_table),
// numbers by value.
std::string row_key(const std::vector<Cell>& cells) {
    std::string key;
    for (const Cell& cell : cells) {
        std::string part;
        if (cell.type == SQLITE_TEXT)
            part = "t" + lower(cell.bytes);
        else if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT)
            part = "n" + number_text(cell.number);
        else if (cell.type == SQLITE_BLOB)
            part = "b" + cell.bytes;
        key += std::to_string(part.size()) + ":" + part;
    }
    return key;
}

// One stored value as SQLite hands it over: its kind (SQLITE_NULL, SQLITE_INTEGER, ...) and
// the number or the bytes of text or a blob (SQLite's while the statement stays on its row).
struct StoredValue {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes;
};

StoredValue stored_value(sqlite3_value* value) {
    StoredValue v;
    v.type = sqlite3_value_type(value);
    switch (v.type) {
    case SQLITE_INTEGER: v.integer = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: v.real = sqlite3_value_double(value); break;
    case SQLITE_TEXT:
        v.bytes = std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                   static_cast<std::size_t>(sqlite3_value_bytes(value)));
        break;
    case SQLITE_BLOB: {
        const void* blob = sqlite3_value_blob(value);
        v.bytes = std::string_view(static_cast<const char*>(blob), blob ? static_cast<std::size_t>(sqlite3_value_bytes(value)) : 0);
        break;
    }
    default: break;
    }
    return v;
}

// The hash of a value as the delivered values store it: FNV-1a, 32 bits, of its normal
// form (normal_form), fed part by part without building it.
std::uint32_t stored_value_hash(const StoredValue& v) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    const auto feed = [&hash](std::string_view bytes) {
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 16777619u;
        }
    };
    switch (v.type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double number = v.type == SQLITE_INTEGER ? static_cast<double>(v.integer) : v.real;
        if (number == 0) break;
        feed("n");
        feed(number_text(number));
        break;
    }
    case SQLITE_TEXT:
        if (v.bytes.empty() || v.bytes == " ") break;
        feed("t");
        feed(v.bytes);
        break;
    case SQLITE_BLOB:
        feed("b");
        feed(v.bytes);
        break;
    default: break;
    }
    return hash;
}

std::uint32_t value_hash(const Cell& cell) {
    return stored_value_hash(StoredValue{cell.type, cell.integer, cell.number, cell.bytes});
}

// A 64-bit hash of a run of bytes (a row's delivered hashes): equal runs hash alike.
inline std::uint64_t hash_word(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
    return hash ^ (hash >> 29);
}
std::uint64_t hash_bytes(std::string_view bytes) {
    std::uint64_t hash = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = hash_word(hash, word);
    }
    std::uint64_t tail = 0;
    for (std::size_t b = 0; i + b < bytes.size(); ++b)
        tail |= std::uint64_t{static_cast<unsigned char>(bytes[i + b])} << (8 * b);
    return hash_word(hash, tail | static_cast<std::uint64_t>(bytes.size()) << 56);
}

// Each byte as `lower_char` gives it: letters A to Z lower-cased, every other byte as it is.
constexpr std::array<unsigned char, 256> kLowerBytes = [] {
    std::array<unsigned char, 256> bytes{};
    for (int c = 0; c < 256; ++c) bytes[static_cast<std::size_t>(c)] = static_cast<unsigned char>(lower_char(static_cast<char>(c)));
    return bytes;
}();

// The decimal digits of the numbers below 1000, last digit first, with their count.
struct SmallNumberDigits {
    char last_first[3];
    int count;
};
constexpr std::array<SmallNumberDigits, 1000> kSmallNumberDigits = [] {
    std::array<SmallNumberDigits, 1000> all{};
    for (int number = 0; number < 1000; ++number) {
        SmallNumberDigits& d = all[static_cast<std::size_t>(number)];
        for (int rest = number; rest || d.count == 0; rest /= 10) d.last_first[d.count++] = static_cast<char>('0' + rest % 10);
    }
    return all;
}();

// The hash of a row's key as the delivered values store it (key_hash of the key row_key
// writes), of key values as SQLite hands them over.
std::int64_t key_hash_of(const StoredValue* values, int count) {
    std::uint64_t hash = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    // A part as row_key writes it: its length with the kind's letter, a colon, the
    // letter, then its bytes.
    const auto feed_head = [&](char kind, std::size_t size) {
        if (size + 1 < kSmallNumberDigits.size()) {
            const SmallNumberDigits& d = kSmallNumberDigits[size + 1];
            for (int n = d.count; n;) hash = (hash ^ static_cast<unsigned char>(d.last_first[--n])) * kPrime;
        } else {
            char digits[24];
            int n = 0;
            for (std::size_t length = size + 1; length; length /= 10) digits[n++] = static_cast<char>('0' + length % 10);
            while (n) hash = (hash ^ static_cast<unsigned char>(digits[--n])) * kPrime;
        }
        hash = (hash ^ ':') * kPrime;
        hash = (hash ^ static_cast<unsigned char>(kind)) * kPrime;
    };
    for (int k = 0; k < count; ++k) {
        const StoredValue& v = values[k];
        switch (v.type) {
        case SQLITE_TEXT: {
            feed_head('t', v.bytes.size());
            const auto* p = reinterpret_cast<const unsigned char*>(v.bytes.data());
            const unsigned char* end = p + v.bytes.size();
            for (; end - p >= 4; p += 4) {
                hash = (hash ^ kLowerBytes[p[0]]) * kPrime;
                hash = (hash ^ kLowerBytes[p[1]]) * kPrime;
                hash = (hash ^ kLowerBytes[p[2]]) * kPrime;
                hash = (hash ^ kLowerBytes[p[3]]) * kPrime;
            }
            for (; p < end; ++p) hash = (hash ^ kLowerBytes[*p]) * kPrime;
            break;
        }
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const std::string text = number_text(v.type == SQLITE_INTEGER ? static_cast<double>(v.integer) : v.real);
            feed_head('n', text.size());
            for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
            break;
        }
        case SQLITE_BLOB:
            feed_head('b', v.bytes.size());
            for (const char c : v.bytes) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
            break;
        default:
            hash = (hash ^ '0') * kPrime;
            hash = (hash ^ ':') * kPrime;
        }
    }
    return static_cast<std::int64_t>(hash);
}

// The SQL function velmorak_wanted_key(key fields ...): the key's hash (as the delivered
// values store it) when the set of hashes the function was made with holds it, Null
// otherwise; so a pass over a table hands over only the rows of the keys sought.
void wanted_key(sqlite3_context* context, int count, sqlite3_value** values) {
    const auto* wanted = static_cast<const std::set<std::int64_t>*>(sqlite3_user_data(context));
    std::vector<StoredValue> stored;
    for (int i = 0; i < count; ++i) stored.push_back(stored_value(values[i]));
    const std::int64_t k = key_hash_of(stored.data(), count);
    if (wanted->count(k))
        sqlite3_result_int64(context, k);
    else
        sqlite3_result_null(context);
}

void make_wanted_key_function(sqlite3* db, const std::set<std::int64_t>& wanted) {
    if (sqlite3_create_function_v2(db, "velmorak_wanted_key", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   const_cast<std::set<std::int64_t>*>(&wanted), wanted_key, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        fail(db, "velmorak_wanted_key");
}

// The fields whose values the merge compares: every field but the layer's own columns
// and those the program writes itself.
std::vector<std::string> merged_fields(const std::vector<Column>& columns, const UpgradeTableRule* rule) {
    std::vector<std::string> fields;
    for (const Column& c : columns) {
        if (is_layer_name(c.name)) continue;
        if (rule && listed(rule->program_written, c.name)) continue;
        fields.push_back(c.name);
    }
    return fields;
}

std::vector<std::string> key_fields(const UpgradeTableRule* rule) {
    std::vector<std::string> key;
    if (rule)
        for (std::string_view k : rule->key) key.emplace_back(k);
    if (key.empty()) key.emplace_back(kRowColumn);
    return key;
}

std::string column_list(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + q(n);
    return list;
}

std::string join_tabs(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : "\t") + n;
    return text;
}

std::vector<std::string> split_tabs(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\t', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The delivered hashes a file holds for one table: its fields and, per row key, one
// hash per field.
struct ShippedValues {
    std::vector<std::string> fields;
    std::map<std::int64_t, std::vector<std::uint32_t>> rows;

    bool has_row(std::int64_t key) const { return rows.count(key) != 0; }
    std::optional<std::uint32_t> hash(std::int64_t key, std::string_view field) const {
        auto row = rows.find(key);
        if (row == rows.end()) return std::nullopt;
        for (std::size_t i = 0; i < fields.size() && i < row->second.size(); ++i)
            if (iequals(fields[i], field)) return row->second[i];
        return std::nullopt;
    }
};

std::vector<std::uint32_t> hashes_of(const char* bytes, std::size_t size) {
    std::vector<std::uint32_t> hashes(size / 4);
    for (std::size_t i = 0; i < hashes.size(); ++i)
        for (int b = 0; b < 4; ++b)
            hashes[i] |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
    return hashes;
}

// A table's name as the delivered values of a file store it, and its fields; none when
// the file holds no delivered values of the table.
struct DeliveredTable {
    std::string name;
    std::string fields;
};
std::optional<DeliveredTable> delivered_table(sqlite3* db, std::string_view schema, std::string_view table) {
    if (!has_table(db, schema, kShippedFieldsTable) || !has_table(db, schema, kShippedTable)) return std::nullopt;
    Statement s(db, "SELECT table_name, fields FROM " + std::string(schema) + "." + kShippedFieldsTable +
                        " WHERE table_name = ? COLLATE NOCASE");
    s.bind(1, table);
    if (!s.step()) return std::nullopt;
    return DeliveredTable{s.column_text(0), s.column_text(1)};
}

ShippedValues read_shipped_values(sqlite3* db, std::string_view schema, std::string_view table) {
    ShippedValues values;
    if (!has_table(db, schema, kShippedFieldsTable) || !has_table(db, schema, kShippedTable)) return values;
    {
        Statement s(db, "SELECT fields FROM " + std::string(schema) + "." + kShippedFieldsTable +
                            " WHERE table_name = ? COLLATE NOCASE");
        s.bind(1, table);
        if (!s.step()) return values;
        values.fields = split_tabs(s.column_text(0));
    }
    Statement s(db, "SELECT row_key, hashes FROM " + std::string(schema) + "." + kShippedTable +
                        " WHERE table_name = ? COLLATE NOCASE");
    s.bind(1, table);
    while (s.step())
        values.rows.emplace(s.column_int(0), hashes_of(static_cast<const char*>(sqlite3_column_blob(s.get(), 1)),
                                                       static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 1))));
    return values;
}

// At most this many rows added back are named; the rest are counted.
constexpr std::size_t kRowsNamed = 20;

// The keys of the rows added, updated, keeping values of the user's and removed, of one
// group of tables naming the same things by the same key fields (a place's row and its
// zone row): the message counts each once.
struct KeyCounts {
    std::set<std::int64_t> added, updated, kept, removed;
};

struct TableCounts {
    long fields_added = 0;
    std::vector<std::string> added_back;  // named, up to kRowsNamed
    long added_back_count = 0;
    // The table's delivered values were brought up to the new version's row by row.
    bool delivered_values_written = false;
};

// The rows of delivered keys the new version no longer delivers: those the user left as
// delivered, by their key's hash, and the keys of those the user changed. Tables of the
// same key fields (a place and its zone row) name one place: its rows go only when the
// user changed none of them.
struct DroppedRows {
    struct Row {
        std::string table;
        std::int64_t row_id;
    };
    std::map<std::string, std::multimap<std::int64_t, Row>> left;  // key fields -> key hash -> row
    std::map<std::string, std::set<std::int64_t>> changed;        // key fields -> key hashes
};

// The group of tables a table's rows count in (see KeyCounts): tables of the same key
// fields name the same things; rows named by their row id are the table's own.
std::string group_of(const std::string& table, const std::vector<std::string>& key) {
    if (key.size() == 1 && key[0] == kRowColumn) return lower(table) + "\t#";
    std::string named;
    for (const std::string& k : key) named += lower(k) + '\t';
    return named;
}

// A row as the user knows it: its key fields' values, "Ulm, Baden-Wurttemberg, Germany".
std::string row_name(const std::string& table, const std::vector<Cell>& key_cells, bool by_row_id) {
    if (by_row_id) return table + " row " + (key_cells.empty() ? std::string("?") : number_text(key_cells[0].number));
    std::string name;
    for (const Cell& cell : key_cells) {
        std::string part = cell.type == SQLITE_TEXT ? cell.bytes
                           : cell.type == SQLITE_NULL ? std::string()
                                                      : number_text(cell.number);
        if (!name.empty()) name += ", ";
        name += part;
    }
    return name;
}

// A table the user's file lacks comes over whole, with the layer's description of it.
void copy_table(sqlite3* db, const std::string& table) {
    Statement objects(db,
                      "SELECT sql FROM shipped.sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL "
                      "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 ELSE 2 END");
    objects.bind(1, table);
    while (objects.step()) exec(db, objects.column_text(0));
    exec(db, "INSERT INTO main." + q(table) + " SELECT * FROM shipped." + q(table));
    for (const char* meta : {kTablesMeta, kIndexesMeta}) {
        if (!has_table(db, "shipped", meta) || !has_table(db, "main", meta)) continue;
        const std::string field = meta == std::string(kTablesMeta) ? "name" : "table_name";
        Statement copy(db, "INSERT OR REPLACE INTO main." + std::string(meta) + " SELECT * FROM shipped." + meta +
                               " WHERE " + field + " = ? COLLATE NOCASE");
        copy.bind(1, std::string_view(table)).run();
    }
}

// The indexes the delivered file's tables have and the user's lack (the zone table's
// population index came after the first place files): made in the user's file, with the
// layer's description of each, as the layer would make them. Only indexes that refuse no
// row (neither primary nor unique) on fields the user's table has.
void add_delivered_indexes(sqlite3* db) {
    if (!has_table(db, "shipped", kIndexesMeta) || !has_table(db, "main", kIndexesMeta)) return;
    Statement missing(db, std::string("SELECT table_name, name, sqlite_index FROM shipped.") + kIndexesMeta +
                              " AS s WHERE is_primary = 0 AND is_unique = 0 AND NOT EXISTS (SELECT 1 FROM main." +
                              kIndexesMeta + " AS m WHERE m.table_name = s.table_name COLLATE NOCASE" +
                              " AND m.name = s.name COLLATE NOCASE)");
    while (missing.step()) {
        const std::string table = missing.column_text(0), name = missing.column_text(1), index = missing.column_text(2);
        if (!has_table(db, "main", table)) continue;
        const std::vector<Column> columns = columns_of(db, "main", table);
        bool fields_there = true;
        Statement fields(db, "PRAGMA shipped.index_info(" + q(index) + ")");
        while (fields.step())
            fields_there = fields_there && std::any_of(columns.begin(), columns.end(), [&](const Column& c) {
                               return iequals(c.name, fields.column_text(2));
                           });
        Statement made(db, "SELECT sql FROM shipped.sqlite_master WHERE type = 'index' AND name = ?");
        made.bind(1, std::string_view(index));
        Statement there(db, "SELECT 1 FROM main.sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE");
        there.bind(1, std::string_view(index));
        if (!fields_there || !made.step()) continue;
        // An index speeds look-ups only: one the user's file refuses (a description of
        // another form) is left out and the rest of the upgrade goes on.
        exec(db, "SAVEPOINT velmorak_index");
        try {
            if (!there.step()) exec(db, made.column_text(0));
            Statement describe(db, std::string("INSERT INTO main.") + kIndexesMeta +
                                       " (table_name, position, name, fields, is_primary, is_unique, sqlite_index)"
                                       " SELECT table_name, (SELECT COALESCE(MAX(position), -1) + 1 FROM main." +
                                       kIndexesMeta + " WHERE table_name = ?1 COLLATE NOCASE), name, fields, 0, 0,"
                                       " sqlite_index FROM shipped." + kIndexesMeta +
                                       " WHERE table_name = ?1 COLLATE NOCASE AND name = ?2 COLLATE NOCASE");
            describe.bind(1, std::string_view(table)).bind(2, std::string_view(name)).run();
        } catch (const SqliteFailure& failure) {
            // Only a statement the file refuses; a full disk or an I/O error is the upgrade's.
            if ((failure.code & 0xff) != SQLITE_ERROR) throw;
            exec(db, "ROLLBACK TO velmorak_index");
        }
        exec(db, "RELEASE velmorak_index");
    }
}

// Each of the delivered values of one table of a file in the order of their keys (the
// key's hash and the bytes of its fields' hashes), each key once: a file another program
// edited may hold a key twice, or hashes of another kind, which the merge takes as they come.
template <typename Row>
void each_delivered_row(sqlite3* db, std::string_view schema, const std::string& table, Row&& row) {
    Statement s(db, "SELECT row_key, hashes FROM " + std::string(schema) + "." + kShippedTable +
                        " WHERE table_name = ? ORDER BY row_key");
    s.bind(1, std::string_view(table));
    bool any = false;
    std::int64_t last = 0;
    while (s.step()) {
        const std::int64_t k = s.column_int(0);
        if (any && k == last) continue;
        any = true;
        last = k;
        const void* hashes = sqlite3_column_blob(s.get(), 1);
        row(k, std::string_view(static_cast<const char*>(hashes),
                                hashes ? static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 1)) : 0));
    }
}

// The statement of `sql` on `db`, made the first time it is asked for and kept in `made`;
// reset for its next run.
Statement& made_once(std::map<std::string, Statement>& made, sqlite3* db, const std::string& sql) {
    auto at = made.find(sql);
    if (at == made.end()) at = made.try_emplace(sql, db, sql).first;
    at->second.reset();
    return at->second;
}

// How one table is merged: its fields, key, what the user's file holds of it and what the
// new version delivers.
struct TableMerge {
    sqlite3* db;
    const std::string& table;
    const UpgradeTableRule* rule;
    KeyCounts& keys;  // the counts of the table's group
    std::vector<std::string> fields, key, stored;
    std::vector<std::size_t> key_at, field_at;
    std::set<std::string> new_fields;
    bool key_by_row_id = false;
    ShippedValues base;  // the user's file's delivered values (those of the rows compared)
    bool tracked = false;
    ShippedValues earlier;
    bool earlier_known = false;
    TableCounts counts;
    std::unique_ptr<Statement> insert;
    std::map<std::string, Statement> updates;  // by their SQL (the fields they set)
    // The new version's keys of places whose key changed (a region renamed), with the key
    // each had in the user's delivered values (see follow_by_identity).
    const std::map<std::int64_t, std::int64_t>* moved = nullptr;
    // For each field, the group of fields merged whole it belongs to (an index into the
    // rule's `whole`), -1 for none.
    std::vector<int> whole_of = {};
    // For each field, where the delivered values list it (-1: not listed); made at the first
    // row compared.
    std::vector<int> base_at = {};
    // Of the row being merged: whether each field holds the user's value, and whether it
    // differs from the new version's.
    std::vector<char> users = {}, differs = {};

    // The new version's row `cells` (its stored columns) of key `key_cells` (its hash `k`),
    // against the user's row (`user_row_id` and its `user_cells`, none when the file lacks
    // it), whose delivered values are those of key `base_k` (the same key but where the
    // row follows a place whose key changed).
    void merge_row(const std::vector<Cell>& cells, const std::vector<Cell>& key_cells, std::int64_t k,
                   std::int64_t base_k, std::optional<std::int64_t> user_row_id, const std::vector<Cell>& user_cells) {
        if (!user_row_id) {
            // A delivered row the user deleted stays deleted. One that the user's file holds
            // under another spelling of its key is refused by the unique index and left out.
            if (tracked && base.has_row(base_k)) return;
            if (earlier_known && earlier.has_row(k)) return;
            insert->reset();
            for (std::size_t i = 0; i < cells.size(); ++i) bind_cell(*insert, static_cast<int>(i + 1), cells[i]);
            insert->run();
            const int added = sqlite3_changes(db);
            if (added) keys.added.insert(k);
            if (added && !tracked && !earlier_known) {
                // Either new in this version or deleted by the user: which, nothing tells.
                if (counts.added_back.size() < kRowsNamed)
                    counts.added_back.push_back(row_name(table, key_cells, key_by_row_id));
                ++counts.added_back_count;
            }
            return;
        }
        // Whether each field holds the user's value (else the delivered one, which the new
        // version's replaces), and whether it differs from the new version's.
        users.assign(fields.size(), 0);
        differs.assign(fields.size(), 0);
        if (tracked && base_at.empty())
            for (const std::string& f : fields) {
                const auto at = std::find_if(base.fields.begin(), base.fields.end(),
                                             [&](const std::string& b) { return iequals(b, f); });
                base_at.push_back(at == base.fields.end() ? -1 : static_cast<int>(at - base.fields.begin()));
            }
        const auto base_row = tracked ? base.rows.find(base_k) : base.rows.end();
        // The hash of a field's delivered value; none where the row or the field has none.
        const auto delivered_hash = [&](std::size_t f) -> std::optional<std::uint32_t> {
            if (base_row == base.rows.end() || base_at[f] < 0 ||
                static_cast<std::size_t>(base_at[f]) >= base_row->second.size())
                return std::nullopt;
            return base_row->second[static_cast<std::size_t>(base_at[f])];
        };
        std::uint64_t whole_users = 0;  // the groups merged whole of which the user changed a field
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const Cell& now = user_cells[f];
            differs[f] = normal_form(now) != normal_form(cells[field_at[f]]);
            // A field equal to the new value matters only to a group merged whole.
            if ((!differs[f] && whole_of[f] < 0) || new_fields.count(lower(fields[f]))) continue;
            if (tracked) {
                // The user's value is still the delivered one: the new version's replaces it.
                // A row without its delivered values, or a field without its hash there, is
                // the user's.
                const auto delivered = delivered_hash(f);
                users[f] = delivered ? *delivered != value_hash(now) : !(base_row != base.rows.end() && base_at[f] < 0);
            } else {
                users[f] = differs[f] && !(rule && listed(rule->filled, fields[f]) && is_empty(now));
            }
            if (users[f] && whole_of[f] >= 0) whole_users |= std::uint64_t{1} << whole_of[f];
        }
        // Fields that are one value: all the user's where the user changed any.
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (whole_of[f] >= 0) users[f] = (whole_users >> whole_of[f]) & 1;
        std::vector<std::pair<std::string, const Cell*>> changes;
        bool kept = false;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const Cell& next = cells[field_at[f]];
            if (!differs[f]) {
                // "Not given" either way; a Null of a field the version fills becomes its 0.
                if (user_cells[f].type == SQLITE_NULL && next.type != SQLITE_NULL && rule && listed(rule->filled, fields[f]))
                    changes.emplace_back(fields[f], &next);
                continue;
            }
            if (users[f])
                kept = true;
            else
                changes.emplace_back(fields[f], &next);
        }
        // A row that follows its place to a new key is counted under the key it had, as the
        // file's list of delivered values names it. A value the user set to the new
        // version's counts as delivered: the row is updated, not keeping a value of the user's.
        if (kept) keys.kept.insert(base_k);
        if (changes.empty()) {
            // Updated where the version changed a value the user had already set to its new one.
            for (std::size_t f = 0; f < fields.size() && tracked; ++f) {
                const auto delivered = delivered_hash(f);
                if (!differs[f] && delivered && *delivered != value_hash(user_cells[f]) &&
                    *delivered != value_hash(cells[field_at[f]])) {
                    keys.updated.insert(base_k);
                    break;
                }
            }
            return;
        }
        std::string sql = "UPDATE main." + q(table) + " SET ";
        for (std::size_t i = 0; i < changes.size(); ++i) sql += (i ? ", " : "") + q(changes[i].first) + " = ?";
        // Made once for each set of fields changed.
        Statement& update = made_once(updates, db, sql + " WHERE " + q(kRowColumn) + " = ?");
        for (std::size_t i = 0; i < changes.size(); ++i) bind_cell(update, static_cast<int>(i + 1), *changes[i].second);
        update.bind(static_cast<int>(changes.size() + 1), *user_row_id);
        update.run();
        keys.updated.insert(base_k);
    }

    // The cells of a new version's row as read by `select_shipped`, and its key's cells.
    void read_shipped(const Statement& rows, std::vector<Cell>& cells, std::vector<Cell>& key_cells) const {
        cells.clear();
        key_cells.clear();
        for (std::size_t i = 0; i < stored.size(); ++i) cells.push_back(read_cell(rows, static_cast<int>(i + 1)));
        if (key_by_row_id)
            key_cells.push_back(read_cell(rows, 0));
        else
            for (std::size_t k : key_at) key_cells.push_back(k < cells.size() ? cells[k] : Cell{});
    }
    std::string select_shipped() const {
        return "SELECT " + q(kRowColumn) + ", " + column_list(stored) + " FROM shipped." + q(table);
    }
    std::string select_user_fields() const { return "SELECT " + column_list(fields) + " FROM main." + q(table); }

    // Every row of the new version against the user's row of its key: for a file without
    // delivered values, or one whose delivered values do not compare with the new ones.
    void merge_every_row(ProgressTracker& progress) {
        struct UserRow {
            std::int64_t row_id = 0;
            std::vector<Cell> cells;
        };
        std::map<std::string, UserRow> user_rows;
        {
            std::vector<std::string> present;
            for (const std::string& f : fields)
                present.push_back(new_fields.count(lower(f)) ? std::string("NULL") : q(f));
            std::string select = "SELECT " + q(kRowColumn) + ", " + column_list(key);
            for (const std::string& p : present) select += ", " + p;
            Statement s(db, select + " FROM main." + q(table));
            while (s.step()) {
                std::vector<Cell> key_cells;
                for (std::size_t k = 0; k < key.size(); ++k) key_cells.push_back(read_cell(s, static_cast<int>(k + 1)));
                UserRow row{s.column_int(0), {}};
                for (std::size_t f = 0; f < fields.size(); ++f)
                    row.cells.push_back(read_cell(s, static_cast<int>(1 + key.size() + f)));
                user_rows.emplace(row_key(key_cells), std::move(row));
            }
        }
        Statement rows(db, select_shipped());
        std::vector<Cell> cells, key_cells;
        while (rows.step()) {
            progress.rows(1);
            read_shipped(rows, cells, key_cells);
            const std::string k = row_key(key_cells);
            const std::int64_t hash = key_hash(k);
            const auto user = user_rows.find(k);
            if (user == user_rows.end())
                merge_row(cells, key_cells, hash, hash, std::nullopt, {});
            else
                merge_row(cells, key_cells, hash, hash, user->second.row_id, user->second.cells);
        }
    }

    // Each of the user's rows of the table: its key's hash, a hash of its fields' hashes
    // (equal to that of its delivered hashes where every field holds its delivered value)
    // and its row id, in the order of the keys, the first row of a key only.
    struct UserRowHashes {
        std::int64_t key;
        std::uint64_t values;
        std::int64_t row_id;
    };
    std::vector<UserRowHashes> user_row_hashes() const {
        std::vector<UserRowHashes> rows;
        Statement s(db, "SELECT " + q(kRowColumn) + ", " + column_list(key) + ", " + column_list(fields) + " FROM main." +
                            q(table));
        std::vector<StoredValue> key_values(key.size());
        std::string hashes;
        while (s.step()) {
            for (std::size_t k = 0; k < key.size(); ++k)
                key_values[k] = stored_value(sqlite3_column_value(s.get(), static_cast<int>(1 + k)));
            hashes.clear();
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const std::uint32_t h =
                    stored_value_hash(stored_value(sqlite3_column_value(s.get(), static_cast<int>(1 + key.size() + f))));
                for (int b = 0; b < 4; ++b) hashes.push_back(static_cast<char>((h >> (8 * b)) & 0xff));
            }
            rows.push_back({key_hash_of(key_values.data(), static_cast<int>(key_values.size())), hash_bytes(hashes),
                            s.column_int(0)});
        }
        std::sort(rows.begin(), rows.end(), [](const UserRowHashes& a, const UserRowHashes& b) {
            return a.key != b.key ? a.key < b.key : a.row_id < b.row_id;
        });
        rows.erase(std::unique(rows.begin(), rows.end(),
                               [](const UserRowHashes& a, const UserRowHashes& b) { return a.key == b.key; }),
                   rows.end());
        return rows;
    }

    // The rows whose delivered values changed between the two versions, for a file whose
    // delivered values compare with the new ones: elsewhere each field either still holds
    // its delivered value, which the new version keeps, or the user's, which is kept. The
    // user's rows (their keys and a hash of their values), the file's list of delivered
    // values and the new version's, each in the order of the keys, are walked side by
    // side; only the rows of the keys whose delivered values differ are read, and the
    // delivered values of the file are brought up to the new ones there alone. The lists
    // are never trusted to match the rows: a delivered key without its row is one the user
    // deleted, a row without its delivered values is the user's. Delivered rows the new
    // version no longer has are noted in `dropped`.
    void merge_changed_rows(const DeliveredTable& mine, const DeliveredTable& theirs, ProgressTracker& progress,
                            DroppedRows& dropped) {
        const std::vector<UserRowHashes> user_rows = user_row_hashes();
        const auto user_row = [&user_rows](std::int64_t k) -> const UserRowHashes* {
            const auto at = std::lower_bound(user_rows.begin(), user_rows.end(), k,
                                             [](const UserRowHashes& r, std::int64_t key) { return r.key < key; });
            return at != user_rows.end() && at->key == k ? &*at : nullptr;
        };
        std::set<std::int64_t> changed, gone;
        {
            // The new version's list held as each key's hash and a 64-bit hash of its
            // fields' hashes; the file's list read past it, only the hashes of the keys that
            // differ kept.
            std::vector<std::int64_t> their_keys;
            std::vector<std::uint64_t> row_hashes;
            each_delivered_row(db, "shipped", theirs.name, [&](std::int64_t k, std::string_view hashes) {
                their_keys.push_back(k);
                row_hashes.push_back(hash_bytes(hashes));
            });
            long walked = 0, told = 0;
            std::size_t j = 0;
            const auto next_of_theirs = [&] {
                if (++walked > told && walked % 500 == 0) {
                    progress.rows(500);
                    told = walked;
                }
                ++j;
            };
            const auto keep_base = [&](std::int64_t k, std::string_view hashes) {
                base.rows.emplace(k, hashes_of(hashes.data(), hashes.size()));
            };
            each_delivered_row(db, "main", mine.name, [&](std::int64_t k, std::string_view hashes) {
                // Keys new in this version come before it.
                for (; j < their_keys.size() && their_keys[j] < k; next_of_theirs()) changed.insert(their_keys[j]);
                const std::uint64_t delivered = hash_bytes(hashes);
                if (j < their_keys.size() && their_keys[j] == k) {
                    if (delivered != row_hashes[j]) {
                        changed.insert(k);
                        keep_base(k, hashes);
                    } else if (const UserRowHashes* user = user_row(k); user && user->values != delivered) {
                        // A row the version left as it was, whose values are not all the
                        // delivered ones, keeps the user's values. (A changed row's merge tells
                        // whether it does: a value the user set to the new one is delivered.)
                        keys.kept.insert(k);
                    }
                    next_of_theirs();
                } else {
                    gone.insert(k);
                    keep_base(k, hashes);
                }
            });
            for (; j < their_keys.size(); next_of_theirs()) changed.insert(their_keys[j]);
            if (walked > told) progress.rows(walked - told);
        }
        counts.delivered_values_written = true;
        if (changed.empty() && gone.empty()) return;

        Statement user_fields(db, select_user_fields() + " WHERE " + q(kRowColumn) + " = ?");
        const auto read_user = [&](std::int64_t row_id, std::vector<Cell>& cells) {
            user_fields.reset();
            user_fields.bind(1, row_id);
            cells.clear();
            if (!user_fields.step()) return false;
            for (std::size_t f = 0; f < fields.size(); ++f) cells.push_back(read_cell(user_fields, static_cast<int>(f)));
            user_fields.step();
            return true;
        };

        // The new version's rows of the changed keys.
        std::vector<std::int64_t> shipped_rows;
        {
            // A table named by its row id has no key among its stored fields.
            std::vector<std::string> shipped_key;
            if (key_by_row_id)
                shipped_key = {kRowColumn};
            else
                for (std::size_t k : key_at) shipped_key.push_back(k < stored.size() ? stored[k] : std::string("NULL"));
            make_wanted_key_function(db, changed);
            Statement s(db, "SELECT rowid FROM shipped." + q(table) + " WHERE velmorak_wanted_key(" +
                                column_list(shipped_key) + ") IS NOT NULL");
            while (s.step()) shipped_rows.push_back(s.column_int(0));
        }
        Statement row(db, select_shipped() + " WHERE rowid = ?");
        std::vector<Cell> cells, key_cells, user_cells;
        // The delivered keys whose rows moved to their place's new key.
        std::set<std::int64_t> followed;
        for (const std::int64_t r : shipped_rows) {
            row.reset();
            row.bind(1, r);
            if (!row.step()) continue;
            read_shipped(row, cells, key_cells);
            const std::int64_t k = key_hash(row_key(key_cells));
            row.step();
            if (const UserRowHashes* user = user_row(k); user && read_user(user->row_id, user_cells)) {
                merge_row(cells, key_cells, k, k, user->row_id, user_cells);
                continue;
            }
            // A place under a new key (its region renamed) that the user's file holds under
            // its former key: the user's row follows it there, keeping what the user
            // changed; one the user deleted stays deleted.
            if (moved) {
                if (const auto from = moved->find(k); from != moved->end() && base.has_row(from->second)) {
                    const UserRowHashes* user = user_row(from->second);
                    if (user && read_user(user->row_id, user_cells)) {
                        merge_row(cells, key_cells, k, from->second, user->row_id, user_cells);
                        followed.insert(from->second);
                    }
                    continue;
                }
            }
            merge_row(cells, key_cells, k, k, std::nullopt, {});
        }

        // The rows the new version no longer delivers: left as delivered, or changed.
        const std::string key_fields_named = group_of(table, key);
        for (const std::int64_t k : gone) {
            if (followed.count(k)) continue;
            const UserRowHashes* user = user_row(k);
            if (!user || !read_user(user->row_id, user_cells)) continue;
            bool as_delivered = true;
            for (std::size_t f = 0; f < fields.size() && as_delivered; ++f) {
                const auto delivered = base.hash(k, fields[f]);
                as_delivered = delivered && *delivered == value_hash(user_cells[f]);
            }
            if (as_delivered) {
                dropped.left[key_fields_named].emplace(k, DroppedRows::Row{table, user->row_id});
            } else {
                dropped.changed[key_fields_named].insert(k);
                keys.kept.insert(k);
            }
        }

        // The file's delivered values of these rows become the new version's.
        Statement remove(db, std::string("DELETE FROM main.") + kShippedTable + " WHERE table_name = ? AND row_key = ?");
        Statement add(db, std::string("INSERT OR REPLACE INTO main.") + kShippedTable + " SELECT * FROM shipped." +
                              kShippedTable + " WHERE table_name = ? AND row_key = ?");
        for (const std::set<std::int64_t>* list : {&gone, &changed})
            for (const std::int64_t k : *list) {
                remove.reset();
                remove.bind(1, std::string_view(mine.name)).bind(2, k).run();
            }
        for (const std::int64_t k : changed) {
            add.reset();
            add.bind(1, std::string_view(theirs.name)).bind(2, k).run();
        }
    }
};

// The hashes of the identities whose records the new version replaced (see
// write_replaced_identities), each with the hash of the identity of the record that took
// its place.
std::map<std::uint32_t, std::uint32_t> replaced_identity_hashes(sqlite3* db) {
    std::map<std::uint32_t, std::uint32_t> replaced;
    if (!has_table(db, "shipped", kReplacedTable)) return replaced;
    Statement s(db, std::string("SELECT former, current FROM shipped.") + kReplacedTable);
    while (s.step()) replaced[value_hash(read_cell(s, 0))] = value_hash(read_cell(s, 1));
    return replaced;
}

// The places whose key the new version changed (a region renamed), found by the field
// naming a place across versions (`identity`, the GeoNames id): for each key of the new
// version's delivered values of `table` that the user's lack, the key the user's delivered
// values had for the same place where that key is no longer delivered. Only where exactly
// one former key and one new key hold the same id (the key's hash and the id's hash stored
// in the delivered values; a place without an id does not follow).
std::map<std::int64_t, std::int64_t> follow_by_identity(sqlite3* db, const std::string& table, std::string_view identity) {
    std::map<std::int64_t, std::int64_t> moved;
    const std::optional<DeliveredTable> mine = delivered_table(db, "main", table);
    const std::optional<DeliveredTable> theirs = delivered_table(db, "shipped", table);
    if (!mine || !theirs || !iequals(mine->fields, theirs->fields)) return moved;
    const std::vector<std::string> fields = split_tabs(mine->fields);
    const auto at = std::find_if(fields.begin(), fields.end(), [&](const std::string& f) { return iequals(f, identity); });
    if (at == fields.end()) return moved;
    const std::size_t offset = static_cast<std::size_t>(at - fields.begin()) * 4;
    const std::uint32_t no_id = value_hash(Cell{});
    const auto id_of = [&](std::string_view hashes) -> std::optional<std::uint32_t> {
        if (hashes.size() < offset + 4) return std::nullopt;
        const std::uint32_t id = hashes_of(hashes.data() + offset, 4)[0];
        if (id == no_id) return std::nullopt;
        return id;
    };
    // (id, key) of the new version's keys and of the keys no longer delivered.
    std::vector<std::pair<std::uint32_t, std::int64_t>> theirs_ids, former;
    std::vector<std::int64_t> their_keys;
    std::vector<std::optional<std::uint32_t>> their_id;
    each_delivered_row(db, "shipped", theirs->name, [&](std::int64_t k, std::string_view hashes) {
        their_keys.push_back(k);
        their_id.push_back(id_of(hashes));
    });
    std::vector<bool> theirs_in_mine(their_keys.size());
    // A former key of a record another took the place of is followed to that one.
    const std::map<std::uint32_t, std::uint32_t> replaced = replaced_identity_hashes(db);
    each_delivered_row(db, "main", mine->name, [&](std::int64_t k, std::string_view hashes) {
        const auto it = std::lower_bound(their_keys.begin(), their_keys.end(), k);
        if (it != their_keys.end() && *it == k) {
            theirs_in_mine[static_cast<std::size_t>(it - their_keys.begin())] = true;
        } else if (const auto id = id_of(hashes)) {
            const auto taken_by = replaced.find(*id);
            former.emplace_back(taken_by == replaced.end() ? *id : taken_by->second, k);
        }
    });
    for (std::size_t i = 0; i < their_keys.size(); ++i)
        if (!theirs_in_mine[i] && their_id[i]) theirs_ids.emplace_back(*their_id[i], their_keys[i]);
    std::sort(former.begin(), former.end());
    std::sort(theirs_ids.begin(), theirs_ids.end());
    const auto count_of = [](const std::vector<std::pair<std::uint32_t, std::int64_t>>& list, std::uint32_t id) {
        const auto range = std::equal_range(list.begin(), list.end(), std::make_pair(id, std::int64_t{0}),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        return std::make_pair(range.first, range.second - range.first);
    };
    for (const auto& [id, k] : theirs_ids) {
        const auto [from, count] = count_of(former, id);
        if (count == 1 && count_of(theirs_ids, id).second == 1) moved.emplace(k, from->second);
    }
    return moved;
}

// `rows_known`: for a file without delivered values, whether the rows its version
// delivered are those of the shipped file's delivered values.
TableCounts merge_table(sqlite3* db, const std::string& table, const UpgradeTableRule* rule, bool rows_known,
                        ProgressTracker& progress, DroppedRows& dropped, KeyCounts& keys,
                        const std::map<std::int64_t, std::int64_t>* moved) {
    TableMerge m{db, table, rule, keys, {}, {}, {}, {}, {}, {}, false, {}, false, {}, false, {}, {}, {}, moved};
    const std::vector<Column> shipped_columns = columns_of(db, "shipped", table);
    const std::vector<Column> user_columns = columns_of(db, "main", table);
    auto user_has = [&](const std::string& name) {
        return std::any_of(user_columns.begin(), user_columns.end(),
                           [&](const Column& c) { return iequals(c.name, name); });
    };
    // New fields first, so every row can take their values.
    for (const Column& c : shipped_columns) {
        if (user_has(c.name)) continue;
        exec(db, "ALTER TABLE main." + q(table) + " ADD COLUMN " + q(c.name) + " " + c.type);
        m.new_fields.insert(lower(c.name));
        ++m.counts.fields_added;
    }
    m.fields = merged_fields(shipped_columns, rule);
    for (const std::string& f : m.fields) {
        int group = -1;
        for (std::size_t g = 0; rule && g < rule->whole.size() && g < 64 && group < 0; ++g)
            if (listed(rule->whole[g], f)) group = static_cast<int>(g);
        m.whole_of.push_back(group);
    }
    m.key = key_fields(rule);

    // The shipped rows: every stored column but the row id, to insert them as they are.
    for (const Column& c : shipped_columns)
        if (!iequals(c.name, kRowColumn)) m.stored.push_back(c.name);
    for (const std::string& k : m.key) {
        const auto it = std::find_if(m.stored.begin(), m.stored.end(), [&](const std::string& n) { return iequals(n, k); });
        m.key_at.push_back(static_cast<std::size_t>(it - m.stored.begin()));
    }
    for (const std::string& f : m.fields)
        m.field_at.push_back(static_cast<std::size_t>(
            std::find_if(m.stored.begin(), m.stored.end(), [&](const std::string& n) { return iequals(n, f); }) -
            m.stored.begin()));
    m.key_by_row_id = m.key.size() == 1 && m.key[0] == kRowColumn;
    std::string placeholders;
    for (std::size_t i = 0; i < m.stored.size(); ++i) placeholders += i ? ", ?" : "?";
    m.insert = std::make_unique<Statement>(db, "INSERT OR IGNORE INTO main." + q(table) + " (" + column_list(m.stored) +
                                                   ") VALUES (" + placeholders + ")");

    // Only the rows whose delivered values changed, where the two files' delivered values
    // are of the same fields and no field is new or filled by this version.
    const std::optional<DeliveredTable> mine = delivered_table(db, "main", table);
    const std::optional<DeliveredTable> theirs = delivered_table(db, "shipped", table);
    const std::string fields_named = join_tabs(m.fields);
    if (mine && theirs && m.new_fields.empty() && !(rule && !rule->filled.empty()) && iequals(mine->fields, fields_named) &&
        iequals(theirs->fields, fields_named)) {
        m.tracked = true;
        m.base.fields = split_tabs(mine->fields);
        m.merge_changed_rows(*mine, *theirs, progress, dropped);
        return std::move(m.counts);
    }

    m.base = read_shipped_values(db, "main", table);
    m.tracked = !m.base.fields.empty();
    // The rows the file's version delivered, for a file without delivered values.
    if (!m.tracked && rows_known) m.earlier = read_shipped_values(db, "shipped", table);
    m.earlier_known = !m.earlier.fields.empty();
    m.merge_every_row(progress);
    return std::move(m.counts);
}

// The rows of `dropped` whose place the user changed in none of its tables go; the keys
// removed are noted in the counts of their group.
void remove_dropped_rows(sqlite3* db, const DroppedRows& dropped, std::map<std::string, KeyCounts>& groups) {
    // One statement a table, made once.
    std::map<std::string, Statement> removals;
    for (const auto& [key_fields_named, rows] : dropped.left) {
        const auto changed = dropped.changed.find(key_fields_named);
        for (const auto& [k, row] : rows) {
            if (changed != dropped.changed.end() && changed->second.count(k)) continue;
            made_once(removals, db, "DELETE FROM main." + q(row.table) + " WHERE " + q(kRowColumn) + " = ?")
                .bind(1, row.row_id)
                .run();
            if (sqlite3_changes(db)) groups[key_fields_named].removed.insert(k);
        }
    }
}

// The delivered values of the tables not in `written` (lower-case names) become the new
// version's: the file's are removed and the new version's copied.
void replace_other_delivered_values(sqlite3* db, const std::set<std::string>& written) {
    for (const char* schema : {"main", "shipped"}) {
        const bool mine = schema == std::string("main");
        // The file's delivered values of every table they name, also one whose list of
        // fields another program removed.
        std::vector<std::string> names;
        {
            Statement s(db, std::string("SELECT table_name FROM ") + schema + "." + kShippedFieldsTable +
                                (mine ? std::string(" UNION SELECT DISTINCT table_name FROM main.") + kShippedTable : ""));
            while (s.step()) names.push_back(s.column_text(0));
        }
        Statement change(db, mine ? std::string("DELETE FROM main.") + kShippedTable + " WHERE table_name = ?"
                                  : std::string("INSERT OR REPLACE INTO main.") + kShippedTable + " SELECT * FROM shipped." +
                                        kShippedTable + " WHERE table_name = ?");
        for (const std::string& name : names) {
            if (written.count(lower(name))) continue;
            change.reset();
            change.bind(1, std::string_view(name)).run();
        }
    }
}

// Writes the delivered hashes of every table of the file the connection's `schema` names.
void write_shipped_values(sqlite3* db, const ReferenceFileRule& rule) {
    for (const char* t : kShippedTables) exec(db, std::string("DROP TABLE IF EXISTS ") + t);
    exec(db, std::string("CREATE TABLE ") + kShippedFieldsTable + " (table_name TEXT PRIMARY KEY, fields TEXT NOT NULL)");
    exec(db, std::string("CREATE TABLE ") + kShippedTable +
                 " (table_name TEXT NOT NULL, row_key INTEGER NOT NULL, hashes BLOB NOT NULL,"
                 " PRIMARY KEY (table_name, row_key)) WITHOUT ROWID");
    for (const std::string& table : user_tables(db, "main")) {
        const UpgradeTableRule* t = table_rule(rule, table);
        const std::vector<std::string> fields = merged_fields(columns_of(db, "main", table), t);
        const std::vector<std::string> key = key_fields(t);
        {
            Statement s(db, std::string("INSERT INTO ") + kShippedFieldsTable + " VALUES (?, ?)");
            s.bind(1, std::string_view(table)).bind(2, std::string_view(join_tabs(fields))).run();
        }
        Statement insert(db, std::string("INSERT OR REPLACE INTO ") + kShippedTable + " VALUES (?, ?, ?)");
        Statement rows(db, "SELECT " + column_list(key) + ", " + column_list(fields) + " FROM main." + q(table));
        while (rows.step()) {
            std::vector<Cell> key_cells;
            for (std::size_t k = 0; k < key.size(); ++k) key_cells.push_back(read_cell(rows, static_cast<int>(k)));
            std::string hashes;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const std::uint32_t h = value_hash(read_cell(rows, static_cast<int>(key.size() + f)));
                for (int b = 0; b < 4; ++b) hashes.push_back(static_cast<char>((h >> (8 * b)) & 0xff));
            }
            insert.reset();
            insert.bind(1, std::string_view(table)).bind(2, key_hash(row_key(key_cells))).bind_blob(3, hashes).run();
        }
    }
    std::string all;
    for (const char* sql : {"SELECT table_name, fields FROM velmorak_shipped_fields ORDER BY table_name",
                            "SELECT table_name, row_key, hashes FROM velmorak_shipped ORDER BY table_name, row_key"}) {
        Statement rows(db, sql);
        while (rows.step()) {
            for (int c = 0; c < sqlite3_column_count(rows.get()); ++c) all += rows.column_bytes(c) + '\x1f';
            all += '\x1e';
        }
    }
    exec(db, std::string("CREATE TABLE ") + kShippedContentTable + " (fingerprint INTEGER NOT NULL)");
    Statement insert(db, std::string("INSERT INTO ") + kShippedContentTable + " VALUES (?)");
    insert.bind(1, key_hash(all)).run();
}

// The fingerprint of a file's delivered values; none for a file without them.
std::optional<std::int64_t> delivered_fingerprint(sqlite3* db, std::string_view schema) {
    if (!has_table(db, schema, kShippedContentTable)) return std::nullopt;
    Statement s(db, "SELECT fingerprint FROM " + std::string(schema) + "." + kShippedContentTable);
    if (!s.step()) return std::nullopt;
    return s.column_int(0);
}

}  // namespace

// A file is upgraded when the delivered one is of a later version, or, for a file users
// edit, of the same version with other delivered contents.
bool needs_upgrade(const fs::path& file, const fs::path& shipped, const ReferenceFileRule& rule, long from, long to) {
    if (from != to) return from < to;
    if (!rule.users_edit) return false;
    std::optional<std::int64_t> fingerprints[2];
    for (int i = 0; i < 2; ++i) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((i ? shipped : file).string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            try {
                fingerprints[i] = delivered_fingerprint(db, "main");
            } catch (...) {
                sqlite3_close(db);
                throw;
            }
        }
        sqlite3_close(db);
    }
    return fingerprints[1] && fingerprints[0] != fingerprints[1];
}

// Merges the shipped file into a working copy of `file` and renames the copy over it,
// once the versions have been read, the upgrade found needed and the file found fit.
FileUpgrade apply_upgrade(const fs::path& file, const fs::path& shipped, const ReferenceFileRule& rule,
                          long from_version, long to_version, ProgressTracker& progress) {
    FileUpgrade result;
    result.file = std::string(rule.file);
    result.from_version = from_version;
    result.to_version = to_version;
    const fs::path work = working_name(file, "upgrading");
    try {
        if (!rule.users_edit) {
            progress.step(rule.file, "replacing");
            result.failure = copy_into_place(shipped, file);
            result.action = FileUpgrade::Action::Replaced;
            return result;
        }
        remove_working_copy(work);
        // SQLite attaches only files of one text encoding, and the delivered ones are UTF-8:
        // a file of UTF-16 text is merged from a copy of it in UTF-8.
        const std::string encoding = text_encoding(file);
        if (iequals(encoding, "UTF-8")) {
            copy_file_bytes(file, work);
        } else {
            copy_as_utf8(file, work);
            result.text_was = encoding;
        }
        {
            Connection connection(work);
            sqlite3* db = connection.get();
            Statement attach(db, "ATTACH DATABASE ? AS shipped");
            attach.bind(1, std::string_view(shipped.string())).run();
            exec(db, "BEGIN");
            // Only a file made before delivered values is judged by the rows its version
            // delivered; a later file lacking its delivered values of a table (another
            // program removed them) has its rows judged as the user's, and a delivered row it
            // lacks is added and named.
            const bool rows_known = from_version == 0 && from_version >= rule.rows_known_since;
            const std::vector<std::string> tables = user_tables(db, "shipped");
            long rows_total = 0;
            for (const std::string& table : tables) {
                Statement count(db, "SELECT count(*) FROM shipped." + q(table));
                if (count.step()) rows_total += static_cast<long>(count.column_int(0));
            }
            progress.step(rule.file, "merging", rows_total);
            DroppedRows dropped;
            std::map<std::string, KeyCounts> groups;
            // The places whose key the new version changed, by the group of their tables.
            std::map<std::string, std::map<std::int64_t, std::int64_t>> moved;
            for (const UpgradeTableRule& t : rule.tables)
                if (!t.identity.empty() && has_table(db, "main", t.table) && has_table(db, "shipped", t.table))
                    moved[group_of(std::string(t.table), key_fields(&t))] =
                        follow_by_identity(db, std::string(t.table), t.identity);
            // The tables whose delivered values were brought up to the new version row by row.
            std::set<std::string> delivered_written;
            long rows_copied = 0;
            for (const std::string& table : tables) {
                if (!has_table(db, "main", table)) {
                    copy_table(db, table);
                    Statement count(db, "SELECT count(*) FROM main." + q(table));
                    if (count.step()) {
                        rows_copied += static_cast<long>(count.column_int(0));
                        progress.rows(static_cast<long>(count.column_int(0)));
                    }
                    continue;
                }
                const UpgradeTableRule* table_rules = table_rule(rule, table);
                const std::string group = group_of(table, key_fields(table_rules));
                const auto moved_here = moved.find(group);
                TableCounts counts = merge_table(db, table, table_rules, rows_known, progress, dropped, groups[group],
                                                 moved_here == moved.end() ? nullptr : &moved_here->second);
                if (counts.delivered_values_written) delivered_written.insert(lower(table));
                result.fields_added += counts.fields_added;
                result.rows_added_back_count += counts.added_back_count;
                for (std::string& name : counts.added_back)
                    if (result.rows_added_back.size() < kRowsNamed) result.rows_added_back.push_back(std::move(name));
            }
            remove_dropped_rows(db, dropped, groups);
            // Each row counted once in its group: a place by its key, whichever of its
            // tables changed.
            result.rows_added = rows_copied;
            for (const auto& [group, keys] : groups) {
                result.rows_added += static_cast<long>(keys.added.size());
                result.rows_updated += static_cast<long>(keys.updated.size());
                result.rows_kept += static_cast<long>(keys.kept.size());
                result.rows_removed += static_cast<long>(keys.removed.size());
            }
            add_delivered_indexes(db);
            // The new delivered values are what the next upgrade compares with: those of
            // the tables brought up row by row are, the rest are taken whole.
            if (!delivered_written.empty())
                replace_other_delivered_values(db, delivered_written);
            for (const char* t : kShippedTables) {
                if (t == std::string(kShippedTable) && !delivered_written.empty()) continue;
                exec(db, std::string("DROP TABLE IF EXISTS main.") + t);
                if (!has_table(db, "shipped", t)) continue;
                Statement sql(db, "SELECT sql FROM shipped.sqlite_master WHERE name = ?");
                sql.bind(1, std::string_view(t));
                if (sql.step()) exec(db, sql.column_text(0));
                exec(db, std::string("INSERT INTO main.") + t + " SELECT * FROM shipped." + t);
            }
            set_version(db, "main", result.to_version);
            progress.step(rule.file, "saving");
            exec(db, "COMMIT");
            exec(db, "DETACH DATABASE shipped");
            // No check of the merged copy's pages: it is a copy of a file just found whole,
            // and every change to it was SQLite's own, in one transaction.
        }
        sync_to_disk(work);
        db::note_file_put(file.string(), work.string());
        fs::rename(work, file);
        result.action = FileUpgrade::Action::Upgraded;
        result.failure = why_folder_not_synced(file);
    } catch (const std::exception& error) {
        remove_working_copy(work);
        result.failure = plain_failure(error, file);
        {
            result.action = FileUpgrade::Action::Failed;
            result.rows_added = result.rows_updated = result.rows_kept = result.fields_added = result.rows_removed = 0;
            result.rows_added_back.clear();
            result.rows_added_back_count = 0;
            result.text_was.clear();
        }
    }
    return result;
}

namespace {

void stamp_shipped(const fs::path& file, std::string_view file_name) {
    const ReferenceFileRule* rule = reference_file_rule(file_name);
    if (!rule) throw std::runtime_error(std::string(file_name) + " is not a reference database");
    Connection connection(file);
    sqlite3* db = connection.get();
    exec(db, "BEGIN");
    if (rule->users_edit) write_shipped_values(db, *rule);
    set_version(db, "main", rule->version);
    exec(db, "COMMIT");
}

void write_replaced(const fs::path& file, const std::vector<std::pair<long long, long long>>& replaced) {
    if (replaced.empty()) return;
    Connection connection(file);
    sqlite3* db = connection.get();
    exec(db, "BEGIN");
    exec(db, std::string("DROP TABLE IF EXISTS ") + kReplacedTable);
    exec(db, std::string("CREATE TABLE ") + kReplacedTable + " (former INTEGER PRIMARY KEY, current INTEGER NOT NULL)");
    Statement insert(db, std::string("INSERT OR REPLACE INTO ") + kReplacedTable + " VALUES (?, ?)");
    for (const auto& [former, current] : replaced) {
        insert.reset();
        insert.bind(1, std::int64_t{former}).bind(2, std::int64_t{current}).run();
    }
    exec(db, "COMMIT");
}

}  // namespace

}  // namespace upgrade

void write_replaced_identities(const fs::path& file, const std::vector<std::pair<long long, long long>>& replaced) {
    upgrade::write_replaced(file, replaced);
}

void stamp_shipped_file(const fs::path& file, std::string_view file_name) { upgrade::stamp_shipped(file, file_name); }

}  // namespace velmorak
