#pragma once
// The reference databases delivered with the program: the place database, the
// tabulated outer planets and asteroids, and the star catalogue with the fixed points.
// Each is opened once at start-up from the data folder and its record sets are kept
// open for the whole run (a backup closes and reopens them).

#include "core/tabulated_bodies.h"
#include "data/reference_upgrade.h"
#include "data/row_faults.h"
#include "platform/db/recordset.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmorak {

class Messages;

inline constexpr std::string_view kPlaceDatabaseFile = "place.mdb";
inline constexpr std::string_view kOuter3DatabaseFile = "outer3.mdb";
inline constexpr std::string_view kAsteroidDatabaseFile = "asteroid.mdb";
inline constexpr std::string_view kStarsDatabaseFile = "stars.mdb";

struct ReferenceDatabases {
    std::shared_ptr<db::Database> place_database;
    std::unique_ptr<db::Recordset> places_recordset;
    std::unique_ptr<db::Recordset> countries_recordset;
    std::unique_ptr<db::Recordset> time_changes_recordset;
    std::unique_ptr<db::Recordset> number_of_countries_recordset;
    // The index in use on places_recordset as the place window names it.
    std::string places_index;

    std::shared_ptr<db::Database> outer3_database;
    std::unique_ptr<db::Recordset> outer3_recordset;

    std::shared_ptr<db::Database> asteroid_database;
    std::unique_ptr<db::Recordset> asteroids_recordset;
    std::unique_ptr<db::Recordset> chiron_recordset;
    // The three tables the interpolations read, tied to the record sets above and read
    // into memory on first use.
    TabulatedTables tabulated_tables;

    std::shared_ptr<db::Database> stars_database;
    std::unique_ptr<db::Recordset> stars_recordset;
    std::unique_ptr<db::Recordset> fixed_points_recordset;

    // Rows of these files another program left a value in that their readers cannot take,
    // each told once.
    RowFaults faults;

    // The folder of the files the program's build delivers (see upgrade_reference_databases),
    // from which a damaged file nobody edits is replaced as it is opened; empty for none.
    std::filesystem::path shipped_folder;

    // Closes every record set and database (before a backup copies the files).
    void close();
};

// Brings the data folder's reference databases up to those of the shipped folder (the
// files the program's build delivers; see data/reference_upgrade.h) before they are
// opened, and says in one message what it upgraded or could not. Quiet when every
// file is current or there is no shipped folder.
// The message's title says what happened: every file upgraded, none, or some; a file
// that could not be upgraded makes it a warning. `progress` is told what the upgrade is
// working on while it runs.
void upgrade_reference_databases(Messages& messages, const std::filesystem::path& data_folder,
                                 const std::filesystem::path& shipped_folder,
                                 const UpgradeProgressReport& progress = {});
inline constexpr std::string_view kReferenceUpgradeTitle = "VELMORAK - DATA FILES UPGRADED";
inline constexpr std::string_view kReferenceNotUpgradedTitle = "VELMORAK - DATA FILES NOT UPGRADED";
inline constexpr std::string_view kReferencePartlyUpgradedTitle = "VELMORAK - SOME DATA FILES NOT UPGRADED";
// A damaged file that was not due an upgrade or was replaced by the delivered one, and no
// file that failed an upgrade.
inline constexpr std::string_view kReferenceDamagedTitle = "VELMORAK - DAMAGED DATA FILES";
// A sound delivered file nobody edits that held a value no calculation can use (another
// program's), replaced by the delivered one.
inline constexpr std::string_view kValuesReplacedTitle = "VELMORAK - DATA FILE REPLACED";
// Every file current: only what an upgrade or backup stopped part-way left was cleared or
// found, or a file of the backup record's name is not the record.
inline constexpr std::string_view kReferenceFolderTitle = "VELMORAK - DATA FOLDER";

// The data folder file path of a reference database.
std::string data_file_path(std::string_view data_folder, std::string_view file_name);

// Each file is checked whole only when it may have changed: the data folder's record of
// checks (data/file_checks.h) says when it is as a check last found it sound. A file another
// program holds locked, met at any step (its check, its opening, what the start reads of it),
// ends the program with the lock's words (locked_reference_database_text), the file as it is.
//
// Opens "place.mdb" with its four tables. A file missing from the data folder gets the
// message of require_reference_file; one that is no database or is damaged (SQLite's
// quick check) is copied as it is into a backup folder (once: not while the newest backup
// folder holding it holds it so) and named with the copy and what to do, and the program
// ends; any other failure (a missing table) shows the QZ5 fatal message
// ("Fatal Error in OPEN TIME CHANGE") and ends the program.
void open_time_change(ReferenceDatabases& databases, Messages& messages,
                      std::string_view data_folder);

