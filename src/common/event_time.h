#pragma once
// Moving an event in time and re-expressing it in another zone, on the text fields of
// its chart slot (the core's EventTimeFields: day, month, year, calendar letter, clock
// time, time kind, meridian, daylight saving and longitude).
//
// Whoever holds the slot writes the fields back and, for the four events of the main
// window, rebuilds that event's description.

#include <cstdint>
#include <string_view>

#include "common/slot_columns.h"
#include "core/time_calendar.h"

namespace velmorak {

// A date and clock time, or a signed step of one (years .. milliseconds).
struct DateTimeParts {
    std::int16_t years = 0;
    std::int16_t months = 0;
    std::int16_t days = 0;
    std::int16_t hours = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
    std::int16_t milliseconds = 0;
};

// Adds every part of the step to its part of the date and time, then carries: the
// clock (milliseconds into seconds .. hours into days), the month into the year, and
// last the day through the months of each year's own calendar. Days are never clamped
// to the month's end (31 January + 1 month = 3 March). Year 0 is an ordinary year.
// A result outside 16 bits raises the overflow error.
void add_date_time_parts(std::string_view calendar, DateTimeParts& date_time,
                         const DateTimeParts& step);

// Reads the date and time of the event (each field's number rounded, halves to even;
// an empty field reads 0), adds the step and writes the seven fields back as plain
// decimal text.
void add_to_event_time(EventTimeFields& event, const DateTimeParts& step);

// Rewrites the event's date and clock time for the zone of the trigraph: the same
// instant, now as zone time ("Z") with the target zone's meridian and saving in the
// meridian fields. The zone field itself and the calendar letter are not written.
// A trigraph the zone table does not know leaves the meridian fields as they were.
void convert_event_to_zone(EventTimeFields& event, std::string_view trigraph);

// Writes a Julian day read on the event's own clock (its zone time) into the date and
// time fields, in the calendar of F_gj, as plain decimal text; milliseconds that round
// to a whole second are carried.
void write_local_moment(EventTimeFields& event, double local_jd);

// The same two on a chart slot's columns, in place.
EventTimeFields event_time_fields(const SlotColumns& slot);
void store_event_time_fields(const EventTimeFields& event, SlotColumns& slot);
void add_to_event_time(SlotColumns& slot, const DateTimeParts& step);
void convert_event_to_zone(SlotColumns& slot, std::string_view trigraph);

}  // namespace velmorak
