/*
 * Gives display tests a canvas whose output is recorded as calls, with colours that can be told
 * apart by number. The canvas works on the display state, sources and messages held beside it, so
 * a test changes those and then draws. A test that looks at colours first calls use_colours or
 * on_paper, which set the destination and load the colour sets.
 */
#pragma once
// A canvas over recording surfaces: five windows of 1000 x 800 twips and a printer
// page of 1000 x 1500 at offsets 0, 0.

#include "core/messages.h"
#include "display/canvas.h"
#include "display/recording_surface.h"

#include <gtest/gtest.h>

namespace velmorak::testing {

struct CanvasFixture : ::testing::Test {
    RecordingMessages messages;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface chart{SurfaceKind::Window, 1000, 800};
    RecordingSurface ab{SurfaceKind::Window, 1000, 800};
    RecordingSurface listings{SurfaceKind::Window, 1000, 800};
    RecordingSurface similars{SurfaceKind::Window, 1000, 800};
    RecordingSurface phenomena{SurfaceKind::Window, 1000, 800};
    RecordingPrintControl printer{1000, 1500};
    Canvas canvas{display, sources, messages};

    CanvasFixture() {
        // These are pointers to the fixture's own members, with the five windows first and the
        // printer last.
        display.surfaces = {&chart, &ab, &listings, &similars, &phenomena, &printer};
        display.display_destination = "Chart";
        // A colour set in which every field the tests look at has its own value.
        auto& set = sources.colour_sets["Screen"];
        const char* fields[] = {
            "sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune",
            "pluto", "earth", "chiron", "sedna", "quaoar", "node", "Perigee", "ascendant", "mc",
            "asteroids", "stars_in_charts", "sun_o", "moon_o", "node_o", "perigee_o", "chiron_o",
            "asteroids_outside", "stars_in_charts_outside", "conjunction", "conjunction_o",
            "Square", "square_o", "septile", "Nonile", "aries_i", "aries_o", "aries_g",
            "Taurus_g", "pisces_i", "Pisces_g", "text_inside", "text_outside", "name_outside",
            "Lines_inside", "lines_outside", "mc_o", "earth_o", "trine", "opposition"};
        Colour value = 1000;
        // Numbers run on from 1000 in list order: sun 1000, moon 1001, mercury 1002.
        for (const char* field : fields) set[field] = value++;
        sources.colour_sets["Paper"] = set;
        // The one field in which the two sets differ, so the sun's colour shows which set was
        // loaded.
        sources.colour_sets["Paper"]["sun"] = 5;
        sources.display_set = "Screen";
        sources.print_set = "Paper";
    }

    Colour field(const char* name) { return sources.colour_sets["Screen"][name]; }

    void use_colours() {
        display.print_to_printer = false;
        load_colour_sets(canvas);
    }
    void on_paper() {
        display.print_to_printer = true;
        load_colour_sets(canvas);
    }
    // Makes a single byte, also for codes above 127, to compare with recorded text.
    static std::string glyph(int code) { return std::string(1, static_cast<char>(code)); }
};

}  // namespace velmorak::testing
