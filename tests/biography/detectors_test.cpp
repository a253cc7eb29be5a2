// The detectors on bodies moving in straight lines through a hand-made window: which
// rows they add, when, and with which names, marks, zones and qualifiers.

#include "detector_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace velmorak {
namespace {

using testing::DetectorFixture;
using testing::wrapped_radians;

const std::string kSun = glyph_text(glyph_bodies[0]);
const std::string kMoon = glyph_text(glyph_bodies[1]);
const std::string kMercury = glyph_text(glyph_bodies[2]);
const std::string kMars = glyph_text(glyph_bodies[4]);
const std::string kJupiter = glyph_text(glyph_bodies[5]);

std::vector<std::string> qualifiers_in_time_order(std::vector<PhenomenonRecord> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.qualifier);
    return out;
}

// Mars passing a square to the radical Sun at 10 degrees: with orb entry and exit
// ticked it enters the orb, is exact and leaves, all within the window.
TEST(AspectDetection, ASquareToTheRadicalChartGivesEntryExactAndExitAlongTheRun) {
    for (const int direction : {1, -1}) {
        DetectorFixture f(direction);
        BiographyParameters p;
        p.t_mars = 1.0;
        p.c_sun = 1;
        p.transit_event = p.aspects = p.orb = 1;
        f.select(p);
        f.run.radical.longitudes[1] = wrapped_radians(10.0);
        // Mars moves direct, 1 degree a step of time: along a backward run it falls.
        DetectorFixture::move(f.run.first.geo[5], 100.0, 1.0 * direction);
        detect_geo_aspects(*f.context);
        const auto& rows = f.rows();
        ASSERT_EQ(rows.size(), 3u) << "direction " << direction;
        EXPECT_EQ(rows[0].qualifier, "");
        EXPECT_NEAR(rows[0].time, 1000.0, 1e-7);
        // In time order: entering, exact, leaving. A backward run meets them the other
        // way round and names them along its own steps: the approach edge as left
        // backwards ("AL"), the separation edge as entered backwards ("SE").
        const std::vector<std::string> forward{"AE", "", "SL"};
        const std::vector<std::string> backward{"AL", "", "SE"};
        EXPECT_EQ(qualifiers_in_time_order(rows), direction == 1 ? forward : backward);
        for (const auto& r : rows) {
            EXPECT_EQ(r.code, "B");
            EXPECT_EQ(r.name_1, kMars);
            EXPECT_EQ(r.name_2, kSun);
            EXPECT_EQ(r.aspect_code, "SQ");
            EXPECT_EQ(r.aspect_glyph, glyph_text(197));
            EXPECT_EQ(r.lifetime_time, r.time);
            EXPECT_DOUBLE_EQ(r.longitude_2, wrapped_radians(10.0));
            EXPECT_EQ(r.mark_2, "") << "the radical Sun carries no mark";
            EXPECT_EQ(r.mark_1, direction == 1 ? " " : "R");
        }
        const auto edge = std::min_element(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.time < b.time; });
        EXPECT_NEAR(edge->time, 1000.0 - 1.6, 1e-6);
        EXPECT_NEAR(edge->longitude_1, wrapped_radians(100.0 - 0.8), 1e-9);
    }
}

// Inside the moving chart the separation is taken from the faster body, so its orb
// edges read as entering before and leaving after the exact aspect whichever body comes
// first in the list.
TEST(AspectDetection, InsideTheMovingChartTheEdgesFollowTheFasterBody) {
    struct Case {
        const char* what;
        double mars_per_step;
        double jupiter_per_step;
        std::vector<std::string> in_time_order;
    } cases[] = {
        {"Mars faster", 1.0, 0.1, {"AE", "", "SL"}},
        {"Jupiter faster", 0.1, 1.0, {"AE", "", "SL"}},
    };
    for (const Case& c : cases) {
        DetectorFixture f;
        BiographyParameters p;
        p.t_mars = 1.0;
        p.t_jupiter = p.c_mars = p.c_jupiter = 1;
        p.transit_transit = p.aspects = p.orb = 1;
        f.select(p);
        // Mars (first) ahead of Jupiter by 90 degrees at sample 3.
        DetectorFixture::move(f.run.first.geo[5], 100.0, c.mars_per_step);
        DetectorFixture::move(f.run.first.geo[6], 10.0, c.jupiter_per_step);
        detect_geo_aspects(*f.context);
        EXPECT_EQ(qualifiers_in_time_order(f.rows()), c.in_time_order) << c.what;
    }
}

