// The place builder's judgement of each place's zone by the zone boundary it lies in,
// with the system's zone list and zone database (/usr/share/zoneinfo).

#include "builder.h"

#include "common/zone_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace velmorak::builder {
namespace {

PlaceSeed place_in(const char* name, const char* country, const char* code, const char* zone, long long id = 0) {
    PlaceSeed place{name, "", country, zone, 0, 0, 1000, id, {}};
    place.country_code = code;
    return place;
}

// The zones found at a place's point and at the eight points around it ("A|B": two zones
// at one point).
BoundaryZones found(const char* at, std::vector<const char*> around) {
    const auto zones = [](std::string_view text) {
        std::vector<std::string> list;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t bar = std::min(text.find('|', start), text.size());
            if (bar > start) list.emplace_back(text.substr(start, bar - start));
            start = bar + 1;
        }
        return list;
    };
    BoundaryZones zones_found{zones(at), {}};
    for (const char* point : around) zones_found.around.push_back(zones(point));
    return zones_found;
}

std::vector<const char*> ring(const char* zone) { return std::vector<const char*>(8, zone); }

bool system_holds(const std::string& zone) { return std::filesystem::exists("/usr/share/zoneinfo/" + zone); }

TEST(ZoneBoundary, TakesTheBoundarysZoneOnlyWhereTheZoneListAndThePointsAroundAgree) {
    const ZoneList list = read_zone_list("/usr/share/zoneinfo");
    SystemZones system;
    using V = BoundaryVerdict;
    // Coyhaique's zone is taken only where the system's zone database holds it.
    const V coyhaique = system_holds("America/Coyhaique") ? V::taken : V::refused;
    const struct {
        PlaceSeed place;
        BoundaryZones zones;
        BoundaryVerdict verdict;
        const char* zone;  // the zone the place keeps afterwards
    } cases[] = {
        // Taken: Juárez, a border town whose points across the border lie in the United States' zones.
        {place_in("Juárez", "Mexico", "MX", "America/Ojinaga"),
         found("America/Ciudad_Juarez", {"America/Denver", "America/Denver", "America/Ciudad_Juarez",
                                         "America/Ciudad_Juarez", "America/Ciudad_Juarez", "America/Ciudad_Juarez",
                                         "America/Ciudad_Juarez", "America/Denver"}),
         V::taken, "America/Ciudad_Juarez"},
        // The Tamaulipas border strip, beside Texas.
        {place_in("Ciudad Miguel Alemán", "Mexico", "MX", "America/Monterrey"),
         found("America/Matamoros", {"America/Matamoros", "America/Chicago", "America/Chicago", "America/Matamoros",
                                     "America/Matamoros", "America/Matamoros", "America/Chicago", "America/Chicago"}),
         V::taken, "America/Matamoros"},
        {place_in("Coyhaique", "Chile", "CL", "America/Santiago"), found("America/Coyhaique", ring("America/Coyhaique")),
         coyhaique, coyhaique == V::taken ? "America/Coyhaique" : "America/Santiago"},
        // Hanoi, on Bangkok's clock, with points in China's zone beyond the border (Lào Cai).
        {place_in("Hanoi", "Vietnam", "VN", "Asia/Ho_Chi_Minh"), found("Asia/Bangkok", ring("Asia/Bangkok")), V::taken,
         "Asia/Bangkok"},
        {place_in("Lào Cai", "Vietnam", "VN", "Asia/Ho_Chi_Minh"),
         found("Asia/Bangkok", {"Asia/Shanghai", "Asia/Shanghai", "Asia/Bangkok", "Asia/Bangkok", "Asia/Bangkok",
                                "Asia/Bangkok", "Asia/Bangkok", "Asia/Shanghai"}),
         V::taken, "Asia/Bangkok"},
        // A region split between zones: five of the eight points keep the boundary's zone ...
        {place_in("San José del Valle", "Mexico", "MX", "America/Mazatlan"),
         found("America/Bahia_Banderas",
               {"America/Bahia_Banderas", "America/Bahia_Banderas", "America/Mexico_City", "America/Mexico_City",
                "America/Mexico_City", "America/Bahia_Banderas", "America/Bahia_Banderas", "America/Bahia_Banderas"}),
         V::taken, "America/Bahia_Banderas"},
        // ... and where only half do, the place keeps its zone.
        {place_in("Las Jarretaderas", "Mexico", "MX", "America/Mazatlan"),
         found("America/Bahia_Banderas",
               {"America/Bahia_Banderas", "America/Bahia_Banderas", "America/Mexico_City", "America/Mexico_City",
                "America/Mexico_City", "America/Mexico_City", "America/Bahia_Banderas", "America/Bahia_Banderas"}),
         V::refused, "America/Mazatlan"},
        // Kept: a border town whose point falls a little across the line.
        {place_in("Tornio", "Finland", "FI", "Europe/Helsinki"),
         found("Europe/Stockholm", {"Europe/Helsinki", "Europe/Helsinki", "Europe/Helsinki", "Europe/Stockholm",
                                    "Europe/Stockholm", "Europe/Stockholm", "Europe/Stockholm", "Europe/Stockholm"}),
         V::border, "Europe/Helsinki"},
        // A point in a neighbour's country, and a lakeside town on a neighbour's water.
        {place_in("Sarupathar", "India", "IN", "Asia/Kolkata"), found("Asia/Yangon", ring("Asia/Yangon")), V::refused,
         "Asia/Kolkata"},
        {place_in("Copacabana", "Bolivia", "BO", "America/La_Paz"), found("America/Lima", ring("America/Lima")),
         V::refused, "America/La_Paz"},
        // A disputed area, where two zones' boundaries overlap.
        {place_in("Demchok", "India", "IN", "Asia/Kolkata"),
         found("Asia/Shanghai|Asia/Urumqi", ring("Asia/Shanghai|Asia/Urumqi")), V::refused, "Asia/Kolkata"},
        // A zone the system's zone database cannot read is never chosen.
        {place_in("Nowhere", "Chile", "CL", "America/Santiago"), found("America/No_Such_Zone", ring("America/No_Such_Zone")),
         V::refused, "America/Santiago"},
        // Confirmed: the place's zone, or another name of it, at the point.
        {place_in("Kyiv", "Ukraine", "UA", "Europe/Kiev"), found("Europe/Kyiv", ring("Europe/Kyiv")),
         system_holds("Europe/Kiev") ? V::confirmed : V::refused, "Europe/Kiev"},
        {place_in("El Paso", "United States", "US", "America/Denver"), found("America/Denver", ring("America/Denver")),
         V::confirmed, "America/Denver"},
        // Outside every boundary: at sea, or not looked up.
        {place_in("Ship", "Portugal", "PT", "Atlantic/Azores"), found("Etc/GMT+2", ring("Etc/GMT+2")), V::outside,
         "Atlantic/Azores"},
        {place_in("Unknown", "Portugal", "PT", "Europe/Lisbon"), found("", {}), V::outside, "Europe/Lisbon"},
    };
    for (const auto& c : cases) {
        const BoundaryJudgement judged = judge_by_boundary(c.place, c.zones, list, system);
        EXPECT_EQ(judged.verdict, c.verdict) << c.place.place << ": " << judged.why;
        const std::string kept = judged.verdict == V::taken ? judged.zone : c.place.time_zone;
        EXPECT_EQ(kept, c.zone) << c.place.place;
        if (judged.verdict == V::refused) {
            EXPECT_FALSE(judged.why.empty()) << c.place.place;
        }
    }
}

