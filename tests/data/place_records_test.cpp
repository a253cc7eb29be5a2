/*
 * Tests the layer under the place window: writing a place's eleven texts into a record, searching
 * the places table by its selected index, and turning stored coordinates into a point in seconds
 * of arc. The search tests use a small table built by the fixture and keep one result across
 * searches, so they can tell a list left alone from one replaced. The point tests hold the reading
 * against the window's own check, first on chosen cases and then on random texts, since both must
 * accept the same coordinates. The last test runs the search on the built place.mdb.
 */
#include "data/place_records.h"

#include "common/entry_validation.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/reference_databases.h"
#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace velmorak {
namespace {

using testing::TempFolder;

// Builds a table of text fields with the three indexes, and selects the place index because a
// search follows whichever index the recordset has set.
class PlaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        database = db::Database::create(folder.file("place.mdb"));
        db::TableDef places{"places", {}, {{"place", "tpl_place", false, false},
                                           {"Country", "tpl_country", false, false},
                                           {"place_region_country", "tpl_place;tpl_region;tpl_country", false, true}}};
        for (auto field : kPlaceFields) places.fields.push_back({std::string(field), db::FieldType::Text, 60});
        database->create_table(places);
        places_rs = database->open_table("places");
        places_rs->set_index("place");
    }

    // Stores the same valid coordinates for each place, so the search tests differ just in the
    // names. The order of the calls does not matter to a list, which follows the index.
    void add(const std::string& place, const std::string& region = "", const std::string& country = "") {
        PlaceEntry e{place, region, country, "51", "N", "30", "0", "0", "W", "7", "0"};
        places_rs->add_new();
        write_place_record(*places_rs, e);
        places_rs->update();
    }

    // Searches into the same result each time, as a window would, so an earlier list is still
    // there when a search is refused.
    void search(const std::string& text) {
        result.ll_search_name = text;
        search_place_name(result, *places_rs, messages);
    }

    // Destroyed in reverse order: the recordset goes before its database, and both before the
    // folder that holds the file.
    TempFolder folder;
    std::shared_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> places_rs;
    PlaceSearch result;
    RecordingMessages messages;
};

// Nothing is trimmed or filled in on the way: the blanks around Bath, the empty country and the
// empty seconds are stored as given. Filling empty seconds with 0 belongs to the check, not to the
// write.
TEST_F(PlaceFixture, WriteCopiesTheElevenTextsUnchanged) {
    const PlaceEntry e{" Bath ", "Somerset", "", "51", "N", "22", "", "2", "W", "21", "59"};
    places_rs->add_new();
    write_place_record(*places_rs, e);
    places_rs->update();
    // The bookmark of the last stored record leads back to it, without relying on where the
    // recordset stands after the update.
    places_rs->go_to(places_rs->last_modified());
    const std::string expected[] = {" Bath ", "Somerset", "", "51", "N", "22", "", "2", "W", "21", "59"};
    for (std::size_t i = 0; i < kPlaceFields.size(); ++i) {
        EXPECT_EQ(places_rs->get(kPlaceFields[i]).text_or_empty(), expected[i]) << kPlaceFields[i];
    }
}

// Lincoln sorts before Lon and is passed over, while Luton is listed although it does not begin
// with Lon: the text marks where to start, not what to match.
TEST_F(PlaceFixture, ListStartsAtTheFirstNameAtOrAfterTheText) {
    add("Londonderry", "Northern Ireland", "United Kingdom");
    add("London", "England", "United Kingdom");
    add("Lincoln", "England", "United Kingdom");
    add("Luton");
    search("Lon");
    EXPECT_TRUE(messages.empty());
    const std::vector<std::string> expected = {"London, England, United Kingdom",
                                               "Londonderry, Northern Ireland, United Kingdom", "Luton"};
    EXPECT_EQ(result.ll_search_list, expected);
    // Bookmarks run parallel to the list, so the one at 1 must lead to the record shown in row 1.
    places_rs->go_to(result.place_search_bookmarks[1]);
    EXPECT_EQ(places_rs->get("tpl_place").text_or_empty(), "Londonderry");
}

