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
// A process started by a holder to work on the folder for it (the set-up script runs
// the builders) takes part in its parent's lock: the parent opens the folder on a
// descriptor the child inherits and names that descriptor in the environment variable
// VELMORAK_DATA_FOLDER_LOCK_FD.

#include <filesystem>
#include <optional>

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
    DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    void release() noexcept;

    std::filesystem::path folder_;
    int fd_ = -1;
};

}  // namespace velmorak::db
