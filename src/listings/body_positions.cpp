#include "listings/body_positions.h"

#include "core/chart_points.h"
#include "core/constant_tables.h"
#include "listings/listing_chart_messages.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

GlyphCode glyph_code(const std::string& glyph) {
    return glyph.size() == 1 ? static_cast<unsigned char>(glyph[0]) : GlyphCode{0};
}

}  // namespace

bool body_may_be_retrograde(const ListingSide& body) {
    if (body.view != "Geocentric" && body.view != "Lemnicentric") return false;
    const GlyphCode code = glyph_code(body.glyph);
    // The lists mark their entries from the third on (Mercury, after the Sun and the
    // Moon or the Earth) up to the last body of the series; the Moon's points follow.
    if (code >= glyph_bodies[2] && code <= glyph_bodies[9]) return true;
    if (code == glyph_chiron) return true;
    for (GlyphCode asteroid : glyph_asteroids)
        if (code == asteroid) return true;
    return false;
}

BodyCalculator::BodyCalculator(const ChartInputs& inputs, ListingSide body, std::optional<ElementSide> element)
    : body_(std::move(body)), element_(std::move(element)), inputs_(inputs) {
    inputs_.world_view = body_.view;
    inputs_.parts = chart_parts_for(body_.view, body_.glyph);
    if (element_) {
        inputs_.parts = combine(inputs_.parts, chart_parts_for("Heliocentric", element_->planet_glyph));
        // The Earth's to Pluto's elements come with the series planets; Chiron's and the
        // asteroids' with their tables.
        inputs_.parts.nodes_perihelia = true;
    }
    motion_ = body_may_be_retrograde(body_);
}

bool BodyCalculator::calculate(CalculationState& state, const ChartSlotColumns& slot, BodyValues& values) const {
    values = BodyValues{};
    // The planets, the Sun and the Moon's longitude and node, every term of the series;
    // the listing reads no latitude or distance of the Moon.
    state.calculation_switches = {-1, -1, -1, 0, 0, -1, 1};
    ListingChartMessages messages(inputs_.messages);
    ChartInputs inputs = inputs_;
    inputs.messages = &messages;
    try {
        calculate_chart(state, slot, motion_ ? std::int16_t{-1} : std::int16_t{0}, inputs);
    } catch (const ChartLeftOut&) {
        return false;
    } catch (const RuntimeError&) {
        return false;
    }
    values.zodiac_offset = state.zodiac_offset;
    const auto& p = state.position_lists;
    if (is_angle_glyph(body_.glyph)) {
        values.longitude = glyph_code(body_.glyph) == glyph_ascendant ? state.houses.ascendant : state.houses.midheaven;
    } else {
        std::int16_t index = 0;
        find_body_index(state, body_.view, body_.glyph, index);
        if (index < 1) return false;
        const auto i = static_cast<std::size_t>(index);
        if (body_.view == "Heliocentric") {
            values.longitude = p.helio_longitudes[i];
        } else if (body_.view == "Lemnicentric") {
            values.longitude = p.lemni_longitudes[i];
            values.retrograde = p.lemni_retrograde[i] == "R" ? 'R' : ' ';
        } else {
            values.longitude = p.geo_longitudes[i];
            values.retrograde = p.geo_retrograde[i] == "R" ? 'R' : ' ';
        }
    }
    if (element_) {
        std::int16_t index = 0;
        find_body_index(state, "Heliocentric", element_->planet_glyph, index);
        if (index < 1) return false;
        const auto i = static_cast<std::size_t>(index);
        values.element = element_->node ? p.helio_nodes[i] : p.helio_perihelia[i];
    }
    return true;
}

}  // namespace velmorak
