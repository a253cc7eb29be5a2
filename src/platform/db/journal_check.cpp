// A hot rollback journal before its file is opened: moved aside where it is proved
// another file's, else rolled back by SQLite with a byte copy of the file kept, the result
// judged by SQLite's own check (see journal_check.h).

#include "platform/db/journal_check.h"

#include "platform/db/sqlite_support.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

namespace fs = std::filesystem;

constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// The byte a connection that writes the file holds locked (SQLite's RESERVED lock).
constexpr unsigned long long kReservedByte = 0x40000001ull;

using detail::big_endian_number;

// The bytes of a file from `offset`, as many as are there up to `count`; only a plain file
// is read (a named pipe would hold the opening for ever).
std::string read_bytes(const std::string& path, std::uint64_t offset, std::size_t count) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return {};
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(count);
        const ssize_t n = ::pread(fd, bytes.data(), count, static_cast<off_t>(offset));
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    return bytes;
}

const unsigned char* bytes_of(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Whether a connection anywhere holds the file's RESERVED byte: it is writing, and the
// journal beside the file is its own, live.
bool being_written(const struct stat& file) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        if (line.find("->") != std::string::npos) continue;  // a waiter, not a holder
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pid, where, start, end;
        fields >> number >> kind >> advisory >> mode >> pid >> where >> start >> end;
        unsigned major_number = 0, minor_number = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode) != 3) continue;
        if (major_number != major(file.st_dev) || minor_number != minor(file.st_dev) ||
            inode != static_cast<unsigned long long>(file.st_ino))
            continue;
        const unsigned long long from = std::strtoull(start.c_str(), nullptr, 10);
        const unsigned long long to = end == "EOF" ? ~0ull : std::strtoull(end.c_str(), nullptr, 10);
        if (from <= kReservedByte && kReservedByte <= to) return true;
    }
    return false;
}

// What a journal keeps that tells its file.
struct JournalFacts {
    std::uint32_t page_size = 0;
    std::uint32_t original_pages = 0;  // the file's size in pages when the journal was begun
    bool any_record = false;
    std::optional<std::string> first_page;  // the image of page 1, when the journal holds it
};

// The journal's headers and records, as a rollback reads them: each header's records,
// each with its page number and a checksum over the page that must agree. nullopt when
// the journal does not begin as a journal does.
std::optional<JournalFacts> read_journal(const std::string& journal) {
    std::error_code ec;
    const std::uint64_t size = fs::file_size(journal, ec);
    if (ec || size < 28) return std::nullopt;
    const std::string first = read_bytes(journal, 0, 28);
    if (first.size() < 28 || std::memcmp(first.data(), kJournalMagic.data(), kJournalMagic.size()) != 0)
        return std::nullopt;
    JournalFacts facts;
    const std::uint32_t sector = big_endian_number(bytes_of(first) + 20);
    facts.original_pages = big_endian_number(bytes_of(first) + 16);
    facts.page_size = big_endian_number(bytes_of(first) + 24);
    if (sector < 32 || sector > 65536 || facts.page_size < 512 || facts.page_size > 65536) return std::nullopt;
    const std::uint64_t record_size = facts.page_size + 8ull;
    std::uint64_t header = 0;
    while (header + 28 <= size) {
        const std::string head = read_bytes(journal, header, 28);
        if (head.size() < 28 || std::memcmp(head.data(), kJournalMagic.data(), kJournalMagic.size()) != 0) break;
        std::uint64_t records = big_endian_number(bytes_of(head) + 8);
        const std::uint32_t nonce = big_endian_number(bytes_of(head) + 12);
        const std::uint64_t first_record = header + sector;
        if (records == 0xFFFFFFFFull) records = first_record < size ? (size - first_record) / record_size : 0;
        std::uint64_t at = first_record;
        for (std::uint64_t r = 0; r < records && at + record_size <= size; ++r, at += record_size) {
            const std::string record = read_bytes(journal, at, static_cast<std::size_t>(record_size));
            if (record.size() < record_size) break;
            const unsigned char* p = bytes_of(record);
            const std::uint32_t page = big_endian_number(p);
            // SQLite's checksum of a record: the nonce and every 200th byte of the page
            // from its end; a torn record ends the rollback there.
            std::uint32_t sum = nonce;
            for (std::int64_t i = static_cast<std::int64_t>(facts.page_size) - 200; i > 0; i -= 200)
                sum += p[4 + i];
            if (sum != big_endian_number(p + 4 + facts.page_size)) break;
            facts.any_record = true;
            if (page == 1 && !facts.first_page) facts.first_page = record.substr(4, facts.page_size);
        }
        // The next header begins at the next sector after the records.
        header = at == 0 ? sector : ((at - 1) / sector + 1) * sector;
        if (header <= first_record - sector) break;
    }
    return facts;
}

