#pragma once
// The zone of a birth record imported from a birth-data collection: the collection's
// own zone abbreviations ("AEDT", "MEDT" ...) renamed to the program's trigraphs, and
// each trigraph turned into the six zone fields of an event (zone, time kind, standard
// meridian and daylight saving) by the program's zone table.

#include <string>
#include <string_view>

namespace velmorak {

struct ImportZone {
    bool usable = false;
    std::string F_time_zone, F_lz, F_med_deg, F_med_ew, F_med_min, F_dst;
};

// The zone fields of an abbreviation (blanks around it already removed). "LMT" is local
// mean time; an empty abbreviation, and one that is neither a renamed nor a program
// trigraph (compared exactly: "est" is not "EST"), is not usable.
ImportZone map_import_zone(std::string_view abbreviation);

}  // namespace velmorak
