#include "data/reference_upgrade_internal.h"

#include "data/data_backup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace velmorak {

namespace fs = std::filesystem;

namespace upgrade {

namespace {

// Whether a table of a file users edit is there with its key fields and the layer's row id.
FileFitness check_table(sqlite3* db, const UpgradeTableRule& t) {
    if (!has_table(db, "main", t.table))
        return {FileUpgrade::Action::Foreign, "it holds no table \"" + std::string(t.table) + "\""};
    const std::vector<Column> columns = columns_of(db, "main", t.table);
    auto has = [&](std::string_view name) {
        return std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return iequals(c.name, name); });
    };
    for (std::string_view k : t.key)
        if (!has(k))
            return {FileUpgrade::Action::Foreign,
                    "its table \"" + std::string(t.table) + "\" has no field \"" + std::string(k) + "\""};
    if (!has(kRowColumn))
        return {FileUpgrade::Action::Foreign, "its table \"" + std::string(t.table) + "\" was not made by VELMORAK"};
    return {};
}

long format_of(sqlite3* db, std::string_view format_table) {
    if (!has_table(db, "main", format_table)) return 0;
    Statement s(db, "SELECT max(version) FROM " + q(format_table));
    return s.step() ? static_cast<long>(s.column_int(0)) : 0;
}

}  // namespace

// Why a file cannot be read, in the system's words ("permission denied"); "" when it can.
std::string why_unreadable(const fs::path& file) {
    const int fd = open_file_for_reading(file);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    std::string why = std::error_code(errno, std::generic_category()).message();
    if (!why.empty()) why.front() = lower_char(why.front());
    return why;
}

// Why a file is no whole database by its size alone: empty, every byte zero, shorter than
// its header, or shorter than the pages its header counts (SQLite would take an empty file
// for an empty database, and so one of another kind). "" otherwise, also for a file that
// is no database at all, which SQLite names.
std::string size_fault(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return {};
    if (size == 0) return "it is empty";
    // The header, read as the file's own start (none when it cannot be read); the rest of
    // the file is read only when every byte of the header is zero.
    // A file that cannot be read is said so, never taken for one cut short.
    const std::optional<std::string> read = read_file_start(file, 100);
    if (!read) return "it cannot be read (" + why_unreadable(file) + ")";
    const std::string& start = *read;
    if (std::all_of(start.begin(), start.end(), [](char c) { return c == 0; }) && holds_nothing(file))
        return "every byte of it is zero";
    std::array<unsigned char, 100> header{};
    std::memcpy(header.data(), start.data(), start.size());
    const std::size_t got = start.size();
    static constexpr char kMagic[] = "SQLite format 3";  // with its closing zero: 16 bytes
    // Fewer bytes than the header's opening words, and those its first: what is left of a
    // database cut short (SQLite would take it for an empty one, so for one of another kind).
    if (got < sizeof kMagic && std::memcmp(header.data(), kMagic, got) == 0)
        return "it is cut short: " + std::to_string(size) + (size == 1 ? " byte is" : " bytes are") + " left of it";
    if (got < sizeof kMagic || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return {};
    if (got < header.size()) return "it is cut short: " + std::to_string(size) + " bytes are left of it";
    auto number = [&](std::size_t at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 | std::uint32_t{header[at + 2]} << 8 |
               header[at + 3];
    };
    const std::uint32_t page_size = header[16] == 0 && header[17] == 1 ? 65536u : std::uint32_t{header[16]} << 8 | header[17];
    // The page count SQLite keeps in the header counts only when written with the change counter.
    const std::uint32_t pages = number(24) == number(92) ? number(28) : 0;
    const std::uintmax_t whole = std::uintmax_t{page_size} * pages;
    if (size < whole)
        return "it is cut short: " + std::to_string(size) + " of its " + std::to_string(whole) + " bytes are left";
    return {};
}

std::string damage_of(const SqliteFailure& error) {
    switch (error.code & 0xff) {
    case SQLITE_NOTADB: return "it is not a database file";
    case SQLITE_CORRUPT:
        // SQLite says "malformed database schema (TABLE) - ..." of a table definition it cannot read.
        if (std::string_view(error.what()).find("malformed database schema") != std::string_view::npos)
            return "the definitions of its tables cannot be read";
        return "SQLite's check of its contents fails";
    default: return {};
    }
}

// Whether a file a user edits can be merged: one that does not open, fails SQLite's check
// of its contents, or lacks a table of its kind or a table's key fields is not.
FileFitness check_file(const fs::path& file, const ReferenceFileRule& rule) {
    if (const std::string other = what_stands_instead_of_a_file(file); !other.empty())
        return {FileUpgrade::Action::Foreign, "it is " + other + ", not a file"};
    if (std::string cut = size_fault(file); !cut.empty()) return {FileUpgrade::Action::Damaged, std::move(cut)};
    try {
        // Opened for writing, as any client opens it: the journal of a write another
        // program left unfinished is rolled back before the file is read or copied.
        Connection connection(file);
        sqlite3* db = connection.get();
        {
            Statement check(db, "PRAGMA integrity_check(1)");
            if (!check.step() || check.column_text(0) != "ok")
                return {FileUpgrade::Action::Damaged, "SQLite's check of its contents fails"};
        }
        if (rule.tables.empty()) return {};
        // The file's main table first: a file without it is of another kind, whatever its layout.
        if (FileFitness main = check_table(db, rule.tables.front()); main.action != FileUpgrade::Action::Current) return main;
        if (!rule.format_table.empty() && format_of(db, rule.format_table) < rule.minimum_format)
            return {FileUpgrade::Action::NeedsSetUp, ""};
        for (const UpgradeTableRule& t : rule.tables)
            if (FileFitness table = check_table(db, t); table.action != FileUpgrade::Action::Current) return table;
        return {};
    } catch (const SqliteFailure& error) {
        std::string damage = damage_of(error);
        if (damage.empty()) throw;
        return {FileUpgrade::Action::Damaged, std::move(damage)};
    }
}

}  // namespace upgrade

FileFitness check_reference_file(const fs::path& file, const ReferenceFileRule& rule) {
    try {
        return upgrade::check_file(file, rule);
    } catch (const upgrade::SqliteFailure& error) {
        return {FileUpgrade::Action::Damaged, upgrade::plain_failure(error)};
    }
}

bool holds_nothing(const fs::path& file) {
    // Read only from a file, and only while every byte read is zero.
    const int fd = open_file_for_reading(file);
    if (fd < 0) return false;
    std::array<char, 1 << 16> buffer{};
    bool zero = true;
    for (ssize_t got; zero && (got = ::read(fd, buffer.data(), buffer.size())) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        zero = got > 0 && std::all_of(buffer.begin(), buffer.begin() + got, [](char c) { return c == 0; });
    }
    ::close(fd);
    return zero;
}

long content_version(const fs::path& file) {
    // SQLite would wait for ever on a named pipe opened for reading.
    if (const std::string other = what_stands_instead_of_a_file(file); !other.empty())
        throw upgrade::SqliteFailure(SQLITE_CANTOPEN, file.filename().string() + ": it is " + other + ", not a file");
    upgrade::Connection connection(file, SQLITE_OPEN_READONLY);
    return upgrade::read_version(connection.get(), "main");
}

}  // namespace velmorak
