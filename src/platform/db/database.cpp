// Database files: open/create, table definitions kept in the file, indexes, transactions.

#include "platform/db/change_count.h"
#include "platform/db/disk_full.h"
#include "platform/db/busy_wait.h"
#include "platform/db/sqlite_support.h"

#include <atomic>
#include <chrono>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The statement that makes a table of `def`'s fields (their names and sizes checked), the row
// id first. Text columns are plain TEXT: the word order of indexed text lives in the fields'
// sort-key columns, which the indexes add.
std::string create_table_statement(const TableDef& def) {
    std::string sql = "CREATE TABLE " + quote(def.name) + " (" + quote(kRowColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const FieldDef& f : def.fields) {
        sql += ", ";
        sql += quote(f.name);
        sql += ' ';
        sql += type_name(f.type);
        if (f.type == FieldType::Text) sql += "(" + std::to_string(f.size) + ")";
    }
    return sql + ")";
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

// Every SQLite database file begins with these 16 bytes.
constexpr char kDatabaseHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

bool has_database_header(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char start[sizeof kDatabaseHeader] = {};
    return in.read(start, sizeof start) && std::memcmp(start, kDatabaseHeader, sizeof kDatabaseHeader) == 0;
}

// Refuses a file that SQLite would open as something it is not, saying what it is: one
// that cannot be read (with the system's reason: its permissions, another user's file), and
// an empty one (SQLite would take it for an empty database and write a new one over it).
// A file gone from its name is not one the program may not read: every opening asks for a
// file it has just seen there (Database::open finds it first, a new database's opening
// only where one is there, a reopening had it open), so another program moved or deleted it
// as it was opened (a copy being put at its name). Read without opening the file (see
// read_own_file).
void refuse_unreadable_or_empty(const std::string& path) {
    if (const std::string why = unreadable_reason(path); !why.empty()) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
            fail(disk_or_io_error, "The database file '" + path +
                                       "' was moved or deleted while VELMORAK opened it; nothing was read from it "
                                       "or written to it.");
        fail(cannot_read_file, "The database file '" + path + "' cannot be read (" + why +
                                   "): the program may not read it, so it was left as it is.");
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        fail(error_number::unrecognized_database_format,
             "The database file '" + path + "' is empty: it holds no database (nothing at all), so nothing was "
             "read from it or written to it.");
}

// A file that does not begin as a database does (another kind of file, or one cut short),
// read through the handle SQLite opened on it. One that changed since the opening began to
// look at it is a copy another program has begun to write over it (emptied, or its first
// pages not written yet), not a file of another format.
void refuse_unless_database_header(sqlite3* db, const std::string& path, const FileLook& look) {
    char start[sizeof kDatabaseHeader] = {};
    if (read_own_file(db, start, sizeof start, 0) && std::memcmp(start, kDatabaseHeader, sizeof kDatabaseHeader) == 0)
        return;
    if (look.changed(path)) being_written(path);
    refuse_unreadable_or_empty(path);  // emptied or removed as the opening began
    fail(error_number::unrecognized_database_format, "Unrecognized database format '" + path + "'.");
}

// Every file is read through SQLite's page cache, never through a map of the file: another
// program may truncate the file or write a smaller copy over it while it is open (a user's
// `truncate`, `cp`, a sync tool), and a read of a mapped page past the file's new end ends
// the process (SIGBUS). Read by system calls, such a file reads as shorter and is told
// as changed.
constexpr const char* kNoMap = "PRAGMA mmap_size = 0";

// A flag of the layer's own beside SQLite's opening flags (a bit SQLite leaves unused, taken
// off before SQLite sees them): the empty file at the path was made by the caller to hold a
// new database (Database::create_in_empty_file), so it is not refused as an empty file.
constexpr int kEmptyFileMadeForIt = 0x40000000;

// Opens a handle on a file, set up as every connection of the layer is. A hot rollback
// journal beside the file is settled first (journal_check.h); what was done is kept for the
// opening's message.
sqlite3* open_handle(Connection& conn, const std::string& path, int flags, const LastSeen& last_seen) {
    const bool made_for_it = (flags & kEmptyFileMadeForIt) != 0;
    flags &= ~kEmptyFileMadeForIt;
    // A file there is refused unless it reads as a database (a new file is made by SQLite).
    const bool existing = !made_for_it && ((flags & SQLITE_OPEN_CREATE) == 0 || exists_quietly(path));
    if (existing) refuse_unreadable_or_empty(path);
    if (auto met = settle_hot_journal(path, last_seen, conn.notes.note_had)) join_journal_met(conn.journal_met, std::move(*met));
    const FileLook look = FileLook::of(path);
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
        if (existing) refuse_unless_database_header(db, path, look);
        register_text_collation(db);
        wait_for_locks(db);
        // Index pages stay in memory between record-set operations (reads then cost no
        // system calls beyond the file lock).
        sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
        sqlite3_exec(db, kNoMap, nullptr, nullptr, nullptr);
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

// Opens a handle on the file at the path with the identity of the file opened. The path is
// read before and after the opening: where the two name one file (device, inode and birth
// time), the handle is on that file, which cannot be removed from under an open handle
// and its inode handed on. Where not, another file was put at the name meanwhile (a script's
// or a sync tool's rm and cp), the handle may be on the file removed, and it is opened
// again; after a few such tries the last is kept with `settled` false, so that the next
// write follows the file at the name afresh.
struct IdentifiedHandle {
    sqlite3* db = nullptr;
    FileIdentity identity;
    bool settled = true;
};

// What the program knows of the file at the connection's path before it opens it: what its
// notes keep, and, where they keep no file it had there, the file this connection last
// opened (a reopening's, whose journal may be another program's unfinished write into it).
LastSeen seen_before_opening(const Connection& conn) {
    LastSeen seen = conn.notes.last_seen ? conn.notes.last_seen(conn.path) : LastSeen{};
    if (!seen.had && conn.identity.inode != 0)
        seen.had = FileHad{conn.identity.device, conn.identity.inode, conn.identity.birth};
    return seen;
}

// Notes the file opened for writing as the one the program has at the name, before anything
// is written to it: a save of its own killed later is then known as its own. Only a file the
// name is known to lead to (see IdentifiedHandle).
void note_file_had(const Connection& conn, const IdentifiedHandle& opened) {
    if (!conn.notes.note_had || !opened.settled || (conn.open_flags & SQLITE_OPEN_READWRITE) == 0) return;
    conn.notes.note_had(conn.path, FileHad{opened.identity.device, opened.identity.inode, opened.identity.birth});
}

IdentifiedHandle open_identified(Connection& conn, const std::string& path, int flags) {
    IdentifiedHandle opened;
    const LastSeen last_seen = seen_before_opening(conn);
    // What became of a journal at this opening (at any of its tries; none at a later opening).
    conn.journal_met.reset();
    for (int tries = 1;; ++tries) {
        const FileIdentity before = file_identity(path);
        opened.db = open_handle(conn, path, flags, last_seen);
        opened.identity = file_identity(path);
        // A file the opening made (nothing at the name before it) is the one at the name.
        opened.settled = before == opened.identity || (before.inode == 0 && (flags & SQLITE_OPEN_CREATE) != 0);
        if (opened.settled || tries == 5) return opened;
        sqlite3_close_v2(opened.db);
    }
}

std::shared_ptr<Connection> connect(const std::string& path, int flags, FileNotes notes) {
    auto conn = std::make_shared<Connection>();
    conn->path = path;
    conn->open_flags = flags & ~kEmptyFileMadeForIt;
    // Every opening asks and tells the program's record of its files, unless given notes of its own.
    conn->notes = notes.last_seen || notes.note_had ? std::move(notes) : file_notes();
    // Taken with the file open: a file put in its place later is another file.
    const IdentifiedHandle opened = open_identified(*conn, path, flags);
    note_file_had(*conn, opened);
    conn->db = opened.db;
    conn->identity = opened.identity;
    conn->poll_external_changes();
    conn->note_file_left();
    if (!opened.settled) conn->left.known = false;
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
            if (same_file_name(name, part.string()) && (!match || name < *match)) match = name;
        }
        if (!match) return std::nullopt;
        current /= *match;
    }
    return current.string();
}

