#pragma once
// A copy, for a backup, of a database file that another program switched to SQLite's
// write-ahead mode (`PRAGMA journal_mode = WAL`): its commits lie in the log beside it
// ("X-wal", with its index "X-shm") until a checkpoint puts them into the file, so the file's
// bytes alone may lack them. The copy holds what SQLite gives a reader: every transaction
// committed to the file or its log and none uncommitted, as one file in SQLite's rollback
// mode that needs nothing beside it, which a user puts back as any other copy.
//
// With the log and its index beside the file, SQLite reads the two through a read-only
// connection that keeps the index read-only too (`readonly_shm`) and may make or delete no
// file beside it, and its online backup writes the copy from that one read: a program writing
// the file meanwhile, or killed, leaves its committed state; another program's checkpoint
// waits for the read. The file, its log and the log's index stay byte for byte: a read-only
// connection writes no index, checkpoints nothing and removes nothing.
//
// Where SQLite would have to make the log or its index to read the file (none lies beside it:
// the other program closed it, or was killed in its exclusive locking mode, which keeps no
// index), no program is writing it: the file and any log are copied as they lie into the
// backup's folder, found unchanged (or changed in their times alone and found alike again,
// read_copy.h: detail::copy_stands_for) and locked by no other process once copied, and
// SQLite puts the log's commits into the copy there.

#include <filesystem>
#include <string>

namespace velmorak::db {

// Whether SQLite reads `file` through a write-ahead log: its header marks write-ahead mode,
// or a log lies beside it (SQLite reads one that does, whatever the header says).
bool in_write_ahead_mode(const std::string& file);

// Makes the new file `copy` hold `file` as a reader gets it (above); nothing beside `file`
// is made or written. False, nothing left at `copy`, where SQLite reads no database in it.
// Raises, with nothing left at `copy`: the layer's error for a file another program holds
// locked past the one wait of the user's action (3260, a lock), for a file or log changed as
// they were copied (detail::WrittenAsRead), and for a log SQLite could not read without
// writing beside the file (3043); std::system_error where the copy cannot be read or
// written (its system error: no room, an input/output error).
bool copy_write_ahead_file(const std::string& file, const std::filesystem::path& copy);

}  // namespace velmorak::db
