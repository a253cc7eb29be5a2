/*
 * Checks the lunar series, the node and perigee, and the nutation against worked values and, where
 * it is built in, the Swiss Ephemeris. lunar_state prepares a CalculationState with its time
 * arguments and then its lunar arguments; the functions under test read that state and write their
 * results back into it. The Moon's longitude, latitude and distance go to entry 2 of the
 * geocentric lists, while node and perigee can be appended behind the entries already counted.
 * Stored angles are in radians and offsets may leave them negative.
 */
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/moon.h"
#include "core/nutation.h"
#include "core/series_time.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

namespace velmorak {
namespace {

// One second of arc in radians, π / 648000; dividing by it turns a stored angle into seconds.
constexpr double kArcsecond = 4.848136811095355e-6;

CalculationState lunar_state(double jde, std::int16_t level = 1, double offset = 0.0) {
    CalculationState state;
    state.calculation_switches.series_level = level;
    state.zodiac_offset = offset;
    state.true_equinox_zodiac_offset = offset;  // a tropical-like offset: no nutation in the lists
    // The time arguments come first because the lunar arguments are computed from them.
    set_time_arguments_from_jde(state, jde);
    lunar_arguments(state);
    return state;
}

double degrees(double radians) { return radians * kRadToDeg; }

TEST(MoonSeries, LongitudeAndLatitudeAtTheWorkedInstants) {
    struct Case { double jde; std::int16_t level; double longitude, latitude, tolerance; };
    // A level below 1 gives the result of level 1 and a level above 3 that of level 3, as the rows
    // for 0 and 9 show. The two ends differ by about 0.001° in longitude, a hundred times the
    // tolerance.
    const Case cases[] = {
        {2451545.0, 1, 223.31895, 5.17087, 2e-5},
        {2448724.5, 1, 133.16237, -3.22920, 1e-5},
        {2448724.5, 0, 133.16237, -3.22920, 1e-5},
        {2448724.5, 3, 133.16343, -3.23017, 1e-5},
        {2448724.5, 9, 133.16343, -3.23017, 1e-5},
    };
    for (const auto& c : cases) {
        auto state = lunar_state(c.jde, c.level);
        moon_longitude_series(state);
        moon_latitude_series(state);
        EXPECT_NEAR(degrees(state.position_lists.geo_longitudes[2]), c.longitude, c.tolerance) << c.jde << " " << c.level;
        EXPECT_NEAR(degrees(state.position_lists.geo_latitudes[2]), c.latitude, c.tolerance) << c.jde << " " << c.level;
    }
    // The medium level lies between the two.
    auto medium = lunar_state(2448724.5, 2);
    moon_longitude_series(medium);
    // The window runs from 133.1619° to 133.1629°, which shuts out the 133.16343° of level 3.
    EXPECT_NEAR(degrees(medium.position_lists.geo_longitudes[2]), 133.1624, 5e-4);
}

TEST(MoonSeries, OffsetIsAddedAfterTheReduction) {
    auto plain = lunar_state(2448724.5);
    auto shifted = lunar_state(2448724.5, 1, -3.0);
    moon_longitude_series(plain);
    moon_longitude_series(shifted);
    moon_latitude_series(plain);
    moon_latitude_series(shifted);
    // 2.324 rad - 3 rad stays negative: the entry is not brought back into [0, 2π).
    EXPECT_NEAR(shifted.position_lists.geo_longitudes[2], plain.position_lists.geo_longitudes[2] - 3.0, 1e-15);
    EXPECT_LT(shifted.position_lists.geo_longitudes[2], 0.0);
    // The offset belongs to longitude alone, so the latitude must be identical, not merely close.
    EXPECT_EQ(shifted.position_lists.geo_latitudes[2], plain.position_lists.geo_latitudes[2]);
}

TEST(MoonSeries, DistanceTiers) {
    struct Case { double jde; std::int16_t level; double km; };
    const Case cases[] = {
        {2448724.5, 1, 368405.548}, {2448724.5, 2, 368414.586}, {2448724.5, 3, 368433.854},
        {2448724.5, -2, 368405.548}, {2448724.5, 4, 368433.854},
        {2451545.0, 1, 402448.653}, {2451545.0, 3, 402431.195},
    };
    for (const auto& c : cases) {
        auto state = lunar_state(c.jde, c.level);
        // A marker value: the distance series must leave the longitude entry as it found it.
        state.position_lists.geo_longitudes[2] = 1.25;
        moon_distance_series(state);
        EXPECT_NEAR(state.position_lists.geo_distances[2] * kKilometresPerAu, c.km, 2e-3) << c.jde << " " << c.level;
        EXPECT_EQ(state.position_lists.geo_longitudes[2], 1.25);
    }
    auto state = lunar_state(2448724.5);
    moon_distance_series(state);
    // The list holds astronomical units: 368405.548 km divided by kKilometresPerAu.
    EXPECT_NEAR(state.position_lists.geo_distances[2], 0.002462638985, 1e-12);
}

TEST(LunarArguments, SinglesReducedMultiplesNot) {
    // A shift by an uneven number of days keeps the arguments away from any special value at the
    // round date.
    auto state = lunar_state(2448724.5 + 12345.678);
    const auto& v = state.lunar_argument_values;
    for (int entry : {1, 8, 10, 18, 19, 21, 22, 26, 27}) {
        EXPECT_GE(v[entry], 0.0) << entry;
        EXPECT_LT(v[entry], kTwoPi) << entry;
    }
    // The multiples are built from the reduced single argument and left as they are, so entry 7
    // can come close to 20π. Exact equality would fail if they were reduced.
    EXPECT_EQ(v[7], 10 * v[1]);
    EXPECT_EQ(v[17], 8 * v[10]);
    EXPECT_EQ(v[25], 4 * v[22]);
    EXPECT_EQ(v[28], 2 * v[27]);
    EXPECT_EQ(v[9], 2 * v[8]);
    // Ω at T = 0 is 125.04452°.
    auto j2000 = lunar_state(2451545.0);
    EXPECT_NEAR(j2000.lunar_argument_values[27], 125.04452 * kDegToRad, 1e-12);
}

TEST(MoonNode, TrueAndMeanNodeAndPerigeeAtTheWorkedInstants) {
    struct Case { double jde; double true_node, mean_node, true_perigee, mean_perigee; };
    const Case cases[] = {
        {2451545.0, 123.96091, 125.04452, 72.92581, 83.35300},
        {2448724.5, 273.54421, 274.40063, 151.96823, 129.13930},
    };
    for (const auto& c : cases) {
        auto state = lunar_state(c.jde);
        const auto counts = std::pair(state.position_lists.geo_count, state.position_lists.display_count);
        // A first argument of 0 only computes: the true node goes to argument entry 29 and the
        // true perigee to moon_true_perigee, while both list counts stay put.
        calculate_moon_node(state, 0, 1, 1);  // computes, appends nothing
        EXPECT_EQ(std::pair(state.position_lists.geo_count, state.position_lists.display_count), counts);
        EXPECT_NEAR(degrees(state.lunar_argument_values[29]), c.true_node, 1e-5) << c.jde;
        EXPECT_NEAR(degrees(state.lunar_argument_values[27]), c.mean_node, 1e-5) << c.jde;
        EXPECT_NEAR(degrees(state.moon_true_perigee), c.true_perigee, 1e-5) << c.jde;
        // The mean perigee is brought into one turn here before it is compared.
        EXPECT_NEAR(modulo_360(moon_mean_perigee_degrees(state)), c.mean_perigee, 1e-5) << c.jde;
    }
}

TEST(MoonNode, AppendsTheChosenPointsWithTheirOpposites) {
    auto state = lunar_state(2448724.5);
    auto& lists = state.position_lists;
    lists.geo_count = 10;
    lists.display_count = 12;
    // With -1 the points are appended. For node and perigee alike, 0 leaves the point out, 1 takes
    // the true one and 2 the mean one.
    calculate_moon_node(state, -1, 2, 1);  // mean node, true perigee
    // Each point brings its opposite into the geocentric list, so two points add four entries; the
    // display list takes the points without opposites and grows by two.
    EXPECT_EQ(lists.geo_count, 14);
    EXPECT_EQ(lists.display_count, 14);
    EXPECT_NEAR(degrees(lists.geo_longitudes[11]), 274.40063, 1e-5);
    // 274.4° plus 180° is stored as 454.4°, so readers of the list must allow for more than one
    // turn.
    EXPECT_EQ(lists.geo_longitudes[12], lists.geo_longitudes[11] + kPi);  // not reduced
    EXPECT_EQ(lists.geo_longitudes[13], state.moon_true_perigee);
    EXPECT_EQ(lists.geo_longitudes[14], lists.geo_longitudes[13] + kPi);
    EXPECT_EQ(lists.display_longitudes[13], lists.geo_longitudes[11]);
    EXPECT_EQ(lists.display_longitudes[14], lists.geo_longitudes[13]);
    EXPECT_EQ(lists.geo_glyphs[11], glyph_text(176));
    EXPECT_EQ(lists.geo_glyphs[12], glyph_text(177));
    EXPECT_EQ(lists.geo_glyphs[13], glyph_text(180));
    EXPECT_EQ(lists.geo_glyphs[14], glyph_text(181));
    EXPECT_EQ(lists.display_glyphs[13], glyph_text(176));
    EXPECT_EQ(lists.display_glyphs[14], glyph_text(180));

    // Perigee alone takes the first free entries; a mean perigee is reduced.
    auto only = lunar_state(2448724.5, 1, -2.5);
    only.position_lists.geo_count = 10;
    only.position_lists.display_count = 10;
    calculate_moon_node(only, -1, 0, 2);
    EXPECT_EQ(only.position_lists.geo_count, 12);
    // 129.1393° is 2.254 rad; less 2.5 it is -0.246, and one turn added gives 6.037.
    EXPECT_NEAR(only.position_lists.geo_longitudes[11], 129.13930 * kDegToRad - 2.5 + kTwoPi, 1e-7);
    EXPECT_EQ(only.position_lists.geo_glyphs[11], glyph_text(180));
    // A mean node with a negative offset stays negative.
    auto negative = lunar_state(2451545.0, 1, -3.0);
    negative.position_lists.geo_count = 10;
    calculate_moon_node(negative, -1, 2, 0);
    // 125.04452° is 2.182 rad, and less 3 it stays at -0.818.
    EXPECT_NEAR(negative.position_lists.geo_longitudes[11], 125.04452 * kDegToRad - 3.0, 1e-9);
    EXPECT_LT(negative.position_lists.geo_longitudes[11], 0.0);
}

TEST(MoonNode, AppendBeyondTheListRaisesSubscriptError) {
    auto state = lunar_state(2451545.0);
    // The node itself still fits in entry 39, but its opposite would need entry 40, past the end,
    // which raises error 9. The count moves on only after both are written, so it remains 38.
    state.position_lists.geo_count = 38;
    try {
        calculate_moon_node(state, -1, 1, 0);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_EQ(state.position_lists.geo_count, 38);
    EXPECT_EQ(state.position_lists.geo_longitudes[39], state.lunar_argument_values[29]);  // written before the fault
}

// The thirteen largest terms of the IAU 1980 series leave out terms worth up to
// 0.05" together.
constexpr double kNutationTruncation = 0.05;

TEST(Nutation, PublishedExampleWithinTheTruncationOfTheSeries) {
    // 10 April 1987, 0h dynamical time, from the whole series (Meeus, Astronomical
    // Algorithms, example 22.a): nutation in longitude -3.788", true obliquity
    // 23°26'36.850".
    auto state = lunar_state(2446895.5);
    calculate_nutation(state, state.time.time_te[0]);
    EXPECT_NEAR(state.nutation_longitude / kArcsecond, -3.788, kNutationTruncation);
    EXPECT_NEAR(state.obliquity / kArcsecond, 23 * 3600 + 26 * 60 + 36.850, kNutationTruncation);
    EXPECT_EQ(state.sin_obliquity, std::sin(state.obliquity));
    EXPECT_EQ(state.cos_obliquity, std::cos(state.obliquity));
    const auto first = state.obliquity;
    // A second call must start again from the mean obliquity; adding to the stored value would
    // count the nutation twice.
    calculate_nutation(state, state.time.time_te[0]);
    EXPECT_EQ(state.obliquity, first);
}

#ifdef VELMORAK_HAVE_SWE
TEST(Nutation, WithinTheTruncationOfTheReferenceFrom1800To2200) {
    double worst_psi = 0.0;
    double worst_obliquity = 0.0;
    // The step of 37.3 days gives some 3900 instants over the four centuries and falls at changing
    // phases of the Moon's monthly and the Sun's yearly terms.
    for (double jde = 2378496.5; jde < 2524593.5; jde += 37.3) {
        auto state = lunar_state(jde);
        calculate_nutation(state, state.time.time_te[0]);
        double x[6];
        char error[256] = "";
        // The reference returns the true obliquity in x[0] and the nutation in longitude in x[2],
        // both in degrees, and a negative result on failure.
        ASSERT_GE(swe_calc(jde, SE_ECL_NUT, 0, x, error), 0) << error;
        worst_psi = std::fmax(worst_psi, std::fabs(state.nutation_longitude / kArcsecond - x[2] * 3600.0));
        worst_obliquity = std::fmax(worst_obliquity, std::fabs(state.obliquity / kArcsecond - x[0] * 3600.0));
    }
    std::printf("nutation within %.3f\", true obliquity within %.3f\" of the reference\n", worst_psi, worst_obliquity);
    EXPECT_LE(worst_psi, kNutationTruncation);
    // Laskar's mean obliquity and the reference's precession part by a tenth of a
    // second over these four centuries.
    EXPECT_LE(worst_obliquity, kNutationTruncation + 0.08);
}
#endif

}  // namespace
}  // namespace velmorak
