#include "builder.h"

#include "common/zone_rules.h"
#include "data/reference_fixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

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

// Records of one name and region, judged by where the newer list holds that name and region:
// a record it no longer holds within 25 km, and holds no place of any name within 2 km of,
// gives way to a twin it holds within 5 km, which takes the larger population; without a
// confirmed twin, or where the newer list holds its point under another name or region
// (renamed or re-filed, not removed), a record is kept.
TEST(NewerList, DropsARecordItNoLongerHoldsForTheTwinItConfirmsAndKeepsTheOthers) {
    const auto record = [](const char* name, const char* region, const char* code, const char* region_code,
                           double latitude, double longitude, long long population, long long id) {
        PlaceSeed place{name, region, "(country)", "", latitude, longitude, population, id, {}};
        place.country_code = code;
        place.region_code = region_code;
        return place;
    };
    std::vector<PlaceSeed> places = {
        // The city's own record, and one 320 km away that carries the city's population.
        record("Zhongshan", "Guangdong", "CN", "30", 21.31992, 110.5723, 3121275, 1915223),
        record("Zhongshan", "Guangdong", "CN", "30", 22.52306, 113.37912, 0, 6986104),
        // The confirmed twin is the more populous already: it keeps its own.
        record("Fendou", "Heilongjiang", "CN", "08", 45.21235, 130.90254, 164844, 2036920),
        record("Fendou", "Heilongjiang", "CN", "08", 46.64142, 124.86283, 226298, 2035225),
        // A Vernon of another region lies 10 km from the far record: it confirms nothing.
        record("Vernon", "British Columbia", "CA", "02", 50.0261, -126.36157, 48073, 6173865),
        record("Vernon", "British Columbia", "CA", "02", 50.26729, -119.27337, 47274, 6173864),
        // The newer list holds a place of the name 12 km from the second record: not dropped.
        record("Newhaven", "England", "GB", "ENG", 50.79, 0.06, 12000, 10),
        record("Newhaven", "England", "GB", "ENG", 51.00, 0.30, 500, 11),
        // The newer list's nearest Ashford lies 12 km from one record: no twin is confirmed,
        // and the record beyond 25 km is kept.
        record("Ashford", "England", "GB", "ENG", 51.15, 0.87, 74000, 20),
        record("Ashford", "England", "GB", "ENG", 51.43, -0.46, 27000, 21),
        // Neither record is held: both kept.
        record("Heshan", "Hunan", "CN", "11", 28.0, 112.0, 3000, 30),
        record("Heshan", "Hunan", "CN", "11", 27.0, 113.0, 2000, 31),
        // A lone record the newer list no longer holds: kept.
        record("Oldplace", "Hunan", "CN", "11", 27.5, 112.5, 1500, 40),
        // Renamed: the newer list names the city's point after a district 1.3 km away and
        // holds the name only at the far record. The city is kept, with its own population.
        record("Yiyang", "Hunan", "CN", "11", 28.58917, 112.32833, 202608, 1808316),
        record("Yiyang", "Hunan", "CN", "11", 26.38893, 112.37925, 1200, 1815618),
        // Re-filed: the newer list holds the district's name 1.6 km from its point, under
        // another region. Kept, as the twin its region's name confirms 27 km away.
        record("Izmaylovo", "Moscow Oblast", "RU", "47", 55.78677, 37.80165, 104000, 554787),
        record("Izmaylovo", "Moscow Oblast", "RU", "47", 55.56428, 37.64254, 900, 6417422),
    };
    const std::vector<NewerPlace> newer = {
        {"Zhongshan", "CN", "30", 22.52306, 113.37912},
        {"Zhongshan", "CN", "30", 22.54663, 113.91774},
        {"Zhongshan", "CN", "16", 24.52913, 111.29704},
        {"Beitan", "CN", "30", 21.34692, 110.5723},  // 3 km from the far record: it stays dropped
        {"Fendou", "CN", "08", 46.64, 124.87},
        {"VERNON", "CA", "02", 50.26729, -119.27337},  // the name without regard to case
        {"Vernon", "CA", "01", 50.1161, -126.36157},
        {"Newhaven", "GB", "ENG", 50.79, 0.06},
        {"Newhaven", "GB", "ENG", 51.10, 0.30},
        {"Ashford", "GB", "ENG", 51.25, 0.87},
        {"Damatou", "CN", "11", 28.60087, 112.32833},
        {"Yiyang", "CN", "11", 26.389, 112.379},
        {"Izmaylovo", "RU", "48", 55.80117, 37.80165},
        {"Izmaylovo", "RU", "47", 55.5643, 37.6425},
    };
    const RecordReview review = drop_records_newer_list_dropped(places, newer);
    std::map<long long, long long> kept;  // id -> population
    for (const PlaceSeed& place : places) kept[place.geonames_id] = place.population;
    const std::map<long long, long long> expected = {
        {6986104, 3121275}, {2035225, 226298}, {6173864, 48073}, {10, 12000}, {11, 500},
        {20, 74000},        {21, 27000},       {30, 3000},       {31, 2000},  {40, 1500},
        {1808316, 202608},  {1815618, 1200},   {554787, 104000}, {6417422, 900},
    };
    EXPECT_EQ(kept, expected);

    ASSERT_EQ(review.dropped.size(), 3u);
    // Sorted by country, region and place: Vernon (British Columbia), Zhongshan, Fendou.
    const struct {
        long long dropped, twin;
        double km;
    } dropped[] = {{6173865, 6173864, 506}, {1915223, 6986104, 318}, {2036920, 2035225, 492}};
    for (std::size_t k = 0; k < review.dropped.size(); ++k) {
        EXPECT_EQ(review.dropped[k].dropped.geonames_id, dropped[k].dropped) << k;
        EXPECT_EQ(review.dropped[k].twin.geonames_id, dropped[k].twin) << k;
        EXPECT_NEAR(review.dropped[k].km, dropped[k].km, 3) << k;
    }
    EXPECT_EQ(review.dropped[1].twin.population, 3121275);
    std::set<long long> unconfirmed;
    for (const PlaceSeed& place : review.unconfirmed) unconfirmed.insert(place.geonames_id);
    EXPECT_EQ(unconfirmed, (std::set<long long>{21, 30, 31}));
    EXPECT_EQ(review.lone, 1u);
    // The records kept for the place the newer list holds at their point, by region.
    ASSERT_EQ(review.held.size(), 2u);
    EXPECT_EQ(review.held[0].record.geonames_id, 1808316);
    EXPECT_EQ(review.held[0].held, "Damatou");
    EXPECT_NEAR(review.held[0].km, 1.3, 0.05);
    EXPECT_EQ(review.held[1].record.geonames_id, 554787);
    EXPECT_EQ(review.held[1].held, "Izmaylovo");
    // Of the records kept, the atlas's one place per name and region is the more populous:
    // the city and the Moscow district, not the far records.
    std::set<long long> atlas;
    for (const PlaceSeed& place : unique_places(places)) atlas.insert(place.geonames_id);
    EXPECT_TRUE(atlas.contains(1808316) && atlas.contains(554787));
    EXPECT_FALSE(atlas.contains(1815618) || atlas.contains(6417422));

    // The log names each record dropped with its twin and their points.
    const std::string text = place_log_text({{}, {}, {}, review});
    EXPECT_NE(text.find("; 3 records the newer list dropped; 4 records the newer list does not confirm, kept; 2 "
                        "records the newer list holds under another name or region, kept\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n  Yiyang, Hunan, (country) (GeoNames 1808316 at 28.58917, 112.32833, 202608 people): the "
                        "newer list holds Damatou at its point (1.3 km)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n  Zhongshan, Guangdong, (country) (GeoNames 1915223 at 21.31992, 110.57230, 3121275 people) "
                        "-> Zhongshan, Guangdong, (country) (GeoNames 6986104 at 22.52306, 113.37912, 3121275 "
                        "people), 319 km away\n"),
              std::string::npos)
        << text;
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
    PlaceLog log;
    const auto places = read_geonames(folder.file("cities.txt"), names, &log);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].place, "London");
    EXPECT_EQ(places[0].region, "England");
    EXPECT_EQ(places[0].country, "United Kingdom");
    EXPECT_EQ(places[0].time_zone, "Europe/London");
    EXPECT_EQ(places[0].population, 8961989);
    // The first-level code, not the second's beside it (GLA).
    EXPECT_EQ(places[0].region_code, "ENG");
    EXPECT_EQ(places[1].region_code, "11");
    EXPECT_EQ(places[1].region, "Île-de-France");
    EXPECT_EQ(places[1].country, "France");
    EXPECT_EQ(places[2].region, "");  // no name for "DE.99": left empty, never guessed
    EXPECT_EQ(places[2].country, "Germany");
    // The set-up's log names the place whose code names no region.
    ASSERT_EQ(log.unnamed.size(), 1u);
    EXPECT_EQ(log.unnamed[0].place, "Berlin");
    EXPECT_EQ(log.unnamed[0].code, "DE.99");
    const std::string text = place_log_text(log);
    EXPECT_NE(text.find("; 1 places of 1 region codes without a region name; 0 records the newer list dropped"), std::string::npos) << text;
    // Named by its GeoNames id, as every other line naming a place.
    EXPECT_NE(text.find("\n  Berlin, Germany (GeoNames 2950159): DE.99\n"), std::string::npos) << text;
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
            // A twin of Shantou on Xinjiang's zone, which the atlas leaves out for the first
            // record of the name (of equal population): its correction is not said.
            geonames_line(22, "Shantou", 23.40, 116.60, "CN", "30", "Asia/Urumqi"),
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
    PlaceLog log;
    const auto places = read_geonames(folder.file("cities.txt"), names, &log);
    const std::vector<ZoneCorrection>& corrected = log.corrected;
    ASSERT_EQ(places.size(), 21u);  // one place of a name, region and country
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

