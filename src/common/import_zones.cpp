#include "common/import_zones.h"

#include "common/time_zones.h"

#include <array>
#include <utility>

namespace velmorak {

namespace {

// The collection's abbreviations that are not the program's own trigraphs.
constexpr std::array<std::pair<std::string_view, std::string_view>, 35> kImportZoneRenames = {{
    {"ACST", "SAT"}, {"AEDT", "GSD"}, {"AEST", "GST"}, {"AHDT", "AHD"}, {"AHST", "AHT"},
    {"AHWT", "AHW"}, {"AWDT", "CCD"}, {"AWST", "CCT"}, {"BGDT", "BGD"}, {"BZDT", "BZD"},
    {"BZWT", "BZW"}, {"EEDt", "EED"}, {"EEDT", "EED"}, {"EEWT", "EEW"}, {"GDT", "GMD"},
    {"GDWT", "GMW"}, {"GWT", "GMW"},  {"HDT", "HSD"},  {"IDLE", "NZT"}, {"IDT", "IND"},
    {"ISDT", "R5D"}, {"IST", "INT"},  {"JDT", "JSD"},  {"MSDT", "CEW"}, {"MEDT", "CED"},
    {"MET", "CET"},  {"MEWT", "CEW"}, {"ONZT", "OZT"}, {"R11S", "NAT"}, {"MDST", "CED"},
    {"HWT", "HSW"},  {"NFDT", "NFD"}, {"WADT", "WAD"}, {"NZDT", "NZD"}, {"R3DT", "R3D"},
}};

// The collection's own zone table (import_zone_meridians) is the program's 96 names
// (time_zone_table) but for the war time of two zones: Baghdad's is "GGW" in the
// collection, which has no "BGW", and old New Zealand time's war time "OZW" is two
// hours ahead of its standard time.
struct CollectionWarTime {
    std::string_view standard;  // the zone, by its standard name
    std::string_view name;      // the collection's name of its war time
    std::string_view saving;
};
constexpr std::array<CollectionWarTime, 2> kCollectionWarTimes = {{
    {"BGT", "GGW", "1"},
    {"OZT", "OZW", "2"},
}};

// The zone text, meridian and saving of a name of the collection's zone table, written
// as the program names the zone and kind ("GGW" is the program's "BGW"), so the event
// reads as any other; false for a name not in the table.
bool collection_zone(std::string_view name, ImportZone& zone) {
    for (const TimeZoneEntry& entry : time_zone_table) {
        std::string_view war_time = entry.war_time;
        std::string_view war_saving = "1";
        for (const CollectionWarTime& differs : kCollectionWarTimes) {
            if (differs.standard == entry.standard) {
                war_time = differs.name;
                war_saving = differs.saving;
            }
        }
        std::string_view zone_text, saving;
        if (name == entry.standard) {
            zone_text = entry.standard;
            saving = "0";
        } else if (name == entry.daylight) {
            zone_text = entry.daylight;
            saving = "1";
        } else if (name == war_time) {
            zone_text = entry.war_time;
            saving = war_saving;
        } else {
            continue;
        }
        zone.F_time_zone = std::string(zone_text);
        zone.F_med_deg = std::string(entry.meridian_degrees);
        zone.F_med_ew = std::string(entry.side);
        zone.F_med_min = std::string(entry.meridian_minutes);
        zone.F_dst = std::string(saving);
        return true;
    }
    return false;
}

}  // namespace

ImportZone map_import_zone(std::string_view abbreviation) {
    std::string_view name = abbreviation;
    for (const auto& [from, to] : kImportZoneRenames) {
        if (name == from) {
            name = to;
            break;
        }
    }
    ImportZone zone;
    if (name == "LMT") {
        zone.usable = true;
        zone.F_time_zone = "LMT";
        zone.F_lz = "L";
        zone.F_med_deg = zone.F_med_ew = zone.F_med_min = zone.F_dst = " ";
        return zone;
    }
    if (!collection_zone(name, zone)) return ImportZone{};
    zone.usable = true;
    zone.F_lz = "Z";
    return zone;
}

}  // namespace velmorak
