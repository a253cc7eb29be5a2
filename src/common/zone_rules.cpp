#include "common/zone_rules.h"

#include <date/julian.h>
#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

namespace velmorak {

namespace {

using std::chrono::seconds;

// How far from a period with daylight saving the standard-time period is sought.
constexpr int kPeriodsSought = 20;

bool has_saving(const date::sys_info& info) { return info.save != std::chrono::minutes{0}; }

bool has_previous(const date::sys_info& info) { return info.begin > date::sys_seconds::min() + seconds{1}; }
bool has_next(const date::sys_info& info) { return info.end < date::sys_seconds::max() - seconds{1}; }

date::sys_info previous_period(const date::time_zone& zone, const date::sys_info& info) {
    return zone.get_info(info.begin - seconds{1});
}

date::sys_info next_period(const date::time_zone& zone, const date::sys_info& info) {
    return zone.get_info(info.end);
}

// The zone database marks a period with saving only by a flag; the saving itself is the
// offset less that of the nearest period of standard time, sought backwards first.
std::chrono::seconds standard_offset(const date::time_zone& zone, const date::sys_info& info) {
    if (!has_saving(info)) {
        // A zone whose other season is marked as the saving one but runs behind this
        // one (negative daylight saving, as Ireland's winter time) keeps its standard
        // time in that season.
        if (has_previous(info)) {
            const date::sys_info before = previous_period(zone, info);
            if (has_saving(before) && before.offset < info.offset) return before.offset;
        }
        if (has_next(info)) {
            const date::sys_info after = next_period(zone, info);
            if (has_saving(after) && after.offset < info.offset) return after.offset;
        }
        return info.offset;
    }
    // A saving period ahead of its standard time; one behind it (negative saving) is
    // read as the standard time itself.
    date::sys_info period = info;
    for (int k = 0; k < kPeriodsSought && has_previous(period); ++k) {
        period = previous_period(zone, period);
        if (!has_saving(period)) return std::min(period.offset, info.offset);
    }
    period = info;
    for (int k = 0; k < kPeriodsSought && has_next(period); ++k) {
        period = next_period(zone, period);
        if (!has_saving(period)) return std::min(period.offset, info.offset);
    }
    return info.offset;
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

ZoneReading reading_of(const date::time_zone& zone, const date::sys_info& info) {
    ZoneReading r;
    r.abbreviation = info.abbrev;
    r.utc_offset_seconds = static_cast<int>(info.offset.count());
    const auto standard = standard_offset(zone, info);
    r.saving_seconds = static_cast<int>((info.offset - standard).count());
    const auto minutes_of_arc_west = [](std::chrono::seconds offset) {
        // 1 second of time is a quarter of a minute of arc; west counts positive.
        return static_cast<int>(std::lround(-static_cast<double>(offset.count()) / 4.0));
    };
    r.zone_offset = minutes_of_arc_west(standard);
    if (info.abbrev == "LMT") {
        r.time_type = atlas_time_type::local_mean_time;
    } else if (r.saving_seconds == 0) {
        r.time_type = atlas_time_type::standard;
    } else if (r.saving_seconds == 3600) {
        // The United States' war time (EWT, CWT ...) and peace time (EPT ...) of 1942-45.
        const bool war = ends_with(info.abbrev, "WT") || ends_with(info.abbrev, "PT");
        r.time_type = war ? atlas_time_type::war_time : atlas_time_type::daylight;
    } else if (r.saving_seconds == 7200) {
        r.time_type = atlas_time_type::two_hours;
    } else if (r.saving_seconds == 1800) {
        r.time_type = atlas_time_type::half_hour;
    } else {
        // No kind of time for this saving: the clock's whole offset is the meridian.
        r.time_type = atlas_time_type::standard;
        r.zone_offset = minutes_of_arc_west(info.offset);
    }
    return r;
}

// The system's zone files list their changes up to 2037 and leave the later years to a
// rule string this reader does not use. A later date is read in the year at 28-year
// steps back (the same weekdays and leap years until 2100), so the last rules in force
// go on.
constexpr int kLastListedYear = 2037;

date::local_days local_day(const LocalClock& clock) {
    int year = std::clamp(clock.year, -9999, 9999);
    if (year > kLastListedYear) year -= 28 * ((year - kLastListedYear + 27) / 28);
    const auto month = date::month(static_cast<unsigned>(std::clamp(clock.month, 1, 12)));
    const auto day = date::day(static_cast<unsigned>(std::clamp(clock.day, 1, 31)));
    if (clock.julian) {
        const date::sys_days days{julian::year(year) / julian::month(static_cast<unsigned>(month)) /
                                  julian::day(static_cast<unsigned>(day))};
        return date::local_days{days.time_since_epoch()};
    }
    // A day past the month's end (31 April) runs on into the next month.
    const auto first = date::local_days{date::year(year) / month / 1};
    return first + date::days{static_cast<int>(static_cast<unsigned>(day)) - 1};
}

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string clock_text(const LocalClock& c) {
    return two_digits(c.hour) + ":" + two_digits(c.minute) + (c.second ? ":" + two_digits(c.second) : "") + " on " +
           std::to_string(c.day) + "/" + std::to_string(c.month) + "/" + std::to_string(c.year);
}

}  // namespace

ZoneReading read_zone(std::string_view iana_zone, const LocalClock& clock) {
    ZoneReading result;
    if (iana_zone.empty()) {
        result.status = ZoneReadingStatus::no_zone;
        return result;
    }
    const date::time_zone* zone = nullptr;
    try {
        zone = date::locate_zone(iana_zone);
    } catch (const std::exception&) {
        zone = nullptr;
    }
    if (!zone) {
        result.status = ZoneReadingStatus::unknown_zone;
        return result;
    }
    const date::local_seconds when = local_day(clock) + std::chrono::hours{clock.hour} +
                                     std::chrono::minutes{clock.minute} + std::chrono::seconds{clock.second};
    const date::local_info info = zone->get_info(when);
    result = reading_of(*zone, info.first);
    if (info.result == date::local_info::nonexistent) result.status = ZoneReadingStatus::skipped;
    if (info.result == date::local_info::ambiguous) result.status = ZoneReadingStatus::repeated;
    return result;
}

std::string zone_reading_message(const ZoneReading& reading, std::string_view iana_zone, const LocalClock& clock) {
    const std::string zone(iana_zone);
    switch (reading.status) {
        case ZoneReadingStatus::ok:
            return "";
        case ZoneReadingStatus::repeated:
            return "The clocks of " + zone + " were put back: " + clock_text(clock) +
                   " happened twice. The earlier reading (" + reading.abbreviation +
                   ") is used; if the event was in the later hour, set the time mode and daylight saving "
                   "by hand.";
        case ZoneReadingStatus::skipped:
            return "The clocks of " + zone + " were put forward: " + clock_text(clock) +
                   " never happened there. Check the time of the event; nothing has been copied.";
        case ZoneReadingStatus::no_zone:
            return "No time zone is known for this place. The place, coordinates, date and time are copied; "
                   "enter the time mode, zone or meridian and daylight saving by hand.";
        case ZoneReadingStatus::unknown_zone:
            return "The time zone " + zone +
                   " is not in this computer's zone database (/usr/share/zoneinfo, Debian package tzdata). "
                   "The place, coordinates, date and time are copied; enter the time mode, zone or meridian "
                   "and daylight saving by hand.";
    }
    return "";
}

}  // namespace velmorak
