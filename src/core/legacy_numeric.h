#pragma once
// The number and text rules of the runtime the program's arithmetic was defined
// against. Results depend on them, so they are kept in one place and tested with
// tables of cases.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmorak {

// The program's π literal and the constants derived from it. Every angle conversion
// in the program uses these, never M_PI.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 2.0 * kPi;        // 6.28318530717958
inline constexpr double kHalfPi = kPi / 2.0;
inline constexpr double kDegToRad = kPi / 180.0;   // 0.017453292519943278
inline constexpr double kRadToDeg = 180.0 / kPi;

// Int(x): the largest whole number not greater than x (towards minus infinity).
double vb_int(double x) noexcept;

// Fix(x): the whole part of x (towards zero).
double vb_fix(double x) noexcept;

// Conversion to a 16-bit integer: halves round to even; a value outside
// -32768..32767 (after rounding) raises run-time error 6 (Overflow).
std::int16_t to_int16(double x);

// Conversion to a 32-bit integer, the same rules over -2147483648..2147483647.
std::int32_t to_int32(double x);

// Round half to even, no range check.
double round_half_even(double x) noexcept;

// Single-precision rounding of a double (what storing into a Single does).
float to_single(double x) noexcept;

// Val(text): the number the text begins with. Blanks, tabs and line feeds are
// skipped everywhere; a sign, digits, one decimal point and an exponent (E or D)
// are taken; "&H" and "&O" prefixes read hexadecimal and octal (up to 32 bits). 0 when
// the text begins with no number. A number too large for a Double ("1E309", 400
// digits) or a hexadecimal or octal number of more than 32 bits raises run-time error
// 6 (Overflow); one too small for a Double is 0.
double val(std::string_view text);

// Str(x): the number as text with one leading blank when it is not negative,
// at most 15 significant digits, no trailing zeros, ".5" rather than "0.5",
// and the E+nn form outside 1E-5 .. 1E15.
std::string str(double x);

// The same for a whole number.
std::string str(long long x);

// Checked arithmetic for the places that rely on a division by zero or an
// overflow becoming an error: raise error 11 or 6 instead of carrying inf or NaN.
double checked_divide(double numerator, double denominator);
double checked_result(double x);

// The text in upper case, every letter of it ("élan" -> "ÉLAN", "örebro" -> "ÖREBRO"): the
// texts are UTF-8, and each character takes its capital as the C library's UTF-8 locale
// (C.UTF-8) gives it, so a name shows as the windows' own upper case (QString::toUpper)
// shows it. A letter without a capital of its own (ß) and a byte that is not valid UTF-8
// stay as they are.
std::string upper_case(std::string_view text);

}  // namespace velmorak