std::shared_ptr<Database> Database::open(const std::string& path, FileNotes notes) {
    const auto resolved = resolve_path(path);
    std::error_code ec;
    if (!resolved || !fs::is_regular_file(*resolved, ec))
        fail(error_number::could_not_find_file, "Could not find file '" + path + "'.");
    auto impl = std::make_unique<Impl>();
    impl->conn = connect(*resolved, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, std::move(notes));
    convert_earlier_form(*impl->conn);
    renew_keys_of_earlier_rule(*impl->conn);
    return std::shared_ptr<Database>(new Database(std::move(impl)));
}

std::shared_ptr<Database> Database::create(const std::string& path, FileNotes notes,
                                           const std::function<void(Database&)>& fill) {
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
    return made_at(target.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, std::move(notes),
                   fill);
}

std::shared_ptr<Database> Database::create_in_empty_file(const std::string& path, FileNotes notes) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) || fs::file_size(path, ec) != 0 || ec)
        fail(database_exists, "Database already exists.");
    return made_at(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | kEmptyFileMadeForIt,
                   std::move(notes));
}

std::shared_ptr<Database> Database::made_at(const std::string& path, int flags, FileNotes notes,
                                            const std::function<void(Database&)>& fill) {
    auto impl = std::make_unique<Impl>();
    impl->conn = connect(path, flags, std::move(notes));
    sqlite3* h = impl->conn->db;
    const std::shared_ptr<Database> database(new Database(std::move(impl)));
    Transaction whole(*database);
    ensure_meta(h);
    mark_key_rule(h);
    if (fill) fill(*database);
    whole.commit();
    return database;
}

