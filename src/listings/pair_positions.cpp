/*
 * Calculates one chart for a pair of bodies and reads each side's longitude, motion and retrograde
 * mark from the lists of that side's view. The PairCalculator constructor works out once which
 * chart parts the two sides need; calculate then runs for each event on a state the caller
 * supplies. Both sides are read before any extra pass for a Moon point, because that pass
 * overwrites the lists. Charts that cannot be calculated come back as false rather than as an
 * exception.
 */
#include "listings/pair_positions.h"

#include "core/angles.h"
#include "core/chart_points.h"
#include "core/constant_tables.h"
#include "core/messages.h"
#include "listings/listing_chart_messages.h"
#include "platform/runtime_error.h"

#include <exception>

namespace velmorak {

namespace {

// In days, the unit of the Julian day it is added to.
constexpr double kOneMinute = 1.0 / 1440.0;

// Text that is not exactly one character gives code 0. The cast through unsigned char keeps codes
// above 127 from turning negative where char is signed.
GlyphCode glyph_code(const std::string& glyph) {
    return glyph.size() == 1 ? static_cast<unsigned char>(glyph[0]) : GlyphCode{0};
}

bool is_moon_point(const std::string& glyph) {
    const GlyphCode code = glyph_code(glyph);
    return code == glyph_moon_nodes[0] || code == glyph_moon_nodes[1] || code == glyph_moon_apsides[0] ||
           code == glyph_moon_apsides[1];
}

char mark(const std::string& retrograde) { return retrograde == "R" ? 'R' : ' '; }

}  // namespace

bool calculate_listing_chart(CalculationState& state, const ChartSlotColumns& slot, std::int16_t with_motion,
                             const ChartInputs& inputs) {
    ListingChartMessages messages(inputs.messages);
    // A copy, so that the caller's inputs do not keep a pointer to the local messages object.
    ChartInputs own = inputs;
    own.messages = &messages;
    try {
        calculate_chart(state, slot, with_motion, own);
    } catch (const ChartLeftOut&) {
        return false;
    } catch (const RuntimeError&) {
        return false;
    }
    return true;
}

bool is_angle_glyph(const std::string& glyph) {
    const GlyphCode code = glyph_code(glyph);
    return code == glyph_ascendant || code == glyph_midheaven;
}

PairCalculator::PairCalculator(const ChartInputs& inputs, std::string world_view, ListingSide first,
                               ListingSide second)
    : world_view_(std::move(world_view)), first_(std::move(first)), second_(std::move(second)), inputs_(inputs) {
    inputs_.world_view = world_view_;
    inputs_.parts = combine(chart_parts_for(first_.view, first_.glyph), chart_parts_for(second_.view, second_.glyph));
    // Copied after the world view is set, so both passes share it; only the parts are cut down, to
    // the core and the Moon's node.
    moon_point_inputs_ = inputs_;
    moon_point_inputs_.parts = kChartCore;
    moon_point_inputs_.parts.moon_node = true;
}

bool PairCalculator::calculate(CalculationState& state, const ChartSlotColumns& slot, SideValues& first,
                               SideValues& second) {
    // The planets, the Sun and the Moon's longitude and node, every term of the series;
    // the listing reads no latitude or distance of the Moon.
    state.calculation_switches = {-1, -1, -1, 0, 0, -1, 1};
    ListingChartMessages messages(inputs_.messages);
    ChartInputs inputs = inputs_;
    inputs.messages = &messages;
    try {
        calculate_chart(state, slot, -1, inputs);
        // On false the outputs may be half filled: second is not touched when the first side is
        // absent.
        if (!side_values(state, first_, first) || !side_values(state, second_, second)) return false;
        // The Moon's node and perigee stand in no motion pass: they are calculated again
        // a minute later (after both sides are read, as this moves the lists on).
        const double jd = state.time.chart_julian_day;
        for (auto [side, values] : {std::pair{&first_, &first}, std::pair{&second_, &second}}) {
            if (!is_moon_point(side->glyph)) continue;
            // Set at each use, because this member outlives the messages object it points to.
            moon_point_inputs_.messages = &messages;
            values->motion = moon_point_motion(state, *side, values->longitude);
            // Both sides can be Moon points. With the day put back, the second pass also looks one
            // minute past the chart's own instant.
            state.time.chart_julian_day = jd;
        }
    } catch (const ChartLeftOut&) {
        return false;
    } catch (const RuntimeError&) {
        return false;
    }
    return true;
}

bool PairCalculator::side_values(CalculationState& state, const ListingSide& side, SideValues& values) const {
    // Clears what the previous chart left; the angles rely on this for their zero motion and blank
    // mark.
    values = SideValues{};
    const GlyphCode code = glyph_code(side.glyph);
    if (code == glyph_ascendant || code == glyph_midheaven) {
        values.longitude = code == glyph_ascendant ? state.houses.ascendant : state.houses.midheaven;
        return true;
    }
    std::int16_t index = 0;
    find_body_index(state, side.view, side.glyph, index);
    // List places count from 1, so the initial 0 stands for a body that was not found.
    if (index < 1) return false;
    const auto& p = state.position_lists;
    const auto i = static_cast<std::size_t>(index);
    if (side.view == "Geocentric" || side.view == "Tychonic") {
        values.longitude = p.geo_longitudes[i];
        values.retrograde = mark(p.geo_retrograde[i]);
        // The heliocentric list runs one place behind the geocentric one here: body 5 takes its
        // motion from heliocentric entry 4.
        if (side.view == "Tychonic" && index >= 3 && index <= p.geo_base_count) {
            // A Tychonic planet is its heliocentric place: it moves as that place moves.
            values.motion = signed_difference_rad(p.helio_longitudes[i - 1], p.helio_motion_longitudes[i - 1]);
        } else {
            // The minute-later pass stands before the nutation is added.
            values.motion = signed_difference_rad(p.geo_longitudes[i] - state.nutation_longitude, p.geo_motion[i]);
        }
    } else if (side.view == "Heliocentric") {
        values.longitude = p.helio_longitudes[i];
        // Now minus later: a body going from 1.0000 to 1.0001 rad has motion -0.0001, so forward
        // motion is negative. The retrograde mark stays blank in this view.
        values.motion = signed_difference_rad(p.helio_longitudes[i], p.helio_motion_longitudes[i]);
    } else {
        values.longitude = p.lemni_longitudes[i];
        values.motion = signed_difference_rad(p.lemni_longitudes[i], p.lemni_motion_longitudes[i]);
        values.retrograde = mark(p.lemni_retrograde[i]);
    }
    return true;
}

// The longitude is passed in because calculate_positions replaces the lists it was read from. A
// point missing from the later lists counts as motionless.
double PairCalculator::moon_point_motion(CalculationState& state, const ListingSide& side, double longitude) {
    double later = state.time.chart_julian_day + kOneMinute;
    calculate_positions(state, later, moon_point_inputs_);
    std::int16_t index = 0;
    find_body_index(state, side.view, side.glyph, index);
    if (index < 1) return 0.0;
    return signed_difference_rad(longitude, state.position_lists.geo_longitudes[static_cast<std::size_t>(index)]);
}

}  // namespace velmorak
