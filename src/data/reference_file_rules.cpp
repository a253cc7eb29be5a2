#include "data/reference_file_rules.h"

#include "data/reference_upgrade_internal.h"

namespace velmorak {

namespace {

// ---- The five files and what the upgrade keeps of them ---------------------------------

// The star luminosities and the constellation links were added in version 1.
// Which rows each version delivered: the builders have made the same rows, by their keys,
// since the first files (version 0): the star table, the option field table and the
// GeoNames releases they read are unchanged, and version 1 changed only values. So every
// file's rows are known from version 0 on (`rows_known_since`, 0 by default), and the
// key list of a version's rows is the shipped file's delivered values. Files of version 1
// on carry their own delivered values, so only version 0 is judged this way. A version
// that changes which rows are delivered must keep the version-0 rows by another list (or
// raise `rows_known_since` to 1, and the rows a version-0 file lacks are then named).
const std::vector<ReferenceFileRule> kReferenceFileRules = {
    // option.mdb 2: the similar-chart search's orb boxes' texts as typed, beside their numbers.
    {"option.mdb", 2, true,
     {{"option_name", {}, {}, {}},
      {"options", {}, {}, {}},
      {"zodiac", {"Name"}, {}, {}},
      {"aspects", {"Name", "angle_degs", "angle_mins"}, {}, {}},
      {"colour", {"Name"}, {}, {}}},
     "", 0},
    // place.mdb 6: a place keeps its zone where the boundary's has kept the same clock on
    // every day since 1970, which puts Luangwa, Zambia, back on Lusaka's (5: a place's own point
    // and most of the points around it decide its zone before a border keeps the one it has,
    // a table of places that keep their zone (Nicosia), and the table of records replaced by
    // their twins that the upgrade follows; 4: zones of one clock counted as one, a tie of
    // the points around a place broken by its own point, border towns by their point and
    // region, Western Sahara's zone, and the records GeoNames' newer list removed; 3: the
    // zone of the boundary each place lies in, and its own region's name).
    {"place.mdb", 6, true,
     {{"places",
       {"tpl_place", "tpl_region", "tpl_country"},
       {},
       {},
       "",
       {{"tpl_lat_deg", "tpl_lat_ns", "tpl_lat_min", "tpl_lat_sec", "tpl_long_deg", "tpl_long_ew", "tpl_long_min",
         "tpl_long_sec"}}},
      {"countries", {"country_code"}, {}, {}},
      {"time_changes", {"country_code", "time_zone", "time_change_date"}, {}, {}},
      {"place_time_zones", {"tpl_place", "tpl_region", "tpl_country"}, {}, {}, "geonames_id"}},
     "place_database_format", 2},
    {"outer3.mdb", 1, false, {}, "", 0},
    {"asteroid.mdb", 1, false, {}, "", 0},
    {"stars.mdb", 1, true,
     {{"stars", {"hd_number"}, {"luminosity", "line_to", "line_to_2", "line_to_hd"}, {"longitude", "Latitude"}},
      {"fixed", {}, {}, {}}},
     "", 0},
};

}  // namespace

const std::vector<ReferenceFileRule>& reference_file_rules() { return kReferenceFileRules; }

const ReferenceFileRule* reference_file_rule(std::string_view file_name) {
    for (const ReferenceFileRule& rule : kReferenceFileRules)
        if (upgrade::iequals(rule.file, file_name)) return &rule;
    return nullptr;
}

const UpgradeTableRule* upgrade::table_rule(const ReferenceFileRule& rule, std::string_view table) {
    for (const UpgradeTableRule& t : rule.tables)
        if (iequals(t.table, table)) return &t;
    return nullptr;
}

}  // namespace velmorak
