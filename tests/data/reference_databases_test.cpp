#include "data/reference_databases.h"

#include "core/messages.h"
#include "core/tabulated_fixture.h"
#include "data/data_backup.h"
#include "data/option_database.h"
#include "data/reference_fixtures.h"
#include "data/reference_upgrade.h"
#include "options_fixture.h"
#include "support/child_text.h"
#include "support/time_limit.h"
#include "support/without_file_privileges.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using testing::TempFolder;

void make_place_database(const std::string& path, bool with_count_table, bool count_record) {
    auto database = db::Database::create(path);
    database->create_table({"places",
                            {{"tpl_place", db::FieldType::Text, 50}, {"tpl_country", db::FieldType::Text, 50}},
                            {{"place", "tpl_place", false, false}, {"Country", "tpl_country", false, false}}});
    database->create_table({"countries", {{"country", db::FieldType::Text, 50}}, {{"country", "country", false, false}}});
    database->create_table({"time_changes",
                            {{"time_change_date", db::FieldType::Date, 0}},
                            {{"time_change_date", "time_change_date", false, false}}});
    if (with_count_table) {
        database->create_table({"number_of_countries", {{"number_of_countries", db::FieldType::Long, 0}}, {}});
        if (count_record) {
            auto rs = database->open_table("number_of_countries");
            rs->add_new();
            rs->set("number_of_countries", 1);
            rs->update();
        }
    }
    database->close();
}

TEST(OpenTimeChange, OpensTheFourTablesAndSelectsThePlaceIndex) {
    TempFolder folder;
    make_place_database(folder.file("place.mdb"), true, true);
    RecordingMessages messages;
    ReferenceDatabases databases;
    open_time_change(databases, messages, folder.path());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(databases.places_index, "Place");
    EXPECT_EQ(databases.places_recordset->index(), "place");
    EXPECT_EQ(databases.countries_recordset->index(), "country");
    EXPECT_EQ(databases.time_changes_recordset->index(), "time_change_date");
    ASSERT_FALSE(databases.number_of_countries_recordset->eof());
    databases.close();
}

// Every step of opening the place database is guarded by the one fatal message.
TEST(OpenTimeChange, AnyFailureShowsQz5AndEndsTheProgram) {
    struct Case {
        const char* what;
        bool make_file, count_table, count_record;
        int number;
    };
    const Case cases[] = {
        {"no number_of_countries table", true, false, false, 3011},
        {"number_of_countries empty", true, true, false, 3021},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.make_file) make_place_database(folder.file("place.mdb"), c.count_table, c.count_record);
        RecordingMessages messages;
        ReferenceDatabases databases;
        EXPECT_THROW(open_time_change(databases, messages, folder.path()), FatalError);
        ASSERT_EQ(messages.shown().size(), 1u);
        const Message& m = messages.last();
        EXPECT_EQ(m.title, "Fatal Error in OPEN TIME CHANGE");
        EXPECT_EQ(m.icon, MessageIcon::Information);
        const std::string prefix = "QZ5-Error opening TIME CHANGE DATABASE " + std::to_string(c.number) + " - ";
        EXPECT_EQ(m.text.substr(0, prefix.size()), prefix);
        EXPECT_TRUE(m.text.ends_with(". This is a fatal error. Please contact Wessikar")) << m.text;
    }
}

// The start-up's opening of each reference database, with the file it opens.
using Opener = std::function<void(ReferenceDatabases&, Messages&, const std::string&)>;
const std::vector<std::pair<Opener, const char*>>& start_up_openers() {
    static const std::vector<std::pair<Opener, const char*>> openers = {
        {[](ReferenceDatabases&, Messages& m, const std::string& f) {
             testing::Options options;
             open_option_database(options.state(), m, f);
         },
         "option.mdb"},
        {[](ReferenceDatabases& d, Messages& m, const std::string& f) { open_time_change(d, m, f); }, "place.mdb"},
        {[](ReferenceDatabases& d, Messages& m, const std::string& f) { open_stars_database(d, m, f); }, "stars.mdb"},
        {[](ReferenceDatabases& d, Messages& m, const std::string& f) { open_outer3_database(d, m, f); }, "outer3.mdb"},
        {[](ReferenceDatabases& d, Messages& m, const std::string& f) { open_asteroid_database(d, m, f); },
         "asteroid.mdb"},
    };
    return openers;
}

