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

// A place of a region at a point, with its GeoNames id (0: not looked up in the boundaries).
PlaceSeed seed(const char* name, const char* region, const char* country, const char* code, const char* zone,
               double latitude, double longitude, long long id) {
    PlaceSeed place{name, region, country, zone, latitude, longitude, 1000, id, {}};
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
        const char* zone;             // the zone the place keeps afterwards
        const char* region_zone = "";  // the zone most places of its region keep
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
        // ... and where half do and half lie in one other zone, the place's own point breaks
        // the tie: a 4:4 tie of clocks too, for Mexico City's clock is not Bahía de
        // Banderas's, which kept Mountain time until 2010.
        {place_in("Las Jarretaderas", "Mexico", "MX", "America/Mazatlan"),
         found("America/Bahia_Banderas",
               {"America/Bahia_Banderas", "America/Bahia_Banderas", "America/Mexico_City", "America/Mexico_City",
                "America/Mexico_City", "America/Mexico_City", "America/Bahia_Banderas", "America/Bahia_Banderas"}),
         V::taken, "America/Bahia_Banderas"},
        // ... but where one point lies at sea, 4 of the 8 votes left are half, not more: refused.
        {place_in("Cruz de Huanacaxtle", "Mexico", "MX", "America/Mazatlan"),
         found("America/Bahia_Banderas",
               {"America/Bahia_Banderas", "America/Bahia_Banderas", "America/Mexico_City", "America/Mexico_City",
                "America/Mexico_City", "America/Mexico_City", "America/Bahia_Banderas", "Etc/GMT+7"}),
         V::refused, "America/Mazatlan"},
        // ... however the other four split: 5 of the 9 votes keep the point's clock.
        {place_in("Three Clocks", "Mexico", "MX", "America/Monterrey"),
         found("America/Bahia_Banderas",
               {"America/Bahia_Banderas", "America/Bahia_Banderas", "America/Mexico_City", "America/Mexico_City",
                "America/Mazatlan", "America/Mazatlan", "America/Bahia_Banderas", "America/Bahia_Banderas"}),
         V::taken, "America/Bahia_Banderas"},
        // A 2:6 split of names is 8:0 of clocks: Atikokan's zone and Panama's, both given to
        // Canada, have kept one clock since 1970 (and differ before).
        {place_in("Atikokan", "Canada", "CA", "America/Toronto"),
         found("America/Atikokan", {"America/Atikokan", "America/Panama", "America/Panama", "America/Panama",
                                    "America/Panama", "America/Panama", "America/Panama", "America/Atikokan"}),
         V::taken, "America/Atikokan"},
        // Lusaka's zone and Maputo's, both given to Zambia, have kept one clock since 1970 and
        // differ before it (Lusaka on Central Africa Time from 1903, Maputo on local mean time
        // until 1909): Luangwa, in Maputo's boundary, keeps Zambia's zone, whatever the votes.
        {place_in("Luangwa", "Zambia", "ZM", "Africa/Lusaka"),
         found("Africa/Maputo", {"Africa/Maputo", "Africa/Maputo", "Africa/Maputo", "Africa/Maputo", "Africa/Lusaka",
                                 "Africa/Lusaka", "Etc/GMT-2", "Etc/GMT-2"}),
         V::refused, "Africa/Lusaka"},
        // An islet whose points around all lie at sea: its own point is the only vote.
        {place_in("Islet", "Chile", "CL", "America/Santiago"), found("Pacific/Easter", ring("Etc/GMT+6")), V::taken,
         "Pacific/Easter"},
        // The point and most points around decide before a border keeps the place's zone:
        // Ocampo's towns in Matamoros's boundary, with Monterrey's 5 km away and kept by most
        // of Coahuila ...
        {place_in("Laguna del Rey", "Mexico", "MX", "America/Monterrey"),
         found("America/Matamoros", {"America/Matamoros", "America/Matamoros", "America/Matamoros",
                                     "America/Monterrey", "America/Monterrey", "America/Matamoros",
                                     "America/Matamoros", "America/Matamoros"}),
         V::taken, "America/Matamoros", "America/Monterrey"},
        // ... and Cyprus's two clocks of 2016-17, 7 of 9 and 5 of 9.
        {place_in("Paralímni", "Cyprus", "CY", "Asia/Famagusta"),
         found("Asia/Nicosia", {"Asia/Nicosia", "Asia/Famagusta", "Asia/Famagusta", "Asia/Nicosia", "Asia/Nicosia",
                                "Asia/Nicosia", "Asia/Nicosia", "Asia/Nicosia"}),
         V::taken, "Asia/Nicosia", "Asia/Famagusta"},
        {place_in("Léfka", "Cyprus", "CY", "Asia/Nicosia"),
         found("Asia/Famagusta", {"Asia/Famagusta", "Asia/Famagusta", "Asia/Nicosia", "Asia/Nicosia", "Asia/Nicosia",
                                  "Asia/Nicosia", "Asia/Famagusta", "Asia/Famagusta"}),
         V::taken, "Asia/Famagusta", "Asia/Nicosia"},
        // Nicosia's point lies just north of the line, 6 of 9 votes with Famagusta's clock; the
        // table of places that keep their zone keeps it on the clock of most of its people.
        {place_in("Nicosia", "Cyprus", "CY", "Asia/Nicosia", 146268),
         found("Asia/Famagusta", {"Asia/Famagusta", "Asia/Famagusta", "Asia/Famagusta", "Asia/Nicosia",
                                  "Asia/Nicosia", "Asia/Nicosia", "Asia/Famagusta", "Asia/Famagusta"}),
         V::kept, "Asia/Nicosia", "Asia/Nicosia"},
        // A border town by its own point and region: its zone lies within 5 km, but its point
        // lies in the zone its region keeps.
        {place_in("Nhamundá", "Brazil", "BR", "America/Santarem"),
         found("America/Manaus", {"America/Santarem", "America/Santarem", "America/Manaus", "America/Manaus",
                                  "America/Manaus", "America/Manaus", "America/Manaus", "America/Santarem"}),
         V::taken, "America/Manaus", "America/Manaus"},
        {place_in("El Indiviso", "Mexico", "MX", "America/Hermosillo"),
         found("America/Tijuana", {"America/Tijuana", "America/Tijuana", "America/Hermosillo", "America/Hermosillo",
                                   "America/Hermosillo", "America/Tijuana", "America/Tijuana", "America/Tijuana"}),
         V::taken, "America/Tijuana", "America/Tijuana"},
        // Western Sahara's zone, which the zone list gives to EH, for a place filed under Morocco ...
        {place_in("Smara", "Morocco", "MA", "Africa/Casablanca"), found("Africa/El_Aaiun", ring("Africa/El_Aaiun")),
         V::taken, "Africa/El_Aaiun"},
        // ... but not another country's zone for it (Ceuta's is Spain's), nor Germany's for Austria.
        {place_in("Fnideq", "Morocco", "MA", "Africa/Casablanca"), found("Africa/Ceuta", ring("Africa/Ceuta")),
         V::refused, "Africa/Casablanca"},
        {place_in("Navis", "Austria", "AT", "Europe/Vienna"), found("Europe/Berlin", ring("Europe/Berlin")), V::refused,
         "Europe/Vienna"},
        // Kept: a border town whose point falls a little across the line, where most points
        // around keep its zone's clock and its region keeps it (the region's zone decides only
        // where the point lies in it) ...
        {place_in("Monterrey's Edge", "Mexico", "MX", "America/Monterrey"),
         found("America/Matamoros", {"America/Matamoros", "America/Monterrey", "America/Monterrey",
                                     "America/Monterrey", "America/Monterrey", "America/Monterrey",
                                     "America/Monterrey", "America/Matamoros"}),
         V::border, "America/Monterrey", "America/Monterrey"},
        // ... or where its point lies in a zone the zone list does not give its country ...
        {place_in("Tornio", "Finland", "FI", "Europe/Helsinki"),
         found("Europe/Stockholm", {"Europe/Helsinki", "Europe/Helsinki", "Europe/Helsinki", "Europe/Stockholm",
                                    "Europe/Stockholm", "Europe/Stockholm", "Europe/Stockholm", "Europe/Stockholm"}),
         V::border, "Europe/Helsinki", "Europe/Helsinki"},
        // ... even where its region keeps that zone (a region keeping a neighbour's zone is no reason).
        {place_in("Sarupathar", "India", "IN", "Asia/Kolkata"),
         found("Asia/Yangon", {"Asia/Kolkata", "Asia/Yangon", "Asia/Yangon", "Asia/Yangon", "Asia/Yangon", "Asia/Yangon",
                               "Asia/Yangon", "Asia/Yangon"}),
         V::border, "Asia/Kolkata", "Asia/Yangon"},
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
        // Confirmed: the place's zone, or another name of it, at the point, whatever its region
        // keeps (Chokurdakh, on the lower Kolyma's clock, in Sakha).
        {place_in("Chokurdakh", "Russian Federation", "RU", "Asia/Srednekolymsk"),
         found("Asia/Srednekolymsk", ring("Asia/Srednekolymsk")), V::confirmed, "Asia/Srednekolymsk", "Asia/Yakutsk"},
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
        const BoundaryJudgement judged = judge_by_boundary(c.place, c.zones, list, system, c.region_zone);
        EXPECT_EQ(judged.verdict, c.verdict) << c.place.place << ": " << judged.why;
        const std::string kept = judged.verdict == V::taken ? judged.zone : c.place.time_zone;
        EXPECT_EQ(kept, c.zone) << c.place.place;
        if (judged.verdict == V::refused || judged.verdict == V::kept) {
            EXPECT_FALSE(judged.why.empty()) << c.place.place;
        }
    }
    // The table keeps Nicosia by its GeoNames record, for its reason; another place at its
    // point would take the point's zone.
    const auto& nicosia =
        *std::find_if(std::begin(cases), std::end(cases), [](const auto& c) { return c.place.place == "Nicosia"; });
    EXPECT_NE(judge_by_boundary(nicosia.place, nicosia.zones, list, system).why.find("a divided city"),
              std::string::npos);
    const BoundaryJudgement elsewhere =
        judge_by_boundary(place_in("Nicosia", "Cyprus", "CY", "Asia/Nicosia"), nicosia.zones, list, system);
    EXPECT_EQ(elsewhere.verdict, V::taken);
    EXPECT_EQ(elsewhere.zone, "Asia/Famagusta");
    // Luangwa keeps its zone for its clock's history, and the log says so.
    const auto& luangwa =
        *std::find_if(std::begin(cases), std::end(cases), [](const auto& c) { return c.place.place == "Luangwa"; });
    EXPECT_NE(judge_by_boundary(luangwa.place, luangwa.zones, list, system)
                  .why.find("Africa/Maputo has kept Africa/Lusaka's clock on every day since 1970"),
              std::string::npos);
    // Western Sahara's zone is said to be the territory's.
    const BoundaryJudgement smara = judge_by_boundary(place_in("Smara", "Morocco", "MA", "Africa/Casablanca"),
                                                      found("Africa/El_Aaiun", ring("Africa/El_Aaiun")), list, system);
    EXPECT_NE(smara.why.find("gives Africa/El_Aaiun to EH, a territory the place list files under Morocco"),
              std::string::npos)
        << smara.why;
    // The votes are said, the place's own point among them.
    const auto& tied = *std::find_if(std::begin(cases), std::end(cases),
                                     [](const auto& c) { return c.place.place == "Las Jarretaderas"; });
    const BoundaryJudgement tie = judge_by_boundary(tied.place, tied.zones, list, system);
    EXPECT_NE(tie.why.find("as do 4 of the 8 points 5 km around it in Mexico's zones (5 of 9 with its own point; "
                           "the other 4 lie in America/Mexico_City)"),
              std::string::npos)
        << tie.why;
}

