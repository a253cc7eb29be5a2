// The star analysis pages: the title, the conjunction page's two columns (a star on a
// body in longitude, a star north of it in longitude and latitude, across 0 degrees),
// "Too many hits" on the last line of a full column, the meridian offset, what the
// horizon page's Horizon and Meridian columns list, and a page whose groups are "None".

#include "display/star_analysis.h"

#include "common/slot_columns.h"
#include "core/angle_text.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/series_time.h"
#include "core/star_position.h"
#include "display/recording_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <cmath>
#include <optional>
#include <utility>

namespace velmorak {
namespace {

constexpr double kDeg = kPi / 180.0;

struct AnalysisFixture : ::testing::Test {
    RecordingMessages messages;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    Canvas canvas{display, sources, messages};
    CalculationState state;
    ChartSlots slots;

    AnalysisFixture() {
        display.surfaces.chart_display = &screen;
        display.display_destination = "Chart";
        set_display_area(canvas);
        set_time_te(state, 0.0);
        state.position_lists.geo_count = 1;
        state.position_lists.geo_glyphs[1] = glyph_text(glyph_bodies[0]);
        state.position_lists.geo_longitudes[1] = 100.0 * kDeg;
        slots.at(slot_column::F_Event, 1) = "Birth";
        slots.at(slot_column::F_Surname, 1) = "Keller";
        slots.at(slot_column::F_Firstname, 1) = "  ";
        slots.at(slot_column::F_Version, 1) = "?";
    }

    StarAnalysisContext context() {
        StarAnalysisContext c{canvas, state, slots};
        c.display_slot = 1;
        c.actual_position = true;
        c.orbs.orb_1_magnitude = 6;
        c.orbs.orb_1_degs = 2;
        c.choices.longitude_group = c.choices.long_lat_group = "All Stars";
        return c;
    }

    // A star whose place at this instant is (longitude, latitude) degrees.
    StarEntry star_at(double longitude, double latitude, const char* constellation) {
        // Found by stepping the J2000 place until the place of date matches.
        StarJ2000 j{0, 0, 0, 0};
        double l = longitude * kDeg, b = latitude * kDeg;
        for (int i = 0; i < 20; ++i) {
            const double eps = 23.4392911 * kDeg;
            j.declination = std::asin(std::sin(b) * std::cos(eps) + std::cos(b) * std::sin(eps) * std::sin(l));
            j.right_ascension = std::atan2(std::sin(l) * std::cos(eps) - std::tan(b) * std::sin(eps), std::cos(l));
            const EclipticPlace got = star_position_at_event(state, j, true);
            l += longitude * kDeg - got.longitude;
            b += latitude * kDeg - got.latitude;
            l = std::remainder(l, 2 * kPi);
        }
        StarEntry e;
        e.constellation = constellation;
        e.star_number = "1";
        e.magnitude = 1.0;
        e.absolute_magnitude = 10.0;
        e.right_ascension = j.right_ascension;
        e.declination = j.declination;
        e.pm_ra = e.pm_dec = 0.0;
        return e;
    }

    // The texts drawn in the chart symbol font (glyphs, positions and orbs) or not.
    std::vector<RecordedCall> drawn(const char* kind) const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : screen.of("text"))
            if ((c.font == FontKind::Symbol) == (std::string(kind) == "glyph")) out.push_back(c);
        return out;
    }
    bool has_text(const std::string& t) const {
        const auto calls = screen.of("text");
        return std::any_of(calls.begin(), calls.end(), [&](const RecordedCall& c) { return c.text == t; });
    }
};

TEST_F(AnalysisFixture, TheTitleNamesTheEventAndTheNameFieldsThatAreNotBlank) {
    EXPECT_EQ(star_analysis_title(slots, 1), "Geocentric star analysis for Birth, Keller, ?");
}

TEST_F(AnalysisFixture, ConjunctionsInLongitudeAndInLongitudeAndLatitude) {
    StarAnalysisContext c = context();
    c.star_details = false;
    // On the Sun's longitude one degree north: 0 in longitude, 1 degree in both.
    c.stars = {star_at(100.005, 1.005, "Gemini")};
    display_star_analysis_conjunction(c);
    // The orb column: the last symbol-font text of each line.
    std::vector<std::string> glyphs;
    for (const RecordedCall& call : drawn("glyph")) glyphs.push_back(call.text);
    const std::string zero = format_signed_deg_min(0.0f), one = format_signed_deg_min(1.0f);
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), zero), 1) << "longitude column";
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), one), 1) << "longitude and latitude column";
    // Across 0 degrees: a star at 359.495 and a body at 0.5 are one degree apart, west of it.
    screen.clear();
    state.position_lists.geo_longitudes[1] = 0.5 * kDeg;
    c.stars = {star_at(359.495, 0.0, "Pisces")};
    display_star_analysis_conjunction(c);
    EXPECT_TRUE(has_text("Pisces"));
    bool minus_one = false;
    for (const RecordedCall& call : drawn("glyph")) minus_one |= call.text == format_signed_deg_min(-1.0f);
    EXPECT_TRUE(minus_one);
}

