#include "common/zone_rules.h"

#include <date/julian.h>
#include <date/tz.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace velmorak {

namespace {

using std::chrono::seconds;

// How far from a period with daylight saving the standard-time period is sought.
constexpr int kPeriodsSought = 20;

// The zone files mark a period of daylight time by a flag: the date library gives it as a
// `save` of one minute, and the saving itself is not in them.
bool has_saving(const date::sys_info& info) { return info.save != std::chrono::minutes{0}; }

// The first period of a zone begins, and its last ends, at the ends of the date
// library's years.
bool has_previous(const date::sys_info& info) { return info.begin > date::sys_days{date::year::min() / 1 / 1}; }
bool has_next(const date::sys_info& info) { return info.end < date::sys_days{date::year::max() / 12 / 31}; }

date::sys_info previous_period(const date::time_zone& zone, const date::sys_info& info) {
    return zone.get_info(info.begin - seconds{1});
}

date::sys_info next_period(const date::time_zone& zone, const date::sys_info& info) {
    return zone.get_info(info.end);
}

// The system's zone database and its zone lists.
constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

// ---- The zone source ----
// Beside the compiled zone files the system keeps their source (tzdata.zi): each zone
// as a list of lines, each line a standard offset with its rules, in force until the
// line's end. A period flagged as daylight time is that offset and a saving.

enum class UntilClock { wall, standard, universal };

struct SourceLine {
    seconds standard{0};
    std::optional<date::local_seconds> until;  // nothing: in force from then on
    UntilClock until_clock = UntilClock::wall;
};

std::vector<std::string_view> blank_separated(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

// "[-]h[:mm[:ss]]" as seconds.
std::optional<seconds> clock_amount(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    long long parts[3] = {0, 0, 0};
    std::size_t count = 0;
    while (true) {
        std::size_t digits = 0;
        long long value = 0;
        while (digits < text.size() && digits < 6 && text[digits] >= '0' && text[digits] <= '9')
            value = value * 10 + (text[digits++] - '0');
        if (digits == 0 || count == 3) return std::nullopt;
        parts[count++] = value;
        text.remove_prefix(digits);
        if (text.empty()) break;
        if (text[0] != ':') return std::nullopt;
        text.remove_prefix(1);
    }
    const seconds amount{parts[0] * 3600 + parts[1] * 60 + parts[2]};
    return negative ? -amount : amount;
}

// The index of the name `text` begins (case aside), or nothing.
template <std::size_t N>
std::optional<unsigned> name_index(std::string_view text, const std::string_view (&names)[N]) {
    if (text.empty()) return std::nullopt;
    for (unsigned k = 0; k < N; ++k) {
        if (text.size() > names[k].size()) continue;
        bool same = true;
        for (std::size_t c = 0; c < text.size() && same; ++c)
            same = std::tolower(static_cast<unsigned char>(text[c])) == names[k][c];
        if (same) return k;
    }
    return std::nullopt;
}

constexpr std::string_view kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                            "july",    "august",   "september", "october", "november", "december"};
constexpr std::string_view kWeekdayNames[] = {"sunday",   "monday", "tuesday", "wednesday",
                                              "thursday", "friday", "saturday"};

std::optional<int> small_number(std::string_view text) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoi(std::string(text));
}

// A line's day: "5", "lastSun", "Sun>=8" or "Sun<=25" of the month.
std::optional<date::local_days> source_day(int year, unsigned month, std::string_view text) {
    const date::year_month ym{date::year(year), date::month(month)};
    const auto weekday = [](std::string_view name) -> std::optional<date::weekday> {
        const auto k = name_index(name, kWeekdayNames);
        if (!k) return std::nullopt;
        return date::weekday(*k);
    };
    if (text.starts_with("last")) {
        const auto w = weekday(text.substr(4));
        if (!w) return std::nullopt;
        return date::local_days{ym / date::weekday_last(*w)};
    }
    for (const std::string_view relation : {">=", "<="}) {
        const auto at = text.find(relation);
        if (at == std::string_view::npos) continue;
        const auto w = weekday(text.substr(0, at));
        const auto n = small_number(text.substr(at + 2));
        if (!w || !n) return std::nullopt;
        const date::local_days from{ym / date::day(static_cast<unsigned>(*n))};
        return relation == ">=" ? from + (*w - date::weekday(from)) : from - (date::weekday(from) - *w);
    }
    const auto n = small_number(text);
    if (!n) return std::nullopt;
    return date::local_days{ym / 1} + date::days{*n - 1};
}

