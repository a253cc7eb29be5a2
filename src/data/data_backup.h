#pragma once
// The backup of the data files: every database file of the data folder ("*.mdb",
// letter case ignored) copied into a new folder under it named after the date and
// time, "backup 2024 3 5  14 7 9". The copies are made in a folder of their own
// ("... (unfinished)"); each holds the file as SQLite gives it to a reader
// (platform/db/read_copy.h): read whole under a reader's lock and compared byte for byte
// with the file under it, never torn by another program's write under way, with a hot
// journal beside the file rolled back into the copy (the file and its journal left as they
// are), and a file in write-ahead mode copied with the commits of its log as one file that
// needs no log (the file, its log and the log's index left as they are); each is written to
// the disk. A file another program holds locked past the one wait of the user's action, or
// writes as it is copied, is left out and named with why, the lock in its own words naming
// the program. A file that does not open as a database (damaged, cut short, foreign) is
// copied all the same, as it stands, and named in the closing message with how its copy was
// made: the intact files are backed up however the others are; the check that names it is
// SQLite's of the copy, which holds what the file gives a reader. Such a copy of a file that
// another program may be writing (one holding it open to write, as a `cp` over it does, or
// one the system does not tell of, or a file changed since before its copy) is not kept: the
// file is left out as being written (read_copy.h). Only when every copy and the
// folder itself are on the disk does the folder take its dated name, and the rename is
// written to the disk too, so a folder of the dated name is always complete, even after
// a power loss. A failure removes the folder and names the data file that failed. The
// unfinished folder holds a mark file from its making until just after it has taken its
// dated name, so the unfinished folder of an earlier backup that was killed is known as
// the program's own: the next backup removes a folder of that exact name form holding the
// mark, and names it; a folder of the dated form still holding the mark is a backup killed
// as it ended, complete: its mark goes, and it is named. Any other folder, however its
// name reads, is the user's and is never touched; one of the unfinished form without the
// mark that holds copies of data files alone (what a backup of an earlier build, killed
// as it ended, left) is named, as it may hold a whole backup. The program's databases
// must be closed while the files are copied.

#include "data/entry_window_model.h"
#include "platform/db/file_copies.h"
#include "platform/db/two_file_transaction.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// "backup" and the year, month, day, hour, minute and second, each after one blank,
// with one more blank between the day and the hour.
std::string backup_folder_name(const LocalDateTime& now);

struct BackupResult {
    bool ok = false;
    std::filesystem::path folder;  // the backup folder made
    std::string failed_file;       // the data file that could not be copied ("" for the folder itself)
    std::string failure;           // why
    // Where what could not be read was a file lying beside that data file (its write-ahead log,
    // its rollback journal): that file's path, and what it is to the data file.
    std::string failed_beside, failed_beside_kind;
    // Data files whose copies do not open as sound databases: "name: why; how it was copied"
    // (as it stands, with a hot journal's save undone, with its write-ahead log's commits).
    std::vector<std::string> damaged;
    // Data files left out of the backup, another program holding or writing them: "name: why".
    std::vector<std::string> left_out;
    // Data files beside which a hot journal lay, with what the copy holds: "name: what".
    std::vector<std::string> journals;
    // Unfinished folders of earlier backups that were removed, and those that could not be.
    std::vector<std::string> removed;
    std::vector<std::string> leftovers;
    // Backup folders of earlier backups killed as they ended, complete, whose mark was
    // removed; and folders of the unfinished form without the mark that hold copies of
    // data files alone, left as they are.
    std::vector<std::string> finished;
    std::vector<std::string> unmarked;
    // What the clean-up of super-journals a killed move left met before the copies were made:
    // files whose unfinished saves it undid apart (their copies not named yet), super-journals
    // it left, with why.
    db::SuperJournalsCleared super_journals;
};

// Whether a folder name is of the form the backup gives its folders ("backup 2024 3 5  14 7 9",
// " 2" after it for a second folder of the same second).
bool is_backup_folder_name(std::string_view name);

// Clears what earlier backups, killed part-way, left in the data folder, and notes it in
// `result` (removed, leftovers, finished, unmarked): done by every backup before it copies,
// and by an upgrade that takes the copies of a backup folder made earlier instead.
void clear_earlier_backups(const std::filesystem::path& data_folder, BackupResult& result);

// Copies one file; raises std::exception (e.g. filesystem_error) on a failure.
using BackupCopy = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

