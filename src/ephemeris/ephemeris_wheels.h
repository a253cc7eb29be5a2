#pragma once
// The small wheel that ends each month of the monthly ephemeris: the bodies' glyphs at
// the first instant of the month around a zodiac ring, and inside the ring the path
// each body travels during the month, one short line per step, drawn in the plane of
// the ecliptic as seen from the centre of the world view (the Earth, the Sun or the
// moving lemnicentric centre). Distances are compressed body by body so that every
// orbit fits inside the ring: a scaled distance of 2.2 lies on the ring's inner circle.

#include "core/chart_pipeline.h"

namespace velmorak {

struct ChartContext;

enum class WheelView { geocentric, heliocentric, lemnicentric };

// At most this many entries of a list are tracked.
inline constexpr int kWheelTracks = 10;

// The scaled distance of entry `entry` of the view's list (1..kWheelTracks) at distance
// `distance` AU; sun_distance is the geocentric Sun's, and previous the scaled distance
// of the entry before (the heliocentric tenth entry keeps it). A negative value means
// the entry has no track (the geocentric Moon).
double wheel_track_distance(WheelView view, int entry, double distance, double sun_distance, double previous);

// Draws the wheel in the square whose left, right and top edges are given (its side
// right - left): the glyphs at `start` calculated with the full series, and a sample
// every `step` days from start up to the last one not after `end`, calculated with
// the coarse series. A step that does not carry the time past start ends the tracks
// after their second sample. Leaves the lists at the last sample and the calculation
// switches all on.
void draw_ephemeris_wheel(ChartContext& context, WheelView view, const ChartInputs& inputs, float left, float right,
                          float top, double start, double end, float step);

}  // namespace velmorak
