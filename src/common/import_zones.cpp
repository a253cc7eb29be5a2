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
    if (name.empty()) return zone;
    bool error = false;
    trigraph_meridian(name, zone.F_med_deg, zone.F_med_ew, zone.F_med_min, zone.F_dst, error);
    if (error) return zone;
    zone.usable = true;
    zone.F_time_zone = std::string(name);
    zone.F_lz = "Z";
    return zone;
}

}  // namespace velmorak
