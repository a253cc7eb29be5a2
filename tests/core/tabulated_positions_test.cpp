#include "core/tabulated_positions.h"

#include "core/angles.h"
#include "core/chart_pipeline.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/planetary_series.h"
#include "core/series_time.h"
#include "core/tabulated_fixture.h"
#include "core/test_data.h"
#include "support/minor_body_orbits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

using db::testing::TempFolder;
using testing::make_tabulated_table;
using testing::tabulated_days;

constexpr double kFirst = 2451500.5;
constexpr double kStep = 2.0;

// Bodies moving uniformly in y at distances 2 (asteroids), 15 (Chiron) and 20, 30, 40
// (the outer planets), so that five-point interpolation is exact and the retarded
// instant shows in the result: y = 0.01 * (day - kFirst).
double moving(double distance, int a, double day) {
    if (a == 0) return distance;
    if (a == 1) return 0.01 * (day - kFirst);
    return 0.1;
}

struct Tables {
    TempFolder folder;
    TabulatedTables tables;
    Tables() {
        tables.planets = make_tabulated_table(folder.file("outer3.mdb"), TabulatedTableKind::Planets,
                                              tabulated_days(kFirst, kStep, 50),
                                              [](int, int c, int a, double d) { return moving(10.0 + 10.0 * c, a, d); })
                             .table;
        // The asteroids end earlier than Chiron.
        tables.asteroids = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Asteroids,
                                                tabulated_days(kFirst, kStep, 31),
                                                [](int, int c, int a, double d) { return moving(2.0 + 0.1 * c, a, d); })
                               .table;
        tables.chiron = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Chiron,
                                             tabulated_days(kFirst, kStep, 50),
                                             [](int, int, int a, double d) { return moving(15.0, a, d); })
                            .table;
    }
};

Tables& tables() {
    static Tables t;
    return t;
}

// The state the chart calculation leaves before the planets: time arguments, Earth and
// Sun of the instant, counts at the fixed entries.
CalculationState state_at(double jde) {
    CalculationState state;
    set_time_arguments_from_jde(state, jde);
    earth_position(state, -1, true);
    return state;
}

using OuterPosition = void (*)(CalculationState&, TabulatedTables&, Messages&, double&, bool, SetTimeArguments);

// Chiron and the four asteroids in the order the calculation adds them, apparent positions.
void add_optional_bodies(CalculationState& state, double& jd) {
    chiron_position(state, tables().tables, jd, false, set_time_arguments_from_jde);
    juno_position(state, tables().tables, jd, false, set_time_arguments_from_jde);
    vesta_position(state, tables().tables, jd, false, set_time_arguments_from_jde);
    ceres_position(state, tables().tables, jd, false, set_time_arguments_from_jde);
    pallas_position(state, tables().tables, jd, false, set_time_arguments_from_jde);
}

TEST(TabulatedPositions, ActualPositionsInterpolateOnceAndLeaveTheInstantAlone) {
    const double jde = kFirst + 51.0;
    CalculationState state = state_at(jde);
    const auto earth = state.earth_lbr;
    RecordingMessages messages;
    double jd = jde;
    pluto_position(state, tables().tables, messages, jd, true, set_time_arguments_from_jde);
    chiron_position(state, tables().tables, jd, true, set_time_arguments_from_jde);
    EXPECT_EQ(jd, jde);
    EXPECT_EQ(state.time.jde, jde);
    EXPECT_EQ(state.earth_lbr, earth);
    // Geometric: y of the instant itself.
    const auto& lists = state.position_lists;
    EXPECT_NEAR(std::tan(lists.helio_longitudes[9]) * 40.0, 0.01 * (jde - kFirst), 1e-9);
    EXPECT_NEAR(std::tan(lists.helio_longitudes[10]) * 15.0, 0.01 * (jde - kFirst), 1e-9);
}

