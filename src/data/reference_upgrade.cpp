#include "data/reference_upgrade.h"

#include "data/data_backup.h"
#include "platform/db/recordset.h"
#include "platform/db/text_order.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include <unistd.h>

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

// A refusal of SQLite: its result code, and its own words without the statement.
struct SqliteFailure : std::runtime_error {
    SqliteFailure(int code, const std::string& text) : std::runtime_error(text), code(code) {}
    int code;
};

[[noreturn]] void fail(sqlite3* db, std::string_view) {
    throw SqliteFailure(sqlite3_errcode(db), sqlite3_errmsg(db));
}

// Why an upgrade step failed, in the words of the message: a full disk, an input/output
// error or a refused write said as such, SQLite's own text otherwise.
std::string plain_failure(const std::exception& error) {
    int code = 0;
    if (const auto* sqlite = dynamic_cast<const SqliteFailure*>(&error)) {
        switch (sqlite->code & 0xff) {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_IOERR: return "an input/output error of the disk";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return "the file cannot be written";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program is using the file";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "the file is damaged";
        default: return error.what();
        }
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) code = system->code().value();
    if (code == ENOSPC || code == EDQUOT) return "the disk is full";
    if (code == EIO) return "an input/output error of the disk";
    if (code == EACCES || code == EPERM || code == EROFS) return "the file or its folder cannot be written";
    if (code) return std::system_error(code, std::generic_category()).code().message();
    return error.what();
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
// Which rows each version delivered: the builders have made the same rows, by their keys,
// since the first files (version 0): the star table, the option field table and the
// GeoNames releases they read are unchanged, and version 1 changed only values. So every
// file's rows are known from version 0 on (`rows_known_since`, 0 by default), and the
// key list of a version's rows is the shipped file's delivered values. Files of version 1
// on carry their own delivered values, so only version 0 is judged this way. A version
// that changes which rows are delivered must keep the version-0 rows by another list (or
// raise `rows_known_since` to 1, and the rows a version-0 file lacks are then named).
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
    explicit Connection(const fs::path& path, int flags = SQLITE_OPEN_READWRITE) {
        const int rc = sqlite3_open_v2(path.string().c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw SqliteFailure(rc, path.filename().string() + ": " + text);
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

// Tells the progress report what the upgrade works on, and every few rows how far it is.
struct ProgressTracker {
    const UpgradeProgressReport* report = nullptr;
    UpgradeProgress state;

    void tell() const {
        if (report && *report) (*report)(state);
    }
    void step(std::string_view file, std::string_view step, long rows_total = 0) {
        state = UpgradeProgress{std::string(file), std::string(step), 0, rows_total};
        tell();
    }
    void rows(long n) {
        const long before = state.rows_done;
        state.rows_done += n;
        if (state.rows_done / 500 != before / 500 || state.rows_done == state.rows_total) tell();
    }
};

// At most this many rows added back are named; the rest are counted.
constexpr std::size_t kRowsNamed = 20;

struct TableCounts {
    long added = 0, updated = 0, kept = 0, fields_added = 0;
    std::vector<std::string> added_back;  // named, up to kRowsNamed
    long added_back_count = 0;
};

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

// `rows_known`: for a file without delivered values, whether the rows its version
// delivered are those of the shipped file's delivered values.
TableCounts merge_table(sqlite3* db, const std::string& table, const UpgradeTableRule* rule, bool rows_known,
                        ProgressTracker& progress) {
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
    // The rows the file's version delivered, for a file without delivered values.
    ShippedValues earlier;
    if (!tracked && rows_known) earlier = read_shipped_values(db, "shipped", table);
    const bool earlier_known = !earlier.fields.empty();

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
        progress.rows(1);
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
            if (earlier_known && earlier.has_row(k)) continue;
            insert.reset();
            for (std::size_t i = 0; i < cells.size(); ++i) bind_cell(insert, static_cast<int>(i + 1), cells[i]);
            insert.run();
            const int added = sqlite3_changes(db);
            counts.added += added;
            if (added && !tracked && !earlier_known) {
                // Either new in this version or deleted by the user: which, nothing tells.
                if (counts.added_back.size() < kRowsNamed)
                    counts.added_back.push_back(row_name(table, key_cells, key_by_row_id));
                ++counts.added_back_count;
            }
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

// Writes the folder holding `file` to the disk; returns why it could not be ("" when it was).
std::string sync_folder_of(const fs::path& file) {
    try {
        sync_to_disk(file.has_parent_path() ? file.parent_path() : fs::path("."));
        return {};
    } catch (const std::exception& error) {
        return plain_failure(error);
    }
}

// The record of an upgrade's backup folder, see write_backup_record.
constexpr std::string_view kBackupRecord = "upgrade backup.txt";

// A working file's name: the file's own name, what the working file is for, and the id
// of the process making it, so that no other process takes it for its own.
fs::path working_name(const fs::path& file, std::string_view what) {
    return file.string() + "." + std::string(what) + "-" + std::to_string(::getpid());
}

// Removes a working copy and the journal of SQLite's work on it; a working copy is never
// renamed over its file once the process making it has ended, so neither serves anything.
void remove_working_copy(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    fs::remove(fs::path(path.string() + "-journal"), ignored);
}

bool process_alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The working files an upgrade that ended part-way left in the data folder: "FILE.upgrading"
// or "FILE.copying" (the backup record's too), with the process id after a "-" (none from
// earlier builds), and their journals. Those of a process still running are left to it.
void remove_leftovers(const fs::path& data_folder) {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    std::vector<std::string_view> files{kBackupRecord};
    for (const ReferenceFileRule& rule : kRules) files.push_back(rule.file);
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0) name.resize(name.size() - 8);
        for (std::string_view file : files) {
            if (name.size() <= file.size() + 1 || !iequals(name.substr(0, file.size()), file)) continue;
            std::string_view rest = std::string_view(name).substr(file.size());
            std::string_view what;
            for (std::string_view w : {".upgrading", ".copying"})
                if (rest.substr(0, w.size()) == w) what = w;
            if (what.empty()) continue;
            rest.remove_prefix(what.size());
            long pid = 0;
            if (!rest.empty()) {
                if (rest[0] != '-' || rest.size() == 1 ||
                    !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    continue;
                pid = std::stol(std::string(rest.substr(1)));
            }
            if (pid == ::getpid() || process_alive(pid)) continue;
            leftovers.push_back(it->path());
        }
    }
    for (const fs::path& path : leftovers) fs::remove(path, ec);
}

// Copies `from` to `to` through a working name beside `to`, on the disk before the rename
// and the rename on the disk after it; a failure removes the working copy. Returns why the
// rename could not be written to the disk ("" when it was): the copy is in place then.
std::string copy_into_place(const fs::path& from, const fs::path& to) {
    const fs::path part = working_name(to, "copying");
    try {
        remove_working_copy(part);
        copy_file_bytes(from, part);
        sync_to_disk(part);
        fs::rename(part, to);
    } catch (...) {
        remove_working_copy(part);
        throw;
    }
    return sync_folder_of(to);
}

// Whether a file a user edits can be merged: one that does not open, fails SQLite's check
// of its contents, or lacks a table of its kind or a table's key fields is not.
using Fitness = FileFitness;

Fitness check_table(sqlite3* db, const UpgradeTableRule& t) {
    if (!has_table(db, "main", t.table))
        return {FileUpgrade::Action::Foreign, "it holds no table \"" + std::string(t.table) + "\""};
    const std::vector<Column> columns = columns_of(db, "main", t.table);
    auto has = [&](std::string_view name) {
        return std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return iequals(c.name, name); });
    };
    for (std::string_view k : t.key)
        if (!has(k))
            return {FileUpgrade::Action::Foreign,
                    "its table \"" + std::string(t.table) + "\" has no field \"" + std::string(k) + "\""};
    if (!has(kRowColumn))
        return {FileUpgrade::Action::Foreign, "its table \"" + std::string(t.table) + "\" was not made by VELMORAK"};
    return {};
}

// Why a file is no whole database by its size alone: empty, shorter than its header, or
// shorter than the pages its header counts (SQLite would take an empty file for an empty
// database, and so one of another kind). "" otherwise, also for a file that is no
// database at all, which SQLite names.
std::string size_fault(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return {};
    if (size == 0) return "it is empty";
    std::array<unsigned char, 100> header{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    static constexpr char kMagic[] = "SQLite format 3";  // with its closing zero: 16 bytes
    if (got < sizeof kMagic || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return {};
    if (got < header.size()) return "it is cut short: " + std::to_string(size) + " bytes are left of it";
    auto number = [&](std::size_t at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 | std::uint32_t{header[at + 2]} << 8 |
               header[at + 3];
    };
    const std::uint32_t page_size = header[16] == 0 && header[17] == 1 ? 65536u : std::uint32_t{header[16]} << 8 | header[17];
    // The page count SQLite keeps in the header counts only when written with the change counter.
    const std::uint32_t pages = number(24) == number(92) ? number(28) : 0;
    const std::uintmax_t whole = std::uintmax_t{page_size} * pages;
    if (size < whole)
        return "it is cut short: " + std::to_string(size) + " of its " + std::to_string(whole) + " bytes are left";
    return {};
}

Fitness check_file(const fs::path& file, const ReferenceFileRule& rule) {
    if (std::string cut = size_fault(file); !cut.empty()) return {FileUpgrade::Action::Damaged, std::move(cut)};
    try {
        // Opened for writing, as any client opens it: the journal of a write another
        // program left unfinished is rolled back before the file is read or copied.
        Connection connection(file);
        sqlite3* db = connection.get();
        {
            Statement check(db, "PRAGMA integrity_check(1)");
            if (!check.step() || check.column_text(0) != "ok")
                return {FileUpgrade::Action::Damaged, "SQLite's check of its contents fails"};
        }
        if (rule.tables.empty()) return {};
        // The file's main table first: a file without it is of another kind, whatever its layout.
        if (Fitness main = check_table(db, rule.tables.front()); main.action != FileUpgrade::Action::Current) return main;
        if (!rule.format_table.empty() && format_of(db, rule.format_table) < rule.minimum_format)
            return {FileUpgrade::Action::NeedsSetUp, ""};
        for (const UpgradeTableRule& t : rule.tables)
            if (Fitness table = check_table(db, t); table.action != FileUpgrade::Action::Current) return table;
        return {};
    } catch (const SqliteFailure& error) {
        if ((error.code & 0xff) == SQLITE_NOTADB) return {FileUpgrade::Action::Damaged, "it is not a database file"};
        if ((error.code & 0xff) == SQLITE_CORRUPT) return {FileUpgrade::Action::Damaged, "SQLite's check of its contents fails"};
        throw;
    }
}

}  // namespace

const std::vector<ReferenceFileRule>& reference_file_rules() { return kRules; }

const ReferenceFileRule* reference_file_rule(std::string_view file_name) {
    for (const ReferenceFileRule& rule : kRules)
        if (iequals(rule.file, file_name)) return &rule;
    return nullptr;
}

long content_version(const fs::path& file) {
    Connection connection(file, SQLITE_OPEN_READONLY);
    return read_version(connection.get(), "main");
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
        copy_file_bytes(file, work);
        {
            Connection connection(work);
            sqlite3* db = connection.get();
            Statement attach(db, "ATTACH DATABASE ? AS shipped");
            attach.bind(1, std::string_view(shipped.string())).run();
            exec(db, "BEGIN");
            const bool rows_known = from_version >= rule.rows_known_since;
            const std::vector<std::string> tables = user_tables(db, "shipped");
            long rows_total = 0;
            for (const std::string& table : tables) {
                Statement count(db, "SELECT count(*) FROM shipped." + q(table));
                if (count.step()) rows_total += static_cast<long>(count.column_int(0));
            }
            progress.step(rule.file, "merging", rows_total);
            for (const std::string& table : tables) {
                if (!has_table(db, "main", table)) {
                    copy_table(db, table);
                    Statement count(db, "SELECT count(*) FROM main." + q(table));
                    if (count.step()) {
                        result.rows_added += static_cast<long>(count.column_int(0));
                        progress.rows(static_cast<long>(count.column_int(0)));
                    }
                    continue;
                }
                TableCounts counts = merge_table(db, table, table_rule(rule, table), rows_known, progress);
                result.rows_added += counts.added;
                result.rows_updated += counts.updated;
                result.rows_kept += counts.kept;
                result.fields_added += counts.fields_added;
                result.rows_added_back_count += counts.added_back_count;
                for (std::string& name : counts.added_back)
                    if (result.rows_added_back.size() < kRowsNamed) result.rows_added_back.push_back(std::move(name));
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
            // The merged copy replaces the file only when SQLite finds it whole.
            Statement check(db, "PRAGMA quick_check(1)");
            if (!check.step() || check.column_text(0) != "ok")
                throw std::runtime_error("the merged copy failed SQLite's check of its contents");
        }
        sync_to_disk(work);
        fs::rename(work, file);
        result.action = FileUpgrade::Action::Upgraded;
        result.failure = sync_folder_of(file);
    } catch (const std::exception& error) {
        remove_working_copy(work);
        result.failure = plain_failure(error);
        {
            result.action = FileUpgrade::Action::Failed;
            result.rows_added = result.rows_updated = result.rows_kept = result.fields_added = 0;
            result.rows_added_back.clear();
            result.rows_added_back_count = 0;
        }
    }
    return result;
}

// The record of the backup an upgrade made, kept in the data folder until the upgrade has
// ended: a start killed part-way leaves it, and the next start names the folder and, for
// files not changed since, takes its copies rather than making more.

struct BackupRecord {
    std::string folder;
    std::map<std::string, std::string> files;  // name -> its size and time of change when copied
};

std::string file_stamp(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return {};
    const auto time = fs::last_write_time(file, ec);
    if (ec) return {};
    return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

std::optional<BackupRecord> read_backup_record(const fs::path& data_folder) {
    std::FILE* in = std::fopen((data_folder / kBackupRecord).string().c_str(), "r");
    if (!in) return std::nullopt;
    BackupRecord record;
    char line[4096];
    bool first = true;
    while (std::fgets(line, sizeof line, in)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (first) {
            record.folder = text;
            first = false;
            continue;
        }
        const std::size_t tab = text.find('\t');
        if (tab != std::string::npos) record.files[text.substr(0, tab)] = text.substr(tab + 1);
    }
    std::fclose(in);
    if (record.folder.empty()) return std::nullopt;
    return record;
}

void write_backup_record(const fs::path& data_folder, const BackupRecord& record) {
    const fs::path path = data_folder / kBackupRecord;
    std::string text = record.folder + "\n";
    for (const auto& [name, stamp] : record.files) text += name + "\t" + stamp + "\n";
    replace_file_whole(path, working_name(path, "copying"), text);
}

void remove_backup_record(const fs::path& data_folder) {
    std::error_code ec;
    if (fs::remove(data_folder / kBackupRecord, ec)) {
        try {
            sync_to_disk(data_folder);
        } catch (const std::exception&) {
            // The record names a complete backup folder; told again at worst.
        }
    }
}

}  // namespace

FileFitness check_reference_file(const fs::path& file, const ReferenceFileRule& rule) {
    try {
        return check_file(file, rule);
    } catch (const SqliteFailure& error) {
        return {FileUpgrade::Action::Damaged, plain_failure(error)};
    }
}

namespace {

// The backup folders of the data folder, newest first: "backup Y M D  h m s", with " N"
// after a name made a second time in the same second. The unfinished folder of a backup
// under way or killed is not one of them.
std::vector<fs::path> backup_folders_newest_first(const fs::path& data_folder) {
    std::vector<std::pair<std::array<long, 7>, fs::path>> found;
    std::error_code ec;
    for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (!name.starts_with("backup ") || !it->is_directory(kind)) continue;
        std::istringstream parts(name.substr(7));
        std::array<long, 7> when{};
        for (std::size_t i = 0; i < 6; ++i) parts >> when[i];
        if (!parts) continue;
        when[6] = 1;
        if (!(parts >> std::ws).eof() && !(parts >> when[6])) continue;
        if (!(parts >> std::ws).eof()) continue;
        found.emplace_back(when, it->path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> folders;
    for (auto& [when, path] : found) folders.push_back(std::move(path));
    return folders;
}

// The copy of a data file in a backup folder, its name matched ignoring case as the data
// files are; empty when the folder holds none.
fs::path copy_in(const fs::path& folder, const std::string& name) {
    const auto found = db::Database::resolve_path((folder / name).string());
    return found ? fs::path(*found) : fs::path();
}

// The newest backup folder holding a copy of each file named that is byte for byte the
// file as it is now; empty when the newest one holding the first file does not. Such a
// folder serves the upgrade as a new backup would (it may be one a start killed before it
// could note it made).
fs::path backup_of_files_as_they_are(const std::vector<fs::path>& folders, const fs::path& data_folder,
                                     const std::vector<std::string>& names) {
    if (names.empty()) return {};
    for (const fs::path& folder : folders) {
        if (copy_in(folder, names.front()).empty()) continue;
        for (const std::string& name : names) {
            const fs::path copy = copy_in(folder, name);
            if (copy.empty() || !same_file_content(copy, data_folder / name)) return {};
        }
        return folder;
    }
    return {};
}

// "option.mdb" -> "an option.mdb".
std::string with_article(const std::string& file) {
    const char first = file.empty() ? ' ' : lower_char(file.front());
    return (std::string("aeiou").find(first) != std::string::npos ? "an " : "a ") + file;
}

}  // namespace

std::string user_entries_of(std::string_view file_name) {
    if (iequals(file_name, "option.mdb")) return "your options, zodiacs, aspect sets and colour sets";
    if (iequals(file_name, "place.mdb")) return "the places you added or corrected";
    if (iequals(file_name, "stars.mdb")) return "the stars and fixed points you changed";
    return "your entries";
}

std::string last_sound_backup(const fs::path& data_folder, std::string_view file_name) {
    const ReferenceFileRule* rule = reference_file_rule(file_name);
    if (!rule) return {};
    for (const fs::path& folder : backup_folders_newest_first(data_folder)) {
        const fs::path copy = copy_in(folder, std::string(file_name));
        if (copy.empty()) continue;
        const FileUpgrade::Action action = check_reference_file(copy, *rule).action;
        if (action == FileUpgrade::Action::Current || action == FileUpgrade::Action::NeedsSetUp)
            return folder.filename().string();
    }
    return {};
}

std::string last_sound_copy_text(const std::string& backup_folder) {
    if (backup_folder.empty()) return "No backup folder of the data folder holds a sound copy of it.";
    return "The last sound copy of it is in the backup folder \"" + backup_folder +
           "\": copy that into the data folder instead to go on with your entries as they were then.";
}

FileUpgrade upgrade_reference_file(const fs::path& file, const fs::path& shipped, const ReferenceFileRule& rule) {
    ProgressTracker progress;
    FileUpgrade result;
    result.file = std::string(rule.file);
    try {
        result.from_version = content_version(file);
        result.to_version = content_version(shipped);
        if (!needs_upgrade(file, shipped, rule, result.from_version, result.to_version)) return result;
        if (rule.users_edit) {
            const Fitness fitness = check_file(file, rule);
            if (fitness.action != FileUpgrade::Action::Current) {
                result.action = fitness.action;
                result.failure = fitness.why;
                return result;
            }
        }
    } catch (const std::exception& error) {
        result.action = FileUpgrade::Action::Failed;
        result.failure = plain_failure(error);
        return result;
    }
    return apply_upgrade(file, shipped, rule, result.from_version, result.to_version, progress);
}

FolderUpgrade upgrade_data_folder(const fs::path& data_folder, const fs::path& shipped_folder,
                                  const LocalDateTime& now, bool copy_missing, const UpgradeProgressReport& report) {
    ProgressTracker progress{&report, {}};
    FolderUpgrade result;
    // The window showing the progress goes before the message comes.
    struct Done {
        ProgressTracker& progress;
        ~Done() {
            if (progress.state.step.empty()) return;
            try {
                progress.step("", kUpgradeDone);
            } catch (...) {
                // Only the report of the end failed.
            }
        }
    } done{progress};
    remove_leftovers(data_folder);
    const std::optional<BackupRecord> earlier = read_backup_record(data_folder);
    struct Pending {
        const ReferenceFileRule* rule;
        fs::path file, shipped;
        long from_version, to_version;
        std::string damage;  // a damaged delivered file replaced: what was wrong with it
    };
    std::vector<Pending> pending;
    std::vector<std::string> to_back_up;
    // The unfit files of the kinds users edit, by their place in result.files.
    std::vector<std::size_t> unfit;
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
                    upgrade.failure = copy_into_place(shipped, file);
                    upgrade.action = FileUpgrade::Action::Copied;
                }
                result.files.push_back(upgrade);
                continue;
            }
            std::string damage = size_fault(file);
            if (damage.empty()) {
                try {
                    // Opened for writing, so that an unfinished write's journal is rolled back.
                    Connection connection(file);
                    upgrade.from_version = read_version(connection.get(), "main");
                } catch (const SqliteFailure& error) {
                    const int code = error.code & 0xff;
                    if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) throw;
                    damage = code == SQLITE_NOTADB ? "it is not a database file" : "SQLite's check of its contents fails";
                }
            }
            if (!damage.empty() && !rule.users_edit) {
                // Nothing of the user's is in it: the delivered file takes its place.
                pending.push_back({&rule, file, shipped, 0, upgrade.to_version, damage});
                continue;
            }
            if (!damage.empty()) {
                upgrade.action = FileUpgrade::Action::Damaged;
                upgrade.failure = damage;
                unfit.push_back(result.files.size());
                result.files.push_back(upgrade);
                continue;
            }
            if (!needs_upgrade(file, shipped, rule, upgrade.from_version, upgrade.to_version)) {
                result.files.push_back(upgrade);
                continue;
            }
            // A file found unfit is not touched; it is copied as it is.
            if (rule.users_edit) {
                progress.step(rule.file, "checking");
                const Fitness fitness = check_file(file, rule);
                if (fitness.action != FileUpgrade::Action::Current) {
                    upgrade.action = fitness.action;
                    upgrade.failure = fitness.why;
                    if (fitness.action != FileUpgrade::Action::NeedsSetUp) unfit.push_back(result.files.size());
                    result.files.push_back(upgrade);
                    continue;
                }
            }
        } catch (const std::exception& error) {
            upgrade.action = FileUpgrade::Action::Failed;
            upgrade.failure = plain_failure(error);
            result.files.push_back(upgrade);
            continue;
        }
        // The versions read here are the ones the upgrade works from: not read again.
        pending.push_back({&rule, file, shipped, upgrade.from_version, upgrade.to_version, {}});
        if (rule.users_edit) to_back_up.push_back(file.filename().string());
    }
    auto apply = [&progress](const Pending& p) {
        FileUpgrade upgrade = apply_upgrade(p.file, p.shipped, *p.rule, p.from_version, p.to_version, progress);
        upgrade.damage = p.damage;
        return upgrade;
    };
    // What an earlier upgrade that ended part-way had done: the files it meant to upgrade
    // that are current now.
    if (earlier)
        for (const FileUpgrade& f : result.files)
            if (f.action == FileUpgrade::Action::Current &&
                std::any_of(earlier->files.begin(), earlier->files.end(),
                            [&](const auto& copied) { return iequals(copied.first, f.file); }))
                result.upgraded_earlier.push_back(f.file);

    const std::vector<fs::path> folders =
        unfit.empty() && to_back_up.empty() ? std::vector<fs::path>{} : backup_folders_newest_first(data_folder);
    // An unfit file is copied as it is, unless the newest backup folder holding it holds it so.
    std::vector<std::string> unfit_to_copy;
    for (const std::size_t i : unfit) {
        FileUpgrade& f = result.files[i];
        const std::string name =
            fs::path(db::Database::resolve_path((data_folder / f.file).string()).value_or(f.file)).filename().string();
        f.kept_in = backup_of_files_as_they_are(folders, data_folder, {name}).filename().string();
        if (f.kept_in.empty()) unfit_to_copy.push_back(name);
        f.last_sound_copy = last_sound_backup(data_folder, f.file);
    }
    const auto note_unfit_copies = [&](const std::string& kept_in, const std::string& copy_failure) {
        for (const std::size_t i : unfit) {
            FileUpgrade& f = result.files[i];
            if (!f.kept_in.empty()) continue;
            f.kept_in = kept_in;
            f.copy_failure = copy_failure;
        }
    };

    // The copies an earlier start made serve while the files are as they were copied, and
    // so does any backup folder holding them byte for byte as they are.
    const bool earlier_serves =
        earlier && !to_back_up.empty() && fs::is_directory(data_folder / earlier->folder) &&
        std::all_of(to_back_up.begin(), to_back_up.end(), [&](const std::string& name) {
            const auto it = earlier->files.find(name);
            return it != earlier->files.end() && !it->second.empty() && it->second == file_stamp(data_folder / name) &&
                   fs::exists(data_folder / earlier->folder / name);
        });
    if (earlier) result.earlier_backup_folder = data_folder / earlier->folder;
    std::error_code ec;
    if (earlier && !fs::is_directory(result.earlier_backup_folder, ec)) result.earlier_backup_folder.clear();
    // The backup folder holding the files found fit as they are now.
    fs::path made;
    if (earlier_serves) {
        result.backup_folder = made = result.earlier_backup_folder;
        result.earlier_backup_folder.clear();
    } else {
        made = backup_of_files_as_they_are(folders, data_folder, to_back_up);
        if (!made.empty() && made == result.earlier_backup_folder) result.earlier_backup_folder.clear();
    }
    const bool copy_fit = !to_back_up.empty() && made.empty();
    std::string failure;
    if (copy_fit || !unfit_to_copy.empty()) {
        std::vector<std::string> copying = copy_fit ? to_back_up : std::vector<std::string>{};
        copying.insert(copying.end(), unfit_to_copy.begin(), unfit_to_copy.end());
        progress.step(copying.front(), "backing up");
        BackupResult backup = back_up_data_files(data_folder, now, {}, {}, copying);
        const auto failure_of = [](const BackupResult& b) {
            return (b.failed_file.empty() ? std::string() : b.failed_file + ": ") + b.failure;
        };
        if (backup.ok) {
            note_unfit_copies(backup.folder.filename().string(), "");
        } else {
            note_unfit_copies("", failure_of(backup));
            // An unfit file that cannot be read whole keeps no other file from its upgrade.
            const bool unfit_failed =
                std::find(unfit_to_copy.begin(), unfit_to_copy.end(), backup.failed_file) != unfit_to_copy.end();
            if (copy_fit && unfit_failed) backup = back_up_data_files(data_folder, now, {}, {}, to_back_up);
        }
        if (copy_fit) {
            if (backup.ok)
                made = backup.folder;
            else
                failure = "no backup copy could be made: " + failure_of(backup);
        }
    }
    if (failure.empty() && !to_back_up.empty() && !earlier_serves) {
        result.backup_folder = made;
        BackupRecord record{made.filename().string(), {}};
        for (const std::string& name : to_back_up) record.files[name] = file_stamp(data_folder / name);
        try {
            write_backup_record(data_folder, record);
        } catch (const std::exception& error) {
            failure = "the record of the backup could not be written: " + plain_failure(error);
        }
    }
    if (!failure.empty()) {
        // Without the copies nothing the user edits is touched.
        for (const Pending& p : pending) {
            FileUpgrade upgrade;
            upgrade.file = std::string(p.rule->file);
            if (!p.rule->users_edit) {
                upgrade = apply(p);
            } else {
                upgrade.action = FileUpgrade::Action::Failed;
                upgrade.from_version = p.from_version;
                upgrade.to_version = p.to_version;
                upgrade.failure = failure;
            }
            result.files.push_back(upgrade);
        }
        return result;
    }
    bool failed = false;
    for (const Pending& p : pending) {
        result.files.push_back(apply(p));
        failed = failed || (p.rule->users_edit && result.files.back().action == FileUpgrade::Action::Failed);
    }
    // Kept while a file still waits for its upgrade, so that its copy is not made again.
    if (!failed && (earlier || !result.backup_folder.empty())) remove_backup_record(data_folder);
    return result;
}