// A missing reference database names the file and the command that builds it before
// the program stops: the option and place databases as the other three.
TEST(OpenReferenceDatabases, MissingFileNamesTheFileAndTheBuildCommand) {
    for (const auto& [open, file] : start_up_openers()) {
        SCOPED_TRACE(file);
        TempFolder folder;
        RecordingMessages messages;
        ReferenceDatabases databases;
        EXPECT_THROW(open(databases, messages, folder.path()), FatalError);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last().title, kMissingDatabaseTitle);
        EXPECT_NE(messages.last().text.find(std::string("\"") + file + "\""), std::string::npos);
        EXPECT_NE(messages.last().text.find("./run.sh \"" + folder.path() + "\""), std::string::npos);
        EXPECT_NE(messages.last().text.find("tools/prepare_data_folder.sh"), std::string::npos);
    }
}

// A damaged reference database stops the start-up with a message that names the file,
// what is wrong and the command that builds it again: the outer-planet and asteroid
// databases (the charts would otherwise leave those bodies out or stop at the first),
// a place database that is no database, cut short or damaged inside, and a star
// database without its stars.
TEST(OpenReferenceDatabases, DamagedDatabasesAreNamedWithTheRebuildCommand) {
    using testing::make_tabulated_table;
    using testing::tabulated_days;
    const auto value = [](int, int c, int a, double) { return 1.0 + c + a; };
    const auto days = tabulated_days(2451500.5, 10.0, 400);
    // A place database of 2,000 places, so its table spans many pages.
    const auto many_places = [](const std::string& f) {
        make_place_database(f, true, true);
        auto database = db::Database::open(f);
        database->begin_transaction();
        auto rs = database->open_table("places");
        for (int i = 0; i < 2000; ++i) {
            rs->add_new();
            rs->set("tpl_place", "Place number " + std::to_string(i));
            rs->set("tpl_country", "Country");
            rs->update();
        }
        database->commit_transaction();
        database->close();
    };
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const std::string&)> make;
        const char* fault;
    };
    const Case cases[] = {
        {"no chiron table", "asteroid.mdb",
         [&](const std::string& f) { make_tabulated_table(f, TabulatedTableKind::Asteroids, days, value); },
         "the table \"chiron\" is missing"},
        {"too few records", "outer3.mdb",
         [&](const std::string& f) {
             make_tabulated_table(f, TabulatedTableKind::Planets, tabulated_days(2451500.5, 100.0, 4), value);
         },
         "holds 4 records; the positions need at least 5"},
        {"a damaged page", "outer3.mdb",
         [&](const std::string& f) {
             make_tabulated_table(f, TabulatedTableKind::Planets, days, value).database->close();
             const auto leaves = db::testing::leaf_pages(f, "planets");
             db::testing::overwrite_page(f, 0, leaves[leaves.size() / 2]);
         },
         "SQLite's check of the file reports"},
        {"a text file", "place.mdb", [](const std::string& f) { std::ofstream(f) << "not a database\n"; },
         "Unrecognized database format"},
        {"a table definition damaged", "place.mdb",
         [&](const std::string& f) {
             many_places(f);
             std::fstream out(f, std::ios::in | std::ios::out | std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
             out.seekp(static_cast<std::streamoff>(bytes.find("CREATE TABLE") + 2));
             out.put('X');
         },
         "the definitions of its tables cannot be read"},
        {"cut short", "place.mdb",
         [&](const std::string& f) {
             many_places(f);
             std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
         },
         "is damaged: "},
        {"a page of places zeroed", "place.mdb",
         [&](const std::string& f) {
             many_places(f);
             const auto leaves = db::testing::leaf_pages(f, "places");
             db::testing::overwrite_page(f, 0, leaves[leaves.size() / 2]);
         },
         "SQLite's check of the file reports"},
        {"no stars table", "stars.mdb",
         [](const std::string& f) {
             auto database = db::Database::create(f);
             database->create_table({"fixed", {{"sigil", db::FieldType::Text, 1}}, {}});
             database->close();
         },
         "the table \"stars\" is missing"},
    };
    using DatabaseOpener = void (*)(ReferenceDatabases&, Messages&, std::string_view);
    const std::map<std::string, DatabaseOpener> openers = {{"asteroid.mdb", open_asteroid_database},
                                                   {"outer3.mdb", open_outer3_database},
                                                   {"place.mdb", open_time_change},
                                                   {"stars.mdb", open_stars_database}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.make(folder.file(c.file));
        RecordingMessages messages;
        ReferenceDatabases databases;
        EXPECT_THROW(openers.at(c.file)(databases, messages, folder.path()), FatalError);
        ASSERT_EQ(messages.shown().size(), 1u);
        const Message& m = messages.last();
        EXPECT_EQ(m.title, kDamagedDatabaseTitle);
        EXPECT_NE(m.text.find("\"" + std::string(c.file) + "\""), std::string::npos) << m.text;
        EXPECT_NE(m.text.find(c.fault), std::string::npos) << m.text;
        EXPECT_NE(m.text.find("./run.sh \"" + folder.path() + "\""), std::string::npos) << m.text;
        // A description that ends its own sentence ends it once.
        for (const char* doubled : {"..", ").)", ".)."}) EXPECT_EQ(m.text.find(doubled), std::string::npos) << m.text;
    }
}

