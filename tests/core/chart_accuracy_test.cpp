// Whole charts of three real events against the reference ephemeris: the positions at
// the chart's own Julian Ephemeris Day (Delta T cancels), apparent and with nutation
// on both sides, and the houses from the chart's own sidereal time and obliquity.

#include "chart_fixture.h"
#include "test_data.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/moon.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

#include <cmath>
#include <cstdio>
#include <random>
#include <tuple>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

using testing::ChartFixture;
using testing::EventSpec;
using testing::slot_of;

// Calculates charts with calculate_chart and holds their positions, angles and house cusps against
// the Swiss Ephemeris, at the instant the chart itself reports. A test fills the inputs of a
// ChartFixture, runs the calculation, turns the radians of the state into degrees and checks the
// difference against a limit, often as the worst case over several events. The reference library
// keeps its path, models and sidereal mode as global settings, so they are set before its calls
// and changed modes are put back afterwards. Without the library only a skipped test is built.
double separation_arcsec(double lon1_deg, double lat1_deg, double lon2_deg, double lat2_deg) {
    // The remainder folds the difference into -180 to 180, so 359.9999 against 0.0001 counts as
    // 0.0002 degrees and not nearly 360. The cosine turns longitude into arc on the sky: at
    // latitude 60, 10" of longitude count as 5". This flat formula holds only for small
    // separations.
    const double dlon = std::remainder(lon1_deg - lon2_deg, 360.0) * std::cos(lat1_deg * kDegToRad);
    const double dlat = lat1_deg - lat2_deg;
    return std::sqrt(dlon * dlon + dlat * dlat) * 3600.0;
}

struct Event {
    const char* name;
    EventSpec spec;
};

// Between them the events cover north and south latitudes, east and west longitudes, zone and
// local mean time, and a nonzero dst. Fields left out take the defaults of EventSpec. The first
// event also serves the extra point test, which needs a date inside the Chiron table.
const Event kEvents[] = {
    {"London 1987", {14, 3, 1987, 9, 40, 51.5, -0.1167, "Z", 0.0}},
    {"Sydney 2003", {8, 11, 2003, 18, 15, -33.8667, 151.2, "Z", 150.0, 1.0}},
    {"Paris 1871", {21, 5, 1871, 14, 0, 48.85, 2.35, "L"}},
};

// The body number selects the object in the reference and the glyph finds it in the chart's list,
// so both must mean the same body, or two different objects are compared.
struct Reference {
    const char* name;
    int body;
    GlyphCode glyph;
    double limit;  // arcseconds
};

const Reference kReferences[] = {
    {"Sun", SE_SUN, 161, 5},         {"Moon", SE_MOON, 162, 15},    {"Mercury", SE_MERCURY, 163, 5},
    {"Venus", SE_VENUS, 164, 5},     {"Mars", SE_MARS, 165, 5},     {"Jupiter", SE_JUPITER, 166, 5},
    {"Saturn", SE_SATURN, 167, 5},   {"Uranus", SE_URANUS, 168, 5}, {"Neptune", SE_NEPTUNE, 169, 5},
    {"Pluto", SE_PLUTO, 170, 5},     {"Chiron", SE_CHIRON, 172, 5}, {"Juno", SE_JUNO, 229, 5},
    {"Vesta", SE_VESTA, 228, 5},     {"Ceres", SE_CERES, 226, 5},   {"Pallas", SE_PALLAS, 227, 5},
};

