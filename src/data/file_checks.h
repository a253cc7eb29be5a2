#pragma once
// Which database files SQLite's whole-file check last found sound, and in what state
// they were then, so that a file unchanged since is not read whole again at every open.
// The record is a small text file of the data folder, one line a file: its device and
// inode, size, modification and status-change times, SQLite's file change counter
// (header bytes 24..27) and when the check began. A file counts as unchanged only when
// every one of these is as recorded, no journal lies beside it, and its times are older
// than the check by more than a file system's time stamp step, so that a write in the
// same step as the check cannot pass for the checked state. A change of content moves
// the status-change time, which no program can set back; a copy put in the file's place
// is another inode or a newer time. Anything else (a record missing, unreadable or of
// another form) means: check. The record is read from its file once and kept while its
// file stays as read (another process's write is another inode, size or time), so a start
// opening several files parses it once. A read that finds lines of files that are gone
// writes the record once without them, as every write leaves them out; a write, under the
// folder's lock, also removes the working copies of the record that killed processes left
// (files holding the record's lines only). The record, and a database file's state, are
// read only from a file: something else at the name (a named pipe, whose reader would wait
// for ever) counts as no record, and is never written over.
//
// The record also keeps, in lines of their own ("had DEVICE INODE BIRTH PATH"), the file the
// program last had at each name it writes: its device, inode and birth time, noted as a
// database is opened for writing, before anything is written to it, and, for a file the
// program puts at a name itself ("put DEVICE INODE BIRTH WHEN PATH"), when it did, noted
// before it did. A hot journal beside that very file, written by nothing since the save
// stopped, is an unfinished save of the program's own (db::settle_hot_journal); a line lost
// or never written costs only a copy of the file where a journal is met.
//
// What the record cannot see: damage below the file system (a failing disk, an image put
// back with the times it had) keeps a file's times and size, so an unchanged file is not
// checked again. Removing the record makes the next start check every file whole.

#include "platform/db/journal_check.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velmorak {

// The name of the record in the data folder.
inline constexpr const char* kFileChecksRecord = "checked_files.txt";

struct FileState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;  // st_mtime
    std::int64_t changed_ns = 0;   // st_ctime
    std::uint32_t change_counter = 0;
    bool operator==(const FileState&) const = default;
};

// The state of a database file now; nullopt when it cannot be read or a rollback
// journal or write-ahead log lies beside it (its next reader may change it).
std::optional<FileState> database_file_state(const std::string& path);

class FileChecks {
public:
    // The record kept in `folder` (the data folder).
    explicit FileChecks(const std::filesystem::path& folder);

    // What a check notes as it begins: the file's state and the time.
    struct Start {
        std::optional<FileState> state;
        std::int64_t at_ns = 0;
    };
    static Start begin(const std::string& path);

    // Whether the file is as it was when a check last found it sound.
    bool unchanged_since_sound(const std::string& path) const;

    // Records a check begun at `start` that found the file sound, when the file is still
    // in the state the check began with. A record that cannot be written costs only a
    // check at the next open, so failures here are silent.
    void record_sound(const std::string& path, const Start& start) const;

    // Forgets that a check found the file sound, so that its next opening checks it whole:
    // a reader met in it what the check would have refused (another program's change the
    // record could not see, or one a check of an earlier build did not look for). A record
    // that cannot be written costs only that the file is not checked again.
    void forget_sound(const std::string& path) const;

    // Runs `check` (true when it found the file sound) unless the file is as a check last
    // found it sound, and records a sound outcome. What `check` throws passes on unrecorded.
    void check_when_changed(const std::string& path, const std::function<bool()>& check) const;

    // What the record knows of the file at `path`: the file the program last had there
    // (device, inode and birth time), and its device, inode and change counter as a check
    // last found it sound. Tells the program's own unfinished save from a journal beside
    // another file (db::settle_hot_journal).
    db::LastSeen last_seen(const std::string& path) const;

    // Notes `had` as the file the program has at `path`, before it writes to it (written
    // only where the record holds another, or none). A note lost costs only a copy of the
    // file where its journal is met.
    void note_had(const std::string& path, const db::FileHad& had) const;

    // The two, as a database opening asks and tells them (db::Database::open).
    db::FileNotes notes() const;

    // How many times this process has parsed a record from its file.
    static std::uint64_t records_parsed();

    // Told as each check run by check_when_changed begins (the file's path) and as it ends,
    // however it ends (""): the start shows a window naming the file a check reads whole.
    // None by default; an empty function removes it.
    using CheckReport = std::function<void(const std::string& path)>;
    static void set_check_report(CheckReport report);

private:
    std::filesystem::path record_;
};

// Makes the record of `folder` (the data folder) the one every database opening of this
// process asks and tells (db::keep_file_notes): called once the folder is the program's.
void keep_notes_of_files_in(const std::filesystem::path& folder);

}  // namespace velmorak
