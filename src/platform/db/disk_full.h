#pragma once
// Whether a failed write of SQLite met a full disk. SQLite says so (SQLITE_FULL) only where
// the system refused a write for want of room (ENOSPC); a file grown past what the system
// allows it (EFBIG: a file-size limit, the file system's largest file), a quota (EDQUOT)
// or a file system that finds no room only as the data is synced (delayed allocation) is
// reported as an input/output error. Such an error is a full disk when the system's error
// of the failed call says so.

#include <sqlite3.h>

namespace velmorak::db {

// Whether a system error is a disk (or a file) with no room left.
bool is_no_room(int system_error);

// Whether the failure SQLite just reported on `db` was a disk with no room: by the system's
// error SQLite kept, the one each file of the connection last met, or `last_errno` (the
// errno the failed call left, taken before anything else ran).
bool disk_found_full(sqlite3* db, int last_errno);

}  // namespace velmorak::db
