#pragma once
// A real full disk for tests of what the program tells when a disk fills: a forked child
// enters a user and mount namespace of its own (support/own_mounts.h), mounts a tmpfs of a
// given size over a folder and runs a piece of work there. The text the work returns comes
// back to the test; the mount ends with the child.

#include "support/own_mounts.h"

#include <sys/mount.h>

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

}  // namespace velmorak::test
