#include "data/atlas_lookup.h"

#include "core/time_calendar.h"
#include "data/entry_window_check.h"
#include "data/place_editor.h"

#include "data/places_fixture.h"
#include "data/reference_fixtures.h"
#include "platform/db/text_order.h"

#include <gtest/gtest.h>

#include <date/tz.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <iostream>
#include <map>
#include <ostream>
#include <span>

namespace velmorak {
namespace {

using C = EntryControl;

struct Row {
    const char* place;
    const char* region;
    const char* country;
    const char* lat[4];   // degrees, N/S, minutes, seconds
    const char* lon[4];   // degrees, E/W, minutes, seconds
    const char* zone;     // nullptr: no zone row
    long long population;
};

// A place database laid out as the delivered one, with its zone table.
std::shared_ptr<db::Database> create_atlas_database(const std::string& file) {
    auto database = test::create_places_database(file);
    database->create_table({"place_time_zones",
                            {{"tpl_place", db::FieldType::Text, 120},
                             {"tpl_region", db::FieldType::Text, 100},
                             {"tpl_country", db::FieldType::Text, 100},
                             {"time_zone", db::FieldType::Text, 40},
                             {"geonames_id", db::FieldType::Long, 0},
                             {"population", db::FieldType::Long, 0}},
                            {{"place_region_country", "tpl_place;tpl_region;tpl_country", true, true}}});
    return database;
}

void add_rows(db::Database& database, std::span<const Row> rows) {
    auto places = database.open_table("places");
    auto zones = database.open_table("place_time_zones");
    for (const Row& r : rows) {
        places->add_new();
        const char* texts[] = {r.place, r.region, r.country, r.lat[0], r.lat[1], r.lat[2], r.lat[3],
                               r.lon[0], r.lon[1], r.lon[2], r.lon[3]};
        for (std::size_t k = 0; k < kPlaceFields.size(); ++k) places->set(kPlaceFields[k], texts[k]);
        places->update();
        if (!r.zone) continue;
        zones->add_new();
        zones->set("tpl_place", r.place);
        zones->set("tpl_region", r.region);
        zones->set("tpl_country", r.country);
        zones->set("time_zone", r.zone);
        zones->set("population", r.population);
        zones->update();
    }
}

// A small place database with its zone table.
class AtlasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto database = create_atlas_database(folder.file("place.mdb"));
        const Row rows[] = {
            {"London", "England", "United Kingdom", {"51", "N", "30", "31"}, {"0", "W", "7", "33"}, "Europe/London", 8961989},
            {"London", "Ontario", "Canada", {"42", "N", "58", "59"}, {"81", "W", "14", "0"}, "America/Toronto", 346765},
            {"Londonderry County Borough", "Northern Ireland", "United Kingdom", {"54", "N", "59", "0"}, {"7", "W", "19", "0"}, "Europe/London", 83652},
            {"New York City", "New York", "United States", {"40", "N", "42", "51"}, {"74", "W", "0", "21"}, "America/New_York", 8175133},
            {"Zürich", "Zurich", "Switzerland", {"47", "N", "22", "0"}, {"8", "E", "33", "0"}, "Europe/Zurich", 341730},
            {"Zug", "Zug", "Switzerland", {"47", "N", "10", "0"}, {"8", "E", "31", "0"}, "Europe/Zurich", 23435},
            {"Amsterdam", "North Holland", "Netherlands", {"52", "N", "22", "26"}, {"4", "E", "53", "22"}, "Europe/Amsterdam", 741636},
            {"Lord Howe Island", "New South Wales", "Australia", {"31", "S", "33", "0"}, {"159", "E", "5", "0"}, "Australia/Lord_Howe", 347},
            {"Hintertupfing", "", "Bavaria", {"47", "N", "30", "0"}, {"11", "E", "5", "0"}, nullptr, 0},
            {"Poseidonia", "", "Atlantis", {"0", "N", "0", "0"}, {"30", "W", "0", "0"}, "Atlantis/Poseidonia", 1},
        };
        add_rows(*database, rows);
        place_database = database;
    }

    std::vector<std::string> names(const std::vector<std::uint32_t>& found) const {
        std::vector<std::string> result;
        for (auto p : found) result.emplace_back(atlas.name(p));
        return result;
    }

    testing::TempFolder folder;
    std::shared_ptr<db::Database> place_database;
    Atlas atlas{[this]() -> db::Database& { return *place_database; }};
    RecordingMessages messages;
};

TEST_F(AtlasFixture, FindsPlacesByTheBeginningOfTheirNameMostPopulousFirst) {
    using V = std::vector<std::string>;
    EXPECT_EQ(names(atlas.search("lon")), (V{"London", "London", "Londonderry County Borough"}));
    // Case and accents do not count, as in the place index.
    EXPECT_EQ(names(atlas.search("ZUR")), (V{"Zürich"}));
    EXPECT_EQ(names(atlas.search("zu")), (V{"Zürich", "Zug"}));
    EXPECT_TRUE(atlas.search("lux").empty());
    EXPECT_EQ(atlas.search("").size(), 10u);
    EXPECT_EQ(atlas.search("lon", Atlas::kAny, Atlas::kAny, 1).size(), 1u);
    // An empty name with a short list: the most populous of every place or of a country.
    EXPECT_EQ(names(atlas.search("", Atlas::kAny, Atlas::kAny, 3)), (V{"London", "New York City", "Amsterdam"}));
    EXPECT_EQ(names(atlas.search("", atlas.find_country("Switzerland"), Atlas::kAny, 1)), (V{"Zürich"}));
    // And so long that the places without a population are listed too, last.
    EXPECT_EQ(names(atlas.search("", atlas.find_country("Bavaria"))), (V{"Hintertupfing"}));

    std::vector<std::string> countries;
    for (auto c : atlas.countries_in_order()) countries.push_back(atlas.countries()[c]);
    EXPECT_EQ(countries, (V{"Atlantis", "Australia", "Bavaria", "Canada", "Netherlands", "Switzerland",
                            "United Kingdom", "United States"}));
    const std::uint32_t uk = atlas.find_country("United Kingdom");
    ASSERT_NE(uk, Atlas::kAny);
    EXPECT_EQ(names(atlas.search("lon", uk)), (V{"London", "Londonderry County Borough"}));
    const auto uk_regions = atlas.regions_of(uk);
    ASSERT_EQ(uk_regions.size(), 2u);
    EXPECT_EQ(atlas.regions()[uk_regions[0]], "England");
    EXPECT_EQ(atlas.regions()[uk_regions[1]], "Northern Ireland");
    EXPECT_EQ(names(atlas.search("lon", uk, uk_regions[1])), (V{"Londonderry County Borough"}));
}

// A name's beginning is compared by its letters, as the place index compares names:
// accents and case do not count, nor hyphens and apostrophes, ß is "ss" and æ "ae". Each
// prefix finds the places a look at every name finds, most populous first and equal
// populations in name order, however the prefix's last letters are written.
TEST(AtlasPrefixes, APrefixFindsEveryPlaceWhoseLettersBeginWithItsLetters) {
    testing::TempFolder folder;
    auto database = create_atlas_database(folder.file("place.mdb"));
    const auto row = [](const char* place, long long population) {
        return Row{place, "", "Atlantis", {"1", "N", "0", "0"}, {"1", "W", "0", "0"}, "Etc/UTC", population};
    };
    const Row rows[] = {row("Canda", 900),    row("Candá", 500),     row("Candás", 700),   row("Candal", 800),
                        row("Cande", 950),    row("Duba", 300),      row("Duba-Yurt", 300), row("Dubai", 3000000),
                        row("Dub", 100),      row("Sant", 40),       row("Santa", 60),     row("Sant'Agata", 50),
                        row("Sanem", 70),     row("Strass", 20),     row("Straße", 35),    row("Strassburg", 30),
                        row("Straubing", 45), row("Ae", 15),         row("Æbeltoft", 25),  row("Aegina", 10),
                        row("Adria", 12),     row("N'Djamena", 1000), row("Ndola", 900)};
    add_rows(*database, rows);
    Atlas atlas(*database);
    using V = std::vector<std::string>;
    const struct {
        const char* prefix;
        V found;
    } cases[] = {
        {"Candá", {"Canda", "Candal", "Candás", "Candá"}},
        {"Duba-", {"Dubai", "Duba", "Duba-Yurt"}},
        {"Sant'", {"Santa", "Sant'Agata", "Sant"}},
        {"sANTa", {"Santa", "Sant'Agata"}},
        {"Straß", {"Straße", "Strassburg", "Strass"}},
        {"STRASSE", {"Straße"}},
        {"Æ", {"Æbeltoft", "Ae", "Aegina"}},
        {"ae", {"Æbeltoft", "Ae", "Aegina"}},
        {"N'Dj", {"N'Djamena"}},
        {"N'", {"N'Djamena", "Ndola"}},
        {"-", {"Dubai", "N'Djamena", "Cande", "Canda", "Ndola", "Candal", "Candás", "Candá", "Duba", "Duba-Yurt",
               "Dub", "Sanem", "Santa", "Sant'Agata", "Straubing", "Sant", "Straße", "Strassburg", "Æbeltoft",
               "Strass", "Ae", "Adria", "Aegina"}},
    };
    for (const auto& c : cases) {
        V found;
        for (auto p : atlas.search(c.prefix)) found.emplace_back(atlas.name(p));
        EXPECT_EQ(found, c.found) << c.prefix;
    }
}

// A place as a look at every record of the place database finds it: its names, and the
// zone and population of the zone row of the same names (as the index compares them).
struct ScannedPlace {
    std::string name, region, country, zone;
    std::int64_t population = 0;
    bool operator==(const ScannedPlace&) const = default;
};

void PrintTo(const ScannedPlace& p, std::ostream* out) {
    *out << p.name << ", " << p.region << ", " << p.country << " (" << p.population << ", " << p.zone << ")";
}

bool in_index_order(const ScannedPlace& a, const ScannedPlace& b) {
    if (int c = db::compare_text_keys(a.name, b.name)) return c < 0;
    if (int c = db::compare_text_keys(a.region, b.region)) return c < 0;
    return db::compare_text_keys(a.country, b.country) < 0;
}

