#pragma once
// A real full disk for tests of what the program tells when a disk fills: a forked child
// enters a user and mount namespace of its own (support/own_mounts.h), mounts a tmpfs of a
// given size over a folder and runs a piece of work there. The text the work returns comes
// back to the test; the mount ends with the child.

#include "support/own_mounts.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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

// Fills the disk holding `folder` with a file of its own ("filler" in the folder), then
// gives `room` bytes of it back (in whole pages): the disk then has that much room left,
// whatever the files on it took. False where the disk did not fill.
inline bool leave_room_on_disk(const std::filesystem::path& folder, std::uintmax_t room) {
    const std::filesystem::path filler = folder / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string page(4096, 'f');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, page.data(), page.size())) > 0;) size += n;
    const bool full = errno == ENOSPC;
    const off_t back = static_cast<off_t>((room + 4095) / 4096 * 4096);
    const bool given = ::ftruncate(fd, size > back ? size - back : 0) == 0;
    ::close(fd);
    return full && given && size >= back;
}

}  // namespace velmorak::test