TEST(AspectDetection, SquaresAreSoughtOnBothSidesAndOppositionsOnOneOnly) {
    DetectorFixture f;
    BiographyParameters p;
    p.t_mars = 1.0;
    p.c_sun = p.c_moon = 1;
    p.transit_event = p.aspects = 1;
    f.select(p);
    f.set_aspects({{90.0f, "SQ", 3.0f}, {180.0f, "OP", 3.0f}});
    // Mars at 100 square the Sun at 10 (+90) and the Moon at 190 (-90), opposite
    // neither; then at 190 opposite the Sun at 10.
    f.run.radical.longitudes[1] = wrapped_radians(10.0);
    f.run.radical.longitudes[2] = wrapped_radians(190.0);
    DetectorFixture::move(f.run.first.geo[5], 100.0, 1.0);
    detect_geo_aspects(*f.context);
    ASSERT_EQ(f.rows().size(), 2u);
    EXPECT_EQ(f.rows()[0].name_2, kSun);
    EXPECT_EQ(f.rows()[1].name_2, kMoon);

    f.rows().clear();
    DetectorFixture::move(f.run.first.geo[5], 190.0, 1.0);
    detect_geo_aspects(*f.context);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_EQ(f.rows()[0].aspect_code, "OP");
    EXPECT_EQ(f.rows()[0].name_2, kSun);
}

TEST(AspectDetection, AConjunctionAcrossZeroDegreesIsFoundOnceInsideTheMovingChart) {
    DetectorFixture f;
    BiographyParameters p;
    p.t_mars = 1.0;
    p.t_jupiter = p.c_mars = p.c_jupiter = 1;
    p.transit_transit = p.aspects = 1;
    f.select(p);
    f.set_aspects({{0.0f, "CO", 2.0f}});
    // Mars at 359.8 overtakes Jupiter at 0.2: the difference of the raw longitudes lies
    // near 360 degrees in the window, not near 0.
    DetectorFixture::move(f.run.first.geo[5], 359.8, 0.5);
    DetectorFixture::move(f.run.first.geo[6], 0.2, 0.05);
    detect_geo_aspects(*f.context);
    ASSERT_EQ(f.rows().size(), 1u) << "each unordered pair once";
    const PhenomenonRecord& r = f.rows()[0];
    EXPECT_EQ(r.code, "A");
    EXPECT_EQ(r.name_1, kMars);
    EXPECT_EQ(r.name_2, kJupiter);
    EXPECT_NEAR(r.time, 1000.0 + 2.0 * 0.4 / 0.45, 1e-6);
    EXPECT_NEAR(std::remainder(r.longitude_1 - r.longitude_2, kTwoPi), 0.0, 1e-9);
    EXPECT_EQ(r.mark_1, " ");
    EXPECT_EQ(r.mark_2, " ");
}

TEST(AspectDetection, AnAspectWhoseOrbIsZeroForEitherBodyIsNeverSought) {
    DetectorFixture f;
    BiographyParameters p;
    p.t_mars = 1.0;
    p.c_sun = 1;
    p.transit_event = p.aspects = p.orb = 1;
    f.select(p);
    f.aspects.orbs_sun[1] = 0.0f;  // the Sun's class takes no square
    f.run.radical.longitudes[1] = wrapped_radians(10.0);
    DetectorFixture::move(f.run.first.geo[5], 100.0, 1.0);
    detect_geo_aspects(*f.context);
    EXPECT_TRUE(f.rows().empty());
    EXPECT_FALSE(aspect_is_active(f.aspects, 3, 1, 1));
    EXPECT_TRUE(aspect_is_active(f.aspects, 3, 2, 1));
    EXPECT_FALSE(aspect_is_active(f.aspects, 3, 0, 1));
}

