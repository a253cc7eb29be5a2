// The data folder's lock: flock on "velmorak.lock" of the folder.

#include "platform/db/data_folder_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velmorak::db {

namespace fs = std::filesystem;

namespace {

fs::path lock_file(const fs::path& folder) { return folder / kDataFolderLockFile; }

// The descriptor of the folder's lock file a parent handed down, or -1.
int inherited_descriptor(const fs::path& folder) {
    const char* text = std::getenv(kInheritedLockVariable);
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    if (*end != '\0' || fd < 0 || fd > 65535) return -1;
    struct stat handed {}, ours {};
    if (::fstat(static_cast<int>(fd), &handed) != 0 || ::stat(lock_file(folder).c_str(), &ours) != 0) return -1;
    if (handed.st_dev != ours.st_dev || handed.st_ino != ours.st_ino) return -1;
    return static_cast<int>(fd);
}

// Tries to lock a descriptor: true when locked, false when another holds the lock.
bool try_lock(int fd, int kind) {
    for (;;) {
        if (::flock(fd, kind | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw std::system_error(errno, std::generic_category(), "the lock file could not be locked");
    }
}

}  // namespace

std::optional<DataFolderLock> DataFolderLock::take(const fs::path& folder) {
    if (const int handed = inherited_descriptor(folder); handed >= 0) {
        // The parent's open file: locking it again succeeds exactly when the parent
        // holds the lock (or nobody does).
        if (!try_lock(handed, LOCK_EX)) return std::nullopt;
        const int fd = ::fcntl(handed, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "the lock file could not be opened");
        return DataFolderLock(folder, fd, true);
    }
    const fs::path file = lock_file(folder);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "the lock file " + file.string() + " could not be made");
    try {
        if (!try_lock(fd, LOCK_EX)) {
            ::close(fd);
            return std::nullopt;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Who holds it, for held_by_this_process; a read-only file keeps the last holder's.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return DataFolderLock(folder, fd, false);
}

bool DataFolderLock::held_by_this_process(const fs::path& folder) {
    const int fd = ::open(lock_file(folder).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = false;
    try {
        if (try_lock(fd, LOCK_SH)) {
            ::flock(fd, LOCK_UN);  // nobody holds it
        } else if (const int handed = inherited_descriptor(folder); handed >= 0) {
            // Held; ours when the handed-down file may take it.
            held = try_lock(handed, LOCK_EX);
        } else {
            char text[32] = {};
            const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
            held = got > 0 && std::strtol(text, nullptr, 10) == static_cast<long>(::getpid());
        }
    } catch (const std::system_error&) {
        held = false;
    }
    ::close(fd);
    return held;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(other.fd_), inherited_(other.inherited_) {
    other.fd_ = -1;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        fd_ = other.fd_;
        inherited_ = other.inherited_;
        other.fd_ = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() { release(); }

void DataFolderLock::release() noexcept {
    if (fd_ < 0) return;
    // A handed-down lock is the parent's: closing this copy of its descriptor leaves it held.
    if (!inherited_) {
        [[maybe_unused]] const int cleared = ::ftruncate(fd_, 0);
    }
    ::close(fd_);
    fd_ = -1;
}

}  // namespace velmorak::db
