#pragma once
// The three VAV charts: geocentric wheels of the displayed event built around the
// eclipses before it. Each adds the place of the last solar eclipse before the event
// and of a lunar eclipse near it as points of the chart; the identity chart casts its
// houses from the solar eclipse; the spirit chart draws a sidereal chart with a
// draconic ring inside it. Each forces its own chart options while it calculates and
// has the user's options reloaded however it ends. And the event data block printed
// above them.

#include "core/eclipses.h"
#include "display/chart_context.h"

#include <functional>
#include <string>

namespace velmorak {

struct VavContext {
    ChartContext& chart;
    // The positions alone of a Universal Time Julian day, as the option set asks.
    std::function<void(double jd)> calculate_positions;
    // The user's chart options back in the option set, undoing the forced ones.
    std::function<void()> load_chart_options;
};

// "vav_event", "vav_identity", "vav_spirit".
void display_vav_event_chart(VavContext& context);
void display_vav_identity_chart(VavContext& context);
void display_vav_spirit_chart(VavContext& context);

// The eclipses of a VAV chart: the last solar eclipse before the event and, when one
// qualifies, the lunar eclipse near it, with the Sun's and the Moon's longitude then
// (radians, in the option set's zodiac).
struct VavEclipses {
    double solar_jd = 0.0;
    double solar_point = 0.0;
    bool has_lunar = false;
    double lunar_jd = 0.0;
    double lunar_point = 0.0;
};
VavEclipses vav_eclipse_points(VavContext& context, double event_jd);

// Which lunar eclipse goes with the solar eclipse: the next one after it when it
// falls before the event and within 20 days, the one before it when within 20 days;
// of two the greater magnitude, of equal magnitudes the earlier; nullptr for none.
const EclipseResult* chosen_lunar_eclipse(double solar_jd, double event_jd, const EclipseResult& next,
                                          const EclipseResult& previous);

// The identity chart's Midheaven: the solar eclipse point moved by the Moon's
// elongation, forwards when the Ascendant stands at or after the Sun (reduced to
// -180..180 degrees), backwards otherwise. Radians.
double identity_midheaven(double ascendant, double sun, double moon, double solar_point);

// A point appended to the geocentric list and, with to_display_list, to the display
// list, so that the wheel plots it and the aspects see it. Refused with a message
// when a list already holds its 39 entries; false then.
bool append_vav_point(ChartContext& context, double longitude, std::uint8_t glyph, bool to_display_list);

// The data block above a printed VAV chart: the title ending in " - " and "Event
// Chart", "Identity Chart" or "Spirit Chart" by kind ("event", "identity",
// "spirit"), place, date and time, then each on its own line the sidereal time, the
// vernal point of a sidereal zodiac, the house system and the aspect set. Nothing on
// the screen; on paper y comes back below the block.
void display_three_chart_header(ChartContext& context, float& y, int level, const std::string& kind, float left,
                                float right, bool show_view);

}  // namespace velmorak
