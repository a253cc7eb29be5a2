#pragma once
// Fixed-layout texts of angles and positions: degrees and minutes, latitudes with N
// or S, degrees-minutes-seconds, and ecliptic longitudes either as degrees of the
// full circle or, in sign mode, as degrees within a sign followed by the sign's
// glyph. The degree and minute signs and the sign glyphs are characters of the chart
// symbol font (constant_tables.h); seconds are closed by a double quote.

#include <string>

namespace velmorak {

// Angle in degrees, reduced into one turn, to whole minutes: " 123°30'" (8 characters).
std::string format_longitude_deg_min(float degrees);

// Angle in degrees, signed, to whole minutes; above 180 folded to 360 - a:
// "  5°15'", " -5°15'", "-45°30'". From -100° down the degree field widens to
// keep the sign ("-123°30'").
std::string format_signed_deg_min(float degrees);

// Latitude in radians to whole minutes: "51N30".
std::string format_latitude_compact(double latitude);

// Latitude in radians to whole seconds: " 51N30'15"".
std::string format_latitude_dms(double latitude);

// Angle in radians, reduced into one turn, to whole seconds: " 123° 4' 5"".
std::string format_longitude_dms(double angle);

// Angle in radians, signed and not reduced, to whole seconds: "-0°30' 0"".
std::string format_signed_angle_dms(double angle);

// Ecliptic longitude in radians to whole degrees: " 45°", or "15" + sign glyph.
std::string format_zodiac_position_deg(float longitude, bool sign_mode);

// Ecliptic longitude in radians to whole minutes: " 45°30'", or "15" + glyph + "30".
std::string format_zodiac_position_dm(double longitude, bool sign_mode);

// Ecliptic longitude in radians to whole seconds: " 45°30' 0"", or "15" + glyph + "30' 0"".
std::string format_zodiac_position_dms(double longitude, bool sign_mode);

}  // namespace velmorak
