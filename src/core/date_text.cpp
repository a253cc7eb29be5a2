/*
 * Formats dates, clock times and hour values as display text. Field strings are read as numbers
 * only where a value must be tested, rounded or shifted; other fields pass through as given. The
 * options choose the order of day and month, the 12- or 24-hour clock and whether seconds are
 * shown. Sidereal time is first reduced to one day and then handed to the signed hour format.
 */
#include "core/date_text.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

std::string cat(std::initializer_list<std::string_view> parts) {
    std::string r;
    for (std::string_view part : parts) r.append(part);
    return r;
}

std::string last(const std::string& t, std::size_t k) { return t.size() <= k ? t : t.substr(t.size() - k); }

// Keeps the last two characters of the number's text, so values have to stay below 100; 123 would
// come out as 23.
std::string two(long long v) { return last(str(v), 2); }

// Years are counted through 0: year 0 reads 1 B.C. and -3001 reads 3002 B.C.
std::string year_text(std::int16_t year) {
    if (year > 0) return std::to_string(year);
    return cat({std::to_string(1 - static_cast<int>(year)), " B.C."});
}

// The hour field and the am/pm suffix of an hour.
struct HourField {
    std::string field;
    // Refers to a string literal, so it stays valid after hour_field returns.
    std::string_view suffix;
};

// On the 12-hour clock each half day counts from 0, so hour 12 becomes 0 pm and 15 becomes 3 pm.
// On the 24-hour clock the suffix is empty.
HourField hour_field(int h, const DateClockTextOptions& options) {
    if (options.option_clock_format) {
        std::string_view suffix = " am";
        if (h >= 12) {
            h -= 12;
            suffix = " pm";
        }
        return {two(h), suffix};
    }
    // Two digits with a leading zero.
    std::string digits = std::to_string(h < 0 ? -h : h);
    // The digits are padded without their sign, which goes in front afterwards: -5 becomes -05.
    if (digits.size() < 2) digits = cat({"0", digits});
    return {h < 0 ? cat({"-", digits}) : digits, ""};
}

std::string trim_blanks(std::string_view t) {
    const auto first = t.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    const auto end = t.find_last_not_of(' ');
    return std::string(t.substr(first, end - first + 1));
}

}  // namespace

std::string format_date_text(std::string_view day, std::string_view month, std::string_view year,
                             const DateClockTextOptions& options) {
    const double k = round_half_even(val(month));
    // The negated range test also refuses NaN. Without it month 0 would pick the table's empty
    // entry and 13 would read past its end.
    if (!(k >= 1 && k <= 12))
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    const std::string_view month_word = month_abbreviations[static_cast<std::size_t>(k)];
    std::string text = options.option_date_format ? cat({day, "/", month_word, "/"})
                                                  : cat({month_word, " ", day, ", "});
    const std::int16_t y = to_int16(val(year));
    if (y > 0)
        text.append(year);
    else
        text.append(year_text(y));
    return text;
}

std::string format_date_from_julian_day(double julian_day, std::string_view calendar,
                                        const DateClockTextOptions& options) {
    const CalendarDate date = jd_to_date(julian_day, calendar);
    const std::string day = two(static_cast<long long>(vb_int(date.day)));
    const std::string month = two(date.month);
    return options.option_date_format ? cat({day, "/", month, "/", year_text(date.year)})
                                      : cat({month, "/", day, "/", year_text(date.year)});
}

std::string format_clock_time(std::string_view hours, std::string_view minutes,
                              std::string_view seconds, const DateClockTextOptions& options) {
    int h = to_int16(val(hours));
    if (options.option_time_output_secs) {
        const HourField f = hour_field(h, options);
        return cat({f.field, ":", minutes, ":", seconds, f.suffix});
    }
    // Rounds to the nearest minute, halves upward: 29 minutes 30 seconds gives 30.
    long long m = static_cast<long long>(vb_int(val(minutes) + val(seconds) / 60.0 + 0.5));
    if (m >= 60) {
        // A minute rounded up to the full hour moves the clock on, past midnight too.
        h += static_cast<int>(m / 60);
        m %= 60;
        if (h >= 24) h %= 24;
    }
    // The field is built after the carry, so 11:59:40 already counts as pm and 23:59:45 as hour 0.
    const HourField f = hour_field(h, options);
    return cat({f.field, ":", two(m), f.suffix});
}

std::string format_clock_time_ms(std::string_view hours, std::string_view minutes,
                                 std::string_view seconds, std::string_view milliseconds,
                                 const DateClockTextOptions& options) {
    // Milliseconds are trimmed before zeros go in front, since a blank would otherwise stay inside
    // the field: 7 becomes 007 and an empty text 000.
    const HourField f = hour_field(to_int16(val(hours)), options);
    return cat({f.field, ":", minutes, ":", seconds, ".", last(cat({"000", trim_blanks(milliseconds)}), 3),
                f.suffix});
}

std::string hour_of_day(std::string_view hours, std::string_view am_pm) {
    // 12 o'clock of the 12-hour clock is hour 0 of its half day, also when the hours box
    // was not left (where its own rule turns a typed 12 into 0).
    const bool twelve = (am_pm == "am" || am_pm == "pm") && val(hours) == 12.0;
    // 3 pm gives 15 and 12 pm gives 12; without the twelve test noon would become 24.
    if (am_pm == "pm") return trim_blanks(str((twelve ? 0.0 : val(hours)) + 12.0));
    if (twelve) return "0";
    return std::string(hours);
}

std::string format_signed_hms(double hours) {
    const double a = std::fabs(hours);
    std::int32_t t = to_int32(vb_int(a * 60.0));
    // Rounding can reach 60, which is carried into the minutes: 1.99999 hours gives 119 minutes
    // and 60 seconds, then 120 minutes and 0 seconds, or 2 hours.
    std::int16_t s = to_int16(vb_int((a * 60.0 - t) * 60.0 + 0.5));
    if (s == 60) {
        s = 0;
        t += 1;
    }
    const std::int32_t hh = static_cast<std::int32_t>(vb_int(t / 60.0));
    const std::int32_t mm = t - 60 * hh;
    return cat({hours < 0 ? "-" : " ", two(hh), ":", two(mm), ":", two(s)});
}

std::string format_sidereal_time(double hours) {
    constexpr long long kSecondsOfDay = 86400;
    // Whole seconds of the day first, so that the rounding cannot carry the text to 24 h.
    double reduced = std::fmod(hours, 24.0);
    if (reduced < 0.0) reduced += 24.0;
    // 23.99999 hours rounds to 86400 seconds, which the remainder turns into 0.
    const long long seconds = std::llround(reduced * 3600.0) % kSecondsOfDay;
    return format_signed_hms(static_cast<double>(seconds) / 3600.0);
}

std::string text_before_colon(std::string_view text) {
    const auto colon = text.find(':');
    // The first colon counts only from the third character on: 12:30 gives 12, while 5:30 comes
    // back whole.
    if (text.size() >= 3 && colon != std::string_view::npos && colon >= 2) return std::string(text.substr(0, colon));
    return std::string(text);
}

}  // namespace velmorak
