// One transaction over two database files through SQLite's ATTACH.

#include "platform/db/two_file_transaction.h"

#include "platform/db/sqlite_support.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace velmorak::db {

using namespace detail;

namespace {

constexpr const char* kOtherSchema = "velmorak_other";

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool equivalent = std::filesystem::equivalent(a, b, ec);
    return !ec && equivalent;
}

[[noreturn]] void invalid_bookmark() { fail(error_number::invalid_bookmark, "Not a valid bookmark."); }

}  // namespace

struct TwoFileTransaction::Impl {
    Database& database;
    std::shared_ptr<Connection> conn;
    std::string schema;  // "main" or the attached file's
    bool attached = false;
    bool spill_was_on = true;
    bool done = false;

    // Per table of the other file: its removal statement, made on first use.
    struct TableRemoval {
        std::int64_t table_id = 0;
        Statement remove;
    };
    std::map<std::string, TableRemoval> removals;  // by lower-case table name

    explicit Impl(Database& db) : database(db), conn(connection_of(db)) {}

    TableRemoval& removal_for(const std::string& table) {
        const std::string key = lower(table);
        if (auto it = removals.find(key); it != removals.end()) return it->second;
        sqlite3* h = conn->handle();
        std::string stored;
        {
            Statement s(h, "SELECT name FROM " + schema + ".sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
            s.bind(1, std::string_view(table));
            if (!s.step()) invalid_bookmark();
            stored = s.column_text(0);
        }
        TableRemoval removal;
        {
            Statement meta(h, "SELECT 1 FROM " + schema + ".sqlite_master WHERE type='table' AND name=?1");
            meta.bind(1, std::string_view(kTablesMeta));
            if (meta.step()) {
                Statement s(h, "SELECT table_id FROM " + schema + "." + kTablesMeta + " WHERE name=?1");
                s.bind(1, std::string_view(stored));
                if (s.step()) removal.table_id = s.column_int(0);
            }
        }
        removal.remove = Statement(h, "DELETE FROM " + schema + "." + quote(stored) + " WHERE rowid = ?1");
        return removals.emplace(key, std::move(removal)).first->second;
    }
};

TwoFileTransaction::TwoFileTransaction(Database& database, const std::string& other_path)
    : impl_(std::make_unique<Impl>(database)) {
    Impl& d = *impl_;
    sqlite3* h = d.conn->handle();
    const auto resolved = Database::resolve_path(other_path);
    if (!resolved) fail(error_number::could_not_find_file, "Could not find file '" + other_path + "'.");
    d.attached = !same_file(*resolved, d.conn->path);
    d.schema = d.attached ? kOtherSchema : "main";
    if (d.attached) {
        Statement attach(h, std::string("ATTACH DATABASE ?1 AS ") + kOtherSchema);
        attach.bind(1, std::string_view(*resolved));
        attach.run();
    }
    {
        Statement spill(h, "PRAGMA cache_spill");
        d.spill_was_on = spill.step() && spill.column_int(0) != 0;
    }
    try {
        exec(h, "PRAGMA cache_spill = OFF");
        database.begin_transaction();
    } catch (...) {
        sqlite3_exec(h, d.spill_was_on ? "PRAGMA cache_spill = ON" : "PRAGMA cache_spill = OFF", nullptr, nullptr,
                     nullptr);
        if (d.attached) sqlite3_exec(h, (std::string("DETACH DATABASE ") + kOtherSchema).c_str(), nullptr, nullptr, nullptr);
        throw;
    }
}

TwoFileTransaction::~TwoFileTransaction() {
    Impl& d = *impl_;
    d.removals.clear();  // their statements would keep the other file busy
    if (d.conn->closed) return;
    if (!d.done) {
        try {
            d.database.rollback_transaction();
        } catch (...) {
        }
    }
    sqlite3* h = d.conn->db;
    sqlite3_exec(h, d.spill_was_on ? "PRAGMA cache_spill = ON" : "PRAGMA cache_spill = OFF", nullptr, nullptr, nullptr);
    if (d.attached) sqlite3_exec(h, (std::string("DETACH DATABASE ") + kOtherSchema).c_str(), nullptr, nullptr, nullptr);
}

void TwoFileTransaction::delete_record(const Bookmark& mark) {
    Impl& d = *impl_;
    Impl::TableRemoval& removal = d.removal_for(mark.table);
    if (removal.table_id != mark.table_id) invalid_bookmark();
    removal.remove.reset();
    removal.remove.bind(1, mark.row);
    removal.remove.run();
    const bool removed = sqlite3_changes(d.conn->handle()) == 1;
    removal.remove.reset();
    if (!removed) invalid_bookmark();
    d.conn->changed();  // record sets of this connection read their rows again
}

void TwoFileTransaction::commit() {
    Impl& d = *impl_;
    d.database.commit_transaction();
    d.done = true;
}

}  // namespace velmorak::db
