#pragma once
// The lock that lets one process at a time work on a data folder: the program from its
// start to its end, and the set-up and each tool that writes into the folder while they
// run. It is the operating system's lock (flock) on the file "velmorak.lock" of the
// folder, so it ends with the process that holds it, however that process ends: a
// killed holder never keeps the next one out. The file itself stays; it holds the
// process id of the holder, which only says who took the lock last.
//
// A process started by a holder to work on the folder for it (the set-up script runs
// the builders) takes part in its parent's lock: the parent opens the lock file on a
// descriptor the child inherits and names that descriptor in the environment variable
// VELMORAK_DATA_FOLDER_LOCK_FD.

#include <filesystem>
#include <optional>

namespace velmorak::db {

inline constexpr const char* kDataFolderLockFile = "velmorak.lock";
inline constexpr const char* kInheritedLockVariable = "VELMORAK_DATA_FOLDER_LOCK_FD";

class DataFolderLock {
public:
    // Takes the lock of `folder` without waiting: nullopt when another process holds it
    // (or another lock object of this process). Raises std::system_error when the lock
    // file can be neither made nor opened (no such folder, no right to write there).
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
    DataFolderLock(std::filesystem::path folder, int fd, bool inherited)
        : folder_(std::move(folder)), fd_(fd), inherited_(inherited) {}
    void release() noexcept;

    std::filesystem::path folder_;
    int fd_ = -1;
    bool inherited_ = false;
};

}  // namespace velmorak::db