// Each member of the aspect family names its bodies by their list: heliocentric nodes
// and perihelia carry their symbol, the two lists of the geo/helio view a letter.
TEST(AspectDetection, EachMemberNamesItsBodiesByTheirList) {
    const std::string node = glyph_text(glyph_points_a[2]);
    const std::string apsis = glyph_text(glyph_points_a[0]);
    const std::string earth = glyph_text(glyph_bodies[10]);
    struct Case {
        const char* what;
        void (*detect)(DetectionContext&);
        std::string name_1;
        std::string name_2;
    } cases[] = {
        {"heliocentric", detect_helio_aspects, earth, kMars},
        {"helio nodes", detect_helio_node_aspects, earth, kMars + node},
        {"helio perihelia", detect_helio_perihelion_aspects, earth, kMars + apsis},
        {"geo to helio", detect_geo_helio_aspects, kSun + "G", kMars + "H"},
        {"helio to geo", detect_helio_geo_aspects, earth + "H", kMars + "G"},
    };
    for (const Case& c : cases) {
        DetectorFixture f;
        BiographyParameters p;
        p.t_sun = p.t_earth = p.c_mars = 1;
        p.transit_event = p.aspects = 1;
        f.select(p);
        f.aspects.orbs_elements[1] = 3.0f;
        // The moving Sun (display 1) or Earth (heliocentric 1) squares the stored Mars,
        // its node and its perihelion, all at 50 degrees.
        f.run.radical.longitudes[5] = wrapped_radians(50.0);
        f.run.radical.helio_longitudes[4] = f.run.radical.helio_nodes[4] = f.run.radical.helio_perihelia[4] =
            wrapped_radians(50.0);
        DetectorFixture::move(f.run.first.geo[1], 140.0, 1.0);
        DetectorFixture::move(f.run.first.helio[1], 140.0, 1.0);
        c.detect(*f.context);
        ASSERT_EQ(f.rows().size(), 1u) << c.what;
        EXPECT_EQ(f.rows()[0].code, "B") << c.what;
        EXPECT_EQ(f.rows()[0].name_1, c.name_1) << c.what;
        EXPECT_EQ(f.rows()[0].name_2, c.name_2) << c.what;
        EXPECT_EQ(f.rows()[0].mark_2, "") << c.what;
    }
}

// The radical Sun and Moon 40 degrees apart (Sun ahead): the moving pair recurs at 40
// degrees the same way round ("F") and the other way round ("R").
TEST(RecurrenceDetection, ARadicalSeparationRecursTheSameWayAndMirrored) {
    DetectorFixture f;
    BiographyParameters p;
    p.t_sun = p.t_moon = p.c_sun = p.c_moon = 1;
    p.transit_event = p.recur = 1;
    f.select(p);
    f.run.radical.longitudes[1] = wrapped_radians(100.0);
    f.run.radical.longitudes[2] = wrapped_radians(60.0);
    DetectorFixture::move(f.run.first.geo[1], 200.0, 2.0);
    for (const auto& [moon, sense] : {std::pair{160.0, "F"}, std::pair{240.0, "R"}}) {
        f.rows().clear();
        DetectorFixture::move(f.run.first.geo[2], moon - 5.0, 26.0);
        detect_geo_recurrences(*f.context);
        ASSERT_EQ(f.rows().size(), 1u) << sense;
        const PhenomenonRecord& r = f.rows()[0];
        EXPECT_EQ(r.code, "RB");
        EXPECT_EQ(r.aspect_glyph, sense);
        EXPECT_EQ(r.name_1, kSun);
        EXPECT_EQ(r.name_2, kMoon);
        EXPECT_NEAR(r.time, 1000.0 + 2.0 * 5.0 / 24.0, 1e-6);
        EXPECT_EQ(r.mark_2, " ");
    }
    // Kind "T" compares one sample set: no "RA".
    EXPECT_TRUE(f.run.compare_prenatal);

    // A radical separation of exactly 0: both searches find the same moment.
    f.rows().clear();
    f.run.radical.longitudes[2] = wrapped_radians(100.0);
    DetectorFixture::move(f.run.first.geo[2], 195.0, 26.0);
    detect_geo_recurrences(*f.context);
    ASSERT_EQ(f.rows().size(), 2u);
    EXPECT_EQ(f.rows()[0].aspect_glyph, "F");
    EXPECT_EQ(f.rows()[1].aspect_glyph, "R");
    EXPECT_EQ(f.rows()[0].time, f.rows()[1].time);
}

