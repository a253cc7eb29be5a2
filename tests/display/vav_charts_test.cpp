// The VAV charts: which lunar eclipse goes with the solar eclipse, the points they
// add to the chart, the identity houses, the options they force and give back, and
// the data block printed above them.

#include "display/chart_fixture.h"
#include "display/vav_charts.h"

#include "core/houses.h"

#include <stdexcept>

namespace velmorak::testing {
namespace {

// Runs the VAV chart routines against recording fakes and checks what they leave behind. The
// fixture's position routine notes each instant asked for and derives a Sun longitude from it, its
// chart routine copies the options in force and fills in fixed points, and its reload routine
// gives back a saved copy of the options. A test calls one routine and then reads the notes, so it
// can tell what was forced during the calculation from what holds afterwards. The tests of the
// eclipse choice and the identity Midheaven need no fixture and call their functions with plain
// numbers.
EclipseResult eclipse(double jd, double magnitude) {
    EclipseResult e;
    e.jd = jd;
    e.magnitude = magnitude;
    return e;
}

TEST(VavEclipses, TheLunarEclipseNearTheSolarOneBeforeTheEvent) {
    // The event lies 100 days after the solar eclipse, so in the table it never rules out the next
    // lunar eclipse. Only distance and magnitude decide there.
    const double solar = 1000.0, event = 1100.0;
    const struct {
        EclipseResult next, previous;
        const char* chosen;  // "next", "previous" or "none"
    } cases[] = {
        {eclipse(1014.0, 1.2), eclipse(985.0, 0.6), "next"},      // both near: the greater
        {eclipse(1014.0, 0.6), eclipse(985.0, 1.2), "previous"},
        {eclipse(1014.0, 0.8), eclipse(985.0, 0.8), "previous"},  // equal: the earlier
        {eclipse(1014.0, 0.8), eclipse(970.0, 0.9), "next"},      // the one before is too far
        {eclipse(1020.0, 0.8), eclipse(980.0, 0.9), "none"},      // 20 days are too many
        {eclipse(1019.9, 0.8), eclipse(980.1, 0.9), "previous"},
    };
    for (const auto& c : cases) {
        const EclipseResult* chosen = chosen_lunar_eclipse(solar, event, c.next, c.previous);
        // The function returns the address of one of its arguments, so the choice is recognised by
        // comparing pointers. This works because c refers to the table row itself and not to a
        // copy.
        const std::string got = chosen == nullptr ? "none" : chosen == &c.next ? "next" : "previous";
        EXPECT_EQ(got, c.chosen) << c.next.jd << " " << c.previous.jd;
    }
    // The next lunar eclipse after the event does not count, however near.
    EXPECT_EQ(chosen_lunar_eclipse(solar, 1010.0, eclipse(1012.0, 1.5), eclipse(900.0, 1.0)), nullptr);
    // Named variables are needed here: the result is compared with the address of an argument,
    // which a temporary could not offer. The eclipse at 1012 is greater but follows the event at
    // 1010, so the one at 995 wins.
    const EclipseResult next = eclipse(1012.0, 1.5), previous = eclipse(995.0, 0.5);
    EXPECT_EQ(chosen_lunar_eclipse(solar, 1010.0, next, previous), &previous);
}

TEST(VavIdentity, TheMidheavenIsTheSolarPointMovedByTheMoonsElongation) {
    const double deg = kDegToRad;
    // The elongation is 70 - 40 = 30 degrees in every row, so the solar point at 300 moves to 330
    // forwards or to 270 backwards. Only the Ascendant's place relative to the Sun changes.
    const struct {
        double ascendant, sun, moon, solar_point, midheaven;
    } cases[] = {
        {100 * deg, 40 * deg, 70 * deg, 300 * deg, 330 * deg},   // Ascendant after the Sun: forwards
        {40 * deg, 40 * deg, 70 * deg, 300 * deg, 330 * deg},    // on the Sun: forwards
        {10 * deg, 40 * deg, 70 * deg, 300 * deg, 270 * deg},    // before the Sun: backwards
        {230 * deg, 40 * deg, 70 * deg, 300 * deg, 270 * deg},   // 190 degrees after is 170 before
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(identity_midheaven(c.ascendant, c.sun, c.moon, c.solar_point), c.midheaven, 1e-12)
            << c.ascendant * kRadToDeg;
    }
}

struct Vav : ChartFixture {
    VavContext vav{context, {}, {}};
    // Copied at the end of the option settings in the constructor; a test that changes option_set
    // later loses that change at the next reload.
    CurrentOptionSet users;  // the user's options that load_chart_options gives back
    std::vector<double> positions_at;
    struct Calculation {
        // Held by value, because option_set has its old contents again by the time a test looks at
        // it.
        CurrentOptionSet options;
        int with_motion;
    };
    std::vector<Calculation> made;
    int reloads = 0;
    std::vector<std::string> zodiacs_set_up;

