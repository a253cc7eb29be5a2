#include "platform/db/lock_holder.h"

#include "platform/db/file_systems.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velmorak::db {

std::vector<HeldLock> locks_held_listed(std::istream& locks, std::uint64_t device, std::uint64_t inode) {
    // A line of /proc/locks: "1: POSIX  ADVISORY  WRITE 4242 08:01:1234567 0 EOF", the file
    // named by its device (major and minor, in hexadecimal) and inode; a waiter's line has
    // "->" after the number.
    std::vector<HeldLock> held;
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
                        end == "EOF" ? ~0ull : std::strtoull(end.c_str(), nullptr, 10), access == "WRITE"});
    }
    return held;
}

bool names_an_ended_process(std::string_view digits) {
    // As std::to_string writes a pid_t: no sign, no leading zero, and no more digits than one takes.
    constexpr long kLargest = std::numeric_limits<pid_t>::max();
    if (digits.empty() || digits.size() > std::to_string(kLargest).size() || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long pid = std::stol(std::string(digits));
    if (pid > kLargest || pid == static_cast<long>(::getpid())) return false;
    // Asked of the system by the id alone: ended only where it knows no such process.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::vector<HeldLock> locks_held_on(std::uint64_t device, std::uint64_t inode) {
    std::ifstream locks("/proc/locks");
    return locks_held_listed(locks, device, inode);
}

OpenToWrite open_to_write_anywhere(const std::string& path) {
    // O_NONBLOCK: an open that would break another program's lease is refused instead of
    // waiting for it, and a named pipe opens without waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return OpenToWrite::unknown;
    OpenToWrite answer = OpenToWrite::unknown;
    struct stat st {};
    // A program that opens the file to write while the lease is held makes the system tell
    // the holder by a signal, SIGIO unless another is set, which would end this program:
    // SIGURG is ignored unless a program asks for it.
    // Only on a file system of a local kind does the system see every writer: through a network
    // share or a FUSE or overlay mount it grants the lease beside a writer on another machine or
    // below the mount, which it never sees.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && on_local_file_system(fd) &&
        ::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            answer = OpenToWrite::no;
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        } else if (errno == EAGAIN) {
            answer = OpenToWrite::yes;
        }
    }
    ::close(fd);
    return answer;
}

std::optional<LockHolder> lock_holder_listed(std::istream& locks, dev_t device, ino_t inode, long this_pid) {
    // Each process's locks as one: SQLite's writer holds a read lock beside its write lock.
    std::map<long, bool> writes_of;
    for (const HeldLock& lock : locks_held_listed(locks, device, inode))
        if (lock.pid > 0) writes_of[lock.pid] |= lock.writes;  // -1: an open file description's lock
    // Another process first, then a write lock, then the lowest process id.
    const auto rank = [this_pid](const std::pair<const long, bool>& held) {
        return std::tuple(held.first == this_pid, !held.second, held.first);
    };
    const auto chosen = std::min_element(writes_of.begin(), writes_of.end(),
                                         [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    if (chosen == writes_of.end()) return std::nullopt;
    return LockHolder{chosen->first, {}, chosen->first == this_pid, chosen->second};
}

std::optional<LockHolder> lock_holder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    std::ifstream locks("/proc/locks");
    std::optional<LockHolder> holder = lock_holder_listed(locks, st.st_dev, st.st_ino, static_cast<long>(::getpid()));
    if (holder && !holder->this_process) {
        std::ifstream comm("/proc/" + std::to_string(holder->pid) + "/comm");
        std::getline(comm, holder->program);
    }
    return holder;
}

namespace {

std::string holder_named(const std::optional<LockHolder>& holder) {
    if (!holder) return "another program";
    if (holder->this_process) return "VELMORAK itself (another of its windows)";
    return "another program (" + (holder->program.empty() ? std::string() : holder->program + ", ") + "process " +
           std::to_string(holder->pid) + ")";
}

}  // namespace

std::string locking_program_text(const std::string& path) { return holder_named(lock_holder(path)); }

std::string lock_holder_text(const std::string& path) {
    const std::optional<LockHolder> holder = lock_holder(path);
    if (!holder) return holder_named(holder);
    return holder_named(holder) + (holder->writes ? ", which is writing to it" : ", which is reading it");
}

}  // namespace velmorak::db
