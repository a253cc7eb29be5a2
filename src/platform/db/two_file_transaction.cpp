// One transaction over two database files through SQLite's ATTACH.

#include "platform/db/two_file_transaction.h"

#include "platform/db/sqlite_support.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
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

namespace {

// A super-journal's name: the file's name, "-mj" and hex digits.
bool is_super_journal_name(const std::string& name) {
    const std::size_t at = name.rfind("-mj");
    if (at == std::string::npos || at + 3 == name.size()) return false;
    for (std::size_t i = at + 3; i < name.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// The journals a super-journal names (full paths, each ended by a zero byte).
std::vector<std::string> named_journals(const std::filesystem::path& super) {
    std::ifstream in(super, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> journals;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        const std::string name = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!name.empty()) journals.push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return journals;
}

constexpr std::string_view kJournalEnding = "-journal";

}  // namespace

std::vector<std::string> remove_stale_super_journals(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    std::vector<fs::path> supers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && is_super_journal_name(it->path().filename().string())) supers.push_back(it->path());
    for (const fs::path& super : supers) {
        const std::vector<std::string> journals = named_journals(super);
        bool still_named = false;
        for (const std::string& journal : journals) {
            if (!fs::exists(journal, ec)) continue;
            // Opening the file and reading it rolls its hot journal back (or finds the
            // journal belongs to a commit that ended, and deletes it).
            if (journal.size() > kJournalEnding.size() && journal.ends_with(kJournalEnding)) {
                const std::string file = journal.substr(0, journal.size() - kJournalEnding.size());
                sqlite3* raw = nullptr;
                if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
                    sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
                sqlite3_close_v2(raw);
            }
            if (fs::exists(journal, ec) && fs::file_size(journal, ec) > 0) still_named = true;
        }
        if (still_named || !fs::exists(super, ec)) {
            if (!fs::exists(super, ec)) removed.push_back(super.filename().string());
            continue;
        }
        if (fs::remove(super, ec)) removed.push_back(super.filename().string());
    }
    return removed;
}

}  // namespace velmorak::db
