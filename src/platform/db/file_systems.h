#pragma once
// What the program may believe of a file by the file system it lies on. On the local kinds
// (ext4, xfs, btrfs, tmpfs, FAT, ...; statfs's type) every write passes through this machine's
// kernel, so the system's watches and leases see every writer, and a file is one device and
// inode whatever path leads to it. Elsewhere (a network share, a FUSE or overlay mount) another
// machine or a program below the mount may write unseen, and a second mount of one disk shows
// its files under another device: whether two paths lead to one file is then asked of the
// files themselves, by a mark written through one path and looked for through the other.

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

enum class OneFile { yes, no, cannot_tell };

// Whether the existing files at `written` and `looked_at` are one file. Where both lie on local
// file systems, device and inode say it. Elsewhere a mark of this question's own (an extended
// attribute "user.velmorak.probe-PID" holding a value drawn for it) is written to the file
// through `written`, looked for through `looked_at` and taken away again: found, they are one
// file; not found, another, though the other held the same bytes, the same attributes or
// earlier marks. Neither the file's bytes nor its modification time change (its status-change
// time does). `cannot_tell` where either file is missing or the mark cannot be written or
// looked for (a file system without such attributes, a file this user may not write).
OneFile one_file(const std::string& written, const std::string& looked_at);

}  // namespace velmorak::db