TEST(ChartAccuracy, ThreeEventsAgainstTheReferenceEphemeris) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    TabulatedTables* tables = testing::built_tabulated_tables();
    if (tables == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    for (const Event& event : kEvents) {
        ChartFixture f;
        f.inputs.tabulated_tables = tables;
        f.inputs.chiron = 1;
        f.inputs.asteroids = -1;
        calculate_chart(f.state, slot_of(event.spec), -1, f.inputs);
        const auto& p = f.state.position_lists;
        const double jde = f.state.time.jde;
        std::printf("%s (JDE %.5f)\n", event.name, jde);
        for (const Reference& ref : kReferences) {
            std::int16_t entry = 0;
            // The lists count from 1, so 0 means the glyph was not found. The assertion stops the
            // test before element 0 is read as a position.
            find_body_index(f.state, "Geocentric", glyph_text(ref.glyph), entry);
            ASSERT_NE(entry, 0) << event.name << " " << ref.name;
            double xx[6];
            char error[256] = "";
            // The flags leave only gravitational light deflection out of the reference.
            // Light-time, aberration and nutation stay in, as in the chart's apparent positions.
            const int got = swe_calc(jde, ref.body, SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, error);
            ASSERT_GE(got, 0) << error;
            // When its data files are missing, the library falls back to a built-in, less precise
            // ephemeris and still returns a nonnegative value. Only the returned flag shows which
            // source was used.
            ASSERT_EQ(got & SEFLG_SWIEPH, SEFLG_SWIEPH) << "reference data files missing: " << error;
            const double e = separation_arcsec(modulo_360(p.geo_longitudes[entry] * kRadToDeg),
                                               p.geo_latitudes[entry] * kRadToDeg, xx[0], xx[1]);
            std::printf("  %-8s %6.2f\"\n", ref.name, e);
            EXPECT_LE(e, ref.limit) << event.name << " " << ref.name;
            EXPECT_EQ(p.display_longitudes[entry], p.geo_longitudes[entry]);
        }

        // Houses from the chart's own sidereal time and true obliquity.
        const double armc = modulo_360(f.state.time.local_sidereal_time * 15.0);
        // Both values are read once, before the loop runs the chart again for each house system.
        // They stay valid because the event does not change.
        const double eps = f.state.obliquity * kRadToDeg;
        for (const auto& [system, code] : {std::pair{"Placidus", 'P'}, std::pair{"Koch", 'K'},
                                           std::pair{"Regiomontanus", 'R'}, std::pair{"Campanus", 'C'}}) {
            f.inputs.house_options.house_system = system;
            calculate_chart(f.state, slot_of(event.spec), 0, f.inputs);
            double cusps[13];
            double ascmc[10];
            // The reference gets the chart's own angles, so an error in sidereal time or obliquity
            // cancels and only the house geometry is tested. Cusps are filled from index 1 to 12,
            // hence 13 elements; ascmc holds the ascendant first and the midheaven second.
            swe_houses_armc(armc, event.spec.latitude, eps, code, cusps, ascmc);
            const auto& h = f.state.houses;
            // Had the chart used another system than the one asked for, the cusps would be
            // compared with the wrong reference.
            ASSERT_EQ(h.houses_in_use, system) << event.name;
            double worst = std::fabs(std::remainder(h.ascendant * kRadToDeg - ascmc[0], 360.0));
            worst = std::fmax(worst, std::fabs(std::remainder(h.midheaven * kRadToDeg - ascmc[1], 360.0)));
            for (int k = 1; k <= 12; ++k) {
                worst = std::fmax(worst, std::fabs(std::remainder(h.house_cusps[k] * kRadToDeg - cusps[k], 360.0)));
            }
            std::printf("  houses %-13s %.6f deg\n", system, worst);
            // The limit of 0.001 degrees is 3.6", applied to the worst of the twelve cusps and the
            // two angles.
            EXPECT_LE(worst, 0.001) << event.name << " " << system;
        }
    }
    // Closing releases the library's open files and its settings, which is why the other tests
    // that use the reference set the path again.
    swe_close();
}