TEST_F(AnalysisFixture, AFullColumnEndsWithTooManyHitsOnTheLastLineAndTheOtherColumnFollows) {
    StarAnalysisContext c = context();
    for (int i = 0; i < 45; ++i) c.stars.push_back(star_at(100.0, 0.0, i == 44 ? "Last" : "Many"));
    display_star_analysis_conjunction(c);
    const auto texts = drawn("text");
    int many = 0, too_many = 0;
    float last_y = 0, too_many_y = 0;
    for (const RecordedCall& t : texts) {
        if (t.text == "Many") {
            ++many;
            last_y = std::max(last_y, static_cast<float>(t.args[1]));
        }
        if (t.text == "Too many hits") {
            ++too_many;
            too_many_y = static_cast<float>(t.args[1]);
        }
    }
    EXPECT_EQ(too_many, 2) << "each column fills";
    EXPECT_EQ(many, 80) << "40 lines a column on the screen";
    EXPECT_FALSE(has_text("Last"));
    EXPECT_GT(too_many_y, last_y);
}

TEST_F(AnalysisFixture, GroupsNoneLeaveOnlyTheTitleAndCaptions) {
    StarAnalysisContext c = context();
    c.choices.longitude_group = c.choices.long_lat_group = "None";
    c.stars = {star_at(100.0, 0.0, "Gemini")};
    display_star_analysis_conjunction(c);
    EXPECT_TRUE(has_text("Longitude"));
    EXPECT_TRUE(has_text("Long. and Lat."));
    EXPECT_FALSE(has_text("Gemini"));
}

// Every heading and cell of a line keeps to its column, on a 1000 x 800 window and on
// paper whose printer offset narrows the columns, on both pages in both presentations,
// for an event and for its epoch (slot 2), with figures, spectra and names as wide as
// the catalogue has them; the page is drawn at one size, chosen so that every cell fits.
TEST_F(AnalysisFixture, NoTwoCellsOfALineRunIntoEachOtherOnTheScreenOrOnPaper) {
    RecordingSurface window{SurfaceKind::Window, 15000, 12000};
    RecordingPrintControl printer{11906, 16838, 600, 400};
    display.surfaces.chart_display = &window;
    display.surfaces.printer = &printer;
    slots.at(slot_column::F_Event, 2) = "Epoch";
    state.position_lists.geo_count = 3;
    for (int i = 1; i <= 3; ++i) {
        state.position_lists.geo_glyphs[static_cast<std::size_t>(i)] = glyph_text(glyph_bodies[static_cast<std::size_t>(i - 1)]);
        state.position_lists.geo_longitudes[static_cast<std::size_t>(i)] = (100.0 + 40.0 * i) * kDeg;
    }
    state.houses.houses_in_use = "Placidus";
    state.houses.ascendant = 100.0 * kDeg;
    state.houses.midheaven = 10.0 * kDeg;
    std::vector<StarEntry> stars;
    const char* constellations[] = {"Sgr", "Camelopardalis", "UMa"};
    for (int i = 1; i <= 3; ++i) {
        StarEntry star = star_at(100.0 + 40.0 * i + 0.3, 0.5, constellations[i - 1]);
        star.star_number = i == 2 ? "1234" : "7";
        star.magnitude = -1.46;
        star.absolute_magnitude = i == 3 ? 10.0 : -11.25;  // 10: not known
        star.spectral_type = "K1.5";
        star.luminosity_class = "IIIb-IV";
        star.distance = 12345.6;
        stars.push_back(star);
    }
    for (const bool paper : {false, true}) {
        display.print_to_printer = paper;
        set_display_area(canvas);
        const RecordingSurface& surface = paper ? printer.paper : window;
        const float page_right = display.drawing_area[area::page_right];
        for (const std::int16_t slot : {std::int16_t{1}, std::int16_t{2}}) {
            for (const bool horizon : {false, true}) {
                for (const bool details : {true, false}) {
                    SCOPED_TRACE(std::string(paper ? "paper" : "screen") + (slot == 1 ? ", event" : ", epoch") +
                                 (horizon ? ", horizon" : ", conjunctions") + (details ? ", details" : ", positions"));
                    window.clear();
                    printer.paper.clear();
                    StarAnalysisContext c = context();
                    c.display_slot = slot;
                    c.star_details = details;
                    c.stars = stars;
                    c.choices.horizon_group = "All Stars";
                    if (horizon) c.orbs.orb_1_degs = 90;  // every star and body near both circles
                    horizon ? display_star_analysis_horizon(c) : display_star_analysis_conjunction(c);
                    std::map<double, std::vector<RecordedCall>> lines;
                    for (const RecordedCall& call : surface.of("text")) lines[call.args[1]].push_back(call);
                    ASSERT_GE(lines.size(), 5u) << "the title, the captions and hit lines";
                    // Every text of the page, title and headings too, at one size.
                    std::set<float> sizes;
                    for (const auto& [y, line] : lines)
                        for (const RecordedCall& call : line) sizes.insert(call.font_size);
                    EXPECT_NEAR(*sizes.begin(), *sizes.rbegin(), 0.001f * *sizes.rbegin()) << sizes.size() << " sizes";
                    for (auto& [y, cells] : lines) {
                        std::sort(cells.begin(), cells.end(),
                                  [](const RecordedCall& a, const RecordedCall& b) { return a.args[0] < b.args[0]; });
                        for (std::size_t i = 0; i < cells.size(); ++i) {
                            const RecordedCall& a = cells[i];
                            const double per = a.font == FontKind::Text ? RecordingSurface::kTextWidth
                                                                        : RecordingSurface::kSymbolWidth;
                            const double end = a.args[0] + static_cast<double>(a.text.size()) * per * a.font_size * 20.0;
                            EXPECT_LE(end, page_right + 1.0) << a.text;
                            if (i + 1 < cells.size()) {
                                EXPECT_LE(end, cells[i + 1].args[0] + 1.0) << a.text << " runs into " << cells[i + 1].text;
                            }
                        }
                    }
                }
            }
        }
    }
}