std::string decimal(std::uint64_t n) { return std::to_string(n); }

// "2026-12-15-103045": when a journal was met, in local time.
std::string now_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return text;
}

// `base`, or `base-2`, `base-3` ... : the first name nothing stands at; "" after a thousand.
std::string free_name(const std::string& base) {
    struct stat st {};
    std::string name = base;
    for (int n = 2; ::lstat(name.c_str(), &st) == 0 || errno != ENOENT; ++n) {
        if (n > 1000) return {};
        name = base + "-" + std::to_string(n);
    }
    return name;
}

std::string system_error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// Writes the folder's entries to the disk, so that a name made or renamed in it lasts.
void sync_folder(const std::string& file) {
    const int fd = ::open(fs::path(file).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Copies the plain file `from` byte for byte to a new file `to` of the given mode and writes
// it to the disk; "" when done, else the system's reason (nothing is left at `to` then).
std::string copy_bytes(const std::string& from, const std::string& to, mode_t mode) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) return system_error_text(errno);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return system_error_text(error);
    }
    std::vector<char> buffer(1 << 20);
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) error = errno;
            break;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) error = errno;
            else done += put;
        }
        if (error) break;
    }
    if (error == 0 && ::fsync(out) != 0) error = errno;
    if (::close(out) != 0 && error == 0) error = errno;
    ::close(in);
    if (error == 0) return {};
    ::unlink(to.c_str());
    return system_error_text(error);
}

// Puts the bytes of `copy` at `file`: written under a temporary name beside it, synced, and
// renamed over it, so that the name holds the one file or the other whole.
std::string put_copy_back(const std::string& copy, const std::string& file, mode_t mode) {
    const std::string temporary = free_name(file + ".putting-back-" + std::to_string(::getpid()));
    if (temporary.empty()) return "no free name beside the file";
    if (std::string why = copy_bytes(copy, temporary, mode); !why.empty()) return why;
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return system_error_text(error);
    }
    sync_folder(file);
    return {};
}

// Lets SQLite roll the hot journal back into the file, as it does at the first read of a
// file with one: SQLite's result code, and its message.
int let_sqlite_roll_back(const std::string& file, std::string& message) {
    sqlite3* db = detail::open_plain_handle(file, SQLITE_OPEN_READWRITE);
    if (!db) {
        message = "it cannot be opened";
        return SQLITE_CANTOPEN;
    }
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    message = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return rc;
}

// SQLite's check of the whole file, on a fresh connection: "ok", or what it found.
std::string integrity_of(const std::string& file) {
    sqlite3* db = detail::open_plain_handle(file, SQLITE_OPEN_READONLY);
    if (!db) return "it cannot be opened";
    std::string found;
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* row = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!found.empty()) found += "; ";
        found += row ? row : "";
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) found = sqlite3_errmsg(db);
    sqlite3_finalize(check);
    sqlite3_close_v2(db);
    return found;
}

// Whether a journal SQLite would roll back is still at the name.
bool still_hot(const std::string& journal) {
    const std::optional<JournalFacts> facts = read_journal(journal);
    return facts && facts->any_record;
}

// The facts of a hot journal beside the plain file `file`; nullopt where there is none.
std::optional<JournalFacts> hot_journal(const struct stat& file, const std::string& journal) {
    std::optional<JournalFacts> facts = read_journal(journal);
    if (!facts || !facts->any_record || being_written(file)) return std::nullopt;
    return facts;
}

