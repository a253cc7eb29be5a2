// A copy of a database file as a reader gets it (see read_copy.h).

#include "platform/db/read_copy.h"

#include "platform/db/file_copies.h"
#include "platform/db/lock_holder.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_support.h"
#include "platform/db/write_ahead_copy.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

std::function<void(CopyStep, const std::string&)>& steps_seen() {
    static std::function<void(CopyStep, const std::string&)> seen;
    return seen;
}

void tell_step(CopyStep step, const std::string& file) {
    if (steps_seen()) steps_seen()(step, file);
}

// How the file at `path` differs from `look`: not at all, in its times alone (the same file of
// the same size: a `touch`, or a write in place), or otherwise (another size, another file at
// the name, none there).
enum class Change { none, times_alone, other };

Change change_since(const detail::FileLook& look, const std::string& path) {
    if (!look.changed(path)) return Change::none;
    struct stat now {};
    if (!look.there || ::stat(path.c_str(), &now) != 0) return Change::other;
    return now.st_dev == look.status.st_dev && now.st_ino == look.status.st_ino && now.st_size == look.status.st_size
               ? Change::times_alone
               : Change::other;
}

// Removes the copy and raises the refusal of a file another program wrote as it was copied.
[[noreturn]] void written_while_copied(const std::string& file, const std::filesystem::path& copy) {
    ::unlink(copy.c_str());
    detail::changed_as_it_was_read(file);
}

// A copy that came out other than the file: written as it was copied where the file changed
// since `look`, else a fault of the copy's.
[[noreturn]] void copy_differs(const std::string& file, const detail::FileLook& look, const std::filesystem::path& copy) {
    if (look.changed(file)) written_while_copied(file, copy);
    ::unlink(copy.c_str());
    throw std::runtime_error("the copy differs from the data file it was made from");
}

// Settles a byte copy found alike with the file in a pass begun under `look`: the look the
// copy was last found alike under (detail::copy_stands_for), else the file is refused as
// written while it was copied, the copy removed.
detail::FileLook settle_by_look(const std::string& file, const std::filesystem::path& copy, detail::FileLook look) {
    if (!detail::copy_stands_for(file, copy, look)) written_while_copied(file, copy);
    return look;
}

