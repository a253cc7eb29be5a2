#pragma once
// One transaction over two database files, for moving records from one file to
// another without ever losing or doubling one: the records are added through the
// record sets of the receiving database and removed from the other file here, and
// both changes commit together or not at all.
//
// The other file is attached to the receiving database's connection for the life of
// the object (SQLite's ATTACH). With the rollback journal these files use, SQLite
// commits the two files atomically: a crash or a killed process before the commit
// leaves both as they were, and the next opening of either rolls its journal back.
// While the transaction is open the connection keeps its changes in memory (no cache
// spill), so another connection may still read the other file record by record until
// the commit; hold() keeps every other writer out of it from the start.

#include "platform/db/journal_check.h"
#include "platform/db/recordset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmorak::db {

class TwoFileTransaction {
public:
    // Begins a transaction on `database`. When `other_path` names another file than
    // `database`'s, that file is attached first; when it names the same file, the
    // removals work on `database` itself. A missing file raises 3024.
    TwoFileTransaction(Database& database, const std::string& other_path);
    // Rolls back unless committed, then detaches the other file.
    ~TwoFileTransaction();
    TwoFileTransaction(const TwoFileTransaction&) = delete;
    TwoFileTransaction& operator=(const TwoFileTransaction&) = delete;

    // Takes the other file's write lock now, through its table `table`: from here to the
    // end of the transaction no other connection or program writes that file, so what is
    // read of it meanwhile (on any connection) stays as read until the records are
    // removed. Changes nothing. A table the file does not hold raises 3011; a file another
    // program is writing, 3260 naming the file, once the connection's wait is over.
    void hold(const std::string& table);

    // Removes the record of the other file that a bookmark (taken from a record set
    // on that file) names. A bookmark of another file (a copy of it among them), of a
    // table the file does not hold, of a table made anew since, or of a record already
    // gone raises 3159, naming the file and what was met.
    void delete_record(const Bookmark& mark);

    // Commits the changes to both files as one.
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A commit over two files writes a super-journal next to the receiving file; a process
// killed during the commit may leave it behind, and SQLite removes it only when both files
// are opened again. A file of `folder` is such a super-journal only where all of it is as
// SQLite makes one: the name SQLite gives it (the receiving file's name, "-mj", six
// hexadecimal digits in capitals, 9 and two more), a database file of that name in the
// folder, and nothing in it but the full paths of journals ("...-journal"), each ended by a
// zero byte; any other file, however its name reads, is the user's and stays as it is. This
// opens every database a super-journal of `folder` names that still has its journal (rolling
// that journal back), then deletes each super-journal no journal names any more. One still
// named by a journal (a file locked by another program) is left: deleting it would commit
// half a transaction. So is one a process holds open to write (a commit between writing it
// and naming it in the journals), or of which the system does not tell it (lock_holder.h:
// open_to_write_anywhere), and every one of a folder whose lock (data_folder_lock.h) another
// process holds; the clean-up runs under the folder's lock, the one this process holds or
// one it takes for the while. A journal named that cannot be dealt with (something other
// than a file at its name, which SQLite would wait on were it a named pipe; no room for the
// copies of a rollback apart; a folder that cannot be written) keeps its super-journal, and
// is told.
//
// What the clean-up did and met, for its caller to tell (super_journals_told).
struct SuperJournalsCleared {
    std::vector<std::string> removed;  // the names of the super-journals deleted
    // Database files a super-journal named whose journal was settled apart from SQLite's own
    // rollback (journal_check.h: undone in a copy, the file as it lay kept beside it; set
    // aside), with what was met, its copies not told yet.
    std::vector<std::pair<std::string, JournalMet>> settled;
    // Super-journals left as they are because a journal they name could not be dealt with:
    // the super-journal's path, and why (the opening's words, naming the journal).
    std::vector<std::pair<std::string, std::string>> left;
};
SuperJournalsCleared remove_stale_super_journals(const std::filesystem::path& folder);

// What the user is told of a clean-up, one text for each file settled (journal_met_text, its
// copies given their own names first: journal_met_told) and each super-journal left, with
// why; none where it met nothing to tell. Told once: the copies then have their own names.
std::vector<std::string> super_journals_told(SuperJournalsCleared& cleared);

}  // namespace velmorak::db
