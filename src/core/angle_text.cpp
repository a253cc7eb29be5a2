/*
 * Builds display strings for angles by turning each one into a count of whole minutes, or minutes
 * and seconds, and then splitting off degrees and signs. Rounding happens before the split, so a
 * part that rounds up carries into the next larger one. The functions that show seconds share
 * seconds_rule and seconds_tail; the others add half a unit and truncate. Padding comes from
 * cutting a text to its last characters, and the two angle marks are built once and then reused.
 */
#include "core/angle_text.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"

namespace velmorak {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;

// The last k characters of t (all of t when shorter).
std::string last(const std::string& t, std::size_t k) { return t.size() <= k ? t : t.substr(t.size() - k); }

// Joins texts; built by appending, which keeps the compiler's overlap analysis quiet.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string r;
    for (std::string_view part : parts) r.append(part);
    return r;
}

std::string n(long long v) { return str(v); }

// Relies on str putting a blank before a non-negative number: 4 gives " 4" and 30 gives "30". A
// value of 100 or more would lose its leading digits, so callers pass only parts already split
// off.
std::string two(long long v) { return last(n(v), 2); }

// The glyph text is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::string& degree_sign() {
    static const std::string text = glyph_text(degree_mark);
    return text;
}

const std::string& minute_sign() {
    static const std::string text = glyph_text(minute_mark);
    return text;
}

// k counts from 0, so longitudes from 0 up to 30 degrees use element 0.
std::string sign_glyph(long long k) { return glyph_text(sign_glyphs.at(static_cast<std::size_t>(k))); }

// Whole minutes and seconds of a non-negative angle in degrees: truncated minutes,
// seconds rounded half up, 60 seconds carried into the minutes.
struct MinutesSeconds {
    std::int32_t total_minutes;
    std::int16_t seconds;
};

// Takes 29.99999 degrees to 1799 minutes and 60 seconds, which the carry turns into 1800 minutes
// and 0 seconds. Callers must split degrees from the returned minutes, not from the angle, or the
// carry would be lost.
MinutesSeconds seconds_rule(double a) {
    // The minutes need 32 bits because format_signed_angle_dms does not reduce its angle, and
    // beyond about 546 degrees the count passes 32767.
    MinutesSeconds r{to_int32(vb_int(a * 60.0)), 0};
    r.seconds = to_int16(vb_int((a * 60.0 - r.total_minutes) * 60.0 + 0.5));
    if (r.seconds == 60) {
        r.seconds = 0;
        r.total_minutes += 1;
    }
    return r;
}

std::string seconds_tail(long long m, long long s) { return two(m) + minute_sign() + two(s) + "\""; }

}  // namespace

std::string format_longitude_deg_min(float degrees) {
    // The half minute goes in before the reduction, so 359.995 becomes 21600.2 minutes, wraps to
    // 0.2 and prints as 0 degrees 0 minutes instead of 360.
    double x = static_cast<double>(degrees) * 60.0 + 0.5;
    x = modulo_floor(x, 21600.0);
    if (x < 0) x += 21600.0;
    const std::int16_t d = to_int16(vb_int(x / 60.0));
    const std::int16_t m = to_int16(vb_int(x - 60.0 * d));
    return last("   " + n(d), 4) + degree_sign() + two(m) + minute_sign();
}

std::string format_signed_deg_min(float degrees) {
    float a = degrees;
    // The fold gives a positive value, so 270 prints as 90 without a minus sign.
    if (a > 180.0f) a = to_single(360.0 - a);
    // The sign is taken before rounding, so a small negative angle keeps its minus even when
    // degrees and minutes both come out as 0.
    const bool negative = a < 0.0f;
    if (negative) a = std::fabs(a);
    double x = static_cast<double>(a) * 60.0 + 0.5;
    x = modulo_floor(x, 21600.0);
    const std::int16_t d = to_int16(vb_int(x / 60.0));
    const std::int16_t m = to_int16(vb_int(x - 60.0 * d));
    std::string field;
    if (!negative) {
        field = last("   " + n(d), 3);
    } else {
        // The minus sign stands directly before the digits; from 100° on the field
        // grows by one character rather than lose the sign.
        const std::string digits = cat({"-", std::to_string(d)});
        field = digits.size() >= 3 ? digits : last("  " + digits, 3);
    }
    return field + degree_sign() + two(m) + minute_sign();
}

std::string format_latitude_compact(double latitude) {
    const float deg = to_single(latitude * kDegreesPerRadian);
    // Rounding to whole minutes first means the minutes left after the split cannot reach 60:
    // 51.9999 gives 3120 minutes, hence 52 and 0.
    const float t = to_single(vb_int(static_cast<double>(std::fabs(deg)) * 60.0 + 0.5));
    const char* letter = deg < 0.0f ? "S" : "N";
    const std::int16_t d = to_int16(vb_int(t / 60.0));
    const std::int16_t m = to_int16(vb_int(t - 60.0 * d));
    return two(d) + letter + two(m);
}

