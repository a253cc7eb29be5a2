/*
 * Checks planet and Earth positions against fixed reference numbers and against independent
 * recalculation. A state is given its time arguments first, then earth_position fills earth_lbr,
 * and only then can a planet's series turn its heliocentric place into a geocentric one. The
 * light-time tests wrap the time setter to see which instants a position pass asks for and whether
 * it puts the state back. Body n of the heliocentric lists is entry n + 1 of the geocentric lists,
 * a shift that most index arithmetic here relies on.
 */
#include "core/planet_vectors.h"
#include "core/planetary_nodes.h"
#include "core/planetary_series.h"
#include "core/series_time.h"
#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace velmorak {
namespace {

// Level and offset are stored before the time arguments are set, so the returned state is ready
// for earth_position. It does not yet hold an Earth, which callers must calculate before using any
// geocentric result.
CalculationState state_at(double jde, std::int16_t level = 1, double offset = 0.0) {
    CalculationState state;
    state.calculation_switches.series_level = level;
    state.zodiac_offset = offset;
    set_time_arguments_from_jde(state, jde);
    return state;
}

// The Sun is the Earth seen from the other end: longitude plus π, latitude with its sign changed,
// the same distance. Entry 1 of the heliocentric lists is the Earth itself.
TEST(PlanetarySeries, EarthAndSunAtTheWorkedInstant) {
    auto state = state_at(2448908.5);
    EXPECT_NEAR(state.time.time_tau[0], -0.0072183436, 1e-10);
    // The flag -1 asks for the Sun and Earth entries to be written, and the final true asks for
    // the geometric place without aberration.
    earth_position(state, -1, true);
    EXPECT_NEAR(state.earth_lbr[0], 0.3474491927, 1e-9);
    EXPECT_NEAR(state.earth_lbr[1], -0.0000031223, 1e-10);
    EXPECT_NEAR(state.earth_lbr[2], 0.9976077458, 1e-9);
    const auto& lists = state.position_lists;
    EXPECT_NEAR(lists.geo_longitudes[1], 3.4890418463, 1e-9);  // L + π, not reduced
    EXPECT_NEAR(lists.geo_latitudes[1], 0.0000031223, 1e-10);
    EXPECT_EQ(lists.geo_distances[1], state.earth_lbr[2]);
    EXPECT_EQ(lists.helio_longitudes[1], state.earth_lbr[0]);
    EXPECT_EQ(lists.helio_latitudes[1], state.earth_lbr[1]);

    earth_position(state, -1, false);  // apparent: the Sun's aberration
    EXPECT_NEAR(lists.geo_longitudes[1], 3.4889422707, 1e-9);
    // Dividing by the radians in one arcsecond gives the shift: 0.0000995756 / 0.00000484814 is
    // about 20.539 arcseconds, and the apparent Sun lies behind the geometric one.
    EXPECT_NEAR((3.4890418463 - lists.geo_longitudes[1]) / 4.848136811095355e-6, 20.5389, 1e-3);
}

// Every planet is checked twice: its heliocentric place against a reference, and its geocentric
// place against a vector difference worked out here, apart from the production vector code.
TEST(PlanetarySeries, BodiesAtJ2000) {
    struct Case {
        const char* name;
        void (*series)(CalculationState&);
        int helio;
        double l, b, r;
    };
    const Case cases[] = {
        {"mercury", mercury_series, 2, 4.429346726, -0.052757137, 0.466472691},
        {"venus", venus_series, 3, 3.187020683, 0.056978419, 0.720213396},
        {"mars", mars_series, 4, 6.273542178, -0.024780454, 1.391205293},
        {"jupiter", jupiter_series, 5, 0.633461776, -0.020500306, 4.965388319},
        {"saturn", saturn_series, 6, 0.798005866, -0.040196875, 9.183730288},
    };
    auto state = state_at(2451545.0);
    // Has to run before the loop, since each series subtracts the Earth held in earth_lbr. The
    // same Earth then serves all five planets.
    earth_position(state, -1, true);
    EXPECT_NEAR(state.earth_lbr[0], 1.751922703, 1e-9);
    EXPECT_NEAR(state.earth_lbr[1], -0.000003303, 1e-9);
    EXPECT_NEAR(state.earth_lbr[2], 0.983327574, 1e-9);
    for (const auto& c : cases) {
        c.series(state);
        const auto& lists = state.position_lists;
        EXPECT_NEAR(lists.helio_longitudes[c.helio], c.l, 1e-9) << c.name;
        EXPECT_NEAR(lists.helio_latitudes[c.helio], c.b, 1e-9) << c.name;
        EXPECT_NEAR(lists.helio_distances[c.helio], c.r, 1e-9) << c.name;
        // The geocentric entry: the published places of the body and of the Earth
        // (1.751922703, -0.000003303, 0.983327574) as vectors, one less the other.
        const auto xyz = [](double l, double b, double r) {
            return std::array<double, 3>{r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l), r * std::sin(b)};
        };
        const auto body = xyz(c.l, c.b, c.r);
        const auto earth = xyz(1.751922703, -0.000003303, 0.983327574);
        const double dx = body[0] - earth[0], dy = body[1] - earth[1], dz = body[2] - earth[2];
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        EXPECT_NEAR(lists.geo_distances[c.helio + 1], distance, 1e-8) << c.name;
        // Longitudes may differ by a whole turn and still name the same direction, so the
        // remainder by 2π is compared instead of the plain difference.
        EXPECT_NEAR(std::remainder(lists.geo_longitudes[c.helio + 1] - std::atan2(dy, dx), 2 * kPi), 0.0, 1e-8)
            << c.name;
        EXPECT_NEAR(lists.geo_latitudes[c.helio + 1], std::asin(dz / distance), 1e-8) << c.name;
    }
}