// A part of nothing but blanks is left out together with its comma, but a part with some text
// keeps its own blanks, which is why Ad has two blanks before Lead. The names Aa to Ad sort as the
// cases stand, so row i belongs to case i.
TEST_F(PlaceFixture, EntryTextLeavesOutBlankRegionAndCountry) {
    const struct {
        const char *place, *region, *country, *entry;
    } cases[] = {
        {"Aa", "Region", "", "Aa, Region"},
        {"Ab", "", "", "Ab"},
        {"Ac", "   ", "Country", "Ac, Country"},
        {"Ad", " Lead", "Land ", "Ad,  Lead, Land "},
    };
    for (const auto& c : cases) add(c.place, c.region, c.country);
    search("A");
    ASSERT_EQ(result.ll_search_list.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(result.ll_search_list[i], cases[i].entry);
}

TEST_F(PlaceFixture, TextAfterEveryNameListsTheLastPlace) {
    add("Aberdeen");
    add("Zurich");
    search("Zz");
    EXPECT_EQ(result.ll_search_list, std::vector<std::string>{"Zurich"});
}

// Letters A to V make 22 places, one more than the list holds. The recordset must stop on U, the
// last place listed, and not move on to V.
TEST_F(PlaceFixture, AtMost21EntriesAndTheRecordSetStandsOnTheLast) {
    for (int i = 0; i < 22; ++i) add("Place " + std::string(1, static_cast<char>('A' + i)));
    search("Place");
    ASSERT_EQ(result.ll_search_list.size(), 21u);
    EXPECT_EQ(result.ll_search_list.front(), "Place A");
    EXPECT_EQ(result.ll_search_list.back(), "Place U");
    EXPECT_EQ(places_rs->get("tpl_place").text_or_empty(), "Place U");
}

// The two failures differ in what they leave: an empty text is refused before the list is touched,
// while a search that finds no record at all clears it.
TEST_F(PlaceFixture, EmptyTextAndEmptyTableAreReported) {
    add("Bristol");
    search("Bri");
    ASSERT_EQ(result.ll_search_list.size(), 1u);
    search("");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, "SEARCH NAME INPUT ERROR");
    EXPECT_EQ(messages.last().text, "No Search Name Entered");
    EXPECT_EQ(result.ll_search_list.size(), 1u);  // the list as it was

    places_rs->move_first();
    places_rs->delete_record();
    search("Bri");
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.last().text, "Search Failed to find Name");
    EXPECT_TRUE(result.ll_search_list.empty());
}

// France sorts before Germany, so by country the list starts at Berlin and ends there. By place
// name the same text would have started at Lyon.
TEST_F(PlaceFixture, SearchFollowsTheSelectedIndex) {
    add("Paris", "", "France");
    add("Berlin", "", "Germany");
    add("Lyon", "", "France");
    places_rs->set_index("Country");
    search("Germany");
    ASSERT_EQ(result.ll_search_list.size(), 1u);
    EXPECT_EQ(result.ll_search_list[0], "Berlin, Germany");
}