// The ecliptic place (degrees) of the point at azimuth A (degrees from the south point
// towards the west) and altitude h for an observer at latitude phi and local sidereal
// time lst (hours), under obliquity eps: the horizontal unit vector turned into the
// hour-angle frame about the west axis, then into the ecliptic about the equinox axis.
struct EclipticDegrees {
    double longitude, latitude;
};
EclipticDegrees ecliptic_of_horizontal(double A, double h, double phi, double lst, double eps) {
    A *= kDeg, h *= kDeg, phi *= kDeg, eps *= kDeg;
    const double south = std::cos(h) * std::cos(A), west = std::cos(h) * std::sin(A), up = std::sin(h);
    const double x = south * std::sin(phi) + up * std::cos(phi);  // towards hour angle 0 on the equator
    const double y = west;                                         // towards hour angle 6 h
    const double z = -south * std::cos(phi) + up * std::sin(phi);  // towards the north pole
    const double hour_angle = std::atan2(y, x), declination = std::asin(z);
    const double ra = lst * 15.0 * kDeg - hour_angle;
    const double qx = std::cos(declination) * std::cos(ra), qy = std::cos(declination) * std::sin(ra),
                 qz = std::sin(declination);
    const double ey = qy * std::cos(eps) + qz * std::sin(eps), ez = -qy * std::sin(eps) + qz * std::cos(eps);
    double longitude = std::atan2(ey, qx) / kDeg;
    if (longitude < 0) longitude += 360.0;
    return {longitude, std::asin(ez) / kDeg};
}

