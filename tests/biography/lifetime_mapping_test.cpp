// Lifetime dates of chart times: the time ratios, the mean projection of every kind,
// the true projection counting the Moon's, the elongation's or the Sun's cycles, and
// the progressed angles from the birth's sidereal time.

#include "biography/lifetime_mapping.h"
#include "core/legacy_numeric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

constexpr double kRadical = 2446868.9;  // the event's Julian day
constexpr double kD = 26145.85;          // degree_precession_days at T = 0, rounded

TEST(TimeRatios, LifetimeDaysPerPrenatalDayFollowTheChosenRatio) {
    EXPECT_NEAR(degree_precession_days(0.0), 26145.85, 0.005);
    EXPECT_LT(degree_precession_days(1.0), degree_precession_days(0.0));
    const double d = degree_precession_days(0.0);
    const struct {
        int ratio;
        double expected;
    } cases[] = {{1, 93.58}, {2, 95.70}, {3, 86.58}, {4, 98.38}, {5, 95.44}};
    for (const auto& c : cases) EXPECT_NEAR(prenatal_time_ratio(c.ratio, d), c.expected, 0.005) << "tr" << c.ratio;

    BiographyParameters p;
    EXPECT_EQ(chosen_time_ratio(p), 1) << "none chosen counts as the first";
    p.tr4 = -1;
    EXPECT_EQ(chosen_time_ratio(p), 4);
    p.tr2 = -1;
    EXPECT_EQ(chosen_time_ratio(p), 2) << "the first chosen in order";
}

// A run whose window holds the Sun (row 1) and Moon (row 2) at sample 3 only.
struct Mapping {
    BiographyRun run;
    explicit Mapping(char kind, int direction = 1, double ratio = 1.0) {
        run.kind_code = kind;
        run.window.direction = static_cast<std::int16_t>(direction);
        run.time_ratio = ratio;
        run.radical_julian_day = kRadical;
        run.period_start = kRadical;
        run.degree_precession_days = kD;
        run.prenatal_mode = 2;
        run.parameters.linear_angle = -1;
        run.radical.longitudes[1] = 1.0;  // Sun
        run.radical.longitudes[2] = 2.0;  // Moon
    }
    // The moving Sun and Moon at sample 3, by their turn from the reference, degrees.
    void at(double sun_turn, double moon_turn) {
        run.first.geo[1].set(3, 1.0 + sun_turn * kDegToRad);
        run.first.geo[2].set(3, 2.0 + moon_turn * kDegToRad);
    }
    double lifetime(double days_from_period_start) {
        return lifetime_time(run, run.period_start + days_from_period_start, 3) - kRadical;
    }
};

TEST(MeanProjection, ScalesTheElapsedChartTimeInTheRunsDirection) {
    Mapping transit('T');
    EXPECT_DOUBLE_EQ(transit.lifetime(12.25), 12.25) << "transits: the moment itself";
    Mapping backward('P', -1, 365.2422);
    EXPECT_NEAR(backward.lifetime(-10.0), 3652.422, 1e-9) << "a progression backward still runs into the life";
    EXPECT_DOUBLE_EQ(backward.lifetime(0.0), 0.0);
    Mapping prenatal('B', 1, 93.58);
    prenatal.run.parameters.linear_time = -1;
    prenatal.run.period_start = kRadical - 270.0;  // from the epoch
    EXPECT_NEAR(prenatal.lifetime(1.0), 93.58, 1e-9);
    EXPECT_NEAR(prenatal.lifetime(270.0), 270.0 * 93.58, 1e-6);
}

TEST(TrueProjection, CountsTheMoonsCyclesNearestTheElapsedTime) {
    Mapping half('B');
    half.run.parameters.tr1 = -1;
    half.at(0.0, 180.0);
    EXPECT_NEAR(half.lifetime(13.66), 1278.375, 1e-6) << "half a sidereal month: 3.5 years";

    Mapping backward('B', -1);
    backward.run.parameters.tr1 = -1;
    backward.at(0.0, -90.0);
    EXPECT_NEAR(backward.lifetime(-6.83), 639.1875, 1e-6) << "a quarter turn back: 1.75 years on";

    Mapping start('B');
    start.run.parameters.tr1 = -1;
    start.at(0.0, 0.0);
    EXPECT_DOUBLE_EQ(start.lifetime(0.0), 0.0);
    // Two days before the reference the Moon is almost a whole turn on: one cycle back.
    start.at(0.0, -2.0 / 27.32166 * 360.0);
    const double before = start.lifetime(-2.0);
    EXPECT_LT(before, 0.0);
    EXPECT_NEAR(before, -2.0 / 27.32166 * 7.0 * 365.25, 1e-6);

    Mapping later('B');
    later.run.parameters.tr2 = -1;
    later.at(0.0, 90.0);
    EXPECT_NEAR(later.lifetime(27.32166 * 3.0 + 6.83), kD * 3.25 / 10.0, 1e-6) << "whole turns counted";

    // Far against the run's direction a search from the run's side never reaches the
    // time; the nearest cycle is still an answer.
    Mapping against('B');
    against.run.parameters.tr1 = -1;
    against.at(0.0, 90.0);
    EXPECT_NEAR(against.lifetime(-3.0 * 27.32166 + 6.83), (-3.0 + 0.25) * 7.0 * 365.25, 1e-6);
}

