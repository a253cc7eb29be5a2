#pragma once
// Generated events for trying and measuring the listings: births and other events
// between 1700 and 2100 at places of the place database, each as a user could have
// entered it. Dates before 1752 are Julian; the clock time is zone time in the zone
// nearest the place's longitude (with daylight saving in summer from 1916), or local
// mean time before 1880 and now and then after; about a tenth carry a prenatal epoch,
// a few a version mark, and the names include accented letters. The same seed gives
// the same events.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmorak {

// A place as the place database holds it.
struct GeneratorPlace {
    std::string name;  // "Ulm, Germany"
    std::string lat_deg, lat_ns, lat_min, lat_sec;
    std::string long_deg, long_ew, long_min, long_sec;
};

// Places of the table "places" of a place database, spread evenly over the order of
// its index; at most `limit` of them.
std::vector<GeneratorPlace> read_generator_places(const std::string& place_database, std::size_t limit = 20000);

// The 53 fields of an event, field k at k - 1.
using GeneratedEvent = std::array<std::string, 53>;

struct EventGeneratorOptions {
    std::int64_t count = 1000;
    std::uint64_t seed = 1;
    int first_year = 1700;
    int last_year = 2100;
};

// The events, each with its own name key (surname, first name, event, version).
std::vector<GeneratedEvent> generate_events(const std::vector<GeneratorPlace>& places,
                                            const EventGeneratorOptions& options);

// Writes the events into table `table` of the events database `path` (made, with
// the table, when missing) in one transaction. Returns how many were written.
std::int64_t write_events(const std::string& path, const std::string& table, const std::vector<GeneratedEvent>& events);

}  // namespace velmorak