// Open "outer3.mdb", "asteroid.mdb" and "stars.mdb". A file missing from the data folder
// shows a message naming the file and the command that builds it and ends the program.
// The two tabulated databases are checked first (SQLite's quick check, their tables and
// day-number index, at least five records equally spaced from the first day to the
// last): a damaged one holds nothing of the user's, so it is kept as it is in a backup
// folder and replaced by the delivered file of `databases.shipped_folder`, which is
// checked in its turn, and a message says so; where it cannot be replaced it is named
// with the command that builds it again, and the program ends: the calculations would
// otherwise leave bodies out of every chart or stop at the first. A damaged star
// database is named as open_time_change names the place database. Any other failure of
// the star database (a missing table or index) passes to the caller as a RuntimeError
// naming the file.
void open_outer3_database(ReferenceDatabases& databases, Messages& messages,
                          std::string_view data_folder);
void open_asteroid_database(ReferenceDatabases& databases, Messages& messages,
                            std::string_view data_folder);
void open_stars_database(ReferenceDatabases& databases, Messages& messages,
                         std::string_view data_folder);

// Runs what the start reads of a star or place file it checked whole and opened (the star
// catalogue, the fixed points' sigils): damage met there (another program cut the file
// short since its check) ends the program as the check's finding would, the file kept in a
// backup folder and named; another program's lock ends it with the lock's words; any other
// failure passes to the caller.
void read_checked_reference_file(Messages& messages, std::string_view data_folder, std::string_view file_name,
                                 const std::function<void()>& read);

// Ends the program with the message below when a reference database the start-up
// needs is not in the data folder (option.mdb, place.mdb, outer3.mdb, asteroid.mdb,
// stars.mdb), something other than a file stands at its name (a folder, a named pipe),
// or the program may not read it (its permissions, another user's file), which it names
// and leaves as it is; returns its path otherwise.
std::string require_reference_file(Messages& messages, std::string_view data_folder, std::string_view file_name);

// What the start says of a reference database another program holds locked: "The star
// database "stars.mdb" in the data folder D cannot be opened: it is locked by another program
// (sqlite3, process 42), which is writing to it: VELMORAK cannot read it while the other
// program holds it." (locked_database_text). The start then ends: for place.mdb and
// option.mdb with their fatal messages (QZ5, QZ1), for the others in a box titled
// kDatabaseNotAFileTitle with the error's number; never as damage, nor a run-time error.
std::string locked_reference_database_text(std::string_view file_name, std::string_view data_folder);
// What the user may do about it, said after those words.
inline constexpr std::string_view kLockedReferenceAdvice =
    "End the other program, or let it finish, then start VELMORAK again.";

// The text of the message shown when a reference database is missing, and when something
// other than a file (`what`: "a folder", ...) stands at its name.
std::string missing_database_text(std::string_view file_name, std::string_view data_folder);
std::string in_the_way_text(std::string_view file_name, std::string_view data_folder, std::string_view what);
// The text of the message shown when the program may not read it, with the system's
// reason ("permission denied"); titled kDatabaseNotAFileTitle.
std::string unreadable_database_text(std::string_view file_name, std::string_view data_folder, std::string_view why);
inline constexpr std::string_view kMissingDatabaseTitle = "VELMORAK - DATABASE MISSING";
// Something other than a file stands at the database's name.
inline constexpr std::string_view kDatabaseNotAFileTitle = "VELMORAK - DATABASE CANNOT BE OPENED";

// What the start-up found of a damaged reference database: what is wrong, and for a file
// users edit the backup folder holding a copy of it as it is (or why none could be made),
// the newest holding a sound copy, and whether it holds nothing at all.
struct DamagedDatabase {
    std::string fault;
    std::string kept_in;
    std::string copy_failure;
    std::string last_sound_backup;
    bool holds_nothing = false;
};
// The text of the message shown when one is damaged: what is wrong, and how it is built
// again; for a file users edit, where it was kept, to move it aside rather than delete it
// (it still holds their entries, unless it holds nothing), and the backup folder holding
// its last sound copy.
std::string damaged_database_text(std::string_view file_name, std::string_view data_folder,
                                  const DamagedDatabase& damaged);
inline constexpr std::string_view kDamagedDatabaseTitle = "VELMORAK - DATABASE DAMAGED";

// Where the program keeps files of its own in the data folder (the record of checked
// files, the record of an upgrade's backup) and something other than a file stands there, says in one message what stands where and what the
// program does without the file; it never opens, writes over or removes what it names.
// Quiet otherwise.
void tell_what_stands_in_place_of_own_files(Messages& messages, const std::filesystem::path& data_folder);

}  // namespace velmorak
