#pragma once
// Checks of one entry box as it loses the focus. Each validator tells the user about
// a fault at once (a message box titled "VELMORAK" with an OK button) and returns the
// error flag: true when the text was refused. The handler then gives the focus back to
// the box; the text is never changed here.
//
// A text is blank only when it is empty (no trimming): a text of spaces is not blank
// and fails the numeric check.

#include <string_view>

#include "core/messages.h"

namespace velmorak {

inline constexpr std::string_view kValidatorTitle = "VELMORAK";

// Digits with at most a leading minus sign. Every offending character gives its own
// message, in the order of the characters. An empty text is accepted.
bool check_numeric_entry(std::string_view text, Messages& messages);

// The field validators. blank_allowed lets an empty text pass without a message.
bool check_day_field(std::string_view text, bool blank_allowed, Messages& messages);
bool check_degrees_359_field(std::string_view text, bool blank_allowed, Messages& messages);
// 0..12 on the 12-hour clock (option_clock_format True), else 0..23.
bool check_hours_field(std::string_view text, bool blank_allowed, bool twelve_hour_clock,
                       Messages& messages);
bool check_latitude_degrees_field(std::string_view text, bool blank_allowed, Messages& messages);
bool check_north_south_field(std::string_view text, bool blank_allowed, Messages& messages);
bool check_longitude_degrees_field(std::string_view text, bool blank_allowed, Messages& messages);
bool check_east_west_field(std::string_view text, bool blank_allowed, Messages& messages);
bool check_minutes_field(std::string_view text, bool blank_allowed, Messages& messages);
bool check_month_field(std::string_view text, bool blank_allowed, Messages& messages);
// The years: any whole number, negative included.
bool check_not_blank_field(std::string_view text, bool blank_allowed, Messages& messages);

// The same tests without a word to the user, for whole-window checks: true when a
// text holds a digit, passes the numeric character check and its value lies in low..high.
bool numeric_entry_fits(std::string_view text, double low, double high);

}  // namespace velmorak
