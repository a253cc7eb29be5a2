#pragma once
// The instants a chart can be calculated for. Uranus, Neptune and Pluto come only from
// their table (outer3.mdb: one record every 100 days of dynamical time, from
// kOuterTableFirstDay to kOuterTableLastDay); an interpolation reads two records before
// and three after the instant, the light-time reaches up to a third of a day back, the
// motion pass a minute on, and Delta T turns Universal Time into the table's dynamical
// time. What that leaves, in whole days of Universal Time, is the span below. The entry
// checks, the chart commands and every window that takes a date refuse an instant
// outside it, so no date a user can type reaches the table's fatal error; and
// calculate_chart itself refuses one, whoever calls it.

#include "core/messages.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace velmorak {

// The outer-planet table as its builder writes it (Julian Ephemeris Days).
inline constexpr double kOuterTableFirstDay = 625000.5;
inline constexpr double kOuterTableLastDay = 2818000.5;
inline constexpr double kOuterTableStep = 100.0;

struct ServedDate {
    std::int16_t day, month, year;
    const char* calendar;  // "J" Julian, "G" Gregorian
};

// 16 September -3001 (3002 BC), Julian calendar, 0h UT ...
inline constexpr ServedDate kFirstServedDate{16, 9, -3001, "J"};
inline constexpr double kFirstServedJulianDay = 625200.5;
// ... to the end of 9 October 3002, Gregorian calendar: the span ends before the
// first instant of the next day.
inline constexpr ServedDate kLastServedDate{9, 10, 3002, "G"};
inline constexpr double kEndServedJulianDay = 2817799.5;

// A span of Universal Time, [first, end): the instants a run over many charts may ask
// of the planetary tables.
struct ServedSpan {
    double first;
    double end;
    // Whether an instant lies in the span (NaN does not).
    constexpr bool holds(double jd) const { return jd >= first && jd < end; }
};

// The span above, the one every calculation that reads the outer-planet table keeps to.
inline constexpr ServedSpan kServedSpan{kFirstServedJulianDay, kEndServedJulianDay};

// Whether a Universal Time Julian day lies in the span (NaN does not).
inline bool julian_day_served(double jd) { return kServedSpan.holds(jd); }

// The span's first and last days, each named in the calendar a window reads its dates in
// ("G" Gregorian, any other letter Julian, as julian_day takes them), so that either date
// typed back into that window is served: "16 September -3001 (3002 BC, Julian calendar) to
// 18 September 3002 (Julian calendar), Universal Time" for "J".
std::string date_span_text(std::string_view calendar);

// The same for a span of whole days, first_day and last_day the Julian days of their 0h.
std::string served_days_text(double first_day, double last_day, std::string_view calendar);

// The date of a Universal Time Julian day as the span's dates are written, in the calendar
// of `calendar` (as above): "9 October 3002 (Gregorian calendar)", "18 September 3002
// (Julian calendar)".
std::string julian_day_date_text(double jd, std::string_view calendar);

// The message shown for an event outside the span, its ends named in the event's calendar:
// by the chart commands and the windows that step a date before they calculate, and by the
// top of the event loop for a chart refused by the calculation itself.
Message date_span_refusal(std::string_view calendar);

// Raised by calculate_chart, before anything is calculated, for an instant outside the
// span when the chart reads the outer-planet table, with the calendar of the event's date.
// A run over many charts leaves that chart out; anywhere else the top of the event loop
// shows date_span_refusal() and the program goes on.
struct ChartDateRefused : std::exception {
    ChartDateRefused() = default;
    explicit ChartDateRefused(std::string event_calendar) : calendar(std::move(event_calendar)) {}
    const char* what() const noexcept override { return "chart date outside the planetary tables"; }
    std::string calendar = "G";
};

}  // namespace velmorak
