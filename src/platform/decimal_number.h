#pragma once
// A decimal number in text ("-3.5", "1e20", ".25") as a double, read the same way in
// every locale (the C library's strtod follows the locale the windowing library sets,
// where "1.5" can read as 1). A number too large for a double raises run-time error 6
// (Overflow); one too small for it is 0.

#include "platform/runtime_error.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace velmorak {

// The text must be all number: an optional '-', digits with at most one '.', and an
// optional exponent "e[+-]digits". nullopt for anything else.
inline std::optional<double> decimal_number(std::string_view text) {
    double value = 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last) return std::nullopt;
    if (error == std::errc()) return value;
    if (error != std::errc::result_out_of_range) return std::nullopt;
    // Out of range: too large when the first significant digit stands at a positive
    // power of ten, else too small.
    std::string_view t = text;
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    const std::size_t e = t.find_first_of("eE");
    const std::string_view mantissa = t.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = t.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        for (char c : digits) {
            if (exponent < 100000) exponent = exponent * 10 + (c - '0');
        }
        if (negative) exponent = -exponent;
    }
    const std::size_t point = mantissa.find('.');
    const std::size_t whole = point == std::string_view::npos ? mantissa.size() : point;
    const std::size_t first_digit = mantissa.find_first_of("123456789");
    long lead = 0;  // the power of ten of the first significant digit, before the exponent
    if (first_digit < whole) lead = static_cast<long>(whole - first_digit) - 1;
    else if (first_digit != std::string_view::npos) lead = -static_cast<long>(first_digit - whole);
    if (lead + exponent > 0) throw RuntimeError(error_number::overflow, "Overflow");
    return 0.0;
}

}  // namespace velmorak
