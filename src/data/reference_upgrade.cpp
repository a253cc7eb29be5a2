#include "data/reference_upgrade.h"

#include "data/data_backup.h"
#include "platform/db/recordset.h"
#include "platform/db/text_order.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace velmorak {

namespace fs = std::filesystem;

namespace {

// ---- SQLite as any client uses it ------------------------------------------------------
// The upgrade changes tables (new fields), which the record-set layer does not offer, so it
// works on the files as plain SQLite, as another program would; the layer gives keys to the
// rows it adds the next time it reads a table. It knows the layer's own names, which the
// design fixes: columns, tables and indexes named "velmorak_...", the row id column, and
// the two tables describing the layer's tables and indexes.

constexpr const char* kRowColumn = "velmorak_row_id";
constexpr const char* kTablesMeta = "velmorak_tables";
constexpr const char* kIndexesMeta = "velmorak_indexes";
constexpr int kBusyTimeoutMs = 5000;

char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = lower_char(c);
    return result;
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower_char(x) == lower_char(y);
           });
}

bool is_layer_name(std::string_view name) { return name.size() >= 9 && iequals(name.substr(0, 9), "velmorak_"); }

std::string quote(std::string_view identifier) {
    std::string quoted = "\"";
    for (char c : identifier) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

[[noreturn]] void fail(sqlite3* db, std::string_view context) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " (" + std::string(context) + ")");
}

void exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql);
}

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            fail(db, sql);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return *this;
    }
    Statement& bind_null(int i) { return check(sqlite3_bind_null(stmt_, i)); }
    Statement& bind(int i, std::int64_t v) { return check(sqlite3_bind_int64(stmt_, i, v)); }
    Statement& bind(int i, double v) { return check(sqlite3_bind_double(stmt_, i, v)); }
    Statement& bind(int i, std::string_view v) {
        return check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    Statement& bind_blob(int i, std::string_view v) {
        return check(sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, sqlite3_sql(stmt_));
        return false;
    }
    void run() { step(); }
    sqlite3_stmt* get() const { return stmt_; }

    int column_type(int c) const { return sqlite3_column_type(stmt_, c); }
    std::int64_t column_int(int c) const { return sqlite3_column_int64(stmt_, c); }
    double column_double(int c) const { return sqlite3_column_double(stmt_, c); }
    std::string column_text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
    }
    std::string column_bytes(int c) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
    }

private:
    Statement& check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "bind");
        return *this;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Tables of the earliest files name the layer's old text collation.
int compare_collated(void*, int a_size, const void* a, int b_size, const void* b) {
    return db::compare_text_keys(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(a_size)),
                                 std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(b_size)));
}

constexpr const char* kShippedTable = "velmorak_shipped";
constexpr const char* kShippedFieldsTable = "velmorak_shipped_fields";
// One number for all the delivered values of a file, so that a file of the same version
// whose delivered contents changed (a field added to the option table without raising
// the version) is still upgraded.
constexpr const char* kShippedContentTable = "velmorak_shipped_content";
constexpr const char* kShippedTables[] = {kShippedFieldsTable, kShippedTable, kShippedContentTable};

// ---- The files and what the upgrade keeps of them ----------------------------------

// The star luminosities and the constellation links were added in version 1.
const std::vector<ReferenceFileRule> kRules = {
    {"option.mdb", 1, true,
     {{"option_name", {}, {}, {}},
      {"options", {}, {}, {}},
      {"zodiac", {"Name"}, {}, {}},
      {"aspects", {"Name", "angle_degs", "angle_mins"}, {}, {}},
      {"colour", {"Name"}, {}, {}}},
     "", 0},
    {"place.mdb", 1, true,
     {{"places", {"tpl_place", "tpl_region", "tpl_country"}, {}, {}},
      {"countries", {"country_code"}, {}, {}},
      {"time_changes", {"country_code", "time_zone", "time_change_date"}, {}, {}},
      {"place_time_zones", {"tpl_place", "tpl_region", "tpl_country"}, {}, {}}},
     "place_database_format", 2},
    {"outer3.mdb", 1, false, {}, "", 0},
    {"asteroid.mdb", 1, false, {}, "", 0},
    {"stars.mdb", 1, true,
     {{"stars", {"hd_number"}, {"luminosity", "line_to", "line_to_2", "line_to_hd"}, {"longitude", "Latitude"}},
      {"fixed", {}, {}, {}}},
     "", 0},
};