TEST(TabulatedPositions, LightTimeMovesOnlyTheGeocentricEntryToTheRetardedInstant) {
    struct Case {
        const char* name;
        OuterPosition position;
        int helio;
        double x;
    };
    const Case cases[] = {{"uranus", uranus_position, 7, 20.0},
                          {"neptune", neptune_position, 8, 30.0},
                          {"pluto", pluto_position, 9, 40.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double jde = kFirst + 51.3;
        CalculationState state = state_at(jde);
        RecordingMessages messages;
        // The first pass: the geometric distance that sets the light-time.
        CalculationState geometric = state;
        double jd_geometric = jde;
        c.position(geometric, tables().tables, messages, jd_geometric, true, set_time_arguments_from_jde);
        const double retarded = jde - kLightTimePerAu * geometric.position_lists.geo_distances[c.helio + 1];

        double jd = jde;
        c.position(state, tables().tables, messages, jd, false, set_time_arguments_from_jde);
        EXPECT_EQ(jd, jde);
        EXPECT_EQ(state.time.jde, jde);
        const auto& lists = state.position_lists;
        // The heliocentric list and the Earth stay at the chart's instant ...
        EXPECT_NEAR(std::tan(lists.helio_longitudes[c.helio]) * c.x, 0.01 * (jde - kFirst), 1e-9);
        EXPECT_EQ(state.earth_lbr, state_at(jde).earth_lbr);
        // ... and the geocentric entry is the retarded body seen from the Earth of the
        // retarded instant, which carries the planet's aberration.
        CalculationState earth = state_at(retarded);
        Vector3 e{};
        earth_helio_vector(earth, e);
        const double x = c.x - e[0];
        const double y = 0.01 * (retarded - kFirst) - e[1];
        const double z = 0.1 - e[2];
        EXPECT_NEAR(std::remainder(lists.geo_longitudes[c.helio + 1] - std::atan2(y, x), kTwoPi), 0.0, 1e-12);
        EXPECT_NEAR(lists.geo_distances[c.helio + 1], std::sqrt(x * x + y * y + z * z), 1e-12);
        EXPECT_GT(jde - retarded, 0.1);  // 20 AU and more: over a tenth of a day
    }
}

TEST(TabulatedPositions, OptionalBodiesAreAppendedInOrderWithTheirGlyphs) {
    const double jde = 2451545.0;
    CalculationState state = state_at(jde);
    state.zodiac_offset = 0.0;
    double jd = jde;
    add_optional_bodies(state, jd);
    const auto& lists = state.position_lists;
    EXPECT_EQ(lists.geo_count, 15);
    EXPECT_EQ(lists.helio_count, 14);
    EXPECT_EQ(lists.lemni_count, 15);
    const GlyphCode glyphs[] = {172, 229, 228, 226, 227};
    const double distances[] = {15.0, 2.1, 2.2, 2.3, 2.4};  // columns: Juno 1, Vesta 2, Ceres 3, Pallas 4
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lists.geo_glyphs[11 + i], glyph_text(glyphs[i]));
        EXPECT_EQ(lists.helio_glyphs[10 + i], glyph_text(glyphs[i]));
        EXPECT_EQ(lists.lemni_glyphs[11 + i], glyph_text(glyphs[i]));
        EXPECT_NEAR(lists.helio_distances[10 + i] * std::cos(lists.helio_longitudes[10 + i]) *
                        std::cos(lists.helio_latitudes[10 + i]),
                    distances[i], 1e-12);
    }
    EXPECT_EQ(state.chiron_table_ok, -1);
    EXPECT_EQ(state.asteroid_table_ok, -1);
}

#ifdef VELMORAK_HAVE_SWE
TEST(TabulatedPositions, EachMinorBodyCarriesTheNodeAndPerihelionLongitudeOfItsOwnOrbit) {
    RecordingMessages messages;
    ChartInputs inputs;
    inputs.messages = &messages;
    inputs.tabulated_tables = testing::built_tabulated_tables();
    if (inputs.tabulated_tables == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    inputs.chiron = 1;
    inputs.asteroids = 1;
    for (const double instant : testing::kOrbitInstants) {
        CalculationState state;
        set_start_glyphs(state.position_lists);
        state.calculation_switches = {-1, -1, -1, -1, 0, -1, 1};  // planets, Sun and Moon, every term
        double jd = instant;
        calculate_positions(state, jd, inputs);
        const auto& p = state.position_lists;
        for (const testing::MinorBody& body : testing::kMinorBodies) {
            SCOPED_TRACE(std::string(body.name) + " at " + std::to_string(instant));
            const testing::OsculatingOrbit orbit = testing::osculating_orbit(body.reference, instant);
            const int k = testing::helio_entry_at(state, orbit.longitude);
            ASSERT_GT(k, 9) << "appended after the planets";
            const auto i = static_cast<std::size_t>(k);
            EXPECT_LT(testing::degrees_apart((p.helio_nodes[i] - state.zodiac_offset) * kRadToDeg, orbit.node),
                      testing::kOrbitTolerance);
            EXPECT_LT(testing::degrees_apart((p.helio_perihelia[i] - state.zodiac_offset) * kRadToDeg, orbit.perihelion),
                      testing::kOrbitTolerance);
        }
    }
}
#endif

// Far from 2000 each minor body's node and perihelion follow every time term of its mean
// orbit, the values worked by hand from the elements the program publishes (over such
// spans the reference ephemeris's osculating orbits drift tens of degrees from any mean
// orbit, and the comparisons with them hold from 1900 to 2100 only): Chiron in AD 700, T =
// -13 centuries, where its perihelion's own term is 28.1 degrees; Juno and Vesta in 3000
// BC, T = -50, where their nodes' T-squared term is 0.77 degrees. Each table holds a few
// records around its instant.
TEST(TabulatedPositions, FarFrom2000EachMinorBodysNodeAndPerihelionFollowEveryTimeTermOfItsOrbit) {
    constexpr double kAd700 = 2451545.0 - 13.0 * 36525.0;
    constexpr double kBc3000 = 2451545.0 - 50.0 * 36525.0;
    // Each body moving about the Sun as near 2000 (no position beyond the tables' 1,000 AU).
    TempFolder folder;
    TabulatedTables far;
    far.chiron = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Chiron,
                                      tabulated_days(kAd700 - 20.0, kStep, 21),
                                      [](int, int, int a, double d) { return moving(15.0, a, d - kAd700 + kFirst); })
                     .table;
    far.asteroids = make_tabulated_table(folder.file("asteroid.mdb"), TabulatedTableKind::Asteroids,
                                         tabulated_days(kBc3000 - 20.0, kStep, 21),
                                         [](int, int c, int a, double d) {
                                             return moving(2.0 + 0.1 * c, a, d - kBc3000 + kFirst);
                                         })
                        .table;
    using OptionalPosition = void (*)(CalculationState&, TabulatedTables&, double&, bool, SetTimeArguments);
    const struct {
        const char* body;
        OptionalPosition position;
        double jde;
        // Degrees: the node, node[0] + node[1] T + node[2] T², and the perihelion, the
        // node plus argument[0] + argument[1] T.
        double node, perihelion;
    } cases[] = {
        // 208.1482658 - 13 x 1.2447724355; + 337.407213 - 13 x 2.163306646.
        {"Chiron", chiron_position, kAd700, 191.9662241385, 141.2504507405},
        // 170.137777 - 50 x 1.396011111 + 2500 x 0.0003083333; + 245.3752778.
        {"Juno", juno_position, kBc3000, 101.1080547, 346.4833325},
        // 103.2197222 - 50 x 1.396011111 + 2500 x 0.000308333; + 149.6386111.
        {"Vesta", vesta_position, kBc3000, 34.18999915, 183.82861025},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        CalculationState state = state_at(c.jde);
        state.zodiac_offset = 0.0;
        double jd = c.jde;
        c.position(state, far, jd, true, set_time_arguments_from_jde);
        const auto& lists = state.position_lists;
        ASSERT_EQ(lists.helio_count, 10) << "appended after the planets";
        EXPECT_NEAR(std::remainder(lists.helio_nodes[10] * kRadToDeg - c.node, 360.0), 0.0, 1e-6);
        EXPECT_NEAR(std::remainder(lists.helio_perihelia[10] * kRadToDeg - c.perihelion, 360.0), 0.0, 1e-6);
    }
}

