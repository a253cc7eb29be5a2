#pragma once
// The chart calculation: an event's instant, place, sidereal time, zodiac offset and
// houses, every body of the lists, the chart stars, fixed points, the Moon's node and
// perigee and the chart points; and the positions alone for any instant.
//
// Everything the calculation reads besides the state comes in ChartInputs; the data
// layer fills them from the option records, the star catalogue and the fixed table.

#include "core/calculation_state.h"
#include "core/chart_points.h"
#include "core/chart_stars.h"
#include "core/houses.h"
#include "core/tabulated_bodies.h"
#include "core/zodiac_offset.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmorak {

class Messages;

// The 55 text columns of one chart slot (column k holds field k of the event record).
using ChartSlotColumns = std::array<std::string, 55>;

// The parts of a chart a calculation computes. The whole chart has every part; a
// listing that reads two bodies of a hundred thousand charts asks for what those
// bodies need. The parts left out feed none of the parts kept (the same steps run in
// the same order), so a body that is asked for comes out exactly as in the whole
// chart. chart_parts_for() knows what each body needs.
struct ChartParts {
    bool moon = true;                // the Moon's series
    std::int16_t planets = 8;        // Mercury (1) .. Pluto (8), each with those before it
    bool nodes_perihelia = true;     // the planets' heliocentric nodes and perihelia
    bool kepler_bodies = true;       // Quaoar and Sedna
    bool chiron = true;
    std::int16_t asteroids = 4;      // Juno (1), Vesta (2), Ceres (3), Pallas (4), in that order
    bool lemnicentric = true;
    bool houses = true;              // the houses and the points drawn from them
    bool stars_and_fixed_points = true;
    bool moon_node = true;           // the Moon's node and perigee
};

// Only what every calculation does: time, nutation, zodiac offset, the Earth and the Sun.
inline constexpr ChartParts kChartCore{false, 0, false, false, false, 0, false, false, false, false};

// What the body of that glyph needs in the list of that view ("Geocentric",
// "Tychonic", "Heliocentric" or "Lemnicentric"); the Ascendant and Midheaven glyphs
// need the houses. A planet reduced for light-time leaves the Earth at its own
// retarded instant for the body after it, so a body needs every body computed before it.
ChartParts chart_parts_for(std::string_view view, std::string_view glyph);
// Both sets of parts.
ChartParts combine(const ChartParts& a, const ChartParts& b);

struct ChartInputs {
    ZodiacOffsetInputs zodiac;
    HouseOptions house_options;
    std::string_view world_view = "Geocentric";
    // Option set.
    std::int16_t moon_node = 0;
    std::int16_t moon_peri = 0;
    std::int16_t chiron = 0;
    std::int16_t asteroids = 0;
    std::int16_t quaoar = 0;
    std::int16_t sedna = 0;
    std::int16_t stars_in_charts = 0;
    std::int16_t show_part_of_fortune = 0;
    std::int16_t extra_point = 0;
    // Program options: geometric planets (no light-time, no aberration of the Sun)
    // unless the field holds False; the stars skip aberration only when it holds True.
    bool actual_position = false;
    bool stars_actual_position = false;
    bool exclude_ascendant = true;
    bool exclude_midheaven = true;
    ChartStarsView chart_stars;
    std::span<const FixedPointRecord> fixed_points;
    // Uranus to Pluto, Chiron and the asteroids; without tables (checks that need no
    // databases) their entries are left as they are.
    TabulatedTables* tabulated_tables = nullptr;
    Messages* messages = nullptr;
    // The whole chart unless the caller asks for less.
    ChartParts parts;
};

// The whole chart of the event in the slot. with_motion exactly True (-1) also runs
// the motion pass one minute later and sets the retrograde marks. An instant outside
// the span of core/date_span.h, in a chart that reads the outer-planet table, raises
// ChartDateRefused before anything is calculated or cleared.
void calculate_chart(CalculationState& state, const ChartSlotColumns& slot, std::int16_t with_motion,
                     const ChartInputs& inputs);

// Positions alone for the Universal Time Julian day jd; jd holds its value on return.
void calculate_positions(CalculationState& state, double& jd, const ChartInputs& inputs);

// Writes the glyphs the geocentric, heliocentric and lemnicentric lists begin with
// (the Sun, the Moon or the Earth, Mercury to Pluto); done once at start-up, the
// calculations overwrite only the coordinates of these entries.
void set_start_glyphs(PositionLists& lists);

// The latitude (degrees, north positive) and longitude (degrees, west positive) of a slot.
double slot_latitude_degrees(const ChartSlotColumns& slot);
double slot_longitude_degrees(const ChartSlotColumns& slot);

}  // namespace velmorak
