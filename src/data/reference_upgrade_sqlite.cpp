#include "data/reference_upgrade_internal.h"

#include "platform/db/disk_full.h"
#include "platform/db/text_order.h"

#include <algorithm>
#include <cerrno>

namespace velmorak::upgrade {

namespace {

constexpr int kUpgradeBusyTimeoutMs = 5000;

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
    throw SqliteFailure(sqlite3_errcode(db), sqlite3_errmsg(db), db::disk_found_full(db, last_errno));
}

void exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql);
}

Connection::Connection(const std::filesystem::path& path, int flags) {
    journal_set_aside_ = db::set_aside_journal_of_another_file(path.string());
    // A connection of the upgrade lives in one call on one thread: SQLite need not lock
    // it at each call (a lock taken and given back at every row and field read).
    const int rc = sqlite3_open_v2(path.string().c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const bool full = db::disk_found_full(db_, errno);
        const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqliteFailure(rc, path.filename().string() + ": " + text, full);
    }
    sqlite3_busy_timeout(db_, kUpgradeBusyTimeoutMs);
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

void set_version(sqlite3* db, std::string_view schema, long version) {
    exec(db, "PRAGMA " + std::string(schema) + ".user_version = " + std::to_string(version));
}

long read_version(sqlite3* db, std::string_view schema) {
    Statement s(db, "PRAGMA " + std::string(schema) + ".user_version");
    return s.step() ? static_cast<long>(s.column_int(0)) : 0;
}

}  // namespace velmorak::upgrade
