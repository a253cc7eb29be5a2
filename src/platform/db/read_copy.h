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
// What is kept. A copy of the file's bytes (read under the reader's lock, or as it stands) is
// kept where a pass comparing the file with the copy found them alike while the file's look
// (device, inode, size and times: detail::FileLook) stayed as it was: the copy is then the
// file as it stood at one moment. A look changed in its times alone (a `touch`, a sync tool
// setting a file's times, or a write in place) asks for one more such pass under a fresh look;
// a look changed otherwise, or again, or a copy no longer alike, is a file another program
// wrote as it was copied, left out. A copy in write-ahead mode comes
// from SQLite's online backup, whole however an SQLite writer checkpoints into the file
// meanwhile, and is not refused for a changed look.
//
// Every copy is then checked as a database (Database::check_file). One that reads as no sound
// database (empty, cut short, damaged) may be a copy another program is writing over the file
// (`cp`, a shell's `>`: it takes no lock, cuts the file to nothing and writes it from its
// start, and may pause anywhere): it is left out as being written where a process holds the
// file open to write, or the system cannot tell whether one does, and as written while it was
// copied where the file's look changed since before the copy; the look is taken after the
// system is asked, so that a writer that finished in between is caught. Otherwise it is kept
// as it stands, and the check's words name it. A sound copy of a file another program merely
// holds open to write is kept; so, as no look tells them apart, is one of a file another
// program rewrote in place part-way (`rsync --inplace`) and paused, where SQLite's check passes
// the mix of its pages.
//
// Whether a process holds the file open to write is asked of the file itself (lock_holder.h:
// open_to_write_anywhere), never by a look at every process's descriptors: that look followed
// each descriptor into its file, so that one open on a file system that does not answer (a
// dead sshfs) held the backup for good, and it cost as much as the machine had descriptors.
// It is asked only with no connection of this process on the file (it closes a descriptor of
// the file, which drops this process's locks on it): copy_as_read is called with none open.

#include "platform/db/journal_check.h"
#include "platform/db/sqlite_support.h"

#include <filesystem>
#include <functional>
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
    // What SQLite's check found wrong with the copy (Database::check_file: "it is empty", "it
    // is not a database", the first fault found); "" for a sound database.
    std::string fault;
};

// The refusal of a copy that reads as no sound database (`fault`, in the check's words) of a
// file another program may be writing: one a process holds open to write (`held`), or of which
// the system does not tell whether one does (not `held`: nothing is said of a writer). Its
// number is 3043, as every refusal of a file written as it was read (detail::WrittenAsRead).
class BeingWritten : public detail::WrittenAsRead {
public:
    BeingWritten(const std::string& file, std::string fault, bool held);
    const std::string& fault() const { return fault_; }
    bool held() const { return held_; }

private:
    std::string fault_;
    bool held_;
};

// Makes the new file `copy` hold the database file `file` as a reader gets it (above); the
// file and what lies beside it are left as they are. Raises, with nothing left at `copy`:
// the layer's error for a file another program holds locked past the wait (3260, a lock), for
// a file changed as it was copied (detail::WrittenAsRead, above), BeingWritten for a copy that
// reads as no sound database of a file that may be being written (above), the layer's error
// for a journal that could not be rolled back into the copy (3045) and for a log that could
// not be read (3043); UnreadableBeside where the log or the journal beside the file may not be
// read; std::system_error where a copy fails (its system error: no room, an input/output
// error), NotAFile where no file stands there, std::runtime_error where the copy comes out
// other than the file unchanged. No connection of this process may be open on `file`.
ReadCopy copy_as_read(const std::string& file, const std::filesystem::path& copy,
                      const FileNotes& notes = file_notes());

namespace detail {

// Whether `copy`, a byte copy of `file` made (and, where it is, compared with the file) in a
// pass begun under `look`, holds the file as it stood at one moment (above): the file's look
// stayed as it was; or it changed in its times alone, and one more pass under a fresh look
// finds the copy alike with the file and the look unchanged, that look then given back in
// `look`. No connection of this process may be open on `file` (the pass opens and closes a
// descriptor of it, which drops this process's locks on it).
bool copy_stands_for(const std::string& file, const std::filesystem::path& copy, FileLook& look);

}  // namespace detail

// For tests: `seen` is told of the steps of each copy_as_read at which another program's
// write decides what is kept: a byte copy compared with the file and found alike, before the
// file's look is asked whether it changed meanwhile (compared), and a copy found to read as no
// sound database, before the system is asked whether the file is held open to write
// (found_unsound). An empty function tells nothing.
enum class CopyStep { compared, found_unsound };
void set_copy_steps_seen(std::function<void(CopyStep step, const std::string& file)> seen);

}  // namespace velmorak::db
