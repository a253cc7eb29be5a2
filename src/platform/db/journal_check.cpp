// A hot rollback journal before its file is opened: moved aside where it is proved
// another file's, left to SQLite's rollback where the file is the program's own, else rolled
// back apart from the file and judged by SQLite's own check before anything is put at the
// name (see journal_check.h).

#include "platform/db/journal_check.h"

#include "platform/db/disk_full.h"
#include "platform/db/file_copies.h"
#include "platform/db/lock_holder.h"
#include "platform/db/sqlite_support.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

namespace fs = std::filesystem;

constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::string_view kDatabaseHeader{"SQLite format 3\0", 16};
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
    for (const HeldLock& lock : locks_held_on(file.st_dev, file.st_ino))
        if (lock.from <= kReservedByte && kReservedByte <= lock.to) return true;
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

// "72,351,744".
std::string with_commas(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// A number of bytes as a message gives it: "72,351,744 bytes (69.0 MB)".
std::string bytes_text(std::uint64_t n) {
    char mb[32];
    std::snprintf(mb, sizeof mb, "%.1f", static_cast<double>(n) / (1024.0 * 1024.0));
    return with_commas(n) + " bytes (" + mb + " MB)";
}

// Now, on the clock the file systems stamp their times by.
std::int64_t now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

FileNotes& kept_notes() {
    static FileNotes notes;
    return notes;
}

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

// Lets SQLite roll the hot journal back into the file, as it does at the first read of a
// file with one: SQLite's message where it failed.
std::string let_sqlite_roll_back(const std::string& file) {
    sqlite3* db = detail::open_plain_handle(file, SQLITE_OPEN_READWRITE);
    if (!db) return "it cannot be opened";
    std::string message;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        message = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return message;
}

// SQLite's check of a whole file, on a connection of its own: a verdict ("ok", or the
// damage found), or no verdict where the check itself ended in an error (a lock, an
// input/output error, no memory, a file that cannot be opened), with SQLite's words.
struct Check {
    bool verdict = false;
    std::string found;
};

Check integrity_of(const std::string& file) {
    sqlite3* db = detail::open_plain_handle(file, SQLITE_OPEN_READONLY);
    if (!db) return {false, "it cannot be opened"};
    std::string found;
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* row = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!found.empty()) found += "; ";
        found += row ? row : "";
        rc = SQLITE_OK;
    }
    Check result{true, found};
    if (rc != SQLITE_DONE) {
        // Damage that stops the check is a verdict; any other failure is none.
        const int primary = rc & 0xFF;
        result = {primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB, sqlite3_errmsg(db)};
    }
    sqlite3_finalize(check);
    sqlite3_close_v2(db);
    return result;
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
    if (header.size() < 100 || header.compare(0, kDatabaseHeader.size(), kDatabaseHeader) != 0) return {};
    return header;
}

std::uint32_t change_counter(const std::string& header) { return big_endian_number(bytes_of(header) + 24); }

// Why the journal, by its header and first page, was made for another file than the one
// with this database header; "" where it may have been this one's.
std::string why_not_of_file(const std::string& database, const std::string& header, const JournalFacts& facts,
                            const struct stat& file, const std::optional<LastChecked>& checked) {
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
    if (checked && checked->device == static_cast<std::uint64_t>(file.st_dev) &&
        checked->inode == static_cast<std::uint64_t>(file.st_ino) && counter < checked->change_counter)
        return "this file is older than the one the program last saw at its name (change counter " + decimal(counter) +
               ", then " + decimal(checked->change_counter) + ")";
    return {};
}

// A file as the decision found it: what it is, its size and times, and its change counter.
// The file at the name is renamed over only while it is still so.
struct Lying {
    FileHad had;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0, changed_ns = 0;
    std::string first_bytes;  // up to the change counter
    bool operator==(const Lying&) const = default;
};

std::int64_t nanoseconds(const struct statx_timestamp& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::optional<Lying> lying(const std::string& path) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return std::nullopt;
    Lying found;
    found.had = file_had(path);
    found.size = sx.stx_size;
    found.modified_ns = nanoseconds(sx.stx_mtime);
    found.changed_ns = nanoseconds(sx.stx_ctime);
    found.first_bytes = read_bytes(path, 0, 28);
    return found;
}

