// The star band: where latitudes and stars stand, which stars are drawn and in which
// colour, the figure lines between them, and the great circles of the sky.

#include "display/star_band_fixture.h"

#include "core/houses.h"
#include "core/nutation.h"
#include "core/time_calendar.h"
#include "data/reference_databases.h"
#include "data/reference_fixtures.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <memory>

namespace velmorak::testing {
namespace {

using StarBand = StarBandFixture;

TEST(StarBandGeometry, LatitudesSpreadFromTheEclipticBetweenTheInnerAndOuterRadius) {
    const StarBandRadii r = StarBandFixture::radii();  // inner 180, outer 291
    const double e = 180.0 + 111.0 / 1.75;
    EXPECT_DOUBLE_EQ(r.ecliptic(), e);
    const struct {
        double latitude, radius;
    } cases[] = {
        {0.0, e},
        {0.36, 291.0},                        // +0.36 rad on the outer radius
        {-0.36, e - (291.0 - e)},             // a seventh of the width above the inner radius
        {-0.48, 180.0},                       // the inner radius itself
        {0.72, 291.0 + (291.0 - e)},          // nothing clips
    };
    for (const auto& c : cases) EXPECT_NEAR(r.at_latitude(c.latitude), c.radius, 1e-4) << c.latitude;
    EXPECT_NEAR(e - (291.0 - e), 180.0 + 111.0 / 7.0, 1e-9);
}

TEST(StarBandGeometry, BrighterStarsAreLargerAndTheSizeStaysFinite) {
    const struct {
        float magnitude;
        double radius;
    } cases[] = {
        {0.0f, 300.0 / 50.0}, {5.0f, 300.0 / 125.0}, {-1.46f, 6.0 / (1.0 - 0.3 * 1.46)},
        {-2.0f, 6.0 / 0.4},  // the divisor is held at 0.4 ...
        {-10.0f / 3.0f, 6.0 / 0.4}, {-8.0f, 6.0 / 0.4},  // ... where it would vanish or turn negative
    };
    for (const auto& c : cases) EXPECT_NEAR(star_symbol_radius(300.0f, c.magnitude), c.radius, 1e-4) << c.magnitude;
}

TEST(StarBandGeometry, HorizonPointsAreJoinedOnlyStrictlyWithin25DegreesInSinglePrecision) {
    const double bound = static_cast<float>(25.0 * kPi / 180.0);
    EXPECT_FALSE(band_curve_point_drawn(bound));
    EXPECT_FALSE(band_curve_point_drawn(-bound));
    // A double just below the bound that rounds to it in single precision.
    EXPECT_FALSE(band_curve_point_drawn(std::nextafter(bound, 0.0)));
    EXPECT_TRUE(band_curve_point_drawn(std::nextafter(static_cast<float>(bound), 0.0f)));
    EXPECT_TRUE(band_curve_point_drawn(0.2));
}

TEST(StarBandGeometry, TheConjunctionTakesTheVisualSetOfItsGroup) {
    const std::pair<const char*, const char*> cases[] = {{"1", "1"}, {"2", "1"}, {"3", "1"}, {"4", "4"}, {"5", "4"},
                                                         {"6", "4"}, {"7", "7"}, {"8", "7"}, {"9", "7"}};
    for (const auto& [chosen, used] : cases) EXPECT_EQ(conjunction_orb_set(chosen), used) << chosen;
}

TEST_F(StarBand, AStarStandsAtItsLongitudeAndLatitudeTurnedWithTheWheel) {
    put_star(2, 1, 61.0, 5.0, 0.0f);
    put_star(2, 2, 75.0, -3.0, 5.0f);
    const double rotation = 0.5;
    draw(rotation);
    const auto stars = symbols(kZodiacStars);
    ASSERT_EQ(stars.size(), 2u);
    const struct {
        double longitude, latitude, size;
    } expected[] = {{61.0, 5.0, 6.0}, {75.0, -3.0, 2.4}};
    for (std::size_t i = 0; i < 2; ++i) {
        const double r = radii().at_latitude(expected[i].latitude * kDegToRad);
        const double theta = expected[i].longitude * kDegToRad + rotation;
        EXPECT_NEAR(stars[i].x, 500.0 + r * std::cos(theta), 0.01);
        EXPECT_NEAR(stars[i].y, 400.0 - r * std::sin(theta), 0.01);
        EXPECT_NEAR(stars[i].size, expected[i].size, 0.01);
    }
}

TEST_F(StarBand, ZodiacStarsAlwaysShowOthersOnlyBrighterThanTheLimitAndOnlyTheFirst150) {
    // (The chart fixture's bodies stand at whole tens of degrees.)
    put_star(3, 1, 71.0, 1.0, 6.0f, 1.0f);     // a zodiac star fainter than the limit: drawn
    put_star(3, 2, 73.0, 1.0, 4.0f, 0.0f);     // at the limit: not drawn
    put_star(3, 3, 75.0, 1.0, 3.99f, 0.0f);    // brighter: drawn
    put_star(3, 151, 77.0, 1.0, 1.0f, 1.0f);   // beyond slot 150: never
    chart_sources.catalogue.star_catalogue(3, 4, kStarMagnitude) = 1.0f;  // an empty slot
    draw();
    const auto stars = symbols(kZodiacStars);
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_NEAR(stars[0].size, 300.0 / 50.0 / (1.0 + 0.3 * 6.0), 0.01);
    EXPECT_NEAR(stars[1].size, 300.0 / 50.0 / (1.0 + 0.3 * 3.99), 0.01);
}

TEST_F(StarBand, OphiuchusAndTheOtherStarsJoinByTheirTwoSwitches) {
    put_star(1, 1, 11.0, 1.0, 1.0f);
    put_star(13, 1, 251.0, 1.0, 1.0f, 0.0f);
    put_star(14, 1, 101.0, 1.0, 1.0f, 0.0f);
    const struct {
        bool ophiuchus, non_zodiac;
        std::size_t stars;
    } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 3}, {true, true, 3}};
    for (const auto& c : cases) {
        chart.clear();
        chart_sources.star_band.ophiuchus = c.ophiuchus;
        chart_sources.star_band.non_zodiac = c.non_zodiac;
        draw();
        EXPECT_EQ(symbols(kZodiacStars).size(), c.stars) << c.ophiuchus << c.non_zodiac;
    }
}

