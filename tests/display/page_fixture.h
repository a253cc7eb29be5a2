#pragma once
// A chart page on the recording printer: a calculation with small position lists, a
// table of aspects given by pair, and wheel routines that only note their calls.

#include "canvas_fixture.h"

#include "core/legacy_numeric.h"
#include "display/chart_page_context.h"

#include <cmath>
#include <map>
#include <vector>

namespace velmorak::testing {

// Aspect cells set by (kind, row, column); every other cell has no aspect.
class TableAspects : public AspectGridSource {
public:
    void build(AspectGridKind kind) override { built.push_back(kind); }
    AspectGridCell cell(AspectGridKind kind, int row, int column) const override {
        ++reads[{static_cast<int>(kind), row, column}];
        auto it = cells.find({static_cast<int>(kind), row, column});
        return it == cells.end() ? AspectGridCell{} : it->second;
    }
    std::map<std::array<int, 3>, AspectGridCell> cells;
    mutable std::map<std::array<int, 3>, int> reads;
    std::vector<AspectGridKind> built;
};

struct PageFixture : CanvasFixture {
    // A letter-sized sheet with the printable area a quarter inch in.
    RecordingPrintControl printer{11520, 15120, 360, 360};
    CalculationState calculation;
    ChartSlots slots;
    SideTableState tables;
    TableAspects aspects;
    ChartPageHooks hooks;
    ChartPageContext page{canvas, calculation, slots, tables, aspects, hooks};
    std::vector<std::string> wheel_calls;
    std::array<float, 5> wheel_area{};  // working rectangle when the wheel was asked for
    int calculations = 0;

    static std::string g(int code) { return std::string(1, static_cast<char>(code)); }
    static double rad(double degrees) { return degrees * kDegToRad; }

    PageFixture() {
        // Monochrome paper: each text arrives as one call.
        sources.print_set = "None";
        display.surfaces.printer = &printer;
        on_paper();
        float width = 0.0f, height = 0.0f;
        display.round_page_shape = true;
        set_display_area(canvas);
        (void)width;
        (void)height;
        measure_text_line_height(canvas);
        printer.paper.clear();
        for (int k = 1; k <= 12; ++k) page.sign_boundaries[k] = 30.0f * static_cast<float>(k - 1);
        fill_lists(11, 9, 10, 12);
        hooks.calculate_chart = [this](std::int16_t, bool) { ++calculations; };
        hooks.draw_wheel = [this](std::string_view routine) {
            wheel_calls.emplace_back(routine);
            for (int i = 1; i <= 4; ++i) wheel_area[i] = display.drawing_area[i];
            // A wheel in the square at the top of the working rectangle.
            const float w = display.drawing_area[area::right] - display.drawing_area[area::left];
            const float h = display.drawing_area[area::bottom] - display.drawing_area[area::top];
            const float top = display.drawing_area[area::top] + 1000.0f;
            page.chart_centre = {top, top + std::min(w, h - 1000.0f)};
            // The wheel leaves its glyph size in force.
            float size = (display.drawing_area[area::page_right] - display.drawing_area[area::page_left]) / 1100.0f;
            display_font_size(canvas, size);
        };
    }

    // Lists of the given lengths: glyph codes from 161, longitudes 10 degrees apart.
    void fill_lists(int geo, int helio, int lemni, int display_count) {
        PositionLists& p = calculation.position_lists;
        p.geo_count = p.geo_base_count = static_cast<std::int16_t>(geo);
        p.helio_count = p.helio_base_count = static_cast<std::int16_t>(helio);
        p.lemni_count = static_cast<std::int16_t>(lemni);
        p.display_count = static_cast<std::int16_t>(display_count);
        for (int i = 1; i <= 39; ++i) {
            const std::string glyph = g(160 + i);
            if (i <= kGeoSize) {
                p.geo_glyphs[i] = glyph;
                p.geo_longitudes[i] = rad(10.0 * i + 0.5);
                p.geo_latitudes[i] = rad(0.1 * i);
                p.geo_retrograde[i] = i % 2 == 1 ? "R" : "";
            }
            if (i <= kHelioSize) {
                p.helio_glyphs[i] = glyph;
                p.helio_longitudes[i] = rad(11.0 * i);
                p.helio_latitudes[i] = rad(-0.2 * i);
                p.helio_nodes[i] = rad(5.0 * i);
                p.helio_perihelia[i] = rad(7.0 * i);
            }
            if (i <= kLemniSize) {
                p.lemni_glyphs[i] = glyph;
                p.lemni_longitudes[i] = rad(12.0 * i);
                p.lemni_retrograde[i] = "R";
            }
            if (i <= kDisplaySize) {
                p.display_glyphs[i] = glyph;
                p.display_longitudes[i] = rad(13.0 * i);
            }
        }
        calculation.sin_obliquity = std::sin(rad(23.44));
        calculation.cos_obliquity = std::cos(rad(23.44));
        calculation.houses.houses_in_use = "Placidus";
        for (int k = 1; k <= 12; ++k) calculation.houses.house_cusps[k] = rad(30.0 * k - 15.0);
    }

    SideTableContext side() { return page.side_tables(); }

    std::vector<RecordedCall> lines() const { return printer.paper.of("line"); }
    std::vector<RecordedCall> texts() const { return printer.paper.of("text"); }
    static bool horizontal(const RecordedCall& c) { return c.args[1] == c.args[3]; }
    static bool vertical(const RecordedCall& c) { return c.args[0] == c.args[2]; }

    // Extents of everything drawn: lowest and rightmost coordinates of lines.
    float max_line_y() const {
        float y = -1e9f;
        for (const auto& c : lines()) y = std::max(y, static_cast<float>(std::max(c.args[1], c.args[3])));
        return y;
    }
    float max_line_x() const {
        float x = -1e9f;
        for (const auto& c : lines()) x = std::max(x, static_cast<float>(std::max(c.args[0], c.args[2])));
        return x;
    }
    // The right end of a recorded text at its own font and size.
    static double text_right(const RecordedCall& c) {
        const double per_char = c.font == FontKind::Text ? RecordingSurface::kTextWidth
                                                         : RecordingSurface::kSymbolWidth;
        return c.args[0] + 20.0 * c.font_size * per_char * static_cast<double>(c.text.size());
    }
};

}  // namespace velmorak::testing
