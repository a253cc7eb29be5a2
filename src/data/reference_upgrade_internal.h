#pragma once
// What the files of the reference databases' upgrade share among themselves, not for
// other callers (they include data/reference_upgrade.h): SQLite as any client uses it
// (reference_upgrade_sqlite.cpp), the progress report, the file's fitness
// (reference_file_fitness.cpp), the merge of one file (reference_upgrade_merge.cpp), the
// backup copies and working files (reference_upgrade_backups.cpp) and the words a failure
// is said in (reference_upgrade_messages.cpp). The steps of a whole upgrade are in
// reference_upgrade.cpp.

#include "data/reference_upgrade.h"
#include "platform/db/journal_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak::upgrade {

// ---- SQLite as any client uses it ------------------------------------------------------
// The upgrade changes tables (new fields), which the record-set layer does not offer, so it
// works on the files as plain SQLite, as another program would; the layer gives keys to the
// rows it adds the next time it reads a table. It knows the layer's own names, which the
// design fixes: columns, tables and indexes named "velmorak_...", the row id column, and
// the two tables describing the layer's tables and indexes.

inline constexpr const char* kRowColumn = "velmorak_row_id";
inline constexpr const char* kTablesMeta = "velmorak_tables";
inline constexpr const char* kIndexesMeta = "velmorak_indexes";

constexpr char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lower(std::string_view text);
bool iequals(std::string_view a, std::string_view b);
bool is_layer_name(std::string_view name);
// A name as SQL quotes it.
std::string quote(std::string_view identifier);
inline std::string q(std::string_view identifier) { return quote(identifier); }

// A refusal of SQLite: its result code, the system's error where it met no room (ENOSPC,
// EDQUOT, EFBIG: db::no_room_found; one found only as the file was synced is reported as an
// input/output error), 0 otherwise, and SQLite's own words without the statement.
struct SqliteFailure : std::runtime_error {
    SqliteFailure(int code, const std::string& text, int no_room = 0)
        : std::runtime_error(text), code(code), no_room(no_room) {}
    int code;
    int no_room;
};

[[noreturn]] void fail(sqlite3* db, std::string_view statement);

void exec(sqlite3* db, const std::string& sql);

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            fail(db, sql);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return *this;
    }
    Statement& bind_null(int i) { return check(sqlite3_bind_null(stmt_, i)); }
    Statement& bind(int i, std::int64_t v) { return check(sqlite3_bind_int64(stmt_, i, v)); }
    Statement& bind(int i, double v) { return check(sqlite3_bind_double(stmt_, i, v)); }
    Statement& bind(int i, std::string_view v) {
        return check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    Statement& bind_blob(int i, std::string_view v) {
        return check(sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, sqlite3_sql(stmt_));
        return false;
    }
    void run() { step(); }
    sqlite3_stmt* get() const { return stmt_; }

    int column_type(int c) const { return sqlite3_column_type(stmt_, c); }
    std::int64_t column_int(int c) const { return sqlite3_column_int64(stmt_, c); }
    double column_double(int c) const { return sqlite3_column_double(stmt_, c); }
    std::string column_text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
    }
    std::string column_bytes(int c) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c))) : std::string();
    }

private:
    Statement& check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "bind");
        return *this;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// A connection of the upgrade's own, which knows the layer's text collation. A hot rollback
// journal beside the file is settled before SQLite sees it, as the program's own openings
// settle it (db::settle_hot_journal; `notes`: what the program keeps of the data file, asked
// and told as a database opening asks and tells them).
class Connection {
public:
    explicit Connection(const std::filesystem::path& path, int flags = SQLITE_OPEN_READWRITE,
                        const db::FileNotes& notes = {});
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    // The hot journal met as the file was opened, and what became of it.
    const std::optional<db::JournalMet>& journal_met() const { return journal_met_; }

private:
    sqlite3* db_ = nullptr;
    std::optional<db::JournalMet> journal_met_;
};

bool has_table(sqlite3* db, std::string_view schema, std::string_view table);
// The tables of a schema but the layer's own, in the order they were made.
std::vector<std::string> user_tables(sqlite3* db, std::string_view schema);

struct Column {
    std::string name;
    std::string type;
};
std::vector<Column> columns_of(sqlite3* db, std::string_view schema, std::string_view table);

// The encoding of a database file's text as SQLite names it ("UTF-8", "UTF-16le", ...).
std::string text_encoding(const std::filesystem::path& file);

// Copies a database into a new file whose text is UTF-8, through SQLite's statements (it
// attaches files of one encoding only, and a file keeps its encoding for life): its page
// size, vacuum mode, versions, tables with their rows and row ids, the counters of their
// row ids, the planner's statistics, and its indexes, triggers and views.
void copy_as_utf8(const std::filesystem::path& from, const std::filesystem::path& to);

void set_version(sqlite3* db, std::string_view schema, long version);
long read_version(sqlite3* db, std::string_view schema);

// ---- The rules (reference_file_rules.cpp) -----------------------------------------------

const UpgradeTableRule* table_rule(const ReferenceFileRule& rule, std::string_view table);

// ---- The progress report ----------------------------------------------------------------