TEST(TabulatedPositions, NodesAndPeriheliaAreStoredWithTheZodiacOffsetWithinOneTurn) {
    const double jde = 2451545.0;
    double node[2] = {}, perihelion[2] = {};
    const double offsets[2] = {0.0, 5.0};
    for (int k = 0; k < 2; ++k) {
        CalculationState state = state_at(jde);
        state.zodiac_offset = offsets[k];
        double jd = jde;
        ceres_position(state, tables().tables, jd, true, set_time_arguments_from_jde);
        node[k] = state.position_lists.helio_nodes[10];
        perihelion[k] = state.position_lists.helio_perihelia[10];
        for (const double value : {node[k], perihelion[k]}) {
            EXPECT_GE(value, 0.0);
            EXPECT_LT(value, kTwoPi);
        }
    }
    EXPECT_NEAR(std::remainder(node[1] - node[0] - 5.0, kTwoPi), 0.0, 1e-12);
    EXPECT_NEAR(std::remainder(perihelion[1] - perihelion[0] - 5.0, kTwoPi), 0.0, 1e-12);
}

TEST(TabulatedPositions, AsteroidsOutsideTheirTableAreLeftOut) {
    const double jde = kFirst + 70.0;  // inside Chiron's table, past the asteroids'
    CalculationState state = state_at(jde);
    double jd = jde;
    add_optional_bodies(state, jd);
    EXPECT_EQ(state.position_lists.geo_count, 11);
    EXPECT_EQ(state.position_lists.helio_count, 10);
    EXPECT_EQ(state.position_lists.lemni_count, 11);
    EXPECT_EQ(state.chiron_table_ok, -1);
    EXPECT_EQ(state.asteroid_table_ok, 0);
    EXPECT_EQ(jd, jde);
}

TEST(TabulatedPositions, RetardedInstantBeforeTheTableKeepsTheGeometricPosition) {
    // Just inside the usable range; the light-time of about 1.2 AU takes the retarded
    // instant back over the third record.
    const double jde = kFirst + 2.0 * kStep + 0.001;
    CalculationState state = state_at(jde);
    double jd = jde;
    juno_position(state, tables().tables, jd, false, set_time_arguments_from_jde);
    const auto& lists = state.position_lists;
    EXPECT_EQ(lists.helio_count, 10);
    EXPECT_EQ(lists.geo_glyphs[11], glyph_text(229));
    EXPECT_EQ(state.asteroid_table_ok, 0);
    EXPECT_NEAR(std::tan(lists.helio_longitudes[10]) * 2.1, 0.01 * (jde - kFirst), 1e-9);
    EXPECT_EQ(jd, jde);
    EXPECT_EQ(state.time.jde, jde);
}

}  // namespace
}  // namespace velmorak
