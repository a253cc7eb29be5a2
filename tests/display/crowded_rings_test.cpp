// Crowded rings drawn with the program's own fonts: no two glyphs of one ring may
// overlap on the screen or on paper, at any degree detail. The rings are the points
// the wheels hand to the glyph placement for two events whose bodies bunch up: a
// birth at Ulm on 14 March 1879, 11:30 local mean time (Saturn and Mercury one degree
// apart, Neptune beside Chiron; in the heliocentric view Mercury, Chiron and Neptune
// within five degrees) and London on 1 January 2000, 12:00 GMT (Chiron, Pluto and
// Venus; heliocentric Chiron, Pluto and Mercury).

#include "ink_surface.h"

#include "core/messages.h"
#include "display/glyph_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace velmorak::testing {
namespace {

struct Point {
    const char* label;
    float longitude;  // wheel angle in degrees, rotation included
};

struct Ring {
    const char* name;
    double rotation;  // degrees
    float font_size;  // the wheel's glyph font: 0.004 r geocentric, R / 260 heliocentric
    std::vector<Point> points;
};

// House-cusp markers (" ") and bodies as the wheels fill the chart point table, with
// the ring's inner radius of 4748 twips.
const Ring kRings[] = {
    {"Ulm 1879 geocentric", 78.3568, 18.9924f,
     {{" ", 180.0f}, {" ", 196.9709f}, {" ", 216.1613f}, {" ", 241.1925f}, {" ", 276.6848f},
      {" ", 321.4618f}, {" ", 0.0f}, {" ", 16.9709f}, {" ", 36.1613f}, {" ", 61.1925f}, {" ", 96.6848f},
      {" ", 141.4618f}, {"\241", 71.8644f}, {"\242", 332.8834f}, {"\243", 81.5006f}, {"\244", 95.3417f},
      {"\245", 15.2709f}, {"\246", 45.8405f}, {"\247", 82.5464f}, {"\250", 229.6453f}, {"\251", 116.2286f},
      {"\252", 133.0824f}, {"\254", 113.9015f}, {"\260", 19.8329f}, {"\261", 199.8329f}}},
    {"London 2000 geocentric", 155.9603, 18.9924f,
     {{" ", 180.0f}, {" ", 216.9846f}, {" ", 237.8826f}, {" ", 255.4670f}, {" ", 274.8924f},
      {" ", 303.4729f}, {" ", 0.0f}, {" ", 36.9846f}, {" ", 57.8826f}, {" ", 75.4670f}, {" ", 94.8924f},
      {" ", 123.4729f}, {"\241", 76.3291f}, {"\242", 19.2840f}, {"\243", 67.8494f}, {"\244", 37.5259f},
      {"\245", 123.9236f}, {"\246", 181.2135f}, {"\247", 196.3560f}, {"\250", 110.7694f}, {"\251", 99.1533f},
      {"\252", 47.4150f}, {"\254", 47.5779f}, {"\260", 281.0047f}, {"\261", 101.0047f}}},
    {"Ulm 1879 heliocentric", 0.0, 21.4846f,
     {{"\253", 173.5093f}, {"\243", 34.3905f}, {"\244", 50.2660f}, {"\245", 262.4268f}, {"\246", 322.5120f},
      {"\247", 5.3059f}, {"\250", 152.4569f}, {"\251", 39.2089f}, {"\252", 55.7752f}, {"\254", 37.8160f}}},
    {"London 2000 heliocentric", 0.0, 21.4846f,
     {{"\253", 100.3785f}, {"\243", 253.7624f}, {"\244", 182.5934f}, {"\245", 359.4413f}, {"\246", 36.2923f},
      {"\247", 45.7206f}, {"\250", 316.4174f}, {"\251", 303.9278f}, {"\252", 250.5451f}, {"\254", 248.8561f}}},
};

std::string glyph_name(const std::string& text) {
    std::ostringstream out;
    for (const unsigned char c : text) out << static_cast<int>(c) << ' ';
    return out.str();
}

constexpr float kRadius = 4748.1f;
constexpr float kCentre = 5736.0f;

struct CrowdedRings : ::testing::Test {
    RecordingMessages messages;
    SimpleCanvasSources sources;
    DisplayState display;
    InkSurface window{SurfaceKind::Window, QSize(800, 800)};
    InkSurface paper{SurfaceKind::Paper, QSize(800, 800)};
    Canvas canvas{display, sources, messages};
    ChartPointTable table;
    PlotSlots plot_slots;
    std::vector<std::pair<double, double>> ticks;