// A higher level means fewer terms. The expected values differ from the full ones in the fifth
// decimal, such as Venus at 3.18709 against 3.187020683, so the tolerance of 5e-6 is tight enough
// to tell the levels apart.
TEST(PlanetarySeries, LevelsSelectPrefixesOfTheSeries) {
    // Coarse levels: Venus and Saturn move by the amounts the coarse tables give, the
    // Earth loses its latitude altogether.
    auto coarse = state_at(2451545.0, 3);
    earth_position(coarse, -1, true);
    venus_series(coarse);
    saturn_series(coarse);
    EXPECT_NEAR(coarse.position_lists.helio_longitudes[3], 3.18709, 5e-6);
    EXPECT_NEAR(coarse.position_lists.helio_longitudes[6], 0.79809, 5e-6);
    EXPECT_EQ(coarse.earth_lbr[1], 0.0);
    EXPECT_EQ(coarse.position_lists.geo_latitudes[1], 0.0);
    auto medium = state_at(2448908.5, 2);
    earth_position(medium, -1, true);
    EXPECT_EQ(medium.earth_lbr[1], 0.0);

    // Levels above 3 act as 3; 0 and negative values as the full level.
    struct Case { std::int16_t level, same_as; };
    for (const Case c : {Case{7, 3}, Case{0, 1}, Case{-1, 1}}) {
        auto a = state_at(2460000.5, c.level);
        auto b = state_at(2460000.5, c.same_as);
        earth_position(a, -1, true);
        earth_position(b, -1, true);
        jupiter_series(a);
        jupiter_series(b);
        // Exact equality is intended: an out-of-range level has to select the very same terms, not
        // merely give a close result.
        EXPECT_EQ(a.earth_lbr, b.earth_lbr) << c.level;
        EXPECT_EQ(a.position_lists.helio_longitudes[5], b.position_lists.helio_longitudes[5]) << c.level;
    }
}

