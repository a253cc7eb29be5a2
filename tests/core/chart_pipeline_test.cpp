// The chart and position pipelines: instant and weekday, motion pass and retrograde
// marks, the Tychonic view, the chart points and what each pipeline leaves alone.

#include "chart_fixture.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/date_text.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmorak {
namespace {

using testing::ChartFixture;
using testing::EventSpec;
using testing::slot_of;

TEST(ChartPipeline, InstantAndWeekdayOfTheLocalDate) {
    ChartFixture f;
    // Monday 1 January 2024, 23:30 in a zone five hours west.
    const auto slot = slot_of({1, 1, 2024, 23, 30, 40.0, -75.0, "Z", -75.0});
    calculate_chart(f.state, slot, 0, f.inputs);
    EXPECT_NEAR(f.state.time.chart_julian_day, julian_day(2, 1, 2024, "G", 4.5 / 24.0), 1e-9);
    EXPECT_EQ(f.state.time.event_day_of_week, 1.0);
    EXPECT_NEAR(f.state.chart.place_latitude, 40.0 * kDegToRad, 1e-12);

    // An hour of daylight saving in force: an hour earlier in Universal Time.
    calculate_chart(f.state, slot_of({1, 7, 2024, 23, 30, 40.0, -75.0, "Z", -75.0, 1.0}), 0, f.inputs);
    EXPECT_NEAR(f.state.time.chart_julian_day, julian_day(2, 7, 2024, "G", 3.5 / 24.0), 1e-9);

    // The chart reads the seconds and milliseconds of the clock too.
    auto seconds = slot;
    seconds[21] = "42";
    seconds[22] = "500";
    calculate_chart(f.state, seconds, 0, f.inputs);
    EXPECT_NEAR((f.state.time.chart_julian_day - julian_day(2, 1, 2024, "G", 4.5 / 24.0)) * 86400.0, 42.5, 1e-4);

    // Local mean time: the place's own longitude sets the zone.
    const auto lmt = slot_of({1, 1, 2024, 12, 0, 40.0, 15.0, "L"});
    calculate_chart(f.state, lmt, 0, f.inputs);
    EXPECT_NEAR(f.state.time.chart_julian_day, julian_day(1, 1, 2024, "G", 11.0 / 24.0), 1e-9);
}

TEST(ChartPipeline, TheSiderealTimeStaysUnreducedAndItsTextIsReducedToOneDay) {
    ChartFixture f;
    struct Case {
        EventSpec event;
        bool above;  // the calculated value lies above 24 h (else below 0)
        const char* text;
    };
    const Case cases[] = {
        // Sydney (151 13 E), 3 January 2010, 13:48 GMT: 30:45:11 calculated.
        {{3, 1, 2010, 13, 48, -(33.0 + 52.0 / 60.0), 151.0 + 13.0 / 60.0}, true, "  6:45:11"},
        // 120 degrees west, 1 January 2010, 0:00 GMT (mean sidereal time at Greenwich
        // 6:42:08): -1:17:50 calculated.
        {{1, 1, 2010, 0, 0, 40.0, -120.0}, false, " 22:42:10"},
    };
    for (const Case& c : cases) {
        calculate_chart(f.state, slot_of(c.event), 0, f.inputs);
        const double t = f.state.time.local_sidereal_time;
        EXPECT_TRUE(c.above ? t > 24.0 : t < 0.0) << t;
        EXPECT_EQ(format_sidereal_time(t), c.text) << t;
    }
}

TEST(ChartPipeline, LocalSiderealTimeIsTheApparentOne) {
    // 10 April 1987, 0h UT: mean sidereal time at Greenwich 13h10m46.3668s, apparent
    // 13h10m46.1351s with the nutation of that date (Meeus, Astronomical Algorithms,
    // example 12.a/b). The houses are cast from the apparent one, like the bodies
    // carry the nutation.
    ChartFixture f;
    calculate_chart(f.state, slot_of({10, 4, 1987, 0, 0, 51.5, 0.0}), 0, f.inputs);
    const double apparent = 13.0 + 10.0 / 60.0 + 46.1351 / 3600.0;
    EXPECT_NEAR(f.state.time.local_sidereal_time, apparent, 0.003 / 3600.0);
    // West of Greenwich by five hours of longitude.
    calculate_chart(f.state, slot_of({10, 4, 1987, 0, 0, 51.5, -75.0}), 0, f.inputs);
    EXPECT_NEAR(f.state.time.local_sidereal_time, apparent - 5.0, 0.003 / 3600.0);
}

TEST(ChartPipeline, RetrogradeMarksOnlyWithAMotionPassAskedForExactly) {
    ChartFixture f;
    // Mercury retrograde in April 2024; the Moon's longitude always grows.
    const auto slot = slot_of({10, 4, 2024, 12, 0, 51.5, 0.0});
    calculate_chart(f.state, slot, 1, f.inputs);
    for (int i = 0; i <= kGeoSize; ++i) EXPECT_TRUE(f.state.position_lists.geo_retrograde[i].empty());

    calculate_chart(f.state, slot, -1, f.inputs);
    const auto& p = f.state.position_lists;
    EXPECT_EQ(p.geo_retrograde[3], "R");
    EXPECT_TRUE(p.geo_retrograde[1].empty());
    EXPECT_TRUE(p.geo_retrograde[2].empty());
    EXPECT_TRUE(p.geo_retrograde[5].empty());  // Mars direct
    EXPECT_EQ(p.lemni_retrograde[1], "");
    // One minute later, without nutation.
    EXPECT_LT(signed_difference_rad(p.geo_motion[3], p.geo_longitudes[3] - f.state.nutation_longitude), 0.0);
    EXPECT_GT(signed_difference_rad(p.geo_motion[5], p.geo_longitudes[5] - f.state.nutation_longitude), 0.0);
    // The motion pass is the chart one minute later (before its nutation), and the
    // marks of both lists follow it; on 19 July 2024 two lemnicentric bodies go back.
    int lemni_marks = 0;
    for (int day : {10, 19}) {
        const int month = day == 10 ? 4 : 7;
        ChartFixture now;
        calculate_chart(now.state, slot_of({day, month, 2024, 12, 0, 51.5, 0.0}), -1, now.inputs);
        ChartFixture later;
        calculate_chart(later.state, slot_of({day, month, 2024, 12, 1, 51.5, 0.0}), 0, later.inputs);
        const auto& n = now.state.position_lists;
        const auto& q = later.state.position_lists;
        for (int i = 3; i <= 7; ++i) {
            EXPECT_NEAR(n.geo_motion[i], q.geo_longitudes[i] - later.state.nutation_longitude, 1e-9) << i;
            EXPECT_EQ(n.geo_retrograde[i] == "R", signed_difference_rad(q.geo_longitudes[i], n.geo_longitudes[i]) < 0)
                << i;
        }
        for (int i = 3; i <= 10; ++i) {
            EXPECT_NEAR(n.lemni_motion_longitudes[i], q.lemni_longitudes[i], 1e-9) << i;
            const bool backwards = signed_difference_rad(q.lemni_longitudes[i], n.lemni_longitudes[i]) < 0;
            EXPECT_EQ(n.lemni_retrograde[i] == "R", backwards) << i;
            lemni_marks += backwards ? 1 : 0;
        }
    }
    EXPECT_EQ(lemni_marks, 2);
    // The instant is the event's again after the motion pass.
    EXPECT_NEAR(f.state.time.chart_julian_day, julian_day(10, 4, 2024, "G", 0.5), 1e-9);
    EXPECT_NEAR(f.state.time.jde - f.state.time.chart_julian_day, f.state.time.delta_t / 86400.0, 1e-9);
}

TEST(ChartPipeline, TychonicViewPutsThePlanetsAtTheirHeliocentricPlaces) {
    const auto slot = slot_of({10, 4, 2024, 12, 0, 51.5, 0.0});
    ChartFixture geocentric;
    calculate_chart(geocentric.state, slot, -1, geocentric.inputs);
    ChartFixture f;
    f.inputs.world_view = "Tychonic";
    calculate_chart(f.state, slot, -1, f.inputs);
    const auto& p = f.state.position_lists;
    for (int i = 3; i <= 7; ++i) {
        EXPECT_EQ(p.geo_longitudes[i], p.helio_longitudes[i - 1]) << i;
        EXPECT_EQ(p.display_longitudes[i], p.helio_longitudes[i - 1]) << i;
        EXPECT_EQ(p.geo_latitudes[i], p.helio_latitudes[i - 1]) << i;
        EXPECT_EQ(p.geo_distances[i], p.helio_distances[i - 1]) << i;
        // Mercury was retrograde that day: no marks in this view.
        EXPECT_TRUE(p.geo_retrograde[i].empty()) << i;
    }
    EXPECT_EQ(geocentric.state.position_lists.geo_retrograde[3], "R");
    // The Sun and the Moon keep their geocentric places, aberration and nutation
    // included (the Earth seen from the Sun would be 20" off the Sun).
    const auto& g = geocentric.state.position_lists;
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(p.geo_longitudes[i], g.geo_longitudes[i]) << i;
        EXPECT_EQ(p.display_longitudes[i], g.display_longitudes[i]) << i;
        EXPECT_EQ(p.geo_latitudes[i], g.geo_latitudes[i]) << i;
        EXPECT_EQ(p.geo_distances[i], g.geo_distances[i]) << i;
    }
    EXPECT_GT(std::fabs(signed_difference_rad(p.geo_longitudes[1], p.helio_longitudes[1] + kPi)), 15 * 4.85e-6);
}

