// File names chosen by pattern, letter case ignored.

#include "common/file_patterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace velmorak {
namespace {

// A star may stand for nothing, as in ".zod.mdb", while a question mark needs exactly one
// character. The pattern must cover the whole name, so a trailing ".bak" fails. For
// "a.zod.zod.mdb" the star has to reach past the first ".zod".
TEST(FilePatterns, StarsAndQuestionMarksIgnoringCase) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Velmorak.zod.mdb", "*.zod.mdb", true}, {"VELMORAK.ZOD.MDB", "*.zod.mdb", true},
        {".zod.mdb", "*.zod.mdb", true},         {"x.zod.mdb.bak", "*.zod.mdb", false},
        {"option.mdb", "*.zod.mdb", false},      {"option.mdb", "*.mdb", true},
        {"a.zod.zod.mdb", "*.zod.mdb", true},    {"mdb", "*.mdb", false},
        {"abc", "a?c", true},                    {"ac", "a?c", false},
        {"abc", "*", true},                      {"", "*", true},
        {"abc", "", false},                      {"back.JPEG", "*.jpeg", true},
    };
    for (const auto& c : cases) EXPECT_EQ(matches_file_pattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(FilePatterns, ListsTheMatchingFilesOfAFolderInNameOrder) {
    namespace fs = std::filesystem;
    std::random_device random;
    // The random suffix keeps runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("velmorak_patterns_" + std::to_string(random()));
    fs::create_directories(folder / "sub.mdb");  // a folder is no file
    for (const char* name : {"b.MDB", "a.mdb", "A.zod.mdb", "notes.txt", "c.mdb-journal"}) std::ofstream(folder / name) << "x";
    // The order ignores case: sorting by character code would put "A.zod.mdb" first.
    EXPECT_EQ(files_matching(folder, {"*.mdb"}), (std::vector<std::string>{"a.mdb", "A.zod.mdb", "b.MDB"}));
    // Matches of several patterns form one sorted list, not one group per pattern.
    EXPECT_EQ(files_matching(folder, {"*.txt", "*.zod.mdb"}), (std::vector<std::string>{"A.zod.mdb", "notes.txt"}));
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(files_matching(folder / "missing", {"*"}).empty());
    fs::remove_all(folder);
}

}  // namespace
}  // namespace velmorak
