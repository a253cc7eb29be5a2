// Prepared statements, error mapping and the shared connection of the record-set layer.

#include "platform/db/busy_wait.h"
#include "platform/db/sqlite_support.h"

#include "platform/db/disk_full.h"
#include "platform/db/file_copies.h"
#include "platform/db/lock_holder.h"

#include <cerrno>
#include <cmath>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

namespace velmorak::db::detail {

void fail(int number, const std::string& description) { throw RuntimeError(number, description); }

std::string quote(std::string_view identifier) {
    std::string out;
    out.reserve(identifier.size() + 2);
    out += '"';
    for (char c : identifier) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// A character of a name as SQLite folds it to compare names: A to Z to their small letters,
// every other byte as it is. Never the locale's rule: in a Turkish one "I" would not be
// "i", in a Latin-1 one the bytes of UTF-8 letters would fold, and SQLite would still take
// the names as it always does.
namespace {
char sqlite_folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return sqlite_folded(x) == sqlite_folded(y); });
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = sqlite_folded(c);
    return out;
}

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool is_layer_name(std::string_view name) {
    return name.size() >= kLayerPrefix.size() && iequals(name.substr(0, kLayerPrefix.size()), kLayerPrefix);
}

std::string key_column_name(std::string_view field) { return std::string(kKeyColumnPrefix) + std::string(field); }

namespace {
thread_local DrawnIds* drawn_ids_noted = nullptr;
}  // namespace

DrawnIds::DrawnIds() : outer_(drawn_ids_noted) { drawn_ids_noted = this; }
DrawnIds::~DrawnIds() { drawn_ids_noted = outer_; }

std::int64_t random_id() {
    std::random_device rd;
    const std::uint64_t hi = rd(), lo = rd();
    const auto id = static_cast<std::int64_t>((((hi << 32) ^ lo) & 0x3FFFFFFFFFFFFFFFull) | 0x4000000000000001ull);
    if (drawn_ids_noted) drawn_ids_noted->ids_.push_back(id);
    return id;
}

std::string unique_object_name(std::string_view prefix) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random_id()));
    return std::string(prefix) + suffix;
}

void invalid_name(std::string_view name) {
    std::string shown;
    for (char c : name) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    fail(not_a_valid_name, "'" + shown +
                               "' is not a valid name. Make sure that it does not include invalid characters or "
                               "punctuation and that it is not too long.");
}

namespace {

bool has_control_character(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

void check_table_name(std::string_view name) {
    if (name.empty() || has_control_character(name) || is_layer_name(name) ||
        iequals(name.substr(0, std::min<std::size_t>(7, name.size())), "sqlite_"))
        invalid_name(name);
}

void check_field_name(std::string_view name) {
    if (name.empty() || has_control_character(name) || is_layer_name(name) || iequals(name, "rowid") ||
        name.front() == ' ' || name.back() == ' ' || name.front() == '+' || name.front() == '-' ||
        name.find_first_of(";[]") != std::string_view::npos)
        invalid_name(name);
}

std::string file_of(sqlite3* db) {
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? std::string(name) : std::string();
}

FileIdentity file_identity(const std::string& path) {
    FileIdentity identity;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
    identity.path = ec ? absolute.lexically_normal().string() : resolved.string();
    // The birth time where the file system keeps one (statx reports it in stx_mask): a
    // file made later at the same place, even with the freed inode number, has another.
    struct statx sx {};
    if (::statx(AT_FDCWD, identity.path.c_str(), 0, STATX_INO | STATX_BTIME, &sx) == 0) {
        identity.device = static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
        identity.inode = static_cast<std::uint64_t>(sx.stx_ino);
        if ((sx.stx_mask & STATX_BTIME) != 0) {
            const std::int64_t birth =
                static_cast<std::int64_t>(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
            identity.birth = birth != 0 ? birth : 1;  // 0 is kept for "none"
        }
        return identity;
    }
    struct stat st {};
    if (::stat(identity.path.c_str(), &st) == 0) {
        identity.device = static_cast<std::uint64_t>(st.st_dev);
        identity.inode = static_cast<std::uint64_t>(st.st_ino);
    }
    return identity;
}

sqlite3_file* own_file(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return file;
}

// Reads bytes of the connection's own file through SQLite's handle on it. A descriptor of
// our own on the file, closed again, would drop every lock this process holds on it (POSIX
// locks belong to the process and go with any of its descriptors of the file), the locks
// of SQLite's other connections to the file among them. False where it cannot be read
// whole.
bool read_own_file(sqlite3* db, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* file = own_file(db);
    return file && file->pMethods->xRead(file, buffer, amount, offset) == SQLITE_OK;
}

sqlite3* open_plain_handle(const std::string& file, int flags) {
    watch_for_full_disk();  // as every connection of the layer: never waiting on a named pipe
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    wait_for_locks(db);
    sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    try {
        register_text_collation(db);
    } catch (...) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

std::string read_bytes(const std::string& path, std::uint64_t offset, std::size_t count) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return {};
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // As much as the file holds as it is looked at, up to `count`.
        const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(count, size > offset ? size - offset : 0)));
        const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    return bytes;
}

std::string path_links_resolved(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    return ec ? file : path.string();
}

std::string file_uri(const std::string& path) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

namespace {

std::string check_fault(sqlite3* db, const char* pragma) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
    std::string fault;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const std::string result = text ? text : "";
            if (result != "ok") fault = "SQLite's check reports \"" + result + "\"";
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) fault = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return fault;
}

}  // namespace

