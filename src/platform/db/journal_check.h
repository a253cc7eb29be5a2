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
// size in pages as the header keeps it; and no file older than a check last found at the
// same inode (`LastChecked`) is it. A journal these prove another file's is renamed
// "<journal>.not-of-this-file-<date and time>" with its bytes, and the file is opened as it is.
//
// A journal they do not prove another file's is rolled back. Where the file at the name is
// the program's own, SQLite rolls it back at the opening, as every SQLite client does, with
// nothing kept and nothing said. The program's own file is the one it last had there
// (`FileHad`: device, inode and birth time, noted before the program's first write to it and
// whenever it put a file there itself, before it did) and that nothing wrote since the save
// stopped: its status-change time, which a write, a copy over it, a `touch` or a new link
// moves and no copy tool carries over, is no later than the journal's last change (its last
// write, or the beginning of the save's last write of the file or the end of its last sync,
// which the program's connections mark on it: disk_full.h), or than the moment the program
// put the file at the name, by more than one write takes, with room to spare
// (`kOwnSaveSpanNs`; a backup is put back by a person, later).
// Any other file at the name (a copy written over the file, moved or put back, the folder
// copied away and back, a file with nothing noted) is decided without touching it: the file
// as it lies is copied byte for byte beside itself ("X.before-rollback-<date and time>",
// written under a name ending ".unfinished-PID", renamed when whole to one ending ".untold-PID"
// and given its own name once the opening's message is taken (the first free one after it,
// "-2" ..., where another file took it meanwhile), so that a copy no message
// named, its opening stopped part-way, is named by a later opening; one such copy for an
// unfinished save: a copy whole from an earlier opening, byte for byte the file as it lies,
// serves again), the journal is rolled back into a working copy of the file and of the
// journal ("X.rolling-back-PID"), and the working copy is checked whole (`PRAGMA
// integrity_check`). Only then is anything put at the name, with one rename: the result,
// noted as the program's own file before the rename, unless it is damaged and the file as it
// lay (judged on its copy) is sound, in which case the file is left at the name and the
// journal moved aside with its bytes. A journal rolled back twice gives the same file, so a
// kill at any step leaves at the name either the file as it lay with its journal, or the
// result, which the next opening knows as the program's own. Before the rename the file at
// the name must still be as it lay when it was copied, and no other process may hold a lock
// on it: else nothing is renamed (another program may have rolled the journal back and
// written since). A check that ends in an error (a lock, an input/output error, no memory) is
// no verdict: nothing is renamed, and the opening is refused saying why. Where there is no
// room for the copies (a full disk, a quota, a file-size limit), nothing is touched: the file
// and its journal stay as they are and the opening is refused, saying which of the three it
// met and how much room the copies need. Where the folder, the file or the journal cannot be
// written (a file system mounted read-only, as ext4 remounts itself after a disk error; their
// permissions), nothing is touched either and the opening is refused saying so: the save
// cannot be undone yet, and is undone by the first opening that can write them. Unfinished
// and working copies of processes that have ended are removed at every opening of the file
// (files of those exact names and contents only), and whole copies no message named yet
// are named. Nothing reads the order in which files were made: a copy's birth time is the
// time of the copying.
//
// A journal that another connection is writing (a lock on the file's RESERVED byte, in
// any process: /proc/locks) is not hot and is left alone, as is one that is not a
// journal's form (SQLite plays nothing back from it). Something other than a file where the
// journal goes (a named pipe, which SQLite would wait on as it opens it to read it; a folder;
// a link leading to one), or where the write-ahead log goes (which SQLite opens as the file's
// log whatever its header says), refuses the opening, naming it, with nothing touched.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmorak::db {

