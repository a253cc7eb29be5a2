// One transaction over two database files through SQLite's ATTACH.

#include "platform/db/two_file_transaction.h"

#include "platform/db/journal_check.h"

#include "platform/db/data_folder_lock.h"
#include "platform/db/disk_full.h"
#include "platform/db/lock_holder.h"
#include "platform/db/sqlite_support.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <sys/stat.h>

namespace velmorak::db {

using namespace detail;

namespace {

constexpr const char* kOtherSchema = "velmorak_other";

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool equivalent = std::filesystem::equivalent(a, b, ec);
    return !ec && equivalent;
}

// A record to be removed that the other file, as it is now, does not hold where it was read.
[[noreturn]] void not_in_the_file(const std::string& file, const std::string& why) {
    fail(error_number::invalid_bookmark, "The record cannot be removed from the database file '" + file + "': " + why +
                                             "; nothing was changed.");
}

// True when another connection cannot even read the file now: a lock is held on it
// that keeps readers out (the one a commit takes while it waits for readers to go).
bool readers_kept_out(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// Notes, for the while of a commit, a failed write, sync or truncation of the other
// file or its journal: SQLite's error of a commit over two files does not say which file
// failed, and the connection's errors name its own. The open files' methods are swapped
// for copies that pass every call on and note a failure; the copies lead back to their
// originals (they are the first member of Wrapped), and the originals come back at the end.
class CommitWatch {
public:
    CommitWatch(sqlite3* h, const char* schema) {
        for (const int op : {SQLITE_FCNTL_FILE_POINTER, SQLITE_FCNTL_JOURNAL_POINTER}) {
            sqlite3_file* file = nullptr;
            if (sqlite3_file_control(h, schema, op, &file) == SQLITE_OK && file && file->pMethods) wrap(file);
        }
    }
    ~CommitWatch() {
        for (Wrapped& w : wrapped_)
            if (w.file && w.file->pMethods == &w.methods) w.file->pMethods = w.original;  // still open
    }
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;

    bool failed() const { return failed_; }

private:
    struct Wrapped {
        sqlite3_io_methods methods;  // first: a file's methods pointer leads to its Wrapped
        const sqlite3_io_methods* original = nullptr;
        sqlite3_file* file = nullptr;
        bool* failed = nullptr;
    };
    static const Wrapped& of(sqlite3_file* file) { return *reinterpret_cast<const Wrapped*>(file->pMethods); }
    static int noted(const Wrapped& w, int rc) {
        if (rc != SQLITE_OK) *w.failed = true;
        return rc;
    }

    void wrap(sqlite3_file* file) {
        Wrapped& w = wrapped_[count_++];
        w.methods = *file->pMethods;
        w.original = file->pMethods;
        w.file = file;
        w.failed = &failed_;
        w.methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
            const Wrapped& w = of(f);
            return noted(w, w.original->xWrite(f, data, amount, offset));
        };
        w.methods.xSync = [](sqlite3_file* f, int flags) {
            const Wrapped& w = of(f);
            return noted(w, w.original->xSync(f, flags));
        };
        w.methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            const Wrapped& w = of(f);
            return noted(w, w.original->xTruncate(f, size));
        };
        w.methods.xClose = [](sqlite3_file* f) {
            const sqlite3_io_methods* original = of(f).original;
            f->pMethods = original;
            return original->xClose(f);
        };
        file->pMethods = &w.methods;
    }

    std::array<Wrapped, 2> wrapped_{};
    std::size_t count_ = 0;
    bool failed_ = false;
};

}  // namespace

struct TwoFileTransaction::Impl {
    Database& database;
    std::shared_ptr<Connection> conn;
    std::string schema;  // "main" or the attached file's
    std::string other_path;  // the other file, as found
    FileIdentity other_identity;  // ... as the bookmarks of its tables name it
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