// A line's end, "1945 S 16 3" or "1996 Mar 31 1u": year, then month, day and time of
// day, each defaulting to the first (a time's letter says whose clock: the wall clock,
// standard time, or universal time).
bool read_until(std::span<const std::string_view> fields, SourceLine& line) {
    if (fields.empty()) return true;
    const auto year = [&]() -> std::optional<int> {
        const std::string_view y = fields[0];
        if (y.empty() || y.size() > 5 || y.find_first_not_of("0123456789-") != std::string_view::npos)
            return std::nullopt;
        return std::stoi(std::string(y));
    }();
    if (!year) return false;
    unsigned month = 1;
    if (fields.size() > 1) {
        const auto m = name_index(fields[1], kMonthNames);
        if (!m) return false;
        month = *m + 1;
    }
    auto day = source_day(*year, month, fields.size() > 2 ? fields[2] : "1");
    if (!day) return false;
    seconds time{0};
    if (fields.size() > 3) {
        std::string_view t = fields[3];
        if (!t.empty() && std::isalpha(static_cast<unsigned char>(t.back()))) {
            const char clock = t.back();
            t.remove_suffix(1);
            if (clock == 's') line.until_clock = UntilClock::standard;
            else if (clock == 'u' || clock == 'g' || clock == 'z') line.until_clock = UntilClock::universal;
            else if (clock != 'w') return false;
        }
        const auto amount = clock_amount(t);
        if (!amount) return false;
        time = *amount;
    }
    line.until = date::local_seconds{*day} + time;
    return fields.size() <= 4;
}

// One line of a zone: ("Z", name,) standard offset, rules, format, end. False for a line
// this reader does not understand.
bool read_source_line(std::span<const std::string_view> fields, SourceLine& line) {
    const auto standard = fields.empty() ? std::nullopt : clock_amount(fields[0]);
    if (!standard || fields.size() < 3 || !read_until(fields.subspan(3), line)) return false;
    line.standard = *standard;
    return true;
}

// The zone source's text, read once, when a zone is first split by it.
std::string_view zone_source_text() {
    static const std::string text = [] {
        std::ifstream in(std::filesystem::path(kZoneFolder) / "tzdata.zi", std::ios::binary);
        std::ostringstream whole;
        whole << in.rdbuf();
        return std::move(whole).str();
    }();
    return text;
}