// A file the program had at a name: its device, inode and birth time (0 where the file
// system keeps none). Compared for equality only: a file made later at the same place,
// even given the freed inode number, has another birth time.
struct FileHad {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t birth = 0;
    // Where the program itself put the file at the name (a rollback's result, an upgrade's
    // file, a delivered file put back): when, noted before it did; 0 otherwise.
    std::int64_t put_ns = 0;
    bool operator==(const FileHad&) const = default;
    // Whether the two are one file (device, inode and birth time).
    bool same_file(const FileHad& other) const {
        return device == other.device && inode == other.inode && birth == other.birth;
    }
};

// How much later than the journal's last change (or than the program's putting the file at
// its name) the file's status may have changed for the file to be the program's own: what one
// write of the file takes, with room to spare for a busy machine. A backup is put back by a
// person, later.
inline constexpr std::int64_t kOwnSaveSpanNs = 2'000'000'000;

// A file's change counter as a check last found the file sound, with its device and inode then.
struct LastChecked {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t change_counter = 0;
};

// What the program knows of the file at a name before it opens it.
struct LastSeen {
    std::optional<FileHad> had;          // the file it last had there
    std::optional<LastChecked> checked;  // the file as a check last found it
};

// Where the program keeps what it knows of the files it writes across its runs (the data
// folder's record of checks): asked before an opening, and told of the file opened for
// writing before anything is written to it. Empty functions: nothing known, nothing kept.
struct FileNotes {
    std::function<LastSeen(const std::string& path)> last_seen;
    std::function<void(const std::string& path, const FileHad& had)> note_had;
};

// The record of the files the program writes that every opening given no notes of its own
// asks and tells (the data folder's, kept from when the program has taken its data folder),
// so that no opening leaves it out. Empty until kept.
void keep_file_notes(FileNotes notes);
const FileNotes& file_notes();

// Notes the file now at `from` as the one the program puts at the name `at`, before it
// renames it there, with the time (FileHad::put_ns): a save killed before or after the rename
// is then known as the program's own. Nothing where the notes keep nothing.
void note_file_put(const std::string& at, const std::string& from, const FileNotes& notes = file_notes());

// What the program knew of a file at a name that it did not take as its own.
enum class NotOwn {
    nothing_noted,  // no note of a file at this name
    another_file,   // another file than the one it last had there (copied, moved or put back)
    written_since,  // the file it had, written after the save stopped (a copy written over it, a touch)
};

// A copy of a file as it lay, kept beside it by a rollback apart from it.
struct KeptCopy {
    std::string name;       // as the message names it: "X.before-rollback-<date and time>"
    std::uint64_t size = 0;
    std::string untold_as;  // its name until the message is taken ("....untold-PID"), "" where it has its own
};

// A hot journal met at an opening, and what became of it; or copies earlier openings kept
// that no message named.
struct JournalMet {
    enum class Outcome {
        set_aside,            // proved another file's: moved aside, the file opened as it is
        rolled_back,          // rolled back apart from the file, found sound, put at the name
        rolled_back_damaged,  // ... found damaged, as was the file as it lay: SQLite's rollback stands
        file_kept,            // ... found damaged, the file as it lay sound: left at the name, the journal moved aside
        copies_untold,        // no journal to settle: only copies_untold
    };
    Outcome outcome = Outcome::set_aside;
    NotOwn not_own = NotOwn::nothing_noted;  // why the file was not taken as the program's own (all but set_aside)
    std::int64_t changed_later_ns = 0;       // written_since: how much later than the save's last mark the file changed
    std::string journal;
    std::string kept_as;     // where the journal's bytes are now, where it was moved aside ("" otherwise)
    std::string why;         // why it is not the file's; the damage the check found
    std::string damage_as_it_lay;  // the check's words on the file as it lay, where it carries damage too
    std::string file_copy;   // the file as it lay before the rollback, byte for byte ("" where none is kept)
    std::uint64_t file_copy_size = 0;
    std::string file_copy_untold;  // its name until the message is taken ("" where it has its own)
    // Copies of the file as it lay that earlier openings kept, whose processes ended before a
    // message named them (an opening killed part-way).
    std::vector<KeptCopy> copies_untold;
};