const std::string& Database::path() const { return impl_->conn->path; }

const FileIdentity& Database::identity() const { return impl_->conn->identity; }

bool Database::last_commit_at_its_path() const { return impl_->conn->last_commit_at_path; }

std::optional<JournalMet> Database::take_journal_met() {
    std::optional<JournalMet> met = std::exchange(impl_->conn->journal_met, std::nullopt);
    // Told now: the copies it names take their own names, and no later opening names them.
    if (met) journal_met_told(*met);
    return met;
}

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

std::string Database::other_object_named(std::string_view name) const {
    return detail::other_object_named(impl_->conn->handle(), name);
}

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
    // Refused before anything is written: the file is left as it is.
    if (const std::string other = detail::other_object_named(h, def.name); !other.empty())
        fail(error_number::database_error, "No table \"" + def.name + "\" can be made in the database file '" +
                                               file_of(h) + "': it holds " + other +
                                               " of that name, which another program made.");
    if (def.fields.empty()) fail(no_field_defined, "No field defined--cannot append TableDef or Index.");
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        check_field_name(f.name);
        for (std::size_t j = 0; j < i; ++j)
            if (iequals(def.fields[j].name, f.name)) fail(field_defined_twice, "Can't define field more than once.");
        if (f.type == FieldType::Text && (f.size < 1 || f.size > 255)) fail(invalid_argument, "Invalid argument.");
    }
    const std::string sql = create_table_statement(def);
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
    // leave the page cache (up to its 32 MiB), as a read of a few records would not keep them.
    struct CacheRelease {
        sqlite3* h;
        ~CacheRelease() { sqlite3_db_release_memory(h); }
    } release{h};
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
    const std::string uri = file_uri(path) + "?immutable=1";
    const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const std::string fault =
        rc == SQLITE_OK ? quick_check_fault(raw) : raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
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
    c.watch.release();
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
    if (c && c->db && sqlite3_get_autocommit(c->db)) {
        c->note_file_left();
        c->last_commit_at_path = c->left.known;
    }
}

void forget_commit_of(const Connection* c) {
    if (committing == c) committing = nullptr;
}