// A copy of the file as it lies that an earlier opening kept whole for the same unfinished
// save ("X.before-rollback-<stamp>", a plain file of the file's bytes); "" where none.
std::string copy_kept_before(const std::string& file, const Lying& as_it_lies) {
    static const std::regex kept_copy(R"(\.before-rollback-\d{4}-\d{2}-\d{2}-\d{6}(-\d+)?)");
    const fs::path path(file);
    const std::string name = path.filename().string();
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() <= name.size() || entry.compare(0, name.size(), name) != 0 ||
            !std::regex_match(entry.substr(name.size()), kept_copy))
            continue;
        std::error_code kind;
        if (fs::is_regular_file(it->symlink_status(kind)) && fs::file_size(it->path(), kind) == as_it_lies.size && !kind)
            found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());  // the same choice whatever order the folder lists them in
    for (const std::string& copy : found)
        if (same_file_content(copy, file)) return copy;
    return {};
}

// A process id as the names of working files hold it, and whether it may still be writing one.
bool process_running(long pid) {
    return pid > 0 && pid != static_cast<long>(::getpid()) &&
           (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Whether `start`, the first bytes of a file, is what a copy of `form` holds when it was
// cut short anywhere: nothing yet, or a beginning of it, or it whole.
bool begins_as(const std::string& start, std::string_view form) {
    const std::size_t n = std::min(start.size(), form.size());
    return start.compare(0, n, form.substr(0, n)) == 0;
}

// Removes what rollbacks apart from `file` that ended part-way left beside it: unfinished
// copies of the file as it lay ("X.before-rollback-<stamp>.unfinished-PID") and working
// copies of the file and of its journal ("X.rolling-back-PID", "...-journal"), of processes
// that have ended. Only files of those exact names whose bytes begin as a database (a
// journal) does: a folder, a link or another file of such a name is the user's.
void remove_leftovers_beside(const std::string& file) {
    static const std::regex unfinished_copy(R"(\.before-rollback-\d{4}-\d{2}-\d{2}-\d{6}(-\d+)?\.unfinished-(\d{1,10}))");
    static const std::regex working_copy(R"(\.rolling-back-(\d{1,10})(-\d+)?(-journal)?)");
    const fs::path path(file);
    const std::string name = path.filename().string();
    const std::string journal_form(reinterpret_cast<const char*>(kJournalMagic.data()), kJournalMagic.size());
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() <= name.size() || entry.compare(0, name.size(), name) != 0) continue;
        const std::string rest = entry.substr(name.size());
        std::smatch parts;
        long pid = 0;
        bool journal = false;
        if (std::regex_match(rest, parts, unfinished_copy)) {
            pid = std::stol(parts[2].str());
        } else if (std::regex_match(rest, parts, working_copy)) {
            pid = std::stol(parts[1].str());
            journal = parts[3].matched;
        } else {
            continue;
        }
        std::error_code kind;
        if (!fs::is_regular_file(it->symlink_status(kind)) || process_running(pid)) continue;
        const std::string start = read_bytes(it->path().string(), 0, 16);
        const bool zeros = std::all_of(start.begin(), start.end(), [](char c) { return c == '\0'; });
        if (journal ? begins_as(start.substr(0, 8), journal_form) || zeros : begins_as(start, kDatabaseHeader))
            fs::remove(it->path(), kind);
    }
}

// What the program knew of the file at the name, as a message says it, before the journal
// was rolled back apart from it (`undone`) or not.
std::string not_own_text(NotOwn not_own, bool undone) {
    const std::string kept = undone ? "so VELMORAK kept it as it lay before undoing the save"
                                    : "so VELMORAK keeps a copy of it as it lies before undoing the save";
    switch (not_own) {
    case NotOwn::nothing_noted:
        return "VELMORAK has no note of this file at this name, " + kept + ".";
    case NotOwn::another_file:
        return "The file at this name is not the one VELMORAK last had there, " + kept + ".";
    case NotOwn::written_since:
        return "The file at this name was changed after the save stopped (a copy written over it, such as a backup "
               "put back, another program's write or a touch), " + kept + ".";
    }
    return {};
}

[[noreturn]] void fail_undecided(const std::string& file, const std::string& journal, const std::string& what,
                                 int number = detail::journal_undecided) {
    detail::fail(number, "Beside the database file '" + file + "' lies the rollback journal " + journal +
                             ", which a save that did not finish left. " + what +
                             " The file and the journal are left as they were, and the file was not opened.");
}

// The names a rollback apart from the file writes, and their removal, however it ends.
struct WorkingFiles {
    std::string copy;        // the file as it lay, kept
    std::string unfinished;  // ... while it is written
    std::string working, working_journal;
    bool copy_made = false;  // by this opening (a copy kept by an earlier one is never removed)

