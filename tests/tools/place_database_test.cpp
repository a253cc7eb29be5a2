#include "builder.h"

#include "common/zone_rules.h"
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
        {"Springfield", "Illinois", "United States", "", 39.8, -89.6, 116000, 1, {}},
        {"springfield", "illinois", "United States", "", 39.0, -89.0, 2000, 2, {}},
        {"Springfield", "Missouri", "United States", "", 37.2, -93.3, 169000, 3, {}},
        {"Newport", "", "United Kingdom", "", 50.7, -1.3, 25000, 4, {}},
        {"Newport", "", "United Kingdom", "", 51.6, -3.0, 145000, 5, {}},
    };
    const auto kept = unique_places(places);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].geonames_id, 1);
    EXPECT_EQ(kept[1].geonames_id, 3);
    EXPECT_EQ(kept[2].geonames_id, 5);
}

TEST(GeoNames, RegionsAreGeoNamesOwnFirstLevelNamesAndEmptyWhereTheCodeIsUnknown) {
    testing::TempFolder folder;
    {
        std::ofstream out(folder.file("cities.txt"));
        const char* rows[] = {
            "2643743\tLondon\tLondon\tLondres\t51.50853\t-0.12574\tP\tPPLC\tGB\t\tENG\tGLA\t\t\t8961989\t\t25\tEurope/London\t2023-01-12",
            // GeoNames' code 11 of France is Île-de-France; ISO's FR-11 is no region at all.
            "2988507\tParis\tParis\t\t48.85341\t2.3488\tP\tPPLC\tFR\t\t11\t75\t\t\t2138551\t\t42\tEurope/Paris\t2020-01-30",
            "2950159\tBerlin\tBerlin\t\t52.52437\t13.41053\tP\tPPLC\tDE\t\t99\t00\t\t\t3426354\t\t74\tEurope/Berlin\t2022-01-01",
            "9999999\tNowhere\tNowhere\t\tnot-a-number\t0\tP\tPPL\tXX\t\t\t\t\t\t10\t\t0\tUTC\t2022-01-01",
        };
        for (const char* row : rows) out << row << "\n";
        std::ofstream admin1(folder.file("admin1.json"));
        admin1 << R"([{"code":"GB.ENG","name":"England"},{"code":"FR.11","name":"Île-de-France"},)"
               << R"({"code":"FR.84","name":"Auvergne-Rhône-Alpes"},{"code":"DE.16","name":"Berlin"}])";
    }
    PlaceNames names;
    names.countries = {{"GB", "United Kingdom"}, {"DE", "Germany"}, {"FR", "France"}};
    read_region_names(folder.file("admin1.json"), names);
    const auto places = read_geonames(folder.file("cities.txt"), names);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].place, "London");
    EXPECT_EQ(places[0].region, "England");
    EXPECT_EQ(places[0].country, "United Kingdom");
    EXPECT_EQ(places[0].time_zone, "Europe/London");
    EXPECT_EQ(places[0].population, 8961989);
    EXPECT_EQ(places[1].region, "Île-de-France");
    EXPECT_EQ(places[1].country, "France");
    EXPECT_EQ(places[2].region, "");  // no name for "DE.99": left empty, never guessed
    EXPECT_EQ(places[2].country, "Germany");
}

// One line of cities1000.txt: id, name, coordinates, country, first-level code, zone.
std::string geonames_line(int id, const char* name, double latitude, double longitude, const char* country,
                          const char* admin1, const char* zone) {
    return std::to_string(id) + "\t" + name + "\t" + name + "\t\t" + std::to_string(latitude) + "\t" +
           std::to_string(longitude) + "\tP\tPPL\t" + country + "\t\t" + admin1 + "\t\t\t\t5000\t\t0\t" + zone +
           "\t2024-01-01";
}