// The copy of a file byte for byte as it stands, whatever writes it or lies beside it: what an
// upgrade keeps of files "as they are".
void copy_as_it_stands(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes a file or folder to the disk (fsync); raises std::system_error on a failure.
using BackupSync = std::function<void(const std::filesystem::path& file_or_folder)>;

// Backs up the data folder's database files (only those named in `files` when it is
// not empty). A folder of the dated name that exists already gets " 2" (" 3", ...)
// after its name. Each file is copied by `copy` where it is given (and the copy compared
// with the file), else as a reader gets it (above). Each copy is checked as a database
// (`damaged`) unless `check_copies` is false (a caller that checked the files already and
// does not ask for `damaged`).
BackupResult back_up_data_files(const std::filesystem::path& data_folder, const LocalDateTime& now,
                                const BackupCopy& copy = {}, const BackupSync& sync = {},
                                const std::vector<std::string>& files = {}, bool check_copies = true);

// The closing message of a backup, and whether it warns (a failure, or a damaged file). What
// the clean-up of super-journals met is told in it, the copies it kept given their own names
// as it is made (db::super_journals_told): made once, for the message shown.
struct BackupReport {
    std::string text;
    bool warning = false;
};
BackupReport backup_report(const std::filesystem::path& data_folder, BackupResult result);

// The layer's byte copy and sync to the disk (platform/db/file_copies.h), which every copy
// and sync of the data area goes through.
using db::copy_file_bytes;
using db::refuse_syncs_to_disk;
using db::sync_folder_of;
using db::sync_to_disk;

// Puts `text` in place as the whole of `file`: written under the name `working` beside it,
// put on the disk, renamed over `file`, and the rename put on the disk, so that a reader
// finds the old file or the new, never a part. Raises std::system_error on a failure, with
// the working file removed.
void replace_file_whole(const std::filesystem::path& file, const std::filesystem::path& working,
                        std::string_view text);

// What stands at `path` where the program reads or writes a file of its own: "" when
// nothing does, or a file does (a link leading to a file counts as that file); else
// what stands there, as a message names it ("a folder", "a named pipe", "a link that
// leads nowhere", ...).
std::string what_stands_instead_of_a_file(const std::filesystem::path& path);

// The whole of a file, read without ever waiting on what is not a file (an open of a
// named pipe for reading waits for a writer; a device may act as it is opened): nullopt
// when no file is there, or it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Opens a file for reading as read_whole_file does: its descriptor, or -1 with errno
// set (EINVAL when what stands there is not a file).
int open_file_for_reading(const std::filesystem::path& path);

using db::same_file_content;

// The first `count` bytes of a file (fewer when it is shorter), read as read_whole_file
// reads: nullopt when no file can be read there.
std::optional<std::string> read_file_start(const std::filesystem::path& path, std::size_t count);

// Whether the bytes a file begins with (its first 16 or all it has) are what a run that
// writes an SQLite database leaves under a working name: none yet, or SQLite's header.
bool begins_as_a_database(std::string_view start);

// Whether the bytes a file begins with (its first 8 or all it has) are what SQLite leaves
// as the rollback journal of a write: none yet, its journal header's magic number, or the
// zeros that stand for it before the journal is on the disk and after the write.
bool begins_as_a_journal(std::string_view start);

// What a run leaves under a working name, told by the file's contents: "" where the file at the
// path is that, else what the file is instead, as a message names what stands in the way ("a
// file that is no database").
using LeftByARun = std::function<std::string(const std::filesystem::path& file)>;

// The contents every run that writes an SQLite database under a working name leaves there:
// nothing yet, or SQLite's header.
std::string empty_or_a_database(const std::filesystem::path& file);

// Makes the working name a run writes a file under until it is complete free for a new
// run: what an earlier run that ended part-way left there (a regular file holding what
// `left_by_a_run` takes for a run's, with its journal where that begins as a journal) is
// removed. Anything else there is the user's and is left as it is: returns what stands in the
// way ("a folder", "a link", "a file that is no database", ...), "" when the name is free.
std::string clear_working_name(const std::filesystem::path& path,
                               const LeftByARun& left_by_a_run = empty_or_a_database);

// Removes the working copy of a database that a run has given up, and the journal of
// SQLite's work on it: a working copy is never given its file's name once its run has given
// it up, so neither serves anything.
void remove_working_copy(const std::filesystem::path& path);

// Whether `digits` are a process id as the program writes one into a working name (digits
// alone, the first not 0, within a process id's range) of a process that no longer runs (the
// system answers that none has that id): never this process's, nor one the system will not
// tell of.
bool names_an_ended_process(std::string_view digits);

// The files in `folder` that processes since ended left under a working name holding their
// process id: `pid_in` gives the text after the working name's mark ("" where the name is no
// such working name), which must name an ended process as names_an_ended_process takes it.
// None unless this process holds the folder's lock, so that no process of another program run
// on the folder can be writing one; only files (a folder or link of such a name is the
// user's). A name says only whose the file may be: the caller removes it only where its
// contents are what its run writes.
std::vector<std::filesystem::path> working_files_of_ended_processes(
    const std::filesystem::path& folder, const std::function<std::string_view(std::string_view name)>& pid_in);

// What a failed copy is called in a message: a write refused for want of room in the words
// the layer tells it in (db::no_room_text: a full disk, a quota, the file-size limit), the
// system's words otherwise (no paths). The backup's own failures say besides, of a full
// disk, what its copies need and what is free.
std::string copy_failure_text(const std::error_code& code);

}  // namespace velmorak
