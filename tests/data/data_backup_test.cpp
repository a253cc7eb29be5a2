// The backup of the data files: the dated folder's name, what is copied, and failures
// that must leave no backup folder behind.

#include "data/data_backup.h"

#include "data/events_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmorak {
namespace {

namespace fs = std::filesystem;

TEST(BackupFolderName, EachNumberAfterOneBlankAndTwoBeforeTheHour) {
    EXPECT_EQ(backup_folder_name({2024, 3, 5, 14, 7, 9}), "backup 2024 3 5  14 7 9");
    EXPECT_EQ(backup_folder_name({1999, 12, 31, 9, 5, 3}), "backup 1999 12 31  9 5 3");
    EXPECT_EQ(backup_folder_name({2030, 1, 1, 0, 0, 0}), "backup 2030 1 1  0 0 0");
}

// A data folder with three database files (one of them an events database, one
// named in capitals) and two other files.
struct Backup : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"option.mdb", "Velmorak.zod.mdb", "PLACE.MDB"})
            test::make_events_database(folder.folder() + name, {"Events"})->close();
        std::ofstream(folder.folder() + "notes.txt") << "x";
        std::ofstream(folder.folder() + "back_colour.jpg") << "x";
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.str())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    const LocalDateTime now{2024, 3, 5, 14, 7, 9};
    test::TempFolder folder;
};

TEST_F(Backup, CopiesEveryDatabaseFileIntoTheDatedFolder) {
    const BackupResult first = back_up_data_files(folder.str(), now);
    ASSERT_TRUE(first.ok) << first.failed_file << ": " << first.failure;
    EXPECT_EQ(first.folder, fs::path(folder.str()) / "backup 2024 3 5  14 7 9");
    std::vector<std::string> copied;
    for (const auto& entry : fs::directory_iterator(first.folder)) copied.push_back(entry.path().filename().string());
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"PLACE.MDB", "Velmorak.zod.mdb", "option.mdb"}));
    // A second backup within the same second.
    const BackupResult second = back_up_data_files(folder.str(), now);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.folder.filename(), "backup 2024 3 5  14 7 9 2");
}

TEST_F(Backup, AFailedCopyLeavesNoBackupFolderAndNamesTheFile) {
    const std::vector<std::string> before = entries();
    const struct {
        const char* fault;
        std::function<void(const fs::path&, const fs::path&)> copy;
    } faults[] = {
        {"the third copy fails",
         [n = 0](const fs::path& from, const fs::path& to) mutable {
             if (++n == 3) throw fs::filesystem_error("cannot copy", from, std::make_error_code(std::errc::io_error));
             fs::copy_file(from, to);
         }},
        {"the folder goes missing before the third copy",
         [n = 0](const fs::path& from, const fs::path& to) mutable {
             if (++n == 3) fs::remove_all(to.parent_path());
             fs::copy_file(from, to);
         }},
        {"a copy comes out different",
         [n = 0](const fs::path& from, const fs::path& to) mutable {
             fs::copy_file(from, to);
             if (++n == 3) std::ofstream(to, std::ios::app) << "garbage";
         }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        const BackupResult result = back_up_data_files(folder.str(), now, f.copy);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failed_file, "Velmorak.zod.mdb") << "the third file in name order, case ignored";
        EXPECT_FALSE(result.failure.empty());
        EXPECT_EQ(entries(), before);
    }
    const BackupResult missing = back_up_data_files(folder.folder() + "gone", now);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(entries(), before);
}

}  // namespace
}  // namespace velmorak