TEST(GeoNames, AZoneOfAnotherRegionIsReplacedByTheRegionsZoneAndSaid) {
    testing::TempFolder folder;
    {
        std::ofstream out(folder.file("cities.txt"));
        const std::string rows[] = {
            // Guangdong keeps China's time; Xinjiang's zone given to one of its places is a fault.
            geonames_line(1, "Guangzhou", 23.13, 113.26, "CN", "30", "Asia/Shanghai"),
            geonames_line(2, "Shenzhen", 22.54, 114.06, "CN", "30", "Asia/Shanghai"),
            geonames_line(3, "Shantou", 23.37, 116.68, "CN", "30", "Asia/Shanghai"),
            geonames_line(4, "Zhanjiang", 21.28, 110.34, "CN", "30", "Asia/Urumqi"),
            geonames_line(5, "Urumqi", 43.80, 87.60, "CN", "13", "Asia/Urumqi"),
            geonames_line(6, "Kashgar", 39.47, 75.99, "CN", "13", "Asia/Urumqi"),
            // Texas is split: El Paso keeps Mountain time, as New Mexico across the border.
            geonames_line(7, "Houston", 29.76, -95.36, "US", "TX", "America/Chicago"),
            geonames_line(8, "Dallas", 32.78, -96.80, "US", "TX", "America/Chicago"),
            geonames_line(9, "San Antonio", 29.42, -98.49, "US", "TX", "America/Chicago"),
            geonames_line(10, "El Paso", 31.76, -106.49, "US", "TX", "America/Denver"),
            geonames_line(11, "Albuquerque", 35.08, -106.65, "US", "NM", "America/Denver"),
            // A zone of one region alone: Indiana's Starke County.
            geonames_line(12, "Indianapolis", 39.77, -86.16, "US", "IN", "America/Indiana/Indianapolis"),
            geonames_line(13, "Carmel", 39.98, -86.12, "US", "IN", "America/Indiana/Indianapolis"),
            geonames_line(14, "Knox", 41.30, -86.62, "US", "IN", "America/Indiana/Knox"),
            // A far zone of the same standard time today: left as the source gives it.
            geonames_line(15, "Batam", 1.14, 104.01, "ID", "40", "Asia/Jakarta"),
            geonames_line(16, "Tanjung Balai", 1.00, 103.43, "ID", "40", "Asia/Jakarta"),
            geonames_line(17, "Tanjung Pinang", 0.92, 104.45, "ID", "40", "Asia/Pontianak"),
            geonames_line(18, "Pontianak", -0.03, 109.33, "ID", "11", "Asia/Pontianak"),
            // No zone has most of the region's places: nothing to go by.
            geonames_line(19, "Rikitea", -23.12, -134.97, "PF", "03", "Pacific/Gambier"),
            geonames_line(20, "Tapuarava", -18.47, -136.46, "PF", "03", "Pacific/Tahiti"),
            geonames_line(21, "Papeete", -17.53, -149.57, "PF", "01", "Pacific/Tahiti"),
        };
        for (const std::string& row : rows) out << row << "\n";
        std::ofstream admin1(folder.file("admin1.json"));
        admin1 << R"([{"code":"CN.30","name":"Guangdong"},{"code":"CN.13","name":"Xinjiang"},)"
               << R"({"code":"US.TX","name":"Texas"},{"code":"US.NM","name":"New Mexico"},)"
               << R"({"code":"US.IN","name":"Indiana"},{"code":"ID.40","name":"Riau Islands"},)"
               << R"({"code":"ID.11","name":"West Kalimantan"},{"code":"PF.03","name":"Tuamotu-Gambier"},)"
               << R"({"code":"PF.01","name":"Windward Islands"}])";
    }
    PlaceNames names;
    names.countries = {{"CN", "China"}, {"US", "United States"}, {"ID", "Indonesia"}, {"PF", "French Polynesia"}};
    read_region_names(folder.file("admin1.json"), names);
    std::vector<ZoneCorrection> corrected;
    const auto places = read_geonames(folder.file("cities.txt"), names, &corrected);
    ASSERT_EQ(places.size(), 21u);
    const auto zone_of = [&](const char* name) {
        for (const PlaceSeed& place : places)
            if (place.place == name) return place.time_zone;
        return std::string("(none)");
    };
    EXPECT_EQ(zone_of("Zhanjiang"), "Asia/Shanghai");
    ASSERT_EQ(corrected.size(), 1u);
    EXPECT_EQ(corrected[0].place, "Zhanjiang");
    EXPECT_EQ(corrected[0].region, "Guangdong");
    EXPECT_EQ(corrected[0].country, "China");
    EXPECT_EQ(corrected[0].given_zone, "Asia/Urumqi");
    EXPECT_EQ(corrected[0].zone, "Asia/Shanghai");
    EXPECT_EQ(zone_of("Urumqi"), "Asia/Urumqi");
    EXPECT_EQ(zone_of("El Paso"), "America/Denver");
    EXPECT_EQ(zone_of("Knox"), "America/Indiana/Knox");
    EXPECT_EQ(zone_of("Tanjung Pinang"), "Asia/Pontianak");
    EXPECT_EQ(zone_of("Tapuarava"), "Pacific/Tahiti");
    // The clock the corrected place now keeps is China's, as the zone database gives it.
    const ZoneReading reading = read_zone(zone_of("Zhanjiang"), LocalClock{2020, 6, 1, 12, 0, 0, false});
    EXPECT_EQ(reading.utc_offset_seconds, 8 * 3600);
}