std::string quick_check_fault(sqlite3* db) { return check_fault(db, "PRAGMA quick_check(1)"); }

std::string integrity_check_fault(sqlite3* db) { return check_fault(db, "PRAGMA integrity_check(1)"); }

namespace {

// Where the connection's file holds fewer bytes than its header counts pages (a copy
// another program is still writing, or a file cut short): the bytes it holds and the
// bytes its header counts. SQLite's page count in the header counts only where it was
// written with the change counter.
std::optional<std::pair<std::uint64_t, std::uint64_t>> shorter_than_its_header(sqlite3* db) {
    unsigned char header[100] = {};
    sqlite3_file* file = own_file(db);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK ||
        file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return std::nullopt;
    const std::uint32_t page_size = header_page_size(header);
    const std::uint64_t pages =
        big_endian_number(header + 24) == big_endian_number(header + 92) ? big_endian_number(header + 28) : 0;
    const std::uint64_t whole = std::uint64_t{page_size} * pages;
    if (size < 0 || static_cast<std::uint64_t>(size) >= whole) return std::nullopt;
    return std::pair{static_cast<std::uint64_t>(size), whole};
}

}  // namespace

FileLook FileLook::of(const std::string& path) {
    FileLook look;
    look.there = ::stat(path.c_str(), &look.status) == 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    look.began_ns = ns_of(now);
    return look;
}

bool FileLook::changed(const std::string& path) const {
    struct stat now {};
    const bool there_now = ::stat(path.c_str(), &now) == 0;
    if (there_now != there) return true;
    if (!there_now) return false;
    return now.st_dev != status.st_dev || now.st_ino != status.st_ino || now.st_size != status.st_size ||
           ns_of(now.st_mtim) != ns_of(status.st_mtim) || ns_of(now.st_ctim) != ns_of(status.st_ctim) ||
           ns_of(now.st_ctim) >= began_ns;
}

void being_written(const std::string& file) {
    throw WrittenAsRead(disk_or_io_error, "The database file '" + file +
                                              "' changed as VELMORAK read it: another program is writing it, and it "
                                              "does not begin as a database yet; nothing was read from it or written "
                                              "to it. Try again once the other program has finished.");
}

void locked_as_it_was_read(const std::string& file) {
    fail(record_locked, "The database file '" + file + "' is locked by " + lock_holder_text(file) + ".");
}

void changed_as_it_was_read(const std::string& file) {
    throw WrittenAsRead(disk_or_io_error, "The database file '" + file +
                                              "' changed as VELMORAK read it: another program was writing it, so it "
                                              "was not read whole; nothing was written to it.");
}

