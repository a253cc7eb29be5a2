#pragma once
// The two star analysis pages of the chart window ("Geocentric Star Analysis"): the
// conjunction page lists the catalogue stars within their orb of a body in longitude
// (left column) and in longitude and latitude (right column); the horizon page lists
// the Ascendant, the bodies and the stars near the horizon (left) and the MC, the
// bodies and the stars near the meridian (right). Each for the active event or its
// prenatal epoch, with star details or with positions; one page, on the chart window
// or on paper.

#include "core/calculation_state.h"
#include "core/orbs.h"
#include "data/chart_slots.h"
#include "data/star_choice.h"
#include "display/canvas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {

// The star choices of the pages: the stored star options of the charts.
struct StarAnalysisChoices {
    std::string longitude_group = "None", longitude_orb_set = "1";
    std::string long_lat_group = "None", long_lat_orb_set = "1";
    std::string horizon_group = "None", horizon_orb_set = "1";
    std::array<std::string, 12> group_names{};
};

struct StarAnalysisContext {
    StarAnalysisContext(Canvas& canvas, CalculationState& calculation, const ChartSlots& chart_slots)
        : canvas(canvas), calculation(calculation), chart_slots(chart_slots) {}

    Canvas& canvas;
    CalculationState& calculation;
    const ChartSlots& chart_slots;
    std::int16_t display_slot = 0;
    bool star_details = true;
    StarAnalysisChoices choices;
    StarOrbOptions orbs;
    bool actual_position = false;  // true places, without the annual aberration
    bool sign_mode = true;
    // The catalogue in the order of its index "star".
    std::vector<StarEntry> stars;
    // Calculates the slot's chart with motion; chart_stars false leaves the chart
    // stars and fixed points out of the lists.
    std::function<void(std::int16_t slot, bool chart_stars)> calculate;
};

// The title: "Geocentric star analysis for " and the event, then ", " and each of
// the title, surname, first name and version that is not blank.
std::string star_analysis_title(const ChartSlots& slots, std::int16_t slot);

// The offset of an azimuth (degrees from the south point) from the meridian: the last
// of a, a - 180 and a - 360 (a reduced to 0 .. 360) within the orb; 100 when none is.
float star_meridian_offset(double azimuth_degrees, float orb);

void display_star_analysis_conjunction(StarAnalysisContext& context);
void display_star_analysis_horizon(StarAnalysisContext& context);

}  // namespace velmorak
