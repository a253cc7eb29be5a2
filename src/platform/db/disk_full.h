#pragma once
// Whether a failed write of SQLite met a full disk. SQLite says so (SQLITE_FULL) only where
// the system refused a write for want of room (ENOSPC); a file grown past what the system
// allows it (EFBIG: a file-size limit, the file system's largest file), a quota (EDQUOT)
// or a file system that finds no room only as the data is synced (delayed allocation) is
// reported as an input/output error. Such an error is a full disk when the system's error
// of the failed call says so.
//
// SQLite keeps that error on the file that met it; the error of a journal, or of the
// super-journal of a commit over two files, is gone with the journal when the commit
// fails. So the layer puts a thin shim under SQLite (the default file system, once per
// process) that notes, per thread, a write, sync or truncation of any file the system
// refused for want of room. It notes as well the last file SQLite could not open or make
// (a journal in a folder that may not be written, or with every descriptor the process may
// have in use), with the system's error, which SQLite's own error does not name.
//
// Under a file-size limit (`ulimit -f`) the shim refuses a save before it writes its file: a
// journal's sync is refused, as the limit refuses a write (EFBIG), where a page the journal
// keeps ends past the limit. Let through, the save would be refused part-way through the file
// and its rollback, which writes the same page back, too: the journal would stay hot beside a
// changed file, and every later read of it, which must roll it back first, would be refused.
//
// Nothing SQLite opens waits on a named pipe (a reader's opening of one waits for a writer):
// SQLite's Unix file system opens every file without waiting and refuses a pipe, and the shim
// refuses to open as a database, a journal or a log anything at the name that is not a file,
// noting the refusal (EINVAL) as it notes any other.
//
// The shim also sets a save's journal's modification time as each write of its file begins
// and as each sync of the journal or of its file ends, so that the journal tells when the
// save last wrote or synced: a file changed later than that by more than one write takes was
// changed after the save stopped (journal_check.h).

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace velmorak::db {

// Whether a system error is a disk (or a file) with no room left.
bool is_no_room(int system_error);

// The largest a file this process writes may grow (RLIMIT_FSIZE, `ulimit -f`); nullopt for
// no limit. The program ignores the signal a write past it sends, so the write fails (EFBIG).
std::optional<std::uint64_t> file_size_limit();

// A write the system refused for want of room, as every message of the program tells it
// within a sentence, by the system's error that refused it (is_no_room): "the disk quota of
// the user VELMORAK runs as is reached" (EDQUOT); "VELMORAK may write no file larger than
// 4,096 bytes (4.0 KB), the file-size limit it was started with (ulimit -f)" (EFBIG under
// that limit); else "the disk is full" (also a file as large as its file system takes). A
// full disk gives what the copies of a caller need, where it gives `needed`, and what is free
// on the disk of `folder`: "the disk is full: the copies need 72,351,744 bytes (69.0 MB),
// and 45,056 bytes (44.0 KB) are free".
std::string no_room_text(int system_error, std::uint64_t needed = 0, const std::string& folder = {});

// What is free on the disk of `folder`, as the words of a full disk end: ", and 45,056 bytes
// (44.0 KB) are free"; "" where the system does not say.
std::string free_room_text(const std::string& folder);

// A count as a message gives it, its thousands marked: "72,351,744".
std::string with_commas(std::uint64_t n);

// A number of bytes as a message gives it, and again, from 1,024 on, in KB, MB, GB or TB: the
// largest unit it reaches once rounded to a tenth. "512 bytes", "45,056 bytes (44.0 KB)",
// "1,048,575 bytes (1.0 MB)", "5,368,709,120 bytes (5.0 GB)", "1,099,511,627,776 bytes (1.0 TB)".
std::string bytes_text(std::uint64_t bytes);

// Puts the shim under every connection opened from here on; later calls do nothing. The
// layer calls it before it opens a database; a test's own shim calls it first, so its
// faults pass through this one.
void watch_for_full_disk();

// Forgets the thread's notes of a refused write and a refused opening: the layer calls it
// as each statement starts, so a note left by an error nobody asked about is not taken for
// the next one's.
void forget_refused_calls();

// A file SQLite could not open or make on this thread since the notes were last forgotten:
// its name, its kind (SQLITE_OPEN_MAIN_JOURNAL, SQLITE_OPEN_SUPER_JOURNAL, ...) and the
// system's error (EACCES for a folder that may not be written). The note is taken.
struct RefusedOpening {
    std::string name;
    int kind = 0;
    int system_error = 0;
};
std::optional<RefusedOpening> take_refused_opening();

// Whether the failure SQLite just reported on `db` was a disk with no room: by a write,
// sync or truncation of any file the shim saw refused for want of room on this thread
// (the note is taken), the system's error SQLite kept, the one each database file of the
// connection last met, or `last_errno` (the errno the failed call left, taken before
// anything else ran).
bool disk_found_full(sqlite3* db, int last_errno);

// The same, with the system's error that says which room was wanting (ENOSPC, EDQUOT,
// EFBIG), 0 where none was.
int no_room_found(sqlite3* db, int last_errno);

}  // namespace velmorak::db
