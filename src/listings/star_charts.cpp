/*
 * Calculates every event and stored epoch once and keeps the few values that later star tests
 * need. collect_star_charts first numbers the ticked bodies and gathers the chart parts they call
 * for, then walks the events with one reused calculation state, adding a chart and its row of body
 * places for each success. For a star, star_place_at loads a kept chart into a scratch state and
 * asks for the position there, so no chart is calculated again.
 */
#include "listings/star_charts.h"

#include "common/slot_columns.h"
#include "core/series_time.h"
#include "data/chart_slots.h"
#include "listings/event_columns.h"
#include "listings/listing_collection.h"
#include "listings/pair_positions.h"
#include "platform/runtime_error.h"

namespace velmorak {

void restore_star_chart(const StarChart& chart, CalculationState& state) {
    set_time_te(state, chart.t);
    state.nutation_longitude = chart.nutation_longitude;
    state.zodiac_offset = chart.zodiac_offset;
    state.true_equinox_zodiac_offset = chart.true_equinox_zodiac_offset;
    // Place 1 of the geocentric list is the Sun, the same place collect_star_charts saved it from.
    state.position_lists.geo_longitudes[1] = chart.sun;
}

EclipticPlace star_place_at(const StarChart& chart, const StarJ2000& star, bool actual_position,
                            CalculationState& scratch) {
    // Overwrites scratch on each call, so do not pass a state whose own chart is still needed.
    restore_star_chart(chart, scratch);
    return star_position_at_event(scratch, star, actual_position);
}

void collect_star_charts(ListingEvents& events, const ChartInputs& base, const StarBodyTicks& keep,
                         const DateClockTextOptions& date_options, ListingHost& host, StarCharts& out) {
    // Starting from an empty result leaves complete false and the identity blank if the walk below
    // is cancelled.
    out = StarCharts{};
    out.body_index.fill(-1);
    const auto bodies = star_bodies();
    ChartInputs inputs = base;
    inputs.world_view = "Geocentric";
    inputs.parts = kChartCore;
    bool motion = false;
    for (std::size_t b = 0; b < kStarBodies; ++b) {
        if (!keep[b]) continue;
        // Kept bodies are numbered without gaps. With only bodies 2 and 19 ticked they become 0
        // and 1, body_count is 2, and body 19 of chart 3 sits at 3 * 2 + 1 = 7.
        out.body_index[b] = out.body_count++;
        const std::string glyph = glyph_text(bodies[b].glyph);
        inputs.parts = combine(inputs.parts, chart_parts_for(bodies[b].view, glyph));
        // Motion serves the retrograde mark, which heliocentric places do not carry, so a purely
        // heliocentric choice does without it.
        motion = motion || bodies[b].view != "Heliocentric";
    }
    CalculationState state;
    set_start_glyphs(state.position_lists);
    // The planets, the Sun, the Moon with its node, every term of the series.
    const CalculationSwitches switches{-1, -1, -1, -1, 0, -1, 1};

    auto chart = [&](const ChartSlotColumns& slot) {
        state.calculation_switches = switches;
        if (!calculate_listing_chart(state, slot, motion ? -1 : 0, inputs)) {
            ++out.left_out;
            return;
        }
        StarChart c;
        ListingRow texts;
        // The texts are made before anything is stored, so a failure here leaves charts and bodies
        // in step.
        try {
            fill_event_columns(slot, date_options, texts);
        } catch (const RuntimeError&) {
            ++out.left_out;
            return;
        }
        c.event = std::move(texts.event);
        c.name = std::move(texts.name);
        c.date = std::move(texts.date);
        c.t = state.time.time_te[0];
        c.nutation_longitude = state.nutation_longitude;
        c.zodiac_offset = state.zodiac_offset;
        c.true_equinox_zodiac_offset = state.true_equinox_zodiac_offset;
        c.sun = state.position_lists.geo_longitudes[1];
        c.sidereal_time = state.time.local_sidereal_time;
        c.place_latitude = state.chart.place_latitude;
        c.sin_obliquity = state.sin_obliquity;
        c.cos_obliquity = state.cos_obliquity;
        for (std::size_t b = 0; b < kStarBodies; ++b) {
            if (!keep[b]) continue;
            StarChartBody place;
            const StarBody& body = bodies[b];
            const auto& p = state.position_lists;
            if (body.glyph == glyph_ascendant || body.glyph == glyph_midheaven) {
                place.longitude = body.glyph == glyph_ascendant ? state.houses.ascendant : state.houses.midheaven;
                place.found = true;
            } else {
                std::int16_t index = 0;
                find_body_index(state, std::string(body.view), glyph_text(body.glyph), index);
                const auto i = static_cast<std::size_t>(index);
                if (index > 0) {
                    place.found = true;
                    if (body.view == "Geocentric") {
                        place.longitude = p.geo_longitudes[i];
                        place.latitude = p.geo_latitudes[i];
                        place.retrograde = p.geo_retrograde[i] == "R" ? 'R' : ' ';
                    } else if (body.view == "Heliocentric") {
                        place.longitude = p.helio_longitudes[i];
                        place.latitude = p.helio_latitudes[i];
                    } else {
                        place.longitude = p.lemni_longitudes[i];
                        place.latitude = p.lemni_latitudes[i];
                        place.retrograde = p.lemni_retrograde[i] == "R" ? 'R' : ' ';
                    }
                }
            }
            // A body that was not found is stored too, with found false. Skipping it would shift
            // every later entry, as lookups count body_count entries per chart.
            out.bodies.push_back(place);
        }
        out.charts.push_back(std::move(c));
    };

    // The right side is evaluated first, so failures counted by the lambda during the walk are
    // kept and the walk's own count is added to them. An exception passes by the next line and
    // leaves the collection incomplete.
    out.left_out += static_cast<std::int32_t>(walk_events_and_epochs(events, host, chart));
    out.complete = true;
}

}  // namespace velmorak