TEST(ChartPipeline, AppendOrderOfTheChartPoints) {
    ChartFixture f;
    f.inputs.moon_node = 1;
    f.inputs.moon_peri = 1;
    f.inputs.quaoar = -1;
    f.inputs.sedna = -1;
    f.inputs.show_part_of_fortune = 1;
    f.inputs.exclude_ascendant = false;
    f.inputs.exclude_midheaven = false;
    const auto slot = slot_of({14, 3, 1987, 9, 40, 51.5, -0.1167});
    calculate_chart(f.state, slot, 0, f.inputs);
    const auto& p = f.state.position_lists;
    EXPECT_EQ(p.geo_base_count, 12);
    EXPECT_EQ(p.geo_glyphs[11], glyph_text(glyph_quaoar));
    EXPECT_EQ(p.helio_glyphs[10], glyph_text(glyph_quaoar));
    EXPECT_EQ(p.lemni_glyphs[12], glyph_text(glyph_sedna));
    EXPECT_EQ(p.geo_count, 12 + 4 + 1);  // node pair, perigee pair, part of fortune
    EXPECT_EQ(p.geo_glyphs[17], glyph_text(glyph_part_of_fortune));
    EXPECT_EQ(p.display_count, 12 + 2 + 1 + 2);
    EXPECT_EQ(p.display_glyphs[13], glyph_text(glyph_moon_nodes[0]));
    EXPECT_EQ(p.display_glyphs[14], glyph_text(glyph_moon_apsides[0]));
    EXPECT_EQ(p.display_glyphs[16], glyph_text(glyph_ascendant));
    EXPECT_EQ(p.display_longitudes[16], f.state.houses.ascendant);
    EXPECT_EQ(p.display_glyphs[17], glyph_text(glyph_midheaven));
    EXPECT_EQ(p.display_longitudes[17], f.state.houses.midheaven);
    // The display list carries the geocentric entries with nutation up to the node.
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(p.display_longitudes[i], p.geo_longitudes[i]);

    f.inputs.exclude_ascendant = true;
    calculate_chart(f.state, slot, 0, f.inputs);
    EXPECT_EQ(p.display_count, 12 + 2 + 1 + 1);
    EXPECT_EQ(p.display_glyphs[16], glyph_text(glyph_midheaven));

    // Without houses there is no part of fortune, ascendant or midheaven.
    f.inputs.house_options.house_system = "None";
    f.inputs.exclude_ascendant = false;
    calculate_chart(f.state, slot, 0, f.inputs);
    EXPECT_EQ(p.geo_count, 16);
    EXPECT_EQ(p.display_count, 14);
}

