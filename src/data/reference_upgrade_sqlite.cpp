#include "data/reference_upgrade_internal.h"

#include "platform/db/busy_wait.h"
#include "platform/db/disk_full.h"
#include "platform/db/text_order.h"

#include <algorithm>
#include <cerrno>

namespace velmorak::upgrade {

namespace {

// Tables of the earliest files name the layer's old text collation.
int compare_upgrade_collated(void*, int a_size, const void* a, int b_size, const void* b) {
    return db::compare_text_keys(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(a_size)),
                                 std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(b_size)));
}

}  // namespace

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

[[noreturn]] void fail(sqlite3* db, std::string_view) {
    const int last_errno = errno;  // before anything else runs
    throw SqliteFailure(sqlite3_errcode(db), sqlite3_errmsg(db), db::no_room_found(db, last_errno));
}

void exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql);
}

Connection::Connection(const std::filesystem::path& path, int flags, const db::FileNotes& notes) {
    journal_met_ = db::settle_hot_journal(path.string(), notes);
    db::watch_for_full_disk();  // as every connection of the layer: never waiting on a named pipe
    // A connection of the upgrade lives in one call on one thread: SQLite need not lock
    // it at each call (a lock taken and given back at every row and field read).
    const int rc = sqlite3_open_v2(path.string().c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int no_room = db::no_room_found(db_, errno);
        const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqliteFailure(rc, path.filename().string() + ": " + text, no_room);
    }
    // Another program's lock is waited for as the program's own connections wait: within the
    // start, one user's action, the upgrade and the openings after it share one wait.
    db::wait_for_locks(db_);
    sqlite3_create_collation(db_, "VELMORAK_TEXT", SQLITE_UTF8, nullptr, compare_upgrade_collated);
}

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
        if (!is_layer_name(name)) tables.push_back(std::move(name));
    }
    return tables;
}

std::vector<Column> columns_of(sqlite3* db, std::string_view schema, std::string_view table) {
    std::vector<Column> columns;
    Statement s(db, "PRAGMA " + std::string(schema) + ".table_info(" + q(table) + ")");
    while (s.step()) columns.push_back({s.column_text(1), s.column_text(2)});
    return columns;
}

std::string text_encoding(const std::filesystem::path& file) {
    Connection connection(file, SQLITE_OPEN_READONLY);
    Statement encoding(connection.get(), "PRAGMA main.encoding");
    return encoding.step() ? encoding.column_text(0) : std::string("UTF-8");
}

namespace {

std::int64_t pragma_number(sqlite3* db, const std::string& pragma) {
    Statement s(db, "PRAGMA main." + pragma);
    return s.step() ? s.column_int(0) : 0;
}

// Copies every row of a table (its row id too, where it has one) from one connection to
// the other; SQLite stores the text in the encoding of the file it writes.
void copy_rows(sqlite3* from, sqlite3* to, const std::string& table) {
    std::vector<std::string> columns;
    {
        // Generated columns are computed, never written.
        Statement s(from, "SELECT name FROM pragma_table_xinfo(?) WHERE hidden = 0");
        s.bind(1, std::string_view(table));
        while (s.step()) columns.push_back(q(s.column_text(0)));
    }
    bool by_row_id = false;
    {
        Statement s(from, "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?");
        s.bind(1, std::string_view(table));
        by_row_id = s.step() && s.column_int(0) == 0;
    }
    if (by_row_id) columns.insert(columns.begin(), "_rowid_");
    std::string list, marks;
    for (const std::string& c : columns) {
        list += (list.empty() ? "" : ", ") + c;
        marks += marks.empty() ? "?" : ", ?";
    }
    Statement read(from, "SELECT " + list + " FROM main." + q(table));
    Statement write(to, "INSERT INTO main." + q(table) + " (" + list + ") VALUES (" + marks + ")");
    while (read.step()) {
        write.reset();
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            if (sqlite3_bind_value(write.get(), c + 1, sqlite3_column_value(read.get(), c)) != SQLITE_OK) fail(to, "bind");
        write.run();
    }
}

}  // namespace

void copy_as_utf8(const std::filesystem::path& from, const std::filesystem::path& to) {
    Connection source(from, SQLITE_OPEN_READONLY);
    Connection target(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* in = source.get();
    sqlite3* out = target.get();
    // What must be set before the first table.
    exec(out, "PRAGMA encoding = 'UTF-8'");
    exec(out, "PRAGMA page_size = " + std::to_string(pragma_number(in, "page_size")));
    exec(out, "PRAGMA auto_vacuum = " + std::to_string(pragma_number(in, "auto_vacuum")));
    exec(out, "BEGIN");
    struct Object {
        std::string type, name, sql;
    };
    std::vector<Object> objects;
    {
        Statement s(in, "SELECT type, name, sql FROM main.sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
        while (s.step()) objects.push_back({s.column_text(0), s.column_text(1), s.column_text(2)});
    }
    // The tables with their rows, then what reads them: indexes made once the rows are in,
    // triggers that would fire at the copy, views.
    for (const Object& o : objects)
        if (o.type == "table" && !iequals(o.name.substr(0, 7), "sqlite_")) {
            exec(out, o.sql);
            copy_rows(in, out, o.name);
        }
    // The counters of the tables' row ids, and the planner's statistics.
    if (has_table(in, "main", "sqlite_sequence") && has_table(out, "main", "sqlite_sequence")) {
        exec(out, "DELETE FROM main.sqlite_sequence");
        copy_rows(in, out, "sqlite_sequence");
    }
    if (has_table(in, "main", "sqlite_stat1")) {
        exec(out, "ANALYZE sqlite_schema");
        copy_rows(in, out, "sqlite_stat1");
    }
    for (const char* type : {"index", "trigger", "view"})
        for (const Object& o : objects)
            if (o.type == type) exec(out, o.sql);
    exec(out, "PRAGMA user_version = " + std::to_string(pragma_number(in, "user_version")));
    exec(out, "PRAGMA application_id = " + std::to_string(pragma_number(in, "application_id")));
    exec(out, "COMMIT");
}

void set_version(sqlite3* db, std::string_view schema, long version) {
    exec(db, "PRAGMA " + std::string(schema) + ".user_version = " + std::to_string(version));
}

long read_version(sqlite3* db, std::string_view schema) {
    Statement s(db, "PRAGMA " + std::string(schema) + ".user_version");
    return s.step() ? static_cast<long>(s.column_int(0)) : 0;
}

}  // namespace velmorak::upgrade