namespace {

// The widest step of a file system's time stamps (FAT's 2 s).
constexpr std::int64_t kWidestTimeStampStep = 2'000'000'000;

// The step tests make every file system's stamps take (set_time_stamp_step); 0: each file
// system's own stamps.
std::atomic<std::int64_t> coarse_time_stamps{0};

// A status-change time as the file system keeps it, at its full resolution (to the step a
// test set).
std::int64_t changed_time(const struct stat& st) {
    const std::int64_t ns = ns_of(st.st_ctim);
    const std::int64_t step = coarse_time_stamps.load(std::memory_order_relaxed);
    return step > 0 ? ns - ((ns % step) + step) % step : ns;
}

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Files up to this size get a digest of their bytes where their times prove nothing.
constexpr std::uint64_t kLargestDigested = 16u << 20;

// Adds `steps` times four words of `p` to four sums: with the CRC-32C instruction where the
// processor has one (one instruction a word), else with a multiply and a shift.
[[gnu::target("sse4.2")]] void crc_words(std::uint64_t (&sums)[4], const char* p, std::size_t steps) {
    for (std::size_t i = 0; i < steps; ++i, p += 32) {
        std::uint64_t words[4];
        std::memcpy(words, p, sizeof words);
        for (int k = 0; k < 4; ++k) sums[k] = __builtin_ia32_crc32di(sums[k], words[k]);
    }
}
void mixed_words(std::uint64_t (&sums)[4], const char* p, std::size_t steps) {
    for (std::size_t i = 0; i < steps; ++i, p += 32) {
        std::uint64_t words[4];
        std::memcpy(words, p, sizeof words);
        for (int k = 0; k < 4; ++k) {
            sums[k] = (sums[k] ^ words[k]) * 0xFF51AFD7ED558CCDull;
            sums[k] ^= sums[k] >> 32;
        }
    }
}

// A digest of the `size` bytes of a connection's file, read through its handle (see
// read_own_file); nullopt where they cannot be read. Four sums over the words in turn, so
// that the steps do not wait on each other: about a tenth of an instruction a byte.
std::optional<std::uint64_t> file_digest(sqlite3* db, std::uint64_t size) {
    static const bool crc = __builtin_cpu_supports("sse4.2");
    thread_local char buffer[1 << 16];
    std::uint64_t sums[4] = {size, 1, 2, 3};
    for (std::uint64_t at = 0; at < size;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, size - at));
        if (!read_own_file(db, buffer, static_cast<int>(n), static_cast<sqlite3_int64>(at))) return std::nullopt;
        at += n;
        if (n % 32 != 0) std::memset(buffer + n, 0, 32 - n % 32);  // the last bytes of a file: zeros after them
        (crc ? crc_words : mixed_words)(sums, buffer, (n + 31) / 32);
    }
    return sums[0] ^ (sums[1] << 16 | sums[1] >> 48) ^ (sums[2] << 32 | sums[2] >> 32) ^ (sums[3] << 48 | sums[3] >> 16);
}

// SQLite's change counter of a connection's file (header bytes 24..27); 0 where unread.
std::uint32_t change_counter_of(sqlite3* db) {
    unsigned char b[4] = {};
    return read_own_file(db, b, sizeof b, 24) ? big_endian_number(b) : 0;
}

}  // namespace

std::int64_t time_stamp_step_ns() {
    const std::int64_t step = coarse_time_stamps.load(std::memory_order_relaxed);
    return step > 0 ? step : kWidestTimeStampStep;
}

void Connection::note_file_left() {
    struct stat st {};
    left.known = false;
    left.watched = false;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (static_cast<std::uint64_t>(st.st_dev) != identity.device ||
        static_cast<std::uint64_t>(st.st_ino) != identity.inode)
        return;  // the path leads to another file already: nothing of it is this connection's
    left.known = true;
    left.device = static_cast<std::uint64_t>(st.st_dev);
    left.inode = static_cast<std::uint64_t>(st.st_ino);
    left.size = static_cast<std::uint64_t>(st.st_size);
    left.changed_ns = changed_time(st);
    left.noted_ns = now_ns();
    left.change_counter = change_counter_of(db);
    // A watched file tells every later write of it, whatever its times: the writes so far
    // are this connection's own.
    left.digested = false;
    left.watched = watch.follows(left.device, left.inode) || watch.start(path, left.device, left.inode);
    if (left.watched) {
        watch.mark_seen();
        return;
    }
    // Noted within a step of its change (always so just after a commit): the bytes as left
    // tell it from a file written over in the same step.
    if (left.noted_ns - left.changed_ns < time_stamp_step_ns() && left.size <= kLargestDigested) {
        const auto digest = file_digest(db, left.size);
        left.digested = digest.has_value();
        left.digest = digest.value_or(0);
    }
}