// The database header of a file (its first 100 bytes), or "" where it does not begin as a
// database does.
std::string database_header(const std::string& database) {
    std::string header = read_bytes(database, 0, 100);
    if (header.size() < 100 || header.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return {};
    return header;
}

std::uint32_t change_counter(const std::string& header) { return big_endian_number(bytes_of(header) + 24); }

// Why the journal, by its header and first page, was made for another file than the one
// with this database header; "" where it may have been this one's.
std::string why_not_of_file(const std::string& database, const std::string& header, const JournalFacts& facts,
                            const struct stat& file, const std::optional<LastSeen>& last_seen) {
    const unsigned char* h = bytes_of(header);
    const std::uint32_t page_size = detail::header_page_size(h);
    const std::uint32_t counter = change_counter(header);
    if (page_size != facts.page_size)
        return "the journal was made for a file of pages of " + decimal(facts.page_size) +
               " bytes, and this file's pages have " + decimal(page_size) + " bytes";
    if (facts.first_page) {
        const std::uint32_t was = big_endian_number(bytes_of(*facts.first_page) + 24);
        if (counter != was && counter != was + 1)
            return "the journal was made when the file's change counter was " + decimal(was) +
                   ", and this file's is " + decimal(counter);
        if (counter == was && read_bytes(database, 0, page_size) != *facts.first_page)
            return "this file's first page is not the one the journal was made from, though their change "
                   "counters agree (" + decimal(counter) + ")";
        return {};
    }
    // The journal did not change the first page: the file it was made for still has the
    // size in pages its header keeps (a header whose size is current says so).
    const std::uint32_t pages = big_endian_number(h + 28);
    if (big_endian_number(h + 92) == counter && pages != facts.original_pages)
        return "the journal was made for a file of " + decimal(facts.original_pages) + " pages, and this file has " +
               decimal(pages);
    if (last_seen && last_seen->device == static_cast<std::uint64_t>(file.st_dev) &&
        last_seen->inode == static_cast<std::uint64_t>(file.st_ino) && counter < last_seen->change_counter)
        return "this file is older than the one the program last saw at its name (change counter " + decimal(counter) +
               ", then " + decimal(last_seen->change_counter) + ")";
    return {};
}

// Whether the file is exactly the one the program last saw at its name.
bool as_last_seen(const struct stat& file, std::uint32_t counter, const std::optional<LastSeen>& last_seen) {
    return last_seen && last_seen->device == static_cast<std::uint64_t>(file.st_dev) &&
           last_seen->inode == static_cast<std::uint64_t>(file.st_ino) && last_seen->change_counter == counter;
}

[[noreturn]] void fail_before_rollback(const std::string& file, const std::string& journal, const std::string& what) {
    detail::fail(detail::disk_or_io_error,
                 "Beside the database file '" + file + "' lies the rollback journal " + journal +
                     ", which a write that did not finish left. " + what +
                     " The file and the journal are left as they were, and the file was not opened.");
}

// Rolls the journal back into the file as SQLite does, a byte copy of the file as it lies
// kept beside it, and judges the result by SQLite's check (see journal_check.h).
std::optional<JournalSetAside> roll_back_keeping_a_copy(const std::string& file, const std::string& journal,
                                                        const struct stat& st) {
    const mode_t mode = st.st_mode & 07777;
    const std::string stamp = now_stamp();
    const std::string file_copy = free_name(file + ".before-rollback-" + stamp);
    const std::string journal_copy = free_name(journal + ".before-rollback-" + stamp);
    if (file_copy.empty() || journal_copy.empty())
        fail_before_rollback(file, journal, "Before its pages are written back into the file, the file is kept in a "
                                            "copy beside it, and no free name was found for the copy.");
    if (std::string why = copy_bytes(file, file_copy, mode); !why.empty())
        fail_before_rollback(file, journal, "Before its pages are written back into the file, the file is kept in a "
                                            "copy beside it, and the copy " + file_copy + " could not be written (" +
                                            why + ").");
    if (std::string why = copy_bytes(journal, journal_copy, mode); !why.empty()) {
        ::unlink(file_copy.c_str());
        fail_before_rollback(file, journal, "Before its pages are written back into the file, the journal is kept in "
                                            "a copy beside it, and the copy " + journal_copy + " could not be written (" +
                                            why + ").");
    }
    sync_folder(file);
    const auto forget_copies = [&] {
        ::unlink(file_copy.c_str());
        ::unlink(journal_copy.c_str());
    };
    std::string message;
    const int rc = let_sqlite_roll_back(file, message);
    if (still_hot(journal)) {
        // Not rolled back. Another connection holding the file (SQLITE_BUSY) wrote nothing:
        // the opening meets the lock and says so. Otherwise the file is put back as it lay.
        const int primary = rc & 0xFF;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            forget_copies();
            return std::nullopt;
        }
        if (const std::string put_back = put_copy_back(file_copy, file, mode); !put_back.empty())
            detail::fail(detail::disk_or_io_error,
                         "The rollback journal " + journal + " could not be written back into the database file '" +
                             file + "' (" + message + "), and the file could not be put back as it lay (" + put_back +
                             "): the file as it lay is kept in " + file_copy + ", and the journal in " + journal_copy +
                             ".");
        forget_copies();
        fail_before_rollback(file, journal, "Its pages could not be written back into the file (" + message + ").");
    }
    const std::string found = integrity_of(file);
    if (found == "ok") {
        ::unlink(journal_copy.c_str());
        return JournalSetAside{JournalSetAside::Outcome::rolled_back, journal, "", "", file_copy};
    }
    // SQLite's rollback left a damaged file: the journal was not this file's. The file as it
    // lay goes back at the name; the journal's bytes are kept aside.
    std::string kept_as = free_name(journal + ".not-of-this-file-" + stamp);
    if (kept_as.empty() || ::rename(journal_copy.c_str(), kept_as.c_str()) != 0) kept_as = journal_copy;
    if (const std::string put_back = put_copy_back(file_copy, file, mode); !put_back.empty())
        detail::fail(detail::disk_or_io_error,
                     "The rollback journal " + journal + " was written back into the database file '" + file +
                         "', which was then found damaged (" + found + "), and the file could not be put back as it "
                         "lay (" + put_back + "): the file as it lay is kept in " + file_copy + ", and the journal in " +
                         kept_as + ".");
    return JournalSetAside{JournalSetAside::Outcome::put_back, journal, kept_as, found, file_copy};
}

}  // namespace