// Every named place of the file in the order of the place index, each with its zone row's
// zone and population (none for a place without one; a zone row without a place is no place).
std::vector<ScannedPlace> scan_every_place(db::Database& database) {
    std::vector<ScannedPlace> places, zones;
    const std::array<std::string, 3> names = {"tpl_place", "tpl_region", "tpl_country"};
    database.open_table("places")->read_all("", names, [&](std::span<const db::Value> v) {
        if (!v[0].text_view().empty()) places.push_back({v[0].text_or_empty(), v[1].text_or_empty(), v[2].text_or_empty(), "", 0});
    });
    const std::array<std::string, 5> zone_fields = {"tpl_place", "tpl_region", "tpl_country", "time_zone", "population"};
    database.open_table("place_time_zones")->read_all("", zone_fields, [&](std::span<const db::Value> v) {
        zones.push_back({v[0].text_or_empty(), v[1].text_or_empty(), v[2].text_or_empty(), v[3].text_or_empty(),
                         v[4].is_null() ? 0 : v[4].as_long()});
    });
    std::sort(places.begin(), places.end(), in_index_order);
    std::sort(zones.begin(), zones.end(), in_index_order);
    auto zone = zones.begin();
    for (ScannedPlace& place : places) {
        while (zone != zones.end() && in_index_order(*zone, place)) ++zone;
        if (zone != zones.end() && !in_index_order(place, *zone)) {
            place.zone = zone->zone;
            place.population = zone->population;
        }
    }
    return places;
}

// What a search finds by a look at every place: the places whose letters begin with the
// prefix's, of the country and region asked for ("": any), most populous first and equal
// populations in index order, at most `limit`.
std::vector<ScannedPlace> scanned_search(const std::vector<ScannedPlace>& every, std::string_view prefix,
                                         std::string_view country, std::string_view region, std::size_t limit) {
    const std::string letters = db::key_letters(prefix);
    std::vector<ScannedPlace> found;
    for (const ScannedPlace& p : every) {
        if (db::key_letters(p.name).starts_with(letters) && (country.empty() || p.country == country) &&
            (region.empty() || p.region == region))
            found.push_back(p);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const ScannedPlace& a, const ScannedPlace& b) { return a.population > b.population; });
    if (found.size() > limit) found.resize(limit);
    return found;
}

// The delivered place database after the place window's kinds of change: places added
// (one in a region no other place has), a populous place renamed and another deleted
// (their zone rows stay behind), and one written in capitals. Every search of the table
// finds what a look at every place finds, in the same order; so do the lists of countries
// and of a country's regions.
TEST(AtlasOverTheDeliveredPlaces, SearchesFindWhatALookAtEveryPlaceFinds) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    testing::TempFolder folder;
    std::filesystem::copy_file(std::filesystem::path(testing::test_data_folder()) / "place.mdb", folder.file("place.mdb"));
    auto database = db::Database::open(folder.file("place.mdb"));
    std::int64_t salem_population = 0;
    {
        auto places = database->open_table("places");
        places->set_index("place_region_country");
        const auto change = [&](std::vector<db::Value> key, const char* new_name) {
            places->seek("=", key);
            ASSERT_FALSE(places->no_match()) << key[0].as_text();
            if (!new_name) return places->delete_record();
            places->edit();
            places->set("tpl_place", new_name);
            places->update();
        };
        // A place's point as the place window stores it: 1°0'N, 1°0'E.
        const auto set_point = [](db::Recordset& place) {
            for (const auto& [field, text] : {std::pair{"tpl_lat_deg", "1"}, {"tpl_lat_ns", "N"}, {"tpl_lat_min", "0"},
                                              {"tpl_long_deg", "1"}, {"tpl_long_ew", "E"}, {"tpl_long_min", "0"}})
                place.set(field, text);
        };
        change({"Anchorage", "Alaska", "United States"}, "Anchorage Bay");
        change({"Shanghai", "Shanghai", "China"}, nullptr);
        change({"Jakarta", "Jakarta", "Indonesia"}, "JAKARTA");
        const std::array<std::array<const char*, 3>, 4> added = {{{"Zyzzyva", "Alaska", "United States"},
                                                                  {"Saint Nowhere", "Newregion", "United States"},
                                                                  {"Sa Zoneless", "", "Indonesia"},
                                                                  {"Sanxian", "", "China"}}};
        for (const auto& [name, region, country] : added) {
            places->add_new();
            places->set("tpl_place", name);
            places->set("tpl_region", region);
            places->set("tpl_country", country);
            set_point(*places);
            places->update();
        }
        // Places of the United States in the range of "Sa" whose zone rows give no population
        // (0, Null), and a Salem of a region before every other whose population is that of
        // the most populous Salem: in the country's list it comes first of the two.
        auto zones = database->open_table("place_time_zones");
        zones->set_index("place_region_country");
        std::int64_t& salem = salem_population;
        for (zones->seek(">=", {"Salem"}); !zones->eof() && zones->get("tpl_place").as_text() == "Salem"; zones->move_next())
            if (zones->get("tpl_country").as_text() == "United States")
                salem = std::max<std::int64_t>(salem, zones->get("population").as_long());
        ASSERT_GT(salem, 0);
        const struct {
            const char* name;
            const char* region;
            db::Value population;
        } zoned[] = {{"Sabbath Zero", "Texas", 0}, {"Sabbath Null", "Texas", db::Value()}, {"Salem", "Aaa County", salem}};
        for (const auto& [name, region, population] : zoned) {
            for (auto* table : {places.get(), zones.get()}) {
                table->add_new();
                table->set("tpl_place", name);
                table->set("tpl_region", region);
                table->set("tpl_country", "United States");
                if (table == places.get()) {
                    set_point(*table);
                } else {
                    table->set("time_zone", "America/Chicago");
                    table->set("population", population);
                }
                table->update();
            }
        }
    }
    const std::vector<ScannedPlace> every = scan_every_place(*database);
    Atlas atlas(*database);

    std::vector<std::string> countries;
    for (auto c : atlas.countries_in_order()) countries.push_back(atlas.countries()[c]);
    std::vector<std::string> scanned_countries;
    for (const ScannedPlace& p : every)
        if (!p.country.empty()) scanned_countries.push_back(p.country);
    const auto by_key = [](const std::string& a, const std::string& b) { return db::compare_text_keys(a, b) < 0; };
    std::sort(scanned_countries.begin(), scanned_countries.end(), by_key);
    scanned_countries.erase(std::unique(scanned_countries.begin(), scanned_countries.end()), scanned_countries.end());
    EXPECT_EQ(countries, scanned_countries);

    for (const char* country : {"United States", "Indonesia", "China"}) {
        std::vector<std::string> regions, scanned_regions;
        for (auto r : atlas.regions_of(atlas.find_country(country))) regions.push_back(atlas.regions()[r]);
        for (const ScannedPlace& p : every)
            if (p.country == country && !p.region.empty()) scanned_regions.push_back(p.region);
        std::sort(scanned_regions.begin(), scanned_regions.end(), by_key);
        scanned_regions.erase(std::unique(scanned_regions.begin(), scanned_regions.end()), scanned_regions.end());
        EXPECT_EQ(regions, scanned_regions) << country;
    }

    struct Case {
        std::string prefix, country, region;
        std::size_t limit;
    };
    std::vector<Case> cases = {
        {"S", "", "", 500},           {"Sa", "", "", 500},          {"san", "", "", 500},
        {"Saint-", "", "", 500},      {"Sh", "", "", 500},          {"Anch", "", "", 500},
        {"Zyz", "", "", 500},         {"Jak", "", "", 500},         {"", "", "", 500},
        {"Sa", "", "", 3},            {"", "", "", 7},              {"", "United States", "", 500},
        {"S", "United States", "", 500}, {"Sa", "United States", "", 500}, {"Sab", "United States", "", 500}, {"", "United States", "Alaska", 500},
        {"A", "United States", "Alaska", 500}, {"", "United States", "Newregion", 500}, {"", "United States", "Texas", 500},
        {"", "Indonesia", "", 500},   {"S", "Indonesia", "", 500},  {"", "China", "", 500},
        {"", "China", "", 20},        {"Candá", "", "", 500},       {"N'", "", "", 500},
        {"", "Andorra", "", 500},     {"C", "", "", 500},           {"", "Indonesia", "Jakarta", 500},
        {"Salem", "United States", "", 500}, {"Salem", "", "", 500},
    };
    // And lists that end between the two Salems of one population, which only their names
    // order (the one added last comes first): the list of every place, of a name, of a
    // country and of a name in a country.
    for (const auto& [prefix, country] :
         {std::pair{"", ""}, {"Sa", ""}, {"S", ""}, {"", "United States"}, {"Sa", "United States"}}) {
        const std::vector<ScannedPlace> all = scanned_search(every, prefix, country, "", every.size());
        const auto added_salem = std::find_if(all.begin(), all.end(), [](const ScannedPlace& p) {
            return p.name == "Salem" && p.region == "Aaa County";
        });
        ASSERT_TRUE(added_salem + 1 < all.end() && added_salem[1].name == "Salem" &&
                    added_salem[1].population == salem_population);
        cases.push_back({prefix, country, "", static_cast<std::size_t>(added_salem - all.begin()) + 1});
    }
    const auto search = [](Atlas& atlas, const Case& c, bool regions_first = true) {
        const std::uint32_t country = !c.country.empty() ? atlas.find_country(c.country) : Atlas::kAny;
        if (country != Atlas::kAny && (regions_first || !c.region.empty())) atlas.regions_of(country);
        const std::uint32_t region = !c.region.empty() ? atlas.find_region(c.region) : Atlas::kAny;
        EXPECT_TRUE(c.country.empty() || country != Atlas::kAny);
        EXPECT_TRUE(c.region.empty() || region != Atlas::kAny);
        std::vector<ScannedPlace> found;
        for (auto p : atlas.search(c.prefix, country, region, c.limit)) {
            found.push_back({std::string(atlas.name(p)), std::string(atlas.region_name(p)),
                             std::string(atlas.country_name(p)), std::string(atlas.zone_name(p)),
                             atlas.place(p).population});
        }
        return found;
    };
    atlas.prepare();
    // One atlas for all the searches, as a window's: each searched twice, the second time
    // from what the first kept.
    Atlas window(*database);
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.prefix + "\" " + c.country + " " + c.region + " " + std::to_string(c.limit));
        const std::vector<ScannedPlace> scanned = scanned_search(every, c.prefix, c.country, c.region, c.limit);
        ASSERT_FALSE(scanned.empty());
        EXPECT_EQ(search(atlas, c), scanned) << "with the zone table's rows read";
        // And the first search of an atlas, through the population index and the ranges
        // of names it reads.
        Atlas first(*database);
        EXPECT_EQ(search(first, c), scanned) << "a first search";
        // And before the country's places were read for its regions.
        if (!c.country.empty()) {
            Atlas unread(*database);
            EXPECT_EQ(search(unread, c, false), scanned) << "a first search, no regions read";
        }
        EXPECT_EQ(search(window, c), scanned) << "after the searches before";
        EXPECT_EQ(search(window, c), scanned) << "again";
    }
}