// The boundaries settle the places they confirm or give a zone; the region's and the
// neighbours' rules judge the others by the zones the boundaries gave: a town at sea is
// judged by its neighbours; Hanoi's neighbours, on Bangkok's clock once the boundaries gave
// it, do not turn a place the boundaries confirmed; and a border town whose point lies in the
// zone its region keeps once the boundaries gave theirs takes it (Monção, on Spain's zone, takes
// Portugal's; Ba Vì, in Hanoi, Bangkok's).
TEST(ZoneBoundary, SettlesThePlacesItSpeaksForAndLeavesTheOthersToTheNeighbours) {
    const ZoneList list = read_zone_list("/usr/share/zoneinfo");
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
        // Saigon's zone within 5 km, its point and its region on Bangkok's.
        seed("Ba Vì", "Hanoi", "Vietnam", "VN", "Asia/Ho_Chi_Minh", 21.08, 105.40, 17),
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
    lookup[17] = found("Asia/Bangkok", {"Asia/Ho_Chi_Minh", "Asia/Bangkok", "Asia/Bangkok", "Asia/Bangkok",
                                        "Asia/Bangkok", "Asia/Bangkok", "Asia/Bangkok", "Asia/Bangkok"});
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
    EXPECT_EQ(now["Ba Vì"], "Asia/Bangkok");
    // Hanoi's clock in July 1972 is Bangkok's, UT + 7 h, not Saigon's UT + 8 h.
    EXPECT_EQ(read_zone(now["Hanoi"], LocalClock{1972, 7, 15, 12, 0, 0, false}).utc_offset_seconds, 7 * 3600);

    ASSERT_EQ(corrected.size(), 7u);
    // Monção, a border town whose point and region keep Portugal's zone, by the boundaries too.
    const auto by_boundary = std::count_if(corrected.begin(), corrected.end(), [](const auto& c) { return c.by_boundary; });
    EXPECT_EQ(by_boundary, 6);
    // Bien Hoa's point lies in two zones' boundaries: refused, and said.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].place, "Bien Hoa");
    const std::string text = place_log_text({corrected, refused, {}});
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "place.mdb: 7 places given another zone than the source's (6 by the zone boundary they lie in, 1 by "
              "their region or neighbours); 1 boundary zones refused; 0 places of 0 region codes without a region "
              "name; 0 records the newer list dropped; 0 records the newer list does not confirm, kept; 0 records the "
              "newer list holds under another name or region, kept");
    EXPECT_NE(text.find("\n  Hanoi, Hanoi, Vietnam (GeoNames 10, 1000 people): Asia/Ho_Chi_Minh -> Asia/Bangkok: it "
                        "lies in Asia/Bangkok's boundary"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n  Bien Hoa, Dong Nai, Vietnam (GeoNames 16, 1000 people): Asia/Ho_Chi_Minh, not "
                        "Asia/Bangkok, Asia/Shanghai: the boundaries of several zones hold its point"),
              std::string::npos)
        << text;
}

