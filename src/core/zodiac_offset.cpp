/*
 * Turns the chosen zodiac into one angle and stores it in the calculation state as degrees, as
 * radians and as radians for the true-equinox frame. calculate_vernal_point picks the rule; its
 * sidereal branches draw on general_precession_deg and the star table. It reads the time, the
 * lunar arguments and the nutation from the state, so those must be set before the call.
 */
#include "core/zodiac_offset.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "core/moon.h"

#include <array>

namespace velmorak {

namespace {

constexpr double dms(double degrees, double minutes, double seconds) {
    return degrees + (minutes + seconds / 60.0) / 60.0;
}

constexpr std::array<ReferenceStar, 6> kReferenceStars = {{
    {"Aldebaran", 69.09005, 0.0010055},
    {"Alcyone", dms(59, 17, 38.41), 0.93 / 3600.0},
    {"Pollux", dms(112, 31, 31.34), -61.4 / 3600.0},
    {"Regulus", dms(149, 8, 2.03), -21.61 / 3600.0},
    {"Spica", dms(203, 8, 36.36), -2.4 / 3600.0},
    {"Antares", dms(249, 3, 50.21), -0.19 / 3600.0},
}};

constexpr double kDegreesPerRadian = 57.29577951308238;

}  // namespace

double general_precession_deg(double t) { return ((0.000616667 * t) / 2.0 + 1.3960011) * t; }

// The match is exact, letter case included. The result points into the static table, so it stays
// valid and is not to be freed.
const ReferenceStar* find_reference_star(std::string_view name) {
    for (const auto& star : kReferenceStars) {
        if (star.name == name) return &star;
    }
    return nullptr;
}

void calculate_vernal_point(CalculationState& state, const ZodiacOffsetInputs& inputs, Messages& messages) {
    const double te = state.time.time_te[0];
    double offset = 0.0;
    if (inputs.current_zodiac == "Tropical") {
        offset = 0.0;
    } else if (inputs.current_zodiac == "Draconic") {
        // The node must come out in the tropical frame.
        state.chart.zodiac_offset_deg = 0.0;
        state.zodiac_offset = 0.0;
        state.true_equinox_zodiac_offset = 0.0;
        if (inputs.moon_node == 2) {
            // The negated node longitude brings the node itself to 0: a node at 100 degrees gives
            // -100, stored as 260.
            offset = -state.lunar_argument_values[lunar_argument::omega] * kDegreesPerRadian;
        } else {
            calculate_moon_node(state, 0, inputs.moon_node, inputs.moon_peri);
            offset = -state.lunar_argument_values[lunar_argument::true_node] * kDegreesPerRadian;
        }
    } else if (inputs.sidereal_reference == "Epoch") {
        offset = inputs.epoch_zodiac_offset - general_precession_deg(te);
    } else if (const ReferenceStar* star = find_reference_star(inputs.sidereal_reference)) {
        // The star table counts from 1950, half a century before te = 0. At te = 0 Aldebaran
        // stands near 69.7886 degrees, so a reference longitude of 45 gives -24.7886, stored as
        // 335.2114.
        const double t1950 = te + 0.5;
        const double star_longitude =
            star->longitude_1950 + star->motion_per_century * t1950 + general_precession_deg(t1950);
        offset = static_cast<double>(inputs.sidereal_reference_longitude) - star_longitude;
    } else {
        fatal_error(messages, "calculate vernal point", fatal_code_text("QZ13"));
    }
    state.chart.zodiac_offset_deg = modulo_360(offset);
    state.zodiac_offset = state.chart.zodiac_offset_deg * kDegToRad;
    // A draconic or sidereal zodiac does not move with nutation: in the true-equinox
    // frame its offset loses the nutation the longitudes there carry.
    state.true_equinox_zodiac_offset =
        inputs.current_zodiac == "Tropical" ? state.zodiac_offset : state.zodiac_offset - state.nutation_longitude;
}

}  // namespace velmorak
