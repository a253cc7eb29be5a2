// What other programs did to the data folder's files, met by the program itself started as a
// user starts it: a reference file another program holds locked ends the start after one wait,
// naming that program, also where it takes the file during the file's check (a lock is no
// damage); a file due an upgrade that it lets go within that wait is upgraded at that start;
// and option fields another program set to values no window stores are taken as empty and
// told in one message, the main window coming all the same.

#include "platform/db/recordset.h"
#include "support/other_process.h"
#include "support/program_start.h"
#include "support/replaced_files.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// How the start ends on a reference file another program holds: the title of its message,
// and its words before the program's name ({data} stands for the data folder).
struct HeldFile {
    const char* file;
    const char* title;
    const char* said;
};
constexpr HeldFile kHeldFiles[] = {
    {"option.mdb", "Fatal Error in OPEN OPTION DATABASE",
     "QZ1-Error  3260 - The option database \"option.mdb\" in the data folder {data} cannot be opened: it is locked by "},
    {"place.mdb", "Fatal Error in OPEN TIME CHANGE",
     "QZ5-Error opening TIME CHANGE DATABASE 3260 - The place database \"place.mdb\" in the data folder {data} cannot "
     "be opened: it is locked by "},
    {"stars.mdb", "VELMORAK - DATABASE CANNOT BE OPENED",
     "The star database \"stars.mdb\" in the data folder {data} cannot be opened: it is locked by "},
    {"outer3.mdb", "VELMORAK - DATABASE CANNOT BE OPENED",
     "The outer-planet database \"outer3.mdb\" in the data folder {data} cannot be opened: it is locked by "},
    {"asteroid.mdb", "VELMORAK - DATABASE CANNOT BE OPENED",
     "The asteroid database \"asteroid.mdb\" in the data folder {data} cannot be opened: it is locked by "},
};

const HeldFile& held_file(std::string_view file) {
    for (const HeldFile& held : kHeldFiles)
        if (held.file == file) return held;
    throw std::invalid_argument(std::string(file));
}

// The start ended on `held`, which the SQLite client `holder` holds writing to it, after one
// wait of `wait`: its last message is the file's fatal one naming the holder, every message
// names the holder, and none calls the file damaged, replaced or a run-time error.
void expect_ended_as_held(const test::ProgramStart& start, const HeldFile& held, const fs::path& data, pid_t holder,
                          std::chrono::milliseconds wait) {
    const std::string all = all_told(start);
    EXPECT_TRUE(start.ended_in_time);
    EXPECT_FALSE(start.main_window_shown) << all;
    ASSERT_FALSE(start.texts.empty()) << all;
    EXPECT_EQ(start.titles.back(), held.title) << all;
    std::string said = held.said;
    said.replace(said.find("{data}"), 6, data.string());
    EXPECT_NE(start.texts.back().find(said + test::client_named(holder, true)), std::string::npos) << all;
    for (const std::string& text : start.texts)
        EXPECT_NE(text.find(test::client_named(holder, true)), std::string::npos) << "holder not named: " << text;
    for (const char* untrue : {"Run-time error", "damaged", "DAMAGED", "put the delivered file", "Couldn't update"})
        EXPECT_EQ(all.find(untrue), std::string::npos) << untrue << "\n in: " << all;
    EXPECT_EQ(start.lock_waits, 1) << all;
    EXPECT_LE(start.paused_ms, wait.count()) << "waited beyond one wait";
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
    constexpr std::chrono::milliseconds kWait(300);
    for (const char* held : {"option.mdb", "place.mdb", "stars.mdb", "outer3.mdb"})
        for (const bool started_before : {true, false}) {
            const HeldFile& c = held_file(held);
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
            expect_ended_as_held(start, c, data, other->pid(), kWait);
            other->end();
            EXPECT_TRUE(test::bytes_in_file(file) == before) << "left byte for byte";
            EXPECT_FALSE(holds_a_folder(data)) << "a backup folder was made";
        }
}

