// A copy of a database file in write-ahead mode (see write_ahead_copy.h).

#include "platform/db/write_ahead_copy.h"

#include "platform/db/busy_wait.h"
#include "platform/db/disk_full.h"
#include "platform/db/file_copies.h"
#include "platform/db/lock_holder.h"
#include "platform/db/read_copy.h"
#include "platform/db/sqlite_support.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

namespace fs = std::filesystem;

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file system as the reader of another program's file uses it: SQLite's own, but a log
// is never made where none is, and nothing is deleted. A read-only connection otherwise makes
// an empty log beside a file in write-ahead mode that has none, and leaves it there; and it
// deletes a log beside a file it finds empty.
constexpr const char* kReaderVfs = "velmorak_makes_no_log";
sqlite3_vfs* reader_base = nullptr;
sqlite3_vfs reader_vfs{};

int open_making_no_log(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    if (flags & SQLITE_OPEN_WAL) flags &= ~SQLITE_OPEN_CREATE;
    return reader_base->xOpen(reader_base, name, file, flags, out_flags);
}

int delete_nothing(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }

const char* reader_vfs_name() {
    static std::once_flag once;
    std::call_once(once, [] {
        reader_base = sqlite3_vfs_find("unix");
        if (!reader_base) return;
        reader_vfs = *reader_base;
        reader_vfs.pNext = nullptr;
        reader_vfs.zName = kReaderVfs;
        reader_vfs.xOpen = &open_making_no_log;
        reader_vfs.xDelete = &delete_nothing;
        sqlite3_vfs_register(&reader_vfs, 0);
    });
    return reader_base ? kReaderVfs : nullptr;
}

void remove_copy(const fs::path& copy) {
    for (const char* beside : {"", "-journal", "-wal", "-shm"}) ::unlink((copy.string() + beside).c_str());
}

// Raises the system's error of a failed read or write of `db`'s work (no room, input/output).
[[noreturn]] void system_failure(sqlite3* db) {
    int error = no_room_found(db, 0);
    if (error == 0 && db) error = sqlite3_system_errno(db);
    throw std::system_error(error != 0 ? error : EIO, std::generic_category());
}

enum class Read { copied, log_or_index_missing, no_database };

// The file read through its log by SQLite (write_ahead_copy.h) and written into `copy` by
// SQLite's online backup, from one read transaction.
Read read_through_log(const std::string& file, const std::string& at, const fs::path& copy) {
    detail::OwnedHandle source;
    const std::string uri = detail::file_uri(at) + "?mode=ro&readonly_shm=1";
    int rc = sqlite3_open_v2(uri.c_str(), &source.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reader_vfs_name());
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(source.db, 1);
        sqlite3_db_config(source.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        wait_for_locks(source.db);
        rc = sqlite3_exec(source.db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    switch (rc & 0xFF) {
    case SQLITE_OK:
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        detail::locked_as_it_was_read(file);
    case SQLITE_CANTOPEN:
        return Read::log_or_index_missing;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Read::no_database;
    case SQLITE_IOERR:
        system_failure(source.db);
    default:
        detail::fail(detail::disk_or_io_error,
                     "The database file '" + file +
                         "' is in write-ahead mode, and SQLite could not read it with its log without writing beside "
                         "it (" + sqlite3_errmsg(source.db) + ").");
    }
    detail::OwnedHandle target;
    sqlite3_backup* backup = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
        backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    const bool done = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    if (sqlite3_backup_finish(backup) != SQLITE_OK || !done) {
        remove_copy(copy);
        system_failure(target.db);
    }
    return Read::copied;
}

// The file, and its log where one lies beside it, copied as they lie: found unchanged, with
// the log's index, and held by no other process once copied.
void copy_apart(const std::string& file, const std::string& at, const fs::path& copy) {
    const std::string log = at + "-wal", index = at + "-shm";
    auto file_look = detail::FileLook::of(at), log_look = detail::FileLook::of(log);
    const auto index_look = detail::FileLook::of(index);
    bool log_copied = false;
    try {
        copy_file_bytes(at, copy);
        try {
            if (is_regular_file(log)) {
                copy_file_bytes(log, copy.string() + "-wal");
                log_copied = true;
            }
        } catch (const std::system_error&) {
            raise_if_unreadable(log, "write-ahead log");
            throw;
        }
    } catch (...) {
        remove_copy(copy);
        throw;
    }
    // A file or log whose times alone changed (a `touch`) is compared with its copy once more;
    // the index changes only as an SQLite program opens the file.
    const bool log_as_copied =
        log_copied ? detail::copy_stands_for(log, copy.string() + "-wal", log_look) : !log_look.changed(log);
    if (!detail::copy_stands_for(at, copy, file_look) || !log_as_copied || index_look.changed(index)) {
        remove_copy(copy);
        detail::changed_as_it_was_read(file);
    }
    for (const HeldLock& lock : locks_held_on(file_look.status.st_dev, file_look.status.st_ino)) {
        if (lock.pid == static_cast<long>(::getpid())) continue;
        remove_copy(copy);
        detail::locked_as_it_was_read(file);
    }
}

// Makes the copy one file in SQLite's rollback mode: SQLite puts the commits of a log copied
// beside it into it and removes the log. False where SQLite reads no database in it.
bool stand_alone(const std::string& file, const fs::path& copy) {
    detail::OwnedHandle db{detail::open_plain_handle(copy.string(), SQLITE_OPEN_READWRITE)};
    if (!db.db) system_failure(nullptr);
    sqlite3_stmt* mode = nullptr;
    int rc = sqlite3_prepare_v2(db.db, "PRAGMA journal_mode = DELETE", -1, &mode, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(mode);
    const auto* text = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : nullptr;
    const std::string now = text ? text : "";
    sqlite3_finalize(mode);
    if (rc == SQLITE_ROW && now == "delete") return true;
    if ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT) return false;
    if (rc != SQLITE_ROW) system_failure(db.db);
    detail::fail(detail::disk_or_io_error, "The copy of the database file '" + file +
                                               "' could not be put in SQLite's rollback mode (it stayed in " + now +
                                               " mode).");
}

}  // namespace

bool in_write_ahead_mode(const std::string& file) {
    const std::string at = detail::path_links_resolved(file);
    if (is_regular_file(at + "-wal")) return true;
    unsigned char header[20] = {};
    const int fd = ::open(at.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool read = ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    return read && std::memcmp(header, "SQLite format 3", 16) == 0 && (header[18] == 2 || header[19] == 2);
}

bool copy_write_ahead_file(const std::string& file, const fs::path& copy) {
    const std::string at = detail::path_links_resolved(file);
    const Read read = read_through_log(file, at, copy);
    if (read == Read::no_database) return false;
    if (read == Read::log_or_index_missing) copy_apart(file, at, copy);
    try {
        if (stand_alone(file, copy)) return true;
    } catch (...) {
        remove_copy(copy);
        throw;
    }
    remove_copy(copy);
    return false;
}

}  // namespace velmorak::db