    void remove_working() const {
        ::unlink(unfinished.c_str());
        ::unlink(working.c_str());
        ::unlink(working_journal.c_str());
    }
    void remove_all() const {
        remove_working();
        if (copy_made) ::unlink(copy.c_str());
    }
};

// Why the file at the name may not be renamed over now: another file there, or the file
// written since it was copied, or the journal changed, or a lock another process holds on
// the file; "" where none. With the number of the layer's error for it.
std::pair<std::string, int> why_not_renamed(const std::string& file, const std::string& journal, const Lying& file_lay,
                                            const Lying& journal_lay) {
    const std::optional<Lying> now = lying(file);
    if (!now || !(*now == file_lay) || lying(journal) != journal_lay)
        return {"The file changed while the journal was being checked apart from it (another program rolled the "
                "journal back and wrote it, or put another file at its name), so nothing was put at its name.",
                detail::journal_undecided};
    for (const HeldLock& lock : locks_held_on(now->had.device, now->had.inode))
        if (lock.pid != static_cast<long>(::getpid()))
            return {"While the journal was being checked apart from the file, " + locking_program_text(file) +
                        " took a lock on the file, so nothing was put at its name.",
                    detail::record_locked};
    return {};
}

// Rolls the journal back into a working copy of the file, checks the result and the file as
// it lay, and only then puts one of them at the name (see journal_check.h).
std::optional<JournalMet> roll_back_apart(const std::string& file, const std::string& journal, const struct stat& st,
                                          NotOwn not_own,
                                          const std::function<void(const std::string&, const FileHad&)>& note_had) {
    const mode_t mode = st.st_mode & 07777;
    const std::optional<Lying> file_lay = lying(file), journal_lay = lying(journal);
    if (!file_lay || !journal_lay) return std::nullopt;  // gone meanwhile: the opening meets what is there
    const std::string stamp = now_stamp();
    const std::string pid = std::to_string(::getpid());
    WorkingFiles files;
    files.copy = copy_kept_before(file, *file_lay);
    const bool copy_kept_already = !files.copy.empty();
    if (!copy_kept_already) files.copy = free_name(file + ".before-rollback-" + stamp);
    files.working = free_name(file + ".rolling-back-" + pid);
    if (files.copy.empty() || files.working.empty())
        fail_undecided(file, journal, not_own_text(not_own, false) + " Before its pages are written back, the file is "
                                      "copied beside itself, and no free name was found for the copy.");
    files.unfinished = files.copy + ".unfinished-" + pid;
    files.working_journal = files.working + "-journal";

    // The copies: the file as it lay, kept, and the working copies of the file and the journal.
    try {
        if (!copy_kept_already) {
            copy_file_bytes(file, files.unfinished, mode);
            sync_to_disk(files.unfinished);
            fs::rename(files.unfinished, files.copy);
            files.copy_made = true;
            sync_folder_of(files.copy);
        }
        copy_file_bytes(file, files.working, mode);
        copy_file_bytes(journal, files.working_journal, mode);
    } catch (const std::exception& error) {
        files.remove_all();
        const auto* system = dynamic_cast<const std::system_error*>(&error);
        // No room for the copies (a full disk, a quota, a file-size limit): nothing is touched.
        if (system && is_no_room(system->code().value())) {
            const std::uint64_t needed =
                (copy_kept_already ? 0 : file_lay->size) + file_lay->size + journal_lay->size;
            std::string free_now;
            if (struct statvfs fsinfo {}; ::statvfs(fs::path(file).parent_path().c_str(), &fsinfo) == 0)
                free_now = ", and " + bytes_text(std::uint64_t{fsinfo.f_bavail} * fsinfo.f_frsize) + " are free";
            detail::fail(detail::journal_undecided,
                 "Beside the database file '" + file + "' lies the rollback journal " + journal +
                     ", which a save that did not finish left. " + not_own_text(not_own, false) +
                     " The unfinished save was not undone, because there is no room on the disk to keep the file as "
                     "it lies first (" + detail::lower_first(system->code().message()) + "): the copies need " + bytes_text(needed) +
                     free_now + ". The file and the journal are left as they are, and the file was not opened. Make "
                     "room on the disk, then open it again.");
        }
        fail_undecided(file, journal, not_own_text(not_own, false) + " Before its pages are written back, the file is "
                                      "copied beside itself, and the copy could not be written (" +
                                          std::string(system ? system->code().message() : error.what()) + ").");
    }

    // The rollback, and SQLite's check of its result and, where that is damaged, of the file as it lay.
    if (const std::string failed = let_sqlite_roll_back(files.working); still_hot(files.working_journal)) {
        files.remove_all();
        fail_undecided(file, journal, "Its pages could not be written back into a working copy of the file (" +
                                          (failed.empty() ? std::string("the journal stayed") : failed) + ").");
    }
    ::unlink(files.working_journal.c_str());  // played back; SQLite removes it, a zeroed one too
    const Check result = integrity_of(files.working);
    Check as_it_lay{true, "ok"};
    if (result.verdict && result.found != "ok") as_it_lay = integrity_of(files.copy);
    if (!result.verdict || !as_it_lay.verdict) {
        files.remove_all();
        fail_undecided(file, journal, "SQLite's check of the file, rolled back apart from it, ended in an error and "
                                      "gave no verdict (" + (result.verdict ? as_it_lay.found : result.found) + ").");
    }
    const bool keep_file = result.found != "ok" && as_it_lay.found == "ok";
    if (!keep_file) {
        try {
            sync_to_disk(files.working);
        } catch (const std::system_error& error) {
            files.remove_all();
            fail_undecided(file, journal, "The file rolled back apart from it could not be written to the disk (" +
                                              error.code().message() + ").");
        }
    }

    // Nothing is put at the name unless the file there is still the one copied, with no
    // other process holding it.
    if (const auto [why, number] = why_not_renamed(file, journal, *file_lay, *journal_lay); !why.empty()) {
        files.remove_all();
        fail_undecided(file, journal, why, number);
    }
    JournalMet met;
    met.journal = journal;
    if (keep_file) {
        // The rollback would have damaged a sound file: the journal was not this file's.
        // The file stays at the name as it lay (so no copy of it is needed), the journal goes aside.
        std::string kept_as = free_name(journal + ".not-of-this-file-" + stamp);
        if (kept_as.empty() || ::rename(journal.c_str(), kept_as.c_str()) != 0) {
            const int error = errno;
            files.remove_all();
            fail_undecided(file, journal, "Rolled back, it would damage the file (" + result.found +
                                              "), and the journal could not be moved aside (" +
                                              (kept_as.empty() ? std::string("no free name") : system_error_text(error)) + ").");
        }
        files.remove_all();
        try {
            sync_folder_of(file);
        } catch (const std::system_error&) {
            // The journal's new name may be lost to a power loss: the next opening decides again.
        }
        met.outcome = JournalMet::Outcome::file_kept;
        met.not_own = not_own;
        met.kept_as = kept_as;
        met.why = result.found;
        return met;
    }
    // One rename puts the result at the name, noted first as the program's own, so that a
    // kill before the journal's removal leaves a file the next opening rolls back silently;
    // the journal, played back into it already, goes after it (rolled back again, it gives
    // the same file).
    if (note_had) {
        FileHad put = file_had(files.working);
        put.put_ns = now_ns();
        note_had(file, put);
    }
    if (::rename(files.working.c_str(), file.c_str()) != 0) {
        const int error = errno;
        files.remove_all();
        fail_undecided(file, journal, "The file rolled back apart from it could not be put at its name (" +
                                          system_error_text(error) + ").");
    }
    ::unlink(journal.c_str());
    try {
        sync_folder_of(file);
    } catch (const std::system_error&) {
        // Lost to a power loss, the names give the file as it lay with its journal, or the result.
    }
    met.outcome = result.found == "ok" ? JournalMet::Outcome::rolled_back : JournalMet::Outcome::rolled_back_damaged;
    met.not_own = not_own;
    if (result.found != "ok") {
        met.why = result.found;
        met.damage_as_it_lay = as_it_lay.found;
    }
    met.file_copy = files.copy;
    met.file_copy_size = file_lay->size;
    return met;
}

}  // namespace

