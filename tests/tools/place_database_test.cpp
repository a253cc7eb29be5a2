#include "builder.h"

#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmorak::builder {
namespace {

TEST(SplitDegrees, RoundsToTheSecondWithCarry) {
    const struct {
        double angle;
        int d, m, s;
    } cases[] = {
        {51.50853, 51, 30, 31}, {-0.12574, 0, 7, 33}, {0.9999999, 1, 0, 0},
        {-33.86785, 33, 52, 4}, {179.99999, 180, 0, 0}, {0.0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int d, m, s;
        split_degrees(c.angle, d, m, s);
        EXPECT_EQ(d, c.d) << c.angle;
        EXPECT_EQ(m, c.m) << c.angle;
        EXPECT_EQ(s, c.s) << c.angle;
    }
}

TEST(UniquePlaces, KeepsTheMostPopulousOfPlacesTheIndexWouldTakeForOne) {
    const std::vector<PlaceSeed> places = {
        {"Springfield", "Illinois", "United States", "", 39.8, -89.6, 116000, 1},
        {"springfield", "illinois", "United States", "", 39.0, -89.0, 2000, 2},
        {"Springfield", "Missouri", "United States", "", 37.2, -93.3, 169000, 3},
        {"Newport", "", "United Kingdom", "", 50.7, -1.3, 25000, 4},
        {"Newport", "", "United Kingdom", "", 51.6, -3.0, 145000, 5},
    };
    const auto kept = unique_places(places);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].geonames_id, 1);
    EXPECT_EQ(kept[1].geonames_id, 3);
    EXPECT_EQ(kept[2].geonames_id, 5);
}

TEST(GeoNames, CountryAndRegionNamesWhereTheCodesMatch) {
    testing::TempFolder folder;
    {
        std::ofstream out(folder.file("cities.txt"));
        const char* rows[] = {
            "2643743\tLondon\tLondon\tLondres\t51.50853\t-0.12574\tP\tPPLC\tGB\t\tENG\tGLA\t\t\t8961989\t\t25\tEurope/London\t2023-01-12",
            "2950159\tBerlin\tBerlin\t\t52.52437\t13.41053\tP\tPPLC\tDE\t\t16\t00\t\t\t3426354\t\t74\tEurope/Berlin\t2022-01-01",
            "9999999\tNowhere\tNowhere\t\tnot-a-number\t0\tP\tPPL\tXX\t\t\t\t\t\t10\t\t0\tUTC\t2022-01-01",
        };
        for (const char* row : rows) out << row << "\n";
    }
    IsoNames names;
    names.countries = {{"GB", "United Kingdom"}, {"DE", "Germany"}};
    names.regions = {{"GB-ENG", "England"}, {"DE-BE", "Berlin"}};
    const auto places = read_geonames(folder.file("cities.txt"), names);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].place, "London");
    EXPECT_EQ(places[0].region, "England");
    EXPECT_EQ(places[0].country, "United Kingdom");
    EXPECT_EQ(places[0].time_zone, "Europe/London");
    EXPECT_EQ(places[0].population, 8961989);
    EXPECT_EQ(places[1].region, "");  // "16" is no ISO code of Germany
    EXPECT_EQ(places[1].country, "Germany");
}

TEST(BuiltPlaceDatabase, KeepsTheTimeZoneOfEveryPlace) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    auto database = db::Database::open(testing::test_data_folder() + "/place.mdb");
    auto places = database->open_table("places");
    auto zones = database->open_table("place_time_zones");
    EXPECT_GT(places->record_count(), 100000);
    EXPECT_EQ(zones->record_count(), places->record_count());
    zones->set_index("place_region_country");
    zones->seek(db::SeekOp::Equal, {db::Value("London"), db::Value("England"), db::Value("United Kingdom")});
    ASSERT_FALSE(zones->no_match());
    EXPECT_EQ(zones->get("time_zone").as_text(), "Europe/London");
    auto count = database->open_table("number_of_countries");
    EXPECT_GT(count->get("number_of_countries").as_long(), 200);
}

}  // namespace
}  // namespace velmorak::builder
