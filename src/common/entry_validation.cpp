#include "common/entry_validation.h"

#include <array>
#include <cmath>
#include <string_view>

#include "common/field_validators.h"
#include "common/time_zones.h"
#include "core/constant_tables.h"
#include "core/date_span.h"
#include "core/date_text.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void fill_if_empty(std::string& box, const char* placeholder) {
    if (box.empty()) box = placeholder;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The number a box's text begins with, for the range tests below. A text whose number
// is too large for a Double ("1e309") is beyond every range, so it counts as infinity
// here rather than ending the check with an overflow. (This overload takes the boxes'
// texts before the general one.)
double val(const std::string& text) {
    try {
        return velmorak::val(text);
    } catch (const RuntimeError&) {
        return text.find('-') < text.find_first_of("0123456789") ? -HUGE_VAL : HUGE_VAL;
    }
}

bool in_16_bits(double x) {
    const double rounded = round_half_even(x);
    return rounded >= -32768.0 && rounded <= 32767.0;
}

// A daylight saving the event may hold: none typed (it becomes "0"), or hours of none
// or more with a fraction, as the box takes them.
bool saving_refused(std::string_view text) { return !text.empty() && !saving_accepted(text); }

// The line of a saving the event may not hold: one below none, or a text that is no
// number of hours.
void saving_lines(std::string_view text, std::vector<std::string>& lines) {
    if (!saving_refused(text)) return;
    if (saving_readable(text)) {
        lines.emplace_back(kSavingNegativeMessage);
    } else {
        lines.emplace_back("DAYLIGHT SAVING TIME - Invalid entry - Must be a number of hours");
    }
}

// The boxes in field order: field k is the member at k - 1.
constexpr std::array<EntryBox, 53> kBoxOfField = {
    &EventEntryBoxes::inp_event,         &EventEntryBoxes::inp_version,       &EventEntryBoxes::inp_title,
    &EventEntryBoxes::inp_surname,       &EventEntryBoxes::inp_firstname,     &EventEntryBoxes::inp_place,
    &EventEntryBoxes::inp_lat_deg,       &EventEntryBoxes::inp_lat_ns,        &EventEntryBoxes::inp_lat_min,
    &EventEntryBoxes::inp_lat_sec,       &EventEntryBoxes::inp_long_deg,      &EventEntryBoxes::inp_long_ew,
    &EventEntryBoxes::inp_long_min,      &EventEntryBoxes::inp_long_sec,      &EventEntryBoxes::INP_DAY,
    &EventEntryBoxes::INP_MONTH,         &EventEntryBoxes::INP_YEAR,          &EventEntryBoxes::INP_GJ,
    &EventEntryBoxes::inp_hours,         &EventEntryBoxes::inp_mins,          &EventEntryBoxes::inp_secs,
    nullptr,                             &EventEntryBoxes::inp_time_zone,     &EventEntryBoxes::inp_lz,
    &EventEntryBoxes::inp_med_deg,       &EventEntryBoxes::inp_med_ew,        &EventEntryBoxes::inp_med_min,
    &EventEntryBoxes::inp_dst,           &EventEntryBoxes::inp_epoch_place,   &EventEntryBoxes::inp_epoch_lat_deg,
    &EventEntryBoxes::inp_epoch_lat_ns,  &EventEntryBoxes::inp_epoch_lat_min, &EventEntryBoxes::inp_epoch_lat_sec,
    &EventEntryBoxes::inp_epoch_long_deg, &EventEntryBoxes::inp_epoch_long_ew, &EventEntryBoxes::inp_epoch_long_min,
    &EventEntryBoxes::inp_epoch_long_sec, &EventEntryBoxes::inp_epoch_day,    &EventEntryBoxes::inp_epoch_month,
    &EventEntryBoxes::inp_epoch_year,    &EventEntryBoxes::inp_epoch_hours,   &EventEntryBoxes::inp_epoch_mins,
    &EventEntryBoxes::inp_epoch_secs,    nullptr,                             &EventEntryBoxes::inp_moon_on_asc,
    &EventEntryBoxes::inp_source,        &EventEntryBoxes::inp_group,         &EventEntryBoxes::inp_reference,
    &EventEntryBoxes::inp_comments,      nullptr,                             nullptr,
    &EventEntryBoxes::inp_epoch_months,  &EventEntryBoxes::inp_epoch_moon_type,
};