    // The connection's errors name its own file; an error of work on the attached
    // file is raised again naming that file.
    [[noreturn]] void raise_naming_other(const RuntimeError& e) const {
        std::string text = e.description();
        const std::string own = file_of(conn->db);
        if (attached && !own.empty())
            for (std::size_t at = text.find(own); at != std::string::npos; at = text.find(own, at + other_path.size()))
                text.replace(at, own.size(), other_path);
        throw RuntimeError(e.number(), text);
    }

    TableRemoval& removal_for(const std::string& table) {
        const std::string key = lower(table);
        if (auto it = removals.find(key); it != removals.end()) return it->second;
        sqlite3* h = conn->handle();
        std::string stored;
        {
            Statement s(h, "SELECT name FROM " + schema + ".sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
            s.bind(1, std::string_view(table));
            if (!s.step()) not_in_the_file(other_path, "it holds no table \"" + table + "\" now");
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
    d.other_path = *resolved;
    d.other_identity = d.attached ? file_identity(*resolved) : d.conn->identity;
    if (d.attached) {
        try {
            Statement attach(h, std::string("ATTACH DATABASE ?1 AS ") + kOtherSchema);
            attach.bind(1, std::string_view(*resolved));
            attach.run();
        } catch (const RuntimeError& e) {
            d.raise_naming_other(e);
        }
        try {
            // The other file's table list is read now: a damaged one is refused here,
            // named as the other file, before any change is made.
            exec(h, std::string("SELECT count(*) FROM ") + kOtherSchema + ".sqlite_master");
        } catch (const RuntimeError& e) {
            sqlite3_exec(h, (std::string("DETACH DATABASE ") + kOtherSchema).c_str(), nullptr, nullptr, nullptr);
            d.raise_naming_other(e);
        }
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

void TwoFileTransaction::hold(const std::string& table) {
    Impl& d = *impl_;
    Impl::TableRemoval* found = nullptr;
    try {
        found = &d.removal_for(table);
    } catch (const RuntimeError& e) {
        if (e.number() == error_number::invalid_bookmark) object_not_found(table, d.other_path);
        d.raise_naming_other(e);
    }
    // A removal of no record (no row id equals Null) writes nothing and takes the lock.
    found->remove.reset();
    found->remove.bind_null(1);
    try {
        found->remove.run();
    } catch (const RuntimeError& e) {
        found->remove.reset();
        d.raise_naming_other(e);
    }
    found->remove.reset();
}

void TwoFileTransaction::delete_record(const Bookmark& mark) {
    Impl& d = *impl_;
    // A record of a copy, of another file, or of the file before another was put at its name.
    if (mark.file != d.other_identity)
        not_in_the_file(d.other_path, "the record was read from " +
                                          (mark.file.path == d.other_path
                                               ? std::string("the file that was at that name before another was put there")
                                               : "another file (" + mark.file.path + ")"));
    Impl::TableRemoval* found = nullptr;
    try {
        found = &d.removal_for(mark.table);
    } catch (const RuntimeError& e) {
        if (e.number() == error_number::invalid_bookmark) throw;
        d.raise_naming_other(e);
    }
    Impl::TableRemoval& removal = *found;
    if (removal.table_id != mark.table_id)
        not_in_the_file(d.other_path, "its table \"" + mark.table + "\" was made anew since the record was read");
    removal.remove.reset();
    removal.remove.bind(1, mark.row);
    try {
        removal.remove.run();
    } catch (const RuntimeError& e) {
        d.raise_naming_other(e);
    }
    const bool removed = sqlite3_changes(d.conn->handle()) == 1;
    removal.remove.reset();
    if (!removed) not_in_the_file(d.other_path, "the record is not there any more");
    d.conn->changed();  // record sets of this connection read their rows again
}

void TwoFileTransaction::commit() {
    Impl& d = *impl_;
    std::optional<CommitWatch> watch;
    if (d.attached) watch.emplace(d.conn->handle(), kOtherSchema);
    try {
        d.database.commit_transaction();
    } catch (const RuntimeError& e) {
        const bool other_failed = watch && watch->failed();
        watch.reset();
        // An I/O error or a full disk met writing or syncing the other file or its journal.
        if (e.number() == disk_or_io_error && other_failed) d.raise_naming_other(e);
        // A lock that stopped the commit: the files take their commit locks in turn,
        // own file first, so the other file is the one locked when it keeps readers out.
        if (e.number() == record_locked && d.attached && readers_kept_out(d.other_path)) d.raise_naming_other(e);
        throw;
    }
    d.done = true;
}

namespace {

// What SQLite puts after the file name of the database a commit over several files is made
// on to name its super-journal: "-mj", six hexadecimal digits, 9 and two more, the digits in
// capitals (its commit writes "-mj%06X9%02X" of a random number; the 9 keeps the name apart
// from a journal's where names are cut to 8.3).
constexpr std::string_view kSuperJournalMark = "-mj";
constexpr std::size_t kSuperJournalEnding = 12;

// The file name of the database SQLite names a super-journal `name` after; "" where `name` is
// not a name SQLite gives a super-journal.
std::string database_of_super_journal(std::string_view name) {
    if (name.size() <= kSuperJournalEnding) return {};
    const std::size_t at = name.size() - kSuperJournalEnding;
    const std::string_view ending = name.substr(at);
    if (!ending.starts_with(kSuperJournalMark) || ending[9] != '9') return {};
    const auto capital_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    if (!std::all_of(ending.begin() + kSuperJournalMark.size(), ending.end(), capital_hex)) return {};
    return std::string(name.substr(0, at));
}

constexpr std::string_view kJournalEnding = "-journal";

// The most a super-journal holds: the full path of the journal of each file a connection may
// have attached (SQLite's limit, 125) and its own, each at most as long as the system takes.
constexpr std::size_t kLargestSuperJournal = 126 * (PATH_MAX + 1);

// The journals the file `super` names as SQLite writes them into a super-journal: the full
// path of each file's rollback journal, each ended by a zero byte, and nothing else. nullopt
// where it holds anything else (none at all among them), or is not a plain file: no commit
// wrote it.
std::optional<std::vector<std::string>> super_journal_contents(const std::filesystem::path& super) {
    const std::string all = read_bytes(super.string(), 0, kLargestSuperJournal + 1);
    if (all.empty() || all.size() > kLargestSuperJournal || all.back() != '\0') return std::nullopt;
    std::vector<std::string> journals;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = all.find('\0', start);
        const std::string_view journal = std::string_view(all).substr(start, end - start);
        if (!journal.starts_with('/') || journal.size() <= kJournalEnding.size() || !journal.ends_with(kJournalEnding))
            return std::nullopt;
        journals.emplace_back(journal);
        start = end + 1;
    }
    return journals;
}

// Whether the file `super` of `folder` bears the name SQLite gives the super-journal of a
// database file that is there: a plain file (no link) named after a plain file of the folder
// that SQLite has written (its header's opening bytes).
bool named_as_a_super_journal(const std::filesystem::path& folder, const std::filesystem::directory_entry& super) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(super.symlink_status(ec))) return false;
    const std::string database = database_of_super_journal(super.path().filename().string());
    return !database.empty() && read_bytes((folder / database).string(), 0, kDatabaseHeader.size()) == kDatabaseHeader;
}

// True when a journal would be rolled back on the next opening of its file (its
// header begins with SQLite's journal magic, which is written only once the journal is
// on the disk) and ends with the name of `super` (the record a commit over two files
// adds to each journal before it writes the files). Only a file is read (never waiting on
// a named pipe): what else stands there names nothing.
bool journal_names(const std::filesystem::path& journal, const std::filesystem::path& super) {
    const std::string all = read_bytes(journal.string(), 0, std::numeric_limits<std::size_t>::max());
    if (all.size() < 16 || all[0] == 0) return false;
    if (std::memcmp(all.data() + all.size() - 8, kJournalMagic.data(), kJournalMagic.size()) != 0) return false;
    const auto* length_bytes = reinterpret_cast<const unsigned char*>(all.data() + all.size() - 16);
    const std::size_t length = (std::size_t{length_bytes[0]} << 24) | (std::size_t{length_bytes[1]} << 16) |
                               (std::size_t{length_bytes[2]} << 8) | std::size_t{length_bytes[3]};
    if (length == 0 || length > all.size() - 16) return false;
    const std::string name = all.substr(all.size() - 16 - length, length);
    return std::filesystem::path(name.c_str()).filename() == super.filename();
}

// True when a process holds the file open to write, or when that cannot be told. A commit
// keeps its super-journal open to read and write from writing it until every journal names
// it, so one that no process holds open to write is either named or left by a commit that
// ended. Asked of the file itself (lock_holder.h: open_to_write_anywhere), never by a look at
// every process's descriptors, which waits on any file system that does not answer.
bool held_by_a_commit(const std::filesystem::path& file) {
    return open_to_write_anywhere(file.string()) != OpenToWrite::no;
}

}  // namespace

SuperJournalsCleared remove_stale_super_journals(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    SuperJournalsCleared cleared;
    std::error_code ec;
    std::vector<fs::path> supers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (named_as_a_super_journal(folder, *it)) supers.push_back(it->path());
    if (supers.empty()) return cleared;
    // Under the folder's lock: the program holds it for its data folder; any other folder
    // is locked for the clean-up, and left as it is when another process holds it or it
    // cannot be locked.
    std::optional<DataFolderLock> lock;
    if (!DataFolderLock::held_by_this_process(folder)) {
        try {
            lock = DataFolderLock::take(folder);
        } catch (const std::system_error&) {
        }
        if (!lock) return cleared;
    }
    // The files are opened below as every connection of the layer is (never waiting on a pipe).
    watch_for_full_disk();
    for (const fs::path& super : supers) {
        // Held open to write: a commit is writing it, or naming it in the journals.
        if (held_by_a_commit(super)) continue;
        // What no commit writes is no super-journal, whatever its name: the user's.
        const std::optional<std::vector<std::string>> journals = super_journal_contents(super);
        if (!journals) continue;
        bool still_named = false;
        for (const std::string& journal : *journals) {
            if (!fs::exists(journal, ec)) continue;
            // Opening the file and reading it rolls its hot journal back (or finds the
            // journal belongs to a commit that ended, and deletes it). The journal is settled
            // first, as every opening settles it: only the program's own file is SQLite's to
            // roll back; another (a backup put back since the move was killed) is rolled back
            // apart from it and kept; one not decided is left, the super-journal with it.
            const std::string file = journal.substr(0, journal.size() - kJournalEnding.size());
            try {
                if (std::optional<JournalMet> met = settle_hot_journal(file))
                    cleared.settled.emplace_back(path_links_resolved(file), std::move(*met));
            } catch (const std::exception& undecided) {  // a RuntimeError's what() is its description
                cleared.left.emplace_back(super.string(), undecided.what());
                still_named = true;
                continue;
            }
            sqlite3* raw = nullptr;
            if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
                sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            sqlite3_close_v2(raw);
            if (fs::exists(journal, ec) && journal_names(journal, super)) still_named = true;
        }
        if (still_named || !fs::exists(super, ec)) {
            if (!fs::exists(super, ec)) cleared.removed.push_back(super.filename().string());
            continue;
        }
        if (fs::remove(super, ec)) cleared.removed.push_back(super.filename().string());
    }
    return cleared;
}

std::vector<std::string> super_journals_told(SuperJournalsCleared& cleared) {
    std::vector<std::string> told;
    for (auto& [file, met] : cleared.settled) {
        journal_met_told(met);
        told.push_back(journal_met_text(file, met));
    }
    for (const auto& [super, why] : cleared.left)
        told.push_back("The super-journal " + super + ", which a move of events between two files that did not "
                       "finish left, is left as it is, with the journals it names. " + why);
    cleared = {};
    return told;
}

}  // namespace velmorak::db
