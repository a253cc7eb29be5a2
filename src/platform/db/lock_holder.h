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
    bool this_process = false;
};

// A process holding a lock (fcntl, flock) on the file: another process where one does,
// else this one (another connection of the program itself, as ORGANISE EVENTS holds a file
// while it moves events); nullopt where none is listed or the system keeps no such list.
std::optional<LockHolder> lock_holder(const std::string& path);

// How a message names it: "another program (sqlite3, process 4242)", "another program"
// where the system does not tell which, or, for this process's own lock, "VELMORAK itself
// (another of its windows, which is writing to the file)": never another program.
std::string locking_program_text(const std::string& path);

}  // namespace velmorak::db
