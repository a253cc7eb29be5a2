#pragma once
// Which other program holds a lock on a file, where the system tells it (Linux lists every
// lock in /proc/locks with the process holding it, and names a process's program in
// /proc/PID/comm): for the messages saying a database is locked by another program. And
// whether any process holds a file open to write, asked of the file itself (a read lease):
// never by a look at every process's descriptors, which waits on every file system another
// process has a file open on (one that does not answer holds the look for good) and costs
// as much as the machine has descriptors.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace velmorak::db {

// A lock the system lists as held (not waited for) on a file: the process holding it (-1 for
// the lock of an open file description, whose process the system does not name) and the
// bytes it covers, from and to (the end of the file as the largest number).
struct HeldLock {
    long pid = 0;
    unsigned long long from = 0, to = 0;
    bool writes = false;  // a write (exclusive) lock, not a read (shared) one
};

// Every lock held on the file of this device and inode (fcntl, flock, open file
// descriptions); none where the system keeps no list.
std::vector<HeldLock> locks_held_on(std::uint64_t device, std::uint64_t inode);

// The same, read from a list of /proc/locks' form.
std::vector<HeldLock> locks_held_listed(std::istream& locks, std::uint64_t device, std::uint64_t inode);

// Whether any process holds the file at `path` open to write, this one included, as the
// system tells it of the file itself: a read lease (fcntl F_SETLEASE, F_RDLCK) is granted only
// where no descriptor anywhere has the file open to write. Asked this way the answer costs the
// same however many processes and descriptors the machine has, and never looks at another
// process's files (a file system that does not answer would hold a look there for good).
// `unknown` where the system will not say: not a regular file, not this user's file (a lease
// needs its owner), a file system that takes no leases, leases switched off, and a file system
// not of a local kind (file_systems.h: a network share, a FUSE or overlay mount), whose writers
// on another machine or below the mount the lease does not see. The lease is
// given back at once; a program opening the file to write meanwhile waits for no more than
// that. The descriptor it opens is closed again, which drops this process's own locks on the
// file: never ask it of a file this process holds a connection on.
enum class OpenToWrite { no, yes, unknown };
OpenToWrite open_to_write_anywhere(const std::string& path);

// Whether `digits` are a process id as the program writes one into a name (digits alone, the
// first not 0, within a process id's range) of a process that no longer runs (the system
// answers that none has that id): never this process's, nor one the system will not tell of.
bool names_an_ended_process(std::string_view digits);

struct LockHolder {
    long pid = 0;
    std::string program;  // "" where the system does not name it
    bool this_process = false;
    bool writes = false;  // one of its locks on the file is a write lock: it is writing to it
};

// A process holding a lock (fcntl, flock) on the file: another process where one does,
// else this one (another connection of the program itself, as ORGANISE EVENTS holds a file
// while it moves events); nullopt where none is listed or the system keeps no such list.
std::optional<LockHolder> lock_holder(const std::string& path);

// The holder lock_holder names among the locks of a list of /proc/locks' form on the file
// of `device` and `inode`, `this_pid` being this process (the program's name not read):
// another process before this one, of those a holder of a write lock before one of a read
// lock, and of holders alike the lowest process id; a process writes where any of its locks
// on the file does. The system promises no order of its list, so the order of the lines
// decides nothing. A process waiting for a lock holds none, and a lock of an open file
// description (listed with the process -1) names nobody.
std::optional<LockHolder> lock_holder_listed(std::istream& locks, dev_t device, ino_t inode, long this_pid);

// How a message names the holder: "another program (sqlite3, process 4242)", "another
// program" where the system does not tell which, or, for this process's own lock, "VELMORAK
// itself (another of its windows)": never another program.
std::string locking_program_text(const std::string& path);

// The holder named as locking_program_text names it, with what its lock says it does to the
// file: "another program (sqlite3, process 4242), which is reading it", "VELMORAK itself
// (another of its windows), which is writing to it"; "another program" alone where the system
// does not tell which.
std::string lock_holder_text(const std::string& path);

}  // namespace velmorak::db