// The places come through the look-up indexes of the delivered place.mdb as from a file
// without them (another program's), or with the population index alone (as an earlier
// upgrade left a user's): the same places in the same order, of the file, a large country,
// a small one, a region, a first letter, a name in a country, and the regions of a country.
TEST(AtlasOverTheDeliveredPlaces, TheIndexesGiveThePlacesAsAFileWithoutThemDoes) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    const std::string indexed = testing::test_data_folder() + "/place.mdb";
    auto with_indexes = db::Database::open(indexed);
    const std::vector<std::string> atlas_indexes = {"country_region", "population", "country_population",
                                                    "country_place", "place_population"};
    const auto has_index = [](db::Database& database, const std::string& name) {
        for (const char* table : {"places", "place_time_zones"}) {
            const auto def = database.table_def(table);
            if (def && std::any_of(def->indexes.begin(), def->indexes.end(),
                                   [&](const db::IndexDef& index) { return index.name == name; }))
                return true;
        }
        return false;
    };
    for (const std::string& name : atlas_indexes)
        ASSERT_TRUE(has_index(*with_indexes, name)) << "the delivered place.mdb has no index " << name;
    const struct {
        const char* prefix;
        const char* country;
        const char* region;
        std::size_t limit;
    } cases[] = {{"", "", "", 500},        {"", "", "", 7},          {"", "United States", "", 500},
                 {"", "Andorra", "", 500}, {"", "Mexico", "Nayarit", 500}, {"S", "", "", 500},
                 {"Sa", "", "", 500},      {"Sa", "United States", "", 500}, {"M", "Mexico", "", 40},
                 {"", "United States", "Texas", 500}, {"Lon", "", "", 500}};
    const auto search = [](Atlas& atlas, const auto& c) {
        const std::uint32_t country = *c.country ? atlas.find_country(c.country) : Atlas::kAny;
        if (*c.region) atlas.regions_of(country);
        const std::uint32_t region = *c.region ? atlas.find_region(c.region) : Atlas::kAny;
        std::vector<std::string> found;
        for (auto p : atlas.search(c.prefix, country, region, c.limit))
            found.push_back(std::string(atlas.name(p)) + ", " + std::string(atlas.region_name(p)) + " " +
                            std::to_string(atlas.place(p).population) + " " + std::string(atlas.zone_name(p)));
        return found;
    };
    const auto regions = [](Atlas& atlas, const char* country) {
        std::vector<std::string> names;
        for (auto r : atlas.regions_of(atlas.find_country(country))) names.push_back(atlas.regions()[r]);
        return names;
    };
    for (const std::size_t kept : {0, 2}) {
        SCOPED_TRACE(kept ? "with the population index alone" : "without the indexes");
        testing::TempFolder folder;
        const std::string plain = folder.file("place.mdb");
        std::filesystem::copy_file(indexed, plain);
        {
            // As another program (or a file of before the indexes) has it.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(plain.c_str(), &db), SQLITE_OK);
            for (const std::string& name : atlas_indexes) {
                if (name == "population" && kept) continue;
                sqlite3_stmt* statement = nullptr;
                sqlite3_prepare_v2(db, "SELECT sqlite_index FROM velmorak_indexes WHERE name = ?1", -1, &statement,
                                   nullptr);
                sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
                const std::string index = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                sqlite3_finalize(statement);
                const std::string drop =
                    "DROP INDEX \"" + index + "\"; DELETE FROM velmorak_indexes WHERE name = '" + name + "';";
                EXPECT_EQ(sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            }
            sqlite3_close(db);
        }
        auto without = db::Database::open(plain);
        for (const std::string& name : atlas_indexes)
            ASSERT_EQ(has_index(*without, name), kept && name == "population") << name;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.prefix + "\" " + c.country + " " + c.region + " " +
                         std::to_string(c.limit));
            Atlas indexed_atlas(*with_indexes), plain_atlas(*without);
            const std::vector<std::string> found = search(indexed_atlas, c);
            EXPECT_FALSE(found.empty());
            EXPECT_LE(found.size(), c.limit);
            EXPECT_EQ(found, search(plain_atlas, c));
        }
        for (const char* country : {"United States", "Andorra", "Mexico", "Aruba", "Bosnia and Herzegovina"}) {
            Atlas indexed_atlas(*with_indexes), plain_atlas(*without);
            EXPECT_EQ(regions(indexed_atlas, country), regions(plain_atlas, country)) << country;
            EXPECT_EQ(indexed_atlas.has_regions(indexed_atlas.find_country(country)),
                      plain_atlas.has_regions(plain_atlas.find_country(country)));
        }
    }
}

// A place another program left holding, in a coordinate field, what the place window's
// check refuses (letters, no value, an empty text, a fraction, a BLOB, a side other than
// its two letters) has no point: each kind of search, through the look-up indexes of the
// delivered place.mdb and without them, leaves it out and lists the places it lists without
// it, and each such place is named once, with the file, table, row and field.
TEST(AtlasOverTheDeliveredPlaces, APlaceWithoutAPointIsLeftOutOfEveryKindOfSearchAndNamedOnce) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    const std::string delivered = testing::test_data_folder() + "/place.mdb";
    auto pristine = db::Database::open(delivered);
    testing::TempFolder folder;
    const std::string changed = folder.file("place.mdb");
    std::filesystem::copy_file(delivered, changed);
    const struct {
        const char* prefix;
        const char* country;
        const char* region;
        std::size_t limit;
        const char* field;  // of the first place listed, given the value
        const char* value;
    } cases[] = {{"", "", "", 500, "tpl_lat_deg", "'Vega'"},
                 {"", "United States", "", 500, "tpl_lat_ns", "''"},
                 {"", "Andorra", "", 500, "tpl_long_deg", "NULL"},
                 {"", "Mexico", "Nayarit", 500, "tpl_long_ew", "'w'"},
                 {"S", "", "", 500, "tpl_lat_min", "12.75"},
                 {"Lon", "", "", 500, "tpl_long_min", "x'00ff41'"},
                 {"Sa", "United States", "", 500, "tpl_lat_sec", "'   1'"},
                 {"", "United States", "Texas", 500, "tpl_long_sec", "-40000"}};
    const auto listed = [](Atlas& atlas, const auto& c) {
        const std::uint32_t country = *c.country ? atlas.find_country(c.country) : Atlas::kAny;
        if (*c.region) atlas.regions_of(country);
        const std::uint32_t region = *c.region ? atlas.find_region(c.region) : Atlas::kAny;
        std::vector<std::string> found;
        for (auto p : atlas.search(c.prefix, country, region, c.limit))
            found.push_back(std::string(atlas.name(p)) + ", " + std::string(atlas.region_name(p)) + ", " +
                            std::string(atlas.country_name(p)));
        return found;
    };
    // Each case's first place is given the value; every place so given is left out.
    std::vector<std::string> without_point;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(changed.c_str(), &db), SQLITE_OK);
        for (const auto& c : cases) {
            Atlas atlas(*pristine);
            const std::vector<std::string> found = listed(atlas, c);
            const auto first = std::find_if(found.begin(), found.end(), [&](const std::string& place) {
                return std::find(without_point.begin(), without_point.end(), place) == without_point.end();
            });
            ASSERT_NE(first, found.end());
            without_point.push_back(*first);
            const std::string sql = std::string("UPDATE places SET ") + c.field + " = " + c.value +
                                    " WHERE tpl_place || ', ' || tpl_region || ', ' || tpl_country = ?1";
            sqlite3_stmt* statement = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
            sqlite3_bind_text(statement, 1, first->c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
            sqlite3_finalize(statement);
            ASSERT_EQ(sqlite3_changes(db), 1) << *first;
        }
        sqlite3_close(db);
    }
    const auto is_without_point = [&](const std::string& place) {
        return std::find(without_point.begin(), without_point.end(), place) != without_point.end();
    };
    for (const bool with_indexes : {true, false}) {
        SCOPED_TRACE(with_indexes ? "through the indexes" : "without them");
        if (!with_indexes) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(changed.c_str(), &db), SQLITE_OK);
            for (const char* name : {"country_region", "population", "country_population", "country_place",
                                     "place_population"}) {
                const std::string drop = std::string("DELETE FROM velmorak_indexes WHERE name = '") + name + "';";
                sqlite3_stmt* statement = nullptr;
                sqlite3_prepare_v2(db, "SELECT sqlite_index FROM velmorak_indexes WHERE name = ?1", -1, &statement,
                                   nullptr);
                sqlite3_bind_text(statement, 1, name, -1, SQLITE_TRANSIENT);
                ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
                const std::string index = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                sqlite3_finalize(statement);
                EXPECT_EQ(sqlite3_exec(db, ("DROP INDEX \"" + index + "\"; " + drop).c_str(), nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            sqlite3_close(db);
        }
        auto database = db::Database::open(changed);
        RowFaults faults;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.prefix + "\" " + c.country + " " + c.region);
            Atlas before(*pristine), after(*database, &faults);
            std::vector<std::string> expected = listed(before, c);
            std::erase_if(expected, is_without_point);
            const std::vector<std::string> found = listed(after, c);
            // The places listed without them, and where the list is full, more after them.
            ASSERT_GE(found.size(), expected.size());
            ASSERT_LE(found.size(), c.limit);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), found.begin()));
            EXPECT_TRUE(std::none_of(found.begin(), found.end(), is_without_point));
        }
        // Each place left out is named, once, with its row and field (the name cut as a
        // message names it).
        const std::vector<RowFault> named = faults.take_untold();
        EXPECT_EQ(named.size(), std::size(cases));
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const auto it = std::find_if(named.begin(), named.end(), [&](const RowFault& f) {
                return f.row_name == "the place \"" + shortened_text(without_point[k]) + "\"";
            });
            ASSERT_NE(it, named.end()) << without_point[k] << "\n" << row_faults_text(named, "");
            EXPECT_EQ(it->file, "place.mdb");
            EXPECT_EQ(it->table, "places");
            EXPECT_EQ(it->field, cases[k].field);
            EXPECT_EQ(std::count_if(named.begin(), named.end(), [&](const RowFault& f) { return f.row == it->row; }), 1);
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(changed.c_str(), &db), SQLITE_OK);
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT tpl_place FROM places WHERE rowid = ?1", -1, &statement, nullptr);
            sqlite3_bind_int64(statement, 1, it->row);
            ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
            EXPECT_TRUE(without_point[k].starts_with(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
            sqlite3_finalize(statement);
            sqlite3_close(db);
        }
    }
}

