// The program started as a user starts it under the limits a system sets on its writes: a
// file-size limit (`ulimit -f`) with the signal a write past it sends at its default, as a
// shell leaves it. A write past the limit is refused and told; it never ends the program.

#include "platform/db/db_fixture.h"
#include "support/child_text.h"
#include "support/fault_vfs.h"
#include "support/index_cell_damage.h"
#include "support/other_process.h"
#include "support/program_start.h"
#include "support/folder_state.h"
#include "support/replaced_files.h"
#include "support/small_disk.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace velmorak {
namespace {
// Apart from the other start-up tests built in one batch with this file.
namespace under_limits {

namespace fs = std::filesystem;
using test::have_test_data;
using test::kNoTestData;
using test::start_program_in;

// Events "Surname0" ... added to the table Events of `file` through the program's layer.
void add_events(const std::string& file, int count) {
    auto database = db::Database::open(file);
    auto rs = database->open_table("Events");
    db::Transaction tx(*database);
    for (int i = 0; i < count; ++i) {
        rs->add_new();
        const std::pair<const char*, std::string> fields[] = {
            {"F_Surname", "Surname" + std::to_string(i)}, {"F_Firstname", "Ann"}, {"F_Event", "Birth"},
            {"F_Version", "1"}, {"F_Place", "Leeds"}, {"F_comments", std::string(200, 'c')},
            {"F_Lat_deg", "53"}, {"F_Lat_ns", "N"}, {"F_lat_min", "48"}, {"F_long_deg", "1"}, {"F_long_ew", "W"},
            {"F_long_min", "33"}, {"F_day", "7"}, {"F_month", "3"}, {"F_year", "1985"}, {"F_gj", "G"},
            {"F_hours", "15"}, {"F_mins", "5"}, {"F_time_zone", "GMT"}, {"F_lz", "Z"}};
        for (const auto& [field, value] : fields) rs->set(field, value);
        rs->update();
    }
    tx.commit();
    database->close();
}

// Every message of a start, one after another.
std::string all_told(const test::ProgramStart& start) {
    std::string all;
    for (std::size_t i = 0; i < start.texts.size(); ++i) all += start.titles[i] + ": " + start.texts[i] + "\n--\n";
    return all;
}

// What lies beside a file under names that begin with its own (its journal, kept copies).
std::string beside(const fs::path& file) {
    std::string found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (const std::string name = entry.path().filename().string();
            name != file.filename().string() && name.starts_with(file.filename().string()))
            found += (found.empty() ? "" : ", ") + name;
    return found;
}

// A backup of the default events database put back (removed and copied) beside the journal
// of a save killed part-way, then a start with files limited to 1 MB, smaller than the copy
// of the file the program keeps before it undoes the save: the write past the limit is
// refused, not the end of the program. The start says the save was not undone because of
// the limit, which it names, touches neither the file nor its journal, leaves nothing beside
// them and goes on to the main window without the file. (It ended by the signal, rc 153,
// with no message and an unfinished copy left.) The next start, without the limit, keeps
// the backup byte for byte beside the file and undoes the save.
TEST(StartUnderLimits, AFileSizeLimitBelowTheCopyOfAFileIsToldAndTheNextStartKeepsTheBackup) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_size_limit_");
    const fs::path data = folder.path();
    const fs::path file = data / "Velmorak.zod.mdb", backup = data / "backup.zod";
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    add_events(file.string(), 6000);
    constexpr rlim_t kLimit = 1 << 20;
    ASSERT_GT(fs::file_size(file), 2 * kLimit) << "the file is too small for the limit to meet its copy";
    fs::copy_file(file, backup);
    const auto killed = test::text_from_child([&] {
        test::FaultVfs vfs(test::kill_at_write_of(file.string(), 2));
        sqlite3* raw = nullptr;
        sqlite3_open(file.c_str(), &raw);
        sqlite3_exec(raw, "UPDATE Events SET F_Place = 'Lost'", nullptr, nullptr, nullptr);
        return std::string("not killed");
    });
    ASSERT_TRUE(killed && WIFSIGNALED(killed->status) && fs::exists(file.string() + "-journal"));
    test::put_in_place(backup.string(), file.string(), test::PutInPlace::removed_and_copied);
    const std::string file_bytes = test::bytes_in_file(file.string());
    const std::string journal_bytes = test::bytes_in_file(file.string() + "-journal");

