/*
 * Supplies a chart that needs no calculation: positions, houses and event columns are written
 * straight into the state the drawing code reads. The constructor fills in a complete default
 * chart, and a test then overrides parts of it through set_geo, set_helio and set_houses before it
 * draws. The drawing context is tied to these same members, so such changes show up in the next
 * drawing. The lists count from 1, which is why the setters write to k + 1.
 */
#pragma once
// A chart context over the recording canvas, with a chart filled by hand: the Sun to
// Pluto at the given longitudes, Placidus-like cusps 30 degrees apart from the
// Ascendant, and an event in slot 1.

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "display/canvas_fixture.h"
#include "display/wheels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace velmorak::testing {

// A drawing area with its page rectangle, as set_display_area would prepare it.
inline void prepare_area(DisplayState& display, float left, float right, float top, float bottom) {
    auto& da = display.drawing_area;
    da[area::left] = da[area::page_left] = left;
    da[area::right] = da[area::page_right] = right;
    da[area::top] = da[area::page_top] = top;
    da[area::bottom] = da[area::page_bottom] = bottom;
}

struct ChartFixture : CanvasFixture {
    CalculationState calculation;
    ChartSlots slots;
    CurrentOptionSet option_set;
    ZodiacState zodiac;
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    // Built from the members above it, so it has to stay declared after them.
    ChartContext context{canvas, calculation, slots, option_set, zodiac, aspect_set_name,
                         chart_sources, drawing, {}, {}, {}};
    int calculations = 0;

    ChartFixture() {
        option_set.zodiac_direction = 1;
        option_set.current_zodiac = "Tropical";
        zodiac.sign_mode = true;
        // Boundary 1 is 0 degrees, boundary 2 is 30 and boundary 12 is 330.
        for (int k = 1; k <= 12; ++k) zodiac.sign_boundaries[k] = static_cast<float>((k - 1) * 30);
        sources.plan_degs = 1;
        sources.keldra = 0;
        // Counts the request and leaves the state alone, so a drawing routine that asks for a
        // calculation still finds the values filled in by hand.
        context.calculate_chart = [this](std::int16_t, std::int16_t) { ++calculations; };
        set_geo({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
        set_houses(100.0);
        auto& event = slots.columns(1);
        // The position in the list is the column number; entry 0 is a placeholder the loop skips.
        const char* fields[] = {"",    "Birth: first", "",    "",   "Smith", "Anna", "London",
                                "51",  "N",            "30",  "10", "0",     "W",    "7",
                                "20",  "15",           "3",   "1990", "G",   "14",   "5",
                                "0",   "",             "GMT", "Z",  "0",     "W",    "0",
                                "0"};
        for (int c = 1; c <= 28; ++c) event[c] = fields[c];
        slots.display_slot = 1;
        calculation.time.event_day_of_week = 4;
    }

    // A header drawn on paper for sidereal times as the calculation leaves them (above
    // 24 h, below 0) shows each within one day, once.
    template <typename Header>
    void expect_sidereal_time_within_one_day(Header draw_header) {
        on_paper();
        display.world_view = "Geocentric";
        // 30.7614 - 24 = 6.7614 hours, which is 6:45:41. -1.3106 + 24 = 22.6894 hours is
        // 22:41:21.8, so the expected 22 also shows that seconds are rounded, not cut off.
        const std::pair<double, const char*> cases[] = {{30.7614, "Sidereal Time   6:45:41"},
                                                        {-1.3106, "Sidereal Time  22:41:22"}};
        for (const auto& [hours, text] : cases) {
            printer.paper.clear();
            calculation.time.local_sidereal_time = hours;
            float y = 0.0f;
            draw_header(y);
            int shown = 0;
            for (const RecordedCall& call : printer.paper.of("text")) shown += call.text == text ? 1 : 0;
            EXPECT_EQ(shown, 1) << hours;
        }
    }

    void set_geo(const std::vector<double>& degrees) {
        PositionLists& l = calculation.position_lists;
        l.geo_count = static_cast<std::int16_t>(degrees.size());
        l.display_count = l.geo_count;
        for (std::size_t k = 0; k < degrees.size(); ++k) {
            l.geo_longitudes[k + 1] = degrees[k] * kDegToRad;
            l.display_longitudes[k + 1] = degrees[k] * kDegToRad;
            // Past the ten known bodies the glyph codes continue as 100 + k, so an eleventh body
            // gets 110.
            const GlyphCode code = k < 10 ? glyph_bodies[k] : static_cast<GlyphCode>(100 + k);
            l.geo_glyphs[k + 1] = glyph_text(code);
            l.display_glyphs[k + 1] = glyph_text(code);
        }
    }
    // Leaves the display lists alone, unlike set_geo. Nodes lie 5 degrees and perihelia 90 degrees
    // past the body and are not brought back under 360.
    void set_helio(const std::vector<double>& degrees) {
        PositionLists& l = calculation.position_lists;
        l.helio_count = static_cast<std::int16_t>(degrees.size());
        for (std::size_t k = 0; k < degrees.size(); ++k) {
            l.helio_longitudes[k + 1] = degrees[k] * kDegToRad;
            l.helio_nodes[k + 1] = (degrees[k] + 5.0) * kDegToRad;
            l.helio_perihelia[k + 1] = (degrees[k] + 90.0) * kDegToRad;
            const GlyphCode code = k < 9 ? helio_glyphs_start[k + 1] : static_cast<GlyphCode>(100 + k);
            l.helio_glyphs[k + 1] = glyph_text(code);
        }
    }
    // Equal houses from the Ascendant, the Midheaven 90 degrees before it.
    void set_houses(double ascendant, std::string system = "Placidus") {
        Houses& h = calculation.houses;
        h.houses_in_use = std::move(system);
        h.house_count = 12;
        h.ascendant = ascendant * kDegToRad;
        h.midheaven = (ascendant - 90.0) * kDegToRad;
        // The cusps are brought into 0 to 360, while the Ascendant and Midheaven are stored as
        // computed. An Ascendant of 40 gives a Midheaven of -50 degrees and a tenth cusp of 310,
        // the same direction.
        for (int k = 1; k <= 12; ++k) h.house_cusps[k] = modulo_360(ascendant + (k - 1) * 30.0) * kDegToRad;
    }

    // The texts drawn on a surface, counted.
    static std::map<std::string, int> drawn_texts(const RecordingSurface& surface) {
        // Returned as a copy, so looking up a text that was not drawn gives 0 and leaves the
        // recording unchanged.
        std::map<std::string, int> texts;
        for (const RecordedCall& call : surface.calls) {
            if (call.op == "text" || call.op == "turned_text" || call.op == "rotated_text") {
                ++texts[call.text];
            }
        }
        return texts;
    }

    // Rounding down with floor makes negative angles come out positive too: -50 becomes -50 + 360
    // = 310.
    static double modulo_360(double x) { return x - 360.0 * std::floor(x / 360.0); }
};

}  // namespace velmorak::testing
