#pragma once
// What the program may believe of a file by the file system it lies on. On the local kinds
// (ext4, xfs, btrfs, tmpfs, FAT, ...; statfs's type) every write passes through this machine's
// kernel, so the system's watches and leases see every writer, and a file is one device and
// inode whatever path leads to it. Elsewhere (a network share, a FUSE or overlay mount) another
// machine or a program below the mount may write unseen, and a second mount of one disk shows
// its files under another device: whether two paths lead to one file is then asked of the
// files themselves, by a mark written through one path and looked for through the other, and
// where no mark can tell, whether the two hold other bytes is read from the files afresh.

#include <cstdint>
#include <chrono>
#include <string>
#include <vector>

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
// attribute "user.velmorak.probe-PID" holding this system's boot, the time and a value drawn for
// the question) is written to the file through `written`, read back through `written`, looked
// for through `looked_at` and taken away again: found, they are one file; not found, another,
// though the other held the same bytes, the same attributes or earlier marks. A mark not read
// back (a view that answers a write of an attribute as done and keeps none) tells nothing.
// Neither the file's bytes nor its modification time change (its status-change time does).
// `cannot_tell` where either file is missing or the mark cannot be written, read back or looked
// for (a file system without such attributes, a file this user may not write). Marks a process
// killed in the middle of a question left on either file are removed first (stale_marks_removed).
OneFile one_file(const std::string& written, const std::string& looked_at);

// Removes from the file at `path` the marks of one_file that no question of a running process
// can be reading: each names a process that no longer runs on this system, and was written by
// this system since it started, or more than an hour ago, or in the earlier form that carried
// no system and time. Any other attribute stays. The names of the marks removed.
std::vector<std::string> stale_marks_removed(const std::string& path);

// Whether the files at `a` and `b` hold the same bytes, each read afresh from its file system:
// its size asked of the file system itself (a FUSE view or a network share may give a size
// kept from before), and its bytes read past the system's cache of the mount (O_DIRECT where
// the file system takes it, else with the cached pages dropped first), so that a view's pages
// kept from before a write through another path are never compared. Read in a process of its
// own, whose descriptors closing drop none of this process's locks on either file (SQLite's).
// `not_read` where either cannot be read whole, or either changed (its size or times) as they
// were read. Reads both whole where they are the same, up to the first difference otherwise.
// A file system that does not answer (a network share whose server went away) gives
// `not_read` once `limit` has passed: the reader stuck in it is left behind, never waited on.
enum class SameBytes { same, differ, not_read };
SameBytes same_bytes_read_afresh(const std::string& a, const std::string& b,
                                 std::chrono::milliseconds limit = std::chrono::seconds(30));

// The identity of the system's present boot (/proc/sys/kernel/random/boot_id); "" where the
// system does not tell it.
const std::string& this_boot();

}  // namespace velmorak::db