// A place whose latitude holds letters, in a file laid out as another program's (without
// the look-up indexes), is left out of the searches and named once; the place window
// names it as it shows it, SAVE PLACE NAME stores the point typed, and the atlas lists
// the place again there.
TEST_F(AtlasFixture, APlaceWithoutAPointIsNamedInThePlaceWindowWhereSaveMakesTheAtlasListItAgain) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.file("place.mdb").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE places SET tpl_lat_deg = 'Vega' WHERE tpl_place = 'London' AND "
                               "tpl_country = 'United Kingdom'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ReferenceDatabases refs;
    test::use_places_database(refs, place_database);
    Atlas checked([this]() -> db::Database& { return *place_database; }, &refs.faults);
    using V = std::vector<std::string>;
    const auto listed = [&](std::string_view prefix, const char* country = nullptr) {
        V found;
        for (auto p : checked.search(prefix, country ? checked.find_country(country) : Atlas::kAny))
            found.push_back(std::string(checked.name(p)) + ", " + std::string(checked.country_name(p)));
        return found;
    };
    EXPECT_EQ(listed("lon"), (V{"London, Canada", "Londonderry County Borough, United Kingdom"}));
    EXPECT_EQ(listed("", "United Kingdom"), (V{"Londonderry County Borough, United Kingdom"}));
    EXPECT_EQ(listed("").size(), 9u);
    const std::vector<RowFault> named = refs.faults.take_untold();
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(row_fault_line(named[0]),
              "place.mdb, table \"places\", row " + std::to_string(named[0].row) +
                  " (the place \"London, England, United Kingdom\"), field \"tpl_lat_deg\": the text \"Vega\", "
                  "where a whole number from 0 to 89 is wanted");

    std::vector<std::string> errors;
    PlaceWindowModel model;
    PlaceEditor editor{model, refs, messages, [&](const std::vector<std::string>& lines) { errors = lines; }};
    editor.load();
    model.search.ll_search_name = "London";
    editor.search();
    const auto& rows = model.search.ll_search_list;
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), "London, England, United Kingdom") - rows.begin());
    ASSERT_LT(row, static_cast<int>(rows.size()));
    const int other = row == 0 ? 1 : 0;
    editor.show_row(row);
    EXPECT_EQ(model.text(PlaceBox::ll_lat_deg), "Vega");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kRowFaultsTitle);
    EXPECT_NE(messages.last().text.find(row_fault_line(named[0])), std::string::npos) << messages.last().text;
    EXPECT_NE(messages.last().text.find("SAVE PLACE NAME"), std::string::npos);
    // Shown again, it is not named again.
    editor.show_row(other);
    editor.show_row(row);
    EXPECT_EQ(messages.shown().size(), 1u);
    // SAVE refuses the letters, and stores the degrees typed.
    editor.save_button();
    EXPECT_FALSE(errors.empty());
    model.set_text(PlaceBox::ll_lat_deg, "51");
    errors.clear();
    editor.save_button();
    EXPECT_TRUE(errors.empty());
    const auto london = checked.search("London", checked.find_country("United Kingdom"));
    ASSERT_EQ(london.size(), 2u);
    ASSERT_EQ(checked.name(london[0]), "London");
    EXPECT_EQ(checked.place(london[0]).latitude, 51 * 3600 + 30 * 60 + 31);
    EXPECT_FALSE(refs.faults.any_untold());
}

// Every apostrophe is one: Tonga's capital, delivered as "Nuku‘alofa", is found however
// its apostrophe is typed.
TEST(AtlasOverTheDeliveredPlaces, ANameIsFoundWhicheverApostropheIsTyped) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    auto database = db::Database::open(testing::test_data_folder() + "/place.mdb");
    Atlas atlas(*database);
    for (const char* typed : {"Nuku'alofa", "Nuku’alofa", "Nuku‘alofa", "Nukuʻalofa", "Nuku`a", "nukualofa"}) {
        const auto found = atlas.search(typed, atlas.find_country("Tonga"));
        ASSERT_FALSE(found.empty()) << typed;
        EXPECT_EQ(db::key_letters(atlas.name(found.front())), "nukualofa") << typed;
    }
}

TEST_F(AtlasFixture, EachPlaceCarriesItsZoneAndCoordinatesInSecondsOfArc) {
    const auto london = atlas.search("London", atlas.find_country("United Kingdom"));
    ASSERT_FALSE(london.empty());
    EXPECT_EQ(atlas.zone_name(london[0]), "Europe/London");
    EXPECT_EQ(atlas.place(london[0]).latitude, 51 * 3600 + 30 * 60 + 31);
    EXPECT_EQ(atlas.place(london[0]).longitude, 7 * 60 + 33);  // west positive
    const auto zurich = atlas.search("Zürich");
    EXPECT_EQ(atlas.place(zurich[0]).longitude, -(8 * 3600 + 33 * 60));
    const auto howe = atlas.search("Lord Howe");
    EXPECT_EQ(atlas.place(howe[0]).latitude, -(31 * 3600 + 33 * 60));
    EXPECT_EQ(atlas.zone_name(atlas.search("Hintertupfing")[0]), "");
}

TEST(AtlasControl, CoordinatesSplitIntoDegreesMinutesAndSeconds) {
    const struct {
        long value;
        const char* side;
        const char* degrees;
        const char* minutes;
        const char* seconds;
    } cases[] = {{185039, "N", "51", "23", "59"}, {-1, "S", "0", "0", "1"}, {0, "N", "0", "0", "0"},
                 {-185039, "S", "51", "23", "59"}, {647999, "N", "179", "59", "59"}};
    for (const auto& c : cases) {
        const ArcSplit s = split_arc_seconds(c.value, "N", "S");
        EXPECT_EQ(s.side, c.side) << c.value;
        EXPECT_EQ(s.degrees, c.degrees) << c.value;
        EXPECT_EQ(s.minutes, c.minutes) << c.value;
        EXPECT_EQ(s.seconds, c.seconds) << c.value;
    }
    EXPECT_EQ(split_arc_seconds(0, "W", "E").side, "W");
    // A damaged record's most negative value is split as any other.
    const ArcSplit most_negative = split_arc_seconds(LONG_MIN, "N", "S");
    EXPECT_EQ(most_negative.side, "S");
    EXPECT_EQ(most_negative.degrees, "2562047788015215");
    EXPECT_EQ(most_negative.minutes, "30");
    EXPECT_EQ(most_negative.seconds, "8");
}

TEST(AtlasControl, PlaceTextJoinsCityCountyAndStateWithinFortyCharacters) {
    AtlasControl c;
    c.City = "Paris";
    EXPECT_EQ(atlas_place_text(c), "Paris");
    c.State = "France";
    EXPECT_EQ(atlas_place_text(c), "Paris, France");
    c.County = "Île-de-France";
    EXPECT_EQ(atlas_place_text(c), "Paris, Île-de-France, France");
    c.City = "Saint-Rémy-de-Provence-sur-le-Grand-Rhône";  // 41 characters, more bytes
    c.County = "";
    c.State = "";
    EXPECT_EQ(atlas_place_text(c), "Saint-Rémy-de-Provence-sur-le-Grand-Rhôn");
}

