#pragma once
// The prenatal charts: how the bodies move from the prenatal epoch stored with an
// event to the event itself (its birth). A copy of the event in chart slot 0 is set to
// the epoch and stepped towards the birth, a whole chart calculated at each step; the
// last sample is the birth itself at full precision, so every track and curve ends
// exactly on the birth chart.
//
// - circular graphs: the distance and latitude graphs (geocentric) and the distance
//   graph seen from the Moon, each a zodiac ring with the epoch and birth glyphs and a
//   track per body;
// - the lemnicentric three-dimensional chart: the tracks seen obliquely from above the
//   ecliptic;
// - rectangular charts: longitude against time for every body of one world view, over
//   the whole prenatal period or a range of its days, with a five-degree scale, day
//   and lunar-week marks and the epoch and birth glyphs beside the frame.
//
// Every line goes through display_line, so the chart window and paper share one path.

#include "core/chart_pipeline.h"
#include "display/chart_context.h"

#include <cstdint>
#include <functional>

namespace velmorak {

// The whole chart of one slot's event with the drawing's inputs.
using PrenatalCalculation =
    std::function<void(CalculationState& state, const ChartSlotColumns& slot, std::int16_t with_motion,
                       const ChartInputs& inputs)>;

struct PrenatalContext {
    ChartContext& chart;
    // The options, stars and fixed points of the calculation, taken once as a drawing
    // begins (reading them costs more than one stepped chart). The inputs stay valid
    // until the next call. Unset: the defaults in the display's world view.
    std::function<ChartInputs()> chart_inputs;
    // True when the option "EPOCH to BIRTH SECTORS" is ticked, read at each drawing.
    std::function<bool()> prenatal_sectors;
    // Unset: the chart calculation of the core.
    PrenatalCalculation calculate;
};

// The part of the prenatal period a rectangular chart shows: the whole period, or the
// days start_day to end_day counted from the epoch (ended at the birth when later).
struct PrenatalRange {
    bool whole_period = true;
    double start_day = 0.0;
    double end_day = 0.0;
};

// The longest prenatal period the charts step through, in days.
inline constexpr double kLongestPrenatalPeriod = 450.0;

inline constexpr const char* kPrenatalTooLong = "The prenatal period of this event is longer than 450 days.";
inline constexpr const char* kPrenatalRangeEmpty = "The part of the prenatal period to be drawn is empty.";

// Slot 0 becomes the event of the slot at its prenatal epoch: columns 1 to 54 copied,
// the epoch's place, coordinates, date and time put in place of the event's, and the
// time read as Universal Time (zone time at 0 degrees West, no daylight saving). The
// names, event kind, calendar letter, zone name and epoch block stay the event's.
void prepare_prenatal_slot(ChartSlots& slots, std::int16_t from_slot);

// The days from the epoch in slot 0 to the event of the slot (negative when the
// epoch lies after the event), from the fields as the calculation reads them.
double prenatal_period_days(const ChartSlots& slots, std::int16_t event_slot);

// Chart keys "prenatal1", "prenatal2", "lem_prenatal1": zodiac ring, birth (B) and
// epoch (E) glyphs, tracks of the bodies from the epoch to the birth.
void display_prenatal_distances(PrenatalContext& context);
void display_prenatal_latitudes(PrenatalContext& context);
void display_lemni_prenatal_distances(PrenatalContext& context);

// Chart keys "lem_prenatal3dwith" (with_planets) and "lem_prenatal3dse" (the Sun and
// the Earth only).
void display_lemni_prenatal_3d(PrenatalContext& context, bool with_planets);

// The embryo outline about (cx, cy), size the length of one unit of the graph's track
// scale, turned by rotation (radians); nothing unless the colour set asks for it.
void draw_embryo_outline(ChartContext& context, float centre_x, float centre_y, float size, double rotation);

// Chart keys "prenatal_rect" (geocentric or Tychonic list by the world view),
// "prenatal_helio_rect" and "prenatal_lem_rect".
void display_prenatal_chart(PrenatalContext& context, const PrenatalRange& range);
void display_prenatal_helio_chart(PrenatalContext& context, const PrenatalRange& range);
void display_prenatal_lemni_chart(PrenatalContext& context, const PrenatalRange& range);

// The longitude scale left of the frame: a tick every five degrees, the sign starts
// of the current zodiac across the frame and the sign glyphs between them.
void draw_five_degree_scale(ChartContext& context, float left, float right, float top, float bottom);

// ---- Glyphs along a vertical scale --------------------------------------------------

// The glyph separation in slots of a scale of that length: 6000 x font size / length,
// rounded half to even.
int vertical_glyph_separation(float font_size, float length);
// The distance kept from markers: w, or half of it rounded at detail 0.
int vertical_marker_separation(int w, int detail);

// The chart point table laid along a vertical scale at x from 0 degrees (bottom) to
// 360 (top): crowded glyphs pushed apart as on a wheel, each drawn beside the scale
// (side +1 right, -1 left) with a tick from its exact place.
void plot_planets_vertical(Canvas& canvas, ChartPointTable& table, PlotSlots& slots, float x, int side,
                           float top, float bottom, float font_size);

}  // namespace velmorak
