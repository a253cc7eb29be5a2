#pragma once
// The clock time in force at a place on a date, from the place's IANA time zone and the
// system's zone database (/usr/share/zoneinfo): the kind of time (standard, daylight,
// war time, double summer time, half-hour saving, local mean time) and the standard
// meridian, in the atlas's units. Local clock times that the zone skipped or repeated
// are told apart, so the caller can refuse or explain them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmorak {

// The atlas's kinds of time (its TimeType).
namespace atlas_time_type {
inline constexpr int standard = 0;        // no saving
inline constexpr int daylight = 1;        // one hour of daylight saving
inline constexpr int war_time = 2;        // one hour: US war and peace time (EWT, EPT ...)
inline constexpr int two_hours = 3;       // double summer time
inline constexpr int local_mean_time = 4; // before the place kept a zone time
inline constexpr int half_hour = 5;       // thirty minutes of saving
}  // namespace atlas_time_type

enum class ZoneReadingStatus {
    ok,
    repeated,      // the clock showed this time twice; the earlier (daylight) reading is given
    skipped,       // the clock jumped over this time; no reading
    no_zone,       // the place has no zone
    unknown_zone,  // the system's zone database lacks the zone
};

struct ZoneReading {
    ZoneReadingStatus status = ZoneReadingStatus::ok;
    int time_type = atlas_time_type::standard;
    // The standard meridian in minutes of arc west of Greenwich (900 per hour of time,
    // east negative), to the nearest minute of arc. With a saving other than 30 min, 1 h
    // or 2 h, the whole offset of the clock, and time_type standard.
    int zone_offset = 0;
    int utc_offset_seconds = 0;  // of the clock in force (east positive)
    int saving_seconds = 0;      // the clock's offset less the standard offset
    std::string abbreviation;    // the zone database's name of the time ("EWT", "BDST", "LMT")
    // Of a repeated clock time: how far the clocks went back, in seconds (a whole day
    // where the zone moved to the other side's date of the date line).
    int repeated_seconds = 0;
};

// A local date and clock time at a place. `julian` dates are turned into Gregorian ones
// before the zone is read. Years outside -9999..9999 are read as those limits.
struct LocalClock {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    bool julian = false;
};

// How a clock time is read.
struct ZoneRead {
    // Of a clock time that came twice, the later reading instead of the earlier.
    bool later = false;
    // The zone rules' own standard offset of each period, from the system's zone source
    // (/usr/share/zoneinfo/tzdata.zi): a period marked as standard time is standard, one
    // marked as daylight time that offset and a saving. False, or a zone the source lacks:
    // a saving is measured from the neighbouring periods of standard time alone.
    bool zone_source = true;
};

// The reading of `clock` in the zone named `iana_zone` ("Europe/London"). An empty name
// gives no_zone, a name the system does not know unknown_zone; a skipped time gives
// skipped with the reading of the clock before the jump. A zone's negative saving (as
// Ireland's winter time) is read the other way round: the other season is the saving one.
ZoneReading read_zone(std::string_view iana_zone, const LocalClock& clock, ZoneRead how = {});

// Local mean time ("L") is the mean time of the place's own longitude, on the date of
// the Greenwich side of the date line. This is the standard meridian to write instead,
// in minutes of arc west of Greenwich (east negative), when a local-mean-time reading
// of the zone is not that:
// - the zone kept the date of the other side of the date line from the place (Tonga
//   and Alaska the Asian date, the Philippines the American one): the place's own
//   longitude counted the other way round, beyond 180 degrees (175 12 W -> 184 48 E);
// - the zone kept a mean time borrowed from elsewhere (Sao Tome kept Lisbon's): that
//   offset, as the zone rules give it.
// A borrowed mean time is told from the zone's own one by the coordinates of the
// zone's place in the system's zone list (zone1970.tab, zone.tab). Nothing when the
// reading is not local mean time, or the place's longitude gives the clock as it is.
std::optional<int> mean_time_meridian(std::string_view iana_zone, const ZoneReading& reading,
                                      long longitude_arc_seconds_west);

// A zone list's coordinate pair "+DDMM+DDDMM" or "+DDMMSS+DDDMMSS" (zone1970.tab,
// zone.tab): the latitude and longitude in degrees, north and east positive; nothing
// when the text is not such a pair.
std::optional<std::pair<double, double>> zone_list_coordinates(std::string_view pair);

// The longitude of the place a zone is named after, in degrees east, from the system's
// zone list (zone1970.tab, then zone.tab), after following a zone that is another's
// alias to that one; nothing for a zone the list does not hold.
std::optional<double> zone_list_longitude(std::string_view iana_zone);

// The message a reading needs before it is used (repeated, skipped, no or unknown zone),
// or "" when it needs none.
std::string zone_reading_message(const ZoneReading& reading, std::string_view iana_zone,
                                 const LocalClock& clock);

}  // namespace velmorak
