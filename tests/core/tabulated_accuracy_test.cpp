// The tabulated bodies of the built databases against the reference ephemeris: the
// heliocentric directions over the whole tables, and the geometric geocentric ones
// (through the program's own Earth) over 1800-2200. Needs the files in the test data
// folder (./test.sh builds them) and the reference ephemeris.

#include "core/tabulated_bodies.h"

#include "core/date_span.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/planetary_series.h"
#include "core/series_time.h"
#include "test_data.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

// One arcsecond in radians, π / 648000; angles are divided by it to be reported in arcseconds.
constexpr double kArcsecond = 4.84813681109536e-6;

// The built tables, with the reference ephemeris's data path set.
const TabulatedTables* built_tables() {
    // Null means the databases have not been built, and each test checks for that before using the
    // tables. The cast is there because the library's function takes a plain char pointer.
    TabulatedTables* tables = testing::built_tabulated_tables();
    if (tables != nullptr) swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    return tables;
}

// One body as both sides know it: its number in the reference ephemeris, and the table and column
// holding it here. The table is reached through a function because the list of bodies is set up
// without any loaded tables at hand.
struct Body {
    const char* name;
    int reference;
    const TabulatedTable& (*table)(const TabulatedTables&);
    int column;
};

const TabulatedTable& planets(const TabulatedTables& t) { return t.planets; }
const TabulatedTable& asteroids(const TabulatedTables& t) { return t.asteroids; }
const TabulatedTable& chiron(const TabulatedTables& t) { return t.chiron; }

// A body paired with the wrong column would show up as a large angle in both accuracy tests.
const Body kBodies[] = {
    {"Uranus", SE_URANUS, planets, planets_column::uranus},
    {"Neptune", SE_NEPTUNE, planets, planets_column::neptune},
    {"Pluto", SE_PLUTO, planets, planets_column::pluto},
    {"Chiron", SE_CHIRON, chiron, kChironColumn},
    {"Juno", SE_JUNO, asteroids, asteroids_column::juno},
    {"Vesta", SE_VESTA, asteroids, asteroids_column::vesta},
    {"Ceres", SE_CERES, asteroids, asteroids_column::ceres},
    {"Pallas", SE_PALLAS, asteroids, asteroids_column::pallas},
};

// Angle between two directions given by longitude and latitude (radians).
double separation(double l1, double b1, double l2, double b2) {
    // The chord between the two unit vectors gives the angle as 2 · asin(chord / 2). This keeps
    // its precision for tiny angles, where the cosine is too close to 1: at 0.1 arcseconds it
    // differs from 1 by only about 1.2e-13. Whole turns in a longitude make no difference either.
    const double x = std::cos(b1) * std::cos(l1) - std::cos(b2) * std::cos(l2);
    const double y = std::cos(b1) * std::sin(l1) - std::cos(b2) * std::sin(l2);
    const double z = std::sin(b1) - std::sin(b2);
    return 2.0 * std::asin(std::sqrt(x * x + y * y + z * z) / 2.0);
}

// Gives the geometric direction for the mean equinox of date, without light time, nutation,
// aberration or deflection. It returns nothing because ASSERT needs a void function, and on an
// error the caller's two values stay as they were.
void reference(int body, double jde, int flags, double& longitude, double& latitude) {
    double xx[6];
    char error[AS_MAXCH];
    // A negative return value means an error, with its text in the buffer.
    ASSERT_GE(swe_calc(jde, body, flags | SEFLG_SWIEPH | SEFLG_TRUEPOS | SEFLG_NONUT | SEFLG_NOABERR | SEFLG_NOGDEFL,
                       xx, error),
              0)
        << error;
    longitude = xx[0] * kDegToRad;
    latitude = xx[1] * kDegToRad;
}