// A place of the table of places that keep their zone is settled as the places the boundaries
// confirm are: the region's and the neighbours' rules, which judge the places the boundaries
// left, never give it another zone. Here most places of Nicosia's region keep Istanbul's clock,
// an hour ahead of Nicosia's today, and the nearest other place keeping Nicosia's zone lies
// beyond the region (Limassol): the region's rule would give Nicosia Istanbul's zone.
TEST(ZoneBoundary, APlaceTheTableKeepsIsSettledWhereItsRegionsRuleGivesAnotherZone) {
    const ZoneList list = read_zone_list("/usr/share/zoneinfo");
    std::vector<PlaceSeed> places = {
        seed("Nicosia", "Nicosia", "Cyprus", "CY", "Asia/Nicosia", 35.17, 33.36, 146268),
        seed("Kaimakli", "Nicosia", "Cyprus", "CY", "Europe/Istanbul", 35.18, 33.38, 0),
        seed("Gönyeli", "Nicosia", "Cyprus", "CY", "Europe/Istanbul", 35.21, 33.31, 0),
        seed("Kermia", "Nicosia", "Cyprus", "CY", "Europe/Istanbul", 35.15, 33.39, 0),
        seed("Limassol", "Limassol", "Cyprus", "CY", "Asia/Nicosia", 34.68, 33.04, 0),
    };
    BoundaryLookup lookup;
    lookup[146268] = found("Asia/Famagusta", {"Asia/Famagusta", "Asia/Famagusta", "Asia/Famagusta", "Asia/Nicosia",
                                              "Asia/Nicosia", "Asia/Nicosia", "Asia/Famagusta", "Asia/Famagusta"});
    std::vector<ZoneCorrection> refused;
    const std::vector<ZoneCorrection> corrected = correct_zones(places, list, &lookup, &refused);
    EXPECT_EQ(places[0].time_zone, "Asia/Nicosia");
    for (const ZoneCorrection& each : corrected) EXPECT_NE(each.place, "Nicosia") << each.zone << ": " << each.why;
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].place, "Nicosia");
    EXPECT_NE(refused[0].why.find("a divided city"), std::string::npos) << refused[0].why;
}