TEST_F(StarBand, StarsTakeTheirSignsColourOrTheMegaColour) {
    put_star(1, 1, 11.0, 1.0, 1.0f);
    put_star(14, 1, 101.0, 1.0, 1.0f, 0.0f);
    put_star(12, 1, 341.0, 1.0, 1.0f);
    chart_sources.catalogue.star_catalogue(12, 1, kStarAbsoluteMagnitude) = -2.0f;
    chart_sources.star_band.non_zodiac = true;
    chart_sources.star_band.stars_as_glyphs = true;
    chart_sources.star_band.mega_colours = true;
    draw();
    EXPECT_EQ(symbols(field("aries_g")).size(), 1u);
    EXPECT_EQ(symbols(kZodiacStars).size(), 1u) << "the other stars keep the zodiac stars' colour";
    EXPECT_EQ(symbols(kMegaStars).size(), 1u);
}

TEST_F(StarBand, TheFirstBodyWithinTheOrbColoursAStarOnlyInTheGeocentricViews) {
    // Sun at 101, Moon at 100: both within two degrees of the star at 100.
    set_geo({101, 100, 30, 40, 50, 60, 70, 80, 90, 120});
    put_star(14, 1, 100.0, 0.0, 1.0f, 0.0f);
    StarBandSettings& s = chart_sources.star_band;
    s.non_zodiac = true;
    s.conjunction_stars = true;
    s.conjunction_orb_set = "9";  // read as set 7: two degrees; set 9 itself would give none
    for (int k = 1; k <= 6; ++k) s.orbs.orb_5_mag_degs[static_cast<std::size_t>(k)] = 2.0;
    s.stars_as_planets = true;
    draw();
    EXPECT_EQ(symbols(field("sun")).size(), 1u) << "the Sun comes before the Moon in the list";

    chart.clear();
    s.stars_as_planets = false;
    draw();
    EXPECT_EQ(symbols(kConjunctStars).size(), 1u);

    chart.clear();
    s.conjunction_orb_type = "Longitude and latitude";
    calculation.position_lists.geo_latitudes[1] = 3.0 * kDegToRad;  // the Sun out of reach, the Moon not
    calculation.position_lists.geo_latitudes[2] = 0.0;
    s.stars_as_planets = true;
    draw();
    EXPECT_EQ(symbols(field("moon")).size(), 1u);

    for (const char* view : {"Heliocentric", "Lemnicentric"}) {
        chart.clear();
        display.world_view = view;
        draw();
        EXPECT_EQ(symbols(kZodiacStars).size(), 1u) << view;
    }
}

