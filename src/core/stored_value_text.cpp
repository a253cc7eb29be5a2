/*
 * Words a database value for a message by testing its kind in a fixed order, and reads a value as
 * a finite number without letting a failed conversion escape. The two routines that show text
 * share one limit on its length.
 */
#include "core/stored_value_text.h"

#include "core/messages.h"
#include "core/plain_text.h"
#include "platform/runtime_error.h"

#include <cmath>

namespace velmorak {

namespace {

constexpr std::size_t kShownCharacters = 40;

}  // namespace

std::string stored_value_text(const db::Value& value) {
    if (value.is_null()) return "no value";
    if (value.is_blob())
        return "a BLOB of " + counted(static_cast<long long>(value.text_view().size()), "byte", "bytes");
    if (value.is_bool()) return value.as_bool() ? "True" : "False";
    if (value.is_number()) return "the number " + value.as_text();
    const std::string_view text = value.text_view();
    if (text.empty()) return "an empty text";
    // Only spaces and tabs count as blanks; a text holding just a line break is quoted instead.
    if (text.find_first_not_of(" \t") == std::string_view::npos) return "blanks";
    const std::string shown = first_characters(text, kShownCharacters);
    // Equal sizes mean nothing was cut: 40 characters are shown whole, 41 take the form with "…".
    if (shown.size() == text.size()) return "the text \"" + shown + "\"";
    return "a text of " + counted(static_cast<long long>(character_count(text)), "character", "characters") +
           " beginning \"" + shown + "…\"";
}

std::string shortened_text(std::string_view text) {
    const std::string shown = first_characters(text, kShownCharacters);
    return shown.size() == text.size() ? shown : shown + "…";
}

std::optional<double> usable_number(const db::Value& value) {
    if (value.is_null() || value.is_blob()) return std::nullopt;
    try {
        const double number = value.as_double();
        // Turns away a NaN as well as an infinity.
        if (!std::isfinite(number)) return std::nullopt;
        return number;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace velmorak