// The value a total counts for a box: its number when the box holds only a number,
// else 0 (the box has its own line then).
double number_in(std::string_view text) { return numeric_text(text) ? val(std::string(text)) : 0.0; }

// True when a number box is blank or its rule refuses it.
bool refused(const FieldRule& rule, std::string_view text) {
    return blank(text) || !field_accepts(rule, text);
}

std::string invalid_line(std::string_view name, const FieldRule& rule) {
    return invalid_entry_line(name, rule.low, rule.high);
}

// The meridian and daylight-saving boxes feed the calculation in zone time (the zone
// fills them) and in meridian time (the user types them). Blank boxes are left to the
// caller: meridian time lists them, zone time fills them with placeholders.
void meridian_rule_lines(const EventEntryBoxes& b, std::vector<std::string>& lines) {
    // The degrees' range holds west and east alike, and so does the total.
    if (!blank(b.inp_med_deg) && !field_accepts(field_rule::meridian_degrees, b.inp_med_deg))
        lines.push_back(invalid_line("DEGREES OF S.T. MERIDIAN", field_rule::meridian_degrees));
    if (!b.inp_med_ew.empty() && !field_accepts(field_rule::east_west, b.inp_med_ew))
        lines.emplace_back("S.T. MERIDIAN EAST/WEST - 'E' or 'W' are the only valid entries");
    if (!blank(b.inp_med_min) && !field_accepts(field_rule::minutes, b.inp_med_min))
        lines.push_back(invalid_line("MINUTES OF S.T. MERIDIAN", field_rule::minutes));
    if (!meridian_within_range(b.inp_med_deg, b.inp_med_min)) lines.emplace_back(kMeridianTotalMessage);
    saving_lines(b.inp_dst, lines);
}

}  // namespace

EntryBox entry_box_of_field(int k) {
    return k >= 1 && k <= static_cast<int>(kBoxOfField.size()) ? kBoxOfField[static_cast<std::size_t>(k - 1)] : nullptr;
}

bool event_date_served(const EventTimeFields& event) {
    // A date whose numbers the day count cannot hold (a year from 28052 on, say)
    // raises overflow there: it lies outside the span all the same.
    try {
        return julian_day_served(event_julian_day(event));
    } catch (const RuntimeError&) {
        return false;
    }
}

std::string date_outside_span_line(std::string_view box_name, std::string_view calendar) {
    return std::string(box_name) + " - Outside the dates the planetary tables serve: " + date_span_text(calendar);
}

std::string invalid_entry_line(std::string_view name, int low, int high) {
    return std::string(name) + " - Invalid entry - Must be a number between " +
           std::to_string(low) + " and " + std::to_string(high);
}

