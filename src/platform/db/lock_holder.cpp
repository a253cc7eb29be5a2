#include "platform/db/lock_holder.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velmorak::db {

std::optional<LockHolder> lock_holder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // A line of /proc/locks: "1: POSIX  ADVISORY  WRITE 4242 08:01:1234567 0 EOF", the file
    // named by its device (major and minor, in hexadecimal) and inode; a waiter's line has
    // "->" after the number.
    std::ifstream locks("/proc/locks");
    std::string line;
    std::optional<LockHolder> own;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        fields >> number >> kind;
        if (kind == "->") continue;
        fields >> mode >> access >> pid >> file;
        if (!fields || pid <= 0) continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
        if (inode != static_cast<unsigned long long>(st.st_ino) || major != ::major(st.st_dev) ||
            minor != ::minor(st.st_dev))
            continue;
        if (pid == static_cast<long>(::getpid())) {
            own = LockHolder{pid, {}, true};
            continue;
        }
        LockHolder holder{pid, {}, false};
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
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
