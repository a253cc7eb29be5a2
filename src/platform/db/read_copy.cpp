// A copy of a database file as a reader gets it (see read_copy.h).

#include "platform/db/read_copy.h"

#include "platform/db/file_copies.h"
#include "platform/db/lock_holder.h"
#include "platform/db/sqlite_support.h"
#include "platform/db/write_ahead_copy.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

// Raises the refusal of a file written as it was copied (read_copy.h), with the copy removed,
// where the file is not as `look` (where given) found it before the copy, or another process
// holds it open to write alone.
void unwritten_while_copied(const std::string& file, const detail::FileLook* look, const std::filesystem::path& copy) {
    struct stat st {};
    const bool written = (look && look->changed(file)) ||
                         (::stat(file.c_str(), &st) == 0 && open_to_write_alone_elsewhere(st.st_dev, st.st_ino));
    if (!written) return;
    ::unlink(copy.c_str());
    detail::changed_as_it_was_read(file);
}

// A copy that came out other than the file: written as it was copied where the file changed
// since `look`, else a fault of the copy's.
[[noreturn]] void copy_differs(const std::string& file, const detail::FileLook& look, const std::filesystem::path& copy) {
    ::unlink(copy.c_str());
    if (look.changed(file)) detail::changed_as_it_was_read(file);
    throw std::runtime_error("the copy differs from the data file it was made from");
}

// Copies the file of `reader`, which holds a read transaction (so no other program writes the
// file), through SQLite's handle on it, and compares the copy with the file under the same
// lock. False, nothing copied, where SQLite takes the file for an empty one (it gives a file
// of one byte the size 0): no database is there to read.
bool copy_under_readers_lock(sqlite3* reader, const std::string& file, const std::filesystem::path& copy) {
    sqlite3_file* handle = detail::own_file(reader);
    sqlite3_int64 size = 0;
    if (!handle || handle->pMethods->xFileSize(handle, &size) != SQLITE_OK || size < 0)
        throw std::system_error(EIO, std::generic_category());
    if (size == 0) return false;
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
    unwritten_while_copied(file, &look, copy);
    return true;
}

}  // namespace

void raise_if_unreadable(const std::string& path, const std::string& kind) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != ENOENT) throw UnreadableBeside(errno, path, kind);
}

ReadCopy copy_as_read(const std::string& file, const std::filesystem::path& copy, const FileNotes& notes) {
    ReadCopy made;
    // What is no file is refused as the byte copy refuses it; what SQLite reads no database in
    // (empty, damaged, foreign, unreadable) is copied byte for byte as it stands, or the byte
    // copy says why not.
    const auto as_it_stands = [&] {
        const detail::FileLook look = detail::FileLook::of(file);
        copy_file_bytes(file, copy);
        if (!same_file_content(file, copy)) copy_differs(file, look, copy);
        unwritten_while_copied(file, &look, copy);
        made.kind = ReadCopy::Kind::as_it_stands;
        return made;
    };
    // Copied by SQLite's reads of the file and a log or a journal beside it, which decide on
    // what they read: the file is found held by no program writing a copy over it.
    const auto not_written_over = [&] {
        unwritten_while_copied(file, nullptr, copy);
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
        return not_written_over();
    }
    // A journal that goes between SQLite's look and ours is looked for again, a few times.
    for (int tries = 0;; ++tries) {
        detail::OwnedHandle reader{detail::open_plain_handle(file, SQLITE_OPEN_READONLY)};
        if (!reader.db) return as_it_stands();
        const int rc = sqlite3_exec(reader.db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && copy_under_readers_lock(reader.db, file, copy)) return made;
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
        return not_written_over();
    }
}

}  // namespace velmorak::db
