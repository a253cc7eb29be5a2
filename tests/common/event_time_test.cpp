/*
 * Exercises calendar arithmetic and zone conversion on events whose date and clock are held as
 * text. An event is built by event_at or zone_event, changed in place by add_to_event_time or
 * convert_event_to_zone, and flattened by date_time_text for one comparison. A conversion rewrites
 * the meridian and daylight saving fields along with the clock, so those are compared as well. The
 * calendar letter in F_gj decides the leap years and has to survive both operations. The last test
 * runs the same two operations on slot columns instead of an EventTimeFields.
 */
#include "common/event_time.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_error.h"

namespace velmorak {
namespace {

// Clock parts left out mean midnight. The zone and longitude fields are not set here, so a
// conversion test has to fill them itself.
EventTimeFields event_at(std::string day, std::string month, std::string year, std::string gj,
                         std::string hours = "0", std::string mins = "0", std::string secs = "0",
                         std::string msecs = "0") {
    EventTimeFields e;
    e.F_day = std::move(day);
    e.F_month = std::move(month);
    e.F_year = std::move(year);
    e.F_gj = std::move(gj);
    e.F_hours = std::move(hours);
    e.F_mins = std::move(mins);
    e.F_secs = std::move(secs);
    e.F_msecs = std::move(msecs);
    return e;
}

// Nothing is padded, so a field stored as "00" instead of "0" shows up as a difference. The part
// after the point is a count of milliseconds: "1.50" is one second and 50 ms, not one and a half
// seconds.
std::string date_time_text(const EventTimeFields& e) {
    return e.F_day + "/" + e.F_month + "/" + e.F_year + " " + e.F_hours + ":" + e.F_mins + ":" +
           e.F_secs + "." + e.F_msecs;
}

TEST(AddToEventTime, CarriesAcrossClockMonthYearAndCalendarBoundaries) {
    struct Case {
        EventTimeFields start;
        DateTimeParts step;  // years, months, days, hours, minutes, seconds, ms
        const char* expected;
    };
    // Years and months are added before the days are brought into range, so 31 January plus a
    // month is first 31 February: that becomes 3 March in 2001 and 2 March in 2000, a leap year.
    // The row with +1 month and -40 days reaches day -25 of February, and January's 31 days bring
    // it to 6 January. The year 0 exists and is a leap year under G, while 1900 is one under J
    // alone.
    const Case cases[] = {
        {event_at("1", "1", "2000", "G", "23", "59", "30"), {0, 0, 0, 0, 0, 45, 0}, "2/1/2000 0:0:15.0"},
        {event_at("1", "1", "2000", "G", "0", "0", "0", "950"), {0, 0, 0, 0, 0, 0, 100}, "1/1/2000 0:0:1.50"},
        {event_at("31", "12", "1999", "G", "23", "59", "59", "999"), {0, 0, 0, 0, 0, 0, 1}, "1/1/2000 0:0:0.0"},
        {event_at("31", "1", "2001", "G"), {0, 1, 0, 0, 0, 0, 0}, "3/3/2001 0:0:0.0"},
        {event_at("31", "1", "2000", "G"), {0, 1, 0, 0, 0, 0, 0}, "2/3/2000 0:0:0.0"},
        {event_at("29", "2", "2000", "G"), {1, 0, 0, 0, 0, 0, 0}, "1/3/2001 0:0:0.0"},
        {event_at("1", "1", "1", "J"), {0, 0, -1, 0, 0, 0, 0}, "31/12/0 0:0:0.0"},
        {event_at("28", "2", "0", "G"), {0, 0, 1, 0, 0, 0, 0}, "29/2/0 0:0:0.0"},
        {event_at("28", "2", "1900", "G"), {0, 0, 1, 0, 0, 0, 0}, "1/3/1900 0:0:0.0"},
        {event_at("28", "2", "1900", "J"), {0, 0, 1, 0, 0, 0, 0}, "29/2/1900 0:0:0.0"},
        // Mixed signs are all added first and carried afterwards.
        {event_at("15", "1", "2001", "G"), {0, 1, -40, 0, 0, 0, 0}, "6/1/2001 0:0:0.0"},
        // Steps of the chart window, 100 years down to one second, both ways.
        {event_at("1", "3", "2000", "G", "0", "0", "0"), {0, 0, 0, 0, 0, -1, 0}, "29/2/2000 23:59:59.0"},
        {event_at("1", "3", "1900", "G", "0", "0", "0"), {0, 0, 0, -1, 0, 0, 0}, "28/2/1900 23:0:0.0"},
        {event_at("15", "6", "1950", "G"), {-100, 0, 0, 0, 0, 0, 0}, "15/6/1850 0:0:0.0"},
        {event_at("1", "1", "2000", "G"), {0, 0, 366, 0, 0, 0, 0}, "1/1/2001 0:0:0.0"},
        {event_at("1", "1", "2001", "G"), {0, 0, -366, 0, 0, 0, 0}, "1/1/2000 0:0:0.0"},
        // An empty slot reads day 0, month 0, year 0.
        {event_at("", "", "", "G", "", "", "", ""), {0, 0, 0, 0, 0, 0, 0}, "30/11/-1 0:0:0.0"},
        // Fields are read as numbers rounded half to even.
        {event_at(" 2.5", "3", "2000", "G", "10.5"), {0, 0, 0, 0, 0, 0, 0}, "2/3/2000 10:0:0.0"},
    };
    for (const Case& c : cases) {
        // The step is applied in place, so a copy is changed and the starting value stays
        // available for the failure text and the calendar check.
        EventTimeFields e = c.start;
        add_to_event_time(e, c.step);
        EXPECT_EQ(date_time_text(e), c.expected) << date_time_text(c.start);
        EXPECT_EQ(e.F_gj, c.start.F_gj);
    }
}

TEST(AddDateTimeParts, YearBeyondSixteenBitsRaisesOverflow) {
    // The last day of the largest year a signed 16-bit number can hold; one more day would need
    // the year 32768.
    DateTimeParts date{32767, 12, 31, 0, 0, 0, 0};
    try {
        add_date_time_parts("G", date, DateTimeParts{0, 0, 1, 0, 0, 0, 0});
        FAIL() << "no overflow";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// Noon on 1 June 2000 with whole-degree meridians, far enough from midnight that most conversions
// stay on the same day. The longitude stays unset, as it matters for local time.
EventTimeFields zone_event(std::string lz, std::string med_deg, std::string med_ew,
                           std::string dst) {
    EventTimeFields e = event_at("1", "6", "2000", "G", "12", "0", "0", "0");
    e.F_lz = std::move(lz);
    e.F_med_deg = std::move(med_deg);
    e.F_med_ew = std::move(med_ew);
    e.F_med_min = std::string(1, '0');
    e.F_dst = std::move(dst);
    return e;
}

TEST(ConvertEventToZone, ReexpressesTheSameInstantInTheTargetZone) {
    struct Case {
        EventTimeFields start;
        const char* trigraph;
        const char* expected_time;
        const char* med_deg;
        const char* med_ew;
        const char* med_min;
        const char* dst;
    };
    // For local time the offset comes from the longitude of the place: 15 degrees east is one
    // hour, so 12:00 local is 11:00 GMT.
    EventTimeFields local = zone_event("L", "", "", "");
    local.F_long_deg = "15";
    local.F_long_ew = "E";
    local.F_long_min = "0";
    local.F_long_sec = "0";
    EventTimeFields late = zone_event("Z", "0", "W", "0");
    late.F_day = "31";
    late.F_month = "12";
    late.F_year = "1999";
    late.F_hours = "23";
    late.F_mins = "30";
    // The offset is the meridian divided by 15 degrees an hour, plus daylight saving. 75W is five
    // hours behind, so noon GMT is 7:00 EST and 8:00 EDT; going the other way, 12:00 at 75W with
    // saving 1 is 12 + 5 - 1 = 16:00 GMT. The meridian 52E30 gives three and a half hours, hence
    // 15:30. A start of 23:30 on 31 December moves to CET in the next year.
    const Case cases[] = {
        {zone_event("Z", "0", "W", "0"), "EST", "1/6/2000 7:0:0.0", "75", "W", "0", "0"},
        {zone_event("Z", "0", "W", "0"), "EDT", "1/6/2000 8:0:0.0", "75", "W", "0", "1"},
        {zone_event("M", "75", "W", "1"), "GMT", "1/6/2000 16:0:0.0", "0", "W", "0", "0"},
        {local, "GMT", "1/6/2000 11:0:0.0", "0", "W", "0", "0"},
        {zone_event("Z", "0", "W", "0"), "IRT", "1/6/2000 15:30:0.0", "52", "E", "30", "0"},
        {late, "CET", "1/1/2000 0:30:0.0", "15", "E", "0", "0"},
        // An unknown zone keeps the meridian fields: the time is rewritten for them.
        {zone_event("Z", "75", "W", "0"), "XYZ", "1/6/2000 12:0:0.0", "75", "W", "0", "0"},
    };
    for (const Case& c : cases) {
        EventTimeFields e = c.start;
        convert_event_to_zone(e, c.trigraph);
        EXPECT_EQ(date_time_text(e), c.expected_time) << c.trigraph;
        // The kind becomes Z even when the event started as L or M, because its clock now refers
        // to a zone meridian.
        EXPECT_EQ(e.F_lz, "Z");
        EXPECT_EQ(e.F_med_deg, c.med_deg);
        EXPECT_EQ(e.F_med_ew, c.med_ew);
        EXPECT_EQ(e.F_med_min, c.med_min);
        EXPECT_EQ(e.F_dst, c.dst);
        EXPECT_EQ(e.F_gj, "G");
    }
}

TEST(ConvertEventToZone, NeverStoresAThousandMilliseconds) {
    // Whole-minute instants across a day in many zones: the milliseconds field must
    // always hold 0..999 and the round trip must come back to the start.
    for (const char* zone : {"EST", "IRT", "NST", "HSD", "NZW", "CET"}) {
        // A step of seven minutes varies both hour and minute. Early instants cross to the
        // previous day in the western zones: 0:00 GMT is 19:00 EST on 31 May.
        for (int minute = 0; minute < 24 * 60; minute += 7) {
            EventTimeFields e = zone_event("Z", "0", "W", "0");
            e.F_hours = std::to_string(minute / 60);
            e.F_mins = std::to_string(minute % 60);
            const std::string start = date_time_text(e);
            convert_event_to_zone(e, zone);
            ASSERT_LT(std::stoi(e.F_msecs), 1000) << zone << " " << start;
            convert_event_to_zone(e, "GMT");
            // The comparison covers the date and the milliseconds too, so a drift of a single
            // millisecond after two conversions fails.
            ASSERT_EQ(date_time_text(e), start) << zone;
        }
    }
}

TEST(EventTimeOnSlots, WorksOnTheSlotColumnsInPlace) {
    namespace c = slot_column;
    SlotColumns slot{};
    slot[c::F_Event] = "Birth";
    slot[c::F_day] = "1";
    slot[c::F_month] = "6";
    slot[c::F_year] = "2000";
    slot[c::F_gj] = "G";
    slot[c::F_hours] = "12";
    slot[c::F_mins] = "0";
    slot[c::F_secs] = "0";
    slot[c::F_msecs] = "0";
    slot[c::F_time_zone] = "GMT";
    slot[c::F_lz] = "Z";
    slot[c::F_med_deg] = "0";
    slot[c::F_med_ew] = "W";
    slot[c::F_med_min] = "0";
    slot[c::F_dst] = "0";
    convert_event_to_zone(slot, "EDT");
    EXPECT_EQ(slot[c::F_hours], "8");
    EXPECT_EQ(slot[c::F_med_deg], "75");
    EXPECT_EQ(slot[c::F_dst], "1");
    EXPECT_EQ(slot[c::F_time_zone], "GMT");  // the zone field keeps the old trigraph
    // The addition starts from the converted clock: 8:00 plus 16 hours is midnight, which is
    // carried into 2 June and stored as hour 0, not 24.
    add_to_event_time(slot, DateTimeParts{0, 0, 0, 16, 0, 0, 0});
    EXPECT_EQ(slot[c::F_day], "2");
    EXPECT_EQ(slot[c::F_hours], "0");
    EXPECT_EQ(slot[c::F_Event], "Birth");
}

}  // namespace
}  // namespace velmorak
