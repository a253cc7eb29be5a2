#pragma once
// Whether a rollback journal beside a database file was made for that file, told before
// SQLite sees it. SQLite rolls a hot journal's pages into whatever file lies at its name:
// a save killed part-way leaves "X-journal", and a backup copy put back at "X" before the
// next opening would take the pages of another state of the file and become a mix of two.
//
// The journal's header keeps the page size and the size in pages the file had when the
// journal was begun, and its records the pages as they were; the first page's image holds
// the file's change counter then (bytes 24..27). A commit writes the first page first, with
// the counter raised by one, so the file a hot journal was made for holds the counter of
// the image, or that one plus one, and, while it holds the image's counter, the image
// itself as its first page. A journal without the first page (a transaction whose cache
// spilled before its commit) was made for a file whose first page it did not change: its
// size in pages as the header keeps it; and no file older than the program last saw at the
// name (`LastSeen`, kept by the caller) is it. Nor is a file put at the name since the program
// last saw the file there (another inode, or one born since) that was born after the
// journal, where the file system keeps birth times: a file cannot have been written by a
// save begun before it existed.
//
// A journal that another connection is writing (a lock on the file's RESERVED byte, in
// any process: /proc/locks) is not hot and is left alone, as is one that is not a
// journal's form (SQLite plays nothing back from it). A journal found not to be the
// file's is renamed "<journal>.not-of-this-file-<date and time>" with its bytes, and the
// file is opened as it is.

#include <cstdint>
#include <optional>
#include <string>

namespace velmorak::db {

// What the program last knew of a file at a name: its device, inode and change counter,
// and when it saw it so (0: not known). A file born after that time is another file, even
// at the same inode (a file removed and a copy put at its name may be given the inode
// number it freed).
struct LastSeen {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t change_counter = 0;
    std::int64_t seen_ns = 0;
};

// A journal moved aside: its name, the name it has now, and why it is not the file's.
struct JournalSetAside {
    std::string journal;
    std::string kept_as;
    std::string why;
};

// Why the journal at `journal` was not made for the database file `database`, or "" when
// it may have been (or is no hot journal: empty, live, not of a journal's form).
std::string journal_not_of_file(const std::string& database, const std::string& journal,
                                const std::optional<LastSeen>& last_seen = std::nullopt);

// Before `database` is opened: a journal beside it (where SQLite looks: the path with
// links resolved, "-journal") that was not made for it is moved aside; what was moved, or
// nullopt. A journal that cannot be moved is left (SQLite then rolls it back as before).
std::optional<JournalSetAside> set_aside_journal_of_another_file(const std::string& database,
                                                                 const std::optional<LastSeen>& last_seen = std::nullopt);

// What the user is told of a journal set aside: the file, the journal, why, and where its
// bytes are.
std::string journal_set_aside_text(const std::string& database, const JournalSetAside& aside);

}  // namespace velmorak::db
