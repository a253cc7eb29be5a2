#pragma once
// Bringing the reference databases of a data folder up to the versions a build of the
// program delivers. Each file carries its content version (SQLite's `user_version`;
// 0 for a file made before versions were written). A delivered ("shipped") file also
// carries, per row and field, a hash of the value it was delivered with (table
// `velmorak_shipped`), so a later upgrade can tell a value the user changed from the
// delivered one. The files users edit (option, star and place databases) are merged
// field by field: a field still holding its delivered value takes the new one, a field
// the user changed keeps the user's value, rows the user added stay, rows the user
// deleted are not brought back, and new tables, fields and rows are added. A file made
// before delivered values were written is judged by the rows its version delivered,
// which the build knows (`ReferenceFileRule::rows_known_since`); where they are not
// known, a row the file lacks is added and named in the summary. Each file is checked
// (SQLite's integrity check, then its tables and their key fields) before it is merged:
// a damaged file or one of another kind is left as it is. The delivered hashes a file
// holds are never trusted to match its rows: a row without them is the user's. A place
// the new version files under another key (its region renamed) is followed by its
// GeoNames id, the user's edits and deletion with it, also where another record of its
// name took its place (the delivered file names which replaced which). The pure reference files
// (tabulated bodies) are replaced whole. Every merge runs on a copy that is checked, written to the disk and
// renamed over the file when complete, so an interrupted upgrade leaves the old file as
// it was; the files merged are first copied into a backup folder of the form the
// program's backup makes, and so are the damaged ones, as they are: they still hold the
// user's entries, and the message says to move them aside, never to delete them. A
// damaged delivered file nobody edits is copied as it is too, and replaced. Something
// other than a file where a file goes (a folder, a named pipe) is never opened: the upgrade
// goes on as when the file is missing.

#include "data/entry_window_model.h"
#include "data/reference_file_rules.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmorak {

// The record of the backup an upgrade made, kept in the data folder until the upgrade has
// ended (see upgrade_data_folder).
inline constexpr const char* kUpgradeBackupRecord = "upgrade backup.txt";

// The content version a file carries (0 for one without); raises for a file that is
// not a database.
long content_version(const std::filesystem::path& file);

// Writes the content version of its kind and the delivered hashes into a file a
// builder has just made (before it is renamed into place).
void stamp_shipped_file(const std::filesystem::path& file, std::string_view file_name);

// Writes into a file a builder has just made the identities (the field a rule names as
// the identity of a row across versions: a place's GeoNames id) of records an earlier
// file may hold that this one no longer does, each with the identity of the record that
// took its place (a twin of the same name and region). The upgrade follows a user's row
// from the former record to the new one, the user's edits and deletion with it, as it
// follows a row whose key changed. Kept in a table of the program's own
// (`velmorak_replaced_identities`), which no window reads.
void write_replaced_identities(const std::filesystem::path& file,
                               const std::vector<std::pair<long long, long long>>& replaced);

struct FileUpgrade {
    // Damaged and Foreign: the file was found unfit before anything was written and is
    // left as it is.
    // InTheWay: something other than a file (a folder, a named pipe) stands at the
    // file's name, so the set-up could not copy the file there; it is left as it is.
    enum class Action { Current, Copied, Replaced, Upgraded, NeedsSetUp, Damaged, Foreign, Failed, InTheWay };
    std::string file;
    Action action = Action::Current;
    long from_version = 0;
    long to_version = 0;
    // Whether the file was found due an upgrade before anything else was found of it: an
    // unfit file that was not (damaged at the current version, or too damaged to tell) is
    // never said to be "not upgraded".
    bool upgrade_due = false;
    long rows_added = 0;
    long rows_updated = 0;
    long rows_kept = 0;     // rows keeping a value of the user's where the new version differs
    // Delivered rows the new version no longer delivers (a place under a region's former
    // name) that the user left as delivered: removed.
    long rows_removed = 0;
    long fields_added = 0;
    // Delivered rows the file lacked where the rows its version delivered are not known
    // (the user may have deleted them): named, as they were added.
    std::vector<std::string> rows_added_back;
    long rows_added_back_count = 0;
    // The encoding the file's text was stored in where it was not UTF-8 (a file another
    // program wrote as UTF-16): the upgraded file's text is UTF-8, as delivered.
    std::string text_was;
    std::string failure;  // in plain words: why the file was not upgraded, or is unfit
    // A delivered file nobody edits that was replaced because it was damaged: what was
    // wrong with it.
    std::string damage;
    // An unfit file of the kinds users edit (Damaged, Foreign), or a damaged delivered file
    // (Replaced with its damage, or Damaged when it could not be kept): the backup folder
    // holding a copy of it as it is ("" when none could be made, and why in copy_failure);
    // for the kinds users edit also the newest backup folder holding a sound copy of it
    // ("" when none does).
    std::string kept_in;
    std::string copy_failure;
    std::string last_sound_copy;
    // A damaged file that is empty or all zero bytes: nothing of the user's is in it.
    bool holds_nothing = false;

    // One line for the user: "stars.mdb: upgraded from version 0 to 1: ...".
    std::string summary() const;
    // For an unfit file of the kinds users edit: what to do with it, and what not.
    std::string unfit_advice() const;
    // True when the file could not be upgraded (unfit, or a step failed).
    bool failed() const;
    // True for a damaged file that was not due an upgrade (or too damaged to tell).
    bool damaged_only() const;
};

