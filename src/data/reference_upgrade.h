#pragma once
// Bringing the reference databases of a data folder up to the versions a build of the
// program delivers. Each file carries its content version (SQLite's `user_version`;
// 0 for a file made before versions were written). A delivered ("shipped") file also
// carries, per row and field, a hash of the value it was delivered with (table
// `velmorak_shipped`), so a later upgrade can tell a value the user changed from the
// delivered one. The files users edit (option, star and place databases) are merged
// field by field: a field still holding its delivered value takes the new one, a field
// the user changed keeps the user's value, rows the user added stay, rows the user
// deleted are not brought back, and new tables, fields and rows are added. The pure
// reference files (tabulated bodies) are replaced whole. Every merge runs on a copy
// that is renamed over the file when complete, so an interrupted upgrade leaves the
// old file as it was; the files merged are first copied into a backup folder of the
// form the program's backup makes.

#include "data/entry_window_model.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// How the upgrade treats one table of a file users edit.
struct UpgradeTableRule {
    std::string_view table;
    // The fields that name a row across versions; none: the row id.
    std::vector<std::string_view> key;
    // Fields a file of an earlier version may hold empty where the new version has a
    // value (the version added their contents): in a file without delivered hashes an
    // empty value there takes the new one.
    std::vector<std::string_view> filled;
    // Fields the program itself writes while it runs: never compared, never merged.
    std::vector<std::string_view> program_written;
};

struct ReferenceFileRule {
    std::string_view file;
    // The content version the builders of this program write into the file. Raised
    // whenever what a builder writes changes.
    long version = 1;
    bool users_edit = false;  // false: the file is replaced whole
    std::vector<UpgradeTableRule> tables;
    // A table holding a layout number the file must reach before a merge can work on
    // it (an older file is built again by the set-up); "" for none.
    std::string_view format_table;
    long minimum_format = 0;
};

// One line per reference database, in the order the start-up opens them.
const std::vector<ReferenceFileRule>& reference_file_rules();
const ReferenceFileRule* reference_file_rule(std::string_view file_name);

// The content version a file carries (0 for one without); raises for a file that is
// not a database.
long content_version(const std::filesystem::path& file);

// Writes the content version of its kind and the delivered hashes into a file a
// builder has just made (before it is renamed into place).
void stamp_shipped_file(const std::filesystem::path& file, std::string_view file_name);

struct FileUpgrade {
    enum class Action { Current, Copied, Replaced, Upgraded, NeedsSetUp, Failed };
    std::string file;
    Action action = Action::Current;
    long from_version = 0;
    long to_version = 0;
    long rows_added = 0;
    long rows_updated = 0;
    long rows_kept = 0;     // rows keeping a value of the user's where the new version differs
    long fields_added = 0;
    std::string failure;

    // One line for the user: "stars.mdb: upgraded from version 0 to 1: ...".
    std::string summary() const;
};

struct FolderUpgrade {
    std::vector<FileUpgrade> files;
    std::filesystem::path backup_folder;  // empty when no file needed a copy

    // True when a file was copied, replaced, upgraded, or could not be.
    bool anything_to_say() const;
    // The lines of the files that changed or failed, and where the copies are.
    std::string summary() const;
};

// Merges the shipped file into `file` (both of the kind `rule` describes) when the
// shipped file's version is higher; the file stays as it was on any failure.
FileUpgrade upgrade_reference_file(const std::filesystem::path& file, const std::filesystem::path& shipped,
                                   const ReferenceFileRule& rule);

// Upgrades every reference database of the data folder from the shipped folder (the
// files a build delivers). With `copy_missing` a file the data folder lacks is copied
// in (the set-up); without it, it is left for the start-up's missing-file message.
// The files users edit are copied into one backup folder before any is merged.
FolderUpgrade upgrade_data_folder(const std::filesystem::path& data_folder,
                                  const std::filesystem::path& shipped_folder, const LocalDateTime& now,
                                  bool copy_missing);

}  // namespace velmorak