// Only the Earth comes from the reference here. The bodies' own heliocentric places are taken from
// the chart, so the test shows whether the geocentric list was formed with the right Earth, not
// whether the orbits are accurate.
TEST(ChartAccuracy, QuaoarAndSednaSeenFromTheEarthOfTheChartsInstant) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    TabulatedTables* tables = testing::built_tabulated_tables();
    if (tables == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    for (const Event& event : kEvents) {
        // Apparent mode: Pluto's light-time pass, five hours long, runs just before them.
        ChartFixture f;
        f.inputs.tabulated_tables = tables;
        f.inputs.quaoar = -1;
        f.inputs.sedna = -1;
        calculate_chart(f.state, slot_of(event.spec), 0, f.inputs);
        const auto& p = f.state.position_lists;
        double earth[6];
        char error[256] = "";
        // These flags ask for the Earth's geometric place as x, y, z from the Sun, in the mean
        // equinox of date, without light-time, aberration or nutation.
        const int flags = SEFLG_SWIEPH | SEFLG_HELCTR | SEFLG_TRUEPOS | SEFLG_NONUT | SEFLG_NOABERR | SEFLG_NOGDEFL |
                          SEFLG_XYZ;
        ASSERT_GE(swe_calc(f.state.time.jde, SE_EARTH, flags, earth, error), 0) << error;
        for (const auto& [name, glyph] : {std::pair{"Quaoar", glyph_quaoar}, std::pair{"Sedna", glyph_sedna}}) {
            std::int16_t helio = 0;
            std::int16_t geo = 0;
            find_body_index(f.state, "Heliocentric", glyph_text(glyph), helio);
            find_body_index(f.state, "Geocentric", glyph_text(glyph), geo);
            ASSERT_NE(helio, 0);
            ASSERT_NE(geo, 0);
            // The chart's longitude, latitude and distance become rectangular coordinates, and
            // subtracting the Earth's gives the vector from the Earth to the body. Both sides must
            // be in astronomical units.
            const double l = p.helio_longitudes[helio], b = p.helio_latitudes[helio], r = p.helio_distances[helio];
            const double x = r * std::cos(b) * std::cos(l) - earth[0];
            const double y = r * std::cos(b) * std::sin(l) - earth[1];
            const double z = r * std::sin(b) - earth[2];
            // The chart's longitude carries nutation and the Earth vector does not, so nutation is
            // taken off first.
            const double e = separation_arcsec(modulo_360((p.geo_longitudes[geo] - f.state.nutation_longitude) * kRadToDeg),
                                               p.geo_latitudes[geo] * kRadToDeg,
                                               modulo_360(std::atan2(y, x) * kRadToDeg),
                                               std::atan2(z, std::hypot(x, y)) * kRadToDeg);
            std::printf("  %s %s geocentric %.3f\"\n", event.name, name, e);
            // An Earth five hours off would be displaced by about 0.0036 astronomical units, which
            // at a distance of 40 can shift the direction by some 18", far beyond this limit.
            EXPECT_LE(e, 0.5) << event.name << " " << name;
        }
    }
}

TEST(ChartAccuracy, ExtraPointOnlyWhenChironsTableServesTheInstant) {
    TabulatedTables* tables = testing::built_tabulated_tables();
    if (tables == nullptr) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    ChartFixture f;
    f.inputs.tabulated_tables = tables;
    f.inputs.chiron = 1;
    f.inputs.extra_point = 1;
    calculate_chart(f.state, slot_of(kEvents[0].spec), 0, f.inputs);
    const auto& p = f.state.position_lists;
    std::int16_t chiron = 0;
    std::int16_t extra = 0;
    find_body_index(f.state, "Geocentric", glyph_text(glyph_chiron), chiron);
    find_body_index(f.state, "Geocentric", glyph_text(glyph_extra_point), extra);
    // Chiron follows the ten bodies, and the extra point closes the list.
    ASSERT_EQ(chiron, 11);
    ASSERT_EQ(extra, p.geo_count);
    // Half the signed difference is added to entry 7 so that the midpoint lies on the shorter arc:
    // 350 and 10 degrees give 360, where a plain average would give 180.
    const double midpoint = p.geo_longitudes[7] + signed_difference_rad(p.geo_longitudes[8], p.geo_longitudes[7]) / 2;
    // The sum is compared without folding, so the stored longitude must not be reduced to one turn
    // either.
    EXPECT_NEAR(p.geo_longitudes[extra], f.state.houses.ascendant + p.geo_longitudes[chiron] - midpoint, 1e-12);
    EXPECT_EQ(p.display_glyphs[p.display_count], glyph_text(glyph_extra_point));

    // Long before the Chiron table begins: neither Chiron nor the extra point.
    calculate_chart(f.state, slot_of({3, 4, 33, 15, 0, 31.77, 35.23, "L", 0, 0, "J"}), 0, f.inputs);
    find_body_index(f.state, "Geocentric", glyph_text(glyph_chiron), chiron);
    find_body_index(f.state, "Geocentric", glyph_text(glyph_extra_point), extra);
    EXPECT_EQ(chiron, 0);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(p.geo_count, 10);
}

