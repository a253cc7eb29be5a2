/*
 * Paints the ring of twelve signs around a wheel: coloured sectors, outline, sign glyphs and
 * degree ticks. draw_zodiac_ring runs the steps in paint order, because the sectors are filled out
 * to the centre and then cut to a ring by a background disc that would hide anything drawn earlier
 * inside it. Angles are radians, a boundary in degrees plus the wheel's rotation, and
 * zodiac_direction multiplies the cosine to mirror the ring left to right. Glyph placement travels
 * through the display's shared glyph_position, whose mode is switched on before the glyphs and
 * back to 0 after them.
 */
#include "display/zodiac_ring.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {

namespace {

// Keys for the colour lookup, in sign order from index 0, so sign k reads entry k - 1.
constexpr std::array<std::string_view, 12> kSignBackgrounds = {
    "aries_b", "taurus_b", "gemini_b", "cancer_b", "leo_b", "virgo_b",
    "libra_b", "scorpio_b", "sagitarius_b", "capricorn_b", "aquarius_b", "pisces_b"};

// Rounds first and wraps afterwards, so 359.6 becomes 360 and then 0, and -90 becomes 270; the
// result lies in 0 to 359.
int whole_angle(double degrees) {
    int a = static_cast<int>(round_half_even(degrees));
    while (a < 0) a += 360;
    while (a > 359) a -= 360;
    return a;
}

int component(double value) { return static_cast<int>(round_half_even(value)); }

}  // namespace

// Takes the colour apart with blue in the highest byte and red in the lowest. For 33023, x is
// about 0.504, so blue is 0; the remainder times 256 is about 128.996, so green is 128, and what
// is left gives red 255. Dividing by a power of two keeps these steps exact.
void split_rgb(Colour colour, int& red, int& green, int& blue) {
    double x = colour / 65536.0;
    blue = static_cast<int>(vb_int(x));
    x = (x - blue) * 256.0;
    green = static_cast<int>(vb_int(x));
    x = (x - green) * 256.0;
    red = static_cast<int>(vb_int(x));
}

// In monochrome nothing is painted, not even the inner disc.
void draw_sign_sectors(ChartContext& context, float cx, float cy, float outer_radius,
                       float inner_radius, double rotation) {
    Canvas& canvas = context.canvas;
    if (monochrome(canvas)) return;
    const auto& bounds = context.zodiac.sign_boundaries;
    // Signs sit at 1 to 12, with the last repeated at 0 and the first at 13, so the neighbours k -
    // 1 and k + 1 need no wrapping.
    std::array<Colour, 14> c{};
    for (int k = 1; k <= 12; ++k) c[k] = canvas.sources.colour(kSignBackgrounds[k - 1]);
    c[0] = c[12];
    c[13] = c[1];
    const bool anticlockwise = context.option_set.zodiac_direction == 1;
    // Converts to angles that grow with y pointing down. A point drawn at (cos t, -sin t) has the
    // angle -t, hence two pi minus t; mirrored to (-cos t, -sin t) it has t + pi. This keeps the
    // sectors under the boundary lines and glyphs.
    auto alpha = [&](double boundary) {
        return anticlockwise ? kTwoPi - boundary * kDegToRad - rotation
                             : boundary * kDegToRad + rotation + kPi;
    };
    for (int k = 1; k <= 12; ++k) {
        const double a1 = alpha(bounds[k]);
        const double a2 = alpha(bounds[k == 12 ? 1 : k + 1]);
        if (!context.sources.flow_colours()) {
            double start = a1, end = a2;
            display_arc(canvas, cx, cy, outer_radius, start, end, c[k]);
            continue;
        }
        int r0, g0, b0, r1, g1, b1, r2, g2, b2;
        split_rgb(c[k - 1], r0, g0, b0);
        split_rgb(c[k], r1, g1, b1);
        split_rgb(c[k + 1], r2, g2, b2);
        // Where the previous sign meets this one, and where this one meets the next.
        const int pr = component((r1 - r0) / 2.0 + r0), pg = component((g1 - g0) / 2.0 + g0),
                  pb = component((b1 - b0) / 2.0 + b0);
        const int nr = component((r2 - r1) / 2.0 + r1), ng = component((g2 - g1) / 2.0 + g1),
                  nb = component((b2 - b1) / 2.0 + b1);
        // The half widths h1 and h2 carry a sign, so the same strip formulas serve both zodiac
        // directions.
        const double am = a1 + 0.5 * signed_difference_rad_single(static_cast<float>(a2),
                                                                  static_cast<float>(a1));
        const double h1 = signed_difference_rad_single(static_cast<float>(am), static_cast<float>(a1));
        const double h2 = signed_difference_rad_single(static_cast<float>(a2), static_cast<float>(am));
        // Twenty strips blend from the boundary colour to the sign's own, which i = 20 reaches
        // exactly. The factor 1.1 makes strips overlap so no gaps show: with a half width of 15
        // degrees the first ends at 0.825 and the second begins at 0.75, painting over the excess.
        for (int i = 1; i <= 20; ++i) {
            const Colour colour = rgb_colour(component(pr + (r1 - pr) * i / 20.0),
                                             component(pg + (g1 - pg) * i / 20.0),
                                             component(pb + (b1 - pb) * i / 20.0));
            double start = a1 + 1.1 * h1 * i / 20.0, end = a1 + h1 * (i - 1) / 20.0;
            display_arc(canvas, cx, cy, outer_radius, start, end, colour);
        }
        for (int i = 1; i <= 20; ++i) {
            const Colour colour = rgb_colour(component(r1 + (nr - r1) * i / 20.0),
                                             component(g1 + (ng - g1) * i / 20.0),
                                             component(b1 + (nb - b1) * i / 20.0));
            double start = am + 1.1 * h2 * i / 20.0, end = am + h2 * (i - 1) / 20.0;
            display_arc(canvas, cx, cy, outer_radius, start, end, colour);
        }
    }
    display_filled_circle(canvas, cx, cy, inner_radius, canvas.sources.colour("chart_background"));
}