// A small map of places whose zones the neighbours' rules judge, with the zone list of a
// system's zone database: a town of Portugal on Spain's zone across the river, Lévis on the
// Lower North Shore's clock beside Québec, a patch of Xinjiang's zone in Gansu; kept as they
// are: the Lower North Shore around its zone's own place, and Fort Pierre on Mountain time
// beside Central Pierre (the United States draw their zone lines by county).
TEST(GeoNames, AZoneNeitherTheCountryNorTheNeighboursKeepIsReplacedByTheNeighboursAndSaid) {
    testing::TempFolder folder;
    {
        std::ofstream(folder.file("zone1970.tab")) << "# comment\n"
                                                   << "PT\t+3843-00908\tEurope/Lisbon\tPortugal (mainland)\n"
                                                   << "ES\t+4024-00341\tEurope/Madrid\tSpain (mainland)\n"
                                                   << "CA,BS\t+4339-07923\tAmerica/Toronto\tEastern\n"
                                                   << "CA\t+4953-09709\tAmerica/Winnipeg\tCentral\n"
                                                   << "CN\t+3114+12128\tAsia/Shanghai\tBeijing Time\n"
                                                   << "CN\t+4348+08735\tAsia/Urumqi\tXinjiang Time\n"
                                                   << "US\t+415100-0873900\tAmerica/Chicago\tCentral\n"
                                                   << "US\t+394421-1045903\tAmerica/Denver\tMountain\n";
        std::ofstream(folder.file("zone.tab")) << "CA\t+5125-05707\tAmerica/Blanc-Sablon\tAST - QC (Lower North Shore)\n";
    }
    const ZoneList list = read_zone_list(folder.path());
    EXPECT_EQ(list.countries.at("America/Toronto"), (std::set<std::string>{"CA", "BS"}));
    ASSERT_EQ(list.places.at("America/Chicago").size(), 1u);
    EXPECT_NEAR(list.places.at("America/Chicago")[0].first, 41.85, 1e-9);
    EXPECT_NEAR(list.places.at("America/Chicago")[0].second, -87.65, 1e-9);

    const auto seed = [](const char* name, const char* region, const char* country, const char* code,
                         const char* zone, double latitude, double longitude) {
        PlaceSeed place{name, region, country, zone, latitude, longitude, 1000, 0, {}};
        place.country_code = code;
        return place;
    };
    std::vector<PlaceSeed> places = {
        seed("Viana do Castelo", "Viana do Castelo", "Portugal", "PT", "Europe/Lisbon", 41.69, -8.83),
        seed("Ponte de Lima", "Viana do Castelo", "Portugal", "PT", "Europe/Lisbon", 41.77, -8.58),
        seed("Braga", "Braga", "Portugal", "PT", "Europe/Lisbon", 41.55, -8.42),
        seed("Monção", "Viana do Castelo", "Portugal", "PT", "Europe/Madrid", 42.08, -8.48),
        seed("Salvaterra de Miño", "Galicia", "Spain", "ES", "Europe/Madrid", 42.08, -8.50),
        seed("Vigo", "Galicia", "Spain", "ES", "Europe/Madrid", 42.23, -8.72),
        seed("Québec", "Quebec", "Canada", "CA", "America/Toronto", 46.81, -71.21),
        seed("Beauport", "Quebec", "Canada", "CA", "America/Toronto", 46.86, -71.19),
        seed("Charny", "Quebec", "Canada", "CA", "America/Toronto", 46.71, -71.26),
        seed("Montmagny", "Quebec", "Canada", "CA", "America/Toronto", 46.98, -70.55),
        seed("Lévis", "Quebec", "Canada", "CA", "America/Blanc-Sablon", 46.80, -71.18),
        seed("Saint-Augustin", "Quebec", "Canada", "CA", "America/Blanc-Sablon", 51.23, -58.65),
        seed("Lourdes-de-Blanc-Sablon", "Quebec", "Canada", "CA", "America/Blanc-Sablon", 51.42, -57.19),
        seed("Lanzhou", "Gansu", "China", "CN", "Asia/Shanghai", 36.06, 103.79),
        seed("Jiuquan", "Gansu", "China", "CN", "Asia/Shanghai", 39.74, 98.51),
        seed("Yumen", "Gansu", "China", "CN", "Asia/Shanghai", 40.29, 97.04),
        seed("Guazhou", "Gansu", "China", "CN", "Asia/Shanghai", 40.52, 95.78),
        seed("Shazhou", "Gansu", "China", "CN", "Asia/Urumqi", 40.14, 94.66),
        seed("Dangchengwan", "Gansu", "China", "CN", "Asia/Urumqi", 39.50, 95.04),
        seed("Ürümqi", "Xinjiang", "China", "CN", "Asia/Urumqi", 43.80, 87.60),
        seed("Kashgar", "Xinjiang", "China", "CN", "Asia/Urumqi", 39.47, 75.99),
        seed("Pierre", "South Dakota", "United States", "US", "America/Chicago", 44.37, -100.35),
        seed("Hughes", "South Dakota", "United States", "US", "America/Chicago", 44.50, -100.20),
        seed("Blunt", "South Dakota", "United States", "US", "America/Chicago", 44.51, -99.99),
        seed("Fort Pierre", "South Dakota", "United States", "US", "America/Denver", 44.35, -100.37),
        seed("Kapuskasing", "Ontario", "Canada", "CA", "America/Winnipeg", 49.41, -82.43),
        seed("Moonbeam", "Ontario", "Canada", "CA", "America/Toronto", 49.34, -82.15),
        seed("Smooth Rock Falls", "Ontario", "Canada", "CA", "America/Toronto", 49.28, -81.62),
        seed("Hearst", "Ontario", "Canada", "CA", "America/Toronto", 49.69, -83.67),
        seed("Cochrane", "Ontario", "Canada", "CA", "America/Toronto", 49.06, -81.02),
    };
    const std::vector<ZoneCorrection> corrected = correct_zones(places, list);
    std::map<std::string, std::string> now;
    for (const PlaceSeed& place : places) now[place.place] = place.time_zone;
    EXPECT_EQ(now["Monção"], "Europe/Lisbon");
    EXPECT_EQ(now["Lévis"], "America/Toronto");
    EXPECT_EQ(now["Shazhou"], "Asia/Shanghai");
    EXPECT_EQ(now["Dangchengwan"], "Asia/Shanghai");
    EXPECT_EQ(now["Saint-Augustin"], "America/Blanc-Sablon");
    EXPECT_EQ(now["Lourdes-de-Blanc-Sablon"], "America/Blanc-Sablon");
    EXPECT_EQ(now["Salvaterra de Miño"], "Europe/Madrid");
    EXPECT_EQ(now["Ürümqi"], "Asia/Urumqi");
    EXPECT_EQ(now["Fort Pierre"], "America/Denver");
    // Kapuskasing has one neighbour within 50 km, too few to judge it by (three more lie
    // 60 to 110 km away).
    EXPECT_EQ(now["Kapuskasing"], "America/Winnipeg");
    ASSERT_EQ(corrected.size(), 4u);

    // The set-up's log names each place, its zones and why, and counts them.
    const std::string text = place_log_text({corrected, {}, {}});
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "place.mdb: 4 places given another zone than the source's (0 by the zone boundary they lie in, 4 by "
              "their region or neighbours); 0 boundary zones refused; 0 places of 0 region codes without a region "
              "name; 0 records the newer list dropped; 0 records the newer list does not confirm, kept; 0 records the "
              "newer list holds under another name or region, kept");
    for (const char* line : {"  Lévis, Quebec, Canada (1000 people): America/Blanc-Sablon -> America/Toronto: none of",
                             "  Shazhou, Gansu, China (1000 people): Asia/Urumqi -> Asia/Shanghai: one of 2 places",
                             "  Monção, Viana do Castelo, Portugal (1000 people): Europe/Madrid -> Europe/Lisbon: the "
                             "zone list gives Europe/Madrid only to other countries"})
        EXPECT_NE(text.find(std::string("\n") + line), std::string::npos) << line << "\n" << text;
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