struct IngressCase {
    const char* what;
    double at;        // degrees at sample 3
    double per_step;  // along the samples
    int direction;
    int from_sign;    // sign_glyphs index
    int to_sign;
    const char* qualifier;
};

TEST(IngressDetection, SignIngressesNameTheSignsLeftAndEnteredAndTheDirection) {
    const IngressCase cases[] = {
        {"direct across 120", 119.5, 1.0, 1, 3, 4, "TO"},
        {"retrograde back across 120", 120.5, -1.0, 1, 3, 4, "FROM"},
        {"direct across 0", 359.5, 1.0, 1, 11, 0, "TO"},
        {"direct in a backward run", 120.5, -1.0, -1, 3, 4, "FROM"},
    };
    for (const IngressCase& c : cases) {
        DetectorFixture f(c.direction);
        BiographyParameters p;
        p.t_mars = 1.0;
        p.signs = 1;
        f.select(p);
        DetectorFixture::move(f.run.first.geo[5], c.at, c.per_step);
        detect_sign_ingress(*f.context);
        ASSERT_EQ(f.rows().size(), 1u) << c.what;
        const PhenomenonRecord& r = f.rows()[0];
        EXPECT_EQ(r.code, "IS") << c.what;
        EXPECT_EQ(r.from, glyph_text(sign_glyphs[static_cast<std::size_t>(c.from_sign)])) << c.what;
        EXPECT_EQ(r.to, glyph_text(sign_glyphs[static_cast<std::size_t>(c.to_sign)])) << c.what;
        EXPECT_EQ(r.qualifier, c.qualifier) << c.what;
        EXPECT_NEAR(std::remainder(r.longitude_1, kTwoPi * 30.0 / 360.0), 0.0, 1e-9) << c.what;
    }
}

TEST(IngressDetection, ConstellationsFollowTheZodiacsBoundariesAndSignsTheTropicalOnes) {
    DetectorFixture f;
    BiographyParameters p;
    p.t_mars = 1.0;
    p.signs = p.constellations = 1;
    f.select(p);
    // An unequal zodiac whose fifth sign begins at 123.5, and longitudes that carry a
    // zodiac offset of 24 degrees in the mean-equinox frame; the display list's bodies,
    // which carry the nutation, are referred to the true equinox, where a sidereal
    // offset is smaller by the nutation in longitude (here 0.005 degrees).
    f.zodiac.sign_boundaries[5] = 123.5f;
    for (int k = 1; k <= 5; ++k) {
        f.run.first.zodiac_offsets[k] = 24.0 * kDegToRad;
        f.run.first.true_equinox_zodiac_offsets[k] = (24.0 - 0.005) * kDegToRad;
    }
    DetectorFixture::move(f.run.first.geo[5], 123.0, 1.0);
    detect_constellation_ingress(*f.context);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_NEAR(f.rows()[0].longitude_1, 123.5 * kDegToRad, 1e-9);
    f.rows().clear();
    DetectorFixture::move(f.run.first.geo[5], 143.5, 1.0);
    detect_sign_ingress(*f.context);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_NEAR(f.rows()[0].longitude_1, (144.0 - 0.005) * kDegToRad, 1e-9);
    EXPECT_EQ(f.rows()[0].to, glyph_text(sign_glyphs[4]));
}

TEST(IngressDetection, HouseIngressesNameTwoCharacterHousesTurnedByTheHouseDirection) {
    struct Case {
        int cusp;
        std::int16_t house_direction;
        const char* from;
        const char* to;
    } cases[] = {{10, -1, " 9", "10"}, {10, 0, "10", " 9"}, {1, -1, "12", " 1"}, {1, 0, " 1", "12"}};
    for (const Case& c : cases) {
        DetectorFixture f;
        BiographyParameters p;
        p.t_mars = 1.0;
        p.houses = 1;
        f.select(p);
        f.context->house_direction = c.house_direction;
        for (int h = 1; h <= 12; ++h) f.run.radical_house_cusps[h] = wrapped_radians(15.0 + 30.0 * (h - 1));
        DetectorFixture::move(f.run.first.geo[5], 15.0 + 30.0 * (c.cusp - 1) - 0.5, 1.0);
        detect_house_ingress(*f.context);
        ASSERT_EQ(f.rows().size(), 1u) << c.cusp;
        EXPECT_EQ(f.rows()[0].code, "IH");
        EXPECT_EQ(f.rows()[0].from, c.from) << c.cusp << " " << c.house_direction;
        EXPECT_EQ(f.rows()[0].to, c.to) << c.cusp << " " << c.house_direction;
        EXPECT_EQ(f.rows()[0].qualifier, "TO");
    }
    // A radical chart without houses has no cusps to cross.
    DetectorFixture f;
    BiographyParameters p;
    p.t_mars = 1.0;
    p.houses = 1;
    f.select(p);
    f.run.radical_has_houses = false;
    DetectorFixture::move(f.run.first.geo[5], 0.0, 1.0);
    detect_house_ingress(*f.context);
    EXPECT_TRUE(f.rows().empty());
}

