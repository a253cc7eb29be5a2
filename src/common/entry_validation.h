#pragma once
// The whole-window checks of the event entry window and of the place window. Each
// reads the window's boxes, returns one line per fault in the order of its tests (the
// lines of the shared error window "PLEASE CORRECT THE FOLLOWING ERRORS"; no lines
// means valid) and fills some empty boxes with placeholders. The window shows the
// error window modally when a line came back.
//
// Blank here means empty or made only of spaces; empty means the empty text. Every box
// that has a rule of its own (field_validators.h) is held to that rule here as well, so
// what a box refuses as it loses the focus is refused when the window is used, however
// the text got there (typed, pasted, read from a stored record). Totals count a box
// that its rule refuses as 0. Letters are compared exactly.

#include "core/date_span.h"
#include "core/messages.h"
#include "core/time_calendar.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

// --- The dates a chart can be calculated for (core/date_span.h: date_span_text and
// date_span_refusal) ---

// Whether the instant of the event (date, clock time, zone and longitude as the
// chart calculation reads them) lies in the span. A date the day count cannot hold
// lies outside it.
bool event_date_served(const EventTimeFields& event);

// The error list's line for a date box whose instant lies outside the span, the span's
// dates named in the calendar the box's date is read in: "DATE - Outside the dates the
// planetary tables serve: 16 September -3001 (3002 BC, Julian calendar) to ...".
std::string date_outside_span_line(std::string_view box_name, std::string_view calendar);

inline constexpr const char* kErrorWindowCaption = "PLEASE CORRECT THE FOLLOWING ERRORS";

// The boxes of the event entry window, named as the window names them.
struct EventEntryBoxes {
    std::string inp_event, inp_version, inp_title, inp_surname, inp_firstname, inp_place;
    std::string inp_lat_deg, inp_lat_ns, inp_lat_min, inp_lat_sec;
    std::string inp_long_deg, inp_long_ew, inp_long_min, inp_long_sec;
    std::string INP_DAY, INP_MONTH, INP_YEAR, INP_GJ;
    std::string inp_am_pm, inp_hours, inp_mins, inp_secs;
    std::string inp_time_zone, inp_lz, inp_med_deg, inp_med_ew, inp_med_min, inp_dst;
    std::string inp_epoch_place;
    std::string inp_epoch_lat_deg, inp_epoch_lat_ns, inp_epoch_lat_min, inp_epoch_lat_sec;
    std::string inp_epoch_long_deg, inp_epoch_long_ew, inp_epoch_long_min, inp_epoch_long_sec;
    std::string inp_epoch_day, inp_epoch_month, inp_epoch_year;
    std::string inp_epoch_hours, inp_epoch_mins, inp_epoch_secs;
    std::string inp_moon_on_asc, inp_epoch_months, inp_epoch_moon_type;
    std::string inp_source, inp_group, inp_reference, inp_comments;
};

// The box holding field k (1 to 53) of an event record; null for the four fields
// without a box (F_msecs, F_epoch_msecs, F_epoch_exists, F_search_date) and outside 1..53.
using EntryBox = std::string EventEntryBoxes::*;
EntryBox entry_box_of_field(int k);

// What the event check needs of the program options.
struct EventCheckOptions {
    // option_clock_format: the hours box holds 0..11 with "am" or "pm" beside it.
    bool twelve_hour_clock = false;
};

// Checks the event in the entry window before it is saved or stored in a chart slot,
// the date among the rest: an instant outside the span of date_span_text() is refused.
// Fills the empty optional boxes (and edit_epoch_msecs, the epoch's milliseconds that
// have no box) with their placeholders whatever it finds.
std::vector<std::string> validate_event_entry(EventEntryBoxes& boxes,
                                              std::string& edit_epoch_msecs,
                                              const EventCheckOptions& options = {});

// The line of a number box that is blank or refused by its rule:
// NAME + " - Invalid entry - Must be a number between LOW and HIGH".
std::string invalid_entry_line(std::string_view name, int low, int high);

// The boxes of the place window.
struct PlaceEntryBoxes {
    std::string ll_place_name, ll_region, ll_country;
    std::string ll_lat_deg, ll_lat_ns, ll_lat_min, ll_lat_sec;
    std::string ll_long_deg, ll_long_ew, ll_long_min, ll_long_sec;
};

// Checks the place before it is saved or handed on; every part of the latitude and
// longitude is range-tested as well as the totals.
std::vector<std::string> validate_place_entry(PlaceEntryBoxes& boxes);

}  // namespace velmorak