// A GeoNames id another program left as no whole number (letters, a BLOB, a fraction) ties
// that place to no GeoNames entry: the rebuild keeps it as one of the user's, and every other
// place of the user's as before, where the first such id made it keep none.
TEST_F(PlaceRebuild, AGeoNamesIdThatIsNoWholeNumberKeepsThatPlaceAsTheUsersAndTheOthersToo) {
    for (const char* id : {"'abc'", "x'01'", "2988507.5", "''"}) {
        SCOPED_TRACE(id);
        std::filesystem::remove(old_path);
        make_old_file();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(old_path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, (std::string("UPDATE place_time_zones SET geonames_id = ") + id +
                                    " WHERE tpl_place = 'Paris'").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        std::vector<PlaceSeed> fresh = geonames();
        std::vector<PlaceSeed> kept;
        ASSERT_NO_THROW(kept = keep_user_places(old_path, fresh));
        std::vector<std::string> names;
        for (const PlaceSeed& place : kept) names.push_back(place.place);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Hintertupfing", "Paris"}));
        ASSERT_TRUE(fresh[0].entered_coordinates.has_value());
        EXPECT_EQ((*fresh[0].entered_coordinates)[3], "59");
    }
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
        {"Osaka", "Japan", "Ōsaka"},            {"Nagoya", "Japan", "Aichi"},
        {"Sapporo", "Japan", "Hokkaido"},       {"Munich", "Germany", "Bavaria"},
        {"New York City", "United States", "New York"}, {"Sydney", "Australia", "New South Wales"},
        {"Toronto", "Canada", "Ontario"},       {"São Paulo", "Brazil", "São Paulo"},
        // Codes the region table renumbered after the place list was made: each place has its own region's name.
        {"Hanoi", "Vietnam", "Hanoi"},          {"Ho Chi Minh City", "Vietnam", "Ho Chi Minh"},
        {"Haiphong", "Vietnam", "Haiphong"},    {"Da Nang", "Vietnam", "Da Nang"},
        {"Oslo", "Norway", "Oslo"},             {"Riga", "Latvia", "Riga"},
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

// The zone table of the delivered place.mdb (the test data folder's), and the zone of a
// place by its place, region and country ("(none)" when the file lacks the place).
struct DeliveredZones {
    std::shared_ptr<db::Database> database = db::Database::open(testing::test_data_folder() + "/place.mdb");
    std::unique_ptr<db::Recordset> zones = [this] {
        auto table = database->open_table("place_time_zones");
        table->set_index("place_region_country");
        return table;
    }();
    std::string zone(const char* place, const char* region, const char* country) const {
        zones->seek(db::SeekOp::Equal, {db::Value(place), db::Value(region), db::Value(country)});
        return zones->no_match() ? std::string("(none)") : zones->get("time_zone").as_text();
    }
};

TEST(BuiltPlaceDatabase, GivesTheGuangdongPlacesChinasZoneAndLeavesSplitRegionsTheirs) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    const DeliveredZones delivered;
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
    for (const auto& c : cases) EXPECT_EQ(delivered.zone(c.place, c.region, c.country), c.zone) << c.place;
}

// The Universal Time of noon on a date at a place keeping `zone`, in seconds of the day.
int noon_in_ut(const std::string& zone, int year, int month) {
    const ZoneReading reading = read_zone(zone, LocalClock{year, month, 15, 12, 0, 0, false});
    EXPECT_EQ(reading.status, ZoneReadingStatus::ok) << zone << " " << year;
    return 12 * 3600 - reading.utc_offset_seconds;
}

// Places that carried a neighbour's or another region's zone keep their neighbours'
// clock: noon in January and July of every year from 1900 to 2037 is the same Universal
// Time as at the neighbour, by the system's zone database. The regions whose clocks really
// differ keep their places' zones.
TEST(BuiltPlaceDatabase, EveryPlaceKeepsTheClockOfItsNeighboursAndSplitRegionsKeepTheirs) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    const DeliveredZones delivered;
    struct Place {
        const char* place;
        const char* region;
        const char* country;
    };
    const struct {
        Place place;
        Place neighbour;  // whose clock the place keeps
    } corrected[] = {
        {{"Lévis", "Quebec", "Canada"}, {"Québec", "Quebec", "Canada"}},
        {{"Monção", "Viana do Castelo", "Portugal"}, {"Viana do Castelo", "Viana do Castelo", "Portugal"}},
        {{"Shazhou", "Gansu", "China"}, {"Lanzhou", "Gansu", "China"}},
        {{"Dangchengwan", "Gansu", "China"}, {"Lanzhou", "Gansu", "China"}},
        {{"Hongliuwan", "Gansu", "China"}, {"Lanzhou", "Gansu", "China"}},
        {{"Yuanquan", "Gansu", "China"}, {"Lanzhou", "Gansu", "China"}},
        {{"Nierong", "Hebei", "China"}, {"Lhasa", "Tibet", "China"}},  // filed under Hebei, lying in Tibet
        {{"Sanlúcar de Guadiana", "Andalusia", "Spain"}, {"Huelva", "Andalusia", "Spain"}},
        {{"Quvasoy", "Fergana", "Uzbekistan"}, {"Fergana", "Fergana", "Uzbekistan"}},
    };
    for (const auto& c : corrected) {
        const std::string zone = delivered.zone(c.place.place, c.place.region, c.place.country);
        const std::string theirs = delivered.zone(c.neighbour.place, c.neighbour.region, c.neighbour.country);
        ASSERT_NE(theirs, "(none)") << c.neighbour.place;
        ASSERT_NE(zone, "(none)") << c.place.place;
        for (int year = 1900; year <= 2037; ++year)
            for (int month : {1, 7})
                ASSERT_EQ(noon_in_ut(zone, year, month), noon_in_ut(theirs, year, month))
                    << c.place.place << " keeps " << zone << " beside " << c.neighbour.place << "'s " << theirs
                    << ", noon 15 " << month << " " << year;
    }
    // Noon of 15 January 2000 in Lévis is 17:00 UT, as across the river in Québec.
    EXPECT_EQ(noon_in_ut(delivered.zone("Lévis", "Quebec", "Canada"), 2000, 1), 17 * 3600);

    const struct {
        Place place;
        const char* zone;
    } kept[] = {
        {{"El Paso", "Texas", "United States"}, "America/Denver"},
        {{"Verkhoyansk", "Sakha", "Russian Federation"}, "Asia/Vladivostok"},
        {{"Zyryanka", "Sakha", "Russian Federation"}, "Asia/Srednekolymsk"},  // the upper Kolyma keeps +11 since 2014
        // The boundaries confirm them, in a region keeping Yakutsk's clock (+9).
        {{"Belaya Gora", "Sakha", "Russian Federation"}, "Asia/Srednekolymsk"},
        {{"Chokurdakh", "Sakha", "Russian Federation"}, "Asia/Srednekolymsk"},
        // Each alone in its region on the zone the boundaries confirm: the border strip's US
        // saving beside Nuevo León's Monterrey, Mountain time beside Nevada's Pacific.
        {{"Anáhuac", "Nuevo León", "Mexico"}, "America/Matamoros"},
        {{"West Wendover", "Nevada", "United States"}, "America/Denver"},
        {{"Valle de Banderas", "Nayarit", "Mexico"}, "America/Bahia_Banderas"},
        {{"Reynosa", "Tamaulipas", "Mexico"}, "America/Matamoros"},
        {{"Piedras Negras", "Coahuila", "Mexico"}, "America/Matamoros"},  // the border strip keeps US saving
        {{"Labrador City", "Newfoundland and Labrador", "Canada"}, "America/Goose_Bay"},
        {{"Happy Valley-Goose Bay", "Newfoundland and Labrador", "Canada"}, "America/Goose_Bay"},
        {{"Saint-Augustin", "Quebec", "Canada"}, "America/Blanc-Sablon"},  // the Lower North Shore
        {{"Broken Hill", "New South Wales", "Australia"}, "Australia/Broken_Hill"},
        {{"Fernando de Noronha (Distrito Estadual)", "Pernambuco", "Brazil"}, "America/Noronha"},
        {{"Hanga Roa", "Valparaíso", "Chile"}, "Pacific/Easter"},
        {{"Waitangi", "Chatham Islands", "New Zealand"}, "Pacific/Chatham"},
        {{"Büsingen", "Baden-Wurttemberg", "Germany"}, "Europe/Busingen"},
        {{"Ceuta", "Ceuta", "Spain"}, "Africa/Ceuta"},
    };
    for (const auto& c : kept)
        EXPECT_EQ(delivered.zone(c.place.place, c.place.region, c.place.country), c.zone) << c.place.place;
}