TEST(IngressDetection, HeliocentricIngressesAreAlwaysTo) {
    DetectorFixture f;
    BiographyParameters p;
    p.t_mars = 1.0;
    p.constellations = 1;
    f.select(p);
    DetectorFixture::move(f.run.first.helio[4], 120.5, -1.0);
    detect_helio_constellation_ingress(*f.context);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_EQ(f.rows()[0].qualifier, "TO");
    EXPECT_EQ(f.rows()[0].name_1, kMars);
}

TEST(StationDetection, APlanetTurningIsListedOnceAndTheSunAndMoonNever) {
    DetectorFixture f;
    BiographyParameters p;
    p.t_sun = p.t_moon = p.t_mercury = 1;
    p.retro = 1;
    f.select(p);
    // Mercury turns retrograde half a step after sample 3; the Sun and the Moon turn too.
    DetectorFixture::move(f.run.first.geo[3], 200.0, 0.0, -0.2, 0.5);
    DetectorFixture::move(f.run.first.geo[1], 10.0, 0.0, -0.2, 0.0);
    DetectorFixture::move(f.run.first.geo[2], 50.0, 0.0, 0.2, 0.0);
    detect_stations(*f.context);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_EQ(f.rows()[0].code, "R");
    EXPECT_EQ(f.rows()[0].station, "R");
    EXPECT_EQ(f.rows()[0].name_1, kMercury);
    EXPECT_NEAR(f.rows()[0].time, 1001.0, 1e-9);

    // One step later the same turning point lies half a step before sample 3.
    for (int k = 1; k <= 5; ++k) f.run.window.times[k] += 2.0;
    DetectorFixture::move(f.run.first.geo[3], 200.0 - 0.2 * (0.25 - 0.25), 0.0, -0.2, -0.5);
    detect_stations(*f.context);
    EXPECT_EQ(f.rows().size(), 1u) << "found again on the next step";

    // A minimum turns direct.
    f.rows().clear();
    for (int k = 1; k <= 5; ++k) f.run.window.times[k] += 20.0;
    DetectorFixture::move(f.run.first.geo[3], 190.0, 0.0, 0.2, 0.0);
    detect_stations(*f.context);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_EQ(f.rows()[0].station, "D");
}

TEST(EclipseMerge, AnEclipseOnTheEdgeOfTwoWindowsIsListedOnceInEitherDirection) {
    for (const int direction : {1, -1}) {
        DetectorFixture f(direction);
        EclipseEntry on_edge;  // at sample 4
        on_edge.code = "S";
        on_edge.type = "T";
        on_edge.time = 1000.0 + 2.0 * direction;
        on_edge.sun_longitude = 1.0;
        on_edge.moon_longitude = 1.1;
        EclipseEntry before = on_edge;  // before sample 2
        before.code = "M";
        before.time = 1000.0 - 3.0 * direction;
        f.run.eclipse_list = {on_edge, before};
        add_window_eclipses(*f.context);
        EXPECT_TRUE(f.rows().empty()) << direction;
        // Two steps on, the old sample 4 is sample 2.
        for (int k = 1; k <= 5; ++k) f.run.window.times[k] += 4.0 * direction;
        add_window_eclipses(*f.context);
        ASSERT_EQ(f.rows().size(), 1u) << direction;
        const PhenomenonRecord& r = f.rows()[0];
        EXPECT_EQ(r.code, "S");
        EXPECT_EQ(r.aspect_glyph, "T");
        EXPECT_EQ(r.time, 1000.0 + 2.0 * direction);
        EXPECT_EQ(r.lifetime_time, r.time);
        EXPECT_EQ(r.longitude_1, 1.0);
        EXPECT_EQ(r.longitude_2, 1.1);
    }
}