TEST_F(StarBand, WithoutTheConjunctionOptionOnlyAnExactCoincidenceColoursAStar) {
    set_geo({100, 20, 30, 40, 50, 60, 70, 80, 90, 120});
    put_star(14, 1, 100.0, 0.0, 1.0f, 0.0f);
    put_star(14, 2, 100.3, 0.0, 1.0f, 0.0f);
    chart_sources.star_band.non_zodiac = true;
    // The star at the Sun's longitude as the band computes it.
    const StarPlace place = catalogue_star_place(calculation, chart_sources.catalogue.star_coordinates(14, 1, 1),
                                                 chart_sources.catalogue.star_coordinates(14, 1, 2), 0.0, 0.0, true);
    calculation.position_lists.geo_longitudes[1] = place.longitude;
    draw();
    EXPECT_EQ(symbols(kConjunctStars).size(), 1u);
    EXPECT_EQ(symbols(kZodiacStars).size(), 1u);
}

TEST_F(StarBand, FigureLinesJoinStarsMoreThanThreeHundredthsApartEndingShortOfThem) {
    const double u = 3.0;  // R / 100
    put_star(2, 1, 61.0, 2.0, 1.0f);
    put_star(2, 2, 65.0, 2.0, 2.0f);
    put_star(2, 3, 62.7, 2.0, 2.0f);  // about 2.5 u from the first star
    put_star(14, 5, 57.0, -1.0, 5.0f, 0.0f, 4711.0f);  // too faint to be drawn, but a target
    StarCatalogue& c = chart_sources.catalogue;
    c.star_catalogue(2, 1, kStarLineTo) = 2.0f;
    c.star_catalogue(2, 1, kStarLineTo2) = 3.0f;
    c.star_catalogue(2, 1, kStarLineToHd) = 4711.0f;
    c.star_catalogue(2, 2, kStarLineTo) = 9.0f;     // an empty slot: no line
    c.star_catalogue(2, 3, kStarLineTo) = 900.0f;   // no such slot: no line
    chart_sources.star_band.non_zodiac = true;
    chart_sources.star_band.constellation_figures = true;
    draw();
    auto at = [](double longitude, double latitude) {
        const double r = radii().at_latitude(latitude * kDegToRad);
        return BandPoint{500.0 + r * std::cos(longitude * kDegToRad), 400.0 - r * std::sin(longitude * kDegToRad), 0};
    };
    const BandPoint star = at(61.0, 2.0);
    const BandPoint targets[] = {at(65.0, 2.0), at(57.0, -1.0)};
    // Three symbols of ten lines each in the group's colour, and the figure's lines.
    std::vector<RecordedCall> joins;
    for (const RecordedCall& line : lines_of(kZodiacStars)) {
        if (std::hypot(line.args[0] - line.args[2], line.args[1] - line.args[3]) > 2.0 * u) joins.push_back(line);
    }
    EXPECT_EQ(lines_of(kZodiacStars).size(), 32u);
    ASSERT_EQ(joins.size(), 2u) << "to the second star and to the target of its HD number";
    for (std::size_t i = 0; i < 2; ++i) {
        const RecordedCall& line = joins[i];
        EXPECT_NEAR(std::hypot(line.args[0] - star.x, line.args[1] - star.y), 1.5 * u, 0.01);
        EXPECT_NEAR(std::hypot(line.args[2] - targets[i].x, line.args[3] - targets[i].y), 1.5 * u, 0.01);
    }

    chart.clear();
    chart_sources.star_band.constellation_figures = false;
    draw();
    EXPECT_EQ(lines_of(kZodiacStars).size(), 30u);
}

TEST_F(StarBand, EquatorHorizonAndMeridianOnlyInTheGeocentricViewTheEclipticInEvery) {
    StarBandSettings& s = chart_sources.star_band;
    s.display_ecliptic = s.display_equator = s.display_horizon = s.display_meridian = true;
    calculation.chart.place_latitude = 48.0 * kDegToRad;
    calculation.time.local_sidereal_time = 6.0;
    calculation.obliquity = 23.44 * kDegToRad;
    calculation.sin_obliquity = std::sin(calculation.obliquity);
    calculation.cos_obliquity = std::cos(calculation.obliquity);
    for (const char* view : {"Geocentric", "Tychonic", "Heliocentric", "Lemnicentric"}) {
        chart.clear();
        display.world_view = view;
        draw();
        const bool geocentric = std::string(view) == "Geocentric";
        int ecliptic = 0;
        for (const RecordedCall& circle : chart.of("circle")) ecliptic += circle.colour == kEcliptic;
        EXPECT_EQ(ecliptic, 1) << view;
        EXPECT_EQ(lines_of(kEquator).size(), geocentric ? 720u : 0u) << view;
        EXPECT_EQ(lines_of(kHorizon).empty(), !geocentric) << view;
        EXPECT_EQ(lines_of(kMeridian).empty(), !geocentric) << view;
    }
}

