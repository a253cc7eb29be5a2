/*
 * Checks the basic angle arithmetic: reduction to one turn, signed and unsigned differences, arc
 * functions, whole-degree normalising and five-point interpolation. The cases lean on the edges,
 * such as exact half turns, the negative axis, zero divisors and arguments at or beyond one, where
 * the results or errors differ from those of the standard library. Single-precision variants are
 * checked beside the double ones with looser comparisons.
 */
#include "core/angles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

// The results fit x - m * floor(x / m): for -30 the floor is -1, giving 330, and for 725 it is 2,
// giving 5. Callers cannot count on a result strictly below the modulus, as the tiny negative
// value shows.
TEST(AngleReduction, FloorRuleGivesOneTurnWithNegativesPositive) {
    struct Case { double x; double expected; };
    const Case cases[] = {{360, 0}, {-30, 330}, {725, 5}, {0, 0}, {-720, 0}, {359.5, 359.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(modulo_360(c.x), c.expected) << c.x;
    EXPECT_EQ(modulo_two_pi(kTwoPi), 0.0);
    EXPECT_NEAR(modulo_two_pi(-0.5), kTwoPi - 0.5, 1e-15);
    // The rule is evaluated as written: a tiny negative value rounds to the modulus.
    EXPECT_EQ(modulo_360(-1e-20), 360.0);
    EXPECT_FLOAT_EQ(modulo_360_single(-30.0f), 330.0f);
    EXPECT_FLOAT_EQ(modulo_two_pi_single(7.0f), static_cast<float>(7.0 - kTwoPi));
}

TEST(AngleReduction, ZeroModulusIsDivisionByZero) {
    try {
        modulo_floor(1.0, 0.0);
        // Reached only if the call returns without throwing.
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), error_number::division_by_zero);
    }
}

TEST(SignedDifference, HalfTurnStaysPositiveInBothOrders) {
    struct Case { double a, b, expected; };
    // The difference a - b is brought into the range above -180 up to and including 180: 350 - 10
    // = 340 becomes -20, and 10 - 190 = -180 becomes 180.
    const Case cases[] = {{190, 10, 180}, {10, 190, 180}, {350, 10, -20}, {10, 350, 20}, {45, 45, 0}, {-170, 170, 20}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(signed_difference_deg(c.a, c.b), c.expected) << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(signed_difference_deg_from_single(float(c.a), float(c.b)), c.expected);
        EXPECT_FLOAT_EQ(signed_difference_deg_single(float(c.a), float(c.b)), float(c.expected));
    }
    EXPECT_EQ(signed_difference_rad(1.3, 1.3), 0.0);
    EXPECT_DOUBLE_EQ(signed_difference_rad(kPi, 0.0), kPi);
    EXPECT_DOUBLE_EQ(signed_difference_rad(0.0, kPi), kPi);
    EXPECT_NEAR(signed_difference_rad(0.1, kTwoPi - 0.1), 0.2, 1e-14);
    EXPECT_NEAR(signed_difference_rad_single(0.1f, 6.1f), float(0.1 - 6.1 + kTwoPi), 1e-6);
    EXPECT_DOUBLE_EQ(angular_distance_rad(0.0, kPi), kPi);
    EXPECT_NEAR(angular_distance_rad(0.1, kTwoPi - 0.1), 0.2, 1e-14);
    // Swapping the arguments leaves the distance at 0.2, where a signed difference would turn
    // negative.
    EXPECT_NEAR(angular_distance_rad(kTwoPi - 0.1, 0.1), 0.2, 1e-14);
}

TEST(ArcFunctions, SineAndCosineInsideTheOpenInterval) {
    EXPECT_EQ(arc_sine(0.0), 0.0);
    EXPECT_EQ(arc_sine(-0.0), 0.0);
    EXPECT_EQ(arc_cosine(0.0), kPi / 2);
    EXPECT_NEAR(arc_sine(0.5), kPi / 6, 1e-14);
    EXPECT_NEAR(arc_cosine(0.5), kPi / 3, 1e-14);
    EXPECT_NEAR(arc_sine(-0.999999), std::asin(-0.999999), 1e-9);
}

TEST(ArcFunctions, SineAtOrBeyondOneRaisesTheRuntimeErrors) {
    struct Case { double x; int number; };
    // These are the errors that x / sqrt(1 - x * x) leads to: at 1 and -1 the root is zero and
    // divides, at 1.5 it would be taken of -1.25.
    const Case cases[] = {{1.0, error_number::division_by_zero}, {-1.0, error_number::division_by_zero},
                          {1.5, error_number::invalid_procedure_call}};
    for (const auto& c : cases) {
        try {
            arc_sine(c.x);
            ADD_FAILURE() << c.x;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number) << c.x;
        }
    }
}

TEST(ArcTangent2, QuadrantsAndTheNegativeAxis) {
    struct Case { double y, x, expected; };
    // A y of exactly zero on the negative x axis gives -pi, whereas std::atan2(0.0, -1.0) gives
    // +pi.
    const Case cases[] = {{0, -1, -kPi},       {-0.0, -1, -kPi},          {0, 0, 0},
                          {1, 0, kPi / 2},     {-1, 0, -kPi / 2},         {1, 1, kPi / 4},
                          {-1, -1, -3 * kPi / 4}, {1, -1, 3 * kPi / 4},   {-1, 1, -kPi / 4},
                          {2, -1, std::atan2(2, -1)}, {-2, -1, std::atan2(-2, -1)}};
    for (const auto& c : cases) {
        EXPECT_NEAR(arc_tangent_2(c.y, c.x), c.expected, 1e-14) << c.y << " " << c.x;
        EXPECT_NEAR(arc_tangent_2_single(float(c.y), float(c.x)), c.expected, 1e-6);
    }
    // Any y above zero belongs to the +pi side, however small. This stands outside the table
    // because 1e-300 becomes zero as a float, which would give -pi in the single form.
    EXPECT_NEAR(arc_tangent_2(1e-300, -1), kPi, 1e-14);
}

TEST(WholeDegrees, NormalisedIntoOneTo360AndWrittenBack) {
    struct Case { std::int16_t in, out; };
    // A full turn is written 360 and never 0. The lowest 16-bit value gives -32768 + 92 * 360 =
    // 352.
    const Case cases[] = {{0, 360}, {720, 360}, {-1, 359}, {361, 1}, {360, 360}, {1, 1}, {-32768, 352}};
    for (const auto& c : cases) {
        // The function changes its argument in place, so it works on a copy of the constant row.
        std::int16_t d = c.in;
        EXPECT_EQ(normalise_whole_degrees(d), c.out) << c.in;
        EXPECT_EQ(d, c.out);
    }
}

TEST(FivePointInterpolation, HitsTheTabulatedValuesAndACubic) {
    // A polynomial of fourth degree is the highest that five points fix completely, so values
    // between the points, such as at 0.37, must also agree to within round-off.
    auto f = [](double x) { return 2.0 + 0.5 * x - 0.25 * x * x + 0.125 * x * x * x + 0.01 * x * x * x * x; };
    for (double n : {-2.0, -1.0, 0.0, 1.0, 2.0, 0.37, -1.6})
        EXPECT_NEAR(interpolate_five_points(n, f(-2), f(-1), f(0), f(1), f(2)), f(n), 1e-12) << n;
}

}  // namespace
}  // namespace velmorak
