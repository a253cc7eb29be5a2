/*
 * Checks how angles are written as text: longitudes, signed angles, latitudes and zodiac
 * positions, to the degree, minute or second. Each test runs a table of angles through the
 * formatters and compares the results character for character, padding included. The expected
 * texts pass through layout() first, which puts in the real glyphs, and most radian inputs are
 * built with rad(). Many rows sit just below a full minute, degree, sign or turn, where rounding
 * has to carry.
 */
#include "core/angle_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

// Expected texts are written readably: ␣ a blank, ° and ′ the font's degree and minute
// signs, ″ the double quote, {Sign} the sign's glyph.
std::string layout(std::string s) {
    // The search resumes behind the inserted text, so a replacement that contained its own pattern
    // would not be matched again and the loop still ends.
    auto replace = [&s](const std::string& from, const std::string& to) {
        for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
            s.replace(p, from.size(), to);
    };
    replace("␣", " ");
    replace("°", glyph_text(degree_mark));
    replace("′", glyph_text(minute_mark));
    replace("″", "\"");
    const char* signs[] = {"Aries", "Taurus", "Gemini", "Cancer", "Leo", "Virgo", "Libra",
                           "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
    // The names must stand in the order of sign_glyphs, since the index alone pairs them: {Leo}
    // becomes sign_glyphs[4].
    for (int k = 0; k < 12; ++k) replace(std::string("{") + signs[k] + "}", glyph_text(sign_glyphs[k]));
    return s;
}

// The three parts are simply added, so a minus on the degrees does not reach the minutes: rad(-5,
// 15) would be -4.75°. Southern or negative angles are therefore given as decimals, as in
// rad(-5.25).
double rad(double degrees, double minutes = 0, double seconds = 0) {
    return (degrees + minutes / 60.0 + seconds / 3600.0) * kDegToRad;
}

TEST(AngleText, DegreesAndMinutesOfAnglesInDegrees) {
    struct Case { float degrees; const char* longitude; const char* signed_text; };
    // The longitude form brings the angle into one turn, while the signed form keeps a minus but
    // folds angles above 180° back without one: 185.5 gives 360 - 185.5 = 174°30′. Rounding
    // follows the reduction: -99.99 is 260°0.6′ as a longitude, hence 260°1′, but 99°59.4′ as a
    // signed angle, hence -99°59′.
    const Case cases[] = {
        {123.5f, "␣123°30′", "123°30′"},   {5.25f, "␣␣␣5°15′", "␣␣5°15′"},
        {-10.5f, "␣349°30′", "-10°30′"},   {-5.25f, "␣354°45′", "␣-5°15′"},
        {-45.5f, "␣314°30′", "-45°30′"},   {270.0f, "␣270°␣0′", "␣90°␣0′"},
        {359.999f, "␣␣␣0°␣0′", "␣␣0°␣0′"}, {-0.25f, "␣359°45′", "␣-0°15′"},
        {185.5f, "␣185°30′", "174°30′"},   {0.0f, "␣␣␣0°␣0′", "␣␣0°␣0′"},
        // From -100° on the sign is kept and the field grows.
        {-123.5f, "␣236°30′", "-123°30′"}, {-99.99f, "␣260°␣1′", "-99°59′"},
        {-180.0f, "␣180°␣0′", "-180°␣0′"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_longitude_deg_min(c.degrees), layout(c.longitude)) << c.degrees;
        EXPECT_EQ(format_signed_deg_min(c.degrees), layout(c.signed_text)) << c.degrees;
    }
}

TEST(AngleText, Latitudes) {
    struct Case { double latitude; const char* compact; const char* dms; };
    // The letter comes from the sign of the angle, not from the rounded figures: -0.001° is 3.6″
    // south and stays S even where the compact form shows only zeros. Zero itself is N. Rounded
    // minutes carry into the degrees, so 51.999999° is 52N and not 51N60.
    const Case cases[] = {
        {rad(51.5), "51N30", "␣51N30′␣0″"},          {rad(-5.25), "␣5S15", "␣␣5S15′␣0″"},
        {rad(51, 30, 15), "51N30", "␣51N30′15″"},     {0.0, "␣0N␣0", "␣␣0N␣0′␣0″"},
        {rad(90), "90N␣0", "␣90N␣0′␣0″"},             {rad(51.999999), "52N␣0", "␣52N␣0′␣0″"},
        {rad(-0.001), "␣0S␣0", "␣␣0S␣0′␣4″"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_latitude_compact(c.latitude), layout(c.compact)) << c.latitude;
        EXPECT_EQ(format_latitude_dms(c.latitude), layout(c.dms)) << c.latitude;
    }
}

TEST(AngleText, DegreesMinutesSecondsOfAnglesInRadians) {
    struct Case { double angle; const char* longitude; const char* signed_text; };
    // The longitude is reduced to one turn and its degrees are padded to four places. The signed
    // form does neither, so 400° stays 400°, yet its minutes and seconds keep their two places.
    const Case cases[] = {
        {rad(123, 4, 5), "␣123°␣4′␣5″", "123°␣4′␣5″"}, {rad(5), "␣␣␣5°␣0′␣0″", "5°␣0′␣0″"},
        {rad(12, 34, 56), "␣␣12°34′56″", "12°34′56″"},  {rad(-0.5), "␣359°30′␣0″", "-0°30′␣0″"},
        {0.0, "␣␣␣0°␣0′␣0″", "0°␣0′␣0″"},              {rad(-10), "␣350°␣0′␣0″", "-10°␣0′␣0″"},
        {rad(400), "␣␣40°␣0′␣0″", "400°␣0′␣0″"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_longitude_dms(c.angle), layout(c.longitude)) << c.angle;
        EXPECT_EQ(format_signed_angle_dms(c.angle), layout(c.signed_text)) << c.angle;
    }
    // The largest signed 16-bit value is 32767, and the signed form does not reduce 40000° first,
    // so it raises an error.
    EXPECT_THROW(format_signed_angle_dms(rad(40000)), RuntimeError);  // degrees beyond 16 bits
}

TEST(AngleText, ZodiacPositionsPlainAndInSigns) {
    struct Case { double degrees; const char* deg_plain; const char* deg_sign; const char* dm_plain;
                  const char* dm_sign; const char* dms_plain; const char* dms_sign; };
    // Rounding to the unit shown comes before the sign is chosen: 29.6° is 30° in whole degrees,
    // thus 0 Taurus, but 29 Aries 36 in minutes. At the end of the circle, 359°59′59.7″ rounds up
    // to a plain 360°0′0″ in the seconds form, whereas the coarser forms and the sign forms go
    // back to 0.
    const Case cases[] = {
        // 45.5° held as a Single in radians lies just below the half: whole degrees 45.
        {45.5, "␣45°", "15{Taurus}", "␣45°30′", "15{Taurus}30", "␣45°30′␣0″", "15{Taurus}30′␣0″"},
        {45.4, "␣45°", "15{Taurus}", "␣45°24′", "15{Taurus}24", "␣45°24′␣0″", "15{Taurus}24′␣0″"},
        {5.2, "␣5°", "␣5{Aries}", "␣␣5°12′", "␣5{Aries}12", "␣␣5°12′␣0″", "␣5{Aries}12′␣0″"},
        {5 + 3 / 60.0, "␣5°", "␣5{Aries}", "␣␣5°␣3′", "␣5{Aries}␣3", "␣␣5°␣3′␣0″", "␣5{Aries}␣3′␣0″"},
        {123 + 4 / 60.0 + 5 / 3600.0, "123°", "␣3{Leo}", "123°␣4′", "␣3{Leo}␣4", "123°␣4′␣5″", "␣3{Leo}␣4′␣5″"},
        {29.6, "␣30°", "␣0{Taurus}", "␣29°36′", "29{Aries}36", "␣29°36′␣0″", "29{Aries}36′␣0″"},
        {30.0, "␣30°", "␣0{Taurus}", "␣30°␣0′", "␣0{Taurus}␣0", "␣30°␣0′␣0″", "␣0{Taurus}␣0′␣0″"},
        {359.999, "␣0°", "␣0{Aries}", "␣␣0°␣0′", "␣0{Aries}␣0", "359°59′56″", "29{Pisces}59′56″"},
        {359 + 59 / 60.0 + 59.7 / 3600.0, "␣0°", "␣0{Aries}", "␣␣0°␣0′", "␣0{Aries}␣0", "360°␣0′␣0″",
         "␣0{Aries}␣0′␣0″"},
        {-15.0, "345°", "15{Pisces}", "345°␣0′", "15{Pisces}␣0", "345°␣0′␣0″", "15{Pisces}␣0′␣0″"},
    };
    for (const auto& c : cases) {
        const double r = rad(c.degrees);
        // The whole-degree form is given the radians narrowed to float and the finer forms the
        // double; the expected 45° for 45.5° rests on that narrowing.
        EXPECT_EQ(format_zodiac_position_deg(static_cast<float>(r), false), layout(c.deg_plain)) << c.degrees;
        EXPECT_EQ(format_zodiac_position_deg(static_cast<float>(r), true), layout(c.deg_sign)) << c.degrees;
        EXPECT_EQ(format_zodiac_position_dm(r, false), layout(c.dm_plain)) << c.degrees;
        EXPECT_EQ(format_zodiac_position_dm(r, true), layout(c.dm_sign)) << c.degrees;
        EXPECT_EQ(format_zodiac_position_dms(r, false), layout(c.dms_plain)) << c.degrees;
        EXPECT_EQ(format_zodiac_position_dms(r, true), layout(c.dms_sign)) << c.degrees;
    }
}

}  // namespace
}  // namespace velmorak
