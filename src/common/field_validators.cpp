#include "common/field_validators.h"

#include "core/legacy_numeric.h"

namespace velmorak {
namespace {

void tell(Messages& messages, std::string_view text) {
    messages.show(std::string(kValidatorTitle), std::string(text), MessageIcon::None,
                  MessageButtons::Ok);
}

// The blank rule shared by every validator. Returns true when the check is over
// (accepted blank or refused blank); error tells which.
bool blank_rule(std::string_view text, bool blank_allowed, Messages& messages, bool& error) {
    error = false;
    if (!text.empty()) return false;
    if (!blank_allowed) {
        tell(messages, "Entry cannot be left BLANK");
        error = true;
    }
    return true;
}

// Blank rule, numeric check, then an inclusive range. The value of a text that passed
// the numeric check is a whole number (a lone minus sign is 0); a digit string too
// long for a 16-bit number is simply out of every range here.
bool ranged_field(std::string_view text, bool blank_allowed, Messages& messages, double low,
                  double high, std::string_view range_message) {
    bool error = false;
    if (blank_rule(text, blank_allowed, messages, error)) return error;
    if (check_numeric_entry(text, messages)) return true;
    const double value = val(text);
    if (value >= low && value <= high) return false;
    tell(messages, range_message);
    return true;
}

bool letter_field(std::string_view text, bool blank_allowed, Messages& messages,
                  std::string_view first, std::string_view second, std::string_view message) {
    bool error = false;
    if (blank_rule(text, blank_allowed, messages, error)) return error;
    if (text == first || text == second) return false;
    tell(messages, message);
    return true;
}

}  // namespace

bool check_numeric_entry(std::string_view text, Messages& messages) {
    bool error = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' && i >= 1) {
            error = true;
            tell(messages, "Minus sign not allowed - Re-enter number");
        }
        if (!(c >= '0' && c <= '9') && c != '-') {
            error = true;
            tell(messages, "Illegal character - Re-enter number");
        }
    }
    return error;
}

bool numeric_entry_fits(std::string_view text, double low, double high) {
    bool digit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        digit = digit || (c >= '0' && c <= '9');
        if (!(c >= '0' && c <= '9') && !(c == '-' && i == 0)) return false;
    }
    if (!digit) return false;  // a lone minus sign is no number to store
    const double value = val(text);
    return value >= low && value <= high;
}

bool check_day_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return ranged_field(text, blank_allowed, messages, 1, 31, "Invalid number of days");
}

bool check_degrees_359_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return ranged_field(text, blank_allowed, messages, 0, 359, "Valid Range 0 to 359");
}

bool check_hours_field(std::string_view text, bool blank_allowed, bool twelve_hour_clock,
                       Messages& messages) {
    return ranged_field(text, blank_allowed, messages, 0, twelve_hour_clock ? 12 : 23,
                        "Invalid number of hours");
}

bool check_latitude_degrees_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return ranged_field(text, blank_allowed, messages, 0, 90, "Valid Range 0 to 90");
}

bool check_north_south_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return letter_field(text, blank_allowed, messages, "N", "S", "Only N & S valid");
}

bool check_longitude_degrees_field(std::string_view text, bool blank_allowed,
                                   Messages& messages) {
    return ranged_field(text, blank_allowed, messages, 0, 180, "Valid Range 0 to 180");
}

bool check_east_west_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return letter_field(text, blank_allowed, messages, "E", "W", "Only E & W valid");
}

bool check_minutes_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return ranged_field(text, blank_allowed, messages, 0, 59, "Range 0 to 59");
}

bool check_month_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return ranged_field(text, blank_allowed, messages, 1, 12, "Invalid month");
}

bool check_not_blank_field(std::string_view text, bool blank_allowed, Messages& messages) {
    bool error = false;
    if (blank_rule(text, blank_allowed, messages, error)) return error;
    return check_numeric_entry(text, messages);
}

}  // namespace velmorak
