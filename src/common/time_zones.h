#pragma once
// The time-zone trigraphs: 32 standard zones, each with a daylight-saving name and a
// war-time name (96 names in all), their standard meridians, hours west of Greenwich
// and savings. West is positive, east negative. Names are upper case and compared
// exactly.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmorak {

struct TimeZoneEntry {
    std::string_view standard;   // "EST"
    std::string_view daylight;   // "EDT"
    std::string_view war_time;   // "EWT"
    float hours_west;            // 5, -5.5 ...
    std::string_view meridian_degrees;  // "75"
    std::string_view meridian_minutes;  // "0" or "30"
    std::string_view side;              // "E" or "W"
    std::string_view zone_list_text;    // "EST +5    +75"
    std::string_view name;              // "Eastern Standard Time"
};

// East to west, in the order of the zone lists.
extern const std::array<TimeZoneEntry, 32> time_zone_table;

// Any of the 96 names to the meridian and saving texts stored in an event. On a match
// sets the four texts and error False; otherwise error True and the texts untouched.
// "GGW", the name birth-data collections give Baghdad's war time, is taken as "BGW", so
// that events stored with it are used as they are; the zone lists do not offer it.
void trigraph_meridian(std::string_view trigraph, std::string& meridian_degrees,
                       std::string& side, std::string& meridian_minutes, std::string& saving,
                       bool& error);

// The first three characters of a zone text (all of it when shorter) against the 32
// standard names only. On a match sets the hours west and valid True; otherwise valid
// False and the hours untouched.
void trigraph_hours(std::string_view zone_text, float& hours_west, bool& valid);

// Splits a zone-list text ("HST +10.5 +157.5") by its fixed columns. Never fails:
// numbers that are missing read as 0.
struct ZoneText {
    std::string trigraph;
    float zone_hours = 0.0f;
    std::int16_t meridian_degrees = 0;
    std::string side;
    std::int16_t meridian_minutes = 0;
    float saving = 0.0f;
};
ZoneText parse_zone_text(std::string_view zone_text);

}  // namespace velmorak
