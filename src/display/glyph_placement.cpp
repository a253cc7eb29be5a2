/*
 * Turns the chart point table into glyphs around one circle. Points are first sorted by longitude
 * into a ring of one-degree slots, then repeated sweeps push crowded neighbours apart, and last
 * the occupied slots are drawn. A slot carries its point's longitude along with the label, so
 * however far a glyph is pushed, its tick still starts at the exact place. The steps need cleared
 * slots and must run in that order, since the sweeps only move what the sorting has put in. The
 * colour lookup at the end stands apart from the placement.
 */
#include "display/glyph_placement.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "display/chart_glyphs.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

namespace {

// The slots form a ring: 361 becomes 1 and 0 becomes 360, so index 0 of the arrays is not used by
// the placement.
int wrap_slot(int slot) {
    while (slot > 360) slot -= 360;
    while (slot < 1) slot += 360;
    return slot;
}

// Overwrites whatever stands in the target, so callers check that it is free or has just been
// emptied. The two slots must differ, or the entry would be cleared.
void move_slot(PlotSlots& slots, int from, int to) {
    slots.plot_texts[to] = std::move(slots.plot_texts[from]);
    slots.plot_longitudes[to] = slots.plot_longitudes[from];
    slots.plot_texts[from].clear();
    slots.plot_longitudes[from] = 0.0f;
}

void put(PlotSlots& slots, int slot, const std::string& label, float longitude) {
    slots.plot_texts[slot] = label;
    slots.plot_longitudes[slot] = longitude;
}

// Puts the point into slot `at`, moving the occupied run from `at` up to the
// nearest free slot above by one slot.
void insert_at(PlotSlots& slots, int at, const std::string& label, float longitude) {
    // The search ends only at a free slot, so at least one must be left on the ring.
    int free_slot = at;
    while (!slots.free(free_slot)) free_slot = wrap_slot(free_slot + 1);
    // The run is moved from its free end downwards so that no entry is overwritten: with 10 and 11
    // occupied and 12 free, 11 goes to 12, then 10 to 11, and the new point takes 10.
    for (int q = free_slot; q != at;) {
        const int below = wrap_slot(q - 1);
        move_slot(slots, below, q);
        q = below;
    }
    put(slots, at, label, longitude);
}

// The sweeps cannot carry a glyph past a house-cusp marker, so a sector too narrow for its glyphs
// would stay crowded. Here the glyph nearest to the marker hops to the slot just across it, if
// that slot is free. With w 6, w2 3 and two glyphs above the marker, this happens when fewer than
// 2 * 3 - 1 + 2 * 6 = 17 slots lie before the next marker.
void cusp_adjustment(PlotSlots& slots, int w, int w2) {
    for (int c = 1; c <= 360; ++c) {
        if (!slots.marker(c)) continue;
        auto scan = [&](int step, int& count, int& glyphs, int& nearest) {
            count = 0;
            glyphs = 0;
            nearest = 0;
            // Ends at the next marker, or back at c itself when it is the only one on the ring.
            for (int q = wrap_slot(c + step); !slots.marker(q); q = wrap_slot(q + step)) {
                ++count;
                if (!slots.free(q)) {
                    ++glyphs;
                    if (nearest == 0) nearest = q;
                }
            }
        };
        // Both sides are counted before either move, so the second test works with the sector as
        // it was before the first hop.
        int up_slots, up_glyphs, up_nearest, down_slots, down_glyphs, down_nearest;
        scan(+1, up_slots, up_glyphs, up_nearest);
        scan(-1, down_slots, down_glyphs, down_nearest);
        const int below = wrap_slot(c - 1);
        const int above = wrap_slot(c + 1);
        if (up_slots < 2 * w2 - 1 + up_glyphs * w && slots.free(below) && up_nearest != 0) {
            move_slot(slots, up_nearest, below);
        }
        if (down_slots < 2 * w2 + (down_glyphs - 1) * w && slots.free(above) &&
            down_nearest != 0) {
            move_slot(slots, down_nearest, above);
        }
    }
}

int whole_angle(double degrees) {
    int a = static_cast<int>(round_half_even(degrees));
    while (a < 0) a += 360;
    while (a > 359) a -= 360;
    return a;
}

struct Point {
    float x;
    float y;
};

}  // namespace

