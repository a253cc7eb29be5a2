#pragma once
// Copying, moving and deleting events between any two event tables, in the same or
// in different events databases and folders: the work behind the window "MOVE/COPY
// EVENTS FROM ONE TABLE TO ANOTHER".
//
// Each side of the window names a folder, an events database file and a table. The
// transfers open the sides' databases on connections of their own, so the program's
// active events table stays as it is while they work. Every operation is one
// transaction: a move adds the event to the destination and deletes it from the source
// together (across two files as one transaction over both, holding the source's write
// lock from before it reads the event, so what it deletes is what it copied), and a copy
// or move of a whole table either transfers every event it can or, on a failure or a
// cancel, leaves both tables as they were. After any failure the outcome is read back
// from the files before it is told: an error reported after a commit that was final
// counts as done, with the events it moved or deleted (so the program remembers where
// the moved ones went). An event whose surname, first name, event and version the
// destination holds already stays where it is and is counted; the destination keeps its
// own. An event chosen from a list is taken only while its record holds the event its
// line names (surname, first name, event and version), as a save checks: the same event
// with other fields saved since goes, a record that holds another event stays. A line
// read from another file than the side's names an event that is looked up by its name in
// the side's table. Deleting all deletes every event the table holds, in one unit.
//
// Each file is checked whole when a transfer first opens it, as the start-up checks the
// events database: one that fails the check does not open, and is named, before anything is
// written to either file. Given the data folder, its record of checks (FileChecks) spares
// the check of a file a check found sound and that is unchanged since, as every opening of
// the event store is spared it. A file another program holds locked does not open either, and is
// named with that program, reading or writing as its lock says; so is one it locks later,
// at whatever step meets the lock (a list read, a transfer's reading, writing or commit, a
// deletion): SQLite writes nothing of a commit until it holds every file it writes, so both
// files are as they were.
//
// A copy carries fields 1 to 53 as they are, a field without a value as the text that
// stands for it when an event is loaded (so the copy reads the same in either table),
// and F_options as "NOTUSED".

#include "platform/db/recordset.h"
#include "platform/db/two_file_transaction.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmorak {

struct TransferSide {
    std::string db_path;   // the folder, ending in the separator
    std::string db_name;   // the file name
    std::string db_table;  // the table
    // A side counts as chosen when it names a folder, a file and a table.
    bool chosen() const { return !db_path.empty() && !db_name.empty() && !db_table.empty(); }
    std::string file() const { return db_path + db_name; }
};

// True when both sides name the same table of the same file (the file found as the
// program finds it, table names compared ignoring case, as the database does).
bool same_table(const TransferSide& a, const TransferSide& b);

enum class TransferOutcome {
    done,
    duplicate,             // one event: the destination holds one of that name
    source_database,       // the source's database did not open (where the reason is known, a file
                           // that fails its check or one another program holds locked, `failure`
                           // says it, naming the file)
    source_table,          // ... its table did not open
    source_event,          // the chosen event is gone from the source (or, for a line without a
                           // bookmark, no event of its name is there)
    source_changed,        // its record holds another event than its line names: nothing is copied,
                           // moved or deleted
    destination_database,  // the destination's database did not open (`failure` as for the source's)
    destination_table,     // ... its table did not open (e.g. deleted meanwhile)
    failed,                // the database refused (a field too narrow, a read-only file ...)
    cancelled,             // the user cancelled a whole-table run
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::done;
    long transferred = 0;  // events copied, moved or deleted
    // Events left in the source: the destination holds their names.
    long kept_back = 0;
    // The database's description of a failure, or why a side's file did not open.
    std::string failure;
    std::vector<std::string> deleted;  // the bookmarks of the events deleted from the source
    // An error the files reported after the changes were final (e.g. the disk failing
    // as the folder was written after the commit): the outcome above was read back
    // from the files, and the change was made.
    std::string error_after_commit;
    // A failure after which the files could not be read to tell what was done.
    bool outcome_unknown = false;
};