// The file at a path now, as the program notes the files it has (device, inode, birth time).
FileHad file_had(const std::string& path);

// Why the journal at `journal` was not made for the database file `database`, or "" when
// it may have been (or is no hot journal: empty, live, not of a journal's form).
std::string journal_not_of_file(const std::string& database, const std::string& journal,
                                const LastSeen& last_seen = {});

// Why the file at `database` is not the program's own beside its journal (see above), from
// what is noted of it; nullopt where it is.
std::optional<NotOwn> not_own_file(const std::string& database, const std::string& journal, const LastSeen& last_seen);

// Before `database` is opened: leftovers of ended rollbacks beside it are removed, and a hot
// journal beside it (where SQLite looks: the path with links resolved, "-journal") is moved
// aside where it is proved another file's, left to SQLite's rollback at the opening where the
// file is the program's own, and rolled back apart from the file otherwise (see above), the
// result noted through `note_had` before it is put at the name. What was done, with the
// copies of ended processes no message named (a met of copies_untold alone where no journal
// was dealt with), or nullopt where nothing was (no hot journal, or the program's own file,
// and no such copy). Raises the layer's error (the file and the journal left as they were)
// where no verdict was reached, there is no room for the copies, the folder, the file or
// the journal cannot be written, or something other than a file stands where the journal or
// the write-ahead log goes.
std::optional<JournalMet> settle_hot_journal(const std::string& database, const LastSeen& last_seen,
                                             const std::function<void(const std::string&, const FileHad&)>& note_had = {});

// The same, asking and telling `notes` (by default the program's record).
std::optional<JournalMet> settle_hot_journal(const std::string& database, const FileNotes& notes = file_notes());

// Joins what a later try of one opening met (the file at the name changed as it was opened,
// see Database::open) to what an earlier try met: copies no message named that the earlier
// does not name already, or the later's journal in place of the earlier's.
void join_journal_met(std::optional<JournalMet>& met, JournalMet later);

// Gives each copy the opening kept, or found untold, its own name, as its message is about to
// be shown (Database::take_journal_met does it): a later opening names it no more. Where
// another file took that name meanwhile, the copy takes the first free one after it ("-2",
// "-3" ...), never the other file's; a copy that cannot be renamed at all keeps the name it
// has. The message gives the name the copy then has.
void journal_met_told(JournalMet& met);

// What the user is told of it: the file, the journal, what was done, and where the bytes
// that were kept are.
std::string journal_met_text(const std::string& database, const JournalMet& met);

// A copy at `copy` of a database file with a hot journal beside it, as the file's next
// opening gives it, made without touching the file or the journal: the two are copied
// ("<copy>-journal" for the journal's), found as they lay and held by no other process once
// copied, and the decision is made on the copies. A journal proved another file's (as above)
// is not rolled in: the copy holds the file as it lies. Any other is rolled back into the
// copy by SQLite and the result checked whole; where it is damaged and the file as it lies
// (copied again) is sound, the journal was another file's too, and the copy holds the file
// as it lies. Nothing but the copy is left.
struct JournalCopied {
    enum class Outcome {
        nothing_undone,  // the journal holds no page to put back (or the file is no database): the file as it lies
        rolled_back,     // the copy holds the file with the unfinished save undone
        not_of_file,     // the journal was not made for the file (why): the file as it lies
    };
    Outcome outcome = Outcome::nothing_undone;
    std::string journal;
    std::string why;
};

// nullopt where no journal lies beside the file (nothing copied). Raises, with nothing left at
// `copy`: the layer's error for a lock another process took on the file as it was copied
// (3260), for the file or the journal changed as they were copied (detail::WrittenAsRead),
// and for a journal not put back or a check with no verdict (3045); a copy's failure
// (std::system_error: no room, an input/output error).
std::optional<JournalCopied> copy_with_journal_rolled_back(const std::string& database,
                                                           const std::filesystem::path& copy,
                                                           const LastSeen& last_seen = {});

}  // namespace velmorak::db