// The delivered file holds each place where GeoNames' newer list holds it: of the place
// list's records of one name and region, the one the newer list confirms, with the larger
// population; and a record the newer list renamed or re-filed (it holds a place of another
// name or region at its point) stays where it is.
TEST(BuiltPlaceDatabase, HoldsEachPlaceWhereTheNewerListConfirmsIt) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    auto database = db::Database::open(testing::test_data_folder() + "/place.mdb");
    auto places = database->open_table("places");
    places->set_index("place_region_country");
    const DeliveredZones delivered;
    const struct {
        const char* place;
        const char* region;
        const char* country;
        double latitude, longitude;
        long long population;  // at least
    } cases[] = {
        {"Zhongshan", "Guangdong", "China", 22.52306, 113.37912, 3000000},  // not 320 km west-south-west
        {"Vernon", "British Columbia", "Canada", 50.26729, -119.27337, 47000},
        {"Fendou", "Heilongjiang", "China", 46.64142, 124.86283, 226000},
        // The prefecture city, 28°35′ N 112°20′ E, which the newer list names "Damatou".
        {"Yiyang", "Hunan", "China", 28.58917, 112.32833, 202000},
        // The Moscow district, re-filed under Moscow in the newer list.
        {"Izmaylovo", "Moscow Oblast", "Russian Federation", 55.78677, 37.80165, 104000},
        // The town the newer list spells "Hvardiyske".
        {"Hvardiiske", "Crimea", "Ukraine", 45.11692, 34.02188, 12000},
    };
    const auto degrees = [&](const char* deg, const char* sign, const char* min, const char* sec, char negative) {
        const double value = std::stod(places->get(deg).as_text()) + std::stod(places->get(min).as_text()) / 60.0 +
                             std::stod(places->get(sec).as_text()) / 3600.0;
        return places->get(sign).as_text() == std::string(1, negative) ? -value : value;
    };
    for (const auto& c : cases) {
        places->seek(db::SeekOp::Equal, {db::Value(c.place), db::Value(c.region), db::Value(c.country)});
        ASSERT_FALSE(places->no_match()) << c.place;
        const double latitude = degrees("tpl_lat_deg", "tpl_lat_ns", "tpl_lat_min", "tpl_lat_sec", 'S');
        const double longitude = degrees("tpl_long_deg", "tpl_long_ew", "tpl_long_min", "tpl_long_sec", 'W');
        EXPECT_LT(kilometres_between(latitude, longitude, c.latitude, c.longitude), 0.1)
            << c.place << " at " << latitude << ", " << longitude;
        delivered.zones->seek(db::SeekOp::Equal, {db::Value(c.place), db::Value(c.region), db::Value(c.country)});
        ASSERT_FALSE(delivered.zones->no_match()) << c.place;
        EXPECT_GE(delivered.zones->get("population").as_long(), c.population) << c.place;
    }
    // As the place window shows it: 22 N 31 23, 113 E 22 45.
    places->seek(db::SeekOp::Equal, {db::Value("Zhongshan"), db::Value("Guangdong"), db::Value("China")});
    std::string shown;
    for (const char* field : {"tpl_lat_deg", "tpl_lat_ns", "tpl_lat_min", "tpl_lat_sec", "tpl_long_deg", "tpl_long_ew",
                              "tpl_long_min", "tpl_long_sec"})
        shown += places->get(field).as_text() + " ";
    EXPECT_EQ(shown, "22 N 31 23 113 E 22 45 ");
}

