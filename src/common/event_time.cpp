/*
 * Does clock and calendar arithmetic on an event whose parts are held as text. A step is added to
 * the parsed numbers directly, while a zone change goes through a Julian day: the old offset is
 * added to reach universal time and the new one taken off. Both paths pass through
 * add_date_time_parts before the text is written, so the stored parts lie in their ordinary
 * ranges.
 */
#include "common/event_time.h"

#include <string>

#include "common/calendar_text.h"
#include "common/time_zones.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"

namespace velmorak {
namespace {

std::int16_t field_int(const std::string& text) { return to_int16(val(text)); }

// Carries value into next while value lies outside 0..unit-1, one unit at a time.
void carry(int& value, int& next, int unit) {
    while (value > unit - 1) {
        value -= unit;
        ++next;
    }
    while (value < 0) {
        value += unit;
        --next;
    }
}

// The month must already lie in 1..12, as it indexes the table directly. February depends on the
// year and the calendar.
int month_length(int month, int year, std::string_view calendar) {
    if (month == 2) return february_days(to_int16(year), calendar);
    return month_lengths.at(static_cast<std::size_t>(month));
}

// Hours to add to standard time to reach universal time, so west is positive and east negative: 75
// W gives 5, 82 30 E gives -5.5. A side other than "E" counts as west.
double meridian_hours(const EventTimeFields& event) {
    double hours = (val(event.F_med_deg) + val(event.F_med_min) / 60.0) / 15.0;
    if (event.F_med_ew == "E") hours = -hours;
    return hours;
}

}  // namespace

void add_date_time_parts(std::string_view calendar, DateTimeParts& date_time,
                         const DateTimeParts& step) {
    int ms = date_time.milliseconds + step.milliseconds;
    int s = date_time.seconds + step.seconds;
    int mi = date_time.minutes + step.minutes;
    int h = date_time.hours + step.hours;
    int d = date_time.days + step.days;
    int mo = date_time.months + step.months;
    int y = date_time.years + step.years;

    // Smallest unit first, since each carry can push the next one over: 23:59:59.999 plus 1 ms
    // runs through all four and adds a day.
    carry(ms, s, 1000);
    carry(s, mi, 60);
    carry(mi, h, 60);
    carry(h, d, 24);
    // Months count from 1, so carry, which works from 0, does not fit. The day loop needs the
    // month in range before it starts.
    while (mo > 12) {
        ++y;
        mo -= 12;
    }
    while (mo < 1) {
        --y;
        mo += 12;
    }
    for (;;) {
        // Looked up afresh on each pass, as the month or year may have changed: 31 January plus 30
        // days is day 61, then 30 February, then 2 March in a common year.
        const int length = month_length(mo, y, calendar);
        if (d > length) {
            d -= length;
            if (++mo > 12) {
                mo = 1;
                ++y;
            }
        } else if (d < 1) {
            // Going back, the month changes first and the length added is that of the month
            // entered: day 0 of March becomes 28 February in a common year.
            if (--mo < 1) {
                mo = 12;
                --y;
            }
            d += month_length(mo, y, calendar);
        } else {
            break;
        }
    }

    date_time.years = to_int16(y);
    date_time.months = to_int16(mo);
    date_time.days = to_int16(d);
    date_time.hours = to_int16(h);
    date_time.minutes = to_int16(mi);
    date_time.seconds = to_int16(s);
    date_time.milliseconds = to_int16(ms);
}

namespace {

void write_parts(EventTimeFields& event, const DateTimeParts& p) {
    event.F_year = std::to_string(p.years);
    event.F_month = std::to_string(p.months);
    event.F_day = std::to_string(p.days);
    event.F_hours = std::to_string(p.hours);
    event.F_mins = std::to_string(p.minutes);
    event.F_secs = std::to_string(p.seconds);
    event.F_msecs = std::to_string(p.milliseconds);
}

}  // namespace

void add_to_event_time(EventTimeFields& event, const DateTimeParts& step) {
    DateTimeParts parts;
    parts.years = field_int(event.F_year);
    parts.months = field_int(event.F_month);
    parts.days = field_int(event.F_day);
    parts.hours = field_int(event.F_hours);
    parts.minutes = field_int(event.F_mins);
    parts.seconds = field_int(event.F_secs);
    parts.milliseconds = field_int(event.F_msecs);
    add_date_time_parts(event.F_gj, parts, step);
    write_parts(event, parts);
}

void convert_event_to_zone(EventTimeFields& event, std::string_view trigraph) {
    const double day_fraction = (val(event.F_hours) + val(event.F_mins) / 60.0 +
                                 val(event.F_secs) / 3600.0 + val(event.F_msecs) / 3600000.0) /
                                24.0;
    double offset = 0.0;
    // Time kinds other than "Z" and "M" take their offset from the longitude, a full circle being
    // one day: 90 W gives 0.25.
    if (event.F_lz != "Z" && event.F_lz != "M") {
        double longitude =
            val(event.F_long_deg) + val(event.F_long_min) / 60.0 + val(event.F_long_sec) / 3600.0;
        if (event.F_long_ew == "E") longitude = -longitude;
        offset = longitude / 360.0;
    } else {
        offset = (meridian_hours(event) - val(event.F_dst)) / 24.0;
    }
    const double universal_jd =
        julian_day(field_int(event.F_day), field_int(event.F_month), field_int(event.F_year),
                   event.F_gj, day_fraction + offset);

    // Set only after the old offset has been worked out, which depended on the old kind and on the
    // meridian fields overwritten next.
    event.F_lz = "Z";
    bool unknown_zone = false;
    trigraph_meridian(trigraph, event.F_med_deg, event.F_med_ew, event.F_med_min, event.F_dst,
                      unknown_zone);
    // The same formula now reads the new meridian: 75 W with 1 hour of saving gives 4/24, so the
    // local clock is 4 hours behind universal time.
    const double target_offset = (meridian_hours(event) - val(event.F_dst)) / 24.0;
    const double local_jd = universal_jd - target_offset;

    write_local_moment(event, local_jd);
}

void write_local_moment(EventTimeFields& event, double local_jd) {
    const CalendarDate date = jd_to_date(local_jd, event.F_gj);
    const DaysHms split = split_days_hms(date.day);
    DateTimeParts parts;
    parts.years = date.year;
    parts.months = date.month;
    parts.days = split.days;
    parts.hours = split.hours;
    parts.minutes = split.minutes;
    parts.seconds = split.seconds;
    parts.milliseconds = split.milliseconds;
    // A Julian day of a whole second often comes out a hair short, and the rounded
    // milliseconds then read 1000: carry them, so the stored time is the whole second
    // and the milliseconds field keeps its three characters.
    add_date_time_parts(event.F_gj, parts, DateTimeParts{});
    write_parts(event, parts);
}

namespace {

// Each event field with its slot column.
template <typename Fields, typename Slot, typename Copy>
void for_each_time_field(Fields& e, Slot& slot, Copy copy) {
    namespace c = slot_column;
    // One list serves both reading and storing, so a field missing here would be lost in both
    // directions. Columns not listed keep their contents when an event is stored.
    copy(e.F_long_deg, slot[c::F_long_deg]);
    copy(e.F_long_ew, slot[c::F_long_ew]);
    copy(e.F_long_min, slot[c::F_long_min]);
    copy(e.F_long_sec, slot[c::F_long_sec]);
    copy(e.F_day, slot[c::F_day]);
    copy(e.F_month, slot[c::F_month]);
    copy(e.F_year, slot[c::F_year]);
    copy(e.F_gj, slot[c::F_gj]);
    copy(e.F_hours, slot[c::F_hours]);
    copy(e.F_mins, slot[c::F_mins]);
    copy(e.F_secs, slot[c::F_secs]);
    copy(e.F_msecs, slot[c::F_msecs]);
    copy(e.F_lz, slot[c::F_lz]);
    copy(e.F_med_deg, slot[c::F_med_deg]);
    copy(e.F_med_ew, slot[c::F_med_ew]);
    copy(e.F_med_min, slot[c::F_med_min]);
    copy(e.F_dst, slot[c::F_dst]);
}

}  // namespace

EventTimeFields event_time_fields(const SlotColumns& slot) {
    EventTimeFields e;
    for_each_time_field(e, slot, [](std::string& field, const std::string& column) { field = column; });
    return e;
}

void store_event_time_fields(const EventTimeFields& event, SlotColumns& slot) {
    for_each_time_field(event, slot,
                        [](const std::string& field, std::string& column) { column = field; });
}

void add_to_event_time(SlotColumns& slot, const DateTimeParts& step) {
    // The step is worked on a copy and stored last, so an overflow error leaves the slot's columns
    // as they were.
    EventTimeFields e = event_time_fields(slot);
    add_to_event_time(e, step);
    store_event_time_fields(e, slot);
}

void convert_event_to_zone(SlotColumns& slot, std::string_view trigraph) {
    EventTimeFields e = event_time_fields(slot);
    convert_event_to_zone(e, trigraph);
    store_event_time_fields(e, slot);
}

}  // namespace velmorak
