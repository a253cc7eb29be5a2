// The analysis database: its four table layouts and indexes, a clear that replaces the
// file only when the new one is complete, and adding an events table with every event in
// all four tables or none.

#include "data/analysis_database.h"
#include "options_fixture.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmorak {
namespace {

using testing::fresh_test_folder;

TEST(AnalysisTables, HaveTheirColumnsInOrderAndOnlyTheGeocentricTableHasIndexes) {
    const auto defs = analysis_table_defs();
    ASSERT_EQ(defs.size(), 4u);
    const std::vector<std::pair<std::string, std::size_t>> shapes = {
        {"geocentric", 47}, {"hermetic", 100}, {"heliocentric", 196}, {"lemnicentric", 92}};
    for (std::size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(defs[t].name, shapes[t].first);
        EXPECT_EQ(defs[t].fields.size(), shapes[t].second) << defs[t].name;
        EXPECT_EQ(defs[t].fields[0].name, "F_Event");
        EXPECT_EQ(defs[t].fields[6].name, "F_Lat_deg");
        EXPECT_EQ(defs[t].fields[8].name, "F_lat_min");
        EXPECT_EQ(defs[t].fields[16].size, 6);  // F_year
        EXPECT_EQ(defs[t].fields[27].name, "F_dst");
        EXPECT_EQ(defs[t].indexes.empty(), t != 0);
    }
    auto column = [&](std::size_t t, std::size_t n) { return defs[t].fields[n - 1].name; };
    EXPECT_EQ(column(0, 29), "F_search_date");
    EXPECT_EQ(column(0, 30), "VP_Floating");
    EXPECT_EQ(column(0, 34), "SUN_Floating");
    EXPECT_EQ(column(0, 47), "PALLAS_Floating");
    EXPECT_EQ(column(1, 29), "VP_Floating");
    EXPECT_EQ(column(1, 45), "SUN_Floating");
    EXPECT_EQ(column(1, 100), "PALLAS_Seconds");
    EXPECT_EQ(column(2, 51), "VENUS_NODE_Minutes");
    EXPECT_EQ(column(2, 57), "EARTH_Floating");
    EXPECT_EQ(column(2, 61), "EARTH_PERIHELION_Floating");
    EXPECT_EQ(column(2, 65), "MARS_Floating");
    EXPECT_EQ(column(2, 173), "CERES_Floating");
    EXPECT_EQ(column(2, 196), "PALLAS_PERIHELION_Seconds");
    EXPECT_EQ(column(3, 37), "EARTH_Floating");
    EXPECT_EQ(column(3, 55), "JUPITER_Minutes");
    EXPECT_EQ(column(3, 92), "PALLAS_Seconds");
    const std::vector<std::string> index_names = {"Name_Event", "Event_Name", "Place_Name", "Date_Name", "Sun"};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(defs[0].indexes[k].name, index_names[k]);
    EXPECT_TRUE(defs[0].indexes[0].primary);
    EXPECT_TRUE(defs[0].indexes[1].unique);
    EXPECT_FALSE(defs[0].indexes[2].unique);
}

// An events table with the 28 event fields and the name index of an events database.
std::unique_ptr<db::Recordset> events_table(db::Database& database,
                                            const std::vector<std::array<const char*, 4>>& names) {
    db::TableDef def{"people", {}, {{"Name_Event", "F_surname;F_firstname;F_event;[f_version]", true, true}}};
    for (const db::FieldDef& f : analysis_event_fields()) def.fields.push_back(f);
    def.indexes[0].primary = false;  // an events table of a test may hold what the analysis table refuses
    def.indexes[0].unique = false;
    database.create_table(def);
    auto rs = database.open_table("people");
    for (const auto& n : names) {
        rs->add_new();
        rs->set("f_surname", n[0]);
        rs->set("f_firstname", n[1]);
        if (n[2] != nullptr) rs->set("F_event", n[2]);
        rs->set("F_version", n[3]);
        rs->set("f_place", "London");
        rs->update();
    }
    return rs;
}

long rows(const std::filesystem::path& folder, const char* table) {
    auto database = db::Database::open(find_analysis_database(folder)->string());
    return database->open_table(table)->record_count();
}

TEST(AnalysisDatabase, AClearMakesTheFileAnewAndAFailingOneKeepsTheOld) {
    const auto folder = fresh_test_folder();
    EXPECT_FALSE(find_analysis_database(folder));
    clear_analysis_database(folder);
    ASSERT_TRUE(find_analysis_database(folder));
    EXPECT_EQ(find_analysis_database(folder)->filename(), "analysis.MDB");
    auto events_db = db::Database::create((folder / "events.zod.mdb").string());
    auto events = events_table(*events_db, {{"Smith", "Ann", "Birth", "1"}});
    {
        AnalysisAddRun run(folder, *events);
        run.add_events(10);
        run.finish();
    }
    EXPECT_EQ(rows(folder, "lemnicentric"), 1);
    // A clear that cannot build the new file (the building name is taken by a folder)
    // keeps the old file with its rows.
    std::filesystem::create_directories(folder / "analysis.mdb.building" / "x");
    EXPECT_THROW(clear_analysis_database(folder), std::exception);
    EXPECT_EQ(rows(folder, "geocentric"), 1);
    std::filesystem::remove_all(folder / "analysis.mdb.building");
    // An empty folder at the building name is the user's too: named, and left.
    const auto expect_named_in_the_way = [&] {
        try {
            clear_analysis_database(folder);
            ADD_FAILURE() << "taken for a leftover";
        } catch (const RuntimeError& error) {
            EXPECT_NE(error.description().find("analysis.mdb.building"), std::string::npos) << error.description();
            EXPECT_NE(error.description().find("in the way"), std::string::npos) << error.description();
        }
    };
    std::filesystem::create_directory(folder / "analysis.mdb.building");
    expect_named_in_the_way();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "analysis.mdb.building"));
    EXPECT_EQ(rows(folder, "geocentric"), 1);
    std::filesystem::remove(folder / "analysis.mdb.building");
    // So is a link there, even to what a killed run leaves: named, and neither it nor what
    // it leads to goes.
    db::Database::create((folder / "left.db").string())->close();
    std::filesystem::create_symlink("left.db", folder / "analysis.mdb.building");
    expect_named_in_the_way();
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "analysis.mdb.building"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "left.db"));
    EXPECT_EQ(rows(folder, "geocentric"), 1);
    std::filesystem::remove(folder / "analysis.mdb.building");
    // A file spelled otherwise is found and replaced.
    std::filesystem::rename(folder / "analysis.MDB", folder / "Analysis.mdb");
    clear_analysis_database(folder);
    EXPECT_FALSE(std::filesystem::exists(folder / "Analysis.mdb"));
    EXPECT_EQ(rows(folder, "geocentric"), 0);
    EXPECT_EQ(rows(folder, "heliocentric"), 0);
}