// Where a curve of the band crosses the ecliptic circle: the longitudes (degrees,
// rotation taken off) at which its segments pass the ecliptic radius.
std::vector<double> ecliptic_crossings(const std::vector<RecordedCall>& lines, double ecliptic_radius) {
    std::vector<double> found;
    for (const RecordedCall& line : lines) {
        const double r1 = std::hypot(line.args[0] - 500.0, line.args[1] - 400.0);
        const double r2 = std::hypot(line.args[2] - 500.0, line.args[3] - 400.0);
        if ((r1 - ecliptic_radius) * (r2 - ecliptic_radius) > 0.0) continue;
        const double t = (ecliptic_radius - r1) / (r2 - r1);
        const double x = line.args[0] + t * (line.args[2] - line.args[0]) - 500.0;
        const double y = 400.0 - (line.args[1] + t * (line.args[3] - line.args[1]));
        found.push_back(std::fmod(std::atan2(y, x) * kRadToDeg + 360.0, 360.0));
    }
    return found;
}

double nearest_difference(const std::vector<double>& crossings, double longitude) {
    double best = 360.0;
    for (double c : crossings) best = std::min(best, std::fabs(std::remainder(c - longitude * kRadToDeg, 360.0)));
    return best;
}

TEST_F(StarBand, TheHorizonCrossesTheEclipticAtTheAscendantAndTheMeridianAtTheMidheaven) {
    // An instant of 1990 at latitude 48 N with its nutation and true obliquity, and
    // the houses of its sidereal time.
    set_time_arguments(calculation.time, 2447892.5);
    calculate_nutation(calculation, calculation.time.time_te[0]);
    calculation.chart.place_latitude = 48.0 * kDegToRad;
    StarBandSettings& s = chart_sources.star_band;
    s.display_horizon = s.display_meridian = true;
    s.actual_position = false;  // with the aberration of a Sun at 280 degrees
    set_geo({280, 20, 30, 40, 50, 60, 70, 80, 90, 120});
    for (const double sidereal_time : {3.5, 11.0, 19.25}) {
        chart.clear();
        calculation.time.local_sidereal_time = sidereal_time;
        calculate_houses(calculation, sidereal_time, 48.0, HouseOptions{}, "");
        draw();
        const double e = radii().ecliptic();
        const auto horizon = ecliptic_crossings(lines_of(kHorizon), e);
        const auto meridian = ecliptic_crossings(lines_of(kMeridian), e);
        const Houses& h = calculation.houses;
        EXPECT_LT(nearest_difference(horizon, h.ascendant), 0.02) << sidereal_time;
        EXPECT_LT(nearest_difference(horizon, h.ascendant + kPi), 0.02) << sidereal_time;
        EXPECT_LT(nearest_difference(meridian, h.midheaven), 0.02) << sidereal_time;
        EXPECT_LT(nearest_difference(meridian, h.midheaven + kPi), 0.02) << sidereal_time;
    }
}

