#pragma once
// A small star database and option database made in a test's own folder: the stars
// table with the fields, types and widths of the delivered file, the fixed points, and
// the option record with the star options. Stores can be made to fail as a full disk
// would make them, by a trigger in the file that refuses every change of a table.

#include "core/messages.h"
#include "data/options_fixture.h"
#include "data/program_options.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

namespace velmorak::testing {

inline db::TableDef stars_table() {
    using db::FieldType;
    db::TableDef t{"stars", {}, {{"star", "constellation;number", false, false}}};
    auto text = [&t](const char* name, int width) { t.fields.push_back({name, FieldType::Text, width}); };
    auto number = [&t](const char* name, FieldType type) { t.fields.push_back({name, type, 0}); };
    number("number", FieldType::Integer);
    text("constellation", 30);
    text("greek_letter", 2);
    text("greek_text", 10);
    text("same_letter", 5);
    number("star_number", FieldType::Integer);
    text("star_name", 40);
    text("star_name_meaning", 50);
    text("Description", 60);
    text("glyph", 1);
    number("hd_number", FieldType::Long);
    number("hic", FieldType::Long);
    for (const char* single : {"magnitude", "absolute_magnitude", "distance", "luminosity"})
        number(single, FieldType::Single);
    text("spectral_type", 5);
    text("luminosity_class", 5);
    number("ra_hours", FieldType::Integer);
    number("ra_mins", FieldType::Integer);
    number("ra_secs", FieldType::Double);
    text("dec_sign", 1);
    number("dec_degs", FieldType::Integer);
    number("dec_mins", FieldType::Integer);
    for (const char* d : {"dec_secs", "pm_ra", "pm_dec", "longitude", "Latitude"}) number(d, FieldType::Double);
    for (const char* i : {"in_zodiac", "line_to", "line_to_2"}) number(i, FieldType::Integer);
    number("line_to_hd", FieldType::Long);
    for (const char* flag : {"sel_1", "sel_2", "sel_3", "sel_4", "sel_2_1", "sel_2_2", "sel_2_3", "sel_2_4",
                             "sel_2_5", "sel_2_6", "sel_2_7", "sel_2_8", "sel_2_9", "sel_2_10"})
        number(flag, FieldType::Integer);
    return t;
}

inline db::TableDef fixed_points_table() {
    using db::FieldType;
    return {"fixed",
            {{"Name", FieldType::Text, 50},
             {"degs", FieldType::Integer, 0},
             {"mins", FieldType::Integer, 0},
             {"world_view", FieldType::Text, 20},
             {"zodiac", FieldType::Text, 50},
             {"active", FieldType::Integer, 0},
             {"sigil", FieldType::Text, 1}},
            {}};
}

// Makes every later change of the table fail in the database, until allow_updates.
inline void refuse_updates(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql = "CREATE TRIGGER refuse_" + table + " BEFORE UPDATE ON \"" + table +
                            "\" BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

inline void allow_updates(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql = "DROP TRIGGER refuse_" + table + ";";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The option record (with `preferences` set) and a stars database beside it.
struct StarsFixture {
    explicit StarsFixture(const Fields& preferences = {}) {
        options.add("option_name", preferences);
        options.add("options", {{"stars_in_charts", 1}});
        program.option_database = options.database;
        program.recordset = options.database->open_table("option_name");
        program.recordset->move_first();
        load_program_options(program);
        chart_options = options.database->open_table("options");

        stars_database = db::Database::create(stars_file());
        stars_database->create_table(stars_table());
        stars_database->create_table(fixed_points_table());
        stars = stars_database->open_table("stars");
        stars->set_index("star");
        fixed = stars_database->open_table("fixed");
    }

    std::string stars_file() const { return (options.folder / "stars.mdb").string(); }
    std::string option_file() const { return (options.folder / "option.mdb").string(); }

    // A star of a constellation with plain values; `extra` sets or clears (Null) fields.
    void add_star(const std::string& constellation, int number, const std::map<std::string, db::Value>& extra = {}) {
        std::map<std::string, db::Value> f{
            {"number", number},        {"constellation", constellation}, {"star_number", 0},
            {"star_name", " "},        {"glyph", " "},                  {"hd_number", 1000 + number},
            {"magnitude", 3.0},        {"absolute_magnitude", 10.0},    {"ra_hours", 2},
            {"ra_mins", number},       {"ra_secs", 0.0},                {"dec_sign", "+"},
            {"dec_degs", 10},          {"dec_mins", 0},                 {"dec_secs", 0.0},
            {"pm_ra", 0.0},            {"pm_dec", 0.0},                 {"in_zodiac", 0},
            {"line_to", 0},            {"line_to_2", 0},                {"line_to_hd", 0}};
        for (const char* flag : {"sel_1", "sel_2", "sel_3", "sel_4", "sel_2_1", "sel_2_2", "sel_2_3", "sel_2_4",
                                 "sel_2_5", "sel_2_6", "sel_2_7", "sel_2_8", "sel_2_9", "sel_2_10"})
            f[flag] = 0;
        for (const auto& [k, v] : extra) f[k] = v;
        auto rs = stars_database->open_table("stars");
        rs->add_new();
        for (const auto& [k, v] : f)
            if (!v.is_null()) rs->set(k, v);
        rs->update();
    }

    void add_fixed_point(const std::string& name, const std::string& sigil, const Fields& extra = {}) {
        auto rs = stars_database->open_table("fixed");
        rs->add_new();
        rs->set("Name", name);
        rs->set("degs", 0);
        rs->set("mins", 0);
        rs->set("world_view", "Geocentric");
        rs->set("zodiac", "Tropical");
        rs->set("active", 0);
        rs->set("sigil", sigil);
        for (const auto& [k, v] : extra) rs->set(k, v);
        rs->update();
    }

    // A field of the first star of that constellation and number, as stored.
    db::Value star_field(const std::string& constellation, int number, const std::string& field) {
        auto rs = stars_database->open_table("stars");
        rs->set_index("star");
        rs->seek(db::SeekOp::Equal, {db::Value(constellation), db::Value(number)});
        return rs->get(field);
    }

    db::Value option(const std::string& field) const { return program.field(field); }

    OptionDatabaseFixture options;
    RecordingMessages messages;
    ProgramOptions program;
    std::unique_ptr<db::Recordset> chart_options;
    std::shared_ptr<db::Database> stars_database;
    std::unique_ptr<db::Recordset> stars;
    std::unique_ptr<db::Recordset> fixed;
};

}  // namespace velmorak::testing
