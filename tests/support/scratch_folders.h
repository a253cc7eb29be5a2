#pragma once
// Scratch folders of a test process: one root folder per process and kind under the
// temporary folder, a fresh folder per test inside it, and the root removed as the
// process ends, so that test runs leave nothing behind in the temporary folder.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace velmorak::test {

namespace scratch_detail {

inline std::vector<std::filesystem::path>& roots() {
    static std::vector<std::filesystem::path> made;
    // Registered after `made` exists, so it runs before `made` is destroyed.
    static const bool removed_at_exit = [] {
        std::atexit([] {
            std::error_code ignored;
            for (const auto& root : roots()) std::filesystem::remove_all(root, ignored);
        });
        return true;
    }();
    (void)removed_at_exit;
    return made;
}

}  // namespace scratch_detail

// An empty folder `name` (a "/" in it becomes "_") below this process's root of `kind`.
inline std::filesystem::path scratch_folder(const std::string& kind, std::string name) {
    for (char& c : name)
        if (c == '/') c = '_';
    const auto root = std::filesystem::temp_directory_path() / (kind + std::to_string(::getpid()));
    auto& roots = scratch_detail::roots();
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    const auto folder = root / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace velmorak::test
