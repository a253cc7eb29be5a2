#pragma once
// Checks of one entry box. Each kind of box has one rule (FieldRule): the check that
// runs as the box loses the focus tells the user about a fault at once (a message box
// titled "VELMORAK" with an OK button) and returns the error flag, and the whole-window
// checks ask the same rule whether a text is accepted, so both refuse the same texts.
// The handler gives the focus back to a refused box; the text is never changed here.
//
// A text is blank only when it is empty (no trimming): a text of spaces is not blank
// and fails the numeric check.

#include <string_view>

#include "core/messages.h"

namespace velmorak {

inline constexpr std::string_view kValidatorTitle = "VELMORAK";

// The rule of one kind of box: a number (digits with at most a leading minus sign,
// and for a ranged rule a whole number from low to high inclusive), or exactly one of
// two upper-case letters.
struct FieldRule {
    enum class Kind { number, letters };
    Kind kind = Kind::number;
    bool ranged = false;
    int low = 0;
    int high = 0;
    char first_letter = 0;
    char second_letter = 0;
    std::string_view message;  // told when the range or the letter test refuses; names the range
};

namespace field_rule {
inline constexpr FieldRule day{FieldRule::Kind::number, true, 1, 31, 0, 0, "Invalid number of days - Valid Range 1 to 31"};
inline constexpr FieldRule degrees_359{FieldRule::Kind::number, true, 0, 359, 0, 0, "Valid Range 0 to 359"};
inline constexpr FieldRule hours_12{FieldRule::Kind::number, true, 0, 12, 0, 0, "Invalid number of hours - Valid Range 0 to 12"};
inline constexpr FieldRule hours_24{FieldRule::Kind::number, true, 0, 23, 0, 0, "Invalid number of hours - Valid Range 0 to 23"};
inline constexpr FieldRule latitude_degrees{FieldRule::Kind::number, true, 0, 90, 0, 0, "Valid Range 0 to 90"};
inline constexpr FieldRule longitude_degrees{FieldRule::Kind::number, true, 0, 180, 0, 0, "Valid Range 0 to 180"};
// A standard meridian, west or east: one range for both sides, since the box is left
// before its side is typed. Beyond 180 degrees: clocks east of the date line run up to
// 14 hours ahead of Greenwich, and in the years of local mean time a place kept the
// date of the far side of the line from it (Alaska the Asian date until 1867, its far
// end Metlakatla 228 25 E; the Philippines the American one until 1844, its far end
// Balabac, Palawan, 242 57 W). The event check holds the degrees and minutes together to
// the same range (meridian_within_range).
inline constexpr FieldRule meridian_degrees{FieldRule::Kind::number, true, 0, 245, 0, 0, "Valid Range 0 to 245"};
inline constexpr FieldRule minutes{FieldRule::Kind::number, true, 0, 59, 0, 0, "Range 0 to 59"};
inline constexpr FieldRule month{FieldRule::Kind::number, true, 1, 12, 0, 0, "Invalid month - Valid Range 1 to 12"};
// The years, and any other plain number: the numeric check only.
inline constexpr FieldRule number{FieldRule::Kind::number, false, 0, 0, 0, 0, ""};
inline constexpr FieldRule north_south{FieldRule::Kind::letters, false, 0, 0, 'N', 'S', "Only N & S valid"};
inline constexpr FieldRule east_west{FieldRule::Kind::letters, false, 0, 0, 'E', 'W', "Only E & W valid"};
}  // namespace field_rule

// The hours by the clock format: 0..12 on the 12-hour clock (option_clock_format
// True), else 0..23.
constexpr const FieldRule& hours_rule(bool twelve_hour_clock) {
    return twelve_hour_clock ? field_rule::hours_12 : field_rule::hours_24;
}

// True when the text is made of digits with at most a leading minus sign; an empty
// text is accepted. Tells nothing.
bool numeric_text(std::string_view text);

// True when the rule accepts the text. An empty text holds no value and is never
// accepted here: the callers decide about blanks.
bool field_accepts(const FieldRule& rule, std::string_view text);

// The box check of a rule: the blank rule (blank_allowed lets an empty text pass
// without a message), then the numeric check with its messages, then the range or
// letter test with the rule's message. True when the text was refused.
bool check_field(const FieldRule& rule, std::string_view text, bool blank_allowed,
                 Messages& messages);

// Digits with at most a leading minus sign. A minus sign after the first character
// and any other character each give their message once, in the order they are first
// met, however many characters offend (500 pasted letters give one message). An
// empty text is accepted.
bool check_numeric_entry(std::string_view text, Messages& messages);

// The field validators, each check_field over its rule.
bool check_day_field(std::string_view text, bool blank_allowed, Messages& messages);
bool check_degrees_359_field(std::string_view text, bool blank_allowed, Messages& messages);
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

// A standard meridian as a whole, for the event check: degrees + minutes / 60 up to the
// degrees' range, so 245 00 is taken and 245 01 is not. Each meridian box checks only its
// own range as it is left. A box its own rule refuses counts as 0 here (it has its own
// message), as does an empty one.
inline constexpr std::string_view kMeridianTotalMessage = "MERIDIAN - Cannot exceed 245 degrees";
bool meridian_within_range(std::string_view degrees, std::string_view minutes);

// Daylight saving: hours, with a fraction where clocks went forward by part of an hour
// (".5", "0.5", "1.5", as the atlas writes half an hour): digits with at most one
// decimal point and at most a leading minus sign. Any saving of none or more is taken
// ("-0" and a lone "-" are none); more than two hours (the most the zone database has
// put clocks forward for summer: double summer time in Britain and on the Continent in
// the 1940s, Moscow 1918-21, Troll in Antarctica) is unusual and only warned about.
inline constexpr double kUsualLargestSaving = 2.0;
inline constexpr std::string_view kSavingWarning = "WARNING - Daylight Saving time normally 1 or 2 hours";
inline constexpr std::string_view kSavingNegativeMessage = "DAYLIGHT SAVING TIME - Must be positive";
// True for a number of hours of none or more; an empty text is not accepted.
bool saving_accepted(std::string_view text);
// True for a text that is such a number of hours, of any sign.
bool saving_readable(std::string_view text);
// The box check of the daylight saving: the blank rule, then the numeric check's
// messages (a decimal point allowed) for a text that is no number, the negative
// message for a saving below none; a saving beyond two hours tells the warning and is
// taken (false). A lone minus sign is none, as in every number box.
bool check_daylight_saving_field(std::string_view text, bool blank_allowed, Messages& messages);

// The same tests without a word to the user, for whole-window checks: true when a
// text holds a digit, passes the numeric character check and its value lies in low..high.
bool numeric_entry_fits(std::string_view text, double low, double high);

}  // namespace velmorak
