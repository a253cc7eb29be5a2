#pragma once
// The two sides of a listed pair in one chart: each side's longitude, its motion and
// its retrograde mark, calculated for what the pair reads and nothing more.
//
// A side is a body of a world view's list, named by the view ("Geocentric",
// "Tychonic", "Heliocentric" or "Lemnicentric") and the body's glyph; the glyphs of
// the Ascendant and Midheaven name the angles. The chart is the chart pipeline's,
// asked for the parts the two bodies need (chart_parts_for), so every value equals
// the whole chart's.

#include "core/calculation_state.h"
#include "core/chart_pipeline.h"

#include <string>

namespace velmorak {

struct ListingSide {
    std::string view;
    std::string glyph;
};

struct SideValues {
    double longitude = 0.0;  // radians, in the listing zodiac
    // The longitude now minus the longitude one minute later, in (-pi, pi], in the
    // frame of the longitude; 0 for the angles.
    double motion = 0.0;
    char retrograde = ' ';   // 'R' or ' '
};

// True for the Ascendant and Midheaven glyphs.
bool is_angle_glyph(const std::string& glyph);

// calculate_chart for a listing: a date outside a body's table, or event fields that
// cannot be calculated, give false (the chart is left out) instead of ending the run.
bool calculate_listing_chart(CalculationState& state, const ChartSlotColumns& slot, std::int16_t with_motion,
                             const ChartInputs& inputs);

class PairCalculator {
public:
    // inputs: the chart inputs of the listing's option set (read once for a whole
    // collection); their world view and parts are set here.
    PairCalculator(const ChartInputs& inputs, std::string world_view, ListingSide first, ListingSide second);
    PairCalculator(const PairCalculator&) = delete;
    PairCalculator& operator=(const PairCalculator&) = delete;

    // The chart of the slot, with motion. False when the chart leaves a side out: its
    // body is not in its view's list (an option off, a table that does not serve the
    // date), Uranus to Pluto lie outside their table, or the event's fields cannot be
    // calculated.
    bool calculate(CalculationState& state, const ChartSlotColumns& slot, SideValues& first, SideValues& second);

    const ListingSide& first() const { return first_; }
    const ListingSide& second() const { return second_; }

private:
    bool side_values(CalculationState& state, const ListingSide& side, SideValues& values) const;
    double moon_point_motion(CalculationState& state, const ListingSide& side, double longitude);

    std::string world_view_;
    ListingSide first_, second_;
    ChartInputs inputs_;
    ChartInputs moon_point_inputs_;
};

}  // namespace velmorak