// The content version a file of the build's delivered reference folder, beside the probe's
// own folder, carries.
long delivered_version(const std::string& file) {
    const fs::path delivered = fs::path(VELMORAK_START_PROBE).parent_path().parent_path() / "reference" / file;
    return test::number_read_by_another_program(delivered.string(), "PRAGMA user_version");
}

// A data file due an upgrade (of an earlier version) that another program (an SQLite client
// writing to it) holds as the program starts and lets go part-way through the start's one
// wait for it: as SQLite asks for the third pause of that wait. The upgrade's readings wait
// for the lock as every reading of the start does, within that one wait, so the file is
// upgraded at this start, merged (option.mdb, which users edit) or replaced by the delivered
// file (outer3.mdb), and the start goes on to its main window. (An upgrade that did not wait
// failed that file at once, "not upgraded" until the next start, and the opening after it
// waited for the lock alone.)
TEST(StartOtherPrograms, AFileDueAnUpgradeThatAnotherProgramLetsGoWithinTheStartsOneWaitIsUpgradedAtThisStart) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    constexpr std::chrono::milliseconds kWait(5000);
    for (const char* file : {"option.mdb", "outer3.mdb"}) {
        SCOPED_TRACE(file);
        test::TestDataFolder folder("velmorak_let_go_", {"option.mdb", file});
        const fs::path data = folder.path();
        const std::string path = (data / file).string();
        const long delivered = delivered_version(file);
        ASSERT_GT(delivered, 0);
        ASSERT_EQ(test::sql_as_another_program(path, "PRAGMA user_version = 0"), "");
        test::SqliteClientOnCue other(path, true);
        ASSERT_TRUE(other.hold());

        test::ProbeActs acts;
        acts.lock_wait = kWait;
        acts.other_client = other.cue();
        acts.let_go_at_pause = 3;
        const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
        const std::string all = all_told(start);
        EXPECT_TRUE(start.ended_in_time);
        EXPECT_EQ(start.other_client, std::vector<std::string>{"let go at pause 3"}) << all;
        EXPECT_TRUE(start.main_window_shown) << all;
        ASSERT_EQ(start.texts.size(), 1u) << all;
        EXPECT_EQ(start.titles[0], "VELMORAK - DATA FILES UPGRADED") << all;
        EXPECT_NE(start.texts[0].find(file), std::string::npos) << all;
        EXPECT_EQ(all.find("locked"), std::string::npos) << all;
        EXPECT_EQ(start.lock_waits, 1) << all;
        EXPECT_LT(start.paused_ms, kWait.count()) << "the lock went within the wait";
        other.end();
        EXPECT_EQ(test::number_read_by_another_program(path, "PRAGMA user_version"), delivered) << "not upgraded";
    }
}

