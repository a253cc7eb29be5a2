// The star band against the reference ephemeris: catalogue stars at their apparent
// places of date over a thousand years either side of J2000, and the solar eclipse
// points of the VAV charts at the Sun's place of greatest eclipse.

#include "display/chart_fixture.h"
#include "display/star_background.h"
#include "display/vav_charts.h"

#include "core/chart_pipeline.h"
#include "core/star_position.h"
#include "data/star_choice.h"

#include <algorithm>
#include <span>
#include "data/reference_databases.h"
#include "data/reference_fixtures.h"
#include "platform/db/recordset.h"

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

namespace velmorak::testing {
namespace {

#ifdef VELMORAK_HAVE_SWE

// The positions of an instant as the chart calculation gives them: the Sun, the
// Moon's longitude, the time values and nutation, in the tropical zodiac.
void positions_at(CalculationState& state, double jd) {
    // A reference, so that the switches are set in the state itself. They must be in place before
    // calculate_positions runs, as they tell it what to work out; -1 stands for on and 0 for off.
    CalculationSwitches& s = state.calculation_switches;
    s.planets = 0;
    s.sun = s.moon_longitude = -1;
    s.moon_latitude = s.moon_distance = s.moon_node = 0;
    s.series_level = 1;
    ChartInputs inputs;
    calculate_positions(state, jd, inputs);
}

double separation_arcsec(double lon1, double lat1, double lon2, double lat2) {
    const double dl = std::remainder(lon1 - lon2, 360.0) * std::cos(lat1 * kDegToRad);
    return std::hypot(dl, lat1 - lat2) * 3600.0;
}

// Finds each star in the catalogue by its HD number, then compares its place with the library's at
// 17 instants, 125 years apart. The worst distance is only reported; the limit is checked for each
// instant.
TEST(StarAccuracy, FourBrightZodiacStarsWithinTenArcsecondsFromAD1000To3000) {
    VELMORAK_NEED_TEST_DATA("stars.mdb");
    VELMORAK_NEED_TEST_DATA("option.mdb");
    RecordingMessages messages;
    ReferenceDatabases databases;
    open_stars_database(databases, messages, test_data_folder());
    auto options = db::Database::open(test_data_folder() + "/option.mdb");
    auto chart_options = options->open_table("options");
    StarCatalogue catalogue;
    load_star_catalogue(catalogue, *databases.stars_recordset, *chart_options, messages);
    // The path must be set before the first star is asked for, since the library looks for its
    // star and ephemeris files there.
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));

    const struct {
        const char* name;
        float hd;
    } stars[] = {{"Aldebaran", 29139}, {"Regulus", 87901}, {"Spica", 116658}, {"Antares", 148478}};
    double worst = 0.0;
    for (const auto& star : stars) {
        int group = 0, slot = 0;
        // Groups and slots count from 1, so group 0 means not found. The break below leaves only
        // the inner loop; the test of group in this condition ends the outer one.
        for (int g = 1; g <= 12 && group == 0; ++g) {
            for (int s = 1; s <= kStarsPerGroup; ++s) {
                // Comparing floats for equality is exact here: a float holds every whole number up
                // to 16777216, and the largest HD number sought is 148478.
                if (catalogue.star_catalogue(g, s, kStarHdNumber) == star.hd) {
                    group = g;
                    slot = s;
                    break;
                }
            }
        }
        ASSERT_NE(group, 0) << star.name;
        for (int year = 1000; year <= 3000; year += 125) {
            // The Gregorian calendar is used for all years, also those before 1582, so the steps
            // stay even and 1 June keeps its place in the seasons.
            const double jd = swe_julday(year, 6, 1, 0.0, SE_GREG_CAL);
            CalculationState state;
            // Must run before the star's place is taken: catalogue_star_place is not given the
            // date and knows the instant only through the state.
            positions_at(state, jd);
            const StarPlace place = catalogue_star_place(
                state, catalogue.star_coordinates(group, slot, 1), catalogue.star_coordinates(group, slot, 2),
                catalogue.star_catalogue(group, slot, kStarPmRa), catalogue.star_catalogue(group, slot, kStarPmDec),
                false);
            // The library writes the star's full name back into this buffer, so each call gets a
            // fresh, writable copy instead of the constant name.
            char name[64];
            std::snprintf(name, sizeof name, "%s", star.name);
            double xx[6] = {};
            char error[256] = "";
            ASSERT_GE(swe_fixstar2_ut(name, jd, SEFLG_SWIEPH, xx, error), 0) << error;
            // The program's places are in radians and the library's in degrees, with longitude in
            // xx[0] and latitude in xx[1]; only ours are converted.
            const double d = separation_arcsec(place.longitude * kRadToDeg, place.latitude * kRadToDeg, xx[0], xx[1]);
            worst = std::max(worst, d);
            EXPECT_LT(d, 10.0) << star.name << " " << year;
        }
    }
    RecordProperty("worst_arcsec", std::to_string(worst));
    std::printf("star places: worst %.2f arcseconds\n", worst);
    swe_close();
}