struct FolderUpgrade {
    std::vector<FileUpgrade> files;
    std::filesystem::path backup_folder;  // empty when no file needed a copy
    // The backup folder of an earlier upgrade that ended part-way, when its copies did not
    // serve this one.
    std::filesystem::path earlier_backup_folder;
    // The files an earlier upgrade that ended part-way (killed, or failed on another file)
    // had upgraded before it ended.
    std::vector<std::string> upgraded_earlier;
    // The unfinished folders of earlier backups, stopped part-way, that the backup removed;
    // the backup folders of earlier backups stopped as they ended, which hold every copy;
    // and the folders of an unfinished backup's name without its mark that hold copies of
    // data files only (see BackupResult).
    std::vector<std::string> removed_unfinished;
    std::vector<std::string> finished_earlier;
    std::vector<std::string> unmarked_unfinished;
    // The working files of an earlier upgrade that ended part-way, removed.
    std::vector<std::string> removed_working_files;
    // A file of the backup record's name that is not of the record's form (a user's text,
    // other bytes): never taken for the record nor removed, it is named; while it stands
    // there no record can be written, so no file users edit is upgraded.
    bool backup_record_of_another_form = false;
    // Each hot rollback journal beside a data file that the upgrade's opening did not leave to
    // SQLite alone, whatever became of it (moved aside, rolled back apart from the file and put
    // at the name, or the file kept as it lay): what the user is told of it
    // (db::journal_met_text).
    std::vector<std::string> journals_met;
    // Where saving the data folder to the disk failed after the upgrade had changed it (a
    // backup folder named, the record of its backup removed): one sentence each.
    std::vector<std::string> folder_not_on_disk;

    // True when a file was copied, replaced, upgraded, or could not be.
    bool anything_to_say() const;
    // The lines of the files that changed or failed, then the closing lines.
    std::string summary() const;
    // What an upgrade stopped part-way had done, and where the copies are: one line each.
    std::string closing_lines() const;
};

// Whether a file users edit can be merged: Action::Current when it can; Damaged (it does
// not open as a database or fails SQLite's check of its contents), Foreign (it lacks a
// table of its kind or a table's key fields) or NeedsSetUp (a layout the set-up builds
// again), with why in plain words.
struct FileFitness {
    FileUpgrade::Action action = FileUpgrade::Action::Current;
    std::string why;
};
FileFitness check_reference_file(const std::filesystem::path& file, const ReferenceFileRule& rule);

// What a file of the kinds users edit holds of the user's, as a message says it ("the
// places you added or corrected").
std::string user_entries_of(std::string_view file_name);

// Whether a file holds nothing: no byte, or every byte zero (false for what is no file).
bool holds_nothing(const std::filesystem::path& file);

namespace upgrade {
// Why a file is no whole database by its size alone, as a message says it: "it is empty",
// "every byte of it is zero", "it is cut short: 50 bytes are left of it" (shorter than its
// header, or than the pages its header counts), "it cannot be read (...)". "" otherwise.
std::string size_fault(const std::filesystem::path& file);
}  // namespace upgrade

// Keeps a copy of a damaged file of the data folder as it is: in the newest backup folder
// holding it when that holds these bytes already (so a file damaged since is copied once,
// not at every start), else in a new backup folder of the backup's form. The folder's
// name, or "" and why no copy could be made.
struct KeptCopy {
    std::string folder;
    std::string failure;
    // A new backup folder made whole whose name could not be written to the disk: why.
    std::string not_on_disk;
};
KeptCopy keep_copy_of_damaged_file(const std::filesystem::path& data_folder, std::string_view file_name,
                                   const LocalDateTime& now);

// The sentence of a message saying where a damaged file was kept as it is, or why no copy
// of it could be made ("" when neither is known).
std::string kept_copy_text(const std::string& kept_in, const std::string& copy_failure);

// A delivered file nobody edits (outer3.mdb, asteroid.mdb) found damaged (`damage`, in
// plain words) when the start-up opens it: a copy of it is kept as it is, and the
// delivered file of the shipped folder takes its place. Replaced, with where the copy is
// (kept_in); or Damaged, the file left as it was, with why it was not replaced in
// copy_failure (no delivered file, no copy kept, or the replacement failed).
FileUpgrade replace_damaged_delivered_file(const std::filesystem::path& data_folder,
                                           const std::filesystem::path& shipped_folder, std::string_view file_name,
                                           const std::string& damage, const LocalDateTime& now);

// The newest backup folder of the data folder ("backup Y M D  h m s", as the backup and
// the upgrade make them) that holds a sound copy of the file users edit: one found fit
// for an upgrade, and not the file's bytes as they are now (the copy kept of a file found
// damaged is no sound copy of it). "" when none does.
std::string last_sound_backup(const std::filesystem::path& data_folder, std::string_view file_name);

// The sentence of a message naming that folder, or saying that there is none.
std::string last_sound_copy_text(const std::string& backup_folder);

// What the upgrade is working on, for a window showing its progress: the file, and the
// rows of the delivered file merged so far out of all of them (0 of 0 while the file is
// checked or copied).
inline constexpr const char* kUpgradeDone = "done";
struct UpgradeProgress {
    std::string file;
    // "checking", "backing up" (`file` names every file copied: "option.mdb and
    // place.mdb"), "merging", "saving" (the merged copy written to the disk and put in the
    // file's place), "replacing", and kUpgradeDone once at the end of an upgrade that
    // reported any step.
    std::string step;
    long rows_done = 0;
    long rows_total = 0;
};
using UpgradeProgressReport = std::function<void(const UpgradeProgress&)>;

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
                                  bool copy_missing, const UpgradeProgressReport& progress = {});

}  // namespace velmorak