// The places the boundaries give another zone, in the delivered place.mdb: each keeps the
// clock of its boundary's zone by the system's zone database, where the source's differs.
TEST(BuiltPlaceDatabase, PlacesKeepTheClockOfTheZoneBoundaryTheyLieIn) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    const DeliveredZones delivered;
    const struct {
        const char* place;
        const char* region;
        const char* country;
        int year, month;
        int noon_ut_hours;  // the Universal Time of local noon on the 15th
    } cases[] = {
        {"Juárez", "Chihuahua", "Mexico", 2023, 1, 19},                // Mountain time, not Ojinaga's Central
        {"Ciudad Miguel Alemán", "Tamaulipas", "Mexico", 2023, 7, 17},  // US saving, as Matamoros
        {"Hanoi", "Hanoi", "Vietnam", 1972, 7, 5},                      // Bangkok's clock, not Saigon's
        {"Haiphong", "Haiphong", "Vietnam", 1972, 7, 5},
        {"Ulaangom", "Uvs Province", "Mongolia", 2024, 1, 5},                     // Hovd's clock ...
        {"Uliastay", "Dzabkhan", "Mongolia", 2024, 1, 4},               // ... and Ulaanbaatar's
        {"Monção", "Viana do Castelo", "Portugal", 2024, 1, 12},        // still Portugal's
        {"Otrada", "Sakhalin Oblast", "Russian Federation", 2000, 1, 1},  // Magadan's, not Tokyo's
        {"Kuril’sk", "Sakhalin Oblast", "Russian Federation", 2000, 1, 1},
        // Border towns by their own point and region.
        {"Nhamundá", "Amazonas", "Brazil", 2024, 1, 16},  // Manaus's clock, not Santarém's
        {"Araguaiana", "Mato Grosso", "Brazil", 2024, 1, 16},
        {"Ejido Doctor Alberto Oviedo Mota (El Indiviso)", "Baja California", "Mexico", 2024, 1, 20},
        {"Danaupanggang", "South Kalimantan", "Indonesia", 2024, 1, 4},
        // Bahía de Banderas's clock, an hour ahead of Mazatlán's since 2010: their own points
        // lie in its boundary and break the points' 4:4 tie with Mexico City's.
        {"San Juan de Abajo", "Nayarit", "Mexico", 2015, 1, 18},
        {"San Juan de Abajo", "Nayarit", "Mexico", 2015, 7, 17},
        {"Las Jarretaderas", "Nayarit", "Mexico", 2024, 1, 18},
        // Western Sahara's clock, an hour behind Morocco's in 1975.
        {"Smara", "Laâyoune-Sakia El Hamra", "Morocco", 1975, 1, 13},
        // Their points and most points around decide before a border 5 km away: Ocampo's
        // towns on the US saving of Coahuila's border strip (Matamoros's clock), an hour ahead
        // of Monterrey's in summer ...
        {"Laguna del Rey (Químicas del Rey)", "Coahuila", "Mexico", 2024, 7, 17},
        {"Chula Vista", "Coahuila", "Mexico", 2024, 7, 17},
        {"Piedras Negras", "Coahuila", "Mexico", 2024, 7, 17},
        {"Monterrey", "Nuevo León", "Mexico", 2024, 7, 18},
        // ... and the two sides of Cyprus in the winter of 2016-17, Famagusta's clock an hour
        // ahead; Nicosia keeps the clock of most of its people, south of the line.
        {"Paralímni", "Ammochostos", "Cyprus", 2017, 1, 10},
        {"Derýneia", "Ammochostos", "Cyprus", 2017, 1, 10},
        {"Avgórou", "Ammochostos", "Cyprus", 2017, 1, 10},
        {"Frénaros", "Ammochostos", "Cyprus", 2017, 1, 10},
        {"Famagusta", "Ammochostos", "Cyprus", 2017, 1, 9},
        {"Pérgamos", "Larnaka", "Cyprus", 2017, 1, 9},
        {"Larnaca", "Larnaka", "Cyprus", 2017, 1, 10},
        {"Léfka", "Nicosia", "Cyprus", 2017, 1, 9},
        {"Nicosia", "Nicosia", "Cyprus", 2017, 1, 10},
    };
    for (const auto& c : cases) {
        const std::string kept = delivered.zone(c.place, c.region, c.country);
        ASSERT_NE(kept, "(none)") << c.place;
        EXPECT_EQ(noon_in_ut(kept, c.year, c.month), c.noon_ut_hours * 3600) << c.place << " keeps " << kept;
    }
    if (std::filesystem::exists("/usr/share/zoneinfo/America/Coyhaique")) {  // not Santiago's 16:00
        EXPECT_EQ(noon_in_ut(delivered.zone("Coyhaique", "Aysén", "Chile"), 2025, 7), 15 * 3600);
    }
}

