/*
 * Looks up and takes apart time-zone names in three independent ways that keep no state between
 * calls. trigraph_meridian and trigraph_hours search the table from the top and report a miss by a
 * flag, the first over all three names of a row, the second over the standard names.
 * parse_zone_text does not consult the table: it cuts a list text at fixed columns and takes the
 * saving from the letters of the name.
 */
#include "common/time_zones.h"

#include <cmath>
#include <utility>

#include "core/legacy_numeric.h"

namespace velmorak {

// Each hours_west is the signed form of its meridian, 15 degrees to the hour: -5.5 goes with 82
// degrees 30 minutes E, since 5.5 x 15 = 82.5. The spacing of the list text is part of the data:
// parse_zone_text reads the hours from position 4 and the meridian from position 10, counted from
// 0, so a new row must keep those columns.
const std::array<TimeZoneEntry, 32> time_zone_table = {{
    {"NZT", "NZD", "NZW", -12.0f, "180", "0", "E", "NZT -12   -180", "New Zealand Time"},
    {"OZT", "OZD", "OZW", -11.5f, "172", "30", "E", "OZT -11.5 -172.5", "Old New Zealand Time"},
    {"Z11", "11D", "11W", -11.0f, "165", "0", "E", "Z11 -11   -165", "Zone11(USSR Zone 10)"},
    {"GST", "GSD", "GSW", -10.0f, "150", "0", "E", "GST -10   -150", "Guam Standard Time"},
    {"SAT", "SAD", "SAW", -9.5f, "142", "30", "E", "SAT -9.5  -142.5", "South Australia Time"},
    {"JST", "JSD", "JSW", -9.0f, "135", "0", "E", "JST -9    -135", "Japan Standard Time"},
    {"CCT", "CCD", "CCW", -8.0f, "120", "0", "E", "CCT -8    -120", "China Coast Time"},
    {"SST", "SSD", "SSW", -7.0f, "105", "0", "E", "SST -7    -105", "South Sumatra Time"},
    {"NST", "NSD", "NSW", -6.5f, "97", "30", "E", "NST -6.5  -97.5", "North Sumatra Time"},
    {"R5T", "R5D", "R5W", -6.0f, "90", "0", "E", "R5T -6    -90", "Russia Zone 5"},
    {"INT", "IND", "INW", -5.5f, "82", "30", "E", "INT -5.5  -82.5", "India Time"},
    {"R4T", "R4D", "R4W", -5.0f, "75", "0", "E", "R4T -5    -75", "Russia Zone 4"},
    {"R3T", "R3D", "R3W", -4.0f, "60", "0", "E", "R3T -4    -60", "Russia Zone 3"},
    {"IRT", "IRD", "IRW", -3.5f, "52", "30", "E", "IRT -3.5  -52.5", "Iran Time"},
    {"BGT", "BGD", "BGW", -3.0f, "45", "0", "E", "BGT -3    -45", "Baghdad Time"},
    {"KET", "KED", "KEW", -2.5f, "37", "30", "E", "KET -2.5  -37.5", "Kenya Time"},
    {"EET", "EED", "EEW", -2.0f, "30", "0", "E", "EET -2    -30", "Eastern European Time"},
    {"CET", "CED", "CEW", -1.0f, "15", "0", "E", "CET -1    -15", "Central European Time"},
    {"GMT", "GMD", "GMW", 0.0f, "0", "0", "W", "GMT +0     0", "Greenwich Mean Time"},
    {"WAT", "WAD", "WAW", 1.0f, "15", "0", "W", "WAT +1    +15 ", "West Africa Time"},
    {"AZT", "AZD", "AZW", 2.0f, "30", "0", "W", "AZT +2    +30", "Azores Time"},
    {"BZT", "BZD", "BZW", 3.0f, "45", "0", "W", "BZT +3    +45", "Brazil (Zone 2)"},
    {"NFT", "NFD", "NFW", 3.5f, "52", "30", "W", "NFT +3.5  +52.5", "Newfoundland Time"},
    {"AST", "ADT", "AWT", 4.0f, "60", "0", "W", "AST +4    +60", "Atlantic Standard Time"},
    {"EST", "EDT", "EWT", 5.0f, "75", "0", "W", "EST +5    +75", "Eastern Standard Time"},
    {"CST", "CDT", "CWT", 6.0f, "90", "0", "W", "CST +6    +90", "Central Standard Time"},
    {"MST", "MDT", "MWT", 7.0f, "105", "0", "W", "MST +7    +105", "Mountain Standard Time"},
    {"PST", "PDT", "PWT", 8.0f, "120", "0", "W", "PST +8    +120", "Pacific Standard Time"},
    {"YST", "YDT", "YWT", 9.0f, "135", "0", "W", "YST +9    +135", "Yukon Standard Time"},
    {"AHT", "AHD", "AHW", 10.0f, "150", "0", "W", "AHT +10   +150", "Alaska(central)-Hawaii Time"},
    {"HST", "HSD", "HSW", 10.5f, "157", "30", "W", "HST +10.5 +157.5", "Hawaiian Standard Time"},
    {"NAT", "NAD", "NAW", 11.0f, "165", "0", "W", "NAT +11   +165", "Nome, Alaska Time"},
}};

namespace {

// Names of a zone that are not the program's own but that stored events hold: birth-data
// collections call Baghdad's war time "GGW", and events imported by other programs keep
// their name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> kOtherZoneNames = {{
    {"GGW", "BGW"},
}};

}  // namespace