// A region whose places are split evenly between two zones keeps neither as its own: the
// border town whose point lies in one of them is not given it by the region, and the region's
// rule gives neither zone's places the other's.
TEST(ZoneBoundary, ARegionSplitEvenlyKeepsNoZoneOfItsOwn) {
    const ZoneList list = read_zone_list("/usr/share/zoneinfo");
    // Two places of Matamoros's clock, the border town among them, and two of Monterrey's;
    // the border town's point lies in Monterrey's boundary, most points around it in
    // Matamoros's.
    std::vector<PlaceSeed> places = {
        seed("Matamoros Side", "Coahuila", "Mexico", "MX", "America/Matamoros", 27.00, -103.30, 1),
        seed("Monterrey Side", "Coahuila", "Mexico", "MX", "America/Monterrey", 27.00, -103.50, 2),
        seed("Monterrey Town", "Coahuila", "Mexico", "MX", "America/Monterrey", 26.90, -103.50, 3),
        seed("Edge", "Coahuila", "Mexico", "MX", "America/Matamoros", 27.00, -103.40, 4),
    };
    BoundaryLookup lookup;
    lookup[1] = found("America/Matamoros", ring("America/Matamoros"));
    lookup[2] = found("America/Monterrey", ring("America/Monterrey"));
    lookup[3] = found("America/Monterrey", ring("America/Monterrey"));
    lookup[4] = found("America/Monterrey", {"America/Matamoros", "America/Matamoros", "America/Matamoros",
                                            "America/Matamoros", "America/Monterrey", "America/Monterrey",
                                            "America/Matamoros", "America/Matamoros"});
    EXPECT_TRUE(correct_zones(places, list, &lookup).empty());
    EXPECT_EQ(places[3].time_zone, "America/Matamoros");

    // Two of Guangdong's places on Xinjiang's clock, two on China's: no zone of the region's.
    std::vector<PlaceSeed> split = {
        seed("Guangzhou", "Guangdong", "China", "CN", "Asia/Shanghai", 23.13, 113.26, 0),
        seed("Shenzhen", "Guangdong", "China", "CN", "Asia/Shanghai", 22.54, 114.06, 0),
        seed("Zhanjiang", "Guangdong", "China", "CN", "Asia/Urumqi", 21.28, 110.34, 0),
        seed("Shantou", "Guangdong", "China", "CN", "Asia/Urumqi", 23.37, 116.68, 0),
        seed("Urumqi", "Xinjiang", "China", "CN", "Asia/Urumqi", 43.80, 87.60, 0),
    };
    EXPECT_TRUE(correct_region_zones(split).empty());
    EXPECT_EQ(split[2].time_zone, "Asia/Urumqi");
}

}  // namespace
}  // namespace velmorak::builder