TEST(AtlasControl, ZoneOffsetAndKindOfTimeBecomeTheTimeModeFields) {
    using W = std::vector<EntryWrite>;
    const struct {
        int zone_offset;
        int time_type;
        W writes;
    } cases[] = {
        {-3150, 0, {{C::inp_lz, "Z"}, {C::inp_time_zone, "IRT"}}},
        {-2700, 2, {{C::inp_lz, "Z"}, {C::inp_time_zone, "BGW"}}},
        {9000, 1, {{C::inp_lz, "Z"}, {C::inp_time_zone, "AHD"}}},
        {9900, 0, {{C::inp_lz, "Z"}, {C::inp_time_zone, "NAT"}}},
        {4500, 2, {{C::inp_lz, "Z"}, {C::inp_time_zone, "EWT"}}},
        {300, 0, {{C::inp_lz, "M"}, {C::inp_med_ew, "W"}, {C::inp_med_min, "0"}, {C::inp_med_deg, "5"}, {C::inp_dst, "0"}}},
        {-570, 1, {{C::inp_lz, "M"}, {C::inp_med_ew, "E"}, {C::inp_med_min, "30"}, {C::inp_med_deg, "9"}, {C::inp_dst, "1"}}},
        // Two hours and half an hour always go by meridian, even on a listed offset.
        {0, 3, {{C::inp_lz, "M"}, {C::inp_med_ew, "W"}, {C::inp_med_min, "0"}, {C::inp_med_deg, "0"}, {C::inp_dst, "2"}}},
        {-5400, 5, {{C::inp_lz, "M"}, {C::inp_med_ew, "E"}, {C::inp_med_min, "0"}, {C::inp_med_deg, "90"}, {C::inp_dst, ".5"}}},
        {4500, 4, {{C::inp_lz, "L"}}},
        {4500, 6, {}},
        {17, 6, {{C::inp_lz, "M"}, {C::inp_med_ew, "W"}, {C::inp_med_min, "17"}, {C::inp_med_deg, "0"}}},
        // A damaged record's most negative offset: a meridian, never a negated overflow.
        {INT_MIN, 0, {{C::inp_lz, "M"}, {C::inp_med_ew, "E"}, {C::inp_med_min, "8"}, {C::inp_med_deg, "35791394"}, {C::inp_dst, "0"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(atlas_zone_writes(c.zone_offset, c.time_type), c.writes) << c.zone_offset << " " << c.time_type;
    }
}

// The entry window's boxes for a birth the atlas is asked about.
EntryWindowModel event_boxes(const char* place, const char* day, const char* month, const char* year,
                             const char* hours, const char* mins) {
    EntryWindowModel m;
    m.set_text(C::inp_place, place);
    m.set_text(C::INP_DAY, day);
    m.set_text(C::INP_MONTH, month);
    m.set_text(C::INP_YEAR, year);
    m.set_text(C::INP_GJ, "G");
    m.set_text(C::inp_hours, hours);
    m.set_text(C::inp_mins, mins);
    return m;
}

TEST(AtlasHandOver, TheEntryWindowChecksDateAndTimeBeforeTheAtlasOpens) {
    const struct {
        const char* name;
        const char* day;
        const char* year;
        const char* hours;
        const char* am_pm;  // nullptr: 24-hour clock
        const char* title;  // nullptr: accepted
        std::optional<C> focus;
    } cases[] = {
        {"day 0", "0", "1950", "5", nullptr, "ERROR IN DAY ENTRY", C::INP_DAY},
        {"blank day", "", "1950", "5", nullptr, "ERROR IN DAY ENTRY", C::INP_DAY},
        {"day not a number", "x", "1950", "5", nullptr, "ERROR IN DAY ENTRY", C::INP_DAY},
        {"year 0 accepted", "5", "0", "5", nullptr, nullptr, std::nullopt},
        {"blank year", "5", " ", "5", nullptr, "ERROR IN YEAR ENTRY", C::INP_YEAR},
        {"blank hours", "5", "1950", "", nullptr, "ERROR IN HOURS ENTRY", C::inp_hours},
        {"12-hour clock without am or pm", "5", "1950", "5", "", "ERROR IN am/pm ENTRY", C::inp_am_pm},
        {"12-hour clock, PM in capitals", "5", "1950", "5", "PM", "ERROR IN am/pm ENTRY", C::inp_am_pm},
        // Each box's own rule first, in the order of the boxes, and no text raises.
        {"day 99 before year 1e309", "99", "1e309", "5", nullptr, "ERROR IN DAY ENTRY", C::INP_DAY},
        {"year 1e309", "5", "1e309", "5", nullptr, "ERROR IN YEAR ENTRY", C::INP_YEAR},
        {"year -.5", "5", "-.5", "5", nullptr, "ERROR IN YEAR ENTRY", C::INP_YEAR},
        {"year of 400 digits", "5", "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                    "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                    "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                    "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
                                    "99999999999999999999999999999999999999999999999999999999999999", "5", nullptr, nullptr,
         std::nullopt},
        {"hours 24", "5", "1950", "24", nullptr, "ERROR IN HOURS ENTRY", C::inp_hours},
        {"hours 13 on the 12-hour clock", "5", "1950", "13", "pm", "ERROR IN HOURS ENTRY", C::inp_hours},
    };
    for (const auto& c : cases) {
        RecordingMessages messages;
        EntryWindowModel m = event_boxes("Paris", c.day, "3", c.year, c.hours, "30");
        if (c.am_pm) m.set_text(C::inp_am_pm, c.am_pm);
        AtlasControl control;
        EXPECT_EQ(hand_event_to_atlas(m, c.am_pm != nullptr, false, control, messages), c.focus) << c.name;
        if (c.title) {
            ASSERT_EQ(messages.shown().size(), 1u) << c.name;
            EXPECT_EQ(messages.last().title, c.title) << c.name;
        } else {
            EXPECT_TRUE(messages.empty()) << c.name;
        }
    }
}

TEST(AtlasHandOver, SearchNameDateAndClockGoToTheControl) {
    RecordingMessages messages;
    AtlasControl control;
    control.City = "Earlier";
    control.Second = 7;
    EntryWindowModel m = event_boxes("  Ulm, Germany", "14", "3", "1879", "5", "30");
    m.set_text(C::inp_am_pm, "pm");
    m.set_text(C::inp_secs, "");
    ASSERT_EQ(hand_event_to_atlas(m, true, false, control, messages), std::nullopt);
    EXPECT_EQ(control.City, "Ulm");
    EXPECT_EQ(control.Day, 14);
    EXPECT_EQ(control.Month, 3);
    EXPECT_EQ(control.Year, 1879);
    EXPECT_EQ(control.Hour, 17);
    EXPECT_EQ(control.Minute, 30);
    EXPECT_FALSE(control.UseSeconds);
    EXPECT_EQ(control.Second, 7);  // seconds not in use: left alone, no message

    m.set_text(C::inp_am_pm, "am");
    m.set_text(C::inp_place, "U");  // one character: the control keeps its search name
    ASSERT_EQ(hand_event_to_atlas(m, true, false, control, messages), std::nullopt);
    EXPECT_EQ(control.Hour, 5);
    EXPECT_EQ(control.City, "Ulm");

    // With seconds in use a blank seconds box is refused.
    EXPECT_EQ(hand_event_to_atlas(m, true, true, control, messages), C::inp_secs);
    EXPECT_EQ(messages.last().title, "ERROR IN SECONDS ENTRY");
    EXPECT_TRUE(control.UseSeconds);
}

class AtlasUpdate : public AtlasFixture {
protected:
    // Looks a place up for the entry window's event and presses UPDATE EVENT.
    AtlasOutcome look_up(const char* place, const char* day, const char* month, const char* year,
                         const char* hours, const char* mins, bool twelve_hour_clock = false) {
        entry = event_boxes(place, day, month, year, hours, mins);
        if (twelve_hour_clock) entry.set_text(C::inp_am_pm, std::stoi(hours) >= 12 ? "pm" : "am");
        if (twelve_hour_clock && std::stoi(hours) >= 12)
            entry.set_text(C::inp_hours, std::to_string(std::stoi(hours) - 12));
        entry.set_text(C::inp_secs, "0");
        entry.set_text(C::inp_lz, "Z");
        entry.set_text(C::inp_time_zone, "CET");
        entry.set_text(C::inp_med_deg, "15");
        entry.set_text(C::inp_med_ew, "E");
        entry.set_text(C::inp_med_min, "0");
        entry.set_text(C::inp_dst, "0");
        lookup.emplace(atlas);
        EXPECT_EQ(hand_event_to_atlas(entry, twelve_hour_clock, false, lookup->control, messages), std::nullopt);
        lookup->begin();
        return update(twelve_hour_clock);
    }
    AtlasOutcome update(bool twelve_hour_clock = false) {
        AtlasOutcome outcome = lookup->update_event(twelve_hour_clock, messages);
        EntryRuleOptions options;
        options.pc_atlas = true;
        options.twelve_hour_clock = twelve_hour_clock;
        apply_entry_writes(entry, outcome.writes, options, messages);
        return outcome;
    }
    std::string box(C c) const { return entry.text(c); }
    // The Universal Time of the event in the boxes, as the chart reads it.
    double universal_time() const {
        const EventColumns e = entry_window_columns(entry);
        EventTimeFields t;
        t.F_day = e[15], t.F_month = e[16], t.F_year = e[17], t.F_gj = e[18];
        t.F_hours = e[19], t.F_mins = e[20], t.F_secs = e[21], t.F_msecs = "0";
        t.F_long_deg = e[11], t.F_long_ew = e[12], t.F_long_min = e[13], t.F_long_sec = e[14];
        t.F_lz = e[24], t.F_med_deg = e[25], t.F_med_ew = e[26], t.F_med_min = e[27], t.F_dst = e[28];
        return event_julian_day(t);
    }

    EntryWindowModel entry;
    std::optional<AtlasLookup> lookup;
};

TEST_F(AtlasUpdate, ALondonBirthOnDDayGetsPlaceCoordinatesAndDoubleSummerTime) {
    const AtlasOutcome outcome = look_up("London, England", "6", "6", "1944", "12", "0");
    EXPECT_TRUE(outcome.hide_window);
    EXPECT_EQ(outcome.focus, C::inp_source);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(box(C::inp_place), "London, England, United Kingdom");
    EXPECT_EQ(box(C::inp_lat_ns), "N");
    EXPECT_EQ(box(C::inp_lat_deg), "51");
    EXPECT_EQ(box(C::inp_lat_min), "30");
    EXPECT_EQ(box(C::inp_lat_sec), "31");
    EXPECT_EQ(box(C::inp_long_ew), "W");
    EXPECT_EQ(box(C::inp_long_deg), "0");
    EXPECT_EQ(box(C::inp_long_min), "7");
    EXPECT_EQ(box(C::inp_long_sec), "33");
    EXPECT_EQ(box(C::INP_DAY), "6");
    EXPECT_EQ(box(C::INP_YEAR), "1944");
    EXPECT_EQ(box(C::inp_hours), "12");
    EXPECT_EQ(box(C::inp_lz), "M");
    EXPECT_EQ(box(C::inp_med_deg), "0");
    EXPECT_EQ(box(C::inp_med_ew), "W");
    EXPECT_EQ(box(C::inp_dst), "2");
    EXPECT_TRUE(entry.event_changed);
}

TEST_F(AtlasUpdate, ZoneTimesOfTheDayFillTheZoneAndItsMeridian) {
    const struct {
        const char* place;
        const char* day;
        const char* month;
        const char* year;
        const char* lz;
        const char* zone;
        const char* meridian;
        const char* side;
        const char* dst;
    } cases[] = {
        {"London", "25", "12", "1941", "Z", "GMD", "0", "W", "1"},
        {"New York", "1", "7", "1943", "Z", "EWT", "75", "W", "1"},
        {"New York", "4", "7", "1960", "Z", "EDT", "75", "W", "1"},
        {"Amsterdam", "1", "7", "1935", "M", "CET", "4", "E", "1"},       // zone box left as it was
        {"Lord Howe", "15", "1", "2000", "M", "CET", "157", "E", ".5"},
    };
    for (const auto& c : cases) {
        messages.clear();
        look_up(c.place, c.day, c.month, c.year, "12", "0");
        EXPECT_EQ(box(C::inp_lz), c.lz) << c.place << c.year;
        EXPECT_EQ(box(C::inp_time_zone), c.zone) << c.place << c.year;
        EXPECT_EQ(box(C::inp_med_deg), c.meridian) << c.place << c.year;
        EXPECT_EQ(box(C::inp_med_ew), c.side) << c.place << c.year;
        EXPECT_EQ(box(C::inp_dst), c.dst) << c.place << c.year;
        EXPECT_TRUE(messages.empty()) << c.place << c.year;
    }
    EXPECT_EQ(box(C::inp_med_min), "30");  // Lord Howe: 157°30' E

    look_up("New York", "4", "7", "1880", "12", "0");
    EXPECT_EQ(box(C::inp_lz), "L");
}

TEST_F(AtlasUpdate, SkippedRepeatedAndUnknownClockTimesAreSaid) {
    // 02:30 on 2 April 1944 never happened in London: nothing is copied.
    AtlasOutcome outcome = look_up("London", "2", "4", "1944", "2", "30");
    EXPECT_FALSE(outcome.hide_window);
    EXPECT_TRUE(outcome.focus_atlas);
    EXPECT_TRUE(outcome.writes.empty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.last().text.find("never happened"), std::string::npos);
    EXPECT_EQ(box(C::inp_place), "London");

    // 01:30 on 26 October 1980 came twice in New York: the earlier, EDT, is taken and said.
    messages.clear();
    outcome = look_up("New York", "26", "10", "1980", "1", "30");
    EXPECT_TRUE(outcome.hide_window);
    EXPECT_EQ(box(C::inp_time_zone), "EDT");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(messages.last().text.find("twice"), std::string::npos);

    // A place without a zone, and a zone the system lacks: the place, coordinates, date
    // and time are written, the zone boxes left.
    for (const char* place : {"Hintertupfing", "Poseidonia"}) {
        messages.clear();
        outcome = look_up(place, "1", "1", "2000", "12", "0");
        EXPECT_TRUE(outcome.hide_window) << place;
        EXPECT_EQ(box(C::inp_place).substr(0, 5), std::string(place).substr(0, 5)) << place;
        EXPECT_EQ(box(C::inp_long_deg), place[0] == 'H' ? "11" : "30") << place;
        EXPECT_EQ(box(C::inp_lz), "Z") << place;
        EXPECT_EQ(box(C::inp_time_zone), "CET") << place;
        ASSERT_EQ(messages.shown().size(), 1u) << place;
        EXPECT_NE(messages.last().text.find("by hand"), std::string::npos) << place;
    }
}

TEST_F(AtlasUpdate, NoPlaceChosenRefusesTheUpdate) {
    look_up("Nowhere at all", "1", "1", "2000", "12", "0");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, kAtlasErrorTitle);
    EXPECT_EQ(messages.last().text, kAtlasNoPlaceText);
    EXPECT_EQ(box(C::inp_place), "Nowhere at all");
}

// The atlas reads the place database at each look-up: a place the place window adds is
// found, and one it corrects gives its new coordinates to UPDATE EVENT.
TEST_F(AtlasUpdate, APlaceAddedOrCorrectedInThePlaceWindowIsSeenByTheNextLookUp) {
    look_up("Zyzzyva", "1", "1", "2000", "12", "0");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().text, kAtlasNoPlaceText);

    ReferenceDatabases refs;
    test::use_places_database(refs, place_database);
    PlaceWindowModel model;
    PlaceEditor editor{model, refs, messages, [](const std::vector<std::string>&) {}};
    editor.load();
    editor.new_place();
    const std::pair<PlaceBox, const char*> boxes[] = {
        {PlaceBox::ll_place_name, "Zyzzyva"}, {PlaceBox::ll_region, "California"},
        {PlaceBox::ll_country, "United States"}, {PlaceBox::ll_lat_deg, "35"}, {PlaceBox::ll_lat_min, "8"},
        {PlaceBox::ll_lat_sec, "0"}, {PlaceBox::ll_long_deg, "116"}, {PlaceBox::ll_long_min, "6"},
        {PlaceBox::ll_long_sec, "0"}};
    for (const auto& [b, text] : boxes) model.set_text(b, text);
    editor.save_button();
    ASSERT_EQ(messages.shown().size(), 1u) << messages.last().text;

    // A place of the user's has no zone: the update says so and copies the rest.
    look_up("Zyzzyva", "1", "1", "2000", "12", "0");
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(messages.last().text.starts_with("No time zone is known for this place.")) << messages.last().text;
    EXPECT_EQ(box(C::inp_place), "Zyzzyva, California, United States");
    EXPECT_EQ(box(C::inp_lat_deg), "35");
    EXPECT_EQ(box(C::inp_long_deg), "116");

    model.search.ll_search_name = "Zyzzyva";
    editor.search();
    editor.show_row(0);
    ASSERT_EQ(model.text(PlaceBox::ll_place_name), "Zyzzyva");
    model.set_text(PlaceBox::ll_lat_deg, "36");
    model.set_text(PlaceBox::ll_long_min, "7");
    editor.save_button();
    look_up("Zyzzyva", "1", "1", "2000", "12", "0");
    EXPECT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(box(C::inp_lat_deg), "36");
    EXPECT_EQ(box(C::inp_long_min), "7");

    // A country first met in the place window is offered among the states.
    editor.new_place();
    const std::pair<PlaceBox, const char*> island[] = {
        {PlaceBox::ll_place_name, "Tristan"}, {PlaceBox::ll_country, "Saint Helena"}, {PlaceBox::ll_lat_deg, "37"},
        {PlaceBox::ll_lat_min, "4"}, {PlaceBox::ll_long_deg, "12"}, {PlaceBox::ll_long_min, "19"}};
    for (const auto& [b, text] : island) model.set_text(b, text);
    editor.save_button();
    const auto countries = atlas.countries_in_order();
    EXPECT_NE(std::find_if(countries.begin(), countries.end(),
                           [&](std::uint32_t c) { return atlas.countries()[c] == "Saint Helena"; }),
              countries.end());
}

// Places whose clocks run more than twelve hours ahead of Greenwich, though they lie
// west of it: their standard meridians lie beyond 180 degrees east.
class AtlasEastOfTheDateLine : public AtlasUpdate {
protected:
    void SetUp() override {
        AtlasUpdate::SetUp();
        const Row rows[] = {
            {"Apia", "Tuamasaga", "Samoa", {"13", "S", "50", "0"}, {"171", "W", "46", "0"}, "Pacific/Apia", 40407},
            {"Nuku'alofa", "Tongatapu", "Tonga", {"21", "S", "8", "0"}, {"175", "W", "12", "0"}, "Pacific/Tongatapu", 22400},
            {"Kiritimati", "Line Islands", "Kiribati", {"1", "N", "52", "0"}, {"157", "W", "24", "0"}, "Pacific/Kiritimati", 5586},
            {"Waitangi", "Chatham Islands", "New Zealand", {"43", "S", "57", "0"}, {"176", "W", "33", "0"}, "Pacific/Chatham", 300},
        };
        add_rows(*place_database, rows);
    }
};

TEST_F(AtlasEastOfTheDateLine, TheZoneInForceIsSavedAndGivesTheUniversalTimeOfTheDayBefore) {
    const struct {
        const char* place;
        const char* day;
        const char* month;
        const char* year;
        const char* meridian;
        const char* minutes;
        const char* dst;
        // The Universal Time of noon there.
        std::int16_t ut_day, ut_month, ut_year;
        double ut_hours;
    } cases[] = {
        // +14 in its first summer east of the date line: the standard time of +13 its
        // summer time returned to, with an hour of saving.
        {"Apia", "31", "12", "2011", "195", "0", "1", 30, 12, 2011, 22.0},
        {"Apia", "15", "1", "2013", "195", "0", "1", 14, 1, 2013, 22.0},         // +13, saving 1
        {"Apia", "15", "7", "2012", "195", "0", "0", 14, 7, 2012, 23.0},         // +13
        {"Nuku'alofa", "15", "6", "2000", "195", "0", "0", 14, 6, 2000, 23.0},   // +13
        {"Kiritimati", "1", "7", "2000", "210", "0", "0", 30, 6, 2000, 22.0},    // +14
        {"Waitangi", "15", "1", "2000", "191", "15", "1", 14, 1, 2000, 22.25},   // +13:45 in summer
        {"Waitangi", "15", "7", "2000", "191", "15", "0", 14, 7, 2000, 23.25},   // +12:45
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.day + "/" + c.month + "/" + c.year);
        messages.clear();
        look_up(c.place, c.day, c.month, c.year, "12", "0");
        EXPECT_TRUE(messages.empty()) << messages.last().text;
        EXPECT_EQ(box(C::inp_lz), "M");
        EXPECT_EQ(box(C::inp_med_deg), c.meridian);
        EXPECT_EQ(box(C::inp_med_ew), "E");
        EXPECT_EQ(box(C::inp_med_min), c.minutes);
        EXPECT_EQ(box(C::inp_dst), c.dst);
        // The meridian box takes the atlas's value as it is left, and the event passes the check.
        EXPECT_FALSE(leave_entry_field(entry, C::inp_med_deg, {}, messages).return_focus);
        entry.set_text(C::inp_event, "Birth");
        entry.set_text(C::inp_surname, "Smith");
        EXPECT_EQ(check_entry_window(entry, false), std::vector<std::string>{});
        EXPECT_NEAR(universal_time(), julian_day(c.ut_day, c.ut_month, c.ut_year, "G", c.ut_hours / 24.0), 1e-9);
    }
}