std::vector<std::string> validate_event_entry(EventEntryBoxes& b, std::string& edit_epoch_msecs,
                                              const EventCheckOptions& options) {
    std::vector<std::string> lines;
    auto line = [&lines](const char* text) { lines.emplace_back(text); };
    using namespace field_rule;

    if (blank(b.inp_event)) line("EVENT - Cannot be left blank or with only spaces");
    fill_if_empty(b.inp_version, " ");
    fill_if_empty(b.inp_title, " ");
    if (blank(b.inp_surname)) line("SURNAME - Cannot be left blank or with only spaces");
    fill_if_empty(b.inp_firstname, " ");
    if (blank(b.inp_place)) line("PLACE - Cannot be left blank or with only spaces");

    if (refused(latitude_degrees, b.inp_lat_deg))
        lines.push_back(invalid_line("DEGREES OF LATITUDE", latitude_degrees));
    if (b.inp_lat_ns != "N" && b.inp_lat_ns != "S")
        line("LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries");
    if (refused(minutes, b.inp_lat_min)) lines.push_back(invalid_line("MINUTES OF LATITUDE", minutes));
    if (refused(minutes, b.inp_lat_sec)) lines.push_back(invalid_line("SECONDS OF LATITUDE", minutes));
    if (number_in(b.inp_lat_deg) + number_in(b.inp_lat_min) / 60.0 + number_in(b.inp_lat_sec) / 3600.0 > 90.0)
        line("LATITUDE - Cannot exceed 90 degrees");

    if (refused(longitude_degrees, b.inp_long_deg))
        lines.push_back(invalid_line("DEGREES OF LONGITUDE", longitude_degrees));
    if (b.inp_long_ew != "E" && b.inp_long_ew != "W")
        line("LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries");
    if (refused(minutes, b.inp_long_min)) lines.push_back(invalid_line("MINUTES OF LONGITUDE", minutes));
    if (refused(minutes, b.inp_long_sec)) lines.push_back(invalid_line("SECONDS OF LONGITUDE", minutes));
    if (number_in(b.inp_long_deg) + number_in(b.inp_long_min) / 60.0 + number_in(b.inp_long_sec) / 3600.0 > 180.0)
        line("LONGITUDE - Cannot exceed 180 degrees");

    // Whether day, month, year and calendar make a date the span can be checked on.
    bool date_valid = true;
    const double day = val(b.INP_DAY);
    const bool day_ok = field_accepts(field_rule::day, b.INP_DAY);
    if (day <= 0.0 || !day_ok) {
        line("DAY OF THE MONTH - Invalid entry ");
        date_valid = false;
    }
    if (blank(b.INP_YEAR)) {
        line("YEAR - Cannot be left blank or with only spaces ");
        line("       0 and negative years are allowed");
        line("       NOTE: enter for example year -35 for 36BC");
    } else if (!field_accepts(field_rule::number, b.INP_YEAR)) {
        line("YEAR - Invalid entry - Must be a whole number, 0 and negative years are allowed");
    }
    const double year = val(b.INP_YEAR);
    const bool year_fits = in_16_bits(year);
    if (!year_fits) line("YEAR - Must be a number between -32768 and 32767");
    if (b.INP_GJ != "G" && b.INP_GJ != "J")
        line("GREGORIAN/JULIAN DATE - 'G' or 'J' are the only valid entries");
    if (blank(b.INP_YEAR) || !field_accepts(field_rule::number, b.INP_YEAR) || !year_fits ||
        (b.INP_GJ != "G" && b.INP_GJ != "J"))
        date_valid = false;

    // A month the month box refuses (a blank one too) has no length to hold the day
    // against: it is a fault of its own, and the events and their charts need one.
    const bool month_ok = field_accepts(field_rule::month, b.INP_MONTH);
    if (!month_ok) {
        lines.push_back(invalid_line("MONTH", field_rule::month));
        date_valid = false;
    }
    if (month_ok && day_ok) {
        const int index = static_cast<int>(val(b.INP_MONTH));
        int length = month_lengths[static_cast<std::size_t>(index)];
        if (index == 2) length = year_fits ? february_days(to_int16(year), b.INP_GJ) : 29;
        if (day > length) {
            line("DATE - Invalid number of days for the month");
            date_valid = false;
        }
    }

    const FieldRule& hours = hours_rule(options.twelve_hour_clock);
    if (blank(b.inp_hours)) line("HOURS - Cannot be left blank or with only spaces");
    else if (!field_accepts(hours, b.inp_hours)) lines.push_back(invalid_line("HOURS", hours));
    if (blank(b.inp_mins)) line("MINUTES - Cannot be left blank or with only spaces");
    else if (!field_accepts(minutes, b.inp_mins)) lines.push_back(invalid_line("MINUTES", minutes));
    if (blank(b.inp_secs)) line("SECONDS - Cannot be left blank or with only spaces");
    else if (!field_accepts(minutes, b.inp_secs)) lines.push_back(invalid_line("SECONDS", minutes));
    if (options.twelve_hour_clock && b.inp_am_pm != "am" && b.inp_am_pm != "pm")
        line("AM/PM - 'am' or 'pm' are the only valid entries");

    if (blank(b.inp_time_zone)) b.inp_time_zone = " ";
    const std::string& lz = b.inp_lz;
    if (lz != "L" && lz != "Z" && lz != "M")
        line("ZONE TIME/LOCAL TIME - 'Z','M' or 'L' are the only valid entries");
    if (lz == "L") {
        if (val(b.inp_med_min) + val(b.inp_med_deg) != 0.0)
            line("S.T. MERIDIAN - Must be 0 or blank with LOCAL TIME");
        if (val(b.inp_dst) != 0.0)
            line("DAYLIGHT SAVING TIME - Must be 0 or blank with LOACAL TIME");
    } else if (lz == "Z") {
        std::string deg, side, min, saving;
        bool error = false;
        trigraph_meridian(trimmed(b.inp_time_zone), deg, side, min, saving, error);
        if (error) line("Invalid TIME ZONE TRIGRAPH - only standard TRIGRAPHS allowed");
        meridian_rule_lines(b, lines);
    } else if (lz == "M") {
        if (refused(meridian_degrees, b.inp_med_deg))
            lines.push_back(invalid_line("DEGREES OF S.T. MERIDIAN", meridian_degrees));
        if (b.inp_med_ew != "E" && b.inp_med_ew != "W")
            line("S.T. MERIDIAN EAST/WEST - 'E' or 'W' are the only valid entries");
        if (refused(minutes, b.inp_med_min))
            lines.push_back(invalid_line("MINUTES OF S.T. MERIDIAN", minutes));
        if (!meridian_within_range(b.inp_med_deg, b.inp_med_min)) lines.emplace_back(kMeridianTotalMessage);
        saving_lines(b.inp_dst, lines);
    }

    // The instant needs a clock time, a longitude and a meridian its boxes accept as well.
    for (const auto& [rule, text] : {std::pair{&hours, &b.inp_hours}, std::pair{&minutes, &b.inp_mins},
                                     std::pair{&minutes, &b.inp_secs}, std::pair{&longitude_degrees, &b.inp_long_deg},
                                     std::pair{&minutes, &b.inp_long_min}, std::pair{&minutes, &b.inp_long_sec}}) {
        if (refused(*rule, *text)) date_valid = false;
    }
    if (lz == "Z" || lz == "M") {
        // Blank meridian boxes count as 0 (they get that placeholder).
        if ((!blank(b.inp_med_deg) && !field_accepts(meridian_degrees, b.inp_med_deg)) ||
            (!blank(b.inp_med_min) && !field_accepts(minutes, b.inp_med_min)) ||
            !meridian_within_range(b.inp_med_deg, b.inp_med_min) || saving_refused(b.inp_dst) ||
            (!b.inp_med_ew.empty() && !field_accepts(east_west, b.inp_med_ew)))
            date_valid = false;
    }
    if (date_valid) {
        // The instant as the chart calculation will read it from the saved event.
        EventTimeFields event;
        event.F_day = b.INP_DAY;
        event.F_month = b.INP_MONTH;
        event.F_year = b.INP_YEAR;
        event.F_gj = b.INP_GJ;
        // The hour of the day, as the event is saved: on the 12-hour clock with its am/pm.
        event.F_hours = hour_of_day(b.inp_hours, options.twelve_hour_clock ? b.inp_am_pm : "");
        event.F_mins = b.inp_mins;
        event.F_secs = b.inp_secs;
        event.F_long_deg = b.inp_long_deg;
        event.F_long_ew = b.inp_long_ew;
        event.F_long_min = b.inp_long_min;
        event.F_long_sec = b.inp_long_sec;
        event.F_lz = lz;
        event.F_med_deg = b.inp_med_deg;
        event.F_med_ew = b.inp_med_ew;
        event.F_med_min = b.inp_med_min;
        event.F_dst = b.inp_dst;
        if (!event_date_served(event))
            lines.push_back(date_outside_span_line("DATE", b.INP_GJ));
    }

    fill_if_empty(b.inp_med_deg, "0");
    fill_if_empty(b.inp_med_ew, "W");
    fill_if_empty(b.inp_med_min, "0");
    fill_if_empty(b.inp_dst, "0");
    fill_if_empty(b.inp_epoch_place, " ");
    fill_if_empty(b.inp_epoch_lat_deg, "0");
    fill_if_empty(b.inp_epoch_lat_ns, "N");
    fill_if_empty(b.inp_epoch_lat_min, "0");
    fill_if_empty(b.inp_epoch_lat_sec, "0");
    fill_if_empty(b.inp_epoch_long_deg, "0");
    fill_if_empty(b.inp_epoch_long_ew, "W");
    fill_if_empty(b.inp_epoch_long_min, "0");
    fill_if_empty(b.inp_epoch_long_sec, "0");
    for (std::string* box : {&b.inp_epoch_day, &b.inp_epoch_month, &b.inp_epoch_year,
                             &b.inp_epoch_hours, &b.inp_epoch_mins, &b.inp_epoch_secs,
                             &edit_epoch_msecs, &b.inp_moon_on_asc, &b.inp_epoch_months,
                             &b.inp_epoch_moon_type, &b.inp_source, &b.inp_group,
                             &b.inp_reference, &b.inp_comments}) {
        fill_if_empty(*box, " ");
    }
    return lines;
}