namespace {

[[noreturn]] void moved_or_deleted(const std::string& file) {
    fail(disk_or_io_error,
         "The database file '" + file + "' was moved or deleted while it was open; nothing was written to it.");
}

// When the statement running on this thread began, on the clock the file systems stamp
// their times by (CLOCK_REALTIME_COARSE): a file changed since was written by another
// program as the statement read it.
thread_local std::int64_t statement_began_ns = 0;

// The same moment on the real-time clock, which no status-change time can pass: a file
// whose time is at or after it was changed as the statement ran (see FileLook).
thread_local std::int64_t statement_began_exactly_ns = 0;

void note_statement_begins() {
    forget_refused_calls();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    statement_began_ns = ns_of(now);
    ::clock_gettime(CLOCK_REALTIME, &now);
    statement_began_exactly_ns = ns_of(now);
}

// Whether the file at `path` was changed after the statement running on this thread began:
// its status-change time at or after that moment on the real-time clock. A change just
// before the statement never counts (unlike the coarse test of changed_as_read, which a
// check of the whole file then guards).
bool changed_as_the_statement_ran(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && ns_of(st.st_ctim) >= statement_began_exactly_ns;
}

// Whether SQLite's whole check finds the file open on `db` sound: every page read, and every
// index matched against its table (damage the quick check passes, such as an index cell
// naming no row, is found too).
bool whole_check_passes(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    bool sound = false;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sound = text && std::string_view(text) == "ok";
    }
    sqlite3_finalize(s);
    return sound;
}

// Whether the file at `path` was changed (written, or another file put there) since the
// statement running on this thread began, and is sound now by SQLite's whole check on a
// connection of its own: a file another program was writing as it was read, not a
// damaged one. A file damaged just before the read stays damaged, whatever damage it
// holds: the coarse clock counts a change just before the statement, and only the whole
// check tells such a file from one that another program's pages were met in.
bool changed_as_read(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || ns_of(st.st_ctim) < statement_began_ns) return false;
    sqlite3* check = open_plain_handle(path, SQLITE_OPEN_READONLY);
    if (!check) return false;
    const bool sound = whole_check_passes(check);
    sqlite3_close_v2(check);
    return sound;
}

// Why the system would not make a file in `folder`, in words.
std::string why_not_made(int system_error, const std::string& folder) {
    const std::string words = lower_first(std::error_code(system_error, std::generic_category()).message());
    switch (system_error) {
    case EACCES:
    case EPERM:
        return "the folder " + folder + " may not be written: " + words;
    case EROFS:
        return "the folder " + folder + " lies on a file system that may only be read";
    case EMFILE:
        return "VELMORAK has every file descriptor the system allows it in use: " + words;
    case ENFILE:
        return "the system has every file descriptor it allows in use: " + words;
    default:
        return system_error != 0 ? words : "the system gave no reason";
    }
}