void PlotSlots::clear() {
    for (std::string& text : plot_texts) text.clear();
    plot_longitudes.fill(0.0f);
}

// A longitude of 12.5 falls in slot 13, while 0.4 gives 0, which is brought to slot 360.
int plot_slot(float longitude) {
    std::int16_t slot = to_int16(vb_int(static_cast<double>(longitude) + 0.5));
    return normalise_whole_degrees(slot);
}

// For a glyph 20 high on a radius of 200, atan(0.05) is about 2.86 degrees, and 3.36 rounds to 3
// slots.
int glyph_separation(float glyph_size, float radius) {
    const double degrees = std::atan(static_cast<double>(glyph_size) / radius / 2.0) * kRadToDeg;
    return static_cast<int>(round_half_even(degrees + 0.5));
}

// The length is in bytes, which matches glyph labels whose characters are single-byte codes.
float label_font_size(const std::string& label, float font_size) {
    return (label.size() == 1 ? 0.9f : 0.6f) * font_size;
}

// Takes the widest label of the table as the measure for the whole circle. With a width of 10 on a
// circle of radius 100 a slot is 1.745 long, so 11 / 1.745 - 0.5 is 5.8 and gives 6 slots. At
// detail 0 the canvas is left at the size of the last label measured, so the caller has to set its
// own again.
int drawn_glyph_separation(Canvas& canvas, const ChartPointTable& table, float circle, float font_size,
                           int detail) {
    const double slot_arc = circle * kDegToRad;
    // A circle with no extent gives 0, which leaves the separation from the glyph size to decide
    // in plot_planets.
    if (slot_arc <= 0.0) return 0;
    double along = 0.0;
    for (int e = 1; e <= kChartPointCount; ++e) {
        const std::string& label = table.chart_point_labels[e];
        if (label.empty() || label == " ") continue;
        float size = label_font_size(label, font_size);
        if (detail == 0) {
            display_font_size(canvas, size);
            float width = 0.0f, height = 0.0f;
            display_symbol_text_w_h(canvas, label, 1.0f, width, height);
            along = std::max(along, static_cast<double>(width));
        } else {
            along = std::max(along, kChartSymbolBox * 20.0 * size);
        }
    }
    // A tenth of a glyph between neighbours; one of two neighbours may stand at its
    // own longitude, up to half a slot nearer than its slot.
    return static_cast<int>(std::ceil(1.1 * along / slot_arc - 0.5));
}

int marker_separation(int w, int detail) {
    if (detail > 0) return w;
    // A separation of 6 gives 6 / 1.8 + 0.5 = 3.83 and so 3 slots.
    return static_cast<int>(vb_int(w / 1.8 + 0.5));
}

void slot_chart_points(ChartPointTable& table, PlotSlots& slots) {
    for (int e = 1; e <= kChartPointCount; ++e) {
        const std::string& label = table.chart_point_labels[e];
        if (label.empty()) continue;
        float longitude = table.chart_point_longitudes[e];
        int p = plot_slot(longitude);
        // Longitudes in one slot must compare correctly across the seam. Both 359.7 and 0.3 fall
        // in slot 360; as 360.3 the second sorts above the first. The other branch takes 360.6,
        // which falls in slot 1, back to 0.6.
        if (longitude < 2.0f && (p == 359 || p == 360)) {
            longitude += 360.0f;
        } else if (longitude > 357.0f && (p == 1 || p == 2)) {
            longitude -= 360.0f;
        }
        table.chart_point_longitudes[e] = longitude;

        // A point that finds its slot taken walks up past entries of smaller or equal longitude,
        // or down past larger ones, until it meets a free slot or an entry that belongs on its
        // other side. Markers are compared by longitude like any other entry.
        if (slots.free(p)) {
            put(slots, p, label, longitude);
        } else if (longitude >= slots.plot_longitudes[p]) {
            while (!slots.free(p) && longitude >= slots.plot_longitudes[p]) p = wrap_slot(p + 1);
            // An occupied slot here holds a larger longitude, so the point takes that slot and the
            // run above shifts up: 10.4 stopping at 10.9 in slot 11 goes into 11, and 10.9 moves
            // to 12.
            if (slots.free(p)) put(slots, p, label, longitude);
            else insert_at(slots, p, label, longitude);
        } else {
            while (!slots.free(p) && longitude < slots.plot_longitudes[p]) p = wrap_slot(p - 1);
            // An occupied slot here holds a longitude not above the point's, so the point belongs
            // in the slot just after it, hence the + 1.
            if (slots.free(p)) put(slots, p, label, longitude);
            else insert_at(slots, wrap_slot(p + 1), label, longitude);
        }
    }
}

