/*
 * Checks calculate_houses against worked charts, the geometry that defines Placidus, relations
 * between house systems and, where the Swiss Ephemeris is built in, its house routine. The tests
 * get their charts mainly through houses_for, which takes sidereal time in hours and latitude in
 * degrees and returns a fresh Houses. Cusps and angles are held in radians, the cusps under
 * indices 1 to 12, and cusp_degrees turns one into degrees within a single turn. Many comparisons
 * go through signed_difference_deg so that 359.9° and 0.1° count as close, while the tests of
 * shifts compare raw radians and would fail on an extra turn.
 */
#include "core/houses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/calculation_state.h"
#include "core/legacy_numeric.h"

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

namespace velmorak {
namespace {

// The sine and cosine come from the same angle as the obliquity itself, so the three values handed
// to calculate_houses agree.
EclipticObliquity obliquity_degrees(double degrees) {
    const double e = degrees * kDegToRad;
    return {e, std::sin(e), std::cos(e)};
}

// The system argument overwrites options.house_system, so a test sets only the other options. The
// obliquity is in degrees but zodiac_offset is in radians. The final "Asc" is fixed here; a test
// that needs another value calls calculate_houses itself.
Houses houses_for(const std::string& system, double sidereal_time, double latitude,
                  double obliquity_deg = 23.44, double zodiac_offset = 0.0, HouseOptions options = {}) {
    options.house_system = system;
    Houses h;
    calculate_houses(h, sidereal_time, latitude, options, obliquity_degrees(obliquity_deg), zodiac_offset, "Asc");
    return h;
}

double cusp_degrees(const Houses& h, int k) { return modulo_360(h.house_cusps[k] * kRadToDeg); }

// Placidus's definition, checked on the sphere: cusps 11 and 12 stand a third and two
// thirds of their own diurnal semi-arc east of the meridian, cusps 2 and 3 a third and
// two thirds of their nocturnal semi-arc past the horizon.
void expect_placidus_semi_arcs(const Houses& h, double sidereal_time, double latitude, double obliquity_deg) {
    const double e = obliquity_deg * kDegToRad;
    const double phi = latitude * kDegToRad;
    // Sidereal hours become degrees of right ascension on the meridian, 15 to the hour: 6 h gives
    // 90°.
    const double ramc = 15.0 * sidereal_time;
    struct Cusp { int k; double diurnal_part; double nocturnal_part; };
    // The parts are counted eastwards from the meridian. Cusps 2 and 3 lie below the horizon, so
    // they take the whole diurnal semi-arc first and then their share of the nocturnal one.
    for (const Cusp c : {Cusp{11, 1.0 / 3.0, 0.0}, Cusp{12, 2.0 / 3.0, 0.0}, Cusp{2, 1.0, 1.0 / 3.0},
                         Cusp{3, 1.0, 2.0 / 3.0}}) {
        const double lambda = h.house_cusps[c.k];
        // A cusp has no ecliptic latitude, which leaves this short form of the conversion. atan2
        // keeps the quadrant but returns -180° to 180°, so the result can be a full turn away from
        // ramc and is compared by signed difference.
        const double ra = std::atan2(std::sin(lambda) * std::cos(e), std::cos(lambda)) * kRadToDeg;
        const double dec = std::asin(std::sin(e) * std::sin(lambda));
        // At the polar circle rounding can carry the product of tangents just past ±1, where acos
        // would return NaN. Clamped, the semi-arc becomes 0° or 180°.
        const double diurnal = std::acos(std::clamp(-std::tan(phi) * std::tan(dec), -1.0, 1.0)) * kRadToDeg;
        // On the equator every diurnal semi-arc is 90°, so cusps 11, 12, 2 and 3 are expected 30°,
        // 60°, 120° and 150° east of the meridian.
        const double expected = c.diurnal_part * diurnal + c.nocturnal_part * (180.0 - diurnal);
        EXPECT_NEAR(signed_difference_deg(ra, ramc), expected, 1e-5)
            << "cusp " << c.k << " st " << sidereal_time << " lat " << latitude;
    }
}

// At 6 h the midheaven is at 90° and the ascendant at 180°, so the chart is symmetrical about the
// ascendant. In each row c11 + c3 and c12 + c2 make 360°, as in 126.05 + 233.95 for Placidus,
// which is a quick check on any row added here.
TEST(Houses, WorkedExampleAtSiderealTimeSixLatitude51_5) {
    struct Case { const char* system; double c11, c12, c2, c3; };
    const Case cases[] = {
        {"Placidus", 126.05, 156.12, 203.88, 233.95},  {"Regiomontanus", 129.30, 157.84, 202.16, 230.70},
        {"Koch", 122.36, 151.18, 208.82, 237.64},      {"Campanus", 117.00, 146.81, 213.19, 243.00},
        {"Topocentric", 125.84, 156.09, 203.91, 234.16}, {"Meridian", 117.91, 147.82, 212.18, 242.09},
        {"Morinus", 122.18, 152.09, 207.91, 237.82},
    };
    for (const auto& c : cases) {
        const Houses h = houses_for(c.system, 6.0, 51.5);
        EXPECT_EQ(h.houses_in_use, c.system);
        EXPECT_EQ(h.house_count, 12);
        EXPECT_NEAR(h.midheaven * kRadToDeg, 90.0, 1e-9);
        EXPECT_NEAR(h.ascendant * kRadToDeg, 180.0, 1e-9);
        EXPECT_NEAR(cusp_degrees(h, 11), c.c11, 0.01) << c.system;
        EXPECT_NEAR(cusp_degrees(h, 12), c.c12, 0.01) << c.system;
        EXPECT_NEAR(cusp_degrees(h, 2), c.c2, 0.01) << c.system;
        EXPECT_NEAR(cusp_degrees(h, 3), c.c3, 0.01) << c.system;
        // Opposite cusps are half a turn apart.
        for (int k = 1; k <= 6; ++k)
            EXPECT_NEAR(std::fabs(signed_difference_deg(cusp_degrees(h, k + 6), cusp_degrees(h, k))), 180.0, 1e-9)
                << c.system << " " << k;
    }
}

TEST(Houses, ChartStateSuppliesObliquityAndZodiacOffset) {
    CalculationState state;
    const EclipticObliquity e = obliquity_degrees(23.44);
    state.obliquity = e.obliquity;
    state.sin_obliquity = e.sin_obliquity;
    state.cos_obliquity = e.cos_obliquity;
    // A sidereal zodiac: the houses, referred to the true equinox, take the offset of
    // that frame, not the one of the mean equinox.
    state.zodiac_offset = -23.99 * kDegToRad;
    // The two offsets differ by 0.01°, far more than the tolerance of 1e-9, so taking the wrong
    // one fails the test.
    state.true_equinox_zodiac_offset = -24.0 * kDegToRad;
    // This overload takes the obliquity and offset from the state and leaves its result in
    // state.houses.
    calculate_houses(state, 6.0, 51.5, HouseOptions{}, "Asc");
    const Houses tropical = houses_for("Placidus", 6.0, 51.5);
    // The tropical angles of 90° and 180°, less 24°, give 66° and 156°.
    EXPECT_NEAR(state.houses.midheaven * kRadToDeg, 66.0, 1e-9);
    EXPECT_NEAR(state.houses.ascendant * kRadToDeg, 156.0, 1e-9);
    for (int k = 1; k <= 12; ++k)
        EXPECT_NEAR(signed_difference_deg(cusp_degrees(state.houses, k), cusp_degrees(tropical, k)), -24.0, 1e-9) << k;
}

// At latitude 0 the tangent of the latitude vanishes and every semi-arc is 90° whatever the
// declination. Trisecting it gives equal steps of 30° in right ascension, which is the division
// Meridian makes at any latitude, so that system serves as the yardstick.
TEST(Houses, OnTheEquatorTheQuadrantSystemsCoincide) {
    const Houses meridian = houses_for("Meridian", 3.7, 0.0);
    for (const char* system : {"Regiomontanus", "Koch", "Placidus", "Topocentric", "Campanus"}) {
        const Houses h = houses_for(system, 3.7, 0.0);
        for (int k = 1; k <= 12; ++k)
            EXPECT_NEAR(signed_difference_deg(cusp_degrees(h, k), cusp_degrees(meridian, k)), 0.0, 1e-5)
                << system << " " << k;
    }
}

TEST(Houses, PolarCircleSwitchesToThePolarSystemInBothHemispheres) {
    struct Case { double latitude; const char* in_use; };
    // With an obliquity of 23.44° the polar circle lies at 66.56°, so 70° is beyond it and 60° is
    // not. The southern rows make sure that the size of the latitude decides, not its sign.
    const Case cases[] = {{70.0, "Equal"}, {-70.0, "Equal"}, {60.0, "Koch"}, {-60.0, "Koch"}};
    HouseOptions o;
    o.polar_house_system = "Equal";
    for (const auto& c : cases) {
        const Houses h = houses_for("Koch", 10.0, c.latitude, 23.44, 0.0, o);
        EXPECT_EQ(h.houses_in_use, c.in_use) << c.latitude;
    }
    // The name in houses_in_use is not enough: cusps 30° apart show that the replacement system
    // also computed the houses.
    const Houses equal = houses_for("Koch", 10.0, 70.0, 23.44, 0.0, o);
    EXPECT_NEAR(signed_difference_deg(cusp_degrees(equal, 2), cusp_degrees(equal, 1)), 30.0, 1e-9);
}

// Two replacements follow one another here. Koch gives way to the polar system beyond the circle,
// and that system, Placidus, cannot serve either: at 75° points with a declination above 15° do
// not rise or set and have no semi-arc to divide. houses_in_use must name the system that was
// finally used.
TEST(Houses, PlacidusWithoutASemiArcFallsBackOnPorphyry) {
    HouseOptions o;
    o.polar_house_system = "Placidus";
    const Houses beyond = houses_for("Koch", 2.0, 75.0, 23.44, 0.0, o);
    EXPECT_EQ(beyond.houses_in_use, "Porphyry");
    const Houses porphyry = houses_for("Porphyry", 2.0, 75.0);
    for (int k = 1; k <= 12; ++k) EXPECT_DOUBLE_EQ(beyond.house_cusps[k], porphyry.house_cusps[k]) << k;

    // Exactly on the polar circle the chosen system stays: every cusp still divides
    // its point's semi-arc as Placidus's houses do.
    for (double st = 0.0; st < 24.0; st += 0.25) {
        // At this latitude only the solstice points reach the limit, with a semi-arc of 0° or
        // 180°. Steps of a quarter hour are exact in binary, so the loop meets 6 h and 18 h
        // precisely, where those points are on the meridian.
        const Houses on_circle = houses_for("Placidus", st, -(90.0 - 23.44), 23.44);
        EXPECT_EQ(on_circle.houses_in_use, "Placidus") << st;
        expect_placidus_semi_arcs(on_circle, st, -(90.0 - 23.44), 23.44);
    }
}

TEST(Houses, PlacidusCuspsTrisectTheirSemiArcs) {
    for (double latitude : {-60.0, -30.0, 0.0, 20.0, 51.5, 66.0}) {
        for (double st = 0.3; st < 24.0; st += 1.7) {
            const Houses h = houses_for("Placidus", st, latitude, 23.44);
            // ASSERT rather than EXPECT, because the cusps of a replacement system would fail the
            // semi-arc check at every further step.
            ASSERT_EQ(h.houses_in_use, "Placidus");
            expect_placidus_semi_arcs(h, st, latitude, 23.44);
        }
    }
}

TEST(Houses, NoneAndAscMcOnlySetOnlyTheAngles) {
    // A name that belongs to no system is treated like the two that ask for no houses: the angles
    // are set and no error is raised.
    for (const char* system : {"None", "Asc. MC only", "Unknown"}) {
        const double offset = -0.25;  // reduced into one turn on the empty cusps
        const Houses h = houses_for(system, 6.0, 51.5, 23.44, offset);
        EXPECT_NEAR(h.house_cusps[10], h.midheaven, 1e-12);
        EXPECT_NEAR(h.house_cusps[1], h.ascendant, 1e-12);
        // Cusps 4 and 7 are filled as the opposites of 10 and 1, reduced into one turn.
        EXPECT_NEAR(h.house_cusps[4], modulo_two_pi(h.midheaven + kPi), 1e-12);
        EXPECT_NEAR(h.house_cusps[7], modulo_two_pi(h.ascendant + kPi), 1e-12);
        EXPECT_NEAR(h.ascendant, modulo_two_pi(kPi + offset), 1e-12);
        // The other eight cusps stand at the start of the zodiac moved by the offset: 0 - 0.25 is
        // reduced to 2π - 0.25, about 6.033.
        for (int k : {2, 3, 5, 6, 8, 9, 11, 12}) EXPECT_DOUBLE_EQ(h.house_cusps[k], kTwoPi + offset) << system;
    }
    EXPECT_EQ(chart_rotation_angle(houses_for("None", 6.0, 51.5)), 0.0);
    EXPECT_NEAR(chart_rotation_angle(houses_for("Asc. MC only", 6.0, 51.5)), 0.0, 1e-12);  // asc = π
    // At sidereal time 0 and 51.5° north the ascendant rises at 116.569° (atan2(1,
    // -tan φ sin ε)); the wheel turns by the 63.431° that bring it to the left.
    EXPECT_NEAR(chart_rotation_angle(houses_for("Equal", 0.0, 51.5)) * kRadToDeg, 63.43088, 1e-5);
}

TEST(Houses, EqualCuspTenIsNotTheMidheaven) {
    const Houses h = houses_for("Equal", 6.0, 51.5);
    EXPECT_NEAR(cusp_degrees(h, 10), 90.0, 1e-9);  // asc 180 + 270
    // At 6 h cusp 10 and the midheaven are both at 90° and could not be told apart, so a second
    // chart at 2 h is needed.
    const Houses h2 = houses_for("Equal", 2.0, 51.5);
    EXPECT_GT(std::fabs(signed_difference_deg(cusp_degrees(h2, 10), h2.midheaven * kRadToDeg)), 1.0);
}

TEST(Houses, DirectionStartAndHermeticShifts) {
    const Houses normal = houses_for("Placidus", 6.0, 51.5);

    HouseOptions reversed;
    reversed.house_direction = 0;
    const Houses r = houses_for("Placidus", 6.0, 51.5, 23.44, 0.0, reversed);
    // Reversal mirrors the wheel about the line from cusp 1 to cusp 7: 2 trades places with 12,
    // and 7 maps to itself. The loop starts at 2 because 14 - 1 would be index 13, past the last
    // cusp.
    for (int k = 2; k <= 12; ++k) EXPECT_DOUBLE_EQ(r.house_cusps[k], normal.house_cusps[14 - k]) << k;
    EXPECT_DOUBLE_EQ(r.house_cusps[1], normal.house_cusps[1]);
    EXPECT_DOUBLE_EQ(r.house_cusps[7], normal.house_cusps[7]);

    HouseOptions centred;
    centred.house_start = 1;
    const Houses eq = houses_for("Equal", 6.0, 51.5, 23.44, 0.0, centred);
    const Houses eq0 = houses_for("Equal", 6.0, 51.5);
    // Half of a 30° house is taken off each cusp so that the old cusp falls in the middle; the
    // ascendant itself must not move.
    for (int k = 1; k <= 12; ++k) EXPECT_NEAR(eq.house_cusps[k], eq0.house_cusps[k] - 15 * kDegToRad, 1e-12) << k;
    EXPECT_DOUBLE_EQ(eq.ascendant, eq0.ascendant);

    HouseOptions halfway;
    halfway.house_start = 2;
    const Houses hw = houses_for("Placidus", 6.0, 51.5, 23.44, 0.0, halfway);
    for (int k = 1; k <= 12; ++k) {
        // After cusp 12 comes cusp 1: 12 % 12 + 1 is 1.
        const int next = k % 12 + 1;
        // Half the signed arc is used because a plain mean fails where a house crosses zero: the
        // mean of 350° and 10° is 180°, not 0°.
        const double expected = normal.house_cusps[k] + signed_difference_rad(normal.house_cusps[k], normal.house_cusps[next]) / 2;
        EXPECT_NEAR(hw.house_cusps[k], expected, 1e-12) << k;
    }

    HouseOptions hermetic;
    // With house_type 0 the last argument matters: "Des" turns every cusp by π, so that cusp 1
    // falls on the descendant, while "Asc" leaves the cusps alone.
    hermetic.house_type = 0;
    Houses des, asc;
    calculate_houses(des, 6.0, 51.5, hermetic, obliquity_degrees(23.44), 0.0, "Des");
    calculate_houses(asc, 6.0, 51.5, hermetic, obliquity_degrees(23.44), 0.0, "Asc");
    for (int k = 1; k <= 12; ++k) {
        EXPECT_DOUBLE_EQ(des.house_cusps[k], normal.house_cusps[k] + kPi) << k;
        EXPECT_DOUBLE_EQ(asc.house_cusps[k], normal.house_cusps[k]) << k;
    }
    // Cusp 2 is at 203.88° before the turn and at 383.88° after it.
    EXPECT_GT(des.house_cusps[2], kTwoPi);  // not reduced again
    EXPECT_DOUBLE_EQ(des.ascendant, normal.ascendant);
}

TEST(Houses, TopocentricIsContinuousWhereTheHourAngleCrossesAQuarterTurn) {
    // H3 = RAMC + 150°: a sidereal time of 8 h puts it at 270°.
    const double eps = 1e-9;
    // At 2 h the RAMC is 30°, which puts RAMC + 60° at 90°, the other quarter turn. A step of 1e-9
    // h moves the sky by only 1.5e-8°, so a difference above 1e-5° means a jump from one branch to
    // another.
    for (double st : {8.0, 2.0}) {
        const Houses before = houses_for("Topocentric", st - eps, 51.5);
        const Houses at = houses_for("Topocentric", st, 51.5);
        const Houses after = houses_for("Topocentric", st + eps, 51.5);
        for (int k = 1; k <= 12; ++k) {
            EXPECT_NEAR(signed_difference_deg(cusp_degrees(at, k), cusp_degrees(before, k)), 0.0, 1e-5) << st << " " << k;
            EXPECT_NEAR(signed_difference_deg(cusp_degrees(after, k), cusp_degrees(at, k)), 0.0, 1e-5) << st << " " << k;
        }
    }
}

#ifdef VELMORAK_HAVE_SWE
TEST(HousesAccuracy, AgreeWithTheReferenceHouseRoutine) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    struct System { const char* name; int code; };
    const System systems[] = {{"Placidus", 'P'}, {"Koch", 'K'},  {"Regiomontanus", 'R'},
                              {"Campanus", 'C'}, {"Porphyry", 'O'}, {"Equal", 'E'},
                              {"Morinus", 'M'},  {"Meridian", 'X'}, {"Topocentric", 'T'}};
    const double obliquity = 23.4392911;
    double worst = 0.0;
    std::string worst_case;
    for (const System& s : systems) {
        // The range stops at 66° because the polar circle for this obliquity is at about 66.56°;
        // beyond it the polar system could replace the one being compared.
        for (double latitude = -66.0; latitude <= 66.0; latitude += 3.0) {
            for (double st = 0.05; st < 24.0; st += 0.7) {
                const Houses h = houses_for(s.name, st, latitude, obliquity);
                ASSERT_EQ(h.houses_in_use, s.name);
                // The routine fills cusps from index 1, hence 13 places, and puts the ascendant
                // and midheaven first in ascmc. It works in degrees throughout, including the
                // sidereal time.
                double cusps[13];
                double ascmc[10];
                swe_houses_armc(15.0 * st, latitude, obliquity, s.code, cusps, ascmc);
                EXPECT_NEAR(signed_difference_deg(h.ascendant * kRadToDeg, ascmc[0]), 0.0, 1e-6);
                EXPECT_NEAR(signed_difference_deg(h.midheaven * kRadToDeg, ascmc[1]), 0.0, 1e-6);
                for (int k = 1; k <= 12; ++k) {
                    const double d = std::fabs(signed_difference_deg(cusp_degrees(h, k), cusps[k]));
                    // The largest difference is kept with its case so that the run reports how
                    // close the agreement is even when every cusp passes.
                    if (d > worst) {
                        worst = d;
                        worst_case = std::string(s.name) + " lat " + std::to_string(latitude) + " st " +
                                     std::to_string(st) + " cusp " + std::to_string(k);
                    }
                    EXPECT_LT(d, 0.001) << s.name << " lat " << latitude << " st " << st << " cusp " << k
                                        << " ours " << cusp_degrees(h, k) << " reference " << cusps[k];
                }
            }
        }
    }
    RecordProperty("worst_difference_degrees", std::to_string(worst));
    std::printf("largest cusp difference %.3g deg (%s)\n", worst, worst_case.c_str());
}
#endif

}  // namespace
}  // namespace velmorak