// A file SQLite makes for its work could not be made (SQLITE_CANTOPEN, or a journal in a
// folder that may not be written): said as that, with the file, its folder and the
// system's reason; the refusal is neither damage nor another program's change.
[[noreturn]] void file_for_the_work_not_made(sqlite3* db, int number, const std::string& file, int last_errno) {
    const std::optional<RefusedOpening> refused = take_refused_opening();
    int error = refused ? refused->system_error : 0;
    if (error == 0) error = db ? sqlite3_system_errno(db) : last_errno;
    const std::string name = refused ? refused->name : file + "-journal";
    const std::string folder = std::filesystem::path(name).parent_path().string();
    const int kind = refused ? refused->kind : SQLITE_OPEN_MAIN_JOURNAL;
    if (kind == SQLITE_OPEN_MAIN_JOURNAL) {
        constexpr std::string_view ending = "-journal";
        const std::string of =
            name.ends_with(ending) ? name.substr(0, name.size() - ending.size()) : file;
        fail(number, "The database file '" + of + "' cannot be written: the journal SQLite makes beside it for each "
                     "write, '" + name + "', cannot be made (" + why_not_made(error, folder) +
                         "); nothing was written to it.");
    }
    if (kind == SQLITE_OPEN_WAL) {
        // A log SQLite found beside the file, whatever its header says, and opens as the file's:
        // something other than a file there (put there since the opening looked) is named.
        struct stat st {};
        const bool other = ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        fail(other ? journal_undecided : number,
             "The database file '" + file + "' cannot be opened: " +
                 (other ? "where its write-ahead log goes, " + name + ", stands " + kind_of_non_file(st.st_mode) +
                              ", not a file. The file and what stands there are left as they are: move that out of "
                              "the folder, or rename it, then open the file again."
                        : "its write-ahead log, '" + name + "', cannot be opened (" + why_not_made(error, folder) +
                              "); nothing was written to it."));
    }
    if (kind == SQLITE_OPEN_SUPER_JOURNAL)
        fail(number, "The database file '" + file + "' cannot be written: the journal SQLite makes beside it for a "
                     "write into two files, '" + name + "', cannot be made (" + why_not_made(error, folder) +
                         "); nothing was written to either file.");
    fail(number, "SQLite cannot make a temporary file it needs for its work on the database file '" + file + "' (" +
                     why_not_made(error, folder.empty() ? std::string("for temporary files") : folder) +
                     "); nothing was written to it.");
}

// A write refused for want of room, told as what refused it (no_room_text): a quota, the
// file-size limit the program was started with, or a full disk (also a file as large as its
// file system takes).
[[noreturn]] void no_room(int error, const std::string& file, const std::string& message) {
    std::string said = no_room_text(error);
    said.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(said.front())));
    throw NoRoom(said + ": nothing was written to '" + file + "' (" + message + ").", error ? error : ENOSPC);
}

// The first text each row of `sql` gives on `db`; none where it cannot be run.
std::vector<std::string> texts_of(sqlite3* db, const std::string& sql) {
    std::vector<std::string> texts;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) texts.emplace_back(text);
    sqlite3_finalize(s);
    return texts;
}

// A table of the connection's files that can number no new row, and its file: the highest row id
// it holds, or the highest AUTOINCREMENT has given it (sqlite_sequence), is the largest there is,
// and such a table numbers each new row after its highest. SQLite refuses the row as "full"
// though the disk has room. nullopt where no table is so.
std::optional<std::pair<std::string, std::string>> table_numbering_no_new_row(sqlite3* db) {
    constexpr const char* kLargest = "9223372036854775807";
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
        const std::string in = quote(schema) + ".";
        std::vector<std::string> full =
            texts_of(db, "SELECT name FROM " + in + "sqlite_sequence WHERE seq >= " + kLargest);
        if (full.empty())
            for (const std::string& table : texts_of(db, "SELECT name FROM " + in + "sqlite_master WHERE type = 'table'"))
                if (!texts_of(db, "SELECT 1 FROM " + in + quote(table) + " WHERE rowid >= " + kLargest).empty())
                    full.push_back(table);
        if (!full.empty()) return std::pair{full.front(), std::string(sqlite3_db_filename(db, schema))};
    }
    return std::nullopt;
}

}  // namespace

