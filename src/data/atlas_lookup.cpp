/*
 * Turns a place and a local date and time into the texts an entry window's boxes take, and words
 * what clock was in force there. hand_event_to_atlas checks the boxes and fills an AtlasControl;
 * AtlasLookup then searches, puts a chosen place's names, coordinates and zone into that same
 * control and reads the zone at its date and time. update_event and update_place turn the control
 * into box texts, refusing while Latitude holds the no-place mark. Writes are kept in a list whose
 * order matters, because apply_entry_writes replays them one by one and a written zone triggers a
 * further rule.
 */
#include "data/atlas_lookup.h"

#include "common/field_validators.h"
#include "core/plain_text.h"
#include "common/time_zones.h"
#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace velmorak {

namespace {

using C = EntryControl;

// The whole number of a text its box accepted (digits with at most a leading minus
// sign), held within the int range; a digit string too long for any number is held
// at the range's end, never raised.
long whole_value(std::string_view text) {
    double v = 0.0;
    try {
        // Both steps stay in double, so a text far beyond the int range is still only a large
        // number here and can be clamped below.
        v = round_half_even(val(text));
    } catch (const RuntimeError&) {
        // A text that val refuses with a RuntimeError is placed by its sign alone: a leading minus
        // gives the lowest int, anything else the highest.
        v = !text.empty() && text[0] == '-' ? INT_MIN : INT_MAX;
    }
    // The clamp has to come before the cast: converting a double that long cannot hold is
    // undefined behaviour.
    return static_cast<long>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Where long is wider than int, a plain cast could wrap a huge year into an ordinary one; clamping
// keeps it at the end of the range.
int as_int(long v) { return static_cast<int>(std::clamp(v, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX))); }

// The date and clock time the control reads the zone for.
LocalClock clock_of(const AtlasControl& c) {
    // The control keeps its fields as long, while the clock takes int, so each number is narrowed
    // through as_int.
    return {as_int(c.Year), as_int(c.Month), as_int(c.Day), as_int(c.Hour), as_int(c.Minute), as_int(c.Second),
            c.julian};
}

// Only shows the message. The caller still has to return by itself.
void refuse(Messages& messages, const char* title, const char* text) {
    messages.show(title, text, MessageIcon::None, MessageButtons::Ok);
}

// "9°11′ W" from minutes of arc west (east negative).
std::string meridian_text(long long minutes_west) {
    // The sign is taken off for the division and comes back as the side letter, with 0 counted as
    // W. So 545 gives 9°05′ W and -2700 gives 45°00′ E.
    const long long m = std::llabs(minutes_west);
    const std::string minutes = std::to_string(m % 60);
    return std::to_string(m / 60) + "°" + (minutes.size() < 2 ? "0" : "") + minutes + "′ " +
           (minutes_west >= 0 ? "W" : "E");
}

// The place's own longitude to the minute of arc.
std::string longitude_text(const AtlasControl& c) { return meridian_text(std::lround(c.Longitude / 60.0)); }

// Day, month, year with no leading zeros, such as 5/3/1890.
std::string date_text(const AtlasControl& c) {
    return std::to_string(c.Day) + "/" + std::to_string(c.Month) + "/" + std::to_string(c.Year);
}

// Whose mean time a local-mean-time reading is.
enum class MeanTime {
    own,         // the place's, on its longitude ("L")
    other_date,  // the place's, on the date of the other side of the date line
    borrowed,    // another place's, that the zone kept
};

// 21600 minutes, the distance between two ways of naming one meridian: 170° W is 10200, and the
// same line counted eastward is 190° E, or -11400.
constexpr long long kFullCircle = 360 * 60;  // minutes of arc

MeanTime mean_time_of(const AtlasControl& c, std::optional<int> meridian) {
    if (!meridian) return MeanTime::own;
    // Longitude is in seconds of arc and the meridian in minutes, hence the division by 60. A
    // place at 170° W with meridian -11400 gives -11400 - 10200 = -21600, exactly a full circle,
    // so it is the place's own mean time on the other date.
    const long long apart = *meridian - std::llround(c.Longitude / 60.0);
    // One minute of slack allows for the two values having been rounded to the minute separately.
    // Any other distance counts as borrowed.
    return std::llabs(std::llabs(apart) - kFullCircle) <= 1 ? MeanTime::other_date : MeanTime::borrowed;
}

// The side of the date line whose date a meridian beyond 180 degrees keeps.
std::string date_line_side(int meridian) {
    // Meridians are positive to the west, so a negative one beyond 180 degrees, such as -11400
    // (190° E), was reached by counting east and keeps the Asian date.
    return meridian < 0 ? "the Asian side of the date line (a day ahead of the American side)"
                        : "the American side of the date line (a day behind the Asian side)";
}

// A local-mean-time reading: whose mean time it is.
std::string mean_time_text(const AtlasControl& c, std::optional<int> meridian) {
    switch (mean_time_of(c, meridian)) {
        case MeanTime::own: return "local mean time of the place's own longitude, " + longitude_text(c);
        case MeanTime::other_date:
            // Reading *meridian is valid here and in the borrowed case, since mean_time_of answers
            // own whenever there is no meridian.
            return "the place's local mean time on the date of " + date_line_side(*meridian) + ", which " +
                   c.time_zone + " kept";
        case MeanTime::borrowed:
            return "the mean time of " + meridian_text(*meridian) + ", which " + c.time_zone +
                   " kept: the zone's mean time, not the place's own";
    }
    return "";
}

// The kind of a reading, as the atlas tells it.
std::string kind_text(const ZoneReading& r) {
    namespace tt = atlas_time_type;
    switch (r.time_type) {
        case tt::daylight: return "daylight saving time (1 hour)";
        case tt::war_time: return "war time (1 hour)";
        case tt::two_hours: return "double summer time (2 hours)";
        case tt::half_hour: return "daylight saving time (30 minutes)";
        // A reading that is none of the kinds above but still has a saving in it is not called
        // standard time.
        default: return r.saving_seconds != 0 ? "zone time" : "standard time";
    }
}

// A reading: "LMT, local mean time of ..." or "MSK, standard time; standard meridian 45°00′ E".
std::string reading_text(const AtlasControl& c, const ZoneReading& r, std::optional<int> meridian) {
    // Local mean time has no standard meridian to name, so it is worded by whose mean time it is.
    // For other kinds the meridian argument is not used.
    if (r.time_type == atlas_time_type::local_mean_time) return r.abbreviation + ", " + mean_time_text(c, meridian);
    return r.abbreviation + ", " + kind_text(r) + "; standard meridian " + meridian_text(r.zone_offset);
}

// What UPDATE EVENT writes for a reading: time mode "L", time zone "BGT", or meridian
// 9°11′ W with daylight saving "0".
std::string written_text(const ZoneReading& r, std::optional<int> meridian) {
    // The wording is built from the writes themselves rather than worked out again from the
    // reading, so what the user is told cannot drift from what atlas_zone_writes produces.
    std::string mode, zone, side, degrees, minutes, saving;
    for (const EntryWrite& w : atlas_zone_writes(r.zone_offset, r.time_type, meridian)) {
        switch (w.control) {
            case C::inp_lz: mode = w.text; break;
            case C::inp_time_zone: zone = w.text; break;
            case C::inp_med_ew: side = w.text; break;
            case C::inp_med_deg: degrees = w.text; break;
            case C::inp_med_min: minutes = w.text; break;
            case C::inp_dst: saving = w.text; break;
            default: break;
        }
    }
    if (mode == "L") return "time mode \"L\"";
    if (mode == "Z") return "time zone \"" + zone + "\"";
    // The padding is for the sentence only; the minutes box itself is given "5", not "05".
    if (minutes.size() < 2) minutes.insert(0, "0");
    // An empty saving means that no daylight-saving write was in the list, so none is mentioned.
    return "meridian " + degrees + "°" + minutes + "′ " + side + (saving.empty() ? "" : ", daylight saving \"" + saving + "\"");
}

// Clocks put back by half a day or more: only a zone moving from the Asian side's date
// of the date line to the American side's does so, and then the whole day came twice.
constexpr int kDayTwiceSeconds = 12 * 3600;

bool day_came_twice(const ZoneReading& r) {
    // An ordinary autumn change repeats 3600 seconds and stays well below the limit of 43200.
    return r.status == ZoneReadingStatus::repeated && r.repeated_seconds >= kDayTwiceSeconds;
}

// The later reading of a day that came twice, and its meridian of mean time.
std::pair<ZoneReading, std::optional<int>> later_reading(const AtlasControl& c) {
    // Reads the same zone and clock time again, asking for the later of the two readings. The
    // control keeps its first reading.
    ZoneRead later;
    later.later = true;
    ZoneReading second = read_zone(c.time_zone, clock_of(c), later);
    // Must be worked out before the return, which moves the reading away.
    const std::optional<int> meridian = mean_time_meridian(c.time_zone, second, c.Longitude);
    return {std::move(second), meridian};
}

}  // namespace