TEST(ChartPipeline, ChartStarsInEveryListAfterTheBodies) {
    ChartFixture f;
    std::array<std::array<double, 3>, 9> coordinates{};
    std::array<std::array<float, 6>, 9> data{};
    std::array<std::string, 9> glyphs{};
    for (int i = 1; i <= 3; ++i) {
        coordinates[i] = {0.0, 1.0 + i * 0.5, 0.1 * i};
        data[i] = {0, 0, 0, 1e-7f, -2e-7f, 1.0f};
        glyphs[i] = "s" + std::to_string(i);
    }
    f.inputs.chart_stars = {3, &coordinates, &data, &glyphs};
    f.inputs.stars_in_charts = -1;
    f.inputs.stars_actual_position = true;
    const auto slot = slot_of({14, 3, 1987, 9, 40, 51.5, -0.1167});
    calculate_chart(f.state, slot, 0, f.inputs);
    const auto& p = f.state.position_lists;
    EXPECT_EQ(p.geo_base_count, 10);
    EXPECT_EQ(p.helio_base_count, 9);
    EXPECT_EQ(p.geo_count, 13);
    EXPECT_EQ(p.display_count, 13);
    EXPECT_EQ(p.helio_count, 12);
    EXPECT_EQ(p.lemni_count, 13);
    EXPECT_EQ(p.geo_glyphs[11], "s1");
    EXPECT_EQ(p.helio_glyphs[12], "s3");
    EXPECT_EQ(p.lemni_glyphs[13], "s3");
    // Without aberration: the precessed longitude plus nutation and zodiac offset.
    EXPECT_DOUBLE_EQ(p.geo_longitudes[13], p.helio_longitudes[12] + f.state.nutation_longitude);
    EXPECT_EQ(p.display_longitudes[13], p.geo_longitudes[13]);

    f.inputs.stars_actual_position = false;
    calculate_chart(f.state, slot, 0, f.inputs);
    const double aberration = p.geo_longitudes[13] - p.helio_longitudes[12] - f.state.nutation_longitude;
    EXPECT_GT(std::fabs(aberration), 1e-6);
    EXPECT_LT(std::fabs(aberration), 25.0 * 4.85e-6 / std::cos(0.3));
}