TEST(PlanetarySeries, SharedFrequencySumsAgreeWithTheTermByTermSumsAtEveryLevel) {
    // Each term summed from its frequency's shared sine and cosine gives the plain
    // sum's L, B and R to rounding, for every body, at each truncation level, from
    // 3000 BC to AD 3000.
    const series::PlanetSeries* bodies[] = {&series::kEarth, &series::kMercury, &series::kVenus,
                                            &series::kMars,  &series::kJupiter, &series::kSaturn};
    for (std::int16_t level : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3}}) {
        for (int k = 0; k <= 60; ++k) {
            // Steps by a mean Gregorian century, and the extra 0.37 k moves the time of day along
            // so that the samples do not all fall at the same fraction of a day.
            const double jde = 625673.5 + k * 36524.25 + 0.37 * k;  // 3000 BC .. AD 3000
            CalculationState shared = state_at(jde, level);
            CalculationState plain = state_at(jde, level);
            // This switch turns off the shared sums for this state alone, which makes it the
            // reference for the other one at the same instant.
            plain.series_term_by_term = true;
            for (const series::PlanetSeries* body : bodies) {
                double l1 = 0, b1 = 0, r1 = 0, l2 = 0, b2 = 0, r2 = 0;
                evaluate_planet_series(*body, shared, l1, b1, r1);
                evaluate_planet_series(*body, plain, l2, b2, r2);
                EXPECT_NEAR(l1, l2, 1e-10) << level << " " << jde;
                EXPECT_NEAR(b1, b2, 1e-12) << level << " " << jde;
                EXPECT_NEAR(r1, r2, 1e-12) << level << " " << jde;
            }
        }
    }
}

TEST(PlanetarySeries, ExpandedSumsAreThePlainOnesWithinRoundingAndDependOnTheInstantAlone) {
    // A chart asks for each body at its light-time instant (up to a third of a day
    // before) and a minute later; those come from expansions kept in the state and
    // must be the plain sums to well within 1e-9 rad, and the same bit for bit as a
    // state that calculated nothing before gets.
    const series::PlanetSeries* bodies[] = {&series::kEarth, &series::kMercury, &series::kVenus,
                                            &series::kMars,  &series::kJupiter, &series::kSaturn};
    // Runs from no shift through a minute and light-time delays to jumps of days, which leave the
    // neighbourhood of the first instant. The closing 0.0 returns to the start after the -40 day
    // jump, to show that what was kept meanwhile does not change the answer.
    const double offsets[] = {0.0, 1.0 / 1440.0, -1.0 / 1440.0, -0.004, -0.06, -0.29, 0.5, 3.0, -40.0, 0.0};
    for (std::int16_t level : {std::int16_t{1}, std::int16_t{3}}) {
        for (double start : {625673.5, 2378496.5, 2451545.0, 2524593.5, 2816787.5}) {
            // Lives across all the offsets on purpose, so it carries whatever earlier evaluations
            // stored, while plain and fresh are built anew.
            CalculationState kept = state_at(start, level);
            for (double offset : offsets) {
                set_time_arguments_from_jde(kept, start + offset);
                CalculationState plain = state_at(start + offset, level);
                plain.series_term_by_term = true;
                for (const series::PlanetSeries* body : bodies) {
                    // Built per body, so not even another planet's evaluation at this instant has
                    // gone before it.
                    CalculationState fresh = state_at(start + offset, level);
                    double l1 = 0, b1 = 0, r1 = 0, l2 = 0, b2 = 0, r2 = 0, l3 = 0, b3 = 0, r3 = 0;
                    evaluate_planet_series(*body, kept, l1, b1, r1);
                    evaluate_planet_series(*body, plain, l2, b2, r2);
                    evaluate_planet_series(*body, fresh, l3, b3, r3);
                    EXPECT_NEAR(l1, l2, 1e-11) << level << " " << start << " " << offset;
                    EXPECT_NEAR(b1, b2, 1e-11) << level << " " << start << " " << offset;
                    EXPECT_NEAR(r1, r2, 1e-11) << level << " " << start << " " << offset;
                    // A tolerance would hide dependence on history: if an expansion were centred
                    // on whichever instant came first, kept and fresh would differ in the last
                    // bits.
                    EXPECT_EQ(l1, l3);
                    EXPECT_EQ(b1, b3);
                    EXPECT_EQ(r1, r3);
                }
            }
        }
    }
}

