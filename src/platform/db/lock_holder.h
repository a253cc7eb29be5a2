#pragma once
// Which other program holds a lock on a file, where the system tells it (Linux lists every
// lock in /proc/locks with the process holding it, and names a process's program in
// /proc/PID/comm): for the messages saying a database is locked by another program.

#include <optional>
#include <string>

namespace velmorak::db {

struct LockHolder {
    long pid = 0;
    std::string program;  // "" where the system does not name it
};

// A process other than this one holding a lock (fcntl, flock) on the file; nullopt where
// none is listed or the system keeps no such list.
std::optional<LockHolder> lock_holder(const std::string& path);

// How a message names it: "another program (sqlite3, process 4242)", or "another program"
// where the system does not tell which.
std::string locking_program_text(const std::string& path);

}  // namespace velmorak::db
