#pragma once
// The backup of the data files: every database file of the data folder ("*.mdb",
// letter case ignored) copied into a new folder under it named after the date and
// time, "backup 2024 3 5  14 7 9". The copies are made in a folder of their own
// ("... (unfinished)"); each is written to the disk and compared byte for byte with the
// file it was made from. A file that does not open as a database (damaged, cut short,
// foreign) is copied all the same, as it stands, and named in the closing message: the
// intact files are backed up however the others are. Only when every copy and the
// folder itself are on the disk does the folder take its dated name, and the rename is
// written to the disk too, so a folder of the dated name is always complete, even after
// a power loss. A failure removes the folder and names the data file that failed. The
// unfinished folder holds a mark file from its making until just before it takes its
// dated name, so the unfinished folder of an earlier backup that was killed is known as
// the program's own: the next backup removes a folder of that exact name form holding the
// mark, and names it; any other folder, however its name reads, is the user's and is
// never touched. The program's databases must be closed while the files are copied.

#include "data/entry_window_model.h"

#include <filesystem>
#include <functional>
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
    // Data files copied as they stand that do not open as databases: "name: why".
    std::vector<std::string> damaged;
    // Unfinished folders of earlier backups that were removed, and those that could not be.
    std::vector<std::string> removed;
    std::vector<std::string> leftovers;
};

// Copies one file; raises std::exception (e.g. filesystem_error) on a failure.
using BackupCopy = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;
// Writes a file or folder to the disk (fsync); raises std::system_error on a failure.
using BackupSync = std::function<void(const std::filesystem::path& file_or_folder)>;

// Backs up the data folder's database files (only those named in `files` when it is
// not empty). A folder of the dated name that exists already gets " 2" (" 3", ...)
// after its name.
BackupResult back_up_data_files(const std::filesystem::path& data_folder, const LocalDateTime& now,
                                const BackupCopy& copy = {}, const BackupSync& sync = {},
                                const std::vector<std::string>& files = {});

// The closing message of a backup, and whether it warns (a failure, or a damaged file).
struct BackupReport {
    std::string text;
    bool warning = false;
};
BackupReport backup_report(const std::filesystem::path& data_folder, const BackupResult& result);

// Writes a file or folder to the disk (fsync); raises std::system_error on a failure.
void sync_to_disk(const std::filesystem::path& file_or_folder);

// Puts `text` in place as the whole of `file`: written under the name `working` beside it,
// put on the disk, renamed over `file`, and the rename put on the disk, so that a reader
// finds the old file or the new, never a part. Raises std::system_error on a failure, with
// the working file removed.
void replace_file_whole(const std::filesystem::path& file, const std::filesystem::path& working,
                        std::string_view text);

// Copies every byte of `from` into the new file `to` (which must not exist), raising
// std::system_error with the system's error of the step that failed: a disk that fills
// is told as the write found it (no space), never as an input/output error.
void copy_file_bytes(const std::filesystem::path& from, const std::filesystem::path& to);

// True when both files hold the same bytes.
bool same_file_content(const std::filesystem::path& a, const std::filesystem::path& b);

// Makes the working name a run writes a file under until it is complete free for a new
// run: what an earlier run that ended part-way left there (a regular file that is empty or
// an SQLite database, with its journal) is removed. Anything else there is the user's and
// is left as it is: returns what stands in the way ("a folder", "a link", "a file that is
// no database", ...), "" when the name is free.
std::string clear_working_name(const std::filesystem::path& path);

// What a failed copy is called in a message: "the disk is full" for a full disk or
// a file too large for it, the system's words otherwise (no paths).
std::string copy_failure_text(const std::error_code& code);

}  // namespace velmorak