// The point of a place's coordinate fields, read by the place window's own check: what the
// check takes gives the point in seconds of arc (north and west positive); whatever else
// another program may store in a field gives none, naming the first such field.
TEST(PlacePoint, WhatTheWindowsCheckTakesGivesThePointAndAnythingElseNamesTheField) {
    // Lets one case mix texts, numbers and a missing value, as another program may store them.
    const auto values = [](std::initializer_list<db::Value> list) { return std::vector<db::Value>(list); };
    struct Case {
        const char* what;
        std::vector<db::Value> fields;  // tpl_lat_deg .. tpl_long_sec
        std::optional<PlacePoint> point;
        std::size_t field;  // the field named where there is no point
    };
    // London's latitude is 51 * 3600 + 30 * 60 + 31 = 185431 and its longitude 7 * 60 + 33 = 453;
    // south and east turn the sign. The field number counts in kPlaceFields, where the three names
    // come first, so the latitude's degrees are 3 and the longitude's seconds 10. Missing seconds
    // count as 0, but missing degrees or blank minutes give no point.
    const Case cases[] = {
        {"London", values({"51", "N", "30", "31", "0", "W", "7", "33"}), PlacePoint{185431, 453}, 0},
        {"south and east", values({"33", "S", "52", "4", "151", "E", "12", "36"}), PlacePoint{-121924, -544356}, 0},
        {"seconds without a value, empty or blank are 0", values({"51", "N", "30", {}, "0", "W", "7", "  "}),
         PlacePoint{185400, 420}, 0},
        {"numbers stored as numbers", values({51.0, "N", 30, 31, 0, "W", 7, 33}), PlacePoint{185431, 453}, 0},
        {"a minus sign before a zero", values({"-0", "N", "-", "0", "0", "W", "0", "0"}), PlacePoint{0, 0}, 0},
        {"the ends of the ranges", values({"89", "S", "59", "59", "179", "E", "59", "59"}),
         PlacePoint{-323999, -647999}, 0},
        {"letters in the degrees", values({"Vega", "N", "30", "0", "0", "W", "7", "0"}), std::nullopt, 3},
        {"no value in the degrees", values({{}, "N", "30", "0", "0", "W", "7", "0"}), std::nullopt, 3},
        {"an empty side", values({"51", "", "30", "0", "0", "W", "7", "0"}), std::nullopt, 4},
        {"a side in small letters", values({"51", "s", "30", "0", "0", "W", "7", "0"}), std::nullopt, 4},
        {"blanks in the minutes", values({"51", "N", "   ", "0", "0", "W", "7", "0"}), std::nullopt, 5},
        {"a fraction of seconds", values({"51", "N", "30", 12.75, "0", "W", "7", "0"}), std::nullopt, 6},
        {"degrees beyond the longitude's", values({"51", "N", "30", "0", "180", "W", "7", "0"}), std::nullopt, 7},
        {"a huge number", values({"51", "N", "30", "0", db::Value::stored_integer(9223372036854775807), "W", "7", "0"}),
         std::nullopt, 7},
        {"a negative number", values({"51", "N", "30", "0", "0", "W", -40000, "0"}), std::nullopt, 9},
        {"a BLOB", values({"51", "N", "30", "0", "0", db::Value::blob("\x00\xff"), "7", "0"}), std::nullopt, 8},
        {"a long text of digits", values({"51", "N", "30", "0", "0", "W", "7", std::string(400, '9')}),
         std::nullopt, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlacePointReading reading = read_place_point(c.fields);
        ASSERT_EQ(reading.point.has_value(), c.point.has_value());
        if (c.point) {
            EXPECT_EQ(reading.point->latitude, c.point->latitude);
            EXPECT_EQ(reading.point->longitude, c.point->longitude);
        } else {
            EXPECT_EQ(reading.field, c.field) << kPlaceFields[reading.field];
            EXPECT_FALSE(reading.wanted.empty());
        }
        // The window's check, given the texts its boxes show, agrees (a text of 400 digits
        // is beyond the range there too, not an overflow).
        std::array<std::string, 8> shown;
        // The eight coordinates are given to the check as text, whatever type they were stored
        // with, behind a place name that is filled in so that just the coordinates can fail.
        for (std::size_t k = 0; k < shown.size(); ++k) shown[k] = c.fields[k].text_or_empty();
        PlaceEntryBoxes boxes{"Somewhere", "", "", shown[0], shown[1], shown[2], shown[3],
                              shown[4],    shown[5], shown[6], shown[7]};
        std::vector<std::string> lines;
        ASSERT_NO_THROW(lines = validate_place_entry(boxes));
        EXPECT_EQ(lines.empty(), c.point.has_value());
    }
}

// The reading takes exactly the coordinates the place window's check takes, over texts
// made of what boxes and other programs hold (digits, minus signs, blanks, points, letters),
// and gives the point that check's numbers make.
TEST(PlacePoint, TakesWhatThePlaceWindowsCheckTakesAndNothingElse) {
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(20260418);
    const std::string alphabet = "0123456789-- .aNSEW";
    const auto text = [&](std::size_t longest) {
        std::string t;
        const std::size_t n = random() % (longest + 1);
        for (std::size_t k = 0; k < n; ++k) t += alphabet[random() % alphabet.size()];
        return t;
    };
    // One draw in three is free text of up to four characters. The others are whole numbers from
    // -2 to high + 5, such as -2 to 64 for minutes, so both edges of the range are crossed often.
    const auto part = [&](int high) {
        // Mostly numbers about the range, else any text.
        if (random() % 3 == 0) return text(4);
        return std::to_string(static_cast<int>(random() % static_cast<unsigned>(high + 8)) - 2);
    };
    // Two of the six choices are valid letters; the rest are near misses such as a small n, both
    // letters together or a blank.
    const auto side = [&](const char* letters) {
        const std::string any[] = {std::string(1, letters[0]), std::string(1, letters[1]), "", "n", "NS", " "};
        return any[random() % 6];
    };
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        // A braced list is evaluated from left to right, so the random draws reach the boxes in a
        // fixed order.
        PlaceEntryBoxes boxes{"Somewhere", "", "", part(89), side("NS"), part(59), part(59),
                              part(179),   side("EW"), part(59), part(59)};
        // The texts are copied before the check runs, because the check writes 0 into a blank
        // seconds box. Copied later, the reading would no longer meet a blank.
        const std::vector<db::Value> stored = {boxes.ll_lat_deg,  boxes.ll_lat_ns,  boxes.ll_lat_min,
                                               boxes.ll_lat_sec,  boxes.ll_long_deg, boxes.ll_long_ew,
                                               boxes.ll_long_min, boxes.ll_long_sec};
        const PlacePointReading reading = read_place_point(stored);
        const bool check_takes = validate_place_entry(boxes).empty();
        ASSERT_EQ(reading.point.has_value(), check_takes)
            << boxes.ll_lat_deg << "|" << boxes.ll_lat_ns << "|" << boxes.ll_lat_min << "|" << boxes.ll_lat_sec << "|"
            << boxes.ll_long_deg << "|" << boxes.ll_long_ew << "|" << boxes.ll_long_min << "|" << boxes.ll_long_sec;
        if (!check_takes) continue;
        ++taken;
        // The check has filled a blank seconds box with "0".
        const auto arc = [](const std::string& d, const std::string& m, const std::string& s, bool negative) {
            const auto seconds = static_cast<std::int32_t>(val(d) * 3600 + val(m) * 60 + val(s));
            return negative ? -seconds : seconds;
        };
        EXPECT_EQ(reading.point->latitude,
                  arc(boxes.ll_lat_deg, boxes.ll_lat_min, boxes.ll_lat_sec, boxes.ll_lat_ns == "S"));
        EXPECT_EQ(reading.point->longitude,
                  arc(boxes.ll_long_deg, boxes.ll_long_min, boxes.ll_long_sec, boxes.ll_long_ew == "E"));
    }
    // Without this floor the loop could pass while nearly every round was refused on both sides
    // and no point was compared.
    EXPECT_GT(taken, 200);  // the generator reaches the points the check takes
}