TEST(ChartAccuracy, HeliocentricListAtTheChartsInstantInTheApparentMode) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    for (const Event& event : kEvents) {
        ChartFixture f;
        ASSERT_FALSE(f.inputs.actual_position);  // light-time and aberration for the geocentric list
        calculate_chart(f.state, slot_of(event.spec), 0, f.inputs);
        const auto& p = f.state.position_lists;
        // The heliocentric list starts with the Earth, so Mercury, Venus and Mars stand at 2, 3
        // and 4.
        for (const auto& [name, body, entry] : {std::tuple{"Mercury", SE_MERCURY, 2}, std::tuple{"Venus", SE_VENUS, 3},
                                                std::tuple{"Mars", SE_MARS, 4}}) {
            double xx[6];
            char error[256] = "";
            const int flags = SEFLG_SWIEPH | SEFLG_HELCTR | SEFLG_TRUEPOS | SEFLG_NONUT | SEFLG_NOABERR | SEFLG_NOGDEFL;
            ASSERT_GE(swe_calc(f.state.time.jde, body, flags, xx, error), 0) << error;
            const double e = separation_arcsec(modulo_360(p.helio_longitudes[entry] * kRadToDeg),
                                               p.helio_latitudes[entry] * kRadToDeg, xx[0], xx[1]);
            std::printf("  %s heliocentric %-8s %5.2f\"\n", event.name, name, e);
            // Mercury moves about 4 degrees a day, so a light-time of 8 minutes left in the list
            // would show as roughly 80".
            EXPECT_LE(e, 3.0) << event.name << " " << name;
            EXPECT_NEAR(p.helio_distances[entry], xx[2], 1e-5) << event.name << " " << name;
        }
    }
}

// Random events over 1800-2200 at one latitude, in zone time at Greenwich meridian,
// anywhere in longitude.
std::vector<EventSpec> random_events(double latitude, int count, unsigned seed) {
    // A fixed seed repeats the same events on each run with one standard library; the
    // distributions may draw differently in another.
    std::mt19937 random(seed);
    // Days stop at 28 so that any month, February included, gives a valid date.
    std::uniform_int_distribution<int> year(1800, 2199), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::vector<EventSpec> events;
    // The draws stand in a braced list, which is evaluated from left to right, so the order in
    // which the generator is used is fixed.
    for (int i = 0; i < count; ++i)
        events.push_back({day(random), month(random), year(random), hour(random), minute(random), latitude,
                          longitude(random), "Z", 0.0});
    return events;
}

// The reference's house routine with the sidereal time model our mean sidereal time
// follows (IAU 1976) and Laskar's obliquity, as ours; its default sidereal time
// switches models at 1850 and 2050 with steps of 2". Restored to its defaults after.
struct ReferenceModels {
    ReferenceModels() { swe_set_astro_models(const_cast<char*>("0,2,2,0,0,0,0,1"), 0); }
    ~ReferenceModels() { swe_set_astro_models(const_cast<char*>("0,0,0,0,0,0,0,0"), 0); }
};