TEST(AnalysisDatabase, AnEventGoesIntoAllFourTablesOrNone) {
    const auto folder = fresh_test_folder();
    clear_analysis_database(folder);
    auto events_db = db::Database::create((folder / "events.zod.mdb").string());
    auto events = events_table(*events_db, {{"Smith", "Ann", "Birth", "1"},
                                            {"Jones", "Bob", "Birth", "1"},
                                            {"Brown", "Cy", nullptr, "1"}});
    {
        AnalysisAddRun run(folder, *events);
        EXPECT_EQ(run.events_total(), 3);
        EXPECT_TRUE(run.add_events(2));
        EXPECT_FALSE(run.add_events(2));
        run.finish();
        EXPECT_EQ(run.events_added(), 2);
        ASSERT_EQ(run.refused().size(), 1u);
        EXPECT_NE(run.refused()[0].find("Brown Cy"), std::string::npos);
    }
    {
        // The same table again: every event already there is refused in all four tables.
        AnalysisAddRun run(folder, *events);
        run.add_events(100);
        run.finish();
        EXPECT_EQ(run.events_added(), 0);
        EXPECT_EQ(run.refused().size(), 3u);
    }
    for (const char* table : {"geocentric", "hermetic", "heliocentric", "lemnicentric"}) EXPECT_EQ(rows(folder, table), 2) << table;
    // Rows in the order of the name index, with the event's fields and empty positions.
    auto database = db::Database::open(find_analysis_database(folder)->string());
    std::vector<std::string> order;
    database->open_table("hermetic")->read_all("", std::vector<std::string>{"F_Surname", "F_place", "SUN_Floating"},
                                               [&](std::span<const db::Value> v) {
                                                   order.push_back(v[0].as_text());
                                                   EXPECT_EQ(v[1].as_text(), "London");
                                                   EXPECT_TRUE(v[2].is_null());
                                               });
    EXPECT_EQ(order, (std::vector<std::string>{"Jones", "Smith"}));
}

TEST(AnalysisDatabase, ACancelledAddLeavesNothingAndAMissingFileIsAnError) {
    const auto folder = fresh_test_folder();
    auto events_db = db::Database::create((folder / "events.zod.mdb").string());
    auto events = events_table(*events_db, {{"Smith", "Ann", "Birth", "1"}, {"Jones", "Bob", "Birth", "1"}});
    try {
        AnalysisAddRun run(folder, *events);
        FAIL() << "no analysis database";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 3024);
    }
    clear_analysis_database(folder);
    {
        AnalysisAddRun run(folder, *events);
        run.add_events(1);
        run.cancel();
    }
    {
        AnalysisAddRun run(folder, *events);
        run.add_events(1);
    }  // an unfinished run is undone
    for (const char* table : {"geocentric", "hermetic", "heliocentric", "lemnicentric"}) EXPECT_EQ(rows(folder, table), 0) << table;
    // An empty table adds nothing.
    auto empty = events_table(*db::Database::create((folder / "empty.zod.mdb").string()), {});
    AnalysisAddRun run(folder, *empty);
    EXPECT_EQ(run.events_total(), 0);
    EXPECT_FALSE(run.add_events(10));
    run.finish();
    EXPECT_EQ(rows(folder, "geocentric"), 0);
}

}  // namespace
}  // namespace velmorak