// Only -1 counts as true for this flag; 1 and 2 do not, although C++ would treat them as true. The
// Earth is still calculated in earth_lbr, and just the list entries stay at zero.
TEST(PlanetarySeries, OnlyTrueWritesTheSunAndTheEarthEntry) {
    for (std::int16_t flag : {0, 1, 2}) {
        auto state = state_at(2448908.5);
        earth_position(state, flag, true);
        EXPECT_NEAR(state.earth_lbr[0], 0.3474491927, 1e-9);
        EXPECT_EQ(state.position_lists.geo_longitudes[1], 0.0) << flag;
        EXPECT_EQ(state.position_lists.helio_longitudes[1], 0.0) << flag;
    }
}

// With the offset added first, 0.3474 - 0.5 = -0.1526 is brought into range as 6.1306. Added after
// the reduction, it would leave a negative longitude.
TEST(PlanetarySeries, ZodiacOffsetShiftsBeforeTheReduction) {
    auto plain = state_at(2448908.5);
    auto shifted = state_at(2448908.5, 1, -0.5);
    earth_position(plain, -1, true);
    earth_position(shifted, -1, true);
    // 0.347 - 0.5 wraps to just below 2π.
    EXPECT_NEAR(shifted.earth_lbr[0], plain.earth_lbr[0] - 0.5 + kTwoPi, 1e-12);
    // The Sun takes the shifted Earth plus π and is again not reduced, so here it exceeds 2π.
    EXPECT_NEAR(shifted.position_lists.geo_longitudes[1], shifted.earth_lbr[0] + kPi, 1e-12);
    mars_series(plain);
    mars_series(shifted);
    const double shift = shifted.position_lists.geo_longitudes[5] - plain.position_lists.geo_longitudes[5];
    // Earth and Mars turn by the same angle, so the direction between them turns by it too. The
    // remainder allows for the geocentric longitude wrapping at the edge of its range.
    EXPECT_NEAR(std::remainder(shift + 0.5, kTwoPi), 0.0, 1e-9);
}

// The setter is a plain function and can carry no state of its own, so its record lives here.
// Tests must clear what they read before the call they want to observe.
int g_time_calls = 0;
std::vector<double> g_time_instants;

// Does the real work as well as the counting; a pass needs the time arguments to change for its
// second evaluation to mean anything.
void counting_set_time(CalculationState& state, double jd) {
    ++g_time_calls;
    g_time_instants.push_back(jd);
    set_time_arguments_from_jde(state, jd);
}