// Places in their years of local mean time, some of them on the far side of the date
// line from the date their zone kept, one keeping another town's mean time.
class AtlasLocalMeanTime : public AtlasEastOfTheDateLine {
protected:
    void SetUp() override {
        AtlasEastOfTheDateLine::SetUp();
        const Row rows[] = {
            {"Anchorage", "Alaska", "United States", {"61", "N", "13", "5"}, {"149", "W", "54", "0"}, "America/Anchorage", 291826},
            {"Metlakatla", "Alaska", "United States", {"55", "N", "7", "37"}, {"131", "W", "34", "31"}, "America/Metlakatla", 1405},
            {"Manila", "Metro Manila", "Philippines", {"14", "N", "36", "16"}, {"120", "E", "59", "0"}, "Asia/Manila", 1600000},
            {"Balabac", "Mimaropa", "Philippines", {"7", "N", "59", "12"}, {"117", "E", "2", "55"}, "Asia/Manila", 40000},
            {"Uelen", "Chukotka", "Russia", {"66", "N", "9", "36"}, {"169", "W", "48", "34"}, "Asia/Anadyr", 720},
            {"Sao Tome", "Agua Grande", "Sao Tome and Principe", {"0", "N", "20", "10"}, {"6", "E", "43", "30"}, "Africa/Sao_Tome", 53300},
        };
        add_rows(*place_database, rows);
    }
};