// In a pass each occupied slot looks ahead in the sweep's direction and pushes a glyph found too
// near one slot further on, if that slot is free. Markers push but are not pushed. The ring counts
// as settled only after a pass that finds no glyph too near, and crowding that never resolves is
// cut off by the pass limit.
void spread_plot_slots(PlotSlots& slots, int w, int w2) {
    int pass = 0;
    int turns = 0;
    int dir = 1;
    bool settled = false;
    while (pass <= 100) {
        if (settled) break;
        settled = true;
        // Alternating directions spread a crowd to both sides. The first pass runs downwards, as
        // dir is turned round before its first use.
        dir = -dir;
        // Longer runs in one direction, up in passes 16 to 25 and down in 34 to 47, carry a crowd
        // further than alternating sweeps do.
        if (pass >= 16 && pass <= 25) dir = 1;
        if (pass >= 34 && pass <= 47) dir = -1;
        for (int i = 1; i <= 360; ++i) {
            const int p = dir > 0 ? i : 361 - i;
            if (slots.free(p)) continue;
            const bool p_marker = slots.marker(p);
            const int lim = p_marker ? w2 : w;
            for (int j = 1; j <= lim; ++j) {
                const int q = wrap_slot(p + j * dir);
                if (slots.free(q)) continue;
                if (slots.marker(q)) {
                    // A marker ahead cannot be moved, so the pass only counts as unsettled; the
                    // glyph is pushed off when a sweep the other way reaches it from the marker.
                    if (!p_marker && j <= w2) settled = false;
                    continue;
                }
                settled = false;
                const int r = wrap_slot(q + dir);
                if (slots.free(r)) {
                    move_slot(slots, q, r);
                    break;
                }
            }
        }
        ++pass;
        ++turns;
        // The count restarts at 3, so the first adjustment comes after 31 passes and later ones 28
        // passes apart.
        if (turns > 30) {
            cusp_adjustment(slots, w, w2);
            turns = 3;
        }
    }
}

