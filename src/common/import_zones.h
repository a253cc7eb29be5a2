#pragma once
// The zone of a birth record imported from a birth-data collection: the collection's
// own zone abbreviations ("AEDT", "MEDT" ...) renamed to trigraphs, and each trigraph
// turned into the six zone fields of an event (zone, time kind, standard meridian and
// daylight saving) by the collection's zone table: the program's, but for the names
// and savings of two war times.

#include <string>
#include <string_view>

namespace velmorak {

struct ImportZone {
    bool usable = false;
    std::string F_time_zone, F_lz, F_med_deg, F_med_ew, F_med_min, F_dst;
};

// The zone fields of an abbreviation (blanks around it already removed). "LMT" is local
// mean time; an empty abbreviation, and one that is neither a renamed abbreviation nor
// a name of the collection's zone table (compared exactly: "est" is not "EST"; "BGW" is
// no name of the collection), is not usable. The collection's war time of Baghdad,
// "GGW", becomes the program's "BGW" with its meridian and an hour of saving; old New
// Zealand war time, "OZW", has two hours of saving.
ImportZone map_import_zone(std::string_view abbreviation);

}  // namespace velmorak