// The place.log of the set-up's last run, as its log in the test data folder holds it: from its
// count line to the end of its last list.
std::vector<std::string> last_place_log() {
    std::ifstream in(testing::test_data_folder() + "/prepare_data_folder.log");
    std::vector<std::string> lines, place_log;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto first = std::find_if(lines.rbegin(), lines.rend(),
                                    [](const std::string& line) { return line.rfind("place.mdb: ", 0) == 0; });
    if (first == lines.rend()) return {};
    for (auto it = first.base() - 1; it != lines.end() && !it->starts_with("===="); ++it) place_log.push_back(*it);
    return place_log;
}

// The GeoNames ids a line of the log names, in order.
std::vector<long long> geonames_ids(const std::string& line) {
    std::vector<long long> ids;
    for (std::size_t at = line.find("(GeoNames "); at != std::string::npos; at = line.find("(GeoNames ", at + 1))
        ids.push_back(std::stoll(line.substr(at + 10)));
    return ids;
}

// The number the count line gives before `what` ("547" before " places given another zone").
long count_of(const std::string& counts, const std::string& what) {
    const std::size_t end = counts.find(what);
    if (end == std::string::npos) return -1;
    const std::size_t start = counts.find_last_of(" ", end - 1);
    return std::stol(counts.substr(start + 1, end - start - 1));
}