// A tabulated file SQLite finds sound whose days or positions another program changed (a
// record taken out, a day off the tables' steps, a position that is no number) is no damage:
// it is replaced by the delivered file, the message naming what it held (the table, row
// and field) and where it is kept as it was; without a delivered file the start ends
// naming it so. Neither calls it damaged.
TEST(OpenReferenceDatabases, ATabulatedFileHoldingWhatNoCalculationCanUseIsReplacedNotCalledDamaged) {
    namespace fs = std::filesystem;
    using testing::make_tabulated_table;
    const auto value = [](int, int c, int a, double) { return 1.0 + c + a; };
    const auto days = testing::tabulated_days(2451500.5, 10.0, 400);
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> change;
        const char* told;
    };
    const auto sql = [](const std::string& file, const std::string& statement) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const Case cases[] = {
        {"a record taken out", [&](const std::string& f) { sql(f, "DELETE FROM planets WHERE rowid = 201"); },
         "holds 399 records where its days, 2451500.5 to 2455490.5 every 10, call for 400"},
        {"a day off the steps",
         [&](const std::string& f) { sql(f, "UPDATE planets SET julian_day_number = 7.5 WHERE rowid = 9"); },
         "holds 400 records where its days, 7.5 to 2455490.5"},
        {"letters for a position",
         [&](const std::string& f) { sql(f, "UPDATE planets SET pluto_y_position = 'far' WHERE rowid = 30"); },
         "outer3.mdb, table \"planets\", row 30, field \"pluto_y_position\": the text \"far\", where a number from "
         "-1000 to 1000 (astronomical units) is wanted"},
        {"a BLOB for a day",
         [&](const std::string& f) { sql(f, "UPDATE planets SET julian_day_number = x'01' WHERE rowid = 300"); },
         "field \"julian_day_number\": a BLOB of 1 byte"},
    };
    for (const Case& c : cases) {
        for (const bool delivered : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (delivered ? ", replaced" : ", no delivered file"));
            TempFolder folder;
            const std::string data = folder.file("data"), shipped = folder.file("reference");
            fs::create_directories(data);
            fs::create_directories(shipped);
            make_tabulated_table(shipped + "/outer3.mdb", TabulatedTableKind::Planets, days, value).database->close();
            fs::copy_file(shipped + "/outer3.mdb", data + "/outer3.mdb");
            c.change(data + "/outer3.mdb");
            const std::string changed = testing::bytes_of(data + "/outer3.mdb");
            RecordingMessages messages;
            ReferenceDatabases databases;
            if (delivered) databases.shipped_folder = shipped;
            if (delivered) {
                open_outer3_database(databases, messages, data);
                databases.close();
            } else {
                EXPECT_THROW(open_outer3_database(databases, messages, data), FatalError);
            }
            ASSERT_EQ(messages.shown().size(), 1u);
            const Message& m = messages.last();
            EXPECT_EQ(m.title, delivered ? kValuesReplacedTitle : kDatabaseNotAFileTitle);
            EXPECT_NE(m.text.find(c.told), std::string::npos) << m.text;
            EXPECT_EQ(m.text.find("damage"), std::string::npos) << m.text;
            if (delivered) {
                EXPECT_TRUE(testing::bytes_of(data + "/outer3.mdb") == testing::bytes_of(shipped + "/outer3.mdb"));
                const std::string kept = m.text.substr(m.text.find("kept in \"") + 9);
                EXPECT_TRUE(testing::bytes_of(data + "/" + kept.substr(0, kept.find('"')) + "/outer3.mdb") == changed);
            } else {
                EXPECT_TRUE(testing::bytes_of(data + "/outer3.mdb") == changed) << "left as it was";
            }
        }
    }
}

