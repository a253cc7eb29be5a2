#pragma once
// File names chosen by pattern: the file lists of the database, backup and import
// windows show the files of a folder whose names match a pattern such as
// "*.zod.mdb", ignoring letter case (the program writes some names in capitals).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// "*" stands for any run of characters, "?" for one; other characters match
// themselves, letter case ignored.
bool matches_file_pattern(std::string_view name, std::string_view pattern);

// The names of the files (not folders) of `folder` that match any of the patterns,
// sorted ignoring case. A folder that cannot be read gives none.
std::vector<std::string> files_matching(const std::filesystem::path& folder,
                                        const std::vector<std::string>& patterns);

}  // namespace velmorak
