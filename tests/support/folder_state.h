#pragma once
// What stands in a folder, to tell which of its entries a run made, removed or changed: each
// name with a file's bytes or where a link leads.

#include "support/replaced_files.h"

#include <filesystem>
#include <map>
#include <string>

namespace velmorak::test {

// Each name in `folder` with "file " and its bytes, or "link to " and where it leads. The
// program's record of checked files, which every start and opening may write anew, is left out.
inline std::map<std::string, std::string> folder_state(const std::filesystem::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "checked_files.txt") continue;
        state[name] = entry.is_symlink() ? "link to " + std::filesystem::read_symlink(entry.path()).string()
                                         : "file " + bytes_in_file(entry.path().string());
    }
    return state;
}

// The names whose entries differ between two states of a folder: "+name" made, "-name" gone,
// "~name" changed; "" where none does.
inline std::string changed_names(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::string changed;
    const auto add = [&](const std::string& what) { changed += (changed.empty() ? "" : ", ") + what; };
    for (const auto& [name, held] : before) {
        const auto found = after.find(name);
        if (found == after.end()) add("-" + name);
        else if (found->second != held) add("~" + name);
    }
    for (const auto& [name, held] : after)
        if (!before.contains(name)) add("+" + name);
    return changed;
}

}  // namespace velmorak::test