// A damaged outer-planet file replaced by the delivered one while the disk is full: saving
// the data folder to the disk fails as the backup folder keeping the damaged file takes its
// name, or as the delivered file is renamed in. Whether the start's check of its pages
// found the damage or the upgrade found a file that is no database, the message says so.
TEST(OpenReferenceDatabases, AFailedSaveOfTheFolderAsADamagedDeliveredFileIsReplacedIsTold) {
    namespace fs = std::filesystem;
    using testing::make_tabulated_table;
    const auto value = [](int, int c, int a, double) { return 1.0 + c + a; };
    const auto days = testing::tabulated_days(2451500.5, 10.0, 400);
    struct Route {
        const char* what;
        std::function<void(const std::string& file)> damage;
        std::function<void(RecordingMessages&, const std::string& data, const std::string& shipped)> start;
    };
    const Route routes[] = {
        {"a page damaged, found by the start's check",
         [](const std::string& file) {
             const auto leaves = db::testing::leaf_pages(file, "planets");
             db::testing::overwrite_page(file, 0, leaves[leaves.size() / 2]);
         },
         [](RecordingMessages& messages, const std::string& data, const std::string& shipped) {
             ReferenceDatabases databases;
             databases.shipped_folder = shipped;
             open_outer3_database(databases, messages, data);
             databases.close();
         }},
        {"no database, found by the upgrade",
         [](const std::string& file) { std::ofstream(file, std::ios::trunc) << "planets\n"; },
         [](RecordingMessages& messages, const std::string& data, const std::string& shipped) {
             upgrade_reference_databases(messages, data, shipped);
         }},
    };
    for (const Route& route : routes) {
        // The two saves of the data folder the replacement makes, the backup folder's first.
        // The saves of the record of checks before them (the file noted as it is opened)
        // are not the replacement's: a failed one only costs a check, and nothing is said.
        for (const int n : {1, 2}) {
            SCOPED_TRACE(std::string(route.what) + ": save " + std::to_string(n) + " of the folder refused");
            TempFolder folder;
            const std::string data = folder.file("data"), shipped = folder.file("reference");
            fs::create_directories(data);
            fs::create_directories(shipped);
            make_tabulated_table(shipped + "/outer3.mdb", TabulatedTableKind::Planets, days, value).database->close();
            fs::copy_file(shipped + "/outer3.mdb", data + "/outer3.mdb");
            route.damage(data + "/outer3.mdb");
            int seen = 0;
            const auto backup_folder_made = [&] {
                std::error_code ec;
                for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
                    if (it->is_directory(ec) && it->path().filename().string().starts_with("backup ")) return true;
                return false;
            };
            refuse_syncs_to_disk([&](const fs::path& path) {
                std::error_code ec;
                return fs::equivalent(path, data, ec) && backup_folder_made() && ++seen == n ? ENOSPC : 0;
            });
            RecordingMessages messages;
            route.start(messages, data, shipped);
            refuse_syncs_to_disk({});
            ASSERT_GE(seen, n);
            ASSERT_EQ(messages.shown().size(), 1u);
            const Message& m = messages.last();
            EXPECT_EQ(m.title, kReferenceDamagedTitle);
            EXPECT_NE(m.text.find("the disk is full"), std::string::npos) << m.text;
            EXPECT_TRUE(testing::bytes_of(data + "/outer3.mdb") == testing::bytes_of(shipped + "/outer3.mdb"));
        }
    }
}

// An upgrade whose only news is that saving the data folder to the disk failed (its record
// of a backup removed, say) has something to say, and says it.
TEST(OpenReferenceDatabases, AnUpgradeWhoseOnlyNewsIsAFailedSaveOfTheFolderSaysIt) {
    FileUpgrade current;
    current.file = "stars.mdb";
    FolderUpgrade upgrade;
    upgrade.files.push_back(current);
    upgrade.folder_not_on_disk.push_back("Saving the data folder to the disk failed (the disk is full).");
    EXPECT_TRUE(upgrade.anything_to_say());
    EXPECT_NE(upgrade.summary().find("the disk is full"), std::string::npos) << upgrade.summary();
}

// Something other than a file where a reference database goes (a folder, a named pipe,
// which a reader would wait on for ever) is named as what stands there, not as a file
// that cannot be found, and left as it is.
TEST(OpenReferenceDatabases, SomethingOtherThanAFileWhereADatabaseGoesIsNamedAndLeft) {
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> things[] = {
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"a named pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    for (const auto& [open, file] : start_up_openers()) {
        for (const auto& [what, make] : things) {
            SCOPED_TRACE(std::string(file) + ": " + what);
            TempFolder folder;
            const std::filesystem::path path = folder.file(file);
            make(path);
            const auto opened = [&] {
                RecordingMessages messages;
                ReferenceDatabases databases;
                EXPECT_THROW(open(databases, messages, folder.path()), FatalError);
                return messages;
            };
            ASSERT_TRUE(test::done_within(std::chrono::seconds(10), opened)) << "waited on what stands there";
            const RecordingMessages messages = opened();
            ASSERT_EQ(messages.shown().size(), 1u);
            const Message& m = messages.last();
            EXPECT_EQ(m.title, kDatabaseNotAFileTitle);
            EXPECT_NE(m.text.find(std::string("stands ") + what + ", not a file"), std::string::npos) << m.text;
            EXPECT_NE(m.text.find("VELMORAK leaves it as it is"), std::string::npos) << m.text;
            EXPECT_EQ(m.text.find("Could not find file"), std::string::npos) << m.text;
            EXPECT_EQ(m.text.find("is not in the data folder"), std::string::npos) << m.text;
            EXPECT_NE(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::regular) << "left";
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << "left";
        }
    }
}