std::string journal_not_of_file(const std::string& database, const std::string& journal,
                                const std::optional<LastSeen>& last_seen) {
    struct stat file {};
    if (::stat(database.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return {};
    const std::optional<JournalFacts> facts = hot_journal(file, journal);
    const std::string header = facts ? database_header(database) : std::string();
    return header.empty() ? std::string() : why_not_of_file(database, header, *facts, file, last_seen);
}

std::optional<JournalSetAside> set_aside_journal_of_another_file(const std::string& database,
                                                                 const std::optional<LastSeen>& last_seen) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(database, ec), ec);
    if (ec) resolved = database;
    const std::string file = resolved.string();
    const std::string journal = file + "-journal";
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::optional<JournalFacts> facts = hot_journal(st, journal);
    if (!facts) return std::nullopt;
    // A file that is no database is refused by the opening, whatever lies beside it.
    const std::string header = database_header(file);
    if (header.empty()) return std::nullopt;
    if (const std::string why = why_not_of_file(file, header, *facts, st, last_seen); !why.empty()) {
        const std::string kept_as = free_name(journal + ".not-of-this-file-" + now_stamp());
        if (kept_as.empty() || ::rename(journal.c_str(), kept_as.c_str()) != 0) return std::nullopt;
        sync_folder(file);
        return JournalSetAside{JournalSetAside::Outcome::set_aside, journal, kept_as, why, ""};
    }
    // The file the program last saw, as it saw it: SQLite's rollback at the opening is all.
    if (as_last_seen(st, change_counter(header), last_seen)) return std::nullopt;
    return roll_back_keeping_a_copy(file, journal, st);
}

std::string journal_set_aside_text(const std::string& database, const JournalSetAside& aside) {
    const std::string met = "Beside the database file " + database + " lay the rollback journal " + aside.journal +
                            ", which a write that did not finish left";
    switch (aside.outcome) {
    case JournalSetAside::Outcome::set_aside:
        return met + ", but not for this file: " + aside.why +
               " (a copy put in the file's place since, such as a backup put back). Its pages would have been written "
               "into this file and made it a mix of two files.\n\nThe journal has been moved aside, with all its "
               "bytes, to " + aside.kept_as + ", and the file is opened as it is.";
    case JournalSetAside::Outcome::rolled_back:
        return met + ". Its pages have been written back into the file, which was then checked whole and found "
               "sound.\n\nThe file was not exactly the one VELMORAK last saw at this name (a copy may have been put "
               "there since), so the file as it lay before, byte for byte, has been kept as " + aside.file_copy + ".";
    case JournalSetAside::Outcome::put_back:
        return met + ". Its pages were written back into the file, which was then found damaged (" + aside.why +
               "): the journal was not made for this file (a copy put in the file's place since, such as a backup "
               "put back).\n\nThe journal has been moved aside, with all its bytes, to " + aside.kept_as +
               ", and the file is opened as it lay before, byte for byte (a copy of it is also kept as " +
               aside.file_copy + ").";
    }
    return met + ".";
}

}  // namespace velmorak::db