void raise_sqlite(sqlite3* db, int rc, std::string_view context) {
    // Taken before anything else runs: the error of the system call that failed.
    const int last_errno = errno;
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const std::string file = db ? file_of(db) : std::string(context);
    const int primary = rc & 0xFF;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            fail(error_number::duplicate_key,
                 "The changes you requested to the table were not successful because they would create "
                 "duplicate values in the index, primary key, or relationship. Change the data in the field "
                 "or fields that contain duplicate data, remove the index, or redefine the index to permit "
                 "duplicate entries and try again.");
        break;
    case SQLITE_NOTADB:
        // A file another program began to write over as it was read (a copy's first page
        // not written yet) is being written, not of another format.
        if (db && changed_as_the_statement_ran(file)) being_written(file);
        fail(error_number::unrecognized_database_format, "Unrecognized database format '" + file + "'.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        fail(record_locked, "Couldn't update '" + file + "'; currently locked by another user (" + message + ").");
    case SQLITE_READONLY:
        if (rc == SQLITE_READONLY_DBMOVED) moved_or_deleted(file);
        if (rc == SQLITE_READONLY_DIRECTORY) file_for_the_work_not_made(db, read_only, file, last_errno);
        fail(read_only, "Cannot update. Database or object is read-only ('" + file + "').");
    case SQLITE_CORRUPT:
        // A file shorter than its header says reads as damaged to SQLite; most often it is a
        // copy another program has not finished writing.
        if (const auto held = db ? shorter_than_its_header(db) : std::nullopt)
            fail(disk_or_io_error, "The database file '" + file + "' is shorter than its own header says: it holds " +
                                       std::to_string(held->first) + " of its " + std::to_string(held->second) +
                                       " bytes. Another program may still be writing it, or it was cut short; "
                                       "nothing was written to it.");
        // Pages of another program's write met as they were read (a copy being written at the
        // name, whole by now): the file is not damaged, it was not read whole.
        if (db && changed_as_read(file)) changed_as_it_was_read(file);
        // Of a table definition it cannot read SQLite says "malformed database schema"
        // and quotes the definition, which tells the user nothing.
        if (message.find("malformed database schema") != std::string::npos)
            fail(disk_or_io_error,
                 "The database file '" + file + "' is damaged (the definitions of its tables cannot be read).");
        fail(disk_or_io_error, "The database file '" + file + "' is damaged (" + message + ").");
    case SQLITE_FULL: {
        // Where no write was refused for room, a table whose rows are numbered to the largest row
        // id: no new row, whatever room the disk has (SQLite says "database or disk is full").
        const int room = no_room_found(db, last_errno);
        if (const auto full = room == 0 && db ? table_numbering_no_new_row(db) : std::nullopt)
            fail(numeric_field_overflow,
                 "The table " + full->first + " of the database file '" + full->second +
                     "' can number no new row: it holds a row at the highest row id there is "
                     "(9,223,372,036,854,775,807), and each new row is numbered after the highest; nothing was "
                     "written to it.");
        no_room(room, file, message);
    }
    case SQLITE_CANTOPEN:
        file_for_the_work_not_made(db, disk_or_io_error, file, last_errno);
    case SQLITE_IOERR:
        // A journal is made with the mode of the file at the database's name: where none is
        // there, the file open was removed (another program's rm before its cp).
        if (rc == SQLITE_IOERR_FSTAT && (last_errno == ENOENT || (db && sqlite3_system_errno(db) == ENOENT)))
            moved_or_deleted(file);
        // A disk that fills only as the write is put on it (a sync of delayed writes) is full.
        if (const int room = no_room_found(db, last_errno)) no_room(room, file, message);
        fail(disk_or_io_error, "Disk or input/output error on '" + file + "' (" + message + ").");
    default:
        break;
    }
    // A table the program read from the file is not in the file at its name now: another
    // file was put there, or another program is still writing a copy over it. Told in
    // words, never as the statement that met it.
    if (constexpr std::string_view no_table = "no such table: "; db && message.starts_with(no_table)) {
        std::string table = message.substr(no_table.size());
        if (const std::size_t dot = table.find('.'); dot != std::string::npos) table = table.substr(dot + 1);
        fail(error_number::database_error,
             "The database file '" + file + "' holds no table \"" + table +
                 "\" now: another file may have been put at its name, or another program may still be writing "
                 "it; nothing was written to it.");
    }
    // Any other refusal names the file and SQLite's words; the statement that met it tells a
    // user nothing and stays out of the message.
    if (db && !file.empty())
        fail(error_number::database_error,
             "The database file '" + file + "' is not as VELMORAK expects it (" + message +
                 "): another program may have changed its tables.");
    fail(error_number::database_error, std::string(context) + ": " + message);
}

std::string other_object_named(sqlite3* db, std::string_view name) {
    Statement s(db, "SELECT type FROM sqlite_master WHERE type IN ('view', 'index') AND name = ?1 COLLATE NOCASE");
    s.bind(1, name);
    if (!s.step()) return {};
    return s.column_text(0) == "view" ? "a view" : "an index";
}

