#pragma once
// What a test does when the test data folder (VELMORAK_TEST_DATA, which ./test.sh builds)
// lacks a file, or a tool ./test.sh installs is not on the PATH: under ./test.sh
// (VELMORAK_REQUIRE_TEST_DATA=1) the test fails, so a run that checked nothing never
// reports success; in a plain run elsewhere it skips and says what is missing.
// Every test folder includes this one header.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmorak::testing {

inline bool test_data_required() {
    const char* required = std::getenv("VELMORAK_REQUIRE_TEST_DATA");
    return required != nullptr && std::string(required) == "1";
}

// The data folder that ./test.sh builds; empty when not set.
inline std::string test_data_folder() {
    const char* folder = std::getenv("VELMORAK_TEST_DATA");
    return folder ? folder : "";
}

inline bool test_data_has(const std::string& file) {
    const std::string folder = test_data_folder();
    return !folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / file);
}

// Whether a program of this name is on the PATH.
inline bool have_tool(const std::string& name) {
    return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace velmorak::testing

// In a test body or SetUp: fails under ./test.sh, skips elsewhere, naming what is missing.
#define VELMORAK_MISSING_TEST_DATA(what)                                                              \
    do {                                                                                                \
        if (::velmorak::testing::test_data_required()) {                                                \
            FAIL() << what << " missing from VELMORAK_TEST_DATA, which ./test.sh builds";               \
        }                                                                                               \
        GTEST_SKIP() << what << " not in VELMORAK_TEST_DATA (./test.sh builds it)";                     \
    } while (false)

// Fails or skips as above unless the test data folder holds this file.
#define VELMORAK_NEED_TEST_DATA(file)                                                                 \
    do {                                                                                                \
        if (!::velmorak::testing::test_data_has(file)) VELMORAK_MISSING_TEST_DATA(file);                \
    } while (false)

// Fails under ./test.sh, which installs the tool, and skips elsewhere when it is not on the PATH.
#define VELMORAK_NEED_TOOL(name)                                                                      \
    do {                                                                                                \
        if (!::velmorak::testing::have_tool(name)) {                                                    \
            if (::velmorak::testing::test_data_required()) {                                            \
                FAIL() << name << " is not installed; ./test.sh installs it";                           \
            }                                                                                           \
            GTEST_SKIP() << name << " is not installed (./test.sh installs it)";                        \
        }                                                                                               \
    } while (false)
