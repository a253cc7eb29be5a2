#pragma once
// A real full disk for tests of what the program tells when a disk fills: a forked child
// enters a user and mount namespace of its own (support/own_mounts.h), mounts a tmpfs of a
// given size over a folder and runs a piece of work there; or mounts a disk that keeps room
// from its users. The text the work returns comes back to the test; the mount ends with the
// child.

#include "support/own_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmorak::test {

// What `work` returned, run with a disk of `bytes` (rounded up to whole pages) mounted
// over `folder`; nullopt when the system refuses the namespaces or the mount (the test
// then skips, saying so). What the work throws comes back as "thrown: " and its text.
inline std::optional<std::string> on_a_small_disk(const std::filesystem::path& folder, std::uintmax_t bytes,
                                                  const std::function<std::string()>& work) {
    return with_own_mounts([&]() -> std::optional<std::string> {
        const std::string size = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) return std::nullopt;
        return work();
    });
}

// The same on a disk that keeps part of its room from the users, as ext2, ext3 and ext4 keep
// 5% for the administrator: an ext4 file system of `bytes` keeping `kept_percent` of its room,
// made in a file beside `folder` and mounted over it (a loop device) in a mount namespace of
// the child's own. The room is kept for the user and group nobody, so the work, once it has
// given up its privileges (support/without_file_privileges.h), is held to the rest as any
// user is, though it runs as the administrator. Nullopt where the system refuses the mount
// namespace or the loop device (a test not run by the administrator), or mkfs.ext4 is
// wanting: the test then skips, saying so.
inline std::optional<std::string> on_a_disk_keeping_room(const std::filesystem::path& folder, std::uintmax_t bytes,
                                                         int kept_percent, const std::function<std::string()>& work) {
    constexpr int kRefused = 42;
    const std::optional<ChildText> child = text_from_child([&] {
        const auto run = [](std::vector<std::string> words) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
                ::dup2(quiet, 1);
                ::dup2(quiet, 2);
                std::vector<char*> argv;
                for (std::string& word : words) argv.push_back(word.data());
                argv.push_back(nullptr);
                ::execvp(argv[0], argv.data());
                ::_exit(127);
            }
            int status = 0;
            return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kRefused);
        const std::string image = folder.string() + ".disk";
        std::ofstream(image).close();
        std::error_code ec;
        std::filesystem::resize_file(image, bytes, ec);
        const bool mounted =
            !ec && run({"mkfs.ext4", "-q", "-F", "-m", std::to_string(kept_percent), image}) &&
            run({"mount", "-o", "loop,resuid=65534,resgid=65534", image, folder.string()});
        std::filesystem::remove(image);  // the loop device holds it until the mount ends with the child
        if (!mounted) ::_exit(kRefused);
        return work();
    });
    if (!child || (WIFEXITED(child->status) && WEXITSTATUS(child->status) == kRefused)) return std::nullopt;
    return child->text;
}

// Writes a file of its own ("filler" in `folder`) until the disk holding it has no room left
// for the process; the bytes it took, or nullopt where the disk did not fill.
inline std::optional<std::uintmax_t> fill_disk(const std::filesystem::path& folder) {
    const std::filesystem::path filler = folder / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::nullopt;
    const std::string page(4096, 'f');
    std::uintmax_t size = 0;
    for (ssize_t n; (n = ::write(fd, page.data(), page.size())) > 0;) size += static_cast<std::uintmax_t>(n);
    const bool full = errno == ENOSPC;
    ::close(fd);
    if (!full) return std::nullopt;
    return size;
}

// Fills the disk holding `folder` with a file of its own ("filler" in the folder), then
// gives `room` bytes of it back (in whole pages): the disk then has that much room left,
// whatever the files on it took. False where the disk did not fill.
inline bool leave_room_on_disk(const std::filesystem::path& folder, std::uintmax_t room) {
    const std::optional<std::uintmax_t> size = fill_disk(folder);
    const std::uintmax_t back = (room + 4095) / 4096 * 4096;
    std::error_code ec;
    if (size && *size >= back) std::filesystem::resize_file(folder / "filler", *size - back, ec);
    return size && *size >= back && !ec;
}

// The system's temporary folder (TMPDIR) moved, for as long as the object lives, onto a
// small disk of the test process's own: a tmpfs of `bytes` mounted over a new folder in a
// mount namespace the process enters (enter_own_mounts: only a test run on its own may), so
// that the data folders the test makes next lie on it. `refused` says why there is none (the
// test then skips, saying so).
class TemporaryFolderOnASmallDisk {
public:
    explicit TemporaryFolderOnASmallDisk(const std::string& prefix, std::uintmax_t bytes = 8 << 20) {
        refused = enter_own_mounts();
        if (!refused.empty()) return;
        disk_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(disk_);
        const std::string size = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            std::filesystem::remove(disk_);
            refused = "this system refuses a tmpfs of the test's own";
            return;
        }
        const char* tmpdir = std::getenv("TMPDIR");
        kept_tmpdir_ = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
        ::setenv("TMPDIR", disk_.c_str(), 1);
    }
    ~TemporaryFolderOnASmallDisk() {
        if (!refused.empty()) return;
        kept_tmpdir_ ? ::setenv("TMPDIR", kept_tmpdir_->c_str(), 1) : ::unsetenv("TMPDIR");
        ::umount(disk_.c_str());
        std::error_code ec;
        std::filesystem::remove_all(disk_, ec);
    }
    TemporaryFolderOnASmallDisk(const TemporaryFolderOnASmallDisk&) = delete;
    TemporaryFolderOnASmallDisk& operator=(const TemporaryFolderOnASmallDisk&) = delete;

    std::string refused;

private:
    std::filesystem::path disk_;
    std::optional<std::string> kept_tmpdir_;
};

}  // namespace velmorak::test
