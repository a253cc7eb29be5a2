#pragma once
// What happens to a rollback journal beside a database file before the file is opened.
// SQLite rolls a hot journal's pages into whatever file lies at its name: a save killed
// part-way leaves "X-journal", and a copy put at "X" before the next opening (a backup put
// back, the folder copied away and back) takes the journal's pages whether or not it is the
// file they were taken from.
//
// The journal's header keeps the page size and the size in pages the file had when the
// journal was begun, and its records the pages as they were; the first page's image holds
// the file's change counter then (bytes 24..27). A commit writes the first page first, with
// the counter raised by one, so the file a hot journal was made for holds the counter of
// the image, or that one plus one, and, while it holds the image's counter, the image
// itself as its first page. A journal without the first page (a transaction whose cache
// spilled before its commit) was made for a file whose first page it did not change: its
// size in pages as the header keeps it; and no file older than the program last saw at the
// same inode (`LastSeen`, kept by the caller) is it. A journal these prove another file's is
// renamed "<journal>.not-of-this-file-<date and time>" with its bytes, and the file is
// opened as it is.
//
// A journal they do not prove another file's is rolled back by SQLite. Where the file is not
// exactly the one the program last saw at the name (another device or inode, another change
// counter, or nothing noted), the file as it lies is first copied byte for byte beside
// itself ("X.before-rollback-<date and time>", synced, as is the journal's copy), then
// rolled back, and the result checked whole on a fresh connection (`PRAGMA
// integrity_check`): a sound file is kept; a damaged one is replaced by the copy (written
// under a temporary name, synced and renamed over it) and the journal kept aside with its
// bytes. Nothing reads the order in which files were made: a copy's birth time is the time
// of the copying.
//
// A journal that another connection is writing (a lock on the file's RESERVED byte, in
// any process: /proc/locks) is not hot and is left alone, as is one that is not a
// journal's form (SQLite plays nothing back from it).

#include <cstdint>
#include <optional>
#include <string>

namespace velmorak::db {

// What the program last knew of a file at a name: its device, inode and change counter.
struct LastSeen {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t change_counter = 0;
};

// A hot journal met at an opening, and what became of it.
struct JournalSetAside {
    enum class Outcome {
        set_aside,    // proved another file's: moved aside, the file opened as it is
        rolled_back,  // rolled back into a file that was then found sound
        put_back,     // rolled back into a file then found damaged: the file put back as it lay
    };
    Outcome outcome = Outcome::set_aside;
    std::string journal;
    std::string kept_as;    // where the journal's bytes are now ("" once rolled back into a sound file)
    std::string why;        // why it is not the file's, or the damage the check found
    std::string file_copy;  // the file as it lay before the rollback, byte for byte ("" where none was made)
};

// Why the journal at `journal` was not made for the database file `database`, or "" when
// it may have been (or is no hot journal: empty, live, not of a journal's form).
std::string journal_not_of_file(const std::string& database, const std::string& journal,
                                const std::optional<LastSeen>& last_seen = std::nullopt);

// Before `database` is opened: a hot journal beside it (where SQLite looks: the path with
// links resolved, "-journal") is moved aside where it is proved another file's, or rolled
// back as above; what was done, or nullopt where nothing was to do (no hot journal, or the
// file exactly as last seen, left to SQLite's own rollback at the opening). A journal that
// cannot be moved is left. Raises the layer's error, leaving the file and the journal as
// they were, where the copy cannot be written or SQLite cannot roll the journal back.
std::optional<JournalSetAside> set_aside_journal_of_another_file(const std::string& database,
                                                                 const std::optional<LastSeen>& last_seen = std::nullopt);

// What the user is told of it: the file, the journal, what was done, and where the bytes
// that were kept are.
std::string journal_set_aside_text(const std::string& database, const JournalSetAside& aside);

}  // namespace velmorak::db