// The one star position of the charts, listings and analysis pages: twenty bright
// stars of small parallax at forty instants from 1700 to 2100, apparent and true
// places of the true equinox of date and the mean places the star positions listing
// stores (light deflection left out, which the program
// does not apply), within 3" from 1900 and 6" before.
TEST(StarAccuracy, TwentyBrightStarsApparentAndTrueFrom1700To2100) {
    VELMORAK_NEED_TEST_DATA("stars.mdb");
    RecordingMessages messages;
    ReferenceDatabases databases;
    open_stars_database(databases, messages, test_data_folder());
    // The entries are matched with the HD numbers by row: an index found in hd is used in entries.
    // Both lists must therefore hold the same rows in the same order.
    const std::vector<StarEntry> entries = read_star_entries(*databases.stars_recordset);
    std::vector<double> hd;
    const std::vector<std::string> hd_field{"hd_number"};
    databases.stars_recordset->read_all("star", hd_field, [&](std::span<const db::Value> v) {
        // A row without an HD number still adds an element, 0, which no star sought here has.
        // Skipping it would shift all later rows against entries.
        hd.push_back(v[0].is_null() ? 0.0 : v[0].as_double());
    });
    ASSERT_EQ(hd.size(), entries.size());
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    const struct {
        const char* name;
        double hd;
    } stars[] = {{"Aldebaran", 29139},  {"Regulus", 87901},   {"Spica", 116658},    {"Antares", 148478},
                 {"Betelgeuse", 39801}, {"Rigel", 34085},     {"Arcturus", 124897}, {"Vega", 172167},
                 {"Capella", 34029},    {"Pollux", 62509},    {"Deneb", 197345},    {"Altair", 187642},
                 {"Fomalhaut", 216956}, {"Canopus", 45348},   {"Achernar", 10144},  {"Hamal", 12929},
                 {"Alcyone", 23630},    {"Bellatrix", 35468},    {"Algol", 19356},     {"Denebola", 102647}};
    double worst_before = 0.0, worst_after = 0.0;
    for (const auto& star : stars) {
        const auto found = std::find(hd.begin(), hd.end(), star.hd);
        ASSERT_NE(found, hd.end()) << star.name;
        const StarEntry& entry = entries[static_cast<std::size_t>(found - hd.begin())];
        // Checked first because the next line dereferences the entry's values.
        ASSERT_TRUE(entry.has_position()) << star.name;
        const StarJ2000 j2000{*entry.right_ascension, *entry.declination, *entry.pm_ra, *entry.pm_dec};
        for (int k = 0; k < 40; ++k) {
            // Forty instants span 39 steps of about 10.26 years, so k = 0 gives 1700 and k = 39
            // gives 2100. The stricter limit starts at k = 20, about 1905.1; k = 19 is still near
            // 1894.9.
            const double year = 1700.0 + k * 400.0 / 39.0;
            // Month, day and hour change with k so that the instants fall all round the year,
            // where aberration differs. For k = 1 this gives 8 June 1710, 1:30. Days stop at 28,
            // so every date exists in every month.
            const double jd = swe_julday(static_cast<int>(year), 1 + (k * 5) % 12, 1 + (k * 7) % 28, (k % 24) + 0.5,
                                         SE_GREG_CAL);
            CalculationState state;
            positions_at(state, jd);
            // Apparent, true (no aberration), and the mean place the star positions
            // listing stores (no nutation either).
            for (const int kind : {0, 1, 2}) {
                // True for kinds 1 and 2, since both leave out aberration; kind 2 also leaves out
                // nutation and so has a function of its own.
                const bool actual = kind != 0;
                const EclipticPlace ours = kind == 2 ? star_mean_place_of_date(state, j2000)
                                                     : star_position_at_event(state, j2000, actual);
                char name[64];
                std::snprintf(name, sizeof name, "%s", star.name);
                double xx[6] = {};
                char error[256] = "";
                // The flags must leave out the same effects as our place of that kind. Otherwise
                // aberration alone, up to about 20 arcseconds, would break the limit.
                const int flags = SEFLG_SWIEPH | SEFLG_NOGDEFL | (actual ? SEFLG_NOABERR : 0) |
                                  (kind == 2 ? SEFLG_NONUT : 0);
                ASSERT_GE(swe_fixstar2_ut(name, jd, flags, xx, error), 0) << error;
                const double d =
                    separation_arcsec(ours.longitude * kRadToDeg, ours.latitude * kRadToDeg, xx[0], xx[1]);
                const double limit = year >= 1900.0 ? 3.0 : 6.0;
                (year >= 1900.0 ? worst_after : worst_before) =
                    std::max(year >= 1900.0 ? worst_after : worst_before, d);
                EXPECT_LT(d, limit) << star.name << " " << year << " kind " << kind;
            }
        }
    }
    std::printf("star positions: worst %.2f\" before 1900, %.2f\" from 1900\n", worst_before, worst_after);
    // Ends the library's session and closes its files, which is why each test sets the path again
    // at its start.
    swe_close();
}

