#pragma once
// The single wheels of each world view and the parts they are drawn from: house
// cusps, aspect lines, the event's data in the centre, and the composite wheels that
// show several world views in concentric rings.

#include "display/chart_context.h"

#include <string>

namespace velmorak {

// ---- Wheel parts -------------------------------------------------------------------

// Cusp lines from the centre circle (inner radius) out to the ring (cusp radius) with
// their positions beside them by the detail level, the house numbers, and unless
// keep_centre the centre disc. Nothing for the house system "None"; only the four
// angles for "Asc. MC only".
void draw_house_cusps(ChartContext& context, float centre_x, float centre_y, float cusp_radius,
                      float inner_radius, double rotation, float font_size, bool keep_centre);

// The aspect figure: a line between the two bodies of every pair whose aspect is in
// the figure, broken in its middle by the aspect's glyph and drawn in its colour.
// With two_charts false each unordered pair once (i < j), else every pair.
// conjunction_marks: a conjunction is marked by its glyph beside the second body
// instead of a line (the geocentric figure).
void draw_aspect_lines(ChartContext& context, const AspectFigure& figure, double rotation,
                       float centre_x, float centre_y, float radius, float font_size,
                       bool two_charts, int count_1, int count_2, bool conjunction_marks);
void draw_aspect_lines_geo(ChartContext& context, double rotation, float centre_x,
                           float centre_y, float radius, float font_size, bool two_charts,
                           int count_1, int count_2);
void draw_aspect_lines_geo_helio(ChartContext& context, double rotation, float centre_x,
                                 float centre_y, float radius, float font_size);
void draw_aspect_lines_helio(ChartContext& context, double rotation, float centre_x,
                             float centre_y, float radius, float font_size, bool two_charts,
                             int count_1, int count_2);
void draw_aspect_lines_lemni(ChartContext& context, double rotation, float centre_x,
                             float centre_y, float radius, float font_size, bool two_charts,
                             int count_1, int count_2);
// Heliocentric planets against the planets' nodes (bodies 2..) and perihelia.
void draw_aspect_lines_helio_elements(ChartContext& context, double rotation, float centre_x,
                                      float centre_y, float radius, float font_size);

// The event of the displayed slot written as centred lines from the top of the centre
// circle down: who, where, when, the time reckoning, the world view, the zodiac and,
// with show_houses, the house system.
void draw_chart_centre_text(ChartContext& context, float centre_x, float centre_y, float radius,
                            const std::string& world_view_text, bool show_houses);

// ---- Steps the wheels share -----------------------------------------------------------

// The calculation switches a drawing sets before it calculates: each body group on
// (True) or off, and the full series.
void set_calculation_switches(CalculationState& state, bool planets, bool sun, bool moon_longitude,
                              bool moon_latitude, bool moon_distance, bool moon_node);

// The steps every single wheel begins with: the chart of the displayed slot, the
// header on paper, and the square of the wheel in the top left of the drawing area
// (stored as the drawing area's radius and wheel_bounds). Returns R.
float prepare_wheel(ChartContext& context, const std::string& caption, bool with_motion);
// One ring of glyphs: the chart point table as filled, placed inside the circle of
// the radius, with degree texts as the options allow.
void plot_ring(ChartContext& context, float centre_x, float centre_y, float radius, float font_size,
               double rotation);
// The degree scale of a ring, every sign's start strong, and the line width back to 1.
void ticks(ChartContext& context, float centre_x, float centre_y, float radius, double rotation);
// The circle around a wheel's centre in the chart line colour.
void centre_circle(ChartContext& context, float centre_x, float centre_y, float radius);

// Another world view for the length of a scope: the view in force before comes back
// however the scope ends (the calculation and the star band read it).
class WorldViewScope {
public:
    WorldViewScope(DisplayState& display, std::string view) : display_(display), saved_(display.world_view) {
        display_.world_view = std::move(view);
    }
    ~WorldViewScope() { display_.world_view = saved_; }
    WorldViewScope(const WorldViewScope&) = delete;
    WorldViewScope& operator=(const WorldViewScope&) = delete;

private:
    DisplayState& display_;
    std::string saved_;
};

// ---- Single wheels (chart keys "geo1", "helio1", "lem1", "geo_helio1", "helio_triple")

void display_geo_chart(ChartContext& context);
void display_helio_chart(ChartContext& context);
void display_lemni_chart(ChartContext& context);
void display_geo_helio_chart(ChartContext& context);
void display_helio_triple_chart(ChartContext& context);
// "geo_triple": heliocentric, lemnicentric and geocentric rings in one wheel.
void display_geo_triple_chart(ChartContext& context);

// ---- Composite wheels, centred at (left + R, top + R) ------------------------------

void draw_helio_triple_wheel(ChartContext& context, float left, float top, float radius);
// star_mode 1 is the star-zodiac form; the plain wheel is drawn for any other value.
void draw_geo_helio_wheel(ChartContext& context, float left, float top, float radius,
                          int star_mode);
void draw_geo_triple_wheel(ChartContext& context, float left, float top, float radius);

// ---- Chart data header --------------------------------------------------------------

// The block of centred lines above a printed chart: the title (with " - " and the
// caption when show_view), place, date and time at level 2, sidereal time, house
// system and zodiac at level 3. On the screen nothing is drawn and y is unchanged;
// on paper y comes back below the block.
void display_chart_header(ChartContext& context, float& y, int level,
                          const std::string& view_caption, float left, float right,
                          bool show_view);

// The place, date and time lines of the displayed slot's event, each measured with
// the height factor and centred between left and right, y stepping down between
// them; height is left at the last line's.
void display_header_event_lines(ChartContext& context, float& y, float left, float right, float factor,
                                float& height);

// The lines of the header as text, for the drawing and its checks.
std::string chart_header_title(const ChartSlots& slots, int slot, const std::string& caption,
                               bool show_view);
std::string chart_header_place_line(const ChartSlots& slots, int slot, bool lat_long_secs);
std::string chart_header_date_line(const ChartSlots& slots, int slot, double day_of_week,
                                   const DateClockTextOptions& options);
std::string chart_header_time_line(const ChartSlots& slots, int slot,
                                   const DateClockTextOptions& options);

}  // namespace velmorak
