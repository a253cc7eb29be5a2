// The local kinds of file system, the question whether two paths lead to one file, and whether
// two files hold the same bytes read afresh (see file_systems.h).

#include "platform/db/file_systems.h"

#include "platform/db/lock_holder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace velmorak::db {

namespace {

std::atomic<std::uint64_t> file_system_type_seen{0};

// File systems whose every write passes through this machine's kernel (statfs's f_type).
// Network file systems, FUSE and overlay mounts, whose files may be written by another machine
// or below the mount, are not among them.
bool local_kind(std::uint64_t type) {
    const std::uint64_t seen = file_system_type_seen.load();
    switch (seen != 0 ? seen : type) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0xF2F52010:  // f2fs
    case 0x4D44:      // vfat
    case 0x2011BAB0:  // exfat
    case 0x5346544E:  // ntfs
    case 0x2FC12FC1:  // zfs
    case 0x3153464A:  // jfs
    case 0xCA451A4E:  // bcachefs
        return true;
    default:
        return false;
    }
}

}  // namespace

void set_file_system_type_seen(std::uint64_t type) { file_system_type_seen.store(type); }

bool on_local_file_system(const std::string& path) {
    struct statfs fs {};
    return ::statfs(path.c_str(), &fs) == 0 && local_kind(static_cast<std::uint64_t>(fs.f_type));
}

bool on_local_file_system(int fd) {
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && local_kind(static_cast<std::uint64_t>(fs.f_type));
}

const std::string& this_boot() {
    static const std::string boot = [] {
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::string id;
        std::getline(in, id);
        return id;
    }();
    return boot;
}

namespace {

constexpr std::string_view kMarkPrefix = "user.velmorak.probe-";

// A question's mark lasts microseconds; one an hour old is no question's still under way, on
// any system.
constexpr std::int64_t kMarkOfNoQuestionSeconds = 3600;

std::int64_t seconds_now() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

// Whether a mark's value was written by no question still under way, its process having ended
// on this system: of this boot, more than an hour old, or of the earlier form (32 hexadecimal
// digits, no system or time), which only this system's questions wrote. "BOOT SECONDS DRAWN".
bool written_by_no_question_under_way(std::string_view value) {
    const auto hexadecimal = [](std::string_view digits) {
        return digits.size() == 32 && std::all_of(digits.begin(), digits.end(), [](char c) {
                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
               });
    };
    if (hexadecimal(value)) return true;
    const std::size_t first = value.find(' '), second = first == std::string_view::npos ? first : value.find(' ', first + 1);
    if (second == std::string_view::npos || !hexadecimal(value.substr(second + 1))) return false;
    const std::string_view boot = value.substr(0, first), seconds = value.substr(first + 1, second - first - 1);
    if (!this_boot().empty() && boot == this_boot()) return true;
    std::int64_t written = 0;
    if (seconds.empty() || seconds.size() > 18 ||
        !std::all_of(seconds.begin(), seconds.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    for (char c : seconds) written = written * 10 + (c - '0');
    return seconds_now() - written > kMarkOfNoQuestionSeconds;
}

// The names of the extended attributes of the file at `path`; none where it has none or they
// cannot be listed.
std::vector<std::string> attribute_names(const std::string& path) {
    std::vector<char> names(1024);
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t n = ::listxattr(path.c_str(), names.data(), names.size());
        if (n >= 0) {
            std::vector<std::string> listed;
            for (std::size_t at = 0; at < static_cast<std::size_t>(n);) {
                const std::string name(names.data() + at);
                at += name.size() + 1;
                listed.push_back(name);
            }
            return listed;
        }
        if (errno != ERANGE) return {};
        const ssize_t needed = ::listxattr(path.c_str(), nullptr, 0);
        if (needed < 0) return {};
        names.resize(static_cast<std::size_t>(needed) + 256);
    }
    return {};
}

}  // namespace

std::vector<std::string> stale_marks_removed(const std::string& path) {
    std::vector<std::string> removed;
    for (const std::string& name : attribute_names(path)) {
        if (!name.starts_with(kMarkPrefix) || !names_an_ended_process(std::string_view(name).substr(kMarkPrefix.size())))
            continue;
        char value[256];
        const ssize_t n = ::getxattr(path.c_str(), name.c_str(), value, sizeof value);
        if (n < 0 || !written_by_no_question_under_way(std::string_view(value, static_cast<std::size_t>(n)))) continue;
        if (::removexattr(path.c_str(), name.c_str()) == 0) removed.push_back(name);
    }
    return removed;
}

OneFile one_file(const std::string& written, const std::string& looked_at) {
    struct stat a {}, b {};
    if (::stat(written.c_str(), &a) != 0 || ::stat(looked_at.c_str(), &b) != 0) return OneFile::cannot_tell;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) return OneFile::yes;
    if (on_local_file_system(written) && on_local_file_system(looked_at)) return OneFile::no;
    stale_marks_removed(written);
    stale_marks_removed(looked_at);
    // The mark's name is this process's, so that another program asking the same of the file
    // meanwhile neither reads this mark nor writes over it; its value is this question's, with
    // the system and the time that tell a later run whether a question may still be reading it.
    const std::string name = std::string(kMarkPrefix) + std::to_string(static_cast<long>(::getpid()));
    unsigned char drawn[16];
    if (::getrandom(drawn, sizeof drawn, 0) != static_cast<ssize_t>(sizeof drawn)) return OneFile::cannot_tell;
    std::string value = this_boot() + " " + std::to_string(seconds_now()) + " ";
    for (const unsigned char byte : drawn) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        value += digits;
    }
    if (::setxattr(written.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) return OneFile::cannot_tell;
    // The mark as the file shows it through `path`: 1 found whole; 0 not there, or another value
    // (a mark an earlier question left on another file; ERANGE: a longer value than this question
    // writes); -1 not asked (no such attributes there).
    const auto mark_through = [&](const std::string& path) {
        std::string found(value.size() + 1, '\0');
        const ssize_t read = ::getxattr(path.c_str(), name.c_str(), found.data(), found.size());
        if (read == static_cast<ssize_t>(value.size()) && found.compare(0, value.size(), value) == 0) return 1;
        return read >= 0 || errno == ENODATA || errno == ERANGE ? 0 : -1;
    };
    // A view that answers the mark's write as done and keeps nothing: its absence through the
    // other path would say nothing.
    if (mark_through(written) != 1) {
        ::removexattr(written.c_str(), name.c_str());
        return OneFile::cannot_tell;
    }
    const int seen = mark_through(looked_at);
    ::removexattr(written.c_str(), name.c_str());
    if (seen == 1) return OneFile::yes;
    return seen == 0 ? OneFile::no : OneFile::cannot_tell;
}