std::string atlas_time_in_force_text(const AtlasControl& c) {
    const ZoneReading& r = c.reading;
    // Tested before the reading, because a search that finds nothing marks only the latitude and
    // leaves the previous place's reading in the control.
    if (c.Latitude == kAtlasNoPlace) return "No place chosen.";
    switch (r.status) {
        case ZoneReadingStatus::no_zone: return "No time zone is known for this place.";
        case ZoneReadingStatus::unknown_zone: return "Time zone " + c.time_zone + " is not on this computer.";
        case ZoneReadingStatus::skipped: return "This clock time never happened there (clocks went forward).";
        default: break;
    }
    std::string text = "Time in force: " + reading_text(c, r, c.mean_time_meridian);
    if (r.time_type == atlas_time_type::local_mean_time) text += "; written as " + written_text(r, c.mean_time_meridian);
    // Must come before the plain repeated test below: a day that came twice also has the status
    // repeated and would otherwise get the shorter remark.
    if (day_came_twice(r)) {
        const auto [second, meridian] = later_reading(c);
        text += ". The whole day " + date_text(c) + " came twice there, as " + c.time_zone +
                " moved across the date line: the first is taken; the second is " + reading_text(c, second, meridian) +
                ", written as " + written_text(second, meridian);
    } else if (r.status == ZoneReadingStatus::repeated) {
        text += " (this clock time came twice; the earlier is taken)";
    }
    return text + ".";
}

