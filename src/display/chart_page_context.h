#pragma once
// What the chart pages (a wheel with its side tables, the harmonics pages, the data
// page and the all-planets page) work with: the canvas, the last calculation, the
// chart slots, the side tables' shared values, the aspect matrices, and the
// calculation and wheel routines they call, handed in as functions so that the
// pages can be drawn and tested on their own.

#include "core/calculation_state.h"
#include "core/date_text.h"
#include "data/chart_slots.h"
#include "display/aspect_grids.h"
#include "display/canvas.h"
#include "display/chart_points.h"
#include "display/side_tables.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmorak {

// The bodies seen from one another: numbers 0 Earth, 1 Mercury, 2 Venus, 3 the Sun,
// 4 Mars, 5 Jupiter, 6 Saturn, then the further heliocentric bodies, up to count - 1.
struct SpatialView {
    static constexpr int kSize = 40;
    int count = 0;
    std::array<std::string, kSize> glyphs{};
    // (j, k): the longitude (radians) of body j seen from body k.
    std::array<std::array<double, kSize>, kSize> longitudes{};
};

// Values of the last calculation that the pages read beside the position lists.
struct ChartPageValues {
    std::int16_t chart_star_count = 0;
    double place_latitude = 0.0;  // radians, north positive
};

// The calculation and the wheel routines of the chart drawings.
struct ChartPageHooks {
    // Calculates the chart of a slot into the calculation state and the page values.
    std::function<void(std::int16_t slot, bool with_motion)> calculate_chart;
    // A wheel routine by name ("display_geo_chart", "display_star_helio_chart" ...):
    // draws the header and the wheel inside the working rectangle of drawing_area and
    // sets chart_centre to the top and bottom of the wheel's square.
    std::function<void(std::string_view routine)> draw_wheel;
    std::function<void(float cx, float cy, float outer, float inner, double rotation)> draw_zodiac_ring;
    std::function<void(float cx, float cy, float radius, double rotation, bool labels)> draw_degree_ticks;
    // Places and draws the glyphs of the chart point table around a wheel.
    std::function<void(const ChartPointTable& points, float cx, float cy, float radius, float font_size,
                       double rotation_degrees, int side)>
        plot_planets;
    // The chart data header at y (moved down by the header's height); printed pages only.
    std::function<void(float& y, int level, const std::string& caption, float left, float right,
                       bool show_view)>
        display_chart_header;
    // The bodies seen from one another, from the heliocentric list just calculated.
    std::function<void(SpatialView& view)> helio_rectangular_list;
    // The geocentric chart of the all-world-views wheel.
    std::function<void(ChartPointTable& points, double rotation)> fill_chart_points_houses;
    std::function<void(ChartPointTable& points, double rotation, bool with_angles)> fill_chart_points_geo;
    std::function<void(const ChartPointTable& points, float cx, float cy, float outer, float inner,
                       double rotation, float font_size)>
        draw_house_cusps;
    std::function<void(double rotation, float cx, float cy, float radius, float font_size)> draw_aspect_lines_geo;
    std::function<void(float cx, float cy, float radius, const std::string& caption)> draw_chart_centre_text;
};

struct ChartPageContext {
    Canvas& canvas;
    CalculationState& calculation;
    ChartSlots& chart_slots;
    SideTableState& tables;
    AspectGridSource& aspects;
    ChartPageHooks& hooks;

    std::string current_zodiac = "Tropical";
    bool sign_mode = true;
    std::array<float, 13> sign_boundaries{};
    DateClockTextOptions date_options{};

    ChartPageValues values{};
    // Top and bottom of the square in which the last wheel was drawn.
    std::array<float, 2> chart_centre{};
    ChartPointTable chart_points{};

    SideTableContext side_tables() {
        return SideTableContext{canvas, calculation, tables, sign_mode, sign_boundaries,
                                canvas.display.drawing_area[area::page_right], false};
    }
    void calculate(std::int16_t slot) {
        if (hooks.calculate_chart) hooks.calculate_chart(slot, true);
    }
};

// Sets the seven calculation switches: planets, Sun, Moon longitude, latitude and
// node on, the Moon's distance as asked, and the whole series.
void set_chart_switches(CalculationState& calculation, bool moon_distance);

}  // namespace velmorak