TEST(BuiltPlaceDatabase, FindsLondonWithTwentyOneEntries) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    RecordingMessages messages;
    ReferenceDatabases databases;
    open_time_change(databases, messages, testing::test_data_folder());
    PlaceSearch search;
    search.ll_search_name = "London";
    search_place_name(search, *databases.places_recordset, messages);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(search.ll_search_list.size(), 21u);
    // Records that the capital was listed; the loop below skips all other entries and would pass
    // without checking anything if it were absent.
    bool england = false;
    for (const auto& entry : search.ll_search_list) {
        // The first six characters of each entry must sort at or after London, as the search
        // starts there and goes forward.
        EXPECT_GE(entry.substr(0, 6), "London") << entry;
        england = england || entry == "London, England, United Kingdom";
    }
    EXPECT_TRUE(england);
    // The capital's coordinates, to the second.
    for (int i = 0; i < 21; ++i) {
        databases.places_recordset->go_to(search.place_search_bookmarks[static_cast<std::size_t>(i)]);
        if (search.ll_search_list[static_cast<std::size_t>(i)] != "London, England, United Kingdom") continue;
        const auto& rs = *databases.places_recordset;
        // Degrees, side and minutes are joined into one text, so 51, N and 30 are compared in one
        // step as 51N30.
        EXPECT_EQ(rs.get("tpl_lat_deg").text_or_empty() + rs.get("tpl_lat_ns").text_or_empty() +
                      rs.get("tpl_lat_min").text_or_empty(),
                  "51N30");
        EXPECT_EQ(rs.get("tpl_long_deg").text_or_empty() + rs.get("tpl_long_ew").text_or_empty() +
                      rs.get("tpl_long_min").text_or_empty(),
                  "0W7");
    }
    databases.close();
}

}  // namespace
}  // namespace velmorak