    CrowdedRings() {
        display.surfaces.chart_display = &window;
        display.surfaces.printer = &paper;
        display.display_destination = "Chart";
    }

    // Every ring on the screen and on paper at each detail level: the glyph boxes, one
    // for each body, in drawing order (ticks in the same order).
    template <typename Check>
    void for_each_drawing(Check check) {
        for (const Ring& ring : kRings) {
            for (const bool on_paper : {false, true}) {
                for (const int detail : {0, 1, 2}) {
                    const std::vector<InkBox> glyphs = draw(ring, on_paper, detail);
                    int bodies = 0;
                    for (const Point& point : ring.points) bodies += std::string(point.label) != " ";
                    const std::string where = std::string(ring.name) + (on_paper ? ", paper" : ", screen") +
                                              ", detail " + std::to_string(detail);
                    ASSERT_EQ(static_cast<int>(glyphs.size()), bodies) << where;
                    ASSERT_EQ(ticks.size(), glyphs.size()) << where;
                    check(ring, on_paper ? paper : window, where, glyphs);
                }
            }
        }
    }

    // The glyph boxes of one ring drawn at a detail level, on the screen or on paper.
    std::vector<InkBox> draw(const Ring& ring, bool on_paper, int detail) {
        display.print_to_printer = on_paper;
        sources.plan_degs = detail;
        set_effective_display_options(canvas, 2, -1);
        table.clear();
        int e = 1;
        for (const Point& point : ring.points) {
            table.chart_point_labels[e] = point.label;
            table.chart_point_longitudes[e] = point.longitude;
            ++e;
        }
        InkSurface& surface = on_paper ? paper : window;
        surface.boxes.clear();
        surface.lines.clear();
        plot_planets(canvas, table, plot_slots, PlotSettings{}, kCentre, kCentre, kRadius, ring.font_size,
                     ring.rotation, 1);
        std::vector<InkBox> glyphs;
        for (const InkBox& box : surface.boxes) {
            for (const Point& point : ring.points) {
                if (box.text == point.label) glyphs.push_back(box);
            }
        }
        // Each glyph's tick follows it: its far end is where the glyph stands.
        ticks.clear();
        for (const auto& line : surface.lines) ticks.emplace_back(line[2], line[3]);
        return glyphs;
    }
};

TEST_F(CrowdedRings, NoTwoGlyphsOfARingOverlap) {
    for_each_drawing([&](const Ring& ring, const InkSurface& surface, const std::string& where,
                         const std::vector<InkBox>& glyphs) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            // Kept apart, not shrunk away: each glyph still fills most of its em.
            EXPECT_GT(glyphs[i].extent(), 0.6 * surface.em_pixels(glyphs[i].font_size))
                << where << ": glyph " << glyph_name(glyphs[i].text);
            for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
                EXPECT_LE(glyphs[i].overlap(glyphs[j]), 0.0)
                    << where << ": glyphs " << glyph_name(glyphs[i].text) << "and " << glyph_name(glyphs[j].text);
            }
        }
        (void)ring;
    });
}

TEST_F(CrowdedRings, EachGlyphStandsOnTheLineOfItsTick) {
    // The tick runs from the point's exact place to the glyph's place on the ring: the
    // glyph's middle lies on the ray from the wheel's centre through the tick's end,
    // within a little of its em (the fixed offsets of the turned glyphs).
    for_each_drawing([&](const Ring&, const InkSurface& surface, const std::string& where,
                         const std::vector<InkBox>& glyphs) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const double c = kCentre / 15.0;
            const auto [tx, ty] = ticks[i];
            const auto [gx, gy] = glyphs[i].centre();
            const double across = ((tx - c) * (gy - c) - (ty - c) * (gx - c)) / std::hypot(tx - c, ty - c);
            EXPECT_LT(std::fabs(across), 0.4 * surface.em_pixels(glyphs[i].font_size))
                << where << ": glyph " << glyph_name(glyphs[i].text);
        }
    });
}

}  // namespace
}  // namespace velmorak::testing
