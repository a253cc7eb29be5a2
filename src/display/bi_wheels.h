#pragma once
// The bi-wheels: two events in one zodiac wheel, the inner chart on an inner ring and
// the outer chart on a ring just inside the zodiac, with house cusps where the world
// view has them and the aspects between the two charts in the centre; and the header
// that names the two events, a few lines on the screen and a full block on paper.
// One routine per pair of world views; comparison, transit, progression and
// biography charts all use them.

#include "display/chart_context.h"
#include "display/double_chart_request.h"

#include <array>
#include <functional>
#include <string>

namespace velmorak {

// The side tables a printed bi-wheel puts to the left of and under the wheel.
enum class BiWheelTable {
    double_positions,        // the outer and inner geocentric positions
    houses,                  // the houses of both charts
    geo_cross_aspects,       // geocentric aspects of the inner against the outer chart
    helio_double_positions,  // the outer and inner heliocentric positions
    helio_cross_aspects,
};

struct BiWheelContext {
    ChartContext& chart;
    DoubleChartRequest& request;
    const PredictiveOptions& predictive;
    // The chart of a slot whose event name begins with "Progressed": the radix moved
    // to the slot's moment by the predictive options' progression method.
    std::function<void(std::int16_t radix_slot, std::int16_t target_slot)> calculate_progressed_event;
    // A side table at x between top and bottom, its font scaled by the factor, kept left
    // of right_limit (the wheel's ring beside its rows; 0 for no limit).
    std::function<void(BiWheelTable table, float x, float top, float bottom, float factor, float right_limit)>
        draw_side_table;
};

// "geo_double": geocentric (or Tychonic) positions on both rings.
void display_geo_double(BiWheelContext& context);
// "geo_helio_double": heliocentric inner ring, geocentric outer ring.
void display_geo_helio_double(BiWheelContext& context);
// "helio_double": heliocentric on both rings.
void display_helio_double(BiWheelContext& context);
// "helio_geo_double": geocentric inner ring, heliocentric outer ring.
void display_helio_geo_double(BiWheelContext& context);
// "lemni_double": lemnicentric on both rings.
void display_lemni_double(BiWheelContext& context);

// The header above a bi-wheel, from y (moved below what the wheel must clear). On
// the screen: the outer event's block at the left edge and the inner event's block
// ending at square_right, the right of the wheel's square; y moves by one line. On
// paper: the title of the kind of chart, the predictive moment, the ring labels, the
// full header of each event side by side, the house system, zodiac and aspect set.
// A kind other than "B", "C", "T" and "P" ends the program on paper (QZ61).
void display_double_header(BiWheelContext& context, float& y, float square_right);

// The line naming a slot's person: "(title) surname, first name (Version v)", each
// part only when it is there.
std::string double_header_name_line(const ChartSlots& slots, int slot);
// The zone line: "Local", the zone name, or the meridian with " DST:" and its hours.
std::string double_header_zone_line(const ChartSlots& slots, int slot);
// The printed title of a kind of double chart; "" for a progression method it does not know.
std::string double_chart_title(const std::string& kind, const PredictiveOptions& predictive);

// True when the slot's event name begins with "Progressed".
bool progressed_slot(const ChartSlots& slots, int slot);

}  // namespace velmorak
