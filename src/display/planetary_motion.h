#pragma once
// The planetary motion chart: the paths of chosen bodies between two dates, each
// body plotted at its longitude and at a compressed distance from the centre once
// per time step and joined by straight lines, in one of four views (geocentric,
// heliocentric, lemnicentric, or lemnicentric turned through three angles). The
// drawing goes through the canvas primitives, so the window and the printed page
// share one path.

#include "core/chart_pipeline.h"
#include "display/chart_context.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmorak {

enum class MotionView { geocentric, heliocentric, lemnicentric, lemnicentric_3d };

// The bodies of the frame's check boxes, in this order.
enum class MotionBody {
    sun, moon, earth, mercury, venus, mars, jupiter, saturn, uranus, neptune, pluto,
    chiron, vesta, juno, ceres, pallas,
};
inline constexpr int kMotionBodies = 16;
using MotionTicks = std::array<bool, kMotionBodies>;

inline bool ticked(const MotionTicks& ticks, MotionBody body) { return ticks[static_cast<std::size_t>(body)]; }

// Everything the chart reads of the frame, taken once when DISPLAY is pressed.
struct MotionSettings {
    MotionView view = MotionView::geocentric;
    std::int16_t start_day = 1, start_month = 1, start_year = 2000;
    std::int16_t end_day = 1, end_month = 1, end_year = 2001;
    MotionTicks ticks{};
    // Degrees; used by the 3-D view only.
    float rot_x = 0.0f, rot_y = 0.0f, rot_z = 0.0f;
};

// The world view the chart is calculated and labelled in: "Geocentric",
// "Lemnicentric" (both lemnicentric views) or "Heliocentric".
std::string_view motion_world_view(MotionView view);

// The time step in days: 0.4 with the Moon ticked, else 1 with any of the Sun,
// Mercury, Venus, Earth or Mars ticked, else 10. The ticks decide, whatever the view.
double motion_step_days(const MotionTicks& ticks);

// The body a list entry's glyph names, if it is one of the sixteen.
std::optional<MotionBody> motion_body_of_glyph(std::string_view glyph);

// The plotting distance of a body in a view: d its distance in the view's list (AU),
// ds the Sun's geocentric distance, b its latitude (radians) in the lemnicentric
// views. No value for a body the view never draws (the Moon outside the geocentric
// view, the Earth in it, the Sun in the heliocentric view). A distance of 2.2 reaches
// the inner edge of the ring.
std::optional<float> motion_plotting_distance(MotionView view, MotionBody body, double d, double ds, double b);

// What a drawing works with besides its settings.
struct MotionDrawing {
    ChartContext& context;
    // The calculation inputs, taken once for the whole drawing.
    ChartInputs inputs;
    // Called every few steps with the share of the period drawn so far (0..1); false
    // when the user has cancelled, which ends the drawing with what it has drawn.
    std::function<bool(double done)> progress;
};

struct MotionOutcome {
    std::int64_t steps = 0;   // positions calculated and drawn
    bool cancelled = false;
};

// Draws the chart into the drawing area of the display state (which it leaves with
// its radius set): the zodiac ring (a plain disc in the chart background in the 3-D
// view), a centre cross, and per ticked body a small circle at the start, one
// segment per step and a small circle at the end. The last position is the first
// whose dynamical time reaches the end date, so at least two positions are drawn.
MotionOutcome display_planets_motion(MotionDrawing& drawing, const MotionSettings& settings);

}  // namespace velmorak