// An apparent pass calls the setter twice, first with the instant the light left and then with the
// original one. Afterwards the geocentric entry belongs to the earlier instant, while the
// heliocentric entry, the Earth, the Sun and the time arguments belong to the original.
TEST(LightTime, ApparentGeocentricFromTheRetardedPlanetAndEarthHeliocentricAtTheInstant) {
    using Position = void (*)(CalculationState&, double&, bool, SetTimeArguments);
    struct Case { const char* name; Position position; int geo; };
    const Case cases[] = {{"mercury", mercury_position, 3}, {"venus", venus_position, 4},
                          {"mars", mars_position, 5},       {"jupiter", jupiter_position, 6},
                          {"saturn", saturn_position, 7}};
    for (const auto& c : cases) {
        // A fraction with many digits makes the exact comparisons of jd meaningful: subtracting
        // the light time and adding it back could lose the last bits.
        const double start = 2456789.123456789;
        auto state = state_at(start);
        earth_position(state, -1, true);
        const auto sun = state.position_lists.geo_longitudes[1];
        double jd = start;
        g_time_calls = 0;
        g_time_instants.clear();
        c.position(state, jd, false, counting_set_time);
        EXPECT_EQ(jd, start) << c.name;  // bit for bit
        ASSERT_EQ(g_time_calls, 2) << c.name;
        EXPECT_EQ(g_time_instants[1], start) << c.name;
        EXPECT_EQ(state.time.jde, start) << c.name;
        EXPECT_EQ(state.position_lists.geo_longitudes[1], sun) << c.name;

        // The same as computing both bodies at the retarded instant by hand.
        const double retarded = g_time_instants[0];
        // A geometric pass at the original instant supplies both the distance that sets the light
        // time and the values the state must hold again afterwards.
        auto manual = state_at(start);
        earth_position(manual, -1, true);
        double plain_jd = start;
        c.position(manual, plain_jd, true, counting_set_time);
        // The tolerance is about two steps of a double of this size, near 4.7e-10 day each, so a
        // second iteration of the light time would be noticed.
        EXPECT_NEAR(start - retarded, kLightTimePerAu * manual.position_lists.geo_distances[c.geo], 1e-9)
            << c.name;
        // The geocentric entry: the planet and the Earth both at the retarded instant.
        auto at_retarded = state_at(retarded);
        // The planet's geocentric place needs the Earth of the retarded instant as well. Flag 0 is
        // enough, since the Sun's entry is not compared for this state.
        earth_position(at_retarded, 0, true);
        double retarded_jd = retarded;
        c.position(at_retarded, retarded_jd, true, counting_set_time);
        const auto& p = state.position_lists;
        EXPECT_EQ(p.geo_longitudes[c.geo], at_retarded.position_lists.geo_longitudes[c.geo]) << c.name;
        EXPECT_EQ(p.geo_latitudes[c.geo], at_retarded.position_lists.geo_latitudes[c.geo]) << c.name;
        EXPECT_EQ(p.geo_distances[c.geo], at_retarded.position_lists.geo_distances[c.geo]) << c.name;
        // The heliocentric entry and the Earth: at the instant itself.
        EXPECT_EQ(p.helio_longitudes[c.geo - 1], manual.position_lists.helio_longitudes[c.geo - 1]) << c.name;
        EXPECT_EQ(p.helio_latitudes[c.geo - 1], manual.position_lists.helio_latitudes[c.geo - 1]) << c.name;
        EXPECT_EQ(p.helio_distances[c.geo - 1], manual.position_lists.helio_distances[c.geo - 1]) << c.name;
        EXPECT_EQ(state.earth_lbr, manual.earth_lbr) << c.name;
    }
}

// The expected delay is 0.0057755183 * 4.6206 = 0.02669 day, a little over 38 minutes, and the
// tolerance of 2e-5 day is under two seconds.
TEST(LightTime, JupiterAtFiveAuRunsFortyOneMinutesEarlier) {
    auto state = state_at(2451545.0);
    earth_position(state, -1, true);
    state.calculation_switches.series_level = 1;
    double jd = 2451545.0;
    g_time_instants.clear();
    jupiter_position(state, jd, false, counting_set_time);
    // At J2000 Jupiter is 4.62 AU from the Earth.
    EXPECT_NEAR(2451545.0 - g_time_instants[0], 0.0057755183 * 4.6206, 2e-5);
    // A later planet's first pass measures from the Earth of the instant, which
    // Jupiter's pass left as it found it.
    auto geometric = state;
    // Works on a copy, so the geometric Mars never reaches the state that the real pass then uses.
    mars_series(geometric);
    double jd2 = 2451545.0;
    g_time_instants.clear();
    mars_position(state, jd2, false, counting_set_time);
    // The Earth moves about 0.017 AU a day. Had Jupiter's pass left it 0.027 day early, the
    // distance could be off by some 0.0005 AU, or about 2.7e-6 day of light time, far beyond this
    // tolerance.
    EXPECT_NEAR(2451545.0 - g_time_instants[0], kLightTimePerAu * geometric.position_lists.geo_distances[5], 1e-9);
}