void Connection::reopen() {
    // The new handle first: where it cannot be opened, the connection stays as it was.
    const IdentifiedHandle opened = open_identified(*this, path, open_flags);
    sqlite3* fresh = opened.db;
    // The new handle is set up as the old one was: refusing every write where the old one
    // did (PRAGMA query_only).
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
    note_file_had(*this, opened);
    identity = opened.identity;
    last_data_version = -1;
    schema_changed();
    recheck_keys();
    poll_external_changes();
    convert_earlier_form(*this);
    renew_keys_of_earlier_rule(*this);
    note_file_left();
    if (!opened.settled) left.known = false;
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
    // Another size or status-change time, at the file system's full resolution, is a write
    // since this connection's own commit, whether or not a watch reported it (a write
    // through another program's map of the file is never reported).
    bool as_left = left.known && static_cast<std::uint64_t>(st.st_dev) == left.device &&
                   static_cast<std::uint64_t>(st.st_ino) == left.inode &&
                   static_cast<std::uint64_t>(st.st_size) == left.size && changed_time(st) == left.changed_ns;
    // A watched file of the same times: as left unless something wrote it since in the
    // same clock tick, which the times cannot show and the watch reports.
    if (as_left && left.watched) {
        if (!watch.written_since_seen()) return FileAtPath::as_left;
        as_left = false;
    }
    // A state noted within a time stamp step of its change may hide a later write in the
    // same step (a file system whose times step by a clock tick, or FAT's 2 s): the bytes
    // then tell. A file whose bytes are as this connection left them needs no opening; once
    // its step is over, a later write shows in its times, so the state is settled.
    const std::int64_t step = time_stamp_step_ns();
    if (as_left && left.noted_ns - left.changed_ns >= step) return FileAtPath::as_left;
    if (as_left && left.digested && file_digest(db, left.size) == left.digest) {
        if (const std::int64_t now = now_ns(); now - left.changed_ns >= step) {
            left.noted_ns = now;
            left.digested = false;
        }
        return FileAtPath::as_left;
    }
    // Times as left, bytes not known (a file too large for a digest): opened afresh, which
    // costs a little and is always right, but nothing is said to have changed.
    const bool nothing_found = as_left && !left.digested;
    // Another file, or the file open shorter than left or with a lower change counter than
    // this connection left it with (a writer only raises it): an older or another file
    // written over it.
    const bool replaced = left.known && (static_cast<std::uint64_t>(st.st_dev) != left.device ||
                                         static_cast<std::uint64_t>(st.st_ino) != left.inode ||
                                         static_cast<std::uint64_t>(st.st_size) < left.size ||
                                         change_counter_of(db) < left.change_counter);
    reopen();
    // Nothing found changed, unless the opening met a hot journal (moved aside or rolled back).
    if (nothing_found && !journal_met) return FileAtPath::as_left;
    try {
        if (check_reopened) check_reopened();
    } catch (...) {
        left.known = false;  // checked again before the next write
        throw;
    }
    return replaced ? FileAtPath::replaced : FileAtPath::reopened;
}

}  // namespace detail

std::string unreadable_reason(const std::string& path) {
    if (::access(path.c_str(), R_OK) == 0) return {};
    std::string why = std::error_code(errno, std::generic_category()).message();
    if (!why.empty()) why.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(why.front())));
    return why;
}

void set_time_stamp_step(std::int64_t ns) { detail::coarse_time_stamps.store(ns > 0 ? ns : 0); }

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