// Copies the file of `reader`, which holds a read transaction (so no other program writes the
// file), through SQLite's handle on it, and compares the copy with the file under the same
// lock: the look the pass began under, for settle_by_look once the reader is closed. None,
// nothing copied, where SQLite takes the file for an empty one (it gives a file of one byte
// the size 0): no database is there to read.
std::optional<detail::FileLook> copy_under_readers_lock(sqlite3* reader, const std::string& file,
                                                        const std::filesystem::path& copy) {
    sqlite3_file* handle = detail::own_file(reader);
    sqlite3_int64 size = 0;
    if (!handle || handle->pMethods->xFileSize(handle, &size) != SQLITE_OK || size < 0)
        throw std::system_error(EIO, std::generic_category());
    if (size == 0) return std::nullopt;
    // Under the lock no SQLite program writes the file: a change from here on is one of a
    // program that takes no lock.
    const detail::FileLook look = detail::FileLook::of(file);
    // A read short of the size read under the lock: the file was cut by a program that takes
    // no lock (a copy written over it).
    bool cut_short = false;
    const ByteSource source = [&](char* buffer, std::size_t count, std::uint64_t offset) -> ssize_t {
        const auto end = static_cast<std::uint64_t>(size);
        if (offset >= end) return 0;
        const int amount = static_cast<int>(std::min<std::uint64_t>(count, end - offset));
        const int rc = handle->pMethods->xRead(handle, buffer, amount, static_cast<sqlite3_int64>(offset));
        if (rc == SQLITE_OK) return amount;
        cut_short = rc == SQLITE_IOERR_SHORT_READ;
        int error = 0;
        sqlite3_file_control(reader, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
        errno = error != 0 ? error : EIO;
        return -1;
    };
    try {
        copy_source_bytes(source, copy);
    } catch (const std::system_error&) {
        if (cut_short) detail::changed_as_it_was_read(file);
        throw;
    }
    if (!same_source_content(source, copy)) copy_differs(file, look, copy);
    tell_step(CopyStep::compared, file);
    return look;
}

// The copy of `file` made as read_copy.h says, before its check: `look` comes in as the look
// before anything was read, and goes out as the one a byte copy was last found alike with the
// file under.
ReadCopy copy_found(const std::string& file, const std::filesystem::path& copy, const FileNotes& notes,
                    detail::FileLook& look) {
    ReadCopy made;
    // What is no file is refused as the byte copy refuses it; what SQLite reads no database in
    // (empty, damaged, foreign, unreadable) is copied byte for byte as it stands, or the byte
    // copy says why not.
    const auto as_it_stands = [&] {
        const detail::FileLook before = detail::FileLook::of(file);
        copy_file_bytes(file, copy);
        if (!same_file_content(file, copy)) copy_differs(file, before, copy);
        tell_step(CopyStep::compared, file);
        look = settle_by_look(file, copy, before);
        made.kind = ReadCopy::Kind::as_it_stands;
        return made;
    };
    // An empty file holds no database; a reader's connection would delete a log beside it.
    if (struct stat st {}; ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return as_it_stands();
    // A reader's connection below would make a log and its index beside such a file, and
    // copying the file's bytes would leave out the commits its log holds.
    if (in_write_ahead_mode(file)) {
        if (!copy_write_ahead_file(file, copy)) return as_it_stands();
        made.kind = ReadCopy::Kind::write_ahead;
        return made;
    }
    // A journal that goes between SQLite's look and ours is looked for again, a few times.
    for (int tries = 0;; ++tries) {
        detail::OwnedHandle reader{detail::open_plain_handle(file, SQLITE_OPEN_READONLY)};
        if (!reader.db) return as_it_stands();
        const int rc = sqlite3_exec(reader.db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            if (const std::optional<detail::FileLook> under_lock = copy_under_readers_lock(reader.db, file, copy)) {
                sqlite3_close_v2(reader.db);
                reader.db = nullptr;
                look = settle_by_look(file, copy, *under_lock);
                return made;
            }
        }
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
            detail::locked_as_it_was_read(file);
        sqlite3_close_v2(reader.db);
        reader.db = nullptr;
        if (rc != SQLITE_READONLY_ROLLBACK || tries == 3) return as_it_stands();
        std::optional<JournalCopied> copied;
        try {
            copied = copy_with_journal_rolled_back(file, copy, notes.last_seen ? notes.last_seen(file) : LastSeen{});
        } catch (const std::system_error&) {
            raise_if_unreadable(detail::path_links_resolved(file) + "-journal", "rollback journal");
            throw;
        }
        if (!copied) continue;
        made.journal = copied->journal;
        made.why = copied->why;
        using Outcome = JournalCopied::Outcome;
        made.kind = copied->outcome == Outcome::rolled_back   ? ReadCopy::Kind::journal_rolled_back
                    : copied->outcome == Outcome::not_of_file ? ReadCopy::Kind::journal_not_its_own
                                                              : ReadCopy::Kind::as_read;
        return made;
    }
}

std::string being_written_text(const std::string& file, const std::string& fault, bool held) {
    const std::string read_as = "a copy of it reads as no sound database (" + fault + ")";
    return held ? "The database file '" + file + "' is being written: another program holds it open to write, and " +
                      read_as + "; nothing was written to it."
                : "The database file '" + file + "' may be being written: " + read_as +
                      ", and the system does not tell whether another program holds it open to write; nothing was "
                      "written to it.";
}

}  // namespace

bool detail::copy_stands_for(const std::string& file, const std::filesystem::path& copy, FileLook& look) {
    const Change change = change_since(look, file);
    if (change == Change::none) return true;
    if (change != Change::times_alone) return false;
    look = FileLook::of(file);
    return same_file_content(file, copy) && change_since(look, file) == Change::none;
}

BeingWritten::BeingWritten(const std::string& file, std::string fault, bool held)
    : WrittenAsRead(detail::disk_or_io_error, being_written_text(file, fault, held)), fault_(std::move(fault)),
      held_(held) {}

void set_copy_steps_seen(std::function<void(CopyStep, const std::string&)> seen) { steps_seen() = std::move(seen); }

void raise_if_unreadable(const std::string& path, const std::string& kind) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != ENOENT) throw UnreadableBeside(errno, path, kind);
}

ReadCopy copy_as_read(const std::string& file, const std::filesystem::path& copy, const FileNotes& notes) {
    detail::FileLook look = detail::FileLook::of(file);
    ReadCopy made = copy_found(file, copy, notes, look);
    made.fault = Database::check_file(copy.string());
    if (made.fault.empty()) return made;
    // No sound database: a copy another program is writing over the file reads so. Asked of
    // the system first and looked at after, so that a writer that finished in between has
    // changed the look.
    tell_step(CopyStep::found_unsound, file);
    if (const OpenToWrite held = open_to_write_anywhere(file); held != OpenToWrite::no) {
        ::unlink(copy.c_str());
        throw BeingWritten(file, made.fault, held == OpenToWrite::yes);
    }
    if (look.changed(file)) written_while_copied(file, copy);
    return made;
}

}  // namespace velmorak::db