FileHad file_had(const std::string& path) {
    const FileIdentity identity = detail::file_identity(path);
    return FileHad{identity.device, identity.inode, identity.birth};
}

std::string journal_not_of_file(const std::string& database, const std::string& journal, const LastSeen& last_seen) {
    struct stat file {};
    if (::stat(database.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return {};
    const std::optional<JournalFacts> facts = hot_journal(file, journal);
    const std::string header = facts ? database_header(database) : std::string();
    return header.empty() ? std::string() : why_not_of_file(database, header, *facts, file, last_seen.checked);
}

void keep_file_notes(FileNotes notes) { kept_notes() = std::move(notes); }

const FileNotes& file_notes() { return kept_notes(); }

void note_file_put(const std::string& at, const std::string& from, const FileNotes& notes) {
    if (!notes.note_had) return;
    FileHad put = file_had(from);
    if (put.inode == 0) return;
    put.put_ns = now_ns();
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(at, ec), ec);
    notes.note_had(ec ? at : resolved.string(), put);
}

std::optional<NotOwn> not_own_file(const std::string& database, const std::string& journal, const LastSeen& last_seen) {
    if (!last_seen.had) return NotOwn::nothing_noted;
    if (!last_seen.had->same_file(file_had(database))) return NotOwn::another_file;
    // Written since the save stopped: the file's status changed later than the journal's last
    // write, or than the program's putting the file at the name, by more than a commit takes.
    struct stat file {}, written {};
    if (::stat(database.c_str(), &file) != 0 || ::stat(journal.c_str(), &written) != 0) return NotOwn::written_since;
    const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    const std::int64_t stopped = std::max(ns(written.st_mtim), last_seen.had->put_ns);
    if (ns(file.st_ctim) - stopped > kOwnSaveSpanNs) return NotOwn::written_since;
    return std::nullopt;
}

std::optional<JournalMet> settle_hot_journal(const std::string& database, const LastSeen& last_seen,
                                             const std::function<void(const std::string&, const FileHad&)>& note_had) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(database, ec), ec);
    if (ec) resolved = database;
    const std::string file = resolved.string();
    const std::string journal = file + "-journal";
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // What rollbacks apart from the file that ended part-way left, whether or not a journal remains.
    remove_leftovers_beside(file);
    if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::optional<JournalFacts> facts = hot_journal(st, journal);
    if (!facts) return std::nullopt;
    // A file that is no database is refused by the opening, whatever lies beside it.
    const std::string header = database_header(file);
    if (header.empty()) return std::nullopt;
    if (const std::string why = why_not_of_file(file, header, *facts, st, last_seen.checked); !why.empty()) {
        const std::string kept_as = free_name(journal + ".not-of-this-file-" + now_stamp());
        if (kept_as.empty() || ::rename(journal.c_str(), kept_as.c_str()) != 0) return std::nullopt;
        try {
            sync_folder_of(file);
        } catch (const std::system_error&) {
            // Lost to a power loss, the journal is met again and proved another file's again.
        }
        JournalMet met;
        met.journal = journal;
        met.kept_as = kept_as;
        met.why = why;
        return met;
    }
    // The program's own file: SQLite's rollback at the opening is all.
    const std::optional<NotOwn> not_own = not_own_file(file, journal, last_seen);
    if (!not_own) return std::nullopt;
    return roll_back_apart(file, journal, st, *not_own, note_had);
}

