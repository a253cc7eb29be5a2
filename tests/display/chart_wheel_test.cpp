// The zodiac ring and the single and composite wheels, drawn on the recorder.

#include "display/chart_fixture.h"
#include "display/zodiac_ring.h"

#include <cmath>

namespace velmorak::testing {
namespace {

using Wheel = ChartFixture;

// Counts digits drawn as single characters, weighted by how often each was drawn. House numbers
// are written a character at a time, so 1 to 9 give nine digits and 10 to 12 give six, 15 for a
// full set. Degree texts are longer strings and do not count.
int house_number_digits(const std::map<std::string, int>& texts) {
    int digits = 0;
    for (const auto& [text, count] : texts) {
        if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') digits += count;
    }
    return digits;
}

TEST_F(Wheel, RingInColourAndInMonochrome) {
    use_colours();
    chart_sources.lines = false;
    // The centre is (500, 400), the outer radius 300 and the inner radius 255, with no rotation;
    // the same figures return in the tests below.
    draw_zodiac_ring(context, 500, 400, 300, 255, 0.0);
    EXPECT_EQ(chart.of("pie").size(), 12u);
    // The sign glyphs, turned radially, in their ring colours.
    const auto glyphs = chart.of("turned_text");
    ASSERT_EQ(glyphs.size(), 12u);
    EXPECT_EQ(glyphs[0].text, glyph(209));
    EXPECT_EQ(glyphs[0].fore, field("aries_g"));
    EXPECT_EQ(glyphs[0].args[2], 285);  // middle of Aries at 15 degrees: 15 - 90 + 360
    // 360 ticks and no boundary lines.
    EXPECT_EQ(chart.of("line").size(), 360u);

    chart.clear();
    chart_sources.lines = true;
    draw_zodiac_ring(context, 500, 400, 300, 255, 0.0);
    // The 12 sign boundaries are added to the 360 degree ticks.
    EXPECT_EQ(chart.of("line").size(), 372u);

    chart.clear();
    sources.print_colour = false;
    chart_sources.lines = false;
    draw_zodiac_ring(context, 500, 400, 300, 255, 0.0);
    EXPECT_TRUE(chart.of("pie").empty());
    // Without colours there are no filled sectors to tell the signs apart, and the 12 boundary
    // lines are drawn even though the lines setting is off.
    EXPECT_EQ(chart.of("line").size(), 372u);
    for (const RecordedCall& call : chart.of("circle")) EXPECT_FALSE(call.fill.has_value());
}

TEST_F(Wheel, DegreeTicksAreLongerAtEveryFifthDegree) {
    use_colours();
    chart_sources.lines = false;  // no sign boundaries among the lines
    draw_zodiac_ring(context, 500, 400, 300, 255, 0.0);
    const auto ticks = chart.of("line");
    ASSERT_EQ(ticks.size(), 360u);
    int long_ticks = 0;
    for (const RecordedCall& tick : ticks) {
        // Each runs outwards from the inner circle.
        const double inner = std::hypot(tick.args[0] - 500, tick.args[1] - 400);
        const double outer = std::hypot(tick.args[2] - 500, tick.args[3] - 400);
        EXPECT_NEAR(inner, 255.0, 1e-2);
        const double degrees = std::atan2(400 - tick.args[1], tick.args[0] - 500) * 180.0 / M_PI;
        // atan2 gives negative angles for the lower half, so a full turn is added before the
        // remainder is taken: -5 becomes 355. Rounding removes the small error of the float
        // coordinates.
        const int degree = static_cast<int>(std::lround(degrees + 360.0)) % 360;
        const bool fifth = degree % 5 == 0;
        // On the inner radius of 255 a short tick ends at 260.1 and a long one at 263.925.
        EXPECT_NEAR(outer, fifth ? 255.0 * 1.035 : 255.0 * 1.02, 1e-2) << degree;
        long_ticks += fifth;
    }
    // Every fifth degree of 360 makes 72.
    EXPECT_EQ(long_ticks, 72);
}

TEST_F(Wheel, FlowingColoursFill480Slices) {
    use_colours();
    chart_sources.flow = true;
    draw_sign_sectors(context, 500, 400, 300, 255, 0.0);
    // That is 40 slices for each sign, each 0.75 degrees wide.
    EXPECT_EQ(chart.of("pie").size(), 480u);
    int red, green, blue;
    // The lowest byte is red and the highest blue: 10 * 65536 + 20 * 256 + 30 splits into blue 10,
    // green 20 and red 30.
    split_rgb(65536 * 10 + 256 * 20 + 30, red, green, blue);
    EXPECT_EQ(red, 30);
    EXPECT_EQ(green, 20);
    EXPECT_EQ(blue, 10);
}

TEST_F(Wheel, SignAcrossTheSeamHasItsGlyphInItsMiddle) {
    // A user zodiac: sign 12 from 350 to 20 degrees; its glyph stands at 5 degrees.
    zodiac.sign_mode = false;
    // Sign 1 begins at 20 degrees and every further one 30 later, up to 320 for sign 11 and 350
    // for sign 12. The last sign therefore ends at the first boundary, past the seam.
    for (int k = 1; k <= 12; ++k) zodiac.sign_boundaries[k] = static_cast<float>(20 + (k - 1) * 30);
    zodiac.sign_boundaries[12] = 350.0f;
    on_paper();
    draw_zodiac_ring(context, 500, 400, 300, 240, 0.0);
    const auto glyphs = printer.paper.of("rotated_text");
    ASSERT_EQ(glyphs.size(), 12u);
    // The recorded list counts from 0, so index 11 is sign 12.
    const RecordedCall& pisces = glyphs[11];
    EXPECT_EQ(pisces.text, glyph(220));
    // The glyph stands halfway between the radii, (300 + 240) / 2 = 270, and halfway through the
    // sign: from 350 to 380 the middle is 365, or 5 degrees. A plain mean of 350 and 20 would put
    // it at 185, on the opposite side.
    EXPECT_NEAR(pisces.args[0], 500 + 270 * std::cos(5 * kDegToRad), 1e-2);
    EXPECT_NEAR(pisces.args[1], 400 - 270 * std::sin(5 * kDegToRad), 1e-2);
    // The turn follows the same rule as on the screen: 5 - 90 + 360 = 275.
    EXPECT_EQ(pisces.args[2], 275);
    EXPECT_EQ(pisces.args[3], 2);
}

TEST_F(Wheel, GeocentricWheelOnTheScreen) {
    use_colours();
    display.world_view = "Geocentric";
    sources.keldra = 0;
    // The area is 1000 wide and 800 high. The smaller side sets the radius, 400, and the wheel
    // keeps to the left edge, so its right bound is 100 + 800 = 900 and not 1100.
    prepare_area(display, 100, 1100, 50, 850);  // wider than high
    display_geo_chart(context);
    // Drawing the chart has to run the calculation exactly once.
    EXPECT_EQ(calculations, 1);
    EXPECT_FLOAT_EQ(display.drawing_area[area::radius], 400.0f);
    EXPECT_FLOAT_EQ(drawing.wheel_bounds.left, 100.0f);
    EXPECT_FLOAT_EQ(drawing.wheel_bounds.right, 900.0f);
    EXPECT_FLOAT_EQ(drawing.wheel_bounds.bottom, 850.0f);
    const auto texts = drawn_texts(chart);
    for (int k = 1; k <= 10; ++k) {
        // at() throws for a glyph that was not drawn, so a missing body fails the test as well.
        EXPECT_EQ(texts.at(calculation.position_lists.geo_glyphs[k]), 1) << k;
    }
    // House numbers 1 to 12, written a character at a time.
    EXPECT_EQ(house_number_digits(texts), 9 + 3 * 2);
    // The Ascendant lies at the left: cusp 1 runs horizontally.
    const float cx = 500, cy = 450, r = 340;
    bool ascendant_line = false;
    for (const RecordedCall& line : chart.of("line")) {
        // The line is known by its width and its starting point, 0.55 of r to the left of the
        // centre: 500 - 187 = 313, at the height of the centre.
        if (line.line_width == 2 && std::fabs(line.args[1] - cy) < 1e-2 &&
            std::fabs(line.args[0] - (cx - 0.55 * r)) < 1e-2) {
            ascendant_line = true;
        }
    }
    EXPECT_TRUE(ascendant_line);
    // Nothing drawn on paper, no header on the screen.
    EXPECT_TRUE(printer.paper.drawings().empty());
}

TEST_F(Wheel, HouseSystemNoneTurnsNothingAndDrawsNoCusps) {
    use_colours();
    set_houses(100.0, "None");
    sources.plan_degs = 0;
    prepare_area(display, 0, 800, 0, 800);
    display_geo_chart(context);
    const auto texts = drawn_texts(chart);
    EXPECT_EQ(house_number_digits(texts), 0);
    // The Sun at 10 degrees stands right of the centre, slightly above.
    for (const RecordedCall& line : chart.of("line")) {
        if (line.colour == field("sun")) {
            // Without houses the rotation is 0, so the wheel angle is the longitude itself. With
            // the centre at 400 and r at 340, the Sun's tick starts near (734.8, 341.0).
            EXPECT_NEAR(line.args[0], 400 + 340 * std::cos(10 * kDegToRad), 1e-2);
            EXPECT_NEAR(line.args[1], 400 - 340 * std::sin(10 * kDegToRad), 1e-2);
        }
    }
}

TEST_F(Wheel, PrintedWheelCarriesTheHeaderAndSitsBelowIt) {
    on_paper();
    display.world_view = "Geocentric";
    prepare_area(display, 0, 1100, 0, 1500);
    display_geo_chart(context);
    EXPECT_FLOAT_EQ(display.chart_scale, 1.0f);
    // The area was prepared with its top at 0; drawing the header moves the top down, and the
    // wheel must take its bounds from the moved value.
    const float top = display.drawing_area[area::top];
    EXPECT_GT(top, 0.0f);
    EXPECT_FLOAT_EQ(drawing.wheel_bounds.top, top);
    bool title = false;
    // The title is drawn in pieces, and the view name is the last of them.
    for (const RecordedCall& call : printer.paper.of("text")) title |= call.text == " - Geocentric";
    EXPECT_TRUE(title);
}

TEST_F(Wheel, CentreTextAndAspectFigure) {
    use_colours();
    display.world_view = "Geocentric";
    prepare_area(display, 0, 800, 0, 800);
    // The value 2 puts the text into the centre of the wheel; 1, set further down, puts the aspect
    // figure there.
    sources.keldra = 2;
    display_geo_chart(context);
    std::string all;
    for (const RecordedCall& call : chart.of("text")) all += call.text + "|";
    EXPECT_NE(all.find("Birth of |Anna|Smith|At London|Lat: 51N30', Long: 0W7'|"),
              std::string::npos) << all;
    EXPECT_NE(all.find("Time Zone GMT|Geocentric|Zodiac: Tropical|Houses: Placidus|"),
              std::string::npos) << all;

    // The aspect figure: an opposition is a diameter broken by its glyph; a
    // conjunction is marked beside its second body.
    chart.clear();
    sources.keldra = 1;
    // A fixed figure replaces the calculated one, so the expected lines do not depend on the
    // fixture's bodies.
    context.aspect_figure = [](AspectPairs, AspectFigure& figure) {
        figure.dimension(3, 3);
        // Index 0 is unused: places 1 to 3 are at 0, 180 and 2 degrees. Body 2 is thus opposite
        // body 1, and body 3 is close beside it.
        figure.first_longitudes = figure.second_longitudes = {0, 0, 180, 2};
        figure.glyph(2, 1) = std::string(1, static_cast<char>(202));
        figure.glyph(3, 1) = std::string(1, static_cast<char>(192));
    };
    // The Ascendant is always drawn at the left, which is wheel angle 180, so an Ascendant of 180
    // degrees leaves the wheel unturned and the opposition lies on the horizontal through the
    // centre.
    set_houses(180.0);  // rotation 0
    display_geo_chart(context);
    const Colour colour = field("opposition");
    int opposition_lines = 0;
    for (const RecordedCall& line : chart.of("line")) {
        if (line.colour == colour) {
            ++opposition_lines;
            EXPECT_NEAR(line.args[1], 400.0, 1e-2);
        }
    }
    // The gap left for the glyph splits the diameter into two lines.
    EXPECT_EQ(opposition_lines, 2);
    const auto texts = drawn_texts(chart);
    EXPECT_EQ(texts.at(glyph(202)), 1);
    EXPECT_EQ(texts.at(glyph(192)), 1);
}

TEST_F(Wheel, EveryWorldViewDrawsEachOfItsPointsOnce) {
    use_colours();
    option_set.helio_elem = 1;
    set_helio({0, 10, 20, 30, 40, 50, 60, 70, 80});
    PositionLists& lists = calculation.position_lists;
    lists.lemni_count = 10;
    for (int k = 1; k <= 10; ++k) {
        // The list counts from 1 and holds radians; steps of 33 degrees keep the ten points well
        // apart.
        lists.lemni_longitudes[k] = (k * 33.0) * kDegToRad;
        lists.lemni_glyphs[k] = glyph(lemni_glyphs_start[k]);
    }
    prepare_area(display, 0, 800, 0, 800);
    struct Case {
        void (*draw)(ChartContext&);
        int helio_rings;  // how often each heliocentric glyph is drawn alone
        int geo_rings;
        int lemni_rings;
    } cases[] = {
        {display_geo_chart, 0, 1, 0},
        {display_helio_chart, 1, 0, 0},
        {display_lemni_chart, 0, 0, 1},
        {display_geo_helio_chart, 1, 1, 0},
        {display_helio_triple_chart, 1, 0, 0},
        {display_geo_triple_chart, 1, 1, 1},
    };
    for (const Case& c : cases) {
        chart.clear();
        c.draw(context);
        const auto texts = drawn_texts(chart);
        // Returns 0 for a text that was never drawn, which several cases expect; at() would throw
        // there.
        auto count = [&](const std::string& text) {
            const auto found = texts.find(text);
            return found == texts.end() ? 0 : found->second;
        };
        // The Sun is in the geocentric and lemnicentric lists, the Earth in the
        // heliocentric and lemnicentric ones.
        EXPECT_EQ(count(glyph(161)), c.geo_rings + c.lemni_rings);
        EXPECT_EQ(count(glyph(171)), c.helio_rings + c.lemni_rings);
        // Glyph 165 is in all three lists, so the geocentric triple chart with one ring of each
        // draws it three times, while the Sun and the Earth each come twice.
        EXPECT_EQ(count(glyph(165)), c.geo_rings + c.lemni_rings + c.helio_rings);
        // Node and apsis marks of Mercury where the heliocentric ring shows them.
        EXPECT_EQ(count(glyph(163) + glyph(244)), c.helio_rings);
        EXPECT_EQ(count(glyph(163) + glyph(247)), c.helio_rings);
    }
}

}  // namespace
}  // namespace velmorak::testing

