// The monochrome rule, loading the set of the device, and the glyph colour table.

#include "canvas_fixture.h"

#include "platform/runtime_error.h"

namespace velmorak::testing {
namespace {

using ColourRule = CanvasFixture;

// The read counter is the evidence here: a load reads a set only when the name wanted by the
// current device differs from the active one. The steps depend on each other, since each expected
// count includes the reads made before it.
TEST_F(ColourRule, LoadsTheSetOfTheDeviceOnlyWhenItsNameChanges) {
    use_colours();
    EXPECT_EQ(sources.active_colour_set(), "Screen");
    EXPECT_EQ(display.display_background, field("Lines_inside"));
    EXPECT_EQ(display.print_background, field("lines_outside"));
    // Asking again for the set already active must cost no read, so the count stays at 1.
    load_colour_sets(canvas);
    EXPECT_EQ(sources.reads, 1);
    on_paper();
    EXPECT_EQ(sources.active_colour_set(), "Paper");
    EXPECT_EQ(sources.reads, 2);
    // Only one set is active at a time, so going from Paper back to Screen is a third read even
    // though Screen was read before.
    use_colours();
    EXPECT_EQ(sources.reads, 3);
    EXPECT_EQ(display.display_colour_set, "Screen");
    EXPECT_EQ(display.print_colour_set, "Paper");

    sources.print_set = "Screen";  // one set for both devices: nothing reloads
    on_paper();
    use_colours();
    EXPECT_EQ(sources.reads, 3);
}

TEST_F(ColourRule, NoneIsMonochromeAndKeepsTheFieldsOfTheLastSet) {
    use_colours();
    sources.display_set = "None";
    load_colour_sets(canvas);
    EXPECT_EQ(sources.active_colour_set(), "None");
    // The active name has moved to None without any read: the count is still the 1 left by Screen.
    EXPECT_EQ(sources.reads, 1);
    EXPECT_TRUE(monochrome(canvas));
    EXPECT_EQ(display.display_background, kWhite);
    EXPECT_EQ(display.print_background, kWhite);
    display_text_outside(canvas, 0, 0, "x");
    display_name_outside(canvas, 0, 0, "x");
    display_sign_glyph_inside(canvas, 0, 0, glyph(209));
    for (const auto& call : chart.of("text")) EXPECT_EQ(call.fore, kWhite);
    // In monochrome a filled circle is dropped altogether rather than drawn in white, so the chart
    // records no circle call.
    display_filled_circle(canvas, 0, 0, 1, 5);
    EXPECT_TRUE(chart.of("circle").empty());

    // None replaced Screen as the active name, so asking for Screen again counts as a change and
    // reads it a second time, which also brings the background back from white.
    sources.display_set = "Screen";
    load_colour_sets(canvas);
    EXPECT_EQ(sources.reads, 2);
    EXPECT_FALSE(monochrome(canvas));
    EXPECT_EQ(display.display_background, field("Lines_inside"));
}

TEST_F(ColourRule, PrintColourOptionOffMakesBothDevicesMonochromeWithTheSetStillLoaded) {
    use_colours();
    // The option is switched off after the load and no load follows, so monochrome() has to
    // consult it at the moment of the call.
    sources.print_colour = false;
    EXPECT_TRUE(monochrome(canvas));
    EXPECT_EQ(monochrome_colour(canvas), kWhite);
    // The monochrome colour depends on the device: white on the screen, black once output goes to
    // the printer.
    display.print_to_printer = true;
    EXPECT_EQ(monochrome_colour(canvas), kBlack);
    EXPECT_EQ(sources.active_colour_set(), "Screen");
    Colour c = 0;
    // Code 161 has a field of its own, sun, but the monochrome rule comes first and gives black.
    get_glyph_colour(canvas, glyph(161), c);
    EXPECT_EQ(c, kBlack);
    get_line_colour(canvas, c);
    EXPECT_EQ(c, kBlack);
}

TEST_F(ColourRule, LineColoursStayMonochromeUntilAnotherSetLoads) {
    sources.print_colour = false;
    // The option must already be off when this loads the set, because the backgrounds are settled
    // during the load and stay as they were then.
    use_colours();
    EXPECT_EQ(display.display_background, kWhite);
    sources.print_colour = true;
    load_colour_sets(canvas);  // same set: nothing reloads
    EXPECT_EQ(display.display_background, kWhite);
    display_text_inside(canvas, 0, 0, "x");
    EXPECT_EQ(chart.of("text").at(0).fore, field("text_inside"));  // texts return at once
}

// A name with no set behind it raises RuntimeError, and load_colour_sets lets it through instead
// of falling back to another set.
TEST_F(ColourRule, MissingSetReachesTheCaller) {
    sources.display_set = "Gone";
    EXPECT_THROW(load_colour_sets(canvas), RuntimeError);
}

// One row of the table: a glyph code and the field name expected in each of the three columns. The
// spelling is compared exactly, capitals included, so Perigee and perigee_o are both meant
// literally.
struct GlyphCase {
    int code;
    const char* lookup;
    const char* inside;
    const char* outside;
};

// GoogleTest finds this printer through the namespace of GlyphCase, so it has to stay beside the
// struct; without it a failing row would be shown as raw bytes.
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << "code " << c.code; }

// Each row runs as a separate test on a fresh fixture.
class GlyphColours : public CanvasFixture, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(GlyphColours, EachColumnNamesItsField) {
    const GlyphCase& c = GetParam();
    // Codes above 127 would turn negative in a signed char; the table's codes all lie within 0 to
    // 255, so nothing is lost here.
    const auto code = static_cast<unsigned char>(c.code);
    EXPECT_EQ(glyph_colour_field(canvas, code, GlyphColumn::Lookup), c.lookup);
    EXPECT_EQ(glyph_colour_field(canvas, code, GlyphColumn::Inside), c.inside);
    EXPECT_EQ(glyph_colour_field(canvas, code, GlyphColumn::Outside), c.outside);
}

// The rows cover the ways the columns can disagree. Codes 117, 120, 123, 190 and 191 use the text
// field for Lookup but a body's field for Inside; 231, 233 and 243 have their own field inside yet
// text_outside outside; 235 and 'R' fall back to text in all three.
INSTANTIATE_TEST_SUITE_P(
    Table, GlyphColours,
    ::testing::Values(GlyphCase{161, "sun", "sun", "sun_o"}, GlyphCase{170, "pluto", "pluto", "pluto_o"},
                      GlyphCase{171, "earth", "earth", "earth_o"},
                      GlyphCase{173, "chiron", "chiron", "chiron_o"},
                      GlyphCase{223, "quaoar", "quaoar", "quaoar_o"},
                      GlyphCase{224, "sedna", "sedna", "sedna_o"},
                      GlyphCase{225, "moon", "moon", "moon_o"},
                      GlyphCase{228, "asteroids", "asteroids", "asteroids_outside"},
                      GlyphCase{177, "node", "node", "node_o"}, GlyphCase{245, "node", "node", "node_o"},
                      GlyphCase{181, "Perigee", "Perigee", "perigee_o"},
                      GlyphCase{247, "Perigee", "Perigee", "perigee_o"},
                      GlyphCase{243, "Perigee", "Perigee", "text_outside"},
                      GlyphCase{117, "text_inside", "node", "node_o"},
                      GlyphCase{123, "text_inside", "sun", "sun_o"},
                      GlyphCase{190, "text_inside", "sun", "sun_o"},
                      GlyphCase{120, "text_inside", "moon", "moon_o"},
                      GlyphCase{191, "text_inside", "moon", "moon_o"},
                      GlyphCase{239, "ascendant", "ascendant", "ascendant_o"},
                      GlyphCase{241, "mc", "mc", "mc_o"},
                      GlyphCase{209, "aries_i", "aries_i", "aries_o"},
                      GlyphCase{217, "sagitarius_i", "sagitarius_i", "sagitarius_o"},
                      GlyphCase{192, "conjunction", "conjunction", "conjunction_o"},
                      GlyphCase{193, "Semisextile", "Semisextile", "semisextile_o"},
                      GlyphCase{197, "Square", "Square", "square_o"},
                      GlyphCase{202, "opposition", "opposition", "opposition_o"},
                      GlyphCase{204, "septile", "septile", "septile_o"},
                      GlyphCase{208, "Nonile", "Nonile", "nonile_o"},
                      GlyphCase{231, "conjunction", "conjunction", "text_outside"},
                      GlyphCase{233, "Square", "Square", "text_outside"},
                      GlyphCase{235, "text_inside", "text_inside", "text_outside"},
                      GlyphCase{'R', "text_inside", "text_inside", "text_outside"}));

TEST_F(ColourRule, ChartStarsAndFixedPointsAfterTheFixedGlyphs) {
    // The second star glyph deliberately repeats code 161, which already belongs to the sun: the
    // fixed glyphs are matched first, so 161 still gives sun while 'a' gives the star field.
    sources.star_glyphs = {"a", glyph(161), "", "", "", "", "", ""};
    sources.sigils[11] = "b";
    EXPECT_EQ(glyph_colour_field(canvas, 'a', GlyphColumn::Lookup), "stars_in_charts");
    EXPECT_EQ(glyph_colour_field(canvas, 'a', GlyphColumn::Outside), "stars_in_charts_outside");
    EXPECT_EQ(glyph_colour_field(canvas, 161, GlyphColumn::Inside), "sun");
    // The colour lookup does not compare the sigils; the glyph primitives do.
    EXPECT_EQ(glyph_colour_field(canvas, 'b', GlyphColumn::Lookup), "text_inside");
    EXPECT_EQ(glyph_colour_field(canvas, 'b', GlyphColumn::Inside), "stars_in_charts");
    EXPECT_EQ(glyph_colour_field(canvas, 'b', GlyphColumn::Outside), "stars_in_charts_outside");
}

TEST_F(ColourRule, GlyphColourLooksAtTheFirstCharacterOnly) {
    use_colours();
    Colour c = 0;
    // Two glyphs in one string, 162 then 161: the result is the moon's colour, so the sun after it
    // plays no part.
    get_glyph_colour(canvas, glyph(162) + glyph(161), c);
    EXPECT_EQ(c, field("moon"));
    // An empty string has no first character and gets the text colour; c still holds the moon's
    // colour from the call above, so it has to be overwritten.
    get_glyph_colour(canvas, "", c);
    EXPECT_EQ(c, field("text_inside"));
    get_line_colour(canvas, c);
    EXPECT_EQ(c, field("text_inside"));
}

}  // namespace
}  // namespace velmorak::testing