// Where `needle` first stands in `text` from `from` on (npos when nowhere).
std::size_t find_in(std::string_view text, std::string_view needle, std::size_t from = 0) {
    if (from > text.size()) return std::string_view::npos;
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                   std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

// The zone an alias names ("L zone alias"), or the name itself.
std::string_view zone_of_alias(std::string_view text, std::string_view name) {
    const std::string end = std::string(" ") + std::string(name) + "\n";
    for (std::size_t at = find_in(text, end); at != std::string_view::npos; at = find_in(text, end, at + 1)) {
        const std::size_t line = text.rfind('\n', at) + 1;  // 0 at the text's start
        if (text.substr(line, 2) != "L ") continue;
        return text.substr(line + 2, at - line - 2);
    }
    return name;
}

// One zone's lines, from its "Z" line to the line before the next entry; nothing when the
// source lacks the zone or has a line of it this reader does not understand.
std::optional<std::vector<SourceLine>> read_zone_lines(std::string_view text, std::string_view name) {
    std::size_t at = find_in(text, std::string("\nZ ") + std::string(name) + " ");
    if (at == std::string_view::npos) return std::nullopt;
    std::vector<SourceLine> lines;
    bool first = true;  // the "Z" line, whose first two fields are the letter and the name
    for (++at; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // A zone's lines end at the next rule, alias or zone.
        if (!first && line.size() > 1 && line[1] == ' ' && (line[0] == 'Z' || line[0] == 'R' || line[0] == 'L'))
            break;
        const std::vector<std::string_view> fields = blank_separated(line);
        if (fields.empty() || fields[0].starts_with('#')) continue;
        SourceLine parsed;
        if (!read_source_line(std::span<const std::string_view>(fields).subspan(first ? 2 : 0), parsed))
            return std::nullopt;
        first = false;
        lines.push_back(parsed);
    }
    return lines;
}

// The lines of a zone in the source, after following an alias to its zone; nothing when
// the source lacks the zone or has a line this reader does not understand. Each zone is
// parsed the first time it is asked for, and only it.
const std::vector<SourceLine>* source_lines(std::string_view name) {
    static std::mutex guard;
    static std::map<std::string, std::optional<std::vector<SourceLine>>, std::less<>> parsed;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = parsed.find(name);
    if (found == parsed.end()) {
        const std::string_view text = zone_source_text();
        found = parsed.emplace(std::string(name), read_zone_lines(text, zone_of_alias(text, name))).first;
    }
    if (!found->second || found->second->empty()) return nullptr;
    return &*found->second;
}

// The universal time of a line's end. A wall-clock end is read with the clock's offset
// of a little before it (the saving then in force).
date::sys_seconds until_universal(const date::time_zone& zone, const SourceLine& line) {
    const date::sys_seconds local{line.until->time_since_epoch()};
    switch (line.until_clock) {
        case UntilClock::universal: return local;
        case UntilClock::standard: return local - line.standard;
        case UntilClock::wall: break;
    }
    return local - zone.get_info(local - line.standard - std::chrono::hours{3}).offset;
}

// An instant well inside a period: a line of the source that ends within a period
// changed nothing of it, so the period's middle tells its line.
date::sys_seconds inside(const date::sys_info& info) {
    if (!has_previous(info) && !has_next(info)) return date::sys_seconds{};
    if (!has_previous(info)) return info.end - date::days{1};
    if (!has_next(info)) return info.begin + date::days{1};
    return info.begin + (info.end - info.begin) / 2;
}

// The standard offset of the source's line in force through a period.
std::optional<seconds> line_standard(const std::vector<SourceLine>& lines, const date::time_zone& zone,
                                     const date::sys_info& info) {
    const date::sys_seconds when = inside(info);
    for (const SourceLine& line : lines)
        if (!line.until || when < until_universal(zone, line)) return line.standard;
    return std::nullopt;
}

// The largest saving the zone rules give (Antarctica's Troll keeps two hours); one the
// source gives beyond it says the source is not of the compiled files' version.
constexpr seconds kLargestSaving{3 * 3600};

// How well a standard offset explains a period of saving: 2 when it leaves a saving of
// a kind the atlas knows, 1 any saving ahead of it, 0 none.
int saving_fit(seconds saving) {
    const auto s = saving.count();
    if (s == 1800 || s == 3600 || s == 7200) return 2;
    return s > 0 ? 1 : 0;
}

// A period marked as standard time that runs ahead of the periods on both sides of it,
// both marked as daylight time and running behind their own standard time, is the
// season of a zone that marks its other season as the saving one with a negative saving
// (Ireland's winter time, Morocco's Ramadan): the standard time is theirs. Their own
// standard time is given by `standard_of` (nothing: each is taken to run behind).
template <typename StandardOf>
std::optional<seconds> behind_on_both_sides(const date::time_zone& zone, const date::sys_info& info,
                                            StandardOf standard_of) {
    if (!has_previous(info) || !has_next(info)) return std::nullopt;
    std::optional<seconds> standard;
    for (const date::sys_info& side : {previous_period(zone, info), next_period(zone, info)}) {
        if (!has_saving(side) || side.offset >= info.offset) return std::nullopt;
        const std::optional<seconds> own = standard_of(side);
        if (own && side.offset >= *own) return std::nullopt;
        standard = std::max(standard.value_or(side.offset), side.offset);
    }
    return standard;
}

// The zone rules' own split of a period, from the source: a period marked as standard
// time is standard (or the saving season of a negative saving), a period marked as
// daylight time is its line's standard offset and a saving, and one behind it is the
// standard time itself. Nothing when the zone has no source, or the source does not fit
// the compiled files.
std::optional<seconds> standard_offset_by_source(std::string_view name, const date::time_zone& zone,
                                                 const date::sys_info& info) {
    const std::vector<SourceLine>* lines = source_lines(name);
    if (!lines) return std::nullopt;
    const std::optional<seconds> standard = line_standard(*lines, zone, info);
    if (!standard) return std::nullopt;
    const seconds saving = info.offset - *standard;
    if (!has_saving(info)) {
        if (saving != seconds{0}) return std::nullopt;
        return behind_on_both_sides(zone, info, [&](const date::sys_info& side) {
                   return line_standard(*lines, zone, side);
               }).value_or(info.offset);
    }
    if (std::chrono::abs(saving) > kLargestSaving) return std::nullopt;
    return std::min(*standard, info.offset);
}

// Without the source, the split is guessed from the neighbouring periods: a period marked
// as daylight time is measured from the standard time before or after it.
seconds standard_offset_by_neighbours(const date::time_zone& zone, const date::sys_info& info) {
    if (!has_saving(info)) {
        return behind_on_both_sides(zone, info, [](const date::sys_info&) {
                   return std::optional<seconds>{};
               }).value_or(info.offset);
    }
    // A saving period ahead of its standard time; one behind it (negative saving) is
    // read as the standard time itself. The standard periods nearest before and after
    // are sought; of the two, the one that leaves a saving of a kind the atlas knows
    // (30 min, 1 h, 2 h), else one ahead of it, else the nearer in time (the earlier
    // when as near). So Samoa's first summer east of the date line (+14) is +13 with an
    // hour, not -11 with 25, and a zone that moved its standard time in summer (Lisbon
    // in 1996, Russia in 1991) keeps its saving.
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

seconds standard_offset(std::string_view name, const date::time_zone& zone, const date::sys_info& info,
                        bool use_source) {
    // A period marked as standard time is its own standard time unless it lies between
    // two periods of saving behind it (the season of a negative saving): by the source as
    // without it, so the source is read only for a period that may need splitting.
    if (!has_saving(info) && !behind_on_both_sides(zone, info, [](const date::sys_info&) {
            return std::optional<seconds>{};
        }))
        return info.offset;
    if (use_source)
        if (const auto standard = standard_offset_by_source(name, zone, info)) return *standard;
    return standard_offset_by_neighbours(zone, info);
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

ZoneReading reading_of(std::string_view name, const date::time_zone& zone, const date::sys_info& info,
                       bool use_source) {
    ZoneReading r;
    r.abbreviation = info.abbrev;
    r.utc_offset_seconds = static_cast<int>(info.offset.count());
    const auto standard = standard_offset(name, zone, info, use_source);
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
                const auto at =
                    zone_list_coordinates(std::string_view(line).substr(first_tab + 1, second_tab - first_tab - 1));
                if (at) read.emplace(name, at->second);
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

std::optional<std::pair<double, double>> zone_list_coordinates(std::string_view pair) {
    const auto sign_at = pair.find_first_of("+-", 1);
    if (sign_at == std::string_view::npos) return std::nullopt;
    // Signed degrees of `degree_digits` digits, minutes, and maybe seconds.
    const auto degrees = [](std::string_view part, std::size_t degree_digits) -> std::optional<double> {
        const std::string_view digits = part.substr(1);
        if ((digits.size() != degree_digits + 2 && digits.size() != degree_digits + 4) ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const auto number = [&](std::size_t at, std::size_t count) {
            return std::stoi(std::string(digits.substr(at, count)));
        };
        double value = number(0, degree_digits) + number(degree_digits, 2) / 60.0;
        if (digits.size() == degree_digits + 4) value += number(degree_digits + 2, 2) / 3600.0;
        return part[0] == '-' ? -value : value;
    };
    const auto latitude = degrees(pair.substr(0, sign_at), 2);
    const auto longitude = degrees(pair.substr(sign_at), 3);
    if (!latitude || !longitude) return std::nullopt;
    return std::pair{*latitude, *longitude};
}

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

ZoneReading read_zone(std::string_view iana_zone, const LocalClock& clock, ZoneRead how) {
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
    const bool repeated = info.result == date::local_info::ambiguous;
    result = reading_of(iana_zone, *zone, repeated && how.later ? info.second : info.first, how.zone_source);
    if (info.result == date::local_info::nonexistent) result.status = ZoneReadingStatus::skipped;
    if (repeated) {
        result.status = ZoneReadingStatus::repeated;
        result.repeated_seconds = static_cast<int>((info.first.offset - info.second.offset).count());
    }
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