std::string FileUpgrade::summary() const {
    const std::string versions = from_version == to_version
                                     ? " to the delivered contents of version " + std::to_string(to_version)
                                     : " from version " + std::to_string(from_version) + " to " + std::to_string(to_version);
    auto rows = [](long n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); };
    switch (action) {
    case Action::Current: return file + ": up to date (version " + std::to_string(from_version) + ")";
    case Action::Copied:
        return file + ": new (version " + std::to_string(to_version) + ")" +
               (failure.empty() ? "" : " (but saving the folder to the disk failed: " + failure + ")");
    case Action::Replaced:
        return file + (damage.empty() ? ": replaced" + versions
                                      : ": damaged (" + damage + "); replaced by the delivered file of version " +
                                            std::to_string(to_version)) +
               (failure.empty() ? "" : " (but saving the folder to the disk failed: " + failure + ")");
    case Action::NeedsSetUp:
        return file + ": made by an earlier set-up; tools/prepare_data_folder.sh builds it again, keeping your entries";
    case Action::Damaged:
        return file + ": damaged (" + failure + "); not upgraded, the file is as it was." + unfit_advice();
    case Action::Foreign:
        return file + ": not " + with_article(file) + " of VELMORAK (" + failure + "); not upgraded, the file is as it was." +
               unfit_advice();
    case Action::Failed: return file + ": not upgraded (" + failure + "); the file is as it was";
    case Action::Upgraded: break;
    }
    std::string text = file + ": upgraded" + versions + ": ";
    if (rows_updated + rows_added + fields_added == 0) text += "no values changed";
    if (rows_updated) text += rows(rows_updated) + " updated";
    if (rows_added) text += std::string(rows_updated ? ", " : "") + rows(rows_added) + " added";
    if (fields_added)
        text += std::string(rows_updated + rows_added ? ", " : "") + std::to_string(fields_added) +
                (fields_added == 1 ? " new field" : " new fields");
    if (rows_kept) text += "; " + rows(rows_kept) + (rows_kept == 1 ? " keeps" : " keep") + " values you changed";
    if (rows_added_back_count) {
        text += "; of the delivered rows your file lacked, which may be rows you deleted, " +
                rows(rows_added_back_count) + (rows_added_back_count == 1 ? " was" : " were") + " added: ";
        for (std::size_t i = 0; i < rows_added_back.size(); ++i) text += (i ? "; " : "") + rows_added_back[i];
        if (rows_added_back_count > static_cast<long>(rows_added_back.size()))
            text += "; and " + std::to_string(rows_added_back_count - static_cast<long>(rows_added_back.size())) + " more";
    }
    if (!failure.empty()) text += " (but saving the folder to the disk failed: " + failure + ")";
    return text;
}

