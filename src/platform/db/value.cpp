// Value conversions as the program's runtime makes them, and the seek comparisons.

#include "platform/db/recordset.h"
#include "platform/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velmorak::db {
namespace {

// Turns stored values into the number, truth value or text a caller asks for, and carries
// bookmarks to text and back. The numeric conversions meet in as_double, which as_long rounds and
// as_text formats; as_bool reads its kinds itself because it also takes words. Null and bytes are
// refused with an error where they have no meaning, while a malformed bookmark text gives an empty
// result instead of an exception.
[[noreturn]] void invalid_use_of_null() { throw RuntimeError(error_number::invalid_use_of_null, "Invalid use of Null"); }
[[noreturn]] void type_mismatch() { throw RuntimeError(error_number::type_mismatch, "Type mismatch"); }

// Folds only A to Z, byte by byte, so the result does not depend on the locale; accented letters
// must match exactly.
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

// The result is a view into the caller's text, so it must not outlive it. Only spaces and tabs go:
// a line break stays and makes a number or word fail to match.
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
    // This filter lets only digits, points, signs and exponent letters through, so "inf", "nan"
    // and hexadecimal never reach decimal_number. A D exponent is rewritten, "1D3" becoming "1e3".
    for (char c : t) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') buffer += c;
        else if (c == 'e' || c == 'E' || c == 'd' || c == 'D') buffer += 'e';
        else return false;
    }
    // Reading buffer[0] is valid because t is not empty and each character either added one to the
    // buffer or returned.
    const std::optional<double> number = decimal_number(std::string_view(buffer).substr(buffer[0] == '+' ? 1 : 0));
    if (!number) return false;
    out = *number;
    return true;
}

}  // namespace

double Value::as_double() const {
    if (is_null()) invalid_use_of_null();
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    if (const auto* n = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*n);
    // True counts as -1, so as_long gives -1 for it too.
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? -1.0 : 0.0;
    if (is_blob()) type_mismatch();  // bytes are no number, whatever they spell
    double out = 0.0;
    if (!parse_number(std::get<std::string>(v_), out)) type_mismatch();
    return out;
}

long long Value::as_long() const {
    const double d = as_double();
    const double r = std::nearbyint(d);  // default rounding: halves to even
    // The range is tested after rounding: 2147483647.4 becomes 2147483647 and passes, 2147483647.5
    // becomes 2147483648 and overflows. Written as a negation so that NaN, which fails every
    // comparison, is refused before the cast.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw RuntimeError(error_number::overflow, "Overflow");
    return static_cast<long long>(r);
}

bool Value::as_bool() const {
    if (is_null()) invalid_use_of_null();
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    if (const auto* d = std::get_if<double>(&v_)) return *d != 0.0;
    if (const auto* n = std::get_if<std::int64_t>(&v_)) return *n != 0;
    if (is_blob()) type_mismatch();
    // The words are tried before the number, since parse_number would refuse them; " true " gives
    // True, "0.0" gives False and "yes" is a type mismatch.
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
    if (const auto* b = std::get_if<Bytes>(&v_)) return b->bytes;
    // Must come before as_double, which would turn True into "-1".
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? "True" : "False";
    const double d = as_double();
    // Catches negative zero as well, which would otherwise be written "-0".
    if (d == 0.0) return "0";
    char buffer[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". Large values
    // take an exponent, 1e20 ending as "1E+20" after the loop below.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
    std::string text(buffer, ec == std::errc() ? ptr : buffer);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::string Value::text_or_empty() const { return is_null() ? std::string() : as_text(); }

// "table id:row:device:inode:length of the table name:" then the table name and the
// file's path, which may hold any character.
std::string Bookmark::text() const {
    // The order here must match from_text. The name's length replaces a separator, so
    // "6:Events/d/x.db" splits into "Events" and "/d/x.db" even where either part holds colons.
    return std::to_string(table_id) + ":" + std::to_string(row) + ":" + std::to_string(file.device) + ":" +
           std::to_string(file.inode) + ":" + std::to_string(file.birth) + ":" + std::to_string(digest) + ":" +
           std::to_string(key_digest) + ":" + std::to_string(table.size()) + ":" + table + file.path;
}

std::optional<Bookmark> Bookmark::from_text(std::string_view text) {
    // The eight numbers, each ended by a colon.
    std::int64_t numbers[3] = {};
    std::uint64_t unsigned_numbers[5] = {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // Reads one number and moves `at` past its colon, so the calls must follow the order of the
    // text. The digits must fill the whole field: an empty one, a leading blank or plus, a value
    // too large for its type, or a minus on an unsigned one fails.
    const auto number = [&](auto& value) {
        const char* colon = std::find(at, end, ':');
        if (colon == end) return false;
        const auto [ptr, ec] = std::from_chars(at, colon, value);
        if (ec != std::errc() || ptr != colon) return false;
        at = colon + 1;
        return true;
    };
    // table id, row, device, inode, birth, digest, key digest, length of the table name
    if (!number(numbers[0]) || !number(numbers[1]) || !number(unsigned_numbers[0]) ||
        !number(unsigned_numbers[1]) || !number(numbers[2]))
        return std::nullopt;
    for (std::size_t i = 2; i < 5; ++i)
        if (!number(unsigned_numbers[i])) return std::nullopt;
    const std::uint64_t table_size = unsigned_numbers[4];
    // Checked before the name is cut out, as a length beyond the remaining text would read past
    // its end.
    if (table_size > static_cast<std::uint64_t>(end - at)) return std::nullopt;
    Bookmark b;
    b.table_id = numbers[0];
    b.row = numbers[1];
    b.file.device = unsigned_numbers[0];
    b.file.inode = unsigned_numbers[1];
    b.file.birth = numbers[2];
    b.digest = unsigned_numbers[2];
    b.key_digest = unsigned_numbers[3];
    b.table.assign(at, static_cast<std::size_t>(table_size));
    b.file.path.assign(at + table_size, end);
    return b;
}

// Clears both digests, so bookmarks that differ only in them give the same text; a text that does
// not parse gives an empty one.
std::string Bookmark::record_text(std::string_view text) {
    auto mark = from_text(text);
    if (!mark) return {};
    mark->digest = mark->key_digest = 0;
    return mark->text();
}

// Blanks around the operator are ignored, but its spelling must be exact: "=>" raises 3001.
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