// One line of a side's list: "surname, first name, event, version" and its record. A
// line without a bookmark (one of a list read from another file than the side names)
// leads to the event of its name in the side's table.
struct TransferLine {
    std::string text;
    db::Bookmark bookmark;
    bool by_name() const { return bookmark.table.empty(); }
};

struct SideEvents {
    TransferOutcome outcome = TransferOutcome::done;  // done, source_database or source_table
    // Why the database did not open where that is known (a file that failed its check, or a
    // lock another program holds on it), naming the file.
    std::string failure;
    std::vector<TransferLine> lines;                  // in the order of surname, first name, event, version
};

// Told after each event of a whole-table run (done so far, all); false cancels the run.
using TransferProgress = std::function<bool(long done, long total)>;

class EventTransfer {
public:
    // `checks_folder`: the data folder whose record of checks spares the whole check of a
    // file unchanged since one found it sound; none: every file is checked whole.
    explicit EventTransfer(std::string checks_folder = {}) : checks_folder_(std::move(checks_folder)) {}

    // The event tables of a side's database; nullopt when it does not open (`why`, where
    // given, gets the reason where it is known, naming the file: damage, or the program that
    // holds it locked).
    std::optional<std::vector<std::string>> tables(const TransferSide& side, std::string* why = nullptr);
    // The events of a side's table.
    SideEvents events(const TransferSide& side);

    // Copy or move the event of a line of the source's list, only while its record still
    // holds the event the line names (source_changed otherwise; source_event where the
    // record, or for a line without a bookmark an event of its name, is not there): checked
    // in the transaction that copies it, which for a move holds the source's write lock
    // until the event is deleted.
    TransferResult copy_event(const TransferSide& from, const TransferLine& event, const TransferSide& to);
    TransferResult move_event(const TransferSide& from, const TransferLine& event, const TransferSide& to);
    // Deletes the event of a line of the side's list, only while its record still holds
    // the event the line names: checked in the unit that deletes it.
    TransferResult delete_event(const TransferSide& side, const TransferLine& line);

    TransferResult copy_all(const TransferSide& from, const TransferSide& to, const TransferProgress& progress = {});
    TransferResult move_all(const TransferSide& from, const TransferSide& to, const TransferProgress& progress = {});
    // Deletes every event of the side's table, read and deleted in one unit that holds
    // the file's write lock from before the reading: the table is empty afterwards.
    TransferResult delete_all(const TransferSide& side);
    // Deletes `table` of the side's database with all its events; a database that does not
    // open is source_database, its reason told as for the other operations.
    TransferResult delete_table(const TransferSide& side, const std::string& table);

    // Lets go of every database opened so far.
    void close();

    // What opening a side met that the user is told, once (db::super_journals_told): in the
    // side's folder, unfinished saves the clean-up of a killed move's super-journal undid
    // apart from their files (and where the files as they lay are kept), and super-journals
    // it left with why (a named pipe where a journal they name goes, among them).
    std::vector<std::string> take_told();

    // Called with each database as it is opened (for tests that make a file refuse).
    std::function<void(db::Database&, const TransferSide&)> on_open;

private:
    struct Opened;
    // The side's database, opened and checked on first use; nullptr when it does not
    // open, or fails its check, or another program holds it locked (then `why` gets the
    // failure naming the file, and the program holding it).
    std::shared_ptr<db::Database> database(const TransferSide& side, std::string* why = nullptr);
    Opened open(const TransferSide& side, bool source);
    // One event (`event`) or every event of the source's table.
    TransferResult transfer(const TransferSide& from, const TransferLine* event, const TransferSide& to,
                            bool move, const TransferProgress& progress);

    // Checks a file whole, as the record of checks asks (every time without one).
    void check(const std::string& path, const std::function<void()>& check_whole) const;

    std::string checks_folder_;
    std::map<std::string, std::shared_ptr<db::Database>> databases_;  // by the file found
    db::SuperJournalsCleared cleared_;  // not told yet
};

}  // namespace velmorak