    // The Sun's longitude the fake calculation gives for an instant.
    static double sun_at(double jd) { return std::fmod(jd, 1.0) * 2.0 * kPi; }

    Vav() {
        // The Moon's node, Chiron, asteroid and star settings differ from the values the event
        // chart forces, so a missing force or a missing restore shows up in the checks.
        option_set.house_system = "Koch";
        option_set.polar_house_system = "Porphyry";
        option_set.moon_node = 2;
        option_set.chiron = 0;
        option_set.asteroids = 1;
        option_set.stars_in_charts = 1;
        users = option_set;
        // The sine and cosine must belong to the same obliquity, because the identity test works
        // out its expected Ascendant from all three.
        calculation.obliquity = 23.44 * kDegToRad;
        calculation.sin_obliquity = std::sin(calculation.obliquity);
        calculation.cos_obliquity = std::cos(calculation.obliquity);
        vav.calculate_positions = [this](double jd) {
            positions_at.push_back(jd);
            calculation.position_lists.geo_longitudes[1] = sun_at(jd);
        };
        vav.load_chart_options = [this] {
            ++reloads;
            option_set = users;
        };
        context.apply_display_options = [this] {
            zodiacs_set_up.push_back(option_set.current_zodiac);
            // A zodiac that does not exist is still recorded as requested, but the one in force
            // stays as it was. The spirit chart can recognise the missing zodiac by that
            // difference.
            if (option_set.current_zodiac != "Sidereal SVP" || svp_exists) zodiac.zodiac_in_force = option_set.current_zodiac;
        };
        context.calculate_chart = [this](std::int16_t, std::int16_t with_motion) {
            made.push_back({option_set, with_motion});
            // Ten points are set for each calculation, so the first point a VAV chart adds is
            // entry 11.
            set_geo({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
            set_houses(100.0);
        };
        auto& da = display.drawing_area;
        da[area::left] = 0;
        da[area::right] = 800;
        da[area::top] = 0;
        da[area::bottom] = 800;
    }
    // Read at each call, so a test can take the zodiac away between two charts.
    bool svp_exists = true;

    std::vector<std::string> glyphs_after(int count, bool display_list) const {
        const PositionLists& l = calculation.position_lists;
        std::vector<std::string> found;
        const int n = display_list ? l.display_count : l.geo_count;
        // The lists count from 1, so the entries after the first count run from count + 1 up to
        // and including n.
        for (int k = count + 1; k <= n; ++k) found.push_back(display_list ? l.display_glyphs[k] : l.geo_glyphs[k]);
        return found;
    }
};

TEST_F(Vav, TheEventChartAddsTheEclipsePointsWithItsOwnOptionsAndGivesTheUsersBack) {
    display_vav_event_chart(vav);
    // The event of 15 March 1990: the solar eclipse of 26 January, the total lunar
    // eclipse of 9 February after it.
    ASSERT_EQ(positions_at.size(), 2u);
    // The solar eclipse is calculated first. The two instants are 14 days apart, within the 20 day
    // limit, and the tolerance of 0.1 is a little over two hours.
    EXPECT_NEAR(positions_at[0], 2447918.3, 0.1);
    EXPECT_NEAR(positions_at[1], 2447932.3, 0.1);
    const PositionLists& l = calculation.position_lists;
    EXPECT_EQ(glyphs_after(10, false), (std::vector<std::string>{glyph(119), glyph(120)}));
    EXPECT_EQ(glyphs_after(10, true), (std::vector<std::string>{glyph(119), glyph(120)}));
    EXPECT_DOUBLE_EQ(l.geo_longitudes[11], sun_at(positions_at[0]));
    // At a lunar eclipse the Moon stands opposite the Sun, so its point is the Sun's longitude
    // plus half a turn.
    EXPECT_DOUBLE_EQ(l.geo_longitudes[12], sun_at(positions_at[1]) + kPi);
    EXPECT_EQ(l.display_longitudes[12], l.geo_longitudes[12]);

    ASSERT_EQ(made.size(), 1u);
    const CurrentOptionSet& forced = made[0].options;
    EXPECT_EQ(made[0].with_motion, -1);
    EXPECT_EQ(forced.current_zodiac, "Tropical");
    EXPECT_EQ(forced.house_system, "Koch") << "the user's house system";
    EXPECT_EQ(forced.moon_node, 1);
    EXPECT_EQ(forced.moon_peri, 0);
    EXPECT_EQ(forced.house_type, -1);
    EXPECT_EQ(forced.chiron, 1);
    EXPECT_EQ(forced.asteroids, 0);
    EXPECT_EQ(forced.show_part_of_fortune, 1);
    EXPECT_EQ(forced.stars_in_charts, 0);
    EXPECT_EQ(forced.extra_point, 1);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(option_set.moon_node, 2);
    ASSERT_FALSE(zodiacs_set_up.empty());
    EXPECT_EQ(zodiacs_set_up.back(), "Tropical") << "the user's zodiac set up again";
    EXPECT_EQ(drawing.wheel_bounds.right, 800.0f);
}

TEST_F(Vav, TheIdentityHousesPutTheMidheavenAtTheMovedSolarPointForTheEventsLatitude) {
    for (const char* hemisphere : {"N", "S"}) {
        SCOPED_TRACE(hemisphere);
        slots.at(8, 1) = hemisphere;
        // Cleared for each hemisphere so that the first entries belong to this pass. The reload
        // count is left running, which is why 1 is expected after the north and 2 after the south.
        made.clear();
        positions_at.clear();
        display_vav_identity_chart(vav);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].options.house_system, "Porphyry");
        EXPECT_EQ(made[0].options.show_part_of_fortune, 0);
        EXPECT_EQ(made[0].options.extra_point, 0);
        // The fake chart: Ascendant 100, Sun 10, Moon 20 degrees.
        const double v = identity_midheaven(100 * kDegToRad, 10 * kDegToRad, 20 * kDegToRad, sun_at(positions_at[0]));
        const Houses& h = calculation.houses;
        // The remainder compares the two angles as directions, so a difference of a whole turn
        // counts as none.
        EXPECT_NEAR(std::remainder(h.midheaven - v, 2.0 * kPi), 0.0, 1e-9);
        EXPECT_EQ(h.houses_in_use, "Porphyry");
        // The Ascendant of that sidereal time at the event's latitude, 51 30' 10".
        const double latitude = (51.0 + 30.0 / 60.0 + 10.0 / 3600.0) * (hemisphere[0] == 'S' ? -1.0 : 1.0);
        Houses expected;
        // The right ascension of the Midheaven in hours is the sidereal time. The arctangent gives
        // -12 to 12 hours, and adding 24 before the remainder brings it to 0 to 24: -6 becomes 18.
        const double theta = std::fmod(std::atan2(std::sin(v) * calculation.cos_obliquity, std::cos(v)) * kRadToDeg /
                                               15.0 + 24.0, 24.0);
        HouseOptions porphyry;
        porphyry.house_system = porphyry.polar_house_system = "Porphyry";
        calculate_houses(expected, theta, latitude, porphyry,
                         {calculation.obliquity, calculation.sin_obliquity, calculation.cos_obliquity}, 0.0, "");
        EXPECT_NEAR(h.ascendant, expected.ascendant, 1e-9);
        EXPECT_EQ(reloads, static_cast<int>(hemisphere[0] == 'S') + 1);
    }
}

TEST_F(Vav, TheSpiritChartDrawsASiderealAndADraconicRingOrStopsWithoutItsZodiac) {
    display_vav_spirit_chart(vav);
    // One calculation for the identity angles, one for the sidereal ring and one for the draconic
    // ring, in that order.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].options.current_zodiac, "Tropical");
    EXPECT_EQ(made[0].options.house_system, "Porphyry");
    EXPECT_EQ(made[1].options.current_zodiac, "Sidereal SVP");
    EXPECT_EQ(made[1].options.house_system, "Asc. MC only");
    EXPECT_EQ(made[1].options.extra_point, 1);
    EXPECT_EQ(made[2].options.current_zodiac, "Draconic");
    EXPECT_EQ(made[2].options.house_system, "None");
    EXPECT_EQ(made[2].options.moon_node, 0);
    // The draconic ring's points: eclipse points in both lists, the node and identity
    // points in the geocentric list only.
    const std::vector<std::string> geo = glyphs_after(10, false);
    // Taking the last four entries needs at least four; the fifth makes sure the eclipse point at
    // the front is not one of them.
    ASSERT_GE(geo.size(), 5u);
    EXPECT_EQ(geo.front(), glyph(119));
    const std::vector<std::string> last4(geo.end() - 4, geo.end());
    EXPECT_EQ(last4, (std::vector<std::string>{glyph(121), glyph(122), glyph(117), glyph(118)}));
    EXPECT_EQ(glyphs_after(10, true).size(), geo.size() - 4);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(option_set.current_zodiac, "Tropical");

    // Without a "Sidereal SVP" zodiac the chart ends after the identity angles.
    made.clear();
    reloads = 0;
    svp_exists = false;
    // A refused zodiac leaves the one in force untouched, so the second run has to start from a
    // known one other than the sidereal.
    zodiac.zodiac_in_force = "Tropical";
    chart.clear();
    display_vav_spirit_chart(vav);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(chart.of("turned_text").empty()) << "no ring drawn";
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(zodiacs_set_up.back(), "Tropical");
}

TEST_F(Vav, TheUsersOptionsComeBackWhenAChartFails) {
    // The failure comes in the middle of a routine. The exception has to reach the caller, and the
    // options must be reloaded exactly once on the way out.
    context.calculate_chart = [](std::int16_t, std::int16_t) { throw std::runtime_error("no positions"); };
    for (auto routine : {display_vav_event_chart, display_vav_identity_chart, display_vav_spirit_chart}) {
        reloads = 0;
        EXPECT_THROW(routine(vav), std::runtime_error);
        EXPECT_EQ(reloads, 1);
        EXPECT_EQ(option_set.house_system, "Koch");
        EXPECT_EQ(option_set.asteroids, 1);
        EXPECT_EQ(zodiacs_set_up.back(), "Tropical");
    }
}

TEST_F(Vav, APointBeyondTheListsRoomIsRefusedWithAMessage) {
    PositionLists& l = calculation.position_lists;
    // One place is left in the geocentric list and plenty in the display list. The first point
    // fills it, and the second must leave both counts alone, at kGeoSize and 6, instead of
    // entering just one list.
    l.geo_count = kGeoSize - 1;
    l.display_count = 5;
    EXPECT_TRUE(append_vav_point(context, 1.0, 119, true));
    EXPECT_EQ(l.geo_count, kGeoSize);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(append_vav_point(context, 2.0, 120, true));
    EXPECT_EQ(l.geo_count, kGeoSize);
    EXPECT_EQ(l.display_count, 6);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().title, "VELMORAK");

