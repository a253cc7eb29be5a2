#include "platform/db/lock_holder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velmorak::db {

std::vector<HeldLock> locks_held_on(std::uint64_t device, std::uint64_t inode) {
    // A line of /proc/locks: "1: POSIX  ADVISORY  WRITE 4242 08:01:1234567 0 EOF", the file
    // named by its device (major and minor, in hexadecimal) and inode; a waiter's line has
    // "->" after the number.
    std::vector<HeldLock> held;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file, start, end;
        long pid = 0;
        fields >> number >> kind;
        if (kind == "->") continue;
        fields >> mode >> access >> pid >> file >> start >> end;
        if (!fields) continue;
        unsigned major = 0, minor = 0;
        unsigned long long on = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &on) != 3) continue;
        if (on != inode || major != ::major(device) || minor != ::minor(device)) continue;
        held.push_back({pid, std::strtoull(start.c_str(), nullptr, 10),
                        end == "EOF" ? ~0ull : std::strtoull(end.c_str(), nullptr, 10)});
    }
    return held;
}

std::optional<LockHolder> lock_holder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    std::optional<LockHolder> own;
    for (const HeldLock& lock : locks_held_on(st.st_dev, st.st_ino)) {
        if (lock.pid <= 0) continue;
        if (lock.pid == static_cast<long>(::getpid())) {
            own = LockHolder{lock.pid, {}, true};
            continue;
        }
        LockHolder holder{lock.pid, {}, false};
        std::ifstream comm("/proc/" + std::to_string(lock.pid) + "/comm");
        std::getline(comm, holder.program);
        return holder;
    }
    return own;
}

std::string locking_program_text(const std::string& path) {
    const std::optional<LockHolder> holder = lock_holder(path);
    if (!holder) return "another program";
    if (holder->this_process) return "VELMORAK itself (another of its windows, which is writing to the file)";
    return "another program (" + (holder->program.empty() ? std::string() : holder->program + ", ") + "process " +
           std::to_string(holder->pid) + ")";
}

}  // namespace velmorak::db
