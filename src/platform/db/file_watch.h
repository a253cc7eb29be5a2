#pragma once
// Watches of the database files the connections write: whether anything wrote a file (any
// process, any descriptor) since a connection noted it as it left it. The system reports
// each write of a watched file as it is made (inotify), so a copy written over the file in
// the same time stamp step as the connection's own commit is told without reading the
// file's bytes. Only files of local file systems are watched, whose every write passes
// through this machine's kernel; elsewhere (a network share, a FUSE mount) `start` says no.

#include <cstdint>
#include <string>

namespace velmorak::db::detail {

class FileWatch {
public:
    FileWatch() = default;
    ~FileWatch() { release(); }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches the file at `path` where it is the file of that device and inode and lies on
    // a local file system; false where it is not watched (then nothing is watched).
    bool start(const std::string& path, std::uint64_t device, std::uint64_t inode);
    // Whether the watch follows the file of that device and inode.
    bool follows(std::uint64_t device, std::uint64_t inode) const {
        return serial_ != 0 && device_ == device && inode_ == inode;
    }
    // Takes every write reported so far as seen (the connection's own commit).
    void mark_seen();
    // Whether the file was written, truncated, moved, removed or its attributes changed
    // since mark_seen; true where the watch cannot tell (the system's queue of reports
    // overflowed, the watch ended).
    bool written_since_seen();
    void release();

private:
    int wd_ = -1;
    std::uint64_t serial_ = 0;  // the watch's entry in the process's table (0: none)
    std::uint64_t device_ = 0, inode_ = 0;
    std::uint64_t seen_ = 0;
};

}  // namespace velmorak::db::detail