void plot_planets(Canvas& canvas, ChartPointTable& table, PlotSlots& slots,
                  const PlotSettings& settings, float centre_x, float centre_y, float radius,
                  float font_size, double rotation, int side) {
    DisplayState& display = canvas.display;
    slots.clear();
    const float G = 20.0f * font_size;
    const int detail = display.effective_plan_degs;
    // The look-ahead of the glyph size, or more where the glyphs as the symbol font
    // draws them need more room on the circle their anchors stand on: no two glyphs
    // may overlap, which the glyph size alone does not ensure.
    const int w = std::max(glyph_separation(G, radius),
                           drawn_glyph_separation(canvas, table, radius - 1.25f * side * G, font_size, detail));
    const int w2 = marker_separation(w, detail);
    float size = font_size;
    // Sets the size again, since measuring the labels may have changed it.
    display_font_size(canvas, size);

    slot_chart_points(table, slots);
    spread_plot_slots(slots, w, w2);

    const double d = settings.zodiac_direction;
    const double s = side;
    const bool paper = display.print_to_printer;
    // Canvas y grows downwards, so the sine is subtracted to make angles rise; a zodiac direction
    // of -1 mirrors x and so turns the wheel clockwise.
    auto at = [&](double r, double theta) {
        const double t = theta * kDegToRad;
        return Point{static_cast<float>(centre_x + r * std::cos(t) * d),
                     static_cast<float>(centre_y - r * std::sin(t))};
    };
    GlyphPosition& gp = display.glyph_position;
    gp.mode = 1;
    for (int i = 1; i <= 360; ++i) {
        const std::string& label = slots.plot_texts[i];
        if (label.empty() || label == " ") continue;
        const double lambda = slots.plot_longitudes[i];
        // A glyph still in its own slot is drawn at its exact longitude, a pushed one at the whole
        // degree of its slot: 12.3 in slot 12 stays at 12.3, but moved to slot 14 it stands at 14.
        const double phi = plot_slot(static_cast<float>(lambda)) == i ? lambda : i;
        const int n = static_cast<int>(label.size());
        const int A = whole_angle(lambda);
        // Between 91 and 269 degrees a text along the radius is given a further half turn, so that
        // 200 is written at 20 and no text stands on its head.
        const bool flipped = A > 90 && A < 270;
        const double sinA = std::sin(A * kDegToRad);
        const double cosA = std::cos(A * kDegToRad);
        auto set_angle = [&](int angle) {
            if (angle < 0) angle += 360;
            gp.angle = static_cast<std::int16_t>(angle);
        };

        float glyph_font = label_font_size(label, font_size);
        display_font_size(canvas, glyph_font);
        float wm = 0.0f, hm = 0.0f;
        display_symbol_text_w_h(canvas, label, 0.8f, wm, hm);

        const Point exact = at(radius, lambda);
        const Point tick = at(radius - s * G / 2.0, phi);
        // The draw calls take this unturned place, while the turned anchor and angle go through
        // display.glyph_position, which must be filled before the call.
        Point origin = at(radius - s * G, phi);
        origin.x -= 0.3f * G;
        origin.y -= 0.5f * G;

        // Where the glyph turned to follow the wheel is anchored.
        if (detail == 0) {
            if (paper) {
                const double k = side == 1 ? 1.25 : 0.7;
                const Point anchor = at(radius - k * s * G, phi);
                gp.x = anchor.x;
                gp.y = anchor.y;
                gp.alignment = 2;
            } else {
                const Point anchor = at(radius - 1.25 * s * G + 0.7 * hm, phi - 1.5);
                gp.x = anchor.x - 0.2f * hm;
                gp.y = anchor.y - 0.2f * hm;
            }
            // Upright to the circle: a glyph at 90 degrees gets angle 0.
            set_angle(whole_angle(lambda - 90.0));
        } else if (paper) {
            const Point anchor = at(radius - 0.6 * s * G, phi);
            const double sign = flipped ? -1.0 : 1.0;
            gp.x = static_cast<float>(anchor.x + sign * 0.6 * wm * sinA);
            gp.y = static_cast<float>(anchor.y + sign * 0.6 * wm * cosA);
            gp.alignment = flipped ? 0 : 1;
            set_angle(flipped ? A - 180 : A);
        } else {
            Point anchor;
            if (flipped) {
                anchor = n == 1 ? at(radius - 2.0 * s * G + 0.7 * hm, phi - 3.0)
                                : at(radius - 1.6 * s * G + 0.7 * hm, phi - 2.0);
            } else {
                anchor = at(radius - 1.5 * s * G + 0.7 * hm, n == 1 ? phi + 2.5 : phi + 1.5);
            }
            gp.x = anchor.x - 0.2f * hm;
            gp.y = anchor.y - 0.2f * hm;
            set_angle(flipped ? A - 180 : A);
        }

        if (n == 1) {
            display_glyph_inside(canvas, origin.x, origin.y, label);
            // Taken from the display state after the glyph's draw call, not before it, so keep
            // this order.
            Colour colour = display.glyph_colour;
            display_line(canvas, exact.x, tick.x, exact.y, tick.y, colour, 0);
        } else {
            // A body glyph with its node or apsis mark, in the body's colour.
            Colour colour = 0;
            get_glyph_colour(canvas, label, colour);
            display_symbol_text_inside(canvas, origin.x, origin.y, label, colour);
            display_line(canvas, exact.x, tick.x, exact.y, tick.y, colour, 0);
        }

        if (detail != 1 && detail != 2) continue;
        // The table's longitudes include the wheel's rotation, which has to come off again to give
        // the zodiac position, in radians.
        const float position = static_cast<float>((lambda - rotation) * kDegToRad);
        const std::string text = detail == 1
                                     ? format_zodiac_position_deg(position, settings.sign_mode)
                                     : format_zodiac_position_dm(position, settings.sign_mode);
        Colour colour = 0;
        if (settings.sign_mode) {
            // The sign glyph that decides the colour is the last character of the degree text, but
            // the third of the text with minutes. The bounds check falls back to the first
            // character and also covers an empty text, whose size minus 1 wraps to a huge value.
            const std::size_t at_sign = detail == 1 ? text.size() - 1 : 2;
            get_glyph_colour(canvas, text.substr(at_sign < text.size() ? at_sign : 0, 1), colour);
        } else {
            get_line_colour(canvas, colour);
        }
        float text_font = 0.6f * font_size;
        display_font_size(canvas, text_font);
        display_symbol_text_w_h(canvas, text, 0.8f, wm, hm);
        if (paper) {
            const Point anchor = at(radius - 1.6 * G, phi);
            const double sign = flipped ? -1.0 : 1.0;
            gp.x = static_cast<float>(anchor.x + sign * 0.3 * wm * sinA);
            gp.y = static_cast<float>(anchor.y + sign * 0.3 * wm * cosA);
            gp.alignment = flipped ? 0 : 1;
        } else {
            const double outer = detail == 1 ? 2.9 : 3.7;
            const Point anchor = flipped ? at(radius - 2.4 * s * G + 0.7 * hm, phi - 2.0)
                                         : at(radius - outer * s * G + 0.7 * hm, phi + 1.5);
            gp.x = anchor.x - 0.2f * hm;
            gp.y = anchor.y - 0.2f * hm;
        }
        set_angle(flipped ? A - 180 : A);
        display_symbol_text_inside(canvas, origin.x, origin.y, text, colour);
    }
    // The display state outlives this call, so the turned placement is switched off again; the
    // font size stays at the last one used.
    gp.mode = 0;
}

