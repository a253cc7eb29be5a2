/*
 * Draws a page of 25 small wheels from one of three position lists, the displayed, helio or lemni
 * one. The chart in the display slot is calculated first, and then for each harmonic the
 * longitudes are multiplied, put into the shared chart point table and handed to the page's hooks
 * for drawing. The three public functions differ only in the list they choose. Hooks that are not
 * set are left out, so a page without them shows just the title and numbers.
 */
#include "display/harmonics.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"

#include <vector>

namespace velmorak {
namespace {

enum class HarmonicList { Display, Helio, Lemni };

void display_harmonics(ChartPageContext& page, HarmonicList which) {
    Canvas& canvas = page.canvas;
    DisplayState& d = canvas.display;
    set_chart_switches(page.calculation, false);
    page.calculate(page.chart_slots.display_slot);

    PositionLists& l = page.calculation.position_lists;
    int n = 0;
    double* longitudes = nullptr;
    const std::string* glyphs = nullptr;
    switch (which) {
    case HarmonicList::Display:
        n = l.display_count;
        longitudes = l.display_longitudes.data();
        glyphs = l.display_glyphs.data();
        break;
    case HarmonicList::Helio:
        n = l.helio_count;
        longitudes = l.helio_longitudes.data();
        glyphs = l.helio_glyphs.data();
        break;
    case HarmonicList::Lemni:
        n = l.lemni_count;
        longitudes = l.lemni_longitudes.data();
        glyphs = l.lemni_glyphs.data();
        break;
    }
    // The lists count from 1, hence n + 1 elements. The copy keeps the base longitudes, because
    // the loop writes its products into the list itself; without it harmonic 3 would multiply the
    // result of harmonic 2.
    const std::vector<double> copy(longitudes, longitudes + n + 1);

    if (d.print_to_printer) {
        d.chart_scale = (d.drawing_area[area::page_right] - d.drawing_area[area::page_left]) / 1100.0f;
        if (page.hooks.display_chart_header) {
            page.hooks.display_chart_header(d.drawing_area[area::top], 2, d.world_view,
                                            d.drawing_area[area::page_left], d.drawing_area[area::page_right],
                                            true);
        }
    }
    const float left = d.drawing_area[area::left];
    const float top = d.drawing_area[area::top];
    const float width = d.drawing_area[area::right] - left;

    const std::string title = d.world_view + " Harmonics";
    float size = width / 700.0f;
    display_font_size(canvas, size);
    float tw = 0.0f;
    float th = 0.0f;
    display_text_w_h(canvas, title, 0.8f, tw, th);
    display_text_outside(canvas, left + (width - tw) / 2.0f, top, title);

    for (int k = 1; k <= 25; ++k) {
        for (int j = 1; j <= n; ++j) longitudes[j] = k * copy[static_cast<std::size_t>(j)];
        const HarmonicWheel wheel = harmonic_wheel(k, left, top, width);
        size = width / 1100.0f;
        // Set again for each wheel, as the title and the glyph drawing use other sizes.
        display_font_size(canvas, size);
        const std::string label = str(static_cast<long long>(k));
        float lw = 0.0f;
        float lh = 0.0f;
        display_symbol_text_w_h(canvas, label, 0.8f, lw, lh);
        display_glyph_outside(canvas, wheel.cx - lw / 2.0f, wheel.cy - 1.3f * wheel.radius - lh, label);
        display_line_width(canvas, 1.0f);
        if (page.hooks.draw_zodiac_ring) {
            page.hooks.draw_zodiac_ring(wheel.cx, wheel.cy, wheel.radius, 0.7f * wheel.radius, 0.0);
        }
        page.chart_points.clear();
        set_effective_display_options(canvas, 0, -1);
        // The points go in from entry 41 on, and the second condition stops at the end of the
        // table, so bodies beyond it are not shown.
        for (int j = 1; j <= n && 40 + j <= ChartPointTable::kSize; ++j) {
            page.chart_points.chart_point_labels[static_cast<std::size_t>(40 + j)] = glyphs[j];
            // Products run past a full turn and are brought back: 100 degrees in harmonic 5 is 500
            // and stands at 140.
            page.chart_points.chart_point_longitudes[static_cast<std::size_t>(40 + j)] =
                static_cast<float>(modulo_360(longitudes[j] * 180.0 / kPi));
        }
        if (page.hooks.plot_planets) {
            page.hooks.plot_planets(page.chart_points, wheel.cx, wheel.cy, wheel.radius, 0.012f * wheel.radius,
                                    0.0, -1);
        }
    }
}

}  // namespace

// Rows are 1.15 times as high as columns are wide, which leaves room for the number above a wheel.
// For k 8 and width 1000 the column is 2 and the row 1, both from 0, so the centre lies at left +
// 500 and top + 402.5 with radius 70.
HarmonicWheel harmonic_wheel(int k, float left, float top, float width) {
    const float c = width / 5.0f;
    const float r = 1.15f * c;
    const int u = (k - 1) % 5;
    const int v = (k - 1) / 5;
    return {left + static_cast<float>(u) * c + c / 2.0f, top + static_cast<float>(v) * r + 0.75f * r,
            0.7f * c / 2.0f};
}

void display_geo_harmonics(ChartPageContext& page) { display_harmonics(page, HarmonicList::Display); }
void display_helio_harmonics(ChartPageContext& page) { display_harmonics(page, HarmonicList::Helio); }
void display_lemni_harmonics(ChartPageContext& page) { display_harmonics(page, HarmonicList::Lemni); }

}  // namespace velmorak
