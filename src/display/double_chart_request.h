#pragma once
// What a bi-wheel is asked to draw besides its two chart slots, and the options of
// the predictive charts its printed header describes. The chart commands, the batch
// printing and the predictive windows fill them in before they call a bi-wheel.

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

struct DoubleChartRequest {
    // "C" comparison, "T" transit, "P" progression or direction, "B" biography moment.
    std::string double_chart_kind;
    // Element 0 belongs to the inner chart (its houses table), element 1 to the outer
    // chart (its house cusps on the wheel and its houses table).
    std::array<bool, 2> double_chart_flags{false, false};
    // The outer chart of the geocentric bi-wheel is drawn in the Tychonic view.
    bool tychonic_view = false;
};

// The predictive set-up of a progression, direction or biography chart. Empty until a
// predictive or biography window fills it.
struct PredictiveOptions {
    std::int16_t predictive_direction = 1;     // 1 forward, otherwise backward
    std::int16_t prenatal_time_direction = 0;  // 0 none, 1 epoch to birth, 2 from birth forwards, 3 birth to epoch
    bool prenatal_or_own_chart = false;        // a prenatal biography, or the progressed chart itself
    std::string predictive_zone_text;          // the zone of the lifetime moment
    std::int16_t time_projection = 1;          // 1 mean, otherwise true
    double time_ratio = 0.0;                   // 1 to 5: the chosen month to years ratio
    std::string transit_place_text;            // the lifetime moment: its date, " at " and its time
    std::string progression_method = "Secondary";  // "Secondary", "Primary", "Solar Arc" or "OD"
};

}  // namespace velmorak