// The boundaries settle the places they confirm or give a zone; the region's and the
// neighbours' rules judge the others by the zones the boundaries gave: Monção, a border
// town on Spain's zone the boundaries keep, takes Portugal's; a town at sea is judged by its
// neighbours; Hanoi's neighbours, on Bangkok's clock once the boundaries gave it, do not
// turn a place the boundaries confirmed.
TEST(ZoneBoundary, SettlesThePlacesItSpeaksForAndLeavesTheOthersToTheNeighbours) {
    const ZoneList list = read_zone_list("/usr/share/zoneinfo");
    const auto seed = [](const char* name, const char* region, const char* country, const char* code,
                         const char* zone, double latitude, double longitude, long long id) {
        PlaceSeed place{name, region, country, zone, latitude, longitude, 1000, id, {}};
        place.country_code = code;
        return place;
    };
    std::vector<PlaceSeed> places = {
        seed("Viana do Castelo", "Viana do Castelo", "Portugal", "PT", "Europe/Lisbon", 41.69, -8.83, 1),
        seed("Ponte de Lima", "Viana do Castelo", "Portugal", "PT", "Europe/Lisbon", 41.77, -8.58, 2),
        seed("Braga", "Braga", "Portugal", "PT", "Europe/Lisbon", 41.55, -8.42, 3),
        seed("Monção", "Viana do Castelo", "Portugal", "PT", "Europe/Madrid", 42.08, -8.48, 4),
        seed("Hanoi", "Hanoi", "Vietnam", "VN", "Asia/Ho_Chi_Minh", 21.02, 105.84, 10),
        seed("Hà Đông", "Hanoi", "Vietnam", "VN", "Asia/Ho_Chi_Minh", 20.97, 105.78, 11),
        seed("Sơn Tây", "Hanoi", "Vietnam", "VN", "Asia/Ho_Chi_Minh", 21.14, 105.50, 12),
        seed("Bắc Ninh", "Bắc Ninh", "Vietnam", "VN", "Asia/Ho_Chi_Minh", 21.19, 106.08, 13),
        // The boundaries confirm its zone: the neighbours on Bangkok's clock leave it.
        seed("Phủ Lý", "Hà Nam", "Vietnam", "VN", "Asia/Ho_Chi_Minh", 20.97, 105.85, 14),
        seed("Ho Chi Minh City", "Ho Chi Minh", "Vietnam", "VN", "Asia/Ho_Chi_Minh", 10.82, 106.63, 15),
        seed("Bien Hoa", "Dong Nai", "Vietnam", "VN", "Asia/Ho_Chi_Minh", 10.95, 106.82, 16),
        // Outside every boundary (not looked up): judged by its neighbours' zones.
        seed("Ship", "Hanoi", "Vietnam", "VN", "Asia/Shanghai", 21.00, 105.90, 0),
    };
    BoundaryLookup lookup;
    for (const PlaceSeed& place : places) {
        if (place.geonames_id == 0) continue;
        const char* zone = place.country_code == "PT" ? "Europe/Lisbon"
                           : place.latitude > 15      ? "Asia/Bangkok"
                                                      : "Asia/Ho_Chi_Minh";
        lookup[place.geonames_id] = found(zone, ring(zone));
    }
    lookup[4] = found("Europe/Lisbon", {"Europe/Madrid", "Europe/Madrid", "Europe/Madrid", "Europe/Lisbon",
                                        "Europe/Lisbon", "Europe/Lisbon", "Europe/Lisbon", "Europe/Lisbon"});
    lookup[14] = found("Asia/Ho_Chi_Minh", ring("Asia/Ho_Chi_Minh"));
    lookup[16] = found("Asia/Bangkok|Asia/Shanghai", ring("Asia/Bangkok"));
    std::vector<ZoneCorrection> refused;
    const std::vector<ZoneCorrection> corrected = correct_zones(places, list, &lookup, &refused);
    std::map<std::string, std::string> now;
    for (const PlaceSeed& place : places) now[place.place] = place.time_zone;
    EXPECT_EQ(now["Hanoi"], "Asia/Bangkok");
    EXPECT_EQ(now["Hà Đông"], "Asia/Bangkok");
    EXPECT_EQ(now["Sơn Tây"], "Asia/Bangkok");
    EXPECT_EQ(now["Bắc Ninh"], "Asia/Bangkok");
    EXPECT_EQ(now["Phủ Lý"], "Asia/Ho_Chi_Minh");
    EXPECT_EQ(now["Ho Chi Minh City"], "Asia/Ho_Chi_Minh");
    EXPECT_EQ(now["Monção"], "Europe/Lisbon");
    EXPECT_EQ(now["Ship"], "Asia/Bangkok");
    // Hanoi's clock in July 1972 is Bangkok's, UT + 7 h, not Saigon's UT + 8 h.
    EXPECT_EQ(read_zone(now["Hanoi"], LocalClock{1972, 7, 15, 12, 0, 0, false}).utc_offset_seconds, 7 * 3600);

    ASSERT_EQ(corrected.size(), 6u);
    const auto by_boundary = std::count_if(corrected.begin(), corrected.end(), [](const auto& c) { return c.by_boundary; });
    EXPECT_EQ(by_boundary, 4);
    // Bien Hoa's point lies in two zones' boundaries: refused, and said.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].place, "Bien Hoa");
    const std::string text = place_log_text({corrected, refused, {}});
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "place.mdb: 6 places given another zone than the source's (4 by the zone boundary they lie in, 2 by "
              "their region or neighbours); 1 boundary zones refused; 0 places of 0 region codes without a region "
              "name");
    EXPECT_NE(text.find("\n  Hanoi, Hanoi, Vietnam (1000 people): Asia/Ho_Chi_Minh -> Asia/Bangkok: it lies in "
                        "Asia/Bangkok's boundary"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n  Bien Hoa, Dong Nai, Vietnam (1000 people): Asia/Ho_Chi_Minh, not Asia/Bangkok, "
                        "Asia/Shanghai: the boundaries of several zones hold its point"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace velmorak::builder
