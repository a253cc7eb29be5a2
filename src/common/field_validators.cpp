#include "common/field_validators.h"

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <optional>

namespace velmorak {
namespace {

constexpr std::string_view kMinusMessage = "Minus sign not allowed - Re-enter number";
constexpr std::string_view kIllegalMessage = "Illegal character - Re-enter number";

void tell(Messages& messages, std::string_view text) {
    messages.show(std::string(kValidatorTitle), std::string(text), MessageIcon::None,
                  MessageButtons::Ok);
}

bool misplaced_minus(char c, std::size_t position) { return c == '-' && position >= 1; }
bool illegal(char c) { return !(c >= '0' && c <= '9') && c != '-'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The numeric check's characters: digits with at most a leading minus sign, and where
// a fraction is allowed one decimal point. Each kind of offending character is told
// once, in the order met (without messages, nothing is told). True when a character
// was refused.
bool check_characters(std::string_view text, bool decimal_point, Messages* messages) {
    bool minus_told = false;
    bool illegal_told = false;
    bool point_met = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (decimal_point && c == '.' && !point_met) {
            point_met = true;
            continue;
        }
        if (misplaced_minus(c, i) && !minus_told) {
            minus_told = true;
            if (messages) tell(*messages, kMinusMessage);
        }
        if (illegal(c) && !illegal_told) {
            illegal_told = true;
            if (messages) tell(*messages, kIllegalMessage);
        }
    }
    return minus_told || illegal_told;
}

// The hours of a saving text that passed the character check with a fraction; nullopt
// when it holds no digit (".", "-.") or a number too large for any value. A lone minus
// sign is none, as in every number box.
std::optional<double> saving_hours(std::string_view text) {
    if (text == "-") return 0.0;
    if (std::none_of(text.begin(), text.end(), digit)) return std::nullopt;
    try {
        return val(text);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

// The hours of a saving text, of any sign; nullopt for an empty text and one that is no
// number of hours.
std::optional<double> saving_value(std::string_view text) {
    if (text.empty() || check_characters(text, true, nullptr)) return std::nullopt;
    return saving_hours(text);
}

// The value of a text that passed the numeric check is a whole number (a lone minus
// sign is 0); a digit string too long for a 16-bit number is simply out of every range,
// as is one too long for any number (val's overflow).
bool in_range(const FieldRule& rule, std::string_view text) {
    if (!rule.ranged) return true;
    double value = 0.0;
    try {
        value = val(text);
    } catch (const RuntimeError&) {
        return false;
    }
    return value >= rule.low && value <= rule.high;
}

bool letter_accepted(const FieldRule& rule, std::string_view text) {
    return text.size() == 1 && (text[0] == rule.first_letter || text[0] == rule.second_letter);
}

}  // namespace

bool numeric_text(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (misplaced_minus(text[i], i) || illegal(text[i])) return false;
    }
    return true;
}

bool field_accepts(const FieldRule& rule, std::string_view text) {
    if (text.empty()) return false;
    if (rule.kind == FieldRule::Kind::letters) return letter_accepted(rule, text);
    return numeric_text(text) && in_range(rule, text);
}

bool check_numeric_entry(std::string_view text, Messages& messages) {
    return check_characters(text, false, &messages);
}

bool check_field(const FieldRule& rule, std::string_view text, bool blank_allowed,
                 Messages& messages) {
    if (text.empty()) {
        if (blank_allowed) return false;
        tell(messages, "Entry cannot be left BLANK");
        return true;
    }
    if (rule.kind == FieldRule::Kind::number && check_numeric_entry(text, messages)) return true;
    if (field_accepts(rule, text)) return false;
    tell(messages, rule.message);
    return true;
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
    return check_field(field_rule::day, text, blank_allowed, messages);
}

bool check_degrees_359_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return check_field(field_rule::degrees_359, text, blank_allowed, messages);
}

bool check_hours_field(std::string_view text, bool blank_allowed, bool twelve_hour_clock,
                       Messages& messages) {
    return check_field(hours_rule(twelve_hour_clock), text, blank_allowed, messages);
}

bool check_latitude_degrees_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return check_field(field_rule::latitude_degrees, text, blank_allowed, messages);
}

bool check_north_south_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return check_field(field_rule::north_south, text, blank_allowed, messages);
}

bool check_longitude_degrees_field(std::string_view text, bool blank_allowed,
                                   Messages& messages) {
    return check_field(field_rule::longitude_degrees, text, blank_allowed, messages);
}

bool check_east_west_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return check_field(field_rule::east_west, text, blank_allowed, messages);
}

bool check_minutes_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return check_field(field_rule::minutes, text, blank_allowed, messages);
}

bool check_month_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return check_field(field_rule::month, text, blank_allowed, messages);
}

bool check_not_blank_field(std::string_view text, bool blank_allowed, Messages& messages) {
    return check_field(field_rule::number, text, blank_allowed, messages);
}

bool meridian_within_range(std::string_view degrees, std::string_view minutes) {
    const auto part = [](const FieldRule& rule, std::string_view text) {
        return field_accepts(rule, text) ? val(text) : 0.0;
    };
    return part(field_rule::meridian_degrees, degrees) + part(field_rule::minutes, minutes) / 60.0 <=
           field_rule::meridian_degrees.high;
}

bool saving_readable(std::string_view text) { return saving_value(text).has_value(); }

bool saving_accepted(std::string_view text) {
    const std::optional<double> hours = saving_value(text);
    return hours && *hours >= 0.0;
}

bool check_daylight_saving_field(std::string_view text, bool blank_allowed, Messages& messages) {
    if (text.empty()) {
        if (blank_allowed) return false;
        tell(messages, "Entry cannot be left BLANK");
        return true;
    }
    if (check_characters(text, true, &messages)) return true;
    const std::optional<double> hours = saving_hours(text);
    if (!hours) {
        tell(messages, kIllegalMessage);
        return true;
    }
    if (*hours < 0.0) {
        tell(messages, kSavingNegativeMessage);
        return true;
    }
    if (*hours > kUsualLargestSaving) tell(messages, kSavingWarning);
    return false;
}

}  // namespace velmorak
