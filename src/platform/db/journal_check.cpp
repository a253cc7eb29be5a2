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
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

namespace fs = std::filesystem;

// The byte a connection that writes the file holds locked (SQLite's RESERVED lock).
constexpr unsigned long long kReservedByte = 0x40000001ull;

using detail::big_endian_number;
using detail::kDatabaseHeader;
using detail::kJournalMagic;
using detail::read_bytes;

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

// A span of time as a message gives it: "3.2 s".
std::string seconds_text(std::int64_t ns) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f s", static_cast<double>(ns) / 1e9);
    return shown;
}

// Now, on the clock the file systems stamp their times by.
std::int64_t now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return detail::ns_of(now);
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

// The name of a copy of the file as it lay without the number free_name put after it:
// "X.before-rollback-<date and time>".
std::string copy_name_base(const std::string& name) {
    constexpr std::string_view kInfix = ".before-rollback-";
    constexpr std::size_t kStampSize = std::string_view("2026-12-15-103045").size();  // as now_stamp writes it
    const std::size_t at = name.rfind(kInfix);
    return at == std::string::npos ? name : name.substr(0, at + kInfix.size() + kStampSize);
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

// What a name beside a file ("X" followed by `rest`) is of the names a rollback apart from the
// file writes: a copy of the file as it lay ("X.before-rollback-<stamp>", "-2" ... after it
// where the name was taken), unfinished (".unfinished-PID") or whole but not yet named in a
// message (".untold-PID"), or a working copy of the file or of its journal
// ("X.rolling-back-PID", "-2" ..., "-journal"). Read by hand, not by a regular expression,
// since every opening reads the names of the file's folder.
struct NamedBeside {
    enum class Kind { copy, unfinished, untold, working } kind = Kind::copy;
    long pid = 0;          // of the process that wrote it (none for a copy with its own name)
    bool journal = false;  // a working copy of the journal
};

bool take(std::string_view& text, std::string_view word) {
    if (!text.starts_with(word)) return false;
    text.remove_prefix(word.size());
    return true;
}

// Exactly `count` digits.
bool take_digits(std::string_view& text, std::size_t count) {
    if (text.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    text.remove_prefix(count);
    return true;
}

// A number of one to `most` digits.
std::optional<long> take_number(std::string_view& text, std::size_t most) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    if (n == 0 || n > most) return std::nullopt;
    long value = 0;
    for (std::size_t i = 0; i < n; ++i) value = value * 10 + (text[i] - '0');
    text.remove_prefix(n);
    return value;
}

// "-2" ..., the number free_name puts after a name that was taken; nothing where none is.
void take_free_name_number(std::string_view& text) {
    if (std::string_view rest = text; take(rest, "-") && take_number(rest, 9)) text = rest;
}

std::optional<NamedBeside> named_beside(std::string_view rest) {
    NamedBeside named;
    if (take(rest, ".before-rollback-")) {
        // <date and time>: "2026-12-15-103045".
        if (!(take_digits(rest, 4) && take(rest, "-") && take_digits(rest, 2) && take(rest, "-") &&
              take_digits(rest, 2) && take(rest, "-") && take_digits(rest, 6)))
            return std::nullopt;
        take_free_name_number(rest);
        if (rest.empty()) return named;
        if (take(rest, ".unfinished-")) named.kind = NamedBeside::Kind::unfinished;
        else if (take(rest, ".untold-")) named.kind = NamedBeside::Kind::untold;
        else return std::nullopt;
    } else if (take(rest, ".rolling-back-")) {
        named.kind = NamedBeside::Kind::working;
    } else {
        return std::nullopt;
    }
    const std::optional<long> pid = take_number(rest, 10);
    if (!pid) return std::nullopt;
    named.pid = *pid;
    if (named.kind == NamedBeside::Kind::working) {
        take_free_name_number(rest);
        named.journal = take(rest, "-journal");
    }
    if (!rest.empty()) return std::nullopt;
    return named;
}

// The plain files beside `file` whose names a rollback apart from it writes, by their paths
// (a folder or a link of such a name is the user's). One reading of the folder's names,
// each compared with the file's name first.
std::vector<std::pair<std::string, NamedBeside>> names_beside(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const std::string_view name = slash == std::string::npos ? std::string_view(file) : std::string_view(file).substr(slash + 1);
    std::vector<std::pair<std::string, NamedBeside>> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view other(entry->d_name);
        if (other.size() <= name.size() || other.compare(0, name.size(), name) != 0) continue;
        const std::optional<NamedBeside> named = named_beside(other.substr(name.size()));
        if (!named) continue;
        std::string path = folder + (folder.ends_with('/') ? "" : "/") + std::string(other);
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.emplace_back(std::move(path), *named);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

// The name a copy not yet named in a message takes once it is: its name without ".untold-PID".
std::string told_name(const std::string& untold) { return untold.substr(0, untold.rfind(".untold-")); }

// Whether a copy not yet named in a message is one a later opening names: whole (renamed so
// once whole) and of a process that has ended (one still running names its own).
bool untold_of_ended_process(const std::string& path, const NamedBeside& named) {
    return named.kind == NamedBeside::Kind::untold && named.pid != static_cast<long>(::getpid()) &&
           !process_running(named.pid) && read_bytes(path, 0, kDatabaseHeader.size()) == kDatabaseHeader;
}

// A copy of the file as it lies that an earlier opening kept whole for the same unfinished
// save ("X.before-rollback-<stamp>", or one a process that ended kept without naming it,
// "....untold-PID": a plain file of the file's bytes); nullopt where none. The first by
// name, so the same choice whatever order the folder lists them in.
std::optional<KeptCopy> copy_kept_before(const std::string& file, const Lying& as_it_lies) {
    for (const auto& [copy, named] : names_beside(file)) {
        const bool untold = untold_of_ended_process(copy, named);
        if (named.kind != NamedBeside::Kind::copy && !untold) continue;
        struct stat st {};
        if (::stat(copy.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) == as_it_lies.size &&
            same_file_content(copy, file))
            return untold ? KeptCopy{told_name(copy), as_it_lies.size, copy} : KeptCopy{copy, as_it_lies.size, {}};
    }
    return std::nullopt;
}

// Clears what rollbacks apart from `file` that ended part-way left beside it: removes the
// unfinished copies of the file as it lay ("X.before-rollback-<stamp>.unfinished-PID") and the
// working copies of the file and of its journal ("X.rolling-back-PID", "...-journal") of
// processes that have ended, only where their bytes begin as a database (a journal) does: a
// folder, a link or another file of such a name is the user's. Returns the whole copies of
// the file as it lay that such an opening kept and no message named (".untold-PID").
std::vector<KeptCopy> clear_leftovers_beside(const std::string& file) {
    const std::string journal_form(reinterpret_cast<const char*>(kJournalMagic.data()), kJournalMagic.size());
    std::vector<KeptCopy> untold;
    for (const auto& [path, named] : names_beside(file)) {
        if (named.kind == NamedBeside::Kind::copy) continue;
        if (named.kind == NamedBeside::Kind::untold) {
            struct stat st {};
            if (untold_of_ended_process(path, named) && ::stat(path.c_str(), &st) == 0)
                untold.push_back({told_name(path), static_cast<std::uint64_t>(st.st_size), path});
            continue;
        }
        if (process_running(named.pid)) continue;
        const std::string start = read_bytes(path, 0, 16);
        const bool zeros = std::all_of(start.begin(), start.end(), [](char c) { return c == '\0'; });
        if (named.journal ? begins_as(start.substr(0, 8), journal_form) || zeros : begins_as(start, kDatabaseHeader))
            ::unlink(path.c_str());
    }
    return untold;
}

// Why the file at the name is not the program's own, and, where it was written since the save
// stopped, how much later than the save's last mark on its journal its status changed.
struct NotOwnFile {
    NotOwn why = NotOwn::nothing_noted;
    std::int64_t later_ns = 0;
};

// What the program knew of the file at the name, as a message says it, before the journal
// was rolled back apart from it (`undone`) or not: only what it knows, never a guess at who
// changed the file.
std::string not_own_text(const NotOwnFile& not_own, bool undone) {
    const std::string kept = undone ? "so VELMORAK kept it as it lay before undoing the save"
                                    : "so VELMORAK keeps a copy of it as it lies before undoing the save";
    switch (not_own.why) {
    case NotOwn::nothing_noted:
        return "VELMORAK has no note of this file at this name, " + kept + ".";
    case NotOwn::another_file:
        return "The file at this name is not the one VELMORAK last had there, " + kept + ".";
    case NotOwn::written_since:
        return "The file at this name was changed " +
               (not_own.later_ns > 0 ? seconds_text(not_own.later_ns) + " after the save's last write"
                                     : std::string("after the save stopped")) +
               " (by a copy written over it, another program or a touch), " + kept + ".";
    }
    return {};
}

// The beginning of every message of a journal the opening met.
std::string journal_lies(const std::string& file, const std::string& journal) {
    return "Beside the database file '" + file + "' lies the rollback journal " + journal +
           ", which a save that did not finish left.";
}

[[noreturn]] void fail_undecided(const std::string& file, const std::string& journal, const std::string& what,
                                 int number = detail::journal_undecided) {
    detail::fail(number, journal_lies(file, journal) + " " + what +
                             " The file and the journal are left as they were, and the file was not opened.");
}

// What of the file's folder, the file and its journal cannot be written, which undoing a save
// writes (a file system mounted read-only, as ext4 remounts itself after a disk error; their
// permissions): "the folder /data cannot be written (its file system is mounted read-only)",
// and what makes it writable; empty where all three can be written.
struct NotWritable {
    std::string what;
    std::string advice;
};

NotWritable not_writable(const std::string& file, const std::string& journal) {
    const std::string folder = fs::path(file).parent_path().string();
    const std::pair<std::string, std::string> written[] = {
        {folder, "the folder " + folder}, {file, "the file"}, {journal, "the journal"}};
    for (const auto& [path, named] : written) {
        if (::access(path.c_str(), W_OK) == 0) continue;
        const int error = errno;
        if (error == EROFS)
            return {named + " cannot be written (its file system is mounted read-only)",
                    "Make the folder writable again (mount its file system for writing)"};
        if (error == EACCES || error == EPERM)
            return {named + " cannot be written (its permissions do not let VELMORAK write " +
                        (path == folder ? "in it)" : "it)"),
                    "Give " + named + " permissions that let VELMORAK write " + (path == folder ? "in it" : "it")};
        return {named + " cannot be written (" + system_error_text(error) + ")", "Make " + named + " writable"};
    }
    return {};
}

// The refusal of an opening whose journal cannot be dealt with yet, `unwritable` saying why:
// nothing was written, and nothing is until the files can be written.
[[noreturn]] void fail_not_writable(const std::string& file, const std::string& journal, const std::string& what,
                                    const NotWritable& unwritable, const std::string& then) {
    detail::fail(detail::journal_undecided,
                 journal_lies(file, journal) + " " + what + ": " + unwritable.what +
                     ". The file and the journal are left as they are, and the file was not opened. " +
                     unwritable.advice + ", then open the file again: " + then);
}

// The user VELMORAK runs as: "ann".
std::string user_name() {
    struct passwd entry {}, *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_name;
    return std::to_string(::geteuid());
}

// Why there is no room for the copies, as the message says it, by the system's error of the
// step that failed: a full disk (ENOSPC: what the copies need and what is free), a quota
// (EDQUOT), a file-size limit (EFBIG: the limit the program was started with, or the file
// system's largest file); and what to do. `needed` is what the copies need together,
// `largest` the largest of them.
struct NoRoom {
    std::string why;
    std::string advice;
};

NoRoom no_room_for_copies(int error, const std::string& folder, std::uint64_t needed, std::uint64_t largest) {
    if (error == EDQUOT)
        return {"because the disk quota of the user VELMORAK runs as (" + user_name() + ") is reached on the disk of "
                "the folder " + folder + ", so the file as it lies could not be kept first: the copies need " +
                    bytes_text(needed),
                "Make room within the quota (delete files of that user on that disk) or have the quota raised"};
    if (error == EFBIG) {
        if (file_size_limit())
            return {"because " + no_room_text(EFBIG) + ", and the copy of the file as it lies, which it keeps first, "
                        "needs " + bytes_text(largest),
                    "Start VELMORAK without that limit, or with one above the file's size"};
        return {"because the file system of the folder " + folder + " takes no file as large as the copy of the file "
                "as it lies, which VELMORAK keeps first (" + bytes_text(largest) + ")",
                "Move the file together with its journal to a file system that takes files of that size"};
    }
    return {"because there is no room on the disk to keep the file as it lies first: the copies need " +
                bytes_text(needed) + free_room_text(folder),
            "Make room on the disk"};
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

// What befell the file and its journal since they lay as `file_lay` and `journal_lay`: another
// file there or either written (another program rolled the journal back and wrote, or put
// another file at the name), or a lock another process holds on the file now.
enum class Disturbed { not_at_all, changed, locked };

Disturbed disturbed_since(const std::string& file, const std::string& journal, const Lying& file_lay,
                          const Lying& journal_lay) {
    const std::optional<Lying> now = lying(file);
    if (!now || !(*now == file_lay) || lying(journal) != journal_lay) return Disturbed::changed;
    for (const HeldLock& lock : locks_held_on(now->had.device, now->had.inode))
        if (lock.pid != static_cast<long>(::getpid())) return Disturbed::locked;
    return Disturbed::not_at_all;
}

// Why the file at the name may not be renamed over now: another file there, or the file
// written since it was copied, or the journal changed, or a lock another process holds on
// the file; "" where none. With the number of the layer's error for it.
std::pair<std::string, int> why_not_renamed(const std::string& file, const std::string& journal, const Lying& file_lay,
                                            const Lying& journal_lay) {
    switch (disturbed_since(file, journal, file_lay, journal_lay)) {
    case Disturbed::changed:
        return {"The file changed while the journal was being checked apart from it (another program rolled the "
                "journal back and wrote it, or put another file at its name), so nothing was put at its name.",
                detail::journal_undecided};
    case Disturbed::locked:
        return {"While the journal was being checked apart from the file, " + locking_program_text(file) +
                    " took a lock on the file, so nothing was put at its name.",
                detail::record_locked};
    case Disturbed::not_at_all:
        break;
    }
    return {};
}

// Rolls the journal back into a working copy of the file, checks the result and the file as
// it lay, and only then puts one of them at the name (see journal_check.h).
std::optional<JournalMet> roll_back_apart(const std::string& file, const std::string& journal, const struct stat& st,
                                          const NotOwnFile& not_own,
                                          const std::function<void(const std::string&, const FileHad&)>& note_had) {
    const mode_t mode = st.st_mode & 07777;
    const std::optional<Lying> file_lay = lying(file), journal_lay = lying(journal);
    if (!file_lay || !journal_lay) return std::nullopt;  // gone meanwhile: the opening meets what is there
    const std::string stamp = now_stamp();
    const std::string pid = std::to_string(::getpid());
    WorkingFiles files;
    const std::optional<KeptCopy> kept_before = copy_kept_before(file, *file_lay);
    const bool copy_kept_already = kept_before.has_value();
    // The copy's name as the message names it; files.copy, the one it has until the message is
    // taken (a copy's own name, once a message named it).
    std::string copy_named;
    if (kept_before) {
        copy_named = kept_before->name;
        files.copy = kept_before->untold_as.empty() ? kept_before->name : kept_before->untold_as;
    } else {
        copy_named = free_name(file + ".before-rollback-" + stamp);
        files.copy = copy_named + ".untold-" + pid;
        if (struct stat taken {}; copy_named.empty() || ::lstat(files.copy.c_str(), &taken) == 0) files.copy.clear();
    }
    files.working = free_name(file + ".rolling-back-" + pid);
    if (files.copy.empty() || files.working.empty())
        fail_undecided(file, journal, not_own_text(not_own, false) + " Before its pages are written back, the file is "
                                      "copied beside itself, and no free name was found for the copy.");
    files.unfinished = copy_named + ".unfinished-" + pid;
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
            const NoRoom no_room = no_room_for_copies(system->code().value(), fs::path(file).parent_path().string(),
                                                      needed, std::max(file_lay->size, journal_lay->size));
            detail::fail(detail::journal_undecided,
                         journal_lies(file, journal) + " " + not_own_text(not_own, false) +
                             " The unfinished save was not undone, " + no_room.why +
                             ". The file and the journal are left as they are, and the file was not opened. " +
                             no_room.advice + ", then open the file again.");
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
        met.not_own = not_own.why;
        met.changed_later_ns = not_own.later_ns;
        // A copy an earlier opening kept and did not name is named now, though this one needs none.
        if (copy_kept_already && copy_named != files.copy)
            met.copies_untold.push_back({copy_named, file_lay->size, files.copy});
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
    met.not_own = not_own.why;
    met.changed_later_ns = not_own.later_ns;
    if (result.found != "ok") {
        met.why = result.found;
        met.damage_as_it_lay = as_it_lay.found;
    }
    met.file_copy = copy_named;
    met.file_copy_size = file_lay->size;
    if (copy_named != files.copy) met.file_copy_untold = files.copy;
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
    notes.note_had(detail::path_links_resolved(at), put);
}

namespace {

// Why the file at `database` is not the program's own beside its journal, with how much later
// than the save's last mark it changed; nullopt where it is the program's own.
std::optional<NotOwnFile> judge_own(const std::string& database, const std::string& journal, const LastSeen& last_seen) {
    if (!last_seen.had) return NotOwnFile{NotOwn::nothing_noted};
    if (!last_seen.had->same_file(file_had(database))) return NotOwnFile{NotOwn::another_file};
    // Written since the save stopped: the file's status changed later than the journal's last
    // change (the save's last write or sync marks it), or than the program's putting the file
    // at the name, by more than one write takes.
    struct stat file {}, written {};
    if (::stat(database.c_str(), &file) != 0 || ::stat(journal.c_str(), &written) != 0)
        return NotOwnFile{NotOwn::written_since};
    const std::int64_t stopped = std::max(detail::ns_of(written.st_mtim), last_seen.had->put_ns);
    if (const std::int64_t later = detail::ns_of(file.st_ctim) - stopped; later > kOwnSaveSpanNs)
        return NotOwnFile{NotOwn::written_since, later};
    return std::nullopt;
}

// Something other than a file where the journal of `file` goes, or its write-ahead log (a
// named pipe, a folder, a device, a socket, or a link leading to one): SQLite, which opens a
// journal it finds before it reads the file, would wait on a pipe for as long as no program
// writes it, and can read no journal from anything else; a log it finds beside the file it
// opens as the file's log, whatever the file's header says. Nothing is touched, and the
// opening is refused naming what stands there (`what` the journal or the log, `at` its path).
[[noreturn]] void fail_not_a_file_beside(const std::string& file, const std::string& what, const std::string& at,
                                         mode_t mode) {
    detail::fail(detail::journal_undecided,
                 "The database file '" + file + "' cannot be opened: where its " + what + " goes, " + at + ", stands " +
                     kind_of_non_file(mode) + ", not a file" +
                     (S_ISFIFO(mode) ? ", which SQLite would wait on for as long as no program writes it" : "") +
                     ". The file and what stands there are left as they are: move that out of the folder, or "
                     "rename it, then open the file again.");
}

// A hot journal settled as the opening finds it (see settle_hot_journal), with `file` resolved.
std::optional<JournalMet> settle_journal_of(const std::string& file, const LastSeen& last_seen,
                                            const std::function<void(const std::string&, const FileHad&)>& note_had) {
    const std::string journal = file + "-journal";
    struct stat st {};
    if (::stat(journal.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        fail_not_a_file_beside(file, "rollback journal", journal, st.st_mode);
    if (const std::string log = file + "-wal"; ::stat(log.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        fail_not_a_file_beside(file, "write-ahead log", log, st.st_mode);
    if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::optional<JournalFacts> facts = hot_journal(st, journal);
    if (!facts) return std::nullopt;
    // A file that is no database is refused by the opening, whatever lies beside it.
    const std::string header = database_header(file);
    if (header.empty()) return std::nullopt;
    if (const std::string why = why_not_of_file(file, header, *facts, st, last_seen.checked); !why.empty()) {
        const std::string kept_as = free_name(journal + ".not-of-this-file-" + now_stamp());
        if (kept_as.empty() || ::rename(journal.c_str(), kept_as.c_str()) != 0) {
            // Left beside a file that cannot be written, SQLite would refuse the file as
            // read-only, which tells the user nothing: the journal is named, and why it stays.
            if (const NotWritable unwritable = not_writable(file, journal); !unwritable.what.empty())
                fail_not_writable(file, journal, "It was not made for this file (" + why +
                                                     "), so it is moved aside before the file is opened, and it "
                                                     "cannot be moved yet",
                                  unwritable, "the journal is then moved aside.");
            return std::nullopt;
        }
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
    // Undoing the save writes the file and removes the journal (and, for a file not the
    // program's own, writes copies beside it): until the folder, the file and the journal can
    // be written (a file system mounted read-only after a disk error), nothing is done. Left to
    // SQLite, the file would be refused as read-only, or as damaged.
    if (const NotWritable unwritable = not_writable(file, journal); !unwritable.what.empty())
        fail_not_writable(file, journal, "The unfinished save cannot be undone yet", unwritable,
                          "the save is then undone.");
    // The program's own file: SQLite's rollback at the opening is all.
    const std::optional<NotOwnFile> not_own = judge_own(file, journal, last_seen);
    if (!not_own) return std::nullopt;
    return roll_back_apart(file, journal, st, *not_own, note_had);
}

// Whether `met` names already the copy that waits under the name `untold_as`.
bool names_copy(const JournalMet& met, const std::string& untold_as) {
    return untold_as == met.file_copy_untold ||
           std::any_of(met.copies_untold.begin(), met.copies_untold.end(),
                       [&](const KeptCopy& named) { return named.untold_as == untold_as; });
}

}  // namespace

std::optional<NotOwn> not_own_file(const std::string& database, const std::string& journal, const LastSeen& last_seen) {
    const std::optional<NotOwnFile> not_own = judge_own(database, journal, last_seen);
    return not_own ? std::optional<NotOwn>(not_own->why) : std::nullopt;
}

std::optional<JournalMet> settle_hot_journal(const std::string& database, const LastSeen& last_seen,
                                             const std::function<void(const std::string&, const FileHad&)>& note_had) {
    const std::string file = detail::path_links_resolved(database);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // What rollbacks apart from the file that ended part-way left, whether or not a journal
    // remains; and the copies they kept that no message named, named now.
    std::vector<KeptCopy> untold = clear_leftovers_beside(file);
    std::optional<JournalMet> met = settle_journal_of(file, last_seen, note_had);
    if (untold.empty()) return met;
    if (!met) {
        met.emplace();
        met->outcome = JournalMet::Outcome::copies_untold;
    }
    // The copy this opening took up again as its own is named as such.
    std::erase_if(untold, [&](const KeptCopy& copy) { return names_copy(*met, copy.untold_as); });
    met->copies_untold.insert(met->copies_untold.end(), untold.begin(), untold.end());
    if (met->outcome == JournalMet::Outcome::copies_untold && met->copies_untold.empty()) return std::nullopt;
    return met;
}

std::optional<JournalMet> settle_hot_journal(const std::string& database, const FileNotes& notes) {
    return settle_hot_journal(database, notes.last_seen ? notes.last_seen(database) : LastSeen{}, notes.note_had);
}

void join_journal_met(std::optional<JournalMet>& met, JournalMet later) {
    if (!met || later.outcome != JournalMet::Outcome::copies_untold) {
        met = std::move(later);
        return;
    }
    for (KeptCopy& copy : later.copies_untold)
        if (!names_copy(*met, copy.untold_as)) met->copies_untold.push_back(std::move(copy));
}

void journal_met_told(JournalMet& met) {
    // Renamed without replacing what may stand at the name by now (where the file system
    // cannot rename so, only while nothing stands there); where another file took the name
    // meanwhile, to the first free one after it ("-2", "-3" ...), a name later openings know
    // as a copy's own. A copy that cannot be renamed keeps its name, which the message gives.
    const auto tell = [](std::string& name, std::string& untold_as) {
        if (untold_as.empty()) return;
        const std::string base = copy_name_base(name);
        for (int n = 1; n <= 1000; ++n) {
            const std::string free = n == 1 ? name : base + "-" + std::to_string(n);
            const int refused = rename_without_replacing(untold_as, free);
            if (refused == 0) {
                name = free;
                untold_as.clear();
                return;
            }
            if (refused != EEXIST) break;
        }
        name = untold_as;
        untold_as.clear();
    };
    const bool any = !met.file_copy_untold.empty() || !met.copies_untold.empty();
    tell(met.file_copy, met.file_copy_untold);
    for (KeptCopy& copy : met.copies_untold) tell(copy.name, copy.untold_as);
    if (!any) return;
    try {
        sync_folder_of(met.copies_untold.empty() ? met.file_copy : met.copies_untold.front().name);
    } catch (const std::system_error&) {
        // Lost to a power loss, a copy keeps the name it had and is named again.
    }
}

std::string journal_met_text(const std::string& database, const JournalMet& met) {
    // Copies earlier openings kept and did not name: "as X (N bytes), and as Y (M bytes)".
    std::string untold;
    for (const KeptCopy& copy : met.copies_untold)
        untold += (untold.empty() ? "as " : ", and as ") + copy.name + " (" + with_commas(copy.size) + " bytes)";
    if (met.outcome == JournalMet::Outcome::copies_untold)
        return "A VELMORAK that met an unfinished save's journal beside the database file " + database +
               " kept the file as it lay then, byte for byte, " + untold +
               ", and was stopped before it could say so. The copy is only for you: once the file holds what you "
               "expect, you may delete it.";
    const std::string also =
        untold.empty() ? std::string()
                       : "\n\nA VELMORAK stopped before it could say so kept the file as it lay at an earlier "
                         "unfinished save too, byte for byte, " + untold + ".";
    const std::string lay = "Beside the database file " + database + " lay the rollback journal " + met.journal +
                            ", which a save that did not finish left";
    const std::string not_own = not_own_text(NotOwnFile{met.not_own, met.changed_later_ns}, true);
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
               "bytes, to " + met.kept_as + ", and the file is opened as it is." + also;
    case Outcome::rolled_back:
        return lay + ". " + not_own + " The journal was rolled back into a copy of the file, which was then checked "
               "whole and found sound, and put at the name: the unfinished save was undone." + mix + kept + also;
    case Outcome::rolled_back_damaged:
        return lay + ". " + not_own + " The journal was rolled back into a copy of the file, which was then checked "
               "whole and found damaged (" + met.why + "); the file as it lay is damaged too (" + met.damage_as_it_lay +
               "), so the rollback stands and was put at the name: the unfinished save was undone." + mix + kept + also;
    case Outcome::file_kept:
        return lay + ". " + not_own + " Rolled back into a copy of the file, the journal damaged it (" + met.why +
               "), while the file as it lay is sound: the journal was not made for this file (a copy put in the "
               "file's place since, such as a backup put back).\n\nThe file is opened as it lay, and the journal has "
               "been moved aside, with all its bytes, to " + met.kept_as + "." + also;
    case Outcome::copies_untold:
        break;
    }
    return lay + "." + also;
}

std::optional<JournalCopied> copy_with_journal_rolled_back(const std::string& database, const fs::path& copy,
                                                           const LastSeen& last_seen) {
    const std::string file = detail::path_links_resolved(database);
    const std::string journal = file + "-journal";
    const std::optional<Lying> file_lay = lying(file), journal_lay = lying(journal);
    if (!file_lay || !journal_lay) return std::nullopt;
    const std::string copied_journal = copy.string() + "-journal";
    const std::string copied_as_it_lies = copy.string() + ".as-it-lies";
    const auto remove_copies = [&] {
        for (const std::string& made : {copy.string(), copied_journal, copied_as_it_lies}) ::unlink(made.c_str());
    };
    // Copies of the file and the journal as they lie: found as they were once copied, with no
    // other process holding the file, else another program rolled the journal back or wrote
    // meanwhile, and nothing is left.
    const auto copy_as_they_lie = [&](const std::vector<std::pair<std::string, std::string>>& copies) {
        try {
            for (const auto& [from, to] : copies) copy_file_bytes(from, to);
        } catch (...) {
            remove_copies();
            throw;
        }
        const Disturbed disturbed = disturbed_since(file, journal, *file_lay, *journal_lay);
        if (disturbed == Disturbed::not_at_all) return;
        remove_copies();
        if (disturbed == Disturbed::locked)
            detail::locked_as_it_was_read(file);
        detail::changed_as_it_was_read(file);
    };
    copy_as_they_lie({{file, copy.string()}, {journal, copied_journal}});
    // The decision is made on the copies, which no other program writes.
    JournalCopied copied;
    copied.journal = journal;
    const std::optional<JournalFacts> facts = read_journal(copied_journal);
    const std::string header = database_header(copy.string());
    struct stat st {};
    if (!facts || !facts->any_record || header.empty() || ::stat(file.c_str(), &st) != 0) {
        // Nothing to put back (or no database to put it into): the file as it lies.
        ::unlink(copied_journal.c_str());
        copied.outcome = JournalCopied::Outcome::nothing_undone;
        return copied;
    }
    if (std::string why = why_not_of_file(copy.string(), header, *facts, st, last_seen.checked); !why.empty()) {
        ::unlink(copied_journal.c_str());
        copied.outcome = JournalCopied::Outcome::not_of_file;
        copied.why = std::move(why);
        return copied;
    }
    if (const std::string failed = let_sqlite_roll_back(copy.string()); still_hot(copied_journal)) {
        remove_copies();
        detail::fail(detail::journal_undecided,
                     journal_lies(file, journal) + " Its pages could not be put back into a copy of the file (" +
                         (failed.empty() ? std::string("the journal stayed") : failed) + ").");
    }
    ::unlink(copied_journal.c_str());  // played back; SQLite removes it, a zeroed one too
    const Check result = integrity_of(copy.string());
    if (!result.verdict) {
        remove_copies();
        detail::fail(detail::journal_undecided,
                     journal_lies(file, journal) + " SQLite's check of a copy of the file with the save undone ended "
                                                   "in an error and gave no verdict (" + result.found + ").");
    }
    copied.outcome = JournalCopied::Outcome::rolled_back;
    if (result.found == "ok") return copied;
    // Rolled back, the copy is damaged: where the file as it lies is sound, the journal was
    // another file's, and the copy holds the file as it lies.
    copy_as_they_lie({{file, copied_as_it_lies}});
    if (const Check as_it_lies = integrity_of(copied_as_it_lies); as_it_lies.verdict && as_it_lies.found == "ok") {
        fs::rename(copied_as_it_lies, copy);
        copied.outcome = JournalCopied::Outcome::not_of_file;
        copied.why = "rolled back, it damages the file (" + result.found + ")";
        return copied;
    }
    ::unlink(copied_as_it_lies.c_str());
    return copied;
}

}  // namespace velmorak::db