std::string atlas_reading_note(const AtlasControl& c) {
    // Ordinary readings take the zone rules' own message, which may be empty; update_event shows
    // no box for an empty note.
    if (!day_came_twice(c.reading)) return zone_reading_message(c.reading, c.time_zone, clock_of(c));
    const auto [second, meridian] = later_reading(c);
    return c.time_zone + " moved across the date line from the Asian side's date to the American side's: the whole day " +
           date_text(c) + " came twice there. The first is written: " + reading_text(c, c.reading, c.mean_time_meridian) +
           ", " + written_text(c.reading, c.mean_time_meridian) + ". If the event was on the second " + date_text(c) +
           ", it was " + reading_text(c, second, meridian) + ": write " + written_text(second, meridian) + " by hand.";
}

std::string atlas_place_text(const AtlasControl& control) {
    std::string text = control.City;
    if (!control.County.empty()) text += ", " + control.County;
    if (!control.State.empty()) text += ", " + control.State;
    return first_characters(text, 40);
}

ArcSplit split_arc_seconds(long value, std::string_view positive, std::string_view negative) {
    ArcSplit split;
    // Zero goes to the positive side, so the equator reads N and Greenwich W.
    split.side = std::string(value >= 0 ? positive : negative);
    // The size as an unsigned number: the most negative value has no negative in long.
    const unsigned long l = value >= 0 ? static_cast<unsigned long>(value) : 0UL - static_cast<unsigned long>(value);
    // Two divisions by 60 peel off seconds, then minutes. For 12345: m is 205 with 45 seconds
    // left, d is 3 with 25 minutes left, giving 3° 25′ 45″.
    const unsigned long m = l / 60;
    split.seconds = std::to_string(l - 60 * m);
    const unsigned long d = m / 60;
    split.minutes = std::to_string(m - 60 * d);
    split.degrees = std::to_string(d);
    return split;
}