// A reference file the start checks whole (place.mdb, stars.mdb and the tabulated outer3.mdb
// and asteroid.mdb) that another program changed since the last start, and which that program
// (an SQLite client writing to it) takes in the middle of the file's check: as the check
// begins (the window naming the file shows), or as the check, the file opened and its tables
// read, goes on to read it whole. The lock met inside the check is told as a lock after the
// start's one wait, naming that program, never as damage: the file is left byte for byte, no
// copy of it is set aside, and a tabulated file, which holds nothing of the user's, is not
// replaced by the delivered one.
TEST(StartOtherPrograms, AReferenceFileAnotherProgramTakesDuringItsCheckIsToldAsLockedNeverAsDamagedAndLeftAsItIs) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    constexpr std::chrono::milliseconds kWait(300);
    for (const char* held : {"place.mdb", "stars.mdb", "outer3.mdb", "asteroid.mdb"})
        for (const bool at_whole_file_read : {false, true}) {
            const HeldFile& c = held_file(held);
            const std::string moment = at_whole_file_read ? "as its check reads it whole" : "as its check begins";
            SCOPED_TRACE(std::string(c.file) + ", held " + moment);
            test::TestDataFolder folder("velmorak_held_in_check_", {"option.mdb", c.file});
            const fs::path data = folder.path();
            ASSERT_TRUE(start_program_in(data).main_window_shown);  // every file found sound and recorded
            const std::string path = (data / c.file).string();
            // Written again as it was: its bytes and times change, so the start checks it whole.
            const long version = test::number_read_by_another_program(path, "PRAGMA user_version");
            ASSERT_EQ(test::sql_as_another_program(path, "PRAGMA user_version = " + std::to_string(version)), "");
            const std::string before = test::bytes_in_file(path);
            test::SqliteClientOnCue other(path, true);

            test::ProbeActs acts;
            acts.lock_wait = kWait;
            acts.other_client = other.cue();
            acts.hold_as_checked = c.file;
            acts.at_whole_file_read = at_whole_file_read;
            const test::ProgramStart start = start_program_in(data, std::chrono::seconds(60), acts);
            EXPECT_EQ(start.other_client, std::vector<std::string>{"holds " + std::string(c.file) + " " + moment})
                << all_told(start);
            expect_ended_as_held(start, c, data, other.pid(), kWait);
            other.end();
            EXPECT_TRUE(test::bytes_in_file(path) == before) << "left byte for byte";
            EXPECT_FALSE(holds_a_folder(data)) << "a copy was set aside";
        }
}

// A field of option.mdb another program (the sqlite3 shell) set to a value no window of the
// program stores, and which of the test's values it is given: a text, the largest 64-bit
// number, no value (only where the field's loader wants one). Each blocked every start with
// a run-time error (13, 6 or 94) naming nothing, but for the two truths, read as False.
struct OddField {
    const char* table;
    const char* field;
    bool text, largest, null;
};

constexpr OddField kOddFields[] = {
    {"option_name", "option_save_chart", true, false, false},
    {"option_name", "option_print_colour", true, false, false},
    {"option_name", "option_clock_format", true, false, false},
    {"option_name", "option_vav", true, false, false},
    {"option_name", "charts_conj_stars", true, true, false},
    {"option_name", "display_zodiac_lines", true, true, false},
    {"option_name", "additional_ophiuchus", true, true, false},
    {"option_name", "additional_non_zodiac", true, true, false},
    {"option_name", "display_planets", true, true, false},
    {"option_name", "display_outer_circle", true, true, false},
    {"option_name", "display_ecliptic", true, true, false},
    {"option_name", "display_equator", true, true, false},
    {"option_name", "display_horizon", true, true, false},
    {"option_name", "display_meridian", true, true, false},
    {"option_name", "d_mega_colours", true, true, false},
    // Numbers the windows show in text boxes, and fields the start's loaders do not read:
    // those of the other loaders and those read only where they are used.
    {"option_name", "option_screen_line_width", true, true, false},
    {"option_name", "option_printer_line_width", true, true, false},
    {"option_name", "additional_by_magnitude", true, false, false},
    {"option_name", "star_zodiac_width", true, true, false},
    {"option_name", "orb_1_degs", true, true, false},
    {"option_name", "orb_1_magnitude", true, false, false},
    {"option_name", "orb_4_mag6_mins", true, true, false},
    {"option_name", "orb_6_mag3_degs", true, true, false},
    {"option_name", "actual_position", true, false, false},
    {"option_name", "listings_aspect_set", false, false, true},
    {"option_name", "listings_zodiac", false, false, true},
    {"options", "zodiac_ephemeris", false, false, true},
    {"options", "option_list_only_stars_zodiac", false, false, true},
    {"options", "aspect_set_biographies", false, false, true},
    {"options", "aspect_set_transits", false, false, true},
    {"options", "aspect_set_ephemeris", false, false, true},
    {"options", "similars_planets_aspect_set", false, false, true},
    {"options", "prenatal_sectors", true, true, false},
    {"options", "pc_atlas", true, false, false},
    {"options", "similars_option", true, true, false},
    {"options", "similars_world_view", true, true, false},
    {"options", "similars_angles_orb_degs", true, true, false},
    {"options", "similars_similar_hits", true, true, false},
    {"options", "house_system", false, false, true},
    {"options", "polar_house_system", false, false, true},
    {"options", "zodiac", false, false, true},
    {"options", "aspect_set_charts", false, false, true},
    {"options", "display_colour_set", false, false, true},
    {"options", "print_colour_set", false, false, true},
    {"options", "moon_node", true, true, true},
    {"options", "moon_peri", true, true, true},
    {"options", "helio_elem", true, true, true},
    {"options", "chiron", true, true, true},
    {"options", "sedna", true, true, true},
    {"options", "quaoar", true, true, true},
    {"options", "asteroids", true, true, true},
    {"options", "part_of_fortune", true, true, true},
    {"options", "stars_in_charts", true, true, true},
    {"options", "display_plan_degs", true, true, true},
    {"options", "display_keldra", true, true, true},
    {"options", "zodiac_direction", true, false, false},
    {"options", "house_direction", true, false, true},
    {"options", "house_start", true, true, true},
    {"options", "house_type", true, false, true},
};

