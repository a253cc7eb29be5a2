#pragma once
// Sines and cosines of many arguments at once for the series sums: the argument
// reduced by multiples of π/2 in three parts and a polynomial on [−π/4, π/4], written
// without calls or branches so that the compiler keeps several arguments in flight.
// Results agree with the C library's to a unit or two in the last place for
// |x| < 2^20·π/2; larger arguments lose about as much as the argument itself carries.

#include <bit>
#include <cstdint>

namespace velmorak {

namespace fast_trig_detail {

// π/2 in three parts, the first two with trailing zero bits so that q·part is exact
// for |q| < 2^20.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPio2_1 = 1.57079632673412561417e+00;
constexpr double kPio2_2 = 6.07710050630396597660e-11;
constexpr double kPio2_3 = 2.02226624871116645580e-21;
// Adding and subtracting 1.5·2^52 rounds a double to the nearest integer.
constexpr double kRound = 6755399441055744.0;

// Minimax polynomials of sin and cos on [−π/4, π/4].
constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                 S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                 S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                 C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                 C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;

// x = q·π/2 + r with |r| ≤ π/4; q's low bits are those of the rounding sum's pattern.
struct Reduced {
    double r;
    std::uint64_t quadrant;
};

inline Reduced reduce(double x) {
    const double rounded = x * kTwoOverPi + kRound;
    const double q = rounded - kRound;
    const double r = ((x - q * kPio2_1) - q * kPio2_2) - q * kPio2_3;
    return {r, std::bit_cast<std::uint64_t>(rounded)};
}

inline double sin_poly(double r) {
    const double z = r * r;
    return r + r * z * (S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)))));
}

inline double cos_poly(double r) {
    const double z = r * r;
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + z * z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6))))));
}

// The sine in quadrant q of sin r = s and cos r = c: s, c, −s, −c for q mod 4 = 0..3,
// chosen and signed on the bit patterns so that no branch is taken.
inline double sine_in_quadrant(double s, double c, std::uint64_t q) {
    const std::uint64_t sb = std::bit_cast<std::uint64_t>(s);
    const std::uint64_t cb = std::bit_cast<std::uint64_t>(c);
    const std::uint64_t odd = std::uint64_t{0} - (q & 1);
    return std::bit_cast<double>((sb ^ ((sb ^ cb) & odd)) ^ ((q & 2) << 62));
}

}  // namespace fast_trig_detail

// sines[i] = sin(x[i]), cosines[i] = cos(x[i]) for i < count.
inline void sines_and_cosines(const double* __restrict x, double* __restrict sines, double* __restrict cosines,
                       int count) {
    using namespace fast_trig_detail;
    for (int i = 0; i < count; ++i) {
        const Reduced a = reduce(x[i]);
        const double s = sin_poly(a.r);
        const double c = cos_poly(a.r);
        sines[i] = sine_in_quadrant(s, c, a.quadrant);
        cosines[i] = sine_in_quadrant(s, c, a.quadrant + 1);
    }
}

// sines[i] = sin(x[i]).
inline void sines_of(const double* __restrict x, double* __restrict sines, int count) {
    using namespace fast_trig_detail;
    for (int i = 0; i < count; ++i) {
        const Reduced a = reduce(x[i]);
        sines[i] = sine_in_quadrant(sin_poly(a.r), cos_poly(a.r), a.quadrant);
    }
}

// cosines[i] = cos(x[i]).
inline void cosines_of(const double* __restrict x, double* __restrict cosines, int count) {
    using namespace fast_trig_detail;
    for (int i = 0; i < count; ++i) {
        const Reduced a = reduce(x[i]);
        cosines[i] = sine_in_quadrant(sin_poly(a.r), cos_poly(a.r), a.quadrant + 1);
    }
}

}  // namespace velmorak
