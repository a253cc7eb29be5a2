#include "platform/db/disk_full.h"

#include <cerrno>

namespace velmorak::db {

bool is_no_room(int system_error) { return system_error == ENOSPC || system_error == EDQUOT || system_error == EFBIG; }

bool disk_found_full(sqlite3* db, int last_errno) {
    if (is_no_room(last_errno)) return true;
    if (db == nullptr) return false;
    if (is_no_room(sqlite3_system_errno(db))) return true;
    // Each database file of the connection keeps the error of its last failed call.
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
        int file_error = 0;
        if (sqlite3_file_control(db, schema, SQLITE_FCNTL_LAST_ERRNO, &file_error) == SQLITE_OK && is_no_room(file_error))
            return true;
    }
    return false;
}

}  // namespace velmorak::db