// The chart's longitudes referred to the true equinox: Sun to Saturn, the node and
// perigee pairs, a chart star, the ascendant, midheaven and cusps.
std::vector<double> geocentric_frame_longitudes(const CalculationState& state) {
    const auto& p = state.position_lists;
    std::vector<double> longitudes;
    for (int i = 1; i <= 7; ++i) longitudes.push_back(p.geo_longitudes[i]);
    for (int i = p.geo_base_count + 1; i <= p.geo_count; ++i) longitudes.push_back(p.geo_longitudes[i]);
    longitudes.push_back(state.houses.ascendant);
    longitudes.push_back(state.houses.midheaven);
    for (int k = 1; k <= 12; ++k) longitudes.push_back(state.houses.house_cusps[k]);
    return longitudes;
}

TEST(ChartPipeline, OneFrameForBodiesHousesNodeAndStarsInEveryZodiac) {
    std::array<std::array<double, 3>, 9> coordinates{};
    std::array<std::array<float, 6>, 9> data{};
    std::array<std::string, 9> glyphs{};
    coordinates[1] = {0.0, 3.5, -0.2};
    glyphs[1] = "s1";
    const auto chart = [&](std::string_view zodiac) {
        ChartFixture f;
        f.inputs.zodiac.current_zodiac = zodiac;
        f.inputs.zodiac.sidereal_reference = "Spica";
        f.inputs.zodiac.sidereal_reference_longitude = 180.0f;
        f.inputs.zodiac.moon_node = 1;
        f.inputs.moon_node = 1;
        f.inputs.moon_peri = 1;
        f.inputs.chart_stars = {1, &coordinates, &data, &glyphs};
        f.inputs.stars_in_charts = -1;
        // Paris 1871: nutation in longitude -16".
        calculate_chart(f.state, slot_of({21, 5, 1871, 14, 0, 48.85, 2.35, "L"}), 0, f.inputs);
        return f.state;
    };
    const CalculationState tropical = chart("Tropical");
    ASSERT_GT(std::fabs(tropical.nutation_longitude), 15.0 * 4.85e-6);
    const std::vector<double> base = geocentric_frame_longitudes(tropical);
    ASSERT_EQ(base.size(), 7u + 5u + 14u);
    for (std::string_view zodiac : {"Draconic", "Spica 180"}) {
        const CalculationState other = chart(zodiac);
        const std::vector<double> moved = geocentric_frame_longitudes(other);
        ASSERT_EQ(moved.size(), base.size());
        // Every geocentric longitude moves by one same angle ...
        const double shift = signed_difference_rad(moved[0], base[0]);
        for (std::size_t i = 0; i < base.size(); ++i)
            EXPECT_NEAR(signed_difference_rad(moved[i], base[i]), shift, 1e-9) << zodiac << " " << i;
        // ... and the heliocentric ones, which carry no nutation, by that angle and the
        // nutation: neither zodiac moves with the equinox.
        for (int i = 1; i <= 6; ++i) {
            EXPECT_NEAR(signed_difference_rad(other.position_lists.helio_longitudes[i],
                                              tropical.position_lists.helio_longitudes[i]),
                        shift + tropical.nutation_longitude, 1e-9)
                << zodiac << " " << i;
        }
    }
    // The draconic zodiac puts the true node of the lists at 0.
    const CalculationState draconic = chart("Draconic");
    std::int16_t node = 0;
    find_body_index(draconic, "Geocentric", glyph_text(glyph_moon_nodes[0]), node);
    ASSERT_EQ(node, 12);
    EXPECT_NEAR(signed_difference_rad(draconic.position_lists.geo_longitudes[node], 0.0), 0.0, 1e-9);
}

