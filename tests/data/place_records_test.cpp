#include "data/place_records.h"

#include "core/messages.h"
#include "data/reference_databases.h"
#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using testing::TempFolder;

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

    void add(const std::string& place, const std::string& region = "", const std::string& country = "") {
        PlaceEntry e{place, region, country, "51", "N", "30", "0", "0", "W", "7", "0"};
        places_rs->add_new();
        write_place_record(*places_rs, e);
        places_rs->update();
    }

    void search(const std::string& text) {
        result.ll_search_name = text;
        search_place_name(result, *places_rs, messages);
    }

    TempFolder folder;
    std::shared_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> places_rs;
    PlaceSearch result;
    RecordingMessages messages;
};

TEST_F(PlaceFixture, WriteCopiesTheElevenTextsUnchanged) {
    const PlaceEntry e{" Bath ", "Somerset", "", "51", "N", "22", "", "2", "W", "21", "59"};
    places_rs->add_new();
    write_place_record(*places_rs, e);
    places_rs->update();
    places_rs->go_to(places_rs->last_modified());
    const std::string expected[] = {" Bath ", "Somerset", "", "51", "N", "22", "", "2", "W", "21", "59"};
    for (std::size_t i = 0; i < kPlaceFields.size(); ++i) {
        EXPECT_EQ(places_rs->get(kPlaceFields[i]).text_or_empty(), expected[i]) << kPlaceFields[i];
    }
}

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
    places_rs->go_to(result.place_search_bookmarks[1]);
    EXPECT_EQ(places_rs->get("tpl_place").text_or_empty(), "Londonderry");
}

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

TEST_F(PlaceFixture, AtMost21EntriesAndTheRecordSetStandsOnTheLast) {
    for (int i = 0; i < 22; ++i) add("Place " + std::string(1, static_cast<char>('A' + i)));
    search("Place");
    ASSERT_EQ(result.ll_search_list.size(), 21u);
    EXPECT_EQ(result.ll_search_list.front(), "Place A");
    EXPECT_EQ(result.ll_search_list.back(), "Place U");
    EXPECT_EQ(places_rs->get("tpl_place").text_or_empty(), "Place U");
}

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

TEST_F(PlaceFixture, SearchFollowsTheSelectedIndex) {
    add("Paris", "", "France");
    add("Berlin", "", "Germany");
    add("Lyon", "", "France");
    places_rs->set_index("Country");
    search("Germany");
    ASSERT_EQ(result.ll_search_list.size(), 1u);
    EXPECT_EQ(result.ll_search_list[0], "Berlin, Germany");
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
    bool england = false;
    for (const auto& entry : search.ll_search_list) {
        EXPECT_GE(entry.substr(0, 6), "London") << entry;
        england = england || entry == "London, England, United Kingdom";
    }
    EXPECT_TRUE(england);
    // The capital's coordinates, to the second.
    for (int i = 0; i < 21; ++i) {
        databases.places_recordset->go_to(search.place_search_bookmarks[static_cast<std::size_t>(i)]);
        if (search.ll_search_list[static_cast<std::size_t>(i)] != "London, England, United Kingdom") continue;
        const auto& rs = *databases.places_recordset;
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
