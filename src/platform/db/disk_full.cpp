#include "platform/db/disk_full.h"

#include "platform/db/sqlite_support.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

// The no-room error of the last write, sync or truncation the system refused this thread
// since the note was last forgotten or taken (0 for none).
thread_local int refused_for_room = 0;

// The last opening of a file the real file system refused this thread since the notes were
// last forgotten or taken (`refused` false for none).
thread_local bool opening_refused = false;
thread_local RefusedOpening refused_opening;

// A file of the shim: SQLite's file, and the real file system's after it in the same memory.
struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
    sqlite3_io_methods methods;  // the forwarding methods, of the real file's version
    const char* name;            // as SQLite opened it (kept by SQLite until the file is closed)
    int kind;                    // SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_MAIN_JOURNAL, ...
    const char* journal;         // of a database file: its rollback journal's name (SQLite's, kept as long)
};

sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<WatchedFile*>(file)->real; }

// Notes the system's error of a call the real file refused (errno as the call returns).
int noted(int rc) {
    if (rc != SQLITE_OK && is_no_room(errno)) refused_for_room = errno;
    return rc;
}

// A save's journal carries, as its last change, the moment the save last wrote its file or
// ended a sync: set as each write of the file begins, and as a sync of the journal (before the
// file's pages are written) and a sync of the file (before the journal's removal) end. A save
// killed later has written the file only since then, so the file's status-change time tells
// the program's own unfinished save from a file written after it stopped, whatever the syncs
// took and however long the save was held between its writes (a stopped process, a starved or
// suspended machine): the span covers one write (journal_check.h). Where no journal is there
// (a write outside a commit's, a new file's first), nothing is marked.
void mark_journal(const WatchedFile& file) {
    const int saved = errno;
    if (file.kind == SQLITE_OPEN_MAIN_JOURNAL && file.name) {
        ::utimensat(AT_FDCWD, file.name, nullptr, 0);
    } else if (file.journal) {
        ::utimensat(AT_FDCWD, file.journal, nullptr, AT_SYMLINK_NOFOLLOW);
    }
    errno = saved;
}

std::uint64_t big_endian(const unsigned char* p) { return detail::big_endian_number(p); }

// Whether a page the journal keeps ends past `limit` bytes of its database file: a rollback
// would have to write it there. The journal is read as SQLite wrote it: each header (the
// journal's magic; its count of records, 0 while the records after it are still being
// written; the file's size in pages as the journal began; the sector and page sizes) is
// followed, a sector on, by its records (a page number, the page, a checksum). Only pages the
// file had as the journal began are kept in it; any other number read is no page of it.
bool keeps_page_past(sqlite3_file* journal, std::uint64_t limit) {
    sqlite3_int64 size = 0;
    if (journal->pMethods->xFileSize(journal, &size) != SQLITE_OK || size < 0) return false;
    const auto end = static_cast<std::uint64_t>(size);
    std::uint64_t header = 0;
    unsigned char head[28];
    while (header + sizeof(head) <= end &&
           journal->pMethods->xRead(journal, head, sizeof(head), static_cast<sqlite3_int64>(header)) == SQLITE_OK &&
           std::memcmp(head, detail::kJournalMagic.data(), detail::kJournalMagic.size()) == 0) {
        const std::uint64_t counted = big_endian(head + 8), pages = big_endian(head + 16),
                            sector = big_endian(head + 20), page_size = big_endian(head + 24);
        if (sector < 32 || sector > 65536 || page_size < 512 || page_size > 65536) return false;
        const std::uint64_t record = page_size + 8, first = header + sector;
        const std::uint64_t records =
            counted == 0 || counted == 0xFFFFFFFFu ? (end > first ? (end - first) / record : 0) : counted;
        std::uint64_t at = first;
        for (std::uint64_t r = 0; r < records && at + 4 <= end; ++r, at += record) {
            unsigned char number[4];
            if (journal->pMethods->xRead(journal, number, 4, static_cast<sqlite3_int64>(at)) != SQLITE_OK) return false;
            const std::uint64_t page = big_endian(number);
            if (page >= 1 && page <= pages && page * page_size > limit) return true;
        }
        // The next header begins at the first sector after the records.
        const std::uint64_t next = (at + sector - 1) / sector * sector;
        if (next <= header) break;
        header = next;
    }
    return false;
}

