// Watches of database files through one inotify descriptor of the process (see file_watch.h).

#include "platform/db/file_watch.h"

#include "platform/db/file_systems.h"
#include "platform/db/recordset.h"

#include <atomic>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

std::atomic<bool> watching_allowed{true};

}  // namespace

void set_file_watching(bool on) { watching_allowed.store(on); }

namespace detail {

namespace {

// Everything that changes a file's bytes or its place: writes and truncations (IN_MODIFY),
// times or permissions set (IN_ATTRIB), the file moved or removed.
constexpr std::uint32_t kWatched = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

struct WatchEntry {
    std::uint64_t serial = 0;
    int users = 0;
    std::uint64_t reports = 0;
    bool ended = false;  // the system ended the watch (the file removed)
};

// The process's inotify descriptor and its watches by descriptor number. Reports are read
// whenever a watch is asked, into a count for each watch.
struct Watches {
    std::mutex mutex;
    int fd = -1;
    bool unavailable = false;
    std::uint64_t last_serial = 0;
    std::map<int, WatchEntry> entries;

    pid_t owner = 0;  // the process that made the descriptor

    // A process forked from the one that made the descriptor shares its queue of reports:
    // reading them would take them from that process. It makes its own, and its
    // connections' watches count as ended (their files written).
    void follow_fork() {
        if (fd < 0 || owner == ::getpid()) return;
        ::close(fd);
        fd = -1;
        entries.clear();
    }

    bool open_descriptor() {
        if (fd >= 0) return true;
        if (unavailable) return false;
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        owner = ::getpid();
        unavailable = fd < 0;
        return fd >= 0;
    }

    // The entry of a watch as the reports so far leave it; nullptr where the watch is gone
    // (released, ended and its number given to another, or dropped in a forked process).
    const WatchEntry* reported(int wd, std::uint64_t serial) {
        follow_fork();
        read_reports();
        const auto it = entries.find(wd);
        return it != entries.end() && it->second.serial == serial ? &it->second : nullptr;
    }

    void read_reports() {
        if (fd < 0) return;
        alignas(struct inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return;  // nothing more (EAGAIN)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    // Reports were lost: every watched file counts as written.
                    for (auto& [wd, entry] : entries) ++entry.reports;
                    continue;
                }
                const auto it = entries.find(event->wd);
                if (it == entries.end()) continue;
                ++it->second.reports;
                if (event->mask & IN_IGNORED) it->second.ended = true;
            }
        }
    }
};

Watches& watches() {
    static Watches* all = new Watches;  // used by connections destroyed as the process ends
    return *all;
}

}  // namespace

bool FileWatch::start(const std::string& path, std::uint64_t device, std::uint64_t inode) {
    release();
    if (!watching_allowed.load() || !on_local_file_system(path)) return false;
    Watches& all = watches();
    const std::lock_guard lock(all.mutex);
    all.follow_fork();
    if (!all.open_descriptor()) return false;
    all.read_reports();
    const int wd = ::inotify_add_watch(all.fd, path.c_str(), kWatched);
    if (wd < 0) return false;
    WatchEntry& entry = all.entries[wd];
    if (entry.ended) entry = WatchEntry{};  // a number the system gave an ended watch before
    if (entry.serial == 0) entry.serial = ++all.last_serial;
    ++entry.users;
    wd_ = wd;
    serial_ = entry.serial;
    // The watch is on the file the path led to as it was added: the file meant only where
    // the path still leads there (else another file was put at the name meanwhile).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != device ||
        static_cast<std::uint64_t>(st.st_ino) != inode) {
        serial_ = 0;
        if (--entry.users == 0) {
            ::inotify_rm_watch(all.fd, wd);
            all.entries.erase(wd);
        }
        wd_ = -1;
        return false;
    }
    device_ = device;
    inode_ = inode;
    seen_ = entry.reports;
    return true;
}

void FileWatch::mark_seen() {
    if (serial_ == 0) return;
    Watches& all = watches();
    const std::lock_guard lock(all.mutex);
    if (const WatchEntry* entry = all.reported(wd_, serial_)) seen_ = entry->reports;
}

bool FileWatch::written_since_seen() {
    if (serial_ == 0) return true;
    Watches& all = watches();
    const std::lock_guard lock(all.mutex);
    const WatchEntry* entry = all.reported(wd_, serial_);
    return !entry || entry->ended || entry->reports != seen_;
}

void FileWatch::release() {
    if (serial_ == 0) return;
    Watches& all = watches();
    const std::lock_guard lock(all.mutex);
    all.follow_fork();
    if (const auto it = all.entries.find(wd_); it != all.entries.end() && it->second.serial == serial_ &&
                                               --it->second.users == 0) {
        if (!it->second.ended) ::inotify_rm_watch(all.fd, wd_);
        all.entries.erase(it);
    }
    serial_ = 0;
    wd_ = -1;
}

}  // namespace detail
}  // namespace velmorak::db
