#include "core/date_span.h"

#include "core/constant_tables.h"
#include "core/time_calendar.h"

#include <cmath>

#include <string_view>

namespace velmorak {

namespace {

// 15 October 1582, 0h: the first day of the Gregorian calendar.
constexpr double kFirstGregorianJulianDay = 2299160.5;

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

std::string julian_day_date_text(double jd) {
    const char* calendar = jd < kFirstGregorianJulianDay ? "J" : "G";
    const CalendarDate date = jd_to_date(jd, calendar);
    return served_date_text({static_cast<std::int16_t>(std::floor(date.day)), date.month, date.year, calendar});
}

std::string date_span_text() {
    return served_date_text(kFirstServedDate) + " to " + served_date_text(kLastServedDate) + ", Universal Time";
}

Message date_span_refusal() {
    return {"VELMORAK", "The date of this event lies outside the dates the planetary tables serve: " +
                            date_span_text() + ". Its chart cannot be calculated.",
            MessageIcon::Exclamation, MessageButtons::Ok};
}

}  // namespace velmorak