// Ticks point outwards from the radius: at 200 they end at 204, or at 207 for multiples of 5. The
// loop ends on 360, so with strong_signs the line width is still 2 on return and the caller has to
// reset it.
void draw_degree_ticks(ChartContext& context, float cx, float cy, float radius,
                       double rotation, bool strong_signs) {
    Canvas& canvas = context.canvas;
    const double d = context.option_set.zodiac_direction;
    for (int degree = 1; degree <= 360; ++degree) {
        display_line_width(canvas, degree % 30 == 0 && strong_signs ? 2.0f : 1.0f);
        const double theta = degree * kPi / 180.0 + rotation;
        const double c = d * std::cos(theta);
        const double n = std::sin(theta);
        const double length = degree % 5 == 0 ? 1.035 : 1.02;
        Colour colour = canvas.display.display_background;
        display_line(canvas, static_cast<float>(cx + c * radius),
                     static_cast<float>(cx + c * radius * length),
                     static_cast<float>(cy - n * radius),
                     static_cast<float>(cy - n * radius * length), colour, 0);
    }
}

// Adds half the signed width to the start instead of averaging the two boundaries, which fails
// across 0: for 330 to 0 the width is 30 and the middle 345, where an average gives 165. Expects a
// sign from 1 to 12.
double sign_middle_angle(const ZodiacState& zodiac, int sign, double rotation) {
    const auto& bounds = zodiac.sign_boundaries;
    const float next = bounds[sign == 12 ? 1 : sign + 1];
    return bounds[sign] * kPi / 180.0 + rotation +
           0.5 * signed_difference_deg_from_single(next, bounds[sign]) * kPi / 180.0;
}

// Expects glyph_position.mode to be set by the caller; x and y are passed on unchanged, while the
// turned position goes into glyph_position.
void draw_turned_sign_glyph(ChartContext& context, float cx, float cy, double radius, double phi,
                            int sign, float x, float y) {
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    GlyphPosition& gp = display.glyph_position;
    const double d = context.option_set.zodiac_direction;
    const std::string glyph = glyph_text(sign_glyphs[sign - 1]);
    if (display.print_to_printer) {
        gp.x = static_cast<float>(cx + d * radius * std::cos(phi));
        gp.y = static_cast<float>(cy - radius * std::sin(phi));
        gp.alignment = 2;
    } else {
        // On screen the position depends on the measured height h: half of it further out along
        // the radius, then 0.2 h left and up.
        float w = 0.0f, h = 0.0f;
        display_symbol_text_w_h(canvas, glyph, 0.8f, w, h);
        gp.x = static_cast<float>(cx + d * (radius + h / 2.0) * std::cos(phi) - 0.2 * h);
        gp.y = static_cast<float>(cy - (radius + h / 2.0) * std::sin(phi) - 0.2 * h);
    }
    // Subtracting 90 makes a glyph at the top of the wheel upright: phi of 90 degrees gives 0, and
    // phi of 0 gives 270.
    gp.angle = static_cast<std::int16_t>(whole_angle(phi * 180.0 / kPi - 90.0));
    display_sign_glyph_inside(canvas, x, y, glyph);
}

void draw_zodiac_ring(ChartContext& context, float cx, float cy, float outer_radius,
                      float inner_radius, double rotation) {
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    draw_sign_sectors(context, cx, cy, outer_radius, inner_radius, rotation);
    const double middle = outer_radius - (outer_radius - inner_radius) / 2.0;
    display_line_width(canvas, 2.0f);
    Colour line_colour = display.display_background;
    display_circle(canvas, cx, cy, outer_radius, line_colour);
    display_line_width(canvas, 1.0f);

    // Glyph size follows the ring's width: 90 units give font 2 and a box s of 40, whose half is
    // taken off x and y below to centre it on the middle radius.
    float font = (outer_radius - inner_radius) / 45.0f;
    display_font_size(canvas, font);
    const double s = 20.0 * font;
    const double d = context.option_set.zodiac_direction;
    // Without sector colours the lines are what separates the signs, so monochrome forces them on.
    const bool boundary_lines = monochrome(canvas) || context.sources.constellation_lines();
    const auto& bounds = context.zodiac.sign_boundaries;
    GlyphPosition& gp = display.glyph_position;
    gp.mode = 1;
    for (int k = 1; k <= 12; ++k) {
        const double theta = bounds[k] * kPi / 180.0 + rotation;
        const double c = d * std::cos(theta);
        const double n = std::sin(theta);
        if (boundary_lines) {
            Colour colour = display.display_background;
            display_line(canvas, static_cast<float>(cx + c * outer_radius),
                         static_cast<float>(cx + c * inner_radius),
                         static_cast<float>(cy - n * outer_radius),
                         static_cast<float>(cy - n * inner_radius), colour, 0);
        }
        const double phi = sign_middle_angle(context.zodiac, k, rotation);
        const float x = static_cast<float>(cx + d * middle * std::cos(phi) - s / 2.0);
        const float y = static_cast<float>(cy - (middle * std::sin(phi) + s / 2.0));
        draw_turned_sign_glyph(context, cx, cy, middle, phi, k, x, y);
    }
    gp.mode = 0;
    draw_degree_ticks(context, cx, cy, inner_radius, rotation, false);
}

}  // namespace velmorak
