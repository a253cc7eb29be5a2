/*
 * Turns the window's texts into a refused box, a list of faults or the request of a run. The box
 * rules run singly as a box is left, while check_monthly_entries looks at the fields together
 * before a run. That check has two stages: the entries one by one, then, if they hold, the period
 * they make. It takes its numbers from monthly_request, so the check and the run read the same
 * text alike. Nothing is kept between calls.
 */
#include "windows/ephemeris/monthly_window_model.h"

#include "common/field_validators.h"
#include "core/constant_tables.h"
#include "core/date_span.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

#include <functional>

namespace velmorak {

namespace {

// The days a run calculates before its first month (the first window) and after the
// first day that follows its last month (the window ahead of the middle sample).
constexpr double kDaysBefore = 4.0;
constexpr double kDaysAfter = 2.0;

// An empty text counts as blank too; a tab does not, since only spaces are skipped.
bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Limits the value before the cast, because converting a double outside the 32-bit range is
// undefined: 3000000000 becomes 2147483647. The lowest value is written as a difference because
// 2147483648 does not fit an int.
std::int32_t monthly_whole(const std::string& text) {
    const double x = round_half_even(val(text));
    if (x > 2147483647.0 || x < -2147483648.0) return x > 0 ? 2147483647 : -2147483647 - 1;
    return static_cast<std::int32_t>(x);
}

// Anything but "G" or "g" means the Julian calendar, an empty box included.
std::string monthly_calendar_of(const std::string& box) { return upper_case(box) == "G" ? "G" : "J"; }

// Whether the run of a period may start at the first month and end with the last: the
// days it calculates lie where the planetary tables serve. A year the day count
// cannot hold is not served.
bool first_month_served(std::int32_t year, std::int32_t month, const std::string& calendar) {
    // A RuntimeError from the day count becomes a plain no, so PRINT can list the fault instead of
    // breaking off.
    try {
        return julian_day_served(first_of_month(year, month, calendar) - kDaysBefore);
    } catch (const RuntimeError&) {
        return false;
    }
}

bool last_month_served(std::int32_t year, std::int32_t month, const std::string& calendar) {
    try {
        // Counting from the first of the next month makes the length of the last month irrelevant.
        return julian_day_served(first_of_next_month(year, month, calendar) + kDaysAfter);
    } catch (const RuntimeError&) {
        return false;
    }
}

// "October -3001 (3002 BC)": a month as the boxes take it.
std::string month_text(std::int32_t index) {
    const std::int32_t year = year_of_month_index(index);
    const std::int32_t month = month_of_month_index(index);
    std::string text = std::string(month_names[static_cast<std::size_t>(month)]) + " " + std::to_string(year);
    // Year 0 is 1 BC, so the BC number is 1 - year: 0 gives 1 and -35 gives 36.
    if (year <= 0) text += " (" + std::to_string(1 - year) + " BC)";
    return text;
}

// The month nearest `from`, walking by `step`, that the test accepts.
std::int32_t nearest_month(double day, const std::string& calendar, int step,
                           const std::function<bool(std::int32_t, std::int32_t)>& served) {
    // The month holding the limit day can itself fail, because a run needs days beyond its months.
    // The walk therefore goes inward, with step 1 from the early limit and -1 from the late one;
    // the margins are shorter than a month, so a few tries are enough.
    const CalendarDate d = jd_to_date(day, calendar);
    std::int32_t index = month_index(d.year, d.month);
    for (int i = 0; i < 4; ++i, index += step) {
        if (served(year_of_month_index(index), month_of_month_index(index))) break;
    }
    return index;
}

}  // namespace

// Any mode but 1 gives the star calendar. The spelling "calender" is part of the key and must
// match the dispatcher's.
std::string monthly_chart_key(std::int16_t monthly_mode) {
    return monthly_mode == 1 ? "monthly ephemeris" : "star calender";
}

bool month_box_refused(std::string_view text, Messages& messages) { return check_month_field(text, true, messages); }

bool year_box_refused(std::string_view text, Messages& messages) { return check_not_blank_field(text, true, messages); }

std::string leave_calendar_box(std::string_view text, Messages& messages, bool& refused) {
    const std::string letter = upper_case(text);
    refused = !letter.empty() && letter != "G" && letter != "J";
    if (refused) {
        messages.show("VELMORAK", "Enter G for Gregorian or J for Julian date", MessageIcon::None,
                      MessageButtons::Ok);
    }
    return letter;
}

std::vector<std::string> check_monthly_entries(const MonthlyFields& f) {
    std::vector<std::string> lines;
    // Tests the number the run would use: 1 and 12 pass, 0 and 13 do not.
    const auto month_ok = [](const std::string& text) {
        const std::int32_t m = monthly_whole(text);
        return m >= 1 && m <= 12;
    };
    if (!month_ok(f.start_month)) lines.emplace_back("START MONTH - Invalid entry ");
    if (blank(f.start_year)) {
        lines.emplace_back("START YEAR - Cannot be left blank or with only spaces ");
        lines.emplace_back("             0 and negative years are allowed");
        lines.emplace_back("             NOTE: enter for example year -35 for 36BC");
    }
    if (!month_ok(f.end_month)) lines.emplace_back("END MONTH - Invalid entry ");
    if (blank(f.end_year)) {
        lines.emplace_back("END YEAR - Cannot be left blank or with only spaces ");
        lines.emplace_back("           0 and negative years are allowed");
        lines.emplace_back("           NOTE: enter for example year -35 for 36BC");
    }
    // The period is judged only when the single entries hold; a blank year or a month such as 13
    // would make the tests below meaningless.
    if (!lines.empty()) return lines;

    const MonthlyRequest r = monthly_request(f);
    const std::int32_t first = month_index(r.start_year, r.start_month);
    const std::int32_t last = month_index(r.end_year, r.end_month);
    // The index runs on across years, so December 1999 to January 2000 is in order. Equal months
    // pass and make a period of one month.
    if (last < first) lines.emplace_back("END MONTH - The end month lies before the start month ");
    // The tests of the two ends do not depend on each other or on the order test, so one PRINT can
    // report several of these faults. Each line names the nearest month that would be accepted in
    // the chosen calendar.
    if (!first_month_served(r.start_year, r.start_month, r.calendar)) {
        const std::int32_t earliest =
            nearest_month(kFirstServedJulianDay, r.calendar, 1,
                          [&](std::int32_t y, std::int32_t m) { return first_month_served(y, m, r.calendar); });
        lines.push_back("START YEAR - The planetary tables serve the pages from " + month_text(earliest) + " on ");
    }
    if (!last_month_served(r.end_year, r.end_month, r.calendar)) {
        const std::int32_t latest =
            nearest_month(kEndServedJulianDay, r.calendar, -1,
                          [&](std::int32_t y, std::int32_t m) { return last_month_served(y, m, r.calendar); });
        lines.push_back("END YEAR - The planetary tables serve the pages up to " + month_text(latest) + " ");
    }
    return lines;
}

// Converts without judging, so check_monthly_entries must have returned no lines before a run uses
// the result.
MonthlyRequest monthly_request(const MonthlyFields& f) {
    MonthlyRequest r;
    r.start_month = monthly_whole(f.start_month);
    r.start_year = monthly_whole(f.start_year);
    r.end_month = monthly_whole(f.end_month);
    r.end_year = monthly_whole(f.end_year);
    r.calendar = monthly_calendar_of(f.g_j_monthly);
    r.world_view = f.world_view;
    r.phenomena = f.phenomena;
    return r;
}

}  // namespace velmorak