std::optional<JournalMet> settle_hot_journal(const std::string& database, const FileNotes& notes) {
    return settle_hot_journal(database, notes.last_seen ? notes.last_seen(database) : LastSeen{}, notes.note_had);
}

std::string journal_met_text(const std::string& database, const JournalMet& met) {
    const std::string lay = "Beside the database file " + database + " lay the rollback journal " + met.journal +
                            ", which a save that did not finish left";
    const std::string not_own = not_own_text(met.not_own, true);
    const std::string mix = " If a copy had been put at this name since, the file may now mix that copy with the "
                            "journal's pages.";
    const std::string kept = "\n\nThe file as it lay before, byte for byte, is kept as " + met.file_copy + " (" +
                             with_commas(met.file_copy_size) + " bytes).";
    using Outcome = JournalMet::Outcome;
    switch (met.outcome) {
    case Outcome::set_aside:
        return lay + ", but not for this file: " + met.why +
               " (a copy put in the file's place since, such as a backup put back). Its pages would have been written "
               "into this file and made it a mix of two files.\n\nThe journal has been moved aside, with all its "
               "bytes, to " + met.kept_as + ", and the file is opened as it is.";
    case Outcome::rolled_back:
        return lay + ". " + not_own + " The journal was rolled back into a copy of the file, which was then checked "
               "whole and found sound, and put at the name: the unfinished save was undone." + mix + kept;
    case Outcome::rolled_back_damaged:
        return lay + ". " + not_own + " The journal was rolled back into a copy of the file, which was then checked "
               "whole and found damaged (" + met.why + "); the file as it lay is damaged too (" + met.damage_as_it_lay +
               "), so the rollback stands and was put at the name: the unfinished save was undone." + mix + kept;
    case Outcome::file_kept:
        return lay + ". " + not_own + " Rolled back into a copy of the file, the journal damaged it (" + met.why +
               "), while the file as it lay is sound: the journal was not made for this file (a copy put in the "
               "file's place since, such as a backup put back).\n\nThe file is opened as it lay, and the journal has "
               "been moved aside, with all its bytes, to " + met.kept_as + ".";
    }
    return lay + ".";
}

}  // namespace velmorak::db
