#pragma once
// The zodiac offset: the angle added to every tropical longitude of date to give the
// longitude in the current zodiac (tropical, draconic or a user's sidereal zodiac).

#include "core/calculation_state.h"

#include <cstdint>
#include <string_view>

namespace velmorak {

class Messages;

// General precession in longitude over t Julian centuries, degrees.
double general_precession_deg(double t);

// What the offset depends on besides the instant.
struct ZodiacOffsetInputs {
    std::string_view current_zodiac = "Tropical";
    // For a user zodiac: "Epoch" or one of the six reference stars.
    std::string_view sidereal_reference;
    float sidereal_reference_longitude = 0.0f;  // degrees
    double epoch_zodiac_offset = 0.0;           // degrees
    std::int16_t moon_node = 0;                 // 2: the draconic zodiac counts from the mean node
    std::int16_t moon_peri = 0;
};

// The reference stars: longitude at 1950.0 and motion per Julian century, degrees.
struct ReferenceStar {
    std::string_view name;
    double longitude_1950;
    double motion_per_century;
};
const ReferenceStar* find_reference_star(std::string_view name);

// Sets chart.zodiac_offset_deg ([0, 360)), state.zodiac_offset (radians) and
// state.true_equinox_zodiac_offset for the instant of state.time (lunar arguments and
// nutation already computed). A sidereal reference that is neither "Epoch" nor a known
// star ends the program (QZ13).
void calculate_vernal_point(CalculationState& state, const ZodiacOffsetInputs& inputs, Messages& messages);

}  // namespace velmorak
