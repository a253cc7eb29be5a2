#pragma once
// What the program may believe of a file by the file system it lies on. On the local kinds
// (ext4, xfs, btrfs, tmpfs, FAT, ...; statfs's type) every write passes through this machine's
// kernel, so the system's watches and leases see every writer. Elsewhere (a network share, a
// FUSE or overlay mount) another machine or a program below the mount may write unseen.

#include <cstdint>
#include <string>

namespace velmorak::db {

// Whether the file system holding `path` (or the file open on `fd`) is of a local kind. False
// where the system does not say.
bool on_local_file_system(const std::string& path);
bool on_local_file_system(int fd);

// For tests: the type of file system (statfs's f_type) every file is taken to lie on, as a
// network share's (NFS: 0x6969); 0 (the default) takes each file's own. The file watches
// (file_watch.h) and the question of writers (lock_holder.h) follow it alike.
void set_file_system_type_seen(std::uint64_t type);

}  // namespace velmorak::db