// A place.mdb of the earlier layout: one GeoNames place whose latitude the user
// corrected, one the user added, one untouched.
class PlaceRebuild : public ::testing::Test {
protected:
    std::vector<PlaceSeed> geonames() const {
        return {{"Ulm", "Baden-Wurttemberg", "Germany", "Europe/Berlin", 48.39841, 9.99155, 126329, 2820256, {}},
                {"Paris", "Aude", "France", "Europe/Paris", 48.85341, 2.3488, 2138551, 2988507, {}}};
    }
    void make_old_file() {
        build_place_database(geonames(), PlaceNames{}, old_path);
        auto database = db::Database::open(old_path);
        database->delete_table("place_database_format");  // as files made before the marker
        auto places = database->open_table("places");
        places->set_index("place");
        places->seek(db::SeekOp::Equal, {db::Value("Ulm")});
        places->edit();
        places->set("tpl_lat_sec", "59");
        places->update();
        places->add_new();
        const char* own[] = {"Hintertupfing", "", "Bavaria", "47", "N", "30", "0", "11", "E", "5", "0"};
        const char* fields[] = {"tpl_place", "tpl_country", "tpl_region", "tpl_lat_deg", "tpl_lat_ns", "tpl_lat_min",
                                "tpl_lat_sec", "tpl_long_deg", "tpl_long_ew", "tpl_long_min", "tpl_long_sec"};
        for (int k = 0; k < 11; ++k) places->set(fields[k], own[k]);
        places->update();
        database->close();
    }
    testing::TempFolder folder;
    std::string old_path = folder.file("old.mdb");
    std::string new_path = folder.file("place.mdb");
};

TEST_F(PlaceRebuild, OldFilesAreToldApartByTheirFormatMarker) {
    make_old_file();
    EXPECT_EQ(place_database_format(old_path), 0);
    build_place_database(geonames(), PlaceNames{}, new_path);
    EXPECT_EQ(place_database_format(new_path), kPlaceDatabaseFormat);
}

