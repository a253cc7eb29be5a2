#pragma once
// Events in chart slots and the inputs of a chart calculation with every option
// chosen by the test.

#include "core/chart_pipeline.h"
#include "core/messages.h"

#include <cmath>
#include <string>

namespace velmorak::testing {

struct EventSpec {
    int day, month, year;
    int hours, minutes;
    double latitude;   // degrees, north positive
    double longitude;  // degrees, east positive
    std::string zone_kind = "Z";  // "Z" zone, "L" local mean time
    double meridian = 0;          // zone meridian, degrees east positive
    double dst = 0;
    std::string calendar = "G";
};

inline ChartSlotColumns slot_of(const EventSpec& e) {
    ChartSlotColumns s;
    const auto text = [](double v) { return std::to_string(v); };
    s[1] = "Test";
    s[7] = text(std::abs(e.latitude));
    s[8] = e.latitude < 0 ? "S" : "N";
    s[11] = text(std::abs(e.longitude));
    s[12] = e.longitude > 0 ? "E" : "W";
    s[15] = std::to_string(e.day);
    s[16] = std::to_string(e.month);
    s[17] = std::to_string(e.year);
    s[18] = e.calendar;
    s[19] = std::to_string(e.hours);
    s[20] = std::to_string(e.minutes);
    s[24] = e.zone_kind;
    s[25] = text(std::abs(e.meridian));
    s[26] = e.meridian > 0 ? "E" : "W";
    s[28] = text(e.dst);
    s[45] = "Asc";
    return s;
}

// Every body, the Moon's node and perigee, no stars, apparent positions.
struct ChartFixture {
    RecordingMessages messages;
    CalculationState state;
    ChartInputs inputs;

    ChartFixture() {
        set_start_glyphs(state.position_lists);
        auto& sw = state.calculation_switches;
        sw.planets = sw.sun = sw.moon_longitude = sw.moon_latitude = sw.moon_distance = sw.moon_node = -1;
        sw.series_level = 1;
        inputs.messages = &messages;
        inputs.house_options.house_system = "Placidus";
        inputs.house_options.house_direction = -1;
        inputs.house_options.house_start = 0;
        inputs.house_options.house_type = -1;
    }
};

}  // namespace velmorak::testing
