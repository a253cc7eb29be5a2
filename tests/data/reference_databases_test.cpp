#include "data/reference_databases.h"

#include "core/messages.h"
#include "data/reference_fixtures.h"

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
        {"file missing", false, false, false, 3024},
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

// A missing stars, outer-planet or asteroid database names the file and the command
// that builds it before the program stops.
TEST(OpenReferenceDatabases, MissingFileNamesTheFileAndTheBuildCommand) {
    using Opener = void (*)(ReferenceDatabases&, Messages&, std::string_view);
    const std::pair<Opener, const char*> cases[] = {
        {open_stars_database, "stars.mdb"},
        {open_outer3_database, "outer3.mdb"},
        {open_asteroid_database, "asteroid.mdb"},
    };
    for (const auto& [open, file] : cases) {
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