TEST(ChartAccuracy, AscendantAndMidheavenFromTheApparentSiderealTime) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    // The object needs a name to live until the end of the test; a temporary would restore the
    // default models at once. Its destructor also runs when an assertion leaves early.
    const ReferenceModels models;
    // The highest latitude stays just inside the polar circle, near 66.5 degrees, where the
    // ascendant can move very fast and magnifies small errors in sidereal time.
    for (double latitude : {0.0, 45.0, 60.0, 66.0}) {
        double worst = 0.0;
        for (const EventSpec& event : random_events(latitude, 150, 40)) {
            ChartFixture f;
            f.state.calculation_switches.planets = 0;
            calculate_chart(f.state, slot_of(event), 0, f.inputs);
            double cusps[13];
            double ascmc[10];
            // This routine takes Universal Time and works out its own sidereal time and obliquity,
            // so the chart's values are tested too, unlike in the first test.
            swe_houses(f.state.time.chart_julian_day, latitude, event.longitude, 'P', cusps, ascmc);
            const auto& h = f.state.houses;
            worst = std::fmax(worst, std::fabs(std::remainder(h.ascendant * kRadToDeg - ascmc[0], 360.0)) * 3600.0);
            worst = std::fmax(worst, std::fabs(std::remainder(h.midheaven * kRadToDeg - ascmc[1], 360.0)) * 3600.0);
        }
        std::printf("  latitude %4.1f: ascendant and midheaven within %.3f\"\n", latitude, worst);
        EXPECT_LE(worst, 1.5) << latitude;
    }
}

TEST(ChartAccuracy, MeanNodeCarriesTheNutationOfTheBodies) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    double worst = 0.0;
    for (const EventSpec& event : random_events(48.85, 200, 41)) {
        ChartFixture f;
        f.inputs.moon_node = 2;
        f.inputs.moon_peri = 0;
        f.state.calculation_switches.planets = 0;
        calculate_chart(f.state, slot_of(event), 0, f.inputs);
        const auto& p = f.state.position_lists;
        // Even with the planets switched off the node stands at entry 11, after the places of the
        // ten bodies. The glyph is checked before its longitude is used.
        ASSERT_EQ(p.geo_glyphs[11], glyph_text(glyph_moon_nodes[0]));
        double xx[6];
        char error[256] = "";
        ASSERT_GE(swe_calc(f.state.time.jde, SE_MEAN_NODE, SEFLG_SWIEPH, xx, error), 0) << error;
        worst = std::fmax(worst, std::fabs(std::remainder(p.geo_longitudes[11] * kRadToDeg - xx[0], 360.0)) * 3600.0);
        EXPECT_EQ(p.display_longitudes[11], p.geo_longitudes[11]);
    }
    std::printf("  mean node within %.3f\"\n", worst);
    // Nutation in longitude reaches about 17", so a node without it would break this limit.
    EXPECT_LE(worst, 1.0);
}

