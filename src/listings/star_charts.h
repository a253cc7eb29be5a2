#pragma once
// The charts the star listings test the stars against: every event of the listing
// tables and every stored epoch, each calculated once per run and kept as the few
// values a star test reads (the instant's T, nutation and zodiac offsets, the Sun,
// the sidereal time, the place's latitude, the obliquity) with the places of the
// ticked bodies. A star then costs microseconds a chart instead of a whole chart.

#include "core/calculation_state.h"
#include "core/chart_pipeline.h"
#include "core/date_text.h"
#include "core/star_position.h"
#include "listings/listing_events.h"
#include "listings/listing_host.h"
#include "listings/star_bodies.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmorak {

// A ticked body in one chart.
struct StarChartBody {
    double longitude = 0.0;  // radians, in the listing zodiac
    double latitude = 0.0;   // radians
    char retrograde = ' ';
    bool found = false;      // false when the chart's lists do not hold it
};

struct StarChart {
    std::string event, name, date;  // the event columns of the rows
    double t = 0.0;                 // Julian centuries of dynamical time from J2000
    double nutation_longitude = 0.0;
    double zodiac_offset = 0.0;
    double true_equinox_zodiac_offset = 0.0;
    double sun = 0.0;               // the Sun's longitude of the list (zodiac offset included)
    double sidereal_time = 0.0;     // local, hours
    double place_latitude = 0.0;    // radians
    double sin_obliquity = 0.0, cos_obliquity = 1.0;
};

struct StarCharts {
    std::vector<StarChart> charts;
    // The places of the kept bodies, chart by chart: charts.size() * body_count entries.
    std::vector<StarChartBody> bodies;
    // For each of the 48 bodies its place among the kept ones, or -1.
    std::array<int, kStarBodies> body_index{};
    int body_count = 0;
    // Charts that could not be calculated, and stored events holding what an event may not.
    std::int32_t left_out = 0;
    bool complete = false;
    std::string identity;  // the choices the charts were made under

    const StarChartBody* body(std::size_t chart, std::size_t star_body) const {
        const int k = body_index[star_body];
        return k < 0 ? nullptr : &bodies[chart * static_cast<std::size_t>(body_count) + static_cast<std::size_t>(k)];
    }
};

// Calculates every chart of the events once, keeping the bodies that are ticked.
// A cancel by the host throws ListingCancelled and leaves charts incomplete.
void collect_star_charts(ListingEvents& events, const ChartInputs& inputs, const StarBodyTicks& keep,
                         const DateClockTextOptions& date_options, ListingHost& host, StarCharts& charts);

// Sets up a calculation state from a kept chart, as far as the star place and the
// horizon conversion read it.
void restore_star_chart(const StarChart& chart, CalculationState& state);

// The star's place at a kept chart (star_position_at_event on its values).
EclipticPlace star_place_at(const StarChart& chart, const StarJ2000& star, bool actual_position,
                            CalculationState& scratch);

}  // namespace velmorak
