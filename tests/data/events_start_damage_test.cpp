// Damage the start meets in an events file after its check found the file sound: giving
// records their sort keys (of an earlier rule, or of texts another program wrote) into a
// damaged index, or reading the file's list of tables once another program cut it short.
// The file is told as the check tells a damaged file, left as it is, and the start goes on
// as for a file that does not open; a table that cannot be opened is told with its reason.

#include "data/event_store.h"
#include "data/file_checks.h"
#include "events_fixture.h"
#include "runtime_error_fixture.h"
#include "support/index_cell_damage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::EventWorld;
using test::TempFolder;

std::string bytes_of_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs SQL on the file as another program would; "" or SQLite's words.
std::string as_another_program(const std::string& file, const std::string& sql) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    char* error = nullptr;
    const std::string said = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK ? "" : error;
    sqlite3_free(error);
    sqlite3_close(raw);
    return said;
}

// An events file of 20 events in "Events" whose surnames hold a ‘ (every index holds the
// surname), made as VELMORAK makes it.
void make_events_with_apostrophes(const std::string& file) {
    auto database = test::make_events_database(file, {"Events"});
    for (int i = 0; i < 20; ++i) test::add_event(*database, "Events", "O‘Name" + std::to_string(10 + i), "Ann");
    database->close();
}

// Cuts a file to half its size as the check of it ends, once, for as long as it lives: another
// program cutting the file short just after the start checked it.
class CutShortOnceChecked {
public:
    explicit CutShortOnceChecked(std::string file) : file_(std::move(file)) {
        FileChecks::set_check_report([this](const std::string& path) {
            if (path.empty() && checking_ && !cut_) {
                fs::resize_file(file_, fs::file_size(file_) / 2);
                cut_ = true;
            }
            std::error_code none;
            checking_ = !path.empty() && fs::equivalent(path, file_, none);
        });
    }
    ~CutShortOnceChecked() { FileChecks::set_check_report({}); }
    CutShortOnceChecked(const CutShortOnceChecked&) = delete;
    CutShortOnceChecked& operator=(const CutShortOnceChecked&) = delete;
    bool cut() const { return cut_; }

private:
    std::string file_;
    bool checking_ = false;
    bool cut_ = false;
};

struct Damage {
    const char* what;
    // Damages the file before the start; "" when done.
    std::function<std::string(const std::string&)> before;
    bool cut_short_once_checked;
};

