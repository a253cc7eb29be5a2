// What other programs did to the data folder's files, met by the program itself started as a
// user starts it: a reference file another program holds locked ends the start after one wait,
// naming that program.

#include "support/other_process.h"
#include "support/program_start.h"
#include "support/replaced_files.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace velmorak {
namespace {
// Apart from the other start-up tests built in one batch with this file.
namespace other_programs {

namespace fs = std::filesystem;
using test::have_test_data;
using test::kNoTestData;
using test::start_program_in;

std::string all_told(const test::ProgramStart& start) {
    std::string all;
    for (std::size_t i = 0; i < start.texts.size(); ++i) all += start.titles[i] + ": " + start.texts[i] + "\n--\n";
    return all;
}

bool holds_a_folder(const fs::path& data) {
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.is_directory()) return true;
    return false;
}

// A reference file another program holds (the sqlite3 shell in the middle of BEGIN
// EXCLUSIVE) as the program starts, in a folder started before (its files found sound then)
// and in one never started (every file checked whole at the start). The start waits for the
// lock once, whatever reads the file (the upgrade, the check, the opening), then ends with the
// file's fatal message, naming the program that holds it, in every message it shows: never a
// run-time error, never as damage. The file is left byte for byte, and no backup folder is made
// (a held outer3.mdb was called damaged and replaced by the delivered file).
TEST(StartOtherPrograms, AReferenceFileAnotherProgramHoldsEndsTheStartNamingThatProgramAfterOneWait) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    struct Case {
        const char* file;
        const char* title;
        const char* said;  // {data} stands for the data folder
    };
    const Case cases[] = {
        {"option.mdb", "Fatal Error in OPEN OPTION DATABASE",
         "QZ1-Error  3260 - The option database \"option.mdb\" in the data folder {data} cannot be opened: it is locked by "},
        {"place.mdb", "Fatal Error in OPEN TIME CHANGE",
         "QZ5-Error opening TIME CHANGE DATABASE 3260 - The place database \"place.mdb\" in the data folder {data} cannot "
         "be opened: it is locked by "},
        {"stars.mdb", "VELMORAK - DATABASE CANNOT BE OPENED",
         "The star database \"stars.mdb\" in the data folder {data} cannot be opened: it is locked by "},
        {"outer3.mdb", "VELMORAK - DATABASE CANNOT BE OPENED",
         "The outer-planet database \"outer3.mdb\" in the data folder {data} cannot be opened: it is locked by "},
    };
    constexpr std::chrono::milliseconds kWait(300);
    for (const Case& c : cases)
        for (const bool started_before : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (started_before ? ", a folder started before" : ", a new folder"));
            test::TestDataFolder folder("velmorak_held_", {"option.mdb", c.file});
            const fs::path data = folder.path();
            if (started_before) {
                ASSERT_TRUE(start_program_in(data).main_window_shown);
            }
            const std::string file = (data / c.file).string();
            const std::string before = test::bytes_in_file(file);
            const auto other = test::sqlite_client_holding(file, true);

            test::ProbeActs acts;
            acts.lock_wait = kWait;
            const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
            const std::string all = all_told(start);
            EXPECT_TRUE(start.ended_in_time);
            EXPECT_FALSE(start.main_window_shown) << all;
            ASSERT_FALSE(start.texts.empty()) << all;
            EXPECT_EQ(start.titles.back(), c.title) << all;
            std::string said = c.said;
            said.replace(said.find("{data}"), 6, data.string());
            EXPECT_NE(start.texts.back().find(said + test::client_named(*other, true)), std::string::npos) << all;
            for (const std::string& text : start.texts)
                EXPECT_NE(text.find(test::client_named(*other, true)), std::string::npos) << "holder not named: " << text;
            for (const char* untrue : {"Run-time error", "damaged", "Couldn't update"})
                EXPECT_EQ(all.find(untrue), std::string::npos) << untrue << "\n in: " << all;
            EXPECT_EQ(start.lock_waits, 1) << all;
            EXPECT_LE(start.paused_ms, kWait.count()) << "waited beyond one wait";
            other->end();
            EXPECT_TRUE(test::bytes_in_file(file) == before) << "left byte for byte";
            EXPECT_FALSE(holds_a_folder(data)) << "a backup folder was made";
        }
}

}  // namespace other_programs
}  // namespace
}  // namespace velmorak