std::vector<EntryWrite> atlas_zone_writes(int zone_offset, int time_type, std::optional<int> mean_time_meridian) {
    namespace tt = atlas_time_type;
    // Remembered in a flag because time_type is overwritten just below. Without it the changed
    // values would look like plain standard time, and the table could turn them into a "Z" zone.
    const bool mean_time = time_type == tt::local_mean_time && mean_time_meridian.has_value();
    if (mean_time) {
        // The kept meridian stands in for the offset, and the standard kind makes the saving "0".
        // The lambda captures by reference and so sees both changes: -11400 gives "M", "E",
        // minutes "0", degrees "190", saving "0".
        zone_offset = *mean_time_meridian;
        time_type = tt::standard;
    }
    const auto meridian_fallback = [&] {
        std::vector<EntryWrite> writes = {{C::inp_lz, "M"}};
        // In a wider type: the most negative int has no negative in int.
        const long long z = std::llabs(static_cast<long long>(zone_offset));
        writes.push_back({C::inp_med_ew, zone_offset >= 0 ? "W" : "E"});
        const long long degrees = z / 60;
        writes.push_back({C::inp_med_min, std::to_string(z - 60 * degrees)});
        writes.push_back({C::inp_med_deg, std::to_string(degrees)});
        switch (time_type) {
            case tt::standard: writes.push_back({C::inp_dst, "0"}); break;
            case tt::daylight:
            case tt::war_time: writes.push_back({C::inp_dst, "1"}); break;
            case tt::two_hours: writes.push_back({C::inp_dst, "2"}); break;
            case tt::half_hour: writes.push_back({C::inp_dst, ".5"}); break;
            default: break;  // any other kind leaves the saving as it is
        }
        return writes;
    };
    // These kinds skip the table even when their offset is listed, since its entries offer only a
    // standard, a daylight and a war-time name.
    if (time_type == tt::two_hours || time_type == tt::half_hour || mean_time) return meridian_fallback();
    // "L" goes alone: the zone and meridian boxes get no text from here.
    if (time_type == tt::local_mean_time) return {{C::inp_lz, "L"}};
    for (const TimeZoneEntry& zone : time_zone_table) {
        // The table holds hours and the offset is in minutes of arc, 900 to the hour: 5 hours west
        // is 4500. Rounding makes the float product comparable with the whole number, and the
        // first entry that matches is used.
        if (std::lround(zone.hours_west * 900.0f) != zone_offset) continue;
        switch (time_type) {
            // "Z" has to come before the zone name, because the rule that fills the meridian boxes
            // from a written zone works only while the time mode is already "Z".
            case tt::standard: return {{C::inp_lz, "Z"}, {C::inp_time_zone, std::string(zone.standard)}};
            case tt::daylight: return {{C::inp_lz, "Z"}, {C::inp_time_zone, std::string(zone.daylight)}};
            case tt::war_time: return {{C::inp_lz, "Z"}, {C::inp_time_zone, std::string(zone.war_time)}};
            default: return {};
        }
    }
    return meridian_fallback();
}

void apply_entry_writes(EntryWindowModel& model, const std::vector<EntryWrite>& writes,
                        const EntryRuleOptions& options, Messages& messages) {
    for (const EntryWrite& write : writes) {
        model.set_text(write.control, write.text);
        // Runs straight after its own write, before the next one, so a later write to the same
        // boxes would replace what the rule filled in.
        if (write.control == C::inp_time_zone) time_zone_written(model, options, messages);
    }
}