    test::ProbeActs limited;
    limited.file_size_limit = kLimit;
    const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), limited);
    const std::string all = all_told(start);
    EXPECT_FALSE(WIFSIGNALED(start.status) && WTERMSIG(start.status) == SIGXFSZ) << "ended by the file-size limit";
    EXPECT_TRUE(start.main_window_shown) << all;
    ASSERT_EQ(start.texts.size(), 1u) << all;
    const std::string& told = start.texts[0];
    for (const char* said : {"The unfinished save was not undone, because VELMORAK may write no file larger than "
                             "1,048,576 bytes (1.0 MB), the file-size limit it was started with",
                             "The file and the journal are left as they are",
                             "VELMORAK starts without an events database"})
        EXPECT_NE(told.find(said), std::string::npos) << said << "\nin: " << told;
    for (const char* wrong : {"no room on the disk", "damaged", "are free"})
        EXPECT_EQ(told.find(wrong), std::string::npos) << wrong << "\nin: " << told;
    EXPECT_TRUE(test::bytes_in_file(file.string()) == file_bytes) << "the file changed";
    EXPECT_TRUE(test::bytes_in_file(file.string() + "-journal") == journal_bytes) << "the journal changed";
    EXPECT_EQ(beside(file), "Velmorak.zod.mdb-journal");

    const test::ProgramStart next = start_program_in(data);
    EXPECT_TRUE(next.main_window_shown) << all_told(next);
    ASSERT_EQ(next.texts.size(), 1u) << all_told(next);
    const std::string kept_as = "byte for byte, is kept as ";
    const std::size_t at = next.texts[0].find(kept_as);
    ASSERT_NE(at, std::string::npos) << next.texts[0];
    const std::size_t from = at + kept_as.size();
    const std::string copy = next.texts[0].substr(from, next.texts[0].find(" (", from) - from);
    EXPECT_TRUE(test::bytes_in_file(copy) == file_bytes) << "the backup as it was put back is not kept as " << copy;
    EXPECT_EQ(test::integrity_of(file.string()), "ok");
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
}

// The remembered events database gone and option.mdb unable to take a write (a file-size
// limit smaller than it, `ulimit -f 4`): the start opens the default events database, a sound
// one of 50 events, and cannot remember it in option.mdb. That is told as option.mdb's, with
// the limit named, in the one message that says what the start does, never as the events file
// damaged nor with a backup to put back (it was: "Velmorak.zod.mdb cannot be opened: it is
// damaged ... nothing was written to option.mdb ... put back a copy from a backup"). The start
// goes on to the main window with the events file, which is left byte for byte.
TEST(StartUnderLimits, AnOptionFileThatCannotBeWrittenIsToldAsItselfNeverAsADamagedEventsFile) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_option_limit_");
    const fs::path data = folder.path();
    const fs::path file = data / "Velmorak.zod.mdb";
    ASSERT_TRUE(start_program_in(data).main_window_shown);
    add_events(file.string(), 50);
    ASSERT_EQ(test::sql_as_another_program((data / "option.mdb").string(), "UPDATE option_name SET db_name = 'Gone.zod.mdb'"),
              "");
    const std::string events = test::bytes_in_file(file.string());

    test::ProbeActs limited;
    limited.file_size_limit = 4096;
    const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), limited);
    const std::string all = all_told(start);
    EXPECT_TRUE(start.main_window_shown) << all;
    ASSERT_EQ(start.texts.size(), 1u) << all;
    const std::string& told = start.texts[0];
    for (const std::string& said : std::vector<std::string>{
             "Gone.zod.mdb that was in use last time cannot be found",
          "The default events database Velmorak.zod.mdb of the data folder is opened instead.",
          "VELMORAK cannot remember the events database and table in use for the next start: option.mdb of the data "
          "folder " + data.string() + " cannot be written: VELMORAK may write no file larger than 4,096 bytes",
          "the file-size limit it was started with"})
        EXPECT_NE(told.find(said), std::string::npos) << said << "\nin: " << told;
    for (const char* wrong : {"damaged", "backup", "not a database", "Run-time error"})
        EXPECT_EQ(told.find(wrong), std::string::npos) << wrong << "\nin: " << told;
    EXPECT_TRUE(test::bytes_in_file(file.string()) == events) << "the events file changed";
    EXPECT_EQ(test::integrity_of(file.string()), "ok");
}

