#include "common/zone_rules.h"

#include <date/julian.h>
#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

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

// How well a standard offset explains a period of saving: 2 when it leaves a saving of
// a kind the atlas knows, 1 any saving ahead of it, 0 none.
int saving_fit(std::chrono::seconds saving) {
    const auto s = saving.count();
    if (s == 1800 || s == 3600 || s == 7200) return 2;
    return s > 0 ? 1 : 0;
}

// The zone database marks a period with saving only by a flag; the saving itself is the
// offset less that of the nearest period of standard time.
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
    // read as the standard time itself. The standard periods nearest before and after
    // are sought; of the two, the one that leaves a saving of a kind the atlas knows
    // (30 min, 1 h, 2 h), else one ahead of it, else the nearer in time (the earlier
    // when as near). So Samoa's first summer east of the date line (+14) is +13 with an
    // hour, not -11 with 25, and a zone that moved its standard time in summer (Lisbon
    // in 1996, Russia in 1991) keeps its saving, while Hong Kong's half hour of 1941
    // stays on its own standard time, not the occupation's that followed.
    std::optional<date::sys_info> before, after;
    date::sys_info period = info;
    for (int k = 0; k < kPeriodsSought && has_previous(period); ++k) {
        period = previous_period(zone, period);
        if (!has_saving(period)) {
            before = period;
            break;
        }
    }
    period = info;
    for (int k = 0; k < kPeriodsSought && has_next(period); ++k) {
        period = next_period(zone, period);
        if (!has_saving(period)) {
            after = period;
            break;
        }
    }
    if (before && after) {
        const int fit_before = saving_fit(info.offset - before->offset);
        const int fit_after = saving_fit(info.offset - after->offset);
        const bool take_after =
            fit_after > fit_before || (fit_after == fit_before && after->begin - info.end < info.begin - before->end);
        return std::min(take_after ? after->offset : before->offset, info.offset);
    }
    if (before) return std::min(before->offset, info.offset);
    if (after) return std::min(after->offset, info.offset);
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

// The system's zone database and its zone lists.
constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

// A zone list's coordinate pair "+DDMM+DDDMM" or "+DDMMSS+DDDMMSS": the longitude in
// degrees east, or nothing when the text is not such a pair.
std::optional<double> listed_longitude(std::string_view pair) {
    const auto sign_at = pair.find_first_of("+-", 1);
    if (sign_at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = pair.substr(sign_at + 1);
    if ((digits.size() != 5 && digits.size() != 7) ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t count) {
        return std::stoi(std::string(digits.substr(at, count)));
    };
    double degrees = number(0, 3) + number(3, 2) / 60.0;
    if (digits.size() == 7) degrees += number(5, 2) / 3600.0;
    return pair[sign_at] == '-' ? -degrees : degrees;
}

// Zone name -> longitude of its place, from zone1970.tab and then zone.tab (the first
// entry of a name is kept). Read once.
const std::map<std::string, double, std::less<>>& zone_list() {
    static const std::map<std::string, double, std::less<>> list = [] {
        std::map<std::string, double, std::less<>> read;
        for (const char* file : {"zone1970.tab", "zone.tab"}) {
            std::ifstream in(std::filesystem::path(kZoneFolder) / file);
            std::string line;
            while (std::getline(in, line)) {
                if (line.empty() || line[0] == '#') continue;
                // country codes, coordinates, zone name, comment: separated by tabs
                const auto first_tab = line.find('\t');
                const auto second_tab = line.find('\t', first_tab + 1);
                if (first_tab == std::string::npos || second_tab == std::string::npos) continue;
                const auto third_tab = line.find('\t', second_tab + 1);
                const std::string name = line.substr(second_tab + 1, third_tab - second_tab - 1);
                const auto longitude =
                    listed_longitude(std::string_view(line).substr(first_tab + 1, second_tab - first_tab - 1));
                if (longitude) read.emplace(name, *longitude);
            }
        }
        return read;
    }();
    return list;
}

// Seconds of time a mean time and the zone's own may differ by and still be the zone's
// own: the zone list gives its place to the minute of arc or so, and the mean time was
// that of an observatory or a church of the town (Lisbon's lies 13 s of time from the
// listed point, Fiji's 2 min).
constexpr int kOwnMeanTimeSeconds = 10 * 60;

constexpr int kDaySeconds = 86400;

}  // namespace

std::optional<double> zone_list_longitude(std::string_view iana_zone) {
    const auto& list = zone_list();
    // An alias is a link to the zone that holds its rules; the list may name either.
    std::string name(iana_zone);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(kZoneFolder, error);
    if (!error) {
        const std::filesystem::path file = std::filesystem::canonical(folder / name, error);
        if (!error) {
            const std::string resolved = file.lexically_relative(folder).generic_string();
            if (!resolved.empty() && !resolved.starts_with("..")) name = resolved;
        }
    }
    if (const auto found = list.find(name); found != list.end()) return found->second;
    if (const auto found = list.find(iana_zone); found != list.end()) return found->second;
    return std::nullopt;
}

std::optional<int> mean_time_meridian(std::string_view iana_zone, const ZoneReading& reading,
                                      long longitude_arc_seconds_west) {
    if (reading.time_type != atlas_time_type::local_mean_time) return std::nullopt;
    const double offset = reading.utc_offset_seconds;  // east positive
    // One second of time is 15 seconds of arc, and 4 seconds of time a minute of arc.
    const auto minutes_of_arc_west = [](double seconds_east) {
        return static_cast<int>(std::lround(-seconds_east / 4.0));
    };
    if (const auto own = zone_list_longitude(iana_zone)) {
        const double apart = offset - *own * 240.0;
        const double off_by = apart - kDaySeconds * std::round(apart / kDaySeconds);
        if (std::abs(off_by) > kOwnMeanTimeSeconds) return minutes_of_arc_west(offset);
    }
    // The place's mean time, whole days from the zone's: the date the zone kept.
    const double place = -static_cast<double>(longitude_arc_seconds_west) / 15.0;
    const double days = std::round((offset - place) / kDaySeconds);
    if (days == 0.0) return std::nullopt;
    return minutes_of_arc_west(place + days * kDaySeconds);
}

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