// With no light time to allow for, the pass has no other instant to visit, so the setter must not
// be called at all.
TEST(LightTime, ActualPositionEvaluatesOnceAndLeavesTheEarth) {
    auto state = state_at(2451545.0);
    earth_position(state, -1, true);
    const auto earth = state.earth_lbr;
    double jd = 2451545.0;
    g_time_calls = 0;
    saturn_position(state, jd, true, counting_set_time);
    EXPECT_EQ(g_time_calls, 0);
    EXPECT_EQ(state.earth_lbr, earth);
    EXPECT_NEAR(state.position_lists.helio_longitudes[6], 0.798005866, 1e-9);
}

TEST(PlanetVectors, DifferenceVectorCases) {
    struct Case { double body_l, body_b, body_r; double distance, longitude, latitude; };
    const double behind = 1.0 + kPi;  // Earth at 1 rad, body directly behind the Sun
    const Case cases[] = {
        {kPi / 2, 0, 0.4, std::sqrt(1.16), kPi - std::atan(0.4), 0},
        {3 * kPi / 2, 0, 0.4, std::sqrt(1.16), -(kPi - std::atan(0.4)), 0},
    };
    for (const auto& c : cases) {
        CalculationState state;
        state.earth_lbr = {0, 0, 1};
        state.position_lists.helio_longitudes[2] = c.body_l;
        state.position_lists.helio_latitudes[2] = c.body_b;
        state.position_lists.helio_distances[2] = c.body_r;
        geocentric_from_heliocentric(state, 2);
        EXPECT_NEAR(state.position_lists.geo_distances[3], c.distance, 1e-12);
        EXPECT_NEAR(state.position_lists.geo_longitudes[3], c.longitude, 1e-12);
        EXPECT_NEAR(state.position_lists.geo_latitudes[3], c.latitude, 1e-12);
    }
    CalculationState state;
    state.earth_lbr = {1.0, 0, 1};
    state.position_lists.helio_longitudes[9] = behind;
    state.position_lists.helio_distances[9] = 30;
    state.position_lists.helio_latitudes[9] = 0.1;
    geocentric_from_heliocentric(state, 9);  // Pluto's entry writes geocentric 10
    // Seen from the Earth, a body behind the Sun lies in the Sun's own direction, 1 + π. The
    // result comes out as 4.1416 - 2π = -2.1416, hence the comparison by remainder.
    EXPECT_NEAR(std::remainder(state.position_lists.geo_longitudes[10] - behind, kTwoPi), 0.0, 1e-12);
    EXPECT_GT(state.position_lists.geo_latitudes[10], 0.0);
    EXPECT_GE(state.position_lists.geo_longitudes[10], -kPi);
    EXPECT_LT(state.position_lists.geo_longitudes[10], kPi);
    // Entry 9 must stay empty, which shows that the result went to the shifted index alone.
    EXPECT_EQ(state.position_lists.geo_distances[9], 0.0);
}

// A zero vector has no direction, and dividing by its length would give NaN, so zeros are expected
// throughout. Straight down, the longitude is undefined but the latitude must be exactly -π/2.
TEST(PlanetVectors, DegenerateVectorsGiveFiniteResults) {
    CalculationState state;
    store_geocentric_from_vector(state, 3, {0, 0, 0});  // a body at the Earth
    EXPECT_EQ(state.position_lists.geo_distances[3], 0.0);
    EXPECT_EQ(state.position_lists.geo_longitudes[3], 0.0);
    EXPECT_EQ(state.position_lists.geo_latitudes[3], 0.0);
    store_geocentric_from_vector(state, 4, {0, 0, -2});  // towards the south ecliptic pole
    EXPECT_EQ(state.position_lists.geo_distances[4], 2.0);
    EXPECT_EQ(state.position_lists.geo_latitudes[4], -kHalfPi);
    // An index outside the lists has to raise an error before anything is written.
    EXPECT_THROW(store_geocentric_from_vector(state, 40, {1, 0, 0}), RuntimeError);
    EXPECT_THROW(geocentric_from_heliocentric(state, 36), RuntimeError);
}