// Each place's mean time on the date its zone kept: the atlas writes a meridian beyond 180
// degrees for a place on the far side of the date line, and a borrowed mean time as its
// meridian; the event check and the meridian box take what it writes, and the chart reads
// the Universal Time of the place's clock.
TEST_F(AtlasLocalMeanTime, TheChartTakesTheMeanTimeOfThePlaceOnTheDateItsZoneKept) {
    const struct {
        const char* place;
        const char* day;
        const char* month;
        const char* year;
        const char* lz;
        const char* meridian;
        const char* side;
        const char* minutes;
        // The Universal Time of noon there.
        std::int16_t ut_day, ut_month, ut_year;
        int ut_hours, ut_minutes, ut_seconds;
    } cases[] = {
        // Tonga kept the Asian date until 1945: +12:19:12, not -11:40:48 a day late.
        {"Nuku'alofa", "15", "7", "1940", "M", "184", "E", "48", 14, 7, 1940, 23, 40, 48},
        // Alaska kept the Asian date until 1867, then the American one.
        {"Anchorage", "1", "7", "1860", "M", "210", "E", "6", 30, 6, 1860, 21, 59, 36},
        {"Anchorage", "1", "7", "1880", "L", "15", "E", "0", 1, 7, 1880, 21, 59, 36},
        {"Metlakatla", "1", "7", "1860", "M", "228", "E", "25", 30, 6, 1860, 20, 46, 20},
        // The Philippines kept the American date until 1844, then the Asian one.
        {"Manila", "1", "7", "1840", "M", "239", "W", "1", 2, 7, 1840, 3, 56, 4},
        {"Manila", "1", "7", "1880", "L", "15", "E", "0", 1, 7, 1880, 3, 56, 4},
        {"Balabac", "1", "7", "1840", "M", "242", "W", "57", 2, 7, 1840, 4, 11, 48},
        // Chukotka east of 180 degrees kept Anadyr's Asian date until 1924.
        {"Uelen", "1", "7", "1900", "M", "190", "E", "11", 30, 6, 1900, 23, 19, 16},
        // Samoa and the Chatham Islands kept the Asian date until 1892 and 1868.
        {"Apia", "1", "7", "1880", "M", "188", "E", "14", 30, 6, 1880, 23, 27, 4},
        {"Waitangi", "1", "7", "1860", "M", "183", "E", "27", 30, 6, 1860, 23, 46, 12},
        // Sao Tome kept Lisbon's mean time, 36 min 45 s west, from 1884 to 1911 ...
        {"Sao Tome", "1", "7", "1900", "M", "9", "W", "11", 1, 7, 1900, 12, 36, 44},
        // ... and its own before.
        {"Sao Tome", "1", "7", "1880", "L", "15", "E", "0", 1, 7, 1880, 11, 33, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.day + "/" + c.month + "/" + c.year);
        messages.clear();
        look_up(c.place, c.day, c.month, c.year, "12", "0");
        EXPECT_TRUE(messages.empty()) << messages.last().text;
        EXPECT_EQ(box(C::inp_lz), c.lz);
        // "L" leaves the meridian boxes as they were.
        EXPECT_EQ(box(C::inp_med_deg), c.meridian);
        EXPECT_EQ(box(C::inp_med_ew), c.side);
        EXPECT_EQ(box(C::inp_med_min), c.minutes);
        if (std::string(c.lz) == "L") {
            // The event check wants no meridian with local mean time.
            entry.set_text(C::inp_med_deg, "0");
            entry.set_text(C::inp_med_min, "0");
        } else {
            EXPECT_EQ(box(C::inp_dst), "0");
            for (C field : {C::inp_med_deg, C::inp_med_ew, C::inp_med_min})
                EXPECT_FALSE(leave_entry_field(entry, field, {}, messages).return_focus);
            EXPECT_TRUE(messages.empty()) << messages.last().text;
        }
        entry.set_text(C::inp_event, "Birth");
        entry.set_text(C::inp_surname, "Smith");
        EXPECT_EQ(check_entry_window(entry, false), std::vector<std::string>{});
        EXPECT_EQ(stored_event_faults(entry_window_columns(entry)), std::vector<std::string>{});
        const double hours = c.ut_hours + c.ut_minutes / 60.0 + c.ut_seconds / 3600.0;
        EXPECT_NEAR(universal_time(), julian_day(c.ut_day, c.ut_month, c.ut_year, "G", hours / 24.0), 1e-8);
    }
}

// The atlas's line on the time in force and the message of UPDATE EVENT say whose mean
// time is written: the place's own, the place's on the date of the other side of the date
// line its zone kept, or a mean time the zone borrowed; and for the day Samoa kept twice
// as it moved to the American side's date, both readings of the day.
TEST_F(AtlasLocalMeanTime, TheLineAndTheMessageSayWhoseMeanTimeIsWrittenAndOnWhichDate) {
    const struct {
        const char* place;
        const char* day;
        const char* month;
        const char* year;
        const char* line;
        const char* message;  // of UPDATE EVENT; "" none
    } cases[] = {
        {"Sao Tome", "1", "7", "1900",
         "Time in force: LMT, the mean time of 9°11′ W, which Africa/Sao_Tome kept: the zone's mean time, not the "
         "place's own; written as meridian 9°11′ W, daylight saving \"0\".",
         ""},
        {"Sao Tome", "1", "7", "1880",
         "Time in force: LMT, local mean time of the place's own longitude, 6°44′ E; written as time mode \"L\".", ""},
        {"Nuku'alofa", "15", "7", "1940",
         "Time in force: LMT, the place's local mean time on the date of the Asian side of the date line (a day ahead "
         "of the American side), which Pacific/Tongatapu kept; written as meridian 184°48′ E, daylight saving \"0\".",
         ""},
        {"Manila", "1", "7", "1840",
         "Time in force: LMT, the place's local mean time on the date of the American side of the date line (a day "
         "behind the Asian side), which Asia/Manila kept; written as meridian 239°01′ W, daylight saving \"0\".",
         ""},
        {"Apia", "4", "7", "1892",
         "Time in force: LMT, the place's local mean time on the date of the Asian side of the date line (a day ahead "
         "of the American side), which Pacific/Apia kept; written as meridian 188°14′ E, daylight saving \"0\". The "
         "whole day 4/7/1892 came twice there, as Pacific/Apia moved across the date line: the first is taken; the "
         "second is LMT, local mean time of the place's own longitude, 171°46′ W, written as time mode \"L\".",
         "Pacific/Apia moved across the date line from the Asian side's date to the American side's: the whole day "
         "4/7/1892 came twice there. The first is written: LMT, the place's local mean time on the date of the Asian "
         "side of the date line (a day ahead of the American side), which Pacific/Apia kept, meridian 188°14′ E, "
         "daylight saving \"0\". If the event was on the second 4/7/1892, it was LMT, local mean time of the "
         "place's own longitude, 171°46′ W: write time mode \"L\" by hand."},
        // The day before and after it came once.
        {"Apia", "3", "7", "1892",
         "Time in force: LMT, the place's local mean time on the date of the Asian side of the date line (a day ahead "
         "of the American side), which Pacific/Apia kept; written as meridian 188°14′ E, daylight saving \"0\".",
         ""},
        {"Apia", "5", "7", "1892",
         "Time in force: LMT, local mean time of the place's own longitude, 171°46′ W; written as time mode \"L\".",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.day + "/" + c.month + "/" + c.year);
        messages.clear();
        entry = event_boxes(c.place, c.day, c.month, c.year, "12", "0");
        entry.set_text(C::inp_secs, "0");
        lookup.emplace(atlas);
        ASSERT_EQ(hand_event_to_atlas(entry, false, false, lookup->control, messages), std::nullopt);
        lookup->begin();
        EXPECT_EQ(atlas_time_in_force_text(lookup->control), c.line);
        update();
        if (*c.message) {
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.last().text, c.message);
        } else {
            EXPECT_TRUE(messages.empty()) << messages.last().text;
        }
    }
}

// Places whose zones kept, in some years, a standard time of their own that a summer time
// came before or after, or a summer time on another standard time than the one that came
// after it: what the zone rules name is written and charted at its Universal Time.
TEST_F(AtlasUpdate, TheKindOfTimeTheZoneRulesNameIsWrittenAndChartedAtItsUniversalTime) {
    const Row rows[] = {
        {"Minsk", "Minsk City", "Belarus", {"53", "N", "54", "0"}, {"27", "E", "34", "0"}, "Europe/Minsk", 1742124},
        {"Kyiv", "Kyiv City", "Ukraine", {"50", "N", "27", "0"}, {"30", "E", "31", "0"}, "Europe/Kyiv", 2797553},
        {"Hong Kong", "Central and Western", "Hong Kong", {"22", "N", "17", "0"}, {"114", "E", "10", "0"}, "Asia/Hong_Kong", 7012738},
        {"Monaco", "", "Monaco", {"43", "N", "44", "0"}, {"7", "E", "25", "0"}, "Europe/Monaco", 32965},
        {"Dublin", "Leinster", "Ireland", {"53", "N", "20", "0"}, {"6", "W", "15", "0"}, "Europe/Dublin", 1024027},
    };
    add_rows(*place_database, rows);
    const struct {
        const char* place;
        const char* year;
        const char* lz;
        const char* zone;  // with "Z"
        const char* meridian;
        const char* side;
        const char* dst;  // with "M"
        double ut_hours;  // of noon on 1 July
    } cases[] = {
        // Soviet Moscow time, standard time of 45 E ("BGT"), not Eastern European summer time.
        {"Minsk", "1960", "Z", "BGT", "45", "E", nullptr, 9.0},
        {"Kyiv", "1935", "Z", "BGT", "45", "E", nullptr, 9.0},
        // Japanese standard time in Hong Kong, not half an hour on 127 30 E.
        {"Hong Kong", "1943", "Z", "JST", "135", "E", nullptr, 3.0},
        // Two hours on Western European time.
        {"Monaco", "1944", "M", nullptr, "0", "W", "2", 10.0},
        // Irish summer time, an hour on Greenwich.
        {"Dublin", "1990", "Z", "GMD", "0", "W", nullptr, 11.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + c.year);
        messages.clear();
        look_up(c.place, "1", "7", c.year, "12", "0");
        EXPECT_TRUE(messages.empty()) << messages.last().text;
        EXPECT_EQ(box(C::inp_lz), c.lz);
        if (c.zone) {
            EXPECT_EQ(box(C::inp_time_zone), c.zone);
        }
        EXPECT_EQ(box(C::inp_med_deg), c.meridian);
        EXPECT_EQ(box(C::inp_med_ew), c.side);
        if (c.dst) {
            EXPECT_EQ(box(C::inp_dst), c.dst);
        }
        entry.set_text(C::inp_event, "Birth");
        entry.set_text(C::inp_surname, "Smith");
        EXPECT_EQ(check_entry_window(entry, false), std::vector<std::string>{});
        EXPECT_NEAR(universal_time(), julian_day(1, 7, static_cast<std::int16_t>(std::stoi(c.year)), "G", c.ut_hours / 24.0),
                    1e-9);
    }
}