// An empty result means that the checks passed, not that they failed; a value names the box to put
// right. City is set before the checks, so it changes even when a box is then refused.
std::optional<EntryControl> hand_event_to_atlas(const EntryWindowModel& model, bool twelve_hour_clock,
                                                bool time_input_secs, AtlasControl& control,
                                                Messages& messages) {
    std::string search = trim_blanks(model.text(C::inp_place));
    // With fewer than two characters the control keeps the City it had. Otherwise only the part
    // before the first comma is searched, so "Paris, France" looks for "Paris".
    if (character_count(search) > 1) {
        if (const auto comma = search.find(','); comma != std::string::npos) search = trim_blanks(search.substr(0, comma));
        control.City = search;
    }
    // Only an exact "J" selects the Julian calendar.
    control.julian = model.text(C::INP_GJ) == "J";
    // Each box's own rule first, in the order of the boxes: a blank (or, for the day and
    // month, zero) box says so, a text its box refuses gives the rule's message, and only
    // a text the box accepts is read as a number.
    std::optional<EntryControl> refused;
    // Shared check for the number boxes. On failure it has already shown the message and set
    // refused, so callers only need to return refused.
    const auto box = [&](C box_control, const FieldRule& rule, const char* title, const char* blank_text,
                         bool zero_is_blank) -> std::optional<long> {
        const std::string& text = model.text(box_control);
        // Numeric with no digit from 1 to 9, so "0" and "00" both count as zero. This matters for
        // the day and month; a year, hour, minute or second of 0 goes on to its rule.
        const bool zero = numeric_text(text) && text.find_first_of("123456789") == std::string::npos;
        if (trim_blanks(text).empty() || (zero_is_blank && zero)) {
            // The blank test comes before the rule, so that an empty box gets its own message
            // rather than the rule's.
            refuse(messages, title, blank_text);
        } else if (!field_accepts(rule, text)) {
            const std::string message = rule.message.empty() ? "Invalid entry - Must be a whole number"
                                                             : std::string(rule.message);
            refuse(messages, title, message.c_str());
        } else {
            return whole_value(text);
        }
        // Reached by both refusals; an accepted text has returned above.
        refused = box_control;
        return std::nullopt;
    };
    const auto day = box(C::INP_DAY, field_rule::day, "ERROR IN DAY ENTRY", "Day cannot be blank or zero", true);
    // Stops at the first refused box, so the user meets one message at a time and later boxes are
    // not looked at.
    if (!day) return refused;
    control.Day = *day;
    const auto month =
        box(C::INP_MONTH, field_rule::month, "ERROR IN MONTH ENTRY", "Month cannot be blank or zero", true);
    if (!month) return refused;
    control.Month = *month;
    const auto year = box(C::INP_YEAR, field_rule::number, "ERROR IN YEAR ENTRY", "Year cannot be blank", false);
    if (!year) return refused;
    control.Year = *year;
    // The accepted hours depend on the clock setting, so the rule is picked at run time.
    const auto hours =
        box(C::inp_hours, hours_rule(twelve_hour_clock), "ERROR IN HOURS ENTRY", "Hours cannot be blank", false);
    if (!hours) return refused;
    if (twelve_hour_clock) {
        const std::string& am_pm = model.text(C::inp_am_pm);
        // 12 am is midnight and 12 pm noon.
        if (am_pm == "am") {
            // The remainder turns 12 into 0 and leaves 1 to 11 alone: 12 am becomes 0, 12 pm
            // becomes 12 and 3 pm becomes 15. The control is on the 24-hour clock from here on.
            control.Hour = *hours % 12;
        } else if (am_pm == "pm") {
            control.Hour = *hours % 12 + 12;
        } else {
            // Reached for anything but exactly "am" or "pm", capitals and blanks included. The box
            // holds no number, so it is checked here instead of through the shared lambda.
            refuse(messages, "ERROR IN am/pm ENTRY", "am/pm entry invalid");
            return C::inp_am_pm;
        }
    } else {
        control.Hour = *hours;
    }
    const auto minutes =
        box(C::inp_mins, field_rule::minutes, "ERROR IN MINUTES ENTRY", "Minutes cannot be blank", false);
    if (!minutes) return refused;
    control.Minute = *minutes;
    control.UseSeconds = time_input_secs;
    if (time_input_secs) {
        const auto seconds =
            box(C::inp_secs, field_rule::minutes, "ERROR IN SECONDS ENTRY", "Seconds cannot be blank", false);
        if (!seconds) return refused;
        control.Second = *seconds;
    }
    return std::nullopt;
}