    l.geo_count = 12;
    l.display_count = kDisplaySize;
    EXPECT_FALSE(append_vav_point(context, 2.0, 120, true)) << "the display list is full";
    EXPECT_EQ(l.geo_count, 12);
    // With false the point goes to the geocentric list only, so the full display list does not
    // stop it.
    EXPECT_TRUE(append_vav_point(context, 2.0, 121, false));
}

TEST_F(Vav, TheThreeChartHeaderNamesTheChartAndPutsItsValuesOnLinesOfTheirOwn) {
    float y = 100.0f;
    display_three_chart_header(context, y, 3, "event", 0, 1100, true);
    EXPECT_EQ(y, 100.0f) << "nothing on the screen";
    EXPECT_TRUE(chart.of("text").empty());

    on_paper();
    display.chart_scale = 1.0f;
    float w = 0.0f, hT = 0.0f, h = 0.0f, hs = 0.0f;
    float size = 1.2f;
    // The title is measured at size 1.2 and the other lines at 1.0, so the expected height is one
    // hT plus a number of h steps.
    display_font_size(canvas, size);
    display_text_w_h(canvas, "X", 0.9f, w, hT);
    size = 1.0f;
    display_font_size(canvas, size);
    display_text_w_h(canvas, "X", 0.9f, w, h);
    display_symbol_text_w_h(canvas, "X", 0.9f, w, hs);

    const struct {
        const char* kind;
        const char* zodiac;
        const char* view;
        bool show_view;
        float steps;  // base steps below the title
        std::vector<std::string> lines;
    } cases[] = {
        {"identity", "Tropical", "Geocentric", true, 7,
         {"Birth of Anna Smith - Identity Chart", "House System: Placidus", " Aspect set: Standard"}},
        {"spirit", "Tropical", "Heliocentric", true, 6, {"Birth of Anna Smith - Spirit Chart", " Aspect set: Standard"}},
        {"other", "Tropical", "Geocentric", true, 7, {"Birth of Anna Smith - "}},
        {"event", "Tropical", "Geocentric", false, 5, {"Birth of Anna Smith"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        printer.paper.clear();
        option_set.current_zodiac = c.zodiac;
        display.world_view = c.view;
        // The header moves y down as it prints, so each case starts again from 100.
        y = 100.0f;
        display_three_chart_header(context, y, 3, c.kind, 0, 1100, c.show_view);
        EXPECT_NEAR(y, 100.0f + hT + c.steps * h, 1e-3);
        const auto texts = drawn_texts(printer.paper);
        for (const std::string& line : c.lines) EXPECT_EQ(texts.count(line), 1u) << line;
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const auto& t) { return t.first.rfind("Sidereal Time ", 0) == 0; }),
                  1);
        EXPECT_EQ(texts.count("House System: Placidus"), c.show_view && std::string(c.view) == "Geocentric" ? 1u : 0u);
    }
    // A sidereal zodiac adds the vernal point in the symbol font.
    printer.paper.clear();
    option_set.current_zodiac = "Sidereal SVP";
    display.world_view = "Heliocentric";
    y = 100.0f;
    display_three_chart_header(context, y, 3, "spirit", 0, 1100, true);
    bool vernal = false;
    // Either the label or the lone symbol is accepted as proof that the vernal point was printed.
    for (const RecordedCall& call : printer.paper.calls) vernal = vernal || call.text.rfind("V.P.", 0) == 0 || call.text == "V";
    EXPECT_TRUE(vernal);
    // Its own line, and the step after it takes the symbol font's height.
    EXPECT_NEAR(y, 100.0f + hT + 6 * h + hs, 1e-3);
}

TEST_F(Vav, TheThreeChartHeaderShowsTheSiderealTimeWithinOneDay) {
    expect_sidereal_time_within_one_day(
        [this](float& y) { display_three_chart_header(context, y, 3, "event", 0, 1100, true); });
}

}  // namespace
}  // namespace velmorak::testing