TEST_F(StarBand, SignLinesReachTheOuterCircleOnlyWithItsScaleAndBodiesStandAsCircles) {
    chart_sources.lines = true;
    StarBandSettings& s = chart_sources.star_band;
    auto sign_line_ends = [&] {
        std::vector<double> ends;
        for (const RecordedCall& line : chart.of("line")) {
            const double r1 = std::hypot(line.args[0] - 500.0, line.args[1] - 400.0);
            const double r2 = std::hypot(line.args[2] - 500.0, line.args[3] - 400.0);
            if (std::fabs(r1 - 180.0) < 0.01 && r2 > 190.0) ends.push_back(r2);
        }
        return ends;
    };
    draw();
    const auto short_lines = sign_line_ends();
    ASSERT_EQ(short_lines.size(), 12u);
    EXPECT_NEAR(short_lines[0], 180.0 + 111.0 / 5.0, 0.01);

    chart.clear();
    s.outer_circle = true;
    draw();
    const auto long_lines = sign_line_ends();
    ASSERT_EQ(long_lines.size(), 12u);
    EXPECT_NEAR(long_lines[0], 291.0, 0.01);

    // In colour without constellation lines the signs show by their backgrounds only.
    chart.clear();
    chart_sources.lines = false;
    draw();
    EXPECT_TRUE(sign_line_ends().empty());

    // Bodies: circles of R / 90 for the classes of bodies, in the heliocentric view the
    // Earth among them, in the lemnicentric view none.
    s.planets = true;
    set_helio({10, 20, 30, 40, 50, 60, 70, 80, 90});
    const struct {
        const char* view;
        std::size_t circles;
    } views[] = {{"Geocentric", 10}, {"Heliocentric", 9}, {"Lemnicentric", 0}};
    for (const auto& v : views) {
        chart.clear();
        display.world_view = v.view;
        draw();
        std::size_t small = 0;
        for (const RecordedCall& circle : chart.of("circle")) small += std::fabs(circle.args[2] - 300.0 / 90.0) < 1e-3;
        EXPECT_EQ(small, v.circles) << v.view;
    }
}

// The delivered star catalogue, loaded once for the tests that draw real figures.
const StarCatalogue* delivered_catalogue() {
    static std::unique_ptr<StarCatalogue> catalogue = []() -> std::unique_ptr<StarCatalogue> {
        if (!test_data_has("stars.mdb") || !test_data_has("option.mdb")) return nullptr;
        RecordingMessages messages;
        ReferenceDatabases databases;
        open_stars_database(databases, messages, test_data_folder());
        auto options = db::Database::open(test_data_folder() + "/option.mdb");
        auto chart_options = options->open_table("options");
        auto c = std::make_unique<StarCatalogue>();
        load_star_catalogue(*c, *databases.stars_recordset, *chart_options, messages);
        return c;
    }();
    return catalogue.get();
}

// At the wheels' own proportions the stars of the Hyades stand within 3 u of each
// other and show no lines; a band five times as wide spreads them apart.
TEST_F(StarBand, TheHyadesAreFourLinesEndingShortOfTheirStars) {
    VELMORAK_NEED_TEST_DATA("stars.mdb");
    const StarCatalogue* catalogue = delivered_catalogue();
    ASSERT_NE(catalogue, nullptr);
    chart_sources.catalogue = *catalogue;
    chart_sources.star_band.constellation_figures = true;
    // Aldebaran, theta 2, gamma, delta 1 and epsilon Tauri by their HD numbers.
    const float hd[] = {29139, 28319, 27371, 27697, 28305};
    std::vector<BandPoint> stars;
    for (const float h : hd) {
        for (int s = 1; s <= 150; ++s) {
            if (catalogue->star_catalogue(2, s, kStarHdNumber) != h) continue;
            const StarPlace p = catalogue_star_place(calculation, catalogue->star_coordinates(2, s, 1),
                                                     catalogue->star_coordinates(2, s, 2),
                                                     catalogue->star_catalogue(2, s, kStarPmRa),
                                                     catalogue->star_catalogue(2, s, kStarPmDec), true);
            const double r = StarBandRadii{300.0f, 180.0f, 1500.0f}.at_latitude(p.latitude);
            stars.push_back({500.0 + r * std::cos(p.longitude), 400.0 - r * std::sin(p.longitude), 0.0});
        }
    }
    ASSERT_EQ(stars.size(), 5u);
    draw_star_background(context, 500, 400, 300, 180, 1500, 0.0);
    // A figure line of the Taurus stars' colour from 1.5 u short of one star to 1.5 u
    // short of the next.
    auto joined = [&](const BandPoint& a, const BandPoint& b) {
        int found = 0;
        for (const RecordedCall& line : lines_of(kZodiacStars)) {
            for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
                found += std::fabs(std::hypot(line.args[0] - p.x, line.args[1] - p.y) - 4.5) < 0.01 &&
                         std::fabs(std::hypot(line.args[2] - q.x, line.args[3] - q.y) - 4.5) < 0.01;
            }
        }
        return found;
    };
    for (std::size_t i = 0; i + 1 < stars.size(); ++i) EXPECT_EQ(joined(stars[i], stars[i + 1]), 1) << i;
    EXPECT_EQ(joined(stars[0], stars[4]), 0) << "the V is open";
}

}  // namespace
}  // namespace velmorak::testing
