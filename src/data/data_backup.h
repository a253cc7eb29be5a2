#pragma once
// The backup of the data files: every database file of the data folder ("*.mdb",
// letter case ignored) copied into a new folder under it named after the date and
// time, "backup 2024 3 5  14 7 9". The copies are made in a folder of their own,
// each opened as a database and compared with the file it was made from, and only then does the
// folder take its dated name; a failure removes it and names the file that failed,
// so a backup folder is always complete. The program's databases must be closed
// while the files are copied.

#include "data/entry_window_model.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {

// "backup" and the year, month, day, hour, minute and second, each after one blank,
// with one more blank between the day and the hour.
std::string backup_folder_name(const LocalDateTime& now);

struct BackupResult {
    bool ok = false;
    std::filesystem::path folder;  // the backup folder made
    std::string failed_file;       // the file that could not be copied ("" for the folder itself)
    std::string failure;           // why
};

// Copies one file; raises std::exception (e.g. filesystem_error) on a failure.
using BackupCopy = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

// Backs up the data folder's database files (only those named in `files` when it is
// not empty). A folder of the dated name that exists already gets " 2" (" 3", ...)
// after its name.
BackupResult back_up_data_files(const std::filesystem::path& data_folder, const LocalDateTime& now,
                                const BackupCopy& copy = {}, const std::vector<std::string>& files = {});

}  // namespace velmorak