TEST(TrueProjection, SynodicRatiosMeasureTheElongationAndTheSolarRatioTheSun) {
    Mapping synodic('B');
    synodic.run.parameters.tr3 = -1;
    synodic.at(30.0, 120.0);  // the Moon gains 90 degrees on the Sun
    EXPECT_NEAR(synodic.lifetime(29.53059 / 4.0), 7.0 * 365.25 / 4.0, 1e-6);
    synodic.run.parameters.tr3 = 0;
    synodic.run.parameters.tr4 = -1;
    EXPECT_NEAR(synodic.lifetime(29.53059 / 4.0), kD / 36.0, 1e-6);

    Mapping solar('B');
    solar.run.parameters.tr5 = -1;
    solar.at(90.0, 0.0);
    EXPECT_NEAR(solar.lifetime(91.3), kD / 3.0, 1e-6);
    // From the epoch the epoch chart is the reference.
    solar.run.prenatal_mode = 1;
    solar.run.epoch.longitudes[1] = 1.0 + kPi / 4.0;
    EXPECT_NEAR(solar.lifetime(91.3), kD / 6.0, 1e-6);
    solar.run.prenatal_mode = 2;
    // Two days before the reference the Sun is two degrees short: just before the
    // event, not a whole turn (95 years) on, which would end a run at its first step.
    solar.at(-2.0 * 0.9856, 0.0);
    EXPECT_NEAR(solar.lifetime(-2.0), -2.0 * 0.9856 / 360.0 * kD / 0.75, 1e-6);
    Mapping solar_back('B', -1);
    solar_back.run.parameters.tr5 = -1;
    solar_back.at(2.0 * 0.9856, 0.0);
    EXPECT_NEAR(solar_back.lifetime(2.0), -2.0 * 0.9856 / 360.0 * kD / 0.75, 1e-6);
    solar_back.at(-90.0, 0.0);
    EXPECT_NEAR(solar_back.lifetime(-91.3), kD / 3.0, 1e-6);
}

TEST(TrueProjection, InterpolatesInsideTheWindowAndLeavesStoredSamplesUntouched) {
    Mapping m('B');
    m.run.parameters.tr1 = -1;
    for (int k = 1; k <= 5; ++k) {
        m.run.window.times[k] = kRadical + k - 3.0;
        m.run.first.geo[1].set(k, 1.0);
        m.run.first.geo[2].set(k, 2.0 + (k - 3.0) * kTwoPi / 27.32166);
    }
    m.run.window.values = {0.0, 7.0, 7.0, 7.0, 7.0, 7.0};
    const double stored = lifetime_time(m.run, kRadical + 1.0, 4);
    EXPECT_EQ(m.run.window.values[3], 7.0) << "a stored sample is read as it is";
    const double interpolated = lifetime_time(m.run, kRadical + 1.0, 0);
    EXPECT_NEAR(interpolated, stored, 1e-6);
    EXPECT_NE(m.run.window.values[3], 7.0) << "interpolation leaves the Moon's samples in the window";
    EXPECT_NEAR(lifetime_time(m.run, kRadical + 0.5, 0) - kRadical, 0.5 / 27.32166 * 7.0 * 365.25, 1e-6);
}

TEST(ProgressedAngles, FollowTheBirthsSiderealTimeAtOneDegreeADay) {
    const double e = 23.44 * kDegToRad;
    const ProgressedAngles birth = progressed_angles(6.0, kRadical, 51.5, kRadical, std::cos(e), std::sin(e));
    EXPECT_NEAR(birth.midheaven, kPi / 2.0 + 0.0, 1e-12) << "RAMC 90 degrees: the Midheaven at 90";
    const ProgressedAngles day = progressed_angles(6.0, kRadical, 51.5, kRadical + 1.0, std::cos(e), std::sin(e));
    // One day on, the sidereal time has gained 0.0657098244 h: the RAMC 0.985647366 degrees.
    const ProgressedAngles by_ramc =
        progressed_angles(6.0 + 0.985647366 / 15.0, kRadical, 51.5, kRadical, std::cos(e), std::sin(e));
    EXPECT_NEAR(day.midheaven, by_ramc.midheaven, 1e-12);
    EXPECT_NEAR(day.ascendant, by_ramc.ascendant, 1e-12);
    // Angles that come out negative are given in [0, 2 pi).
    const ProgressedAngles late = progressed_angles(23.0, kRadical, -33.9, kRadical, std::cos(e), std::sin(e));
    for (const double a : {late.ascendant, late.midheaven}) {
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, kTwoPi);
    }
    EXPECT_GT(late.midheaven, kPi) << "RAMC 345 degrees";
}

}  // namespace
}  // namespace velmorak