TEST_F(PlaceRebuild, KeepsThePlacesTheUserAddedAndTheCoordinatesTheUserCorrected) {
    make_old_file();
    std::vector<PlaceSeed> fresh = geonames();
    fresh[1].region = "Île-de-France";  // the region mended
    const auto kept = keep_user_places(old_path, fresh);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].place, "Hintertupfing");
    ASSERT_TRUE(fresh[0].entered_coordinates.has_value());
    EXPECT_EQ((*fresh[0].entered_coordinates)[3], "59");
    EXPECT_FALSE(fresh[1].entered_coordinates.has_value());

    build_place_database(fresh, PlaceNames{}, new_path, kept);
    auto database = db::Database::open(new_path);
    auto places = database->open_table("places");
    EXPECT_EQ(places->record_count(), 3);
    places->set_index("place_region_country");
    places->seek(db::SeekOp::Equal, {db::Value("Paris"), db::Value("Île-de-France"), db::Value("France")});
    EXPECT_FALSE(places->no_match());
    places->seek(db::SeekOp::Equal, {db::Value("Ulm")});
    ASSERT_FALSE(places->no_match());
    EXPECT_EQ(places->get("tpl_lat_sec").as_text(), "59");
    places->seek(db::SeekOp::Equal, {db::Value("Hintertupfing"), db::Value("Bavaria"), db::Value("")});
    ASSERT_FALSE(places->no_match());
    EXPECT_EQ(places->get("tpl_long_min").as_text(), "5");
    // The user's place has no zone; a later rebuild still knows it as the user's.
    auto zones = database->open_table("place_time_zones");
    EXPECT_EQ(zones->record_count(), 3);
    database->close();
    std::vector<PlaceSeed> again = geonames();
    EXPECT_EQ(keep_user_places(new_path, again).size(), 1u);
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
    EXPECT_EQ(place_database_format(testing::test_data_folder() + "/place.mdb"), kPlaceDatabaseFormat);
}

TEST(BuiltPlaceDatabase, NamesTheRegionsOfWellKnownCitiesRight) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    auto database = db::Database::open(testing::test_data_folder() + "/place.mdb");
    auto zones = database->open_table("place_time_zones");
    zones->set_index("place_region_country");
    const struct {
        const char* place;
        const char* country;
        const char* region;
    } cities[] = {
        {"Paris", "France", "Île-de-France"},  {"Tokyo", "Japan", "Tokyo"},
        {"Lyon", "France", "Auvergne-Rhône-Alpes"}, {"Bangkok", "Thailand", "Bangkok"},
        {"Osaka", "Japan", "Osaka"},            {"Nagoya", "Japan", "Aichi"},
        {"Sapporo", "Japan", "Hokkaido"},       {"Munich", "Germany", "Bavaria"},
        {"New York City", "United States", "New York"}, {"Sydney", "Australia", "New South Wales"},
        {"Toronto", "Canada", "Ontario"},       {"São Paulo", "Brazil", "São Paulo"},
    };
    for (const auto& c : cities) {
        // The most populous place of that name in that country carries the region.
        std::string region;
        long long population = -1;
        zones->seek(db::SeekOp::GreaterEqual, {db::Value(c.place)});
        for (; !zones->eof() && zones->get("tpl_place").as_text() == c.place; zones->move_next()) {
            if (zones->get("tpl_country").as_text() != c.country) continue;
            if (zones->get("population").as_long() > population) {
                population = zones->get("population").as_long();
                region = zones->get("tpl_region").as_text();
            }
        }
        EXPECT_EQ(region, c.region) << c.place;
    }
}

TEST(BuiltPlaceDatabase, GivesTheGuangdongPlacesChinasZoneAndLeavesSplitRegionsTheirs) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    auto database = db::Database::open(testing::test_data_folder() + "/place.mdb");
    auto zones = database->open_table("place_time_zones");
    zones->set_index("place_region_country");
    const struct {
        const char* place;
        const char* region;
        const char* country;
        const char* zone;
    } cases[] = {
        {"Zhongshan", "Guangdong", "China", "Asia/Shanghai"},  {"Zhanjiang", "Guangdong", "China", "Asia/Shanghai"},
        {"Maoming", "Guangdong", "China", "Asia/Shanghai"},    {"Ürümqi", "Xinjiang", "China", "Asia/Urumqi"},
        {"El Paso", "Texas", "United States", "America/Denver"}, {"Juneau", "Alaska", "United States", "America/Juneau"},
        {"Verkhoyansk", "Sakha", "Russian Federation", "Asia/Vladivostok"},
    };
    for (const auto& c : cases) {
        zones->seek(db::SeekOp::Equal, {db::Value(c.place), db::Value(c.region), db::Value(c.country)});
        ASSERT_FALSE(zones->no_match()) << c.place;
        EXPECT_EQ(zones->get("time_zone").as_text(), c.zone) << c.place;
    }
}

}  // namespace
}  // namespace velmorak::builder
