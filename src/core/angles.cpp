/*
 * Reduces angles into one turn, and builds the signed differences on that reduction. The Single
 * variants round at fixed steps, so their results can differ in the last digits from the Double
 * ones, and swapping one for the other changes values near a limit. The arc functions are built on
 * std::atan alone.
 */
#include "core/angles.h"

#include <cmath>

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

// Single-precision constants the Single routines compare and reduce with.
constexpr float kPiSingle = static_cast<float>(kPi);
constexpr float k360Single = 360.0f;

}  // namespace

// Floor rounds towards minus infinity, which brings negative angles into the turn: -30 with m =
// 360 has floor -1 and gives 330.
double modulo_floor(double x, double m) {
    const double q = checked_divide(x, m);
    return checked_result(x - std::floor(q) * m);
}

float modulo_floor_single(float x, double m) {
    const double q = checked_divide(static_cast<double>(x), m);
    return to_single(checked_result(static_cast<double>(x) - std::floor(q) * m));
}

double modulo_two_pi(double x) { return modulo_floor(x, kTwoPi); }

float modulo_two_pi_single(float x) { return modulo_floor_single(x, kTwoPi); }

double modulo_360(double x) { return modulo_floor(x, 360.0); }

// The quotient is rounded to Single before the floor, unlike in modulo_floor_single, so an angle
// just below a multiple of 360 may count as a full turn more.
float modulo_360_single(float x) {
    const float q = to_single(checked_divide(x, k360Single));
    return to_single(checked_result(static_cast<double>(x) - std::floor(q) * k360Single));
}

double signed_difference_rad(double a, double b) {
    double d = modulo_floor(checked_result(a - b), kTwoPi);
    if (d > kPi) d -= kTwoPi;
    return d;
}

float signed_difference_rad_single(float a, float b) {
    float d = modulo_floor_single(to_single(checked_result(static_cast<double>(a) - b)), kTwoPi);
    if (d > kPiSingle) d = to_single(static_cast<double>(d) - kTwoPi);
    return d;
}

// 10 - 350 is -340, which reduces to 20; 350 - 10 gives 340 and then -20.
double signed_difference_deg(double a, double b) {
    double d = modulo_360(checked_result(a - b));
    if (d > 180.0) d -= 360.0;
    return d;
}

// Widens both Singles before subtracting, so no step rounds to Single.
double signed_difference_deg_from_single(float a, float b) {
    double d = modulo_360(checked_result(static_cast<double>(a) - static_cast<double>(b)));
    if (d > 180.0) d -= 360.0;
    return d;
}

float signed_difference_deg_single(float a, float b) {
    float d = modulo_360_single(to_single(checked_result(static_cast<double>(a) - b)));
    if (d > 180.0f) d = to_single(static_cast<double>(d) - k360Single);
    return d;
}

double angular_distance_rad(double a, double b) {
    return std::fabs(signed_difference_rad(a, b));
}

// Uses atan(x / sqrt(1 - x * x)): for 0.5 that is atan(0.5774), about 0.5236. At 1 or -1 the root
// is 0 and checked_divide raises the error.
double arc_sine(double x) {
    if (x == 0.0) return 0.0;
    const double r = 1.0 - x * x;
    if (r < 0.0) throw RuntimeError(error_number::invalid_procedure_call, "Invalid procedure call or argument");
    return std::atan(checked_divide(x, std::sqrt(r)));
}

double arc_cosine(double x) { return kHalfPi - arc_sine(x); }

double arc_tangent_2(double y, double x) {
    if (y == 0.0 && x == 0.0) return 0.0;
    // Dividing the smaller magnitude by the larger keeps the quotient within -1 to 1.
    if (std::fabs(y) < std::fabs(x)) {
        double r = std::atan(y / x);
        // For negative x the arc tangent is half a turn off. A zero result counts as non-negative
        // here, which puts the negative x axis at -kPi.
        if (x < 0.0) r = (r >= 0.0) ? r - kPi : r + kPi;
        return r;
    }
    double r = kHalfPi - std::atan(x / y);
    if (y < 0.0) r -= kPi;
    return r;
}

float arc_tangent_2_single(float y, float x) {
    if (y == 0.0f && x == 0.0f) return 0.0f;
    if (std::fabs(y) < std::fabs(x)) {
        float r = to_single(std::atan(static_cast<double>(y) / x));
        if (x < 0.0f) r = to_single(r >= 0.0f ? r - kPi : r + kPi);
        return r;
    }
    float r = to_single(kHalfPi - std::atan(static_cast<double>(x) / y));
    if (y < 0.0f) r = to_single(static_cast<double>(r) - kPi);
    return r;
}

std::int16_t normalise_whole_degrees(std::int16_t& d) {
    while (d > 360) d = static_cast<std::int16_t>(d - 360);
    while (d < 1) d = static_cast<std::int16_t>(d + 360);
    return d;
}

// Fits the values through their central differences: a to d are first differences, e to g second,
// h and j third, k fourth. For 4, 1, 0, 1, 4 and n = 0.5 only the second difference 2 contributes,
// giving 0.25.
double interpolate_five_points(double n, double y1, double y2, double y3, double y4, double y5) {
    const double a = y2 - y1, b = y3 - y2, c = y4 - y3, d = y5 - y4;
    const double e = b - a, f = c - b, g = d - c;
    const double h = f - e, j = g - f;
    const double k = j - h;
    const double n2 = n * n;
    return checked_result(y3 + n * ((b + c) / 2.0 - (h + j) / 12.0) + n2 * (f / 2.0 - k / 24.0) +
                          n2 * n * (h + j) / 12.0 + n2 * n2 * k / 24.0);
}

}  // namespace velmorak
