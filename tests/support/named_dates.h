#pragma once
// The dates a message names as the program writes them, "16 September -3001 (3002 BC,
// Julian calendar)": the day, month and year as a user types them back, with the calendar
// the words in brackets name.

#include "core/time_calendar.h"

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace velmorak::test {

struct NamedDate {
    int day = 0, month = 0, year = 0;
    std::string calendar;  // "G" or "J"

    // The Julian day of the date's 0h.
    double julian_day() const {
        return velmorak::julian_day(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                                    static_cast<std::int16_t>(year), calendar, 0.0);
    }
    // The date `days` on, in the same calendar.
    NamedDate plus(int days) const {
        const CalendarDate d = jd_to_date(julian_day() + days, calendar);
        return {static_cast<int>(d.day), d.month, d.year, calendar};
    }
};

// Every date of `text` written as "D Month Y (... calendar)", in order.
inline std::vector<NamedDate> named_dates(const std::string& text) {
    static const std::regex date(
        R"((\d+) (January|February|March|April|May|June|July|August|September|October|November|December) )"
        R"((-?\d+) \(([^)]*)\))");
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    std::vector<NamedDate> dates;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), date); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        NamedDate d;
        d.day = std::stoi(m[1]);
        for (int k = 0; k < 12; ++k)
            if (m[2] == months[k]) d.month = k + 1;
        d.year = std::stoi(m[3]);
        d.calendar = m[4].str().find("Gregorian calendar") != std::string::npos ? "G" : "J";
        dates.push_back(d);
    }
    return dates;
}

}  // namespace velmorak::test
