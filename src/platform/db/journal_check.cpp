// Telling a rollback journal made for another file before SQLite rolls it back (see
// journal_check.h).

#include "platform/db/journal_check.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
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

std::uint32_t big_endian(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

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
    const std::uint32_t sector = big_endian(bytes_of(first) + 20);
    facts.original_pages = big_endian(bytes_of(first) + 16);
    facts.page_size = big_endian(bytes_of(first) + 24);
    if (sector < 32 || sector > 65536 || facts.page_size < 512 || facts.page_size > 65536) return std::nullopt;
    const std::uint64_t record_size = facts.page_size + 8ull;
    std::uint64_t header = 0;
    while (header + 28 <= size) {
        const std::string head = read_bytes(journal, header, 28);
        if (head.size() < 28 || std::memcmp(head.data(), kJournalMagic.data(), kJournalMagic.size()) != 0) break;
        std::uint64_t records = big_endian(bytes_of(head) + 8);
        const std::uint32_t nonce = big_endian(bytes_of(head) + 12);
        const std::uint64_t first_record = header + sector;
        if (records == 0xFFFFFFFFull) records = first_record < size ? (size - first_record) / record_size : 0;
        std::uint64_t at = first_record;
        for (std::uint64_t r = 0; r < records && at + record_size <= size; ++r, at += record_size) {
            const std::string record = read_bytes(journal, at, static_cast<std::size_t>(record_size));
            if (record.size() < record_size) break;
            const unsigned char* p = bytes_of(record);
            const std::uint32_t page = big_endian(p);
            // SQLite's checksum of a record: the nonce and every 200th byte of the page
            // from its end; a torn record ends the rollback there.
            std::uint32_t sum = nonce;
            for (std::int64_t i = static_cast<std::int64_t>(facts.page_size) - 200; i > 0; i -= 200)
                sum += p[4 + i];
            if (sum != big_endian(p + 4 + facts.page_size)) break;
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

// A file's birth time in nanoseconds, where the file system keeps one.
std::optional<std::int64_t> birth_of(const std::string& path) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0 || (sx.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    return static_cast<std::int64_t>(sx.stx_btime.tv_sec) * 1'000'000'000 + sx.stx_btime.tv_nsec;
}

// "2026-12-15-103045": when a journal was moved aside, in local time.
std::string now_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::string journal_not_of_file(const std::string& database, const std::string& journal,
                                const std::optional<LastSeen>& last_seen) {
    struct stat file {};
    if (::stat(database.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return {};
    const std::optional<JournalFacts> facts = read_journal(journal);
    if (!facts || !facts->any_record || being_written(file)) return {};
    const std::string header = read_bytes(database, 0, 100);
    if (header.size() < 100 || header.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return {};
    const unsigned char* h = bytes_of(header);
    std::uint32_t page_size = static_cast<std::uint32_t>(h[16]) << 8 | h[17];
    if (page_size == 1) page_size = 65536;
    const std::uint32_t counter = big_endian(h + 24);
    if (page_size != facts->page_size)
        return "the journal was made for a file of pages of " + decimal(facts->page_size) +
               " bytes, and this file's pages have " + decimal(page_size) + " bytes";
    // A file put at the name since the program last saw the file there, born after the
    // journal: the save that left the journal began before this file existed.
    if (last_seen) {
        const std::optional<std::int64_t> born = birth_of(database);
        const std::optional<std::int64_t> journal_born = birth_of(journal);
        const bool other_inode = last_seen->device != static_cast<std::uint64_t>(file.st_dev) ||
                                 last_seen->inode != static_cast<std::uint64_t>(file.st_ino);
        const bool born_since_seen = born && last_seen->seen_ns != 0 && *born > last_seen->seen_ns;
        if ((other_inode || born_since_seen) && born && journal_born && *born > *journal_born)
            return "this file was put at its name after the journal was made (it was made after the journal, and is "
                   "not the file the program last saw there)";
    }
    if (facts->first_page) {
        const std::uint32_t was = big_endian(bytes_of(*facts->first_page) + 24);
        if (counter != was && counter != was + 1)
            return "the journal was made when the file's change counter was " + decimal(was) +
                   ", and this file's is " + decimal(counter);
        if (counter == was && read_bytes(database, 0, page_size) != *facts->first_page)
            return "this file's first page is not the one the journal was made from, though their change "
                   "counters agree (" + decimal(counter) + ")";
        return {};
    }
    // The journal did not change the first page: the file it was made for still has the
    // size in pages its header keeps (a header whose size is current says so).
    const std::uint32_t pages = big_endian(h + 28);
    if (big_endian(h + 92) == counter && pages != facts->original_pages)
        return "the journal was made for a file of " + decimal(facts->original_pages) + " pages, and this file has " +
               decimal(pages);
    if (last_seen && last_seen->device == static_cast<std::uint64_t>(file.st_dev) &&
        last_seen->inode == static_cast<std::uint64_t>(file.st_ino) && counter < last_seen->change_counter)
        return "this file is older than the one the program last saw at its name (change counter " + decimal(counter) +
               ", then " + decimal(last_seen->change_counter) + ")";
    return {};
}

std::optional<JournalSetAside> set_aside_journal_of_another_file(const std::string& database,
                                                                 const std::optional<LastSeen>& last_seen) {
    std::error_code ec;
    fs::path file = fs::weakly_canonical(fs::absolute(database, ec), ec);
    if (ec) file = database;
    const std::string journal = file.string() + "-journal";
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
    const std::string why = journal_not_of_file(file.string(), journal, last_seen);
    if (why.empty()) return std::nullopt;
    const std::string base = journal + ".not-of-this-file-" + now_stamp();
    std::string kept_as = base;
    for (int n = 2; ::lstat(kept_as.c_str(), &st) == 0 || errno != ENOENT; ++n) {
        if (n > 1000) return std::nullopt;
        kept_as = base + "-" + std::to_string(n);
    }
    if (::rename(journal.c_str(), kept_as.c_str()) != 0) return std::nullopt;
    return JournalSetAside{journal, kept_as, why};
}

std::string journal_set_aside_text(const std::string& database, const JournalSetAside& aside) {
    return "Beside the database file " + database + " lay the rollback journal " + aside.journal +
           ", which a write that did not finish left, but not for this file: " + aside.why +
           " (a copy put in the file's place since, such as a backup put back). Its pages would have been written "
           "into this file and made it a mix of two files.\n\nThe journal has been moved aside, with all its "
           "bytes, to " + aside.kept_as + ", and the file is opened as it is.";
}

}  // namespace velmorak::db