const UpgradeTableRule* table_rule(const ReferenceFileRule& rule, std::string_view table) {
    for (const UpgradeTableRule& t : rule.tables)
        if (iequals(t.table, table)) return &t;
    return nullptr;
}

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return iequals(n, name); });
}

bool layer_column(std::string_view name) { return is_layer_name(name); }

// ---- A connection of the upgrade's own -----------------------------------------------

class Connection {
public:
    explicit Connection(const fs::path& path) {
        const int rc = sqlite3_open_v2(path.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error(path.filename().string() + ": " + text);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        sqlite3_create_collation(db_, "VELMORAK_TEXT", SQLITE_UTF8, nullptr, compare_collated);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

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

std::string number_text(double value) {
    char text[32];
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

std::uint32_t value_hash(const Cell& cell) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : normal_form(cell)) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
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

std::string q(std::string_view identifier) { return quote(identifier); }

bool has_table(sqlite3* db, std::string_view schema, std::string_view table) {
    Statement s(db, "SELECT 1 FROM " + std::string(schema) + ".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    s.bind(1, table);
    return s.step();
}

std::vector<std::string> user_tables(sqlite3* db, std::string_view schema) {
    std::vector<std::string> tables;
    Statement s(db, "SELECT name FROM " + std::string(schema) +
                        ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    while (s.step()) {
        std::string name = s.column_text(0);
        if (!layer_column(name)) tables.push_back(std::move(name));
    }
    return tables;
}

struct Column {
    std::string name;
    std::string type;
};

std::vector<Column> columns_of(sqlite3* db, std::string_view schema, std::string_view table) {
    std::vector<Column> columns;
    Statement s(db, "PRAGMA " + std::string(schema) + ".table_info(" + q(table) + ")");
    while (s.step()) columns.push_back({s.column_text(1), s.column_text(2)});
    return columns;
}

// The fields whose values the merge compares: every field but the layer's own columns
// and those the program writes itself.
std::vector<std::string> merged_fields(const std::vector<Column>& columns, const UpgradeTableRule* rule) {
    std::vector<std::string> fields;
    for (const Column& c : columns) {
        if (layer_column(c.name)) continue;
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

    bool has_row(const std::string& key) const { return rows.count(key_hash(key)) != 0; }
    std::optional<std::uint32_t> hash(const std::string& key, std::string_view field) const {
        auto row = rows.find(key_hash(key));
        if (row == rows.end()) return std::nullopt;
        for (std::size_t i = 0; i < fields.size() && i < row->second.size(); ++i)
            if (iequals(fields[i], field)) return row->second[i];
        return std::nullopt;
    }
};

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
    while (s.step()) {
        const std::string bytes = s.column_bytes(1);
        std::vector<std::uint32_t> hashes(bytes.size() / 4);
        for (std::size_t i = 0; i < hashes.size(); ++i)
            for (int b = 0; b < 4; ++b)
                hashes[i] |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i * 4 + b])) << (8 * b);
        values.rows.emplace(s.column_int(0), std::move(hashes));
    }
    return values;
}

void set_version(sqlite3* db, std::string_view schema, long version) {
    exec(db, "PRAGMA " + std::string(schema) + ".user_version = " + std::to_string(version));
}

long read_version(sqlite3* db, std::string_view schema) {
    Statement s(db, "PRAGMA " + std::string(schema) + ".user_version");
    return s.step() ? static_cast<long>(s.column_int(0)) : 0;
}

// ---- The merge of one table ---------------------------------------------------------

struct TableCounts {
    long added = 0, updated = 0, kept = 0, fields_added = 0;
};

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

TableCounts merge_table(sqlite3* db, const std::string& table, const UpgradeTableRule* rule) {
    TableCounts counts;
    const std::vector<Column> shipped_columns = columns_of(db, "shipped", table);
    const std::vector<Column> user_columns = columns_of(db, "main", table);
    auto user_has = [&](const std::string& name) {
        return std::any_of(user_columns.begin(), user_columns.end(),
                           [&](const Column& c) { return iequals(c.name, name); });
    };
    // New fields first, so every row can take their values.
    std::set<std::string> new_fields;
    for (const Column& c : shipped_columns) {
        if (user_has(c.name)) continue;
        exec(db, "ALTER TABLE main." + q(table) + " ADD COLUMN " + q(c.name) + " " + c.type);
        new_fields.insert(lower(c.name));
        ++counts.fields_added;
    }
    const std::vector<std::string> fields = merged_fields(shipped_columns, rule);
    const std::vector<std::string> key = key_fields(rule);
    const ShippedValues base = read_shipped_values(db, "main", table);
    const bool tracked = !base.fields.empty();

    // The user's rows by key.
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

    // The shipped rows: every stored column but the row id, to insert them as they are.
    std::vector<std::string> stored;
    for (const Column& c : shipped_columns)
        if (!iequals(c.name, kRowColumn)) stored.push_back(c.name);
    std::vector<std::size_t> key_at, field_at;
    for (const std::string& k : key) {
        const auto it = std::find_if(stored.begin(), stored.end(), [&](const std::string& n) { return iequals(n, k); });
        key_at.push_back(static_cast<std::size_t>(it - stored.begin()));
    }
    for (const std::string& f : fields)
        field_at.push_back(static_cast<std::size_t>(
            std::find_if(stored.begin(), stored.end(), [&](const std::string& n) { return iequals(n, f); }) -
            stored.begin()));
    const bool key_by_row_id = key.size() == 1 && key[0] == kRowColumn;

    std::string placeholders;
    for (std::size_t i = 0; i < stored.size(); ++i) placeholders += i ? ", ?" : "?";
    Statement insert(db, "INSERT OR IGNORE INTO main." + q(table) + " (" + column_list(stored) + ") VALUES (" +
                             placeholders + ")");
    Statement rows(db, "SELECT " + q(kRowColumn) + ", " + column_list(stored) + " FROM shipped." + q(table));
    while (rows.step()) {
        std::vector<Cell> cells;
        for (std::size_t i = 0; i < stored.size(); ++i) cells.push_back(read_cell(rows, static_cast<int>(i + 1)));
        std::vector<Cell> key_cells;
        if (key_by_row_id)
            key_cells.push_back(read_cell(rows, 0));
        else
            for (std::size_t k : key_at) key_cells.push_back(k < cells.size() ? cells[k] : Cell{});
        const std::string k = row_key(key_cells);
        auto user = user_rows.find(k);
        if (user == user_rows.end()) {
            // A delivered row the user deleted stays deleted. One that the user's file holds
            // under another spelling of its key is refused by the unique index and left out.
            if (tracked && base.has_row(k)) continue;
            insert.reset();
            for (std::size_t i = 0; i < cells.size(); ++i) bind_cell(insert, static_cast<int>(i + 1), cells[i]);
            insert.run();
            counts.added += sqlite3_changes(db);
            continue;
        }
        std::vector<std::pair<std::string, const Cell*>> changes;
        bool kept = false;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const Cell& now = user->second.cells[f];
            const Cell& next = cells[field_at[f]];
            if (normal_form(now) == normal_form(next)) {
                // "Not given" either way; a Null of a field the version fills becomes its 0.
                if (now.type == SQLITE_NULL && next.type != SQLITE_NULL && rule && listed(rule->filled, fields[f]))
                    changes.emplace_back(fields[f], &next);
                continue;
            }
            bool take;
            if (new_fields.count(lower(fields[f]))) {
                take = true;
            } else if (tracked) {
                // The user's value is still the delivered one: the new version's replaces it.
                const auto delivered = base.hash(k, fields[f]);
                take = delivered ? *delivered == value_hash(now) : base.has_row(k);
            } else {
                take = rule && listed(rule->filled, fields[f]) && is_empty(now);
            }
            if (take)
                changes.emplace_back(fields[f], &next);
            else
                kept = true;
        }
        if (kept) ++counts.kept;
        if (changes.empty()) continue;
        std::string sql = "UPDATE main." + q(table) + " SET ";
        for (std::size_t i = 0; i < changes.size(); ++i) sql += (i ? ", " : "") + q(changes[i].first) + " = ?";
        Statement update(db, sql + " WHERE " + q(kRowColumn) + " = ?");
        for (std::size_t i = 0; i < changes.size(); ++i) bind_cell(update, static_cast<int>(i + 1), *changes[i].second);
        update.bind(static_cast<int>(changes.size() + 1), user->second.row_id);
        update.run();
        ++counts.updated;
    }
    return counts;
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

long format_of(sqlite3* db, std::string_view format_table) {
    if (!has_table(db, "main", format_table)) return 0;
    Statement s(db, "SELECT max(version) FROM " + q(format_table));
    return s.step() ? static_cast<long>(s.column_int(0)) : 0;
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    fs::remove(fs::path(path.string() + "-journal"), ignored);
}

// Copies `from` to `to` through a temporary name beside `to`.
void copy_into_place(const fs::path& from, const fs::path& to) {
    const fs::path part = to.string() + ".copying";
    remove_quietly(part);
    fs::copy_file(from, part, fs::copy_options::overwrite_existing);
    fs::rename(part, to);
}

}  // namespace

const std::vector<ReferenceFileRule>& reference_file_rules() { return kRules; }

const ReferenceFileRule* reference_file_rule(std::string_view file_name) {
    for (const ReferenceFileRule& rule : kRules)
        if (iequals(rule.file, file_name)) return &rule;
    return nullptr;
}

long content_version(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error(file.filename().string() + " cannot be opened");
    }
    long version = 0;
    try {
        version = read_version(db, "main");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return version;
}

namespace {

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

}  // namespace

void stamp_shipped_file(const fs::path& file, std::string_view file_name) {
    const ReferenceFileRule* rule = reference_file_rule(file_name);
    if (!rule) throw std::runtime_error(std::string(file_name) + " is not a reference database");
    Connection connection(file);
    sqlite3* db = connection.get();
    exec(db, "BEGIN");
    if (rule->users_edit) write_shipped_values(db, *rule);
    set_version(db, "main", rule->version);
    exec(db, "COMMIT");
}

namespace {

// Brings `file` to the shipped file's contents once the versions have been read and the
// upgrade found needed; the versions go into the result.
FileUpgrade apply_upgrade(const fs::path& file, const fs::path& shipped, const ReferenceFileRule& rule,
                          long from_version, long to_version) {
    FileUpgrade result;
    result.file = std::string(rule.file);
    result.from_version = from_version;
    result.to_version = to_version;
    const fs::path work = file.string() + ".upgrading";
    try {
        if (!rule.users_edit) {
            copy_into_place(shipped, file);
            result.action = FileUpgrade::Action::Replaced;
            return result;
        }
        remove_quietly(work);
        fs::copy_file(file, work);
        {
            Connection connection(work);
            sqlite3* db = connection.get();
            if (!rule.format_table.empty() && format_of(db, rule.format_table) < rule.minimum_format) {
                result.action = FileUpgrade::Action::NeedsSetUp;
            } else {
                Statement attach(db, "ATTACH DATABASE ? AS shipped");
                attach.bind(1, std::string_view(shipped.string())).run();
                exec(db, "BEGIN");
                for (const std::string& table : user_tables(db, "shipped")) {
                    if (!has_table(db, "main", table)) {
                        copy_table(db, table);
                        Statement count(db, "SELECT count(*) FROM main." + q(table));
                        if (count.step()) result.rows_added += static_cast<long>(count.column_int(0));
                        continue;
                    }
                    const TableCounts counts = merge_table(db, table, table_rule(rule, table));
                    result.rows_added += counts.added;
                    result.rows_updated += counts.updated;
                    result.rows_kept += counts.kept;
                    result.fields_added += counts.fields_added;
                }
                // The new delivered values are what the next upgrade compares with.
                for (const char* t : kShippedTables) {
                    exec(db, std::string("DROP TABLE IF EXISTS main.") + t);
                    if (!has_table(db, "shipped", t)) continue;
                    Statement sql(db, "SELECT sql FROM shipped.sqlite_master WHERE name = ?");
                    sql.bind(1, std::string_view(t));
                    if (sql.step()) exec(db, sql.column_text(0));
                    exec(db, std::string("INSERT INTO main.") + t + " SELECT * FROM shipped." + t);
                }
                set_version(db, "main", result.to_version);
                exec(db, "COMMIT");
                exec(db, "DETACH DATABASE shipped");
                result.action = FileUpgrade::Action::Upgraded;
            }
        }
        if (result.action == FileUpgrade::Action::Upgraded)
            fs::rename(work, file);
        else
            remove_quietly(work);
    } catch (const std::exception& error) {
        remove_quietly(work);
        result.action = FileUpgrade::Action::Failed;
        result.failure = error.what();
    }
    return result;
}

}  // namespace

FileUpgrade upgrade_reference_file(const fs::path& file, const fs::path& shipped, const ReferenceFileRule& rule) {
    FileUpgrade result;
    result.file = std::string(rule.file);
    try {
        result.from_version = content_version(file);
        result.to_version = content_version(shipped);
        if (!needs_upgrade(file, shipped, rule, result.from_version, result.to_version)) return result;
    } catch (const std::exception& error) {
        result.action = FileUpgrade::Action::Failed;
        result.failure = error.what();
        return result;
    }
    return apply_upgrade(file, shipped, rule, result.from_version, result.to_version);
}

FolderUpgrade upgrade_data_folder(const fs::path& data_folder, const fs::path& shipped_folder,
                                  const LocalDateTime& now, bool copy_missing) {
    FolderUpgrade result;
    struct Pending {
        const ReferenceFileRule* rule;
        fs::path file, shipped;
        long from_version, to_version;
    };
    std::vector<Pending> pending;
    std::vector<std::string> to_back_up;
    for (const ReferenceFileRule& rule : kRules) {
        const fs::path shipped = shipped_folder / rule.file;
        std::error_code ec;
        if (!fs::exists(shipped, ec)) continue;
        const std::string name(rule.file);
        const fs::path file = db::Database::resolve_path((data_folder / name).string()).value_or((data_folder / name).string());
        FileUpgrade upgrade;
        upgrade.file = name;
        try {
            upgrade.to_version = content_version(shipped);
            if (!fs::exists(file, ec)) {
                if (copy_missing) {
                    copy_into_place(shipped, file);
                    upgrade.action = FileUpgrade::Action::Copied;
                }
                result.files.push_back(upgrade);
                continue;
            }
            upgrade.from_version = content_version(file);
            if (!needs_upgrade(file, shipped, rule, upgrade.from_version, upgrade.to_version)) {
                result.files.push_back(upgrade);
                continue;
            }
        } catch (const std::exception& error) {
            upgrade.action = FileUpgrade::Action::Failed;
            upgrade.failure = error.what();
            result.files.push_back(upgrade);
            continue;
        }
        // The versions read here are the ones the upgrade works from: not read again.
        pending.push_back({&rule, file, shipped, upgrade.from_version, upgrade.to_version});
        if (rule.users_edit) to_back_up.push_back(file.filename().string());
    }
    auto apply = [](const Pending& p) {
        return apply_upgrade(p.file, p.shipped, *p.rule, p.from_version, p.to_version);
    };
    if (!to_back_up.empty()) {
        const BackupResult backup = back_up_data_files(data_folder, now, {}, {}, to_back_up);
        if (!backup.ok) {
            // Without the copies nothing the user edits is touched.
            for (const Pending& p : pending) {
                FileUpgrade upgrade;
                upgrade.file = std::string(p.rule->file);
                if (!p.rule->users_edit) {
                    upgrade = apply(p);
                } else {
                    upgrade.action = FileUpgrade::Action::Failed;
                    upgrade.failure = "no backup copy could be made: " +
                                      (backup.failed_file.empty() ? std::string() : backup.failed_file + ": ") +
                                      backup.failure;
                }
                result.files.push_back(upgrade);
            }
            return result;
        }
        result.backup_folder = backup.folder;
    }
    for (const Pending& p : pending) result.files.push_back(apply(p));
    return result;
}

std::string FileUpgrade::summary() const {
    const std::string versions = from_version == to_version
                                     ? " to the delivered contents of version " + std::to_string(to_version)
                                     : " from version " + std::to_string(from_version) + " to " + std::to_string(to_version);
    switch (action) {
    case Action::Current: return file + ": up to date (version " + std::to_string(from_version) + ")";
    case Action::Copied: return file + ": new (version " + std::to_string(to_version) + ")";
    case Action::Replaced: return file + ": replaced" + versions;
    case Action::NeedsSetUp:
        return file + ": made by an earlier set-up; tools/prepare_data_folder.sh builds it again, keeping your entries";
    case Action::Failed: return file + ": not upgraded (" + failure + "); the file is as it was";
    case Action::Upgraded: break;
    }
    auto rows = [](long n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); };
    std::string text = file + ": upgraded" + versions + ": ";
    if (rows_updated + rows_added + fields_added == 0) text += "no values changed";
    if (rows_updated) text += rows(rows_updated) + " updated";
    if (rows_added) text += std::string(rows_updated ? ", " : "") + rows(rows_added) + " added";
    if (fields_added)
        text += std::string(rows_updated + rows_added ? ", " : "") + std::to_string(fields_added) +
                (fields_added == 1 ? " new field" : " new fields");
    if (rows_kept) text += "; " + rows(rows_kept) + (rows_kept == 1 ? " keeps" : " keep") + " values you changed";
    return text;
}

bool FolderUpgrade::anything_to_say() const {
    return std::any_of(files.begin(), files.end(), [](const FileUpgrade& f) { return f.action != FileUpgrade::Action::Current; });
}

std::string FolderUpgrade::summary() const {
    std::string text;
    for (const FileUpgrade& f : files)
        if (f.action != FileUpgrade::Action::Current) text += f.summary() + "\n";
    if (!backup_folder.empty())
        text += "The files as they were are kept in \"" + backup_folder.filename().string() + "\".\n";
    return text;
}

}  // namespace velmorak
