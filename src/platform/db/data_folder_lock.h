#pragma once
// The lock that lets one process at a time work on a data folder: the program from its
// start to its end, and the set-up and each tool that writes into the folder while they
// run. It is the operating system's lock (flock) on the folder itself, taken through a
// descriptor of the directory, so it ends with the process that holds it, however that
// process ends: a killed holder never keeps the next one out. No file of the folder is
// made, written or read for it: deleting or renaming a file there (a sync tool renaming
// a file over another, a user tidying up) cannot take the lock from its holder, a link
// planted there leads nowhere, and a folder nothing may write to is locked as any other.
//
// The system's lock is seen only through the mount it was taken on: a second mount of the
// folder (a FUSE view such as bindfs, a network share of this machine's own disk) shows the
// folder as another. So the holder also leaves a mark on the folder itself (an extended
// attribute "user.velmorak.data-folder-holder", no file) naming its process, its lock and its
// path to the folder; a taker through any mount that finds the mark of a process of this
// machine still holding that lock, on a folder not shown to be another, is kept out. A killed
// holder's mark names no holder, and a copy of the folder that kept the mark is another folder.
// Where the folder takes no such attributes (FAT, a folder nothing may write to) the lock holds
// through its own mount alone, and a holder on another machine is never seen.
//
// A process started by a holder to work on the folder for it (the set-up script runs
// the builders) takes part in its parent's lock: the parent opens the folder on a
// descriptor the child inherits and names that descriptor in the environment variable
// VELMORAK_DATA_FOLDER_LOCK_FD.

#include <filesystem>
#include <optional>
#include <string>

namespace velmorak::db {

inline constexpr const char* kInheritedLockVariable = "VELMORAK_DATA_FOLDER_LOCK_FD";

class DataFolderLock {
public:
    // Takes the lock of `folder` without waiting: nullopt when another process holds it
    // (or another lock object of this process). Raises std::system_error when the folder
    // cannot be opened (no such folder, no right to read it).
    static std::optional<DataFolderLock> take(const std::filesystem::path& folder);

    // True when this process holds the lock of `folder` (taken by it, or handed down by
    // its parent as above).
    static bool held_by_this_process(const std::filesystem::path& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // Lets the lock go (a lock handed down stays with the parent).
    ~DataFolderLock();

    const std::filesystem::path& folder() const { return folder_; }

private:
    DataFolderLock(std::filesystem::path folder, int fd, std::string mark)
        : folder_(std::move(folder)), fd_(fd), mark_(std::move(mark)) {}
    void release() noexcept;

    std::filesystem::path folder_;
    int fd_ = -1;
    std::string mark_;  // the mark this lock left on the folder ("": none)
};

}  // namespace velmorak::db