// The set-up's log speaks of the records the delivered file holds: each place it lists as given
// another zone, or as keeping its zone, is the file's record of that name, region and country
// (by its GeoNames id) with the zone the line gives it, and each list is as long as its count;
// a record dropped for its twin is not in the file and its twin is; a record kept by the review
// of the newer list is in the file. Luangwa, Zambia, whose boundary's zone has kept Lusaka's
// clock since 1970, keeps Lusaka's zone and its history: Central Africa Time in 1905.
TEST(BuiltPlaceDatabase, TheSetUpsLogNamesOnlyRecordsTheFileHoldsWithTheZonesTheyHoldThere) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    VELMORAK_NEED_TEST_DATA("prepare_data_folder.log");
    const DeliveredZones delivered;
    EXPECT_EQ(delivered.zone("Luangwa", "Lusaka", "Zambia"), "Africa/Lusaka");
    EXPECT_EQ(noon_in_ut(delivered.zone("Luangwa", "Lusaka", "Zambia"), 1905, 1), 10 * 3600);

    struct Held {
        std::string key, zone;  // "place, region, country"
    };
    std::map<long long, Held> held;
    const std::vector<std::string> fields = {"geonames_id", "tpl_place", "tpl_region", "tpl_country", "time_zone"};
    delivered.database->open_table("place_time_zones")->read_all("", fields, [&](std::span<const db::Value> v) {
        held[v[0].as_long()] = {v[1].as_text() + ", " + v[2].text_or_empty() + ", " + v[3].as_text(), v[4].as_text()};
    });

    const std::vector<std::string> log = last_place_log();
    ASSERT_FALSE(log.empty()) << "no place.log in the set-up's log";
    std::map<std::string, long> lines;  // of each list
    std::string list;
    for (std::size_t k = 1; k < log.size(); ++k) {
        const std::string& line = log[k];
        if (!line.starts_with("  ")) {
            list = line;
            continue;
        }
        ++lines[list];
        SCOPED_TRACE(line);
        const std::vector<long long> ids = geonames_ids(line);
        const auto in_file = [&](long long id) { return held.contains(id); };
        if (list.starts_with("Places given another zone") || list.starts_with("Boundary zones refused")) {
            ASSERT_EQ(ids.size(), 1u);
            if (!in_file(ids[0])) {
                ADD_FAILURE() << "the file does not hold GeoNames " << ids[0];
                continue;
            }
            const Held& record = held[ids[0]];
            EXPECT_TRUE(line.starts_with("  " + record.key + " (GeoNames ")) << record.key;
            // "OLD -> NEW: why" or "KEPT, not ZONE: why"
            const std::string zones = line.substr(line.find(" people): ") + 10);
            const std::size_t arrow = zones.find(" -> ");
            const std::string zone = list.starts_with("Places") ? zones.substr(arrow + 4, zones.find(": ") - arrow - 4)
                                                                : zones.substr(0, zones.find(", not "));
            EXPECT_EQ(record.zone, zone);
        } else if (list.starts_with("Records the newer list dropped")) {
            ASSERT_EQ(ids.size(), 2u);
            EXPECT_FALSE(in_file(ids[0]));
            EXPECT_TRUE(in_file(ids[1]));
        } else if (list.starts_with("Records the newer list")) {
            ASSERT_EQ(ids.size(), 1u);
            EXPECT_TRUE(in_file(ids[0]));
        }
    }
    const std::string& counts = log[0];
    EXPECT_EQ(lines["Places given another zone:"], count_of(counts, " places given another zone")) << counts;
    EXPECT_EQ(lines["Boundary zones refused (the place keeps its zone):"], count_of(counts, " boundary zones refused"))
        << counts;
    EXPECT_GT(lines["Places given another zone:"], 500);
}

}  // namespace
}  // namespace velmorak::builder
