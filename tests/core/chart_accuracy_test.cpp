// Whole charts of three real events against the reference ephemeris: the positions at
// the chart's own Julian Ephemeris Day (Delta T cancels), apparent and with nutation
// on both sides, and the houses from the chart's own sidereal time and obliquity.

#include "chart_fixture.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

using testing::ChartFixture;
using testing::EventSpec;
using testing::slot_of;

// The tabulated tables from the test data folder, read once for the whole program.
TabulatedTables* test_tables() {
    static std::unique_ptr<TabulatedTables> tables = []() -> std::unique_ptr<TabulatedTables> {
        const char* folder = std::getenv("VELMORAK_TEST_DATA");
        if (folder == nullptr) return nullptr;
        const std::filesystem::path outer = std::filesystem::path(folder) / "outer3.mdb";
        const std::filesystem::path asteroid = std::filesystem::path(folder) / "asteroid.mdb";
        if (!std::filesystem::exists(outer) || !std::filesystem::exists(asteroid)) return nullptr;
        auto t = std::make_unique<TabulatedTables>();
        auto outer_db = db::Database::open(outer.string());
        auto planets = outer_db->open_table("planets");
        planets->set_index("day_number");
        t->planets = load_tabulated_table(*planets, TabulatedTableKind::Planets);
        auto asteroid_db = db::Database::open(asteroid.string());
        auto asteroids = asteroid_db->open_table("asteroids");
        asteroids->set_index("day_number");
        t->asteroids = load_tabulated_table(*asteroids, TabulatedTableKind::Asteroids);
        auto chiron = asteroid_db->open_table("chiron");
        chiron->set_index("day_number");
        t->chiron = load_tabulated_table(*chiron, TabulatedTableKind::Chiron);
        return t;
    }();
    return tables.get();
}

double separation_arcsec(double lon1_deg, double lat1_deg, double lon2_deg, double lat2_deg) {
    const double dlon = std::remainder(lon1_deg - lon2_deg, 360.0) * std::cos(lat1_deg * kDegToRad);
    const double dlat = lat1_deg - lat2_deg;
    return std::sqrt(dlon * dlon + dlat * dlat) * 3600.0;
}

struct Event {
    const char* name;
    EventSpec spec;
};

const Event kEvents[] = {
    {"London 1987", {14, 3, 1987, 9, 40, 51.5, -0.1167, "Z", 0.0}},
    {"Sydney 2003", {8, 11, 2003, 18, 15, -33.8667, 151.2, "Z", 150.0, 1.0}},
    {"Paris 1871", {21, 5, 1871, 14, 0, 48.85, 2.35, "L"}},
};

struct Reference {
    const char* name;
    int body;
    GlyphCode glyph;
    double limit;  // arcseconds
    bool tabulated;
};

const Reference kReferences[] = {
    {"Sun", SE_SUN, 161, 5, false},         {"Moon", SE_MOON, 162, 15, false},
    {"Mercury", SE_MERCURY, 163, 5, false}, {"Venus", SE_VENUS, 164, 5, false},
    {"Mars", SE_MARS, 165, 5, false},       {"Jupiter", SE_JUPITER, 166, 5, false},
    {"Saturn", SE_SATURN, 167, 5, false},   {"Uranus", SE_URANUS, 168, 5, true},
    {"Neptune", SE_NEPTUNE, 169, 5, true},  {"Pluto", SE_PLUTO, 170, 5, true},
    {"Chiron", SE_CHIRON, 172, 5, true},    {"Juno", SE_JUNO, 229, 5, true},
    {"Vesta", SE_VESTA, 228, 5, true},      {"Ceres", SE_CERES, 226, 5, true},
    {"Pallas", SE_PALLAS, 227, 5, true},
};

TEST(ChartAccuracy, ThreeEventsAgainstTheReferenceEphemeris) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    TabulatedTables* tables = test_tables();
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
            if (ref.tabulated && tables == nullptr) continue;
            std::int16_t entry = 0;
            find_body_index(f.state, "Geocentric", glyph_text(ref.glyph), entry);
            ASSERT_NE(entry, 0) << event.name << " " << ref.name;
            double xx[6];
            char error[256] = "";
            const int got = swe_calc(jde, ref.body, SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, error);
            ASSERT_GE(got, 0) << error;
            ASSERT_EQ(got & SEFLG_SWIEPH, SEFLG_SWIEPH) << "reference data files missing: " << error;
            const double e = separation_arcsec(modulo_360(p.geo_longitudes[entry] * kRadToDeg),
                                               p.geo_latitudes[entry] * kRadToDeg, xx[0], xx[1]);
            std::printf("  %-8s %6.2f\"\n", ref.name, e);
            EXPECT_LE(e, ref.limit) << event.name << " " << ref.name;
            EXPECT_EQ(p.display_longitudes[entry], p.geo_longitudes[entry]);
        }

        // Houses from the chart's own sidereal time and true obliquity.
        const double armc = modulo_360(f.state.time.local_sidereal_time * 15.0);
        const double eps = f.state.obliquity * kRadToDeg;
        for (const auto& [system, code] : {std::pair{"Placidus", 'P'}, std::pair{"Koch", 'K'},
                                           std::pair{"Regiomontanus", 'R'}, std::pair{"Campanus", 'C'}}) {
            f.inputs.house_options.house_system = system;
            calculate_chart(f.state, slot_of(event.spec), 0, f.inputs);
            double cusps[13];
            double ascmc[10];
            swe_houses_armc(armc, event.spec.latitude, eps, code, cusps, ascmc);
            const auto& h = f.state.houses;
            ASSERT_EQ(h.houses_in_use, system) << event.name;
            double worst = std::fabs(std::remainder(h.ascendant * kRadToDeg - ascmc[0], 360.0));
            worst = std::fmax(worst, std::fabs(std::remainder(h.midheaven * kRadToDeg - ascmc[1], 360.0)));
            for (int k = 1; k <= 12; ++k) {
                worst = std::fmax(worst, std::fabs(std::remainder(h.house_cusps[k] * kRadToDeg - cusps[k], 360.0)));
            }
            std::printf("  houses %-13s %.6f deg\n", system, worst);
            EXPECT_LE(worst, 0.001) << event.name << " " << system;
        }
    }
    swe_close();
}

TEST(ChartAccuracy, ExtraPointOnlyWhenChironsTableServesTheInstant) {
    TabulatedTables* tables = test_tables();
    if (tables == nullptr) GTEST_SKIP() << "outer3.mdb and asteroid.mdb not in VELMORAK_TEST_DATA";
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
    ASSERT_EQ(chiron, 11);
    ASSERT_EQ(extra, p.geo_count);
    const double midpoint = p.geo_longitudes[7] + signed_difference_rad(p.geo_longitudes[8], p.geo_longitudes[7]) / 2;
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

#else

TEST(ChartAccuracy, NeedsTheReferenceEphemeris) { GTEST_SKIP() << "Swiss Ephemeris not available"; }

#endif

}  // namespace
}  // namespace velmorak