namespace {

// A file's size and times as its file system gives them now (AT_STATX_FORCE_SYNC: a FUSE view
// or a network share asks the file system below, where a plain stat may give a size kept from
// before); nullopt where it cannot be asked.
struct Look {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0, changed_ns = 0;
    bool regular = false;
    bool operator==(const Look&) const = default;
};
std::optional<Look> look_afresh(const char* path) {
    struct statx seen {};
    if (::statx(AT_FDCWD, path, AT_STATX_FORCE_SYNC, STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_CTIME, &seen) != 0)
        return std::nullopt;
    return Look{seen.stx_size, std::int64_t{seen.stx_mtime.tv_sec} * 1'000'000'000 + seen.stx_mtime.tv_nsec,
                std::int64_t{seen.stx_ctime.tv_sec} * 1'000'000'000 + seen.stx_ctime.tv_nsec, S_ISREG(seen.stx_mode)};
}

// The file at `path` opened to be read past the system's cache of its pages: O_DIRECT, or,
// where its file system refuses that, with the pages cached dropped. Never waits (a pipe put
// there meanwhile). -1 where it cannot be opened.
int open_afresh(const char* path) {
    const int direct = ::open(path, O_RDONLY | O_DIRECT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (direct >= 0 || errno != EINVAL) return direct;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    return fd;
}

// Reads up to `size` bytes into `buffer` until it is full or the file ends: how many, or -1.
ssize_t read_full(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

enum Verdict { kSame = 0, kDiffer = 1, kNotRead = 2 };

// The comparison, in a child process: system calls only, into buffers made before the fork.
int compare_afresh(const char* a, const char* b, unsigned char* bytes_a, unsigned char* bytes_b, std::size_t chunk) {
    const std::optional<Look> a_before = look_afresh(a), b_before = look_afresh(b);
    if (!a_before || !b_before || !a_before->regular || !b_before->regular) return kNotRead;
    const int fa = open_afresh(a), fb = open_afresh(b);
    int verdict = fa < 0 || fb < 0 ? kNotRead : a_before->size != b_before->size ? kDiffer : kSame;
    std::uint64_t read = 0;
    while (verdict == kSame) {
        const ssize_t na = read_full(fa, bytes_a, chunk), nb = read_full(fb, bytes_b, chunk);
        if (na < 0 || nb < 0) verdict = kNotRead;
        else if (na != nb || std::memcmp(bytes_a, bytes_b, static_cast<std::size_t>(na)) != 0) verdict = kDiffer;
        else if (na == 0) break;
        else read += static_cast<std::uint64_t>(na);
    }
    if (verdict == kSame && read != a_before->size) verdict = kNotRead;
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    // Either changed as it was read: its bytes may be neither the ones before nor after.
    if (look_afresh(a) != a_before || look_afresh(b) != b_before) return kNotRead;
    return verdict;
}

}  // namespace

SameBytes same_bytes_read_afresh(const std::string& a, const std::string& b, std::chrono::milliseconds limit) {

    constexpr std::size_t kChunk = std::size_t{1} << 20;
    constexpr std::size_t kAlignment = 4096;  // what O_DIRECT asks of a buffer on every file system
    struct Buffer {
        unsigned char* bytes = static_cast<unsigned char*>(std::aligned_alloc(kAlignment, kChunk));
        ~Buffer() { std::free(bytes); }
    } bytes_a, bytes_b;
    if (!bytes_a.bytes || !bytes_b.bytes) return SameBytes::not_read;
    const pid_t child = ::fork();
    if (child < 0) return SameBytes::not_read;
    if (child == 0) ::_exit(compare_afresh(a.c_str(), b.c_str(), bytes_a.bytes, bytes_b.bytes, kChunk));
    // Asked every few milliseconds, up to the limit: a reader stuck in a file system that does
    // not answer is killed and left to the system, which ends it once the file system fails
    // its reads (it is never waited on).
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) return SameBytes::not_read;
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(child, SIGKILL);
            return SameBytes::not_read;
        }
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
    }
    if (!WIFEXITED(status)) return SameBytes::not_read;
    switch (WEXITSTATUS(status)) {
    case kSame: return SameBytes::same;
    case kDiffer: return SameBytes::differ;
    default: return SameBytes::not_read;
    }
}

}  // namespace velmorak::db