// Labels of several characters and codes in none of the ranges keep class 0 and the text_inside
// colour. Printing in black changes the colour only, not the class.
void get_glyph_class_colour(Canvas& canvas, const std::string& glyph, Colour& colour,
                            std::int16_t& glyph_class) {
    glyph_class = 0;
    std::string field = "text_inside";
    if (glyph.size() == 1) {
        const auto code = static_cast<unsigned char>(glyph[0]);
        const std::string fixed = fixed_glyph_colour_field(code, GlyphColumn::Lookup);
        if ((code >= 161 && code <= 173) || code == 223 || code == 224 ||
            (code >= 225 && code <= 229)) {
            glyph_class = 1;
        } else if (code == 176 || code == 177 || code == 180 || code == 181 ||
                   (code >= 242 && code <= 247)) {
            glyph_class = 2;
        } else if (code >= 238 && code <= 241) {
            glyph_class = 3;
        } else if ((code >= 192 && code <= 208) || (code >= 230 && code <= 233)) {
            glyph_class = 4;
        } else if (code >= 209 && code <= 220) {
            glyph_class = 5;
        }
        // A classed glyph without a colour field of its own also stays with text_inside.
        if (glyph_class != 0 && !fixed.empty()) field = fixed;
    }
    colour = canvas.sources.colour(field);
    const std::optional<bool> print_colour = canvas.sources.option_print_colour();
    // An option that is not set counts as printing without colour.
    if (canvas.display.print_to_printer && !(print_colour.has_value() && *print_colour)) {
        colour = 0;
    }
}

}  // namespace velmorak