// A sync of a save's journal, the last step before the save writes its database file: where
// the file-size limit would refuse a page the journal keeps, the save would be refused part-way
// through the file, and so would the rollback that puts the pages back, leaving the journal
// hot beside a file every later read must roll back, and cannot. The sync is refused instead,
// as the limit refuses a write (EFBIG): SQLite then undoes the save in its cache alone and
// removes the journal, and the file is as it was.
bool refused_before_the_file_is_written(const WatchedFile& file) {
    if (file.kind != SQLITE_OPEN_MAIN_JOURNAL) return false;
    const std::optional<std::uint64_t> limit = file_size_limit();
    if (!limit || !keeps_page_past(file.real, *limit)) return false;
    refused_for_room = EFBIG;
    errno = EFBIG;
    return true;
}

const sqlite3_io_methods kForwarding = {
    3,
    [](sqlite3_file* f) {
        sqlite3_file* real = real_of(f);
        const int rc = real->pMethods->xClose(real);
        f->pMethods = nullptr;
        return rc;
    },
    [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return real_of(f)->pMethods->xRead(real_of(f), buffer, amount, offset);
    },
    [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        const auto* file = reinterpret_cast<WatchedFile*>(f);
        if (file->journal) mark_journal(*file);
        return noted(real_of(f)->pMethods->xWrite(real_of(f), buffer, amount, offset));
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return noted(real_of(f)->pMethods->xTruncate(real_of(f), size)); },
    [](sqlite3_file* f, int flags) {
        if (refused_before_the_file_is_written(*reinterpret_cast<WatchedFile*>(f))) return SQLITE_IOERR_FSYNC;
        const int rc = noted(real_of(f)->pMethods->xSync(real_of(f), flags));
        if (rc == SQLITE_OK) mark_journal(*reinterpret_cast<WatchedFile*>(f));
        return rc;
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return real_of(f)->pMethods->xFileSize(real_of(f), size); },
    [](sqlite3_file* f, int lock) { return real_of(f)->pMethods->xLock(real_of(f), lock); },
    [](sqlite3_file* f, int lock) { return real_of(f)->pMethods->xUnlock(real_of(f), lock); },
    [](sqlite3_file* f, int* out) { return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real_of(f)->pMethods->xFileControl(real_of(f), op, arg); },
    [](sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); },
    [](sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real_of(f)->pMethods->xShmMap(real_of(f), region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags); },
    [](sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); },
    [](sqlite3_file* f, int remove) { return real_of(f)->pMethods->xShmUnmap(real_of(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return real_of(f)->pMethods->xFetch(real_of(f), offset, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) { return real_of(f)->pMethods->xUnfetch(real_of(f), offset, page); },
};

sqlite3_vfs* base_vfs = nullptr;  // the file system the shim passes every call on to
sqlite3_vfs shim_vfs{};

// The open() of SQLite's Unix file system, through which it opens every file (databases,
// journals, logs, the folders it syncs): never waiting on a named pipe, whose opening for
// reading waits for a writer (SQLite opens a journal it finds to read it). Opened without
// waiting, a named pipe is closed again and refused (EINVAL, as for what is no file), and
// anything else is handed on as SQLite asked for it.
int open_without_waiting(const char* path, int flags, int mode) {
    const int fd = ::open(path, flags | O_NONBLOCK, mode);
    if (fd < 0) return fd;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Notes a file SQLite could not open or make, with the system's error.
void note_refused_opening(const char* name, int flags, int error) {
    opening_refused = true;
    constexpr int kinds = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB |
                          SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL |
                          SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;
    refused_opening = RefusedOpening{name ? name : "", flags & kinds, error};
}

int open_watched(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    std::memset(watched, 0, sizeof(WatchedFile));
    watched->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(WatchedFile));
    // Only a file is SQLite's to open as a database, a journal or a log: what else stands at
    // the name (a named pipe, a device, a folder) is refused, untouched.
    struct stat st {};
    if (name && ::stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
        note_refused_opening(name, flags, EINVAL);
        return SQLITE_CANTOPEN;
    }
    const int rc = base_vfs->xOpen(base_vfs, name, watched->real, flags, out_flags);
    if (rc != SQLITE_OK) {
        // A journal the folder may not take is told by SQLite's own code, and errno is then
        // of its later look for the file.
        note_refused_opening(name, flags, rc == SQLITE_READONLY_DIRECTORY ? EACCES : errno);
    }
    if (!watched->real->pMethods) return rc;  // nothing open: nothing to close
    // Only the methods the real file has: SQLite asks the version before it uses a later one.
    watched->methods = kForwarding;
    watched->methods.iVersion = watched->real->pMethods->iVersion;
    watched->name = name;
    watched->kind = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL);
    // SQLite keeps a database file's journal name beside the name it opens it by.
    if (watched->kind == SQLITE_OPEN_MAIN_DB && name) watched->journal = sqlite3_filename_journal(name);
    file->pMethods = &watched->methods;
    return rc;
}

}  // namespace