void object_not_found(std::string_view name, std::string_view file) {
    fail(error_number::object_not_found,
         "The database engine could not find the object '" + std::string(name) + "' in the database '" +
             std::string(file) + "'. Make sure the object exists and that you spell its name and the path name "
             "correctly.");
}

void field_not_found(std::string_view file, std::string_view table, std::string_view field) {
    std::string text = "Item not found in this collection. The table \"";
    text += table;
    text += "\"";
    if (!file.empty()) {
        text += " of '";
        text += file;
        text += "'";
    }
    text += " has no field \"";
    text += field;
    text += "\".";
    fail(error_number::item_not_found, text);
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    note_statement_begins();
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    note_finished_commit();
    if (error) sqlite3_free(error);
    if (rc != SQLITE_OK) raise_sqlite(db, sqlite3_extended_errcode(db), sql);
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        raise_sqlite(db, sqlite3_extended_errcode(db), sql);
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement& Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return *this;
}

Statement& Statement::bind_null(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
}
Statement& Statement::bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
}
Statement& Statement::bind(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
    return *this;
}
Statement& Statement::bind(int i, std::string_view v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}
Statement& Statement::bind_blob(int i, std::string_view v) {
    sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind_value(int i, const Value& v, FieldType type) {
    if (v.is_null()) return bind_null(i);
    if (v.is_text()) return bind(i, v.text_view());
    if (v.is_blob()) return bind_blob(i, v.text_view());
    if (v.is_bool()) return bind(i, static_cast<std::int64_t>(v.as_bool() ? -1 : 0));
    if (const std::optional<std::int64_t> whole = v.whole_integer()) return bind(i, *whole);
    const double d = v.as_double();
    // A whole number within 64 bits binds as an integer; any other (a fraction, or beyond
    // what an integer holds, which another program may store in an integer field) as itself,
    // so that a comparison with the stored value is exact.
    if ((type == FieldType::Integer || type == FieldType::Long) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
        d < 9223372036854775808.0)
        return bind(i, static_cast<std::int64_t>(d));
    return bind(i, d);
}

bool Statement::step() {
    // A statement's first step begins it; the later ones read on.
    if (sqlite3_stmt_busy(stmt_)) forget_refused_calls();
    else note_statement_begins();
    const int rc = sqlite3_step(stmt_);
    note_finished_commit();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const int extended = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    raise_sqlite(db_, extended, sqlite3_sql(stmt_) ? sqlite3_sql(stmt_) : "statement");
}

std::string Statement::column_text(int c) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    const int n = sqlite3_column_bytes(stmt_, c);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

std::string Statement::column_bytes(int c) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
    const int n = sqlite3_column_bytes(stmt_, c);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

Value Statement::column_value(int c, FieldType type) const {
    switch (sqlite3_column_type(stmt_, c)) {
    case SQLITE_NULL:
        return Value();
    case SQLITE_INTEGER:
        if (type == FieldType::Boolean) return Value(sqlite3_column_int64(stmt_, c) != 0);
        return Value::stored_integer(sqlite3_column_int64(stmt_, c));
    case SQLITE_FLOAT:
        if (type == FieldType::Boolean) return Value(sqlite3_column_double(stmt_, c) != 0.0);
        return Value(sqlite3_column_double(stmt_, c));
    case SQLITE_BLOB:
        return Value::blob(column_bytes(c));
    default:
        return Value(column_text(c));
    }
}

namespace {

// A field name's byte with its ASCII letter case folded, as std::tolower folds it in
// the "C" locale; bytes outside ASCII stay as they are (names are ASCII).
inline unsigned char folded(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

}  // namespace

std::size_t CaseFoldedHash::operator()(std::string_view text) const {
    std::size_t h = 14695981039346656037ull;
    for (const char c : text) h = (h ^ folded(c)) * 1099511628211ull;
    return h;
}

bool CaseFoldedEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return false;
    return true;
}

int TableInfo::field_position(std::string_view field) const {
    if (positions_of_ != fields.size()) {
        positions_.clear();
        for (std::size_t i = 0; i < fields.size(); ++i) positions_.try_emplace(fields[i].name, static_cast<int>(i));
        positions_of_ = fields.size();
    }
    const auto it = positions_.find(field);
    return it == positions_.end() ? -1 : it->second;
}

const IndexInfo* TableInfo::find_index(std::string_view index) const {
    for (const auto& ix : indexes)
        if (iequals(ix.def.name, index)) return &ix;
    return nullptr;
}

bool TableInfo::has_key_columns() const {
    return std::any_of(key_columns.begin(), key_columns.end(), [](const std::string& k) { return !k.empty(); });
}

TableDef TableInfo::def() const {
    TableDef d;
    d.name = name;
    d.fields = fields;
    for (const auto& ix : indexes) d.indexes.push_back(ix.def);
    return d;
}

ReadScope::ReadScope(Connection& c) : c_(c) {
    sqlite3* h = c.handle();
    if (c.in_read || !sqlite3_get_autocommit(h)) return;
    if (!c.begin_read) {
        c.begin_read = std::make_unique<Statement>(h, "BEGIN");
        c.end_read = std::make_unique<Statement>(h, "COMMIT");
    }
    c.begin_read->reset();
    c.begin_read->step();
    c.in_read = owner_ = true;
}

ReadScope::~ReadScope() {
    if (!owner_) return;
    c_.in_read = false;
    if (c_.db && !sqlite3_get_autocommit(c_.db)) {
        sqlite3_reset(c_.end_read->get());
        if (sqlite3_step(c_.end_read->get()) != SQLITE_DONE)
            sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_reset(c_.end_read->get());
    }
}

Atomic::Atomic(sqlite3* db, bool write_first) : db_(db), outermost_(sqlite3_get_autocommit(db) != 0) {
    if (write_first && sqlite3_get_autocommit(db_)) {
        exec(db_, "BEGIN IMMEDIATE");
        began_ = true;
    }
    try {
        exec(db_, "SAVEPOINT velmorak_atomic");
    } catch (...) {
        if (began_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Atomic::~Atomic() {
    if (done_) return;
    if (began_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    sqlite3_exec(db_, "ROLLBACK TO velmorak_atomic", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE velmorak_atomic", nullptr, nullptr, nullptr);
    // A commit refused for another program's lock leaves the transaction the savepoint began
    // open (SQLite keeps it for a retry), with its locks: it ends here, so the connection is
    // as before the unit.
    if (outermost_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Atomic::commit() {
    // The unit's own transaction ends with it; inside a caller's, the savepoint does.
    exec(db_, began_ ? "COMMIT" : "RELEASE velmorak_atomic");
    done_ = true;
}

Connection::~Connection() {
    forget_commit_of(this);
    begin_read.reset();
    end_read.reset();
    data_version_stmt.reset();
    if (db) sqlite3_close_v2(db);
}

sqlite3* Connection::handle() const {
    if (closed || !db) fail(object_invalid, "Object invalid or no longer set.");
    return db;
}

namespace {
std::atomic<std::uint64_t> layer_writes{0};
}  // namespace

void note_layer_write() { layer_writes.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t layer_write_count() { return layer_writes.load(std::memory_order_relaxed); }

void Connection::poll_external_changes() {
    if (!data_version_stmt) data_version_stmt = std::make_unique<Statement>(handle(), "PRAGMA data_version");
    data_version_stmt->reset();
    if (data_version_stmt->step()) {
        const std::int64_t v = data_version_stmt->column_int(0);
        if (v != last_data_version) {
            if (last_data_version != -1) {
                schema_cache.clear();
                ++schema_generation;
                recheck_keys();
            }
            last_data_version = v;
            changed();
        }
    }
    data_version_stmt->reset();
}

}  // namespace velmorak::db::detail

namespace velmorak::db {

std::uint64_t write_count() { return detail::layer_write_count(); }

bool same_table_name(std::string_view a, std::string_view b) { return detail::iequals(a, b); }

bool same_file_name(std::string_view a, std::string_view b) { return detail::iequals(a, b); }

}  // namespace velmorak::db
