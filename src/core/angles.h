#pragma once
// Angle arithmetic: reduction into one turn, signed and unsigned differences, the
// arc functions every coordinate conversion uses, whole-degree normalisation and
// five-point interpolation of tabulated values. All pure functions. Angles are
// radians unless the name says degrees. The circle constant is kPi (legacy_numeric.h).
//
// A floating-point fault (division by zero, invalid operation, overflow) raises a
// RuntimeError with the runtime's error number instead of carrying inf or NaN on.

#include <cstdint>

namespace velmorak {

// x - floor(x / m) * m; in [0, m) for m > 0. m = 0 raises division by zero.
double modulo_floor(double x, double m);
float modulo_floor_single(float x, double m);
double modulo_two_pi(double x);       // m = kTwoPi
float modulo_two_pi_single(float x);  // m = kTwoPi (the Double constant)
double modulo_360(double x);          // degrees, m = 360
float modulo_360_single(float x);     // degrees, m = 360 as Single

// a - b reduced to (-half turn, half turn]; exactly half a turn stays positive.
double signed_difference_rad(double a, double b);
float signed_difference_rad_single(float a, float b);
double signed_difference_deg(double a, double b);
double signed_difference_deg_from_single(float a, float b);
float signed_difference_deg_single(float a, float b);

// |signed_difference_rad(a, b)|, in [0, kPi].
double angular_distance_rad(double a, double b);

// Defined for |x| < 1: at ±1 raises division by zero, beyond an invalid argument.
double arc_sine(double x);
double arc_cosine(double x);

// Angle of the point (x, y), ordinate first; in [-kPi, kPi). (0, 0) gives 0 and the
// negative x axis gives -kPi. Never divides by zero.
double arc_tangent_2(double y, double x);
float arc_tangent_2_single(float y, float x);

// Brings d into 1..360 (0 -> 360, 361 -> 1, -1 -> 359); writes it back and returns it.
std::int16_t normalise_whole_degrees(std::int16_t& d);

// Value at n intervals from y3 of five tabulated values at equal steps.
double interpolate_five_points(double n, double y1, double y2, double y3, double y4, double y5);

}  // namespace velmorak