TEST(ChartAccuracy, SiderealLongitudesDoNotWobbleWithNutation) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    // Spica at 180 degrees, at two dates of opposite nutation (-16" and +16").
    for (const EventSpec& event : {EventSpec{1, 3, 1871, 12, 0, 0.0, 0.0}, EventSpec{15, 10, 1880, 12, 0, 0.0, 0.0}}) {
        ChartFixture tropical;
        calculate_chart(tropical.state, slot_of(event), 0, tropical.inputs);
        ChartFixture sidereal;
        sidereal.inputs.zodiac.current_zodiac = "Spica 180";
        sidereal.inputs.zodiac.sidereal_reference = "Spica";
        sidereal.inputs.zodiac.sidereal_reference_longitude = 180.0f;
        calculate_chart(sidereal.state, slot_of(event), 0, sidereal.inputs);
        // The dates are only useful while nutation is large; near zero, a wobbling zodiac would
        // pass unnoticed.
        EXPECT_GT(std::fabs(sidereal.state.nutation_longitude) * kRadToDeg * 3600.0, 15.0);

        // The reference's sidereal mode anchored on its own Spica (mean equinox of date,
        // no aberration) at 180 degrees at this instant.
        const double jde = sidereal.state.time.jde;
        // The star routine writes the full name back into this buffer, so it must be a writable
        // array.
        char star[64] = "Spica";
        char error[256] = "";
        double spica[6];
        ASSERT_GE(swe_fixstar2(star, jde, SEFLG_SWIEPH | SEFLG_NONUT | SEFLG_NOABERR | SEFLG_NOGDEFL, spica, error), 0)
            << error;
        // The offset is chosen to bring Spica to 180 at this instant: a star at 202 degrees gives
        // an offset of 22, and 202 - 22 = 180.
        swe_set_sid_mode(SE_SIDM_USER, jde, spica[0] - 180.0);
        for (const auto& [body, entry] : {std::pair{SE_SUN, 1}, std::pair{SE_MOON, 2}, std::pair{SE_MARS, 5}}) {
            double ref_sidereal[6];
            double ref_tropical[6];
            ASSERT_GE(swe_calc(jde, body, SEFLG_SWIEPH | SEFLG_NOGDEFL | SEFLG_SIDEREAL, ref_sidereal, error), 0);
            ASSERT_GE(swe_calc(jde, body, SEFLG_SWIEPH | SEFLG_NOGDEFL, ref_tropical, error), 0);
            const double ours = sidereal.state.position_lists.geo_longitudes[entry] * kRadToDeg;
            const double ours_tropical = tropical.state.position_lists.geo_longitudes[entry] * kRadToDeg;
            // Where the zodiac puts the body relative to the equinox, free of the
            // series' own error; the Sun's whole sidereal longitude too.
            const double shift = std::remainder((ours - ours_tropical) - (ref_sidereal[0] - ref_tropical[0]), 360.0);
            EXPECT_LE(std::fabs(shift) * 3600.0, 1.0) << event.year << " body " << body;
            if (body == SE_SUN) {
                EXPECT_LE(std::fabs(std::remainder(ours - ref_sidereal[0], 360.0)) * 3600.0, 1.0) << event.year;
            }
        }
    }
    // The sidereal mode is global, so the library's default is put back and later sidereal calls
    // do not inherit the Spica anchor.
    swe_set_sid_mode(SE_SIDM_FAGAN_BRADLEY, 0, 0);
}

TEST(ChartAccuracy, MoonAtUniversalTimesOf2020) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    double worst = 0.0;
    for (int month = 1; month <= 12; ++month) {
        ChartFixture f;
        f.state.calculation_switches.planets = 0;
        calculate_chart(f.state, slot_of({15, month, 2020, 6, 0, 51.5, 0.0}), 0, f.inputs);
        double xx[6];
        char error[256] = "";
        // The reference at the same Universal Time, with its own Delta T.
        ASSERT_GE(swe_calc_ut(f.state.time.chart_julian_day, SE_MOON, SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, error), 0);
        const auto& p = f.state.position_lists;
        worst = std::fmax(worst, separation_arcsec(modulo_360(p.geo_longitudes[2] * kRadToDeg),
                                                   p.geo_latitudes[2] * kRadToDeg, xx[0], xx[1]));
    }
    std::printf("  Moon in 2020 within %.2f\"\n", worst);
    EXPECT_LE(worst, 8.0);
}

#else

// A build without the library then reports a skipped test instead of silently having none.
TEST(ChartAccuracy, NeedsTheReferenceEphemeris) { GTEST_SKIP() << "Swiss Ephemeris not available"; }

#endif

}  // namespace
}  // namespace velmorak
