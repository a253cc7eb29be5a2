// The local kinds of file system (see file_systems.h).

#include "platform/db/file_systems.h"

#include <atomic>

#include <sys/vfs.h>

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

}  // namespace velmorak::db