using EclipseAccuracy = ChartFixture;

TEST_F(EclipseAccuracy, SolarEclipsePointsWithinTwoHundredthsOfADegreeOfTheSun) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    // The callback lets the eclipse search recalculate the positions at any instant it tries. It
    // writes them into the fixture's own calculation state.
    VavContext vav{context, [this](double jd) { positions_at(calculation, jd); }, {}};
    double worst = 0.0;
    for (const double year : {1601.3, 1879.2, 1950.8, 1999.9, 2024.6}) {
        // Turns the fraction of the year into a month: 1879.2 gives 0.2 * 12 = 2.4, cut to 2, plus
        // 1, so 15 March 1879 at noon. A fraction below 1 cannot go past month 12.
        const double event = swe_julday(static_cast<int>(year), static_cast<int>((year - std::floor(year)) * 12) + 1,
                                        15, 12.0, SE_GREG_CAL);
        const VavEclipses ours = vav_eclipse_points(vav, event);
        double tret[10] = {};
        char error[256] = "";
        // The 0 accepts every type of solar eclipse and the 1 searches backwards, so the reference
        // is the last eclipse before the event. tret[0] receives the instant of its maximum.
        ASSERT_GT(swe_sol_eclipse_when_glob(event, SEFLG_SWIEPH, 0, tret, 1, error), 0) << error;
        double sun[6] = {};
        ASSERT_GE(swe_calc_ut(tret[0], SE_SUN, SEFLG_SWIEPH, sun, error), 0) << error;
        // The remainder keeps the difference small when the two longitudes lie on either side of 0
        // degrees.
        const double d = std::fabs(std::remainder(ours.solar_point * kRadToDeg - sun[0], 360.0));
        worst = std::max(worst, d);
        EXPECT_LT(d, 0.02) << year;
        // The limit of 0.02 days is about 29 minutes. Solar eclipses are weeks or months apart, so
        // a neighbouring one cannot pass.
        EXPECT_LT(std::fabs(ours.solar_jd - tret[0]), 0.02) << "the same eclipse, " << year;
    }
    std::printf("solar eclipse points: worst %.4f degrees\n", worst);
    swe_close();
}

#endif

}  // namespace
}  // namespace velmorak::testing
