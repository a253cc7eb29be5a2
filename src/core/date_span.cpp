/*
 * Words the dates used in messages about the days the planetary tables serve. A Julian day is
 * converted in the requested calendar and labelled with that same calendar, two such dates are
 * joined into one phrase, and the refusal message wraps the phrase for the whole span.
 */
#include "core/date_span.h"

#include "core/constant_tables.h"
#include "core/time_calendar.h"

#include <cmath>

#include <string_view>

namespace velmorak {

namespace {

// "16 September -3001 (3002 BC, Julian calendar)": the year as the date boxes take it.
std::string served_date_text(const ServedDate& date) {
    std::string text = std::to_string(date.day) + " " +
                       std::string(month_names[static_cast<std::size_t>(date.month)]) + " " +
                       std::to_string(date.year) + " (";
    // Years are counted through 0, so year 0 is 1 BC and year -3001 is 3002 BC.
    if (date.year <= 0) text += std::to_string(1 - date.year) + " BC, ";
    text += std::string_view(date.calendar) == "G" ? "Gregorian calendar)" : "Julian calendar)";
    return text;
}

}  // namespace

std::string julian_day_date_text(double jd, std::string_view calendar) {
    // A date typed with any letter but "G" is read as Julian.
    const char* letter = calendar == "G" ? "G" : "J";
    const CalendarDate date = jd_to_date(jd, letter);
    // The converted day can carry the time of day as a fraction, which floor removes.
    return served_date_text({static_cast<std::int16_t>(std::floor(date.day)), date.month, date.year, letter});
}

std::string served_days_text(double first_day, double last_day, std::string_view calendar) {
    return julian_day_date_text(first_day, calendar) + " to " + julian_day_date_text(last_day, calendar) +
           ", Universal Time";
}

std::string date_span_text(std::string_view calendar) {
    // The span's end is exclusive: 2817799.5 less one day is 2817798.5, 0h of the last served day.
    return served_days_text(kFirstServedJulianDay, kEndServedJulianDay - 1.0, calendar);
}

Message date_span_refusal(std::string_view calendar) {
    return {"VELMORAK", "The date of this event lies outside the dates the planetary tables serve: " +
                            date_span_text(calendar) + ". Its chart cannot be calculated.",
            MessageIcon::Exclamation, MessageButtons::Ok};
}

}  // namespace velmorak
