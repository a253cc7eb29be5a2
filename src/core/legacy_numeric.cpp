/*
 * Rounds, converts, parses and prints numbers under fixed rules, and upper-cases UTF-8 text.
 * Failures in the integer conversions and the checked arithmetic leave as a RuntimeError with a
 * numbered error, while unreadable number text yields 0. The one lasting state is the locale that
 * upper_case obtains on its first call and keeps for the life of the process.
 */
#include "core/legacy_numeric.h"

#include "platform/db/text_order.h"
#include "platform/decimal_number.h"
#include "platform/runtime_error.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <locale.h>
#include <wctype.h>

namespace velmorak {

double vb_int(double x) noexcept { return std::floor(x); }

double vb_fix(double x) noexcept { return std::trunc(x); }

double round_half_even(double x) noexcept {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even.
    return std::nearbyint(x);
}

namespace {
[[noreturn]] void overflow() { throw RuntimeError(error_number::overflow, "Overflow"); }

template <typename Int>
Int to_integer(double x) {
    // NaN has to be caught first: both range comparisons below are false for it, and the cast
    // would then be undefined.
    if (std::isnan(x)) overflow();
    const double r = round_half_even(x);
    // The range is tested on the rounded value. For 16 bits 32767.4 passes as 32767, 32767.5
    // rounds to 32768 and overflows, and -32768.5 rounds to the even -32768 and passes.
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        overflow();
    return static_cast<Int>(r);
}
}  // namespace

std::int16_t to_int16(double x) { return to_integer<std::int16_t>(x); }

std::int32_t to_int32(double x) { return to_integer<std::int32_t>(x); }

float to_single(double x) noexcept { return static_cast<float>(x); }

double val(std::string_view text) {
    // The common text, a whole number with at most a sign before it and nothing else
    // ("15", "-35"), read at once as the general reading below reads it: up to 15 digits
    // are exact in a Double.
    if (!text.empty() && text.size() <= 16) {
        const bool sign = text[0] == '-' || text[0] == '+';
        std::size_t k = sign ? 1 : 0;
        // A lone sign has no characters left here and falls through to the general reading, which
        // returns 0.
        if (k < text.size()) {
            std::int64_t whole = 0;
            // At most 16 digits get here, so the 64-bit accumulator cannot overflow. Any other
            // character stops the loop early and leaves the text to the general reading.
            for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) whole = whole * 10 + (text[k] - '0');
            if (k == text.size()) return text[0] == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
        }
    }
    // Blanks, tabs and line feeds are ignored wherever they stand.
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s.push_back(c);

    std::size_t i = 0;
    if (s.size() >= 2 && s[0] == '&') {
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        int base = 0;
        i = 2;
        if (kind == 'H') base = 16;
        else if (kind == 'O') base = 8;
        else if (std::isdigit(static_cast<unsigned char>(kind))) { base = 8; i = 1; }
        else return 0.0;
        std::uint64_t v = 0;
        for (; i < s.size(); ++i) {
            const int c = std::toupper(static_cast<unsigned char>(s[i]));
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0 || d >= base) break;
            v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
            // Checked after every digit, so v is below 2^32 before each multiplication and the
            // 64-bit value cannot wrap unnoticed.
            if (v > 0xFFFFFFFFull) overflow();
        }
        return static_cast<double>(v);
    }

    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) { number.push_back(c); digits = true; }
        else if (c == '.' && !point) { number.push_back(c); point = true; }
        else break;
    }
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        // The exponent is built apart and joined only if it has digits, so "12E+" reads as 12. The
        // letter D becomes e: "1D3" is 1000.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
        bool exp_digits = false;
        for (; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])); ++j) {
            exponent.push_back(s[j]);
            exp_digits = true;
        }
        if (exp_digits) number += exponent;
    }
    if (number[0] == '+') number.erase(0, 1);
    return decimal_number(number).value_or(0.0);
}

std::string str(double x) {
    // Also catches negative zero, which the formatting below would print with a minus sign.
    if (x == 0.0) return " 0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", x);
    std::string text = buffer;
    // Drop the zero before the decimal point: 0.5 -> .5, -0.5 -> -.5
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    if (text[0] != '-') text.insert(text.begin(), ' ');
    return text;
}

std::string str(long long x) {
    std::string text = std::to_string(x);
    if (x >= 0) text.insert(text.begin(), ' ');
    return text;
}

double checked_divide(double numerator, double denominator) {
    if (denominator == 0.0) throw RuntimeError(error_number::division_by_zero, "Division by zero");
    // The zero test comes first, so 0/0 is reported as a division by zero and not as the NaN that
    // checked_result would see.
    return checked_result(numerator / denominator);
}

double checked_result(double x) {
    if (std::isnan(x)) throw RuntimeError(error_number::invalid_procedure_call, "Invalid procedure call or argument");
    if (std::isinf(x)) throw RuntimeError(error_number::overflow, "Overflow");
    return x;
}

namespace {

// The C library's case rules for the whole of Unicode: its UTF-8 locale, made once for the
// process and never changed (0 where the system has none; only ASCII is then upper-cased).
locale_t utf8_letters() {
    // Names are tried in order until newlocale accepts one. The static initialiser runs once even
    // when threads call together, and the locale is never freed.
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (const locale_t made = newlocale(LC_CTYPE_MASK, name, locale_t(0))) return made;
        return locale_t(0);
    }();
    return locale;
}

// The character a UTF-8 sequence starting at text[i] holds and its length in bytes; a
// length of 0 when the bytes there are not valid UTF-8.
std::pair<char32_t, std::size_t> decoded(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    // Continuation bytes and the leads 0xC0 and 0xC1 give length 0. A lead of 0xF5 or more comes
    // out as 3 here and is rejected by the next test, which also keeps the later byte reads inside
    // the text.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead >= 0xF5 || i + length > text.size()) return {0, 0};
    // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t c = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (byte(k) & 0x3Fu);
    }
    // The smallest character each length may hold, which rejects overlong forms: E0 80 AF decodes
    // to 0x2F, below 0x800. Surrogates are refused as well.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, length};
}

}  // namespace

std::string upper_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const locale_t letters = utf8_letters();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : static_cast<char>(b);
            ++i;
            continue;
        }
        const auto [c, length] = decoded(text, i);
        // Copies just one byte and tries again at the next, so a damaged sequence does not swallow
        // valid characters after it.
        if (length == 0) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // One character maps to one character, though its length in bytes may change. For "é", C3
        // A9 decodes to 0xE9 and is written back as the encoding of 0xC9.
        db::append_utf8(out, letters ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), letters)) : c);
        i += length;
    }
    return out;
}

}  // namespace velmorak