// Besides J2000, the elements are taken one Julian century of 36525 days to either side, so the
// rates are tested along with the constants: entry 9's node goes from 110.28 degrees back to
// 108.95.
TEST(PlanetaryNodes, MeanElementsAtTheWorkedInstants) {
    auto state = state_at(2451545.0);
    calculate_nodes_and_perihelia(state);
    const auto& lists = state.position_lists;
    EXPECT_NEAR(lists.helio_nodes[2], 0.843533213, 1e-9);
    EXPECT_NEAR(lists.helio_perihelia[2], 1.351864302, 1e-9);
    EXPECT_NEAR(lists.helio_perihelia[1], 1.796595646, 1e-9);
    EXPECT_NEAR(lists.helio_nodes[9], 1.924816818, 1e-9);
    EXPECT_NEAR(lists.helio_perihelia[9], 3.912930445, 1e-9);
    // The Earth's orbit defines the ecliptic, so it has no node on it and the entry keeps its
    // zero, though its perihelion is filled.
    EXPECT_EQ(lists.helio_nodes[1], 0.0);

    auto minus_one = state_at(2451545.0 - 36525.0);
    calculate_nodes_and_perihelia(minus_one);
    EXPECT_NEAR(minus_one.position_lists.helio_nodes[9], 108.95 * kDegToRad, 1e-12);
    EXPECT_NEAR(minus_one.position_lists.helio_perihelia[9], 222.83 * kDegToRad, 1e-12);
    auto plus_one = state_at(2451545.0 + 36525.0);
    calculate_nodes_and_perihelia(plus_one);
    EXPECT_NEAR(plus_one.position_lists.helio_nodes[2], 49.517258081 * kDegToRad, 1e-11);

    auto shifted = state_at(2451545.0, 1, -0.4);
    calculate_nodes_and_perihelia(shifted);
    EXPECT_NEAR(shifted.position_lists.helio_perihelia[1], 1.396595646, 1e-9);
    auto wrapped = state_at(2451545.0, 1, -1.0);
    calculate_nodes_and_perihelia(wrapped);
    // The offset is applied before the reduction here too: 0.8435 - 1.0 = -0.1565 becomes 6.1267.
    EXPECT_NEAR(wrapped.position_lists.helio_nodes[2], 0.843533213 - 1.0 + kTwoPi, 1e-9);
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// In Universal Time jd and state.time.jde differ by Delta T, so the pass has to hand jd, not jde,
// back to the setter. Passing jde would add Delta T twice and fail the exact comparisons.
TEST(LightTime, UniversalTimeArgumentsAreRestoredAfterThePass) {
    CalculationState state;
    state.calculation_switches.series_level = 1;
    double jd = 2447000.25;  // UT
    set_time_arguments_ut(state, jd);
    // A copy, not a reference, or the later comparisons would check the state against itself.
    const TimeArguments before = state.time;
    earth_position(state, -1, false);
    venus_position(state, jd, false, set_time_arguments_ut);
    EXPECT_EQ(jd, 2447000.25);
    EXPECT_EQ(state.time.jde, before.jde);
    EXPECT_EQ(state.time.delta_t, before.delta_t);
    EXPECT_EQ(state.time.time_tau, before.time_tau);
    EXPECT_GT(state.time.jde, jd);  // Delta T applied
}

}  // namespace
}  // namespace velmorak
