// Database files: open/create, table definitions kept in the file, indexes, transactions.

#include "platform/db/sqlite_support.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace velmorak::db {

using namespace detail;
namespace fs = std::filesystem;

struct Database::Impl {
    std::shared_ptr<Connection> conn;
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

std::int64_t random_id() {
    std::random_device rd;
    const std::uint64_t hi = rd(), lo = rd();
    return static_cast<std::int64_t>(((hi << 32) ^ lo) & 0x7FFFFFFFFFFFFFFFull) | 1;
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

// "F_surname;F_firstname;[f_version]": names in any case, brackets allowed, a leading
// '-' for descending order ('+' ascending).
void parse_field_list(const std::string& list, const TableInfo& table, IndexInfo& out) {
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
            if (pos < 0) fail(error_number::item_not_found, "Item not found in this collection.");
            out.columns.push_back(pos);
            out.descending.push_back(descending);
        }
        start = end + 1;
    }
    if (out.columns.empty()) fail(no_field_defined, "No field defined--cannot append TableDef or Index.");
}

// Runs a group of statements as one unit inside or outside a caller's transaction.
class Atomic {
public:
    explicit Atomic(sqlite3* db) : db_(db) { exec(db_, "SAVEPOINT velmorak_atomic"); }
    ~Atomic() {
        if (!done_) {
            sqlite3_exec(db_, "ROLLBACK TO velmorak_atomic", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE velmorak_atomic", nullptr, nullptr, nullptr);
        }
    }
    void commit() {
        exec(db_, "RELEASE velmorak_atomic");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

std::shared_ptr<Connection> connect(const std::string& path, int flags) {
    auto conn = std::make_shared<Connection>();
    conn->path = path;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    conn->db = db;
    if (rc != SQLITE_OK) {
        if ((rc & 0xFF) == SQLITE_CANTOPEN)
            fail(error_number::could_not_find_file, "Could not find file '" + path + "'.");
        raise_sqlite(db, rc, path);
    }
    sqlite3_extended_result_codes(db, 1);
    register_text_collation(db);
    sqlite3_busy_timeout(db, 5000);
    // Index pages stay in memory between record-set operations (reads then cost no
    // system calls beyond the file lock); memory mapping avoids copying pages.
    sqlite3_exec(db, "PRAGMA cache_size = -32768; PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    // Any file that is not an SQLite database fails here with SQLITE_NOTADB.
    try {
        exec(db, "SELECT count(*) FROM sqlite_master");
    } catch (const RuntimeError& e) {
        if (e.number() == error_number::unrecognized_database_format || e.number() == disk_or_io_error)
            fail(error_number::unrecognized_database_format, "Unrecognized database format '" + path + "'.");
        throw;
    }
    conn->poll_external_changes();
    return conn;
}

}  // namespace

std::shared_ptr<const TableInfo> Connection::table(std::string_view name) {
    poll_external_changes();  // another connection may have changed the tables
    const std::string key = lower(name);
    if (auto it = schema_cache.find(key); it != schema_cache.end()) return it->second;
    if (reserved_table_name(name)) return nullptr;
    sqlite3* h = handle();
    auto info = std::make_shared<TableInfo>();
    {
        Statement s(h, "SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
        s.bind(1, name);
        if (!s.step()) return nullptr;
        info->name = s.column_text(0);
    }
    {
        Statement s(h, "SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
        s.bind(1, std::string_view(info->name));
        while (s.step()) {
            std::string column = s.column_text(0);
            if (iequals(column, kRowColumn)) continue;
            info->fields.push_back(field_from_decl(std::move(column), s.column_text(1)));
        }
    }
    if (has_meta(h)) {
        Statement t(h, std::string("SELECT table_id FROM ") + kTablesMeta + " WHERE name=?1");
        t.bind(1, std::string_view(info->name));
        if (t.step()) info->table_id = t.column_int(0);
        Statement s(h, std::string("SELECT name, fields, is_primary, is_unique, sqlite_index FROM ") + kIndexesMeta +
                           " WHERE table_name=?1 ORDER BY position");
        s.bind(1, std::string_view(info->name));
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

std::shared_ptr<Database> Database::open(const std::string& path) {
    const auto resolved = resolve_path(path);
    std::error_code ec;
    if (!resolved || !fs::is_regular_file(*resolved, ec))
        fail(error_number::could_not_find_file, "Could not find file '" + path + "'.");
    // SQLite takes an empty file for an empty database; it is no database of ours.
    if (fs::file_size(*resolved, ec) == 0 && !ec)
        fail(error_number::unrecognized_database_format, "Unrecognized database format '" + *resolved + "'.");
    auto impl = std::make_unique<Impl>();
    impl->conn = connect(*resolved, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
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
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

const std::string& Database::path() const { return impl_->conn->path; }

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
    if (reserved_table_name(def.name) || iequals(def.name, kRowColumn))
        fail(not_a_valid_name, "'" + def.name + "' isn't a valid name.");
    if (c.table(def.name)) fail(error_number::table_exists, "Table '" + def.name + "' already exists.");
    if (def.fields.empty()) fail(no_field_defined, "No field defined--cannot append TableDef or Index.");
    std::string sql = "CREATE TABLE " + quote(def.name) + " (" + quote(kRowColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.name.empty() || iequals(f.name, kRowColumn) || iequals(f.name, "rowid"))
            fail(not_a_valid_name, "'" + f.name + "' isn't a valid name.");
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
        if (f.type == FieldType::Text || f.type == FieldType::Memo) {
            sql += " COLLATE ";
            sql += kTextCollation;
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
    if (!info)
        fail(error_number::object_not_found,
             "The database engine could not find the object '" + std::string(name) +
                 "'. Make sure the object exists and that you spell its name and the path name correctly.");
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
    auto info = c.table(table);
    if (!info)
        fail(error_number::object_not_found,
             "The database engine could not find the object '" + std::string(table) +
                 "'. Make sure the object exists and that you spell its name and the path name correctly.");
    if (index.name.empty()) fail(not_a_valid_name, "'' isn't a valid name.");
    if (info->find_index(index.name)) fail(index_exists, "Index already exists.");
    if (index.primary)
        for (const auto& ix : info->indexes)
            if (ix.def.primary) fail(primary_key_exists, "Primary key already exists.");
    IndexInfo ix;
    ix.def = index;
    parse_field_list(index.fields, *info, ix);
    std::string columns;
    std::string null_check;
    for (std::size_t i = 0; i < ix.columns.size(); ++i) {
        const std::string col = quote(info->fields[static_cast<std::size_t>(ix.columns[i])].name);
        if (i) {
            columns += ", ";
            null_check += " OR ";
        }
        columns += col + (ix.descending[i] ? " DESC" : " ASC");
        null_check += col + " IS NULL";
    }
    Atomic atomic(h);
    if (index.primary) {
        Statement s(h, "SELECT 1 FROM " + quote(info->name) + " WHERE " + null_check + " LIMIT 1");
        if (s.step()) fail(index_null, "Index or primary key cannot contain a Null value.");
    }
    ensure_meta(h);
    std::int64_t table_id = info->table_id;
    if (table_id == 0) {
        table_id = random_id();
        Statement s(h, std::string("INSERT OR REPLACE INTO ") + kTablesMeta + " (name, table_id) VALUES (?1, ?2)");
        s.bind(1, std::string_view(info->name)).bind(2, table_id).run();
    }
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random_id()));
    ix.sqlite_name = std::string("velmorak_ix_") + suffix;
    exec(h, std::string("CREATE ") + (index.primary || index.unique ? "UNIQUE " : "") + "INDEX " +
                quote(ix.sqlite_name) + " ON " + quote(info->name) + " (" + columns + ")");
    {
        Statement s(h, std::string("INSERT INTO ") + kIndexesMeta +
                           " (table_name, position, name, fields, is_primary, is_unique, sqlite_index)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        s.bind(1, std::string_view(info->name))
            .bind(2, static_cast<std::int64_t>(info->indexes.size()))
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
}

void Database::close() {
    Connection& c = *impl_->conn;
    if (c.closed) return;
    for (StatementOwner* o : c.owners) o->release_statements();
    c.data_version_stmt.reset();
    c.begin_read.reset();
    c.end_read.reset();
    c.closed = true;
    c.schema_cache.clear();
    sqlite3_close_v2(c.db);
    c.db = nullptr;
}

std::shared_ptr<Connection> detail::connection_of(Database& db) { return db.impl().conn; }

}  // namespace velmorak::db