TEST(EclipseList, ASpanKeepsTheFirstEclipseAfterItsEndAndAnEmptySpanNone) {
    BiographyRun run;
    CalculationState state;
    set_start_glyphs(state.position_lists);
    auto& sw = state.calculation_switches;
    sw.planets = sw.sun = sw.moon_longitude = sw.moon_latitude = sw.moon_distance = -1;
    sw.series_level = 1;
    RecordingMessages messages;
    ChartInputs inputs;
    inputs.messages = &messages;
    const double inf = std::numeric_limits<double>::infinity();
    // Ten days in February 2001 hold no eclipse: the next lunar and solar ones are kept.
    collect_eclipses(run, state, inputs, 2451951.5, 2451961.5, ServedSpan{-inf, inf});
    ASSERT_EQ(run.eclipse_list.size(), 2u);
    EXPECT_EQ(run.eclipse_list[0].code, "M");
    EXPECT_EQ(run.eclipse_list[1].code, "S");
    EXPECT_NEAR(run.eclipse_list[0].time, 2452096.121, 0.005);  // 5 July 2001, 14:55 UT
    EXPECT_NEAR(run.eclipse_list[1].time, 2452082.003, 0.005);  // 21 June 2001, 12:04 UT
    EXPECT_NEAR(std::fabs(std::remainder(run.eclipse_list[0].moon_longitude - run.eclipse_list[0].sun_longitude,
                                         kTwoPi)),
                kPi, 0.05);
    // 2001: five eclipses, lunar ones first.
    collect_eclipses(run, state, inputs, 2451910.5, 2452275.5, ServedSpan{-inf, inf});
    std::vector<std::string> codes;
    for (const auto& e : run.eclipse_list) codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"M", "M", "M", "M", "S", "S", "S"}))
        << "with the first of 2002 of each kind";
    collect_eclipses(run, state, inputs, 2452000.0, 2452000.0, ServedSpan{-inf, inf});
    EXPECT_TRUE(run.eclipse_list.empty());
    // Eclipses the planetary tables cannot serve are left out.
    collect_eclipses(run, state, inputs, 2451910.5, 2452275.5, ServedSpan{-inf, 2452000.0});
    EXPECT_EQ(run.eclipse_list.size(), 1u);
}

TEST(EclipseList, TheSpanIsTheLifetimeRangeOrTheChartTimeItStandsFor) {
    BiographyRun run;
    run.lifetime_start = 2451000.0;
    run.lifetime_end = 2452000.0;
    run.radical_julian_day = 2440000.0;
    run.epoch_julian_day = 2439730.0;
    run.time_ratio = 365.2422;
    struct Case {
        char kind;
        bool compare_prenatal;
        int mode;
        int direction;
        double from, to;
    } cases[] = {
        {'T', true, 2, 1, 2451000.0, 2452000.0},
        {'B', false, 1, 1, 2451000.0, 2452000.0},
        {'P', false, 2, 1, 2451000.0, 2452000.0},  // the lifetime range, as kind "B" does
        {'B', true, 1, 1, 2439730.0, 2440000.0},
        {'B', true, 3, -1, 2439730.0, 2440000.0},
        {'B', true, 2, 1, 2440000.0, 2440270.0},
        {'P', true, 2, 1, 2440000.0 + 11000.0 / 365.2422, 2440000.0 + 12000.0 / 365.2422},
        {'P', true, 2, -1, 2440000.0 - 12000.0 / 365.2422, 2440000.0 - 11000.0 / 365.2422},
    };
    for (const Case& c : cases) {
        run.kind_code = c.kind;
        run.compare_prenatal = c.compare_prenatal;
        run.prenatal_mode = static_cast<std::int16_t>(c.mode);
        run.window.direction = static_cast<std::int16_t>(c.direction);
        double from = 0.0;
        double to = 0.0;
        eclipse_span_of_run(run, from, to);
        EXPECT_NEAR(from, c.from, 1e-6) << c.kind << c.mode << c.direction;
        EXPECT_NEAR(to, c.to, 1e-6) << c.kind << c.mode << c.direction;
    }
}

}  // namespace
}  // namespace velmorak