// A reference database the program may not read (mode 000, or another user's: run in a
// child that has given up the privileges that read every file) is told as a file that
// cannot be read, with the system's reason, and left as it is: never as damaged, nor as
// a file of another kind, nor as a fatal error to report.
TEST(OpenReferenceDatabases, AFileThatCannotBeReadIsToldSoWithTheReason) {
    for (const auto& [open, file] : start_up_openers()) {
        SCOPED_TRACE(file);
        TempFolder folder;
        const std::string path = folder.file(file);
        db::Database::create(path)->close();
        std::filesystem::permissions(path, std::filesystem::perms::none);
        const auto told = test::text_from_child([&, open = open] {
            if (!test::give_up_file_privileges()) return std::string("privileges kept");
            RecordingMessages messages;
            ReferenceDatabases databases;
            try {
                open(databases, messages, folder.path());
                return std::string("opened");
            } catch (const FatalError&) {
            }
            std::string out;
            for (const Message& m : messages.shown()) out += m.title + "|" + m.text + "|";
            return out;
        });
        ASSERT_TRUE(told);
        const std::map<std::string, std::string> named = {
            {"option.mdb", "The option database"}, {"place.mdb", "The place database"},
            {"stars.mdb", "The star database"},    {"outer3.mdb", "The outer-planet database"},
            {"asteroid.mdb", "The asteroid database"}};
        EXPECT_EQ(told->text, std::string(kDatabaseNotAFileTitle) + "|" + named.at(file) + " \"" + file +
                                  "\" in the data folder " + folder.path() +
                                  " cannot be read (permission denied): its permissions, or its owner, do not let "
                                  "VELMORAK read it. VELMORAK leaves it as it is.\n\nGive it permissions that let "
                                  "you read and write it, then start VELMORAK again.|");
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::none) << "left as it is";
    }
}

TEST(OpenReferenceDatabases, StarsWithoutFixedTableFailsWithTheEngineError) {
    TempFolder folder;
    {
        auto database = db::Database::create(folder.file("stars.mdb"));
        database->create_table({"stars",
                                {{"constellation", db::FieldType::Text, 30}, {"number", db::FieldType::Integer, 0}},
                                {{"star", "constellation;number", false, false}}});
        database->close();
    }
    RecordingMessages messages;
    ReferenceDatabases databases;
    try {
        open_stars_database(databases, messages, folder.path());
        FAIL() << "expected the missing table to end the start-up";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), error_number::object_not_found);
        // The message names the table and its file.
        EXPECT_NE(error.description().find("'fixed'"), std::string::npos) << error.description();
        EXPECT_NE(error.description().find(folder.file("stars.mdb")), std::string::npos) << error.description();
    }
    EXPECT_TRUE(messages.empty());
}

TEST(OpenReferenceDatabases, BuiltStarAndPlaceDatabasesOpen) {
    VELMORAK_NEED_TEST_DATA("stars.mdb");
    VELMORAK_NEED_TEST_DATA("place.mdb");
    RecordingMessages messages;
    ReferenceDatabases databases;
    const std::string folder = testing::test_data_folder();
    open_time_change(databases, messages, folder);
    open_stars_database(databases, messages, folder);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(databases.stars_recordset->index(), "star");
    EXPECT_EQ(databases.fixed_points_recordset->index(), "");
    int fixed = 0;
    for (databases.fixed_points_recordset->move_first(); !databases.fixed_points_recordset->eof();
         databases.fixed_points_recordset->move_next()) {
        ++fixed;
        EXPECT_EQ(databases.fixed_points_recordset->get("active").as_double(), 0.0);
        EXPECT_EQ(databases.fixed_points_recordset->get("sigil").text_or_empty().size(), 1u);
    }
    EXPECT_EQ(fixed, 12);
    databases.close();
}

}  // namespace
}  // namespace velmorak