// A start of the data folder `data`, which holds no events database, where the new default
// events database cannot be written whole (`acts`' file-size limit, or a disk `fill` leaves
// all but full), then a start with room (after `make_room`). What went wrong, "" for
// nothing: the first start tells, in one message, that the default database cannot be made
// because of `no_room` (the words every refusal for want of room uses), with nothing said of
// damage, and goes on to the main window without an events database until `advice` is
// followed, leaving every file of the folder byte for byte and nothing of its own making (no cut database, no journal); the
// next start makes the database whole and says nothing.
std::string start_without_room_for_the_events_database(const fs::path& data, const test::ProbeActs& acts,
                                                       const std::string& no_room, const std::string& advice,
                                                       const std::function<bool()>& fill,
                                                       const std::function<void()>& make_room) {
    const fs::path file = data / "Velmorak.zod.mdb";
    if (!fill()) return "the disk did not fill";
    const auto before = test::folder_state(data);
    const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
    std::string wrong;
    const auto add = [&](const std::string& what) { wrong += (wrong.empty() ? "" : "\n") + what; };
    if (WIFSIGNALED(start.status)) add("ended by signal " + std::to_string(WTERMSIG(start.status)));
    if (!start.main_window_shown) add("the main window was not shown");
    if (start.texts.size() != 1) add("told " + std::to_string(start.texts.size()) + " messages:\n" + all_told(start));
    for (const std::string& text : start.texts) {
        for (const std::string& said : {"The default events database " + file.string() + " cannot be made: " + no_room,
                                        "VELMORAK starts without an events database: " + advice +
                                            ", then start VELMORAK again."})
            if (text.find(said) == std::string::npos) add("not told \"" + said + "\" in: " + text);
        for (const char* never : {"damaged", "backup", "move it out", "Run-time error", "cannot be opened"})
            if (text.find(never) != std::string::npos) add("told \"" + std::string(never) + "\" in: " + text);
    }
    if (const std::string changed = test::changed_names(before, test::folder_state(data)); !changed.empty())
        add("the folder changed: " + changed);

    make_room();
    const test::ProgramStart next = start_program_in(data);
    if (!next.main_window_shown) add("the next start showed no main window");
    if (!next.texts.empty()) add("the next start told:\n" + all_told(next));
    if (test::integrity_of(file.string()) != "ok") add("the next start's database: " + test::integrity_of(file.string()));
    if (const std::string events = test::sql_as_another_program(file.string(), "SELECT count(*) FROM Events");
        !events.empty())
        add("the next start's database: " + events);
    if (const std::string left = beside(file); !left.empty()) add("beside the database: " + left);
    return wrong;
}

// A data folder without an events database (never started, or its events database moved
// away since its last start) started with files limited to 16 KB (`ulimit -f 16`), less than
// the new default events database with its table takes: the start says the database cannot
// be made because of that limit, which it names, leaves nothing of it behind and goes on to
// the main window without an events database. (It left a cut file of 12,288 bytes, told at
// once as damaged, to be moved out of the data folder, and a journal of option.mdb.) The next
// start, without the limit, makes the database whole and says nothing.
TEST(StartUnderLimits, AnEventsDatabaseTheStartCannotMakeWholeUnderAFileSizeLimitLeavesNothingAndIsToldAsTheLimit) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    for (const bool started_before : {false, true}) {
        SCOPED_TRACE(started_before ? "its events database moved away" : "never started");
        test::TestDataFolder folder("velmorak_new_db_limit_");
        const fs::path data = folder.path();
        if (started_before) {
            ASSERT_TRUE(start_program_in(data).main_window_shown);
            fs::remove(data / "Velmorak.zod.mdb");
        }
        test::ProbeActs limited;
        limited.file_size_limit = 16 << 10;
        EXPECT_EQ(start_without_room_for_the_events_database(
                      data, limited,
                      "VELMORAK may write no file larger than 16,384 bytes (16.0 KB), the file-size limit it was "
                      "started with (ulimit -f)",
                      "raise the file-size limit", [] { return true; }, [] {}),
                  "");
    }
}

// The same on a disk of the test's own with 32 KB of room left, less than the new default
// events database takes: the start says the disk is full, leaves nothing of the database on
// it, and once room is made the next start makes it whole and says nothing.
TEST(StartUnderLimits, AnEventsDatabaseTheStartCannotMakeWholeOnAFullDiskLeavesNothingAndIsToldAsAFullDisk) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    for (const bool started_before : {false, true}) {
        SCOPED_TRACE(started_before ? "its events database moved away" : "never started");
        test::TestDataFolder folder("velmorak_new_db_full_", {});
        const fs::path data = folder.path();
        const fs::path source = std::getenv("VELMORAK_TEST_DATA");
        const std::optional<std::string> wrong = test::on_a_small_disk(data, 4u << 20, [&]() -> std::string {
            // The disk holds the file the program writes; the others are links to the test's data.
            for (const char* name : test::kReferenceFiles) {
                if (std::string(name) == "option.mdb") fs::copy_file(source / name, data / name);
                else fs::create_symlink(fs::absolute(source / name), data / name);
            }
            if (started_before) {
                if (!start_program_in(data).main_window_shown) return "the first start did not reach its main window";
                fs::remove(data / "Velmorak.zod.mdb");
            }
            return start_without_room_for_the_events_database(
                data, {}, "the disk is full", "make room on the disk",
                [&] { return test::leave_room_on_disk(data, 32u << 10); }, [&] { fs::remove(data / "filler"); });
        });
        if (!wrong) GTEST_SKIP() << "this system refuses a mount namespace or tmpfs, so no full disk";
        EXPECT_EQ(*wrong, "");
    }
}

}  // namespace under_limits
}  // namespace
}  // namespace velmorak