void trigraph_meridian(std::string_view trigraph, std::string& meridian_degrees,
                       std::string& side, std::string& meridian_minutes, std::string& saving,
                       bool& error) {
    error = false;
    // The substitution must come before the search, as the table has no "GGW": the name becomes
    // "BGW" and yields 45, E, 0 and a saving of 1.
    for (const auto& [other, own] : kOtherZoneNames) {
        if (trigraph == other) trigraph = own;
    }
    for (const TimeZoneEntry& zone : time_zone_table) {
        // Daylight and war time share one answer: "EDT" and "EWT" both give a saving of "1", "EST"
        // gives "0".
        const bool standard = trigraph == zone.standard;
        if (standard || trigraph == zone.daylight || trigraph == zone.war_time) {
            meridian_degrees = std::string(zone.meridian_degrees);
            side = std::string(zone.side);
            meridian_minutes = std::string(zone.meridian_minutes);
            saving = std::string(standard ? "0" : "1");
            return;
        }
    }
    error = true;
}

void trigraph_hours(std::string_view zone_text, float& hours_west, bool& valid) {
    valid = true;
    // The cut lets a whole list text be passed: "EST +5    +75" finds EST and gives 5, while "EDT"
    // is not valid here.
    const std::string_view trigraph = zone_text.substr(0, 3);
    for (const TimeZoneEntry& zone : time_zone_table) {
        if (trigraph == zone.standard) {
            hours_west = zone.hours_west;
            return;
        }
    }
    valid = false;
}

ZoneText parse_zone_text(std::string_view zone_text) {
    ZoneText result;
    result.trigraph = std::string(zone_text.substr(0, 3));
    const std::string_view t = result.trigraph;
    // Daylight names have two spellings: "CED" ends in D, "EDT" in DT.
    const bool daylight = (!t.empty() && t.back() == 'D') ||
                          (t.size() >= 2 && t.substr(t.size() - 2) == "DT");
    const bool war_time = !t.empty() && t.back() == 'W';
    result.saving = (daylight || war_time) ? 1.0f : 0.0f;

    // The length test is needed because substr throws when its start lies past the end; "EST"
    // alone gives an empty part instead.
    const std::string_view hours_part =
        zone_text.size() > 4 ? zone_text.substr(4, 5) : std::string_view();
    result.zone_hours = to_single(val(hours_part));

    const std::string_view meridian_part =
        zone_text.size() > 10 ? zone_text.substr(10) : std::string_view();
    float meridian = to_single(val(meridian_part));
    // The sign becomes the side and is then dropped, so the steps below work on a value of 0 or
    // more. Zero counts as W, as in the GMT row.
    if (meridian < 0.0f) {
        result.side = std::string("E");
        meridian = -meridian;
    } else {
        result.side = std::string("W");
    }
    const float whole = std::floor(meridian);
    result.meridian_degrees = static_cast<std::int16_t>(whole);
    // The fraction of a degree becomes minutes: 157.5 leaves 0.5 after the whole 157, and 60 x 0.5
    // gives 30.
    result.meridian_minutes = static_cast<std::int16_t>(std::trunc(60.0f * (meridian - whole)));
    return result;
}

}  // namespace velmorak
