#pragma once
// A small star database and option database made in a test's own folder: the star
// database in the delivered layout, and the option record with the star options.
// Stores can be made to fail as a full disk would make them, by a trigger in the file
// that refuses every change of a table.

#include "core/messages.h"
#include "data/options_fixture.h"
#include "data/program_options.h"
#include "data/star_database_layout.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

namespace velmorak::testing {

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
        stars_database->create_table(stars_table_def());
        stars_database->create_table(fixed_points_table_def());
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
        for (std::string_view flag : kStarGroupFlags) f[std::string(flag)] = 0;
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