bool is_no_room(int system_error) { return system_error == ENOSPC || system_error == EDQUOT || system_error == EFBIG; }

std::optional<std::uint64_t> file_size_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::string no_room_text(int system_error, std::uint64_t needed, const std::string& folder) {
    if (system_error == EDQUOT) return "the disk quota of the user VELMORAK runs as is reached";
    if (const std::optional<std::uint64_t> limit = file_size_limit(); system_error == EFBIG && limit)
        return "VELMORAK may write no file larger than " + bytes_text(*limit) +
               ", the file-size limit it was started with (ulimit -f)";
    std::string text = "the disk is full";
    if (needed == 0) return text;
    return text + ": the copies need " + bytes_text(needed) + free_room_text(folder);
}

std::string free_room_text(const std::string& folder) {
    struct statvfs disk {};
    if (folder.empty() || ::statvfs(folder.c_str(), &disk) != 0) return {};
    return ", and " + bytes_text(std::uint64_t{disk.f_bavail} * disk.f_frsize) + " are free";
}

std::string with_commas(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string bytes_text(std::uint64_t bytes) {
    const std::string digits = with_commas(bytes);
    if (bytes < 1024) return digits + (bytes == 1 ? " byte" : " bytes");
    // In the largest unit the size reaches once rounded to a tenth (halves up), so 1,048,575
    // bytes are "1.0 MB", never "1024.0 KB"; worked in whole tenths, whatever the locale.
    constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    std::uint64_t unit_size = 1024, tenths = 0;
    std::size_t unit = 0;
    for (;; ++unit, unit_size *= 1024) {
        tenths = bytes / unit_size * 10 + (bytes % unit_size * 10 + unit_size / 2) / unit_size;
        if (tenths < 10240 || unit + 1 == std::size(kUnits)) break;
    }
    return digits + " bytes (" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + kUnits[unit] + ")";
}

void watch_for_full_disk() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Every Unix file system of SQLite's (the shim's base, the write-ahead reader's) opens
        // through the one table of system calls.
        if (sqlite3_vfs* unix_vfs = sqlite3_vfs_find("unix"); unix_vfs && unix_vfs->iVersion >= 3)
            unix_vfs->xSetSystemCall(unix_vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&open_without_waiting));
        base_vfs = sqlite3_vfs_find(nullptr);
        if (!base_vfs) return;
        shim_vfs = *base_vfs;
        shim_vfs.pNext = nullptr;
        shim_vfs.zName = "velmorak_watched";
        shim_vfs.szOsFile = static_cast<int>(sizeof(WatchedFile)) + base_vfs->szOsFile;
        shim_vfs.xOpen = &open_watched;
        sqlite3_vfs_register(&shim_vfs, 1);
    });
}

void forget_refused_calls() {
    refused_for_room = 0;
    opening_refused = false;
}

std::optional<RefusedOpening> take_refused_opening() {
    if (!opening_refused) return std::nullopt;
    opening_refused = false;
    return std::move(refused_opening);
}

int no_room_found(sqlite3* db, int last_errno) {
    const int refused = refused_for_room;
    refused_for_room = 0;
    if (is_no_room(refused)) return refused;
    if (is_no_room(last_errno)) return last_errno;
    if (db == nullptr) return 0;
    if (const int error = sqlite3_system_errno(db); is_no_room(error)) return error;
    // Each database file of the connection keeps the error of its last failed call.
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
        int file_error = 0;
        if (sqlite3_file_control(db, schema, SQLITE_FCNTL_LAST_ERRNO, &file_error) == SQLITE_OK && is_no_room(file_error))
            return file_error;
    }
    return 0;
}

bool disk_found_full(sqlite3* db, int last_errno) { return no_room_found(db, last_errno) != 0; }

}  // namespace velmorak::db
