// The delivered databases and a new events database are plain SQLite files: another
// program that registers nothing counts, filters, sorts and adds rows, and the record
// sets then find the added row in its place in index order.

#include "data/event_record.h"
#include "data/reference_fixtures.h"
#include "platform/db/sqlite_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>

namespace velmorak {
namespace {

using testing::TempFolder;

struct ClientCase {
    const char* file;
    const char* table;
    const char* text_column;   // a text column to filter on, or nullptr
    const char* text_value;    // a value it holds
    const char* index;         // an index of the table
    const char* index_column;  // its first column, to sort on
    const char* insert;        // SQL that adds one row
    // The text keys are written in another letter case than the inserted rows ("ÄRZTE-TIERKREIS"
    // for 'Ärzte-Tierkreis'), so the seek finds them only if the index order disregards case,
    // beyond A to Z too.
    db::Value key;             // that row's value of the index's first field, sought
    // The field that tells the row from its neighbours with the same key, and its value.
    const char* own_field;
    // With nullptr here the row is told by its own field holding any value at all: the search
    // below then passes over rows where that field is Null.
    const char* own_value;
};

// The sign of a - b in the order of an index's first field.
int index_order(const db::Value& a, const db::Value& b) {
    // Null sorts before every value, and two Nulls are equal. The kind of `a` decides how both are
    // read, so the two values must come from the same field. Numbers give the difference of two
    // tests: 2 against 1 is 1 - 0 = 1, and equal ones give 0.
    if (a.is_null() != b.is_null()) return a.is_null() ? -1 : 1;
    if (a.is_null()) return 0;
    if (a.is_text()) return db::detail::compare_text(a.as_text(), b.as_text());
    return (a.as_double() > b.as_double()) - (a.as_double() < b.as_double());
}

// Runs one statement to its end and returns an empty string on success, or else SQLite's error
// text. `first` receives the first column of the first row, "NULL" for a Null, and keeps its
// former content when there is no row. The connection stays the caller's to close.
std::string run(sqlite3* plain, const std::string& sql, std::string* first = nullptr) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(plain, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return sqlite3_errmsg(plain);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && first) {
        // The text belongs to the statement and lasts only until the next step, so it is copied
        // before the remaining rows are stepped through.
        const auto* t = sqlite3_column_text(s, 0);
        *first = t ? reinterpret_cast<const char*>(t) : "NULL";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? "" : sqlite3_errmsg(plain);
}

void make_events_database(const std::string& path) {
    auto database = db::Database::create(path);
    database->create_table(event_table_definition("Events"));
    for (const auto& index : event_table_indexes()) database->create_index("Events", index);
    auto rs = database->open_table("Events");
    for (const char* surname : {"Adams", "Zola", "Åberg", "O'Neill", "Müller"}) {
        // Each record is begun by add_new and stored by update, with the indexes already in place.
        // The surnames include accented letters and an apostrophe, and none equals the one the
        // test adds later.
        rs->add_new();
        rs->set("F_Surname", surname);
        rs->set("F_Firstname", "Ann");
        rs->set("F_Event", "Birth");
        rs->set("F_Version", "1");
        rs->update();
    }
    database->close();
}

TEST(SqliteClients, ReadSortAndAddToEveryDeliveredFileAndAnEventsDatabase) {
    for (const char* file : {"option.mdb", "place.mdb", "stars.mdb", "outer3.mdb", "asteroid.mdb"}) {
        VELMORAK_NEED_TEST_DATA(file);
    }
    // The cases add rows, so they work on copies in a temporary folder and the delivered files
    // stay as they are.
    TempFolder folder;
    for (const char* file : {"option.mdb", "place.mdb", "stars.mdb", "outer3.mdb", "asteroid.mdb"})
        std::filesystem::copy_file(testing::test_data_folder() + "/" + file, folder.file(file));
    make_events_database(folder.file("Velmorak.zod.mdb"));

    const ClientCase cases[] = {
        {"option.mdb", "zodiac", "Name", "Sidereal SVP", "zodiac_name", "Name",
         "INSERT INTO zodiac (Name, star) VALUES ('Ärzte-Tierkreis', 'Spica')", db::Value("ÄRZTE-TIERKREIS"),
         "star", "Spica"},
        {"place.mdb", "places", "tpl_place", "London", "place", "tpl_place",
         "INSERT INTO places (tpl_place, tpl_region, tpl_country) VALUES ('Zürichberg', 'Test', 'Switzerland')",
         db::Value("zürichberg"), "tpl_region", "Test"},
        {"stars.mdb", "stars", "constellation", "Leo", "star", "constellation",
         "INSERT INTO stars (constellation, number, star_name) VALUES ('Leo', 799, 'Test star')", db::Value("leo"),
         "star_name", "Test star"},
        {"outer3.mdb", "planets", nullptr, nullptr, "day_number", "julian_day_number",
         "INSERT INTO planets (julian_day_number, uranus_x_position) VALUES (625050.5, 1.5)", db::Value(625050.5),
         "uranus_x_position", nullptr},
        {"asteroid.mdb", "chiron", nullptr, nullptr, "day_number", "julian_day_number",
         "INSERT INTO chiron (julian_day_number, chiron_x_position) VALUES (1967611.5, 2.5)", db::Value(1967611.5),
         "chiron_x_position", nullptr},
        {"Velmorak.zod.mdb", "Events", "F_Firstname", "Ann", "Name_Event", "F_Surname",
         "INSERT INTO Events (F_Surname, F_Firstname, F_Event, F_Version) VALUES ('Ångström', 'Anders', 'Birth', '1')",
         db::Value("ÅNGSTRÖM"), "F_Firstname", "Anders"},
    };
    for (const ClientCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.file(c.file);
        sqlite3* plain = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &plain, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const std::string t = c.table;
        std::string count;
        EXPECT_EQ(run(plain, "SELECT count(*) FROM " + t, &count), "");
        EXPECT_NE(count, "0");
        if (c.text_column) {
            // The value goes between quotes as it is, so it must hold no apostrophe. substr counts
            // bytes, which are whole characters for the plain letters used here: "London" gives
            // the pattern 'Lo%'.
            const std::string column = c.text_column, value = c.text_value;
            std::string found;
            EXPECT_EQ(run(plain, "SELECT count(*) FROM " + t + " WHERE " + column + " = '" + value + "'", &found), "");
            EXPECT_NE(found, "0");
            EXPECT_EQ(run(plain, "SELECT count(*) FROM " + t + " WHERE " + column + " LIKE '" + value.substr(0, 2) + "%'",
                          &found),
                      "");
            EXPECT_NE(found, "0");
        }
        EXPECT_EQ(run(plain, "SELECT " + std::string(c.index_column) + " FROM " + t + " ORDER BY " + c.index_column +
                                 " DESC LIMIT 10"),
                  "");
        // An insert also writes the table's indexes, so it would fail if one of them needed a
        // collation or function that this bare connection does not have.
        EXPECT_EQ(run(plain, c.insert), "");
        sqlite3_close_v2(plain);

        // The program's layer: the new row in its place in index order.
        auto database = db::Database::open(path);
        auto rs = database->open_table(c.table);
        // The index is chosen before the seek because it decides which field the key is compared
        // with and the order in which the moves go.
        rs->set_index(c.index);
        rs->seek("=", {c.key});
        ASSERT_FALSE(rs->no_match());
        const std::string own = c.own_field;
        // Several rows can share the key, as the stars of Leo do, so the seek may stop at a
        // neighbour. The walk goes on through equal keys until the row's own field matches, and
        // ends at the first other key or at the end of the table.
        while (!rs->eof() && index_order(rs->get(c.index_column), c.key) == 0 &&
               (c.own_value ? rs->get(own).text_or_empty() != c.own_value : rs->get(own).is_null()))
            rs->move_next();
        // The walk also stops when it has run out of rows or of equal keys. These two checks rule
        // that out, the end first because the second reads the current row.
        ASSERT_FALSE(rs->eof());
        ASSERT_EQ(index_order(rs->get(c.index_column), c.key), 0);
        // The bookmark leads back to the added row after the look at its predecessor, so that
        // move_next reaches its successor even when move_previous ran off the start.
        const db::Bookmark mark = rs->bookmark();
        rs->move_previous();
        if (!rs->bof()) {
            // Equality is allowed on both sides, since neighbours may have the same key. A missing
            // neighbour, at either end of the index, is not compared.
            EXPECT_LE(index_order(rs->get(c.index_column), c.key), 0);
        }
        rs->go_to(mark);
        rs->move_next();
        if (!rs->eof()) {
            EXPECT_GE(index_order(rs->get(c.index_column), c.key), 0);
        }
        database->close();
    }
}

}  // namespace
}  // namespace velmorak
