// The data folder's lock: flock on a descriptor of the folder itself.

#include "platform/db/data_folder_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velmorak::db {

namespace fs = std::filesystem;

namespace {

bool same_folder(const struct stat& a, const struct stat& b) {
    return S_ISDIR(a.st_mode) && S_ISDIR(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor of the folder a parent handed down, or -1.
int inherited_descriptor(const fs::path& folder) {
    const char* text = std::getenv(kInheritedLockVariable);
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    if (*end != '\0' || fd < 0 || fd > 65535) return -1;
    struct stat handed {}, ours {};
    if (::fstat(static_cast<int>(fd), &handed) != 0 || ::stat(folder.c_str(), &ours) != 0) return -1;
    if (!same_folder(handed, ours)) return -1;
    return static_cast<int>(fd);
}

// Tries to lock a descriptor: true when locked, false when another holds the lock.
bool try_lock(int fd, int kind) {
    for (;;) {
        if (::flock(fd, kind | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw std::system_error(errno, std::generic_category(), "the data folder could not be locked");
    }
}

// Whether the open file behind descriptor `fd` of this process holds an exclusive flock:
// the system lists a description's locks with the descriptor (/proc/self/fdinfo).
bool holds_exclusive_flock(const std::string& fd) {
    std::ifstream info("/proc/self/fdinfo/" + fd);
    std::string line;
    while (std::getline(info, line))
        if (line.starts_with("lock:") && line.find(" FLOCK ") != std::string::npos &&
            line.find(" WRITE ") != std::string::npos)
            return true;
    return false;
}

}  // namespace

std::optional<DataFolderLock> DataFolderLock::take(const fs::path& folder) {
    if (const int handed = inherited_descriptor(folder); handed >= 0) {
        // The parent's open folder: locking it again succeeds exactly when the parent
        // holds the lock (or nobody does).
        if (!try_lock(handed, LOCK_EX)) return std::nullopt;
        const int fd = ::fcntl(handed, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "the data folder could not be opened");
        return DataFolderLock(folder, fd);
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "the data folder " + folder.string() + " could not be opened");
    try {
        if (!try_lock(fd, LOCK_EX)) {
            ::close(fd);
            return std::nullopt;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    return DataFolderLock(folder, fd);
}

bool DataFolderLock::held_by_this_process(const fs::path& folder) {
    struct stat wanted {};
    if (::stat(folder.c_str(), &wanted) != 0) return false;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        char* rest = nullptr;
        const long fd = std::strtol(name.c_str(), &rest, 10);
        struct stat open {};
        if (*rest != '\0' || ::fstat(static_cast<int>(fd), &open) != 0 || !same_folder(open, wanted)) continue;
        if (holds_exclusive_flock(name)) return true;
    }
    return false;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : folder_(std::move(other.folder_)), fd_(other.fd_) {
    other.fd_ = -1;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() { release(); }

void DataFolderLock::release() noexcept {
    // Closing this process's own description lets the lock go; a handed-down lock is the
    // parent's, and closing this copy of its descriptor leaves it held.
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace velmorak::db