// Bodies and stars placed at known altitudes and azimuths for London at 5 h of sidereal
// time, with an orb of 2 degrees for all: the Horizon column lists, after the Ascendant,
// exactly those whose altitude is within 2 degrees of the horizon, and the Meridian
// column, after the MC, exactly those within 2 degrees of azimuth of the south or the
// north point, each with its altitude or its offset from the meridian.
TEST_F(AnalysisFixture, TheHorizonAndMeridianColumnsListExactlyWhatIsWithinTheOrbOfEach) {
    const double latitude = 51.5, lst = 5.0, eps = 23.44;
    state.chart.place_latitude = latitude * kDeg;
    state.time.local_sidereal_time = lst;
    state.sin_obliquity = std::sin(eps * kDeg);
    state.cos_obliquity = std::cos(eps * kDeg);
    state.houses.houses_in_use = "Placidus";
    state.houses.ascendant = 170.0 * kDeg;
    state.houses.midheaven = 80.0 * kDeg;

    struct Placed {
        std::string name;  // a body's glyph, a star's constellation
        double azimuth, altitude;
        std::optional<float> horizon, meridian;  // the orb text of each column, when listed
    };
    std::vector<Placed> bodies = {
        {"", -80.0, 1.5, 1.5f, {}},         // rising, within the orb of the horizon
        {"", 95.0, -2.5, {}, {}},           // set, beyond it
        {"", 1.2, 40.0, {}, 1.2f},          // just west of south
        {"", -2.6, 30.0, {}, {}},           // east of south beyond the orb
        {"", 180.5, 20.0, {}, 0.5f},        // just west of north (from a - 180)
        {"", -0.8, -1.0, -1.0f, -0.8f},     // under the southern horizon, on the meridian
        {"", 60.0, 1.999, 1.999f, {}},      // within the orb by a hair
    };
    state.position_lists.geo_count = static_cast<std::int16_t>(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        bodies[i].name = glyph_text(glyph_bodies[i]);
        const EclipticDegrees e = ecliptic_of_horizontal(bodies[i].azimuth, bodies[i].altitude, latitude, lst, eps);
        state.position_lists.geo_glyphs[i + 1] = bodies[i].name;
        state.position_lists.geo_longitudes[i + 1] = e.longitude * kDeg;
        state.position_lists.geo_latitudes[i + 1] = e.latitude * kDeg;
    }
    const std::vector<Placed> stars = {
        {"HorIn", 60.0, -1.8, -1.8f, {}},     {"HorOut", -60.0, 2.3, {}, {}},
        {"MerIn", -1.5, 50.0, {}, -1.5f},     {"MerOut", 2.5, 35.0, {}, {}},
        {"NorthIn", 179.0, 10.0, {}, -1.0f},  {"Both", 0.5, 0.25, 0.25f, 0.5f},
    };
    StarAnalysisContext c = context();
    c.star_details = false;
    c.choices.horizon_group = "All Stars";
    for (const Placed& star : stars) {
        const EclipticDegrees e = ecliptic_of_horizontal(star.azimuth, star.altitude, latitude, lst, eps);
        c.stars.push_back(star_at(e.longitude, e.latitude, star.name.c_str()));
    }
    display_star_analysis_horizon(c);

    // Each line of a column: its name (the star's constellation, else the first cell) and
    // its orb text (the last cell).
    float meridian_x = 0;
    for (const RecordedCall& call : screen.of("text"))
        if (call.text == "Meridian") meridian_x = static_cast<float>(call.args[0]);
    ASSERT_GT(meridian_x, 0.0f);
    std::map<std::pair<bool, double>, std::vector<RecordedCall>> lines;
    for (const RecordedCall& call : screen.of("text")) {
        if (call.text == "Horizon" || call.text == "Meridian") continue;
        lines[{call.args[0] >= meridian_x, call.args[1]}].push_back(call);
    }
    std::vector<std::pair<std::string, std::string>> listed[2];
    for (auto& [key, cells] : lines) {
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.args[0] < b.args[0]; });
        std::string name = cells.front().text;
        for (const RecordedCall& cell : cells)
            for (const Placed& star : stars)
                if (cell.text == star.name) name = star.name;
        if (name.starts_with("Geocentric star analysis") || name == "Longitude") continue;  // title, headings
        listed[key.first ? 1 : 0].emplace_back(name, cells.back().text);
    }
    for (const bool meridian : {false, true}) {
        SCOPED_TRACE(meridian ? "Meridian" : "Horizon");
        std::vector<std::string> expected = {glyph_text(meridian ? glyph_midheaven : glyph_ascendant)};
        std::vector<std::string> expected_orbs;
        for (const std::vector<Placed>* group : {&std::as_const(bodies), &stars}) {
            for (const Placed& p : *group) {
                const std::optional<float>& orb = meridian ? p.meridian : p.horizon;
                if (!orb) continue;
                expected.push_back(p.name);
                expected_orbs.push_back(format_signed_deg_min(*orb));
            }
        }
        std::vector<std::string> names, orbs;
        for (const auto& [name, orb] : listed[meridian ? 1 : 0]) {
            names.push_back(name);
            orbs.push_back(orb);
        }
        EXPECT_EQ(names, expected);
        ASSERT_FALSE(orbs.empty());
        EXPECT_EQ(std::vector<std::string>(orbs.begin() + 1, orbs.end()), expected_orbs);
    }
}

TEST(StarMeridianOffset, SouthNorthAndBothSidesOfSouth) {
    struct Case {
        double azimuth;
        float orb, offset;
    } cases[] = {
        {0.5, 2.0f, 0.5f},      // just west of south
        {-0.5, 2.0f, -0.5f},    // just east of south: 359.5 taken as -0.5
        {181.0, 2.0f, 1.0f},    // near the north point
        {179.0, 2.0f, -1.0f},
        {2.0, 2.0f, 2.0f},      // an offset equal to the orb counts
        {90.0, 2.0f, 100.0f},   // nowhere near
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(star_meridian_offset(c.azimuth, c.orb), c.offset) << c.azimuth;
}

}  // namespace
}  // namespace velmorak