TEST(ChartPipeline, EveryOptionOnWithTooManyFixedPointsStillGivesTheChart) {
    ChartFixture f;
    std::array<std::array<double, 3>, 9> coordinates{};
    std::array<std::array<float, 6>, 9> data{};
    std::array<std::string, 9> glyphs{};
    for (int i = 1; i <= 8; ++i) {
        coordinates[i] = {0.0, 0.3 * i, 0.0};
        glyphs[i] = "s" + std::to_string(i);
    }
    std::vector<FixedPointRecord> points;
    for (int i = 0; i < 12; ++i) points.push_back({1.0, "Tropical", 10.0 * i, 0.0, "Geocentric", "p"});
    f.inputs.chart_stars = {8, &coordinates, &data, &glyphs};
    f.inputs.fixed_points = points;
    f.inputs.stars_in_charts = -1;
    f.inputs.moon_node = 1;
    f.inputs.moon_peri = 1;
    f.inputs.quaoar = f.inputs.sedna = -1;
    f.inputs.show_part_of_fortune = 1;
    f.inputs.exclude_ascendant = f.inputs.exclude_midheaven = false;
    const auto slot = slot_of({14, 3, 1987, 9, 40, 51.5, -0.1167});
    ASSERT_NO_THROW(calculate_chart(f.state, slot, -1, f.inputs));
    const auto& p = f.state.position_lists;
    EXPECT_EQ(p.geo_glyphs[p.geo_count], glyph_text(glyph_part_of_fortune));
    EXPECT_EQ(p.display_glyphs[p.display_count], glyph_text(glyph_midheaven));
    EXPECT_LE(p.geo_count, kGeoSize);
    EXPECT_LE(p.display_count, kDisplaySize);
    EXPECT_EQ(p.geo_glyphs[20], "s8");
    EXPECT_EQ(p.geo_glyphs[21], "p");
}

TEST(ChartPipeline, PositionsForAnInstantLeaveTheChartValuesAlone) {
    ChartFixture f;
    const auto slot = slot_of({14, 3, 1987, 9, 40, 51.5, -0.1167});
    calculate_chart(f.state, slot, -1, f.inputs);
    const double chart_jd = f.state.time.chart_julian_day;
    const double ascendant = f.state.houses.ascendant;
    const auto motion = f.state.position_lists.geo_motion;

    f.state.calculation_switches.planets = 0;
    f.state.position_lists.lemni_longitudes[5] = 42.0;
    calculate_chart(f.state, slot, 0, f.inputs);
    EXPECT_EQ(f.state.position_lists.lemni_count, 10);
    EXPECT_EQ(f.state.position_lists.lemni_longitudes[5], 42.0);  // not recomputed without planets
    f.state.calculation_switches.planets = -1;

    double jd = 2447000.25;
    calculate_positions(f.state, jd, f.inputs);
    EXPECT_EQ(jd, 2447000.25);
    const auto first = f.state.position_lists;
    calculate_positions(f.state, jd, f.inputs);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(f.state.position_lists.geo_longitudes[i], first.geo_longitudes[i]) << i;
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(f.state.position_lists.lemni_longitudes[i], first.lemni_longitudes[i]) << i;
    EXPECT_EQ(f.state.time.chart_julian_day, chart_jd);
    EXPECT_EQ(f.state.houses.ascendant, ascendant);
    EXPECT_EQ(f.state.position_lists.geo_motion, motion);
    EXPECT_NE(f.state.position_lists.lemni_longitudes[5], 42.0);

    f.state.calculation_switches.planets = 0;
    f.state.position_lists.lemni_longitudes[5] = 42.0;
    calculate_positions(f.state, jd, f.inputs);
    EXPECT_NE(f.state.position_lists.lemni_longitudes[5], 42.0);  // always recomputed here
}

TEST(ChartPipeline, BadSlotFieldsRaiseRunTimeErrors) {
    ChartFixture f;
    auto slot = slot_of({14, 3, 1987, 9, 40, 51.5, -0.1167});
    slot[17] = "40000";
    try {
        calculate_chart(f.state, slot, 0, f.inputs);
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), error_number::overflow);
    }
}

}  // namespace
}  // namespace velmorak
