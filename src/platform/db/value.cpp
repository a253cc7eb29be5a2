// Value conversions as the program's runtime makes them, and the seek comparisons.

#include "platform/db/recordset.h"
#include "platform/decimal_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velmorak::db {
namespace {

[[noreturn]] void invalid_use_of_null() { throw RuntimeError(94, "Invalid use of Null"); }
[[noreturn]] void type_mismatch() { throw RuntimeError(error_number::type_mismatch, "Type mismatch"); }

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view trim_blanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// A text that is wholly a decimal number ("12", "-3.5", "1E+20", ".5"); independent of
// the process locale. One too large for a Double raises error 6 (Overflow); one too
// small is 0.
bool parse_number(std::string_view text, double& out) {
    std::string_view t = trim_blanks(text);
    if (t.empty()) return false;
    std::string buffer;
    buffer.reserve(t.size());
    for (char c : t) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') buffer += c;
        else if (c == 'e' || c == 'E' || c == 'd' || c == 'D') buffer += 'e';
        else return false;
    }
    const std::optional<double> number = decimal_number(std::string_view(buffer).substr(buffer[0] == '+' ? 1 : 0));
    if (!number) return false;
    out = *number;
    return true;
}

}  // namespace

double Value::as_double() const {
    if (is_null()) invalid_use_of_null();
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? -1.0 : 0.0;
    double out = 0.0;
    if (!parse_number(std::get<std::string>(v_), out)) type_mismatch();
    return out;
}

long long Value::as_long() const {
    const double d = as_double();
    const double r = std::nearbyint(d);  // default rounding: halves to even
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw RuntimeError(error_number::overflow, "Overflow");
    return static_cast<long long>(r);
}

bool Value::as_bool() const {
    if (is_null()) invalid_use_of_null();
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    if (const auto* d = std::get_if<double>(&v_)) return *d != 0.0;
    const std::string_view t = trim_blanks(std::get<std::string>(v_));
    if (same_word(t, "True")) return true;
    if (same_word(t, "False")) return false;
    double out = 0.0;
    if (!parse_number(t, out)) type_mismatch();
    return out != 0.0;
}

std::string Value::as_text() const {
    if (is_null()) invalid_use_of_null();
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? "True" : "False";
    const double d = std::get<double>(v_);
    if (d == 0.0) return "0";
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
    std::string text(buffer, ec == std::errc() ? ptr : buffer);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::string Value::text_or_empty() const { return is_null() ? std::string() : as_text(); }

std::string Bookmark::text() const {
    return std::to_string(table_id) + ":" + std::to_string(row) + ":" + table;
}

std::optional<Bookmark> Bookmark::from_text(std::string_view text) {
    const auto first = text.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = text.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    Bookmark b;
    auto [p1, e1] = std::from_chars(text.data(), text.data() + first, b.table_id);
    auto [p2, e2] = std::from_chars(text.data() + first + 1, text.data() + second, b.row);
    if (e1 != std::errc() || p1 != text.data() + first || e2 != std::errc() || p2 != text.data() + second)
        return std::nullopt;
    b.table = std::string(text.substr(second + 1));
    return b;
}

SeekOp seek_op(std::string_view comparison) {
    const std::string_view c = trim_blanks(comparison);
    if (c == "<") return SeekOp::Less;
    if (c == "<=") return SeekOp::LessEqual;
    if (c == "=") return SeekOp::Equal;
    if (c == ">=") return SeekOp::GreaterEqual;
    if (c == ">") return SeekOp::Greater;
    throw RuntimeError(3001, "Invalid argument.");
}

}  // namespace velmorak::db