TEST(EventsStartUp, DamageMetAfterTheCheckIsToldAsTheChecksAndTheStartGoesOnWithoutTheFile) {
    const Damage damages[] = {
        {"keys of an earlier rule renewed into a damaged index",
         [](const std::string& file) {
             // The keys as an earlier rule made them (other bytes than this rule's), and no
             // record of the rule, as files of that rule have none.
             const std::string said = as_another_program(
                 file, "UPDATE Events SET velmorak_key_F_Surname = CAST(F_Surname AS BLOB);"
                       "DELETE FROM velmorak_tables WHERE name = 'velmorak_key_rule'");
             return said.empty() ? test::give_an_index_cell_a_wrong_row_id(file, "Events") : said;
         },
         false},
        {"keys given to names another program changed, into a damaged index",
         [](const std::string& file) {
             const std::string said = as_another_program(file, "UPDATE Events SET F_Surname = F_Surname || 'x'");
             return said.empty() ? test::give_an_index_cell_a_wrong_row_id(file, "Events") : said;
         },
         false},
        {"the file cut short just after its check", [](const std::string&) { return std::string(); }, true},
    };
    for (const Damage& damage : damages)
        for (const bool remembered_is_default : {true, false}) {
            SCOPED_TRACE(std::string(damage.what) + (remembered_is_default ? ", the default file" : ", a file elsewhere"));
            TempFolder data;
            TempFolder elsewhere;
            const std::string file =
                (remembered_is_default ? data.folder() + "Velmorak.zod.mdb" : elsewhere.folder() + "Mine.zod.mdb");
            make_events_with_apostrophes(file);
            ASSERT_EQ(damage.before(file), "");
            if (!damage.cut_short_once_checked) {
                // Damage only SQLite's whole check sees: the start's check finds the file sound.
                ASSERT_NE(test::integrity_of(file), "ok");
            }
            const CutShortOnceChecked cutter(damage.cut_short_once_checked ? file : std::string("/nowhere"));
            const std::string before = damage.cut_short_once_checked ? std::string() : bytes_of_file(file);

            EventWorld world(data.str());
            world.options.path = remembered_is_default ? data.folder() : elsewhere.folder();
            world.options.name = remembered_is_default ? "Velmorak.zod.mdb" : "Mine.zod.mdb";
            world.options.table = "Events";
            EXPECT_EQ(test::error_of([&] { world.store.open_events_database_at_start(); }), 0);
            if (damage.cut_short_once_checked) {
                ASSERT_TRUE(cutter.cut()) << "the file was not cut short";
            }
            std::string all;
            for (const Message& m : world.messages.shown()) all += m.title + ": " + m.text + "\n--\n";
            EXPECT_EQ(world.messages.shown().size(), 1u) << all;
            if (world.messages.shown().size() != 1u) continue;
            const std::string& said = world.messages.last().text;
            EXPECT_EQ(world.messages.last().title, "VELMORAK");
            EXPECT_NE(said.find("The events database " + file + " cannot be opened: it is damaged or is not a database"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("It is left as it is."), std::string::npos) << said;
            if (remembered_is_default) {
                EXPECT_NE(said.find("VELMORAK starts without an events database"), std::string::npos) << said;
                EXPECT_FALSE(world.location.events_database);
                EXPECT_EQ(world.hooks.ac_db, "");
            } else {
                EXPECT_NE(said.find("is opened instead"), std::string::npos) << said;
                EXPECT_EQ(world.location.db_name, "Velmorak.zod.mdb");
                EXPECT_TRUE(world.location.events_recordset);
                EXPECT_EQ(world.options.name, "Velmorak.zod.mdb");
            }
            if (!damage.cut_short_once_checked) {
                EXPECT_TRUE(bytes_of_file(file) == before) << "left as it is";
            }
        }
}

// A remembered table that is there but cannot be opened (another program added a record
// repeating a unique key): the message says why, never "cannot be opened: it cannot be
// opened", and the table "Events" of the database is opened instead.
TEST(EventsStartUp, ARememberedTableThatCannotBeOpenedIsToldWithItsReason) {
    TempFolder data;
    const std::string file = data.folder() + "Mine.zod.mdb";
    {
        auto database = test::make_events_database(file, {"Family", "Events"});
        test::add_event(*database, "Family", "Adams", "Ann");
        database->close();
    }
    // Another program's record of the same person in capitals: its key repeats Adams's.
    ASSERT_EQ(as_another_program(file, "INSERT INTO Family (F_Surname, F_Firstname, F_Event, F_Version) "
                                       "SELECT 'ADAMS', 'ANN', F_Event, F_Version FROM Family"),
              "");
    EventWorld world(data.str());
    world.options.path = data.folder();
    world.options.name = "Mine.zod.mdb";
    world.options.table = "Family";
    EXPECT_EQ(test::error_of([&] { world.store.open_events_database_at_start(); }), 0);
    ASSERT_EQ(world.messages.shown().size(), 1u);
    const std::string& said = world.messages.last().text;
    EXPECT_NE(said.find("The events table \"Family\" of the events database " + file +
                        " that was in use last time cannot be opened: Records added or changed by another program"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("repeat the key of another record"), std::string::npos) << said;
    EXPECT_EQ(said.find("it cannot be opened"), std::string::npos) << said;
    EXPECT_EQ(said.find(".."), std::string::npos) << said;
    EXPECT_EQ(world.location.db_name, "Mine.zod.mdb");
    EXPECT_EQ(world.location.db_table, "Events");
    EXPECT_TRUE(world.location.events_recordset);
}

}  // namespace
}  // namespace velmorak
