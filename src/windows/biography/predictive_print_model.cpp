/*
 * Holds the entries of the predictive print as texts keyed by control name and turns them into
 * chart slots. load gives the defaults, activate fits them to the program options,
 * check_predictive_field tests and corrects a box as it is left, and check_predictive_input
 * collects the faults of the whole. build_predictive_slots writes slots 8 to 11 without testing
 * anything itself, so the check has to come before it; predictive_moment_text reads slot 9, so it
 * has to come after.
 */
#include "windows/biography/predictive_print_model.h"

#include "common/calendar_text.h"
#include "common/event_time.h"
#include "common/field_validators.h"
#include "common/slot_columns.h"
#include "common/time_zones.h"
#include "core/date_text.h"
#include "core/messages.h"
#include "core/time_calendar.h"

#include <algorithm>
#include <cctype>

namespace velmorak {

namespace {

const char* const kTextBoxes[] = {"start_day", "start_month", "start_year", "start_hour", "start_min",
                                  "start_sec", "start_am_pm", "transit_place", "lat_deg", "lat_ns",
                                  "lat_min",   "lat_sec",     "long_deg",    "long_ew", "long_min",
                                  "long_sec",  "time_zone"};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

void PredictivePrintModel::load(bool option_clock_format) {
    texts.clear();
    for (const char* name : kTextBoxes) texts[name] = "";
    for (const char* name : {"start_hour", "start_min", "start_sec", "lat_deg", "lat_min", "lat_sec", "long_deg",
                             "long_min", "long_sec"})
        texts[name] = "0";
    texts["lat_ns"] = "N";
    texts["long_ew"] = "W";
    if (option_clock_format) texts["start_am_pm"] = "am";
    texts["time_zone"] = kBiographyTimeZoneDefault;
    choices = PredictiveChoices{};
    same_location = false;
}

// Unknown names give a shared empty string instead of adding an entry, which keeps the method
// const. The reference points into the map and ends with load(), which clears it.
const std::string& PredictivePrintModel::text(std::string_view name) const {
    static const std::string empty;
    const auto found = texts.find(name);
    return found == texts.end() ? empty : found->second;
}

PredictiveLayout PredictivePrintModel::activate(const PredictiveOptionsRead& o, bool has_epoch) {
    PredictiveLayout layout;
    layout.day_first = o.option_date_format;
    layout.label_dmy = o.option_date_format ? "Day  Month Year" : "Month Day  Year";
    layout.seconds_shown = o.option_time_input_secs;
    layout.label_hms = o.option_time_input_secs ? "Hour Mins Secs" : "Hour Mins";
    // The user cannot correct a hidden box, so its text is set to "0": a blank would fail the
    // whole-window check, and an earlier figure would still go into slot 9.
    if (!o.option_time_input_secs) texts["start_sec"] = "0";
    layout.am_pm_shown = o.option_clock_format;
    layout.biography_shown = has_epoch;
    layout.place_seconds_shown = o.option_lat_long_secs;
    layout.label_dms = o.option_lat_long_secs ? "Degs       Min Sec" : "Degs        Min";
    if (!o.option_lat_long_secs) {
        texts["lat_sec"] = "0";
        texts["long_sec"] = "0";
    }
    return layout;
}

std::vector<std::string> check_predictive_input(const PredictivePrintModel& m, std::string_view calendar,
                                                bool has_epoch) {
    // One collector serves add and check_typed_date, so the date's lines fall between those of the
    // zone and of the clock.
    BiographyDateCheck check;
    auto add = [&check](std::string line) {
        check.errors.push_back(std::move(line));
        check.ok = false;
    };
    float hours = 0.0f;
    bool valid = false;
    trigraph_hours(m.text("time_zone"), hours, valid);
    if (!valid) add("TIME ZONE ENTRY INVALID - Only the preset values can be used");
    check_typed_date(m.text("start_day"), m.text("start_month"), m.text("start_year"), "START",
                     std::string(13, ' '), calendar, check);
    if (blank(m.text("start_hour"))) add("HOURS - Cannot be left blank or with only spaces");
    if (blank(m.text("start_min"))) add("MINUTES - Cannot be left blank or with only spaces");
    if (blank(m.text("start_sec"))) add("SECONDS - Cannot be left blank or with only spaces");
    // Despite its name the flag is set when the transit chart has a place of its own; while it is
    // false the place texts are neither tested nor written into a slot.
    if (m.same_location) {
        auto value = [&m](const char* name) { return field_number(m.text(name)); };
        if (blank(m.text("transit_place"))) add("PLACE - Cannot be left blank or with only spaces");
        if (blank(m.text("lat_deg"))) add("DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90");
        if (m.text("lat_ns") != "N" && m.text("lat_ns") != "S")
            add("LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries");
        if (blank(m.text("lat_min"))) add("MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59");
        if (blank(m.text("lat_sec"))) add("SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59");
        // Parts within their own ranges can still exceed the limit together: 90, 0 and 1 sum to
        // 90.00028.
        if (value("lat_deg") + value("lat_min") / 60.0 + value("lat_sec") / 3600.0 > 90.0)
            add("LATITUDE - Cannot exceed 90 degrees");
        if (blank(m.text("long_deg")))
            add("DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 180");
        if (m.text("long_ew") != "E" && m.text("long_ew") != "W")
            add("LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries");
        if (blank(m.text("long_min")))
            add("MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59");
        if (blank(m.text("long_sec")))
            add("SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59");
        if (value("long_deg") + value("long_min") / 60.0 + value("long_sec") / 3600.0 > 180.0)
            add("LONGITUDE - Cannot exceed 180 degrees");
    }
    // A print that would hold no chart is no print.
    if (predictive_pages(m.choices, has_epoch).empty()) add("NO CHARTS SELECTED - Tick a world view and a chart");
    return check.errors;
}

bool check_predictive_field(std::string_view name, std::string& text, bool twelve_hour_clock, Messages& messages) {
    if (name == "start_day") return check_day_field(text, true, messages);
    if (name == "start_month") return check_month_field(text, true, messages);
    if (name == "start_year") return check_not_blank_field(text, true, messages);
    if (name == "start_hour") {
        // The typed hour is tested before 12 is rewritten. Together with build_predictive_slots
        // this gives 12 am as 0 and 12 pm as 0 + 12 = 12.
        const bool refused = check_hours_field(text, true, twelve_hour_clock, messages);
        // On the 12-hour clock 12 o'clock is written as 0.
        if (twelve_hour_clock && field_number(text) == 12) text = "0";
        return refused;
    }
    if (name == "lat_deg") return check_latitude_degrees_field(text, true, messages);
    if (name == "long_deg") return check_longitude_degrees_field(text, true, messages);
    if (name == "lat_ns" || name == "long_ew") {
        // Upper case comes first, so that 'n' passes as 'N'. The unsigned char parameter matters:
        // toupper is undefined for negative values, which a plain char can hold for letters beyond
        // ASCII.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return name == "lat_ns" ? check_north_south_field(text, true, messages)
                                : check_east_west_field(text, true, messages);
    }
    if (name == "start_am_pm") {
        // Compared on a copy, so a refused text stays as typed, while an accepted "PM" is stored
        // as "pm", the exact form build_predictive_slots compares with. An empty text is refused.
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower != "am" && lower != "pm") {
            messages.show("", "Only 'am' or 'pm' are valid", MessageIcon::None, MessageButtons::Ok);
            return true;
        }
        text = lower;
        return false;
    }
    if (name == "transit_place") return false;
    // The minutes and seconds boxes of the time and of the place end here, as does a name not
    // listed above.
    return check_minutes_field(text, true, messages);
}

void build_predictive_slots(ChartSlots& slots, const PredictivePrintModel& m, bool twelve_hour_clock) {
    namespace c = slot_column;
    const auto& active = slots.columns(slots.active_slot);
    // Column 0 is left alone. Slot 8 stays the plain copy of the event, while slot 9 is changed
    // below and then copied to 10 and 11, so the moment has to be complete before that second
    // copy.
    for (const int slot : {8, 9})
        for (int k = 1; k < ChartSlots::kColumnCount; ++k) slots.at(k, slot) = active[static_cast<std::size_t>(k)];
    auto& s = slots.columns(9);
    s[c::F_Event] = "Lifetime";
    s[c::F_day] = m.text("start_day");
    s[c::F_month] = m.text("start_month");
    s[c::F_year] = m.text("start_year");
    s[c::F_hours] = m.text("start_hour");
    // 3 pm becomes 15. The sum counts on check_predictive_field having turned 12 into 0.
    if (twelve_hour_clock && m.text("start_am_pm") == "pm")
        s[c::F_hours] = std::to_string(static_cast<long long>(field_number(m.text("start_hour"))) + 12);
    s[c::F_mins] = m.text("start_min");
    s[c::F_secs] = m.text("start_sec");
    s[c::F_msecs] = "0";
    // The event's own zone must not remain in the copy: trigraph, side, meridian degrees and
    // minutes are replaced together, or the chosen time would be read in the wrong zone.
    const ZoneText zone = parse_zone_text(m.text("time_zone"));
    s[c::F_time_zone] = zone.trigraph;
    s[c::F_lz] = "Z";
    s[c::F_med_deg] = std::to_string(zone.meridian_degrees);
    s[c::F_med_ew] = zone.side;
    s[c::F_med_min] = std::to_string(zone.meridian_minutes);
    s[c::F_dst] = "0";
    for (const int slot : {10, 11})
        for (int k = 1; k < ChartSlots::kColumnCount; ++k) slots.at(k, slot) = s[static_cast<std::size_t>(k)];
    // The place goes into slot 10 alone; 9 and 11 keep the event's. The names stand in column
    // order from F_Place on, so k = 2 writes lat_ns to F_Place + 2.
    if (m.same_location) {
        const char* const place[9] = {"transit_place", "lat_deg", "lat_ns",  "lat_min", "lat_sec",
                                      "long_deg",      "long_ew", "long_min", "long_sec"};
        for (int k = 0; k < 9; ++k) slots.at(c::F_Place + k, 10) = m.text(place[k]);
    }
}

std::string predictive_moment_text(const ChartSlots& slots, const DateClockTextOptions& options) {
    namespace c = slot_column;
    const auto& s = slots.columns(9);
    const EventTimeFields fields = event_time_fields(s);
    // The clock of the moment's zone: its meridian, hours west of Greenwich.
    double west = (field_number(s[c::F_med_deg]) + field_number(s[c::F_med_min]) / 60.0) / 15.0;
    // East counts as negative hours west: 82 degrees 30 minutes E give 82.5 / 15 = 5.5, so west is
    // -5.5 and local lies 5.5 / 24 of a day after the Julian day.
    if (s[c::F_med_ew] == "E") west = -west;
    const double local = event_julian_day(fields) - west / 24.0;
    // Of what format_date_time fills in, the weekday alone is used; date and time are formatted
    // from the columns of slot 9.
    std::string weekday, date_text, clock_text;
    std::int16_t day = 0, month = 0, year = 0;
    DateClockTextOptions weekday_options = options;
    format_date_time(local, s[c::F_gj], weekday, day, month, year, date_text, clock_text, 2, 0, false,
                     weekday_options);
    return weekday + ", " + format_date_text(s[c::F_day], s[c::F_month], s[c::F_year], options) + ", " + "at " +
           format_clock_time(s[c::F_hours], s[c::F_mins], s[c::F_secs], options);
}

}  // namespace velmorak
