// The local kinds of file system and the question whether two paths lead to one file (see
// file_systems.h).

#include "platform/db/file_systems.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

OneFile one_file(const std::string& written, const std::string& looked_at) {
    struct stat a {}, b {};
    if (::stat(written.c_str(), &a) != 0 || ::stat(looked_at.c_str(), &b) != 0) return OneFile::cannot_tell;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) return OneFile::yes;
    if (on_local_file_system(written) && on_local_file_system(looked_at)) return OneFile::no;
    // The mark's name is this process's, so that another program asking the same of the file
    // meanwhile neither reads this mark nor writes over it; its value is this question's.
    char name[48];
    std::snprintf(name, sizeof name, "user.velmorak.probe-%ld", static_cast<long>(::getpid()));
    unsigned char drawn[16];
    if (::getrandom(drawn, sizeof drawn, 0) != static_cast<ssize_t>(sizeof drawn)) return OneFile::cannot_tell;
    char value[2 * sizeof drawn + 1];
    for (std::size_t i = 0; i < sizeof drawn; ++i) std::snprintf(value + 2 * i, 3, "%02x", drawn[i]);
    const std::size_t length = 2 * sizeof drawn;
    if (::setxattr(written.c_str(), name, value, length, 0) != 0) return OneFile::cannot_tell;
    char found[sizeof value] = {};
    const ssize_t read = ::getxattr(looked_at.c_str(), name, found, sizeof found);
    const int error = errno;
    ::removexattr(written.c_str(), name);
    if (read == static_cast<ssize_t>(length) && std::string_view(found, length) == std::string_view(value, length))
        return OneFile::yes;
    // Not there, or another value (a mark an earlier question left on another file): another
    // file. ERANGE: a longer value than this question writes, so not this one either.
    if (read >= 0 || error == ENODATA || error == ERANGE) return OneFile::no;
    return OneFile::cannot_tell;
}

}  // namespace velmorak::db