std::string FileUpgrade::unfit_advice() const {
    const ReferenceFileRule* rule = reference_file_rule(file);
    if (!rule || !rule->users_edit) return {};
    std::string text = action == Action::Damaged ? " It still holds " + user_entries_of(file) + ": do not delete it."
                                                 : " It may hold entries of yours: do not delete it.";
    if (!kept_in.empty())
        text += " A copy of it as it is was kept in \"" + kept_in + "\".";
    else if (!copy_failure.empty())
        text += " No copy of it could be made (" + copy_failure + ").";
    text += " Move it out of the data folder (keep it): the set-up (./run.sh) then makes a new " + file +
            " as delivered, without your entries. " + last_sound_copy_text(last_sound_copy);
    return text;
}

bool FileUpgrade::failed() const {
    return action == Action::NeedsSetUp || action == Action::Damaged || action == Action::Foreign ||
           action == Action::Failed;
}

bool FolderUpgrade::anything_to_say() const {
    return !earlier_backup_folder.empty() || !upgraded_earlier.empty() ||
           std::any_of(files.begin(), files.end(), [](const FileUpgrade& f) { return f.action != FileUpgrade::Action::Current; });
}

std::string FolderUpgrade::summary() const {
    std::string text;
    for (const FileUpgrade& f : files)
        if (f.action != FileUpgrade::Action::Current) text += f.summary() + "\n";
    return text + closing_lines();
}

std::string FolderUpgrade::closing_lines() const {
    std::string text;
    if (!upgraded_earlier.empty()) {
        text += "An upgrade that was stopped part-way had already upgraded ";
        for (std::size_t i = 0; i < upgraded_earlier.size(); ++i)
            text += (i == 0 ? "" : i + 1 == upgraded_earlier.size() ? " and " : ", ") + upgraded_earlier[i];
        text += ".\n";
    }
    if (!backup_folder.empty())
        text += "The files as they were are kept in \"" + backup_folder.filename().string() + "\".\n";
    if (!earlier_backup_folder.empty())
        text += "An earlier upgrade that was stopped part-way kept the files as they were then in \"" +
                earlier_backup_folder.filename().string() + "\".\n";
    return text;
}

}  // namespace velmorak