namespace {

// One part of a place's latitude or longitude: blank (a blank seconds box becomes
// "0") or refused by the box's rule gives the part's line; a number outside the
// place's range gives its own.
void place_part_lines(std::string& text, std::string_view name, int high, bool blank_becomes_zero,
                      std::vector<std::string>& lines) {
    if (blank_becomes_zero && blank(text)) text = "0";
    if (blank(text) || !numeric_text(text)) {
        lines.push_back(invalid_entry_line(name, 0, high));
        return;
    }
    // A text of digits too long for any number (another program's) is beyond the range too.
    double value = 0.0;
    try {
        value = val(text);
    } catch (const RuntimeError&) {
        value = text.front() == '-' ? -1.0 : high + 1.0;
    }
    if (value > high) lines.push_back(std::string(name) + " - Cannot be greater than " + std::to_string(high));
    if (value < 0.0) lines.push_back(std::string(name) + " - Cannot be negative");
}

}  // namespace

std::vector<std::string> validate_place_entry(PlaceEntryBoxes& b) {
    std::vector<std::string> lines;
    auto line = [&lines](const char* text) { lines.emplace_back(text); };

    if (blank(b.ll_place_name)) line("PLACE NAME - Cannot be left blank or with only spaces");
    fill_if_empty(b.ll_region, " ");
    fill_if_empty(b.ll_country, " ");

    place_part_lines(b.ll_lat_deg, "DEGREES OF LATITUDE", 89, false, lines);
    if (b.ll_lat_ns != "N" && b.ll_lat_ns != "S")
        line("LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries");
    place_part_lines(b.ll_lat_min, "MINUTES OF LATITUDE", 59, false, lines);
    place_part_lines(b.ll_lat_sec, "SECONDS OF LATITUDE", 59, true, lines);
    if (number_in(b.ll_lat_deg) + number_in(b.ll_lat_min) / 60.0 + number_in(b.ll_lat_sec) / 3600.0 > 90.0)
        line("LATITUDE - Cannot exceed 90 degrees");

    place_part_lines(b.ll_long_deg, "DEGREES OF LONGITUDE", 179, false, lines);
    if (b.ll_long_ew != "E" && b.ll_long_ew != "W")
        line("LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries");
    place_part_lines(b.ll_long_min, "MINUTES OF LONGITUDE", 59, false, lines);
    place_part_lines(b.ll_long_sec, "SECONDS OF LONGITUDE", 59, true, lines);
    if (number_in(b.ll_long_deg) + number_in(b.ll_long_min) / 60.0 + number_in(b.ll_long_sec) / 3600.0 > 180.0)
        line("LONGITUDE - Cannot exceed 180 degrees");
    return lines;
}

}  // namespace velmorak
