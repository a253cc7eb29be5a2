/*
 * Turns stored event fields into text for the user: the labels of a panel, a one-line summary, and
 * a short name for messages. The panel and summary builders join the fields as stored, passing
 * dates, times and months through formatting, while the message name trims its parts first. The
 * slot form of event_named picks its fields from the columns and hands them to the three-text
 * form.
 */
#include "common/event_descriptions.h"

#include "core/plain_text.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

std::string lat_long_text(const SlotColumns& s, int lat_deg, int long_deg) {
    // Degrees, letter, minutes and seconds follow each other in the record: lat_deg
    // .. lat_deg + 3, long_deg .. long_deg + 3.
    const auto part = [&s](int first) {
        // Columns holding 51, N, 30 and 0 give 51N30'0", so the four must stay adjacent and in
        // this order.
        return s[first] + s[first + 1] + s[first + 2] + "'" + s[first + 3] + "\"";
    };
    return "Lat " + part(lat_deg) + "   Long " + part(long_deg);
}

}  // namespace

EventDescription build_event_description(const SlotColumns& s,
                                         const DateClockTextOptions& options) {
    namespace c = slot_column;
    EventDescription d;
    d.event = text_before_colon(s[c::F_Event]) + "  " + s[c::F_Version];
    d.name = s[c::F_Surname] + ", " + s[c::F_Firstname];
    d.place = s[c::F_Place];
    d.time = format_date_text(s[c::F_day], s[c::F_month], s[c::F_year], options) + " " +
             s[c::F_gj] + "   Time " +
             format_clock_time(s[c::F_hours], s[c::F_mins], s[c::F_secs], options);
    if (s[c::F_lz] == "L") {
        d.meridian = "Local Time";
    } else if (s[c::F_lz] == "Z") {
        d.meridian = "Time Zone " + s[c::F_time_zone];
    } else {
        // Any letter other than L or Z ends up here, an empty one included.
        d.meridian = "S.T. Meridian " + s[c::F_med_deg] + s[c::F_med_ew] + s[c::F_med_min] +
                     "  Dst=" + s[c::F_dst];
    }
    d.lat_long = lat_long_text(s, c::F_Lat_deg, c::F_long_deg);
    // Without an exact "Y" the three epoch texts keep their initial empty value.
    if (s[c::F_epoch_exists] == "Y") {
        d.epoch = "Epoch " +
                  format_date_text(s[c::F_epoch_day], s[c::F_epoch_month], s[c::F_epoch_year],
                                   options) +
                  "  " +
                  format_clock_time(s[c::F_epoch_hours], s[c::F_epoch_mins], s[c::F_epoch_secs],
                                    options);
        // Only the place names are compared, character for character; the coordinates play no part
        // in the choice.
        if (s[c::F_epoch_place] != s[c::F_Place]) {
            d.epoch_place = s[c::F_epoch_place];
            d.epoch_place_lat_long = lat_long_text(s, c::F_epoch_lat_deg, c::F_epoch_long_deg);
        } else {
            d.epoch_place = "Place: Same as birth";
            d.epoch_place_lat_long = " ";
        }
    }
    return d;
}

std::string describe_event_record(const EventRecordSummary& r) {
    std::string line = r.F_Surname;
    if (r.F_Firstname != " ") line += ", " + r.F_Firstname;
    line += " - " + r.F_Event;
    if (r.F_Version != " ") line += "(" + r.F_Version + ")";
    // A month the entry window would not have let through is shown as stored, so the
    // event can still be found in the list and put right: one outside 1..12, and one
    // whose number no Double holds ("1e999").
    double month = 0.0;
    try {
        // Rounding comes before the range test, so "12.4" counts as 12, while "0.5" goes to 0 and
        // is shown as stored. If val throws, month keeps its 0 and takes the same path.
        month = round_half_even(val(r.F_month));
    } catch (const RuntimeError&) {
    }
    // The month number is itself the index, so 3 picks entry 3; the range test must come before
    // the lookup.
    const std::string month_text =
        month >= 1.0 && month <= 12.0
            ? std::string(month_abbreviations[static_cast<std::size_t>(month)])
            : r.F_month;
    line += " - " + r.F_Place + " - " + r.F_day + "/" + month_text + "/" + r.F_year;
    return line;
}

std::string event_named(std::string_view first_name, std::string_view surname, std::string_view kind) {
    std::string name = trim_blanks(first_name);
    const std::string last = trim_blanks(surname);
    // The space is added only after a first name, so a surname alone has no leading blank.
    if (!last.empty()) name += (name.empty() ? "" : " ") + last;
    // Without either name the kind is dropped too, even when it is filled in.
    if (name.empty()) return "A new event";
    const std::string what = trim_blanks(kind);
    return what.empty() ? name : name + ", " + what;
}

std::string event_named(const SlotColumns& s) {
    namespace c = slot_column;
    return event_named(s[c::F_Firstname], s[c::F_Surname], text_before_colon(s[c::F_Event]));
}

}  // namespace velmorak
