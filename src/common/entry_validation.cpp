#include "common/entry_validation.h"

#include <cmath>
#include <string_view>

#include "common/time_zones.h"
#include "core/constant_tables.h"
#include "core/date_span.h"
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

bool in_16_bits(double x) {
    const double rounded = round_half_even(x);
    return rounded >= -32768.0 && rounded <= 32767.0;
}

// "16 September -3001 (3002 BC, Julian calendar)": the year as the date boxes take it.
std::string served_date_text(const ServedDate& date) {
    std::string text = std::to_string(date.day) + " " +
                       std::string(month_names[static_cast<std::size_t>(date.month)]) + " " +
                       std::to_string(date.year) + " (";
    if (date.year <= 0) text += std::to_string(1 - date.year) + " BC, ";
    text += std::string_view(date.calendar) == "G" ? "Gregorian calendar)" : "Julian calendar)";
    return text;
}

}  // namespace

std::string date_span_text() {
    return served_date_text(kFirstServedDate) + " to " + served_date_text(kLastServedDate) + ", Universal Time";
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

Message date_span_refusal() {
    return {"VELMORAK", "The date of this event lies outside the dates the planetary tables serve: " +
                            date_span_text() + ". Its chart cannot be calculated.",
            MessageIcon::Exclamation, MessageButtons::Ok};
}

std::vector<std::string> validate_event_entry(EventEntryBoxes& b, std::string& edit_epoch_msecs) {
    std::vector<std::string> lines;
    auto line = [&lines](const char* text) { lines.emplace_back(text); };

    if (blank(b.inp_event)) line("EVENT - Cannot be left blank or with only spaces");
    fill_if_empty(b.inp_version, " ");
    fill_if_empty(b.inp_title, " ");
    if (blank(b.inp_surname)) line("SURNAME - Cannot be left blank or with only spaces");
    fill_if_empty(b.inp_firstname, " ");
    if (blank(b.inp_place)) line("PLACE - Cannot be left blank or with only spaces");

    if (blank(b.inp_lat_deg))
        line("DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 90");
    if (b.inp_lat_ns != "N" && b.inp_lat_ns != "S")
        line("LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries");
    if (blank(b.inp_lat_min))
        line("MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59");
    if (blank(b.inp_lat_sec))
        line("SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59");
    if (val(b.inp_lat_deg) + val(b.inp_lat_min) / 60.0 + val(b.inp_lat_sec) / 3600.0 > 90.0)
        line("LATITUDE - Cannot exceed 90 degrees");

    if (blank(b.inp_long_deg))
        line("DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 180");
    if (b.inp_long_ew != "E" && b.inp_long_ew != "W")
        line("LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries");
    if (blank(b.inp_long_min))
        line("MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59");
    if (blank(b.inp_long_sec))
        line("SECONDS OF LONGITUDE - Invalid entry - Must be a number between 0 and 59");
    if (val(b.inp_long_deg) + val(b.inp_long_min) / 60.0 + val(b.inp_long_sec) / 3600.0 > 180.0)
        line("LONGITUDE - Cannot exceed 180 degrees");

    // Whether day, month, year and calendar make a date the span can be checked on.
    bool date_valid = true;
    const double day = val(b.INP_DAY);
    if (day <= 0.0) {
        line("DAY OF THE MONTH - Invalid entry ");
        date_valid = false;
    }
    if (blank(b.INP_YEAR)) {
        line("YEAR - Cannot be left blank or with only spaces ");
        line("       0 and negative years are allowed");
        line("       NOTE: enter for example year -35 for 36BC");
    }
    const double year = val(b.INP_YEAR);
    const bool year_fits = in_16_bits(year);
    if (!year_fits) line("YEAR - Must be a number between -32768 and 32767");
    if (b.INP_GJ != "G" && b.INP_GJ != "J")
        line("GREGORIAN/JULIAN DATE - 'G' or 'J' are the only valid entries");
    if (blank(b.INP_YEAR) || !year_fits || (b.INP_GJ != "G" && b.INP_GJ != "J")) date_valid = false;

    const double month = val(b.INP_MONTH);
    if (month > 0.0 && day > 0.0) {
        const double m = round_half_even(month);
        if (m < 1.0 || m > 12.0) {
            // The month box refuses such a month as it loses the focus, but this check
            // reads whatever the box holds: say so rather than look up a month that
            // does not exist.
            line("MONTH - Invalid entry - Must be a number between 1 and 12");
            date_valid = false;
        } else {
            const int index = static_cast<int>(m);
            int length = month_lengths[static_cast<std::size_t>(index)];
            if (index == 2) length = year_fits ? february_days(to_int16(year), b.INP_GJ) : 29;
            if (day > length) {
                line("DATE - Invalid number of days for the month");
                date_valid = false;
            }
        }
    } else {
        date_valid = false;
    }

    if (blank(b.inp_hours)) line("HOURS - Cannot be left blank or with only spaces");
    if (blank(b.inp_mins)) line("MINUTES - Cannot be left blank or with only spaces");
    if (blank(b.inp_secs)) line("SECONDS - Cannot be left blank or with only spaces");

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
    } else if (lz == "M") {
        if (blank(b.inp_med_deg))
            line("DEGREES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 180");
        if (b.inp_med_ew != "E" && b.inp_med_ew != "W")
            line("S.T. MERIDIAN EAST/WEST - 'E' or 'W' are the only valid entries");
        if (blank(b.inp_med_min))
            line("MINUTES OF S.T. MERIDIAN - Invalid entry - Must be a number between 0 and 59");
        if (val(b.inp_med_deg) + val(b.inp_med_min) / 60.0 > 180.0)
            line("MERIDIAN - Cannot exceed 180 degrees");
        if (val(b.inp_dst) < 0.0) line("DAYLIGHT SAVING TIME - Must be positive");
    }

    if (date_valid) {
        // The instant as the chart calculation will read it from the saved event.
        EventTimeFields event;
        event.F_day = b.INP_DAY;
        event.F_month = b.INP_MONTH;
        event.F_year = b.INP_YEAR;
        event.F_gj = b.INP_GJ;
        event.F_hours = b.inp_hours;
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
            lines.push_back("DATE - Outside the dates the planetary tables serve: " + date_span_text());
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

std::vector<std::string> validate_place_entry(PlaceEntryBoxes& b) {
    std::vector<std::string> lines;
    auto line = [&lines](const char* text) { lines.emplace_back(text); };

    if (blank(b.ll_place_name)) line("PLACE NAME - Cannot be left blank or with only spaces");
    fill_if_empty(b.ll_region, " ");
    fill_if_empty(b.ll_country, " ");

    if (blank(b.ll_lat_deg))
        line("DEGREES OF LATITUDE - Invalid entry - Must be a number between 0 and 89");
    if (val(b.ll_lat_deg) > 89.0) line("DEGREES OF LATITUDE - Cannot be greater than 89");
    if (val(b.ll_lat_deg) < 0.0) line("DEGREES OF LATITUDE - Cannot be negative");
    if (b.ll_lat_ns != "N" && b.ll_lat_ns != "S")
        line("LATITUDE NORTH/SOUTH - 'N' or 'S' are the only valid entries");
    if (blank(b.ll_lat_min))
        line("MINUTES OF LATITUDE - Invalid entry - Must be a number between 0 and 59");
    if (val(b.ll_lat_min) > 59.0) line("MINUTES OF LATITUDE - Cannot be greater than 59");
    if (val(b.ll_lat_min) < 0.0) line("MINUTES OF LATITUDE - Cannot be negative");
    if (blank(b.ll_lat_sec)) b.ll_lat_sec = "0";
    if (val(b.ll_lat_sec) > 59.0) line("SECONDS OF LATITUDE - Cannot be greater than 59");
    if (val(b.ll_lat_sec) < 0.0) line("SECONDS OF LATITUDE - Cannot be negative");
    if (val(b.ll_lat_deg) + val(b.ll_lat_min) / 60.0 + val(b.ll_lat_sec) / 3600.0 > 90.0)
        line("LATITUDE - Cannot exceed 90 degrees");

    if (blank(b.ll_long_deg))
        line("DEGREES OF LONGITUDE - Invalid entry - Must be a number between 0 and 179");
    if (val(b.ll_long_deg) > 179.0) line("DEGREES OF LONGITUDE - Cannot be greater than 179");
    if (val(b.ll_long_deg) < 0.0) line("DEGREES OF LONGITUDE - Cannot be negative");
    if (b.ll_long_ew != "E" && b.ll_long_ew != "W")
        line("LONGITUDE EAST/WEST - 'E' or 'W' are the only valid entries");
    if (blank(b.ll_long_min))
        line("MINUTES OF LONGITUDE - Invalid entry - Must be a number between 0 and 59");
    if (val(b.ll_long_min) > 59.0) line("MINUTES OF LONGITUDE - Cannot be greater than 59");
    if (val(b.ll_long_min) < 0.0) line("MINUTES OF LONGITUDE - Cannot be negative");
    if (blank(b.ll_long_sec)) b.ll_long_sec = "0";
    if (val(b.ll_long_sec) > 59.0) line("SECONDS OF LONGITUDE - Cannot be greater than 59");
    if (val(b.ll_long_sec) < 0.0) line("SECONDS OF LONGITUDE - Cannot be negative");
    if (val(b.ll_long_deg) + val(b.ll_long_min) / 60.0 + val(b.ll_long_sec) / 3600.0 > 180.0)
        line("LONGITUDE - Cannot exceed 180 degrees");
    return lines;
}

}  // namespace velmorak
