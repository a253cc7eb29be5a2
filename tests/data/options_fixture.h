/*
 * Builds an option database for one test and gathers the state that a start-up fills. One function
 * describes each table, and OptionDatabaseFixture creates the file from these descriptions,
 * leaving out the tables a test wants missing. A test adds records while the fixture holds the
 * database open. It then either works through that open database or calls close() and lets the
 * code under test open the file by its folder. Options owns the parts of the state and hands them
 * over together.
 */
#pragma once
// A small option database made in a test's own folder: the five tables of
// "option.mdb" with the fields and indexes the option code reads.

#include "support/scratch_folders.h"
#include "data/colour_set.h"
#include "data/options_state.h"
#include "data/program_options.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmorak::testing {

using Fields = std::vector<std::pair<std::string, db::Value>>;

// Names the folder after the running test, so it must be called while a test runs: outside one,
// googletest has no current test and the pointer is null. A second call in the same test passes on
// the same name.
inline std::filesystem::path fresh_test_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, which would act as folder separators: suite
    // "A/Sets" with test "Reads/0" gives "A_Sets_Reads_0".
    for (char& c : name)
        if (c == '/') c = '_';
    return test::scratch_folder("velmorak_options_tests_", name);
}

// Like the options table below, this is meant for a single record, so it has no index. The fields
// are grouped by type, and the type goes with each whole group.
inline db::TableDef option_name_table() {
    db::TableDef t{"option_name", {}, {}};
    for (const char* f : {"option_date_format", "option_clock_format", "option_time_input_secs",
                          "option_time_output_secs", "option_lat_long_secs", "option_print_colour",
                          "option_vav", "option_geo_hel", "exclude_ascendant", "exclude_midheaven",
                          "actual_position"})
        t.fields.push_back({f, db::FieldType::Boolean});
    for (const char* f : {"option_save_chart", "charts_conj_stars", "display_zodiac_lines",
                          "display_planets", "display_outer_circle", "display_ecliptic", "display_equator",
                          "display_horizon", "display_meridian", "d_mega_colours",
                          "additional_ophiuchus", "additional_non_zodiac"})
        t.fields.push_back({f, db::FieldType::Integer});
    for (const char* f : {"option_screen_line_width", "option_printer_line_width",
                          "additional_by_magnitude", "star_zodiac_width"})
        t.fields.push_back({f, db::FieldType::Double});
    // Taken from the list the option code itself declares, so a field added there appears in this
    // table too.
    for (std::string_view f : kStarOrbFields) t.fields.push_back({std::string(f), db::FieldType::Double});
    for (const char* f : {"user_name", "add1", "add2", "add3", "add4", "tel", "charts_conj_orb_set",
                          "charts_conj_orb_type", "charts_longitude_star_group", "charts_longitude_orb_set",
                          "charts_long_lat_star_group", "charts_long_lat_orb_set",
                          "charts_horizon_star_group", "charts_horizon_orb_set",
                          "listings_longitude_star_group", "listings_longitude_orb_set",
                          "listings_long_lat_star_group", "listings_long_lat_orb_set",
                          "listings_horizon_star_group", "listings_horizon_orb_set", "db_path", "db_name",
                          "DB_TABLE", "listings_aspect_set", "listings_zodiac"})
        t.fields.push_back({f, db::FieldType::Text, 100});
    for (int k = 1; k <= 12; ++k) t.fields.push_back({"star_" + std::to_string(k), db::FieldType::Text, 50});
    return t;
}

inline db::TableDef options_table() {
    db::TableDef t{"options", {}, {}};
    for (const char* f : {"house_system", "polar_house_system", "zodiac", "zodiac_ephemeris",
                          "option_list_only_stars_zodiac", "aspect_set_charts", "aspect_set_biographies",
                          "aspect_set_transits", "aspect_set_ephemeris", "similars_planets_aspect_set",
                          "star_calender_geo", "star_calender_helio", "display_colour_set",
                          "print_colour_set"})
        t.fields.push_back({f, db::FieldType::Text, 50});
    for (const char* f : {"moon_node", "moon_peri", "helio_elem", "chiron", "sedna", "quaoar", "asteroids",
                          "part_of_fortune", "stars_in_charts", "display_plan_degs", "display_keldra",
                          "zodiac_direction", "house_start", "prenatal_sectors", "similars_option",
                          "similars_world_view", "similars_epoch", "similars_planets", "similars_angles",
                          "similars_elements", "similars_similar", "similars_same", "similars_angles_orb_degs",
                          "similars_angles_orb_mins", "similars_orb_elements_degs", "similars_orb_elements_mins",
                          "similars_similar_orb_degs", "similars_similar_orb_mins", "similars_similar_hits"})
        t.fields.push_back({f, db::FieldType::Integer});
    for (const char* f : {"house_direction", "house_type", "pc_atlas"})
        t.fields.push_back({f, db::FieldType::Boolean});
    return t;
}

