// The data folder's lock: flock on a descriptor of the folder itself, and a mark on the folder
// naming its holder for takers through other mounts of it.

#include "platform/db/data_folder_lock.h"

#include "platform/db/file_systems.h"
#include "platform/db/lock_holder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The mark a holder leaves on its folder while it holds it, for takers through other mounts of
// the folder (an extended attribute of the folder itself, no file): "BOOT PID DEVICE INODE
// PATH", the boot of the system it runs under, the holder's process, the device and inode of
// the folder as the holder opened it (which the system lists with the holder's lock) and the
// holder's path to it.
constexpr const char* kHolderMark = "user.velmorak.data-folder-holder";

struct HolderMark {
    std::string boot;
    long pid = 0;
    std::uint64_t device = 0, inode = 0;
    std::string path;
};

// The mark of this process for the folder at `folder` it locked on `fd`.
HolderMark own_mark(const fs::path& folder, int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    std::error_code ec;
    const fs::path whole = fs::absolute(folder, ec).lexically_normal();
    return {this_boot(), static_cast<long>(::getpid()), static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino), (ec ? folder : whole).string()};
}

std::string mark_text(const HolderMark& mark) {
    return mark.boot + " " + std::to_string(mark.pid) + " " + std::to_string(mark.device) + " " +
           std::to_string(mark.inode) + " " + mark.path;
}

// The mark on the folder open on `fd`; "" where there is none or it cannot be read.
std::string mark_on(int fd) {
    char text[PATH_MAX + 128];
    const ssize_t n = ::fgetxattr(fd, kHolderMark, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

// Whether a mark found on the folder names another holder of it than the lock `own` was just
// taken on (through another mount, where the system's lock is not seen): a process of this
// boot still holding the write lock the mark names (the system's list of locks says so, not
// the process's own files), on a folder that may be this one. A mark of a holder that ended,
// however it ended, names no holder, nor does one a copy of the folder kept from the folder it
// was copied from: the holder's folder is then shown to be another (file_systems.h: one_file).
bool names_another_holder(const std::string& found, const HolderMark& own) {
    std::istringstream fields(found);
    HolderMark mark;
    if (!(fields >> mark.boot >> mark.pid >> mark.device >> mark.inode)) return false;
    std::getline(fields >> std::ws, mark.path);
    if (mark.boot != own.boot || mark.path.empty()) return false;
    if (mark.device == own.device && mark.inode == own.inode) return false;
    bool holds = false;
    for (const HeldLock& held : locks_held_on(mark.device, mark.inode))
        holds = holds || (held.pid == mark.pid && held.writes);
    return holds && one_file(own.path, mark.path) != OneFile::no;
}

// Leaves this process's mark on the folder `folder` locked on `fd`, unless the mark there names
// another holder: false then. "" in `left` where no mark could be left (a file system without
// such attributes, a folder nothing may write to): the lock then holds through this mount alone.
bool leave_mark(const fs::path& folder, int fd, std::string& left) {
    const HolderMark own = own_mark(folder, fd);
    const std::string text = mark_text(own);
    // A mark made where none is, or put over one that names no holder; each try again where
    // another taker changed the mark between the reading and the writing.
    for (int tries = 0; tries < 3; ++tries) {
        if (::fsetxattr(fd, kHolderMark, text.data(), text.size(), XATTR_CREATE) == 0) {
            left = text;
            return true;
        }
        if (errno != EEXIST) return true;
        const std::string found = mark_on(fd);
        if (names_another_holder(found, own)) return false;
        if (::fsetxattr(fd, kHolderMark, text.data(), text.size(), XATTR_REPLACE) == 0) {
            left = text;
            return true;
        }
        if (errno != ENODATA) return true;
    }
    return true;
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
        // The parent leaves no mark of its own; one naming a holder through another mount is
        // another's.
        if (names_another_holder(mark_on(handed), own_mark(folder, handed))) return std::nullopt;
        const int fd = ::fcntl(handed, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "the data folder could not be opened");
        return DataFolderLock(folder, fd, {});
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "the data folder " + folder.string() + " could not be opened");
    std::string mark;
    try {
        if (!try_lock(fd, LOCK_EX) || !leave_mark(folder, fd, mark)) {
            ::close(fd);
            return std::nullopt;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    return DataFolderLock(folder, fd, std::move(mark));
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

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(other.fd_), mark_(std::move(other.mark_)) {
    other.fd_ = -1;
    other.mark_.clear();
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        fd_ = other.fd_;
        mark_ = std::move(other.mark_);
        other.fd_ = -1;
        other.mark_.clear();
    }
    return *this;
}

DataFolderLock::~DataFolderLock() { release(); }

void DataFolderLock::release() noexcept {
    // Closing this process's own description lets the lock go; a handed-down lock is the
    // parent's, and closing this copy of its descriptor leaves it held.
    if (fd_ < 0) return;
    // This process's mark goes with the lock, where it is still there (a taker after a kill put
    // its own over it only once this one had ended).
    if (!mark_.empty() && mark_on(fd_) == mark_) ::fremovexattr(fd_, kHolderMark);
    mark_.clear();
    ::close(fd_);
    fd_ = -1;
}

}  // namespace velmorak::db