// ---- The atlas window ----

void AtlasLookup::begin() {
    // The control's City must be filled in before this call, as it becomes the search text.
    search_text = control.City;
    // Filters left from an earlier look-up would narrow the new one, so both are cleared before
    // searching.
    country = Atlas::kAny;
    region = Atlas::kAny;
    search();
}

void AtlasLookup::search() {
    matches = atlas_.search(trim_blanks(search_text), country, region);
    // Both pointers are optional; without either one the search runs the same but tells nothing.
    if (faults_ && messages_) faults_->tell(*messages_, kAtlasPlacesLeftOut);
    // The old row number pointed into the previous list and means nothing in the new one.
    chosen.reset();
    if (matches.empty()) {
        // Only the latitude marks the lack of a place. Names, longitude, zone and reading keep
        // their old values, so code that uses them has to test the latitude first.
        control.Latitude = kAtlasNoPlace;
        return;
    }
    choose(0);
}

void AtlasLookup::choose_country(std::uint32_t country_index) {
    country = country_index;
    // A region index chosen under the previous country would not fit the new one, so the region
    // filter is dropped before the search.
    region = Atlas::kAny;
    search();
}

void AtlasLookup::choose_region(std::uint32_t region_index) {
    // The country filter stays, so the two narrow the list together.
    region = region_index;
    search();
}

void AtlasLookup::choose(std::size_t row) {
    // A row outside the list is ignored and the present choice stands.
    if (row >= matches.size()) return;
    chosen = row;
    const std::uint32_t p = matches[row];
    const AtlasPlace& place = atlas_.place(p);
    // Replaces the search name the control came in with. search_text is left alone, so the box
    // still shows what was typed.
    control.City = std::string(atlas_.name(p));
    control.County = std::string(atlas_.region_name(p));
    control.State = std::string(atlas_.country_name(p));
    control.Latitude = place.latitude;
    control.Longitude = place.longitude;
    control.time_zone = std::string(atlas_.zone_name(p));
    // Has to be last: the reading needs the zone and the longitude set just above.
    read_zone_now();
}

std::string AtlasLookup::row_text(std::size_t row) const {
    // Unlike choose, a row outside the list raises std::out_of_range here.
    const std::uint32_t p = matches.at(row);
    std::string text(atlas_.name(p));
    // Empty parts are left out together with their comma.
    if (!atlas_.region_name(p).empty()) text += ", " + std::string(atlas_.region_name(p));
    if (!atlas_.country_name(p).empty()) text += ", " + std::string(atlas_.country_name(p));
    return text;
}

void AtlasLookup::read_zone_now() {
    // With no chosen row the control keeps its last reading.
    if (!chosen) return;
    control.reading = read_zone(control.time_zone, clock_of(control));
    // Copies of the reading that update_event passes to atlas_zone_writes; they are renewed here
    // with it so that they stay in step.
    control.TimeType = control.reading.time_type;
    control.ZoneOffset = control.reading.zone_offset;
    // Needs the fresh reading, so it follows it. A result of nullopt lets local mean time be
    // written as "L".
    control.mean_time_meridian = mean_time_meridian(control.time_zone, control.reading, control.Longitude);
}

bool AtlasLookup::refuse_without_place(Messages& messages) const {
    // The mark cannot be mistaken for a real latitude: 90 degrees is 324000 seconds of arc, far
    // below 2000000.
    if (control.Latitude != kAtlasNoPlace) return false;
    refuse(messages, kAtlasErrorTitle, kAtlasNoPlaceText);
    return true;
}