// The local dates in a zone's years of local mean time that the walk below reads: two
// days inside each end of every period of it (the first period's beginning is open).
std::vector<date::local_days> mean_time_days(const std::string& zone_name) {
    std::vector<date::local_days> days;
    const date::time_zone* zone = date::locate_zone(zone_name);
    const auto first = date::sys_days{date::year(1700) / 1 / 1};
    for (date::sys_info info = zone->get_info(first); info.end < date::sys_days{date::year(1950) / 1 / 1};
         info = zone->get_info(info.end)) {
        if (info.abbrev != "LMT") continue;
        const auto local_day = [&](date::sys_seconds t) {
            return date::floor<date::days>(date::local_seconds{(t + info.offset).time_since_epoch()});
        };
        const date::local_days last = local_day(info.end) - date::days{2};
        days.push_back(last);
        if (info.begin > first) {
            const date::local_days early = local_day(info.begin) + date::days{2};
            if (early < last) days.push_back(early);
        }
    }
    return days;
}

// Delivered places at noon on dates in their zones' years of local mean time: every place
// across the date line from its zone's date, and a bounded walk of each country (its most
// populous places and a sample through the rest):
// what the atlas writes passes the meridian box and the event check, and the chart reads
// the instant of the place's own mean time on the date its zone kept, or of the mean time
// the zone rules give when the place kept a borrowed one. The date is what the old fault
// got wrong: a day off for places across the date line from their zone's date.
TEST(AtlasOverTheDeliveredPlaces, LocalMeanTimeGivesTheInstantOfThePlacesClockOnTheDateItsZoneKept) {
    VELMORAK_NEED_TEST_DATA("place.mdb");
    testing::TempFolder folder;
    std::filesystem::copy_file(std::filesystem::path(testing::test_data_folder()) / "place.mdb", folder.file("place.mdb"));
    auto database = db::Database::open(folder.file("place.mdb"));
    Atlas atlas(*database);
    AtlasLookup lookup(atlas);
    RecordingMessages messages;
    EntryRuleOptions options;
    options.pc_atlas = true;
    std::map<std::string, std::vector<date::local_days>> days_of_zone;
    constexpr std::size_t kMostPopulous = 150, kSampled = 150;
    std::size_t read = 0, across = 0, borrowed = 0, beyond_180 = 0;
    int far_west = 0, far_east = 0;  // minutes of arc
    std::string far_west_place, far_east_place;
    for (const std::uint32_t country : atlas.countries_in_order()) {
        const std::vector<std::uint32_t> places = atlas.search("", country, Atlas::kAny, 1000000);
        const std::size_t stride = places.size() > kMostPopulous ? std::max<std::size_t>(1, (places.size() - kMostPopulous) / kSampled) : 1;
        lookup.matches = places;
        for (std::size_t row = 0; row < places.size(); ++row) {
            const std::uint32_t p = places[row];
            const std::string zone_name(atlas.zone_name(p));
            if (zone_name.empty()) continue;
            auto [known, fresh] = days_of_zone.try_emplace(zone_name);
            if (fresh) known->second = mean_time_days(zone_name);
            const bool sampled = row < kMostPopulous || (row - kMostPopulous) % stride == 0;
            for (const date::local_days day : known->second) {
                // The place's own mean time, whole days from the zone's offset: on the date
                // the zone kept. Every place across the date line from it is walked.
                const date::local_seconds noon = day + std::chrono::hours{12};
                const date::sys_info info = date::locate_zone(zone_name)->get_info(noon).first;
                const double offset = static_cast<double>(info.offset.count());
                const double own = -static_cast<double>(atlas.place(p).longitude) / 15.0;
                const double own_on_date = own + 86400.0 * std::round((offset - own) / 86400.0);
                if (!sampled && own_on_date == own) continue;
                const date::year_month_day ymd{day};
                AtlasControl& control = lookup.control;
                control.Day = static_cast<unsigned>(ymd.day());
                control.Month = static_cast<unsigned>(ymd.month());
                control.Year = static_cast<int>(ymd.year());
                control.Hour = 12;
                control.Minute = control.Second = 0;
                control.julian = false;
                lookup.choose(row);
                const std::string where = std::string(atlas.name(p)) + ", " + std::string(atlas.country_name(p)) + " (" +
                                          zone_name + ") " + date::format("%F", day);
                SCOPED_TRACE(where);
                ASSERT_EQ(control.TimeType, atlas_time_type::local_mean_time);
                EntryWindowModel entry = event_boxes("Here", std::to_string(control.Day).c_str(),
                                                     std::to_string(control.Month).c_str(),
                                                     std::to_string(control.Year).c_str(), "12", "0");
                entry.set_text(C::inp_secs, "0");
                entry.set_text(C::inp_event, "Birth");
                entry.set_text(C::inp_surname, "Smith");
                for (auto [box, text] : {std::pair{C::inp_lz, "L"}, {C::inp_time_zone, ""}, {C::inp_med_deg, "0"},
                                         {C::inp_med_ew, "W"}, {C::inp_med_min, "0"}, {C::inp_dst, "0"}})
                    entry.set_text(box, text);
                const AtlasOutcome outcome = lookup.update_event(false, messages);
                ASSERT_TRUE(outcome.hide_window);
                apply_entry_writes(entry, outcome.writes, options, messages);
                ASSERT_TRUE(messages.empty()) << messages.last().text;
                ++read;
                if (entry.text(C::inp_lz) == "M") {
                    for (C field : {C::inp_med_deg, C::inp_med_ew, C::inp_med_min})
                        ASSERT_FALSE(leave_entry_field(entry, field, options, messages).return_focus) << messages.last().text;
                    const int meridian = std::stoi(entry.text(C::inp_med_deg)) * 60 + std::stoi(entry.text(C::inp_med_min));
                    if (meridian > 180 * 60) ++beyond_180;
                    if (entry.text(C::inp_med_ew) == "W" && meridian > far_west) far_west = meridian, far_west_place = where;
                    if (entry.text(C::inp_med_ew) == "E" && meridian > far_east) far_east = meridian, far_east_place = where;
                }
                ASSERT_EQ(check_entry_window(entry, false), std::vector<std::string>{});
                ASSERT_EQ(stored_event_faults(entry_window_columns(entry)), std::vector<std::string>{});

                // The instants: the chart's, the zone rules', and the place's own mean time
                // on the date the zone kept.
                const EventColumns e = entry_window_columns(entry);
                EventTimeFields t;
                t.F_day = e[15], t.F_month = e[16], t.F_year = e[17], t.F_gj = e[18];
                t.F_hours = e[19], t.F_mins = e[20], t.F_secs = e[21], t.F_msecs = "0";
                t.F_long_deg = e[11], t.F_long_ew = e[12], t.F_long_min = e[13], t.F_long_sec = e[14];
                t.F_lz = e[24], t.F_med_deg = e[25], t.F_med_ew = e[26], t.F_med_min = e[27], t.F_dst = e[28];
                const double chart = event_julian_day(t);
                const double noon_jd = julian_day(static_cast<std::int16_t>(control.Day), static_cast<std::int16_t>(control.Month),
                                                  static_cast<std::int16_t>(control.Year), "G", 0.5);
                const double by_zone_rules = noon_jd - offset / 86400.0;
                const double by_own_mean_time = noon_jd - own_on_date / 86400.0;
                // A meridian in whole minutes of arc is within 2 s of time of the mean time.
                constexpr double kTwoSeconds = 2.0 / 86400.0 + 1e-9;
                const bool own_time = std::abs(chart - by_own_mean_time) <= kTwoSeconds;
                const bool zone_time = std::abs(chart - by_zone_rules) <= kTwoSeconds;
                ASSERT_TRUE(own_time || zone_time) << "chart " << (chart - by_zone_rules) * 86400.0
                                                   << " s from the zone rules, " << (chart - by_own_mean_time) * 86400.0
                                                   << " s from the place's mean time";
                if (own_on_date != own) ++across;
                if (!own_time) ++borrowed;
            }
        }
    }
    std::cout << read << " look-ups, " << across << " across the date line, " << borrowed
              << " borrowed mean time, " << beyond_180 << " meridians beyond 180; farthest west " << far_west / 60 << " "
              << far_west % 60 << " (" << far_west_place << "), east " << far_east / 60 << " " << far_east % 60 << " ("
              << far_east_place << ")\n";
    EXPECT_GT(across, 4000u);
    EXPECT_GT(borrowed, 0u);
}

TEST_F(AtlasUpdate, TwelveHourClockGivesAmBeforeNoonAndPmFromNoonWithMidnightAndNoonAtZero) {
    const struct {
        const char* hour;
        const char* hours_box;
        const char* am_pm;
    } cases[] = {{"0", "0", "am"}, {"11", "11", "am"}, {"12", "0", "pm"}, {"13", "1", "pm"}, {"23", "11", "pm"}};
    for (const auto& c : cases) {
        look_up("London", "1", "1", "2000", c.hour, "0", true);
        EXPECT_EQ(box(C::inp_hours), c.hours_box) << c.hour;
        EXPECT_EQ(box(C::inp_am_pm), c.am_pm) << c.hour;
        EXPECT_EQ(hours_to_store(entry), c.hour) << c.hour;  // the hour the event keeps
    }
}

TEST_F(AtlasFixture, PlaceOnlyAtlasAnswersTheEpochPredictiveAndBiographyWindows) {
    AtlasLookup lookup(atlas);
    lookup.control.City = "Lord Howe";
    lookup.begin();
    for (double target : {place_target::epoch_options, place_target::predictive_print, place_target::ab_events}) {
        const PlaceAnswer answer = lookup.update_place(target, messages);
        EXPECT_TRUE(answer.deliver);
        EXPECT_TRUE(answer.hide_window);
        EXPECT_EQ(answer.target, target);
        EXPECT_EQ(answer.place, "Lord Howe Island, New South Wales, Austr");
        EXPECT_EQ(answer.coordinates, (std::array<std::string, 8>{"31", "S", "33", "0", "159", "E", "5", "0"}));
    }
    // The event entry window and the place maintenance get nothing; the window stays.
    for (double target : {place_target::event_entry, place_target::maintenance}) {
        const PlaceAnswer answer = lookup.update_place(target, messages);
        EXPECT_FALSE(answer.deliver);
        EXPECT_FALSE(answer.hide_window);
    }
    EXPECT_TRUE(messages.empty());
    lookup.search_text = "Atlantis";
    lookup.search();
    EXPECT_FALSE(lookup.update_place(place_target::ab_events, messages).deliver);
    EXPECT_EQ(messages.last().title, kAtlasErrorTitle);
}

}  // namespace
}  // namespace velmorak