std::string format_latitude_dms(double latitude) {
    const double deg = latitude * kDegreesPerRadian;
    const char* letter = deg < 0 ? "S" : "N";
    const MinutesSeconds ms = seconds_rule(std::fabs(deg));
    const std::int16_t d = to_int16(vb_int(ms.total_minutes / 60.0));
    const std::int32_t m = ms.total_minutes - 60 * d;
    return cat({" ", two(d), letter, seconds_tail(m, ms.seconds)});
}

std::string format_longitude_dms(double angle) {
    double deg = modulo_two_pi(angle) * kDegreesPerRadian;
    if (deg < 0) deg += 360.0;
    const MinutesSeconds ms = seconds_rule(deg);
    const std::int16_t d = to_int16(vb_int(ms.total_minutes / 60.0));
    const std::int32_t m = ms.total_minutes - 60 * d;
    return cat({" ", last(cat({"  ", n(d)}), 3), degree_sign(), seconds_tail(m, ms.seconds)});
}

std::string format_signed_angle_dms(double angle) {
    // The angle is not reduced, so a huge input can overflow here; checked_result raises an error
    // for that.
    const double deg = checked_result(angle * kDegreesPerRadian);
    const bool negative = deg < 0;
    const MinutesSeconds ms = seconds_rule(std::fabs(deg));
    const std::int16_t d = to_int16(vb_int(ms.total_minutes / 60.0));
    const std::int32_t m = ms.total_minutes - 60 * d;
    // std::to_string adds no leading blank, so the degree field varies in width, unlike the padded
    // layouts.
    return cat({negative ? "-" : "", std::to_string(d), degree_sign(), seconds_tail(m, ms.seconds)});
}

std::string format_zodiac_position_deg(float longitude, bool sign_mode) {
    // Half a degree is added before the sign is chosen, so 29.6 becomes 30.1 and shows as 0
    // degrees of the next sign.
    double x = static_cast<double>(longitude) * kDegreesPerRadian + 0.5;
    x = modulo_floor(x, 360.0);
    if (x < 0) x += 360.0;
    if (sign_mode) {
        const std::int16_t k = to_int16(vb_int(x / 30.0));
        const std::int16_t d = to_int16(vb_int(x - 30.0 * k));
        return two(d) + sign_glyph(k);
    }
    const std::int16_t d = to_int16(vb_int(x));
    return last(n(d), 3) + degree_sign();
}

std::string format_zodiac_position_dm(double longitude, bool sign_mode) {
    const double deg = longitude * kDegreesPerRadian;
    double x = deg * 60.0 + 0.5;
    x = modulo_floor(x, 21600.0);
    if (x < 0) x += 21600.0;
    if (sign_mode) {
        // A sign spans 1800 minutes. For 45.5 degrees x is 2730.5, so k is 1, 930.5 minutes
        // remain, and these split into 15 degrees and 30 minutes.
        const std::int16_t k = to_int16(vb_int(x / 1800.0));
        x -= 1800.0 * k;
        const std::int16_t d = to_int16(vb_int(x / 60.0));
        const std::int16_t m = to_int16(vb_int(x - 60.0 * d));
        return two(d) + sign_glyph(k) + two(m);
    }
    const std::int16_t d = to_int16(vb_int(x / 60.0));
    const std::int16_t m = to_int16(vb_int(x - 60.0 * d));
    return last("  " + n(d), 3) + degree_sign() + two(m) + minute_sign();
}

std::string format_zodiac_position_dms(double longitude, bool sign_mode) {
    double deg = modulo_two_pi(longitude) * kDegreesPerRadian;
    if (deg < 0) deg += 360.0;
    // Adding 360 to a tiny negative value can round to exactly 360, which is the same point as 0.
    if (deg >= 360.0) deg = 0.0;
    MinutesSeconds ms = seconds_rule(deg);
    if (sign_mode) {
        const std::int16_t k = to_int16(vb_int(ms.total_minutes / 1800.0));
        // Works from the minutes after the carry, so 29.99999 degrees opens the second sign at 0
        // degrees 0 minutes 0 seconds.
        const std::int32_t t = ms.total_minutes - 1800 * k;
        const std::int16_t d = to_int16(vb_int(t / 60.0));
        const std::int32_t m = t - 60 * d;
        return two(d) + sign_glyph(k) + seconds_tail(m, ms.seconds);
    }
    const std::int16_t d = to_int16(vb_int(ms.total_minutes / 60.0));
    const std::int32_t m = ms.total_minutes - 60 * d;
    return last("  " + n(d), 3) + degree_sign() + seconds_tail(m, ms.seconds);
}

}  // namespace velmorak
