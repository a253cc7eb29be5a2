// Database files: open/create, table definitions kept in the file, indexes, transactions.

#include "platform/db/change_count.h"
#include "platform/db/disk_full.h"
#include "platform/db/sqlite_support.h"

#include <atomic>
#include <chrono>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

namespace velmorak::db {

using namespace detail;
namespace fs = std::filesystem;

struct Database::Impl {
    std::shared_ptr<Connection> conn;
    // change_count(): the connection's generation last seen, and the number given for it.
    std::uint64_t seen_generation = 0;
    std::uint64_t change_number = 0;
};

namespace {

// The program writes folder names with backslashes; on this platform they separate
// folders as well.
std::string native_separators(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool exists_quietly(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

const char* type_name(FieldType t) {
    switch (t) {
    case FieldType::Text: return "TEXT";
    case FieldType::Memo: return "LONGTEXT";
    case FieldType::Integer: return "SMALLINT";
    case FieldType::Long: return "INTEGER";
    case FieldType::Single: return "FLOAT";
    case FieldType::Double: return "DOUBLE";
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::Date: return "DATETIME";
    }
    return "TEXT";
}

// Names that are never tables of the program: SQLite's own and the layer's two
// bookkeeping tables.
bool reserved_table_name(std::string_view name) {
    return name.empty() || iequals(name.substr(0, std::min<std::size_t>(7, name.size())), "sqlite_") ||
           iequals(name, kTablesMeta) || iequals(name, kIndexesMeta);
}

bool has_meta(sqlite3* db) {
    Statement s(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
    s.bind(1, std::string_view(kIndexesMeta));
    return s.step();
}

void ensure_meta(sqlite3* db) {
    exec(db, std::string("CREATE TABLE IF NOT EXISTS ") + kTablesMeta +
                 " (name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, table_id INTEGER NOT NULL)");
    exec(db, std::string("CREATE TABLE IF NOT EXISTS ") + kIndexesMeta +
                 " (table_name TEXT NOT NULL COLLATE NOCASE, position INTEGER NOT NULL,"
                 " name TEXT NOT NULL COLLATE NOCASE, fields TEXT NOT NULL, is_primary INTEGER NOT NULL,"
                 " is_unique INTEGER NOT NULL, sqlite_index TEXT NOT NULL, PRIMARY KEY (table_name, name))");
}

// Every SQLite database file begins with these 16 bytes. A file that does not (one
// cut short, or another kind of file) is refused before SQLite sees it: SQLite would
// take a file shorter than its header for an empty database and write a new one over it.
bool has_database_header(const std::string& path) {
    static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                         'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(path, std::ios::binary);
    char start[sizeof kHeader] = {};
    return in.read(start, sizeof start) && std::memcmp(start, kHeader, sizeof kHeader) == 0;
}

// The file is read through a map of up to 256 MiB: a page read stays resident while the
// connection is open, and a page never read takes no memory.
constexpr const char* kMapFile = "PRAGMA mmap_size = 268435456";

// Drops the map of a connection's file, and with it every page a read made resident;
// later reads map the file again and make resident only what they read. Nothing happens
// while a statement holds a page of the map.
void drop_map(sqlite3* db) {
    sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kMapFile, nullptr, nullptr, nullptr);
}

// Opens a handle on a file, set up as every connection of the layer is. A rollback
// journal beside the file that was not made for it is moved aside first (journal_check.h).
sqlite3* open_handle(Connection& conn, const std::string& path, int flags, const std::optional<LastSeen>& last_seen) {
    conn.journal_set_aside = set_aside_journal_of_another_file(path, last_seen);
    watch_for_full_disk();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        struct Closer {
            sqlite3* db;
            ~Closer() { sqlite3_close_v2(db); }
        } closer{db};
        if ((rc & 0xFF) == SQLITE_CANTOPEN)
            fail(error_number::could_not_find_file, "Could not find file '" + path + "'.");
        raise_sqlite(db, rc, path);
    }
    try {
        sqlite3_extended_result_codes(db, 1);
        register_text_collation(db);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Index pages stay in memory between record-set operations (reads then cost no
        // system calls beyond the file lock); memory mapping avoids copying pages.
        sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
        sqlite3_exec(db, kMapFile, nullptr, nullptr, nullptr);
        // Any file that is not an SQLite database fails here with SQLITE_NOTADB (3343), and
        // one whose first pages are damaged with 3043; both name the file.
        exec(db, "SELECT count(*) FROM sqlite_master");
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    // Each commit of the connection notes the file as it leaves it.
    sqlite3_commit_hook(db, &note_commit, &conn);
    return db;
}

std::shared_ptr<Connection> connect(const std::string& path, int flags,
                                    const std::optional<LastSeen>& last_seen = std::nullopt) {
    auto conn = std::make_shared<Connection>();
    conn->path = path;
    conn->open_flags = flags;
    conn->db = open_handle(*conn, path, flags, last_seen);
    // Taken with the file open: a file put in its place later is another file.
    conn->identity = file_identity(path);
    conn->poll_external_changes();
    conn->note_file_left();
    return conn;
}

}  // namespace

namespace detail {

// The field definition back from a declared column type. Types this layer did not
// write are read by SQLite's own affinity rules.
FieldDef field_from_decl(std::string name, const std::string& declared) {
    FieldDef f;
    f.name = std::move(name);
    const std::string t = lower(declared);
    if (t.rfind("text(", 0) == 0) {
        f.type = FieldType::Text;
        f.size = std::atoi(t.c_str() + 5);
        if (f.size <= 0) f.size = 255;
        return f;
    }
    static const std::pair<const char*, FieldType> exact[] = {
        {"longtext", FieldType::Memo}, {"smallint", FieldType::Integer}, {"integer", FieldType::Long},
        {"float", FieldType::Single},  {"double", FieldType::Double},    {"boolean", FieldType::Boolean},
        {"datetime", FieldType::Date}, {"text", FieldType::Memo}};
    for (const auto& [n, type] : exact)
        if (t == n) {
            f.type = type;
            return f;
        }
    if (t.find("int") != std::string::npos) f.type = FieldType::Long;
    else if (t.find("char") != std::string::npos || t.find("clob") != std::string::npos ||
             t.find("text") != std::string::npos || t.empty())
        f.type = FieldType::Memo;
    else f.type = FieldType::Double;
    return f;
}

// "F_surname;F_firstname;[f_version]": names in any case, brackets allowed, a leading
// '-' for descending order ('+' ascending).
void parse_field_list(const std::string& list, const TableInfo& table, IndexInfo& out, std::string_view file) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string_view item(list.data() + start, end - start);
        auto trim = [](std::string_view& v) {
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        };
        trim(item);
        bool descending = false;
        if (!item.empty() && (item.front() == '-' || item.front() == '+')) {
            descending = item.front() == '-';
            item.remove_prefix(1);
            trim(item);
        }
        if (item.size() >= 2 && item.front() == '[' && item.back() == ']') item = item.substr(1, item.size() - 2);
        if (!item.empty()) {
            const int pos = table.field_position(item);
            if (pos < 0) field_not_found(file, table.name, item);
            out.columns.push_back(pos);
            out.descending.push_back(descending);
        }
        start = end + 1;
    }
    if (out.columns.empty()) fail(no_field_defined, "No field defined--cannot append TableDef or Index.");
}

std::shared_ptr<TableInfo> read_table_fields(sqlite3* h, const std::string& table) {
    auto info = std::make_shared<TableInfo>();
    info->name = table;
    std::vector<std::string> keys;
    Statement s(h, "SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
    s.bind(1, std::string_view(table));
    while (s.step()) {
        std::string column = s.column_text(0);
        if (is_layer_name(column)) {
            if (column.size() > kKeyColumnPrefix.size() &&
                iequals(std::string_view(column).substr(0, kKeyColumnPrefix.size()), kKeyColumnPrefix))
                keys.push_back(std::move(column));
            continue;
        }
        info->fields.push_back(field_from_decl(std::move(column), s.column_text(1)));
    }
    info->key_columns.assign(info->fields.size(), std::string());
    info->orders.assign(info->fields.size(), ColumnOrder::Binary);
    for (std::string& key : keys) {
        const int f = info->field_position(std::string_view(key).substr(kKeyColumnPrefix.size()));
        if (f >= 0) info->key_columns[static_cast<std::size_t>(f)] = std::move(key);
    }
    return info;
}

}  // namespace detail

std::shared_ptr<const TableInfo> Connection::table(std::string_view name) {
    poll_external_changes();  // another connection may have changed the tables
    const std::string key = lower(name);
    if (auto it = schema_cache.find(key); it != schema_cache.end()) return it->second;
    if (reserved_table_name(name)) return nullptr;
    sqlite3* h = handle();
    std::string stored;
    {
        Statement s(h, "SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
        s.bind(1, name);
        if (!s.step()) return nullptr;
        stored = s.column_text(0);
    }
    std::shared_ptr<TableInfo> info = read_table_fields(h, stored);
    if (has_meta(h)) {
        Statement t(h, std::string("SELECT table_id FROM ") + kTablesMeta + " WHERE name=?1");
        t.bind(1, std::string_view(info->name));
        if (t.step()) info->table_id = t.column_int(0);
        Statement s(h, std::string("SELECT name, fields, is_primary, is_unique, sqlite_index FROM ") + kIndexesMeta +
                           " WHERE table_name=?1 ORDER BY position");
        s.bind(1, std::string_view(info->name));
        Statement columns(h, "SELECT name FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno");
        while (s.step()) {
            IndexInfo ix;
            ix.def.name = s.column_text(0);
            ix.def.fields = s.column_text(1);
            ix.def.primary = s.column_int(2) != 0;
            ix.def.unique = s.column_int(3) != 0;
            ix.sqlite_name = s.column_text(4);
            try {
                parse_field_list(ix.def.fields, *info, ix);
            } catch (const RuntimeError&) {
                continue;  // a field of it was removed by another program: not usable
            }
            // Which columns the SQLite index holds: a field's sort key or the field itself.
            std::vector<std::string> indexed;
            columns.reset();
            columns.bind(1, std::string_view(ix.sqlite_name));
            while (columns.step()) indexed.push_back(columns.column_text(0));
            for (std::size_t k = 0; k < ix.columns.size(); ++k) {
                const auto f = static_cast<std::size_t>(ix.columns[k]);
                const std::string& key_column = info->key_columns[f];
                const bool keyed = !key_column.empty() && (k >= indexed.size() || iequals(indexed[k], key_column));
                ix.keyed.push_back(keyed);
                const FieldType type = info->fields[f].type;
                if (!keyed && (type == FieldType::Text || type == FieldType::Memo))
                    info->orders[f] = column_order(h, info->name, info->fields[f].name);
            }
            info->indexes.push_back(std::move(ix));
        }
    }
    schema_cache[key] = info;
    return info;
}

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Database::~Database() = default;

std::optional<std::string> Database::resolve_path(const std::string& path) {
    const fs::path p(native_separators(path));
    if (p.empty()) return std::nullopt;
    if (exists_quietly(p)) return p.string();
    fs::path current = p.root_path();
    for (const auto& part : p.relative_path()) {
        const fs::path exact = current / part;
        if (part == "." || part == ".." || exists_quietly(exact)) {
            current = exact;
            continue;
        }
        std::error_code ec;
        const fs::path dir = current.empty() ? fs::path(".") : current;
        std::optional<std::string> match;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (iequals(name, part.string()) && (!match || name < *match)) match = name;
        }
        if (!match) return std::nullopt;
        current /= *match;
    }
    return current.string();
}

std::shared_ptr<Database> Database::open(const std::string& path, const std::optional<LastSeen>& last_seen) {
    const auto resolved = resolve_path(path);
    std::error_code ec;
    if (!resolved || !fs::is_regular_file(*resolved, ec))
        fail(error_number::could_not_find_file, "Could not find file '" + path + "'.");
    if (!has_database_header(*resolved))
        fail(error_number::unrecognized_database_format, "Unrecognized database format '" + *resolved + "'.");
    auto impl = std::make_unique<Impl>();
    impl->conn = connect(*resolved, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, last_seen);
    convert_earlier_form(*impl->conn);
    renew_keys_of_earlier_rule(*impl->conn);
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

std::shared_ptr<Database> Database::create(const std::string& path) {
    if (resolve_path(path)) fail(database_exists, "Database already exists.");
    const fs::path p(native_separators(path));
    fs::path parent = p.parent_path();
    if (!parent.empty()) {
        const auto dir = resolve_path(parent.string());
        std::error_code ec;
        if (!dir || !fs::is_directory(*dir, ec))
            fail(not_a_valid_path, "'" + parent.string() + "' isn't a valid path.");
        parent = *dir;
    }
    const fs::path target = parent.empty() ? p.filename() : parent / p.filename();
    auto impl = std::make_unique<Impl>();
    impl->conn = connect(target.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    ensure_meta(impl->conn->db);
    mark_key_rule(impl->conn->db);
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

const std::string& Database::path() const { return impl_->conn->path; }

const FileIdentity& Database::identity() const { return impl_->conn->identity; }

void Database::read_without_map() {
    Connection& c = *impl_->conn;
    exec(c.handle(), "PRAGMA mmap_size = 0");
    c.mapped = false;
}

bool Database::still_at_its_path() const {
    // The open file's inode cannot be handed to another file while it is open, so device
    // and inode tell it, with no birth time needed.
    const FileIdentity now = file_identity(impl_->conn->path);
    const FileIdentity& opened = impl_->conn->identity;
    return now.inode != 0 && now.device == opened.device && now.inode == opened.inode;
}

const std::optional<JournalSetAside>& Database::journal_set_aside() const { return impl_->conn->journal_set_aside; }

FileAtPath Database::follow_file_at_path(const std::function<void(Database&)>& check_reopened) {
    return impl_->conn->follow_file_at_path([&] {
        if (check_reopened) check_reopened(*this);
    });
}

std::vector<std::string> Database::table_names() const {
    Statement s(impl_->conn->handle(),
                "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name COLLATE NOCASE");
    std::vector<std::string> names;
    while (s.step()) {
        std::string name = s.column_text(0);
        if (!reserved_table_name(name)) names.push_back(std::move(name));
    }
    return names;
}

bool Database::has_table(std::string_view name) const { return impl_->conn->table(name) != nullptr; }

std::optional<TableDef> Database::table_def(std::string_view name) const {
    auto info = impl_->conn->table(name);
    if (!info) return std::nullopt;
    return info->def();
}

void Database::create_table(const TableDef& def) {
    Connection& c = *impl_->conn;
    sqlite3* h = c.handle();
    check_table_name(def.name);
    if (c.table(def.name)) fail(error_number::table_exists, "Table '" + def.name + "' already exists.");
    if (def.fields.empty()) fail(no_field_defined, "No field defined--cannot append TableDef or Index.");
    // Text columns are plain TEXT: the word order of indexed text lives in the fields'
    // sort-key columns, which the indexes add.
    std::string sql = "CREATE TABLE " + quote(def.name) + " (" + quote(kRowColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        check_field_name(f.name);
        for (std::size_t j = 0; j < i; ++j)
            if (iequals(def.fields[j].name, f.name)) fail(field_defined_twice, "Can't define field more than once.");
        sql += ", ";
        sql += quote(f.name);
        sql += ' ';
        sql += type_name(f.type);
        if (f.type == FieldType::Text) {
            if (f.size < 1 || f.size > 255) fail(invalid_argument, "Invalid argument.");
            sql += '(';
            sql += std::to_string(f.size);
            sql += ')';
        }
    }
    sql += ")";
    Atomic atomic(h);
    ensure_meta(h);
    exec(h, sql);
    {
        Statement s(h, std::string("INSERT OR REPLACE INTO ") + kTablesMeta + " (name, table_id) VALUES (?1, ?2)");
        s.bind(1, std::string_view(def.name)).bind(2, random_id()).run();
        Statement d(h, std::string("DELETE FROM ") + kIndexesMeta + " WHERE table_name=?1");
        d.bind(1, std::string_view(def.name)).run();
    }
    c.schema_changed();
    try {
        for (const IndexDef& ix : def.indexes) create_index(def.name, ix);
        atomic.commit();
    } catch (...) {
        c.schema_changed();
        throw;
    }
    c.schema_changed();
}

void Database::delete_table(std::string_view name) {
    Connection& c = *impl_->conn;
    sqlite3* h = c.handle();
    auto info = c.table(name);
    if (!info) object_not_found(name, file_of(h));
    Atomic atomic(h);
    exec(h, "DROP TABLE " + quote(info->name));
    if (has_meta(h)) {
        Statement s(h, std::string("DELETE FROM ") + kTablesMeta + " WHERE name=?1");
        s.bind(1, std::string_view(info->name)).run();
        Statement d(h, std::string("DELETE FROM ") + kIndexesMeta + " WHERE table_name=?1");
        d.bind(1, std::string_view(info->name)).run();
    }
    atomic.commit();
    c.schema_changed();
}

void Database::create_index(std::string_view table, const IndexDef& index) {
    Connection& c = *impl_->conn;
    sqlite3* h = c.handle();
    auto cached = c.table(table);
    if (!cached) object_not_found(table, file_of(h));
    if (index.name.empty()) invalid_name(index.name);
    if (cached->find_index(index.name)) fail(index_exists, "Index already exists.");
    if (index.primary)
        for (const auto& ix : cached->indexes)
            if (ix.def.primary) fail(primary_key_exists, "Primary key already exists.");
    TableInfo info = *cached;
    IndexInfo ix;
    ix.def = index;
    parse_field_list(index.fields, info, ix, file_of(h));
    Atomic atomic(h);
    if (index.primary) {
        std::string null_check;
        for (int f : ix.columns)
            null_check += (null_check.empty() ? "" : " OR ") +
                          quote(info.fields[static_cast<std::size_t>(f)].name) + " IS NULL";
        Statement s(h, "SELECT 1 FROM " + quote(info.name) + " WHERE " + null_check + " LIMIT 1");
        if (s.step()) fail(index_null, "Index or primary key cannot contain a Null value.");
    }
    ensure_meta(h);
    if (info.table_id == 0) {
        info.table_id = random_id();
        Statement s(h, std::string("INSERT OR REPLACE INTO ") + kTablesMeta + " (name, table_id) VALUES (?1, ?2)");
        s.bind(1, std::string_view(info.name)).bind(2, info.table_id).run();
    }
    ix.sqlite_name = unique_object_name("velmorak_ix_");
    create_sqlite_index(h, info, ix);
    {
        Statement s(h, std::string("INSERT INTO ") + kIndexesMeta +
                           " (table_name, position, name, fields, is_primary, is_unique, sqlite_index)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        s.bind(1, std::string_view(info.name))
            .bind(2, static_cast<std::int64_t>(info.indexes.size()))
            .bind(3, std::string_view(index.name))
            .bind(4, std::string_view(index.fields))
            .bind(5, static_cast<std::int64_t>(index.primary))
            .bind(6, static_cast<std::int64_t>(index.primary || index.unique))
            .bind(7, std::string_view(ix.sqlite_name))
            .run();
    }
    atomic.commit();
    c.schema_changed();
}

void Database::begin_transaction() {
    Connection& c = *impl_->conn;
    sqlite3* h = c.handle();
    exec(h, c.transaction_depth == 0 ? std::string("BEGIN")
                                     : "SAVEPOINT velmorak_tx_" + std::to_string(c.transaction_depth));
    ++c.transaction_depth;
}

void Database::commit_transaction() {
    Connection& c = *impl_->conn;
    sqlite3* h = c.handle();
    if (c.transaction_depth == 0)
        fail(3034, "You tried to commit or rollback a transaction without first beginning a transaction.");
    const int level = c.transaction_depth - 1;
    exec(h, level == 0 ? std::string("COMMIT") : "RELEASE velmorak_tx_" + std::to_string(level));
    --c.transaction_depth;
}

void Database::rollback_transaction() {
    Connection& c = *impl_->conn;
    sqlite3* h = c.handle();
    if (c.transaction_depth == 0)
        fail(3034, "You tried to commit or rollback a transaction without first beginning a transaction.");
    const int level = c.transaction_depth - 1;
    --c.transaction_depth;
    if (level == 0) {
        if (!sqlite3_get_autocommit(h)) exec(h, "ROLLBACK");
    } else {
        const std::string name = "velmorak_tx_" + std::to_string(level);
        exec(h, "ROLLBACK TO " + name);
        exec(h, "RELEASE " + name);
    }
    c.schema_changed();
    c.recheck_keys();  // a repair inside the transaction may have been undone
}

std::string Database::quick_check() {
    sqlite3* h = impl_->conn->handle();
    // The check reads every page: once it is over, however it ends, the pages it read
    // leave the process with the map.
    struct MapDrop {
        sqlite3* h;
        bool mapped;
        ~MapDrop() {
            if (mapped) drop_map(h);
        }
    } drop{h, impl_->conn->mapped};
    Statement s(h, "PRAGMA quick_check(1)");
    return s.step() ? s.column_text(0) : std::string("ok");
}

std::string Database::check_file(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 && !ec) return "it is empty";
    // SQLite's check would pass a file shorter than its header (one cut short) as an
    // empty database.
    if (!has_database_header(path)) return "it is not a database";
    sqlite3* raw = nullptr;
    // immutable: no lock, no journal looked for, nothing written.
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    uri += "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::string fault;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(raw, "PRAGMA quick_check(1)", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                const std::string result = text ? text : "";
                if (result != "ok") fault = "SQLite's check reports \"" + result + "\"";
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE) fault = sqlite3_errmsg(raw);
        sqlite3_finalize(s);
    } else {
        fault = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    }
    sqlite3_close_v2(raw);
    if (fault == "file is not a database") return "it is not a database";
    return fault;
}

void Database::close() {
    Connection& c = *impl_->conn;
    if (c.closed) return;
    for (StatementOwner* o : c.owners) o->release_statements();
    c.data_version_stmt.reset();
    c.begin_read.reset();
    c.end_read.reset();
    c.closed = true;
    forget_commit_of(&c);
    c.schema_cache.clear();
    sqlite3_close_v2(c.db);
    c.db = nullptr;
}

namespace detail {

namespace {

// The connection whose commit this thread has begun, noted once the statement that
// committed returns (SQLite tells of a commit only before it is made).
thread_local Connection* committing = nullptr;

}  // namespace

int note_commit(void* connection) {
    committing = static_cast<Connection*>(connection);
    return 0;
}

void note_finished_commit() {
    Connection* c = committing;
    committing = nullptr;
    if (c && c->db && sqlite3_get_autocommit(c->db)) c->note_file_left();
}

void forget_commit_of(const Connection* c) {
    if (committing == c) committing = nullptr;
}

void Connection::note_file_left() {
    struct stat st {};
    left.known = false;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (static_cast<std::uint64_t>(st.st_dev) != identity.device ||
        static_cast<std::uint64_t>(st.st_ino) != identity.inode)
        return;  // the path leads to another file already: nothing of it is this connection's
    left.known = true;
    left.device = static_cast<std::uint64_t>(st.st_dev);
    left.inode = static_cast<std::uint64_t>(st.st_ino);
    left.size = static_cast<std::uint64_t>(st.st_size);
    left.changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    left.noted_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
}

void Connection::reopen() {
    // The new handle first: where it cannot be opened, the connection stays as it was.
    sqlite3* fresh = open_handle(*this, path, open_flags, std::nullopt);
    // The new handle is set up as the old one was: read without a map where the old one
    // was, and refusing every write where the old one did (PRAGMA query_only).
    if (!mapped) sqlite3_exec(fresh, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    if (sqlite3_stmt* q = nullptr; sqlite3_prepare_v2(db, "PRAGMA query_only", -1, &q, nullptr) == SQLITE_OK) {
        const bool query_only = sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int(q, 0) != 0;
        sqlite3_finalize(q);
        if (query_only) sqlite3_exec(fresh, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    }
    for (StatementOwner* o : owners) o->release_statements();
    data_version_stmt.reset();
    begin_read.reset();
    end_read.reset();
    in_read = false;
    forget_commit_of(this);
    sqlite3_close_v2(db);
    db = fresh;
    identity = file_identity(path);
    last_data_version = -1;
    schema_changed();
    recheck_keys();
    poll_external_changes();
    convert_earlier_form(*this);
    renew_keys_of_earlier_rule(*this);
    note_file_left();
}

FileAtPath Connection::follow_file_at_path(const std::function<void()>& check_reopened) {
    handle();
    // Inside a transaction the file is locked and its pages are read afresh as needed.
    if (transaction_depth > 0 || in_read || !sqlite3_get_autocommit(db)) return FileAtPath::as_left;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileAtPath::missing;
    if (!S_ISREG(st.st_mode))
        fail(error_number::could_not_find_file,
             "The database file '" + path + "' is not a file any more (" +
                 (S_ISDIR(st.st_mode) ? "a folder" : "something else that is no file") +
                 " stands at its name); nothing was written to it.");
    const std::int64_t changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    const bool as_left = left.known && static_cast<std::uint64_t>(st.st_dev) == left.device &&
                         static_cast<std::uint64_t>(st.st_ino) == left.inode &&
                         static_cast<std::uint64_t>(st.st_size) == left.size && changed_ns == left.changed_ns;
    // A state noted within a time stamp step of its change may hide a later write in the
    // same step (a file system whose times step by a clock tick): the file is opened afresh,
    // which costs a little and is always right, but nothing is said to have changed.
    const bool settled = left.noted_ns - left.changed_ns >= kTimeStampStepNs;
    if (as_left && settled) return FileAtPath::as_left;
    reopen();
    // Nothing found changed, unless the opening moved a journal of another file aside.
    if (as_left && !journal_set_aside) return FileAtPath::as_left;
    try {
        if (check_reopened) check_reopened();
    } catch (...) {
        left.known = false;  // checked again before the next write
        throw;
    }
    return FileAtPath::reopened;
}

}  // namespace detail

std::shared_ptr<Connection> detail::connection_of(Database& db) { return db.impl().conn; }

std::uint64_t change_count(Database& database) {
    // Numbers are drawn from one count of the process, so a database opened again never
    // repeats one given before.
    static std::atomic<std::uint64_t> last_number{0};
    Database::Impl& impl = database.impl();
    Connection& c = *impl.conn;
    c.poll_external_changes();
    if (c.generation != impl.seen_generation) {
        impl.seen_generation = c.generation;
        impl.change_number = ++last_number;
    }
    return impl.change_number;
}

}  // namespace velmorak::db