// Every field of the table above given one of the values at once, as the sqlite3 shell sets
// them: the start goes on to the main window and says so in one message, which names
// option.mdb and, for each field, its table and the value; each field is taken as the program
// takes it without a value. The start writes nothing to option.mdb.
TEST(StartOtherPrograms, OptionFieldsAnotherProgramSetToValuesNoWindowStoresAreToldOnceAndTheStartGoesOn) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    struct Value {
        const char* what;
        bool OddField::*given;
        std::string sql;
        std::string told;  // how the message names it
    };
    const Value values[] = {
        {"a text", &OddField::text, "'zz'", "the text \"zz\""},
        {"the largest 64-bit number", &OddField::largest, "9223372036854775807",
         db::Value(9223372036854775807.0).as_text() + ", beyond what the field holds"},
        {"no value", &OddField::null, "NULL", "no value"},
    };
    test::TestDataFolder folder("velmorak_odd_options_");
    const fs::path data = folder.path();
    const fs::path option_database = data / "option.mdb";
    ASSERT_TRUE(start_program_in(data).main_window_shown);  // the events database made and remembered
    const std::string as_started = test::bytes_in_file(option_database.string());
    for (const Value& value : values) {
        SCOPED_TRACE(value.what);
        std::ofstream(option_database, std::ios::binary | std::ios::trunc) << as_started;
        for (const OddField& odd : kOddFields) {
            if (!(odd.*value.given)) continue;
            ASSERT_EQ(test::sql_as_another_program(option_database.string(),
                                                   std::string("UPDATE ") + odd.table + " SET " + odd.field + " = " + value.sql),
                      "")
                << odd.field;
        }
        const std::string before = test::bytes_in_file(option_database.string());

        const test::ProgramStart start = start_program_in(data);
        const std::string all = all_told(start);
        EXPECT_TRUE(start.main_window_shown) << all;
        ASSERT_EQ(start.texts.size(), 1u) << all;
        EXPECT_EQ(start.titles[0], "VELMORAK");
        const std::string& said = start.texts[0];
        EXPECT_NE(said.find("option database " + option_database.string()), std::string::npos) << said;
        for (const OddField& odd : kOddFields)
            if (odd.*value.given) {
                const std::string line =
                    std::string("table \"") + odd.table + "\", field \"" + odd.field + "\": " + value.told;
                EXPECT_NE(said.find(line), std::string::npos) << line << "\n in: " << said;
            }
        EXPECT_NE(said.find("takes each of these fields as it takes a field without a value"), std::string::npos) << said;
        EXPECT_TRUE(test::bytes_in_file(option_database.string()) == before) << "option.mdb written by the start";
    }
}

}  // namespace other_programs
}  // namespace
}  // namespace velmorak