AtlasOutcome AtlasLookup::update_event(bool twelve_hour_clock, Messages& messages) {
    AtlasOutcome outcome;
    if (refuse_without_place(messages)) {
        outcome.focus_atlas = true;
        return outcome;
    }
    // The date or time in the control may have changed since the place was chosen, so the zone is
    // read again before anything is written.
    read_zone_now();
    const std::string note = atlas_reading_note(control);
    // A clock time that never happened has no zone to write. The look-up stops here with no writes
    // and the atlas stays open for another time.
    if (control.reading.status == ZoneReadingStatus::skipped) {
        messages.show(kAtlasCaption, note, MessageIcon::Exclamation, MessageButtons::Ok);
        outcome.focus_atlas = true;
        return outcome;
    }

    // Only gathers the texts. The entry window changes when the caller applies them in this order.
    auto& w = outcome.writes;
    w.push_back({C::inp_place, atlas_place_text(control)});
    const ArcSplit latitude = split_arc_seconds(control.Latitude, "N", "S");
    w.insert(w.end(), {{C::inp_lat_ns, latitude.side}, {C::inp_lat_sec, latitude.seconds},
                       {C::inp_lat_min, latitude.minutes}, {C::inp_lat_deg, latitude.degrees}});
    // West is the positive side for longitudes, so the letters are passed as "W", "E".
    const ArcSplit longitude = split_arc_seconds(control.Longitude, "W", "E");
    w.insert(w.end(), {{C::inp_long_ew, longitude.side}, {C::inp_long_sec, longitude.seconds},
                       {C::inp_long_min, longitude.minutes}, {C::inp_long_deg, longitude.degrees}});
    w.insert(w.end(), {{C::INP_DAY, std::to_string(control.Day)},
                       {C::INP_MONTH, std::to_string(control.Month)},
                       {C::INP_YEAR, std::to_string(control.Year)}});
    std::string hour = std::to_string(control.Hour);
    if (twelve_hour_clock) {
        // The hour as the options' clock writes it: midnight 0 am, noon 0 pm.
        const HalfDayHour half = half_day_hour(control.Hour);
        w.push_back({C::inp_am_pm, half.am_pm});
        hour = half.hours;
    }
    w.insert(w.end(), {{C::inp_hours, hour},
                       {C::inp_mins, std::to_string(control.Minute)},
                       {C::inp_secs, std::to_string(control.Second)}});
    const ZoneReadingStatus status = control.reading.status;
    // With no zone or an unknown one, the place, coordinates, date and time are still written and
    // the zone boxes get no text. A repeated time is written by its first reading.
    if (status == ZoneReadingStatus::ok || status == ZoneReadingStatus::repeated) {
        const auto zone = atlas_zone_writes(control.ZoneOffset, control.TimeType, control.mean_time_meridian);
        w.insert(w.end(), zone.begin(), zone.end());
    }
    // Here the note only informs and the writes stand, unlike the skipped time above, which ends
    // the look-up.
    if (!note.empty()) messages.show(kAtlasCaption, note, MessageIcon::Information, MessageButtons::Ok);
    outcome.hide_window = true;
    outcome.focus = C::inp_source;
    return outcome;
}

PlaceAnswer AtlasLookup::update_place(double target, Messages& messages) {
    PlaceAnswer answer;
    // The untouched answer has deliver unset by this function, and the refusal has already shown
    // its message.
    if (refuse_without_place(messages)) return answer;
    // The target is a double but is compared exactly, so only these three constants get an answer.
    // For others the return comes before hide_window is set.
    if (target != place_target::epoch_options && target != place_target::predictive_print &&
        target != place_target::ab_events) {
        return answer;
    }
    answer.hide_window = true;
    answer.target = target;
    answer.deliver = true;
    answer.place = atlas_place_text(control);
    const ArcSplit latitude = split_arc_seconds(control.Latitude, "N", "S");
    const ArcSplit longitude = split_arc_seconds(control.Longitude, "W", "E");
    // The order is by position: degrees, side, minutes, seconds, first for latitude and then for
    // longitude. It differs from the order of ArcSplit's own fields, so the struct cannot simply
    // be copied across.
    answer.coordinates = {latitude.degrees,  latitude.side,  latitude.minutes,  latitude.seconds,
                          longitude.degrees, longitude.side, longitude.minutes, longitude.seconds};
    answer.focus = PlaceAnswerFocus::after_copy;
    return answer;
}

}  // namespace velmorak