// Tells the progress report what the upgrade works on, and every few rows how far it is.
struct ProgressTracker {
    const UpgradeProgressReport* report = nullptr;
    UpgradeProgress state;

    void tell() const {
        if (report && *report) (*report)(state);
    }
    void step(std::string_view file, std::string_view step, long rows_total = 0) {
        state = UpgradeProgress{std::string(file), std::string(step), 0, rows_total};
        tell();
    }
    void rows(long n) {
        const long before = state.rows_done;
        state.rows_done += n;
        if (state.rows_done / 500 != before / 500 || state.rows_done == state.rows_total) tell();
    }
};

// ---- The file's fitness (reference_file_fitness.cpp) ------------------------------------

// Why a file cannot be read, in the system's words ("permission denied"); "" when it can.
std::string why_unreadable(const std::filesystem::path& file);

// What SQLite's refusal says of the file's damage, in plain words ("" when the refusal is
// not for damage): one that is no database, damaged table definitions, damaged pages.
std::string damage_of(const SqliteFailure& error);

// Whether a file a user edits can be merged; raises SqliteFailure for a failure that is
// not the file's (a locked file, a disk error).
FileFitness check_file(const std::filesystem::path& file, const ReferenceFileRule& rule);

// ---- The merge of one file (reference_upgrade_merge.cpp) --------------------------------

// A file is upgraded when the delivered one is of a later version, or, for a file users
// edit, of the same version with other delivered contents.
bool needs_upgrade(const std::filesystem::path& file, const std::filesystem::path& shipped,
                   const ReferenceFileRule& rule, long from, long to);

// Merges the shipped file into a working copy of `file` and renames the copy over it,
// once the versions have been read, the upgrade found needed and the file found fit.
FileUpgrade apply_upgrade(const std::filesystem::path& file, const std::filesystem::path& shipped,
                          const ReferenceFileRule& rule, long from_version, long to_version, ProgressTracker& progress);

// ---- Backup copies and working files (reference_upgrade_backups.cpp) --------------------

// The data file of a name in the data folder, its name matched ignoring case as the
// databases open it; the path as named when no file matches.
std::filesystem::path data_file_in(const std::filesystem::path& data_folder, std::string_view name);

// A working file's name: the file's own name, what the working file is for, and the id
// of the process making it, so that no other process takes it for its own.
std::filesystem::path working_name(const std::filesystem::path& file, std::string_view what);

// Writes the folder holding `file` to the disk and never raises: returns why it could not be
// written ("" when it was), for a result that reports the failure in words.
std::string why_folder_not_synced(const std::filesystem::path& file);

// Removes the working files an upgrade that ended part-way left in the data folder (only
// what the upgrade writes there) and returns their names.
std::vector<std::string> remove_leftovers(const std::filesystem::path& data_folder);

// Copies `from` to `to` through a working name beside `to`; returns why the rename could
// not be written to the disk ("" when it was).
std::string copy_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

// The record of the backup an upgrade made, kept in the data folder until the upgrade has
// ended: a start killed part-way leaves it, and the next start names the folder and, for
// files not changed since, takes its copies rather than making more.
struct BackupRecord {
    std::string folder;
    std::map<std::string, std::string> files;  // name -> its size and time of change when copied
};
std::string file_stamp(const std::filesystem::path& file);
// What stands at the record's name: the record (of the form write_backup_record writes, and
// nothing else), or a file of another form, which is the user's: never taken for the
// record, written over or removed, and named.
struct BackupRecordFile {
    std::optional<BackupRecord> record;
    bool of_another_form = false;
};
inline constexpr std::string_view kBackupRecordOfAnotherForm =
    "a file that is not VELMORAK's record stands at its name, \"upgrade backup.txt\"";
BackupRecordFile read_backup_record_file(const std::filesystem::path& data_folder);
std::optional<BackupRecord> read_backup_record(const std::filesystem::path& data_folder);
void write_backup_record(const std::filesystem::path& data_folder, const BackupRecord& record);
// Returns why the data folder could not be written to the disk once the record was
// removed ("" when it was, or when there was no record to remove).
std::string remove_backup_record(const std::filesystem::path& data_folder);

// The backup folders of the data folder, newest first.
std::vector<std::filesystem::path> backup_folders_newest_first(const std::filesystem::path& data_folder);

// The newest backup folder holding a copy of each file named that is byte for byte the
// file as it is now; empty when the newest one holding the first file does not.
std::filesystem::path backup_of_files_as_they_are(const std::vector<std::filesystem::path>& folders,
                                                  const std::filesystem::path& data_folder,
                                                  const std::vector<std::string>& names);

// ---- Words (reference_upgrade_messages.cpp) ---------------------------------------------

// Why an upgrade step failed, in the words of the message: no room (a full disk, a quota, the
// file-size limit: db::no_room_text), an input/output error or a refused write said as such,
// SQLite's own text otherwise. A lock another program holds on `file` (the file the step
// works on, where the caller knows it) names that program.
std::string plain_failure(const std::exception& error, const std::filesystem::path& file = {});
// Names as a sentence lists them: "option.mdb", "option.mdb and place.mdb", "a, b and c".
std::string names_listed(const std::vector<std::string>& names);

}  // namespace velmorak::upgrade