TEST(TabulatedAccuracy, HeliocentricWithinATenthOfAnArcsecondOverTheTables) {
    if (built_tables() == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    // The fixed seed repeats the same instants from run to run, so a failure can be reproduced.
    std::mt19937_64 random(1234);
    for (const Body& body : kBodies) {
        const TabulatedTable& table = body.table(*built_tables());
        // The index limits below count back from the size in unsigned arithmetic, so a short table
        // would wrap around. With 7 records, the record drawn is 2 or 3 and its five-point window
        // stays inside the table.
        ASSERT_GT(table.size(), 6u);
        // Random instants over the usable range, and the halfway points of a stretch of
        // records, where the five-point formula is weakest.
        std::uniform_real_distribution<double> instant(table.days[2] + 1e-3, table.days[table.size() - 3]);
        std::uniform_int_distribution<std::size_t> record(2, table.size() - 4);
        double worst = 0.0;
        for (int i = 0; i < 800; ++i) {
            const std::size_t r = record(random);
            // Odd passes take a random instant and even ones a halfway point, 400 of each per
            // body.
            const double jde = i % 2 ? instant(random) : (table.days[r] + table.days[r + 1]) / 2.0;
            CalculationState state;
            state.time.jde = jde;
            // A fixed Earth at unit distance is enough here, since only the heliocentric entries
            // are read back.
            state.earth_lbr = {0.0, 0.0, 1.0};
            Vector3 v{};
            ASSERT_TRUE(interpolate_table(table, body.column, jde, v));
            store_heliocentric_from_vector(state, v[0], v[1], v[2], 20);
            double l = 0.0, b = 0.0;
            reference(body.reference, jde, SEFLG_HELCTR, l, b);
            worst = std::max(worst, separation(state.position_lists.helio_longitudes[20],
                                               state.position_lists.helio_latitudes[20], l, b));
        }
        // The figure goes into the test report before the check, so it is there whether the body
        // passes or fails.
        RecordProperty(std::string(body.name) + "_max_arcsec", std::to_string(worst / kArcsecond));
        EXPECT_LT(worst / kArcsecond, 0.1) << body.name;
    }
}

TEST(TabulatedAccuracy, TablesCoverTheirRange) {
    if (built_tables() == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    // The bounds the span of dates the program serves is worked out from; the asteroids
    // cover the same days. Chiron over the reference ephemeris' own span.
    const auto& t = *built_tables();
    EXPECT_EQ(t.planets.days.front(), kOuterTableFirstDay);
    EXPECT_EQ(t.planets.days.back(), kOuterTableLastDay);
    EXPECT_EQ(t.planets.days[1] - t.planets.days[0], kOuterTableStep);
    EXPECT_EQ(t.asteroids.days.front(), kOuterTableFirstDay);
    EXPECT_EQ(t.asteroids.days.back(), kOuterTableLastDay);
    // Interpolation serves instants only between the third record and the third from the end, so
    // those two days are checked rather than the first and last.
    EXPECT_LT(t.chiron.days[2], 1967601.5 + 100.0);
    EXPECT_GT(t.chiron.days[t.chiron.size() - 3], 3419437.5 - 100.0);
    // One step per table.
    for (const TabulatedTable* table : {&t.planets, &t.asteroids, &t.chiron}) {
        const double step = table->days[1] - table->days[0];
        // The comparison is exact, so a single record left out fails it by giving a gap of two
        // steps.
        for (std::size_t i = 1; i < table->size(); ++i) ASSERT_EQ(table->days[i] - table->days[i - 1], step);
        EXPECT_TRUE(table->unreadable.empty());
    }
}

TEST(TabulatedAccuracy, GeometricGeocentricThroughTheProgramsEarthWithinFiveArcseconds) {
    if (built_tables() == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    std::mt19937_64 random(5678);
    std::uniform_real_distribution<double> instant(2378496.5, 2524593.5);  // 1800 to 2200
    RecordingMessages messages;
    for (const Body& body : kBodies) {
        double worst = 0.0;
        for (int i = 0; i < 300; ++i) {
            const double jde = instant(random);
            CalculationState state;
            set_time_arguments_from_jde(state, jde);
            // The Earth has to be placed before the body's vector is stored, because the
            // geocentric direction is formed from both, and its own time arguments must be set
            // before that.
            earth_position(state, -1, true);
            Vector3 v{};
            ASSERT_TRUE(interpolate_table(body.table(*built_tables()), body.column, jde, v));
            store_heliocentric_from_vector(state, v[0], v[1], v[2], 20);
            double l = 0.0, b = 0.0;
            // Without the heliocentric flag the reference gives the direction as seen from the
            // Earth's centre.
            reference(body.reference, jde, 0, l, b);
            // The geocentric lists run one entry ahead of the heliocentric ones, so the body
            // stored as 20 is read here at 21.
            worst = std::max(worst, separation(state.position_lists.geo_longitudes[21],
                                               state.position_lists.geo_latitudes[21], l, b));
        }
        RecordProperty(std::string(body.name) + "_geo_max_arcsec", std::to_string(worst / kArcsecond));
        // The bound is wider than the heliocentric 0.1 because an error in the Earth's place
        // enters too, and weighs more the nearer the body is.
        EXPECT_LT(worst / kArcsecond, 5.0) << body.name;
    }
}

#endif

}  // namespace
}  // namespace velmorak
