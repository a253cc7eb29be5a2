// The rectangular prenatal charts: time from left to right, longitude from the bottom
// edge (0 degrees) to the top edge (360), one curve per body sampled once a day, and
// the glyph placement along a vertical scale that their edge columns use.

#include "common/slot_columns.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "display/prenatal_charts.h"
#include "display/prenatal_run.h"
#include "display/wheels.h"

#include <cmath>
#include <string>
#include <vector>

namespace velmorak {

// ---- Glyphs along a vertical scale --------------------------------------------------

int vertical_glyph_separation(float font_size, float length) {
    return static_cast<int>(round_half_even(6000.0 * font_size / length));
}

int vertical_marker_separation(int w, int detail) {
    return detail > 0 ? w : static_cast<int>(std::floor(w / 2.0 + 0.5));
}

void plot_planets_vertical(Canvas& canvas, ChartPointTable& table, PlotSlots& slots, float x, int side,
                           float top, float bottom, float font_size) {
    slots.clear();
    float size = font_size;
    display_font_size(canvas, size);
    const float G = 20.0f * font_size;
    const float L = bottom - top;
    const int w = vertical_glyph_separation(font_size, L);
    const int w2 = vertical_marker_separation(w, canvas.display.effective_plan_degs);
    slot_chart_points(table, slots);
    spread_plot_slots(slots, w, w2);
    for (int i = 1; i <= 360; ++i) {
        const std::string& label = slots.plot_texts[static_cast<std::size_t>(i)];
        if (label.empty() || label == " ") continue;
        const float lambda = slots.plot_longitudes[static_cast<std::size_t>(i)];
        // 0 and 360 degrees are the two ends of the scale: a point moved across the seam
        // (a point just past 0 degrees above the marker at 0) is ticked at the end its
        // glyph stands at, not across the whole scale.
        float at = lambda;
        if (i <= 180 && at >= 360.0f) at -= 360.0f;
        if (i > 180 && at < 0.0f) at += 360.0f;
        const float y_exact = bottom - L * at / 360.0f;
        const float y_slot = plot_slot(lambda) == i ? y_exact : bottom - L * static_cast<float>(i) / 360.0f;
        const float x_end = x + static_cast<float>(side) * L / 75.0f;
        Colour colour = 0;
        get_glyph_colour(canvas, label, colour);
        display_line(canvas, x, x_end, y_exact, y_slot, colour, 0);
        const float glyph_x = side == -1 ? x_end + 0.3f * G - 1.2f * G : x_end + 0.3f * G;
        float glyph_size = label.size() == 1 ? font_size : 0.75f * font_size;
        display_font_size(canvas, glyph_size);
        display_glyph_inside(canvas, glyph_x, y_slot - 0.5f * G, label);
    }
}

namespace {

enum class RectView { geo, helio, lemni };

constexpr Colour kMonochromeBackground = 4194304;  // dark blue
constexpr double kSiderealMonth = 27.32166;

struct Frame {
    float xL = 0.0f, xR = 0.0f, yT = 0.0f, yB = 0.0f, W = 0.0f, H = 0.0f;
};

void line(Canvas& canvas, float x1, float y1, float x2, float y2, Colour colour, int style = 0) {
    display_line(canvas, x1, x2, y1, y2, colour, style);
}

// A label of the day and lunar-week marks, centred on x with its top at y.
void centred_label(Canvas& canvas, float x, float top, const std::string& text) {
    float w = 0.0f, h = 0.0f;
    display_text_w_h(canvas, text, 0.8f, w, h);
    display_text_inside(canvas, x - w / 2.0f, top, text);
}

float label_height(Canvas& canvas, const std::string& text) {
    float w = 0.0f, h = 0.0f;
    display_text_w_h(canvas, text, 0.8f, w, h);
    return h;
}

// The glyphs of the chart calculated last beside one edge of the frame; a marker at
// 0 degrees, slotted first, keeps glyphs pushed past the top from reappearing at the
// bottom.
void edge_column(ChartContext& context, RectView view, float x, int side, const Frame& frame) {
    const PositionLists& lists = context.calculation.position_lists;
    ChartPointTable points;
    points.clear();
    switch (view) {
    case RectView::geo:
        add_geocentric_points(points, lists, context.calculation.houses, 0.0, true);
        break;
    case RectView::helio:
        add_heliocentric_points(points, lists, 0.0, context.option_set.helio_elem,
                                context.canvas.sources.chart_star_glyphs());
        break;
    case RectView::lemni:
        add_lemnicentric_points(points, lists, 0.0);
        break;
    }
    ChartPointTable& table = context.drawing.chart_points;
    table.clear();
    table.chart_point_labels[1] = " ";
    for (int e = 1; e < kChartPointCount; ++e) {
        table.chart_point_labels[static_cast<std::size_t>(e) + 1] = points.chart_point_labels[static_cast<std::size_t>(e)];
        table.chart_point_longitudes[static_cast<std::size_t>(e) + 1] =
            points.chart_point_longitudes[static_cast<std::size_t>(e)];
    }
    const bool small = view == RectView::helio && context.option_set.helio_elem > 0;
    plot_planets_vertical(context.canvas, table, context.drawing.plot, x, side, frame.yT, frame.yB,
                          frame.H / (small ? 1100.0f : 750.0f));
}

// One curve's previous and current sample: x from the left edge, y up from the bottom.
struct CurvePoint {
    float previous_x = 0.0f, previous_y = 0.0f;
    float x = 0.0f, y = 0.0f;
};

// The segment between two daily samples; a curve that passes 360 degrees (or goes
// back below 0) leaves at one edge and comes back at the other at the same instant.
void curve_segment(Canvas& canvas, const Frame& f, const CurvePoint& c, Colour colour) {
    if (c.previous_x < 0.0f || c.x > f.W) return;
    const float low = to_single(0.3 * f.H);
    const float high = to_single(0.7 * f.H);
    const double xp = c.previous_x, yp = c.previous_y, xc = c.x, yc = c.y, H = f.H;
    // The crossing lies between the two samples, so it is a share of this step's
    // width (a day, or less on the last step to the birth).
    const double width = xc - xp;
    if (c.y < low && c.previous_y > high) {
        const double dx = width * (H - yp) / (H - yp + yc);
        line(canvas, static_cast<float>(f.xL + xp), static_cast<float>(f.yB - yp), static_cast<float>(f.xL + xp + dx),
             f.yT, colour);
        line(canvas, static_cast<float>(f.xL + xp + dx), f.yB, static_cast<float>(f.xL + xc),
             static_cast<float>(f.yB - yc), colour);
    } else if (c.y > high && c.previous_y < low) {
        const double dx = width * yp / (H + yp - yc);
        line(canvas, static_cast<float>(f.xL + xp), static_cast<float>(f.yB - yp), static_cast<float>(f.xL + xp + dx),
             f.yB, colour);
        line(canvas, static_cast<float>(f.xL + xp + dx), f.yT, static_cast<float>(f.xL + xc),
             static_cast<float>(f.yB - yc), colour);
    } else {
        line(canvas, static_cast<float>(f.xL + xp), static_cast<float>(f.yB - yp), static_cast<float>(f.xL + xc),
             static_cast<float>(f.yB - yc), colour);
    }
}

struct CurveList {
    int count = 0;
    const double* longitudes = nullptr;  // entries 1..count
    const std::string* glyphs = nullptr;
};

CurveList curve_list(const PositionLists& l, RectView view) {
    switch (view) {
    case RectView::geo: return {l.geo_count, l.geo_longitudes.data(), l.geo_glyphs.data()};
    case RectView::helio: return {l.helio_count, l.helio_longitudes.data(), l.helio_glyphs.data()};
    case RectView::lemni: return {l.lemni_count, l.lemni_longitudes.data(), l.lemni_glyphs.data()};
    }
    return {};
}

// The colour of each curve, looked up once per glyph rather than once a day.
class CurveColours {
public:
    Colour of(Canvas& canvas, std::size_t curve, const std::string& glyph) {
        if (curve >= glyphs_.size()) {
            glyphs_.resize(curve + 1);
            colours_.resize(curve + 1);
            known_.resize(curve + 1);
        }
        if (!known_[curve] || glyphs_[curve] != glyph) {
            get_glyph_colour(canvas, glyph, colours_[curve]);
            glyphs_[curve] = glyph;
            known_[curve] = true;
        }
        return colours_[curve];
    }

private:
    std::vector<std::string> glyphs_;
    std::vector<Colour> colours_;
    std::vector<bool> known_;
};

// The daily stepping from the epoch in slot 0 to the birth; a curve per body, and in
// the heliocentric chart with the planets' elements the nodes and apsides too.
// Returns the colour of the first body's curve.
Colour draw_curves(PrenatalRun& run, RectView view, const Frame& frame, double S, double D) {
    ChartContext& context = run.context.chart;
    Canvas& canvas = context.canvas;
    const PositionLists& lists = run.state.position_lists;
    const bool elements = view == RectView::helio && context.option_set.helio_elem > 0;
    constexpr int kEntries = kGeoSize + 1;
    std::vector<CurvePoint> curves(kEntries);
    // Opposite nodes, nodes, perihelia, aphelia.
    std::vector<std::vector<CurvePoint>> families(elements ? 4 : 0, std::vector<CurvePoint>(kEntries));
    Colour first_colour = 0;
    CurveColours colours;
    bool first = true;
    bool end = false;
    while (!end) {
        run.calculate_sample();
        if (!first && run.at_or_past_birth()) {
            run.calculate(context.chart_slots.display_slot, 1, 0);
            end = true;
        }
        const float x = to_single(frame.W * (run.state.time.jde - S) / D);
        auto sample = [&](CurvePoint& c, double longitude, Colour colour) {
            c.previous_x = c.x;
            c.previous_y = c.y;
            c.x = x;
            c.y = to_single(frame.H * modulo_two_pi(longitude) / 6.28318530717958);
            if (!first) curve_segment(canvas, frame, c, colour);
        };
        const CurveList list = curve_list(lists, view);
        for (int i = 1; i <= list.count && i < kEntries; ++i) {
            const auto entry = static_cast<std::size_t>(i);
            const Colour colour = colours.of(canvas, entry, list.glyphs[i]);
            sample(curves[entry], list.longitudes[i], colour);
            if (i == 1) first_colour = colour;
        }
        if (elements) {
            // Opposite nodes and nodes of the planets, perihelia and aphelia of every
            // body, each family in the colours of the bodies' curves.
            const int count = lists.helio_base_count < kEntries - 1 ? lists.helio_base_count : kEntries - 1;
            auto family = [&](std::vector<CurvePoint>& points, int from, const auto& longitude_of) {
                for (int i = from; i <= count; ++i) {
                    const auto entry = static_cast<std::size_t>(i);
                    sample(points[entry], longitude_of(i), colours.of(canvas, entry, lists.helio_glyphs[i]));
                }
            };
            family(families[0], 2, [&](int i) { return lists.helio_nodes[i] + kPi; });
            family(families[1], 2, [&](int i) { return lists.helio_nodes[i]; });
            family(families[2], 1, [&](int i) { return lists.helio_perihelia[i]; });
            family(families[3], 1, [&](int i) { return lists.helio_perihelia[i] + kPi; });
        }
        first = false;
        run.step({0, 0, 1, 0, 0, 0, 0});
    }
    return first_colour;
}

void draw_day_marks(ChartContext& context, const Frame& f, double S, double F, float p) {
    Canvas& canvas = context.canvas;
    const Colour inside = canvas.display.display_background;
    const double M0 = std::floor(S + 0.5) - 0.5;
    const long n = static_cast<long>(std::floor(F - 0.5) - std::floor(S + 0.5));
    const double o = ((S - 0.5) - std::floor(S - 0.5)) * p;
    const std::string& calendar = context.chart_slots.columns(0)[slot_column::F_gj];
    for (long d = 1; d <= n + 1; ++d) {
        const CalendarDate date = jd_to_date(M0 + static_cast<double>(d), calendar);
        const int k = static_cast<int>(std::floor(date.day));
        const float x = static_cast<float>(f.xL + p * static_cast<double>(d) - o);
        if (k == 1 || k == 10 || k == 20) {
            line(canvas, x, f.yB, x, f.yB + f.H / 75.0f, inside);
            centred_label(canvas, x, f.yB + f.H / 75.0f, std::to_string(k));
        } else {
            line(canvas, x, f.yB, x, f.yB + f.H / 150.0f, inside);
            if (k == 15) {
                std::string text(month_names[static_cast<std::size_t>(date.month)]);
                if (date.month == 1 || date.month == 7) text += str(static_cast<long long>(date.year));
                centred_label(canvas, x, f.yB + f.H / 150.0f + 1.4f * label_height(canvas, text), text);
            }
        }
    }
}

// Marks a seventh of a sidereal month apart: forward from the epoch E along the top
// edge, every seventh with a line across the chart, and back from the birth B above them.
void draw_lunar_weeks(ChartContext& context, const Frame& f, double E, double B, double S, double D) {
    Canvas& canvas = context.canvas;
    const Colour inside = canvas.display.display_background;
    const double week = kSiderealMonth / 7.0;
    const float tick = f.H / 150.0f;
    // A mark on an edge of the frame (the epoch, the birth) stays in however the
    // division rounds.
    const double slack = 1e-6 * f.W;
    auto place = [&](double t) { return f.xL + f.W * (t - S) / D; };
    for (long k = 0;; ++k) {
        const double x = place(E + static_cast<double>(k) * week);
        if (x > f.xR + slack) break;
        if (x < f.xL - slack) continue;
        const float fx = static_cast<float>(x);
        line(canvas, fx, f.yT, fx, f.yT - tick, inside);
        if (k % 7 == 0) {
            const std::string text = std::to_string(k);
            centred_label(canvas, fx, f.yT - tick - label_height(canvas, text), text);
            line(canvas, fx, f.yT, fx, f.yB, inside);
        }
    }
    const float base = f.yT - f.H / 30.0f;
    for (long k = 0;; ++k) {
        const double x = place(B - static_cast<double>(k) * week);
        if (x < f.xL - slack) break;
        if (x > f.xR + slack) continue;
        const float fx = static_cast<float>(x);
        line(canvas, fx, base, fx, base - tick, inside);
        if (k % 7 == 0) {
            const std::string text = std::to_string(k);
            centred_label(canvas, fx, base - tick - label_height(canvas, text), text);
        }
    }
}

void rectangular_chart(PrenatalContext& prenatal, RectView view, const PrenatalRange& range) {
    ChartContext& context = prenatal.chart;
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    ChartSlots& slots = context.chart_slots;
    CalculationState& state = context.calculation;
    set_calculation_switches(state, true, true, true, false, view == RectView::lemni, true);
    PrenatalRun run(prenatal);
    if (!run.prepare()) return;
    // The span must be positive: the marks step through it and the time axis divides by it.
    const double period = prenatal_period_days(slots, slots.display_slot);
    const double a = range.whole_period ? 0.0 : range.start_day;
    const double b = range.whole_period ? period : range.end_day;
    if (!((b < period ? b : period) - a > 0.0)) {
        canvas.messages.show("VELMORAK", kPrenatalRangeEmpty, MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }

    if (!display.print_to_printer && display.display_destination == "Chart") {
        window_surface(display, "Chart")
            ->set_background(monochrome(canvas) ? kMonochromeBackground : canvas.sources.colour("chart_background"));
    }
    run.calculate_birth(-1);
    const double B = run.birth_jde();
    if (display.print_to_printer) {
        auto& da = display.drawing_area;
        display.chart_scale = (da[area::page_right] - da[area::page_left]) / 1650.0f;
        const std::string title = view == RectView::helio   ? std::string("Prenatal Heliocentric Chart")
                                  : view == RectView::lemni ? std::string("Prenatal Lemnicentric Chart")
                                                            : "Prenatal " + display.world_view + " Chart";
        float y = da[area::top];
        display_chart_header(context, y, 2, title, da[area::page_left], da[area::page_right], true);
        da[area::top] = y;
    }

    const auto& da = display.drawing_area;
    Frame f;
    f.xL = da[area::left] + 0.05f * display.drawable_width;
    f.xR = da[area::right] - 0.02f * display.drawable_width;
    f.yT = da[area::top] + 0.05f * display.drawable_height;
    f.yB = da[area::bottom] - 0.05f * display.drawable_height;
    f.W = f.xR - f.xL;
    f.H = f.yB - f.yT;
    const Colour inside = display.display_background;
    display_line_width(canvas, 1.0f);
    line(canvas, f.xL, f.yT, f.xR, f.yT, inside);
    line(canvas, f.xL, f.yT, f.xL, f.yB, inside);
    line(canvas, f.xL, f.yB, f.xR, f.yB, inside);
    line(canvas, f.xR, f.yT, f.xR, f.yB, inside);
    set_effective_display_options(canvas, 2, -1);
    if (range.whole_period) edge_column(context, view, f.xR, 1, f);
    draw_five_degree_scale(context, f.xL, f.xR, f.yT, f.yB);

    run.calculate(0, 1, 0);
    const double E = state.time.jde;
    if (range.whole_period) edge_column(context, view, f.xL, -1, f);
    const double S = E + a;
    const double F = range.whole_period ? B : (E + b < B ? E + b : B);
    const double D = F - S;
    if (!(D > 0.0)) return;
    const float p = to_single(f.W / D);

    if (!range.whole_period) {
        // The charts of the range's first and last day, in slot 20 (the fourth
        // event's epoch), which is given back afterwards.
        const SlotColumns kept = slots.columns(20);
        auto day_chart = [&](double days) {
            SlotColumns& edge = slots.columns(20);
            for (int c = 1; c <= 54; ++c) edge[static_cast<std::size_t>(c)] = slots.columns(0)[static_cast<std::size_t>(c)];
            add_to_event_time(edge, {0, 0, static_cast<std::int16_t>(std::floor(days)), 0, 0, 0, 0});
            run.calculate(20, 1, 0);
        };
        try {
            day_chart(a);
            edge_column(context, view, f.xL, -1, f);
            if (F == B) {
                run.calculate(slots.display_slot, 1, 0);
            } else {
                day_chart(b);
            }
            edge_column(context, view, f.xR, 1, f);
        } catch (...) {
            slots.columns(20) = kept;
            throw;
        }
        slots.columns(20) = kept;
    }

    float label_size = f.H / 1200.0f;
    display_font_size(canvas, label_size);
    draw_day_marks(context, f, S, F, p);
    draw_lunar_weeks(context, f, E, B, S, D);
    const Colour first_colour = draw_curves(run, view, f, S, D);
    if (prenatal.prenatal_sectors && prenatal.prenatal_sectors()) {
        for (int k = 2; k <= 12; ++k) {
            const float x = f.xL + f.W * context.zodiac.sign_boundaries[static_cast<std::size_t>(k)] / 360.0f;
            line(canvas, x, f.yT, x, f.yB, first_colour, 2);
        }
    }
}

}  // namespace

void display_prenatal_chart(PrenatalContext& context, const PrenatalRange& range) {
    rectangular_chart(context, RectView::geo, range);
}

void display_prenatal_helio_chart(PrenatalContext& context, const PrenatalRange& range) {
    rectangular_chart(context, RectView::helio, range);
}

void display_prenatal_lemni_chart(PrenatalContext& context, const PrenatalRange& range) {
    rectangular_chart(context, RectView::lemni, range);
}

void draw_five_degree_scale(ChartContext& context, float left, float right, float top, float bottom) {
    Canvas& canvas = context.canvas;
    const Colour inside = canvas.display.display_background;
    const float W = right - left;
    const float H = bottom - top;
    float x1 = left - W / 30.0f;
    float x2 = x1 - W / 120.0f;
    float size = H / 750.0f;
    display_font_size(canvas, size);
    for (int i = 0; i <= 72; ++i) {
        const float y = bottom - static_cast<float>(i) * H / 72.0f;
        line(canvas, x1, y, x2, y, inside);
    }
    x1 = x2;
    x2 = x1 - W / 50.0f;
    const auto& sb = context.zodiac.sign_boundaries;
    for (int k = 1; k <= 12; ++k) {
        const float y = bottom - H * sb[static_cast<std::size_t>(k)] / 360.0f;
        line(canvas, x1, y, x2, y, inside);
        line(canvas, left, y, right, y, inside);
        const float next = k < 12 ? sb[static_cast<std::size_t>(k) + 1] : 360.0f;
        const float ym = y + H * (sb[static_cast<std::size_t>(k)] - next) / 720.0f;
        display_glyph_inside(canvas, x2, ym - 10.0f * H / 750.0f, glyph_text(sign_glyphs[static_cast<std::size_t>(k) - 1]));
    }
    line(canvas, x1, top, x2, top, inside);
}

}  // namespace velmorak
