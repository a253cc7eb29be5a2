#pragma once
// A copy of a database file as SQLite gives it to a program reading it, for a backup: never a
// file torn by another program's write under way. The file's bytes are read whole under a
// reader's lock (SQLite's shared lock, taken by a read-only connection with the one wait for
// locks of the user's action, busy_wait.h), through SQLite's own handle on the file, so that
// no other program writes it meanwhile and no descriptor of ours, closed, drops the lock;
// the copy is compared with the file under the same lock. A file another program holds past
// the wait is refused, naming the lock. A hot journal beside the file is rolled back into the
// copy, never into the file (journal_check.h: copy_with_journal_rolled_back); a read-only
// connection never rolls a journal back. A file in write-ahead mode is copied with the commits
// of its log, as one file (write_ahead_copy.h). A file SQLite reads no database in (damaged,
// foreign, empty) is copied byte for byte as it stands, and compared with it.
//
// A program writing a copy over the file (as `cp` or a shell's `>` does) takes no lock: it
// cuts the file to nothing and writes it from its start. A file that changed as it was read
// (its size, times or inode other after the copy than before it, under the reader's lock
// where one is taken), or that another process holds open to write alone (a copy being
// written over it, paused: the file reads as unchanged, empty or cut short), is refused as
// written while it was copied, whichever way it is copied: never a copy empty or cut short.

#include "platform/db/journal_check.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace velmorak::db {

// Raised where a file SQLite reads beside a data file (its write-ahead log, its rollback
// journal) could not be read, the data file itself read: the system's error, which file, and
// what it is to the data file ("write-ahead log", "rollback journal").
class UnreadableBeside : public std::system_error {
public:
    UnreadableBeside(int error, std::string path, std::string kind)
        : std::system_error(error, std::generic_category()), path_(std::move(path)), kind_(std::move(kind)) {}
    const std::string& path() const { return path_; }
    const std::string& kind() const { return kind_; }

private:
    std::string path_, kind_;
};

// Raises UnreadableBeside, with the system's error, where the file `path` that lies beside a
// data file as its `kind` cannot be opened to read: what failed a copy that read it.
void raise_if_unreadable(const std::string& path, const std::string& kind);

struct ReadCopy {
    enum class Kind {
        as_read,              // the file's bytes, read whole under a reader's lock
        as_it_stands,         // SQLite reads no database there: the file's bytes as they stand
        journal_rolled_back,  // a hot journal lay beside it: the file with that unfinished save undone
        journal_not_its_own,  // a hot journal lay beside it, not made for it (why): the file as it lies
        write_ahead,          // in write-ahead mode: the file with the commits of its log, in rollback mode
    };
    Kind kind = Kind::as_read;
    std::string journal;  // the journal met beside the file
    std::string why;
};

// Makes the new file `copy` hold the database file `file` as a reader gets it (above); the
// file and what lies beside it are left as they are. Raises, with nothing left at `copy`:
// the layer's error for a file another program holds locked past the wait (3260, a lock), for
// a file changed as it was copied or being written over (detail::WrittenAsRead, above), for a
// journal that could not be rolled back into the copy (3045) and for a log that could not be
// read (3043); UnreadableBeside where the log or the journal beside the file may not be read;
// std::system_error where a copy fails (its system error: no room, an input/output error),
// NotAFile where no file stands there, std::runtime_error where the copy comes out other than
// the file unchanged.
ReadCopy copy_as_read(const std::string& file, const std::filesystem::path& copy,
                      const FileNotes& notes = file_notes());

}  // namespace velmorak::db