inline db::TableDef zodiac_table() {
    // The start-up finds a zodiac by its name, and its recordset is expected to stand on this
    // index, so the index name matters as much as the field.
    db::TableDef t{"zodiac", {}, {{"zodiac_name", "Name", true, true}}};
    for (const char* f : {"Name", "star", "defined", "constellation", "day", "Month", "year", "gj"})
        t.fields.push_back({f, db::FieldType::Text, 50});
    return t;
}

inline db::TableDef aspects_table() {
    // The key joins three fields, because a set is made of several records under one name: "Major"
    // at 90 degrees 0 minutes and "Major" at 120 degrees 0 minutes differ only in the angle.
    db::TableDef t{"aspects", {}, {{"aspect_set", "Name;angle_degs;angle_mins", true, true}}};
    t.fields.push_back({"Name", db::FieldType::Text, 50});
    t.fields.push_back({"digraph", db::FieldType::Text, 2});
    for (const char* f : {"angle_degs", "angle_mins", "aspectogram", "sun_degs", "sun_mins", "moon_degs",
                          "moon_mins", "planets_degs", "planets_mins", "elements_degs", "elements_mins",
                          "stars_degs", "stars_mins"})
        t.fields.push_back({f, db::FieldType::Integer});
    return t;
}

inline db::TableDef colour_table() {
    db::TableDef t{"colour", {}, {{"name_index", "Name", true, true}}};
    t.fields.push_back({"Name", db::FieldType::Text, 50});
    // Colours get a Long because their numbers go beyond 16 bits: 65280, which the tests use, is
    // above 32767. Taking the columns from the descriptors keeps the table in step with the
    // records that are built from the same list.
    for (const ColourField& f : colour_set_fields())
        t.fields.push_back({std::string(f.name), f.colour ? db::FieldType::Long : db::FieldType::Integer});
    t.fields.push_back({"display_or_printer", db::FieldType::Integer});
    return t;
}

// The option state a start-up fills, owned together.
struct Options {
    ProgramOptions program_options;
    ChartOptions chart_options;
    CurrentOptionSet current;
    AspectSet aspect_set;
    ColourSet colour_set;
    // Gives access to the members themselves, so what a start-up loads shows up in this object,
    // which must outlive the use of the state.
    OptionState state() { return {program_options, chart_options, current, aspect_set, colour_set}; }
};

// An option database in a fresh folder. Tables not named in `skip` are created.
class OptionDatabaseFixture {
public:
    explicit OptionDatabaseFixture(std::set<std::string> skip = {})
        : folder(fresh_test_folder()), database(db::Database::create((folder / "option.mdb").string())) {
        for (const db::TableDef& t :
             {option_name_table(), options_table(), zodiac_table(), aspects_table(), colour_table()})
            if (!skip.count(t.name)) database->create_table(t);
    }

    // Opens the table anew for each record, and update() is what stores it. Fields that are not
    // listed are left without a value.
    void add(const std::string& table, const Fields& fields) {
        auto rs = database->open_table(table);
        rs->add_new();
        for (const auto& [name, value] : fields) rs->set(name, value);
        rs->update();
    }

    // An aspect record with its orbs (degrees, minutes) for all five classes.
    void add_aspect(const std::string& set, int degs, int mins, const std::string& digraph,
                    int aspectogram = 1, int orb_degs = 8, int orb_mins = 0) {
        Fields f{{"Name", set}, {"angle_degs", degs}, {"angle_mins", mins}, {"digraph", digraph},
                 {"aspectogram", aspectogram}};
        // Fills ten fields, from sun_degs to stars_mins, with the same orb; by default each class
        // gets 8 degrees 0 minutes.
        for (const char* c : {"sun", "moon", "planets", "elements", "stars"}) {
            f.push_back({std::string(c) + "_degs", orb_degs});
            f.push_back({std::string(c) + "_mins", orb_mins});
        }
        add("aspects", f);
    }

    // Releases the file before the code under test opens it itself.
    void close() {
        database->close();
        // The pointer is null from here on, so add() can no longer be called. The folder is kept
        // apart from the database and stays usable.
        database.reset();
    }

    std::string folder_name() const { return folder.string(); }

    // Must stay declared before `database`: members are initialised in this order, and the path of
    // the database is made from the folder.
    std::filesystem::path folder;
    std::shared_ptr<db::Database> database;
};

}  // namespace velmorak::testing