namespace velmorak::testing {
namespace {

using WheelParts = ChartFixture;

// Each Placidus cusp is one line at detail 0, the four angles at width 2 and the other eight thin.
// At detail 2 each cusp has two lines and a text, so the counts double to 8 and 16. The filled
// disc is missing when the centre is kept or there are no houses.
TEST_F(WheelParts, HouseCuspsBySystemAndDetail) {
    use_colours();
    struct Case {
        const char* system;
        int detail;
        bool keep_centre;
        int wide_lines;   // cusp lines of width 2
        int thin_lines;
        int digits;       // house-number characters
        int cusp_texts;
        bool disc;
    } cases[] = {
        {"None", 1, false, 0, 0, 0, 0, false},
        {"Asc. MC only", 1, false, 8, 0, 0, 4, true},   // two lines per cusp, all width 1
        {"Placidus", 0, false, 4, 8, 15, 0, true},
        {"Placidus", 2, true, 8, 16, 15, 12, false},
    };
    for (const Case& c : cases) {
        set_houses(100.0, c.system);
        sources.plan_degs = c.detail;
        set_effective_display_options(canvas, 2, -1);
        chart.clear();
        draw_house_cusps(context, 500, 400, 300, 165, 0.0, 1.2f, c.keep_centre);
        int wide = 0, thin = 0;
        for (const RecordedCall& line : chart.of("line")) (line.line_width == 2 ? wide : thin)++;
        // "Asc. MC only": every cusp at width 1.
        if (std::string(c.system) == "Asc. MC only") {
            EXPECT_EQ(wide, 0);
            EXPECT_EQ(thin, c.wide_lines);
        } else {
            EXPECT_EQ(wide, c.wide_lines) << c.system << c.detail;
            EXPECT_EQ(thin, c.thin_lines) << c.system << c.detail;
        }
        int digits = 0, cusp_texts = 0;
        // All calls are searched, not one kind, because the characters may be recorded as plain or
        // as turned text.
        for (const RecordedCall& call : chart.calls) {
            if (call.op != "text" && call.op != "turned_text") continue;
            if (call.text.size() == 1 && call.text[0] >= '0' && call.text[0] <= '9') ++digits;
            else if (call.font == FontKind::Symbol && call.text.size() > 1) ++cusp_texts;
        }
        EXPECT_EQ(digits, c.digits) << c.system << c.detail;
        EXPECT_EQ(cusp_texts, c.cusp_texts) << c.system << c.detail;
        bool disc = false;
        for (const RecordedCall& circle : chart.of("circle")) disc |= circle.fill.has_value();
        EXPECT_EQ(disc, c.disc) << c.system;
    }
}

TEST_F(WheelParts, CuspTextInSignModeAndInDegrees) {
    // An unusual value, set before use_colours is called, so that finding it on the drawn text
    // proves which entry was read.
    sources.colour_sets["Screen"]["libra_i"] = 4242;
    use_colours();
    sources.plan_degs = 1;
    set_effective_display_options(canvas, 2, -1);
    // Libra begins at 180 degrees, so an Ascendant of 195 is 15 Libra. The first text recorded is
    // that of cusp 1.
    set_houses(195.0, "Asc. MC only");
    draw_house_cusps(context, 500, 400, 300, 165, 0.0, 1.2f, false);
    std::vector<RecordedCall> texts = chart.of("turned_text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "15" + glyph(215));  // 15 Libra, in Libra's colour
    EXPECT_EQ(texts[0].fore, 4242);

    chart.clear();
    zodiac.sign_mode = false;
    draw_house_cusps(context, 500, 400, 300, 165, 0.0, 1.2f, false);
    texts = chart.of("turned_text");
    ASSERT_FALSE(texts.empty());
    // Outside sign mode the full longitude is written with a degree mark, and with no sign to take
    // a colour from, the inside text colour is used.
    EXPECT_EQ(texts[0].text, "195" + glyph(248));
    EXPECT_EQ(texts[0].fore, field("text_inside"));
}

TEST_F(WheelParts, CentreTextLines) {
    use_colours();
    // The recorder is cleared on each call, so the result holds only the lines of that call.
    auto lines = [&](const std::string& view, bool houses) {
        chart.clear();
        draw_chart_centre_text(context, 500, 400, 170, view, houses);
        std::string all;
        for (const RecordedCall& call : chart.calls) {
            if (call.op == "text") all += call.text + "|";
        }
        return all;
    };
    // A blank first name must not leave an empty line: the surname follows the event directly.
    slots.at(5, 1) = " ";
    EXPECT_EQ(lines("Heliocentric", false),
              "Birth of |Smith|At London|Lat: 51N30', Long: 0W7'|Thursday, " +
                  format_date_text("15", "3", "1990", chart_sources.date_clock) + "|Time: " +
                  format_clock_time("14", "5", "0", chart_sources.date_clock) +
                  "|Time Zone GMT|Heliocentric|Zodiac: Tropical|");
    slots.at(5, 1) = "Anna";
    slots.at(3, 1) = "Dr";
    slots.at(2, 1) = "2";
    slots.at(18, 1) = "J";
    slots.at(24, 1) = "M";
    slots.at(28, 1) = "1";
    chart_sources.lat_long_secs = true;
    option_set.current_zodiac = "Fagan";
    calculation.houses.houses_in_use = "Koch";
    const std::string all = lines("Geocentric", true);
    // In the centre the title follows the surname, unlike the header's title line, where it stands
    // before the first name.
    EXPECT_NE(all.find("|Anna|Smith (Dr) | (Version 2)|"), std::string::npos) << all;
    EXPECT_NE(all.find("Lat: 51N30'10\", Long: 0W7'20\"|"), std::string::npos) << all;
    EXPECT_NE(all.find(" J|"), std::string::npos) << all;
    EXPECT_NE(all.find("|Meridian: 0W0, DST: 1|"), std::string::npos) << all;
    EXPECT_NE(all.find("|Zodiac: Fagan|Vernal Point:|"), std::string::npos) << all;
    // The last 14 characters are exactly "|Houses: Koch|", so the house system has to be the
    // closing line.
    EXPECT_EQ(all.substr(all.size() - 14), "|Houses: Koch|") << all;
}

}  // namespace
}  // namespace velmorak::testing

namespace velmorak::testing {
namespace {

using AspectLines = ChartFixture;

TEST_F(AspectLines, ConjunctionMarksAndCoincidentPlaces) {
    use_colours();
    AspectFigure figure;
    figure.dimension(2, 2);
    // Index 0 is unused; the bodies are at 359 and 3 degrees, 4 degrees apart across the seam.
    figure.first_longitudes = figure.second_longitudes = {0, 359, 3};
    figure.glyph(2, 1) = glyph(192);
    // Geocentric: a conjunction across the seam is marked one degree short of the
    // second body, on 0.8 of the radius, without a line.
    draw_aspect_lines(context, figure, 0.0, 500, 400, 100, 1.0f, false, 2, 2, true);
    auto texts = chart.of("text");
    ASSERT_EQ(texts.size(), 1u);
    // One degree short of the second body is 3 - 1 = 2 degrees, and 0.8 of the radius of 100 is
    // 80. A difference taken without regard to the seam would be 356 degrees and put the mark on
    // the wrong side.
    EXPECT_NEAR(texts[0].args[0], 500 + 80 * std::cos(2 * kDegToRad) - 8, 1e-3);
    EXPECT_NEAR(texts[0].args[1], 400 - 80 * std::sin(2 * kDegToRad) - 10, 1e-3);
    EXPECT_TRUE(chart.of("line").empty());
    // Elsewhere the same pair is a short line broken by the glyph.
    chart.clear();
    draw_aspect_lines(context, figure, 0.0, 500, 400, 300, 1.0f, false, 2, 2, false);
    EXPECT_EQ(chart.of("line").size(), 2u);
    // Two places that coincide: the glyph at the common place and no line.
    chart.clear();
    // Both bodies are at 40 degrees, so a line between them would have no length and no direction
    // in which to leave a gap for the glyph.
    figure.first_longitudes = figure.second_longitudes = {0, 40, 40};
    draw_aspect_lines(context, figure, 0.0, 500, 400, 300, 1.0f, true, 2, 2, false);
    texts = chart.of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].args[0], 500 + 300 * std::cos(40 * kDegToRad) - 8, 1e-3);
    EXPECT_TRUE(chart.of("line").empty());
}

}  // namespace
}  // namespace velmorak::testing
