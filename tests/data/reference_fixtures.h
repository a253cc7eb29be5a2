#pragma once
// Small database files made in a test, and the data folder the test run builds.

#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmorak::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmorak-refdb-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The data folder that ./test.sh builds (VELMORAK_TEST_DATA); empty when not set.
inline std::string test_data_folder() {
    const char* folder = std::getenv("VELMORAK_TEST_DATA");
    return folder ? folder : "";
}

inline bool test_data_has(const std::string& file) {
    const std::string folder = test_data_folder();
    return !folder.empty() && std::filesystem::exists(folder + "/" + file);
}

}  // namespace velmorak::testing

#define VELMORAK_NEED_TEST_DATA(file)                                                      \
    if (!::velmorak::testing::test_data_has(file))                                         \
    GTEST_SKIP() << "no " << (file) << " in VELMORAK_TEST_DATA (./test.sh builds it)"
